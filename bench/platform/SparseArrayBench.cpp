#include "platform/core/DWordArray.h"
#include "platform/core/PtrArray.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

// Sparse tables against zeroed blocks from calloc used alike (the baseline). Memory: tables of
// 32 MiB sized at once with one entry set in every 2 MiB, one and ten of them, resident growth
// of the process while they live. Time: a table of 4M pointers sized at once and read through
// once, as storing or deleting a sparse grid table does. Prints both sides and the ratio of
// the program's figure over the baseline's; the target is at most 1.1 for each: a sparse
// table costs the pages it touches, as any zeroed block does.

namespace {

constexpr std::size_t kTableBytes = std::size_t{32} << 20;
constexpr std::size_t kStride = std::size_t{2} << 20;
constexpr INT_PTR kReadEntries = INT_PTR{4} << 20;
constexpr int kReadRuns = 7;
constexpr double kTarget = 1.1;

// The process's resident memory in KiB.
double ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Resident growth of `count` sparse tables made by the program's array.
double ArrayTablesKiB(int count)
{
    const double before = ResidentKiB();
    std::vector<std::unique_ptr<CDWordArray>> tables;
    for (int i = 0; i < count; ++i) {
        auto& table = *tables.emplace_back(std::make_unique<CDWordArray>());
        table.SetSize(static_cast<INT_PTR>(kTableBytes / sizeof(DWORD)));
        for (std::size_t at = 0; at < kTableBytes; at += kStride)
            table[static_cast<INT_PTR>(at / sizeof(DWORD))] = 1;
    }
    return ResidentKiB() - before;
}

// The same with blocks of calloc.
double CallocTablesKiB(int count)
{
    const double before = ResidentKiB();
    std::vector<std::unique_ptr<DWORD, decltype(&std::free)>> tables;
    for (int i = 0; i < count; ++i) {
        auto* table = static_cast<DWORD*>(std::calloc(kTableBytes / sizeof(DWORD), sizeof(DWORD)));
        if (table == nullptr)
            return -1;
        tables.emplace_back(table, &std::free);
        for (std::size_t at = 0; at < kTableBytes; at += kStride)
            table[at / sizeof(DWORD)] = 1;
    }
    return ResidentKiB() - before;
}

// The fastest of kReadRuns runs of `run`, in milliseconds.
template <class Run>
double FastestMs(Run run)
{
    double best = 1e300;
    for (int i = 0; i < kReadRuns; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - begin;
        best = std::min(best, took.count());
    }
    return best;
}

std::size_t g_kept = 0;    // keeps the reads alive

double ArrayReadMs()
{
    return FastestMs([] {
        CPtrArray table;
        table.SetSize(kReadEntries);
        g_kept += static_cast<std::size_t>(
            std::count(table.GetData(), table.GetData() + table.GetSize(), nullptr));
    });
}

double CallocReadMs()
{
    return FastestMs([] {
        const auto n = static_cast<std::size_t>(kReadEntries);
        std::unique_ptr<void*, decltype(&std::free)> table(
            static_cast<void**>(std::calloc(n, sizeof(void*))), &std::free);
        if (table == nullptr)
            return;
        g_kept += static_cast<std::size_t>(std::count(table.get(), table.get() + n, nullptr));
    });
}

bool Row(const char* name, double program, double baseline, const char* unit)
{
    const double ratio = baseline > 0 ? program / baseline : 0;
    const bool met = baseline > 0 && ratio <= kTarget;
    std::printf("%-36s %12.1f %12.1f %-4s %7.2f  %s\n", name, program, baseline, unit, ratio,
                met ? "met" : "MISSED");
    return met;
}

} // namespace

int main()
{
    std::printf("%-36s %12s %12s %-4s %7s  target <= %.1f\n", "", "CArray", "calloc", "", "ratio",
                kTarget);
    // A round not counted first: the first use of the code and the heap costs pages of its
    // own. Then each side in turn, the table side first once and last once, so that neither
    // gains from memory the other left to the allocator.
    ArrayTablesKiB(1);
    CallocTablesKiB(1);
    const double oneArray = ArrayTablesKiB(1);
    const double oneCalloc = CallocTablesKiB(1);
    const double tenCalloc = CallocTablesKiB(10);
    const double tenArray = ArrayTablesKiB(10);
    bool ok = Row("one sparse 32 MiB table, resident", oneArray, oneCalloc, "KiB");
    ok = Row("ten sparse 32 MiB tables, resident", tenArray, tenCalloc, "KiB") && ok;
    const double readArray = ArrayReadMs();
    const double readCalloc = CallocReadMs();
    ok = Row("4M empty pointers sized and read", readArray, readCalloc, "ms") && ok;
    std::printf("(%zu entries read)\n", g_kept);
    return ok ? 0 : 1;
}
