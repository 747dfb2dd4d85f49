/*
 * Tempo arithmetic for the rhythm grid: a beat length turned into beats per minute, that tempo
 * scaled back to recorded speed, and the message that shows both.
 */
#include "waveview/grid_tempo.h"

#include "mainwindow/expansion_factor.h"

#include <algorithm>
#include <cmath>

namespace lentaro {

namespace {

} // namespace

float tempoOfBeat(std::int32_t beatMs)
{
    // Integer division truncates before the tenths are restored: a beat of 333 ms gives 600000 /
    // 333 = 1801, so 180.1.
    return float(600000 / beatMs) / 10;
}

double originalTempo(float tempo, int slowDownPercent)
{
    // Tempo 90 at 50 % gives 90 × 1000 / 50 = 1800, rounded to 1800, so 180.0.
    const float scaled = tempo * 1000 / float(std::max(slowDownPercent, slowestPercent));
    return std::nearbyint(double(scaled)) / 10;
}

QString tempoMessage(float tempo, double original)
{
    // A single prints its 7 significant digits: 180.1, not 180.100006.
    return QStringLiteral("Slowed-down tempo is %1 beats per minute.\r\n\r\nOriginal tempo: %2")
        .arg(QString::number(double(tempo), 'g', 7), QString::number(original, 'g', 15));
}

} // namespace lentaro
