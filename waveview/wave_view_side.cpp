/*
 * Carries the main window's calls to the waveform view and answers the view's calls to the main
 * window. The view is never held; each call finds the loaded frmScrollTime through the form
 * registry and does nothing when none is loaded. The view's questions are answered from the main
 * state, the wave control and the status label in c_, or passed on to host_.
 */
#include "waveview/wave_view_side.h"

#include "app/program_state.h"
#include "mainwindow/expansion_factor.h"
#include "mainwindow/main_state.h"
#include "platform/forms/form_registry.h"
#include "platform/mci/MMControl.h"
#include "waveview/frmScrollTime.h"
#include "waveview/loop_grid_row.h"

#include <QLabel>

namespace lentaro {

WaveViewSideOfMain::WaveViewSideOfMain(const WaveViewSideControls& controls,
                                       std::unique_ptr<WaveViewSideHost> host)
    : c_(controls), host_(std::move(host))
{
}

WaveViewSideOfMain::~WaveViewSideOfMain()
{
    // The view calls back into this side, so it is deleted while c_ and host_ still exist; when
    // none is loaded the pointer is null and delete does nothing.
    delete view();
}

frmScrollTime* WaveViewSideOfMain::view()
{
    return forms::loadedFormOf<frmScrollTime>();
}

bool WaveViewSideOfMain::isOpen() const
{
    return view() != nullptr;
}

void WaveViewSideOfMain::loadOrShow()
{
    if (frmScrollTime* open = view()) {
        open->showAgain();
        return;
    }
    // The new view is not kept here; later calls reach it through view(), and the destructor
    // deletes it.
    new frmScrollTime(*this);
}

void WaveViewSideOfMain::setEnabled(bool enabled)
{
    if (frmScrollTime* open = view())
        open->setEnabled(enabled);
}

void WaveViewSideOfMain::close()
{
    if (frmScrollTime* open = view())
        open->unload();
}

void WaveViewSideOfMain::mnuRefresh_Click()
{
    if (frmScrollTime* open = view())
        open->mnuRefresh_Click();
}

void WaveViewSideOfMain::showPlayPosition(int ms)
{
    if (frmScrollTime* open = view()) {
        // The position is set before Show so the line appears at the new place.
        open->playPosition.setMsPosition(ms);
        open->playPosition.Show();
    }
}

void WaveViewSideOfMain::Form_KeyDown(int& key, int shift)
{
    if (frmScrollTime* open = view())
        open->Form_KeyDown(key, shift);
}

mci::MMControl* WaveViewSideOfMain::currentMMControl()
{
    return c_.state.currentMMControl();
}

int WaveViewSideOfMain::waveControlLength()
{
    return c_.WaveControl.length();
}

void WaveViewSideOfMain::setWaveControlUpdateInterval(int milliseconds)
{
    c_.WaveControl.setUpdateInterval(milliseconds);
}

void WaveViewSideOfMain::showStatus(const QString& text)
{
    c_.pnlMsg.setText(text);
}

void WaveViewSideOfMain::playSlowDownLoop()
{
    host_->playSlowDownLoop();
}

bool WaveViewSideOfMain::playing()
{
    return host_->playing();
}

double WaveViewSideOfMain::expansionFactor()
{
    // The speed controls keep the factor; worked out here only while none is known yet.
    if (programState().gvExpansionFactor == 0)
        expFactorSet(c_.state);
    return programState().gvExpansionFactor;
}

int WaveViewSideOfMain::slowDownPercent()
{
    return c_.state.slowDownPercent();
}

void WaveViewSideOfMain::forwardKeyDown(int& keyCode, int shift)
{
    host_->forwardKeyDown(keyCode, shift);
}

std::optional<LoopGridFields> WaveViewSideOfMain::loopGrid()
{
    // The current loop is the row whose startTime matches prevStartTime in dtaLoopPoints.
    return readLoopGrid(c_.state.dtaLoopPoints, c_.state.prevStartTime);
}

void WaveViewSideOfMain::storeLoopGrid(const LoopGridFields& fields)
{
    writeLoopGrid(c_.state.dtaLoopPoints, c_.state.prevStartTime, fields);
}

void WaveViewSideOfMain::bringBack()
{
    // A view that is loaded but hidden stays hidden; only a visible one is raised.
    if (frmScrollTime* open = view(); open && open->isVisible())
        open->raise();
}

} // namespace lentaro
