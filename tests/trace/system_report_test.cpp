/*
 * Checks the text report of machine and program that pfSystemReport builds from a FakeSystemProbe,
 * and its two helpers for processor and colour-depth text. The SystemReport fixture owns the
 * probe. A test may edit the probe's fields before calling report(), and then compares the result
 * with goldenReport, either whole or in part. The golden lines are joined exactly as the report is
 * expected to end them, so any change of spacing, dots or line ends fails the first test.
 */
#include "tests/trace/fake_system_probe.h"
#include "tests/trace/trace_fixture.h"

#include "trace/system_report.h"

namespace lentaro::test {
namespace {

// Joins with CR LF and adds one more CR LF after the last element, so the golden list's final
// empty string makes the text end in two CR LF pairs.
QString joinedLines(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The report of the fake machine, as a user's program shows it.
const QStringList goldenReport = {
    "Application running on computer studio",
    "   Title...............Lentaro",
    "   Path................/home/mira/.local/share/lentaro",
    "   Project Version.....2.0.15",
    "   OLE Server..........NO",
    "   Previous Instance...False",
    "  EXE Name............Lentaro",
    "  EXE Time Stamp......2/2/24 10:15:30",
    "  EXE Size............1,234,567 bytes",
    "",
    "Operating System",
    "   Windows Version......Linux 6.1.0-18-amd64  (Build #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1) "
    "Debian GNU/Linux 12 (bookworm)",
    "   Debug Kernel........No",
    "   Language............American English",
    "   Mideast.............No",
    "   DCBS................No",
    "   Windows Directory...<Unknown>",
    "   Current Path......../home/mira",
    "Memory Information",
    "   Total Physical......16,777,216K",
    "   Available Physical..8,388,612K",
    "   Virtual Memory......18,874,368K",
    "   Available Virtual...10,485,760K",
    "   Pct Physical Free...50.00%",
    "Processor",
    "   CPU.................Intel Pentium III or Pentium III Xeon Model, 9E Stepping 0A",
    "   Number of CPUs......8",
    "Drives",
    "   Floppies............1",
    "   Disks...............3",
    "   Drive /:...........Fixed     123,456,789 KB Free",
    "   Drive /media/mira/STICK:...........Floppy    ",
    "   Drive /mnt/band:...........Network   ",
    "   Drive /media/cdrom0:...........CD        ",
    "Printer",
    "   Driver..............Office_Laser",
    "Ports",
    "   Serial Driver.......<Unknown>",
    "   Com1................<Unknown>",
    "   Com2................<Unknown>",
    "   Com3................<Unknown>",
    "   Com4................<Unknown>",
    "Network",
    "   Driver..............<Unknown>",
    "   Description.........<Unknown>",
    "General Video Information",
    "   Colors.......................4,294,967,296",
    "   Screen size..............2560 x 1440",
    "   Number of Monitors..2",
    "Mouse",
    "   Mouse Present.......Yes",
    "   Driver..............<Unknown>",
    "   Description.........<Unknown>",
    "   Mouse Buttons.......5",
    "   Mouse Wheel.......Yes",
    "Keyboard",
    "   Driver..............<Unknown>",
    "   Description.........<Unknown>",
    "Other Components Running In Process",
    "   /opt/lentaro/bin/lentaro       FileVersion: 2.0.15 ProductVersion: 2.0.15 ProductName: "
    "Lentaro "
    "CompanyName: <Not Found> FileDescription: Lentaro  Created: 2/1/24 09:30:00",
    "   /usr/lib/x86_64-linux-gnu/libQt6Core.so.6.4.2       FileVersion:  ProductVersion:  "
    "ProductName:  "
    "CompanyName:  FileDescription:   Created: ",
    "",
};

// googletest makes a new fixture for each test, so one test's edits to the probe never carry into
// the next.
class SystemReport : public ::testing::Test
{
protected:
    // Passes the application name and whether the program runs under the debugger; the default is
    // an ordinary run, which keeps the executable lines.
    QString report(bool developmentEnvironment = false) const
    {
        return pfSystemReport(probe_, {QStringLiteral("Lentaro"), developmentEnvironment});
    }

    // Constructed before probe_ and kept for the whole test, so it is in effect whenever report()
    // builds the text.
    AmericanLocale american_;
    FakeSystemProbe probe_;
};

TEST_F(SystemReport, DescribesTheMachineAndTheRunningProgram)
{
    // A difference of a single character anywhere, including the doubled CR LF at the end, fails
    // this comparison.
    EXPECT_EQ(report(), joinedLines(goldenReport));
}

TEST_F(SystemReport, UnderTheDebuggerTheExecutableLinesAreLeftOut)
{
    // Indices 6 to 9 are the EXE Name, Time Stamp and Size lines and the blank line after them.
    // The debugger run drops all four, so "Previous Instance" is followed directly by "Operating
    // System".
    QStringList expected = goldenReport;
    expected.erase(expected.begin() + 6, expected.begin() + 10);
    EXPECT_EQ(report(true), joinedLines(expected));
}

TEST_F(SystemReport, ExecutableLinesDescribeTheRunningExecutableOrAreLeftOut)
{
    // Without the executable's file, the name still comes out and is followed by the blank line,
    // but the time stamp and size have nothing to be read from.
    probe_.files.erase(probe_.executable);
    const QString text = report();
    EXPECT_TRUE(text.contains("  EXE Name............Lentaro\r\n\r\nOperating System\r\n"));
    EXPECT_FALSE(text.contains("EXE Time Stamp"));
    EXPECT_FALSE(text.contains("EXE Size"));
}

TEST_F(SystemReport, SmallAndUnknownValues)
{
    probe_.memoryInfo.availablePhysical = 1023;
    probe_.hostName.clear();
    probe_.bitsPerPixel = 24;
    const QString text = report();
    EXPECT_TRUE(text.startsWith("Application\r\n   Title"));
    EXPECT_TRUE(text.contains("\r\n   Available Physical..<none>\r\n"));
    EXPECT_TRUE(text.contains("\r\n   Colors.......................True Color\r\n"));
}

TEST(ProcessorText, ModelAndSteppingAreTheRevisionsHexadecimalDigits)
{
    // Each revision's high byte is read as the model and its low byte as the stepping, both as
    // hexadecimal digits: 0x9E0A gives model 9E and stepping 0A. 0x0007 and 0x0405 match no listed
    // model and give the undetermined text.
    const struct {
        ProcessorInfo processor;
        const char* text;
    } cases[] = {
        {{586, 6, 0x503},
         "Intel Pentium II Model 5, Pentium II Xeon Model 5, or Celeron Model 5, Stepping 03"},
        {{586, 6, 0x109}, "Intel Pentium Pro, Model 01, Stepping 09"},
        {{586, 6, 0x302}, "Intel Pentium II, Model 3 Stepping 02"},
        {{586, 6, 0x60A}, "Intel Celeron Model 6 Stepping, 0A"},
        {{586, 6, 0x0A01}, "Intel Pentium III or Pentium III Xeon Model, 0A Stepping 01"},
        {{586, 6, 0x9E0A}, "Intel Pentium III or Pentium III Xeon Model, 9E Stepping 0A"},
        {{586, 6, 0x0007}, "Unable to determine processor type"},
        {{586, 6, 0x0405}, "Unable to determine processor type"},
        {{586, 5, 0x0204}, "Pentium"},
        {{586, 25, 0x2102}, "Pentium"},
        {{386, 3, 0}, "Intel 386"},
        {{486, 4, 0}, "Intel 386"},
        {{4000, 0, 0}, "MIPS R4000"},
        {{21064, 0, 0}, "Alpha 21064"},
        {{0, 0, 0}, "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pfProcessorText(c.processor), c.text) << std::hex << c.processor.revision;
}

TEST(ColorDepth, TwoToTheBitsExceptTrueColor)
{
    FakeSystemProbe probe;
    const struct {
        int bits;
        const char* text;
    } cases[] = {{32, "4294967296"}, {24, "True Color"}, {16, "65536"}, {8, "256"}};
    for (const auto& c : cases) {
        probe.bitsPerPixel = c.bits;
        EXPECT_EQ(pfColorDepthText(probe), c.text) << c.bits;
    }
}

} // namespace
} // namespace lentaro::test
