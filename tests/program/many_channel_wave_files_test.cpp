// A wave file of six channels, with a plain header and with the extensible one such files
// usually have, taken the whole road: opened, played, transformed and shown in the waveform view.
// Every channel is heard and transformed mixed into one, as the transform mixes them.
#include "tests/program/program_fixture.h"

#include "app/program_state.h"
#include "mainwindow/frmMain.h"
#include "platform/forms/form_registry.h"
#include "platform/mci/MMControl.h"
#include "tests/platform/mci/wave_rig.h"
#include "tests/program/person.h"
#include "tests/soundfile/support/riff_builder.h"
#include "tests/support/named_control.h"
#include "waveview/frmScrollTime.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lentaro::test {
namespace {

// The same count sets both files' headers and is what the transform's temp.wav, the main window
// and the wave view must report back; the expansion factor checked later is 2 divided by it, 1/3
// here.
constexpr int channels = 6;
constexpr double mixToneHz = 440;
// Channel n holds the tone at n times this: a mix of all six in equal parts peaks at 3.5 times
// it, where one channel alone, or two, would peak lower.
constexpr int unit = 1200;
// The 3.5 is the mean of 1 to 6 (21 / 6), so the expected peak is 1200 × 3.5 = 4200, while channel
// 1 alone would peak at 1200 and channel 6 alone at 7200, which still fits a 16-bit sample.
constexpr double mixPeak = unit * 3.5;

// A second of the tone in six channels, interleaved.
std::vector<std::int16_t> sixChannels()
{
    std::vector<std::int16_t> samples;
    for (int frame = 0; frame < songRate; ++frame) {
        // The one sine value is shared by every channel of a frame, so the six channels stay in
        // phase and differ only in amplitude; that is why their equal mix is just the tone at the
        // mean amplitude.
        const double tone = std::sin(2 * pi * mixToneHz * frame / songRate);
        for (int n = 1; n <= channels; ++n)
            samples.push_back(static_cast<std::int16_t>(std::lround(n * unit * tone)));
    }
    return samples;
}

// Writes the same samples as the plain file, but with the fmt chunk in its extensible form, so
// both header kinds are tried on identical sound.
void writeExtensible(const QString& path, const std::vector<std::int16_t>& samples)
{
    const kvtest::Bytes file =
        kvtest::riff({kvtest::chunk("fmt ", kvtest::extensibleFmtBody(kvtest::tagGuid(1), channels,
                                                                      songRate, 16, 16)),
                      kvtest::chunk("data", kvtest::pcm16(samples))});
    QFile out(path);
    // A failed ASSERT here returns from this helper only; the test goes on and then fails when
    // opening the missing file.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(file.data()), qint64(file.size()));
}

// The largest value of the sound's first channel, and its rising zero crossings a second.
struct Measured {
    int peak = 0;
    double hz = 0;
};

// Walks the interleaved samples one frame at a time, reading only the first sample of each frame.
Measured measure(const mci::test::WaveContents& sound)
{
    Measured measured;
    // No channels or no samples leaves both values at zero; a zero step would also keep the loop
    // below from ever advancing.
    if (sound.channels <= 0 || sound.samples.empty())
        return measured;
    const auto step = static_cast<std::size_t>(sound.channels);
    int rises = 0;
    // Starting past the end lets the first nonzero index found replace it; last keeps the latest
    // nonzero index, so leading and trailing silence do not stretch the measured span.
    std::size_t first = sound.samples.size();
    std::size_t last = 0;
    for (std::size_t at = 0; at < sound.samples.size(); at += step) {
        const std::int32_t sample = sound.samples[at];
        measured.peak = std::max(measured.peak, std::abs(sample));
        if (sample != 0) {
            first = std::min(first, at);
            last = at;
        }
        // A rise is a frame that is not negative after one that was; the bool adds 0 or 1, and the
        // at >= step check keeps at - step in range on the first frame.
        rises += at >= step && sound.samples[at - step] < 0 && sample >= 0;
    }
    // The index span divided by the step gives frames, and frames divided by the rate give
    // seconds: with step 6, first = 6 and last = 6 × (rate − 1), the span is rate − 2 frames.
    const double seconds = double(last - first) / double(step) / sound.rate;
    // A span of no length gives 0 Hz rather than a division by zero.
    measured.hz = seconds > 0 ? rises / seconds : 0;
    return measured;
}

// The sound goes to the null card four times faster than real time.
class ManyChannelWaveFiles : public ProgramInUse
{
protected:
    void SetUp() override
    {
        ProgramInUse::SetUp();
        qputenv("LENTARO_AUDIO_SPEED", "4");
    }
    void TearDown() override
    {
        // Unset before the base teardown so the faster speed does not carry over into tests that
        // run later in the same process.
        qunsetenv("LENTARO_AUDIO_SPEED");
        ProgramInUse::TearDown();
    }
};

TEST_F(ManyChannelWaveFiles, PlayTransformAndShowWithEveryChannelMixedIntoOne)
{
    QDir().mkpath(path(QStringLiteral("music")));
    const QString plain = path(QStringLiteral("music/six.wav"));
    const QString extensible = path(QStringLiteral("music/six extensible.wav"));
    mci::test::writeWave16(plain.toStdString(), songRate, channels, sixChannels());
    writeExtensible(extensible, sixChannels());
    // Step numbers go on across both runs: the first run's seven steps are 1 to 7, and the second
    // run starts at 8.
    int firstNumber = 1;
    for (const QString& song : {plain, extensible}) {
        SCOPED_TRACE(song.toStdString());
        qsizetype before = 0;
        // Samples the null card had kept before the play (it keeps them across runs).
        std::size_t heardBefore = 0;
        const std::vector<Person::Step> steps{
            {QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
            {QStringLiteral("opened"),
             [&] {
                 // Only messages shown from here on count, so boxes left from the first song's run
                 // do not fail the second.
                 before = shownMessages().size();
                 prompts_.queueFile(song);
                 press(main(), Qt::Key_O, Qt::ControlModifier);
             },
             [] { return !main().state().cdView; },
             [&] {
                 EXPECT_EQ(shownMessages().mid(before), QStringList());
                 EXPECT_EQ(control<QLabel>(main(), "pnlTrackLength")->text(),
                           QStringLiteral("Wave File Length 00:01"));
             }},
            {QStringLiteral("playing"),
             [&] {
                 // The null card's store grows across runs; its size now marks where this play's
                 // samples begin.
                 heardBefore = heardSoFar().samples.size();
                 press(main(), Qt::Key_Space);
             },
             [] {
                 return control<mci::MMControl>(main(), "WaveControl")->mode()
                        == static_cast<int>(mci::Mode::Playing);
             },
             {}},
            {QStringLiteral("played"),
             {},
             [] {
                 return control<mci::MMControl>(main(), "WaveControl")->mode()
                        == static_cast<int>(mci::Mode::Stopped);
             },
             [&] {
                 mci::test::WaveContents played = heardSoFar();
                 // Drops what earlier runs left, so the length and level checks see one play only.
                 played.samples.erase(played.samples.begin(),
                                      played.samples.begin() + std::ptrdiff_t(heardBefore));
                 ASSERT_GT(played.rate, 0);
                 // Samples over channels over rate gives the seconds heard: about 1, as written.
                 EXPECT_NEAR(double(played.samples.size()) / played.channels / played.rate, 1.0,
                             0.01);
                 const Measured mix = measure(played);
                 // A peak near 4200 in the first channel heard shows that all six channels were
                 // mixed in equal parts, not that one channel was played.
                 EXPECT_NEAR(mix.peak, mixPeak, mixPeak * 0.01);
                 EXPECT_NEAR(mix.hz, mixToneHz, 2);
             }},
            {QStringLiteral("transformed"),
             [] { click(control<QPushButton>(main(), "cmdSlowPlay")); },
             [] {
                 // All three must hold before the checks run; the Graphic button is also what the
                 // next step presses.
                 return programState().gvSlowMode && programState().gvSlowedFileReady
                        && control<QPushButton>(main(), "cmdGraphic")->isEnabled();
             },
             [&] {
                 EXPECT_EQ(shownMessages().mid(before), QStringList());
                 EXPECT_EQ(
                     mci::test::readWave(path(QStringLiteral("temp.wav")).toStdString()).channels,
                     channels);
                 EXPECT_EQ(main().state().tempWavChannels, channels);
                 // Float comparison within a few ULPs, so 2.0f / 6 must come out as the same float
                 // value.
                 EXPECT_FLOAT_EQ(programState().gvExpansionFactor, 2.0f / channels);
                 const mci::test::WaveContents slowed =
                     mci::test::readWave(path(QStringLiteral("tempslow.wav")).toStdString());
                 // The slowed file is one channel, the mix of all six.
                 EXPECT_EQ(slowed.channels, 1);
                 ASSERT_GT(slowed.rate, 0);
                 // One second of song slowed comes out as about two seconds, within 0.1.
                 EXPECT_NEAR(double(slowed.samples.size()) / slowed.rate, 2.0, 0.1);
                 // Slowing keeps the pitch: the tone still rises about 440 times a second.
                 EXPECT_NEAR(measure(slowed).hz, mixToneHz, 2);
             }},
            {QStringLiteral("wave-view"), [] { click(control<QPushButton>(main(), "cmdGraphic")); },
             [] { return shownWaveView() != nullptr; },
             [] { EXPECT_EQ(shownWaveView()->tempWavChannels(), channels); }},
            exitThroughTheMenu(),
        };
        EXPECT_EQ(run(steps, firstNumber), 0);
        firstNumber += static_cast<int>(steps.size());
        // Ends this run so the next song starts in a new one.
        endRun();
    }
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

} // namespace
} // namespace lentaro::test
