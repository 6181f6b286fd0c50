#include "platform/core/LargePages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// What the system shows of the mapping that holds `address`: its flags ("VmFlags: rd wr ...",
// empty when no mapping holds it) and its resident KiB.
struct CMapping
{
    std::string flags;
    std::size_t residentKiB = 0;
};

CMapping MappingOf(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inBlock = false;
    CMapping mapping;
    while (std::getline(maps, line)) {
        std::uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " ", &from, &to) == 2)
            inBlock = from <= at && at < to;
        else if (inBlock && line.rfind("VmFlags:", 0) == 0)
            mapping.flags = line + " ";
        else if (inBlock && line.rfind("Rss:", 0) == 0)
            mapping.residentKiB = std::stoul(line.substr(4));
    }
    return mapping;
}

// A block for memory written whole starts on a huge page, reads zero and is offered huge
// pages, which the system shows in the flags of its mapping.
TEST(LargePageBlock, IsAlignedZeroedAndOfferedHugePages)
{
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "this system has no huge pages for ordinary memory";
    constexpr std::size_t kBytes = 3 * kLargePageBytes + 4096;
    auto* block = static_cast<unsigned char*>(MapLargePageBlock(kBytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargePageBytes, 0u);
    EXPECT_EQ(std::count(block, block + kBytes, 0), static_cast<std::ptrdiff_t>(kBytes));
    const std::string flags = MappingOf(block + kBytes - 1).flags;
    EXPECT_NE(flags.find(" hg "), std::string::npos) << flags;
    UnmapLargePageBlock(block, kBytes);
}

// Written whole, a block costs the small pages it covers: its tail past the last whole huge
// page is no huge page. Rounded up to whole huge pages, a window image of 5 MiB cost 6.
TEST(LargePageBlock, WrittenWholeCostsThePagesItCovers)
{
    constexpr std::size_t kBytes = 2 * kLargePageBytes + 4096;
    auto* block = static_cast<unsigned char*>(MapLargePageBlock(kBytes));
    ASSERT_NE(block, nullptr);
    std::fill_n(block, kBytes, 0xFF);
    EXPECT_LE(MappingOf(block).residentKiB, kBytes / 1024);
    UnmapLargePageBlock(block, kBytes);
}

// A size no mapping can hold fails visibly rather than wrapping to a small block.
TEST(LargePageBlock, SizePastTheAddressSpaceFails)
{
    for (const std::size_t bytes : {SIZE_MAX, SIZE_MAX - kLargePageBytes}) {
        SCOPED_TRACE(bytes);
        errno = 0;
        EXPECT_EQ(MapLargePageBlock(bytes), nullptr);
        EXPECT_EQ(errno, ENOMEM);
    }
}

} // namespace
