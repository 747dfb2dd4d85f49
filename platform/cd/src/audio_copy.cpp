/*
 * Copies a range of samples from a disc into a shared wave output, one second of frames at a time.
 * Before each piece it checks the stop flag and whether the disc is still there. Samples are
 * unpacked from the frame bytes starting at the exact pair, capped at the range's end, and
 * appended. Whatever a piece delivered is written before its problem ends the copy, so the output
 * holds everything read. The progress stamp is renewed after every read, failing ones included.
 */
#include "platform/cd/src/audio_copy.h"

#include "soundfile/result_codes.h"
#include "soundfile/sample_format.h"
#include "soundfile/sample_packing.h"

#include <algorithm>
#include <vector>

namespace lentaro::cd {

namespace {

// 75 frames, one second of audio, sets the size of the frame and sample buffers.
constexpr int piece = framesPerSecond;

// Maps a read's problem to the reader's error numbers. Unreadable, and any value the switch does
// not name, reach the final return.
ReaderFault faultOf(const FrameRead& read)
{
    switch (read.problem) {
    case ReadProblem::None:
        return {};
    case ReadProblem::Stopped:
        return {ReaderError::Aborted, "the read was stopped"};
    case ReadProblem::DiscRemoved:
        return {ReaderError::DiscRemoved, "the disc was taken out during the read"};
    case ReadProblem::OutsideAudio:
        return {ReaderError::OutsideAudio, read.detail};
    case ReadProblem::Unreadable:
        break;
    }
    return {ReaderError::Unreadable, read.detail};
}

} // namespace

void ReadProgress::stamp()
{
    // Stores the clock's raw tick count, so another thread can load it without a lock.
    m_stamp = std::chrono::steady_clock::now().time_since_epoch().count();
}

std::chrono::steady_clock::duration ReadProgress::sinceLastStamp() const
{
    return std::chrono::steady_clock::now().time_since_epoch()
           - std::chrono::steady_clock::duration(m_stamp.load());
}

// The range is in stereo sample pairs counted from LSN 0, from first up to but not including end.
ReaderFault copyAudio(FrameReader& reader, SampleRange range, SharedWaveOutput& out,
                      const std::atomic<bool>& stop, ReadProgress& progress)
{
    // Two-byte signed little-endian samples, matching the layout of the frames.
    const kv::SamplePacking* littleEndian16 = kv::findSamplePacking(2, kv::kEncodingSigned, false);
    std::vector<std::uint8_t> frames(static_cast<std::size_t>(piece) * bytesPerFrame);
    // Two values per sample pair.
    std::vector<std::int32_t> samples(static_cast<std::size_t>(piece) * samplesPerFrame * 2);
    std::int64_t next = range.first;
    while (next < range.end) {
        if (stop)
            return faultOf({0, ReadProblem::Stopped, {}});
        if (!reader.discStillThere())
            return faultOf({0, ReadProblem::DiscRemoved, {}});
        const auto lsn = static_cast<Lsn>(next / samplesPerFrame);
        // This rounds up the frames needed from lsn to reach the range's end. For example, with
        // next 1000 and end 2000, lsn is 1 and framesLeft is (2000 − 588 + 587) / 588 = 3, which
        // covers pairs 588 to 2351.
        const std::int64_t framesLeft =
            (range.end - static_cast<std::int64_t>(lsn) * samplesPerFrame + samplesPerFrame - 1)
            / samplesPerFrame;
        const int count = static_cast<int>(std::min<std::int64_t>(piece, framesLeft));
        const FrameRead read = reader.read(lsn, count, frames.data(), stop);
        // The end of the frames actually delivered, in pairs, capped at the range's end.
        const std::int64_t readEnd =
            std::min(range.end, (static_cast<std::int64_t>(lsn) + read.frames) * samplesPerFrame);
        if (readEnd > next) {
            // The offset of next within its frame, in values. For example, next 1000 is 412 pairs
            // into frame 1, which gives 824 values and a byte offset of 1648.
            const std::size_t skipped = static_cast<std::size_t>(next % samplesPerFrame) * 2;
            const std::size_t values = static_cast<std::size_t>(readEnd - next) * 2;
            kv::unpackSamples(*littleEndian16, frames.data() + skipped * 2, samples.data(), values);
            if (const std::int32_t written =
                    out.append(samples.data(), static_cast<std::int64_t>(values));
                written != kv::kOk)
                return {ReaderError::CannotWrite, kv::resultText(written)};
            next = readEnd;
        }
        progress.stamp();
        // Samples read before the problem have already been appended above.
        if (read.problem != ReadProblem::None)
            return faultOf(read);
        // A read with no frames and no problem would retry the same LSN forever, so it ends the
        // copy as Unreadable.
        if (read.frames == 0)
            return faultOf({0, ReadProblem::Unreadable, "the drive returned no frames"});
    }
    return {};
}

} // namespace lentaro::cd
