#pragma once

#include "base/wait_clock.h"

#include <atomic>

namespace lentaro::test {

// The wait clock for a test whose wait never ends by itself (a lock held elsewhere, a pass that
// never leaves the engine): each sleep or wait moves the time on at once, so the wait reaches its
// deadline, and says so, without the seconds going by.
class SkippingWaitClock final : public WaitClock
{
public:
    TimePoint now() override { return start_ + Duration(skipped_.load()); }
    void sleepFor(Duration duration) override { skipped_ += duration.count(); }
    void waitFor(std::condition_variable&, std::unique_lock<std::mutex>&,
                 Duration duration) override
    {
        skipped_ += duration.count();
    }

private:
    const TimePoint start_ = std::chrono::steady_clock::now();
    std::atomic<Duration::rep> skipped_{0};
};

} // namespace lentaro::test
