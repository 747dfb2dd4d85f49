/*
 * Reads SXCLIENT.INI from the program folder into TraceSettings. leadingNumber takes the longest
 * numeric prefix of a value, so "12ab" reads as 12. Flags are on when that number rounds to
 * nonzero or when it is positive, depending on the key. The circular-log sizes are range-checked
 * and fall back to their defaults, and each rejected value is collected into settings.problem for
 * sxSTART to report. The circular-log keys are read, with defaults, even when the file is missing;
 * all other keys are read only when it exists.
 */
#include "trace/trace_settings.h"

#include "trace/ini_file.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace lentaro {

namespace {

// Whole-number settings round half to even: "2.5" is 2, "3.5" is 4.
double rounded(double value)
{
    // Relies on the default floating-point rounding mode, which rounds to nearest even.
    return std::nearbyint(value);
}

bool onWhenNotZero(const QString& text)
{
    // "0.4" rounds to 0 and is off, "0.6" rounds to 1 and is on, and "-1" is on.
    return rounded(leadingNumber(text)) != 0;
}

bool onWhenPositive(const QString& text)
{
    // Here "0.4" is on and "-1" is off, with no rounding.
    return leadingNumber(text) > 0;
}

// A 16-bit setting of at least `minimum`; an unusable value takes the default and is noted.
int boundedSetting(const IniFile& ini, const char* key, int fallback, int minimum,
                   QStringList& problems)
{
    // The fallback is passed as number text, so a missing key parses back to the default.
    const QString text = ini.value(QStringLiteral("CircularLog"), QLatin1String(key),
                                   QString::number(fallback), 128);
    const double value = rounded(leadingNumber(text));
    // Examples: RecordSize "1" is below the minimum of 2, "40000" is above 32767, and "abc" reads
    // as 0; all three are rejected.
    if (value >= minimum && value <= std::numeric_limits<std::int16_t>::max())
        return static_cast<int>(value);
    // A rejected value is noted as, for example, "[CircularLog] RecordSize=abc (512 is used)".
    problems << QStringLiteral("[CircularLog] %1=%2 (%3 is used)")
                    .arg(QLatin1String(key), text, QString::number(fallback));
    return fallback;
}

QString logFilePath(const QString& programFolder, const QString& value)
{
    // A name without a slash is placed in the program folder, so "trace.log" becomes folder +
    // "/trace.log"; any slash means the value is used exactly as given.
    if (value.isEmpty())
        return programFolder + QStringLiteral("/error.log");
    if (!value.contains(QLatin1Char('/')))
        return programFolder + QLatin1Char('/') + value;
    return value;
}

} // namespace

QString pfIniFileName()
{
    return QStringLiteral("SXCLIENT.INI");
}

double leadingNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    // Returns the first index at or after at that is not a digit.
    const auto digitsFrom = [&](qsizetype at) {
        while (at < trimmed.size() && trimmed.at(at).isDigit())
            ++at;
        return at;
    };
    // The accepted shape is an optional sign, digits, an optional fraction, and an exponent only
    // when it has at least one digit: "1.5e" keeps "1.5", and "2e3" gives 2000.
    if (end < trimmed.size()
        && (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+')))
        ++end;
    end = digitsFrom(end);
    if (end < trimmed.size() && trimmed.at(end) == QLatin1Char('.'))
        end = digitsFrom(end + 1);
    if (end < trimmed.size()
        && (trimmed.at(end) == QLatin1Char('e') || trimmed.at(end) == QLatin1Char('E'))) {
        qsizetype exponent = end + 1;
        if (exponent < trimmed.size()
            && (trimmed.at(exponent) == QLatin1Char('-')
                || trimmed.at(exponent) == QLatin1Char('+')))
            ++exponent;
        const qsizetype exponentEnd = digitsFrom(exponent);
        if (exponentEnd > exponent)
            end = exponentEnd;
    }
    bool ok = false;
    // An empty prefix, a lone sign or a lone "." fails to convert and gives 0; an overflowing text
    // such as "1e999" is caught by ok or by isfinite and also gives 0.
    const double value = trimmed.left(end).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

TraceSettings readTraceSettings(const QString& programFolder)
{
    const IniFile ini = IniFile::read(programFolder + QLatin1Char('/') + pfIniFileName());
    const auto text = [&ini](const char* section, const char* key, const char* fallback,
                             int maxChars) {
        return ini.value(QLatin1String(section), QLatin1String(key), QLatin1String(fallback),
                         maxChars);
    };

    TraceSettings settings;
    QStringList problems;
    // Only a text starting with "1" turns the circular log on: "1" and "10" are on, while "2" and
    // "true" are off.
    settings.circularLog = text("Log File", "CircularLog", "0", 5).startsWith(QLatin1Char('1'));
    // FileName is always joined to the program folder, even when it contains a slash, unlike the
    // plain log path.
    settings.circularFile =
        programFolder + QLatin1Char('/') + text("CircularLog", "FileName", "circ0001.log", 128);
    // When the circular log is off, the sizes keep the struct defaults of 512 and 100.
    if (settings.circularLog) {
        // A record needs room for its CR LF; a ring needs at least one record.
        settings.recordSize = boundedSetting(ini, "RecordSize", 512, 2, problems);
        settings.maxRecords = boundedSetting(ini, "MaxRecords", 100, 1, problems);
    }
    settings.problem = problems.join(QStringLiteral(", "));

    // A missing file returns here, with only the circular-log fields and any problems filled.
    if (!ini.exists())
        return settings;

    settings.forceSystemInfo = onWhenPositive(text("preferences", "Force System Info", "", 8));
    settings.emailAddress = text("email", "Address", "", 255);
    settings.writeToDisk = onWhenPositive(text("log file", "Write To Disk", "", 8));
    settings.captureToDisk = onWhenPositive(text("log file", "Capture To Disk", "", 8));
    if (settings.writeToDisk)
        settings.logFile = logFilePath(programFolder, text("log file", "Log File", "", 128));
    // The include keys default to "1", so when the file exists but a key is absent, that part of
    // the line is on.
    settings.silentRun = onWhenNotZero(text("preferences", "Silent Run", "0", 2));
    settings.includeResources = onWhenNotZero(text("include", "Resources", "1", 2));
    settings.includeMemory = onWhenNotZero(text("include", "Memory", "1", 2));
    settings.includeArguments = onWhenNotZero(text("include", "Arguments", "1", 2));
    settings.includeUser = onWhenNotZero(text("include", "User", "1", 2));
    settings.quillmarkDatabase = text("Quillmark", "Database", "", 255);
    settings.quillmarkAddress = text("Quillmark", "Address", "", 255);
    settings.quillmarkProject = text("Quillmark", "Project", "", 255);
    settings.quillmarkAssignedTo = text("Quillmark", "Assigned To", "", 255);
    settings.attachLog = onWhenNotZero(text("Ferrow", "Attach Log", "1", 2));
    return settings;
}

} // namespace lentaro
