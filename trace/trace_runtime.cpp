/*
 * Implements the trace runtime. sxSTART loads the settings, opens the outputs and writes the start
 * line once. sxPUSH and sxPOP keep the call stack in step with the traced procedures and emit
 * numbered, timed entry and exit lines. An exit that does not match the top of the stack abandons
 * the stack and, in the development environment, offers to break into the debugger. When a monitor
 * is attached, the time spent writing the first entry line and the first exit line is measured and
 * subtracted from the timestamps of later lines. The free functions at the end forward to
 * TraceRuntime::current.
 */
#include "trace/trace_runtime.h"

#include "platform/forms/prompts.h"
#include "trace/debugger.h"
#include "trace/error_numbers.h"
#include "trace/error_texts.h"
#include "trace/trace_line.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QThread>

#include <cassert>

namespace lentaro {

namespace {

// CR LF ends every trace line and separates the lines of the unbalanced-exit message.
const QString lineEnd = QStringLiteral("\r\n");

// The date uses the system locale's short format and the time is always 24-hour, for example a
// date followed by ", 14:05:09".
QString shortDateAndTime(const QDateTime& moment)
{
    const QLocale locale = QLocale::system();
    return locale.toString(moment.date(), QLocale::ShortFormat) + QStringLiteral(", ")
           + moment.time().toString(QStringLiteral("HH:mm:ss"));
}

TraceRuntime& programRuntime()
{
    // Never destroyed: trace calls may come until the very end of the process, and the
    // circular log is meant to stay open until then.
    static TraceRuntime* const runtime = new TraceRuntime();
    return *runtime;
}

} // namespace

// programRuntime supplies the program's own runtime, a function-local static created on its first
// call.
Service<TraceRuntime> TraceRuntime::current{programRuntime};

TraceRuntime::TraceRuntime(TraceEnvironment environment) : environment_(std::move(environment))
{
}

void TraceRuntime::checkUserInterfaceThread()
{
    [[maybe_unused]] const QCoreApplication* const application = QCoreApplication::instance();
    // The check also passes when no application exists yet, so trace calls made before the
    // QApplication is built are accepted.
    assert((!application || QThread::currentThread() == application->thread())
           && "trace calls come from the user-interface thread");
}

std::int64_t TraceRuntime::sinceStart() const
{
    // Before sxSTART runs, startTick_ is 0, so this returns the raw clock value.
    return environment_.clock() - startTick_;
}

void TraceRuntime::sxSTART()
{
    if (started_)
        return;
    // Marked first: a start that fails part-way is reported once, not on every later call.
    started_ = true;
    try {
        // If anything here throws, the catch reports it through pfErr and the remaining steps are
        // skipped, while started_ stays true.
        settings_ = readTraceSettings(environment_.programFolder);
        outputs_.setPlainLog(settings_.captureToDisk, settings_.writeToDisk, settings_.logFile);
        // Short-circuit order: the open is tried only when the circular log is requested, and the
        // message box appears only on failure inside the development environment.
        if (settings_.circularLog
            && !outputs_.openCircularLog(settings_.circularFile, settings_.recordSize,
                                         settings_.maxRecords)
            && environment_.developmentEnvironment) {
            forms::MsgBox(
                QStringLiteral("Could not open circular log file ") + settings_.circularFile,
                forms::Buttons::OkOnly, forms::Icon::Critical, environment_.executableName);
        }
        stack_.setStartEntry(pfMessageText(32) + QStringLiteral(" <")
                             + shortDateAndTime(QDateTime::currentDateTime()) + QLatin1Char('>'));
        prefix_ = QLatin1Char('[') + environment_.executableName + QStringLiteral("] ");
        // Taken after the settings are read and the start entry is set, so elapsed times count
        // from here, and the monitor lookup falls within the first line's time.
        startTick_ = environment_.clock();
        // Without an application object no monitor is attached, so the pause loop in the outputs
        // can never start.
        if (QCoreApplication::instance())
            outputs_.setMonitor(MonitorLink::find(environment_.monitorFolder));
        outputs_.pfWriteTraceLine(prefix_ + pfMessageText(20) + lineEnd);
        // Unusable settings are reported as one invalid-property-value error after the start line,
        // for example ending in ": [CircularLog] RecordSize=1 (512 is used)".
        if (!settings_.problem.isEmpty()) {
            pfErr(RuntimeError(errorNumbers::invalidPropertyValue,
                               standardErrorText(errorNumbers::invalidPropertyValue)
                                   + QStringLiteral(": ") + settings_.problem),
                  QStringLiteral("sxSTART()"));
        }
    } catch (...) {
        pfErr(RuntimeError::fromCurrentException(), QStringLiteral("sxSTART()"));
    }
}

void TraceRuntime::waitWhileErrorDialogUp()
{
    // The dialog clears the flag from one of its own events, so waiting for events is enough.
    while (errorDialogUp_ && QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TraceRuntime::sxPUSH(const char* module, const char* procedure,
                          std::initializer_list<TraceArg> arguments)
{
    checkUserInterfaceThread();
    try {
        sxSTART();
        // On a push before any line has been written, with a monitor attached, the time is marked
        // before the line goes out; the delay, including any pause the monitor imposes, becomes
        // entryCompensation_ for later entry lines.
        if (outputs_.monitorPresent() && lineCount_ == 0)
            mark_ = sinceStart();
        waitWhileErrorDialogUp();
        stack_.push(module, procedure, arguments);
        // Only frames the stack stored get a line; frames beyond its capacity are counted but not
        // traced.
        if (stack_.topStored() && outputs_.anyOn()) {
            ++lineCount_;
            outputs_.pfWriteTraceLine(pfFormatTraceLine(entryCompensation_, false));
        }
        // A mark_ of 0 means no measurement is pending.
        if (mark_ != 0) {
            entryCompensation_ = sinceStart() - mark_;
            mark_ = 0;
        }
    } catch (...) {
        // Tracing never fails the traced procedure.
    }
}

void TraceRuntime::sxPOP(const char* module, const char* procedure)
{
    checkUserInterfaceThread();
    try {
        // A lineCount_ of 1 means only the first entry line has been written, so this exit line is
        // the one that gets measured.
        if (outputs_.monitorPresent() && lineCount_ == 1)
            mark_ = sinceStart();
        waitWhileErrorDialogUp();
        if (stack_.depth() > CallStack::capacity) {
            // Too deep to have been stored: counted on the way in, counted off on the way out.
            stack_.pop();
        } else if (stack_.topIs(module, procedure)) {
            if (outputs_.anyOn()) {
                ++lineCount_;
                outputs_.pfWriteTraceLine(pfFormatTraceLine(exitCompensation_, true));
            }
            stack_.pop();
        } else {
            unbalancedExit(module, procedure);
        }
        if (mark_ != 0) {
            exitCompensation_ = sinceStart() - mark_;
            mark_ = 0;
        }
    } catch (...) {
        // Tracing never fails the traced procedure.
    }
}

void TraceRuntime::unbalancedExit(const char* module, const char* procedure)
{
    // The stack is abandoned in every build; only the message below depends on the development
    // environment.
    stack_.abandon();
    if (!environment_.developmentEnvironment)
        return;
    // A procedure that failed before its own entry was traced leaves unbalanced exits behind
    // it; its error already said so.
    const QString unmatched = QStringLiteral(" << ");
    // The message is skipped when both names of the last error contain " << ". Both names are
    // cleared afterwards, so an error excuses only one unbalanced exit.
    if (!(lastError_.module.contains(unmatched) && lastError_.procedure.contains(unmatched))) {
        const QString text = pfMessageText(19) + QLatin1Char('\t') + QString::fromUtf8(module)
                             + lineEnd + pfMessageText(30) + QLatin1Char('\t')
                             + QString::fromUtf8(procedure) + lineEnd + lineEnd + pfMessageText(48)
                             + lineEnd + lineEnd + pfMessageText(49) + lineEnd + lineEnd
                             + pfMessageText(50) + lineEnd + pfMessageText(51);
        // Ok breaks into the debugger; Cancel carries on.
        if (forms::MsgBox(text, forms::Buttons::OkCancel, forms::Icon::Exclamation,
                          pfMessageText(53))
            == forms::Answer::Ok)
            breakIntoDebugger();
    }
    lastError_.module.clear();
    lastError_.procedure.clear();
}

QString TraceRuntime::pfFormatTraceLine(std::int64_t compensation, bool exit)
{
    const int depth = stack_.depth();
    const CallFrame& entry = stack_.top();
    QString line = prefix_ + QLatin1Char('[') + lineCounterText(lineCount_) + QStringLiteral("] [")
                   + pfDecimalSeparator(sinceStart() - compensation)
                   + (exit ? QStringLiteral("] <-") : QStringLiteral("] ->"));
    if (settings_.includeArguments) {
        line += stack_.indentedText(depth);
    } else {
        // Without arguments the line gets one tab per level below the first (depth 3 gives two
        // tabs), then "module : procedure"; trailing spaces are trimmed from the end.
        line += QString(depth - 1, QLatin1Char('\t')) + QString::fromUtf8(entry.module())
                + QStringLiteral(" : ") + QString::fromUtf8(entry.procedure());
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    if (settings_.includeResources || settings_.includeMemory) {
        line += memorySuffix(settings_.includeResources, settings_.includeMemory,
                             environment_.memoryStatus());
    }
    if (settings_.includeUser)
        line += QStringLiteral(" : ") + pfNoOp();
    // The CR LF is added last, after any memory or user suffix.
    return line + lineEnd;
}

// The free functions forward to whichever runtime current resolves to at the time of each call.
void sxSTART()
{
    TraceRuntime::current().sxSTART();
}

void sxPUSH(const char* module, const char* procedure, std::initializer_list<TraceArg> arguments)
{
    TraceRuntime::current().sxPUSH(module, procedure, arguments);
}

void sxPOP(const char* module, const char* procedure)
{
    TraceRuntime::current().sxPOP(module, procedure);
}

ErrorChoice sxERROR(const QString& module, const QString& procedure)
{
    return TraceRuntime::current().sxERROR(module, procedure);
}

} // namespace lentaro
