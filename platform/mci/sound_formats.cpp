/*
 * Works out the PCM formats for play and recording. playedFormat gives a stream's shape,
 * heardFormat folds more than two channels into one, and outputCandidates orders the formats
 * prepare tries. recordingFormat checks a wave format block and says why it cannot be used.
 */
#include "platform/mci/sound_formats.h"

#include "soundfile/sample_format.h"
#include "soundfile/sound_stream.h"

#include <cmath>

namespace lentaro::mci {

namespace {

int roundedRate(const kv::SoundStream& stream)
{
    const float rate = stream.sampleRate();
    // A rate outside 1 Hz to 1e9 Hz, or NaN, gives 0, which keeps the conversion in range; for
    // example, 22050.4 rounds to 22050.
    return rate >= 1 && rate <= 1e9f ? static_cast<int>(std::lround(rate)) : 0;
}

} // namespace

audio::Format playedFormat(const kv::SoundStream& stream)
{
    const bool companded =
        stream.encoding() == kv::kEncodingMuLaw || stream.encoding() == kv::kEncodingALaw;
    // Companded samples decode to 16 bits; every other encoding takes eight bits per stored byte.
    const int bits = companded ? 16 : 8 * kv::storedSampleBytes(stream.bytesPerSample());
    return {stream.channels(), roundedRate(stream), bits, audio::Encoding::Pcm};
}

audio::Format heardFormat(const audio::Format& played)
{
    audio::Format heard = played;
    // Five channels become one; one or two pass unchanged.
    if (heard.channels > 2)
        heard.channels = 1;
    return heard;
}

QString whyUnplayable(const kv::SoundStream& stream)
{
    const audio::Status status = audio::checkOutputFormat(heardFormat(playedFormat(stream)));
    return status.ok() ? QString() : QString::fromStdString(status.detail);
}

audio::Format engineFormat(const audio::Format& format)
{
    return {format.channels, format.sampleRate, 32, audio::Encoding::Pcm};
}

std::vector<audio::Format> outputCandidates(const audio::Format& played)
{
    const audio::Format heard = heardFormat(played);
    std::vector<audio::Format> candidates{heard};
    const auto add = [&](const audio::Format& format) {
        // Checking both ends skips repeats. A 16-bit stereo sound gives a list of one format,
        // while a 24-bit mono sound gives three: itself, 16-bit mono and 16-bit stereo.
        if (format != candidates.back() && format != candidates.front())
            candidates.push_back(format);
    };
    add({heard.channels, heard.sampleRate, 16, audio::Encoding::Pcm});
    add({2, heard.sampleRate, 16, audio::Encoding::Pcm});
    return candidates;
}

audio::Format recordingFormat(const WaveFormat& block, QString& whyNot)
{
    // The format is returned even when whyNot is set, so the caller must test whyNot.
    const audio::Format format{block.channels, block.samplesPerSec, block.bitsPerSample,
                               audio::Encoding::Pcm};
    whyNot.clear();
    // The checks run in order and only the first failure is reported.
    if (block.formatTag != 1) {
        whyNot = QStringLiteral("Recordings are PCM (format tag 1), not format tag %1.")
                     .arg(block.formatTag);
    } else if (block.bitsPerSample != 8 && block.bitsPerSample != 16 && block.bitsPerSample != 24) {
        whyNot =
            QStringLiteral("Recordings have 8, 16 or 24 bits, not %1.").arg(block.bitsPerSample);
    } else if (const audio::Status status = audio::checkInputFormat(format); !status.ok()) {
        whyNot = QString::fromStdString(status.detail);
    } else if (block.blockAlign != format.bytesPerFrame()
               || static_cast<long long>(block.avgBytesPerSec)
                      != static_cast<long long>(block.blockAlign) * block.samplesPerSec) {
        // For example, 16-bit stereo at 44100 Hz needs a block align of 4 and 176400 bytes a
        // second; the product is widened to long long so a large rate cannot overflow int.
        whyNot = QStringLiteral("A block align of %1 and %2 bytes a second do not fit %3-bit "
                                "samples in %4 channels at %5 Hz.")
                     .arg(block.blockAlign)
                     .arg(block.avgBytesPerSec)
                     .arg(block.bitsPerSample)
                     .arg(block.channels)
                     .arg(block.samplesPerSec);
    }
    return format;
}

} // namespace lentaro::mci
