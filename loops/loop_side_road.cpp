// The slow-down road's way out: Transform, the loop button, and starting an engine pass over
// temp.wav at the current speed and pitch (or replaying the finished one).
#include "loops/loop_side.h"

#include "app/engine_runner.h"
#include "app/messages.h"
#include "app/own_error_box.h"
#include "app/program_state.h"
#include "app/web_addresses.h"
#include "app/working_files.h"
#include "loops/loop_capture.h"
#include "mainwindow/expansion_factor.h"
#include "mainwindow/ignoring_errors.h"
#include "mainwindow/main_state.h"
#include "mainwindow/tagged_timer.h"
#include "platform/forms/prompts.h"
#include "platform/forms/screen_cursor.h"
#include "platform/mci/MMControl.h"
#include "trace/trace_scope.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace lentaro {

namespace {

constexpr char module[] = "main form";
// The analysis window every pass asks the engine for.
constexpr int windowMode = 1;
constexpr int graphUpdateMs = 100;
// Update interval restored after showTrim, which runs with updates set to 0 so the trim is shown
// without position updates in between.
constexpr int loopUpdateMs = 500;

const QString transformNeedsALoop = QStringLiteral(
    "The Transform button plays the current loop back at a slower rate. In order to use this "
    "feature, you must first create at least one loop point using the Make Loop Point button.");
const QString noLoopPoints = QStringLiteral(
    "There are no loop points created. Please make at least one loop point before continuing");

} // namespace

// Builds the failure message, adding the engine's text in parentheses only when it is non-empty:
// result 7 with empty text gives "…failed with error code 7. Please try again…", and with text
// "busy" gives "…error code 7 (busy). Please try again…".
QString slowdownFailedText(std::int32_t result, const QString& engineText)
{
    return QStringLiteral("The slowdown process failed with error code ") + QString::number(result)
           + (engineText.isEmpty() ? QString()
                                   : QStringLiteral(" (") + engineText + QLatin1Char(')'))
           + QStringLiteral(". Please try again. If that doesn't work, please contact ")
           + supportEmailAddress + QStringLiteral(". Thanks.");
}

// Entry to the slow-down road. It needs at least one loop row and a current row, restores that
// loop's stored speed and the track's or wave file's stored pitch, and then hands over to the loop
// capture.
void LoopSideOfMain::cmdSlowPlay_Click()
{
    TraceScope trace(module, "Sub cmdSlowPlay_Click");
    trace.run([&] {
        MainState& state = c_.state;
        // Cleared first, so the next playSlowDownLoop starts a new pass instead of replaying the
        // slowed file of an earlier loop.
        programState().gvSlowedFileReady = false;
        host_->graphicEnableToggle(false);
        if (host_->playing()) {
            state.currentMMControl()->setWait(true);
            state.currentMMControl()->setCommand(QStringLiteral("Stop"));
        }
        if (rows_.count() == 0) {
            forms::MsgBox(transformNeedsALoop);
            return;
        }
        // saveCurrentStatus has already told the user when no row is current.
        if (!saveCurrentStatus())
            return;
        // The restored values are no change of speed or pitch by the user.
        state.setSlowDownPercent(lstPct());
        state.setPitchChange(lstPitchChange());
        showSpeedAndPitch();
        loopCapture().recordCurrentLoop();
    });
}

// The file name and views are saved even when no row is current. prevStartTime and prevRowKey_ are
// set only on success, and saveCurrentPct later writes the speed to the row named by prevRowKey_.
bool LoopSideOfMain::saveCurrentStatus()
{
    TraceScope trace(module, "Function saveCurrentStatus");
    return trace.run(false, [&] {
        MainState& state = c_.state;
        state.savedWaveFileName = c_.WaveControl.fileName();
        state.savedCurrentView = state.currentView();
        state.savedCdView = state.cdView;
        if (rows_.currentRow() == LoopRows::noRow) {
            forms::MsgBox(noLoopPoints);
            return false;
        }
        state.prevStartTime = rows_.field(QStringLiteral("startTime")).toInt();
        prevRowKey_ = rows_.currentKey();
        return true;
    });
}

// In slow mode, Play goes to the slow-down road. Otherwise it stops any playing device, marks the
// state as playing and plays the current loop. Any exception ends in the error box and never
// leaves this method.
void LoopSideOfMain::btnLoopPlay_Click()
{
    TraceScope trace(module, "Sub btnLoopPlay_Click");
    try {
        ProgramState& program = programState();
        if (program.gvSlowMode) {
            playSlowDownLoop();
            return;
        }
        mci::MMControl& device = *c_.state.currentMMControl();
        if (host_->playing()) {
            device.setWait(true);
            device.setCommand(QStringLiteral("Stop"));
        }
        program.gvPlayState.setState(true);
        program.gvLoopHighlight = false;
        // While recording, the trim is not redrawn and the update interval is left alone.
        if (!program.gvRecordingInProgress) {
            device.setUpdateInterval(0);
            showTrim();
            device.setUpdateInterval(loopUpdateMs);
        }
        playLoop(true);
    } catch (...) {
        showOwnErrorBox(RuntimeError::fromCurrentException(), "btnLoopPlay_Click");
    }
}

// Two cases. When the slowed file is ready, it replays it, covering the whole file if the wave
// view is closed. Otherwise it starts a new pass, and only after a successful start does it store
// the speed and pitch for this loop and track.
void LoopSideOfMain::playSlowDownLoop()
{
    TraceScope trace(module, "Sub playSlowDownLoop");
    try {
        ProgramState& program = programState();
        MainState& state = c_.state;
        mci::MMControl& wave = c_.WaveControl;
        if (program.gvSlowedFileReady) {
            if (!host_->isWaveViewOpen()) {
                wave.setFrom(0);
                wave.setTo(wave.length());
            }
        } else {
            setupTrimFormsForSlowdown();
            // Speeds below slowestPercent are raised to it before the factor is taken.
            state.setSlowDownPercent(std::max(state.slowDownPercent(), slowestPercent));
            // The engine's time factor is the inverse of the speed share: 50% gives 2.0 (twice as
            // long), and 200% gives 0.5.
            const double factor = 100.0 / state.slowDownPercent();
            const double pitchfactor = calcPitchFactor();
            // If temp.wav is missing, no pass is tried. On either failure the play state goes back
            // to not playing and nothing is stored.
            if (!TempWavPresent() || !slowItDown(factor, pitchfactor)) {
                program.gvPlayState.setState(false);
                if (program.gvSlowMode)
                    host_->updateWaveStatus();
                return;
            }
            saveCurrentPct();
            saveCurrentPitchChange();
        }
        host_->showLoopPlaying();
        wave.setUpdateInterval(host_->isWaveViewOpen() ? graphUpdateMs : 0);
        program.gvPlayState.setState(true);
        // Right after a new pass has started, gvSlowedFileReady is false (doKVslowdown clears it),
        // so nothing plays here; the replay waits for the pass's end.
        if (program.gvSlowedFileReady)
            playLoop(false, wave.from(), wave.to());
        host_->graphicEnableToggle(program.gvSlowedFileReady);
        focusWaveView();
    } catch (...) {
        showOwnErrorBox(RuntimeError::fromCurrentException(), "playSlowDownLoop");
        forms::setScreenMousePointer(Qt::ArrowCursor);
    }
}

void LoopSideOfMain::focusWaveView()
{
    if (c_.cmdGraphic.isVisible() && c_.cmdGraphic.isEnabled())
        c_.cmdGraphic.setFocus();
}

// Turns cents into a frequency ratio of 2^(cents/1200): 1200 gives 2.0, -1200 gives 0.5, and 700
// gives about 1.498. Zero returns exactly 1.0, which is also the fallback when the trace catches
// an error.
double LoopSideOfMain::calcPitchFactor()
{
    TraceScope trace(module, "Function calcPitchFactor");
    return trace.run(1.0, [&] {
        const int cents = c_.state.pitchChange();
        return cents == 0 ? 1.0 : std::pow(2.0, (cents / 100.0) / 12.0);
    });
}

int LoopSideOfMain::calcBands()
{
    TraceScope trace(module, "Function calcBands");
    return trace.run(0, [&] {
        // A quality outside 1..3 would ask the engine for a size it does not have.
        const int quality = std::clamp(programState().gvSoundQuality, 1, 3);
        // A quality of 1, 2 or 3 gives 512, 1024 or 2048.
        return 256 << quality;
    });
}

bool LoopSideOfMain::TempWavPresent()
{
    TraceScope trace(module, "Function TempWavPresent");
    return trace.run(false, [&] {
        if (QFile::exists(tempWav()))
            return true;
        forms::MsgBox(QStringLiteral(
            "Recording did not succeed. Please switch Recording settings and try again."));
        return false;
    });
}

// Closes the wave control and stops the engine, then starts a pass. PALLOMI_DONE means it started.
// PALLOMI_NOT_DONE leaves the road idle. Any other code shows the failure text and switches to CD
// mode.
bool LoopSideOfMain::slowItDown(double factor, double pitchfactor)
{
    TraceScope trace(module, "Function slowItDown",
                     {{"factor", factor}, {"pitchfactor", pitchfactor}});
    return trace.run(false, [&] {
        const bool rendered = !programState().gvRealtime;
        std::int32_t r = PALLOMI_NOT_DONE;
        {
            // The wait cursor and the progress text appear only for a rendered (not real-time)
            // pass, and the cursor scope ends before any message box below.
            const forms::ScopedScreenPointer hourglass(rendered ? Qt::WaitCursor : Qt::ArrowCursor);
            if (rendered) {
                c_.pnlMsg.setText(QStringLiteral("Changing selection speed and/or pitch..."));
                // Events run here, before the pass starts, so the progress text is painted. From
                // the start call to the pass count below, no events run.
                QCoreApplication::processEvents();
            }
            mci::MMControl& wave = c_.WaveControl;
            if (!wave.fileName().isEmpty()) {
                wave.setWait(true);
                wave.setCommand(QStringLiteral("Close"));
            }
            ignoringErrors([&] { stopDLL(); });
            r = doKVslowdown(factor, pitchfactor);
        }
        if (r == PALLOMI_DONE)
            return true;
        if (r == PALLOMI_NOT_DONE) {
            // The runner has said why; the road is idle and Play tries again.
            Message2(QStringLiteral("off"));
            c_.tmrLoopDLL.Tag.clear();
            return false;
        }
        forms::MsgBox(slowdownFailedText(r, QString()));
        host_->changeToMode(QStringLiteral("CD"));
        return false;
    });
}

// Deletes the old tempslow.wav, then describes the pass over temp.wav with the given factors and
// starts it. A started pass is counted, and whether it was rendered is recorded. If the trace
// catches an error, the result is PALLOMI_NOT_DONE.
int LoopSideOfMain::doKVslowdown(double factor, double pitchfactor)
{
    TraceScope trace(module, "Function doKVslowdown",
                     {{"factor", factor}, {"pitchfactor", pitchfactor}});
    return trace.run(int(PALLOMI_NOT_DONE), [&] {
        ProgramState& program = programState();
        const QString output = tempSlowWav();
        ignoringErrors([&] { QFile::remove(output); });
        EnginePass pass;
        pass.inputPath = tempWav();
        pass.pitchFactor = pitchfactor;
        pass.timeFactor = factor;
        // If calcBands fails, fftSize keeps the value EnginePass starts with.
        ignoringErrors([&] { pass.fftSize = static_cast<std::int16_t>(calcBands()); });
        pass.windowMode = windowMode;
        pass.outputPath = output;
        pass.realTime = program.gvRealtime ? 1 : 0;
        pass.channelChoice = static_cast<std::int16_t>(program.gvChannelToTransform);
        program.gvSlowedFileReady = false;
        // The loop timer is stopped and tagged "LOOP" before the start; a PALLOMI_NOT_DONE result
        // makes slowItDown clear the tag again.
        c_.tmrLoopDLL.stop();
        c_.tmrLoopDLL.Tag = QStringLiteral("LOOP");
        if (!program.gvRealtime)
            Message2(QStringLiteral("Changing loop speed and/or pitch."), QStringLiteral("KV"));
        const std::int32_t result = engineRunner().start(pass);
        // Counted before any event runs: its end may be the next one handed over. No events run
        // here either: a short pass's end, handed over at once, replays only after the road has
        // set up what the replay needs.
        if (result == PALLOMI_DONE) {
            passes_.started();
            renderedPass_ = !program.gvRealtime;
        }
        return static_cast<int>(result);
    });
}

} // namespace lentaro
