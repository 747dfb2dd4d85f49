// The loop side's wiring: the grid follows the loop rows and the rows follow the grid, the
// loop-length panel, and the grid's mouse and key events.
#include "loops/loop_side.h"

#include "app/data_error.h"
#include "app/program_state.h"
#include "app/time_texts.h"
#include "loops/makeLoopPoints.h"
#include "mainwindow/grid_editing.h"
#include "mainwindow/ignoring_errors.h"
#include "mainwindow/main_state.h"
#include "platform/shell/program_folder.h"
#include "trace/trace_scope.h"

#include "trace/error_numbers.h"
#include "trace/runtime_error.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

namespace lentaro {

namespace {

// The module name every TraceScope here reports.
constexpr char module[] = "main form";

} // namespace

// rows_ already moves to a row in its constructor, before the repositioned connection below
// exists; the followGrid() call further down shows that first row in the grid.
LoopSideOfMain::LoopSideOfMain(const LoopSideControls& controls, std::unique_ptr<LoopSideHost> host)
    : c_(controls), host_(std::move(host)), rows_(c_.state), sliderLock_(c_.tmrSliderFreedom)
{
    // Each move of the current row selects it in the grid, updates the loop-length panel and
    // writes lastLoopSelected.
    connect(&rows_, &LoopRows::repositioned, this, [this] {
        showRowInGrid();
        dtaLoopPoints_Reposition();
        loopPoints_RowColChange();
        // The trim window shows the loop the grid shows, the one F7 and Transform take.
        if (trimOpen() && !trim_->followCurrentLoop())
            closeTrim();
    });
    // The shell hands the grid a new model first; this side then takes it over.
    connect(&c_.state, &MainState::loopsRebound, this, [this] {
        // A new model brings a new selection model, so the grid's signals are tied again and the
        // layout applied to the new columns.
        followGrid();
        applyLayout();
    });
    connectRoad();
    connect(&c_.cmdStartNewLoop, &QPushButton::clicked, this,
            &LoopSideOfMain::cmdStartNewLoop_Click);
    c_.cmdStartNewLoop.setToolTip(QStringLiteral("Start making loop points during play."));
    c_.cmdStartNewLoop.installEventFilter(this);
    connect(&c_.mnuLoopHelp, &QAction::triggered, this, &LoopSideOfMain::mnuLoopHelp_Click);
    // Mouse events of a table arrive at its viewport, key events at the view itself; both are
    // filtered.
    c_.loopPoints.viewport()->installEventFilter(this);
    c_.loopPoints.installEventFilter(this);
    c_.loopPoints.setToolTip(QStringLiteral(
        "Click once to select loop & enter description. Double-click to play loop, ctrl-double "
        "click to play loop to end of CD/Wave file"));
    c_.loopPoints.setSelectionMode(QAbstractItemView::SingleSelection);
    c_.loopPoints.setEditTriggers(QAbstractItemView::SelectedClicked
                                  | QAbstractItemView::EditKeyPressed
                                  | QAbstractItemView::AnyKeyPressed);
    // The Normal view's columns until a view is chosen; the built-in ones without its file.
    ignoringErrors([&] {
        // When the file is missing or damaged the error is swallowed and layout_ keeps
        // GridLayout::builtIn().
        layout_ = readGridLayout(programFolder() + QStringLiteral("/smallvw.grx"),
                                 QStringLiteral("smallvw"));
    });
    followGrid();
    applyLayout();
    connectSpeedControls();
}

LoopSideOfMain::~LoopSideOfMain()
{
    // maker_ and trim_ are QPointers, null once their window is gone, so only live windows are
    // deleted.
    if (maker_)
        delete maker_;
    if (trim_)
        delete trim_;
}

void LoopSideOfMain::followGrid()
{
    QItemSelectionModel* selection = c_.loopPoints.selectionModel();
    // A grid without a model has no selection model yet; the next rebind connects it.
    if (!selection)
        return;
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // movingGrid_ is true while showRowInGrid moves the grid, so that move is not sent
                // back to rows_; an unchanged row is not announced again.
                if (movingGrid_ || current.row() == rows_.currentRow())
                    return;
                rows_.moveTo(current.isValid() ? current.row() : LoopRows::noRow);
            });
    // Leaving a cell that keeps what was typed stores it once the database takes it; else it
    // stays red, as its message said, and nothing is said again.
    connect(selection, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) {
                if (!movingGrid_ && previous.model() == rows_.model()
                    && rows_.model()->isDirty(previous))
                    rows_.storeKept();
            });
    // The grid itself persists across rebinds; UniqueConnection stops each later followGrid() from
    // adding another call of loopPoints_Click per click.
    connect(&c_.loopPoints, &QAbstractItemView::clicked, this, &LoopSideOfMain::loopPoints_Click,
            Qt::UniqueConnection);
    showRowInGrid();
}

void LoopSideOfMain::showRowInGrid()
{
    QTableView& grid = c_.loopPoints;
    // A grid showing another model, or none, is left as it is.
    if (!grid.model() || grid.model() != rows_.model())
        return;
    // The rollback clears movingGrid_ on every return, the early one included.
    const QScopedValueRollback<bool> moving(movingGrid_, true);
    const int row = rows_.currentRow();
    if (row == LoopRows::noRow) {
        grid.clearSelection();
        return;
    }
    const QModelIndex current = grid.currentIndex();
    if (current.row() != row) {
        // Keeps the column of the current cell; without one, the column shown leftmost, since the
        // layout reorders columns.
        const int column =
            current.isValid() ? current.column() : grid.horizontalHeader()->logicalIndex(0);
        grid.setCurrentIndex(grid.model()->index(row, column));
    }
    // The whole row, the cell clicked staying current: typing then goes into that cell.
    grid.selectionModel()->select(grid.model()->index(row, grid.currentIndex().column()),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid.scrollTo(grid.model()->index(row, grid.currentIndex().column()));
}

void LoopSideOfMain::dtaLoopPoints_Reposition()
{
    ignoringErrors([&] {
        // Hidden first, so it stays hidden when the row has no end, or when field() throws 3021
        // for a missing current row, which ignoringErrors swallows.
        c_.pnlLoopLength.hide();
        const QVariant end = rows_.field(QStringLiteral("endTime"));
        if (end.isNull())
            return;
        // Start 1000 and end 4500 give 3500 ms, passed to lengthMmss.
        const qint64 length =
            end.toLongLong() - rows_.field(QStringLiteral("startTime")).toLongLong();
        c_.pnlLoopLength.setText(QStringLiteral("Loop Length: ") + lengthMmss(length));
        c_.pnlLoopLength.show();
    });
    ignoringErrors([&] { cmdSlowPlayAdjust(); });
}

void LoopSideOfMain::loopPoints_RowColChange()
{
    TraceScope trace(module, "Sub loopPoints_RowColChange");
    trace.run([&] {
        if (rows_.currentRow() == LoopRows::noRow || !c_.state.cdView)
            return;
        const QVariant start = rows_.field(QStringLiteral("startTime"));
        const int cd = c_.state.currentCDid;
        // The CD and start together, so choosing the same start on another CD is still written.
        const QVariant written = QVariantList{cd, start};
        // Written only when it changes: position updates land here twice a second.
        if (written == lastLoopSelected_)
            return;
        QSqlQuery update(c_.state.database());
        update.prepare(QStringLiteral("UPDATE CDs SET lastLoopSelected = ? WHERE CDid = ?"));
        update.addBindValue(start);
        update.addBindValue(cd);
        if (!update.exec())
            throw RuntimeError(errorNumbers::databaseCallFailed, update.lastError().text());
        // Recorded only after the update succeeded, so a failed write is tried again on the next
        // change.
        lastLoopSelected_ = written;
    });
}

void LoopSideOfMain::dtaLoopPoints_Error(int DataErr)
{
    TraceScope trace(module, "Sub dtaLoopPoints_Error", {{"DataErr", DataErr}});
    trace.run([&] { showDataError(DataErr, "Loop Point"); });
}

void LoopSideOfMain::cellNotStored(int DataErr, const QModelIndex& cell)
{
    TraceScope trace(module, "Sub cellNotStored", {{"DataErr", DataErr}});
    trace.run([&] {
        // The caption as the applied layout set it in the header.
        const QString column = cell.model()->headerData(cell.column(), Qt::Horizontal).toString();
        showTypedNotStored(QStringLiteral("text you typed in the %1 column").arg(column),
                           QStringLiteral("cell"), DataErr, "Loop Point");
    });
}

bool LoopSideOfMain::eventFilter(QObject* watched, QEvent* event)
{
    // A slider that has just been released swallows the event.
    if (sliderInputLocked(watched, *event))
        return true;
    QTableView& grid = c_.loopPoints;
    const bool rightRelease = event->type() == QEvent::MouseButtonRelease
                              && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    // A right-button release on these buttons runs their MouseUp handler; the event still goes on
    // to the button.
    if (watched == &c_.cmdStartNewLoop || watched == &c_.cmdSlowPlay
        || watched == &c_.btnLoopPlay) {
        if (!rightRelease)
            return false;
        if (watched == &c_.cmdStartNewLoop)
            cmdStartNewLoop_MouseUp();
        else if (watched == &c_.cmdSlowPlay)
            cmdSlowPlay_MouseUp();
        else
            btnLoopPlay_MouseUp();
        return false;
    }
    if (watched == grid.viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            const Qt::KeyboardModifiers keys = static_cast<QMouseEvent*>(event)->modifiers();
            loopPoints_dblclick(keys.testFlag(Qt::ControlModifier), keys.testFlag(Qt::AltModifier));
            // The double-click plays the loop; it does not also open a cell.
            return true;
        }
        if (rightRelease)
            c_.mnuLoopHelp.trigger();
        return false;
    }
    if (watched == &grid && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat releases are skipped, so a held key acts once, on its real release.
        if (!key->isAutoRepeat())
            loopPoints_keyup(key->key(), key->modifiers().testFlag(Qt::ControlModifier));
    }
    return false;
}

} // namespace lentaro
