/*
 * Sets the sound layer up at start: the trace settings decide whether the sound libraries' own
 * messages are shown, and an audio choice the layer does not know is reported in one warning box
 * before the run goes on.
 */
#include "app/sound_setup.h"

#include "platform/audio/devices.h"
#include "platform/forms/prompts.h"
#include "trace/trace_runtime.h"
#include "trace/trace_scope.h"

namespace lentaro {

namespace {

constexpr char module[] = "startingproc";

} // namespace

void setUpSound()
{
    TraceScope trace(module, "Sub setUpSound");
    trace.run([&] {
        const TraceSettings& settings = TraceRuntime::current().settings();
        // Any one of the three ways of writing a trace is enough; with none of them, the
        // libraries' messages are not shown.
        audio::showSoundSystemMessages(settings.writeToDisk || settings.captureToDisk
                                       || settings.circularLog);
        const audio::Status unknown = audio::unknownAudioChoice();
        // A choice the layer knows needs no message.
        if (unknown.ok())
            return;
        forms::MsgBox(QStringLiteral("The sound setting is not followed: %1. Lentaro plays and "
                                     "records through the desktop's sound devices, as if "
                                     "LENTARO_AUDIO were unset; LENTARO_AUDIO=null works "
                                     "without sound.")
                          .arg(QString::fromStdString(unknown.detail)),
                      forms::Buttons::OkOnly, forms::Icon::Exclamation);
    });
}

} // namespace lentaro
