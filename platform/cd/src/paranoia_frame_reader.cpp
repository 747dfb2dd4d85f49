/*
 * Reads audio from a physical drive through libcdio's paranoia layer. openParanoiaReader opens the
 * device, openCdda identifies it and fixes the byte order, and paranoiaReaderOver wraps the handle
 * in a ParanoiaFrameReader that owns both paranoia and drive handles. Each step that fails frees
 * what it was handed, so a caller never has anything to free after a null result. Reads go one
 * sector at a time under a ParanoiaReportScope, checking the stop flag between sectors and turning
 * a skipped sector into an error, and paranoia's queued errors and messages are drained to the log
 * after every sector.
 */
#include "platform/cd/src/paranoia_frame_reader.h"

#include "platform/cd/cd_log.h"
#include "platform/cd/src/device_drive.h"
#include "platform/cd/src/libcdio_toc.h"
#include "platform/cd/src/paranoia_callback.h"

#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lentaro::cd {

namespace {

// Retries of one sector before paranoia gives up on it (its own default).
constexpr int maxRetries = 20;

// Takes ownership of the message buffer, frees it, and writes each non-blank line to the log with
// a paranoia prefix.
void logMessages(char* messages)
{
    if (!messages)
        return;
    std::string text(messages);
    cdio_cddap_free_messages(messages);
    std::size_t start = 0;
    while (start < text.size()) {
        // When no newline follows, find returns npos and the minimum makes the rest of the text
        // the last line; start then passes the end and the loop stops.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line.find_first_not_of(" \t") != std::string::npos)
            cdLog().write("paranoia: " + line);
        start = end + 1;
    }
}

class ParanoiaFrameReader : public FrameReader
{
public:
    ParanoiaFrameReader(Toc toc, cdrom_drive_t* drive, cdrom_paranoia_t* paranoia,
                        std::function<bool()> discStillThere)
        : FrameReader(std::move(toc)),
          m_drive(drive),
          m_paranoia(paranoia),
          m_discStillThere(std::move(discStillThere))
    {
    }

    ~ParanoiaFrameReader() override
    {
        // Paranoia is freed before the drive it was initialised from.
        cdio_paranoia_free(m_paranoia);
        cdio_cddap_close(m_drive); // frees the libcdio handle too
    }

    bool discStillThere() override { return m_discStillThere(); }

protected:
    FrameRead readFrames(Lsn lsn, int count, std::uint8_t* frames,
                         const std::atomic<bool>& stop) override
    {
        // Seeks only when the read does not continue where the last one stopped; m_next starts at
        // -1, so the first read always seeks.
        if (lsn != m_next)
            cdio_paranoia_seek(m_paranoia, lsn, SEEK_SET);
        for (int index = 0; index < count; ++index) {
            if (stop)
                return {index, ReadProblem::Stopped, "stopped"};
            // A fresh report per sector, so a skip belongs to the sector being read.
            ParanoiaSectorReport report;
            const std::int16_t* sector = nullptr;
            {
                ParanoiaReportScope scope(report);
                sector = cdio_paranoia_read_limited(m_paranoia, paranoiaCallback, maxRetries);
            }
            // errno is saved before draining the logs, whose calls may overwrite it.
            const int error = errno;
            logMessages(cdio_cddap_errors(m_drive));
            logMessages(cdio_cddap_messages(m_drive));
            // The cursor record advances before the failure checks, so it matches paranoia having
            // been asked for this sector even when the read then fails.
            m_next = lsn + index + 1;
            const Lsn at = lsn + index;
            // A null sector is a hard failure; ENOMEDIUM is reported as the disc removed rather
            // than unreadable.
            if (!sector) {
                return {index,
                        error == ENOMEDIUM ? ReadProblem::DiscRemoved : ReadProblem::Unreadable,
                        "frame " + std::to_string(at) + " cannot be read: " + std::strerror(error)};
            }
            // The sector number comes from paranoia's position and may differ from at; index
            // frames before it were already copied and are reported as delivered.
            if (report.unrecovered()) {
                return {index, ReadProblem::Unreadable,
                        "frame " + std::to_string(report.unrecoveredSector())
                            + " could not be read after " + std::to_string(maxRetries) + " tries"};
            }
            std::memcpy(frames + static_cast<std::size_t>(index) * bytesPerFrame, sector,
                        bytesPerFrame);
        }
        return {count, ReadProblem::None, {}};
    }

private:
    cdrom_drive_t* m_drive;
    cdrom_paranoia_t* m_paranoia;
    std::function<bool()> m_discStillThere;
    Lsn m_next = -1; // where paranoia's cursor stands
};

} // namespace

// On identify failure the cdio handle is destroyed here; after that the drive handle owns it, and
// closing the drive frees both.
cdrom_drive_t* openCdda(CdIo_t* cdio, std::string& problem)
{
    char* messages = nullptr;
    cdrom_drive_t* drive = cdio_cddap_identify_cdio(cdio, CDDA_MESSAGE_LOGIT, &messages);
    logMessages(messages);
    if (!drive) {
        cdio_destroy(cdio);
        problem = "the drive cannot read audio digitally";
        return nullptr;
    }
    // Messages are kept for retrieval instead of printed, so the logMessages calls can route them
    // to the CD log.
    cdio_cddap_verbose_set(drive, CDDA_MESSAGE_LOGIT, CDDA_MESSAGE_LOGIT);
    // Set before opening, which would otherwise guess the order from the first audio it reads.
    drive->bigendianp = 0;
    drive->b_swap_bytes = false;
    const int opened = cdio_cddap_open(drive);
    logMessages(cdio_cddap_errors(drive));
    logMessages(cdio_cddap_messages(drive));
    if (opened != 0) {
        cdio_cddap_close(drive);
        problem = "the drive cannot read audio digitally (error " + std::to_string(opened) + ")";
        return nullptr;
    }
    return drive;
}

std::unique_ptr<FrameReader>
paranoiaReaderOver(cdrom_drive_t* drive, std::function<bool()> discStillThere, std::string& problem)
{
    // The table of contents comes from the libcdio handle inside the drive handle.
    Toc toc = tocFromCdio(drive->p_cdio);
    if (toc.empty()) {
        cdio_cddap_close(drive);
        problem = "there is no disc in the drive";
        return nullptr;
    }
    cdrom_paranoia_t* paranoia = cdio_paranoia_init(drive);
    // Full checking minus never-skip, so paranoia gives up on a sector after maxRetries, which the
    // callback report then turns into a failed read.
    cdio_paranoia_modeset(paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    return std::make_unique<ParanoiaFrameReader>(std::move(toc), drive, paranoia,
                                                 std::move(discStillThere));
}

std::unique_ptr<FrameReader> openParanoiaReader(const std::string& device, std::string& problem)
{
    routeLibcdioMessages();
    // Opens the device with the IOCTL access mode.
    CdIo_t* cdio = cdio_open_am(device.c_str(), DRIVER_DEVICE, "IOCTL");
    if (!cdio) {
        problem = std::string("the device cannot be opened: ") + std::strerror(errno);
        return nullptr;
    }
    cdrom_drive_t* drive = openCdda(cdio, problem);
    if (!drive)
        return nullptr;
    // device is captured by value, so the disc check does not depend on the caller's string; the
    // disc counts as present only while the tray reports DiscReady.
    return paranoiaReaderOver(
        drive, [device] { return trayStatusOf(device) == TrayStatus::DiscReady; }, problem);
}

} // namespace lentaro::cd
