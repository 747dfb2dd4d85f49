/*
 * Converts between disc samples, counted from LSN 0, and the control's time formats: milliseconds,
 * packed MSF and packed track-plus-MSF. Milliseconds and MSF count from the start of the lead-in,
 * so the lead-in is added or taken off. Tmsf counts from a track's start. Packing puts one field
 * in each byte, lowest byte first.
 */
#include "platform/mci/disc_times.h"

#include "platform/cd/cd_time.h"

namespace lentaro::mci {

namespace {

constexpr std::int64_t leadInSamples =
    static_cast<std::int64_t>(cd::leadInFrames) * cd::samplesPerFrame;

// Division rounding towards minus infinity, for places in the lead-in.
std::int64_t floorDivide(std::int64_t dividend, std::int64_t divisor)
{
    const std::int64_t quotient = dividend / divisor;
    // For example, -7 / 2 gives -3 with remainder -1 in C++. The signs differ, so the result is
    // -4.
    return dividend % divisor != 0 && (dividend < 0) != (divisor < 0) ? quotient - 1 : quotient;
}

std::int64_t ceilDivide(std::int64_t dividend, std::int64_t divisor)
{
    // For example, ceilDivide(7, 2) is -floorDivide(-7, 2), which is 4.
    return -floorDivide(-dividend, divisor);
}

int packedMsf(std::int64_t frames)
{
    const auto m = static_cast<int>(frames / (60 * cd::framesPerSecond));
    const auto s = static_cast<int>(frames / cd::framesPerSecond % 60);
    const auto f = static_cast<int>(frames % cd::framesPerSecond);
    // At the CD's 75 frames a second, 4517 frames packs as minute 1, second 0, frame 17.
    return m | s << 8 | f << 16;
}

std::int64_t framesOfMsf(int m, int s, int f)
{
    return (static_cast<std::int64_t>(m) * 60 + s) * cd::framesPerSecond + f;
}

int byteOf(int packed, int k)
{
    return static_cast<int>(static_cast<unsigned>(packed) >> (8 * k) & 0xFF);
}

// The track a frame counts to: the last one starting at or before it, or the first.
const cd::TocTrack* trackHolding(cd::Lsn lsn, const cd::Toc& toc)
{
    const cd::TocTrack* holding = toc.empty() ? nullptr : &toc.tracks.front();
    for (const cd::TocTrack& track : toc.tracks) {
        if (track.start <= lsn)
            holding = &track;
    }
    return holding;
}

} // namespace

std::optional<DiscSample> discSampleAt(const TimeValue& time, const cd::Toc& toc)
{
    const int v = time.value;
    switch (time.format) {
    case TimeFormat::Milliseconds:
        // v * 441 / 10 is v milliseconds at 44.1 kHz. Rounding up picks the first sample that
        // timeAt reports as v, so a round trip lands on the same millisecond.
        return ceilDivide(static_cast<std::int64_t>(v) * 441, 10) - leadInSamples;
    case TimeFormat::Msf:
        return (framesOfMsf(byteOf(v, 0), byteOf(v, 1), byteOf(v, 2)) - cd::leadInFrames)
               * cd::samplesPerFrame;
    case TimeFormat::Tmsf: {
        // Byte 0 is the track number, and bytes 1 to 3 are the minute, second and frame within
        // that track.
        const cd::TocTrack* track = toc.track(byteOf(v, 0));
        if (!track)
            return std::nullopt;
        return (track->start + framesOfMsf(byteOf(v, 1), byteOf(v, 2), byteOf(v, 3)))
               * cd::samplesPerFrame;
    }
    }
    return std::nullopt;
}

int timeAt(DiscSample sample, TimeFormat format, const cd::Toc& toc)
{
    const std::int64_t frame = floorDivide(sample, cd::samplesPerFrame);
    switch (format) {
    case TimeFormat::Milliseconds:
        return static_cast<int>(floorDivide((sample + leadInSamples) * 10, 441));
    case TimeFormat::Msf:
        return packedMsf(frame + cd::leadInFrames);
    case TimeFormat::Tmsf: {
        const cd::TocTrack* track = trackHolding(static_cast<cd::Lsn>(frame), toc);
        if (!track)
            return 0;
        // A place before the track's start, such as the lead-in before the first track, shows as
        // time zero in that track.
        const std::int64_t into = frame > track->start ? frame - track->start : 0;
        return track->number | packedMsf(into) << 8;
    }
    }
    return 0;
}

int durationOf(std::int64_t frames, TimeFormat format)
{
    if (format == TimeFormat::Milliseconds)
        return static_cast<int>(frames * 40 / 3);
    return packedMsf(frames);
}

} // namespace lentaro::mci
