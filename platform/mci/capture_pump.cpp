/*
 * Copies frames captured from an audio input into a caller's byte vector on a worker thread.
 * start() starts the input and only then spawns the thread, which reads timed chunks and hands
 * them to keep(). stop() sets stopping_ under the mutex and stops the input, so the thread drains
 * what the input still returns and exits on the first empty read. waitUntilEnded() and
 * reachedLimit() watch the same mutex-guarded flags, and changed_ wakes them.
 */
#include "platform/mci/capture_pump.h"

#include <algorithm>
#include <cstring>

namespace lentaro::mci {

namespace {

// Frames taken from the input at a time.
constexpr std::size_t chunkFrames = 4096;
// How long a read waits for sound before the thread looks at the stop flag again.
constexpr std::chrono::milliseconds patience{100};

} // namespace

CapturePump::CapturePump(audio::InputDevice& input, std::vector<std::uint8_t>& sound,
                         std::uint64_t from, std::optional<std::uint64_t> limit, Reached reached)
    : input_(input),
      sound_(sound),
      from_(from),
      limit_(limit),
      reached_(std::move(reached)),
      frameBytes_(static_cast<std::size_t>(input.format().bytesPerFrame()))
{
}

CapturePump::~CapturePump()
{
    stop();
}

audio::Error CapturePump::start()
{
    const audio::Error started = input_.start();
    if (started == audio::Error::None)
        thread_ = std::thread([this] { run(); });
    return started;
}

void CapturePump::keep(const std::uint8_t* frames, std::size_t count)
{
    // Each chunk lands right after the last, at frame from_ plus those kept so far. The vector
    // grows only when a write runs past its end, so frames in the middle are overwritten.
    const std::size_t at = static_cast<std::size_t>(from_ + recorded_.load()) * frameBytes_;
    const std::size_t bytes = count * frameBytes_;
    if (sound_.size() < at + bytes)
        sound_.resize(at + bytes);
    std::memcpy(sound_.data() + at, frames, bytes);
    // recorded_ is atomic because framesRecorded() reads it from other threads while this one adds
    // to it.
    recorded_ += count;
}

void CapturePump::run()
{
    std::vector<std::uint8_t> chunk(chunkFrames * frameBytes_);
    for (;;) {
        const std::size_t bytes = input_.read(chunk.data(), chunk.size(), patience);
        if (bytes == 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            // Once stopped, a read that finds nothing means everything captured is kept.
            if (stopping_)
                return;
            // Before stop, an empty read only means the wait ran out, so the loop reads again.
            continue;
        }
        std::size_t count = bytes / frameBytes_;
        if (limit_)
            count = static_cast<std::size_t>(std::min<std::uint64_t>(count, *limit_ - recorded_));
        keep(chunk.data(), count);
        if (limit_ && recorded_ >= *limit_) {
            input_.stop();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // If stop() came first, this is a stop rather than a reached limit, so over_ stays
                // false and reached_ is not called.
                if (stopping_)
                    return;
                over_ = true;
            }
            changed_.notify_all();
            // reached_ runs after the lock is released, so it may call reachedLimit() without
            // deadlocking.
            reached_();
            return;
        }
    }
}

void CapturePump::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    input_.stop();
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void CapturePump::waitUntilEnded()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return over_ || stopping_ || !limit_; });
}

bool CapturePump::reachedLimit() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return over_;
}

} // namespace lentaro::mci
