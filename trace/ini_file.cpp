/*
 * Parses a small settings file into an ordered list of section, key and value entries and answers
 * lookups from that list. read asks the registry helper for the file's bytes and leaves exists
 * false on any outcome but Ok. Otherwise it decodes the bytes as UTF-8 and scans them line by
 * line, carrying the current section forward to each key line. value walks the entries in file
 * order, so the first match wins.
 */
#include "trace/ini_file.h"

#include "platform/registry/settings_file.h"

#include <QFile>

namespace lentaro {

namespace {

QString unquoted(const QString& value)
{
    // Quotes are stripped only when both ends carry the same mark: "a" gives a, while "a' and a
    // lone " are kept as they are.
    if (value.size() >= 2
        && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front()) {
        return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

IniFile IniFile::read(const QString& path)
{
    IniFile ini;
    FileHandle handle;
    std::string bytes, problem;
    if (registry::readSettingsFile(QFile::encodeName(path).toStdString(), handle, bytes, problem)
        != registry::ReadOutcome::Ok)
        return ini;
    ini.exists_ = true;

    QString section;
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // A header without ']' takes the rest of the line as its name, and "[ net ]" gives net
            // after trimming.
            section = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals <= 0 skips lines without '=' and lines starting with '=', whose key would be
        // empty.
        if (equals <= 0)
            continue;
        ini.entries_.push_back(
            {section, line.left(equals).trimmed(), unquoted(line.mid(equals + 1).trimmed())});
    }
    return ini;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback,
                       int maxChars) const
{
    for (const Entry& entry : entries_) {
        if (entry.section.compare(section, Qt::CaseInsensitive) == 0
            && entry.key.compare(key, Qt::CaseInsensitive) == 0) {
            return entry.value.left(maxChars);
        }
    }
    return fallback.left(maxChars);
}

} // namespace lentaro
