#include "bench/support/Fastest.h"
#include "platform/core/DWordArray.h"
#include "platform/core/PtrArray.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

// Sparse tables against zeroed blocks from calloc used alike (the baseline). Memory: tables of
// 32 MiB sized at once with one entry set in every 2 MiB, one and ten of them, resident growth
// of the process while they live. Time: a table of 4M pointers sized at once and read through
// once. Prints both sides and the ratio of the program's figure over the baseline's; the
// target is at most 1.1 for each: a sparse table costs the pages it touches, as any zeroed
// block does.
//
// Walks: a table of 4M pointers (a grid table's largest) with 64 entries set far apart,
// walked from set entry to set entry as storing, copying or deleting a grid table does,
// against a std::map from index to pointer holding the same entries, walked in order: what a
// hand would write for a sparse table. Warm: the same table walked again, its pages and
// index in the cache. Cold: each run sizes the table, sets the entries, walks and frees it,
// and the baseline builds, walks and frees its map. No target: the table is one block
// indexed by position, as the framework's array is, and its walk reads the whole stretch of
// 512 entries (4 KiB) around each set one where the map reads one node, so the ratio says
// what that costs. For scale, the range scan these walks replace read the whole table, as in
// the third row above.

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

double ArrayReadMs()
{
    return bench::FastestMs(kReadRuns, [] {
        CPtrArray table;
        table.SetSize(kReadEntries);
        bench::g_kept += static_cast<std::size_t>(
            std::count(table.GetData(), table.GetData() + table.GetSize(), nullptr));
    });
}

double CallocReadMs()
{
    return bench::FastestMs(kReadRuns, [] {
        const auto n = static_cast<std::size_t>(kReadEntries);
        std::unique_ptr<void*, decltype(&std::free)> table(
            static_cast<void**>(std::calloc(n, sizeof(void*))), &std::free);
        if (table == nullptr)
            return;
        bench::g_kept +=
            static_cast<std::size_t>(std::count(table.get(), table.get() + n, nullptr));
    });
}

constexpr INT_PTR kWalkEntries = INT_PTR{4} << 20;
constexpr int kWalkSet = 64;
constexpr int kWalkRuns = 15;

// The set indexes: 64 spread over the table, never two in one stretch.
std::vector<INT_PTR> WalkIndexes()
{
    std::vector<INT_PTR> indexes;
    for (int i = 0; i < kWalkSet; ++i)
        indexes.push_back((kWalkEntries / kWalkSet) * i + 37 * i + 1);
    return indexes;
}

std::size_t WalkArray(const CPtrArray& table)
{
    std::size_t sum = 0;
    for (INT_PTR i = table.FindNextSet(0); i < table.GetSize(); i = table.FindNextSet(i + 1))
        sum += static_cast<std::size_t>(i);
    return sum;
}

std::size_t WalkMap(const std::map<INT_PTR, void*>& table)
{
    std::size_t sum = 0;
    for (const auto& [index, entry] : table)
        sum += entry != nullptr ? static_cast<std::size_t>(index) : 0;
    return sum;
}

void FillArray(CPtrArray& table, const std::vector<INT_PTR>& indexes)
{
    table.SetSize(kWalkEntries);
    for (const INT_PTR index : indexes)
        table.SetAt(index, &table);
}

void FillMap(std::map<INT_PTR, void*>& table, const std::vector<INT_PTR>& indexes)
{
    for (const INT_PTR index : indexes)
        table.emplace(index, &table);
}

struct CWalkFigures
{
    double arrayWarm = 0, mapWarm = 0, arrayCold = 0, mapCold = 0;    // ms
};

CWalkFigures MeasureWalks()
{
    const std::vector<INT_PTR> indexes = WalkIndexes();
    CWalkFigures f;
    {
        CPtrArray table;
        FillArray(table, indexes);
        std::map<INT_PTR, void*> map;
        FillMap(map, indexes);
        f.arrayWarm = bench::FastestMs(kWalkRuns, [&] { bench::g_kept += WalkArray(table); });
        f.mapWarm = bench::FastestMs(kWalkRuns, [&] { bench::g_kept += WalkMap(map); });
    }
    f.arrayCold = bench::FastestMs(kWalkRuns, [&] {
        CPtrArray table;
        FillArray(table, indexes);
        bench::g_kept += WalkArray(table);
    });
    f.mapCold = bench::FastestMs(kWalkRuns, [&] {
        std::map<INT_PTR, void*> map;
        FillMap(map, indexes);
        bench::g_kept += WalkMap(map);
    });
    return f;
}

bool Row(const char* name, double program, double baseline, const char* unit)
{
    const double ratio = baseline > 0 ? program / baseline : 0;
    const bool met = baseline > 0 && ratio <= kTarget;
    std::printf("%-36s %12.1f %12.1f %-4s %7.2f  %s\n", name, program, baseline, unit, ratio,
                met ? "met" : "MISSED");
    return met;
}

void WalkRow(const char* name, double array, double map)
{
    std::printf("%-36s %12.4f %12.4f %-4s %7.1f\n", name, array, map, "ms",
                map > 0 ? array / map : 0);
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
    const CWalkFigures walks = MeasureWalks();
    std::printf("\n%-36s %12s %12s %-4s %7s  no target\n", "", "CArray", "std::map", "",
                "ratio");
    WalkRow("64 of 4M entries walked, cold", walks.arrayCold, walks.mapCold);
    WalkRow("64 of 4M entries walked, warm", walks.arrayWarm, walks.mapWarm);
    std::printf("(%zu kept)\n", bench::g_kept);
    return ok ? 0 : 1;
}
