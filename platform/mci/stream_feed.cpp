/*
 * Delivers a range of a sound stream's frames, from a start frame up to an end frame, as packed
 * bytes in an output format. The constructor works out the 32-bit format of the samples as heard,
 * and makes a converter only when that heard format differs from the output. Each fill call reads
 * up to the frames asked for as 32-bit samples and mixes extra channels into one when the heard
 * format has fewer. It then either packs the samples straight into the caller's buffer, or packs
 * them wide and runs them through the converter. next_ advances by the frames read, so fill
 * returns an empty result once it reaches to_.
 */
#include "platform/mci/stream_feed.h"

#include "platform/audio/engine_samples.h"
#include "platform/mci/sound_formats.h"

#include "soundfile/result_codes.h"
#include "soundfile/sound_stream.h"

#include <algorithm>
#include <cstring>

namespace lentaro::mci {

StreamFeed::StreamFeed(kv::SoundStream& stream, std::int64_t from, std::int64_t to,
                       const audio::Format& output, std::string name)
    : stream_(stream),
      next_(from),
      to_(to),
      output_(output),
      name_(std::move(name)),
      channels_(stream.channels()),
      wide_(engineFormat(heardFormat(playedFormat(stream))))
{
    // Without a converter, fill packs the heard samples directly in the output's packing.
    if (heardFormat(playedFormat(stream)) != output)
        converter_.emplace(wide_, output);
}

StreamFeed::StreamFeed(std::unique_ptr<kv::SoundStream> stream, std::int64_t from, std::int64_t to,
                       const audio::Format& output, std::string name)
    : StreamFeed(*stream, from, to, output, std::move(name))
{
    // stream_ was already bound to *stream by the delegated constructor; moving the unique_ptr
    // keeps the same object, so that reference stays valid while owned_ keeps it alive.
    owned_ = std::move(stream);
}

StreamFeed::~StreamFeed() = default;

FrameFeed::Filled StreamFeed::failed(const std::string& why) const
{
    Filled filled;
    filled.failed = true;
    filled.why = "cannot read " + name_ + ": " + why;
    return filled;
}

void StreamFeed::mixIntoOne(std::size_t frames)
{
    const auto channels = static_cast<std::size_t>(channels_);
    // Overwriting in place is sound because frame f is written at index f, at or before index f *
    // channels, where its own samples start, so no unread sample is lost. The sum is 64-bit and
    // the division truncates: three channels of 30, 60 and -10 sum to 80 and give 26.
    for (std::size_t frame = 0; frame < frames; ++frame) {
        std::int64_t sum = 0;
        for (std::size_t c = 0; c < channels; ++c)
            sum += samples_[frame * channels + c];
        samples_[frame] = static_cast<std::int32_t>(sum / channels_);
    }
}

FrameFeed::Filled StreamFeed::fill(std::uint8_t* frames, std::size_t maxFrames)
{
    // Once the range is used up, fill returns a default-constructed Filled.
    if (next_ >= to_)
        return {};
    // The seek happens only on the first fill, not in the constructor; later reads go on from
    // where the last one stopped.
    if (!placed_) {
        if (stream_.seekFrame(next_) != kv::kOk)
            return failed("it is shorter than it was");
        placed_ = true;
    }
    // Capped at the frames left: maxFrames 4096 with next_ 1000 and to_ 3000 gives 2000.
    const auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(maxFrames), to_ - next_));
    samples_.resize(wanted * static_cast<std::size_t>(channels_));
    std::int64_t got = 0;
    const std::int32_t result =
        stream_.read(samples_.data(), static_cast<std::int64_t>(samples_.size()), got);
    // got counts samples, so dividing by the channels gives whole frames.
    const std::size_t count = static_cast<std::size_t>(got) / static_cast<std::size_t>(channels_);
    if (result != kv::kOk && result != kv::kEndOfFile)
        return failed(kv::resultText(result));
    // No frames read before to_ means the stream now holds fewer frames than the range it was
    // given.
    if (count == 0)
        return failed("it is shorter than it was");
    next_ += static_cast<std::int64_t>(count);

    std::size_t samples = count * static_cast<std::size_t>(channels_);
    // samples_ then holds one sample per frame at its front, so samples counts frames.
    if (channels_ > wide_.channels) {
        mixIntoOne(count);
        samples = count;
    }
    if (!converter_) {
        kv::packSamples(audio::enginePacking(output_), samples_.data(), frames, samples);
    } else {
        // wide_ is 32-bit, so the wide buffer takes bytesPerSample bytes for each sample before
        // conversion to the output format.
        wideFrames_.resize(samples * static_cast<std::size_t>(wide_.bytesPerSample()));
        kv::packSamples(audio::enginePacking(wide_), samples_.data(), wideFrames_.data(), samples);
        converted_.clear();
        converter_->convert(wideFrames_.data(), wideFrames_.size(), converted_);
        std::memcpy(frames, converted_.data(), converted_.size());
    }
    Filled filled;
    // The count is of frames taken from the stream, not of bytes written.
    filled.frames = count;
    return filled;
}

} // namespace lentaro::mci
