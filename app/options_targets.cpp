/*
 * Gives optionsTargets a do-nothing default, made at first use, whose showMixer reports false
 * until the main window takes its place.
 */
#include "app/options_targets.h"

namespace lentaro {

namespace {

class NoOptionsTargets : public OptionsTargets
{
public:
    void CDsetup() override {}
    bool showMixer() override { return false; }
    void btnLoopPlay_Click() override {}
    void checkTooltips() override {}
};

} // namespace

Service<OptionsTargets> optionsTargets{madeAtFirstUse<NoOptionsTargets>};

} // namespace lentaro
