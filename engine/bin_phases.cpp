#include "engine/bin_phases.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/fast_trig.h"
#include "engine/vector_clones.h"

// The bins that have an imaginary part in both spectra go through loops written eight bins at a
// time, as an AVX2 vector holds floats: the first takes each bin's power, phase advance and the
// frequency that advance measures; the next tells which neighbours belong to one partial; the next
// two find each partial's loudest bin and turn every bin with it; the last gives each bin its
// synthesis value. Their values are laid out in bin order first, so that none reads the
// halfcomplex order's imaginary parts downward; the last eight reach past the top bin, into zeros
// or into values no result is taken from. The few other bins (the mean, and the top bin) take the
// same steps one by one.

namespace kv {

namespace {

constexpr int kLanes = 8;
using IntLanes = int __attribute__((vector_size(32)));

constexpr double kTwoPi = 6.28318530717958647692;
// 2π in two parts, the first exact in 8 bits, so that a whole number of turns up to 2^16 comes off
// an angle exactly.
constexpr float kTwoPi1 = 6.28125f;
constexpr float kTwoPi2 = 1.9353071795864769e-3f;
constexpr float kRoundingShift = 12582912.0f;  // 1.5 · 2^23: rounds a float below 2^22

// Neighbouring bins measure one partial when the frequencies their phase advances give differ by
// less than this, in bins: the bins of a steady partial's main lobe agree to far less, two notes
// the window tells apart differ by more than a bin.
constexpr float kSamePartialBins = 0.25f;
// A glide moves through the frame: its bins measure frequencies that rise by less than a bin from
// bin to bin, and its sound lies at times in the frame that move by more than this share of the
// frame from bin to bin, by steps alike within kGlideStepRatio over three steps running. Two notes
// that beat against each other move their bins' times too, but by no such even steps.
constexpr float kGlideDelayShare = 0.125f;
constexpr float kGlideStepRatio = 2.0f;
// A burst begins at a hop where at least kBurstBins bins, and more than kBurstShare of the bins
// within 40 dB of the loudest, are louder than at the last hop by 6 dB or more; its hops are those
// whose analysis window holds its start. Where it lands is stretched up to kBurstReach of the frame
// from the frame's centre: no further than half a frame, where the frame wraps round, so that
// nothing moved comes out at the frame's other end, before the burst.
constexpr int kBurstBins = 16;
constexpr float kBurstShare = 0.3f;
constexpr float kBurstRise = 3.98107171f;  // 6 dB, in power
constexpr double kBurstReach = 0.5;
// Bins more than 40 dB below the loudest take no part in telling glides and bursts.
constexpr float kCountedPower = 1e-4f;

template <typename V, typename T>
KV_INLINE V load(const T* from) {
  V v;
  std::memcpy(&v, from, sizeof v);
  return v;
}

template <typename T, typename V>
KV_INLINE void store(T* to, const V& v) {
  std::memcpy(to, &v, sizeof v);
}

KV_INLINE FloatLanes reversed(FloatLanes v) { return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0); }

// Eight bins' values: real parts upward from re, imaginary parts downward from imEnd (bin j of the
// eight at imEnd[-j]), as the halfcomplex order keeps them.
template <typename T>
struct BinValues {
  T* re;
  T* imEnd;
};

KV_INLINE void loadValues(const BinValues<const float>& values, FloatLanes& re, FloatLanes& im) {
  re = load<FloatLanes>(values.re);
  im = reversed(load<FloatLanes>(values.imEnd - (kLanes - 1)));
}

KV_INLINE void storeValues(const BinValues<float>& values, const FloatLanes& re, const FloatLanes& im) {
  store(values.re, re);
  store(values.imEnd - (kLanes - 1), reversed(im));
}

// Room for the last eight bins where fewer are left: they are worked here, the missing ones as
// silence.
struct LastBins {
  float re[kLanes];
  float im[kLanes];
  int count;

  LastBins(const float* re, const float* imEnd, int count) : count(count) {
    for (int j = 0; j < kLanes; ++j) {
      this->re[j] = j < count ? re[j] : 0.0f;
      im[kLanes - 1 - j] = j < count ? imEnd[-j] : 0.0f;
    }
  }
  BinValues<const float> input() const { return {re, im + kLanes - 1}; }
  BinValues<float> output() { return {re, im + kLanes - 1}; }
  void copyTo(float* toRe, float* toImEnd) const {
    for (int j = 0; j < count; ++j) {
      toRe[j] = re[j];
      toImEnd[-j] = im[kLanes - 1 - j];
    }
  }
};

// Folded into [-π, π].
template <typename F>
KV_INLINE F principal(F angle) {
  const F turns = (angle * static_cast<float>(1.0 / kTwoPi) + kRoundingShift) - kRoundingShift;
  return (angle - turns * kTwoPi1) - turns * kTwoPi2;
}

// The turn from the analysis phase to the synthesis phase once the synthesis phase has advanced by
// phaseScale times the analysis phase's advance, where the analysis phase advanced once: by
// phaseScale - 1 times that advance more (scaleLessOne). The advance is the angle from the bin's
// last value to its present one; a silent bin has none.
template <typename F>
KV_INLINE F advanceTurn(F turn, F advance, float scaleLessOne) {
  return principal(turn + advance * scaleLessOne);
}

// Bins k..k+7: each one's power (the loudest so far kept in loudest) and the frequency its phase
// advance measures (as bins from its own), and its turn once advanced; a bin that is not silent
// keeps its value for the next hop.
KV_INLINE void analyseBins(const BinValues<const float>& values, const BinPhases& phases, int k, float scaleLessOne,
                           float binsPerRadian, FloatLanes& loudest) {
  FloatLanes re, im;
  loadValues(values, re, im);
  const auto lastRe = load<FloatLanes>(phases.previousReal + k);
  const auto lastIm = load<FloatLanes>(phases.previousImaginary + k);
  const FloatLanes power = re * re + im * im;
  store(phases.power + k, power);
  loudest = power > loudest ? power : loudest;
  const FloatLanes advance = fastAtan2(im * lastRe - re * lastIm, re * lastRe + im * lastIm);
  store(phases.deviation + k, advance * binsPerRadian);
  const auto sounding = (re != 0.0f) | (im != 0.0f);
  store(phases.previousReal + k, sounding ? re : lastRe);
  store(phases.previousImaginary + k, sounding ? im : lastIm);
  store(phases.advanced + k, advanceTurn(load<FloatLanes>(phases.turn + k), advance, scaleLessOne));
}

// The same for one bin.
KV_INLINE float advanceBin(float re, float im, const BinPhases& phases, int k, float scaleLessOne) {
  float& lastRe = phases.previousReal[k];
  float& lastIm = phases.previousImaginary[k];
  const float advance = fastAtan2(im * lastRe - re * lastIm, re * lastRe + im * lastIm);
  if (re != 0.0f || im != 0.0f) {
    lastRe = re;
    lastIm = im;
  }
  return advanceTurn(phases.turn[k], advance, scaleLessOne);
}

// Bins k..k+7: how far from the window's centre, in samples, the sound between each bin and the one
// below lies (its group delay), from the turn from the lower value to the higher one. A sound at
// the centre turns it by the centre's turn, whose cosine and sine are given. Read in place: past
// the top bin the values are others', and what comes of them is not used.
KV_INLINE void findDelays(const float* spectrum, const float* spectrumEnd, int k, float centreCos, float centreSin,
                          float samplesPerRadian, float* delay) {
  FloatLanes re, im, reBelow, imBelow;
  loadValues({spectrum + k, spectrumEnd - k}, re, im);
  loadValues({spectrum + k - 1, spectrumEnd - (k - 1)}, reBelow, imBelow);
  const FloatLanes turnRe = re * reBelow + im * imBelow;
  const FloatLanes turnIm = im * reBelow - re * imBelow;
  const FloatLanes offRe = turnRe * centreCos + turnIm * centreSin;
  const FloatLanes offIm = turnIm * centreCos - turnRe * centreSin;
  store(delay + k, -fastAtan2(offIm, offRe) * samplesPerRadian);
}

using Bins = IntLanes;
constexpr Bins kLaneNumbers = {0, 1, 2, 3, 4, 5, 6, 7};

// Whether any lane is set.
KV_INLINE bool anyLane(Bins v) {
  using HalfBins = int __attribute__((vector_size(16)));
  const HalfBins either = __builtin_shufflevector(v, v, 0, 1, 2, 3) | __builtin_shufflevector(v, v, 4, 5, 6, 7);
  std::uint64_t words[2];
  std::memcpy(words, &either, sizeof words);
  return (words[0] | words[1]) != 0;
}

// values[at[j]] in lane j.
KV_INLINE FloatLanes gathered(const float* values, Bins at) {
  return FloatLanes{values[at[0]], values[at[1]], values[at[2]], values[at[3]],
                    values[at[4]], values[at[5]], values[at[6]], values[at[7]]};
}

KV_INLINE Bins larger(Bins a, Bins b) { return a > b ? a : b; }
KV_INLINE Bins smaller(Bins a, Bins b) { return a < b ? a : b; }

// The peaks: bins louder than the two below them and no softer than the two above (a bin of a
// partial's main lobe, not a ripple on its slope or between two partials). For each bin 1..end-1,
// the last peak at or below it in last (the mean, bin 0, where there is none); power[end] and
// power[end + 1] must be below every bin's power. Without branches: the last peak is the largest
// peak number so far, a running maximum worked a vector at a time, within it in three steps and
// across vectors from the one before.
KV_INLINE void findLastPeaks(const float* power, int end, int* last) {
  Bins carry = {};
  for (int k = 1; k < end; k += kLanes) {
    const auto here = load<FloatLanes>(power + k);
    // Bin 1 has only the mean below it: it is compared with it twice.
    const FloatLanes twoBelow =
        k > 1 ? load<FloatLanes>(power + k - 2)
              : __builtin_shufflevector(here, load<FloatLanes>(power), 8, 8, 9, 10, 11, 12, 13, 14);
    const Bins bin = k + kLaneNumbers;
    const Bins peak = (here > load<FloatLanes>(power + k - 1)) & (here > twoBelow) &
                      (here >= load<FloatLanes>(power + k + 1)) & (here >= load<FloatLanes>(power + k + 2)) &
                      (bin < end);
    Bins v = peak ? bin : Bins{};
    const Bins none = {};
    v = larger(v, __builtin_shufflevector(v, none, 8, 0, 1, 2, 3, 4, 5, 6));
    v = larger(v, __builtin_shufflevector(v, none, 8, 8, 0, 1, 2, 3, 4, 5));
    v = larger(v, __builtin_shufflevector(v, none, 8, 8, 8, 8, 0, 1, 2, 3));
    v = larger(v, __builtin_shufflevector(carry, carry, 7, 7, 7, 7, 7, 7, 7, 7));
    store(last + k, v);
    carry = v;
  }
}

// Each bin's magnitude peak, in place of the last peaks findLastPeaks left in hump: the next peak
// up while the bin lies on a slope up to one, else the last one. The next peak at or above a bin is
// the smallest from there on, worked downward as findLastPeaks works the last.
KV_INLINE void findHumps(const float* power, int end, int* hump) {
  const Bins beyond = Bins{} + end;
  Bins next = beyond;
  for (int k = 1 + (end - 2) / kLanes * kLanes; k >= 1; k -= kLanes) {
    const Bins bin = k + kLaneNumbers;
    const auto last = load<Bins>(hump + k);
    Bins v = last == bin ? bin : beyond;
    v = smaller(v, __builtin_shufflevector(v, beyond, 1, 2, 3, 4, 5, 6, 7, 15));
    v = smaller(v, __builtin_shufflevector(v, beyond, 2, 3, 4, 5, 6, 7, 15, 15));
    v = smaller(v, __builtin_shufflevector(v, beyond, 4, 5, 6, 7, 15, 15, 15, 15));
    v = smaller(v, __builtin_shufflevector(next, next, 0, 0, 0, 0, 0, 0, 0, 0));
    next = v;
    const Bins up = (load<FloatLanes>(power + k) > load<FloatLanes>(power + k - 1)) & (v < end);
    store(hump + k, up ? v : last);
  }
}

KV_INLINE FloatLanes magnitude(FloatLanes x) { return trig::withSignOf(x, FloatLanes{} + 1.0f); }

// Bins j..j+7 (j at least 2): how far the time in the frame each one's sound lies at moves from
// the bin below to it, in samples, as the turn between neighbouring bins changes there.
KV_INLINE FloatLanes delaySteps(const float* spectrum, const float* spectrumEnd, int j, float samplesPerRadian) {
  FloatLanes re, im, reBelow, imBelow, reTwoBelow, imTwoBelow;
  loadValues({spectrum + j, spectrumEnd - j}, re, im);
  loadValues({spectrum + j - 1, spectrumEnd - (j - 1)}, reBelow, imBelow);
  loadValues({spectrum + j - 2, spectrumEnd - (j - 2)}, reTwoBelow, imTwoBelow);
  // value × value two below × conj(value below)²
  const FloatLanes outerRe = re * reTwoBelow - im * imTwoBelow;
  const FloatLanes outerIm = re * imTwoBelow + im * reTwoBelow;
  const FloatLanes belowRe = reBelow * reBelow - imBelow * imBelow;
  const FloatLanes belowIm = -2.0f * reBelow * imBelow;
  return -fastAtan2(outerIm * belowRe + outerRe * belowIm, outerRe * belowRe - outerIm * belowIm) * samplesPerRadian;
}

// Bins k..k+7: whether each one measures one partial with the bin below it, as 1 or 0. Both must
// sound, and either their frequencies agree within kSamePartialBins, or they lie on one glide (see
// kGlideDelayShare): both at least floor, the frequencies rising by less than a bin at each of the
// three steps around the bin, and the times alike there. Reads three bins below k and one above
// the eight: k is at least 3. The times are worked only where some bin may be on a glide.
KV_INLINE void findJoins(const float* spectrum, const BinPhases& phases, int k, int end, float fftSize, float floor) {
  const auto at = [&](const float* values, int offset)
                      KV_LAMBDA_INLINE { return load<FloatLanes>(values + k + offset); };
  const auto riseAt = [&](int offset) KV_LAMBDA_INLINE {
    return 1.0f + at(phases.deviation, offset) - at(phases.deviation, offset - 1);
  };
  const auto withinBin = [](FloatLanes r) KV_LAMBDA_INLINE { return (r > 0.0f) & (r < 1.0f); };

  const FloatLanes rise = riseAt(0);
  const Bins sounding = (at(phases.power, 0) != 0.0f) & (at(phases.power, -1) != 0.0f);
  const Bins same = (rise < kSamePartialBins) & (rise > -kSamePartialBins);
  // Most bins lie below the floor, where no glide is looked for.
  Bins glide = (at(phases.power, 0) >= floor) & (at(phases.power, -1) >= floor);
  if (anyLane(glide)) {
    glide &= (k + kLaneNumbers + 1 < end) & withinBin(riseAt(-1)) & withinBin(rise) & withinBin(riseAt(1)) & ~same;
  }
  if (anyLane(glide)) {
    const float* spectrumEnd = spectrum + static_cast<int>(fftSize);
    const auto samplesPerRadian = static_cast<float>(fftSize / kTwoPi);
    const FloatLanes here = delaySteps(spectrum, spectrumEnd, k, samplesPerRadian);
    const FloatLanes hereSize = magnitude(here);
    const float minimumStep = kGlideDelayShare * fftSize;
    const auto alike = [&](FloatLanes other) KV_LAMBDA_INLINE {
      const FloatLanes size = magnitude(other);
      return (other * here > 0.0f) & (size > minimumStep) & (size < kGlideStepRatio * hereSize) &
             (hereSize < kGlideStepRatio * size);
    };
    glide &= alike(delaySteps(spectrum, spectrumEnd, k - 1, samplesPerRadian)) &
             alike(delaySteps(spectrum, spectrumEnd, k + 1, samplesPerRadian));
  }
  store(phases.joined + k, sounding & (same | glide) & 1);
}

// Lanes moved up by `by` (lane i takes lane i - by), the lowest taking fill.
template <typename V>
KV_INLINE V movedUp(V v, V fill, int by) {
  switch (by) {
    case 1:
      return __builtin_shufflevector(v, fill, 8, 0, 1, 2, 3, 4, 5, 6);
    case 2:
      return __builtin_shufflevector(v, fill, 8, 9, 0, 1, 2, 3, 4, 5);
    default:
      return __builtin_shufflevector(v, fill, 8, 9, 10, 11, 0, 1, 2, 3);
  }
}

// Lanes moved down by `by` (lane i takes lane i + by), the highest taking fill.
template <typename V>
KV_INLINE V movedDown(V v, V fill, int by) {
  switch (by) {
    case 1:
      return __builtin_shufflevector(v, fill, 1, 2, 3, 4, 5, 6, 7, 8);
    case 2:
      return __builtin_shufflevector(v, fill, 2, 3, 4, 5, 6, 7, 8, 9);
    default:
      return __builtin_shufflevector(v, fill, 4, 5, 6, 7, 8, 9, 10, 11);
  }
}

template <typename V>
KV_INLINE V lastLane(V v) {
  return __builtin_shufflevector(v, v, 7, 7, 7, 7, 7, 7, 7, 7);
}

template <typename V>
KV_INLINE V firstLane(V v) {
  return __builtin_shufflevector(v, v, 0, 0, 0, 0, 0, 0, 0, 0);
}

// The bins within 40 dB of the loudest, and those of them louder than at the last hop by 6 dB or
// more, lane by lane.
struct BurstCount {
  Bins counted = {};
  Bins risen = {};

  // Whether a burst begins at this hop (see kBurstBins).
  bool begins() const {
    int countedBins = 0, risenBins = 0;
    for (int j = 0; j < kLanes; ++j) {
      countedBins += counted[j];
      risenBins += risen[j];
    }
    return risenBins >= kBurstBins && risenBins > kBurstShare * countedBins;
  }
};

// Every bin's partial: the loudest bin of its run of bins (the first of several as loud), where
// joined (1 or 0) tells which bins join the bin below. joined then holds each bin's run's first bin,
// lead the loudest of its run up to it. Eight bins at a time, as findLastPeaks works: each bin takes
// the loudest of its run up to it from within its vector in three steps and from the vector below.
// Past end every bin is a run of its own. The bins that count towards a burst are counted, and each
// bin's power is kept for the next hop.
KV_INLINE void findPartials(const BinPhases& phases, int end, float floor, BurstCount& burst) {
  const Bins none = Bins{} - 1;
  const FloatLanes silent = FloatLanes{} - 1.0f;
  int* joined = phases.joined;
  int* lead = phases.lead;
  Bins carryStart = none, carryLead = none;
  FloatLanes carryPower = silent;
  for (int k = 1; k < end; k += kLanes) {
    const Bins bin = k + kLaneNumbers;
    const Bins starts = load<Bins>(joined + k) == 0;
    const auto power = load<FloatLanes>(phases.power + k);
    Bins start = bin;
    FloatLanes loudest = power;
    Bins loudestBin = bin;
    // Most often every bin here starts a run of its own, and leads it.
    if (anyLane(~starts)) {
      start = starts ? bin : Bins{};
      for (const int by : {1, 2, 4}) start = larger(start, movedUp(start, Bins{}, by));
      start = larger(start, carryStart);
      for (const int by : {1, 2, 4}) {
        const FloatLanes below = movedUp(loudest, silent, by);
        const Bins take = (movedUp(start, none, by) == start) & (below >= loudest);
        loudest = take ? below : loudest;
        loudestBin = take ? movedUp(loudestBin, none, by) : loudestBin;
      }
      const Bins fromBelow = (carryStart == start) & (carryPower >= loudest);
      loudest = fromBelow ? carryPower : loudest;
      loudestBin = fromBelow ? carryLead : loudestBin;
    }
    store(joined + k, start);
    store(lead + k, loudestBin);
    carryStart = lastLane(start);
    carryPower = lastLane(loudest);
    carryLead = lastLane(loudestBin);
    const Bins within = bin < end;
    const Bins counts = within & (power >= floor);
    const auto previousPower = load<FloatLanes>(phases.previousPower + k);
    burst.counted -= counts;
    burst.risen -= counts & (power > kBurstRise * previousPower);
    store(phases.previousPower + k, within ? power : previousPower);
  }
}

// Eight bins turned by their turns.
KV_INLINE void turnBins(const BinValues<const float>& in, const BinValues<float>& out, FloatLanes turn) {
  FloatLanes s, c;
  fastSinCos(turn, s, c);
  FloatLanes re, im;
  loadValues(in, re, im);
  storeValues(out, re * c - im * s, re * s + im * c);
}

// Every bin's turn from its partial's (see findPartials): the loudest bin advances as analysed; the
// others turn as it does, less slope for every bin they lie above it. Downward, each bin takes the
// lead the last bin of its run took. Each eight bins' turns go to turned(k, turns) as they are found.
template <typename Turned>
KV_INLINE void turnWithPartials(const BinPhases& phases, int end, float slope, const Turned& turned) {
  const Bins none = Bins{} - 1;
  const int* joined = phases.joined;
  const int* lead = phases.lead;
  const float* advanced = phases.advanced;
  Bins carryStart = none, carryLead = none;
  for (int k = 1 + (end - 2) / kLanes * kLanes; k >= 1; k -= kLanes) {
    const Bins bin = k + kLaneNumbers;
    const auto start = load<Bins>(joined + k);
    Bins v = load<Bins>(lead + k);
    const bool ownLeads = !anyLane((start != bin) | (carryStart == start));
    if (!ownLeads) {
      for (const int by : {1, 2, 4}) v = movedDown(start, none, by) == start ? movedDown(v, none, by) : v;
      v = carryStart == start ? carryLead : v;
    }
    carryStart = firstLane(start);
    carryLead = firstLane(v);
    const FloatLanes leadTurn = ownLeads ? load<FloatLanes>(advanced + k) : gathered(advanced, v);
    const FloatLanes turn = leadTurn + __builtin_convertvector(bin - v, FloatLanes) * slope;
    store(phases.turn + k, turn);
    turned(k, turn);
  }
}

// Whether each bin measures one partial with the bin below it (see findJoins), in joined; bin 1 and
// the eight bins from end on join none.
KV_INLINE void findAllJoins(const float* spectrum, const BinPhases& phases, int end, float fftSize, float floor) {
  int* joined = phases.joined;
  joined[1] = 0;
  if (end > 2) {
    const float rise = 1.0f + phases.deviation[2] - phases.deviation[1];
    joined[2] = phases.power[2] != 0.0f && phases.power[1] != 0.0f && std::fabs(rise) < kSamePartialBins;
  }
  for (int k = 3; k < end; k += kLanes) findJoins(spectrum, phases, k, end, fftSize, floor);
  store(joined + end, Bins{});
}

// A hop of a burst (see kBurstBins): each bin turns with its magnitude peak (the mean stays put),
// and where the burst lands in the frame is stretched as the sound is, so that it lands in the same
// place in every frame: each bin turns further by (phaseScale - 1) times the group delays summed
// from its peak up to it. A sound further from the frame's centre than kBurstReach once stretched
// is not moved: the frame repeats every fftSize samples, and what moved past its half would be
// heard at the frame's other end, a frame early.
KV_INLINE void reassembleBurst(const float* spectrum, const BinPhases& phases, int end, float slope,
                               const HopGeometry& hop) {
  const int fftSize = hop.fftSize;
  const double centreTurn = -kTwoPi * static_cast<double>(hop.analysisCentre % fftSize) / fftSize;
  const auto centreCos = static_cast<float>(std::cos(centreTurn));
  const auto centreSin = static_cast<float>(std::sin(centreTurn));
  const auto samplesPerRadian = static_cast<float>(fftSize / kTwoPi);
  // The delays summed from bin 1, in deviation (whose frequencies are no longer needed).
  float* summed = phases.deviation;
  float sum = 0.0f;
  summed[0] = sum;
  for (int k = 1; k < end; k += kLanes) {
    findDelays(spectrum, spectrum + fftSize, k, centreCos, centreSin, samplesPerRadian, phases.delay);
    for (int j = k; j < std::min(k + kLanes, end); ++j) summed[j] = sum += phases.delay[j];
  }
  findLastPeaks(phases.power, end, phases.hump);
  findHumps(phases.power, end, phases.hump);
  const auto stretch = static_cast<float>(-kTwoPi * (hop.phaseScale - 1.0) / fftSize);
  const auto reach = static_cast<float>(kBurstReach * fftSize / hop.phaseScale);
  // The mean's advanced is 0, its summed delay too: a bin whose peak is the mean needs no exception.
  const float* advanced = phases.advanced;
  for (int k = 1; k < end; k += kLanes) {
    const Bins bin = k + kLaneNumbers;
    const auto peak = load<Bins>(phases.hump + k);
    const FloatLanes peakTurn = gathered(advanced, peak);
    const FloatLanes peakSummed = gathered(summed, peak);
    const auto delay = load<FloatLanes>(phases.delay + k);
    const FloatLanes moved =
        magnitude(delay) < reach ? (load<FloatLanes>(summed + k) - peakSummed) * stretch : FloatLanes{};
    const FloatLanes turn = principal(peakTurn + __builtin_convertvector(bin - peak, FloatLanes) * slope + moved);
    // Past end the turns are others' and stay theirs.
    store(phases.turn + k, bin < end ? turn : load<FloatLanes>(phases.turn + k));
  }
}

// The same turn for one bin.
KV_INLINE void turnValue(float re, float im, float turn, float& outRe, float& outIm) {
  float s, c;
  fastSinCos(turn, s, c);
  outRe = re * c - im * s;
  outIm = re * s + im * c;
}

KV_INLINE void trackAll(const float* spectrum, int bins, HopGeometry hop, BinPhases phases, float* synthesis,
                        int synthesisSize) {
  const int fftSize = hop.fftSize;
  const int half = fftSize / 2;
  const int synthesisHalf = synthesisSize / 2;
  const int loopEnd = std::max(1, std::min({bins, half - 1, synthesisHalf - 1}) + 1);
  const float* const spectrumEnd = spectrum + fftSize;
  float* const synthesisEnd = synthesis + synthesisSize;
  // Whole eights in place, the last few through LastBins.
  const int wholeEnd = 1 + (loopEnd - 1) / kLanes * kLanes;
  const auto inAt = [&](int k) KV_LAMBDA_INLINE { return BinValues<const float>{spectrum + k, spectrumEnd - k}; };
  const auto scaleLessOne = static_cast<float>(hop.phaseScale - 1.0);
  const auto binsPerRadian = static_cast<float>(fftSize / (kTwoPi * hop.analysisHop));
  FloatLanes loudestLanes = {};
  for (int k = 1; k < wholeEnd; k += kLanes) {
    analyseBins(inAt(k), phases, k, scaleLessOne, binsPerRadian, loudestLanes);
  }
  if (wholeEnd < loopEnd) {
    LastBins rest(spectrum + wholeEnd, spectrumEnd - wholeEnd, loopEnd - wholeEnd);
    analyseBins(rest.input(), phases, wholeEnd, scaleLessOne, binsPerRadian, loudestLanes);
  }
  float loudest = 0.0f;
  for (int j = 0; j < kLanes; ++j) loudest = std::max(loudest, loudestLanes[j]);
  const float floor = kCountedPower * loudest;
  // The top bins keep their own phases; the locking below reads advanced only within loopEnd, so it
  // holds their turns meanwhile. The mean stays real.
  for (int k = loopEnd; k <= bins; ++k) {
    phases.advanced[k] = advanceBin(spectrum[k], k < half ? spectrumEnd[-k] : 0.0f, phases, k, scaleLessOne);
  }
  phases.advanced[0] = 0.0f;
  phases.power[0] = spectrum[0] * spectrum[0];
  phases.power[loopEnd] = phases.power[loopEnd + 1] = -1.0f;

  findAllJoins(spectrum, phases, loopEnd, static_cast<float>(fftSize), floor);
  // A bin further from its partial's loudest bin by one turns by 2π·shift/N less, which moves what
  // the frame holds at the analysis window's centre to where the synthesis reads it.
  const auto slope = static_cast<float>(std::remainder(-kTwoPi * hop.shift / fftSize, kTwoPi));
  BurstCount burst;
  findPartials(phases, loopEnd, floor, burst);
  // A burst lies in the analysis window for as many hops as the window is long.
  if (burst.begins()) *phases.burstHops = (hop.windowLength + hop.analysisHop - 1) / hop.analysisHop;
  const auto outAt = [&](int k) KV_LAMBDA_INLINE { return BinValues<float>{synthesis + k, synthesisEnd - k}; };
  if (*phases.burstHops > 0) {
    --*phases.burstHops;
    reassembleBurst(spectrum, phases, loopEnd, slope, hop);
    for (int k = 1; k < wholeEnd; k += kLanes) turnBins(inAt(k), outAt(k), load<FloatLanes>(phases.turn + k));
  } else {
    turnWithPartials(phases, loopEnd, slope, [&](int k, FloatLanes turn) KV_LAMBDA_INLINE {
      if (k < wholeEnd) turnBins(inAt(k), outAt(k), turn);
    });
  }
  if (wholeEnd < loopEnd) {
    LastBins rest(spectrum + wholeEnd, spectrumEnd - wholeEnd, loopEnd - wholeEnd);
    turnBins(rest.input(), rest.output(), load<FloatLanes>(phases.turn + wholeEnd));
    rest.copyTo(synthesis + wholeEnd, synthesisEnd - wholeEnd);
  }
  synthesis[0] = spectrum[0];  // the mean keeps its sign
  for (int k = loopEnd; k <= bins; ++k) {
    phases.turn[k] = phases.advanced[k];
    const float re = spectrum[k];
    const float im = k < half ? spectrumEnd[-k] : 0.0f;
    if (k < synthesisHalf) {
      turnValue(re, im, phases.turn[k], synthesis[k], synthesisEnd[-k]);
    } else {
      synthesis[k] = k == half ? re : std::sqrt(re * re + im * im);
    }
  }
}

}  // namespace

void trackBinPhases(const float* spectrum, int bins, const HopGeometry& hop, const BinPhases& phases, float* synthesis,
                    int synthesisSize) {
  runOnVectorPath<trackAll>(spectrum, bins, hop, phases, synthesis, synthesisSize);
}

}  // namespace kv
