/*
 * Gives waveformViewFace a default, made at first call, whose bringBack does nothing.
 */
#include "app/waveform_view_face.h"

namespace lentaro {

namespace {

class NoWaveformView : public WaveformViewFace
{
public:
    void bringBack() override {}
};

} // namespace

Service<WaveformViewFace> waveformViewFace{madeAtFirstUse<NoWaveformView>};

} // namespace lentaro
