/*
 * Declares the PortAudio capture device, built only through open(); query() answers whether the
 * default input takes a format without opening a stream.
 */
#pragma once

#include "platform/audio/input_device.h"

#include "platform/audio/src/capture_buffer.h"
#include "platform/audio/src/portaudio_system.h"

#include <memory>
#include <mutex>

namespace lentaro::audio {

// The default PortAudio input. Its stream runs only while it captures.
class PortAudioInputDevice final : public InputDevice {
 public:
  static Status query(const Format& format);
  static OpenResult<InputDevice> open(const Format& format);
  ~PortAudioInputDevice() override;

  const Format& format() const override { return format_; }
  std::string name() const override { return name_; }
  Error start() override;
  Error stop() override;
  std::size_t read(void* dest, std::size_t maxBytes, std::chrono::milliseconds timeout) override;
  std::uint64_t framesCaptured() const override { return capture_.captured(); }
  std::uint64_t framesDropped() const override { return capture_.dropped(); }
  Error close() override;

 private:
  PortAudioInputDevice(const Format& format, std::shared_ptr<PortAudioSystem> system, std::string name);

  static int callback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time,
                      PaStreamCallbackFlags flags, void* self);

  const Format format_;
  const std::shared_ptr<PortAudioSystem> system_;
  const std::string name_;
  // Filled by the stream callback and drained by read(); it also keeps the captured and dropped
  // counts.
  CaptureBuffer capture_;
  std::mutex controlMutex_;
  // Null before a stream is opened and after close(); start, stop and read-side control then
  // return NotOpen, and close() returns None.
  PaStream* stream_ = nullptr;
  bool running_ = false;
};

}  // namespace lentaro::audio
