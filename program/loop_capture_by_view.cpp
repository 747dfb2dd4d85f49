/*
 * Records the current loop with the CD capture in the CD view, otherwise with the wave capture.
 */
#include "program/loop_capture_by_view.h"

#include "app/own_error_box.h"
#include "cd/cd_loop_capture.h"
#include "mainwindow/main_state.h"

namespace lentaro {

void LoopCaptureByView::recordCurrentLoop()
{
    if (state_.cdView) {
        cd_.recordCurrentLoop();
        return;
    }
    // Only the wave path is caught: its failure shows as an error box instead of reaching the
    // caller.
    try {
        wave_.recordCurrentLoop();
    } catch (...) {
        showOwnErrorBox(RuntimeError::fromCurrentException(), "recordCurrentLoop");
    }
}

} // namespace lentaro
