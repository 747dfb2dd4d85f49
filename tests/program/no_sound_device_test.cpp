#include "tests/program/program_fixture.h"

#include "app/program_state.h"
#include "cd/recordForm.h"
#include "loops/frmTrim.h"
#include "mainwindow/frmMain.h"
#include "platform/mci/MMControl.h"
#include "platform/mci/transport_bar.h"
#include "tests/platform/mci/control_fixture.h"
#include "tests/platform/mci/wave_rig.h"
#include "tests/program/disc_in_drive.h"
#include "tests/program/person.h"
#include "tests/support/named_control.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <optional>

namespace lentaro::test {
namespace {

const QString noOutput = QStringLiteral(
    "No sound output could be opened: there is no sound output device.\n\nCheck the desktop's "
    "sound settings: a sound output device must be there, switched on and chosen for playback. "
    "To work without sound, start Lentaro with LENTARO_AUDIO=null.");
const QString noInput = QStringLiteral(
    "No sound input could be opened: there is no sound input device.\n\nCheck the desktop's "
    "sound settings: a recording device must be there, switched on and chosen for recording. To "
    "work without sound, start Lentaro with LENTARO_AUDIO=null.");
// What a first start on a machine without a CD drive says first.
const QString noDrive = QStringLiteral(
    "No CD drive was found. Once one is connected, choose it in Settings with \"Choose/Change CD "
    "Drive\".");
const QString renderedOffer = QStringLiteral(
    "\n\nTransform without real-time playback instead? The slowed-down loop is then made first "
    "and played once it is ready, and File > Save Last Slowed-Down File can keep it. The Settings "
    "dialog's \"Transform in Real-Time\" switches back.");
// Transform's offer when the run has told already that no sound output could be opened.
const QString offer =
    QStringLiteral("The loop cannot be heard while it is transformed, because no sound output "
                   "could be opened.")
    + renderedOffer;

// tone.wav: two seconds of 440 Hz, 16-bit mono.
void writeTwoSecondTone(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::vector<std::int16_t> samples;
    for (int frame = 0; frame < 2 * songRate; ++frame)
        samples.push_back(static_cast<std::int16_t>(
            std::lround(12000 * std::sin(2 * pi * 440.0 * frame / songRate))));
    mci::test::writeWave16(QFile::encodeName(path).toStdString(), songRate, 1, samples);
}

// The program with the real sound layer (PortAudio) on a machine without sound devices: where
// the machine has some, an ALSA configuration whose only device is a card that is not there, and
// a JACK server of a name that none has, hide them. Each test is a process of its own (ctest), so
// PortAudio starts with these.
class NoSoundDevice : public ProgramInUse
{
protected:
    void SetUp() override
    {
        ProgramInUse::SetUp();
        qunsetenv("LENTARO_AUDIO");
        qunsetenv("LENTARO_AUDIO_CAPTURE");
        const QString alsa = sound_.filePath(QStringLiteral("asound.conf"));
        QFile config(alsa);
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("pcm.!default { type hw card 99 }\n");
        config.close();
        qputenv("ALSA_CONFIG_PATH", QFile::encodeName(alsa));
        qputenv("JACK_NO_START_SERVER", "1");
        qputenv("JACK_DEFAULT_SERVER", "lentaro-test-no-server");
        tone_ = path(QStringLiteral("music/tone.wav"));
        writeTwoSecondTone(tone_);
    }

    // The boxes shown that begin with this text.
    QStringList boxesBeginning(const QString& text) const
    {
        QStringList found;
        for (const QString& shown : shownMessages()) {
            if (shown.startsWith(text))
                found << shown;
        }
        return found;
    }
    // The boxes shown, but the first start's word that the machine has no CD drive.
    int boxes() const
    {
        return static_cast<int>(shownMessages().size())
               - static_cast<int>(boxesBeginning(noDrive).size());
    }

    Person::Step opened()
    {
        return {QStringLiteral("opened"),
                [this] {
                    prompts_.queueFile(tone_);
                    press(main(), Qt::Key_O, Qt::ControlModifier);
                },
                [] { return !main().state().cdView; },
                {}};
    }
    // A key the person presses, and what shows once the program has settled: how many boxes in
    // all, nothing playing, the window usable.
    Person::Step pressed(const QString& name, Qt::Key key, int expectedBoxes)
    {
        return {
            name, [key] { press(main(), key); },
            [this, expectedBoxes] {
                mci::test::drainEvents();
                return boxes() >= expectedBoxes;
            },
            [this, expectedBoxes] {
                mci::test::drainEvents();
                EXPECT_EQ(boxes(), expectedBoxes);
                EXPECT_FALSE(main().playing());
                EXPECT_FALSE(programState().gvPlayState.state().toBool());
                EXPECT_TRUE(main().isEnabled());
                EXPECT_FALSE(
                    control<QLabel>(main(), "pnlMsg")->text().endsWith(QLatin1String(" playing")));
            }};
    }
    // Transform pressed, its real-time pass failing for want of an output: the offer, when one
    // comes, answered. What shows once the pass has ended, and after Yes the slowed loop is made:
    // how many boxes in all, the last one, nothing playing.
    Person::Step transformed(const QString& name, std::optional<forms::Answer> answer,
                             int expectedBoxes, const QString& last)
    {
        return {name,
                [this, answer] {
                    if (answer)
                        prompts_.queueAnswer(*answer);
                    click(control<QPushButton>(main(), "cmdSlowPlay"));
                },
                [this, expectedBoxes] {
                    // Yes makes the slowed loop before it settles; No leaves SlowPlay paused once
                    // the failed pass's end has come through, which a loaded machine delays.
                    const ProgramState& program = programState();
                    return boxes() >= expectedBoxes && !main().loops().passRunning()
                           && (program.gvRealtime ? !program.gvPlayState.state().toBool()
                                                  : program.gvSlowedFileReady);
                },
                [this, expectedBoxes, last] {
                    mci::test::drainEvents();
                    EXPECT_EQ(boxes(), expectedBoxes);
                    EXPECT_EQ(shownMessages().back(), last);
                    EXPECT_TRUE(programState().gvSlowMode);
                    EXPECT_TRUE(main().isEnabled());
                    if (programState().gvRealtime) {
                        EXPECT_FALSE(programState().gvPlayState.state().toBool());
                        EXPECT_EQ(control<QLabel>(main(), "pnlMsg")->text(),
                                  QStringLiteral("SlowPlay paused"));
                    }
                }};
    }

    QString tone_;
};

// Space, F7 and Transform each tell why nothing sounds, once a run whichever comes first, and the
// window stays usable: a later key tells nothing again, Transform offers once to make the slowed
// loop without playing it live, and the program leaves through File > Exit.
TEST_F(NoSoundDevice, SpaceF7AndTransformSaySoOnceAndTheWindowStaysUsable)
{
    const std::vector<Person::Step> firstRun{
        {QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
        opened(),
        pressed(QStringLiteral("space"), Qt::Key_Space, 1),
        pressed(QStringLiteral("space-again"), Qt::Key_Space, 1),
        pressed(QStringLiteral("f7"), Qt::Key_F7, 1),
        transformed(QStringLiteral("transformed"), forms::Answer::No, 2, offer),
        {QStringLiteral("back"),
         [] { click(control<QPushButton>(main(), "cmdPrevView")); },
         [] { return !programState().gvSlowMode; },
         {}},
        transformed(QStringLiteral("transformed-again"), std::nullopt, 2, offer),
        {QStringLiteral("played-in-slowplay"), [] { press(main(), Qt::Key_F7); },
         [] { return !main().loops().passRunning(); },
         [this] {
             mci::test::drainEvents();
             EXPECT_EQ(boxes(), 2);
             EXPECT_EQ(control<QLabel>(main(), "pnlMsg")->text(),
                       QStringLiteral("SlowPlay paused"));
         }},
        {QStringLiteral("still-real-time"),
         {},
         {},
         [this] {
             mci::test::drainEvents();
             EXPECT_FALSE(programState().gvSlowedFileReady);
             EXPECT_TRUE(programState().gvRealtime);
             EXPECT_EQ(boxesBeginning(QStringLiteral("No sound output")), QStringList{noOutput});
         }},
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(firstRun, 1), 0);
    endRun();

    // A new run tells again, whichever comes first; Transform first says both in one box. Yes to
    // the offer makes the slowed loop without playing it live, and its replay finds the output
    // told of already.
    const std::vector<Person::Step> secondRun{
        {QStringLiteral("second-start"), {}, [] { return startedUp(); }, {}},
        opened(),
        transformed(QStringLiteral("transformed-first"), forms::Answer::Yes, 3,
                    noOutput + renderedOffer),
        {QStringLiteral("rendered"),
         {},
         [] { return programState().gvSlowedFileReady; },
         [this] {
             mci::test::drainEvents();
             EXPECT_TRUE(main().isEnabled());
             EXPECT_FALSE(programState().gvRealtime);
             EXPECT_FALSE(programState().gvPlayState.state().toBool());
             EXPECT_GT(QFileInfo(path(QStringLiteral("tempslow.wav"))).size(), 44);
             EXPECT_EQ(boxes(), 3);
         }},
        pressed(QStringLiteral("f7-after"), Qt::Key_F7, 3),
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(secondRun, 20), 0);
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

// A play that failed for want of an output leaves no error behind: Make a Loop for this track
// then makes the track's loop.
TEST_F(NoSoundDevice, AFailedPlayLeavesNoErrorForTheNextCommand)
{
    const DiscInDrive disc;
    const auto loopComments = [] {
        QSqlTableModel& loops = *main().state().dtaLoopPoints;
        QStringList comments;
        for (int row = 0; row < loops.rowCount(); ++row)
            comments << loops.data(loops.index(row, loops.fieldIndex("Comment"))).toString();
        return comments;
    };
    const std::vector<Person::Step> steps{
        {QStringLiteral("disc-found"),
         {},
         [] { return startedUp() && main().state().currentCDid != 0; },
         {}},
        {QStringLiteral("played"),
         [] {
             click(control<mci::MMControl>(main(), "CDControl")->bar()->button(mci::Button::Play));
         },
         [this] {
             mci::test::drainEvents();
             return boxes() >= 1;
         },
         [this] {
             EXPECT_EQ(shownMessages(), QStringList{noOutput});
             EXPECT_FALSE(main().playing());
         }},
        {QStringLiteral("loop-made"),
         [] {
             QTableView& grid = *control<QTableView>(main(), "tgTracks");
             const QSqlTableModel& tracks = *main().state().dtaTracks;
             QModelIndex third;
             for (int row = 0; row < tracks.rowCount(); ++row) {
                 if (tracks.data(tracks.index(row, tracks.fieldIndex("TrackNum"))).toInt() == 3)
                     third = tracks.index(row, tracks.fieldIndex("TrackName"));
             }
             QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                               grid.visualRect(third).center());
             emit grid.customContextMenuRequested(grid.visualRect(third).center());
             QMenu& menu = *control<QMenu>(main(), "mnuTrackGridPopup");
             for (QAction* item : menu.actions()) {
                 if (readCaption(item->text()) == QStringLiteral("Make a Loop for this track"))
                     item->trigger();
             }
             menu.close();
         },
         {},
         [&] {
             EXPECT_EQ(loopComments(), QStringList{QStringLiteral("3 - Entire Track")});
             EXPECT_EQ(boxes(), 1);
         }},
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(steps, 1), 0);
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

// The recorder's Record tells of the missing input once, counts no seconds, and closes.
TEST_F(NoSoundDevice, TheRecordersRecordSaysThereIsNoInput)
{
    const QString take = path(QStringLiteral("take.wav"));
    const std::vector<Person::Step> steps{
        {QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
        {QStringLiteral("recorded"),
         [&] {
             WhenModal recorder([&](QWidget& modal) {
                 auto& form = dynamic_cast<recordForm&>(modal);
                 prompts_.queueFile(take);
                 click(form.cmdChooseFile);
                 for (int press = 0; press < 2; ++press) {
                     click(form.mmWave->bar()->button(mci::Button::Record));
                     mci::test::drainEvents();
                 }
                 EXPECT_FALSE(form.Timer1->isActive());
                 EXPECT_FALSE(form.lblTime->text().contains(QLatin1String("recorded")));
                 prompts_.queueAnswer(forms::Answer::No);
                 form.close();
             });
             choose(main(), {QStringLiteral("Recorder")});
         },
         {},
         [this, take] {
             mci::test::drainEvents();
             EXPECT_EQ(shownMessages(),
                       (QStringList{noDrive, noInput, QStringLiteral("Save file %1?").arg(take)}));
             EXPECT_TRUE(main().isEnabled());
         }},
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(steps, 1), 0);
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

} // namespace
} // namespace lentaro::test
