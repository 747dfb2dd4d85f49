#include "tests/program/program_fixture.h"

#include "app/program_state.h"
#include "cd/mp3form.h"
#include "loops/frmTrim.h"
#include "mainwindow/frmMain.h"
#include "platform/audio/clock.h"
#include "platform/audio/frame_sink.h"
#include "platform/audio/null_sound_card.h"
#include "platform/cd/drive_list.h"
#include "platform/cd/image_drive.h"
#include "platform/mci/MMControl.h"
#include "platform/mci/sound_card.h"
#include "tests/cd/support/four_track_disc.h"
#include "tests/cd/support/mp3_maker.h"
#include "tests/platform/mci/wave_rig.h"
#include "tests/program/loop_side_in_use.h"
#include "tests/program/person.h"
#include "tests/support/named_control.h"
#include "tests/support/sanitizers.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace lentaro::test {
namespace {

// A 16-bit mono tone, two seconds unless told.
void writeTone(const QString& path, double hz, int frames = 2 * songRate)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::vector<std::int16_t> samples;
    for (int frame = 0; frame < frames; ++frame)
        samples.push_back(static_cast<std::int16_t>(
            std::lround(12000 * std::sin(2 * pi * hz * frame / songRate))));
    mci::test::writeWave16(path.toStdString(), songRate, 1, samples);
}

// Two songs opened one after the other, the sound going to the null card four times faster
// than real time, so that a loop's first pass lasts a second or two.
class WaveFileRoad : public ProgramInUse
{
protected:
    void SetUp() override
    {
        ProgramInUse::SetUp();
        qputenv("LENTARO_AUDIO_SPEED", "4");
        first_ = path(QStringLiteral("music/first.wav"));
        second_ = path(QStringLiteral("music/second.wav"));
        writeTone(first_, 440);
        writeTone(second_, 660);
    }
    void TearDown() override
    {
        qunsetenv("LENTARO_AUDIO_SPEED");
        ProgramInUse::TearDown();
    }

    Person::Step opened(const QString& song)
    {
        return {QStringLiteral("opened-") + QFileInfo(song).baseName(),
                [this, song] {
                    prompts_.queueFile(song);
                    press(main(), Qt::Key_O, Qt::ControlModifier);
                },
                [song] {
                    return !main().state().cdView
                           && control<mci::MMControl>(main(), "WaveControl")->fileName() == song;
                },
                {}};
    }
    // The whole-file loop chosen and Transform pressed: its first pass plays live.
    static Person::Step transformed()
    {
        return {QStringLiteral("transformed"),
                [] {
                    clickCell(*control<QTableView>(main(), "loopPoints"), 0,
                              gridColumn(*control<QTableView>(main(), "loopPoints"),
                                         QStringLiteral("Start (ms)")));
                    click(control<QPushButton>(main(), "cmdSlowPlay"));
                },
                [] { return programState().gvSlowMode; },
                [] { EXPECT_FALSE(programState().gvSlowedFileReady) << "the pass is under way"; }};
    }

    QString first_;
    QString second_;
};

// Every way out of "SlowPlay" while the first pass plays live ends that pass: once it would
// have ended, the Wave view shows the file chosen, with no trim window and no replay of the
// slowed loop.
TEST_F(WaveFileRoad, LeavingSlowPlayDuringAPassEndsThePass)
{
    const QString mp3 = path(QStringLiteral("music/tune.mp3"));
    const QString converted = path(QStringLiteral("music/tune.wav"));
    writeMp3(mp3, {songRate, 2, songRate, 880.0});
    struct Road {
        const char* name;
        std::function<void()> leave;
        QString shown; // the file the Wave view shows afterwards
    };
    const Road roads[] = {
        {"a recent file",
         [this] {
             choose(main(), {QStringLiteral("File"), first_});
         },
         first_},
        {"Previous View", [] { click(control<QPushButton>(main(), "cmdPrevView")); }, second_},
        {"the MP3 conversion's open",
         [&] {
             WhenModal conversion([&](QWidget& modal) {
                 auto& dialog = dynamic_cast<mp3form&>(modal);
                 QTest::keyClicks(dialog.txtInputMP3file, mp3);
                 prompts_.queueFile(converted);
                 click(dialog.cmdBrowse[1]);
                 prompts_.queueAnswer(forms::Answer::Yes);
                 click(captioned<QPushButton>(dialog, QStringLiteral("Convert")));
             });
             choose(main(), {QStringLiteral("File"), QStringLiteral("Convert MP3 to Wave File")});
             EXPECT_TRUE(conversion.acted());
         },
         converted},
    };
    int firstNumber = 1;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        QElapsedTimer since;
        const std::vector<Person::Step> steps{
            {QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
            opened(first_),
            opened(second_),
            transformed(),
            {QStringLiteral("left"),
             [&] {
                 road.leave();
                 since.start();
             },
             [] { return !programState().gvSlowMode; },
             {}},
            // Long after the pass and its hand-over would have ended.
            {QStringLiteral("after-the-pass"),
             {},
             [&] { return since.elapsed() > 3000; },
             [&] {
                 EXPECT_FALSE(main().state().cdView);
                 EXPECT_EQ(control<mci::MMControl>(main(), "WaveControl")->fileName(), road.shown);
                 EXPECT_NE(control<mci::MMControl>(main(), "WaveControl")->mode(),
                           static_cast<int>(mci::Mode::Playing));
                 EXPECT_FALSE(programState().gvPlayState.state().toBool());
                 EXPECT_EQ(trimWindow(main()), nullptr);
                 EXPECT_FALSE(control<TaggedTimer>(main(), "tmrLoopDLL")->isActive());
                 EXPECT_EQ(main().windowTitle(), QStringLiteral("Lentaro: ") + road.shown);
             }},
            exitThroughTheMenu(),
        };
        EXPECT_EQ(run(steps, firstNumber), 0);
        firstNumber += static_cast<int>(steps.size());
        endRun();
    }
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

// As the person sees it in the main window.
bool shown(QWidget* control)
{
    return control->isVisibleTo(control->window());
}

const QString noDisc = QStringLiteral("Lentaro: No CD in drive");
const QStringList layouts{QStringLiteral("Normal"), QStringLiteral("Loop Detail"),
                          QStringLiteral("Big Lyrics")};

// What the CD view shows in a layout: the disc's loops (none here) and lengths, never the wave
// file's; the title, artist and track information in the Normal layout only.
void expectCdView(frmMain& main, const QString& layout, bool disc)
{
    EXPECT_TRUE(main.state().cdView);
    EXPECT_EQ(control<QLabel>(main, "lblMMCtrl")->text(), QStringLiteral("CD"));
    EXPECT_EQ(control<QTableView>(main, "loopPoints")->model()->rowCount(), 0);
    EXPECT_FALSE(control<QPushButton>(main, "cmdSlowPlay")->isEnabled())
        << "Transform has no loop of the disc";
    EXPECT_FALSE(shown(control<QLabel>(main, "pnlTrackLength"))
                 && control<QLabel>(main, "pnlTrackLength")
                        ->text()
                        .startsWith(QStringLiteral("Wave File Length")));
    if (disc) {
        EXPECT_EQ(main.windowTitle(), QStringLiteral("Lentaro - CD Title"));
        EXPECT_TRUE(shown(control<QLabel>(main, "pnlCDlength")));
        EXPECT_EQ(control<QLabel>(main, "pnlCDlength")->text(), QStringLiteral("CD Length: 01:00"));
    } else {
        EXPECT_EQ(main.windowTitle(), noDisc);
        EXPECT_FALSE(shown(control<QLabel>(main, "pnlCDlength")));
    }
    const bool normal = layout == QStringLiteral("Normal");
    for (QWidget* control : {static_cast<QWidget*>(control<QLineEdit>(main, "CDTitle")),
                             static_cast<QWidget*>(control<QLineEdit>(main, "Artist")),
                             static_cast<QWidget*>(control<QTableView>(main, "tgTracks")),
                             static_cast<QWidget*>(control<QLabel>(main, "lblTrackComments"))})
        EXPECT_EQ(shown(control), normal) << control->objectName().toStdString();
}

// A grid layout chosen while a wave file is open shows the CD view of the disc in the drive, or
// of none, in that layout.
TEST_F(WaveFileRoad, AGridLayoutChosenOverAWaveFileShowsTheDiscsCdView)
{
    QTemporaryDir images;
    ASSERT_TRUE(images.isValid());
    const std::filesystem::path cue =
        cd::test::writeImage(images.path().toStdString(), "disc", fourTrackDisc());
    ASSERT_TRUE(fillWithTones(cue));
    int firstNumber = 1;
    for (const bool disc : {false, true}) {
        SCOPED_TRACE(disc ? "a disc in the drive" : "no disc");
        std::vector<std::unique_ptr<cd::Drive>> drives;
        if (disc)
            drives.push_back(std::make_unique<cd::ImageDrive>(cue));
        cd::DriveList driveList(std::move(drives));
        const ScopedOverride drivesInPlace(cd::cdDrives, driveList);
        std::vector<Person::Step> steps{
            {QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
        };
        for (const QString& layout : layouts) {
            steps.push_back(opened(first_));
            steps.push_back(
                {QStringLiteral("chosen-") + layout,
                 [layout] {
                     choose(main(), {QStringLiteral("View"), QStringLiteral("CD View"), layout});
                 },
                 [] { return main().state().cdView; },
                 [layout, disc] {
                     SCOPED_TRACE(layout.toStdString());
                     expectCdView(main(), layout, disc);
                 }});
        }
        steps.push_back(exitThroughTheMenu());
        EXPECT_EQ(run(steps, firstNumber), 0);
        firstNumber += static_cast<int>(steps.size());
        endRun();
    }
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

// Loop Detail or Big Lyrics chosen, then a wave file slowed down and gone from its folder: the
// way back ends in the CD view, laid out as chosen, with none of the file's loops.
TEST_F(WaveFileRoad, ALaterSwitchIntoTheCdViewKeepsTheLayoutChosen)
{
    int firstNumber = 1;
    for (const QString& layout : {QStringLiteral("Loop Detail"), QStringLiteral("Big Lyrics")}) {
        SCOPED_TRACE(layout.toStdString());
        const QString away = first_ + QStringLiteral(".away");
        const std::vector<Person::Step> steps{
            {QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
            {QStringLiteral("chosen"),
             [layout] {
                 choose(main(), {QStringLiteral("View"), QStringLiteral("CD View"), layout});
             },
             {},
             [layout] { expectCdView(main(), layout, false); }},
            opened(first_),
            transformed(),
            {QStringLiteral("back"),
             [&] {
                 ASSERT_TRUE(QFile::rename(first_, away));
                 click(control<QPushButton>(main(), "cmdPrevView"));
             },
             [] { return !programState().gvSlowMode; },
             [layout] { expectCdView(main(), layout, false); }},
            exitThroughTheMenu(),
        };
        EXPECT_EQ(run(steps, firstNumber), 0);
        firstNumber += static_cast<int>(steps.size());
        endRun();
        ASSERT_TRUE(QFile::rename(away, first_));
    }
}

using Clock = std::chrono::steady_clock;

// The program's sound card at real time, noting when each piece of sound was played: a piece
// handed over at t sounded until t, from t less its length.
class TimedSink : public audio::FrameSink
{
public:
    void played(const audio::Format& format, const std::uint8_t*, std::size_t byteCount) override
    {
        const Clock::time_point now = Clock::now();
        const double frames = static_cast<double>(byteCount) / format.bytesPerFrame();
        const auto length = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(frames / format.sampleRate));
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!firstStart_)
            firstStart_ = now - length;
    }
    std::optional<Clock::time_point> firstStart() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return firstStart_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<Clock::time_point> firstStart_;
};

// When the null card last wrote its capture file, on the steady clock.
Clock::time_point lastWritten(const QString& capture)
{
    const auto sinceWritten = std::chrono::milliseconds(
        QFileInfo(capture).lastModified().msecsTo(QDateTime::currentDateTime()));
    return Clock::now() - sinceWritten;
}

// The first replay of a loop slowed in real time follows the live pass without a pause a
// listener would hear. The engine plays the pass on its own null card into the capture file,
// whose last write is the pass's last sound; the replays play on the program's card, here one
// that notes when its sound starts.
TEST_F(WaveFileRoad, TheFirstReplayFollowsTheLivePassWithoutAGap)
{
    qunsetenv("LENTARO_AUDIO_SPEED");
    const QString shortTone = path(QStringLiteral("music/short.wav"));
    writeTone(shortTone, 440, songRate / 2);
    auto sink = std::make_shared<TimedSink>();
    audio::NullSoundCard card(1);
    card.setSink(sink);
    mci::OnNullCard seam(card);
    const ScopedOverride cardInPlace(mci::soundCard, seam);
    const std::vector<Person::Step> steps{
        {QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
        opened(shortTone),
        transformed(),
        {QStringLiteral("replaying"),
         {},
         [&] { return sink->firstStart().has_value(); },
         [&] {
             const double pause = std::chrono::duration<double, std::milli>(*sink->firstStart()
                                                                            - lastWritten(capture_))
                                      .count();
             // The pause it mended was 200 ms at least. A sanitizer's build on a loaded machine
             // runs the hand-over slower (86 ms seen), so there it only has to stay under that.
             EXPECT_LT(pause, underSanitizer ? 150 : 20)
                 << "ms between the live pass and its first replay";
         }},
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(steps, 1), 0);
}

} // namespace
} // namespace lentaro::test
