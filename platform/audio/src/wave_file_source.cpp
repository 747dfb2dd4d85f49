/*
 * Feeds an input from a sound file in whatever format that input asks for. Samples are read as
 * 32-bit integers in chunks and packed into bytes of the file's format. A FrameConverter then
 * turns them into the requested format, and the result is queued in pending_, whose read position
 * is pendingStart_. Asking for a new format rebuilds the converter, drops the queue and seeks back
 * to frame 0. ended_ stops refills after a failed seek or read.
 */
#include "platform/audio/wave_file_source.h"

#include "platform/audio/engine_samples.h"

#include "soundfile/result_codes.h"
#include "soundfile/sound_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace lentaro::audio {

namespace {

// Frames taken from the file for each refill, before conversion.
constexpr std::size_t chunkFrames = 4096;

}  // namespace

WaveFileSource::WaveFileSource(const std::string& path) : file_(kv::SoundStream::openRead(path)) {
  if (!file_) throw std::runtime_error("no memory to read " + path);
  if (file_->lastError() != kv::kOk)
    throw std::runtime_error("cannot read the sound file " + path + ": " + kv::resultText(file_->lastError()));
  const float rate = file_->sampleRate();
  // A rate outside 1 to 1e9, or NaN (where every comparison is false), becomes 0 instead of being
  // rounded into an int it may not fit. checkOutputFormat then refuses it.
  fileFormat_ = {file_->channels(), rate >= 1 && rate <= 1e9f ? static_cast<int>(std::lround(rate)) : 0, 32,
                 Encoding::Pcm};
  if (const Status usable = checkOutputFormat(fileFormat_); !usable.ok())
    throw std::runtime_error("cannot feed an input from " + path + ": " + usable.detail);
}

WaveFileSource::~WaveFileSource() = default;

void WaveFileSource::restart(const Format& format) {
  converter_ = std::make_unique<FrameConverter>(fileFormat_, format);
  readingAs_ = format;
  pending_.clear();
  pendingStart_ = 0;
  // A failed seek ends the input at once, so read returns only what is already queued, which here
  // is nothing.
  ended_ = file_->seekFrame(0) != kv::kOk;
}

void WaveFileSource::convertMore() {
  // Bytes already handed out are dropped first, so pending_ holds only unread bytes before new
  // ones are appended.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingStart_));
  pendingStart_ = 0;
  const auto channels = static_cast<std::size_t>(fileFormat_.channels);
  samples_.resize(chunkFrames * channels);
  std::int64_t got = 0;
  const std::int32_t result = file_->read(samples_.data(), static_cast<std::int64_t>(samples_.size()), got);
  // A damaged file ends where it stops making sense.
  if (result != kv::kOk) ended_ = true;
  const kv::SamplePacking& packing = enginePacking(fileFormat_);
  // Dividing by channels drops a trailing partial frame.
  const std::size_t frames = static_cast<std::size_t>(got) / channels;
  raw_.resize(frames * channels * static_cast<std::size_t>(packing.bytes));
  kv::packSamples(packing, samples_.data(), raw_.data(), frames * channels);
  converter_->convert(raw_.data(), raw_.size(), pending_);
}

std::size_t WaveFileSource::read(const Format& format, std::uint8_t* dest, std::size_t maxBytes) {
  if (readingAs_ != format) restart(format);
  const auto frameBytes = static_cast<std::size_t>(format.bytesPerFrame());
  // Rounded down to whole frames. For example, with 4-byte frames and maxBytes 10, wanted is 8. A
  // buffer smaller than one frame gets 0, and no refill happens.
  const std::size_t wanted = maxBytes / frameBytes * frameBytes;
  while (pending_.size() - pendingStart_ < wanted && !ended_) convertMore();
  // Past the end of the file, this returns fewer bytes than wanted, still in whole frames, and
  // eventually 0.
  const std::size_t count = std::min(wanted, (pending_.size() - pendingStart_) / frameBytes * frameBytes);
  if (count > 0) std::memcpy(dest, pending_.data() + pendingStart_, count);
  // Unread converted bytes stay queued for the next call in the same format.
  pendingStart_ += count;
  return count;
}

}  // namespace lentaro::audio
