/*
 * Issues the commands in order: play then pause the device, cue the recorder, start recording,
 * then play the span again.
 */
#include "app/record_while_playing.h"

#include "platform/mci/MMControl.h"

namespace lentaro {

void recordWhilePlaying(mci::MMControl& device, mci::MMControl& recorder, int from, int to)
{
    device.setFrom(from);
    device.setTo(to);
    device.setNotify(false);
    device.setWait(false);
    device.setCommand(QStringLiteral("Play"));
    device.setWait(true);
    device.setCommand(QStringLiteral("Pause"));
    recorder.setWait(true);
    recorder.setNotify(false);
    recorder.setCommand(QStringLiteral("Cue"));
    recorder.setWait(false);
    // Only the final Record and Play notify, so only their ends are reported.
    recorder.setNotify(true);
    recorder.setCommand(QStringLiteral("Record"));
    device.setWait(false);
    device.setNotify(true);
    device.setFrom(from);
    device.setTo(to);
    device.setCommand(QStringLiteral("Play"));
}

} // namespace lentaro
