/*
 * Cuts a time section out of a wave file into a new wave file. The two times become frame numbers
 * clamped to the source's length, and the frames are streamed block by block into a
 * ReplacementFile's temporary path, which is renamed over the destination only after the output
 * stream has closed cleanly. Every early return leaves the ReplacementFile to discard its
 * temporary file, so a failure leaves the destination as it was. cut wraps the work so that an
 * allocation failure anywhere becomes OutOfMemory.
 */
#include "platform/wavesection/wave_section.h"

#include "platform/wavesection/replacement_file.h"

#include "soundfile/file_types.h"
#include "soundfile/result_codes.h"
#include "soundfile/sound_stream.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

namespace lentaro::wavesection {

namespace {

// floor(ms × rate / 1000) without overflow for any 32-bit time and header rate; 0 before the start.
std::int64_t frameAt(std::int32_t ms, std::int64_t rate)
{
    if (ms <= 0)
        return 0;
    // Splitting off whole seconds keeps the product below 1000 × rate. For example, 1500 ms at
    // 44100 Hz gives 1 × 44100 + 500 × 44100 / 1000 = 44100 + 22050 = 66150, which is floor(1500 ×
    // 44100 / 1000).
    return std::int64_t(ms) / 1000 * rate + std::int64_t(ms) % 1000 * rate / 1000;
}

bool sameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

// Copies frames [first, end) of in to out: 0, or the CutFailure of the side that failed.
std::int32_t copyFrames(kv::SoundStream& in, std::int64_t first, std::int64_t end,
                        kv::SoundStream& out)
{
    if (in.seekFrame(first) != kv::kOk)
        return SourceUnreadable;
    const std::int64_t channels = in.channels();
    // This is about 65536 samples per block. Two channels give 32768 frames per block; with more
    // channels than 65536, the block still holds one frame.
    const std::int64_t blockFrames = std::max<std::int64_t>(1, 65536 / channels);
    std::vector<std::int32_t> block(std::size_t(blockFrames * channels));
    for (std::int64_t frame = first; frame < end;) {
        const std::int64_t samples = std::min(blockFrames, end - frame) * channels;
        std::int64_t delivered = 0;
        // The file's length was read from its size: a short read means it shrank or failed.
        if (in.read(block.data(), samples, delivered) != kv::kOk || delivered != samples)
            return SourceUnreadable;
        if (out.write(block.data(), samples) != kv::kOk)
            return DestinationUnwritable;
        frame += samples / channels;
    }
    return 0;
}

std::int32_t cutSection(const std::string& source, const std::string& destination,
                        std::int32_t startMs, std::int32_t endMs)
{
    const std::unique_ptr<kv::SoundStream> in = kv::SoundStream::openRead(source, kv::kFileTypeWav);
    if (!in)
        return OutOfMemory;
    if (in->lastError() != kv::kOk)
        return SourceUnreadable;
    // equivalent reports false, with an error, when the destination does not exist yet, so a new
    // destination passes this check.
    if (sameFile(source, destination))
        return DestinationIsSource;

    const std::int64_t rate = std::int64_t(in->sampleRate());
    // length() counts samples over all channels, so dividing by the channel count gives whole
    // frames.
    const std::int64_t frames = in->length() / in->channels();
    const std::int64_t first = std::min(frameAt(startMs, rate), frames);
    const std::int64_t end = std::min(frameAt(endMs, rate), frames);
    if (first >= end)
        return EmptySection;

    ReplacementFile file(destination);
    if (!file.isOpen())
        return DestinationUnwritable;
    const std::unique_ptr<kv::SoundStream> out =
        kv::SoundStream::openWrite(in->format(), file.temporaryPath(), kv::kFileTypeWav);
    if (!out)
        return OutOfMemory;
    if (out->lastError() != kv::kOk)
        return DestinationUnwritable;
    // From here on, a failure return destroys file and out, and the temporary file is removed.
    const std::int32_t copied = copyFrames(*in, first, end, *out);
    if (copied != 0)
        return copied;
    // The stream is closed first so that everything it still holds is in the temporary file before
    // commit flushes and renames it.
    if (out->close() != kv::kOk || !file.commit())
        return DestinationUnwritable;
    // A success is the positive channel count, which no CutFailure code can equal.
    return in->channels();
}

} // namespace

std::int32_t cut(const std::string& source, const std::string& destination, std::int32_t startMs,
                 std::int32_t endMs)
{
    try {
        return cutSection(source, destination, startMs, endMs);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

} // namespace lentaro::wavesection
