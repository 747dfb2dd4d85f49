#pragma once

#include "cd/cddrivesetup.h"
#include "cd/cdfields.h"
#include "cd/cdidentification.h"
#include "cd/cdloopcapture.h"
#include "cd/cdsidecontrols.h"
#include "cd/cdsidehost.h"
#include "cd/cdtransport.h"
#include "cd/discdamage.h"
#include "cd/mp3form.h"
#include "cd/recordreaderevents.h"
#include "cd/trackrecording.h"
#include "mainwindow/sides.h"
#include "platform/cd/DigitalReader.h"

#include <memory>

namespace lentaro {

class Vostrel;

// The CD side of a main window: its disc arrival control (Vostrel1), the digital reader (ACD1),
// the disc's identification and display, the drive set-up, the transport and tracks grid, the
// fields, the whole-track digital copy and the capture of CD loops.
// Every side has this shape: made over the controls it drives (CdSideControls) and the host it
// calls for everything outside itself (CdSideHost), which it owns; the window calls it through
// the interface it implements (CdSide); program/ makes it over the window.
class CdSideOfMain : public CdSide
{
public:
    CdSideOfMain(const CdSideControls& controls, std::unique_ptr<CdSideHost> host);

    // Transform's capture of a loop of the CD; whoever makes the side puts it in place.
    CdLoopCapture& cdCapture() { return capture_; }

    void autoplay(bool giveBack) override;
    void CDandRecordingSetup() override;
    int driveCount() override;
    void startupDriveCheck() override;
    void checkCDPresent() override;
    void refreshDisplayForNewCD() override;
    void trayOpen() override;
    void trayClose() override;
    void stopDigitalRead() override;
    QString toTMS(int position) override;
    bool trackHighlighting() override;
    void switchToTrack(int track) override;
    void CDsetup() override;
    bool showMixer() override;
    void showMp3Conversion() override;
    void showRecorder() override;

private:
    CdSideControls c_;
    std::unique_ptr<CdSideHost> host_;
    Vostrel* Vostrel1; // owned by the window
    cd::DigitalReader ACD1;
    CdIdentification identification_;
    CdDriveSetup setup_;
    RecordReaderEvents readerEvents_;
    TrackRecording trackRecording_;
    CdFields fields_;
    CdTransport transport_;
    Mp3FormTargets mp3FormTargets_;
    DiscDamageNotice discDamage_;
    CdLoopCapture capture_;
};

} // namespace lentaro
