/*
 * Presents a .cue sheet and the .bin file beside it as a CD drive whose tray is just a flag that
 * eject and closeTray flip. Every presence check rereads and validates the cue sheet, so deleting
 * or editing it is noticed on the next call, and a refusal is logged once per distinct problem.
 * toc and openFrames build the table of contents through libcdio's BIN/CUE driver and trim it to
 * the whole frames the data file holds. openFrames hands out an ImageFrameReader that reads the
 * data file with pread and shares the tray flag and the cue's device and inode, so it reports the
 * disc gone once the tray opens or the cue file is replaced.
 */
#include "platform/cd/image_drive.h"

#include "base/file_handle.h"
#include "platform/cd/cd_log.h"
#include "platform/cd/src/cue_sheet.h"
#include "platform/cd/src/drive_access_probe.h"
#include "platform/cd/src/libcdio_toc.h"
#include "soundfile/regular_file.h"

#include <cdio/cdio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace lentaro::cd {

namespace fs = std::filesystem;

namespace {

// A file's device and inode pair, which changes when the path is deleted and recreated or replaced
// by a rename even if the content stays the same.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode;
    }
};

// Empty when stat fails, for instance when the .cue no longer exists, so such a file never
// compares equal to a recorded identity.
std::optional<FileIdentity> identityOf(const fs::path& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

// Reads the image's data file directly. The disc counts as gone once the tray is opened or the
// .cue is deleted or replaced.
class ImageFrameReader : public FrameReader
{
public:
    // trayOpen is bound by reference to the drive's atomic flag, so the reader must not outlive
    // the ImageDrive that made it.
    ImageFrameReader(Toc toc, FileHandle bin, const std::atomic<bool>& trayOpen, fs::path cue,
                     FileIdentity cueIdentity)
        : FrameReader(std::move(toc)),
          m_bin(std::move(bin)),
          m_trayOpen(trayOpen),
          m_cue(std::move(cue)),
          m_cueIdentity(cueIdentity)
    {
    }

    bool discStillThere() override { return !m_trayOpen && identityOf(m_cue) == m_cueIdentity; }

protected:
    // The stop flag is not consulted: a local file read is not split up to check it.
    FrameRead readFrames(Lsn lsn, int count, std::uint8_t* frames,
                         const std::atomic<bool>&) override
    {
        const std::size_t wanted = static_cast<std::size_t>(count) * bytesPerFrame;
        std::size_t got = 0;
        while (got < wanted) {
            // pread may move fewer bytes than asked, so the loop continues at the byte offset of
            // lsn plus what is already in the buffer and never disturbs a shared file position.
            const ssize_t moved =
                ::pread(m_bin.fd(), frames + got, wanted - got,
                        static_cast<off_t>(lsn) * bytesPerFrame + static_cast<off_t>(got));
            // A read interrupted by a signal is retried rather than reported.
            if (moved < 0 && errno == EINTR)
                continue;
            // Zero means the data file ended before the requested frames, negative means a read
            // error; either way only whole frames count as delivered, so 2.5 frames' worth of
            // bytes reports 2.
            if (moved <= 0) {
                const int whole = static_cast<int>(got / bytesPerFrame);
                return {whole, ReadProblem::Unreadable,
                        moved < 0 ? "the image cannot be read at frame "
                                        + std::to_string(lsn + whole) + ": " + std::strerror(errno)
                                  : "the image ends at frame " + std::to_string(lsn + whole)};
            }
            got += static_cast<std::size_t>(moved);
        }
        return {count, ReadProblem::None, {}};
    }

private:
    FileHandle m_bin;
    const std::atomic<bool>& m_trayOpen;
    const fs::path m_cue;
    const FileIdentity m_cueIdentity;
};

// The cue sheet's text; nothing when it cannot be read or is no regular file (a FIFO would hold
// the reader for ever).
std::optional<std::string> cueText(const fs::path& path)
{
    const kv::RegularFile cue = kv::openRegularFile(path.string(), O_RDONLY);
    if (!cue.opened())
        return std::nullopt;
    std::string text;
    char piece[4096];
    // Reads to the end of the file in 4096-byte pieces.
    for (ssize_t got; (got = ::read(cue.descriptor, piece, sizeof piece)) > 0;)
        text.append(piece, static_cast<std::size_t>(got));
    ::close(cue.descriptor);
    return text;
}

} // namespace

// The data file is the cue path with its extension replaced, so /x/disc.cue pairs with
// /x/disc.bin; this reads the member m_cue, not the moved-from parameter, so m_cue must be
// declared before m_bin.
ImageDrive::ImageDrive(fs::path cue)
    : m_cue(std::move(cue)), m_bin(fs::path(m_cue).replace_extension(".bin"))
{
}

// Empty when the image is usable; a problem with the cue sheet's text takes precedence over a
// missing data file.
std::string ImageDrive::refusal(const std::string& text) const
{
    std::string problem = cueSheetProblem(text, m_bin.filename().string());
    if (problem.empty() && !fs::is_regular_file(m_bin))
        problem = "its data file " + m_bin.filename().string() + " is missing";
    return problem;
}

// An unreadable cue is Missing and not logged; otherwise the refusal text is compared under
// m_refusalMutex with the last one logged.
ImageDrive::CueState ImageDrive::cueState()
{
    const std::optional<std::string> cue = cueText(m_cue);
    if (!cue)
        return CueState::Missing;
    const std::string problem = refusal(*cue);
    std::lock_guard<std::mutex> lock(m_refusalMutex);
    // Clearing the remembered text means the same refusal is logged again if the image later
    // breaks once more.
    if (problem.empty()) {
        m_refusalLogged.clear();
        return CueState::Usable;
    }
    // Logs a refusal only when its text differs from the last one logged, so repeated polling of
    // the same broken image writes one line.
    if (problem != m_refusalLogged) {
        cdLog().write("The CD image " + m_cue.string() + " is not used: " + problem + ".");
        m_refusalLogged = problem;
    }
    return CueState::Refused;
}

// Empty when there is nothing to say: the tray is open, the cue cannot be read, or the image is
// sound; otherwise a sentence for the user.
std::string ImageDrive::discProblem()
{
    const std::optional<std::string> cue = m_trayOpen ? std::nullopt : cueText(m_cue);
    if (!cue)
        return {};
    const std::string problem = refusal(*cue);
    if (!problem.empty())
        return "The CD image " + m_cue.string() + " is not used: " + problem + ".";
    std::error_code error;
    // A size error sets image to null below, so an unreadable data file reports the same message
    // as one libcdio cannot open.
    const std::uintmax_t binBytes = fs::file_size(m_bin, error);
    routeLibcdioMessages();
    CdIo_t* image = error ? nullptr : cdio_open(m_cue.c_str(), DRIVER_BINCUE);
    if (!image)
        return "The CD image " + m_cue.string() + " is not used: it cannot be read.";
    // libcdio ends the disc where the data ends, but keeps the tracks the cue sheet places after.
    const Toc toc = tocFromCdio(image);
    cdio_destroy(image);
    // Uses the unclamped table: a track starting at or past libcdio's lead-out means the data file
    // stops before the cue sheet's last tracks.
    const bool tracksGone =
        std::any_of(toc.tracks.begin(), toc.tracks.end(),
                    [&](const TocTrack& track) { return track.start >= toc.leadOut; });
    // A size that is not a whole number of frames also counts as cut short, as does a table with
    // no tracks.
    if (binBytes % bytesPerFrame == 0 && !tracksGone && !toc.empty())
        return {};
    return "The CD image " + m_cue.string() + " is damaged: its data file "
           + m_bin.filename().string()
           + " is cut short, so the disc holds less than its cue sheet says.";
}

bool ImageDrive::discPresent()
{
    return !m_trayOpen && cueState() == CueState::Usable;
}

// binBytes / bytesPerFrame drops a partial trailing frame, so the table never reaches past the
// last complete frame of data.
Toc ImageDrive::imageToc(std::int64_t binBytes)
{
    routeLibcdioMessages();
    CdIo_t* image = cdio_open(m_cue.c_str(), DRIVER_BINCUE);
    if (!image)
        return {};
    Toc toc = tocFromCdio(image);
    cdio_destroy(image);
    return clampedToFrames(std::move(toc), static_cast<Lsn>(binBytes / bytesPerFrame));
}

// Empty when no usable disc is present or the data file's size cannot be read.
Toc ImageDrive::toc()
{
    if (!discPresent())
        return {};
    std::error_code error;
    const std::uintmax_t binBytes = fs::file_size(m_bin, error);
    return error ? Toc{} : imageToc(static_cast<std::int64_t>(binBytes));
}

// Only the shared flag changes; no file is touched, and both calls always succeed.
bool ImageDrive::eject()
{
    m_trayOpen = true;
    return true;
}

bool ImageDrive::closeTray()
{
    m_trayOpen = false;
    return true;
}

// NoDisc covers an open tray, a missing cue and a refused one alike; otherwise the cue path is
// probed for access.
DriveAccess ImageDrive::access()
{
    if (!discPresent())
        return {DriveProblem::NoDisc, "There is no disc in the " + name() + "."};
    return probeAccess(m_cue.string(), name());
}

OpenedFrames ImageDrive::openFrames()
{
    // The identity is taken before access() reads the cue, so a cue replaced after this point
    // makes the reader's discStillThere false.
    const std::optional<FileIdentity> cueIdentity = identityOf(m_cue);
    DriveAccess access = this->access();
    if (access.problem != DriveProblem::None || !cueIdentity)
        return {nullptr, access};
    FileHandle bin(::open(m_bin.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    // errno is saved at once because building the message calls functions that may change it; only
    // a permission error keeps its own kind, every other failure is NotReadable.
    if (!bin.isOpen() || ::fstat(bin.fd(), &status) != 0) {
        const int error = errno;
        return {nullptr,
                {problemFromErrno(error) == DriveProblem::NoPermission ? DriveProblem::NoPermission
                                                                       : DriveProblem::NotReadable,
                 "The disc in the " + name() + " cannot be read (" + m_bin.string()
                     + "): " + std::strerror(error) + "."}};
    }
    // The size comes from fstat on the opened descriptor, so the table matches the file the reader
    // will actually read even if the path is later replaced.
    Toc toc = imageToc(status.st_size);
    if (toc.empty())
        return {nullptr, {DriveProblem::NoDisc, "There is no disc in the " + name() + "."}};
    return {std::make_unique<ImageFrameReader>(std::move(toc), std::move(bin), m_trayOpen, m_cue,
                                               *cueIdentity),
            {}};
}

} // namespace lentaro::cd
