/*
 * Carries out the reporter's five operations by taking settings, the program folder and the
 * executable name from the current TraceRuntime and passing the work to the pf* helpers and the
 * mail functions. showErrorDialog fills an ErrorDialogSetup with callbacks that reach back into
 * this reporter, the runtime and the shell services. The two mail operations build a record, then
 * send it through an outbox made from the program folder. mailErrorReport first writes its record
 * to reportFilePath and removes that file again afterwards, whether or not the mail went out.
 */
#include "trace/sentrix_reporter.h"

#include "platform/forms/printer_maker.h"
#include "platform/mail/send_mail.h"
#include "platform/shell/url_opener.h"
#include "trace/defect_record.h"
#include "trace/error_log_record.h"
#include "trace/frmSENTRIX.h"
#include "trace/system_report.h"
#include "trace/trace_runtime.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>

namespace lentaro {

namespace {

// Gives nullopt only when the file cannot be opened. An empty file gives an empty array, not
// nullopt.
std::optional<QByteArray> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The record alone, in a file of its own: whatever a crashed earlier run left there is replaced.
bool writeFresh(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // Success needs the open, a write of every byte and the flush. A short write counts as
    // failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size()
           && file.flush();
}

TraceRuntime& runtime()
{
    return TraceRuntime::current();
}

// The program folder as the runtime knows it.
QString runtimeFolder()
{
    return runtime().programFolder();
}

} // namespace

SentrixReporter::SentrixReporter(QString programHelpFile)
    : programHelpFile_(std::move(programHelpFile))
{
}

QString SentrixReporter::reportFilePath() const
{
    // The path is fixed inside the program folder, so every mailErrorReport call reuses and
    // overwrites the same file.
    return runtimeFolder() + QStringLiteral("/!error!.log");
}

QString SentrixReporter::systemReport()
{
    return pfSystemReport(systemProbe(),
                          {runtime().executableName(), runtime().insideDevelopmentEnvironment()});
}

ErrorChoice SentrixReporter::showErrorDialog(ErrorReport& report)
{
    TraceRuntime& reporting = runtime();
    ErrorDialogSetup setup;
    setup.developmentEnvironment = reporting.insideDevelopmentEnvironment();
    setup.forceSystemInfo = reporting.settings().forceSystemInfo;
    setup.executableName = reporting.executableName();
    setup.runtimeHelpFile = runtimeFolder() + QStringLiteral("/sentrix.hlp");
    setup.programHelpFile = programHelpFile_;
    // The dialog builds the system report only through this callback. It captures this, and
    // setDialogUp captures the runtime by reference, so the setup must not outlive the reporter or
    // the runtime.
    setup.buildSystemReport = [this] { return systemReport(); };
    setup.setDialogUp = [&reporting](bool up) { reporting.setErrorDialogUp(up); };
    setup.openUrl = [](const QUrl& url) { return urlOpener().open(url); };
    setup.makePrinter = [] { return printerMaker().makePrinter(); };
    return pfShowErrorDialog(report, setup);
}

void SentrixReporter::mailDefectRecord(const ErrorReport& report)
{
    const TraceSettings& settings = runtime().settings();
    std::optional<QByteArray> circularLog;
    // The circular log is read only when circular logging and attaching are both on. Otherwise, or
    // when the file cannot be opened, the mail is built with nullopt.
    if (settings.circularLog && settings.attachLog)
        circularLog = readWhole(settings.circularFile);
    const QString record = defectRecord(report, systemProbe(), settings);
    const Outbox outbox(outboxFolder(runtimeFolder()));
    sendMail(defectRecordMail(record, settings, circularLog), outbox, mailLauncher());
}

void SentrixReporter::mailErrorReport(const ErrorReport& report)
{
    const QString path = reportFilePath();
    const QByteArray record = errorLogRecord(report).toUtf8();
    // The mail is sent only when the record file was written completely.
    if (writeFresh(path, record)) {
        const Outbox outbox(outboxFolder(runtimeFolder()));
        sendMail(errorReportMail(report, runtime().settings().emailAddress,
                                 runtime().executableName(), record),
                 outbox, mailLauncher());
    }
    // The file is removed on both paths, so a failed write leaves no partial record behind.
    QFile::remove(path);
}

void SentrixReporter::writeErrorLog(const ErrorReport& report)
{
    QString path = runtime().settings().logFile;
    // An empty log-file setting falls back to sxError.log in the program folder.
    if (path.isEmpty())
        path = runtimeFolder() + QStringLiteral("/sxError.log");
    pfWriteErrorLog(path, report);
}

} // namespace lentaro
