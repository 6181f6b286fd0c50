#include "platform/core/GlobalMemory.h"

#include "platform/core/Exception.h"
#include "platform/core/SharedFile.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using case_print::PrintTo;

std::string BytesOf(HGLOBAL block)
{
    const auto* data = static_cast<const char*>(GlobalLock(block));
    if (data == nullptr)
        return "<dead>";
    std::string bytes(data, GlobalSize(block));
    GlobalUnlock(block);
    return bytes;
}

HGLOBAL BlockWith(const std::string& bytes, UINT flags = GHND)
{
    const HGLOBAL block = GlobalAlloc(flags, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// ---- blocks ----

struct AllocCase
{
    const char* name;
    UINT flags;
    SIZE_T bytes;
};

// Every block starts zeroed and locks to usable memory, whatever the flags; a block of 0 bytes
// still locks (readers that lock before checking the size must not get NULL).
const AllocCase kAllocCases[] = {
    {"MoveableZeroInit", GMEM_MOVEABLE | GMEM_ZEROINIT, 16},
    {"ClipboardFlags", GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, 4096},
    {"FixedWithoutZeroInit", GMEM_FIXED, 33},
    {"Empty", GMEM_MOVEABLE, 0},
};

class GlobalAllocFlags : public testing::TestWithParam<AllocCase> {};

TEST_P(GlobalAllocFlags, GivesAZeroedBlockOfTheSize)
{
    const AllocCase& c = GetParam();
    const HGLOBAL block = GlobalAlloc(c.flags, c.bytes);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), c.bytes);
    const auto* data = static_cast<const BYTE*>(GlobalLock(block));
    ASSERT_NE(data, nullptr);
    for (SIZE_T i = 0; i < c.bytes; ++i)
        ASSERT_EQ(data[i], 0) << "byte " << i;
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Flags, GlobalAllocFlags, testing::ValuesIn(kAllocCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlobalMemory, BytesWrittenUnderOneLockReadBackUnderTheNext)
{
    const HGLOBAL block = BlockWith(std::string("\x01\x00\xFFz", 4));
    EXPECT_EQ(BytesOf(block), std::string("\x01\x00\xFFz", 4));
    GlobalFree(block);
}

TEST(GlobalMemory, HandlesAreDistinctAndNeverTheirAddress)
{
    const HGLOBAL a = GlobalAlloc(GPTR, 8);
    const HGLOBAL b = GlobalAlloc(GPTR, 8);
    EXPECT_NE(a, b);
    void* address = GlobalLock(a);
    EXPECT_NE(address, a);
    GlobalUnlock(a);
    GlobalFree(a);
    GlobalFree(b);
}

TEST(GlobalMemory, OversizedRequestFailsWithOutOfMemory)
{
    for (const SIZE_T bytes : {SIZE_T{0x100000000ull}, ~SIZE_T{0}}) {
        SCOPED_TRACE(bytes);
        SetLastError(0);
        EXPECT_EQ(GlobalAlloc(GHND, bytes), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    }
}

// Lock and unlock nest: the block is unlocked only when every lock was undone, and unlocking
// an unlocked block is an error of its own (NO_ERROR tells the last unlock from a failure).
TEST(GlobalMemory, LocksNestAndUnlockReportsTheLastOne)
{
    const HGLOBAL block = GlobalAlloc(GHND, 4);
    void* first = GlobalLock(block);
    EXPECT_EQ(GlobalLock(block), first);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);

    struct Step { BOOL result; DWORD error; };
    const Step steps[] = {
        {TRUE, 0xDEAD},                    // still locked once; the error is left alone
        {FALSE, NO_ERROR},                 // now unlocked
        {FALSE, ERROR_NOT_LOCKED},         // nothing left to unlock
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        SetLastError(0xDEAD);
        EXPECT_EQ(GlobalUnlock(block), steps[i].result);
        EXPECT_EQ(GetLastError(), steps[i].error);
    }
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
    GlobalFree(block);
}

// A freed handle (and one never given out) is dead for every function: none of them reaches
// memory that was freed, and each answers its failure value with ERROR_INVALID_HANDLE.
TEST(GlobalMemory, DeadHandleIsRefusedEverywhere)
{
    const HGLOBAL freed = GlobalAlloc(GHND, 16);
    ASSERT_EQ(GlobalFree(freed), nullptr);
    const HGLOBAL bogus = reinterpret_cast<HGLOBAL>(std::uintptr_t{0x1234});

    struct DeadCase { const char* name; std::function<bool(HGLOBAL)> fails; };
    const DeadCase cases[] = {
        {"Lock", [](HGLOBAL h) { return GlobalLock(h) == nullptr; }},
        {"Unlock", [](HGLOBAL h) { return GlobalUnlock(h) == FALSE; }},
        {"Size", [](HGLOBAL h) { return GlobalSize(h) == 0; }},
        {"ReAlloc", [](HGLOBAL h) { return GlobalReAlloc(h, 64, GMEM_MOVEABLE) == nullptr; }},
        {"Flags", [](HGLOBAL h) { return GlobalFlags(h) == GMEM_INVALID_HANDLE; }},
        {"FreeGivesTheHandleBack", [](HGLOBAL h) { return GlobalFree(h) == h; }},
    };
    for (const HGLOBAL handle : {freed, bogus}) {
        for (const DeadCase& c : cases) {
            SCOPED_TRACE(c.name);
            SetLastError(0);
            EXPECT_TRUE(c.fails(handle));
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        }
    }
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(GlobalMemory, ReAllocKeepsTheHandleAndBytesAndZeroesGrowth)
{
    const HGLOBAL block = BlockWith("abcd", GMEM_MOVEABLE);
    ASSERT_EQ(GlobalReAlloc(block, 8, GMEM_MOVEABLE), block);
    EXPECT_EQ(BytesOf(block), std::string("abcd\0\0\0\0", 8));
    ASSERT_EQ(GlobalReAlloc(block, 2, GMEM_MOVEABLE), block);
    EXPECT_EQ(BytesOf(block), "ab");
    // GMEM_MODIFY changes the flags only.
    ASSERT_EQ(GlobalReAlloc(block, 100, GMEM_MODIFY | GMEM_MOVEABLE), block);
    EXPECT_EQ(GlobalSize(block), 2u);
    GlobalFree(block);
}

TEST(GlobalMemory, LockedBlockMovesOnlyWhenTheCallerAllowsIt)
{
    const HGLOBAL block = BlockWith("abcd");
    GlobalLock(block);
    SetLastError(0);
    EXPECT_EQ(GlobalReAlloc(block, 4096, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(GlobalSize(block), 4u);
    EXPECT_EQ(GlobalReAlloc(block, 4096, GMEM_MOVEABLE), block);
    EXPECT_EQ(GlobalSize(block), 4096u);
    GlobalUnlock(block);
    GlobalFree(block);
}

// Threads allocate and free at the same time (a worker's clipboard text, the UI's printer
// blocks): every block must stay its thread's own.
TEST(GlobalMemory, ConcurrentThreadsKeepTheirOwnBlocks)
{
    constexpr int kThreads = 4;
    constexpr int kBlocks = 200;
    std::vector<std::vector<HGLOBAL>> handles(kThreads);
    std::vector<int> damaged(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &handles, &damaged] {
            for (int i = 0; i < kBlocks; ++i) {
                const HGLOBAL block = GlobalAlloc(GHND, 4);
                std::memset(GlobalLock(block), 'A' + t, 4);
                GlobalUnlock(block);
                handles[t].push_back(block);
                if (i % 2 == 1) {    // free every other one as we go
                    if (BytesOf(handles[t][i - 1]) != std::string(4, static_cast<char>('A' + t)))
                        ++damaged[t];
                    GlobalFree(handles[t][i - 1]);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<HGLOBAL> all;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(damaged[t], 0) << "thread " << t;
        for (int i = 1; i < kBlocks; i += 2) {
            EXPECT_EQ(BytesOf(handles[t][i]), std::string(4, static_cast<char>('A' + t)));
            GlobalFree(handles[t][i]);
        }
        all.insert(all.end(), handles[t].begin(), handles[t].end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a handle was reused";
}

// ---- the memory file over a block ----

TEST(SharedFileBlock, DetachGivesAnUnlockedBlockOfExactlyTheWrittenLength)
{
    CSharedFile file(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
    file.Write("0123456789", 10);    // grows past the 4-byte step twice
    const HGLOBAL block = file.Detach();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(BytesOf(block), "0123456789");
    EXPECT_EQ(file.GetLength(), 0u);
    GlobalFree(block);
}

TEST(SharedFileBlock, FileThatNeverHeldMemoryDetachesNoBlock)
{
    CSharedFile file;
    EXPECT_EQ(file.Detach(), nullptr);
}

TEST(SharedFileBlock, ReceivedBlockIsOwnedUntilDetached)
{
    // Closed without Detach: the file owned the block and freed it.
    const HGLOBAL owned = BlockWith("abc");
    {
        CSharedFile reader;
        reader.SetHandle(owned);
        EXPECT_EQ(reader.GetLength(), 3u);
    }
    EXPECT_EQ(GlobalSize(owned), 0u) << "the block outlived the file that owned it";

    // Detached: its holder keeps it, with what the file appended (the block grew in place).
    const HGLOBAL kept = BlockWith("abc");
    CSharedFile appender;
    appender.SetHandle(kept, TRUE);
    appender.SeekToEnd();
    appender.Write("de", 2);
    EXPECT_EQ(appender.Detach(), kept);
    EXPECT_EQ(BytesOf(kept), "abcde");
    GlobalFree(kept);
}

TEST(SharedFileBlock, FixedBlockRefusesToGrow)
{
    const HGLOBAL block = BlockWith("abc");
    CSharedFile file;
    file.SetHandle(block, FALSE);
    file.SeekToEnd();
    EXPECT_THROW(
        {
            try {
                file.Write("d", 1);
            } catch (CMemoryException* e) {
                e->Delete();
                throw std::runtime_error("out of memory");
            }
        },
        std::runtime_error);
    EXPECT_EQ(file.Detach(), block);
    EXPECT_EQ(BytesOf(block), "abc");
    GlobalFree(block);
}

} // namespace
