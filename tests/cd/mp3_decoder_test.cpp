// The MP3 decoder: what it writes for MP3 files of several kinds, its position reports on a
// clock the test moves, and its silence after a stop.
#include "cd/mp3_decoder.h"

#include "app/time_texts.h"
#include "tests/app/app_fixture.h"
#include "tests/cd/support/converted_wave.h"
#include "tests/cd/support/frame_gate.h"
#include "tests/cd/support/mp3_maker.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>

namespace lentaro::test {

namespace {

// Upper bound, in milliseconds, for any wait on the decoder's signals.
constexpr int deadlineMs = 20000;

class Mp3DecoderTest : public AppTest
{
protected:
    QString file(const QString& name) const { return folder_.filePath(name); }

    // Converts an MP3 made from spec into out.wav and waits for the end.
    void convert(Mp3Decoder& decoder, const Mp3Spec& spec)
    {
        writeMp3(file(QStringLiteral("in.mp3")), spec);
        decoder.open(file(QStringLiteral("in.mp3")));
        decoder.setOutput(file(QStringLiteral("out.wav")));
        // The spy is made before start so that a finish arriving at once is still caught.
        QSignalSpy finished(&decoder, &Mp3Decoder::PlaybackFinished);
        decoder.start();
        ASSERT_TRUE(finished.wait(deadlineMs));
    }

    // Each test gets its own temporary folder, which is removed with the fixture.
    QTemporaryDir folder_;
};

struct ToneCase {
    const char* name;
    Mp3Spec spec;
    const char* lengthText;
};

class Mp3DecodingTest : public Mp3DecoderTest, public ::testing::WithParamInterface<ToneCase>
{};

TEST_P(Mp3DecodingTest, WritesExactlyTheEncodedFramesAtTheFilesRateAndChannels)
{
    const Mp3Spec& spec = GetParam().spec;
    Mp3Decoder decoder;
    convert(decoder, spec);
    // lengthText is whole minutes and seconds with the fraction dropped: 44100 * 3 + 123 frames
    // shows 00:03, and 61 s shows 01:01.
    EXPECT_EQ(decoder.lengthText(), QString::fromLatin1(GetParam().lengthText));

    const ConvertedWave wave = readConvertedWave(file(QStringLiteral("out.wav")));
    ASSERT_TRUE(wave.readable);
    EXPECT_TRUE(wave.headerAgrees);
    // With the encoder's info frame present, the decoder drops the encoder's delay and padding, so
    // the frame count must match exactly.
    EXPECT_EQ(wave.frames, spec.frames);
    EXPECT_EQ(wave.sampleRate, spec.rate);
    EXPECT_EQ(wave.channels, spec.channels);
    EXPECT_EQ(wave.bitsPerSample, 16);
    // The tone must be within 0.2 % of its frequency, e.g. 440 ± 0.88 Hz.
    EXPECT_NEAR(toneFrequency(wave), spec.frequency, spec.frequency * 0.002);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Mp3DecodingTest,
    ::testing::Values(ToneCase{"stereo44k", {44100, 2, 44100 * 3 + 123, 440.0}, "00:03"},
                      ToneCase{"mono22k", {22050, 1, 22050 * 2 + 7, 660.0, 64}, "00:02"},
                      ToneCase{
                          "id3v2Tagged", {44100, 2, 44100 + 999, 880.0, 128, true, true}, "00:01"},
                      ToneCase{"minuteLong", {44100, 2, 44100 * 61, 440.0}, "01:01"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mp3DecoderTest, DecodesAFileWithoutTheEncodersInfoFrameWhole)
{
    // Without it the encoder's delay and padding stay in: up to two frames of 1152 more.
    const Mp3Spec spec{44100, 2, 44100 * 2 + 123, 440.0, 128, false};
    Mp3Decoder decoder;
    convert(decoder, spec);

    const ConvertedWave wave = readConvertedWave(file(QStringLiteral("out.wav")));
    ASSERT_TRUE(wave.readable);
    EXPECT_TRUE(wave.headerAgrees);
    EXPECT_GE(wave.frames, spec.frames);
    EXPECT_LE(wave.frames, spec.frames + 2 * 1152);
    EXPECT_NEAR(toneFrequency(wave), spec.frequency, spec.frequency * 0.002);
}

// Records what the decoder reports, in order.
class Mp3PositionTest : public Mp3DecoderTest
{
protected:
    void record(Mp3Decoder& decoder)
    {
        // Each position report must carry mmss of its position in milliseconds, checked as it
        // arrives. events_ keeps the order of the reports and the finish.
        QObject::connect(&decoder, &Mp3Decoder::PlaybackPosition,
                         [this](int position, const QString& text) {
                             EXPECT_EQ(text, mmss(position));
                             positions_.push_back(position);
                             events_.push_back("position");
                         });
        QObject::connect(&decoder, &Mp3Decoder::PlaybackFinished,
                         [this] { events_.push_back("finished"); });
    }

    std::vector<int> positions_;
    std::vector<std::string> events_;
};

TEST_F(Mp3PositionTest, ReportsTheDecodedPositionEachSecondAndFinishesOnceAfterTheLast)
{
    // Each frame takes a second on the test's clock.
    std::atomic<long long> seconds{0};
    std::atomic<int> frames{0};
    Mp3Decoder decoder;
    decoder.setClock(
        [&] { return std::chrono::steady_clock::duration(std::chrono::seconds(seconds)); });
    // The pacing's first function runs as each frame is decoded: it moves the test's clock on a
    // second and counts the frame. The second part of the pacing is left empty.
    decoder.setPacing({[&] {
                           ++seconds;
                           ++frames;
                       },
                       {}});
    record(decoder);
    convert(decoder, {44100, 2, 44100 * 2, 440.0});

    // One report per frame, then the whole length once more, then the end.
    ASSERT_EQ(positions_.size(), std::size_t(frames) + 1);
    EXPECT_TRUE(std::is_sorted(positions_.begin(), positions_.end()));
    EXPECT_LT(positions_.front(), 100);
    EXPECT_EQ(positions_.back(), 2000);
    EXPECT_EQ(events_.back(), "finished");
    // Finished arrives once, after every position report.
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "finished"), 1);
}

TEST_F(Mp3PositionTest, ReportsOnlyTheEndWhenNoSecondPassed)
{
    Mp3Decoder decoder;
    // A clock that never moves means no second ever passes, so only the closing report of the
    // whole 3000 ms is sent.
    decoder.setClock([] { return std::chrono::steady_clock::duration{}; });
    record(decoder);
    convert(decoder, {22050, 1, 22050 * 3, 440.0, 64});

    EXPECT_EQ(positions_, std::vector<int>{3000});
    EXPECT_EQ(events_, (std::vector<std::string>{"position", "finished"}));
}

TEST_F(Mp3DecoderTest, StoppedMidwayReportsNothingMoreAndLeavesTheOutputAlone)
{
    writeMp3(file(QStringLiteral("in.mp3")), {44100, 2, 44100 * 5, 440.0});
    // An existing out.wav whose bytes must survive a stopped conversion.
    QFile previous(file(QStringLiteral("out.wav")));
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("the wave file from before");
    previous.close();

    // stop() below is called only once the gate reports the decoder held, so the stop lands in the
    // middle of the conversion.
    FrameGate gate(20);
    Mp3Decoder decoder;
    decoder.setClock([] { return std::chrono::steady_clock::duration(std::chrono::hours(1)); });
    decoder.setPacing(gate.pacing());
    QSignalSpy positions(&decoder, &Mp3Decoder::PlaybackPosition);
    QSignalSpy finished(&decoder, &Mp3Decoder::PlaybackFinished);
    QSignalSpy failed(&decoder, &Mp3Decoder::PlaybackFailed);
    decoder.open(file(QStringLiteral("in.mp3")));
    decoder.setOutput(file(QStringLiteral("out.wav")));
    decoder.start();
    ASSERT_TRUE(gate.waitUntilHeld());
    decoder.stop();

    // converting() is already false right after stop, before any queued event has been handled.
    EXPECT_FALSE(decoder.converting());
    // What the conversion posted before it stopped arrives, if at all, within this wait.
    EXPECT_FALSE(finished.wait(300));
    EXPECT_TRUE(positions.isEmpty());
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(fileBytes(file(QStringLiteral("out.wav"))), QByteArray("the wave file from before"));
    // Only the two files remain: the stop leaves no partial or temporary file beside them.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("in.mp3"), QStringLiteral("out.wav")}));
}

} // namespace

} // namespace lentaro::test
