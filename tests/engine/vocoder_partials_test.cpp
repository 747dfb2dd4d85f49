// Every note of a chord and every harmonic of a note comes through slowing and transposing at its
// level and pitch, at every FFT size the program offers, each measured on its own; and a burst
// (a castanet, a pick on a string) slowed down does not sound before it should.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/vocoder.h"
#include "soundfile/result_codes.h"
#include "tests/engine/support/partials.h"
#include "tests/engine/support/tone.h"
#include "tests/engine/support/vocoder_run.h"

namespace {

using kvtest::kTestRate;

constexpr double kSourceSeconds = 3.0;
// Time factors 0.8 to 2 (125 % to 50 % speed), each at a fourth down, unchanged and a whole step up.
constexpr double kPartialTimeFactors[] = {0.8, 1.111, 1.333, 2.0};
constexpr int kPartialHalfSteps[] = {-5, 0, 2};
constexpr double kAny = std::numeric_limits<double>::infinity();
// A partial counts as lost when it comes out this far below its level in the source.
constexpr double kLostDb = -6.0;

// What a material must keep at one FFT size: every partial within levelDb and cents of the source
// (pitch checked only where it is), the median over the speeds and pitches of the power between
// the partials at most betweenDb of the whole, and at most lost partials lost over them all.
struct Tolerance {
  double levelDb = kAny;
  double cents = kAny;
  double betweenDb = kAny;
  int lost = std::numeric_limits<int>::max();
};

struct PartialsCase {
  int material;  // in kvtest::partialMaterials()
  int fftSize;
  Tolerance tolerance;
};

std::string nameOf(const PartialsCase& c) { return kvtest::partialMaterials()[c.material].name; }

void PrintTo(const PartialsCase& c, std::ostream* os) { *os << nameOf(c) << ", N " << c.fftSize; }

class VocoderPartials : public ::testing::TestWithParam<PartialsCase> {};

TEST_P(VocoderPartials, EachKeepsItsLevelAndPitchWithLittleBetweenThem) {
  const PartialsCase& c = GetParam();
  const kvtest::Material material = kvtest::partialMaterials()[c.material];
  const std::vector<int32_t> source = kvtest::materialSamples(material, kSourceSeconds);
  const kvtest::SourcePartials partials(material, source);
  std::vector<double> between;
  int lost = 0;
  for (const double timeFactor : kPartialTimeFactors) {
    for (const int halfSteps : kPartialHalfSteps) {
      kv::VocoderSettings settings;
      settings.timeFactor = timeFactor;
      settings.pitchFactor = std::pow(2.0, halfSteps / 12.0);
      settings.fftSize = c.fftSize;
      const kvtest::VocoderRun run = kvtest::runVocoderOn(source, 1, settings);
      ASSERT_EQ(run.result, kv::kOk);
      const kvtest::MaterialHeard heard = partials.hear(run.output, settings.pitchFactor);
      for (const kvtest::PartialHeard& p : heard.partials) {
        SCOPED_TRACE(testing::Message() << "time " << timeFactor << ", " << halfSteps << " half-steps, " << p.frequency
                                        << " Hz");
        lost += p.levelDb < kLostDb;
        EXPECT_LE(std::fabs(p.levelDb), c.tolerance.levelDb);
        EXPECT_LE(std::fabs(p.cents), c.tolerance.cents);
      }
      between.push_back(heard.betweenDb);
    }
  }
  std::sort(between.begin(), between.end());
  EXPECT_LE(between[between.size() / 2], c.tolerance.betweenDb) << "median power between the partials, dB";
  EXPECT_LE(lost, c.tolerance.lost) << "partials lost by more than " << -kLostDb << " dB";
}

// Materials in the order of kvtest::partialMaterials().
enum { kTriad, kTriadWithHarmonics, kBass, kGuitarChord, kMinorSecond };

INSTANTIATE_TEST_SUITE_P(
    Sizes, VocoderPartials,
    ::testing::Values(
        // The longest window tells every partial of the triad, the bass and the chord apart: each keeps
        // its level and pitch. Of C's fifth harmonic and E's fourth, 10 Hz apart, and of the minor
        // second, no window here makes two partials, so they beat, and a stretch slows the beat.
        PartialsCase{kTriad, 2048, {1.0, 2.0, -35.0}}, PartialsCase{kBass, 2048, {1.0, 2.0, -35.0}},
        PartialsCase{kGuitarChord, 2048, {1.0, 2.0, -35.0}},
        PartialsCase{kTriadWithHarmonics, 2048, {6.0, 10.0, -20.0}}, PartialsCase{kMinorSecond, 2048, {5.0, 2.0}},
        // At 1024 the triad's notes lie a bin and a half apart, the bass's harmonics a bin and a quarter.
        PartialsCase{kTriad, 1024, {1.5, 2.0, -15.0}}, PartialsCase{kBass, 1024, {8.0}},
        PartialsCase{kTriadWithHarmonics, 1024, {10.0, 10.0}}, PartialsCase{kMinorSecond, 1024, {4.0, 2.0}},
        // At 512 the triad's three notes lie within two bins: what the engine kept before every
        // partial had a phase of its own, it keeps (lost then: 14, 55, 65, 84 and 0).
        PartialsCase{kTriad, 512, {kAny, kAny, kAny, 14}},
        PartialsCase{kTriadWithHarmonics, 512, {kAny, kAny, kAny, 55}},
        PartialsCase{kBass, 512, {kAny, kAny, kAny, 65}}, PartialsCase{kGuitarChord, 512, {kAny, kAny, kAny, 84}},
        PartialsCase{kMinorSecond, 512, {kAny, kAny, kAny, 0}}));

// Castanet-like bursts, a quarter of a second apart: decaying noise with a ring at 2.5 kHz.
constexpr int kBursts = 16;
constexpr double kBurstPeriod = 0.25;

struct Bursts {
  std::vector<int32_t> samples;
  std::vector<std::size_t> onsets;
};

Bursts castanets() {
  Bursts b;
  b.samples.assign(static_cast<std::size_t>((kBursts + 1) * kBurstPeriod * kTestRate), 0);
  std::mt19937 generator(3);
  std::normal_distribution<double> noise(0.0, 1.0);
  for (int i = 0; i < kBursts; ++i) {
    const auto at = static_cast<std::size_t>((i + 0.5) * kBurstPeriod * kTestRate);
    b.onsets.push_back(at);
    for (std::size_t t = 0; t < static_cast<std::size_t>(0.06 * kTestRate); ++t) {
      const double x = 0.3 * noise(generator) * std::exp(-static_cast<double>(t) / (0.004 * kTestRate)) +
                       0.3 * std::sin(2.0 * kvtest::kTestPi * 2500.0 * t / kTestRate) *
                           std::exp(-static_cast<double>(t) / (0.008 * kTestRate));
      b.samples[at + t] = static_cast<int32_t>(std::clamp(x, -0.99, 0.99) * 2147483647.0);
    }
  }
  return b;
}

struct BurstCase {
  int fftSize;
  double preEchoDb;  // median, at most
};

void PrintTo(const BurstCase& c, std::ostream* os) { *os << "N " << c.fftSize; }

class VocoderBursts : public ::testing::TestWithParam<BurstCase> {};

// The power in the 50 ms before each burst, against the 50 ms after its start, slowed to half speed:
// long enough to hold the copy a whole frame early that a vocoder moving every bin on its own
// makes of a burst, which a shorter stretch would miss.
TEST_P(VocoderBursts, SlowedSoundNoEarlierThanTheyShould) {
  const BurstCase& c = GetParam();
  const Bursts bursts = castanets();
  kv::VocoderSettings settings;
  settings.timeFactor = 2.0;
  settings.fftSize = c.fftSize;
  const kvtest::VocoderRun run = kvtest::runVocoderOn(bursts.samples, 1, settings);
  ASSERT_EQ(run.result, kv::kOk);
  const std::vector<double> x = kvtest::toReals(run.output);
  const auto window = static_cast<std::size_t>(0.05 * kTestRate);
  std::vector<double> preEcho;
  for (int i = 1; i + 1 < kBursts; ++i) {
    const std::size_t onset = 2 * bursts.onsets[i];
    const double before = kvtest::rms(x, onset - window, onset);
    const double after = kvtest::rms(x, onset, onset + window);
    preEcho.push_back(kvtest::decibels(before / after));
  }
  std::sort(preEcho.begin(), preEcho.end());
  EXPECT_LE(preEcho[preEcho.size() / 2], c.preEchoDb);
}

// At most what a vocoder that turns every bin on its own has here (locking every bin to its magnitude
// peak had -11.8, -9.9 and -7.3 dB).
INSTANTIATE_TEST_SUITE_P(Sizes, VocoderBursts,
                         ::testing::Values(BurstCase{512, -11.2}, BurstCase{1024, -9.8}, BurstCase{2048, -8.8}));

// A click track: a 5 ms burst of 1 kHz every half second, at half of full scale.
constexpr double kClickPeriod = 0.5;
constexpr double kClickSeconds = 0.005;

std::vector<int32_t> clicksFrom(std::size_t firstFrame, std::size_t frames) {
  const auto period = static_cast<std::size_t>(kClickPeriod * kTestRate);
  const auto length = static_cast<std::size_t>(kClickSeconds * kTestRate);
  std::vector<int32_t> samples(frames, 0);
  for (std::size_t t = 0; t < frames; ++t) {
    const std::size_t intoBeat = (firstFrame + t) % period;
    if (intoBeat < length)
      samples[t] =
          static_cast<int32_t>(0.5 * std::sin(2.0 * kvtest::kTestPi * 1000.0 * intoBeat / kTestRate) * 2147483647.0);
  }
  return samples;
}

class VocoderClicks : public ::testing::TestWithParam<int> {};

// A click slowed to half speed rings for some 100 ms and rises a little early, but between the two
// it is quiet: no copy of the next click a frame before it, wherever the loop starts against the
// beat (the frames then meet the clicks at other places).
TEST_P(VocoderClicks, SlowedToHalfSpeedSoundOnceABeat) {
  constexpr double kQuietAfter = 0.1, kQuietUntil = 0.04, kCopyDb = -27.0;
  const auto period = static_cast<std::size_t>(kClickPeriod * kTestRate);
  kv::VocoderSettings settings;
  settings.timeFactor = 2.0;
  settings.fftSize = GetParam();
  for (std::size_t start = 0; start < period; start += period / 20) {
    SCOPED_TRACE(testing::Message() << "loop from " << 1000.0 * static_cast<double>(start) / kTestRate
                                    << " ms into the beat");
    const kvtest::VocoderRun run =
        kvtest::runVocoderOn(clicksFrom(start, static_cast<std::size_t>(2 * kTestRate)), 1, settings);
    ASSERT_EQ(run.result, kv::kOk);
    const std::vector<double> x = kvtest::toReals(run.output);
    double click = 0.0, between = 0.0;
    // Clear of the output's first and last frame, which hold the pass's own fades.
    const auto edge = static_cast<std::size_t>(settings.fftSize);
    for (std::size_t t = edge; t + edge < x.size(); ++t) {
      const double sinceClick = static_cast<double>((t / 2 + start) % period) * 2.0 / kTestRate;
      if (sinceClick < 2.0 * kClickSeconds) click = std::max(click, std::fabs(x[t]));
      if (sinceClick > kQuietAfter && sinceClick < 2.0 * kClickPeriod - kQuietUntil)
        between = std::max(between, std::fabs(x[t]));
    }
    ASSERT_GT(click, 0.0);
    EXPECT_LE(kvtest::decibels(between / click), kCopyDb);
  }
}

// At 512 the frame is too short to move a click by much; 1024 and 2048 tell.
INSTANTIATE_TEST_SUITE_P(Sizes, VocoderClicks, ::testing::Values(1024, 2048));

}  // namespace
