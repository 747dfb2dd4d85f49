/*
 * Waiting on a clock: waitUntil holds the clock's mutex and loops, letting the subclass's sleep
 * block until the deadline or a wake. After each return it checks the interrupt test and the time
 * again, so early or spurious wakes are harmless.
 */
#include "platform/audio/clock.h"

namespace lentaro::audio {

void Clock::waitUntil(Duration deadline, const std::function<bool()>& interrupted) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!interrupted() && now() < deadline) sleep(lock, deadline);
}

void Clock::wake() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Notifying under the mutex means a waiter that has checked its interrupt test but not yet slept
  // cannot miss this wake, since it holds the mutex until it waits.
  ready_.notify_all();
}

Clock::Duration SteadyClock::now() const { return std::chrono::steady_clock::now().time_since_epoch(); }

void SteadyClock::sleep(std::unique_lock<std::mutex>& lock, Duration deadline) {
  if (deadline == never()) {
    ready_.wait(lock);
    return;
  }
  ready_.wait_until(lock, std::chrono::steady_clock::time_point(deadline));
}

Clock::Duration ManualClock::now() const { return Duration(now_.load()); }

void ManualClock::advance(Duration by) {
  std::lock_guard<std::mutex> lock(mutex_);
  now_ += by.count();
  ready_.notify_all();
}

// The deadline is ignored because a manual clock's time moves only through advance(), which
// notifies every sleeper so they can look at the time again.
void ManualClock::sleep(std::unique_lock<std::mutex>& lock, Duration) { ready_.wait(lock); }

}  // namespace lentaro::audio
