/*
 * Keeps the hive file's on-disk side: stamps that tell one version of a file from another,
 * whole-file replacement through a flushed temporary and a rename, removal of temporaries left by
 * killed writers, moving a damaged file to a free ".bad" name, and a flock held on a lock file
 * with a deadline. The temporary's name prefix ties replaceFileAtomically to
 * removeLeftoverTemporaries. An installed write hook is called at three points of each
 * replacement.
 */
#include "platform/registry/hive_file.h"
#include "platform/registry/retry_until.h"
#include "platform/registry/system_error.h"
#include "platform/registry/write_hook.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace lentaro::registry {

namespace {

// One process-wide hook, read at each stage with no locking of its own.
WriteHook writeHook = nullptr;

void reachStage(WriteStage stage)
{
    if (writeHook)
        writeHook(stage);
}

// For "user.hive" this gives ".user.hive.tmp-"; mkostemp appends six characters to it, and
// removeLeftoverTemporaries matches the same prefix, so both must keep building names here.
std::string temporaryPrefix(const fs::path& file)
{
    return "." + file.filename().string() + ".tmp-";
}

// A write may take fewer bytes than asked, so the loop advances by what was written. An EINTR is
// retried, and any other error stops it with errno still set for systemError.
bool writeAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

// A rename is lasting only once the folder that holds the name is flushed too.
bool syncFolder(const fs::path& folder)
{
    const FileHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return handle.isOpen() && ::fsync(handle.fd()) == 0;
}

FileStamp stampFrom(const struct stat& info)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = std::uint64_t(info.st_size);
    // Whole seconds and nanoseconds become one count; for example, tv_sec 2 and tv_nsec 5 give
    // 2000000005.
    stamp.modifiedNs = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = std::int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

} // namespace

void setWriteHook(WriteHook hook)
{
    writeHook = hook;
}

FileStamp stampOf(const fs::path& file)
{
    struct stat info;
    if (::stat(file.c_str(), &info) == 0)
        return stampFrom(info);
    // Anything but absence shows up when the file is opened.
    FileStamp stamp;
    // A stat error other than ENOENT leaves every other field zero. Such a stamp never equals one
    // taken from an open file, so the cache is read again.
    stamp.exists = errno != ENOENT;
    return stamp;
}

FileStamp stampOf(const FileHandle& handle)
{
    struct stat info;
    // On failure this gives the default stamp (exists false). It then differs from the path's
    // stamp, and the next load rereads the file.
    if (::fstat(handle.fd(), &info) != 0)
        return {};
    return stampFrom(info);
}

bool replaceFileAtomically(const fs::path& file, std::string_view contents, std::string& problem)
{
    const fs::path folder = file.parent_path();
    std::string temporary = (folder / (temporaryPrefix(file) + "XXXXXX")).string();
    // mkostemp overwrites the XXXXXX in place, so from here on `temporary` names the file actually
    // created.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        problem = systemError("cannot create a temporary file in", folder);
        return false;
    }
    // The contents go in two halves so that the TempHalfWritten stage sees a partial temporary; 9
    // bytes go as 4, then 5. Empty contents make two zero-length writes, which succeed.
    const std::size_t half = contents.size() / 2;
    bool good = writeAll(fd, contents.data(), half);
    if (good)
        reachStage(WriteStage::TempHalfWritten);
    good = good && writeAll(fd, contents.data() + half, contents.size() - half);
    if (!good)
        problem = systemError("cannot write", temporary);
    if (good && ::fsync(fd) != 0) {
        problem = systemError("cannot flush", temporary);
        good = false;
    }
    // The descriptor is closed on every path. A close error is reported only when nothing failed
    // before it, so the first problem is the one kept.
    if (::close(fd) != 0 && good) {
        problem = systemError("cannot close", temporary);
        good = false;
    }
    if (good) {
        reachStage(WriteStage::TempSynced);
        // The temporary sits in the target's own folder, so the rename stays on one file system
        // and swaps the name in one step.
        if (::rename(temporary.c_str(), file.c_str()) != 0) {
            problem = systemError("cannot rename " + temporary + " to", file);
            good = false;
        }
    }
    // After any failure, including a failed rename, the temporary is unlinked so it does not
    // linger.
    if (!good) {
        ::unlink(temporary.c_str());
        return false;
    }
    reachStage(WriteStage::Renamed);
    // A false result here comes after the new contents are already under the file's name.
    if (!syncFolder(folder)) {
        problem = systemError("cannot flush the folder", folder);
        return false;
    }
    return true;
}

// Errors are ignored. A directory iterator that fails to open acts as the end, so nothing is
// removed; rfind(prefix, 0) == 0 is a starts-with test.
void removeLeftoverTemporaries(const fs::path& file)
{
    const std::string prefix = temporaryPrefix(file);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path(), error)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            fs::remove(entry.path(), error);
    }
}

// The file is hard-linked to the new name and then unlinked, with ".bad", ".bad.1" up to
// ".bad.999" tried in turn. If user.hive.bad exists, user.hive.bad.1 is used. When the unlink
// fails, the new link is removed again so only the original name remains.
bool moveAside(const fs::path& file, fs::path& keptAs, std::string& problem)
{
    // link() refuses an existing name, so an earlier damaged copy is never replaced.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        keptAs = file;
        keptAs += attempt == 0 ? std::string(".bad") : ".bad." + std::to_string(attempt);
        if (::link(file.c_str(), keptAs.c_str()) == 0) {
            if (::unlink(file.c_str()) != 0) {
                problem = systemError("cannot remove", file);
                ::unlink(keptAs.c_str());
                return false;
            }
            // The move has already happened, so a failed folder flush is not reported.
            syncFolder(file.parent_path());
            return true;
        }
        if (errno != EEXIST) {
            problem = systemError("cannot keep a copy as", keptAs);
            return false;
        }
    }
    problem = "too many earlier damaged copies beside " + file.string();
    return false;
}

// EINTR and EWOULDBLOCK count as busy and are retried until the deadline; any other flock error
// fails at once. On either failure the handle is replaced by an empty one, which closes the file
// so held() is false. Only the busy outcome sets m_timedOut.
FileLock::FileLock(const fs::path& lockFile, std::chrono::steady_clock::time_point deadline)
    // Non-blocking, so that a named pipe in the lock file's place cannot hold up the open.
    : m_handle(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600))
{
    if (!m_handle.isOpen()) {
        m_problem = systemError("cannot open the lock file", lockFile);
        return;
    }
    const Attempt locked = retryUntil(deadline, [&] {
        if (::flock(m_handle.fd(), LOCK_EX | LOCK_NB) == 0)
            return Attempt::Taken;
        return errno == EINTR || errno == EWOULDBLOCK ? Attempt::Busy : Attempt::Failed;
    });
    if (locked == Attempt::Failed) {
        m_problem = systemError("cannot lock", lockFile);
        m_handle = FileHandle();
    } else if (locked == Attempt::Busy) {
        m_timedOut = true;
        m_problem = lockFile.string() + " stayed locked by another process";
        m_handle = FileHandle();
    }
}

} // namespace lentaro::registry
