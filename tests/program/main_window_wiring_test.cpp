// Every button, menu item and key of the main window, used as a person uses it in the program as
// composed, reaches its procedure.
#include "program/program_sides.h"

#include "app/engine_runner.h"
#include "app/frmHint.h"
#include "app/pass_end.h"
#include "app/program_state.h"
#include "mainwindow/frmMain.h"
#include "platform/forms/form_registry.h"
#include "platform/mci/MMControl.h"
#include "platform/shell/url_opener.h"
#include "tests/app/traced_calls.h"
#include "tests/app/url_recorder.h"
#include "tests/loops/fake_engine_runner.h"
#include "tests/mainwindow/wave_window_fixture.h"
#include "tests/program/person.h"
#include "tests/support/named_control.h"
#include "waveview/frmScrollTime.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace lentaro::test {

namespace {

// The main window on the program's sides over a null sound card, an engine whose passes end when
// the test says, and the addresses it opens recorded.
class MainWindowWiring : public WaveWindowTest
{
protected:
    // Order matters: the base comes up, then the fake runner takes the engine's place and gets the
    // pass-end callback, then URL opening goes to urls_. TearDown undoes these in reverse.
    void SetUp() override
    {
        WaveWindowTest::SetUp();
        runnerInPlace_.emplace(engineRunner, runner_);
        runner_.registerCallBack(&handOverPassEnd);
        // As the engine does, a stopped pass ends.
        runner_.stopThatEnds = 1;
        // Addresses the program opens are recorded in urls_ rather than opened, so steps can check
        // which pages were asked for.
        urlsInPlace_.emplace(urlOpener, urls_);
    }
    void TearDown() override
    {
        // The overrides are reset before the base tears down, in the reverse of SetUp's order.
        urlsInPlace_.reset();
        runnerInPlace_.reset();
        WaveWindowTest::TearDown();
    }
    // The program's own sides are used, so each control reaches the procedure the shipped program
    // runs.
    MainWindowSides makeSides(frmMain& main) override { return programSides(main); }

    // The pass Transform started ends, having written its slowed loop.
    void passEnds()
    {
        // The two-second slowed file is written before the pass completes, so it already exists
        // when the pass end is handed over; the wait then lasts until WaveControl has loaded it.
        secondsWave(path(QStringLiteral("tempslow.wav")), 2);
        runner_.complete(0);
        EXPECT_TRUE(runUntil([this] {
            return control<mci::MMControl>(*main_, "WaveControl")->fileName()
                   == path(QStringLiteral("tempslow.wav"));
        }));
    }

    // Runs `use` with each modal window that comes up answered at once (a hint with Continue,
    // a window closed), until none is up.
    static std::function<void()> modalsClosed(std::function<void()> use)
    {
        // A zero-interval timer fires each time the event loop turns, also inside a modal window's
        // own loop, so a hint gets Continue and any other modal is closed as soon as it shows. The
        // timer lives on the lambda's stack and stops when it returns; the wait afterwards lets
        // any modal still closing finish.
        return [use] {
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [] {
                QWidget* modal = QApplication::activeModalWidget();
                if (auto* hint = qobject_cast<frmHint*>(modal))
                    hint->cmdOK->click();
                else if (modal)
                    modal->close();
            });
            closer.start(0);
            use();
            EXPECT_TRUE(runUntil([] { return !QApplication::activeModalWidget(); }));
        };
    }

    FakeEngineRunner runner_;
    UrlRecorder urls_;
    std::optional<ScopedOverride<EngineRunner>> runnerInPlace_;
    std::optional<ScopedOverride<UrlOpener>> urlsInPlace_;
};

TEST_F(MainWindowWiring, EveryControlReachesItsProcedure)
{
    TracedCalls calls(home());
    const QString song = secondsWave(path(QStringLiteral("music/song.wav")), 6);
    frmMain& main = started();
    const QString in = QStringLiteral("main form : Sub ");
    // The key and modifiers are captured by value, since the returned step runs after this lambda
    // has returned.
    const auto key = [&](Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return modalsClosed([&main, pressed, modifiers] { press(main, pressed, modifiers); });
    };
    // The menu opened with its access key, then closed again.
    QWidget* menuOpen = nullptr;
    const auto opened = [&](Qt::Key accessKey) {
        // The popup is recorded, then closed, so the next step starts with no menu open; shows()
        // compares against the recorded popup.
        return [&main, &menuOpen, accessKey] {
            press(main, accessKey, Qt::AltModifier);
            menuOpen = QApplication::activePopupWidget();
            if (menuOpen)
                menuOpen->close();
        };
    };
    const auto shows = [&](QMenu* menu) { return [&menuOpen, menu] { return menuOpen == menu; }; };
    // A button's access key: the button is pressed at once and let go a moment later.
    const auto mnemonic = [&](QPushButton* button, Qt::Key accessKey) {
        // An access key on a button presses it and lets it go a moment later, so the wait for
        // !isDown() lets that click finish before the step is judged.
        return modalsClosed([&main, button, accessKey] {
            press(main, accessKey, Qt::AltModifier);
            EXPECT_TRUE(runUntil([button] { return !button->isDown(); }));
        });
    };
    const auto item = [&](const QStringList& captions) {
        return modalsClosed([&main, captions] { choose(main, captions); });
    };
    const auto clicked = [&](QPushButton* button) {
        return modalsClosed([button] { click(button); });
    };
    const auto index = [&](const char* procedure, int i) {
        // For example, index("mnuWeb_Click", 2) gives "main form : Sub mnuWeb_Click : (Index=2)".
        return in + QLatin1String(procedure) + QStringLiteral(" : (Index=%1)").arg(i);
    };
    // The loaded frmScrollTime, or null when none is loaded; viewShown needs it loaded and
    // visible.
    const auto view = [] { return forms::loadedFormOf<frmScrollTime>(); };
    const auto viewShown = [&] { return view() && view()->isVisible(); };
    // Its close box, once its own showing (and activation) has settled.
    const auto hideView = [&] {
        // Events are processed before closing, so the view's own showing and activation have
        // settled. They are processed again after, so the close takes effect before the next step.
        QCoreApplication::processEvents();
        if (view())
            view()->close();
        QCoreApplication::processEvents();
    };
    const auto cdView = [&] { return main.state().cdView; };
    // The plain Wave view: not the CD view and not in slow mode, which Transform turns on.
    const auto waveView = [&] { return !main.state().cdView && !programState().gvSlowMode; };
    const auto slowPlay = [] { return programState().gvSlowMode; };
    const QStringList help{QStringLiteral("Help")};
    const QStringList internet{QStringLiteral("Internet")};
    const QStringList layouts{QStringLiteral("View"), QStringLiteral("CD View")};
    // Pages are counted from here, so addresses opened while starting up do not count.
    const qsizetype pagesBefore = urls_.opened.size();

    // Steps run in order and each leaves the window as the next needs it. Ctrl+O loads the song
    // before Space plays it, Transform comes before the SlowPlay transport is used, and Exit comes
    // last. Each step gives its label, what is done, the procedure expected and, when given, a
    // check on the outcome.
    walk(
        calls,
        {
            {"Alt+F opens File", opened(Qt::Key_F), in + "menuFile_Click",
             shows(control<QMenu>(main, "menuFile"))},
            {"Alt+V opens View", opened(Qt::Key_V), in + "mnuView_Click",
             shows(control<QMenu>(main, "mnuView"))},
            {"Alt+I opens Internet", opened(Qt::Key_I), "",
             shows(control<QMenu>(main, "mnuWebMaster"))},
            {"Alt+H opens Help", opened(Qt::Key_H), "", shows(control<QMenu>(main, "menuHelp"))},
            {"Convert MP3 to Wave File", item({"File", "Convert MP3 to Wave File"}),
             in + "mnuConvertMP3_Click"},
            {"Alt+E, Settings", key(Qt::Key_E, Qt::AltModifier), in + "mnuSettings_Click"},
            {"Alt+R, Recorder", key(Qt::Key_R, Qt::AltModifier), in + "mnuRecord_Click"},
            {"F1, Help and Tutorial", key(Qt::Key_F1), in + "menuHelpChoice_Click",
             [&] {
                 // Since pagesBefore only the manual has been opened, as a local file beside the
                 // program. The FAQ step later expects this one plus the four Internet items.
                 return urls_.opened.mid(pagesBefore)
                        == QList<QUrl>{
                            QUrl::fromLocalFile(path(QStringLiteral("Lentaro Manual.pdf")))};
             }},
            {"Sound Quality Tips", item(help + QStringList{"Sound Quality Tips"}),
             in + "mnuSoundQualityTips_Click"},
            {"Turn on all Hints", item(help + QStringList{"Turn on all Hints"}),
             in + "mnuTurnOnAllHints_Click"},
            {"Ctrl+R, CD Requery", key(Qt::Key_R, Qt::ControlModifier), in + "checkCDPresent"},
            {"About", item(help + QStringList{"About"}), in + "menuAbout_Click"},
            {"Update Program", item(internet + QStringList{"Update Program"}),
             index("mnuWeb_Click", 0)},
            {"Visit the Burrowmere", item(internet + QStringList{"Visit the Burrowmere"}),
             index("mnuWeb_Click", 1)},
            {"Subscribe to the Free Newsletter",
             item(internet + QStringList{"Subscribe to the Free Newsletter"}),
             index("mnuWeb_Click", 2)},
            {"View Lentaro FAQ", item(internet + QStringList{"View Lentaro FAQ"}),
             index("mnuWeb_Click", 3), [&] { return urls_.opened.size() == pagesBefore + 1 + 4; }},
            {"right click on the position",
             modalsClosed([&] { rightClick(control<QLineEdit>(main, "txtCurrentPosition")); }),
             in + "txtCurrentPosition_RightClick"},
            {"Ctrl+O, Open Wave File",
             [&] {
                 // The next file prompt is answered with the song, so Ctrl+O opens it without a
                 // dialog to fill.
                 prompts_.queueFile(song);
                 key(Qt::Key_O, Qt::ControlModifier)();
             },
             in + "mnuFileOpen_Click", waveView},
            {"Space", key(Qt::Key_Space), in + "togglePlayState", [&] { return main.playing(); }},
            {"F6", key(Qt::Key_F6), in + "togglePlayState", [&] { return !main.playing(); }},
            {"F7", key(Qt::Key_F7), in + "btnLoopPlay_Click"},
            {"F8", key(Qt::Key_F8), in + "playFromLoopOn"},
            {"Play Selected Loop", clicked(control<QPushButton>(main, "btnLoopPlay")),
             in + "btnLoopPlay_Click"},
            {"Alt+P, Play Selected Loop",
             mnemonic(control<QPushButton>(main, "btnLoopPlay"), Qt::Key_P),
             in + "btnLoopPlay_Click"},
            {"Start New Loop", clicked(control<QPushButton>(main, "cmdStartNewLoop")),
             in + "cmdStartNewLoop_Click"},
            {"Alt+L, Start New Loop",
             mnemonic(control<QPushButton>(main, "cmdStartNewLoop"), Qt::Key_L),
             in + "cmdStartNewLoop_Click"},
            {"Save Lyrics/Chords", item({"File", "Save Lyrics/Chords"}),
             in + "mnuSaveLyrics_Click"},
            {"Ctrl+S, Save Last Slowed-Down File", key(Qt::Key_S, Qt::ControlModifier),
             in + "mnuSaveSlowedDownFile_Click"},
            {"the recent file", modalsClosed([&] {
                 // The recent-file item is reached by the caption mnuMRU(1) shows, through the
                 // File menu as a person would pick it.
                 choose(main, {"File", readCaption(control<QAction>(main, "mnuMRU(1)")->text())});
             }),
             index("mnuMRU_Click", 1), waveView},
            {"Normal", item(layouts + QStringList{"Normal"}), index("mnuChooseView_Click", 1),
             cdView},
            {"Loop Detail", item(layouts + QStringList{"Loop Detail"}),
             index("mnuChooseView_Click", 2), cdView},
            {"Big Lyrics", item(layouts + QStringList{"Big Lyrics"}),
             index("mnuChooseView_Click", 3), cdView},
            {"Ctrl+W, Wave File", key(Qt::Key_W, Qt::ControlModifier), in + "mnuWaveView_Click",
             waveView},
            {"Transform",
             [&] {
                 // The click starts the slowing pass on the fake engine, and passEnds finishes it
                 // so slow mode holds when the step is judged.
                 clicked(control<QPushButton>(main, "cmdSlowPlay"))();
                 passEnds();
             },
             in + "cmdSlowPlay_Click", slowPlay},
            {"Wave View", clicked(control<QPushButton>(main, "cmdGraphic")),
             in + "cmdGraphic_Click", viewShown},
            {"Alt+W, Wave View",
             [&] {
                 // The Wave View from the earlier step is closed first, so the step sees it shown
                 // again by this access key.
                 hideView();
                 mnemonic(control<QPushButton>(main, "cmdGraphic"), Qt::Key_W)();
             },
             in + "cmdGraphic_Click", viewShown},
            {"Return on Wave View",
             [&] {
                 hideView();
                 // The main window is made active and cmdGraphic given focus, so Return goes to
                 // that button.
                 QApplication::setActiveWindow(&main);
                 control<QPushButton>(main, "cmdGraphic")->setFocus();
                 key(Qt::Key_Return)();
             },
             in + "cmdGraphic_Click", viewShown},
            {"Play on the SlowPlay transport",
             [&] {
                 // The Wave View is closed first, so the main window's SlowPlay transport is used
                 // with no view left open from before.
                 hideView();
                 click(control<mci::MMControl>(main, "slowControl")
                           ->bar()
                           ->button(mci::Button::Play));
             },
             in + "slowControl_PlayClick"},
            {"Stop on the SlowPlay transport", modalsClosed([&] {
                 // Stop may bring up a modal window, so it runs through modalsClosed.
                 click(control<mci::MMControl>(main, "slowControl")
                           ->bar()
                           ->button(mci::Button::Stop));
             }),
             in + "slowControl_StopClick"},
            {"keypad minus", [&] { key(Qt::Key_Minus, Qt::KeypadModifier)(); },
             in + "changeTransformParameters",
             [&] { return main.state().slowDownPercent() == 40; }},
            {"keypad plus", key(Qt::Key_Plus, Qt::KeypadModifier), in + "changeTransformParameters",
             [&] { return main.state().slowDownPercent() == 50; }},
            {"Previous View", clicked(control<QPushButton>(main, "cmdPrevView")),
             in + "cmdPrevView_Click", waveView},
            {"Alt+T, Transform",
             [&] {
                 // Previous View has just gone back to the Wave view, so Transform by its access
                 // key starts a new pass, which passEnds finishes.
                 mnemonic(control<QPushButton>(main, "cmdSlowPlay"), Qt::Key_T)();
                 passEnds();
             },
             in + "cmdSlowPlay_Click", slowPlay},
            {"Alt+P, Previous View", mnemonic(control<QPushButton>(main, "cmdPrevView"), Qt::Key_P),
             in + "cmdPrevView_Click", waveView},
            {"Exit", item({"File", "Exit"}), in + "menuExit_Click", [&] { return quits_ == 1; }},
        });
    // No error was trapped in any procedure reached during the walk.
    EXPECT_EQ(calls.lastError().number, 0) << calls.lastError().description.toStdString();
}

} // namespace

} // namespace lentaro::test
