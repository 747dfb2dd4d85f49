/*
 * Opens the mixer through optionsTargets only when ShowHint returns true; otherwise the lambda
 * returns and nothing opens.
 */
#include "app/recording_mixer.h"

#include "app/hints.h"
#include "app/options_targets.h"
#include "trace/trace_scope.h"

namespace lentaro {

void showRecordingMixer2()
{
    TraceScope trace("CdglobalIntl", "Sub showRecordingMixer2");
    trace.run([&] {
        if (!ShowHint(QStringLiteral("recordingMixerTakesAWhile")))
            return;
        optionsTargets().showMixer();
    });
}

} // namespace lentaro
