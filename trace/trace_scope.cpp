/*
 * Ties one procedure's scope to the runtime: construction pushes, destruction pops with the same
 * stored names, and trap reports the caught exception, breaking into the debugger when the user
 * chose BreakTo.
 */
#include "trace/trace_scope.h"

#include "trace/debugger.h"
#include "trace/trace_runtime.h"

namespace lentaro {

TraceScope::TraceScope(const char* module, const char* procedure,
                       std::initializer_list<TraceArg> arguments)
    : module_(module), procedure_(procedure)
{
    sxPUSH(module_, procedure_, arguments);
}

TraceScope::~TraceScope()
{
    sxPOP(module_, procedure_);
}

void TraceScope::trap()
{
    if (sxERROR(QString::fromUtf8(module_), QString::fromUtf8(procedure_)) == ErrorChoice::BreakTo)
        breakIntoDebugger();
}

} // namespace lentaro
