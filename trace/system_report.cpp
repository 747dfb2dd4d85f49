/*
 * Builds the plain-text system report from a SystemProbe: each section is a heading followed by
 * label and value lines. The labels carry their own indentation and dot padding, and every line
 * ends in CR LF. The pf* helpers turn single probe answers into text and are also used outside
 * this report. Settings this system never has are written as the fixed "<Unknown>". The drive
 * section comes from pfDrivesReport and the last section from pfModuleVersionLine.
 */
#include "trace/system_report.h"

#include "trace/report_format.h"
#include "trace/version_info.h"

#include <cmath>

namespace lentaro {

namespace {

// Every line ends in CR LF whatever the platform.
const QString lineEnd = QStringLiteral("\r\n");
// What the report shows for a setting this system does not have.
const QString unknown = QStringLiteral("<Unknown>");

QString yesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

void addLine(QString& report, const char* label, const QString& value)
{
    // The label is read as Latin-1 and written as given. Dot padding differs between labels, so
    // values do not always start in the same column.
    report += QLatin1String(label) + value + lineEnd;
}

void addHeading(QString& report, const QString& heading)
{
    report += heading + lineEnd;
}

QString kilobytes(std::uint64_t bytes)
{
    // Integer division truncates: 1536 bytes give 1 and 1023 bytes give 0 before grouping.
    return groupedNumber(bytes / 1024) + QLatin1Char('K');
}

QString volumeLine(const VolumeInfo& volume)
{
    // The mount point goes in before the colon, so "/" gives "   Drive /:...........".
    const QString head =
        QStringLiteral("   Drive ") + volume.mountPoint + QStringLiteral(":...........");
    // Each kind word is padded to ten characters, so the free space of fixed volumes starts in one
    // column.
    switch (volume.kind) {
    case VolumeKind::Unknown:
        return head + QStringLiteral("Unknown   ");
    case VolumeKind::Removable:
        return head + QStringLiteral("Floppy    ");
    case VolumeKind::Network:
        return head + QStringLiteral("Network   ");
    case VolumeKind::CdRom:
        return head + QStringLiteral("CD        ");
    case VolumeKind::Fixed:
        if (volume.freeBytes)
            return head + QStringLiteral("Fixed     ") + groupedNumber(*volume.freeBytes / 1000)
                   + QStringLiteral(" KB Free");
        return head + QStringLiteral("Fixed     ");
    }
    // Reached only for a VolumeKind value outside the named ones.
    return head;
}

} // namespace

QString pfComputerName(const SystemProbe& probe)
{
    return probe.computerName();
}

QString pfProcessorText(const ProcessorInfo& processor)
{
    // 386 and 486 both give "Intel 386". Only 586 goes on to examine the level, and any unlisted
    // type gives "Unknown".
    switch (processor.type) {
    case 386:
    case 486:
        return QStringLiteral("Intel 386");
    case 586:
        break;
    case 4000:
        return QStringLiteral("MIPS R4000");
    case 21064:
        return QStringLiteral("Alpha 21064");
    default:
        return QStringLiteral("Unknown");
    }
    // Any 586 whose level is not 6 is plain "Pentium".
    if (processor.level != 6)
        return QStringLiteral("Pentium");

    // The revision's high byte is the model, its low byte the stepping: both hexadecimal.
    const QString revision = pfHex8(static_cast<std::uint32_t>(processor.revision), 4);
    const QString modelText = revision.left(2);
    const QString stepping = revision.mid(2);
    bool ok = false;
    const int model = modelText.toInt(&ok, 16);
    // A first pair that does not parse as hexadecimal gives the "unable" text instead of a model.
    if (!ok)
        return QStringLiteral("Unable to determine processor type");
    switch (model) {
    case 1:
        return QStringLiteral("Intel Pentium Pro, Model ") + modelText
               + QStringLiteral(", Stepping ") + stepping;
    case 3:
        return QStringLiteral("Intel Pentium II, Model 3 Stepping ") + stepping;
    case 5:
        return QStringLiteral("Intel Pentium II Model 5, Pentium II Xeon Model 5, or Celeron Model "
                              "5, Stepping ")
               + stepping;
    case 6:
        return QStringLiteral("Intel Celeron Model 6 Stepping, ") + stepping;
    // Models 0, 2 and 4 fall through to the "unable" text. Every model from 7 up, which two hex
    // digits cap at 255, is reported as Pentium III.
    default:
        if (model >= 7)
            return QStringLiteral("Intel Pentium III or Pentium III Xeon Model, ") + modelText
                   + QStringLiteral(" Stepping ") + stepping;
        return QStringLiteral("Unable to determine processor type");
    }
}

QString pfCpuCountText(const SystemProbe& probe)
{
    return QString::number(probe.processorCount());
}

QString pfColorDepthText(const SystemProbe& probe)
{
    const int bits = probe.display().bitsPerPixel;
    // 24 bits is named rather than counted. Other depths give 2^bits: 16 gives "65536" and 0 gives
    // "1". A depth outside 0..63 gives empty text because the 64-bit shift could not hold it.
    if (bits == 24)
        return QStringLiteral("True Color");
    if (bits < 0 || bits > 63)
        return {};
    return QString::number(std::uint64_t{1} << bits);
}

QString pfScreenSizeText(const SystemProbe& probe)
{
    const DisplayInfo display = probe.display();
    // Width first, for example "1920 x 1080".
    return QString::number(display.width) + QStringLiteral(" x ") + QString::number(display.height);
}

QString pfMonitorCountText(const SystemProbe& probe)
{
    return QString::number(probe.display().monitorCount);
}

QString pfMouseButtonsText(const SystemProbe& probe)
{
    return QString::number(probe.mouse().buttons);
}

QString pfMouseWheelText(const SystemProbe& probe)
{
    return yesNo(probe.mouse().wheel);
}

QString pfMideastText(const SystemProbe& probe)
{
    return yesNo(probe.rightToLeftLanguage());
}

QString pfDbcsText()
{
    // Always "No".
    return yesNo(false);
}

QString pfLanguageText(const SystemProbe& probe)
{
    return probe.languageName();
}

QString pfCountryText(const SystemProbe& probe)
{
    return probe.countryName();
}

void pfDrivesReport(const SystemProbe& probe, QString& report)
{
    addHeading(report, QStringLiteral("Drives"));
    const std::vector<VolumeInfo> volumes = probe.volumes();
    // Only removable volumes count as floppies. Fixed, network, CD and unknown volumes all count
    // as disks.
    std::size_t removable = 0;
    for (const VolumeInfo& volume : volumes)
        removable += volume.kind == VolumeKind::Removable ? 1 : 0;
    addLine(report, "   Floppies............", QString::number(removable));
    // This cannot underflow, because removable never exceeds the number of volumes.
    addLine(report, "   Disks...............", QString::number(volumes.size() - removable));
    for (const VolumeInfo& volume : volumes)
        report += volumeLine(volume) + lineEnd;
}

QString pfSystemReport(const SystemProbe& probe, const ReportedProgram& program)
{
    QString report;
    const QString computer = pfComputerName(probe);
    // The computer is named in the heading only when the probe returns a non-empty name.
    addHeading(report, computer.isEmpty()
                           ? QStringLiteral("Application")
                           : QStringLiteral("Application running on computer ") + computer);
    addLine(report, "   Title...............", probe.applicationTitle());
    addLine(report, "   Path................", probe.applicationFolder());
    addLine(report, "   Project Version.....", projectVersionText());
    addLine(report, "   OLE Server..........", QStringLiteral("NO"));
    addLine(report, "   Previous Instance...",
            probe.previousInstanceRunning() ? QStringLiteral("True") : QStringLiteral("False"));
    // The executable block appears only outside the development environment and ends with a blank
    // line.
    if (!program.developmentEnvironment) {
        addLine(report, "  EXE Name............", program.executableName);
        // The running executable itself: its date and size are what identify the build.
        if (const std::optional<FileFacts> executable = probe.fileFacts(probe.executablePath())) {
            // The time stamp is left out when the file system keeps no modification date. The size
            // is written whenever the file facts exist.
            if (executable->modified.isValid())
                addLine(report, "  EXE Time Stamp......", generalDateText(executable->modified));
            addLine(report, "  EXE Size............",
                    groupedNumber(static_cast<std::uint64_t>(executable->size))
                        + QStringLiteral(" bytes"));
        }
        report += lineEnd;
    }

    addHeading(report, QStringLiteral("Operating System"));
    addLine(report, "   Windows Version......", pfWindowsVersionText(probe));
    addLine(report, "   Debug Kernel........", QStringLiteral("No"));
    addLine(report, "   Language............", pfLanguageText(probe));
    addLine(report, "   Mideast.............", pfMideastText(probe));
    addLine(report, "   DCBS................", pfDbcsText());
    addLine(report, "   Windows Directory...", unknown);
    addLine(report, "   Current Path........", probe.currentFolder());

    addHeading(report, QStringLiteral("Memory Information"));
    const MemoryInfo memory = probe.memory();
    addLine(report, "   Total Physical......", kilobytes(memory.totalPhysical));
    if (memory.availablePhysical / 1024 < 1)
        report += QStringLiteral("   Available Physical..<none>") + lineEnd;
    else
        addLine(report, "   Available Physical..", kilobytes(memory.availablePhysical));
    addLine(report, "   Virtual Memory......", kilobytes(memory.totalVirtual));
    addLine(report, "   Available Virtual...", kilobytes(memory.availableVirtual));
    // The percentage is left out when the total is zero, to avoid dividing by zero. 2,000,000
    // available of 8,000,000 gives "25.00%".
    if (memory.totalPhysical > 0) {
        const double percentFree = static_cast<double>(memory.availablePhysical)
                                   / static_cast<double>(memory.totalPhysical) * 100.0;
        addLine(report, "   Pct Physical Free...",
                QString::number(percentFree, 'f', 2) + QLatin1Char('%'));
    }

    addHeading(report, QStringLiteral("Processor"));
    addLine(report, "   CPU.................", pfProcessorText(probe.processor()));
    addLine(report, "   Number of CPUs......", pfCpuCountText(probe));

    pfDrivesReport(probe, report);

    addHeading(report, QStringLiteral("Printer"));
    const QString printer = probe.defaultPrinter();
    addLine(report, "   Driver..............", printer.isEmpty() ? unknown : printer);

    addHeading(report, QStringLiteral("Ports"));
    addLine(report, "   Serial Driver.......", unknown);
    addLine(report, "   Com1................", unknown);
    addLine(report, "   Com2................", unknown);
    addLine(report, "   Com3................", unknown);
    addLine(report, "   Com4................", unknown);

    addHeading(report, QStringLiteral("Network"));
    addLine(report, "   Driver..............", unknown);
    addLine(report, "   Description.........", unknown);

    addHeading(report, QStringLiteral("General Video Information"));
    // A numeric colour count is grouped. "True Color" and an empty text fail the parse and are
    // written as they are.
    const QString colors = pfColorDepthText(probe);
    bool numeric = false;
    const qulonglong colorCount = colors.toULongLong(&numeric);
    addLine(report, "   Colors.......................",
            numeric ? groupedNumber(colorCount) : colors);
    addLine(report, "   Screen size..............", pfScreenSizeText(probe));
    addLine(report, "   Number of Monitors..", pfMonitorCountText(probe));

    addHeading(report, QStringLiteral("Mouse"));
    addLine(report, "   Mouse Present.......", yesNo(probe.mouse().present));
    addLine(report, "   Driver..............", unknown);
    addLine(report, "   Description.........", unknown);
    addLine(report, "   Mouse Buttons.......", pfMouseButtonsText(probe));
    addLine(report, "   Mouse Wheel.......", pfMouseWheelText(probe));

    addHeading(report, QStringLiteral("Keyboard"));
    addLine(report, "   Driver..............", unknown);
    addLine(report, "   Description.........", unknown);

    addHeading(report, QStringLiteral("Other Components Running In Process"));
    report += pfModuleVersionLine(probe, 1) + lineEnd;
    return report;
}

} // namespace lentaro
