/*
 * Builds the main window's CD side: frmMain::cdControls gathers the window's widgets and state for
 * it, CdHostOfMain passes the side's host calls on to the window and its loop side, and
 * ProgramCdSide keeps a LoopCaptureByView in place as loopCapture while it lives. byView_ reads
 * loopCapture() before its own override exists, so it wraps whatever capture is in place when the
 * side is made; makeCdSide therefore has to run after the loop side is made.
 */
#include "program/cd_side_of_main.h"

#include "loops/loop_capture.h"
#include "mainwindow/frmMain.h"
#include "program/loop_capture_by_view.h"

namespace lentaro {

CdSideControls frmMain::cdControls()
{
    // Filled in CdSideControls' member order; cdNotationFile goes in as is, unlike the
    // dereferenced widget pointers around it.
    return {state(),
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

namespace {

// Loop calls reach the loop side through main_.loops(); every other call goes straight to the
// window.
class CdHostOfMain final : public CdSideHost
{
public:
    explicit CdHostOfMain(frmMain& main) : main_(main) {}

    void changeToMode(const QString& theMode, bool suppressRefresh) override
    {
        main_.changeToMode(theMode, suppressRefresh);
    }
    bool playing() override { return main_.playing(); }
    void updatePosition() override { main_.updatePosition(); }
    void tmsf() override { main_.tmsf(); }
    void stampTyping() override { main_.stampTyping(); }
    std::chrono::steady_clock::duration sinceTyping() const override { return main_.sinceTyping(); }
    void addToMRUs(const QString& fn) override { main_.addToMRUs(fn); }
    bool playWaveFile(const QString& fn) override { return main_.playWaveFile(fn); }
    void btnLoopPlay_Click() override { main_.loops().btnLoopPlay_Click(); }
    void playLoop(bool recalc) override { main_.loops().playLoop(recalc); }
    bool calcInAndOutPoints(int& inPt, int& outPt) override
    {
        return main_.loops().calcInAndOutPoints(inPt, outPt);
    }

private:
    // A reference, so the window must outlive this host.
    frmMain& main_;
};

// The side with Transform's capture by view in place: its own for a loop of the CD, the one in
// place before it (the loop side's) for a loop of a wave file.
class ProgramCdSide final : public CdSideOfMain
{
public:
    explicit ProgramCdSide(frmMain& main)
        : CdSideOfMain(main.cdControls(), std::make_unique<CdHostOfMain>(main)),
          byView_(main.state(), loopCapture(), cdCapture())
    {
    }

private:
    // Declared before byViewInPlace_, so it is built before the override puts it in place and is
    // destroyed only after the override is gone.
    LoopCaptureByView byView_;
    const ScopedOverride<LoopCapture> byViewInPlace_{loopCapture, byView_};
};

} // namespace

std::unique_ptr<CdSideOfMain> makeCdSide(frmMain& main)
{
    return std::make_unique<ProgramCdSide>(main);
}

} // namespace lentaro
