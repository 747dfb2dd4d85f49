#include "program/program_sides.h"

#include "mainwindow/frmMain.h"
#include "program/cd_side_of_main.h"
#include "program/loop_side_of_main.h"
#include "program/wave_view_side_of_main.h"

namespace lentaro {

MainWindowSides programSides(frmMain& main)
{
    // Each side made the same way (program/*sideofmain.h); the loop side first, as the CD side's
    // capture goes in place over the loop side's, and the sides go in reverse order.
    MainWindowSides sides;
    sides.loops = makeLoopSide(main);
    sides.cd = makeCdSide(main);
    sides.waveView = makeWaveViewSide(main);
    return sides;
}

} // namespace lentaro
