#pragma once

#include "waveview/wave_view_side.h"

#include <memory>

namespace lentaro {

class frmMain;

// The waveform view's side over the main window's controls, its host the window and the loop
// side; while it lives it is also the frame's waveformViewFace.
std::unique_ptr<WaveViewSideOfMain> makeWaveViewSide(frmMain& main);

} // namespace lentaro
