/*
 * Builds a widget that carries every control the loop side drives, under the names the side looks
 * for, and answers the side's host calls itself. The constructor creates the controls and puts the
 * shared MainState in the CD view on CDControl. controls() then hands out references to all of
 * them, and host() wraps the rig in a RigHost that forwards each call back to it. useSide()
 * records the side, so that mode changes and ended passes can reach it; until it is called,
 * changeToMode and passEnded skip every step that needs the side.
 */
#include "tests/loops/loop_side_rig.h"

#include "app/program_state.h"
#include "loops/loop_side.h"
#include "mainwindow/tagged_timer.h"
#include "platform/mci/MMControl.h"
#include "platform/shell/program_folder.h"
#include "tests/support/side_rig_widgets.h"
#include "trace/runtime_error.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>
#include <QVBoxLayout>

namespace lentaro::test {

namespace {

// Creates a push button owned by the window with a Latin-1 caption and passes it through placed
// under the given name, so the caller keeps the typed pointer.
QPushButton* button(QWidget& window, const QString& name, const char* caption)
{
    return placed(window, name, new QPushButton(QString::fromLatin1(caption), &window));
}

// Every override forwards to the rig method of the same name, so the rig must outlive each host
// that host() returns.
class RigHost final : public LoopSideHost
{
public:
    explicit RigHost(LoopSideRig& rig) : rig_(rig) {}

    void changeToMode(const QString& theMode, bool suppressRefresh) override
    {
        rig_.changeToMode(theMode, suppressRefresh);
    }
    bool playing() override { return rig_.playing(); }
    void ms() override { rig_.ms(); }
    void tmsf() override { rig_.tmsf(); }
    void graphicEnableToggle(bool newEnableState) override
    {
        rig_.graphicEnableToggle(newEnableState);
    }
    void addToMRUs(const QString& fn) override { rig_.addToMRUs(fn); }
    void setEnabled(bool enabled) override { rig_.setEnabled(enabled); }
    void showLoopPlaying() override { rig_.showLoopPlaying(); }
    void updateWaveStatus() override { rig_.updateWaveStatus(); }
    bool isWaveViewOpen() override { return rig_.isWaveViewOpen(); }

private:
    // Held by reference, never owned.
    LoopSideRig& rig_;
};

} // namespace

LoopSideRig::LoopSideRig()
{
    setLayout(new QVBoxLayout);
    CDControl = placedDevice(*this, "CDControl", "CDAudio");
    WaveControl = placedDevice(*this, "WaveControl", "WaveAudio");
    // Given an empty device type, unlike the CD and wave devices.
    slowControl = placedDevice(*this, "slowControl", "");
    // The slow-play device shows only Play and Stop.
    slowControl->useButtonsOnly({mci::Button::Play, mci::Button::Stop});
    tgTracks = placedGrid(*this, "tgTracks");
    loopPoints = placedGrid(*this, "loopPoints");
    // Before the side's own answer to a rebind, as in the main window.
    connect(&state_, &MainState::loopsRebound, this,
            [this] { loopPoints->setModel(state_.dtaLoopPoints); });
    tmrLoopDLL = new TaggedTimer(this);
    // Single-shot, so each start in passEnded gives exactly one tmrLoopDLL_Timer call.
    tmrLoopDLL->setSingleShot(true);
    tmrSliderFreedom = new QTimer(this);
    lblCDTitle = placed(*this, "lblCDTitle", new QLabel(QStringLiteral("Title"), this));
    CDTitle = placed(*this, "CDTitle", new QLineEdit(this));
    lblArtist = placed(*this, "lblArtist", new QLabel(QStringLiteral("Artist"), this));
    Artist = placed(*this, "Artist", new QLineEdit(this));
    Comments = placed(*this, "Comments", new QLineEdit(this));
    lblTracks = placed(*this, "lblTracks", new QLabel(QStringLiteral("Tracks"), this));
    lblTrackComments =
        placed(*this, "lblTrackComments", new QLabel(QStringLiteral("Track Comments:"), this));
    // The ranges and first values the main window gives them.
    slSlowPct[0] = placed(*this, "slSlowPct(0)", new QSlider(Qt::Horizontal, this));
    slSlowPct[0]->setRange(0, 200);
    slSlowPct[0]->setValue(50);
    slSlowPct[1] = placed(*this, "slSlowPct(1)", new QSlider(Qt::Horizontal, this));
    slSlowPct[1]->setRange(-1200, 1200);
    // Box 0 starts at "50" to match slider 0's value of 50; boxes 1 and 2 start at "0".
    for (int i = 0; i < 3; ++i) {
        txtSlowPct[i] = placed(*this, QStringLiteral("txtSlowPct(%1)").arg(i), new QLineEdit(this));
        txtSlowPct[i]->setText(i == 0 ? QStringLiteral("50") : QStringLiteral("0"));
    }
    lbl1005Speed = button(*this, QStringLiteral("lbl1005Speed"), "1/5 Speed");
    lbl1003Speed = button(*this, QStringLiteral("lbl1003Speed"), "1/3 Speed");
    lbl1002 = button(*this, QStringLiteral("lbl1002"), "1/2 Speed");
    lblOriginalSpeed = button(*this, QStringLiteral("lblOriginalSpeed"), "Original Speed");
    lblDoubleSpeed = button(*this, QStringLiteral("lblDoubleSpeed(0)"), "Double Speed");
    // The 25 step buttons share one caption and differ only by the index in their names.
    for (int index = 0; index < 25; ++index)
        lblSteps[index] = button(*this, QStringLiteral("lblSteps(%1)").arg(index), "step");
    sbTrackPos = placed(*this, "sbTrackPos", new QScrollBar(Qt::Horizontal, this));
    sbTrackPos->setPageStep(1);
    cmdSlowPlay = button(*this, QStringLiteral("cmdSlowPlay"), "&Transform");
    btnLoopPlay = button(*this, QStringLiteral("btnLoopPlay"), "&Play Selected Loop");
    cmdStartNewLoop = button(*this, QStringLiteral("cmdStartNewLoop"), "Start New &Loop");
    cmdGraphic = button(*this, QStringLiteral("cmdGraphic"), "&Wave View");
    pnlMsg = placed(*this, "pnlMsg", new QLabel(this));
    pnlLoopLength = placed(*this, "pnlLoopLength", new QLabel(this));
    // Starts hidden; the side decides when a loop length is shown.
    pnlLoopLength->hide();
    mnuLoopPopup = new QMenu(this);
    mnuLoopHelp = mnuLoopPopup->addAction(QStringLiteral("View &Help for the Loop Points grid"));
    dlgWave.caption = QStringLiteral("Select wave file to open");
    dlgWave.filter = QStringLiteral("Wave files (*.wav)");
    dlgWave.folder = programFolder();
    // Tests begin as if a CD were open: view 1, CDControl as the current device and cdView set.
    state_.setCurrentView(1);
    state_.setCurrentMMControl(CDControl);
    state_.cdView = true;
}

// Hands over references to the state, the rig itself and each control in the order
// LoopSideControls takes them, with the arrays passed whole. All of them live in this rig, so the
// bundle must not outlive it.
LoopSideControls LoopSideRig::controls()
{
    return {state_,           *this,         *CDControl,    *WaveControl,      *slowControl,
            *tgTracks,        *loopPoints,   *tmrLoopDLL,   *tmrSliderFreedom, *lblCDTitle,
            *CDTitle,         *lblArtist,    *Artist,       *Comments,         slSlowPct,
            txtSlowPct,       *lbl1005Speed, *lbl1003Speed, *lbl1002,          *lblOriginalSpeed,
            *lblDoubleSpeed,  lblSteps,      *sbTrackPos,   *cmdSlowPlay,      *btnLoopPlay,
            *cmdStartNewLoop, *cmdGraphic,   *pnlMsg,       *pnlLoopLength,    *mnuLoopHelp,
            dlgWave};
}

// A new forwarding host on each call, owned by the caller.
std::unique_ptr<LoopSideHost> LoopSideRig::host()
{
    return std::make_unique<RigHost>(*this);
}

// Keeps a non-owning pointer to the side. Each timeout of tmrLoopDLL is routed to the side's
// tmrLoopDLL_Timer, with the side as the connection's context so the connection ends with it. A
// second call adds a second connection.
void LoopSideRig::useSide(LoopSideOfMain& side)
{
    side_ = &side;
    connect(tmrLoopDLL, &QTimer::timeout, &side, [&side] { side.tmrLoopDLL_Timer(); });
}

void LoopSideRig::changeToMode(const QString& theMode, bool)
{
    ProgramState& program = programState();
    // Leaving SlowPlay for any other mode stops the pass before the device is touched; gvSlowMode
    // still holds the previous mode here because it is reassigned only further down.
    if (program.gvSlowMode && !isMode(theMode, "SlowPlay") && side_)
        side_->stopDLL();
    // The play state is cleared whatever mode is entered, including an unrecognised one.
    program.gvPlayState.setState(false);
    mci::MMControl* leaving = state_.currentMMControl();
    // The device being left is stopped, waiting for completion, unless CD is re-entered while
    // CDControl is already current; that keeps a playing disc going.
    if (leaving && !(isMode(theMode, "CD") && leaving == CDControl)) {
        leaving->setWait(true);
        leaving->setCommand(QStringLiteral("Stop"));
    }
    if (isMode(theMode, "CD")) {
        state_.enterCdView(*CDControl);
    } else if (isMode(theMode, "Wave")) {
        state_.cdView = false;
        state_.setCurrentMMControl(WaveControl);
    } else if (isMode(theMode, "SlowPlay")) {
        state_.cdView = false;
        state_.setCurrentMMControl(WaveControl);
        // A slider at 0 is put back to 50 so the slow pass never starts at zero percent; the box
        // then copies the value, e.g. 0 becomes "50" and 70 stays "70".
        if (slSlowPct[0]->value() == 0)
            slSlowPct[0]->setValue(50);
        txtSlowPct[0]->setText(QString::number(slSlowPct[0]->value()));
        WaveControl->setWait(true);
        // SlowPlay closes the wave device after making it current.
        WaveControl->setCommand(QStringLiteral("Close"));
    }
    program.gvSlowMode = isMode(theMode, "SlowPlay");
    // Only the CD view asks the side to lay out the grid for the current view.
    if (isMode(theMode, "CD") && side_)
        side_->showGridView(state_.currentView());
    QWidget::setEnabled(true);
    // Emitted last, so listeners see the new device, view flag and slow mode.
    emit state_.viewChanged();
}

bool LoopSideRig::playing()
{
    // Asks whichever device is current in the state, not WaveControl in particular.
    return currentDevicePlays(state_);
}

void LoopSideRig::ms()
{
    currentDeviceInMs(state_);
}

void LoopSideRig::tmsf()
{
    currentDeviceInTmsf(state_);
}

void LoopSideRig::graphicEnableToggle(bool newEnableState)
{
    cmdGraphic->setEnabled(newEnableState);
}

void LoopSideRig::showLoopPlaying()
{
    // E.g. a slowDownPercent of 50 gives "Playing loop at 50% of original speed."
    pnlMsg->setText(QStringLiteral("Playing loop at ") + QString::number(state_.slowDownPercent())
                    + QStringLiteral("% of original speed."));
}

void LoopSideRig::updateWaveStatus()
{
    const ProgramState& program = programState();
    const QString text = QStringLiteral("Wave file ") + WaveControl->fileName();
    // In slow mode the message changes only to "SlowPlay paused", and only when the device is not
    // playing and the play state is false; otherwise the message is left as it was.
    if (program.gvSlowMode) {
        if (!playing() && !program.gvPlayState.state().toBool())
            pnlMsg->setText(QStringLiteral("SlowPlay paused"));
    } else {
        // Outside slow mode the text is "Wave file " plus the wave device's file name, with "
        // playing" added while the current device plays.
        pnlMsg->setText(playing() ? text + QStringLiteral(" playing") : text);
    }
}

bool LoopSideRig::isWaveViewOpen()
{
    // Tests set waveViewOpenFails to make the question throw; otherwise the test-set waveViewOpen
    // flag is the answer.
    if (waveViewOpenFails)
        throw RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
    return waveViewOpen;
}

void LoopSideRig::setTrackInfoVisible(TrackInfo control, bool visible)
{
    // The array's order must follow TrackInfo's enumerators, since the enum value is the index.
    QWidget* const widgets[] = {lblTracks, lblTrackComments, Comments, tgTracks};
    widgets[static_cast<int>(control)]->setVisible(visible);
}

void LoopSideRig::passEnded(std::int32_t result)
{
    // The side decides whether the ended pass is its latest; when it is not, or when no side is
    // set, the timer is left alone.
    if (!side_ || !side_->latestPassEnded(result))
        return;
    // At the next turn of the event loop, as the main window hands it over.
    if (tmrLoopDLL->Tag == QLatin1String("LOOP"))
        tmrLoopDLL->start(0);
    else
        tmrLoopDLL->stop();
}

} // namespace lentaro::test
