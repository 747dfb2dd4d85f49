/*
 * Owns one POSIX file descriptor, -1 meaning none. Moves hand it over and copies are deleted, so
 * one object closes each descriptor.
 */
#pragma once

#include <utility>

namespace lentaro {

// An open file descriptor, closed with the object.
class FileHandle
{
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : m_fd(fd) {}
    // The source is left at -1, so the descriptor is closed once.
    FileHandle(FileHandle&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int fd() const { return m_fd; }
    // Any negative value counts as closed, not only -1.
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace lentaro
