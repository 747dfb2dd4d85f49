/*
 * Implements the table-of-contents queries as linear scans over the tracks in disc order;
 * isAudioFrame decides whether a single frame is audio, treating everything from a data track's
 * pregap onward as not audio, and audioRunEnd builds on it.
 */
#include "platform/cd/toc.h"

#include <algorithm>

namespace lentaro::cd {

namespace {

// The index of the track a frame belongs to; frames before the first track's start belong to
// the first track.
std::size_t trackIndexAt(const Toc& toc, Lsn lsn)
{
    std::size_t index = 0;
    // Stops at the last track whose start is at or before lsn; a frame before track 1's start
    // stays at index 0.
    while (index + 1 < toc.tracks.size() && toc.tracks[index + 1].start <= lsn)
        ++index;
    return index;
}

bool isAudioFrame(const Toc& toc, Lsn lsn)
{
    if (toc.empty() || lsn < 0 || lsn >= toc.leadOut)
        return false;
    const std::size_t index = trackIndexAt(toc, lsn);
    if (!toc.tracks[index].audio)
        return false;
    const bool nextIsData = index + 1 < toc.tracks.size() && !toc.tracks[index + 1].audio;
    // With audio track 1 at 0 and data track 2 with pregap 9850 and start 10000, frame 9900 lands
    // in track 1 but is past the pregap, so it is not audio.
    return !(nextIsData && lsn >= toc.tracks[index + 1].pregap);
}

} // namespace

int Toc::firstTrack() const
{
    return empty() ? 0 : tracks.front().number;
}

int Toc::lastTrack() const
{
    return empty() ? 0 : tracks.back().number;
}

const TocTrack* Toc::track(int number) const
{
    for (const TocTrack& entry : tracks) {
        if (entry.number == number)
            return &entry;
    }
    return nullptr;
}

Lsn Toc::end(int number) const
{
    for (std::size_t index = 0; index < tracks.size(); ++index) {
        if (tracks[index].number == number)
            return index + 1 < tracks.size() ? tracks[index + 1].start : leadOut;
    }
    // An unknown track number gives 0.
    return 0;
}

Lsn Toc::audioRunEnd(Lsn lsn) const
{
    if (!isAudioFrame(*this, lsn))
        return lsn;
    // Scanning starts after the frame's own track, which isAudioFrame has just shown to be audio.
    for (std::size_t index = trackIndexAt(*this, lsn) + 1; index < tracks.size(); ++index) {
        if (!tracks[index].audio)
            return tracks[index].pregap;
    }
    return leadOut;
}

Toc clampedToFrames(Toc toc, Lsn framesPresent)
{
    // std::clamp needs its upper bound at or above 0, so leadOut must not be negative; with
    // leadOut 20000, 15000 frames present and tracks starting at 0, 10000 and 16000, leadOut
    // becomes 15000 and the third track is dropped.
    toc.leadOut = std::clamp(framesPresent, 0, toc.leadOut);
    const auto gone =
        std::find_if(toc.tracks.begin(), toc.tracks.end(),
                     [&](const TocTrack& track) { return track.start >= toc.leadOut; });
    toc.tracks.erase(gone, toc.tracks.end());
    // With no tracks left, the lead-out is reset too, matching an empty table.
    if (toc.tracks.empty())
        toc.leadOut = 0;
    return toc;
}

} // namespace lentaro::cd
