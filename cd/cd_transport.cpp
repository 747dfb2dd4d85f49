// The track procedures and the CD control's events.
#include "cd/cd_transport.h"

#include "app/program_state.h"
#include "app/time_texts.h"
#include "cd/cd_side_host.h"
#include "cd/mci_helpers.h"
#include "mainwindow/ignoring_errors.h"
#include "mainwindow/live_update.h"
#include "mainwindow/main_state.h"
#include "platform/cd/digital_reader.h"
#include "platform/forms/prompts.h"
#include "platform/forms/screen_cursor.h"
#include "platform/mci/MMControl.h"
#include "trace/trace_scope.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace lentaro {

namespace {

constexpr char module[] = "main form";
// Time formats for the CD control: milliseconds for lengths and From points,
// tracks/minutes/seconds/frames for playing and for reading the current track.
constexpr int msFormat = 0;
constexpr int tmsfFormat = 10;
constexpr int succeeded = 1; // the Done code of a command that finished
// playFromTrack gives Play up to this many tries before it shows the error.
constexpr int playAttempts = 5;
// trackHighlighting is true only once more than 10 seconds have passed since the last typing
// stamp.
constexpr auto highlightingPause = std::chrono::seconds(10);

// The number the text starts with, as far as its digits go; 0 without any.
int leadingNumber(const QString& text)
{
    // Counts leading digits only: "03:01:22" gives 3, and "Track" gives 0 because the empty left
    // part converts to 0.
    int digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    return text.left(digits).toInt();
}

bool playStateOn()
{
    // The shared play state, read as a flag. While it is set, a play that finishes restarts the
    // loop and the status reads Looping.
    return programState().gvPlayState.state().toBool();
}

// The two messages that showPlayEnded takes as the CD's own play status; any other text in pnlMsg
// is left alone.
const QString loopingText = QStringLiteral("Looping");
const QString cdPlayingText = QStringLiteral("CD playing");

} // namespace

CdTransport::CdTransport(const CdSideControls& controls, CdSideHost& host, cd::DigitalReader& ACD1,
                         std::function<void()> trackRowShown, std::function<void()> showDiscStatus)
    : c_(controls),
      host_(host),
      ACD1_(ACD1),
      trackRowShown_(std::move(trackRowShown)),
      showDiscStatus_(std::move(showDiscStatus))
{
    // The window is the context of each connection, so the handlers stop being called once the
    // window is destroyed.
    mci::MMControl* cd = &c_.CDControl;
    QObject::connect(cd, &mci::MMControl::done, &c_.window,
                     [this](int code) { CDcontrol_Done(code); });
    QObject::connect(cd, &mci::MMControl::ejectClick, &c_.window,
                     [this](bool& cancel) { CDControl_EjectClick(cancel); });
    QObject::connect(cd, &mci::MMControl::gotFocus, &c_.window, [this] { CDControl_GotFocus(); });
    QObject::connect(cd, &mci::MMControl::nextClick, &c_.window,
                     [this](bool& cancel) { CDControl_NextClick(cancel); });
    QObject::connect(cd, &mci::MMControl::pauseClick, &c_.window,
                     [this](bool& cancel) { CDControl_PauseClick(cancel); });
    QObject::connect(cd, &mci::MMControl::playClick, &c_.window,
                     [this](bool& cancel) { CDControl_PlayClick(cancel); });
    QObject::connect(cd, &mci::MMControl::prevClick, &c_.window,
                     [this](bool& cancel) { CDControl_PrevClick(cancel); });
    QObject::connect(cd, &mci::MMControl::statusUpdate, &c_.window,
                     [this] { CDControl_StatusUpdate(); });
    QObject::connect(cd, &mci::MMControl::stopClick, &c_.window,
                     [this](bool& cancel) { CDControl_StopClick(cancel); });
    showTracksGrid();
}

int CdTransport::trackLengthMs(int trk)
{
    TraceScope trace(module, "Function trackLengthMs", {{"trk", trk}});
    return trace.run(0, [&] {
        // On the CD control itself: the current view's control may be the wave device.
        mci::MMControl& cd = c_.CDControl;
        // Milliseconds are set first so that trackLength comes back in ms for the track just set;
        // the control stays in millisecond format afterwards.
        cd.setTimeFormat(msFormat);
        cd.setTrack(trk);
        return cd.trackLength();
    });
}

QString CdTransport::trackLengthMMSS(int trk)
{
    TraceScope trace(module, "Function trackLengthMMSS", {{"trk", trk}});
    // Goes through trackLengthMs, so it also leaves the CD control in millisecond format.
    return trace.run(QString(), [&] { return mmss(trackLengthMs(trk)); });
}

bool CdTransport::trackHighlighting()
{
    TraceScope trace(module, "Function trackHighlighting");
    return trace.run(false, [&] { return host_.sinceTyping() > highlightingPause; });
}

void CdTransport::switchToTrack(int x)
{
    TraceScope trace(module, "Sub switchToTrack", {{"x", x}});
    trace.run([&] {
        highlightTrackInGrid(x);
        const QString length = trackLengthMMSS(x);
        // left(5) keeps at most five characters of the length text.
        c_.pnlTrackLength.setText(QStringLiteral("Track %1 Length: ").arg(x) + length.left(5));
        // Prefixing "00:" gives hours:minutes:seconds text, so minutes and seconds read the right
        // fields; a length reading 04:37 gives a maximum of 4*60+37 = 277.
        const QString asTms = QStringLiteral("00:") + length;
        c_.sbTrackPos.setMaximum(minutes(asTms) * 60 + seconds(asTms));
        c_.sbTrackPos.setValue(0);
        mci::MMControl& cd = c_.CDControl;
        // From is set to the track's start in milliseconds, so the next Play starts there; Wait is
        // set before each step so it completes before the next step reads the control.
        cd.setTimeFormat(msFormat);
        cd.setWait(true);
        cd.setTrack(x);
        cd.setWait(true);
        cd.setFrom(cd.trackPosition());
        cd.setWait(false);
    });
}

void CdTransport::playFromTrack(int x)
{
    TraceScope trace(module, "Sub playFromTrack", {{"x", x}});
    trace.run([&] {
        mci::MMControl& cd = c_.CDControl;
        // Each try sets the format, track and From again before Play; Play is run in TMSF format.
        for (int attempt = 1;; ++attempt) {
            cd.setWait(true);
            cd.setTimeFormat(tmsfFormat);
            cd.setWait(true);
            cd.setTrack(x);
            cd.setWait(true);
            cd.setFrom(cd.trackPosition());
            cd.setWait(false);
            cd.setCommand(QStringLiteral("Play"));
            // A playing disc reports its position, also after a stop turned the reports off.
            cd.setUpdateInterval(liveUpdateInterval);
            if (cd.error() == mci::errors::none) {
                // switchToTrack then sets the control back to milliseconds and From to the track
                // start while the disc plays, and updates the grid and the length panel.
                switchToTrack(x);
                return;
            }
            if (attempt == playAttempts) {
                // After the fifth failure the error is shown once, and the method returns without
                // throwing.
                forms::MsgBox(QStringLiteral("Multimedia system error ") + cd.errorMessage());
                return;
            }
        }
    });
}

void CdTransport::doNextPrev(const QString& np)
{
    TraceScope trace(module, "Sub doNextPrev", {{"np", np}});
    trace.run([&] {
        mci::MMControl& cd = c_.CDControl;
        // The window takes no second transport action until this one is done, however it ends.
        struct Suspended {
            const CdSideControls& c;
            // The wait cursor lasts as long as suspended and is restored when it is destroyed.
            forms::ScopedScreenPointer hourglass{Qt::WaitCursor};
            explicit Suspended(const CdSideControls& controls) : c(controls)
            {
                c.window.setEnabled(false);
                // Position reports from the current view's control stop while the move runs; the
                // destructor restarts them at the live rate, even when a step throws.
                ignoringErrors([&] { c.state.currentMMControl()->setUpdateInterval(0); });
            }
            ~Suspended()
            {
                c.window.setEnabled(true);
                ignoringErrors(
                    [&] { c.state.currentMMControl()->setUpdateInterval(liveUpdateInterval); });
            }
        } suspended(c_);
        bool wasPlaying = false;
        // wasPlaying is read before the Stop below changes it; it decides between playing from the
        // new track and only moving to it.
        ignoringErrors([&] { wasPlaying = host_.playing(); });
        ignoringErrors([&] {
            cd.setWait(true);
            cd.setCommand(QStringLiteral("Stop"));
        });
        int t = 0;
        ignoringErrors([&] {
            const QString position = c_.txtCurrentPosition.text();
            // "next" at a position starting with 5 on a 12-track disc gives 6, and never more than
            // cd.tracks(). "prev" whose last five characters are 00:00 goes back one track, not
            // below 1; any other "prev" restarts the current track.
            const int p = leadingNumber(position);
            if (np.compare(QLatin1String("next"), Qt::CaseInsensitive) == 0)
                t = std::min(p + 1, cd.tracks());
            else if (np.compare(QLatin1String("prev"), Qt::CaseInsensitive) == 0)
                t = position.right(5) == QLatin1String("00:00") ? std::max(p - 1, 1) : p;
        });
        // t stays 0 when np is neither word or reading the position failed.
        ignoringErrors([&] { moveGridToTrack(t); });
        ignoringErrors([&] { c_.txtCurrentPosition.setText(toTMS(t)); });
        ignoringErrors([&] {
            highlightTrackInGrid(t);
            c_.tgTracks.viewport()->update();
        });
        if (wasPlaying) {
            ignoringErrors([&] { playFromTrack(t); });
            ignoringErrors([&] { host_.updatePosition(); });
        } else {
            ignoringErrors([&] { switchToTrack(t); });
        }
    });
}

void CdTransport::updateCDStatus()
{
    TraceScope trace(module, "Sub updateCDStatus");
    ignoringErrors([&] {
        const ProgramState& program = programState();
        // With nothing playing and slow mode off, only the end of play is handled: the disc status
        // replaces a playing message that no longer holds.
        if (!host_.playing() && !program.gvSlowMode) {
            showPlayEnded();
            return;
        }
        ignoringErrors([&] { host_.updatePosition(); });
        // Said of the CD only while it plays, and not over a recording's status.
        if (program.gvRecordingInProgress
            || c_.CDControl.mode() != static_cast<int>(mci::Mode::Playing))
            return;
        // The CD device plays a data track as silence.
        if (!program.gvSlowMode) {
            mci::MMControl& cd = c_.CDControl;
            cd.setTimeFormat(tmsfFormat);
            // In TMSF format the low byte of the position is the track number.
            const int track = cd.position() & 0xFF;
            // A track that marks_ lists as data plays as silence, so pnlMsg names the data track
            // instead.
            if (marks_->holdsData(track)) {
                c_.pnlMsg.setText(dataTrackPlaying(track));
                return;
            }
        }
        c_.pnlMsg.setText(playStateOn() ? loopingText : cdPlayingText);
    });
}

void CdTransport::showPlayEnded()
{
    const QString shown = c_.pnlMsg.text();
    // Only the side's own playing messages are replaced, and only once the CD has left the playing
    // mode; messages from elsewhere stay.
    if ((shown == loopingText || shown == cdPlayingText)
        && c_.CDControl.mode() != static_cast<int>(mci::Mode::Playing))
        showDiscStatus_();
}

void CdTransport::CDcontrol_Done(int NotifyCode)
{
    TraceScope trace(module, "Sub CDcontrol_Done", {{"NotifyCode", NotifyCode}});
    trace.run([&] {
        ProgramState& program = programState();
        // A play that finishes with the success code restarts the loop while the play state is on,
        // except during a recording, when the end of play stops the wave device instead.
        if (playStateOn() && NotifyCode == succeeded && !program.gvRecordingInProgress)
            host_.playLoop(false);
        if (program.gvRecordingInProgress) {
            // The CD has played the loop the wave device records: the wave device's own Done
            // saves temp.wav.
            program.gvPlayState.setState(false);
            // Wait makes the Stop complete before the message changes.
            c_.WaveControl.setWait(true);
            c_.WaveControl.setCommand(QStringLiteral("Stop"));
            c_.pnlMsg.setText(QStringLiteral("Lentaro"));
        }
        // A stop by Space ends the position reports too: they would not say it.
        showPlayEnded();
    });
}

void CdTransport::CDControl_EjectClick(bool& Cancel)
{
    TraceScope trace(module, "Sub CDControl_EjectClick");
    trace.run([&] {
        // Setting Cancel keeps the control's own eject from running. trayOpened_ alternates on
        // each click: with the digital reader the tray opens or closes through ACD1, otherwise the
        // control's Eject command is sent both ways.
        Cancel = true;
        const bool byReader = programState().gvDigitalRecordingOK;
        if (trayOpened_) {
            trayOpened_ = false;
            if (byReader)
                trayClose();
            else
                c_.CDControl.setCommand(QStringLiteral("Eject"));
        } else {
            trayOpened_ = true;
            if (byReader)
                trayOpen();
            else
                c_.CDControl.setCommand(QStringLiteral("Eject"));
        }
    });
}

void CdTransport::trayOpen()
{
    ACD1_.openTray();
}

void CdTransport::trayClose()
{
    ACD1_.closeTray();
}

void CdTransport::CDControl_GotFocus()
{
    TraceScope trace(module, "Sub CDControl_GotFocus");
    trace.run([&] {
        // Focus moves to the new-loop button whenever it is shown.
        if (!c_.cmdStartNewLoop.isHidden())
            c_.cmdStartNewLoop.setFocus();
    });
}

void CdTransport::CDControl_NextClick(bool& Cancel)
{
    TraceScope trace(module, "Sub CDControl_NextClick");
    trace.run([&] {
        Cancel = true;
        doNextPrev(QStringLiteral("next"));
    });
}

void CdTransport::CDControl_PrevClick(bool& Cancel)
{
    TraceScope trace(module, "Sub CDControl_PrevClick");
    trace.run([&] {
        Cancel = true;
        doNextPrev(QStringLiteral("prev"));
    });
}

void CdTransport::CDControl_PauseClick(bool&)
{
    TraceScope trace(module, "Sub CDControl_PauseClick");
    trace.run([&] {
        // Clearing the play state keeps the control's Done from restarting the loop. Cancel is not
        // set, so the control still pauses.
        programState().gvPlayState.setState(false);
        c_.CDControl.setWait(false);
    });
}

void CdTransport::CDControl_StopClick(bool&)
{
    TraceScope trace(module, "Sub CDControl_StopClick");
    trace.run([&] {
        // As with Pause: the play state is cleared so the Done that follows does not replay the
        // loop, and the control still stops.
        programState().gvPlayState.setState(false);
        c_.CDControl.setWait(false);
    });
}

void CdTransport::CDControl_PlayClick(bool&)
{
    TraceScope trace(module, "Sub CDControl_PlayClick");
    trace.run([&] {
        c_.CDControl.setWait(false);
        // Play also turns on loop highlighting and the position reports that a stop may have
        // turned off.
        programState().gvLoopHighlight = true;
        c_.CDControl.setUpdateInterval(liveUpdateInterval);
    });
}

void CdTransport::CDControl_StatusUpdate()
{
    TraceScope trace(module, "Sub CDControl_StatusUpdate");
    trace.run([&] {
        // A minimised window skips the status work; the first report after it is restored updates
        // the status again.
        if (!c_.window.isMinimized())
            updateCDStatus();
    });
}

} // namespace lentaro
