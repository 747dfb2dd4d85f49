#include "platform/wavesection/replacement_file.h"

#include "platform/wavesection/partial_file_notes.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace lentaro::wavesection {

namespace {

std::atomic<unsigned> temporaryCount{0};

// What no other writer, in this process or another, puts at the end of a temporary name.
std::string uniqueKey()
{
    return std::to_string(::getpid()) + "-" + std::to_string(temporaryCount++);
}

// A hidden name beside the destination.
std::string temporaryName(const fs::path& destination, const std::string& key)
{
    return (destination.parent_path() / ("." + destination.filename().string() + ".part-" + key))
        .string();
}

// Absent, or a regular file that may be written. A file marked read-only is kept even from root,
// whom access() lets write anything.
bool replaceable(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0
           && ::access(path.c_str(), W_OK) == 0;
}

} // namespace

ReplacementFile::ReplacementFile(const std::string& destination) : m_destination(destination)
{
    errno = 0;
    if (!replaceable(destination)) {
        m_error = errno;
        return;
    }
    // A name already taken (left by a writer that died, say) is skipped for the next.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const std::string key = uniqueKey();
        m_temporary = temporaryName(destination, key);
        m_note = std::make_unique<PartialFileNote>(key, m_temporary);
        // 0666 before the umask, as any new file gets.
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            break;
        m_error = errno;
        m_note.reset();
        if (m_error != EEXIST)
            break;
    }
    if (m_fd < 0)
        m_temporary.clear();
}

std::string ReplacementFile::whyNotOpen() const
{
    struct stat info;
    if (::stat(m_destination.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return "it is not a file";
        if (!(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))
            || ::access(m_destination.c_str(), W_OK) != 0)
            return "it is read-only";
    }
    const std::string why = "no file can be made beside it";
    return m_error != 0 ? why + " (" + std::strerror(m_error) + ")" : why;
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

bool ReplacementFile::commit()
{
    if (!isOpen())
        return false;
    const bool flushed = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (flushed && closed && ::rename(m_temporary.c_str(), m_destination.c_str()) == 0) {
        m_temporary.clear();
        m_note.reset();
        return true;
    }
    discard();
    return false;
}

void ReplacementFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
    m_note.reset();
}

} // namespace lentaro::wavesection
