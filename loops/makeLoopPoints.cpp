/*
 * Lets the person mark loop points while music plays and stores them as loops. Each mark, kept in
 * the main state's loopPointBuffer, is the start of one loop and the end of the one before it. So
 * the starts list shows every mark, and the ends list shows every mark but the first, followed by
 * a placeholder line. The marking button and Keep both ask the loop side for a new mark, then
 * check that it leaves a long enough loop. Keep then writes every loop, plays the first and
 * closes.
 */
#include "loops/makeLoopPoints.h"

#include "app/messages.h"
#include "app/window_helpers.h"
#include "loops/loop_side.h"
#include "loops/loop_too_short.h"
#include "mainwindow/main_state.h"
#include "platform/forms/prompts.h"
#include "trace/trace_scope.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSqlRecord>

#include <vector>

namespace lentaro {

namespace {

constexpr char module[] = "makeLoopPoints";

} // namespace

makeLoopPoints::makeLoopPoints(LoopSideOfMain& loops, QWidget& window, MainState& state)
    : QDialog(&window), loops_(loops), state_(state)
{
    setObjectName(QString::fromLatin1(formName));
    setWindowTitle(QStringLiteral("Make Loop Points"));
    // Each close destroys the dialog, so the marks outlive it only in loopPointBuffer.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    lblStarts = new QLabel(QStringLiteral("Loop Start Points"), this);
    lblEnds = new QLabel(QStringLiteral("Loop End Points"), this);
    lstStarts = new QListWidget(this);
    lstEnds = new QListWidget(this);
    cmdCompletePreviousLoop =
        new QPushButton(QStringLiteral("Complete Previous Loop and Start New Loop"), this);
    cmdCompletePreviousLoop->setToolTip(QStringLiteral("Click to create a new loop point."));
    btnKeep = new QPushButton(QStringLiteral("Complete Current Loop and Close Window"), this);
    grid->addWidget(lblStarts, 0, 0);
    grid->addWidget(lblEnds, 0, 1);
    grid->addWidget(lstStarts, 1, 0);
    grid->addWidget(lstEnds, 1, 1);
    grid->addWidget(cmdCompletePreviousLoop, 2, 0, 1, 2);
    grid->addWidget(btnKeep, 3, 0, 1, 2);

    // Marking answers the press: holding the button must not hold the mark back.
    connect(cmdCompletePreviousLoop, &QPushButton::pressed, this,
            &makeLoopPoints::cmdCompletePreviousLoop_MouseDown);
    connect(btnKeep, &QPushButton::clicked, this, &makeLoopPoints::btnKeep_Click);
    // A row chosen in either list is chosen in the other; keepInStep sets only a row that differs,
    // so the echo back ends at once.
    connect(lstStarts, &QListWidget::currentRowChanged, this,
            [this] { keepInStep(*lstStarts, *lstEnds); });
    connect(lstEnds, &QListWidget::currentRowChanged, this,
            [this] { keepInStep(*lstEnds, *lstStarts); });
    // The lists scroll together; setValue emits nothing for an unchanged value, so the two
    // connections do not feed each other endlessly.
    connect(lstStarts->verticalScrollBar(), &QScrollBar::valueChanged, lstEnds->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(lstEnds->verticalScrollBar(), &QScrollBar::valueChanged, lstStarts->verticalScrollBar(),
            &QScrollBar::setValue);
    reset();
    resize(420, 320);
    centerform(this);
}

void makeLoopPoints::open()
{
    // Shown with show rather than exec: other windows are blocked, but the caller carries on at
    // once.
    setWindowModality(Qt::ApplicationModal);
    show();
}

void makeLoopPoints::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (btnKeep->isVisible())
        btnKeep->setFocus();
}

void makeLoopPoints::keepInStep(QListWidget& from, QListWidget& to)
{
    if (to.currentRow() != from.currentRow())
        to.setCurrentRow(from.currentRow());
}

void makeLoopPoints::reset()
{
    lstStarts->clear();
    lstEnds->clear();
    // Item is 1-based: with marks already buffered, only the first is listed, as a start still
    // waiting for its end.
    if (state_.loopPointBuffer.Count() > 0)
        lstStarts->addItem(state_.loopPointBuffer.Item(1)->startTimeTTMMSS);
    lstEnds->addItem(QString::fromLatin1(endpointNotSet));
}

void makeLoopPoints::listMarks()
{
    lstStarts->clear();
    lstEnds->clear();
    bool first = true;
    // Marks at A, B and C list starts A, B, C and ends B, C and the placeholder, so each row pairs
    // a loop's start with its end.
    for (const loopPoints::Record& mark : state_.loopPointBuffer) {
        lstStarts->addItem(mark->startTimeTTMMSS);
        if (!first)
            lstEnds->addItem(mark->startTimeTTMMSS);
        first = false;
    }
    lstEnds->addItem(QString::fromLatin1(endpointNotSet));
}

void makeLoopPoints::cmdCompletePreviousLoop_MouseDown()
{
    TraceScope trace(module, "Sub cmdCompletePreviousLoop_MouseDown");
    trace.run([&] {
        loopPoints& marks = state_.loopPointBuffer;
        const int before = marks.Count();
        loops_.cmdStartNewLoop_Click();
        // No mark when the device did not start: nothing to list.
        if (marks.Count() == before
            || !latestMarkClosesALoop(QStringLiteral("No loop point was made.")))
            return;
        const QString s = marks.Item(marks.Count())->startTimeTTMMSS;
        lstStarts->addItem(s);
        // Inserted before the placeholder, which stays the last end.
        lstEnds->insertItem(lstEnds->count() - 1, s);
    });
}

void makeLoopPoints::btnKeep_Click()
{
    TraceScope trace(module, "Sub btnKeep_Click");
    trace.run([&] {
        loopPoints& marks = state_.loopPointBuffer;
        const int before = marks.Count();
        loops_.insertNewLoopPoint();
        // A file played out leaves the last mark where the one before it is: no loop to keep,
        // and the window stays for the music to go on.
        if (marks.Count() < 2
            || (marks.Count() > before
                && !latestMarkClosesALoop(QStringLiteral("The loop was not stored."))))
            return;
        // Read before the buffer is cleared, to find and play the first loop afterwards.
        const int first = marks.Item(1)->startTimeMs.toInt();
        hide();
        // Lets the hide take effect before the saving message appears.
        QCoreApplication::processEvents();
        Message(QStringLiteral("Saving loop points"), QStringLiteral("Make Loop Points"));
        // Latest loop first, as they were always written; all of them or none.
        std::vector<QSqlRecord> rows;
        int end = marks.Item(marks.Count())->startTimeMs.toInt();
        // Marks at 1000, 5000 and 9000 ms give rows 5000 to 9000 and then 1000 to 5000; each row's
        // start becomes the next row's end.
        for (int i = marks.Count() - 1; i >= 1; --i) {
            const loopPoints::Record mark = marks.Item(i);
            rows.push_back(loops_.loopRecord(mark->startTimeMs, mark->startTimeTTMMSS, end));
            end = mark->startTimeMs.toInt();
        }
        try {
            loops_.rows().add(rows);
        } catch (...) {
            // The marks stay, listed again, for another try.
            Message(QStringLiteral("off"), QStringLiteral("Make Loop Points"));
            listMarks();
            show();
            throw;
        }
        marks.Clear();
        loops_.rows().requery();
        loops_.rows().findFirst(QStringLiteral("startTime"), end);
        Message(QStringLiteral("Starting loop playback"), QStringLiteral("Make Loop Points"));
        loops_.rows().findFirst(QStringLiteral("startTime"), first);
        loops_.btnLoopPlay_Click();
        Message(QStringLiteral("off"), QStringLiteral("Make Loop Points"));
        // unloading_ is true only during this close, so closeEvent does not clear the buffer
        // again.
        const QScopedValueRollback<bool> unloading(unloading_, true);
        close();
    });
}

bool makeLoopPoints::latestMarkClosesALoop(const QString& refused)
{
    loopPoints& marks = state_.loopPointBuffer;
    const int latest = marks.Count();
    // With one mark or none there is no loop to measure, so nothing is refused.
    if (latest < 2)
        return true;
    const QString tooShort = loopTooShort(marks.Item(latest - 1)->startTimeMs.toInt(),
                                          marks.Item(latest)->startTimeMs.toInt());
    if (tooShort.isEmpty())
        return true;
    // The too-short mark is removed by its 1-based index before the person is told.
    marks.Remove(latest);
    forms::MsgBox(refused + QLatin1Char(' ') + tooShort);
    return false;
}

void makeLoopPoints::closeEvent(QCloseEvent* event)
{
    // The close box drops the marks; the close after Keep has stored them.
    if (!unloading_)
        state_.loopPointBuffer.Clear();
    QDialog::closeEvent(event);
}

} // namespace lentaro
