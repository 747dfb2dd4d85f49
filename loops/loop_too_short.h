#pragma once

#include <QString>

namespace lentaro {

// The shortest loop the program makes or plays. The engine analyses a loop in windows of 4095
// samples at its best quality (FFT size 2048, window mode 1: twice the size less one), 93 ms at
// a CD's 44.1 kHz: a shorter loop gives it not one whole window to work on, and a loop with no
// length (marked at the end of a file that has played out) gives it nothing at all.
constexpr int shortestLoopMs = 100;

// Why a loop from startMs to endMs is too short, as the person is told; empty when it lasts at
// least shortestLoopMs.
QString loopTooShort(int startMs, int endMs);

} // namespace lentaro
