/*
 * Cuts the current loop out of the open wave file into temp.wav and moves to slow play.
 * recordCurrentLoop does nothing in the CD view, shows a wait cursor, and changes mode only after
 * extractCurrentLoop reports a cut. extractCurrentLoop takes the in and out points from the loop
 * side, closes the wave control's file, cuts it with wavesection::cut and reopens a file in the
 * control. The service's default, NoCapture, records nothing.
 */
#include "loops/wave_loop_capture.h"

#include "app/program_state.h"
#include "app/storage_trouble.h"
#include "app/working_files.h"
#include "loops/loop_side.h"
#include "mainwindow/expansion_factor.h"
#include "mainwindow/ignoring_errors.h"
#include "mainwindow/main_state.h"
#include "platform/forms/prompts.h"
#include "platform/forms/screen_cursor.h"
#include "platform/mci/MMControl.h"
#include "platform/wavesection/wave_section.h"
#include "trace/error_numbers.h"
#include "trace/runtime_error.h"
#include "trace/trace_scope.h"

#include <QFile>

namespace lentaro {

namespace {

constexpr char module[] = "main form";

class NoCapture : public LoopCapture
{
public:
    void recordCurrentLoop() override {}
};

} // namespace

Service<LoopCapture> loopCapture{madeAtFirstUse<NoCapture>};

WaveLoopCapture::WaveLoopCapture(const LoopSideControls& controls, LoopSideHost& host,
                                 LoopSideOfMain& loops)
    : state_(controls.state), wave_(controls.WaveControl), host_(host), loops_(loops)
{
}

void WaveLoopCapture::recordCurrentLoop()
{
    TraceScope trace(module, "Sub recordCurrentLoop");
    // A cut that fails goes to the caller, which shows it as this procedure's own error.
    if (state_.cdView)
        return;
    const forms::ScopedScreenPointer hourglass(Qt::WaitCursor);
    // A loop not cut stays in the "Wave" view with its file open: a stale or missing temp.wav
    // must not pass for it.
    if (!extractCurrentLoop())
        return;
    host_.changeToMode(QStringLiteral("SlowPlay"), false);
    // With the AutoSlow preference on, the loop starts playing as soon as the mode has changed.
    if (programState().gvAutoSlow)
        loops_.btnLoopPlay_Click();
}

bool WaveLoopCapture::extractCurrentLoop()
{
    TraceScope trace(module, "Sub extractCurrentLoop");
    QString source;
    std::int32_t channels = 0;
    const bool cutTried = trace.run(false, [&] {
        MainState& state = state_;
        // calcInAndOutPoints answers true for points that are wrong and already reported; the cut
        // is then not tried.
        if (loops_.calcInAndOutPoints(state.inPt, state.outPt))
            return false;
        mci::MMControl& wave = wave_;
        source = wave.fileName();
        // With wait set, the close finishes before the file is removed and cut.
        wave.setWait(true);
        wave.setCommand(QStringLiteral("Close"));
        const QString destination = tempWav();
        ignoringErrors([&] {
            // The last loop's temp.wav must not pass for this one's when the cut fails.
            QFile::remove(destination);
            channels = wavesection::cut(QFile::encodeName(source).toStdString(),
                                        QFile::encodeName(destination).toStdString(), state.inPt,
                                        state.outPt);
        });
        // A positive channel count is the sign of a good cut; only then are the count and the
        // expansion factor updated.
        if (channels > 0) {
            state.tempWavChannels = channels;
            expFactorSet(state);
        }
        ignoringErrors([&] {
            // The wave control always reopens a file here: temp.wav after a good cut, the source
            // otherwise.
            wave.setFileName(channels > 0 ? destination : source);
            wave.setWait(true);
            wave.setCommand(QStringLiteral("Open"));
        });
        return true;
    });
    // Returns false when the cut was not tried and true after a good cut; a failed cut goes on
    // below to be explained.
    if (!cutTried || channels > 0)
        return cutTried;
    // A storage problem is shown and the loop counted as not cut; any other failure is thrown.
    if (const QString trouble = storageTrouble(); !trouble.isEmpty()) {
        forms::MsgBox(QStringLiteral("The loop could not be cut out of %1 into temp.wav, because "
                                     "%2.")
                          .arg(source, trouble),
                      forms::Buttons::OkOnly, forms::Icon::Exclamation);
        return false;
    }
    throw RuntimeError(errorNumbers::pathFileAccess,
                       QStringLiteral("The loop could not be cut out of ") + source + '.');
}

} // namespace lentaro
