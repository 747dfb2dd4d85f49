/*
 * Builds the defect record of an error and the mail that carries it. defectRecord lays out
 * labelled fields in a fixed order: key, reporter, machine configuration, loaded modules, project,
 * assignee, date, synopsis, description, product and call stack. Each value comes from a pf helper
 * reading the SystemProbe, the ErrorReport or the TraceSettings, and field() places it on the line
 * after its label. defectRecordMail takes the finished record text as its body, so the record must
 * be built before the mail. The helpers share only the CR LF line end and keep no state between
 * calls.
 */
#include "trace/defect_record.h"

#include "trace/error_texts.h"
#include "trace/report_format.h"
#include "trace/system_report.h"
#include "trace/version_info.h"

namespace lentaro {

namespace {

// Every line break in the record is CR LF, both in field() and after the section headings.
const QString lineEnd = QStringLiteral("\r\n");

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// A label at `indent` and its value on the next line, two blanks further in.
QString field(int indent, const char* label, const QString& value)
{
    // For example, field(2, "OS:", "X") gives "  OS:\r\n    X\r\n". An empty value still yields an
    // indented blank line, so every label keeps its value line.
    return blanks(indent) + QLatin1String(label) + lineEnd + blanks(indent + 2) + value + lineEnd;
}

} // namespace

QString pfUserName(const SystemProbe& probe)
{
    return probe.userName();
}

QString pfPhysicalMemoryText(const SystemProbe& probe)
{
    constexpr std::uint64_t megabyte = 1048576;
    // Adding megabyte - 1 before the integer division rounds up: 1,048,577 bytes gives 2, exactly
    // 1,048,576 gives 1, and 0 gives 0.
    return QString::number((probe.memory().totalPhysical + megabyte - 1) / megabyte);
}

QString pfDateTimeText(const SystemProbe& probe)
{
    return generalDateText(probe.now());
}

QString pfSynopsis(const ErrorReport& report)
{
    return report.error.description;
}

QString pfProductText()
{
    return QStringLiteral("Sentrix ") + runtimeVersionText();
}

QString pfModuleTimeStamp(const LoadedModule& module)
{
    // A module with no build ID gets an empty value, so its DATECREATED value line is blank.
    if (module.buildId.isEmpty())
        return {};
    // toHex gives two lowercase digits per byte, and toUpper makes them capitals.
    QString digits = QString::fromLatin1(module.buildId.toHex()).toUpper();
    // Leading zeros are stripped but the last digit is kept: bytes 00 0A give "000A" and then "A",
    // while all-zero bytes "0000" give "0", shown as "&h0".
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return QStringLiteral("&h") + digits;
}

QString pfFileSize(const SystemProbe& probe, const QString& path)
{
    const std::optional<FileFacts> facts = probe.fileFacts(path);
    // A missing entry and a size of zero or less both give an empty text, which leaves the SIZE
    // value line blank.
    if (!facts || facts->size <= 0)
        return {};
    return QString::number(facts->size);
}

QString pfModuleListing(const SystemProbe& probe, int indent)
{
    const std::vector<LoadedModule> modules = probe.loadedModules();
    // The first line holds the number of modules, at the same indent as the labels that follow it.
    QString listing = blanks(indent) + QString::number(modules.size()) + lineEnd;
    for (const LoadedModule& module : modules) {
        const QString& path = module.path;
        const QString size = pfFileSize(probe, path);
        listing += field(indent, "NAME:", path);
        // Only a non-empty size is grouped, so an unknown size stays blank instead of being read
        // as 0 by toULongLong.
        listing +=
            field(indent, "SIZE:", size.isEmpty() ? size : groupedNumber(size.toULongLong()));
        // The date of the last change, as the label says.
        listing += field(indent, "DATEMODIFIED:", pfFileDateText(probe, path, 2));
        listing += field(indent, "FILEVERSION:", pfVersionInfoField(probe, path, FileVersion));
        // DATECREATED shows the build-ID text from pfModuleTimeStamp, not a file date.
        listing += field(indent, "DATECREATED:", pfModuleTimeStamp(module));
        listing +=
            field(indent, "PRODUCTVERSION:", pfVersionInfoField(probe, path, ProductVersion));
        listing += field(indent, "PRODUCTNAME:", pfVersionInfoField(probe, path, ProductName));
        listing += field(indent, "COMPANYNAME:", pfVersionInfoField(probe, path, CompanyName));
        listing +=
            field(indent, "FILEDESCRIPTION:", pfVersionInfoField(probe, path, FileDescription));
    }
    return listing;
}

QString pfDefectDescription(const ErrorReport& report, int indent)
{
    const ErrorRecord& error = report.error;
    // The loop pads each label to 15 columns, so "Line Number- " (13 characters) is followed by
    // two blanks before its value.
    const std::pair<const char*, QString> rows[] = {
        {"Category- ", error.category},
        {"Source- ", error.source},
        {"Module- ", error.module},
        {"Procedure- ", error.procedure},
        {"Line Number- ", QString::number(error.lineNumber)},
        {"Error Number- ", QString::number(error.number)},
        {"Description- ", error.description},
        {"User Text- ", report.userNote},
    };
    QStringList lines;
    for (const auto& [label, value] : rows)
        lines << blanks(indent) + QString::fromLatin1(label).leftJustified(15, QLatin1Char(' '))
                     + value;
    // The last line has no line end of its own; defectRecord adds it after the DESCRIPTION block.
    return lines.join(lineEnd);
}

QString pfStackText(const ErrorReport& report, int indent)
{
    QString text;
    // Each call-tree entry goes on its own line, and an empty tree gives an empty text.
    for (const QString& entry : report.callTree)
        text += blanks(indent) + entry + lineEnd;
    return text;
}

QString defectRecord(const ErrorReport& report, const SystemProbe& probe,
                     const TraceSettings& settings)
{
    const ErrorRecord& error = report.error;
    QString record;
    record += field(0, "KEY:",
                    error.source + error.module + error.procedure
                        + QString::number(error.lineNumber) + QString::number(error.number));
    record += field(0, "REPORTED BY:", pfUserName(probe));
    // Section headings stand alone with no value line. The fields under them use indent 2, so
    // their values sit at 4.
    record += QStringLiteral("CONFIGURATION:") + lineEnd;
    record += field(2, "MACHINE NAME:", pfComputerName(probe));
    record += field(2, "OS:", pfWindowsVersionText(probe));
    record += field(2, "CPU:", pfProcessorText(probe.processor()));
    record += field(2, "NUM CPU:", pfCpuCountText(probe));
    record += field(2, "PHYSICAL MEMORY:", pfPhysicalMemoryText(probe));
    record += field(2, "DISPLAY RESOLUTION:", pfScreenSizeText(probe));
    record += field(2, "COLOR PALETTE:", pfColorDepthText(probe));
    record += field(2, "NUM MONITORS:", pfMonitorCountText(probe));
    record += field(2, "NUM MOUSEBUTTONS:", pfMouseButtonsText(probe));
    record += field(2, "HAS MOUSEWHEEL:", pfMouseWheelText(probe));
    record += field(2, "COUNTRY:", pfCountryText(probe));
    record += field(2, "LANGUAGE:", pfLanguageText(probe));
    record += field(2, "MIDEAST:", pfMideastText(probe));
    record += field(2, "DBCS:", pfDbcsText());
    // The module listing uses indent 2 as well, so its count line lines up with the CONFIGURATION
    // fields.
    record += QStringLiteral("OTHER COMPONENTS:") + lineEnd + pfModuleListing(probe, 2);
    record += field(0, "PROJECT:", settings.quillmarkProject);
    record += field(0, "ASSIGNED TO:", settings.quillmarkAssignedTo);
    record += field(0, "DATE/TIME ENTERED:", pfDateTimeText(probe));
    record += field(0, "SYNOPSIS:", pfSynopsis(report));
    record += QStringLiteral("DESCRIPTION:") + lineEnd + pfDefectDescription(report, 2) + lineEnd;
    record += field(0, "PRODUCT:", pfProductText());
    // The extra CR LF after the stack entries ends the record with a blank line.
    record += QStringLiteral("STACK:") + lineEnd + pfStackText(report, 2) + lineEnd;
    return record;
}

MailMessage defectRecordMail(const QString& record, const TraceSettings& settings,
                             const std::optional<QByteArray>& circularLog)
{
    MailMessage message;
    message.to << settings.quillmarkAddress;
    message.subject =
        QStringLiteral("Sentrix New Defect [") + settings.quillmarkDatabase + QLatin1Char(']');
    message.body = record;
    // The log is attached whenever the optional holds a value, even an empty byte array.
    if (circularLog) {
        message.attachments.push_back({QStringLiteral("CircularTrace.log"), *circularLog,
                                       QByteArrayLiteral("text/plain; charset=UTF-8")});
    }
    return message;
}

} // namespace lentaro
