/*
 * Helpers behind WaveRig. They write and read wave files through the sound-file core, build raw
 * wave bytes by hand, and carry out the rig's own steps. The rig points the control's audio device
 * at a null sound card, whose clock only the test moves and whose output collects in a memory
 * sink. runUntilDone and runUntilStopped advance that clock 20 ms at a time inside eventually
 * until the wanted state shows. heard and runs turn the sink's bytes back into ramp frames, so
 * that gaps, repeats and jumps can be checked.
 */
#include "tests/platform/mci/wave_rig.h"

#include "soundfile/file_types.h"
#include "soundfile/result_codes.h"
#include "soundfile/sound_stream.h"

#include <gtest/gtest.h>

#include <ostream>

namespace lentaro::mci::test {

void writeWave16(const std::string& path, int rate, int channels,
                 const std::vector<std::int16_t>& samples)
{
    // The format is two bytes a sample, signed.
    kv::SampleFormat format =
        kv::SampleFormat::make(static_cast<float>(rate), 2, kv::kEncodingSigned, 1);
    // Any count a wave file may have, not only those the format setter keeps.
    format.channels = channels;
    auto file = kv::SoundStream::openWrite(format, path, kv::kFileTypeWav);
    // An ASSERT in a void function only returns from this function on failure. The caller carries
    // on.
    ASSERT_TRUE(file && file->lastError() == kv::kOk) << path;
    std::vector<std::int32_t> wide;
    wide.reserve(samples.size());
    for (std::int16_t sample : samples)
        wide.push_back(static_cast<std::int32_t>(sample) * 65536);
    ASSERT_EQ(file->write(wide.data(), static_cast<std::int64_t>(wide.size())), kv::kOk);
    ASSERT_EQ(file->close(), kv::kOk);
}

void writeRamp(const std::string& path)
{
    // Each sample equals its frame index. rampFrames is 16000, which fits in a signed 16-bit
    // value.
    std::vector<std::int16_t> ramp(rampFrames);
    for (int frame = 0; frame < rampFrames; ++frame)
        ramp[static_cast<std::size_t>(frame)] = static_cast<std::int16_t>(frame);
    writeWave16(path, rampRate, 1, ramp);
}

std::string waveFile(int tag, int channels, int bits, const std::string& data)
{
    // le16 and le32 put the low byte first, so le16(1) is the bytes 1 then 0.
    const auto le16 = [](int v) { return std::string{char(v & 255), char(v >> 8 & 255)}; };
    const auto le32 = [](std::uint32_t v) {
        return std::string{char(v & 255), char(v >> 8 & 255), char(v >> 16 & 255),
                           char(v >> 24 & 255)};
    };
    // block is bytes per frame: 2 channels of 16 bits gives 4.
    const int block = channels * bits / 8;
    const auto size = static_cast<std::uint32_t>(data.size());
    // The RIFF size counts everything after its own 8 bytes: 4 for "WAVE", 8 plus 16 for the fmt
    // chunk, and 8 for the data header, which is 36, plus the data. The byte rate is 8000 × block.
    return "RIFF" + le32(36 + size) + "WAVEfmt " + le32(16) + le16(tag) + le16(channels)
           + le32(8000) + le32(8000u * block) + le16(block) + le16(bits) + "data" + le32(size)
           + data;
}

WaveContents readWave(const std::string& path)
{
    WaveContents contents;
    auto file = kv::SoundStream::openRead(path);
    // On failure the contents stay zero with no samples.
    if (!file || file->lastError() != kv::kOk)
        return contents;
    contents.channels = file->channels();
    contents.rate = static_cast<int>(file->sampleRate());
    contents.bits = 8 * file->bytesPerSample();
    std::vector<std::int32_t> wide(static_cast<std::size_t>(file->length()));
    std::int64_t got = 0;
    // got may be less than the length asked for, and only got samples are kept.
    file->read(wide.data(), static_cast<std::int64_t>(wide.size()), got);
    // Samples come back at 32-bit width. Shifting right by 32 − bits returns them to their stored
    // width with their sign kept, so 196608 >> 16 is 3 again.
    const int shift = 32 - contents.bits;
    for (std::int64_t i = 0; i < got; ++i)
        contents.samples.push_back(wide[static_cast<std::size_t>(i)] >> shift);
    return contents;
}

std::ostream& operator<<(std::ostream& out, const Stretch& stretch)
{
    // Printed as a half-open range, since end is one past the last frame of the run.
    return out << "[" << stretch.start << ", " << stretch.end << ")";
}

WaveRig::WaveRig()
{
    // Everything the card plays lands in sink, which heard reads.
    card.setSink(sink);
    control.setDevice(std::make_unique<WaveAudioDevice>(), QStringLiteral("WaveAudio"));
}

WaveRig::~WaveRig()
{
    // The device's threads end before the card and clock they use.
    control.setDevice(nullptr, QString());
}

void WaveRig::openRamp()
{
    writeRamp(path("ramp.wav").toStdString());
    control.setFileName(path("ramp.wav"));
    control.setWait(true);
    send("Open");
    // On an open error the message is shown and only openRamp returns. The test goes on unless it
    // checks again.
    ASSERT_EQ(control.error(), 0) << control.errorMessage().toStdString();
}

void WaveRig::hear(int milliseconds, MMControl& playing)
{
    // The position before the clock moves is the baseline. The test fails if eventually never sees
    // the position pass it.
    const int before = playing.position();
    clock->advance(std::chrono::milliseconds(milliseconds));
    ASSERT_TRUE(eventually([&] { return playing.position() > before; }));
}

bool WaveRig::runUntilDone(std::size_t count)
{
    // The target counts from the Dones already logged, so earlier Dones do not satisfy a new wait.
    const std::size_t wanted = dones.codes.size() + count;
    return eventually([&] {
        if (dones.codes.size() >= wanted)
            return true;
        // Each pass that has not yet seen enough advances 20 ms, which is 160 frames of the ramp.
        clock->advance(std::chrono::milliseconds(20));
        return false;
    });
}

bool WaveRig::runUntilStopped()
{
    return eventually([&] {
        if (control.mode() == static_cast<int>(Mode::Stopped))
            return true;
        clock->advance(std::chrono::milliseconds(20));
        return false;
    });
}

std::vector<std::int16_t> WaveRig::heard() const
{
    const std::vector<std::uint8_t> bytes = sink->bytes();
    std::vector<std::int16_t> samples;
    // Bytes are read as little-endian pairs. The at + 1 test drops a trailing odd byte.
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2)
        samples.push_back(static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8));
    return samples;
}

std::vector<Stretch> WaveRig::runs() const
{
    std::vector<Stretch> found;
    for (std::int16_t sample : heard()) {
        // A sample extends the current run only when it is exactly the next frame. A gap, a repeat
        // or a jump back starts a new Stretch, so 5, 6, 7, 5 gives [5, 8) and [5, 6).
        if (!found.empty() && sample == found.back().end)
            ++found.back().end;
        else
            found.push_back({sample, sample + 1});
    }
    return found;
}

} // namespace lentaro::mci::test
