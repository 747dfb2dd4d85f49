/*
 * Finds the system information tool from two text values in the machine hive. It tries a full path
 * first, then a folder joined with the tool's file name, and uses the folder only when that file
 * exists.
 */
#include "controls/vostrel/system_info.h"

#include "platform/registry/registry.h"

#include <QFileInfo>

namespace lentaro {

namespace {

std::optional<QString> machineText(const char* key, const char* name)
{
    registry::Value value;
    if (!registry::getValue(registry::RootKey::LocalMachine, key, name, value).ok())
        return std::nullopt;
    // Only text values count; a value of another kind is treated as not found.
    std::optional<std::string> text = value.text();
    if (!text)
        return std::nullopt;
    // Read as text cut at the first NUL.
    const QString cut = QString::fromUtf8(text->c_str());
    // An empty string, or one whose first character is NUL, counts as not found.
    if (cut.isEmpty())
        return std::nullopt;
    return cut;
}

} // namespace

std::optional<QString> systemInfoPath()
{
    // The direct path is returned without checking the file; only the path built from the folder
    // is tested with isFile.
    if (std::optional<QString> path =
            machineText("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH"))
        return path;
    std::optional<QString> folder =
        machineText("SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO");
    if (!folder)
        return std::nullopt;
    const QString path = *folder + QStringLiteral("/MSINFO32.EXE");
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

} // namespace lentaro
