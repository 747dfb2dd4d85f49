/*
 * Returns the one ProgramState, built on the first call.
 */
#include "app/program_state.h"

namespace lentaro {

ProgramState& programState()
{
    static ProgramState state;
    return state;
}

} // namespace lentaro
