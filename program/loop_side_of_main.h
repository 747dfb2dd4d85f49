#pragma once

#include "loops/loop_side.h"

#include <memory>

namespace lentaro {

class frmMain;

// The loop side over the main window's controls, its host the window and the waveform view, with
// its cut of wave loops in place as Transform's capture for as long as it lives.
std::unique_ptr<LoopSideOfMain> makeLoopSide(frmMain& main);

} // namespace lentaro
