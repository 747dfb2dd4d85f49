// The transport of the current device: its time format, the position label and scroll bar with
// seeking by dragging, the play/stop toggle, and the events of the wave device, where a looping
// play starts its next round and an analog loop recording is saved.
#include "mainwindow/frmMain.h"
#include "mainwindow/ignoring_errors.h"

#include "app/messages.h"
#include "app/program_state.h"
#include "app/time_texts.h"
#include "mainwindow/live_update.h"
#include "mainwindow/tms_text.h"
#include "platform/mci/MMControl.h"
#include "trace/runtime_error.h"
#include "trace/trace_scope.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace lentaro {

namespace {

constexpr char module[] = "main form";
// Time-format code that tmsf() gives the current device, in contrast to the 0 that ms() sets.
constexpr int tmsfFormat = 10;
constexpr int succeeded = 1; // the Done code of a command that finished

// Pads to at least two digits, for example 5 becomes "05"; 135 keeps all three digits.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The looping flag: WaveControl_Done starts the next round only while it is on.
bool playStateOn()
{
    return programState().gvPlayState.state().toBool();
}

} // namespace

// Qt makes a separate connection on each connect call, so calling this twice would run every slot
// twice per signal.
void frmMain::connectTransport()
{
    // Kept so sbTrackPos_Change can tell a drag released where it started.
    connect(sbTrackPos, &QScrollBar::sliderPressed, this,
            [this] { dragStartValue_ = sbTrackPos->value(); });
    connect(sbTrackPos, &QScrollBar::sliderMoved, this, &frmMain::sbTrackPos_Scroll);
    // Qt reports a drag's values while it runs; the drag's end is the change that seeks.
    connect(sbTrackPos, &QScrollBar::sliderReleased, this, &frmMain::sbTrackPos_Change);
    connect(WaveControl, &mci::MMControl::done, this, &frmMain::WaveControl_Done);
    connect(WaveControl, &mci::MMControl::playClick, this, &frmMain::WaveControl_PlayClick);
    connect(WaveControl, &mci::MMControl::pauseClick, this, &frmMain::WaveControl_PauseClick);
    connect(WaveControl, &mci::MMControl::stopClick, this, &frmMain::WaveControl_StopClick);
    connect(WaveControl, &mci::MMControl::prevClick, this, &frmMain::WaveControl_PrevClick);
    connect(WaveControl, &mci::MMControl::statusUpdate, this, &frmMain::WaveControl_StatusUpdate);
    connect(WaveControl, &mci::MMControl::gotFocus, this, &frmMain::WaveControl_GotFocus);
}

// Format 0 gives positions in milliseconds, which mmss and the division by 1000 in updatePosition
// expect.
void frmMain::ms()
{
    TraceScope trace(module, "Sub ms");
    trace.run([&] { state_.currentMMControl()->setTimeFormat(0); });
}

// Sets the format with waiting on; a failure leaves the format as it was, with no error raised.
void frmMain::tmsf()
{
    ignoringErrors([&] {
        state_.currentMMControl()->setWait(true);
        state_.currentMMControl()->setTimeFormat(tmsfFormat);
    });
}

void frmMain::updatePosition()
{
    TraceScope trace(module, "Sub updatePosition");
    trace.run([&] {
        ProgramState& program = programState();
        if (state_.cdView) {
            tmsf();
            const int position = CDControl->position();
            // 1 is what the device answers before it knows where it is.
            if (position != 1)
                txtCurrentPosition->setText(cd().toTMS(position));
            const QString label = txtCurrentPosition->text();
            // The label's first two characters are the track number, for example "03" gives track
            // 3.
            const int track = label.left(2).toInt();
            loops().highlightLoopPoint();
            // Switches only when track highlighting is on and the label names another track than
            // the current one.
            if (cd().trackHighlighting() && program.gvCurrentTrack != track)
                cd().switchToTrack(track);
            ignoringErrors([&] { sbTrackPos->setValue(minutes(label) * 60 + seconds(label)); });
            return;
        }
        ms();
        // In SlowPlay the label and scroll bar are left alone here; only the wave view below is
        // updated.
        if (!program.gvSlowMode) {
            const int position = WaveControl->position();
            txtCurrentPosition->setText(mmss(position));
            loops().highlightLoopPoint();
            // Milliseconds to whole seconds for the thumb, for example 83500 becomes 83.
            sbTrackPos->setValue(position / 1000);
        }
        if (waveView().isOpen()) {
            ms();
            waveView().showPlayPosition(WaveControl->position());
        }
    });
}

void frmMain::sbTrackPos_Scroll(int value)
{
    TraceScope trace(module, "Sub sbTrackPos_Scroll", {{"value", value}});
    trace.run([&] {
        // Marks that a drag is running, so only a release that follows a move seeks.
        trackPosScrolling_ = true;
        // Position reports would move the thumb under the mouse.
        state_.currentMMControl()->setUpdateInterval(0);
        // For example value 135 gives "02:15"; in the CD view the label's first three characters,
        // such as "03:", are kept in front, giving "03:02:15".
        const QString time = twoDigits(value / 60) + QLatin1Char(':') + twoDigits(value % 60);
        if (state_.cdView)
            txtCurrentPosition->setText(txtCurrentPosition->text().left(3) + time);
        else
            txtCurrentPosition->setText(time);
    });
}

void frmMain::sbTrackPos_Change()
{
    TraceScope trace(module, "Sub sbTrackPos_Change");
    trace.run([&] {
        // A press and release with no move never ran the scroll handler, so nothing was paused and
        // there is nothing to do.
        if (!trackPosScrolling_)
            return;
        trackPosScrolling_ = false;
        mci::MMControl* device = state_.currentMMControl();
        // A drag let go where it began leaves the play as it was.
        if (sbTrackPos->value() != dragStartValue_) {
            // Stop waits until it is done, so the new start is set on a stopped device; Play below
            // runs without waiting, so this returns at once.
            device->setWait(true);
            device->setCommand(QStringLiteral("Stop"));
            if (state_.cdView) {
                tmsf();
                // The CD start comes from the label as the scroll handler wrote it, track
                // included, converted by to4byte.
                CDControl->setFrom(to4byte(txtCurrentPosition->text()));
            } else {
                // Seconds on the bar become milliseconds for the wave device, for example 83
                // becomes 83000.
                WaveControl->setFrom(sbTrackPos->value() * 1000);
            }
            device->setWait(false);
            device->setCommand(QStringLiteral("Play"));
            programState().gvLoopHighlight = true;
        }
        // Reports resume whether or not a seek happened, undoing the pause set while dragging.
        device->setUpdateInterval(liveUpdateInterval);
    });
}

void frmMain::togglePlayState()
{
    TraceScope trace(module, "Sub togglePlayState");
    trace.run([&] {
        ProgramState& program = programState();
        // The first pass sounds from the engine, not from the device: stopping is stopping it.
        if (program.gvSlowMode && loops().passRunning()) {
            program.gvPlayState.setState(false);
            loops().stopLivePass();
            showPlayStatus();
            return;
        }
        mci::MMControl* device = state_.currentMMControl();
        // A first pass stopped before its end left no slowed file open to replay: play starts the
        // slowed loop again, as Play Selected Loop does.
        if (program.gvSlowMode && !playStateOn()
            && device->mode() == static_cast<int>(mci::Mode::NotOpen)) {
            loops().btnLoopPlay_Click();
            return;
        }
        if (playing() || playStateOn()) {
            // Clearing the looping flag first keeps the Done that follows the stop from starting
            // another round.
            if (playStateOn())
                program.gvPlayState.setState(false);
            device->setWait(true);
            device->setCommand(QStringLiteral("Stop"));
            // Reports stop along with the play; showPlayStatus below updates the text once.
            device->setUpdateInterval(0);
            showPlayStatus();
            return;
        }
        // Only "SlowPlay" repeats a play: the wave device's Done starts the next round.
        if (program.gvSlowMode)
            program.gvPlayState.setState(true);
        device->setWait(false);
        device->setCommand(QStringLiteral("Play"));
        device->setUpdateInterval(liveUpdateInterval);
        program.gvLoopHighlight = true;
        showPlayStatus();
    });
}

void frmMain::showPlayStatus()
{
    // A stopped device sends no more reports: the text is brought up to date here, at once.
    if (state_.currentMMControl() != WaveControl)
        return;
    // In SlowPlay a playing device shows the loop's speed; everything else falls to
    // updateWaveStatus.
    if (programState().gvSlowMode && playing())
        showLoopPlaying();
    else
        updateWaveStatus();
}

void frmMain::showLoopPlaying()
{
    pnlMsg->setText(QStringLiteral("Playing loop at ") + QString::number(state_.slowDownPercent())
                    + QStringLiteral("% of original speed."));
}

void frmMain::updateWaveStatus()
{
    TraceScope trace(module, "Sub updateWaveStatus");
    trace.run([&] {
        const QString text = QStringLiteral("Wave file ") + WaveControl->fileName();
        if (programState().gvSlowMode) {
            // In SlowPlay: playing updates the position; stopped with the looping flag off shows
            // paused; stopped with the flag still on, between rounds, leaves the text as it is.
            if (playing())
                ignoringErrors([&] { updatePosition(); });
            else if (!playStateOn())
                pnlMsg->setText(QStringLiteral("SlowPlay paused"));
        } else if (playing()) {
            pnlMsg->setText(text + QStringLiteral(" playing"));
            ignoringErrors([&] { updatePosition(); });
        } else {
            pnlMsg->setText(text);
        }
    });
}

void frmMain::WaveControl_Done(int NotifyCode)
{
    TraceScope trace(module, "Sub WaveControl_Done", {{"NotifyCode", NotifyCode}});
    trace.run([&] {
        ProgramState& program = programState();
        // The next round starts only for a command that finished, while looping, and never while a
        // recording is taken.
        if (playStateOn() && NotifyCode == succeeded && !program.gvRecordingInProgress) {
            if (program.gvSlowMode && waveView().isOpen())
                waveView().mnuRefresh_Click();
            loops().playLoop(false);
        }
        // The end of a recording saves it, switches to SlowPlay and, with automatic slowing on,
        // plays the new loop.
        if (program.gvRecordingInProgress) {
            saveRecording();
            changeToMode(QStringLiteral("SlowPlay"), false);
            if (program.gvAutoSlow)
                loops().btnLoopPlay_Click();
        } else {
            WaveControl->setWait(false);
            WaveControl->setEnabled(true);
        }
    });
}

// Throws a RuntimeError when Save or Close fails; after a failed Save the device is still closed
// before the throw.
void frmMain::saveRecording()
{
    // Whichever way the saving ends, the progress window goes and the main window is usable.
    struct SavingEnds {
        ~SavingEnds()
        {
            programState().gvRecordingInProgress = false;
            Message2(QStringLiteral("off"));
        }
    };
    // Its destructor runs on a throw too, clearing the recording flag and the progress message.
    const SavingEnds ends;
    WaveControl->setWait(true);
    Message2(QStringLiteral("Saving file..."));
    const auto failedWith = [this] {
        return RuntimeError(WaveControl->error(), WaveControl->errorMessage());
    };
    WaveControl->setCommand(QStringLiteral("Save"));
    if (WaveControl->error() != mci::errors::none) {
        // The error is read before Close, since Close's own result replaces the device's error.
        const RuntimeError saveFailed = failedWith();
        WaveControl->setWait(true);
        WaveControl->setCommand(QStringLiteral("Close"));
        throw saveFailed;
    }
    WaveControl->setWait(true);
    WaveControl->setCommand(QStringLiteral("Close"));
    if (WaveControl->error() != mci::errors::none)
        throw failedWith();
}

void frmMain::WaveControl_PlayClick(bool&)
{
    TraceScope trace(module, "Sub WaveControl_PlayClick");
    trace.run([&] {
        WaveControl->setWait(false);
        programState().gvLoopHighlight = true;
    });
}

void frmMain::WaveControl_PauseClick(bool&)
{
    TraceScope trace(module, "Sub WaveControl_PauseClick");
    trace.run([&] {
        // Pausing clears the looping flag so the Done that follows does not start a new round.
        WaveControl->setWait(false);
        programState().gvPlayState.setState(false);
    });
}

void frmMain::WaveControl_StopClick(bool&)
{
    TraceScope trace(module, "Sub WaveControl_StopClick");
    trace.run([&] { programState().gvPlayState.setState(false); });
}

void frmMain::WaveControl_PrevClick(bool&)
{
    TraceScope trace(module, "Sub WaveControl_PrevClick");
    trace.run([&] { WaveControl->setWait(false); });
}

void frmMain::WaveControl_StatusUpdate()
{
    TraceScope trace(module, "Sub WaveControl_StatusUpdate");
    trace.run([&] {
        // While recording, the status line is left to the recording's own messages.
        if (!programState().gvRecordingInProgress)
            updateWaveStatus();
    });
}

void frmMain::WaveControl_GotFocus()
{
    TraceScope trace(module, "Sub WaveControl_GotFocus");
    trace.run([&] {
        // Focus that lands on the wave control moves on to Start New Loop while that button is
        // shown.
        if (!cmdStartNewLoop->isHidden())
            cmdStartNewLoop->setFocus();
    });
}

} // namespace lentaro
