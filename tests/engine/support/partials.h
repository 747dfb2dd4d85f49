#pragma once
// Steady sounds made of partials (chords, a bass note and its harmonics, two notes a half-step
// apart) and what a musician hears of each partial in a pass's output: its level against the same
// partial in the source, how far its pitch is off, and how much of the sound lies between the
// partials instead of on them.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/support/tone.h"
#include "tests/engine/support/vocoder_run.h"

namespace kvtest {

struct Partial {
  double frequency;
  double amplitude;
};

struct Material {
  std::string name;
  std::vector<Partial> partials;
};

// Equal-tempered notes.
constexpr double kC4 = 261.6256, kE4 = 329.6276, kG4 = 391.9954;
// A guitar's low E string; its other strings tuned to the low E's harmonics, so that where two
// strings share a harmonic it is one partial. (Tuned apart by a fraction of a hertz, the two would
// beat, and a stretch slows any beat, which no vocoder can help.)
constexpr double kLowE = 82.4069;

inline Material harmonicsOf(std::string name, const std::vector<double>& fundamentals, int harmonics, double level) {
  Material m{std::move(name), {}};
  for (const double f : fundamentals) {
    for (int h = 1; h <= harmonics; ++h) m.partials.push_back({f * h, level / h});
  }
  return m;
}

// The five sounds: a C-major triad of sines; the same triad with five harmonics a note, where
// C's fifth and E's fourth lie 10 Hz apart; a 55 Hz bass note with eight harmonics; a guitar's
// open E-major chord, six strings of four harmonics; and A with the B-flat above it.
inline std::vector<Material> partialMaterials() {
  return {
      harmonicsOf("triad", {kC4, kE4, kG4}, 1, 0.2),
      harmonicsOf("triad with harmonics", {kC4, kE4, kG4}, 5, 0.15),
      harmonicsOf("bass", {55.0}, 8, 0.3),
      harmonicsOf("guitar chord", {kLowE, kLowE * 1.5, kLowE * 2, kLowE * 2.5, kLowE * 3, kLowE * 4}, 4, 0.07),
      harmonicsOf("minor second", {440.0, 466.1638}, 1, 0.3),
  };
}

// Partials closer than this sound and measure as one: a guitar's E string's third harmonic and its
// B string's fundamental, 0.3 Hz apart.
constexpr double kSamePartialHz = 1.2;

// Each distinct frequency of the material, the strongest of a cluster standing for it.
inline std::vector<double> distinctFrequencies(const Material& m) {
  std::vector<Partial> sorted = m.partials;
  std::sort(sorted.begin(), sorted.end(), [](const Partial& a, const Partial& b) { return a.frequency < b.frequency; });
  std::vector<double> out;
  double clusterAmplitude = 0.0;
  for (const Partial& p : sorted) {
    if (!out.empty() && p.frequency - out.back() < kSamePartialHz) {
      if (p.amplitude > clusterAmplitude) out.back() = p.frequency, clusterAmplitude = p.amplitude;
      continue;
    }
    out.push_back(p.frequency);
    clusterAmplitude = p.amplitude;
  }
  return out;
}

// The material as full-scale samples, every partial starting at a phase of its own.
inline std::vector<int32_t> materialSamples(const Material& m, double seconds) {
  const auto count = static_cast<std::size_t>(seconds * kTestRate);
  std::vector<int32_t> samples(count);
  for (std::size_t t = 0; t < count; ++t) {
    double x = 0.0;
    for (std::size_t i = 0; i < m.partials.size(); ++i) {
      x += m.partials[i].amplitude * std::sin(2.0 * kTestPi * m.partials[i].frequency * t / kTestRate + 0.7 * i);
    }
    samples[t] = static_cast<int32_t>(std::lround(x * 2147483647.0));
  }
  return samples;
}

// The spectrum of a stretch of sound, windowed with a four-term Blackman-Harris window (side lobes
// 92 dB down) and padded to kSpectrumPoints: 0.34 Hz a bin at 44.1 kHz.
constexpr int kSpectrumPoints = 1 << 17;

class Spectrum {
 public:
  Spectrum(const std::vector<double>& x, std::size_t from, std::size_t to) : bins_(kSpectrumPoints) {
    const std::size_t length = std::min<std::size_t>(to - from, kSpectrumPoints);
    double windowSum = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
      const double a = 2.0 * kTestPi * i / (length - 1);
      const double w = 0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) - 0.01168 * std::cos(3 * a);
      bins_[i] = x[from + i] * w;
      windowSum += w;
    }
    transform();
    // A sine of amplitude a peaks at a.
    for (auto& b : bins_) b *= 2.0 / windowSum;
  }

  double binHz() const { return kTestRate / kSpectrumPoints; }
  double magnitude(int k) const { return std::abs(bins_[static_cast<std::size_t>(k)]); }
  double power(int k) const { return std::norm(bins_[static_cast<std::size_t>(k)]); }
  int bins() const { return kSpectrumPoints / 2; }

  // The loudest peak within [low, high] Hz: its frequency (placed between bins on a parabola
  // through the log magnitudes) and its amplitude.
  struct Peak {
    double frequency = 0.0;
    double amplitude = 0.0;
  };
  Peak peakBetween(double low, double high) const {
    const int first = std::max(1, static_cast<int>(std::ceil(low / binHz())));
    const int last = std::min(bins() - 2, static_cast<int>(std::floor(high / binHz())));
    int best = first;
    for (int k = first; k <= last; ++k) {
      if (magnitude(k) > magnitude(best)) best = k;
    }
    const double a = std::log(magnitude(best - 1) + 1e-300), b = std::log(magnitude(best) + 1e-300),
                 c = std::log(magnitude(best + 1) + 1e-300);
    const double denominator = a - 2 * b + c;
    const double offset = denominator < 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return {(best + offset) * binHz(), std::exp(b - 0.25 * (a - c) * offset)};
  }

 private:
  // In-place radix-2 FFT of the (real) samples.
  void transform() {
    const std::size_t n = bins_.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
      std::size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(bins_[i], bins_[j]);
    }
    for (std::size_t size = 2; size <= n; size <<= 1) {
      const std::complex<double> step = std::polar(1.0, -2.0 * kTestPi / static_cast<double>(size));
      for (std::size_t start = 0; start < n; start += size) {
        std::complex<double> w = 1.0;
        for (std::size_t k = 0; k < size / 2; ++k) {
          const std::complex<double> u = bins_[start + k], v = bins_[start + k + size / 2] * w;
          bins_[start + k] = u + v;
          bins_[start + k + size / 2] = u - v;
          w *= step;
        }
      }
    }
  }

  std::vector<std::complex<double>> bins_;
};

// What is heard of one partial: its level against the source's, and its pitch error.
struct PartialHeard {
  double frequency;  // in the source
  double levelDb;
  double cents;
};

struct MaterialHeard {
  std::vector<PartialHeard> partials;
  // The power more than kBetweenHz from every partial, against the whole, in dB.
  double betweenDb = 0.0;
};

// The stretch measured: kMeasuredMiddleSeconds in the middle of the sound.
constexpr double kMeasuredMiddleSeconds = 1.5;
// A partial is looked for within this far of where it belongs (or half way to its neighbour).
constexpr double kSearchCents = 80.0;
constexpr double kBetweenHz = 2.0;

inline Middle measuredMiddle(std::size_t length) {
  const auto half = static_cast<std::size_t>(kMeasuredMiddleSeconds * kTestRate / 2);
  return {length / 2 - half, length / 2 + half};
}

inline std::vector<Spectrum::Peak> peaksOf(const Spectrum& s, const std::vector<double>& frequencies, double factor) {
  std::vector<Spectrum::Peak> peaks;
  for (std::size_t i = 0; i < frequencies.size(); ++i) {
    const double f = frequencies[i] * factor;
    double low = f * std::pow(2.0, -kSearchCents / 1200.0), high = f * std::pow(2.0, kSearchCents / 1200.0);
    if (i > 0) low = std::max(low, (f + frequencies[i - 1] * factor) / 2.0);
    if (i + 1 < frequencies.size()) high = std::min(high, (f + frequencies[i + 1] * factor) / 2.0);
    peaks.push_back(s.peakBetween(low, high));
  }
  return peaks;
}

// Each partial of a material as the source holds it: measured once, against which every pass's
// output is heard.
class SourcePartials {
 public:
  SourcePartials(const Material& m, const std::vector<int32_t>& source) : frequencies_(distinctFrequencies(m)) {
    const std::vector<double> in = toReals(source);
    const Middle middle = measuredMiddle(in.size());
    peaks_ = peaksOf(Spectrum(in, middle.from, middle.to), frequencies_, 1.0);
  }

  // Each partial in output against the source, the output's partials moved by pitchFactor.
  MaterialHeard hear(const std::vector<int32_t>& output, double pitchFactor) const {
    const std::vector<double> out = toReals(output);
    const Middle middle = measuredMiddle(out.size());
    const Spectrum spectrum(out, middle.from, middle.to);
    const auto after = peaksOf(spectrum, frequencies_, pitchFactor);
    MaterialHeard heard;
    for (std::size_t i = 0; i < frequencies_.size(); ++i) {
      heard.partials.push_back({frequencies_[i], decibels(after[i].amplitude / peaks_[i].amplitude),
                                cents(after[i].frequency / (peaks_[i].frequency * pitchFactor))});
    }
    double whole = 0.0, between = 0.0;
    std::size_t next = 0;
    for (int k = 1; k < spectrum.bins(); ++k) {
      const double f = k * spectrum.binHz();
      whole += spectrum.power(k);
      while (next < frequencies_.size() && frequencies_[next] * pitchFactor + kBetweenHz < f) ++next;
      const bool near = next < frequencies_.size() && std::fabs(frequencies_[next] * pitchFactor - f) <= kBetweenHz;
      if (!near) between += spectrum.power(k);
    }
    heard.betweenDb = 10.0 * std::log10(std::max(between, 1e-30) / whole);
    return heard;
  }

 private:
  std::vector<double> frequencies_;
  std::vector<Spectrum::Peak> peaks_;
};

}  // namespace kvtest
