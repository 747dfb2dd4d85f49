// The tracks grid over the disc's Tracks rows, and its data control's events.
#include "cd/cd_transport.h"

#include "app/program_state.h"
#include "cd/cd_side_host.h"
#include "cd/mci_helpers.h"
#include "mainwindow/field_column.h"
#include "mainwindow/ignoring_errors.h"
#include "mainwindow/main_state.h"
#include "trace/trace_scope.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSqlTableModel>
#include <QTableView>

namespace lentaro {

namespace {

// The module name every TraceScope of this file reports under.
constexpr char module[] = "main form";

// The grid's columns: field, heading and width, in this order; the other fields are not shown.
// The name takes what the number and the rating leave, so that all three fit.
struct ShownColumn {
    const char* field;
    const char* heading;
    QHeaderView::ResizeMode width;
};
// The loop in showTrackColumns looks each field up by name in the Tracks model, so the grid shows
// these three however the table orders its fields.
const ShownColumn shownColumns[] = {{"TrackNum", "#", QHeaderView::ResizeToContents},
                                    {"TrackName", "Track Name", QHeaderView::Stretch},
                                    {"Rating", "Rating", QHeaderView::ResizeToContents}};

} // namespace

// Events that need only the grid are wired at once; the model, the column set-up and the selection
// events wait for tablesBound, since dtaTracks exists only after it. Every connection takes the
// window as its context.
void CdTransport::showTracksGrid()
{
    QTableView& grid = c_.tgTracks;
    grid.setToolTip(QStringLiteral(
        "Click once to enter track title and/or rating. Double-click to play track"));
    // A double click plays the track; it starts no edit.
    grid.setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                         | QAbstractItemView::AnyKeyPressed);
    // The delegate is parented to the grid; its set of data tracks stays empty until the model's
    // first reset fills it.
    marks_ = new DataTrackMarks(&grid);
    grid.setItemDelegate(marks_);
    QObject::connect(&grid, &QAbstractItemView::clicked, &c_.window, [this] { tgTracks_Click(); });
    QObject::connect(&grid, &QAbstractItemView::doubleClicked, &c_.window,
                     [this](const QModelIndex& index) { tgTracks_DblClick(index.row()); });
    // The data control exists once the window has bound its database.
    QObject::connect(&c_.state, &MainState::tablesBound, &c_.window, [this, &grid] {
        QSqlTableModel* tracks = c_.state.dtaTracks;
        grid.setModel(tracks);
        store_.follow(tracks);
        showTrackColumns();
        // On each reset the data tracks are read again from the CD control's drive, and the
        // headings and hidden columns are set again over the new rows before the owner hears of
        // them.
        QObject::connect(tracks, &QAbstractItemModel::modelReset, &c_.window, [this] {
            marks_->setDataTracks(dataTracksOf(c_.CDControl));
            showTrackColumns();
            trackRowShown_();
        });
        // currentRowChanged fires only for a new row and also follows the program's own moves;
        // currentChanged fires for any new cell and is skipped while movingGrid_ is set.
        QObject::connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, &c_.window,
                         [this] { dtaTracks_Reposition(); });
        QObject::connect(grid.selectionModel(), &QItemSelectionModel::currentChanged, &c_.window,
                         [this] {
                             if (!movingGrid_)
                                 tgTracks_RowColChange();
                         });
    });
}

// Hiding every column first keeps any field that shownColumns does not name out of sight.
void CdTransport::showTrackColumns()
{
    QSqlTableModel& tracks = *c_.state.dtaTracks;
    QTableView& grid = c_.tgTracks;
    for (int column = 0; column < tracks.columnCount(); ++column)
        grid.setColumnHidden(column, true);
    for (const ShownColumn& shown : shownColumns) {
        const int column = fieldColumn(tracks, QLatin1String(shown.field));
        tracks.setHeaderData(column, Qt::Horizontal, QLatin1String(shown.heading));
        grid.setColumnHidden(column, false);
        grid.horizontalHeader()->setSectionResizeMode(column, shown.width);
    }
}

QString CdTransport::trackNumberAt(int row) const
{
    const QSqlTableModel* tracks = c_.state.dtaTracks;
    if (!tracks || row < 0)
        return QString();
    // A row without a number gives "", whose toInt() is 0, and callers take 0 as no track.
    return tracks->data(tracks->index(row, fieldColumn(*tracks, QStringLiteral("TrackNum"))))
        .toString()
        .trimmed();
}

int CdTransport::currentRow() const
{
    const QModelIndex current = c_.tgTracks.currentIndex();
    return current.isValid() ? current.row() : -1;
}

// The selection is cleared before the search, so a miss leaves no row selected. The first row with
// a matching number wins; the search compares numbers, so " 07" matches 7.
bool CdTransport::moveGridToTrack(int n)
{
    QTableView& grid = c_.tgTracks;
    const QSqlTableModel* tracks = c_.state.dtaTracks;
    grid.clearSelection();
    if (!tracks)
        return false;
    for (int row = 0; row < tracks->rowCount(); ++row) {
        if (trackNumberAt(row).toInt() != n)
            continue;
        // While this rollback holds movingGrid_ true, currentChanged does not run
        // tgTracks_RowColChange, so the move does not switch the CD again; dtaTracks_Reposition
        // still runs.
        const QScopedValueRollback<bool> programsMove(movingGrid_, true);
        // The user's column is kept; with no current cell the column is -1 and 0 is used.
        const int column = std::max(grid.currentIndex().column(), 0);
        grid.selectionModel()->setCurrentIndex(tracks->index(row, column),
                                               QItemSelectionModel::ClearAndSelect
                                                   | QItemSelectionModel::Rows);
        programState().gvCurrentTrack = n;
        return true;
    }
    return false;
}

void CdTransport::highlightTrackInGrid(int n)
{
    TraceScope trace(module, "Sub highlightTrackInGrid", {{"n", n}});
    trace.run([&] {
        if (trackHighlighting())
            moveGridToTrack(n);
    });
}

void CdTransport::tgTracks_Click()
{
    TraceScope trace(module, "Sub tgTracks_Click");
    trace.run([&] { host_.stampTyping(); });
}

void CdTransport::tgTracks_DblClick(int row)
{
    TraceScope trace(module, "Sub tgTracks_DblClick");
    trace.run([&] {
        // A row whose number reads " 7 " plays track 7; a row with no number gives 0, and nothing
        // plays.
        const int track = trackNumberAt(row).toInt();
        if (track == 0)
            return;
        playFromTrack(track);
    });
}

void CdTransport::tgTracks_RowColChange()
{
    TraceScope trace(module, "Sub tgTracks_RowColChange");
    trace.run([&] {
        ProgramState& program = programState();
        ignoringErrors([&] {
            bool isNumber = false;
            // With no current row, currentRow() gives -1 and trackNumberAt() gives "", so isNumber
            // stays false and gvCurrentTrack keeps its value.
            const int track = trackNumberAt(currentRow()).toInt(&isNumber);
            if (isNumber)
                program.gvCurrentTrack = track;
        });
        // During play only the current track changes; the position box and the CD are left alone.
        if (host_.playing())
            return;
        ignoringErrors([&] {
            // The start of the track, in the box's one format tt:mm:ss.
            c_.txtCurrentPosition.setText(toTMS(program.gvCurrentTrack));
        });
        ignoringErrors([&] { switchToTrack(program.gvCurrentTrack); });
    });
}

void CdTransport::dtaTracks_Reposition()
{
    TraceScope trace(module, "Sub dtaTracks_Reposition");
    trace.run([&] {
        // With no current row the comments label keeps its last text and the length panel is
        // hidden.
        const int row = currentRow();
        if (row >= 0) {
            c_.lblTrackComments.setText(QStringLiteral("Track ") + trackNumberAt(row)
                                        + QStringLiteral(" Comments"));
        }
        c_.pnlTrackLength.setVisible(row >= 0);
        trackRowShown_();
    });
}

} // namespace lentaro
