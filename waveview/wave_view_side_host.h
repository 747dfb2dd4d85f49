#pragma once

namespace lentaro {

// What the waveform view's side calls outside itself: the main window's procedures and the loop
// side's.
class WaveViewSideHost
{
public:
    virtual ~WaveViewSideHost() = default;

    // Whether the current view's device plays.
    virtual bool playing() = 0;
    // Plays the slowed-down loop from the current control's From to its To.
    virtual void playSlowDownLoop() = 0;
    // Runs the main window's key handler, frmMain::Form_KeyDown (its codes and shift mask).
    virtual void forwardKeyDown(int& keyCode, int shift) = 0;
};

} // namespace lentaro
