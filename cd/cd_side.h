#pragma once

#include "cd/cd_drive_setup.h"
#include "cd/cd_fields.h"
#include "cd/cd_identification.h"
#include "cd/cd_loop_capture.h"
#include "cd/cd_side_controls.h"
#include "cd/cd_side_host.h"
#include "cd/cd_transport.h"
#include "cd/disc_damage.h"
#include "cd/mp3form.h"
#include "cd/record_reader_events.h"
#include "cd/track_recording.h"
#include "mainwindow/sides.h"
#include "platform/cd/digital_reader.h"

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
