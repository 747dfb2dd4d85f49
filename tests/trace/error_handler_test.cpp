/*
 * Drives the trace runtime's error handler, sxERROR, through a recording reporter to check what it
 * stores, what it asks the reporter for and what it returns. RecordingReporter logs each call in
 * order, keeps the reports it is handed and answers the dialog with a scripted choice. It can also
 * throw from the dialog or run a nested error during the system report. Tests install it with
 * ScopedOverride on errorReporter and write INI settings that decide whether the dialog is skipped
 * and whether mail and log writes happen. The fixture's raise helper calls sxERROR from inside a
 * catch block, so the handler runs while the error is the current exception.
 */
#include "tests/trace/trace_fixture.h"

#include "trace/trace_scope.h"

#include <functional>

namespace lentaro::test {
namespace {

// Records what the handler hands over; answers the dialog with a scripted choice.
class RecordingReporter : public ErrorReporter
{
public:
    // Runs the optional hook before returning, so a test can raise a second error while the first
    // is still being handled.
    QString systemReport() override
    {
        calls << "systemReport";
        if (duringSystemReport)
            duringSystemReport();
        return QStringLiteral("report of the machine");
    }
    // Records the error before it may throw, so a throwing dialog still counts as shown. On
    // success it writes a note into the report, which the handler then passes on to the log.
    ErrorChoice showErrorDialog(ErrorReport& report) override
    {
        calls << "showErrorDialog";
        dialogErrors.push_back(report.error);
        // Error 5 is invalidCall, whose standard text appears in the internal-error box checked
        // further down.
        if (dialogThrows)
            throw RuntimeError(5);
        report.userNote = QStringLiteral("I pressed Play");
        return choice;
    }
    void mailDefectRecord(const ErrorReport&) override { calls << "mailDefectRecord"; }
    void mailErrorReport(const ErrorReport&) override { calls << "mailErrorReport"; }
    void writeErrorLog(const ErrorReport& report) override
    {
        calls << "writeErrorLog";
        // Keeps a copy of the whole report, so tests can read its call tree, system report and
        // note after the handler has returned.
        logged.push_back(report);
    }

    QStringList calls;
    std::vector<ErrorRecord> dialogErrors;
    std::vector<ErrorReport> logged;
    // Continue is the answer unless a test sets another.
    ErrorChoice choice = ErrorChoice::Continue;
    bool dialogThrows = false;
    // Empty by default; the test that sets it clears it from inside, so the nested error does not
    // run it again.
    std::function<void()> duringSystemReport;
};

class ErrorHandler : public TraceTest
{
protected:
    // Raises `error` inside the catch block of procedure `procedure` of frmTrim, as a trap does.
    ErrorChoice raise(const RuntimeError& error, const QString& module = "frmTrim",
                      const QString& procedure = "Sub Form_Load")
    {
        // sxERROR receives only the module and procedure names. The tests below show it picks up
        // the error number from the exception being handled, so the catch block is required.
        try {
            throw error;
        } catch (...) {
            return sxERROR(module, procedure);
        }
    }

    RecordingReporter reporter_;
};

TEST_F(ErrorHandler, SilentRunTracesTheErrorAndShowsNothing)
{
    // Silent Run skips the dialog, and the plain log settings make the handler's output readable
    // through logLines.
    writeIni(plainLogIni + "[preferences]\nSilent Run=1\n");
    {
        TraceScope trace("frmTrim", "Sub Form_Load");
        // run catches the throw; the scope's exit is still traced after the error, and the call
        // stack ends empty.
        trace.run([] { throw RuntimeError(11); });
    }
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2],
              "[Lentaro] ERROR 11 at frmTrim : Sub Form_Load : Line 0 : Division by zero");
    EXPECT_TRUE(lines[3].startsWith("[Lentaro] [00002] [00000.0000] <-frmTrim : Sub Form_Load"));
    EXPECT_TRUE(prompts_.messageBoxes().empty());
    EXPECT_EQ(runtime().callStack().depth(), 0);
}

TEST_F(ErrorHandler, WithoutAReporterTheAnswerIsContinue)
{
    // No reporter is installed here, so the answer is Continue. The handler still starts the
    // runtime and keeps the error as lastError.
    EXPECT_EQ(raise(RuntimeError(11)), ErrorChoice::Continue);
    EXPECT_TRUE(runtime().started());
    EXPECT_EQ(runtime().lastError().number, 11);
}

TEST_F(ErrorHandler, TheRecordNamesCategorySourceModuleAndProcedure)
{
    sxPUSH("frmTrim", "Sub Form_Load");
    raise(RuntimeError(53));
    ErrorRecord record = runtime().lastError();
    EXPECT_EQ(record.number, 53);
    EXPECT_EQ(record.description, "File not found");
    EXPECT_EQ(record.category, "File System (disk, directory or file) access error");
    EXPECT_EQ(record.source, "Lentaro (local)");
    EXPECT_EQ(record.module, "frmTrim");
    EXPECT_EQ(record.procedure, "Sub Form_Load");
    EXPECT_EQ(record.lineNumber, 0);

    // The names are matched to the pushed entry ignoring case and surrounding spaces, and come
    // back in the pushed spelling. 0x80040000 + 18001 is the objectError form of 18001. An error
    // that carries its own source gets ' (remote)' and the remote category.
    raise(RuntimeError(0x80040000 + 18001, "Key not found", "lentaro.CRegistry"), " FRMTRIM ",
          "sub form_load");
    record = runtime().lastError();
    EXPECT_EQ(record.source, "lentaro.CRegistry (remote)");
    EXPECT_EQ(record.category, "Remote OLE Automation error");
    EXPECT_EQ(record.module, "frmTrim");
    EXPECT_EQ(record.procedure, "Sub Form_Load");
}

TEST_F(ErrorHandler, AProcedureWithoutItsOwnEntryShowsBothNames)
{
    writeIni(plainLogIni + "[preferences]\nSilent Run=1\n");
    // The pushed entry names a different module and procedure from the failing one, so each name
    // becomes 'failing << pushed', both in the record and in the log line.
    sxPUSH("main form", "Sub Form_Load");
    raise(RuntimeError(11), "frmTrim", "Function ms");
    EXPECT_EQ(runtime().lastError().module, "frmTrim << main form");
    EXPECT_EQ(runtime().lastError().procedure, "Function ms << Sub Form_Load");
    EXPECT_EQ(logLines().back(), "[Lentaro] ERROR 11 at frmTrim << main form : Function ms << "
                                 "Sub Form_Load : Line 0 : Division by zero");
}

// One row: the INI text and the reporter calls it must produce, in order.
struct ReporterCase {
    const char* ini;
    QStringList calls;
};

TEST_F(ErrorHandler, SettingsDecideWhatTheReporterIsAskedFor)
{
    // The dialog is asked for unless Silent Run is set, and the system report in every row. Each
    // mail call follows its own address setting and the log write follows Write To Disk. The last
    // row fixes their order: dialog, defect mail, error mail, log.
    const ReporterCase cases[] = {
        {"", {"systemReport", "showErrorDialog"}},
        {"[preferences]\nSilent Run=1\n", {"systemReport"}},
        {"[log file]\nWrite To Disk=1\n", {"systemReport", "showErrorDialog", "writeErrorLog"}},
        {"[email]\nAddress=a@example.org\n[preferences]\nSilent Run=1\n",
         {"systemReport", "mailErrorReport"}},
        {"[Quillmark]\nAddress=q@example.org\n[email]\nAddress=a@example.org\n[log file]\n"
         "Write To Disk=1\n",
         {"systemReport", "showErrorDialog", "mailDefectRecord", "mailErrorReport",
          "writeErrorLog"}},
    };
    for (const ReporterCase& c : cases) {
        // Each row builds its own runtime over a fresh folder holding only that row's INI, with a
        // fixed clock and empty memory status, so no row sees another row's settings.
        TraceEnvironment environment;
        QTemporaryDir folder;
        QFile ini(folder.filePath("SXCLIENT.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(c.ini);
        ini.close();
        environment.programFolder = folder.path();
        environment.executableName = "Lentaro";
        environment.clock = [] { return std::int64_t(0); };
        environment.memoryStatus = [] { return MemoryStatus{}; };
        TraceRuntime caseRuntime(std::move(environment));
        RecordingReporter reporter;
        // Both overrides are undone when the iteration ends, so the next row starts with the
        // fixture's own reporter and runtime.
        const ScopedOverride reporterInPlace(errorReporter, reporter);
        const ScopedOverride runtimeInPlace(TraceRuntime::current, caseRuntime);
        raise(RuntimeError(11));
        EXPECT_EQ(reporter.calls, c.calls) << c.ini;
    }
}

TEST_F(ErrorHandler, TheDialogsChoiceIsReturnedAndTheReportCarriesTheCallTree)
{
    writeIni("[log file]\nWrite To Disk=1\n");
    const ScopedOverride reporterInPlace(errorReporter, reporter_);
    reporter_.choice = ErrorChoice::BreakTo;
    sxPUSH("frmMain", "Sub Main");
    // The second entry has one argument, shown as (x=1); depth 2 counts both entries.
    sxPUSH("frmTrim", "Sub Form_Load", {{"x", 1}});
    EXPECT_EQ(raise(RuntimeError(11)), ErrorChoice::BreakTo);
    ASSERT_EQ(reporter_.logged.size(), 1u);
    const ErrorReport& report = reporter_.logged[0];
    EXPECT_EQ(report.depth, 2);
    // Each tree line begins with the level padded to two characters, and the second level is
    // indented one tab.
    EXPECT_EQ(report.callTree, QStringList({" 1 : frmMain : Sub Main : ()",
                                            " 2 : \tfrmTrim : Sub Form_Load : (x=1)"}));
    EXPECT_EQ(report.systemReport, "report of the machine");
    EXPECT_EQ(report.userNote, "I pressed Play");
    // The handler clears the dialog-up flag before returning.
    EXPECT_FALSE(runtime().errorDialogUp());
}

TEST_F(ErrorHandler, AnErrorRaisedWhileAnotherIsHandledOverwritesNothing)
{
    writeIni("[log file]\nWrite To Disk=1\n");
    const ScopedOverride reporterInPlace(errorReporter, reporter_);
    // The hook clears itself first so the nested error's own system report does not recurse. It
    // then raises error 53 through a scope while error 11 is still being handled.
    reporter_.duringSystemReport = [this] {
        reporter_.duringSystemReport = nullptr;
        TraceScope trace("frmRecorder", "Sub tmrLevel_Timer");
        trace.run([] { throw RuntimeError(53); });
    };
    sxPUSH("frmTrim", "Sub Form_Load");
    raise(RuntimeError(11));
    // The inner error was handled completely before the outer one went on.
    ASSERT_EQ(reporter_.logged.size(), 2u);
    // The inner error is logged first. The outer report still carries error 11, its own
    // description and its one-line call tree, so the nested run changed none of the outer state.
    EXPECT_EQ(reporter_.logged[0].error.number, 53);
    EXPECT_EQ(reporter_.logged[0].error.module, "frmRecorder");
    EXPECT_EQ(reporter_.logged[1].error.number, 11);
    EXPECT_EQ(reporter_.logged[1].error.module, "frmTrim");
    EXPECT_EQ(reporter_.logged[1].error.description, "Division by zero");
    EXPECT_EQ(reporter_.logged[1].callTree, QStringList({" 1 : frmTrim : Sub Form_Load : ()"}));
    ASSERT_EQ(reporter_.dialogErrors.size(), 2u);
    EXPECT_EQ(reporter_.dialogErrors[1].number, 11);
}

TEST_F(ErrorHandler, AFailureInsideTheHandlerIsReportedAndTheHandlerFinishes)
{
    writeIni("[log file]\nWrite To Disk=1\n");
    const ScopedOverride reporterInPlace(errorReporter, reporter_);
    // The dialog throws error 5 from inside the handler.
    reporter_.dialogThrows = true;
    runtime().sxSTART();
    runtime().setErrorDialogUp(false);
    // The handler catches its own failure, shows one internal-error box with the failing number
    // and standard text, and still returns Continue.
    EXPECT_EQ(raise(RuntimeError(11)), ErrorChoice::Continue);
    ASSERT_EQ(prompts_.messageBoxes().size(), 1u);
    EXPECT_EQ(prompts_.messageBoxes()[0].caption, "Sentrix - Internal Error Handler");
    EXPECT_EQ(prompts_.messageBoxes()[0].text,
              "sxERROR() generated error 5, 'Invalid procedure call or "
              "argument', inside SENTRIX\r\n");
    EXPECT_FALSE(runtime().errorDialogUp());
}

} // namespace
} // namespace lentaro::test
