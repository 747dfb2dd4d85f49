#pragma once
// The phase vocoder's work on every bin of a hop: from the analysis spectrum to the synthesis
// spectrum, each bin at its magnitude and its synthesis phase.

namespace kv {

// The values each array of BinPhases holds for a spectrum of bins + 1 bins: the loops over the
// bins work eight at a time, and the last eight reach past the top bin.
constexpr int binPhasesLength(int bins) { return bins + 17; }

// previousReal, previousImaginary, turn and previousPower carry over from hop to hop: the bin's
// last analysis value that was not silent (at first 1, so that a bin's first phase counts from
// zero), its turn from there to its synthesis phase (at first 0) and its power (at first
// infinite, so that the first hop finds no bin louder than before); so
// does burstHops, one value: how many more hops a burst lies in the analysis window (at first 0).
// The others are room for every call's work.
struct BinPhases {
  float* previousReal;
  float* previousImaginary;
  float* turn;
  float* previousPower;
  float* advanced;
  float* power;
  float* deviation;
  float* delay;
  int* hump;
  int* joined;
  int* lead;
  int* burstHops;
};

// Where a hop's frames lie: the analysis frame's size, window length, hop and centre (input time,
// any whole number: only its remainder by fftSize counts), how far the synthesis phase advances for each
// radian the analysis phase advances (phaseScale), and how many samples further on the synthesis
// frame is read than the analysis frame was taken (shift).
struct HopGeometry {
  int fftSize;
  int windowLength;
  int analysisHop;
  long long analysisCentre;
  double phaseScale;
  double shift;
};

// spectrum: halfcomplex, fftSize points. synthesis: halfcomplex, synthesisSize points (at least
// 2 * bins), of which bins 0..bins are written, each at its analysis magnitude.
//
// Every partial keeps its own phase, and the bins of one partial keep the phases they have to each
// other in the analysis, so that they add up as they did however far the partial has come since
// it began. Neighbouring bins belong to one partial when the frequencies their phase advances
// measure agree (within a quarter of a bin), or when they lie on one glide (a run of bins whose
// frequencies rise by less than a bin, and whose sound lies at times in the frame that move by
// even steps, from bin to bin). Each partial's loudest bin
// advances its synthesis phase by phaseScale times its analysis phase's advance since the last hop
// (taken between -π and π); the other bins turn by as much as it, less 2π·shift/N for every bin
// they lie above it: what the analysis frame holds at the window's centre, the synthesis frame
// holds shift samples further on, where it is read. So a weaker note beside a louder one keeps its
// own phase, where locking it to the louder one's would cancel it.
//
// The hops whose analysis window holds the start of a burst (many bins at once louder than at the
// last hop by far) are reassembled instead: each bin turns with its magnitude peak, and where the
// burst lies in the frame is stretched as the sound is, so that it lands in one place in every
// frame and does not sound early. A silent bin keeps its phases. The mean keeps its value with its sign, and a
// top bin that has no imaginary part in the synthesis takes the analysis's value where it has none
// there either, else the magnitude.
void trackBinPhases(const float* spectrum, int bins, const HopGeometry& hop, const BinPhases& phases, float* synthesis,
                    int synthesisSize);

}  // namespace kv
