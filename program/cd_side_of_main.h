#pragma once

#include "cd/cd_side.h"

#include <memory>

namespace lentaro {

class frmMain;

// The CD side over the main window's controls, its host the window and the loop side, with its
// capture of CD loops taking Transform's capture in the "CD" view over the capture in place when
// it is made (the loop side's).
std::unique_ptr<CdSideOfMain> makeCdSide(frmMain& main);

} // namespace lentaro
