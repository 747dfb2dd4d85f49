/*
 * Writes a two-second stereo tone file and walks the program, as a person would, through its first
 * start in a fresh folder and then a second start in the same folder. Each Person::Step holds a
 * name, an action, a condition to wait for and the checks to make once it holds. The first run
 * watches the splash from a timer, opens the song, plays it and measures what was heard, switches
 * views, turns tooltips off in Settings and exits through the File menu. endRun() comes between
 * the runs, so the second start sees only what the first one stored: the recent file and the
 * tooltip setting.
 */
#include "tests/program/program_fixture.h"

#include "app/db_version.h"
#include "app/frmAbout.h"
#include "app/frmOptions.h"
#include "app/program_state.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/live_update.h"
#include "platform/forms/form_registry.h"
#include "platform/mci/MMControl.h"
#include "tests/app/test_database.h"
#include "tests/mainwindow/recent_file.h"
#include "tests/platform/mci/wave_rig.h"
#include "tests/program/person.h"
#include "tests/support/named_control.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace lentaro::test {
namespace {

constexpr int songSeconds = 2;
// Two tones, so that what is heard tells the channels apart.
constexpr double leftHz = 440;
// The two tones stay apart: rising zero crossings of one channel can never be mistaken for the
// other's, within the 1 Hz tolerance used below.
constexpr double rightHz = 660;

using mci::test::notOpenMode;
using mci::test::stoppedMode;

// song.wav: two seconds of 16-bit stereo sine, left 440 Hz and right 660 Hz.
void writeSong(const QString& path)
{
    // The song sits in a music subfolder that a fresh program folder does not have yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::vector<std::int16_t> samples;
    // Samples are interleaved, left then right for each frame, so the loop writes songRate *
    // songSeconds frames. An amplitude of 12000 stays well inside the 16-bit range, so no sample
    // clips.
    for (int frame = 0; frame < songRate * songSeconds; ++frame) {
        const double t = static_cast<double>(frame) / songRate;
        samples.push_back(
            static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * pi * leftHz * t))));
        samples.push_back(
            static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * pi * rightHz * t))));
    }
    mci::test::writeWave16(path.toStdString(), songRate, 2, samples);
}

// What a stretch of sound holds, measured: how long it sounds (from its first to its last
// sample that is not silent) and the pitch of each channel (rising zero crossings a second).
struct HeardSong {
    int channels = 0;
    int rate = 0;
    double seconds = 0;
    std::vector<double> pitches;
};

// Silence is trimmed only at the ends, and a frame counts as silent only when every channel is
// zero. The written song's frame 0 is sin(0) = 0 on both channels, so it is one of the frames
// dropped.
HeardSong listenToSong(const mci::test::WaveContents& sound)
{
    HeardSong heard{sound.channels, sound.rate, 0, {}};
    // Guards the division by channels below and the division by rate. Bad input comes back with
    // zero seconds and no pitches.
    if (sound.channels <= 0 || sound.rate <= 0)
        return heard;
    const auto frames = static_cast<std::ptrdiff_t>(sound.samples.size()) / sound.channels;
    const auto sample = [&](std::ptrdiff_t frame, int channel) {
        return sound.samples[static_cast<std::size_t>(frame * sound.channels + channel)];
    };
    const auto silent = [&](std::ptrdiff_t frame) {
        for (int channel = 0; channel < sound.channels; ++channel) {
            if (sample(frame, channel) != 0)
                return false;
        }
        return true;
    };
    std::ptrdiff_t first = 0;
    while (first < frames && silent(first))
        ++first;
    std::ptrdiff_t end = frames;
    // end never passes below first, so an all-silent or empty sound gives zero length rather than
    // a negative one.
    while (end > first && silent(end - 1))
        --end;
    heard.seconds = static_cast<double>(end - first) / sound.rate;
    for (int channel = 0; channel < sound.channels; ++channel) {
        int rises = 0;
        for (std::ptrdiff_t frame = first + 1; frame < end; ++frame)
            rises += sample(frame - 1, channel) < 0 && sample(frame, channel) >= 0;
        // A sound with no length reports pitch 0 for each channel instead of dividing by zero.
        heard.pitches.push_back(heard.seconds > 0 ? rises / heard.seconds : 0);
    }
    return heard;
}

// The controls of the window that show a tooltip.
QStringList tooltipsOf(QWidget& window)
{
    // Collects object names rather than widgets, so the lists before, during and after Settings
    // compare as plain strings.
    QStringList named;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->toolTip().isEmpty())
            named << control->objectName();
    }
    return named;
}

// The program from a first start with a fresh program folder to a second start in that folder,
// on a machine without a CD drive.
class FirstRun : public ProgramInUse
{
protected:
    void SetUp() override
    {
        ProgramInUse::SetUp();
        // Written before the run starts, so the open-file prompt can be answered with a path that
        // already exists.
        song_ = path(QStringLiteral("music/song.wav"));
        writeSong(song_);
    }

    QString song_;
};

TEST_F(FirstRun, OpenPlaySwitchViewsTurnOffTooltipsExitAndStartAgain)
{
    // The splash, seen while the main window is not yet shown.
    struct Splash {
        bool seen = false;
        bool buttonsHidden = false;
    } splash;
    // Polls every 5 ms because the splash is up only briefly. The !splash.seen test keeps the
    // first sighting: the about form showing while the main window is absent or hidden, and
    // whether both of its buttons were hidden then.
    QTimer splashWatch;
    splashWatch.setInterval(5);
    QObject::connect(&splashWatch, &QTimer::timeout, [&] {
        frmAbout* about = forms::loadedFormOf<frmAbout>();
        frmMain* main = mainWindow();
        if (!splash.seen && about && !about->isHidden() && (!main || main->isHidden())) {
            splash = {true, about->cmdOK->isHidden() && about->Command1->isHidden()};
        }
    });
    splashWatch.start();

    // Takes the number of process ends counted before it, so the same step checks 1 after the
    // first run and 2 after the second. Its checks live in the action because nothing is left to
    // wait for once the program has exited.
    const auto exitThroughTheMenu = [this](int endsBefore) {
        return Person::Step{
            QStringLiteral("exit"),
            [this, endsBefore] {
                QPointer<frmMain> main(mainWindow());
                choose(*main, {QStringLiteral("File"), QStringLiteral("Exit")});
                // A closed window is deleted once control is back in the loop.
                ASSERT_TRUE(main);
                EXPECT_EQ(processEnd_.ends, endsBefore + 1);
                // Exiting must close both media controls, the Wave one and the CD one, not only
                // stop them.
                EXPECT_EQ(control<mci::MMControl>(*main, "WaveControl")->mode(), notOpenMode);
                EXPECT_EQ(control<mci::MMControl>(*main, "CDControl")->mode(), notOpenMode);
            },
            {},
            {}};
    };

    // Read when the song is opened and compared after the return to the Wave view. That shows the
    // same file is shown again, and the database counts show that the return added no second file
    // or loop row.
    int waveFileID = 0;
    QStringList tooltipsAtStart;
    QStringList tooltipsWhileSettingsOpen;
    const std::vector<Person::Step> firstRun{
        {QStringLiteral("started"),
         {},
         [&] { return startedUp(); },
         [&] {
             frmMain& main = *mainWindow();
             EXPECT_TRUE(splash.seen);
             EXPECT_TRUE(splash.buttonsHidden);
             EXPECT_EQ(forms::loadedFormOf<frmAbout>(), nullptr);
             EXPECT_TRUE(main.state().cdView);
             EXPECT_EQ(control<QLabel>(main, "lblMMCtrl")->text(), QStringLiteral("CD"));
             EXPECT_TRUE(QFileInfo(path(QStringLiteral("lentaro.mdb"))).isFile());
             EXPECT_EQ(readDbVersion(), QStringLiteral("7"));
             tooltipsAtStart = tooltipsOf(main);
         }},
        {QStringLiteral("opened"),
         [&] {
             prompts_.queueFile(song_);
             press(*mainWindow(), Qt::Key_O, Qt::ControlModifier);
         },
         // The status bar names the file once the window has settled in its Wave view.
         [&] {
             return !mainWindow()->state().cdView
                    && control<QLabel>(*mainWindow(), "pnlMsg")->text()
                           == QStringLiteral("Wave file ") + song_;
         },
         [&] {
             frmMain& main = *mainWindow();
             EXPECT_EQ(main.windowTitle(), QStringLiteral("Lentaro: ") + song_);
             EXPECT_EQ(control<QLabel>(main, "pnlTrackLength")->text(),
                       QStringLiteral("Wave File Length 00:02"));
             EXPECT_EQ(control<QLabel>(main, "lblMMCtrl")->text(), QStringLiteral("Wave"));
             EXPECT_TRUE(control<QTableView>(main, "tgTracks")->isHidden());
             TestDatabase db(path(QStringLiteral("lentaro.mdb")));
             EXPECT_EQ(db.rows(QStringLiteral("SELECT waveFileName FROM \"Wave Files\"")),
                       QStringList{QStringLiteral("song.wav")});
             EXPECT_EQ(db.rows(QStringLiteral("SELECT startTime, endTime, Comment FROM "
                                              "WaveLoopPoints")),
                       QStringList{QStringLiteral("1|2000|Entire file in this loop")});
             EXPECT_EQ(recentFile(main, 1), song_);
             waveFileID = main.state().currentWaveFileID;
             EXPECT_NE(waveFileID, 0);
         }},
        {QStringLiteral("playing"),
         [&] { press(*mainWindow(), Qt::Key_Space); },
         [&] {
             return control<QLabel>(*mainWindow(), "pnlMsg")->text()
                    == QStringLiteral("Wave file ") + song_ + QStringLiteral(" playing");
         },
         {}},
        {QStringLiteral("played"),
         {},
         [&] {
             return control<mci::MMControl>(*mainWindow(), "WaveControl")->mode() == stoppedMode
                    && !control<QLabel>(*mainWindow(), "pnlMsg")
                            ->text()
                            .endsWith(QStringLiteral(" playing"));
         },
         [&] {
             // heardSoFar() holds everything played up to now, so a song played twice would
             // measure four seconds. That is why the length is checked here as well as the
             // pitches.
             const HeardSong heard = listenToSong(heardSoFar());
             EXPECT_EQ(heard.channels, 2);
             EXPECT_EQ(heard.rate, songRate);
             // Once, whole: two seconds, not four.
             EXPECT_NEAR(heard.seconds, songSeconds, 0.001);
             ASSERT_EQ(heard.pitches.size(), 2u);
             EXPECT_NEAR(heard.pitches[0], leftHz, 1);
             EXPECT_NEAR(heard.pitches[1], rightHz, 1);
         }},
        {QStringLiteral("cd-view-normal"),
         [&] {
             choose(*mainWindow(),
                    {QStringLiteral("View"), QStringLiteral("CD View"), QStringLiteral("Normal")});
         },
         [&] { return mainWindow()->state().cdView; },
         [&] {
             EXPECT_EQ(mainWindow()->state().currentView(), 1);
             EXPECT_EQ(control<QLabel>(*mainWindow(), "lblMMCtrl")->text(), QStringLiteral("CD"));
         }},
        {QStringLiteral("wave-view-again"),
         [&] { press(*mainWindow(), Qt::Key_W, Qt::ControlModifier); },
         [&] { return !mainWindow()->state().cdView; },
         [&] {
             EXPECT_EQ(mainWindow()->state().currentWaveFileID, waveFileID);
             TestDatabase db(path(QStringLiteral("lentaro.mdb")));
             EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM \"Wave Files\"")).toInt(), 1);
             EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM WaveLoopPoints")).toInt(), 1);
         }},
        {QStringLiteral("tooltips-off"),
         [&] {
             frmMain& main = *mainWindow();
             // The handler runs once the Settings dialog is modal. The tooltip list is taken while
             // the dialog is still open, so an empty list shows that the checkbox takes effect at
             // once, not on Close.
             WhenModal settings([&](QWidget& modal) {
                 auto& dialog = dynamic_cast<frmOptions&>(modal);
                 clickTab(*dialog.tabOptions, QStringLiteral("Interface"));
                 click(captioned<QCheckBox>(dialog, QStringLiteral("Show Tooltips")));
                 tooltipsWhileSettingsOpen = tooltipsOf(main);
                 saveScreenshot(dialog, QStringLiteral("07-settings-dialog"));
                 click(captioned<QPushButton>(dialog, QStringLiteral("Close")));
             });
             choose(main, {QStringLiteral("Settings")});
             EXPECT_TRUE(settings.acted());
         },
         [] { return QApplication::activeModalWidget() == nullptr; },
         [&] {
             EXPECT_FALSE(tooltipsAtStart.isEmpty());
             EXPECT_EQ(tooltipsWhileSettingsOpen, QStringList());
             EXPECT_EQ(mainWindow()->state().currentMMControl()->updateInterval(),
                       liveUpdateInterval);
             // The choice must reach stored preferences as the text "False", because the second
             // start reads it from there.
             EXPECT_EQ(storedPreference(QStringLiteral("ShowTooltips"))
                           .value_or(registry::Value())
                           .bytes(),
                       std::string("False"));
         }},
        exitThroughTheMenu(0),
    };
    EXPECT_EQ(run(firstRun, 1), 0);
    EXPECT_EQ(processEnd_.ends, 1);
    EXPECT_EQ(runner_.initResult, 1);
    EXPECT_EQ(runner_.cleanUpResult, 1);
    // Closes the first run before the second start, which then reads only what was left on disk.
    endRun();

    const std::vector<Person::Step> secondRun{
        {QStringLiteral("second-start"),
         {},
         [&] { return startedUp(); },
         [&] {
             frmMain& main = *mainWindow();
             QStringList recent;
             // Recent files are the visible File menu entries whose caption ends in .wav. Exactly
             // one must survive the restart: the song opened in the first run.
             for (QAction* item : control<QMenu>(main, "menuFile")->actions()) {
                 if (item->isVisible()
                     && readCaption(item->text()).endsWith(QStringLiteral(".wav")))
                     recent << readCaption(item->text());
             }
             EXPECT_EQ(recent, QStringList{song_});
             // An empty list here shows that tooltips stay off after a restart, read back from the
             // stored preference.
             EXPECT_EQ(tooltipsOf(main), QStringList());
         }},
        exitThroughTheMenu(1),
    };
    EXPECT_EQ(run(secondRun, 9), 0);
    EXPECT_EQ(processEnd_.ends, 2);
    // The first start's only word: there is no drive to choose.
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("No CD drive was found. Once one is "
                                                          "connected, choose it in Settings with "
                                                          "\"Choose/Change CD Drive\".")});
    // Prints the last error's description if an error was trapped during either run.
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

} // namespace
} // namespace lentaro::test
