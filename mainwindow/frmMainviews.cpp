// The main window's three views and the one table that lays each out.
#include "mainwindow/frmMain.h"
#include "mainwindow/ignoring_errors.h"

#include "app/messages.h"
#include "app/program_state.h"
#include "app/time_texts.h"
#include "app/window_helpers.h"
#include "mainwindow/live_update.h"
#include "platform/forms/screen_cursor.h"
#include "platform/mci/MMControl.h"
#include "trace/trace_scope.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QWindowStateChangeEvent>

namespace lentaro {

namespace {

constexpr char module[] = "main form";
// Compares without case, so "cd", "Cd" and "CD" all name the CD view.
bool isMode(const QString& theMode, const char* name)
{
    return theMode.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The wait flag is set again just before each command sent through here.
void send(mci::MMControl* device, const char* command)
{
    device->setWait(true);
    device->setCommand(QString::fromLatin1(command));
}

} // namespace

// The order of steps is fixed. Slow play is stopped, the play state is cleared, any recording is
// stopped and the current device is suspended; then the view is set up, flags and widgets are
// adjusted, and the device is resumed. A name that matches none of "CD", "Wave" or "SlowPlay"
// still suspends and resumes the device, and clears gvSlowMode.
void frmMain::changeToMode(const QString& theMode, bool suppressRefresh)
{
    TraceScope trace(module, "Sub changeToMode", {{"theMode", theMode}});
    trace.run([&] {
        const forms::ScopedScreenPointer pointerBackAtTheEnd(Qt::ArrowCursor);
        ProgramState& program = programState();
        // This is taken before initCDview, which sets cdView through enterCdView. It therefore
        // tells whether the switch came from another view.
        const bool intoCdView = isMode(theMode, "CD") && !state_.cdView;
        // Whichever way leaves "SlowPlay", the pass under way (or its hand-over) ends here, so
        // that it replays nothing over the next view.
        if (program.gvSlowMode && !isMode(theMode, "SlowPlay"))
            loops().stopDLL();
        program.gvPlayState.setState(false);
        stopRecording();
        // Suspending first means no device reports a position while the view is rebuilt.
        MMsuspend(theMode);
        if (isMode(theMode, "CD")) {
            initCDview(suppressRefresh);
        } else if (isMode(theMode, "Wave")) {
            // An early return here leaves gvSlowMode and the widgets as they were. initWaveView
            // changes the current device only on success, so MMgo resumes the device of the view
            // being left.
            if (!initWaveView()) {
                // The previous view stays, with its device live again.
                MMgo();
                return;
            }
        } else if (isMode(theMode, "SlowPlay")) {
            initSlowView();
        }
        // Set after the view setup and before the two adjust steps, both of which read it.
        ignoringErrors([&] { program.gvSlowMode = isMode(theMode, "SlowPlay"); });
        ignoringErrors([&] { visibilityAndPositionAdjust(); });
        // Coming from another view, the CD view tells what is in the drive, or that nothing is.
        if (intoCdView && !suppressRefresh)
            ignoringErrors([&] { cd().checkCDPresent(); });
        // Last, so that the layout chosen holds whatever showed the disc.
        if (isMode(theMode, "CD"))
            loops().showGridView(state_.currentView());
        ignoringErrors([&] { auxiliaryFormAdjust(); });
        // Resumed last, so the device's visibility follows the new gvSlowMode.
        MMgo();
        ignoringErrors([&] {
            // The window stays disabled while a progress window is up.
            if (!progressWindowShown())
                QMainWindow::setEnabled(true);
        });
        // Emitted only when the switch goes through; a failed Wave switch returns before this.
        emit state_.viewChanged();
    });
}

void frmMain::stopRecording()
{
    // A capture left running would go on filling a file nobody saves.
    if (programState().gvRecordingInProgress
        || WaveControl->mode() == static_cast<int>(mci::Mode::Recording)) {
        send(WaveControl, "Stop");
        send(WaveControl, "Close");
    }
    // The flag is cleared even when nothing was recording.
    programState().gvRecordingInProgress = false;
}

void frmMain::initCDview(bool suppressRefresh)
{
    TraceScope trace(module, "Sub initCDview");
    trace.run([&] {
        // Hidden before enterCdView makes the CD device current, so the device hidden is the one
        // being left.
        state_.currentMMControl()->hide();
        state_.enterCdView(*CDControl);
        // A device that was not open is only opened; the display is refreshed only for a device
        // already open, and only when suppressRefresh is false.
        if (CDControl->mode() == static_cast<int>(mci::Mode::NotOpen))
            send(CDControl, "Open");
        else if (!suppressRefresh)
            cd().refreshDisplayForNewCD();
    });
}

bool frmMain::initWaveView()
{
    TraceScope trace(module, "Function initWaveView");
    return trace.run(false, [&] {
        // A device holding nothing, or one of the working files, gets the saved file reopened.
        // Both names are tested because "tempslow.wav" does not contain "temp.wav".
        const QString current = WaveControl->fileName();
        if (current.isEmpty()
            || current.contains(QLatin1String("tempslow.wav"), Qt::CaseInsensitive)
            || current.contains(QLatin1String("temp.wav"), Qt::CaseInsensitive)) {
            send(WaveControl, "Close");
            WaveControl->setFileName(state_.savedWaveFileName);
            send(WaveControl, "Open");
        }
        if (WaveControl->fileName().isEmpty())
            mnuFileOpen->trigger();
        if (WaveControl->fileName().isEmpty())
            return false;
        // Until a database row is found or added, cdView and the current device keep the previous
        // view.
        if (!doWaveDBThing())
            return false;
        state_.cdView = false;
        state_.currentMMControl()->hide();
        state_.setCurrentMMControl(WaveControl);
        loops().showLoopDetails();
        // The slider counts whole seconds: a length of 185400 ms gives a maximum of 185.
        sbTrackPos->setMaximum(WaveControl->length() / 1000);
        // Where this file stands from the first moment, not what the last view or file showed.
        ms();
        const int position = WaveControl->position();
        txtCurrentPosition->setText(mmss(position));
        sbTrackPos->setValue(position / 1000);
        return true;
    });
}

void frmMain::initSlowView()
{
    TraceScope trace(module, "Sub initSlowView");
    trace.run([&] {
        state_.cdView = false;
        state_.currentMMControl()->hide();
        state_.setCurrentMMControl(WaveControl);
        // A slider left at zero starts at 50 percent.
        if (slSlowPct[0]->value() == 0)
            slSlowPct[0]->setValue(50);
        txtSlowPct[0]->setText(QString::number(slSlowPct[0]->value()));
        // The wave device is closed, although it becomes the current device.
        send(WaveControl, "Close");
        txtCurrentPosition->setText(QStringLiteral("00:00"));
    });
}

void frmMain::MMsuspend(const QString& theMode)
{
    TraceScope trace(module, "Sub MMsuspend", {{"theMode", theMode}});
    trace.run([&] {
        // Without a current device, CD becomes current, so every later step has one.
        if (!state_.currentMMControl())
            state_.setCurrentMMControl(CDControl);
        for (mci::MMControl* device :
             {state_.currentMMControl(), WaveControl, CDControl, slowControl})
            device->setUpdateInterval(0);
        // When going to the CD view with the CD device already current, that device is not stopped
        // and goes on playing.
        if (!(isMode(theMode, "CD") && state_.currentMMControl() == CDControl))
            send(state_.currentMMControl(), "Stop");
    });
}

void frmMain::MMgo()
{
    ignoringErrors([&] {
        mci::MMControl* live = state_.currentMMControl();
        if (!live)
            return;
        // Position reports resume every liveUpdateInterval ms.
        live->setUpdateInterval(liveUpdateInterval);
        live->setVisible(!programState().gvSlowMode);
        live->setEnabled(true);
        // The label changes only for the CD and wave devices; any other current device leaves it
        // as it was.
        if (live == CDControl)
            lblMMCtrl->setText(QStringLiteral("CD"));
        else if (live == WaveControl)
            lblMMCtrl->setText(QStringLiteral("Wave"));
    });
}

void frmMain::visibilityAndPositionAdjust()
{
    TraceScope trace(module, "Sub visibilityAndPositionAdjust");
    trace.run([&] {
        const bool S = programState().gvSlowMode;
        const bool C = state_.cdView;
        // Track details show only in the CD view with view 1 and outside slow mode. The CD view
        // with view 2 hides CDTitle but keeps tgTracks visible.
        const bool T = state_.currentView() == 1 && C && !S;
        // In slow mode the button moves to the CD device's height; otherwise it moves to the
        // slow-play button's height.
        btnLoopPlay->move(btnLoopPlay->x(), S ? CDControl->y() : cmdSlowPlay->y());
        // Disabled when not realtime; this method never enables it.
        if (!programState().gvRealtime)
            cmdGraphic->setEnabled(false);
        mnuCDRequery->setEnabled(!S);
        mnuRecord->setEnabled(!S);
        mnuView->menuAction()->setEnabled(!S);
        mnuFileOpen->setEnabled(!S);
        Artist->setVisible(T);
        cmdStartNewLoop->setVisible(!S);
        btnLoopPlay->setVisible(!S);
        CDTitle->setVisible(T);
        cmdGraphic->setVisible(S);
        cmdPrevView->setVisible(S);
        cmdSlowPlay->setVisible(!S);
        Comments->setVisible(T);
        fraPitchControl->setVisible(S);
        fraSlowdown->setVisible(S);
        lblF6->setVisible(!S);
        lblF7->setVisible(!S);
        lblArtist->setVisible(T);
        lblCDTitle->setVisible(T);
        lblF8->setVisible(!S);
        lblMMCtrl->setVisible(!S);
        lblTrackComments->setVisible(C);
        lblTrans->setVisible(S);
        lblTransformations->setVisible(S);
        loopPoints->setVisible(!S);
        slowControl->setVisible(S);
        pnlCDlength->setVisible(C && !S);
        pnlTrackLength->setVisible(!S);
        tgTracks->setVisible(C && !S);
        fraCurrPosition->setVisible(!S);
    });
}

void frmMain::auxiliaryFormAdjust()
{
    TraceScope trace(module, "Sub auxiliaryFormAdjust");
    trace.run([&] {
        const bool S = programState().gvSlowMode;
        // The waveform window closes outside slow mode.
        if (waveView().isOpen() && !S)
            waveView().close();
        if (loops().trimOpen()) {
            loops().setTrimZoomEnabled(!S);
            // In slow mode the trim window loses zoom and is closed.
            if (S)
                loops().closeTrim();
        }
    });
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The base class handles the event first; a state change then suspends or resumes the device.
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void frmMain::Form_Resize()
{
    ignoringErrors([&] {
        if (isMinimized())
            MMsuspend(QStringLiteral("CD"));
        else
            MMgo();
    });
}

// Slow play is stopped before leaving. A saved CD view is restored through the view menu;
// otherwise the Wave view is entered.
void frmMain::cmdPrevView_Click()
{
    TraceScope trace(module, "Sub cmdPrevView_Click");
    trace.run([&] {
        loops().stopDLL();
        if (state_.savedCdView) {
            loops().mnuChooseView_Click(state_.savedCurrentView);
        } else {
            changeToMode(QStringLiteral("Wave"));
            // The wave file is gone: the "CD" view rather than staying in "SlowPlay".
            if (programState().gvSlowMode)
                changeToMode(QStringLiteral("CD"));
        }
        if (state_.dtaLoopPoints) {
            state_.dtaLoopPoints->select();
            // Reselects the first loop row whose startTime equals the start remembered on leaving.
            for (int row = 0; row < state_.dtaLoopPoints->rowCount(); ++row) {
                if (state_.dtaLoopPoints->record(row).value(QStringLiteral("startTime")).toInt()
                    == state_.prevStartTime) {
                    loopPoints->selectRow(row);
                    break;
                }
            }
        }
        if (loops().trimOpen())
            loops().closeTrim();
    });
}

void frmMain::cmdGraphic_Click()
{
    TraceScope trace(module, "Sub cmdGraphic_Click");
    trace.run([&] {
        const QString generating = QStringLiteral("Generating graphic. Please wait...");
        pnlMsg->setText(generating);
        waveView().loadOrShow();
        // The view is up, loaded or shown again: the wait is over, unless something has said
        // more since.
        if (pnlMsg->text() == generating)
            pnlMsg->clear();
    });
}

void frmMain::graphicEnableToggle(bool newEnableState)
{
    TraceScope trace(module, "Sub graphicEnableToggle", {{"newEnableState", newEnableState}});
    trace.run([&] {
        cmdGraphic->setEnabled(newEnableState);
        if (waveView().isOpen())
            waveView().setEnabled(newEnableState);
        // Asks the button to repaint with its new state.
        cmdGraphic->update();
    });
}

bool frmMain::playing()
{
    TraceScope trace(module, "Function playing");
    return trace.run(false, [&] {
        // Without a current device this is false.
        return state_.currentMMControl()
               && state_.currentMMControl()->mode() == static_cast<int>(mci::Mode::Playing);
    });
}

} // namespace lentaro
