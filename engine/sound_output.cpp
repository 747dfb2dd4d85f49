/*
 * Builds SoundOutput values whose query and open functions forward each format either to the
 * platform's configured outputs or to one given null card.
 */
#include "engine/sound_output.h"

#include "platform/audio/devices.h"

namespace kv {

namespace audio = lentaro::audio;

SoundOutput SoundOutput::configured() {
  return {[](const audio::Format& format) { return audio::queryOutput(format); },
          [](const audio::Format& format) { return audio::openOutput(format); }};
}

SoundOutput SoundOutput::of(audio::NullSoundCard& card) {
  // The lambdas capture the card by reference, so every copy of this SoundOutput queries and opens
  // on that same card.
  return {[&card](const audio::Format& format) { return card.queryOutput(format); },
          [&card](const audio::Format& format) { return card.openOutput(format); }};
}

}  // namespace kv
