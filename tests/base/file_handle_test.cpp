#include "base/file_handle.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace lentaro {
namespace {

bool isOpenDescriptor(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

int openDescriptor()
{
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return fd;
}

// Each descriptor is closed exactly once, by whichever handle holds it last: a second close could
// take a descriptor another part of the program has opened since.
TEST(FileHandle, ClosesItsDescriptorOnceWhenTheLastHolderEnds)
{
    const int fd = openDescriptor();
    {
        FileHandle first(fd);
        FileHandle second(std::move(first));
        EXPECT_FALSE(first.isOpen());
        EXPECT_EQ(second.fd(), fd);
        FileHandle third;
        third = std::move(second);
        EXPECT_FALSE(second.isOpen());
        EXPECT_TRUE(isOpenDescriptor(fd));
    }
    EXPECT_FALSE(isOpenDescriptor(fd));
}

TEST(FileHandle, TakingAnotherDescriptorClosesTheOneHeld)
{
    const int held = openDescriptor();
    const int taken = openDescriptor();
    FileHandle handle(held);
    handle = FileHandle(taken);
    EXPECT_FALSE(isOpenDescriptor(held));
    EXPECT_TRUE(isOpenDescriptor(taken));
    EXPECT_EQ(handle.fd(), taken);
}

TEST(FileHandle, MovingOntoItselfKeepsTheDescriptorOpen)
{
    const int fd = openDescriptor();
    FileHandle handle(fd);
    FileHandle& same = handle;
    handle = std::move(same);
    EXPECT_TRUE(handle.isOpen());
    EXPECT_TRUE(isOpenDescriptor(fd));
}

} // namespace
} // namespace lentaro
