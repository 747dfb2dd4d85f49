#pragma once

#include "tests/engine/support/tone.h"
#include "tests/platform/mci/wave_rig.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace lentaro::test {

// How many frames a wave file (what the null card captured, or a working file) holds.
inline std::size_t framesHeard(const QString& file)
{
    const mci::test::WaveContents heard = mci::test::readWave(file.toStdString());
    return heard.channels > 0 ? heard.samples.size() / static_cast<std::size_t>(heard.channels) : 0;
}

// The pitch of a wave file's first channel over the steady middle of its frames [from, to).
inline double pitchHeard(const QString& file, std::size_t from = 0,
                         std::size_t to = std::numeric_limits<std::size_t>::max())
{
    const mci::test::WaveContents heard = mci::test::readWave(file.toStdString());
    const auto channels = static_cast<std::size_t>(std::max(heard.channels, 1));
    std::vector<double> x;
    for (std::size_t frame = from; frame < to && frame * channels < heard.samples.size(); ++frame)
        x.push_back(heard.samples[frame * channels]);
    const kvtest::Middle middle = kvtest::middleOf(x);
    return kvtest::measureFrequency(x, heard.rate, middle.from, middle.to);
}

} // namespace lentaro::test
