/*
 * Asks the installed CdOwnershipQuery on each call, inside a trace scope, and shows the box only
 * on a definite true.
 */
#include "app/cd_ownership.h"

#include "platform/forms/prompts.h"
#include "trace/trace_scope.h"

namespace lentaro {

namespace {

constexpr char module[] = "CdglobalIntl";

class NoAnswer : public CdOwnershipQuery
{
public:
    // Passed as madeAtFirstUse<NoAnswer>; while this is the query in use, the check always stays
    // silent.
    std::optional<bool> heldElsewhere() override { return std::nullopt; }
};

} // namespace

Service<CdOwnershipQuery> cdOwnershipQuery{madeAtFirstUse<NoAnswer>};

void checkForCDOwnership()
{
    TraceScope trace(module, "Sub checkForCDOwnership");
    trace.run([&] {
        // value_or(false) treats no answer like a free drive.
        if (cdOwnershipQuery().heldElsewhere().value_or(false)) {
            forms::MsgBox(
                QStringLiteral("Another application has hold of the CD driver. Close that "
                               "application if you wish this one to gain control."));
        }
    });
}

} // namespace lentaro
