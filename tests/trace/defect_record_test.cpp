/*
 * Checks the plain-text defect record built from an error report, a system probe and trace
 * settings, and the mail that carries it. The fixture pins an American locale and a fake machine,
 * so dates, thousands separators and machine facts come out the same on every run. The settings
 * supply the database, address, project and assignee that appear in the record and the mail. One
 * test compares the whole record line by line. The others check that empty settings leave blank
 * values and that the circular log becomes an attachment only when one is given.
 */
#include "tests/trace/report_fixture.h"
#include "tests/trace/trace_fixture.h"

#include "trace/defect_record.h"

namespace lentaro::test {
namespace {

class DefectRecord : public ::testing::Test
{
protected:
    // Fills the four settings that the record and the mail read; the empty-settings test builds
    // its own default TraceSettings instead.
    DefectRecord()
    {
        settings_.quillmarkDatabase = QStringLiteral("LentaroDefects");
        settings_.quillmarkAddress = QStringLiteral("defects@example.org");
        settings_.quillmarkProject = QStringLiteral("Lentaro 2");
        settings_.quillmarkAssignedTo = QStringLiteral("dev");
    }

    // Held as a member so the locale stays set for the whole test; its destructor puts the
    // previous default back when the fixture goes.
    AmericanLocale american_;
    FakeSystemProbe probe_;
    TraceSettings settings_;
};

TEST_F(DefectRecord, LabelledFieldsOfTheErrorAndTheMachine)
{
    // Each label sits on its own line with its value two spaces in, and nested labels indent two
    // more. SIZE gets locale separators (1234567 becomes 1,234,567). PHYSICAL MEMORY is the
    // probe's first memory value divided by 1048576 (17179869184 gives 16384). COLOR PALETTE is 2
    // to the 32nd power, matching the fake's 32 bits per pixel. DATE/TIME ENTERED is the probe's
    // fixed now.
    const QStringList expected = {
        "KEY:",
        "  Lentaro (local)frmTrimSub Form_Load011",
        "REPORTED BY:",
        "  mira",
        "CONFIGURATION:",
        "  MACHINE NAME:",
        "    studio",
        "  OS:",
        "    Linux 6.1.0-18-amd64  (Build #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1) Debian GNU/Linux "
        "12 (bookworm)",
        "  CPU:",
        "    Intel Pentium III or Pentium III Xeon Model, 9E Stepping 0A",
        "  NUM CPU:",
        "    8",
        "  PHYSICAL MEMORY:",
        "    16384",
        "  DISPLAY RESOLUTION:",
        "    2560 x 1440",
        "  COLOR PALETTE:",
        "    4294967296",
        "  NUM MONITORS:",
        "    2",
        "  NUM MOUSEBUTTONS:",
        "    5",
        "  HAS MOUSEWHEEL:",
        "    Yes",
        "  COUNTRY:",
        "    United States",
        "  LANGUAGE:",
        "    American English",
        "  MIDEAST:",
        "    No",
        "  DBCS:",
        "    No",
        "OTHER COMPONENTS:",
        "  2",
        "  NAME:",
        "    /opt/lentaro/bin/lentaro",
        "  SIZE:",
        "    1,234,567",
        "  DATEMODIFIED:",
        "    2/2/24 10:15:30",
        "  FILEVERSION:",
        "    2.0.15",
        "  DATECREATED:",
        "    &hAB12CD34",
        "  PRODUCTVERSION:",
        "    2.0.15",
        "  PRODUCTNAME:",
        "    Lentaro",
        "  COMPANYNAME:",
        "    <Not Found>",
        "  FILEDESCRIPTION:",
        "    Lentaro",
        "  NAME:",
        "    /usr/lib/x86_64-linux-gnu/libQt6Core.so.6.4.2",
        "  SIZE:",
        "    6,543,210",
        "  DATEMODIFIED:",
        "    11/20/23 17:45:00",
        "  FILEVERSION:",
        "    ",
        "  DATECREATED:",
        "    ",
        "  PRODUCTVERSION:",
        "    ",
        "  PRODUCTNAME:",
        "    ",
        "  COMPANYNAME:",
        "    ",
        "  FILEDESCRIPTION:",
        "    ",
        "PROJECT:",
        "  Lentaro 2",
        "ASSIGNED TO:",
        "  dev",
        "DATE/TIME ENTERED:",
        "  3/5/24 14:07:09",
        "SYNOPSIS:",
        "  Division by zero",
        "DESCRIPTION:",
        "  Category-      General run-time error",
        "  Source-        Lentaro (local)",
        "  Module-        frmTrim",
        "  Procedure-     Sub Form_Load",
        "  Line Number-   0",
        "  Error Number-  11",
        "  Description-   Division by zero",
        "  User Text-     I pressed Play twice",
        "PRODUCT:",
        "  Sentrix 6.6 (C++17 and Qt 6 on Linux)",
        "STACK:",
        "   1 : frmMain : Sub Main : ()",
        "   2 : \tfrmTrim : Sub Form_Load : (Cancel=0)",
        "",
    };
    // Lines are joined with CR LF and one more is appended; the list's final empty string makes
    // the record end on a blank line.
    EXPECT_EQ(defectRecord(divisionByZeroReport(), probe_, settings_),
              expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TEST_F(DefectRecord, EmptySettingsLeaveEmptyValues)
{
    // A default TraceSettings has every field empty, which the record and the subject must both
    // tolerate.
    const TraceSettings empty;
    const QString record = defectRecord(divisionByZeroReport(), probe_, empty);
    // Project and assignee labels are each followed by a line holding only the two-space indent.
    EXPECT_TRUE(record.contains("\r\nPROJECT:\r\n  \r\nASSIGNED TO:\r\n  \r\n"));
    // The subject keeps its brackets even around an empty database name.
    EXPECT_EQ(defectRecordMail(record, empty, std::nullopt).subject, "Sentrix New Defect []");
}

TEST_F(DefectRecord, MailCarriesTheRecordAndTheCircularLogWhenGiven)
{
    const QString record = defectRecord(divisionByZeroReport(), probe_, settings_);
    // The log bytes are attached exactly as given; passing nullopt instead, as the last check
    // does, leaves no attachment at all.
    const MailMessage withLog = defectRecordMail(record, settings_, QByteArray("CIRCULAR\r\n"));
    EXPECT_EQ(withLog.to, QStringList{"defects@example.org"});
    EXPECT_EQ(withLog.subject, "Sentrix New Defect [LentaroDefects]");
    // The body is the record text unchanged.
    EXPECT_EQ(withLog.body, record);
    ASSERT_EQ(withLog.attachments.size(), 1U);
    EXPECT_EQ(withLog.attachments[0].fileName, "CircularTrace.log");
    EXPECT_EQ(withLog.attachments[0].data, "CIRCULAR\r\n");
    EXPECT_TRUE(defectRecordMail(record, settings_, std::nullopt).attachments.empty());
}

} // namespace
} // namespace lentaro::test
