/*
 * Asks the kernel to back large buffers with 2 MB pages, and makes RGB32 images whose pixel memory
 * is allocated on such page boundaries so that the advice can take effect.
 */
#include "waveview/large_pages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace lentaro {

namespace {

constexpr std::uintptr_t largePage = std::uintptr_t(2) << 20;

} // namespace

void preferLargePages(const void* data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Only whole large pages inside the buffer are advised: begin rounds up and end rounds down to
    // a 2 MB boundary. For start 0x1000 and 5 MB, that gives 0x200000 to 0x400000, which is one
    // page.
    const std::uintptr_t begin = (start + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(largePage - 1);
    if (begin < end)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

QImage largePageImage(QSize size)
{
    const qsizetype stride = qsizetype(size.width()) * 4;
    const std::size_t bytes = std::size_t(stride) * std::size_t(std::max(0, size.height()));
    // Images under one large page use Qt's own allocation.
    if (bytes < largePage)
        return QImage(size, QImage::Format_RGB32);
    // aligned_alloc takes a size that is a multiple of its alignment, so the size is rounded up to
    // whole large pages.
    const std::size_t rounded = (bytes + largePage - 1) & ~(largePage - 1);
    void* pixels = std::aligned_alloc(largePage, rounded);
    if (!pixels)
        return QImage(size, QImage::Format_RGB32);
    preferLargePages(pixels, rounded);
    // Qt calls the cleanup function when the last copy of the image lets go of the pixels. A
    // failed allocation above falls back to an ordinary image.
    return QImage(
        static_cast<uchar*>(pixels), size.width(), size.height(), stride, QImage::Format_RGB32,
        [](void* block) { std::free(block); }, pixels);
}

} // namespace lentaro
