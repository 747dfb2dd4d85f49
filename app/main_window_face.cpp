/*
 * Gives mainWindowFace a default, made at first use, whose methods do nothing until the main
 * window puts itself in place.
 */
#include "app/main_window_face.h"

namespace lentaro {

namespace {

class NoMainWindow : public MainWindowFace
{
public:
    void setEnabled(bool) override {}
    void setTrackInfoVisible(TrackInfo, bool) override {}
    void comeForward() override {}
};

} // namespace

Service<MainWindowFace> mainWindowFace{madeAtFirstUse<NoMainWindow>};

} // namespace lentaro
