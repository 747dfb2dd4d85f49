/*
 * Interprets one udev event's properties as a change of CD media on a block disk node, and checks
 * whether a udev daemon is running.
 */
#include "platform/cd/udev_media.h"

#include <unistd.h>

namespace lentaro::cd {

namespace {

std::string valueOf(const UdevProperties& event, const std::string& name)
{
    const auto found = event.find(name);
    return found == event.end() ? std::string() : found->second;
}

} // namespace

std::optional<UdevMedia> udevMediaOf(const UdevProperties& event)
{
    const std::string node = valueOf(event, "DEVNAME");
    if (valueOf(event, "SUBSYSTEM") != "block" || valueOf(event, "DEVTYPE") != "disk"
        || node.empty())
        return std::nullopt;
    const std::string action = valueOf(event, "ACTION");
    // A removal is reported before the CD properties are checked, since it means no media for that
    // node either way.
    if (action == "remove")
        return UdevMedia{node, false};
    // Events for disks that are not CD drives, and events carrying an eject request, are ignored.
    if (valueOf(event, "ID_CDROM") != "1" || !valueOf(event, "DISK_EJECT_REQUEST").empty())
        return std::nullopt;
    if (action != "change" && action != "add")
        return std::nullopt;
    // Media is present only when the property is exactly "1".
    return UdevMedia{node, valueOf(event, "ID_CDROM_MEDIA") == "1"};
}

bool udevDaemonRuns()
{
    // The presence of udev's control socket path is taken as the daemon running.
    return ::access("/run/udev/control", F_OK) == 0;
}

} // namespace lentaro::cd
