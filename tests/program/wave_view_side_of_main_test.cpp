/*
 * Drives the main window's waveform-view side through the real frmScrollTime form. The fixture
 * puts a wave view side bound to the main window among its sides. Each test writes temp.wav,
 * clicks cmdGraphic and checks the loaded view. The tests follow the view across showing,
 * enabling, mode changes and unloads, play requests handed back to the main window, the slowed
 * timeline's stretch, and the loop-point row that keeps the rhythm grid. Calling deleteUnloaded
 * between loads lets the next click build a new view, which reads temp.wav again.
 */
#include "program/wave_view_side_of_main.h"

#include "app/program_state.h"
#include "controls/wgrid2/wGrid2.h"
#include "platform/forms/form_registry.h"
#include "platform/mci/MMControl.h"
#include "tests/mainwindow/main_window_fixture.h"
#include "tests/support/named_control.h"
#include "tests/waveview/wave_view_fixture.h"
#include "waveview/frmScrollTime.h"
#include "waveview/wave_chart.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace lentaro::test {

namespace {

// The main window, started, with the real waveform view beside recording loop and CD sides.
class WaveViewSideTest : public MainWindowTest
{
protected:
    // Keeps the base fixture's sides and replaces only the wave view, so that cmdGraphic reaches
    // the real form.
    MainWindowSides makeSides(frmMain& main) override
    {
        MainWindowSides sides = MainWindowTest::makeSides(main);
        sides.waveView = makeWaveViewSide(main);
        return sides;
    }

    frmMain& loadWithView()
    {
        frmMain& main = started();
        // One chart point per 20 samples, so every series count below is (samples − 1) / 20 with
        // integer division.
        programState().gvGraphStep = 20;
        return main;
    }

    // Looks the form up in the form registry, so it is null while no view is loaded; tests assert
    // isOpen before using it.
    static frmScrollTime* view() { return forms::loadedFormOf<frmScrollTime>(); }
    QString tempWav() const { return path(QStringLiteral("temp.wav")); }
};

TEST_F(WaveViewSideTest, TheWaveViewButtonLoadsTheViewOnceAndShowsItAgain)
{
    frmMain& main = loadWithView();
    // One second of stereo at 44100 Hz is 88200 samples, so the chart gets (88200 − 1) / 20 = 4409
    // points.
    writeClickTrain(tempWav(), {44100, 2, 2, false}, 1.0, 20480);
    EXPECT_FALSE(main.waveView().isOpen());
    QTest::mouseClick(control<QPushButton>(main, "cmdGraphic"), Qt::LeftButton);
    ASSERT_TRUE(main.waveView().isOpen());
    EXPECT_TRUE(view()->isVisible());
    EXPECT_EQ(control<QLabel>(main, "pnlMsg")->text(), QString());
    EXPECT_EQ(control<mci::MMControl>(main, "WaveControl")->updateInterval(), 100);
    const std::int64_t count = view()->chart().series().count();
    EXPECT_EQ(count, (88200 - 1) / 20);

    view()->close(); // the close box
    // The file is rewritten as three seconds of mono, but the view was only closed, so showing it
    // again keeps the old chart and the same count.
    writeClickTrain(tempWav(), {44100, 1, 2, false}, 3.0, 20480);
    QTest::mouseClick(control<QPushButton>(main, "cmdGraphic"), Qt::LeftButton);
    EXPECT_TRUE(view()->isVisible());
    EXPECT_EQ(control<QLabel>(main, "pnlMsg")->text(), QString())
        << "the wait is over once the view is back";
    EXPECT_EQ(view()->chart().series().count(), count);

    main.graphicEnableToggle(false);
    EXPECT_FALSE(view()->isEnabled());
    main.graphicEnableToggle(true);
    EXPECT_TRUE(view()->isEnabled());

    // Leaving "SlowPlay" unloads it; the next load reads temp.wav afresh.
    main.changeToMode(QStringLiteral("CD"));
    EXPECT_FALSE(main.waveView().isOpen());
    deleteUnloaded();
    QTest::mouseClick(control<QPushButton>(main, "cmdGraphic"), Qt::LeftButton);
    // Three seconds of mono is 132300 samples and (132300 − 1) / 20 = 6614 points, which shows
    // that temp.wav was read again after the unload.
    EXPECT_EQ(view()->chart().series().count(), (132300 - 1) / 20);
}

TEST_F(WaveViewSideTest, TheViewPlaysTheSelectionThroughTheMainWindow)
{
    frmMain& main = loadWithView();
    writeClickTrain(tempWav(), {44100, 1, 2, false}, 1.0, 20480);
    // At 100 percent the selection's 200 and 700 ms come out unchanged as the current control's
    // from and to.
    main.state().setSlowDownPercent(100);
    QTest::mouseClick(control<QPushButton>(main, "cmdGraphic"), Qt::LeftButton);
    frmScrollTime& wave = *view();
    wave.selection.startMarker.setMsPosition(200);
    wave.selection.endMarker.setMsPosition(700);
    // Drops the calls made while loading, so only what the play click causes is compared.
    sides_.calls.clear();
    bool cancel = false;
    emit wave.MMControl1->playClick(cancel);
    EXPECT_EQ(main.state().currentMMControl()->from(), 200);
    EXPECT_EQ(main.state().currentMMControl()->to(), 700);
    EXPECT_EQ(sides_.calls, QStringList{QStringLiteral("btnLoopPlay_Click")});

    // The main window's position updates move the play line.
    main.waveView().showPlayPosition(450);
    EXPECT_TRUE(wave.playPosition.visible());
    // The line lands on a chart point, so it may be off by one step of 20 samples, 20 / 44.1 ≈
    // 0.45 ms.
    EXPECT_NEAR(wave.playPosition.msPosition(), 450, 20 / 44.1);
    main.waveView().mnuRefresh_Click();
    EXPECT_FALSE(wave.playPosition.visible());
}

// The slowed timeline's length over temp.wav's, from the speed and temp.wav's channels: Select
// All with nothing in the wave control ends at the chart's end on that timeline.
TEST_F(WaveViewSideTest, TheExpansionFactorFollowsSpeedAndChannels)
{
    frmMain& main = loadWithView();
    struct Case {
        const char* name;
        int channels;
        int percent;
        double factor; // 0: none to be had
    };
    // One second of mono gives (44100 − 1) / 20 = 2204 points. At 75 % the end is nearbyint(2204 ×
    // 100 / 75) = nearbyint(2938.67) = 2939, and below the slowest speed it is 2204 × 20 = 44080.
    const Case cases[] = {
        {"stereo at 50 %", 2, 50, 1.0},
        {"mono at 75 %", 1, 75, 100.0 / 75},
        {"mono below the slowest speed", 1, 3, 20.0},
        {"no speed", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeClickTrain(tempWav(), {44100, c.channels, 2, false}, 1.0, 20480);
        main.state().setSlowDownPercent(c.percent);
        // A speed set here, not through the speed controls: the view works the factor out.
        programState().gvExpansionFactor = 0;
        QTest::mouseClick(control<QPushButton>(main, "cmdGraphic"), Qt::LeftButton);
        frmScrollTime& wave = *view();
        wave.mnuSelectAll_Click();
        const double count = double(wave.chart().series().count());
        // With no factor the end stays at the plain sample count, and the pixel check below
        // expects −1 instead of the chart's right edge.
        const double end = c.factor == 0 ? count : std::nearbyint(count * c.factor);
        EXPECT_EQ(wave.selection.endMarker.samplePosition(), end);
        if (c.factor == 0)
            EXPECT_EQ(wave.selection.endMarker.pixelPosition(), -1);
        else
            EXPECT_EQ(wave.selection.endMarker.pixelPosition(), wave.chart().chartRect().right());
        // Closing the view and dropping the unloaded form each round makes the next click load a
        // new view, which works the factor out from the new file and speed.
        main.waveView().close();
        deleteUnloaded();
    }
}

// The grid of the current loop: the row whose start is prevStartTime, read at load and written
// at every show and at unload; the main window's keys reach the grid once.
TEST_F(WaveViewSideTest, TheGridIsKeptInTheCurrentLoopRow)
{
    frmMain& main = loadWithView();
    writeClickTrain(tempWav(), {44100, 1, 2, false}, 1.0, 20480);
    QSqlQuery sql(main.state().database());
    // The row at 4000 is marked visible (−1), so a hidden grid after load shows that prevStartTime
    // picked the row at 5000, whose NULL reads as hidden.
    ASSERT_TRUE(sql.exec(QStringLiteral("INSERT INTO LoopPoints (CDid, startTime, gridVisible) "
                                        "VALUES (1, 4000, -1), (1, 5000, NULL)")));
    // Reselects the model so that it holds the rows inserted through raw SQL.
    main.state().dtaLoopPoints->select();
    main.state().prevStartTime = 5000;
    main.state().setSlowDownPercent(100);
    programState().gvSlowMode = true;
    // Reads one column of the 5000 row straight from the database; it gives an invalid QVariant
    // when the row is missing.
    const auto field = [&](const char* name) {
        QSqlQuery read(main.state().database());
        read.exec(QStringLiteral("SELECT %1 FROM LoopPoints WHERE startTime = 5000")
                      .arg(QLatin1String(name)));
        return read.next() ? read.value(0) : QVariant();
    };
    QTest::mouseClick(control<QPushButton>(main, "cmdGraphic"), Qt::LeftButton);
    frmScrollTime& wave = *view();
    EXPECT_TRUE(wave.wGrid21->isHidden());
    // The NULL has been written back as 0 by this show.
    EXPECT_EQ(field("gridVisible"), QVariant(0));

    QTest::keyClick(&main, Qt::Key_Right, Qt::ControlModifier);
    // A single Ctrl+Right moves the first line to 12, so the key was handled once and not twice.
    EXPECT_EQ(wave.wGrid21->FirstLine(), 12);
    wave.mnuShowHide_Click();
    // Toggling the grid writes −1 at once, before any unload.
    EXPECT_EQ(field("gridVisible"), QVariant(-1));

    main.waveView().close();
    // Unloading stores the grid's first line and beat width in the same row, and the next load
    // reads them back.
    EXPECT_EQ(field("lastGridStart"), QVariant(12));
    EXPECT_EQ(field("lastGridWidth"), QVariant(360));
    EXPECT_EQ(field("gridVisible"), QVariant(-1));

    // The next load puts the grid back and shows it.
    deleteUnloaded();
    QTest::mouseClick(control<QPushButton>(main, "cmdGraphic"), Qt::LeftButton);
    EXPECT_FALSE(view()->wGrid21->isHidden());
    EXPECT_EQ(view()->wGrid21->FirstLine(), 12);
    EXPECT_EQ(view()->wGrid21->BeatWidth(), 360);
}

} // namespace

} // namespace lentaro::test
