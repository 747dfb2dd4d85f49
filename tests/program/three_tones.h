#pragma once

#include "tests/platform/mci/wave_rig.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cmath>
#include <cstdint>
#include <vector>

namespace lentaro::test {

// Two seconds of each tone, one after the other, 16-bit mono at 44.1 kHz: a loop marked within
// one of the three two-second stretches sounds that tone alone.
constexpr int threeTonesRate = 44100;
constexpr double threeTones[] = {330, 440, 550};
constexpr int toneMs = 2000;

inline void writeThreeTones(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::vector<std::int16_t> samples;
    for (double hz : threeTones) {
        for (int frame = 0; frame < threeTonesRate * toneMs / 1000; ++frame) {
            samples.push_back(static_cast<std::int16_t>(std::lround(
                12000 * std::sin(2 * 3.14159265358979323846 * hz * frame / threeTonesRate))));
        }
    }
    mci::test::writeWave16(path.toStdString(), threeTonesRate, 1, samples);
}

} // namespace lentaro::test
