#include "platform/core/Array.h"
#include "platform/core/DWordArray.h"
#include "platform/core/PtrArray.h"
#include "platform/core/String.h"
#include "platform/core/TypedPtrArray.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/UnreadablePages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// For the case structs at file scope; the unnamed namespace brings the printer in too.
using case_print::PrintTo;

namespace {

using case_print::PrintTo;

// Exposes the reserved size, which the growth rule decides.
class CProbeArray : public CArray<int, int>
{
public:
    INT_PTR Capacity() const { return m_nMaxSize; }
};

std::vector<int> Values(const CArray<int, int>& array)
{
    return std::vector<int>(array.GetData(), array.GetData() + array.GetSize());
}

void Fill(CArray<int, int>& array, const std::vector<int>& values)
{
    array.RemoveAll();
    for (const int value : values)
        array.Add(value);
}

// Counts live instances, so a test sees every element constructed being destroyed once.
struct CCounted
{
    static inline int s_alive = 0;
    int value = 0;
    CCounted() { ++s_alive; }
    CCounted(int v) : value(v) { ++s_alive; }
    CCounted(const CCounted& other) : value(other.value) { ++s_alive; }
    CCounted& operator=(const CCounted&) = default;
    ~CCounted() { --s_alive; }
};

}  // namespace

TEST(ArrayGrowth, ReservesByStepOrByAnEighthOfTheSize)
{
    // growBy 0 means automatic: size / 8 clamped to 4..1024. The first block holds exactly
    // what was asked (at least growBy).
    struct Step { INT_PTR newSize; INT_PTR growBy; INT_PTR capacity; };
    struct Case { const char* name; std::vector<Step> steps; };
    const Case cases[] = {
        // 1 -> block of 1; 2: 1 + max(4, 1/8) = 5; 6: 5 + max(4, 5/8) = 9.
        {"AutomaticSmall", {{1, -1, 1}, {2, -1, 5}, {5, -1, 5}, {6, -1, 9}}},
        // 100 -> 100; 101: 100 + 100/8 = 112; 200 asks more than 112 + 101/8, so exactly 200.
        {"AutomaticEighth", {{100, -1, 100}, {101, -1, 112}, {200, -1, 200}}},
        // 9000 -> 9000; 9001: 9000/8 = 1125 is capped at 1024.
        {"AutomaticCapped", {{9000, -1, 9000}, {9001, -1, 10024}}},
        // A step of 10: the first block is max(1, 10); 11 -> 10 + 10 = 20.
        {"FixedStep", {{1, 10, 10}, {10, -1, 10}, {11, -1, 20}}},
        // Shrinking keeps the block; size 0 frees it.
        {"ShrinkKeepsBlock", {{8, -1, 8}, {3, -1, 8}, {0, -1, 0}, {2, -1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeArray array;
        for (const Step& step : c.steps) {
            array.SetSize(step.newSize, step.growBy);
            EXPECT_EQ(array.GetSize(), step.newSize);
            EXPECT_EQ(array.Capacity(), step.capacity) << "after SetSize " << step.newSize;
        }
    }
}

TEST(ArrayGrowth, NewElementsStartAtZeroAndOldOnesSurviveMoves)
{
    CArray<int, int> array;
    array.Add(7);
    array.SetSize(3);
    array.SetSize(1);
    array.SetSize(40);      // grows through a reallocation: the freed tail must read 0 again
    ASSERT_EQ(array.GetSize(), 40);
    EXPECT_EQ(array[0], 7);
    for (INT_PTR i = 1; i < 40; ++i)
        EXPECT_EQ(array[i], 0) << "index " << i;

    array.SetSize(0);
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_EQ(array.GetUpperBound(), -1);
}

TEST(ArrayGrowth, SetAtGrowFillsTheGapWithZeros)
{
    CArray<int, int> array;
    array.Add(1);
    array.SetAtGrow(4, 5);
    EXPECT_EQ(Values(array), (std::vector<int>{1, 0, 0, 0, 5}));
    array.SetAtGrow(2, 3);  // inside: a plain store
    EXPECT_EQ(Values(array), (std::vector<int>{1, 0, 3, 0, 5}));
}

TEST(ArrayGrowth, AddingOwnElementSurvivesReallocation)
{
    // The argument refers into the array; the block it lives in is freed while growing.
    CArray<CString> array;
    array.Add(CString("first element, long enough to live on the heap"));
    for (int i = 0; i < 40; ++i)
        array.Add(array[0]);
    array.InsertAt(0, array[array.GetUpperBound()], 3);
    ASSERT_EQ(array.GetSize(), 44);
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        EXPECT_EQ(array[i], "first element, long enough to live on the heap") << "index " << i;
}

struct InsertCase
{
    const char* name;
    std::vector<int> initial;
    INT_PTR index;
    int value;
    INT_PTR count;
    std::vector<int> expected;
};

const InsertCase kInsertCases[] = {
    {"AtStart",        {1, 2, 3}, 0, 9, 1, {9, 1, 2, 3}},
    {"InMiddle",       {1, 2, 3}, 1, 9, 2, {1, 9, 9, 2, 3}},
    {"BeforeLast",     {1, 2, 3}, 2, 9, 1, {1, 2, 9, 3}},
    {"AtEndAppends",   {1, 2, 3}, 3, 9, 1, {1, 2, 3, 9}},
    {"PastEndZeroGap", {1, 2},    4, 9, 2, {1, 2, 0, 0, 9, 9}},
    {"IntoEmpty",      {},        0, 9, 3, {9, 9, 9}},
    {"CountZero",      {1, 2, 3}, 1, 9, 0, {1, 2, 3}},
};

class ArrayInsertAt : public testing::TestWithParam<InsertCase> {};

TEST_P(ArrayInsertAt, ShiftsTheTailUp)
{
    const InsertCase& c = GetParam();
    CArray<int, int> array;
    Fill(array, c.initial);
    array.InsertAt(c.index, c.value, c.count);
    EXPECT_EQ(Values(array), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrayInsertAt, testing::ValuesIn(kInsertCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct InsertArrayCase
{
    const char* name;
    std::vector<int> initial;
    INT_PTR index;
    std::vector<int> inserted;
    std::vector<int> expected;
};

const InsertArrayCase kInsertArrayCases[] = {
    {"InMiddle",    {1, 2, 3}, 1, {7, 8},  {1, 7, 8, 2, 3}},
    {"AtEnd",       {1, 2},    2, {7, 8},  {1, 2, 7, 8}},
    {"PastEnd",     {1},       3, {7},     {1, 0, 0, 7}},
    {"EmptySource", {1, 2},    1, {},      {1, 2}},
};

class ArrayInsertArray : public testing::TestWithParam<InsertArrayCase> {};

TEST_P(ArrayInsertArray, KeepsTheSourceOrder)
{
    const InsertArrayCase& c = GetParam();
    CArray<int, int> array;
    CArray<int, int> source;
    Fill(array, c.initial);
    Fill(source, c.inserted);
    array.InsertAt(c.index, &source);
    EXPECT_EQ(Values(array), c.expected);
    EXPECT_EQ(Values(source), c.inserted);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrayInsertArray, testing::ValuesIn(kInsertArrayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArrayInsertArraySelf, InsertsTheOriginalElements)
{
    CArray<int, int> array;
    Fill(array, {1, 2, 3});
    array.InsertAt(1, &array);
    EXPECT_EQ(Values(array), (std::vector<int>{1, 1, 2, 3, 2, 3}));
}

struct RemoveCase
{
    const char* name;
    INT_PTR index;
    INT_PTR count;
    std::vector<int> expected;
};

const RemoveCase kRemoveCases[] = {
    {"First",        0, 1, {2, 3, 4, 5}},
    {"Middle",       1, 2, {1, 4, 5}},
    {"Last",         4, 1, {1, 2, 3, 4}},
    {"ThroughEnd",   2, 3, {1, 2}},
    {"All",          0, 5, {}},
    {"CountZero",    2, 0, {1, 2, 3, 4, 5}},
    {"ZeroAtTheEnd", 5, 0, {1, 2, 3, 4, 5}},
};

class ArrayRemoveAt : public testing::TestWithParam<RemoveCase> {};

TEST_P(ArrayRemoveAt, ClosesTheGap)
{
    const RemoveCase& c = GetParam();
    CArray<int, int> array;
    Fill(array, {1, 2, 3, 4, 5});
    array.RemoveAt(c.index, c.count);
    EXPECT_EQ(Values(array), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrayRemoveAt, testing::ValuesIn(kRemoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArrayElements, EveryConstructedElementIsDestroyedOnce)
{
    ASSERT_EQ(CCounted::s_alive, 0);
    {
        CArray<CCounted> array;
        array.SetSize(5);
        EXPECT_EQ(CCounted::s_alive, 5);
        array.InsertAt(1, CCounted(7), 2);      // grows through a reallocation
        EXPECT_EQ(CCounted::s_alive, 7);
        array.RemoveAt(0, 3);
        EXPECT_EQ(CCounted::s_alive, 4);
        array.SetSize(2);
        EXPECT_EQ(CCounted::s_alive, 2);
        array.FreeExtra();
        EXPECT_EQ(CCounted::s_alive, 2);
        array.SetAtGrow(3, CCounted(1));
        EXPECT_EQ(CCounted::s_alive, 4);
    }
    EXPECT_EQ(CCounted::s_alive, 0);
}

// An array of one small element holds it without a block of its own: every way into and out
// of that one element keeps the values, and each element is destroyed once.
TEST(ArrayElements, OneElementMovesInAndOutOfTheArrayWhole)
{
    struct Step
    {
        const char* name;
        void (*apply)(CArray<CCounted>&);
        std::vector<int> expected;
    };
    const Step steps[] = {
        {"add one", [](CArray<CCounted>& a) { a.Add(CCounted(1)); }, {1}},
        {"add its own element", [](CArray<CCounted>& a) { a.Add(a[0]); }, {1, 1}},
        {"remove the first", [](CArray<CCounted>& a) { a.RemoveAt(0); }, {1}},
        {"free the extra room",
         [](CArray<CCounted>& a) {
             a[0].value = 2;
             a.FreeExtra();
         },
         {2}},
        {"insert its own element before it",
         [](CArray<CCounted>& a) { a.InsertAt(0, a[0], 2); }, {2, 2, 2}},
        {"cut to one", [](CArray<CCounted>& a) { a.SetSize(1); }, {2}},
        {"free the extra room again", [](CArray<CCounted>& a) { a.FreeExtra(); }, {2}},
        {"empty", [](CArray<CCounted>& a) { a.RemoveAll(); }, {}},
        {"grow at an index", [](CArray<CCounted>& a) { a.SetAtGrow(0, CCounted(3)); }, {3}},
        {"copy a one-element array",
         [](CArray<CCounted>& a) {
             CArray<CCounted> other;
             other.Add(CCounted(4));
             a.Copy(other);
         },
         {4}},
        {"append one", [](CArray<CCounted>& a) { a.Append(a); }, {4, 4}},
    };
    ASSERT_EQ(CCounted::s_alive, 0);
    {
        CArray<CCounted> array;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.apply(array);
            std::vector<int> values;
            for (INT_PTR i = 0; i < array.GetSize(); ++i)
                values.push_back(array[i].value);
            EXPECT_EQ(values, step.expected);
            EXPECT_EQ(CCounted::s_alive, static_cast<int>(step.expected.size()));
        }
    }
    EXPECT_EQ(CCounted::s_alive, 0);
    // The same with pointers, as an owner's array of one object holds them.
    CPtrArray pointers;
    int target = 0;
    pointers.Add(&target);
    pointers.Add(nullptr);
    pointers.RemoveAt(1);
    pointers.FreeExtra();
    ASSERT_EQ(pointers.GetSize(), 1);
    EXPECT_EQ(pointers[0], &target);
}

TEST(ArrayCopy, AppendAndCopyKeepTheirSources)
{
    CArray<int, int> a;
    CArray<int, int> b;
    Fill(a, {1, 2});
    Fill(b, {3, 4, 5});

    EXPECT_EQ(a.Append(b), 2);          // the index of the first appended element
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3, 4, 5}));

    EXPECT_EQ(a.Append(a), 5);          // appending to itself doubles the contents
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5}));

    a.Copy(b);
    EXPECT_EQ(Values(a), (std::vector<int>{3, 4, 5}));
    a.Copy(a);
    EXPECT_EQ(Values(a), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(Values(b), (std::vector<int>{3, 4, 5}));

    a.FreeExtra();
    EXPECT_EQ(Values(a), (std::vector<int>{3, 4, 5}));
}

// An array sized at once from empty reads zero everywhere, however the memory was used before.
TEST(ArrayGrowth, ArraySizedAtOnceFromEmptyIsZero)
{
    for (int round = 0; round < 3; ++round) {
        CArray<int, int> used;
        used.SetSize(100000);
        std::fill_n(used.GetData(), used.GetSize(), -1);
        used.RemoveAll();
        used.SetSize(100000);
        EXPECT_EQ(std::count(used.GetData(), used.GetData() + used.GetSize(), 0), 100000);
        CPtrArray pointers;
        pointers.SetSize(100000);
        EXPECT_EQ(std::count(pointers.GetData(), pointers.GetData() + pointers.GetSize(), nullptr),
                  100000);
    }
}

// How many of the small pages of [block, block + bytes) are resident.
std::size_t ResidentPages(const void* block, std::size_t bytes)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(block) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(block) + bytes;
    std::vector<unsigned char> resident((to - from + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(from), to - from, resident.data()) != 0)
        return SIZE_MAX;
    return static_cast<std::size_t>(
        std::count_if(resident.begin(), resident.end(), [](unsigned char p) { return p & 1; }));
}

// A sparse table costs the pages its entries touch. A block offered huge pages cost a whole
// 2 MiB for each entry set in it: 16 entries of a 32 MiB table took 30 MiB instead of 64 KiB.
TEST(ArrayGrowth, SparseArrayCostsThePagesItTouches)
{
#if defined(__SANITIZE_THREAD__)
    // The thread checker's calloc clears every block it hands out, touching each page, so what
    // a block costs is its allocator's and not the array's.
    GTEST_SKIP() << "the thread checker's calloc writes every page";
#endif
    constexpr std::size_t kBytes = std::size_t{32} << 20;
    constexpr std::size_t kStride = std::size_t{2} << 20;    // one entry per huge page's span
    const auto sparse = [&](auto& table) {
        using Entry = std::remove_reference_t<decltype(table[0])>;
        table.SetSize(static_cast<INT_PTR>(kBytes / sizeof(Entry)));
        for (std::size_t at = 0; at < kBytes; at += kStride)
            table[static_cast<INT_PTR>(at / sizeof(Entry))] = Entry(1);
        return ResidentPages(table.GetData(), kBytes);
    };
    // The entries' 16 pages and the allocator's header, with room to spare: a huge page for
    // each entry would be 8,192.
    constexpr std::size_t kMostPages = 3 * kBytes / kStride;
    {
        SCOPED_TRACE("numbers");
        CDWordArray table;
        EXPECT_LE(sparse(table), kMostPages);
    }
    {
        SCOPED_TRACE("pointer-sized, as the grid's style tables");
        CArray<INT_PTR, INT_PTR> table;
        EXPECT_LE(sparse(table), kMostPages);
    }
}

// Taking another array's elements: its block comes over as it is (no copy), one element
// moves from its room into this one's, and the source is left empty; what the taker held
// before is destroyed once.
TEST(ArrayTake, TakesTheBlockOrTheOneElementAndLeavesTheSourceEmpty)
{
    for (const std::vector<int>& values : {std::vector<int>{}, {7}, {1, 2, 3}}) {
        SCOPED_TRACE(values.size());
        ASSERT_EQ(CCounted::s_alive, 0);
        {
            CArray<CCounted> source;
            for (const int value : values)
                source.Add(CCounted(value));
            const CCounted* block = source.GetData();
            CArray<CCounted> taker;
            taker.Add(CCounted(9));
            taker.Add(CCounted(9));
            taker.TakeFrom(source);
            std::vector<int> taken;
            for (INT_PTR i = 0; i < taker.GetSize(); ++i)
                taken.push_back(taker[i].value);
            EXPECT_EQ(taken, values);
            if (values.size() > 1) {
                EXPECT_EQ(taker.GetData(), block);
            }
            EXPECT_TRUE(source.IsEmpty());
            EXPECT_EQ(source.GetData(), nullptr);
            EXPECT_EQ(CCounted::s_alive, static_cast<int>(values.size()));
            taker.Add(CCounted(4));    // still a whole array
            source.Add(CCounted(5));
        }
        EXPECT_EQ(CCounted::s_alive, 0);
    }
}

TEST(ArrayNamed, DWordArrayKeepsFullWidthValues)
{
    CDWordArray array;
    array.Add(0xFFFFFFFFu);
    array.Add(0x80000000u);
    EXPECT_EQ(array[0], 0xFFFFFFFFu);
    EXPECT_EQ(array.GetAt(1), 0x80000000u);
}

TEST(TypedPtrArray, StoresAndHandsOutTypedPointers)
{
    int a = 1;
    int b = 2;
    CTypedPtrArray<CPtrArray, int*> array;
    array.Add(&a);
    array.SetAtGrow(2, &b);
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array[0], &a);
    EXPECT_EQ(array.GetAt(1), nullptr);
    array[1] = array[2];                // assigns the element, not the reference
    EXPECT_EQ(array.GetAt(1), &b);
    EXPECT_EQ(array.GetAt(2), &b);
    *array.ElementAt(0) = 5;
    EXPECT_EQ(a, 5);

    const CPtrArray& base = array;
    EXPECT_EQ(base.GetAt(0), static_cast<void*>(&a));
}

// ---- walks over set entries ----

namespace {

// Set pointers to mark entries with; only their being non-null matters.
int g_target = 0;
void* const kSet = &g_target;

// A table of several words of the stretch index: 2 * 32768 entries and a tail.
constexpr INT_PTR kWide = 70000;

std::vector<INT_PTR> SetByScan(const CPtrArray& array)
{
    std::vector<INT_PTR> set;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        if (array.GetData()[i] != nullptr)
            set.push_back(i);
    return set;
}

std::vector<INT_PTR> SetByWalk(const CPtrArray& array)
{
    std::vector<INT_PTR> set;
    for (INT_PTR i = array.FindNextSet(0); i < array.GetSize(); i = array.FindNextSet(i + 1))
        set.push_back(i);
    return set;
}

std::vector<INT_PTR> SetByWalkBack(const CPtrArray& array)
{
    std::vector<INT_PTR> set;
    for (INT_PTR i = array.FindPrevSet(array.GetSize()); i >= 0; i = array.FindPrevSet(i))
        set.insert(set.begin(), i);
    return set;
}

CPtrArray& Wide(CPtrArray& array, std::initializer_list<INT_PTR> set)
{
    array.SetSize(kWide);
    for (const INT_PTR index : set)
        array.SetAt(index, kSet);
    return array;
}

} // namespace

// Walking from set entry to set entry, either way, finds each one wherever it lies against
// the stretches and the index's words, and nothing else.
TEST(ArraySparseWalk, FindsEverySetEntryAndNothingElse)
{
    const std::vector<std::vector<INT_PTR>> cases = {
        {}, {0}, {511}, {512}, {0, 511, 512, 1023, 1024, 1499}, {3, 700, 1498, 1499},
        {32767, 32768, 65535, 65536, kWide - 1}};
    for (const INT_PTR size : {INT_PTR{0}, INT_PTR{1}, INT_PTR{1500}, kWide}) {
        for (const std::vector<INT_PTR>& set : cases) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", " << set.size() << " set");
            CPtrArray array;
            array.SetSize(size);
            std::vector<INT_PTR> expected;
            for (const INT_PTR index : set) {
                if (index < size) {
                    array.SetAt(index, kSet);
                    expected.push_back(index);
                }
            }
            EXPECT_EQ(SetByWalk(array), expected);
            EXPECT_EQ(SetByWalkBack(array), expected);
        }
    }
}

// Every way to write an entry or move entries keeps them visible to the walks: a write the
// index missed would hide a set entry (a style never stored, never deleted).
TEST(ArraySparseWalk, SeesEntriesWrittenOrMovedEveryWay)
{
    struct Case { const char* name; void (*build)(CPtrArray&); };
    const Case cases[] = {
        {"SetAt", [](CPtrArray& a) { Wide(a, {0, 511, 512, 32767, 32768, kWide - 1}); }},
        {"references", [](CPtrArray& a) {
             a.SetSize(kWide);
             a[40000] = kSet;
             a.ElementAt(600) = kSet;
             a.GetAt(70) = kSet;
         }},
        {"GetData", [](CPtrArray& a) { a.SetSize(kWide); a.GetData()[50000] = kSet; }},
        {"SetAtGrow and Add", [](CPtrArray& a) {
             a.SetAtGrow(65000, kSet);
             a.SetAtGrow(2000, kSet);
             a.Add(kSet);
         }},
        {"grown from a block of one stretch", [](CPtrArray& a) {
             a.Add(kSet);
             a.Add(nullptr);
             a.Add(kSet);
             a.SetSize(kWide);
         }},
        {"gap opened below", [](CPtrArray& a) {
             Wide(a, {1000, 40000}).InsertAt(10, nullptr, 700);
         }},
        {"gap filled", [](CPtrArray& a) { Wide(a, {1000}).InsertAt(30000, kSet, 3); }},
        {"array inserted", [](CPtrArray& a) {
             CPtrArray other;
             Wide(a, {5000}).InsertAt(100, &Wide(other, {5, 33000}));
         }},
        {"entries removed below", [](CPtrArray& a) {
             Wide(a, {1000, 1300, 40000, 69000}).RemoveAt(500, 700);
         }},
        {"copied", [](CPtrArray& a) {
             CPtrArray other;
             a.Copy(Wide(other, {9, 33000}));
         }},
        {"appended", [](CPtrArray& a) {
             CPtrArray other;
             Wide(a, {9}).Append(Wide(other, {1, 33000}));
         }},
        {"taken over", [](CPtrArray& a) {
             CPtrArray other;
             a.TakeFrom(Wide(other, {77, 66000}));
         }},
        {"shrunk and grown again", [](CPtrArray& a) {
             Wide(a, {60000, 10}).SetSize(100);
             a.SetSize(kWide);
         }},
        {"block fitted", [](CPtrArray& a) {
             a.SetSize(kWide, 5000);
             a.SetAt(69999, kSet);
             a.SetAt(600, kSet);
             a.FreeExtra();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPtrArray array;
        c.build(array);
        const std::vector<INT_PTR> expected = SetByScan(array);
        EXPECT_FALSE(expected.empty() && std::string(c.name) != "shrunk and grown again");
        EXPECT_EQ(SetByWalk(array), expected);
        EXPECT_EQ(SetByWalkBack(array), expected);
    }
}

// A walk over a sparse table reads the pages of its set entries and no other: in a child
// process every other page of the table is unreadable while the walks run. Scanned over the
// whole range, the walk read all 16,384 pages of this table, each a page fault of its own.
TEST(ArraySparseWalkDeathTest, ReadsOnlyThePagesOfItsEntries)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto walk = [] {
        constexpr INT_PTR kEntries = INT_PTR{8} << 20;    // 64 MiB of pointers
        const std::vector<INT_PTR> set = {7, 3'000'001, kEntries - 1};
        CPtrArray table;
        table.SetSize(kEntries);
        std::vector<CUnreadablePages::Range> readable;
        for (const INT_PTR index : set) {
            table.SetAt(index, kSet);
            // The walk reads the whole stretch of an entry.
            const auto stretch = static_cast<std::size_t>(index / CStretchIndex::kStretch);
            const std::size_t bytes = CStretchIndex::kStretch * sizeof(void*);
            readable.emplace_back(stretch * bytes, (stretch + 1) * bytes);
        }
        const CUnreadablePages guard(std::as_const(table).GetData(), kEntries * sizeof(void*),
                                     readable);
        if (guard.Pages() < 16000)
            std::_Exit(2);
        const bool found = SetByWalk(table) == set && SetByWalkBack(table) == set;
        std::_Exit(found ? 0 : 3);
    };
    EXPECT_EXIT(walk(), testing::ExitedWithCode(0), "");
}
