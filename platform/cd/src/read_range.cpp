/*
 * Turns a track number, or a millisecond section of one, into a half-open range of stereo samples
 * counted from LSN 0, clipped to the unbroken run of audio that starts at the track.
 */
#include "platform/cd/src/read_range.h"

#include <algorithm>

namespace lentaro::cd {

namespace {

std::int64_t firstSampleOf(Lsn lsn)
{
    // Frame to first sample: LSN 2 is sample 2 × samplesPerFrame.
    return static_cast<std::int64_t>(lsn) * samplesPerFrame;
}

// The track, when it exists and holds audio.
const TocTrack* audioTrack(const Toc& toc, int number, ReaderError& error)
{
    // Relies on error starting as None: it stays None only for an existing audio track, and any
    // other error makes the result null.
    const TocTrack* track = toc.track(number);
    if (!track)
        error = ReaderError::NoSuchTrack;
    else if (!track->audio)
        error = ReaderError::NotAudio;
    return error == ReaderError::None ? track : nullptr;
}

} // namespace

RangeChoice wholeTrackRange(const Toc& toc, int number)
{
    RangeChoice choice;
    const TocTrack* track = audioTrack(toc, number, choice.error);
    if (!track)
        return choice;
    // The nearer of the track's end and the audio run's end, so a track before a data track stops
    // at that track's pregap.
    const Lsn end = std::min(toc.end(number), toc.audioRunEnd(track->start));
    // Covers a start the audio run does not reach, such as one at or past the lead-out, where
    // audioRunEnd returns the start itself.
    if (end <= track->start)
        return {{}, ReaderError::OutsideAudio};
    choice.range = {firstSampleOf(track->start), firstSampleOf(end)};
    return choice;
}

RangeChoice sectionRange(const Toc& toc, int number, std::int64_t startMs, std::int64_t lengthMs)
{
    RangeChoice choice;
    const TocTrack* track = audioTrack(toc, number, choice.error);
    if (!track)
        return choice;
    if (startMs < 0 || lengthMs < 1)
        return {{}, ReaderError::OutsideAudio};
    const std::int64_t trackMs = msAtLsn(track->start);
    const std::int64_t audioEnd = firstSampleOf(toc.audioRunEnd(track->start));
    // The track's start in ms is rounded down: its first samples would fall before the track.
    const std::int64_t first = std::max(sampleAtMs(trackMs + startMs), firstSampleOf(track->start));
    // The end is capped only by the audio run, not by the track's end, so a long section continues
    // into the following audio tracks.
    const std::int64_t end = std::min(sampleAtMs(trackMs + startMs + lengthMs), audioEnd);
    if (first >= end)
        return {{}, ReaderError::OutsideAudio};
    choice.range = {first, end};
    return choice;
}

} // namespace lentaro::cd
