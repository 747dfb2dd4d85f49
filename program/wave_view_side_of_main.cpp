#include "program/wave_view_side_of_main.h"

#include "mainwindow/frmMain.h"

namespace lentaro {

WaveViewSideControls frmMain::waveViewControls()
{
    return {state_, *WaveControl, *pnlMsg};
}

namespace {

class WaveViewHostOfMain final : public WaveViewSideHost
{
public:
    explicit WaveViewHostOfMain(frmMain& main) : main_(main) {}

    bool playing() override { return main_.playing(); }
    // The view is open only in the "SlowPlay" view, where the loop button plays the slowed loop.
    void playSlowDownLoop() override { main_.loops().btnLoopPlay_Click(); }
    void forwardKeyDown(int& keyCode, int shift) override { main_.Form_KeyDown(keyCode, shift); }

private:
    frmMain& main_;
};

// The side in place as the frame's way to bring the view back.
class ProgramWaveViewSide final : public WaveViewSideOfMain
{
public:
    explicit ProgramWaveViewSide(frmMain& main)
        : WaveViewSideOfMain(main.waveViewControls(), std::make_unique<WaveViewHostOfMain>(main))
    {
    }

private:
    // Named from the namespace: the side's own base of that name is private.
    const ScopedOverride<lentaro::WaveformViewFace> faceInPlace_{waveformViewFace, viewFace()};
};

} // namespace

std::unique_ptr<WaveViewSideOfMain> makeWaveViewSide(frmMain& main)
{
    return std::make_unique<ProgramWaveViewSide>(main);
}

} // namespace lentaro
