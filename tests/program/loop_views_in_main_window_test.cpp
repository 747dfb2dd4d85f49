/*
 * Checks the main window's loop grid across views and layouts. For each view it checks which
 * columns show, left to right, plus the grid's font size and place and whether the tracks grid and
 * Comments box show. It also checks that every caption fits its column and that Start New Loop and
 * the grid's help are wired as a person reaches them. Each test starts from ready(), so both
 * devices are scripted, and works on the window's loop grid "loopPoints". shownColumns walks the
 * header in visual order and skips hidden columns, so it reports what is seen rather than the
 * model's column order.
 */
#include "tests/program/loop_side_window_fixture.h"

#include "app/program_state.h"
#include "app/shipped_files.h"
#include "mainwindow/grid_editing.h"
#include "tests/app/clicking.h"
#include "tests/app/traced_calls.h"
#include "tests/support/named_control.h"

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlTableModel>
#include <QStyle>
#include <QTableView>

namespace lentaro::test {
namespace {

class LoopViewsInMainWindow : public LoopSideWindowTest
{
protected:
    // The captions of the grid's shown columns, left to right.
    QStringList shownColumns() const
    {
        const QTableView& grid = *control<QTableView>(*main_, "loopPoints");
        const QHeaderView& header = *grid.horizontalHeader();
        QStringList captions;
        for (int visual = 0; visual < header.count(); ++visual) {
            // Header sections can be moved, so each visual position is turned into the model's
            // logical column before asking whether it is hidden or for its caption.
            const int column = header.logicalIndex(visual);
            if (!grid.isColumnHidden(column))
                captions << grid.model()->headerData(column, Qt::Horizontal).toString();
        }
        return captions;
    }
};

TEST_F(LoopViewsInMainWindow, EachViewGivesItsColumnsAndPlace)
{
    struct Case {
        int view;
        QStringList columns;
        // A default QRect has width 0 and means beside tgTracks. A width of -1 means the parent's
        // full width, so {0, 0, -1, 233} expects x 0, y 0, the parent's width and height 233.
        QRect place; // empty: beside the tracks grid
        double points;
        bool trackInfo;
    };
    const Case cases[] = {
        {2,
         {"Trk", "Start (ms)", "End (ms)", "Label/Comment", "Chords", "Lyrics"},
         {0, 0, 651, 233},
         8.25,
         false},
        {3, {"Trk", "Start (ms)", "Chords", "Lyrics"}, {0, 0, -1, 233}, 16, false},
        {1, {"Trk", "Start (ms)", "Label/Comment"}, {}, 8.25, true},
    };
    frmMain& main = ready();
    // A single LoopPoints row for disc 1 gives the grid something to lay out; select() reloads the
    // model so the row shows.
    execute(QStringLiteral("INSERT INTO LoopPoints (CDid, startTime) VALUES (1, 3000)"));
    main.state().dtaLoopPoints->select();
    const QTableView& grid = *control<QTableView>(main, "loopPoints");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        // The action named mnuChooseView(n) switches to view n, the way its menu item does.
        control<QAction>(main, QStringLiteral("mnuChooseView(%1)").arg(c.view))->trigger();
        EXPECT_EQ(main.state().currentView(), c.view);
        EXPECT_EQ(shownColumns(), c.columns);
        // Point sizes are compared exactly: 8.25 for Loop Detail and Normal, 16 for Big Lyrics.
        EXPECT_EQ(grid.font().pointSizeF(), c.points);
        EXPECT_EQ(control<QTableView>(main, "tgTracks")->isHidden(), !c.trackInfo);
        EXPECT_EQ(control<QLineEdit>(main, "Comments")->isHidden(), !c.trackInfo);
        // Both a default QRect and one of width -1 count as empty, so the width test is what tells
        // "beside the tracks grid" from "full width".
        if (c.place.isEmpty() && c.place.width() == 0) {
            // Beside the tracks grid means 10 pixels to its right, at the same top and with the
            // same height.
            EXPECT_EQ(grid.x(), control<QTableView>(main, "tgTracks")->x()
                                    + control<QTableView>(main, "tgTracks")->width() + 10);
            EXPECT_EQ(grid.y(), control<QTableView>(main, "tgTracks")->y());
            EXPECT_EQ(grid.height(), control<QTableView>(main, "tgTracks")->height());
        } else {
            const int width = c.place.width() < 0 ? grid.parentWidget()->width() : c.place.width();
            EXPECT_EQ(grid.geometry(), QRect(c.place.topLeft(), QSize(width, c.place.height())));
        }
    }
    EXPECT_EQ(trappedError(), 0);
}

// Every caption of every view reads whole in the view's font: its section is at least as wide as
// the text and the header's margins (the Big Lyrics font would cut "Start (ms)" down to
// "tart (ms").
TEST_F(LoopViewsInMainWindow, EveryCaptionFitsItsColumnInEachView)
{
    frmMain& main = ready();
    main.show();
    const QTableView& grid = *control<QTableView>(main, "loopPoints");
    const QHeaderView& header = *grid.horizontalHeader();
    // The header's margin applies on both sides of a caption, hence twice PM_HeaderMargin.
    const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (const char* layout : {"Big Lyrics", "Loop Detail", "Normal"}) {
        SCOPED_TRACE(layout);
        // The layout is chosen through View, CD View; the font metrics are taken after that, since
        // each layout gives the header its own font.
        choose(main, {"View", "CD View", layout});
        const QFontMetrics metrics(header.font());
        for (int column = 0; column < header.count(); ++column) {
            if (grid.isColumnHidden(column))
                continue;
            const QString caption = grid.model()->headerData(column, Qt::Horizontal).toString();
            // horizontalAdvance measures the caption in the header's current font, so a larger
            // layout font needs a wider section to pass.
            EXPECT_GE(header.sectionSize(column), metrics.horizontalAdvance(caption) + margins)
                << caption.toStdString();
        }
    }
}

// Start New Loop says what it does, and the loop grid's help item stands in its pop-up menu and
// shows the grid's help, as a right click on the grid does.
TEST_F(LoopViewsInMainWindow, StartNewLoopAndTheGridsHelpItemSayWhatTheyDo)
{
    frmMain& main = ready();
    main.show();
    EXPECT_EQ(control<QPushButton>(main, "cmdStartNewLoop")->toolTip(),
              QStringLiteral("Start making loop points during play."));
    ASSERT_TRUE(control<QMenu>(main, "mnuLoopPopup")
                    ->actions()
                    .contains(control<QAction>(main, "mnuLoopHelp")));
    EXPECT_EQ(control<QAction>(main, "mnuLoopHelp")->text(),
              QStringLiteral("View &Help for the Loop Points grid"));
    // TracedCalls records the procedures reached; walk runs each step and expects the named
    // procedure to be among them.
    TracedCalls calls(home());
    walk(calls, {{"View Help for the Loop Points grid",
                  [&] { control<QAction>(main, "mnuLoopHelp")->trigger(); },
                  "main form : Sub mnuLoopHelp_Click"},
                 {"a right click on the grid",
                  [&] { rightClick(control<QTableView>(main, "loopPoints")->viewport()); },
                  "main form : Sub mnuLoopHelp_Click"}});
    const QStringList shown = shownMessages();
    // One message per walk step: the menu item and the right click each show the grid's help once.
    ASSERT_EQ(shown.size(), 2);
    for (const QString& text : shown)
        EXPECT_TRUE(text.startsWith("Shows the Loop Points for this CD or Wave file."));
}

TEST_F(LoopViewsInMainWindow, TheWaveViewShowsTheLoopDetail)
{
    frmMain& main = ready();
    // Opening a wave file leaves the CD view, and there the Trk column is hidden, unlike in the CD
    // views' cases.
    openThroughMenu(main, secondsWave(path(QStringLiteral("music/song.wav")), 2));
    ASSERT_FALSE(main.state().cdView);
    EXPECT_EQ(shownColumns(),
              QStringList({"Start (ms)", "End (ms)", "Label/Comment", "Chords", "Lyrics"}));
    EXPECT_TRUE(control<QLineEdit>(main, "Comments")->isHidden());
}

} // namespace
} // namespace lentaro::test
