/*
 * Lets the trim adjustments read and move the waveform view's two selection markers, reaching the
 * view through the form registry as the loaded frmScrollTime.
 */
#include "program/wave_view_trim_graph.h"

#include "platform/forms/form_registry.h"
#include "waveview/frmScrollTime.h"

namespace lentaro {

namespace {

// Asked only while open: the adjustments look first.
frmScrollTime& view()
{
    // Dereferenced without a check, so callers must first see isOpen() return true.
    return *forms::loadedFormOf<frmScrollTime>();
}

} // namespace

// Open exactly when a frmScrollTime is loaded.
bool WaveViewTrimGraph::isOpen() const
{
    return forms::loadedFormOf<frmScrollTime>() != nullptr;
}

double WaveViewTrimGraph::startMarkerMs() const
{
    return view().selection.startMarker.msPosition();
}

double WaveViewTrimGraph::endMarkerMs() const
{
    return view().selection.endMarker.msPosition();
}

void WaveViewTrimGraph::setStartMarkerMs(double ms)
{
    view().selection.startMarker.setMsPosition(ms);
}

void WaveViewTrimGraph::setEndMarkerMs(double ms)
{
    view().selection.endMarker.setMsPosition(ms);
}

} // namespace lentaro
