/*
 * The real clock behind waitClock: steady time, a thread sleep and a condition wait with a
 * timeout, made at the first call to the service.
 */
#include "base/wait_clock.h"

#include <thread>

namespace lentaro {

WaitClock::TimePoint SteadyWaitClock::now()
{
    return std::chrono::steady_clock::now();
}

void SteadyWaitClock::sleepFor(Duration duration)
{
    std::this_thread::sleep_for(duration);
}

void SteadyWaitClock::waitFor(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                              Duration duration)
{
    // This may return early on a spurious wakeup; waitUntilDone checks its condition and deadline
    // again in its loop.
    changed.wait_for(lock, duration);
}

Service<WaitClock> waitClock{madeAtFirstUse<SteadyWaitClock>};

} // namespace lentaro
