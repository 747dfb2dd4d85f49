#include "tests/cd/cd_side_rig.h"

#include "app/messages.h"
#include "app/program_state.h"
#include "app/time_texts.h"
#include "mainwindow/live_update.h"
#include "mainwindow/sides.h"
#include "platform/forms/application_title.h"
#include "platform/forms/prompts.h"
#include "platform/mci/MMControl.h"
#include "tests/support/side_rig_widgets.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlTableModel>
#include <QTableView>
#include <QVBoxLayout>

namespace lentaro::test {

namespace {

// Adds a menu entry and names the action, so that it can be found by the same name the main window
// uses.
QAction* item(QMenu& menu, const char* name, const char* text)
{
    QAction* action = menu.addAction(QString::fromLatin1(text));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void send(mci::MMControl& device, const char* command)
{
    // With Wait set the command finishes before the next one is sent, which keeps Stop before
    // Close in order.
    device.setWait(true);
    device.setCommand(QString::fromLatin1(command));
}

// Holds only a reference, so the rig must outlive every host made from it.
class RigHost final : public CdSideHost
{
public:
    explicit RigHost(CdSideRig& rig) : rig_(rig) {}

    void changeToMode(const QString& theMode, bool suppressRefresh) override
    {
        rig_.changeToMode(theMode, suppressRefresh);
    }
    bool playing() override { return rig_.playing(); }
    void updatePosition() override { rig_.updatePosition(); }
    void tmsf() override { rig_.tmsf(); }
    void stampTyping() override { rig_.stampTyping(); }
    std::chrono::steady_clock::duration sinceTyping() const override { return rig_.sinceTyping(); }
    void addToMRUs(const QString& fn) override { rig_.addToMRUs(fn); }
    bool playWaveFile(const QString& fn) override { return rig_.playWaveFile(fn); }
    void btnLoopPlay_Click() override { rig_.btnLoopPlay_Click(); }
    void playLoop(bool recalc) override { rig_.playLoop(recalc); }
    bool calcInAndOutPoints(int& inPt, int& outPt) override
    {
        return rig_.calcInAndOutPoints(inPt, outPt);
    }

private:
    CdSideRig& rig_;
};

} // namespace

CdSideRig::CdSideRig()
{
    setWindowTitle(forms::applicationTitle());
    setLayout(new QVBoxLayout);
    // Each placed control takes its object name from its field, so code that looks controls up by
    // name finds them here.
    CDControl = placedDevice(*this, "CDControl", "CDAudio");
    WaveControl = placedDevice(*this, "WaveControl", "WaveAudio");
    tgTracks = placedGrid(*this, "tgTracks");
    loopPoints = placedGrid(*this, "loopPoints");
    // The loop grid is pointed at the new model each time the state rebinds its loop points, which
    // keeps the grid from showing a replaced model.
    connect(&state_, &MainState::loopsRebound, this,
            [this] { loopPoints->setModel(state_.dtaLoopPoints); });
    CDTitle = placed(*this, "CDTitle", new QLineEdit(this));
    Artist = placed(*this, "Artist", new QLineEdit(this));
    Comments = placed(*this, "Comments", new QLineEdit(this));
    lblTrackComments =
        placed(*this, "lblTrackComments", new QLabel(QStringLiteral("Track Comments:"), this));
    txtCurrentPosition = placed(*this, "txtCurrentPosition", new QLineEdit(this));
    txtCurrentPosition->setReadOnly(true);
    txtCurrentPosition->setText(QStringLiteral("00:00"));
    sbTrackPos = placed(*this, "sbTrackPos", new QScrollBar(Qt::Horizontal, this));
    // A page step of 1 makes a page click move the bar one second.
    sbTrackPos->setPageStep(1);
    cmdStartNewLoop =
        placed(*this, "cmdStartNewLoop", new QPushButton(QStringLiteral("Start New &Loop"), this));
    pnlMsg = placed(*this, "pnlMsg", new QLabel(this));
    pnlCDlength = placed(*this, "pnlCDlength", new QLabel(this));
    pnlTrackLength = placed(*this, "pnlTrackLength", new QLabel(this));
    mnuTrackGridPopup = new QMenu(QStringLiteral("track grid popup"), this);
    mnuTrackGridPopup->setObjectName(QStringLiteral("mnuTrackGridPopup"));
    mnuMakeLoop = item(*mnuTrackGridPopup, "mnuMakeLoop", "Make a &Loop for this track");
    mnuOpenNotationFile = item(*mnuTrackGridPopup, "mnuOpenNotationFile", "&Open notation file");
    mnuChangeNotationFile =
        item(*mnuTrackGridPopup, "mnuChangeNotationFile", "&Change notation file");
    mnuDigitalRec = item(*mnuTrackGridPopup, "mnuDigitalRec", "&Record Digitally to Hard Disk");
    mnuViewHelpTracksGrid =
        item(*mnuTrackGridPopup, "mnuViewHelpTracksGrid", "View &Help for the Tracks grid");
    cdNotationFile.caption = QStringLiteral("Locate an existing notation file for this track");
    // The rig starts in CD view with the CD control current, so the first changeToMode("CD", ...)
    // does not count as entering the view.
    state_.setCurrentMMControl(CDControl);
    state_.cdView = true;
}

CdSideControls CdSideRig::controls()
{
    // Fields are given in the order CdSideControls declares them; every pointer is dereferenced,
    // so all of them must have been placed first.
    return {state_,
            *this,
            *CDControl,
            *WaveControl,
            *tgTracks,
            *loopPoints,
            *CDTitle,
            *Artist,
            *Comments,
            *lblTrackComments,
            *txtCurrentPosition,
            *sbTrackPos,
            *cmdStartNewLoop,
            *pnlMsg,
            *pnlCDlength,
            *pnlTrackLength,
            *mnuTrackGridPopup,
            *mnuOpenNotationFile,
            *mnuChangeNotationFile,
            *mnuDigitalRec,
            *mnuViewHelpTracksGrid,
            cdNotationFile};
}

std::unique_ptr<CdSideHost> CdSideRig::host()
{
    return std::make_unique<RigHost>(*this);
}

void CdSideRig::changeToMode(const QString& theMode, bool suppressRefresh)
{
    ProgramState& program = programState();
    // This is worked out before any state changes, because enterCdView sets cdView later and would
    // hide the switch.
    const bool intoCdView = isMode(theMode, "CD") && !state_.cdView;
    program.gvPlayState.setState(false);
    // A capture left running is stopped.
    if (program.gvRecordingInProgress
        || WaveControl->mode() == static_cast<int>(mci::Mode::Recording)) {
        send(*WaveControl, "Stop");
        send(*WaveControl, "Close");
    }
    program.gvRecordingInProgress = false;
    // Every device's position reports are switched off while the switch runs; the last step turns
    // the reports back on for the device that ends up current.
    for (mci::MMControl* device : {state_.currentMMControl(), WaveControl, CDControl})
        device->setUpdateInterval(0);
    // A CD playing in CD view is left alone when CD view is chosen again; every other switch stops
    // the current device.
    if (!(isMode(theMode, "CD") && state_.currentMMControl() == CDControl))
        send(*state_.currentMMControl(), "Stop");
    // Without a wave file the main window asks for one; the rig has none to give, so the
    // previous view stays, its device live again, as when the user gives none.
    if (isMode(theMode, "Wave") && WaveControl->fileName().isEmpty()) {
        // An early return would otherwise leave the reports off, so the current device is set live
        // again here.
        state_.currentMMControl()->setUpdateInterval(liveUpdateInterval);
        return;
    }
    if (isMode(theMode, "CD")) {
        state_.enterCdView(*CDControl);
        // A closed CD device is opened rather than refreshed; refreshing the display only happens
        // when the device is already open and the caller has not suppressed it.
        if (CDControl->mode() == static_cast<int>(mci::Mode::NotOpen))
            send(*CDControl, "Open");
        else if (!suppressRefresh && side_)
            side_->refreshDisplayForNewCD();
    } else if (isMode(theMode, "Wave") || isMode(theMode, "SlowPlay")) {
        state_.cdView = false;
        state_.setCurrentMMControl(WaveControl);
        // SlowPlay closes the wave file after switching to it; plain Wave keeps the file open.
        if (isMode(theMode, "SlowPlay"))
            send(*WaveControl, "Close");
    }
    program.gvSlowMode = isMode(theMode, "SlowPlay");
    // The disc check runs only when the view actually moved into CD, so a repeated CD switch does
    // not check again.
    if (intoCdView && !suppressRefresh && side_)
        side_->checkCDPresent();
    state_.currentMMControl()->setUpdateInterval(liveUpdateInterval);
    // The progress window keeps the window disabled while it shows.
    if (!progressWindowShown())
        QWidget::setEnabled(true);
    emit state_.viewChanged();
}

bool CdSideRig::playing()
{
    return currentDevicePlays(state_);
}

void CdSideRig::updatePosition()
{
    if (!state_.cdView) {
        // In wave view the position is in milliseconds: 15500 shows as mm:ss and puts the bar at
        // 15.
        currentDeviceInMs(state_);
        const int position = WaveControl->position();
        txtCurrentPosition->setText(mmss(position));
        sbTrackPos->setValue(position / 1000);
        return;
    }
    tmsf();
    const int position = CDControl->position();
    // 1 is what the device answers before it knows where it is.
    if (position != 1 && side_)
        txtCurrentPosition->setText(side_->toTMS(position));
    const QString label = txtCurrentPosition->text();
    // The track is the label's first two characters: "03:01:10" gives track 3, and an empty or
    // unparsable label gives 0.
    const int track = label.left(2).toInt();
    if (side_ && side_->trackHighlighting() && programState().gvCurrentTrack != track)
        side_->switchToTrack(track);
    sbTrackPos->setValue(minutes(label) * 60 + seconds(label));
}

void CdSideRig::tmsf()
{
    currentDeviceInTmsf(state_);
}

void CdSideRig::addToMRUs(const QString& fn)
{
    // Removing before prepending keeps each name once: adding b to [a, b] gives [b, a].
    recentFiles.removeAll(fn);
    recentFiles.prepend(fn);
}

bool CdSideRig::playWaveFile(const QString& fn)
{
    send(*WaveControl, "Close");
    WaveControl->setFileName(fn);
    // Open runs without waiting, and any failure is then read from error(); a value of 1 or more
    // shows the device's message and leaves the file unopened.
    WaveControl->setWait(false);
    WaveControl->setCommand(QStringLiteral("Open"));
    if (WaveControl->error() >= 1) {
        forms::MsgBox(WaveControl->errorMessage());
        return false;
    }
    // The length is read after switching to milliseconds, so mmss gets milliseconds whatever
    // format was in use before.
    WaveControl->setTimeFormat(static_cast<int>(mci::TimeFormat::Milliseconds));
    pnlTrackLength->setText(QStringLiteral("Wave File Length ") + mmss(WaveControl->length()));
    return true;
}

} // namespace lentaro::test
