/*
 * Move assignment and destructor of FileHandle, each closing the descriptor it holds.
 */
#include "base/file_handle.h"

#include <unistd.h>

namespace lentaro {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        // The source is left at -1, so its destructor closes nothing.
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FileHandle::~FileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace lentaro
