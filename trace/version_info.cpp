/*
 * Builds version text for reports: the names of the standard version-resource fields, the
 * program's own resource from build constants, single fields and file dates read through a
 * SystemProbe, a listing of every loaded module, and a line for the operating system. A lookup the
 * probe cannot answer gives empty text, while a resource lacking a named field gives "<Not
 * Found>".
 */
#include "trace/version_info.h"

#include "trace/build_version.h"
#include "trace/report_format.h"

#include <QFileInfo>

#include <iterator>

namespace lentaro {

namespace {

// The array order is the field numbering that versionFieldName indexes, so versionFieldName(9) is
// "FileVersion".
const char* const fieldNames[] = {
    "Comments",       "InternalName",   "ProductName",      "CompanyName",
    "LegalCopyright", "ProductVersion", "FileDescription",  "LegalTrademarks",
    "PrivateBuild",   "FileVersion",    "OriginalFilename", "SpecialBuild",
};

} // namespace

QString versionFieldName(int field)
{
    // A field outside 0..11 gives an empty name, which pfVersionInfoField turns into empty text.
    if (field < 0 || field >= static_cast<int>(std::size(fieldNames)))
        return {};
    return QString::fromLatin1(fieldNames[field]);
}

QString projectVersionText()
{
    // Gives "major.minor.patch" from the build macros.
    return QStringLiteral("%1.%2.%3")
        .arg(LENTARO_VERSION_MAJOR)
        .arg(LENTARO_VERSION_MINOR)
        .arg(LENTARO_VERSION_PATCH);
}

VersionResource ownVersionResource(const QString& executablePath)
{
    const QFileInfo executable(executablePath);
    const QString product = QStringLiteral(LENTARO_PRODUCT_NAME);
    // Fills six fields: both version fields carry the project version, and the file description
    // repeats the product name.
    return {
        {versionFieldName(InternalName), executable.completeBaseName()},
        {versionFieldName(OriginalFilename), executable.fileName()},
        {versionFieldName(ProductName), product},
        {versionFieldName(FileDescription), product},
        {versionFieldName(ProductVersion), projectVersionText()},
        {versionFieldName(FileVersion), projectVersionText()},
    };
}

QString pfVersionInfoField(const SystemProbe& probe, const QString& path, int field)
{
    // A missing resource gives empty text, which is distinct from "<Not Found>" for a missing
    // field.
    const std::optional<VersionResource> resource = probe.versionResource(path);
    if (!resource)
        return {};
    const QString name = versionFieldName(field);
    if (name.isEmpty())
        return {};
    return resource->value(name, QStringLiteral("<Not Found>"));
}

QString pfModuleVersionLine(const SystemProbe& probe, int indent)
{
    const QString lineEnd = QStringLiteral("\r\n");
    QString listing;
    for (const LoadedModule& module : probe.loadedModules()) {
        const QString& path = module.path;
        // Each module line is indented by indent + 2 spaces (indent 4 gives 6), and its date is
        // the creation date (kind 1).
        listing +=
            QString(indent + 2, QLatin1Char(' ')) + path + QStringLiteral("       FileVersion: ")
            + pfVersionInfoField(probe, path, FileVersion) + QStringLiteral(" ProductVersion: ")
            + pfVersionInfoField(probe, path, ProductVersion) + QStringLiteral(" ProductName: ")
            + pfVersionInfoField(probe, path, ProductName) + QStringLiteral(" CompanyName: ")
            + pfVersionInfoField(probe, path, CompanyName) + QStringLiteral(" FileDescription: ")
            + pfVersionInfoField(probe, path, FileDescription) + QStringLiteral("  Created: ")
            + pfFileDateText(probe, path, 1) + lineEnd;
    }
    // With no modules the listing is a bare CR LF, so the report still receives a line.
    return listing.isEmpty() ? lineEnd : listing;
}

QString pfFileDateText(const SystemProbe& probe, const QString& path, int kind)
{
    const std::optional<FileFacts> facts = probe.fileFacts(path);
    if (!facts)
        return {};
    // Kind 0 is the access date, 1 the creation date and 2 the modification date; any other kind
    // gives empty text.
    switch (kind) {
    case 0:
        return generalDateText(facts->accessed);
    case 1:
        return generalDateText(facts->created);
    case 2:
        return generalDateText(facts->modified);
    default:
        return {};
    }
}

QString pfWindowsVersionText(const SystemProbe& probe)
{
    const std::optional<OperatingSystemInfo> system = probe.operatingSystem();
    if (!system)
        return {};
    // Gives the kernel name and release, then "(Build " with the kernel version, then the
    // distribution.
    return system->kernelName + QLatin1Char(' ') + system->kernelRelease
           + QStringLiteral("  (Build ") + system->kernelVersion + QStringLiteral(") ")
           + system->distribution;
}

QString pfHex8(std::uint32_t value, int width)
{
    // Pads to eight uppercase hex digits, then keeps the rightmost width of them: 0x1A2B gives
    // "00001A2B", which is "1A2B" for width 4 and "2B" for width 2; a width above 8 keeps all
    // eight digits.
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper().right(width);
}

QString pfCString(const QString& text)
{
    // Cuts at the first NUL character, so "ab\0cd" gives "ab"; a text without one is returned
    // unchanged.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

} // namespace lentaro
