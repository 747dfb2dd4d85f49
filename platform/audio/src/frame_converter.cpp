/*
 * Converts interleaved frames between formats. Each sample is decoded to a double near [-1, 1),
 * channels are mixed down or duplicated, the rate is changed by linear interpolation if needed,
 * and the result is encoded as little-endian PCM. A FrameConverter carries the interpolation
 * position and the last source frame from one convert() call to the next, so a stream fed in
 * pieces resamples as one and a new stream needs a new converter. The source may be any output
 * format and the target any input format, so the target is always PCM.
 */
#include "platform/audio/frame_converter.h"

#include "soundfile/g711.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lentaro::audio {

namespace {

constexpr int maxChannels = 2;

double decodeSample(const std::uint8_t* p, const Format& format) {
  switch (format.encoding) {
    case Encoding::MuLaw:
      return kv::muLawToLinear(*p) / 32768.0;
    case Encoding::ALaw:
      return kv::aLawToLinear(*p) / 32768.0;
    case Encoding::Pcm:
      break;
  }
  switch (format.bitsPerSample) {
    case 8:
      // 8-bit PCM is unsigned with 128 as silence: 0 gives -1.0 and 255 gives 0.9921875.
      return (p[0] - 128) / 128.0;
    case 16:
      return static_cast<std::int16_t>(p[0] | p[1] << 8) / 32768.0;
    case 24: {
      const std::uint32_t raw = p[0] | p[1] << 8 | static_cast<std::uint32_t>(p[2]) << 16;
      // Shifting the 24-bit value to the top and arithmetically back sign-extends it: bytes 00 00
      // 80 give 0x800000, then -8388608, which is -1.0.
      const std::int32_t value = static_cast<std::int32_t>(raw << 8) >> 8;
      return value / 8388608.0;
    }
    default: {
      const std::uint32_t raw = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
      return static_cast<std::int32_t>(raw) / 2147483648.0;
    }
  }
}

// Rounds v × scale to the nearest sample, clipping what lies outside.
std::int64_t quantise(double v, double scale) {
  // The top is scale - 1 because the positive side is one step short: with scale 128, 1.0 gives
  // 127 and -1.0 gives -128.
  const double top = scale - 1;
  return static_cast<std::int64_t>(std::clamp(std::round(v * scale), -scale, top));
}

void encodeSample(double v, const Format& format, std::vector<std::uint8_t>& out) {
  switch (format.bitsPerSample) {
    case 8:
      // Adds the 128 offset back, since 8-bit PCM is unsigned.
      out.push_back(static_cast<std::uint8_t>(quantise(v, 128) + 128));
      return;
    case 16: {
      // Negative values wrap to two's complement in the unsigned cast, and the bytes are written
      // least significant first.
      const auto s = static_cast<std::uint32_t>(quantise(v, 32768));
      out.insert(out.end(), {static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(s >> 8)});
      return;
    }
    case 24: {
      const auto s = static_cast<std::uint32_t>(quantise(v, 8388608));
      out.insert(out.end(),
                 {static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(s >> 8), static_cast<std::uint8_t>(s >> 16)});
      return;
    }
    default: {
      const auto s = static_cast<std::uint32_t>(quantise(v, 2147483648.0));
      out.insert(out.end(), {static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(s >> 8),
                             static_cast<std::uint8_t>(s >> 16), static_cast<std::uint8_t>(s >> 24)});
      return;
    }
  }
}

}  // namespace

FrameConverter::FrameConverter(const Format& from, const Format& to)
    : from_(from), to_(to), step_(0), previous_(static_cast<std::size_t>(std::max(to.channels, 0))) {
  // Only PCM passes checkInputFormat, so encodeSample never sees a mu-law or A-law target.
  if (!checkOutputFormat(from).ok() || !checkInputFormat(to).ok())
    throw std::invalid_argument("FrameConverter: unusable format");
  // step_ is source frames per output frame: 44100 to 22050 gives 2.0, so every other source frame
  // is sampled.
  step_ = static_cast<double>(from.sampleRate) / to.sampleRate;
}

void FrameConverter::decode(const std::uint8_t* frame, double* channels) const {
  double samples[maxChannels];
  for (int c = 0; c < from_.channels; ++c) samples[c] = decodeSample(frame + c * from_.bytesPerSample(), from_);
  if (to_.channels == from_.channels) {
    std::copy(samples, samples + from_.channels, channels);
  } else if (to_.channels == 1) {
    // Stereo to mono averages the two channels; mono to stereo copies the one channel to both.
    channels[0] = (samples[0] + samples[1]) / 2;
  } else {
    channels[0] = channels[1] = samples[0];
  }
}

void FrameConverter::encode(const double* channels, std::vector<std::uint8_t>& out) const {
  for (int c = 0; c < to_.channels; ++c) encodeSample(channels[c], to_, out);
}

void FrameConverter::convert(const std::uint8_t* bytes, std::size_t byteCount, std::vector<std::uint8_t>& out) {
  const auto inFrameBytes = static_cast<std::size_t>(from_.bytesPerFrame());
  const std::size_t count = byteCount / inFrameBytes;
  // Identical formats copy bytes straight through; as on every path, a trailing partial frame is
  // dropped.
  if (from_ == to_) {
    out.insert(out.end(), bytes, bytes + count * inFrameBytes);
    return;
  }
  double frame[maxChannels];
  if (from_.sampleRate == to_.sampleRate) {
    for (std::size_t i = 0; i < count; ++i) {
      decode(bytes + i * inFrameBytes, frame);
      encode(frame, out);
    }
    return;
  }

  // Linear interpolation between neighbouring source frames; the last frame of each piece is
  // kept, as the first neighbour of the next.
  const auto channels = static_cast<std::size_t>(to_.channels);
  frames_.clear();
  // Prepending the previous call's last frame lets this call's first outputs interpolate across
  // the boundary between pieces.
  if (havePrevious_) frames_.insert(frames_.end(), previous_.begin(), previous_.end());
  for (std::size_t i = 0; i < count; ++i) {
    decode(bytes + i * inFrameBytes, frame);
    frames_.insert(frames_.end(), frame, frame + channels);
  }
  const std::size_t available = frames_.size() / channels;
  // With no frames at all, nothing is produced and the carried state is left unchanged.
  if (available == 0) return;
  // Output is made only while position_ has a right-hand neighbour: with step 0.5 and 3 frames
  // available, the positions are 0, 0.5, 1 and 1.5, and the loop stops at 2.
  while (position_ < static_cast<double>(available - 1)) {
    const auto index = static_cast<std::size_t>(position_);
    const double fraction = position_ - static_cast<double>(index);
    const double* a = &frames_[index * channels];
    const double* b = a + channels;
    for (std::size_t c = 0; c < channels; ++c) frame[c] = a[c] + (b[c] - a[c]) * fraction;
    encode(frame, out);
    position_ += step_;
  }
  std::copy(frames_.end() - static_cast<std::ptrdiff_t>(channels), frames_.end(), previous_.begin());
  havePrevious_ = true;
  // Rebases position_ onto the kept last frame, which becomes index 0 next time: with 3 frames
  // available and position_ at 2.0, it becomes 0.0.
  position_ -= static_cast<double>(available - 1);
}

}  // namespace lentaro::audio
