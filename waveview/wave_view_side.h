#pragma once

#include "app/waveform_view_face.h"
#include "mainwindow/sides.h"
#include "waveview/wave_view_host.h"
#include "waveview/wave_view_side_controls.h"
#include "waveview/wave_view_side_host.h"

#include <memory>

namespace lentaro {

class frmScrollTime;

// The waveform view as the main window calls it: loads, shows, enables and closes the view
// (frmScrollTime), and answers what the view asks of the main window from the window's controls
// and through the host. It is also the frame's way to bring the view back (viewFace()).
// Every side has this shape: made over the controls it drives (WaveViewSideControls) and the
// host it calls for everything outside itself (WaveViewSideHost), which it owns; the window calls
// it through the interface it implements (WaveViewSide); program/ makes it over the window.
class WaveViewSideOfMain : public WaveViewSide, private WaveViewHost, private WaveformViewFace
{
public:
    WaveViewSideOfMain(const WaveViewSideControls& controls,
                       std::unique_ptr<WaveViewSideHost> host);
    // The view calls back into this side: it goes first.
    ~WaveViewSideOfMain() override;

    // What the frame's windows call to bring the view back; whoever makes the side puts it in
    // place.
    WaveformViewFace& viewFace() { return *this; }

    // WaveViewSide.
    bool isOpen() const override;
    void loadOrShow() override;
    void setEnabled(bool enabled) override;
    void close() override;
    void mnuRefresh_Click() override;
    void showPlayPosition(int ms) override;
    void Form_KeyDown(int& key, int shift) override;

private:
    static frmScrollTime* view();

    // WaveViewHost.
    mci::MMControl* currentMMControl() override;
    int waveControlLength() override;
    void setWaveControlUpdateInterval(int milliseconds) override;
    void showStatus(const QString& text) override;
    void playSlowDownLoop() override;
    bool playing() override;
    double expansionFactor() override;
    int slowDownPercent() override;
    void forwardKeyDown(int& keyCode, int shift) override;
    std::optional<LoopGridFields> loopGrid() override;
    void storeLoopGrid(const LoopGridFields& fields) override;

    // WaveformViewFace.
    void bringBack() override;

    WaveViewSideControls c_;
    std::unique_ptr<WaveViewSideHost> host_;
};

} // namespace lentaro
