/*
 * Supplies a playback with the samples of a disc between two places, one call to fill() per
 * buffer. Each call either writes silence over a stretch with no audio, or reads whole sectors and
 * copies out the samples from next_ on, then moves next_ forward. Once next_ reaches to_, fill()
 * returns an empty result that is not a failure, which ends the stream.
 */
#include "platform/mci/disc_feed.h"

#include "platform/cd/cd_time.h"

#include <algorithm>
#include <cstring>

namespace lentaro::mci {

namespace {

constexpr std::size_t bytesPerSample = 4; // a stereo pair of 16-bit samples

} // namespace

DiscFeed::DiscFeed(std::unique_ptr<cd::FrameReader> reader, DiscSample from, DiscSample to,
                   std::string drive)
    : reader_(std::move(reader)), next_(from), to_(to), drive_(std::move(drive))
{
}

FrameFeed::Filled DiscFeed::failed(const std::string& why) const
{
    Filled filled;
    filled.failed = true;
    filled.why = why;
    return filled;
}

FrameFeed::Filled DiscFeed::fill(std::uint8_t* frames, std::size_t maxFrames)
{
    // The end is checked before the disc, so a finished feed does not fail even after the disc is
    // gone.
    if (next_ >= to_)
        return {};
    if (!reader_->discStillThere())
        return failed("The disc was taken out of the " + drive_ + ".");
    const cd::Toc& toc = reader_->toc();
    const DiscSample wantedEnd =
        std::min<DiscSample>(to_, next_ + static_cast<DiscSample>(maxFrames));
    const auto lsn = static_cast<cd::Lsn>(next_ / cd::samplesPerFrame);
    const cd::Lsn runEnd = toc.audioRunEnd(lsn);
    Filled filled;

    // audioRunEnd giving back lsn itself means no audio starts here. The loop walks on to the
    // first frame that has audio, or stops at wantedEnd.
    if (runEnd == lsn) {
        // No audio here: silence up to the next frame of audio.
        cd::Lsn quiet = lsn + 1;
        while (static_cast<DiscSample>(quiet) * cd::samplesPerFrame < wantedEnd
               && toc.audioRunEnd(quiet) == quiet)
            ++quiet;
        const DiscSample end =
            std::min<DiscSample>(wantedEnd, static_cast<DiscSample>(quiet) * cd::samplesPerFrame);
        filled.frames = static_cast<std::size_t>(end - next_);
        std::memset(frames, 0, filled.frames * bytesPerSample);
        next_ = end;
        return filled;
    }

    const DiscSample end =
        std::min<DiscSample>(wantedEnd, static_cast<DiscSample>(runEnd) * cd::samplesPerFrame);
    // The sector count rounds up, so a buffer ending partway into a sector still reads all of it.
    // For example, next_ 100 samples into sector lsn gives a skip of 100 samples below.
    const int count = static_cast<int>((end + cd::samplesPerFrame - 1) / cd::samplesPerFrame - lsn);
    sectors_.resize(static_cast<std::size_t>(count) * cd::bytesPerFrame);
    const cd::FrameRead read = reader_->read(lsn, count, sectors_.data(), never_);
    // A short read counts as a failure, because the copy below needs every sector it asked for.
    if (read.problem != cd::ReadProblem::None || read.frames < count)
        return failed(read.detail.empty() ? "The " + drive_ + " could not be read." : read.detail);
    const std::size_t skip =
        static_cast<std::size_t>(next_ - static_cast<DiscSample>(lsn) * cd::samplesPerFrame);
    filled.frames = static_cast<std::size_t>(end - next_);
    std::memcpy(frames, sectors_.data() + skip * bytesPerSample, filled.frames * bytesPerSample);
    next_ = end;
    return filled;
}

} // namespace lentaro::mci
