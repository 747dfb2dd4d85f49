/*
 * Builds the CD side of the main window from parts that share one digital reader (ACD1) and one
 * host, and passes each CdSide call to the part that does that job. The constructor gives the
 * parts callbacks into one another: identification asks the host whether it plays and has the
 * transport switch track, and the transport refreshes track comments and the disc status. Disc
 * arrival and removal from Vostrel1, the digital recording menu item and view changes are
 * connected here to those parts.
 */
#include "cd/cd_side.h"

#include "app/program_state.h"
#include "cd/cd_side_host.h"
#include "cd/mixer_on_top.h"
#include "cd/recordForm.h"
#include "controls/vostrel/Vostrel.h"
#include "mainwindow/main_state.h"
#include "mainwindow/tms_text.h"
#include "platform/forms/form_registry.h"
#include "platform/mci/MMControl.h"
#include "trace/trace_scope.h"

#include <QAction>

namespace lentaro {

namespace {

// Copies the references the display code needs from the controls and adds three callbacks, which
// are moved in.
CdDisplayControls displayControlsOf(const CdSideControls& c, std::function<bool()> playing,
                                    std::function<void(int)> switchToTrack,
                                    std::function<void()> keepTyped)
{
    return {c.state,
            c.window,
            c.CDControl,
            c.CDTitle,
            c.Artist,
            c.Comments,
            c.lblTrackComments,
            c.tgTracks,
            c.loopPoints,
            c.pnlMsg,
            c.pnlTrackLength,
            c.pnlCDlength,
            c.txtCurrentPosition,
            std::move(playing),
            std::move(switchToTrack),
            std::move(keepTyped)};
}

Mp3FormTargets mp3FormTargetsOf(const CdSideControls& c, CdSideHost& host)
{
    // Each lambda keeps a reference to host, so the targets are good only while that host object
    // lives.
    return {[&host](const QString& fn) { host.addToMRUs(fn); },
            [&host](const QString& fn) { host.playWaveFile(fn); },
            [&host](const QString& theMode, bool suppressRefresh) {
                host.changeToMode(theMode, suppressRefresh);
            },
            &c.window};
}

} // namespace

// Members are built in declaration order, so host_ and ACD1 exist before the parts that take them.
// The lambdas given to identification_ reach fields_ and transport_, which are built later, only
// when they run.
CdSideOfMain::CdSideOfMain(const CdSideControls& controls, std::unique_ptr<CdSideHost> host)
    : c_(controls),
      host_(std::move(host)),
      Vostrel1(new Vostrel(&controls.window)),
      identification_(displayControlsOf(
                          controls, [this] { return host_->playing(); },
                          [this](int track) { transport_.switchToTrack(track); },
                          [this] { fields_.keepTyped(); }),
                      ACD1),
      setup_(controls.CDControl, ACD1),
      readerEvents_(controls.pnlMsg, *host_, ACD1),
      trackRecording_(controls, *host_, ACD1, readerEvents_),
      fields_(controls, *host_),
      transport_(
          controls, *host_, ACD1, [this] { fields_.showTrackComments(); },
          [this] { identification_.showDiscStatus(); }),
      mp3FormTargets_(mp3FormTargetsOf(controls, *host_)),
      capture_(controls, *host_, ACD1)
{
    QWidget& window = c_.window;
    // The control only receives disc events and is kept out of sight.
    Vostrel1->hide();
    // Both arrival and removal recheck the drive, so the display follows the disc either way.
    QObject::connect(Vostrel1, &Vostrel::Arrival, &window,
                     [this](const QString&) { checkCDPresent(); });
    QObject::connect(Vostrel1, &Vostrel::RemoveComplete, &window,
                     [this](const QString&) { checkCDPresent(); });
    QObject::connect(&c_.mnuDigitalRec, &QAction::triggered, &window,
                     [this] { trackRecording_.mnuDigitalRec_Click(); });
    // Back in the CD view, the status is the disc's again, not what another view said.
    QObject::connect(&c_.state, &MainState::viewChanged, &window, [this] {
        // While the CD plays, its own status reports own the message, so the disc status is left
        // alone.
        if (c_.state.cdView && c_.CDControl.mode() != static_cast<int>(mci::Mode::Playing))
            identification_.showDiscStatus();
    });
}

void CdSideOfMain::autoplay(bool giveBack)
{
    setup_.autoplay(giveBack);
}

void CdSideOfMain::CDandRecordingSetup()
{
    setup_.CDandRecordingSetup();
}

int CdSideOfMain::driveCount()
{
    return setup_.driveCount();
}

void CdSideOfMain::startupDriveCheck()
{
    setup_.startupDriveCheck();
}

void CdSideOfMain::CDsetup()
{
    setup_.CDsetup();
    // The CD control may stand on another drive now: its disc, or none, is the one shown.
    checkCDPresent();
}

void CdSideOfMain::checkCDPresent()
{
    identification_.checkCDPresent();
    // This runs after identification has rechecked the drive, so it looks at the CD control as
    // identification left it.
    discDamage_.tellOnce(c_.CDControl);
}

void CdSideOfMain::refreshDisplayForNewCD()
{
    identification_.refreshDisplayForNewCD();
}

void CdSideOfMain::stopDigitalRead()
{
    // The reader is aborted only when digital recording is available.
    if (programState().gvDigitalRecordingOK)
        ACD1.abort();
}

QString CdSideOfMain::toTMS(int position)
{
    return tmsText(position);
}

bool CdSideOfMain::showMixer()
{
    // Shows the mixer, then reports whether it runs, so a mixer that did not start gives false.
    lentaro::showMixer();
    return mixerRunning();
}

void CdSideOfMain::showRecorder()
{
    TraceScope trace("main form", "Sub mnuRecord_Click");
    trace.run([&] {
        // A recorder form that is already loaded is reused; a new one, parented to the window and
        // adding recorded files to the recent list, is made only when none is loaded.
        auto* recorder = forms::loadedFormOf<recordForm>();
        if (!recorder)
            recorder =
                new recordForm({c_.state, c_.WaveControl,
                                [this](const QString& fn) { host_->addToMRUs(fn); }, &c_.window});
        // The recorder runs modally inside the trace scope.
        recorder->exec();
    });
}

bool CdSideOfMain::trackHighlighting()
{
    return transport_.trackHighlighting();
}

void CdSideOfMain::switchToTrack(int track)
{
    transport_.switchToTrack(track);
}

void CdSideOfMain::trayOpen()
{
    transport_.trayOpen();
}

void CdSideOfMain::trayClose()
{
    transport_.trayClose();
}

// Each call makes a new mp3form over the same targets and runs it modally.
void CdSideOfMain::showMp3Conversion()
{
    (new mp3form(mp3FormTargets_))->exec();
}

} // namespace lentaro
