/*
 * Keeps one output per device and at most one FramePump. The pump's Ended callback is posted
 * through handOver_ to the user-interface thread, where finish reports the end. serial_ grows at
 * each start, halt and finish, so a posted report from an earlier play finds a different serial
 * and is dropped.
 */
#include "platform/mci/playback.h"

#include "platform/mci/mci_errors.h"
#include "platform/mci/sound_card.h"
#include "platform/mci/sound_formats.h"
#include "platform/mci/sound_trouble.h"
#include "platform/shell/ui_hand_over.h"

namespace lentaro::mci {

Playback::Playback(UiHandOver& handOver, Ended ended)
    : handOver_(handOver), ended_(std::move(ended))
{
}

Playback::~Playback()
{
    close();
}

Outcome Playback::prepare(const audio::Format& sound)
{
    // The same sound reuses the open output and leaves any play under way running.
    if (output_ && outputFor_ == sound)
        return {};
    halt();
    output_.reset();
    audio::Status refused;
    // refused keeps the last candidate's refusal, the one reported when no candidate is taken. An
    // open that fails after its query passed ends the search at once.
    for (const audio::Format& candidate : outputCandidates(sound)) {
        refused = soundCard().queryOutput(candidate);
        if (!refused.ok())
            continue;
        audio::OpenResult<audio::OutputDevice> opened = soundCard().openOutput(candidate);
        if (!opened) {
            soundTrouble().noOutput(opened.status);
            return hardwareFailure(opened.status);
        }
        output_ = std::move(opened.device);
        outputFor_ = sound;
        return {};
    }
    soundTrouble().noOutput(refused);
    return hardwareFailure(refused);
}

void Playback::start(std::unique_ptr<FrameFeed> feed, std::int64_t from, std::int64_t to)
{
    halt();
    ++serial_;
    from_ = from;
    to_ = to;
    auto pump = std::make_unique<FramePump>(*output_, std::move(feed), [this, serial = serial_] {
        handOver_.post([this, serial] {
            if (serial == serial_ && pump_)
                finish();
        });
    });
    // A pump that cannot start (no thread to be had) is no play under way.
    pump->start();
    pump_ = std::move(pump);
}

std::int64_t Playback::position() const
{
    // Between plays this is to_, the end the last play was given.
    return pump_ ? from_ + static_cast<std::int64_t>(pump_->framesHeard()) : to_;
}

std::int64_t Playback::halt()
{
    if (!pump_)
        return to_;
    pump_->stop();
    // Read after stop(), when framesHeard no longer changes.
    const std::int64_t reached = position();
    pump_.reset();
    ++serial_;
    return reached;
}

void Playback::finish()
{
    const FramePump::Result result = pump_->result();
    End end;
    end.trouble = result.trouble;
    end.why = result.why;
    // A clean end has reached to_; after a failure, halt stops the pump and gives how far it got.
    end.reached = result.trouble == FramePump::Trouble::None ? to_ : halt();
    pump_.reset();
    ++serial_;
    ended_(end);
}

void Playback::waitUntilEnded()
{
    if (!pump_)
        return;
    pump_->waitUntilEnded();
    // The pump's own post may still arrive later; the serial bump in finish makes it stale.
    finish();
}

void Playback::close()
{
    halt();
    output_.reset();
}

} // namespace lentaro::mci
