/*
 * Takes access away from the whole pages inside a block, except those the readable ranges touch,
 * and gives it back in the destructor. The constructor records the address runs it managed to
 * protect; the page count and the restoring both work from that list, so the block must stay
 * mapped as long as the object lives.
 */
#include "tests/support/UnreadablePages.h"

#include "platform/core/StretchIndex.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

CUnreadablePages::CUnreadablePages(const void* block, std::size_t bytes,
                                   const std::vector<Range>& readable)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    // The start rounds up and the end down, so neighbours sharing an edge page stay usable: with
    // 4096-byte pages, 0x3000 bytes at 0x1010 give 0x2000 to 0x4000, two pages.
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);    // whole pages only
    const std::uintptr_t last = (begin + bytes) & ~(page - 1);
    const auto keep = [&](std::uintptr_t at) {
        for (const auto& [from, to] : readable)
            if (at < begin + to && begin + from < at + page)
                return true;
        return false;
    };
    for (std::uintptr_t at = first; at < last;) {
        if (keep(at)) {
            at += page;
            continue;
        }
        std::uintptr_t end = at + page;
        while (end < last && !keep(end))
            end += page;
        // A refused run is not recorded, so it is neither counted nor restored.
        if (::mprotect(reinterpret_cast<void*>(at), end - at, PROT_NONE) == 0)
            m_protected.emplace_back(at, end);
        at = end;
    }
}

CUnreadablePages::~CUnreadablePages()
{
    // Restoring what this object protected cannot fail short of a bug; a page still
    // unreadable would end the test at its next use, which says as much.
    for (const auto& [from, to] : m_protected)
        ::mprotect(reinterpret_cast<void*>(from), to - from, PROT_READ | PROT_WRITE);
}

std::size_t CUnreadablePages::Pages() const
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::size_t pages = 0;
    for (const auto& [from, to] : m_protected)
        pages += (to - from) / page;
    return pages;
}

std::vector<CUnreadablePages::Range>
CUnreadablePages::StretchesOf(std::initializer_list<std::size_t> entries)
{
    constexpr std::size_t kBytes = CStretchIndex::kStretch * sizeof(void*);
    std::vector<Range> ranges;
    for (const std::size_t entry : entries) {
        // Entries in the same stretch give equal ranges, which is harmless: the constructor only
        // asks whether some range overlaps a page.
        const std::size_t stretch = entry / CStretchIndex::kStretch;
        ranges.emplace_back(stretch * kBytes, (stretch + 1) * kBytes);
    }
    return ranges;
}
