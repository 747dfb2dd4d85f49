/*
 * Talks to a local CD drive through its device path. Tray and disc state come from the kernel's
 * CDROM_DRIVE_STATUS ioctl on a fresh non-blocking open, while the table of contents, eject and
 * tray closing go through libcdio. access() probes whether the device can be used and then demands
 * a disc; openFrames() relies on access() before it opens a paranoia reader.
 */
#include "platform/cd/src/device_drive.h"

#include "base/file_handle.h"
#include "platform/cd/cd_log.h"
#include "platform/cd/src/drive_access_probe.h"
#include "platform/cd/src/libcdio_toc.h"
#include "platform/cd/src/paranoia_frame_reader.h"

#include <cdio/cdio.h>

#include <climits> // CDSL_CURRENT is INT_MAX
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>

#include <filesystem>

namespace lentaro::cd {

namespace {

std::string resolved(const std::string& device)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(device, error);
    // When the path cannot be resolved, the name is kept as given, so deviceNode is empty only for
    // an empty path.
    return error ? device : canonical.string();
}

} // namespace

TrayStatus trayStatusOf(const std::string& device)
{
    // O_NONBLOCK lets a CD device open with no disc in it or with the tray out, which the status
    // query needs.
    const FileHandle file(::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen())
        return TrayStatus::Unknown;
    // Any other answer counts as Unknown, including a failed ioctl that returns -1.
    switch (::ioctl(file.fd(), CDROM_DRIVE_STATUS, CDSL_CURRENT)) {
    case CDS_NO_DISC:
        return TrayStatus::NoDisc;
    case CDS_TRAY_OPEN:
        return TrayStatus::TrayOpen;
    case CDS_DRIVE_NOT_READY:
        return TrayStatus::NotReady;
    case CDS_DISC_OK:
        return TrayStatus::DiscReady;
    default:
        return TrayStatus::Unknown;
    }
}

DeviceDrive::DeviceDrive(std::string device)
    : m_device(std::move(device)), m_node(resolved(m_device))
{
}

bool DeviceDrive::discPresent()
{
    return trayStatusOf(m_device) == TrayStatus::DiscReady;
}

bool DeviceDrive::trayOpen()
{
    return trayStatusOf(m_device) == TrayStatus::TrayOpen;
}

Toc DeviceDrive::toc()
{
    if (!discPresent())
        return {};
    // libcdio's messages are routed before this first use of libcdio.
    routeLibcdioMessages();
    CdIo_t* drive = cdio_open_am(m_device.c_str(), DRIVER_DEVICE, "IOCTL");
    if (!drive)
        return {};
    Toc toc = tocFromCdio(drive);
    cdio_destroy(drive);
    return toc;
}

bool DeviceDrive::eject()
{
    routeLibcdioMessages();
    return cdio_eject_media_drive(m_device.c_str()) == DRIVER_OP_SUCCESS;
}

bool DeviceDrive::closeTray()
{
    routeLibcdioMessages();
    driver_id_t driver = DRIVER_DEVICE;
    return cdio_close_tray(m_device.c_str(), &driver) == DRIVER_OP_SUCCESS;
}

DriveAccess DeviceDrive::access()
{
    DriveAccess access = probeAccess(m_device, name());
    // Problems found by the probe come first. A drive that opens cleanly but has no ready disc
    // reports NoDisc.
    if (access.problem == DriveProblem::None && !discPresent())
        return {DriveProblem::NoDisc, "There is no disc in the " + name() + "."};
    return access;
}

OpenedFrames DeviceDrive::openFrames()
{
    DriveAccess access = this->access();
    if (access.problem != DriveProblem::None)
        return {nullptr, access};
    std::string problem;
    std::unique_ptr<FrameReader> reader = openParanoiaReader(m_device, problem);
    // problem holds the reader's own reason, which is quoted into the sentence along with the
    // device path.
    if (!reader)
        return {nullptr,
                {DriveProblem::NotReadable, "The disc in the " + name() + " (" + m_device
                                                + ") cannot be read: " + problem + "."}};
    return {std::move(reader), {}};
}

} // namespace lentaro::cd
