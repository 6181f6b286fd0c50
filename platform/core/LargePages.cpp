#include "platform/core/LargePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

// The block's length in whole small pages. Its tail past the last whole huge page stays in
// small pages, so a block costs no more than the pages it covers.
std::size_t WholeSmallPages(std::size_t bytes)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

} // namespace

void* MapLargePageBlock(std::size_t bytes)
{
    if (bytes > SIZE_MAX - 2 * kLargePageBytes) {
        errno = ENOMEM;
        return nullptr;
    }
    const std::size_t length = WholeSmallPages(bytes);
    // Mapped a huge page longer, then cut to start on a huge page's boundary.
    const std::size_t mapped = length + kLargePageBytes;
    void* block = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                         -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t start = (first + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
    // Cutting a fresh mapping's unused ends does not fail; were it to, they stay mapped
    // unused until the process ends.
    if (start > first)
        (void)::munmap(block, start - first);
    if (const std::uintptr_t end = start + length; first + mapped > end)
        (void)::munmap(reinterpret_cast<void*>(end), first + mapped - end);
    // Advice only: a system without huge pages for this memory gives small ones.
    (void)::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

void UnmapLargePageBlock(void* block, std::size_t bytes)
{
    // Deliberate: unmapping a whole block of ours does not fail, and a caller giving memory
    // back could do nothing about it.
    if (block != nullptr)
        (void)::munmap(block, WholeSmallPages(bytes));
}
