#include "platform/wavesection/partial_file_notes.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace lentaro::wavesection {

namespace {

std::mutex folderMutex;
std::string notesFolder; // under folderMutex

std::string currentFolder()
{
    const std::lock_guard<std::mutex> lock(folderMutex);
    return notesFolder;
}

bool writeWhole(int fd, const std::string& text)
{
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count <= 0)
            return false;
        written += std::size_t(count);
    }
    return true;
}

// A key is "<process id>-<number>"; the process id, or 0 for a name that is no key.
pid_t processOfKey(const std::string& key)
{
    const std::size_t dash = key.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == key.size())
        return 0;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (i != dash && (key[i] < '0' || key[i] > '9'))
            return 0;
    }
    try {
        return pid_t(std::stol(key.substr(0, dash)));
    } catch (...) {
        return 0;
    }
}

bool processRuns(pid_t process)
{
    return ::kill(process, 0) == 0 || errno == EPERM;
}

std::string readNote(const fs::path& note)
{
    const int fd = ::open(note.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    std::string text;
    char buffer[4096];
    for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < 65536;)
        text.append(buffer, std::size_t(count));
    ::close(fd);
    return text;
}

// A partial file of the replacement the note with this key belongs to: ".name.part-<key>".
bool namedAsPartial(const fs::path& partial, const std::string& key)
{
    const std::string name = partial.filename().string();
    const std::string ending = ".part-" + key;
    return name.size() > ending.size() + 1 && name[0] == '.'
           && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
}

// Whether the note has done its work: its partial file is gone now, or is none of ours.
bool removePartial(const fs::path& partial, const std::string& key)
{
    if (!partial.is_absolute() || !namedAsPartial(partial, key))
        return true;
    struct stat info;
    if (::lstat(partial.c_str(), &info) != 0) {
        // Gone, unless its whole folder is out of reach for now.
        std::error_code error;
        return errno == ENOENT && fs::is_directory(partial.parent_path(), error);
    }
    if (!S_ISREG(info.st_mode))
        return true;
    return ::unlink(partial.c_str()) == 0 || errno == ENOENT;
}

} // namespace

void notePartialFilesIn(const std::string& folder)
{
    if (!folder.empty()) {
        std::error_code ignored;
        fs::create_directories(folder, ignored);
    }
    const std::lock_guard<std::mutex> lock(folderMutex);
    notesFolder = folder;
}

void removeLeftPartialFiles(const std::string& folder)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string key = entry.path().filename().string();
        const pid_t process = processOfKey(key);
        if (process <= 0 || processRuns(process))
            continue;
        if (removePartial(fs::path(readNote(entry.path())), key))
            ::unlink(entry.path().c_str());
    }
}

PartialFileNote::PartialFileNote(const std::string& key, const std::string& partialFile)
{
    const std::string folder = currentFolder();
    if (folder.empty())
        return;
    std::error_code error;
    const std::string partial = fs::absolute(partialFile, error).string();
    const std::string note = (fs::path(folder) / key).string();
    const int fd = ::open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // On the disk before the partial file is made, so that no crash leaves one unnoted.
    const bool written = !error && writeWhole(fd, partial) && ::fsync(fd) == 0;
    if (::close(fd) == 0 && written)
        m_note = note;
    else
        ::unlink(note.c_str());
}

PartialFileNote::~PartialFileNote()
{
    if (!m_note.empty())
        ::unlink(m_note.c_str());
}

} // namespace lentaro::wavesection
