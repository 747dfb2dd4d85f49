// The central error handler of the trace runtime.
#include "trace/trace_runtime.h"

#include "platform/forms/prompts.h"
#include "trace/error_texts.h"
#include "trace/override_pointer.h"

namespace lentaro {

namespace {

// CR LF ends the trace line and the message box text.
const QString lineEnd = QStringLiteral("\r\n");

// The stack's name when it matches the passed one, else "passed << stack's": the failing
// procedure had not traced its entry (or its entry was lost).
QString reconciled(const QString& passed, const QString& onStack)
{
    // Both names are trimmed and compared without regard to case, and a match returns the stack's
    // trimmed name. For example, "Save" against " save " gives "save", while "Load" against "Save"
    // gives "Load << Save", with the passed name kept as given.
    const QString stackName = onStack.trimmed();
    if (passed.trimmed().toUpper() == stackName.toUpper())
        return stackName;
    return passed + QStringLiteral(" << ") + stackName;
}

// This reporter gives no system report and shows no dialog, so the choice is always Continue. It
// mails and writes nothing, which leaves the trace line written by sxERROR as the only output.
class TraceOnlyReporter : public ErrorReporter
{
public:
    QString systemReport() override { return {}; }
    ErrorChoice showErrorDialog(ErrorReport&) override { return ErrorChoice::Continue; }
    void mailDefectRecord(const ErrorReport&) override {}
    void mailErrorReport(const ErrorReport&) override {}
    void writeErrorLog(const ErrorReport&) override {}
};

} // namespace

// errorReporter() in report() returns the reporter this service holds, and TraceOnlyReporter is
// the type it is set up with here.
Service<ErrorReporter> errorReporter{madeAtFirstUse<TraceOnlyReporter>};

ErrorChoice TraceRuntime::sxERROR(const QString& module, const QString& procedure)
{
    checkUserInterfaceThread();
    // Taken first, before anything the handler does can raise another error.
    const RuntimeError error = RuntimeError::fromCurrentException();
    // Continue is what is returned when the dialog is not shown (silent run) or when anything in
    // the try block throws before the dialog sets a choice.
    ErrorChoice choice = ErrorChoice::Continue;
    try {
        sxSTART();
        waitWhileErrorDialogUp();
        // This error's own report: an error raised while it is handled gets another one.
        ErrorReport errorReport;
        errorReport.error = recordError(error, module, procedure);
        // The copy is kept before any reporting, so lastError_ holds this error even if reporting
        // throws.
        lastError_ = errorReport.error;
        const ErrorRecord& record = errorReport.error;
        outputs_.pfWriteTraceLine(prefix_ + QStringLiteral("ERROR ")
                                  + QString::number(record.number) + QStringLiteral(" at ")
                                  + record.module + QStringLiteral(" : ") + record.procedure
                                  + QStringLiteral(" : Line ") + QString::number(record.lineNumber)
                                  + QStringLiteral(" : ") + record.description + lineEnd);
        // The depth, tree and stored entries are taken from the stack as it stands at the error.
        errorReport.depth = stack_.depth();
        errorReport.callTree = stack_.snapshot();
        errorReport.calls = stack_.storedEntries();
        report(errorReport, choice);
    } catch (...) {
        // A failure while handling goes to a message box through pfErr and is not handled again.
        // The choice keeps whatever value it had when the exception was thrown.
        pfErr(RuntimeError::fromCurrentException(), QStringLiteral("sxERROR()"));
    }
    // Cleared on both paths, after the catch, whether or not the report finished.
    errorDialogUp_ = false;
    return choice;
}

ErrorRecord TraceRuntime::recordError(const RuntimeError& error, const QString& module,
                                      const QString& procedure) const
{
    ErrorRecord record;
    record.number = error.number();
    record.description = error.description();
    const QString& ownSource = environment_.executableName;
    // An empty source counts as the program itself. For example, "" gives "app (local)", where app
    // is the executable name, and "other" gives "other (remote)".
    const QString source = error.source().isEmpty() ? ownSource : error.source();
    record.source =
        source + (source == ownSource ? QStringLiteral(" (local)") : QStringLiteral(" (remote)"));
    record.category = pfCategoryText(pfErrorCategory(record.number)) + pfMessageText(16);
    // With no stored frame, the passed names are used unchanged and untrimmed.
    if (const CallFrame* entry = stack_.innermostStored()) {
        record.module = reconciled(module, QString::fromUtf8(entry->module()));
        record.procedure = reconciled(procedure, QString::fromUtf8(entry->procedure()));
    } else {
        record.module = module;
        record.procedure = procedure;
    }
    return record;
}

void TraceRuntime::report(ErrorReport& errorReport, ErrorChoice& choice)
{
    ErrorReporter& reporter = errorReporter();
    // The system report is fetched even in a silent run, before any dialog.
    errorReport.systemReport = reporter.systemReport();
    if (!settings_.silentRun) {
        // The arrow while the error dialog is up, whatever pointer the program had set.
        const OverridePointer arrow(Qt::ArrowCursor);
        // Only the dialog sets the choice.
        choice = reporter.showErrorDialog(errorReport);
    }
    // The outputs run in a fixed order, after the dialog closes: defect mail, error mail, then the
    // log. Each is chosen by its own setting, independently of the others.
    if (!settings_.quillmarkAddress.isEmpty())
        reporter.mailDefectRecord(errorReport);
    if (!settings_.emailAddress.isEmpty())
        reporter.mailErrorReport(errorReport);
    if (settings_.writeToDisk)
        reporter.writeErrorLog(errorReport);
}

void TraceRuntime::pfErr(const RuntimeError& error, const QString& routine)
{
    try {
        // The text combines the routine name, message text 23, the error's number and description,
        // and a CR LF. The title joins message texts 53 and 24.
        forms::MsgBox(routine + QLatin1Char(' ') + pfMessageText(23) + QLatin1Char(' ')
                          + QString::number(error.number()) + QStringLiteral(", '")
                          + error.description() + QStringLiteral("', inside SENTRIX") + lineEnd,
                      forms::Buttons::OkOnly, forms::Icon::Critical,
                      pfMessageText(53) + pfMessageText(24));
    } catch (...) {
        // Nothing is left to report a failing report to.
    }
}

} // namespace lentaro
