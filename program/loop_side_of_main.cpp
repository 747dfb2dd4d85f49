/*
 * Builds the main window's loop side: frmMain::loopControls gathers the window's widgets, timers
 * and state for it, LoopHostOfMain passes the side's host calls on to the window, and
 * ProgramLoopSide puts the side's own wave capture in place as loopCapture for as long as it
 * lives. The CD side reads that capture when it is made and wraps it, so this side must be made
 * before the CD side.
 */
#include "program/loop_side_of_main.h"

#include "mainwindow/frmMain.h"

namespace lentaro {

LoopSideControls frmMain::loopControls()
{
    // Filled in LoopSideControls' member order; slSlowPct, txtSlowPct, lblSteps and dlgWave go in
    // without dereferencing.
    return {state_,           *this,         *CDControl,    *WaveControl,      *slowControl,
            *tgTracks,        *loopPoints,   *tmrLoopDLL,   *tmrSliderFreedom, *lblCDTitle,
            *CDTitle,         *lblArtist,    *Artist,       *Comments,         slSlowPct,
            txtSlowPct,       *lbl1005Speed, *lbl1003Speed, *lbl1002,          *lblOriginalSpeed,
            *lblDoubleSpeed,  lblSteps,      *sbTrackPos,   *cmdSlowPlay,      *btnLoopPlay,
            *cmdStartNewLoop, *cmdGraphic,   *pnlMsg,       *pnlLoopLength,    *mnuLoopHelp,
            dlgWave};
}

namespace {

class LoopHostOfMain final : public LoopSideHost
{
public:
    explicit LoopHostOfMain(frmMain& main) : main_(main) {}

    void changeToMode(const QString& theMode, bool suppressRefresh) override
    {
        main_.changeToMode(theMode, suppressRefresh);
    }
    bool playing() override { return main_.playing(); }
    void ms() override { main_.ms(); }
    void tmsf() override { main_.tmsf(); }
    void graphicEnableToggle(bool newEnableState) override
    {
        main_.graphicEnableToggle(newEnableState);
    }
    void addToMRUs(const QString& fn) override { main_.addToMRUs(fn); }
    void setEnabled(bool enabled) override { main_.setEnabled(enabled); }
    void showLoopPlaying() override { main_.showLoopPlaying(); }
    void updateWaveStatus() override { main_.updateWaveStatus(); }
    // Answered by the window's waveform view side, not by the window itself.
    bool isWaveViewOpen() override { return main_.waveView().isOpen(); }

private:
    frmMain& main_;
};

// The side with its cut of wave loops in place as Transform's capture.
class ProgramLoopSide final : public LoopSideOfMain
{
public:
    explicit ProgramLoopSide(frmMain& main)
        : LoopSideOfMain(main.loopControls(), std::make_unique<LoopHostOfMain>(main))
    {
    }

private:
    // Built after the base, so waveCapture() already exists, and removed before the base is
    // destroyed.
    const ScopedOverride<LoopCapture> captureInPlace_{loopCapture, waveCapture()};
};

} // namespace

std::unique_ptr<LoopSideOfMain> makeLoopSide(frmMain& main)
{
    return std::make_unique<ProgramLoopSide>(main);
}

} // namespace lentaro
