#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lentaro::cd::test {

// One track of a generated image. Audio frames carry the disc sample index they stand at (LSN ×
// 588 + the pair's place in its frame): its low 16 bits in the left sample, its high bits in the
// right, so every sample read back tells where on the disc it came from. Data frames (MODE1/2352)
// carry bytes that sound like noise, not like any index.
struct ImageTrack {
    int frames = 0;
    int pregapFrames = 0; // an INDEX 00 pregap before the track, in the track's own mode
    bool data = false;
};

struct ImageSpec {
    std::vector<ImageTrack> tracks;
    std::optional<std::string> fileLineName; // the name the FILE line gives; name.bin by default
    std::optional<int> keepFrames;           // truncates the .bin to so many frames
    std::string extraCueLines;               // appended after the tracks
};

// Three seconds of audio, then audio behind a one-second pregap, then data behind a pregap of its
// own. Track 1: LSN 0-300 (its last 75 frames are track 2's pregap); track 2: 301-449, starting at
// 6013 ms, rounded down from its first sample; track 3: data behind a pregap at 450.
inline ImageSpec discWithDataTrack()
{
    return {{{226, 0, false}, {149, 75, false}, {75, 30, true}}, {}, {}, {}};
}

// Writes folder/name.cue and folder/name.bin; returns the .cue's path.
std::filesystem::path writeImage(const std::filesystem::path& folder, const std::string& name,
                                 const ImageSpec& spec);

// Fills a .bin with samples of a seeded random noise (no sample index in it).
std::filesystem::path writeNoiseImage(const std::filesystem::path& folder, const std::string& name,
                                      int frames, unsigned seed);

// The disc sample index a left and right 16-bit sample carry.
std::int64_t sampleIndexOf(std::int16_t left, std::int16_t right);

} // namespace lentaro::cd::test
