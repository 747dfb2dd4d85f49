#include "program/programsides.h"

#include "mainwindow/frmMain.h"
#include "program/cdsideofmain.h"
#include "program/loopsideofmain.h"
#include "program/waveviewsideofmain.h"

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
