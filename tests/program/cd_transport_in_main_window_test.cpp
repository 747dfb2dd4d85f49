/*
 * Drives the CD's transport through the main window's Space key, double-clicks and transport
 * buttons, checking whether the CD device plays and what the status label reads. Both tests build
 * on CdWindowTest, which shows the four-track disc and lets them move the window's typing clock
 * and the sound card's clock.
 */
#include "tests/program/cd_window_fixture.h"

#include "mainwindow/grid_editing.h"
#include "platform/mci/MMControl.h"
#include "platform/mci/transport_bar.h"
#include "tests/platform/mci/control_fixture.h"
#include "tests/support/named_control.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace lentaro::test {

namespace {

using namespace std::chrono_literals;

bool playingNow(mci::MMControl& cd)
{
    return cd.mode() == static_cast<int>(mci::Mode::Playing);
}

// The CD's transport through the main window's keys.
using CdTransportInMainWindow = CdWindowTest;

TEST_F(CdTransportInMainWindow, SpaceInTheGridPlaysAndStopsWithoutEditing)
{
    showDiscs({fourTrackDisc()});
    QTableView& grid = *control<QTableView>(main(), "tgTracks");
    grid.setCurrentIndex(cellOf(2, "TrackName"));
    // Space is tried with the last keystroke 30 s and then 2 s ago; in both cases it must play and
    // stop the disc and never open an editor in the grid.
    for (const auto since : {30s, 2s}) {
        typedAgo(since);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Space);
        EXPECT_TRUE(playingNow(*control<mci::MMControl>(main(), "CDControl"))) << since.count();
        QTest::keyClick(&grid, Qt::Key_Space);
        EXPECT_FALSE(playingNow(*control<mci::MMControl>(main(), "CDControl"))) << since.count();
        EXPECT_FALSE(isEditing(grid)) << since.count();
    }
    // The stored name still reads "2", so neither Space press was typed into the cell.
    EXPECT_EQ(storedTrackField(2, "TrackName").toString(), QStringLiteral("2"));
}

// "CD playing" only while the CD plays: a pause, a stop by its button or by Space (which ends the
// position reports with the play) and the end of the disc each leave the disc's own status.
TEST_F(CdTransportInMainWindow, TheStatusSaysCdPlayingOnlyWhileItPlays)
{
    showDiscs({fourTrackDisc()});
    mci::MMControl& cd = *control<mci::MMControl>(main(), "CDControl");
    const QString playingText = QStringLiteral("CD playing");
    const QString found = QStringLiteral("CD Found");
    // Processes pending events, then emits statusUpdate by hand so the label is rewritten from the
    // device's current state before it is read.
    const auto reported = [&] {
        QCoreApplication::processEvents();
        emit cd.statusUpdate();
        return control<QLabel>(main(), "pnlMsg")->text();
    };
    const auto pressButton = [&](mci::Button button) {
        QTest::mouseClick(cd.bar()->button(button), Qt::LeftButton);
    };

    doubleClick(cellOf(2, "TrackNum"));
    EXPECT_EQ(reported(), playingText);
    pressButton(mci::Button::Pause);
    EXPECT_EQ(reported(), found);
    pressButton(mci::Button::Pause);
    EXPECT_EQ(reported(), playingText);
    pressButton(mci::Button::Stop);
    EXPECT_EQ(reported(), found);

    QTableView& grid = *control<QTableView>(main(), "tgTracks");
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(reported(), playingText);
    // A stop by Space ends the position reports, so the label is read after processing events
    // alone, without emitting statusUpdate.
    QTest::keyClick(&grid, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(control<QLabel>(main(), "pnlMsg")->text(), found);

    // Track 4 is the last; the sound card's clock advances one second per check until the disc
    // stops at its end.
    doubleClick(cellOf(4, "TrackNum"));
    EXPECT_EQ(reported(), playingText);
    ASSERT_TRUE(mci::test::eventually([&] {
        if (!playingNow(cd))
            return true;
        sound_.clock->advance(1s);
        return false;
    }));
    EXPECT_EQ(reported(), found);
}

} // namespace

} // namespace lentaro::test
