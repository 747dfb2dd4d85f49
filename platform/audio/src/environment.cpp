/*
 * Reads the audio settings from environment variables, treating an unset variable and an empty one
 * alike. Anything unrecognised is reported as BadConfiguration, quoting the text. On such a value
 * the speed, capture and source readers leave their out-parameter as it was, while the backend
 * reader resets it to PortAudio.
 */
#include "platform/audio/src/environment.h"

#include "platform/audio/wave_file_sink.h"
#include "platform/audio/wave_file_source.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace lentaro::audio {

namespace {

std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  // Unset and empty both come back as an empty view, so callers cannot tell them apart.
  return value != nullptr ? value : "";
}

}  // namespace

Status backendFromEnvironment(Backend& backend) {
  const std::string_view text = variable("LENTARO_AUDIO");
  if (text.empty()) {
    backend = Backend::PortAudio;
    return {};
  }
  if (text == "null") {
    backend = Backend::Null;
    return {};
  }
  backend = Backend::PortAudio;
  return Status::failure(Error::BadConfiguration,
                         "LENTARO_AUDIO is \"null\" or unset, not \"" + std::string(text) + "\"");
}

Status speedFromEnvironment(double& speed) {
  const std::string_view text = variable("LENTARO_AUDIO_SPEED");
  if (text.empty()) {
    speed = 1;
    return {};
  }
  if (text == "max") {
    speed = 0;
    return {};
  }
  // from_chars reads the same whatever the locale, which the program sets for its windows.
  double parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Rejects partial parses such as "1.5x", NaN, infinities and negatives; "0" is accepted and
  // gives the same speed as "max".
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed) || parsed < 0)
    return Status::failure(Error::BadConfiguration, "LENTARO_AUDIO_SPEED is a number of 0 or more, or \"max\", not \"" +
                                                        std::string(text) + "\"");
  speed = parsed;
  return {};
}

Status captureFromEnvironment(std::shared_ptr<FrameSink>& sink) {
  const std::string_view path = variable("LENTARO_AUDIO_CAPTURE");
  if (path.empty()) return {};
  try {
    // Creating the sink here makes an unusable path show up as a status now; only runtime_error is
    // caught, so other exceptions reach the caller.
    sink = std::make_shared<WaveFileSink>(std::string(path));
  } catch (const std::runtime_error& error) {
    return Status::failure(Error::BadConfiguration, std::string("LENTARO_AUDIO_CAPTURE: ") + error.what());
  }
  return {};
}

Status sourceFromEnvironment(std::shared_ptr<FrameSource>& source) {
  const std::string_view path = variable("LENTARO_AUDIO_SOURCE");
  if (path.empty()) return {};
  try {
    // The file is opened at configuration, so a missing or unreadable source fails here rather
    // than when an input is opened.
    source = std::make_shared<WaveFileSource>(std::string(path));
  } catch (const std::runtime_error& error) {
    return Status::failure(Error::BadConfiguration, std::string("LENTARO_AUDIO_SOURCE: ") + error.what());
  }
  return {};
}

}  // namespace lentaro::audio
