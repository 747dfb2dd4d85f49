/*
 * Starts PortAudio once per process inside a function-local static, so concurrent first callers
 * wait for that single start. Unless messages were asked for, it hides the ALSA and JACK chatter
 * that PortAudio's device scan sets off. The other functions serve the stream classes: they turn a
 * PaError into a Status with PortAudio's text, build stream parameters for the default device, and
 * ask that device whether it takes a format.
 */
#include "platform/audio/src/portaudio_system.h"

#include "platform/audio/devices.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>

namespace lentaro::audio {

namespace {

// Set by showSoundSystemMessages(); when true, the chatter during the start is let through.
std::atomic<bool> messagesShown{false};
// True only while Pa_Initialize() runs.
std::atomic<bool> starting{false};

// While PortAudio takes stock, ALSA describes every card it looks for and does not find, and
// JACK every server it cannot reach: without sound hardware that is a screenful on standard error.
// What matters comes back as PortAudio's result.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void jackMessage(const char* message) {
  // JACK messages are dropped only during the start and only when not asked for; later ones always
  // reach standard error.
  if (starting && !messagesShown) return;
  std::fprintf(stderr, "%s\n", message);
}

// JACK comes with PortAudio when PortAudio was built with it; it is reached by name so that a
// PortAudio without it needs nothing here.
void routeJackMessages() {
  using SetFunction = void (*)(void (*)(const char*));
  for (const char* name : {"jack_set_error_function", "jack_set_info_function"}) {
    // dlsym with RTLD_DEFAULT searches what is already loaded, so without JACK both lookups give
    // null and nothing is set.
    if (const auto set = reinterpret_cast<SetFunction>(dlsym(RTLD_DEFAULT, name))) set(&jackMessage);
  }
}

PaSampleFormat sampleFormatOf(const Format& format) {
  if (format.encoding != Encoding::Pcm) return paInt16;  // G.711 is expanded before it is played
  switch (format.bitsPerSample) {
    case 8:
      // PortAudio's 8-bit format is unsigned.
      return paUInt8;
    case 16:
      return paInt16;
    case 24:
      return paInt24;
    default:
      // Any other width, 32 included, is played as 32-bit.
      return paInt32;
  }
}

}  // namespace

std::shared_ptr<PortAudioSystem> PortAudioSystem::acquire(Status& status) {
  // Empty unless the start failed; copied to every caller, so each gets the same answer.
  static Status startStatus;
  static const std::shared_ptr<PortAudioSystem> instance = []() -> std::shared_ptr<PortAudioSystem> {
    routeJackMessages();
    starting = true;
    if (!messagesShown) snd_lib_error_set_handler(&ignoreAlsaMessage);
    const PaError error = Pa_Initialize();
    // A null handler puts ALSA's own reporting back.
    snd_lib_error_set_handler(nullptr);
    starting = false;
    if (error != paNoError) {
      startStatus = statusOf(error, "starting PortAudio");
      // Whatever PortAudio's error was, a failed start counts as no device.
      startStatus.error = Error::NoDevice;
      return nullptr;
    }
    return std::shared_ptr<PortAudioSystem>(new PortAudioSystem);
  }();
  status = startStatus;
  return instance;
}

PortAudioSystem::~PortAudioSystem() { Pa_Terminate(); }

void showSoundSystemMessages(bool shown) { messagesShown = shown; }

Status statusOf(PaError error, const std::string& doing) {
  Error kind = Error::DeviceFailure;
  switch (error) {
    case paNoError:
      // No error gives an empty, successful status without a message.
      return {};
    case paInvalidChannelCount:
    case paInvalidSampleRate:
    case paSampleFormatNotSupported:
    case paBadIODeviceCombination:
      kind = Error::BadFormat;
      break;
    case paInsufficientMemory:
      kind = Error::OutOfMemory;
      break;
    case paNotInitialized:
    case paInvalidDevice:
    case paDeviceUnavailable:
    case paHostApiNotFound:
    case paInvalidHostApi:
      kind = Error::NoDevice;
      break;
    default:
      break;
  }
  std::string detail = doing + ": " + Pa_GetErrorText(error);
  // Only for this error is the host's own text fetched, and it is added only when the host has
  // some.
  if (error == paUnanticipatedHostError) {
    const PaHostErrorInfo* host = Pa_GetLastHostErrorInfo();
    if (host != nullptr && host->errorText != nullptr && *host->errorText != '\0')
      detail += std::string(" (") + host->errorText + ")";
  }
  return Status::failure(kind, std::move(detail));
}

Status defaultDeviceParameters(const Format& format, bool output, PaStreamParameters& parameters,
                               std::string& deviceName) {
  const PaDeviceIndex device = output ? Pa_GetDefaultOutputDevice() : Pa_GetDefaultInputDevice();
  const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
  // No default device, or one PortAudio cannot describe, is NoDevice.
  if (info == nullptr)
    return Status::failure(Error::NoDevice,
                           output ? "there is no sound output device" : "there is no sound input device");
  parameters.device = device;
  parameters.channelCount = format.channels;
  parameters.sampleFormat = sampleFormatOf(format);
  // The roomy latency: nothing here is interactive, and it survives a busy machine.
  parameters.suggestedLatency = output ? info->defaultHighOutputLatency : info->defaultHighInputLatency;
  parameters.hostApiSpecificStreamInfo = nullptr;
  deviceName = info->name;
  return {};
}

Status queryDefaultDevice(const Format& format, bool output) {
  Status status;
  const std::shared_ptr<PortAudioSystem> system = PortAudioSystem::acquire(status);
  if (!system) return status;
  // The system mutex is held across the lookup and the query, as it is for opening a stream.
  std::lock_guard<std::mutex> lock(system->mutex());
  PaStreamParameters parameters;
  std::string name;
  status = defaultDeviceParameters(format, output, parameters, name);
  if (!status.ok()) return status;
  const PaError error = output ? Pa_IsFormatSupported(nullptr, &parameters, format.sampleRate)
                               : Pa_IsFormatSupported(&parameters, nullptr, format.sampleRate);
  return statusOf(error, output ? "asking the sound output" : "asking the sound input");
}

}  // namespace lentaro::audio
