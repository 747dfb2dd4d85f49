/*
 * Tests how frmMain switches between its "CD", "Wave" and "SlowPlay" views and how it leaves them.
 * They check which controls each view and layout shows or enables, which device becomes current
 * and whether its 500 ms position reports are rearmed, what a failed or unknown switch leaves
 * behind, and how Previous View, minimising, closing and File > Exit behave. Each test starts a
 * window through the fixture, drives it through changeToMode, menu actions, buttons or window
 * events, then reads the result from the window's state, programState() and the recorded side
 * calls in sides_.
 */
#include "tests/mainwindow/main_window_fixture.h"

#include "app/engine_runner.h"
#include "app/program_state.h"
#include "platform/forms/screen_cursor.h"
#include "platform/mci/MMControl.h"
#include "tests/support/named_control.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QWindow>

namespace lentaro::test {
namespace {

// Adds one starting point to the main-window fixture: a window that already knows a wave file, so
// a switch to "Wave" has something to open.
class Views : public MainWindowTest
{
protected:
    // The window started, with a wave file the "Wave" view can open.
    frmMain& startedWithWaveFile()
    {
        frmMain& main = started();
        // changeToMode("Wave") opens this saved name; without it the switch fails and the window
        // stays in the CD view.
        main.state().savedWaveFileName = waveFile("song.wav");
        return main;
    }
};

// Every control of the layout table against the rule it follows, for each view and layout.
TEST_F(Views, EachViewAndLayoutShowsExactlyWhatItsRulesSay)
{
    frmMain& main = startedWithWaveFile();
    // Nine combinations in one window, so each switch also starts from whatever the previous
    // combination left.
    for (const char* mode : {"CD", "Wave", "SlowPlay"}) {
        for (int layout = 1; layout <= 3; ++layout) {
            SCOPED_TRACE(std::string(mode) + " layout " + std::to_string(layout));
            // The layout is set before the mode so that the switch itself applies it.
            main.state().setCurrentView(layout);
            main.changeToMode(QString::fromLatin1(mode));

            // T marks the disc-details fields, shown only in layout 1 of the CD view; for example
            // CD with layout 2 gives C true and T false, so Artist is hidden while tgTracks stays
            // shown.
            const bool S = QString::fromLatin1(mode) == "SlowPlay";
            const bool C = QString::fromLatin1(mode) == "CD";
            const bool T = layout == 1 && C && !S;
            ASSERT_EQ(programState().gvSlowMode, S);
            ASSERT_EQ(main.state().cdView, C);
            // Each widget paired with whether it must be shown; the last entry is whichever device
            // is current.
            const std::pair<QWidget*, bool> shown[] = {
                {control<QLineEdit>(main, "Artist"), T},
                {control<QPushButton>(main, "cmdStartNewLoop"), !S},
                {control<QPushButton>(main, "btnLoopPlay"), !S},
                {control<QLineEdit>(main, "CDTitle"), T},
                {control<QPushButton>(main, "cmdGraphic"), S},
                {control<QPushButton>(main, "cmdPrevView"), S},
                {control<QPushButton>(main, "cmdSlowPlay"), !S},
                {control<QLineEdit>(main, "Comments"), T},
                {control<QGroupBox>(main, "fraPitchControl"), S},
                {control<QGroupBox>(main, "fraSlowdown"), S},
                {control<QLabel>(main, "lblF6"), !S},
                {control<QLabel>(main, "lblF7"), !S},
                {control<QLabel>(main, "lblArtist"), T},
                {control<QLabel>(main, "lblCDTitle"), T},
                {control<QLabel>(main, "lblF8"), !S},
                {control<QLabel>(main, "lblMMCtrl"), !S},
                {control<QLabel>(main, "lblTrackComments"), C},
                {control<QLabel>(main, "lblTrans"), S},
                {control<QLabel>(main, "lblTransformations"), S},
                {control<QTableView>(main, "loopPoints"), !S},
                {control<mci::MMControl>(main, "slowControl"), S},
                {control<QLabel>(main, "pnlCDlength"), C && !S},
                {control<QLabel>(main, "pnlTrackLength"), !S},
                {control<QTableView>(main, "tgTracks"), C && !S},
                {control<QGroupBox>(main, "fraCurrPosition"), !S},
                {main.state().currentMMControl(), !S},
            };
            // isHidden reads the widget's own hidden flag, so the check holds whether or not the
            // window is on screen.
            for (const auto& [control, visible] : shown)
                EXPECT_EQ(!control->isHidden(), visible) << control->objectName().toStdString();
            // These menu items are disabled only while in SlowPlay.
            for (QAction* item :
                 {control<QAction>(main, "mnuCDRequery"), control<QAction>(main, "mnuRecord"),
                  control<QMenu>(main, "mnuView")->menuAction(),
                  control<QAction>(main, "mnuFileOpen")})
                EXPECT_EQ(item->isEnabled(), !S) << item->objectName().toStdString();
            // Wave and SlowPlay both use the wave device; only the CD view uses the CD device.
            EXPECT_EQ(main.state().currentMMControl(),
                      C ? control<mci::MMControl>(main, "CDControl")
                        : control<mci::MMControl>(main, "WaveControl"));
            EXPECT_EQ(main.state().currentMMControl()->updateInterval(), 500);
            EXPECT_EQ(control<QLabel>(main, "lblMMCtrl")->text(), C ? "CD" : "Wave");
        }
    }
    // None of the nine switches may have raised an error.
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

TEST_F(Views, AModeIsNamedInAnyLetterCaseAndAnUnknownOneOnlyParksAndRearms)
{
    frmMain& main = startedWithWaveFile();

    // Mode names are matched without regard to letter case.
    main.changeToMode("wAVE");
    EXPECT_FALSE(main.state().cdView);
    // isVisibleTo checks visibility relative to the window, so the track grid must be hidden in
    // the Wave view.
    EXPECT_FALSE(control<QTableView>(main, "tgTracks")->isVisibleTo(&main));
    main.changeToMode("slowplay");
    EXPECT_TRUE(programState().gvSlowMode);
    main.changeToMode("cd");
    EXPECT_TRUE(main.state().cdView);

    main.changeToMode("SlowPlay");
    // An unknown name still leaves SlowPlay, makes the wave device current and turns its reports
    // back on.
    main.changeToMode("Tape");
    EXPECT_FALSE(programState().gvSlowMode);
    EXPECT_EQ(main.state().currentMMControl(), control<mci::MMControl>(main, "WaveControl"));
    EXPECT_EQ(control<mci::MMControl>(main, "WaveControl")->updateInterval(), 500);
}

// Without a wave file the "Wave" view cannot come: the window stays as it was, live.
TEST_F(Views, AFailedSwitchToWaveKeepsThePreviousViewLive)
{
    frmMain& main = started();
    // A wait cursor set beforehand shows that the failed switch puts the arrow back.
    forms::setScreenMousePointer(Qt::WaitCursor);

    // No wave file was saved, so this switch fails.
    main.changeToMode("Wave");

    EXPECT_TRUE(main.state().cdView);
    EXPECT_FALSE(control<QTableView>(main, "tgTracks")->isHidden());
    EXPECT_EQ(main.state().currentMMControl(), control<mci::MMControl>(main, "CDControl"));
    EXPECT_EQ(control<mci::MMControl>(main, "CDControl")->updateInterval(), 500);
    EXPECT_FALSE(control<mci::MMControl>(main, "CDControl")->isHidden());
    EXPECT_EQ(forms::screenMousePointer(), Qt::ArrowCursor);
}

// A capture still running when the view changes is ended and its file dropped.
TEST_F(Views, AViewChangeEndsAndDiscardsARunningCapture)
{
    frmMain& main = started();
    const QString capture = path("capture.wav");
    // Opens a fresh file on the wave device and starts recording without waiting, so the capture
    // is still running at the switch.
    mci::MMControl& wave = *control<mci::MMControl>(main, "WaveControl");
    wave.setWait(true);
    wave.setCommand("Close");
    wave.setFileName(capture);
    wave.setWait(true);
    wave.setCommand("open");
    ASSERT_EQ(wave.setWaveFormat(1, 1, 44100, 88200, 2, 16), 0);
    wave.setWait(false);
    wave.setCommand("record");
    ASSERT_EQ(wave.mode(), static_cast<int>(mci::Mode::Recording))
        << wave.errorMessage().toStdString();
    // Marks the capture as running in program state, which the view change reads and clears.
    programState().gvRecordingInProgress = true;

    main.changeToMode("CD");

    // The device is closed and the captured file deleted, not kept.
    EXPECT_EQ(wave.mode(), static_cast<int>(mci::Mode::NotOpen));
    EXPECT_FALSE(programState().gvRecordingInProgress);
    EXPECT_FALSE(QFileInfo::exists(capture));
}

TEST_F(Views, PreviousViewReturnsToTheSavedLayoutOrWaveFileAndToCdWhenTheFileIsGone)
{
    struct Case {
        const char* what;
        bool savedCdView;
        bool fileThere;
        bool cdView;
    };
    // With a saved CD view the window returns to CD in layout 2; with a saved wave file it returns
    // to Wave; if that file is missing it falls back to CD.
    const Case cases[] = {
        {"saved CD layout", true, true, true},
        {"saved wave file", false, true, false},
        {"wave file gone", false, false, true},
    };
    frmMain& main = started();
    const QString song = waveFile("song.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main.state().savedCdView = c.savedCdView;
        main.state().savedCurrentView = 2;
        main.state().savedWaveFileName = c.fileThere ? song : path("gone.wav");
        main.changeToMode("SlowPlay");
        // Cleared after entering SlowPlay so that the first call recorded is one made by the
        // button.
        sides_.calls.clear();

        control<QPushButton>(main, "cmdPrevView")->click();

        EXPECT_FALSE(programState().gvSlowMode);
        EXPECT_EQ(main.state().cdView, c.cdView);
        // The engine is stopped before anything else the button does.
        EXPECT_EQ(sides_.calls.value(0), "stopDLL");
        if (c.savedCdView) {
            EXPECT_EQ(main.state().currentView(), 2);
        }
    }
}

TEST_F(Views, MinimisingParksTheDevicesAndRestoringRearmsTheLiveOne)
{
    frmMain& main = started();

    // Minimising stops the reports of both devices.
    main.setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(control<mci::MMControl>(main, "CDControl")->updateInterval(), 0);
    EXPECT_EQ(control<mci::MMControl>(main, "WaveControl")->updateInterval(), 0);

    main.setWindowState(Qt::WindowNoState);
    // Restoring rearms only the current device, here the CD device, since the window starts in the
    // CD view.
    EXPECT_EQ(control<mci::MMControl>(main, "CDControl")->updateInterval(), 500);
}

// Title-bar closes and File > Exit, in each view.
TEST_F(Views, OnlyATitleBarCloseInSlowPlayKeepsTheProgramRunning)
{
    struct Case {
        const char* mode;
        bool fromTitleBar;
        bool exits;
    };
    // Six cases: only the title-bar close in SlowPlay leaves the program running; File > Exit
    // quits from every view.
    const Case cases[] = {
        {"CD", true, true},  {"Wave", true, true},  {"SlowPlay", true, false},
        {"CD", false, true}, {"Wave", false, true}, {"SlowPlay", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.fromTitleBar ? " title bar" : " File > Exit"));
        // Program state, quit count and window are fresh for each case, so one case's close cannot
        // affect the next.
        programState() = {};
        quits_ = 0;
        frmMain& main = startedWithWaveFile();
        // A saved CD view in layout 1 is where a SlowPlay close that does not exit returns to.
        main.state().savedCdView = true;
        main.state().savedCurrentView = 1;
        main.changeToMode(QString::fromLatin1(c.mode));
        QPointer<frmMain> window(&main);

        if (c.fromTitleBar) {
            // What the window system sends for a click on the title bar's close button.
            QCloseEvent titleBarClose;
            // Sent to the native window rather than the widget, so the close takes the same route
            // as a title-bar click.
            QApplication::sendEvent(main.windowHandle(), &titleBarClose);
        } else {
            control<QAction>(main, "menuExit")->trigger();
        }
        // A closed window is deleted only once control is back in the event loop.
        ASSERT_TRUE(window);
        // Read while the window still exists, before any deferred deletion.
        const int notOpen = static_cast<int>(mci::Mode::NotOpen);
        const bool devicesClosed =
            control<mci::MMControl>(main, "CDControl")->mode() == notOpen
            && control<mci::MMControl>(main, "WaveControl")->mode() == notOpen;

        EXPECT_EQ(quits_, c.exits ? 1 : 0);
        // Exiting calls autoplay(True) exactly once; staying open calls it never.
        EXPECT_EQ(sides_.calls.count("autoplay(True)"), c.exits ? 1 : 0);
        if (c.exits) {
            EXPECT_TRUE(devicesClosed);
        } else {
            EXPECT_FALSE(programState().gvSlowMode);
            EXPECT_TRUE(main.state().cdView);
            // The window that stays open is deleted here so the fixture's window pointer can end
            // null like the others.
            delete window.data();
        }
        deleteUnloaded();
        // Runs pending deferred deletions so the closed window is really gone before the next
        // case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(main_, nullptr);
        sides_ = {};
    }
}

// The exit path stops a running pass before it lets go of the engine.
TEST_F(Views, FileExitStopsTheEnginePassBeforeReleasingIt)
{
    // Records the order of stop and cleanUp; init reports success and start does nothing.
    struct OrderedRunner : EngineRunner {
        std::int32_t init(const QString&) override { return 1; }
        void registerCallBack(PlayFileCallBack) override {}
        std::int32_t start(const EnginePass&) override { return 0; }
        std::int32_t stop() override
        {
            calls << "stop";
            return 1;
        }
        std::int32_t cleanUp() override
        {
            calls << "cleanUp";
            return 1;
        }
        QStringList calls;
    } runner;
    // engineRunner points at this stub only for the lifetime of this test.
    const ScopedOverride runnerInPlace(engineRunner, runner);
    frmMain& main = startedWithWaveFile();
    main.changeToMode("SlowPlay");

    control<QAction>(main, "menuExit")->trigger();

    EXPECT_EQ(quits_, 1);
    ASSERT_FALSE(runner.calls.isEmpty());
    // Other calls may come between; only the first and last are fixed.
    EXPECT_EQ(runner.calls.first(), "stop");
    EXPECT_EQ(runner.calls.last(), "cleanUp");
}

} // namespace
} // namespace lentaro::test
