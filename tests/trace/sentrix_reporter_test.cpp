/*
 * Tests the error reporter from a trapped runtime error through to the mails in the outbox, the
 * error log on disk and the error dialog. The `Reporter` fixture swaps in a fake system probe, a
 * recording mail launcher, an accepting URL opener and a `SentrixReporter`, through scoped
 * overrides that stay active until the fixture is destroyed. Each test writes an INI file first
 * and then calls `install`. `raise` throws an error two trace scopes deep and passes it to
 * `sxERROR`. The tests read back the written `.eml` files by subject and the files in the test
 * folder.
 */
#include "tests/trace/dialog_driver.h"
#include "tests/trace/fake_system_probe.h"
#include "tests/trace/trace_fixture.h"

#include "platform/mail/mail_launcher.h"
#include "platform/shell/url_opener.h"
#include "tests/platform/mail/eml_reader.h"
#include "trace/sentrix_reporter.h"
#include "trace/trace_scope.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>

#include <map>
#include <optional>

namespace lentaro::test {
namespace {

// Appends each posted mail to a vector owned by the fixture and reports success, so no mail
// program is ever started.
class RecordingLauncher : public MailLauncher
{
public:
    explicit RecordingLauncher(std::vector<PostedMail>& launched) : launched_(launched) {}
    bool launch(const MailMessage&, const PostedMail& posted) override
    {
        launched_.push_back(posted);
        return true;
    }

private:
    std::vector<PostedMail>& launched_;
};

// Takes every address without opening anything.
class AcceptingOpener : public UrlOpener
{
public:
    bool open(const QUrl&) override { return true; }
};

class Reporter : public TraceTest
{
protected:
    void install()
    {
        // Each override holds its replacement only while its optional is engaged. They are
        // declared after the objects they point to, so they are destroyed first, and the global
        // hooks are restored before those objects go away.
        probeInPlace_.emplace(systemProbe, probe_);
        launcherInPlace_.emplace(mailLauncher, launcher_);
        openerInPlace_.emplace(urlOpener, opener_);
        reporterInPlace_.emplace(errorReporter, reporter_);
    }

    // The error is thrown inside a nested `Sub Form_Load` scope with the argument `Cancel=0`. This
    // gives the call tree of two entries that the tests expect, and the choice the handler makes
    // is returned to the caller.
    ErrorChoice raise(const RuntimeError& error)
    {
        TraceScope main("frmMain", "Sub Main");
        return main.run(ErrorChoice::Continue, [&] {
            TraceScope trace("frmTrim", "Sub Form_Load", {{"Cancel", 0}});
            try {
                throw error;
            } catch (...) {
                return sxERROR("frmTrim", "Sub Form_Load");
            }
        });
    }

    // The outbox's messages by subject.
    std::map<QString, Eml> mails() const
    {
        std::map<QString, Eml> bySubject;
        const QDir outbox(path("outbox"));
        for (const QString& name : outbox.entryList({"*.eml"}, QDir::Files)) {
            Eml eml = readEml(outbox.filePath(name));
            // A later message with the same subject replaces an earlier one, so the tests count
            // distinct subjects, not files.
            bySubject[eml.headers.value("subject")] = eml;
        }
        return bySubject;
    }

    static QString text(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

    AmericanLocale american_;
    std::vector<PostedMail> launched_;

private:
    FakeSystemProbe probe_;
    // `launched_` is declared above this member, so the vector exists before the launcher takes a
    // reference to it.
    RecordingLauncher launcher_{launched_};
    AcceptingOpener opener_;
    SentrixReporter reporter_;
    std::optional<ScopedOverride<SystemProbe>> probeInPlace_;
    std::optional<ScopedOverride<MailLauncher>> launcherInPlace_;
    std::optional<ScopedOverride<UrlOpener>> openerInPlace_;
    std::optional<ScopedOverride<ErrorReporter>> reporterInPlace_;
};

// Turns on every output at once: the error log with its circular log, the support mail, the defect
// record, the log attachment and silent running with no dialog.
const QString everyReportIni = QStringLiteral(
    "[log file]\nWrite To Disk=1\nCircularLog=1\n"
    "[email]\nAddress=support@example.org\n"
    "[Quillmark]\nAddress=defects@example.org\nDatabase=LentaroDefects\nProject=Lentaro 2\n"
    "[Ferrow]\nAttach Log=1\n"
    "[preferences]\nSilent Run=1\n");

TEST_F(Reporter, SilentRunMailsBothReportsAndWritesTheLog)
{
    writeIni(everyReportIni);
    install();
    raise(RuntimeError(11));

    const std::map<QString, Eml> sent = mails();
    // In a silent run, nothing waits for the user: both the support report and the defect record
    // are mailed straight away.
    ASSERT_EQ(sent.size(), 2U);

    const Eml& report = sent.at("Remote Error Report From Lentaro");
    EXPECT_EQ(report.headers.value("to"), "support@example.org");
    EXPECT_EQ(text(report.body),
              "Orvane Sentrix reports error 11 (Division by zero) occurred in Lentaro. "
              "The attached log file has complete details.");
    ASSERT_EQ(report.attachments.size(), 1U);
    EXPECT_EQ(report.attachments[0].headers.value("content-disposition"),
              "attachment; filename=\"sxerror.log\"");
    const QString attached = text(report.attachments[0].body);
    EXPECT_TRUE(attached.contains("\r\nError Information\r\n\t*Error 0\r\n"));
    EXPECT_TRUE(attached.contains(" 2\t\t  frmTrim : Sub Form_Load : (Cancel=0) : Error Runtime "
                                  "error 11, Division by zero\r\n"));
    EXPECT_TRUE(attached.contains(
        "\r\nSystem State Information\r\nApplication running on computer studio\r\n"));
    // The temporary report file is removed once it has been mailed.
    EXPECT_FALSE(QFileInfo::exists(path("!error!.log")));

    const Eml& defect = sent.at("Sentrix New Defect [LentaroDefects]");
    EXPECT_EQ(defect.headers.value("to"), "defects@example.org");
    const QString record = text(defect.body);
    // The key joins source, module, procedure, line number and error number with no separators:
    // "Lentaro (local)" + "frmTrim" + "Sub Form_Load" + "0" + "11".
    EXPECT_TRUE(record.startsWith(
        "KEY:\r\n  Lentaro (local)frmTrimSub Form_Load011\r\nREPORTED BY:\r\n  mira\r\n"));
    EXPECT_TRUE(record.contains("\r\nPROJECT:\r\n  Lentaro 2\r\n"));
    EXPECT_TRUE(record.endsWith("STACK:\r\n   1 : frmMain : Sub Main : ()\r\n"
                                "   2 : \tfrmTrim : Sub Form_Load : (Cancel=0)\r\n\r\n"));
    ASSERT_EQ(defect.attachments.size(), 1U);
    EXPECT_EQ(defect.attachments[0].headers.value("content-disposition"),
              "attachment; filename=\"CircularTrace.log\"");
    // The circular log goes out with the defect record only because both `CircularLog` and `Attach
    // Log` are set.
    EXPECT_TRUE(defect.attachments[0].body.startsWith("CIRCULAR\r\n"));

    // The error log holds the same record as the mailed attachment.
    const QString log = QString::fromUtf8(readFile("error.log"));
    EXPECT_TRUE(log.contains("\r\nUser Said\r\n\r\n"));
    EXPECT_EQ(log.count("Call Tree & Arguments"), 1);
    const auto body = [](const QString& record) {
        return record.section("Error Information", 1).section("User Said", 0, 0);
    };
    // The text between "Error Information" and "User Said" must be identical in the log and in the
    // attachment.
    EXPECT_EQ(body(log), body(attached));

    // Each message went to the mail program with its attachment in the outbox.
    ASSERT_EQ(launched_.size(), 2U);
    for (const PostedMail& posted : launched_) {
        ASSERT_EQ(posted.attachmentPaths.size(), 1);
        EXPECT_TRUE(QFileInfo::exists(posted.attachmentPaths[0]));
    }
}

TEST_F(Reporter, NoAttachmentWhenTheCircularLogIsOff)
{
    writeIni("[Quillmark]\nAddress=defects@example.org\n[Ferrow]\nAttach "
             "Log=1\n[preferences]\nSilent Run=1\n");
    install();
    raise(RuntimeError(11));
    const std::map<QString, Eml> sent = mails();
    ASSERT_EQ(sent.size(), 1U);
    // Without a `Database` entry, the subject's brackets stay empty.
    const Eml& defect = sent.at("Sentrix New Defect []");
    EXPECT_TRUE(defect.attachments.empty());
    // With no attachment, the defect is sent as a single plain-text part instead of a multipart
    // message.
    EXPECT_EQ(defect.headers.value("content-type"), "text/plain; charset=UTF-8");
    EXPECT_TRUE(text(defect.body).startsWith("KEY:\r\n"));
}

TEST_F(Reporter, ALeftoverReportFileIsNotMailedAgain)
{
    // The leftover file stands for a report that an earlier run never finished.
    writeFile("!error!.log", "LEFTOVER FROM A CRASH\r\n");
    writeIni("[email]\nAddress=support@example.org\n[preferences]\nSilent Run=1\n");
    install();
    raise(RuntimeError(11));
    const std::map<QString, Eml> sent = mails();
    ASSERT_EQ(sent.size(), 1U);
    const Eml& report = sent.at("Remote Error Report From Lentaro");
    ASSERT_EQ(report.attachments.size(), 1U);
    const QString attached = text(report.attachments[0].body);
    EXPECT_FALSE(attached.contains("LEFTOVER"));
    EXPECT_TRUE(attached.contains(" - start Sentrix client v"));
    // The new report replaces the leftover text, and the file is then removed as in the first
    // test.
    EXPECT_FALSE(QFileInfo::exists(path("!error!.log")));
    // Write To Disk is off: the report is mailed, no error log is written.
    EXPECT_FALSE(QFileInfo::exists(path("error.log")));
}

TEST_F(Reporter, TheDialogsNoteReachesTheLogAndEveryCloseLowersTheFlag)
{
    writeIni("[log file]\nWrite To Disk=1\n");
    install();

    // The callback runs while the modal dialog is open, so it can check the runtime flag and then
    // drive the dialog's controls.
    whenDialogIsUp([this](frmSENTRIX& dialog) {
        EXPECT_TRUE(runtime().errorDialogUp());
        part<QPlainTextEdit>(dialog, "Text1")->setPlainText("first note");
        part<QPushButton>(dialog, "nsCtrlMore")->click();
    });
    // Clicking `nsCtrlMore` gives `BreakTo`, and the dialog flag is lowered again once the dialog
    // closes.
    EXPECT_EQ(raise(RuntimeError(11)), ErrorChoice::BreakTo);
    EXPECT_FALSE(runtime().errorDialogUp());

    // A title-bar close of the next error is Continue with that error's own note.
    whenDialogIsUp([this](frmSENTRIX& dialog) {
        EXPECT_TRUE(runtime().errorDialogUp());
        part<QPlainTextEdit>(dialog, "Text1")->setPlainText("second note");
        dialog.close();
    });
    EXPECT_EQ(raise(RuntimeError(5)), ErrorChoice::Continue);
    EXPECT_FALSE(runtime().errorDialogUp());

    const QString log = QString::fromUtf8(readFile("error.log"));
    // Splitting the log at each record's start marker leaves the text before the first record,
    // plus one piece per reported error.
    const QStringList records = log.split(" - start Sentrix client v", Qt::SkipEmptyParts);
    ASSERT_EQ(records.size(), 3); // the text before the first record, then two records
    EXPECT_TRUE(records[1].contains("\r\nUser Said\r\n\r\n"));
    EXPECT_TRUE(records[2].contains("\r\nUser Said\r\nsecond note\r\n"));

    // Trace calls go on once the dialog is down.
    {
        TraceScope after("frmMain", "Sub cmdPlay_Click");
    }
    // A new scope that opens and closes after the dialogs leaves the stack at depth 0, so tracing
    // is not blocked by the earlier error handling.
    EXPECT_EQ(runtime().callStack().depth(), 0);
}

} // namespace
} // namespace lentaro::test
