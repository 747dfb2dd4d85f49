/*
 * Records the frames a null output plays into one wave file whose header is kept complete. The
 * constructor creates the file in the CD format, and the first non-empty piece fixes the file's
 * format. If that piece's format differs, the file is recreated in it. Each piece is then
 * converted to that format if needed, unpacked into 32-bit integers and written, and the header is
 * completed again. One mutex serialises played, close and status. After the first failure the file
 * is dropped, the failure is kept in status_, and later pieces are ignored.
 */
#include "platform/audio/wave_file_sink.h"

#include "platform/audio/engine_samples.h"

#include "soundfile/file_types.h"
#include "soundfile/result_codes.h"
#include "soundfile/sound_stream.h"

#include <stdexcept>

namespace lentaro::audio {

namespace {

// The file's format until the first frames are heard: CD sound.
constexpr Format untilHeard{2, 44100, 16, Encoding::Pcm};

// 32-bit PCM in the file's channels and rate: what frames of another format are converted to.
Format conversionTarget(const Format& file) { return {file.channels, file.sampleRate, 32, Encoding::Pcm}; }

// Returns null with why filled in on any failure, so callers only test the pointer. A stream that
// opened with an error is dropped here.
std::unique_ptr<kv::SoundStream> createWave(const std::string& path, const Format& format, std::string& why) {
  std::unique_ptr<kv::SoundStream> file = kv::SoundStream::openWrite(waveSampleFormat(format), path, kv::kFileTypeWav);
  if (!file) {
    why = "no memory to write " + path;
  } else if (file->lastError() != kv::kOk) {
    why = "cannot write the wave file " + path + ": " + kv::resultText(file->lastError());
    file.reset();
  } else if (const std::int32_t finished = file->finish(); finished != kv::kOk) {
    // Completing the header at once puts it on disk: the file is whole before anything plays.
    why = "cannot write the wave file " + path + ": " + kv::resultText(finished);
    file.reset();
  }
  return file;
}

}  // namespace

// The file is created in the CD format because the real format is only known once something plays.
WaveFileSink::WaveFileSink(std::string path) : path_(std::move(path)) {
  std::string why;
  file_ = createWave(path_, untilHeard, why);
  if (!file_) throw std::runtime_error(why);
}

WaveFileSink::~WaveFileSink() { close(); }

// Runs under the lock from played. Resetting file_ makes every later played and close return
// without touching the file.
void WaveFileSink::failed(const std::string& detail) {
  status_ = Status::failure(Error::DeviceFailure, detail);
  file_->close();
  file_.reset();
}

// Closes the current stream before reopening the same path, so the new file replaces the empty
// one. On failure, file_ is left null and the reason goes into status_.
bool WaveFileSink::recreate(const Format& format) {
  file_->close();
  std::string why;
  file_ = createWave(path_, format, why);
  if (!file_) status_ = Status::failure(Error::DeviceFailure, why);
  return file_ != nullptr;
}

// Leaves the piece in samples_ as 32-bit integers, in either the heard format or its 32-bit PCM
// counterpart.
void WaveFileSink::decode(const Format& format, const std::uint8_t* bytes, std::size_t byteCount) {
  const std::uint8_t* frames = bytes;
  Format from = format;
  if (format != heardFormat_) {
    // The converter is kept per source format and rebuilt only when a piece arrives in a different
    // one. Repeated foreign pieces reuse it.
    if (convertingFrom_ != format) {
      converter_ = std::make_unique<FrameConverter>(format, conversionTarget(heardFormat_));
      convertingFrom_ = format;
    }
    converted_.clear();
    converter_->convert(bytes, byteCount, converted_);
    frames = converted_.data();
    byteCount = converted_.size();
    from = conversionTarget(heardFormat_);
  }
  const kv::SamplePacking& packing = enginePacking(from);
  // Integer division drops a trailing partial sample.
  samples_.resize(byteCount / static_cast<std::size_t>(packing.bytes));
  kv::unpackSamples(packing, frames, samples_.data(), samples_.size());
}

void WaveFileSink::played(const Format& format, const std::uint8_t* bytes, std::size_t byteCount) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Empty pieces return before the format is fixed, so they never choose the file's format.
  if (!file_ || byteCount == 0) return;
  if (!heard_) {
    heard_ = true;
    heardFormat_ = format;
    // When the first frames are already in the CD format, the file the constructor made is kept as
    // it is.
    if (format != untilHeard && !recreate(format)) return;
  }
  decode(format, bytes, byteCount);
  // The count is of sample values, not frames.
  const auto count = static_cast<std::int64_t>(samples_.size());
  if (const std::int32_t written = file_->write(samples_.data(), count); written != kv::kOk)
    return failed("cannot write to " + path_ + ": " + kv::resultText(written));
  // Completing after every write keeps the header's lengths equal to the data written so far.
  if (const std::int32_t finished = file_->finish(); finished != kv::kOk)
    return failed("cannot complete " + path_ + ": " + kv::resultText(finished));
}

// Can be called more than once, and the destructor also calls it. A close error is recorded only
// if nothing failed before, so the first failure is the one reported.
Status WaveFileSink::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_) {
    const std::int32_t closed = file_->close();
    file_.reset();
    if (closed != kv::kOk && status_.ok())
      status_ = Status::failure(Error::DeviceFailure, "cannot complete " + path_ + ": " + kv::resultText(closed));
  }
  return status_;
}

Status WaveFileSink::status() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_;
}

}  // namespace lentaro::audio
