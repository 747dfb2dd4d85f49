#include "app/user_interface_thread.h"

#include "app/program_state.h"
#include "platform/shell/ui_hand_over.h"

#include <utility>

namespace lentaro {

void postToUserInterface(std::function<void()> work)
{
    UiHandOver::postProgramWide([work = std::move(work)] {
        // The exiting flag is read when the work runs, not when it is posted.
        if (!programState().gvExiting)
            work();
    });
}

} // namespace lentaro
