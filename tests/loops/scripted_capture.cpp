/*
 * Logs each capture request to the shared call list, throwing runtime error 5 when set to fail.
 */
#include "tests/loops/scripted_capture.h"

#include "trace/runtime_error.h"

namespace lentaro::test {

void ScriptedCapture::recordCurrentLoop()
{
    calls_ << "recordCurrentLoop";
    if (fails)
        throw RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
}

} // namespace lentaro::test
