/*
 * Keeps the listeners that a null card's outputs play to, each listed at most once. One mutex
 * covers both changing the list and publishing to it.
 */
#include "platform/audio/src/loopback_bus.h"

#include <algorithm>

namespace lentaro::audio {

void LoopbackBus::attach(LoopbackListener* listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void LoopbackBus::detach(LoopbackListener* listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void LoopbackBus::publish(const Format& format, const std::uint8_t* bytes, std::size_t byteCount) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A listener must not attach or detach from inside heard(), because the bus's mutex is already
  // held and std::mutex is not recursive.
  for (LoopbackListener* listener : listeners_) listener->heard(format, bytes, byteCount);
}

}  // namespace lentaro::audio
