#include "platform/core/LargePages.h"

#include <cstdint>

#include <sys/mman.h>

void AdviseLargePages(void* block, std::size_t bytes)
{
    constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
    // Below two huge pages, a block may hold no whole one, and its faults cost little.
    if (block == nullptr || bytes < 2 * kHugePage)
        return;
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t start = (first + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (first + bytes) & ~(kHugePage - 1);
    if (end > start)
        (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}
