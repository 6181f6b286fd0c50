/*
 * Checks how a pool of cell ranges awaiting evaluation hands them out, and how it keeps their
 * number low. A query through EvalRows both reports the pending columns of its rows and marks
 * those rows as evaluated, so the order of queries matters in these tests. A range whose rows are
 * all evaluated is flagged done and leaves the pool at the following query. Further tests cover
 * joining on add, row intervals within one range, limits, assignment and archiving; several rely
 * on the newest range being at index 0.
 */
#include "grid/features/GXDelayedRangePool.h"

#include "grid/features/GXDelayedRange.h"
#include "tests/grid/engine/ArchiveBytes.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/GridPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace delayed_pool_test {

using case_print::PrintTo;

// The pending columns a query hands out, row by row: "first..last" or "-".
std::vector<std::string> Pending(CGXDelayedRangePool& pool, ROWCOL top, ROWCOL left,
                                 ROWCOL bottom, ROWCOL right, BOOL* pAny = nullptr)
{
    // Parallel arrays with one entry per queried row, so index k stands for row top + k.
    CDWordArray first, last;
    const BOOL any = pool.EvalRows(top, left, bottom, right, first, last);
    if (pAny != nullptr)
        *pAny = any;
    std::vector<std::string> rows;
    // Only the first column is tested for 0xFFFFFFFF, the mark of a row with nothing pending; such
    // a row still gets its entry, which keeps the rows aligned.
    for (INT_PTR k = 0; k < first.GetSize(); ++k)
        rows.push_back(first[k] == 0xFFFFFFFF ? "-"
                                              : std::to_string(first[k]) + ".." +
                                                    std::to_string(last[k]));
    return rows;
}

TEST(DelayedRangePool, RangeEvaluatedInTwoHalvesIsDoneAndGoesAtTheNextQuery)
{
    CGXDelayedRangePool pool;
    pool.AddRange(CGXRange(1, 1, 100, 8));
    BOOL any = FALSE;
    const std::vector<std::string> firstHalf = Pending(pool, 1, 1, 50, 8, &any);
    EXPECT_TRUE(any);
    EXPECT_EQ(firstHalf.front(), "1..8");
    EXPECT_EQ(firstHalf.back(), "1..8");
    // An assertion, not an expectation: GetAt(0) is dereferenced next.
    ASSERT_EQ(pool.GetCount(), 1);
    EXPECT_FALSE(pool.GetAt(0)->m_bDone);

    Pending(pool, 51, 1, 100, 8, &any);
    EXPECT_TRUE(any);
    ASSERT_EQ(pool.GetCount(), 1);
    EXPECT_TRUE(pool.GetAt(0)->m_bDone);
    // Once the range is done its row intervals are emptied, so m_bDone alone tells a finished
    // range from an untouched one.
    EXPECT_FALSE(pool.GetAt(0)->HasEvaluatedRows());

    // The done range contributes nothing to this query, yet all 100 rows are answered, each with
    // "-".
    EXPECT_EQ(Pending(pool, 1, 1, 100, 8, &any), std::vector<std::string>(100, "-"));
    EXPECT_FALSE(any);
    EXPECT_EQ(pool.GetCount(), 0);
}

// Rows asked twice are handed out once: the second query finds nothing pending there.
TEST(DelayedRangePool, HandsOutEachPendingRowOnce)
{
    CGXDelayedRangePool pool;
    pool.AddRange(CGXRange(1, 1, 10, 4));
    // Called for its side effect only: it uses up rows 3..5, so the query for rows 2..6 finds just
    // the first and last of them pending.
    Pending(pool, 3, 1, 5, 4);
    EXPECT_EQ(Pending(pool, 2, 1, 6, 4),
              (std::vector<std::string>{"1..4", "-", "-", "-", "1..4"}));
}

// A query over some columns leaves the columns left and right of it pending.
TEST(DelayedRangePool, QueryColumnsSplitPendingRanges)
{
    CGXDelayedRangePool pool;
    pool.AddRange(CGXRange(1, 1, 10, 20));
    // The answer is cut to the queried columns: 5..10, although the range reaches from 1 to 20.
    EXPECT_EQ(Pending(pool, 1, 5, 2, 10), (std::vector<std::string>{"5..10", "5..10"}));
    EXPECT_EQ(Pending(pool, 1, 1, 3, 20),
              (std::vector<std::string>{"1..20", "1..20", "1..20"}));
    // Rows 1..2 had 1..4 and 11..20 left (and 5..10 is not re-reported apart): each row
    // gets one interval from the leftmost to the rightmost pending column.
}

struct AddCase
{
    const char* name;
    // Added in this order, which matters: the same two areas appear in both orders, once with the
    // smaller inside the pending one and once swallowed by the larger.
    std::vector<CGXRange> areas;
    int count;                  // ranges in the pool afterwards
    CGXRange pending;           // the pending range at the front
};

// Adding joins a pending area it continues, and reuses ranges it swallows.
const AddCase kAddCases[] = {
    {"ContinuesToTheRight", {CGXRange(1, 1, 10, 5), CGXRange(1, 6, 10, 8)}, 1,
     CGXRange(1, 1, 10, 8)},
    {"ContinuesDownwards", {CGXRange(1, 1, 10, 5), CGXRange(11, 1, 12, 5)}, 1,
     CGXRange(1, 1, 12, 5)},
    {"InsideAPendingOne", {CGXRange(1, 1, 10, 5), CGXRange(2, 2, 3, 3)}, 1,
     CGXRange(1, 1, 10, 5)},
    {"SwallowsAPendingOne", {CGXRange(2, 2, 3, 3), CGXRange(1, 1, 10, 5)}, 1,
     CGXRange(1, 1, 10, 5)},
    {"ApartFromTheOther", {CGXRange(1, 1, 2, 2), CGXRange(5, 5, 6, 6)}, 2,
     CGXRange(5, 5, 6, 6)},
};

// Printed by its name: compiled alone, this file leaves gtest printing the case's ranges as bytes.
void PrintTo(const AddCase& c, std::ostream* os)
{
    *os << c.name;
}

class DelayedRangePoolAdd : public testing::TestWithParam<AddCase> {};

TEST_P(DelayedRangePoolAdd, KeepsFewRanges)
{
    const AddCase& c = GetParam();
    CGXDelayedRangePool pool;
    // Adding must succeed even for an area that a pending range already holds.
    for (const CGXRange& area : c.areas)
        EXPECT_TRUE(pool.AddRange(area));
    ASSERT_EQ(pool.GetCount(), c.count);
    // Where two ranges stay apart, the front one is the last added, as with 5..6 in
    // ApartFromTheOther.
    const CGXDelayedRange* front = pool.GetAt(0);
    EXPECT_FALSE(front->m_bDone);
    EXPECT_EQ(front->m_range.top, c.pending.top);
    EXPECT_EQ(front->m_range.left, c.pending.left);
    EXPECT_EQ(front->m_range.bottom, c.pending.bottom);
    EXPECT_EQ(front->m_range.right, c.pending.right);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DelayedRangePoolAdd, testing::ValuesIn(kAddCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct MarkCase
{
    const char* name;
    std::vector<std::pair<ROWCOL, ROWCOL>> marks;
    // Answer of the last mark only; FALSE when its rows were all evaluated before, as 6..7 after
    // 5..9.
    BOOL lastAnswer;
    // Inclusive row bounds in ascending order, whatever the order of the marks; empty once the
    // range is done.
    std::vector<std::pair<DWORD, DWORD>> intervals;
    BOOL done;
};

// The range covers rows 1..20; intervals touching or adjacent join.
const MarkCase kMarkCases[] = {
    {"Apart", {{5, 7}, {10, 12}}, TRUE, {{5, 7}, {10, 12}}, FALSE},
    {"AdjacentJoin", {{5, 7}, {8, 9}}, TRUE, {{5, 9}}, FALSE},
    {"BridgeJoinsThree", {{1, 2}, {9, 10}, {5, 6}, {3, 8}}, TRUE, {{1, 10}}, FALSE},
    {"AlreadyMarked", {{5, 9}, {6, 7}}, FALSE, {{5, 9}}, FALSE},
    {"WholeRangeIsDone", {{1, 10}, {11, 20}}, TRUE, {}, TRUE},
};

class DelayedRangeMark : public testing::TestWithParam<MarkCase> {};

TEST_P(DelayedRangeMark, KeepsSortedJoinedIntervals)
{
    const MarkCase& c = GetParam();
    CGXDelayedRange range(CGXRange(1, 1, 20, 3));
    BOOL answer = FALSE;
    // Each mark overwrites the answer, leaving the last one. In BridgeJoinsThree the first three
    // marks leave 1..2, 5..6 and 9..10; then 3..8 touches 2 and 9 and covers 5..6, so a single
    // 1..10 remains.
    for (const auto& [from, to] : c.marks)
        answer = range.MarkRowsEvaluated(from, to);
    EXPECT_EQ(answer, c.lastAnswer);
    std::vector<std::pair<DWORD, DWORD>> intervals;
    for (INT_PTR k = 0; k < range.m_adwStart.GetSize(); ++k)
        intervals.emplace_back(range.m_adwStart[k], range.m_adwEnd[k]);
    EXPECT_EQ(intervals, c.intervals);
    EXPECT_EQ(range.m_bDone, c.done);
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayedRangeMark, testing::ValuesIn(kMarkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DelayedRangePool, LimitCapsBothBounds)
{
    CGXDelayedRangePool pool;
    pool.AddRange(CGXRange(5, 5, 100, 100));
    pool.AddRange(CGXRange(200, 200, 300, 300));
    pool.SetMaxRow(50);
    pool.SetMaxCol(150);
    // Rows 200..300 lie wholly beyond the limit of 50: the range is not dropped but shrinks to row
    // 50, top and bottom alike.
    const CGXRange& far = pool.GetAt(0)->m_range;    // added last, so in front
    EXPECT_EQ(far.top, 50u);
    EXPECT_EQ(far.bottom, 50u);
    EXPECT_EQ(far.left, 150u);
    const CGXRange& near = pool.GetAt(1)->m_range;
    EXPECT_EQ(near.bottom, 50u);
    // Already below the column limit of 150, so it stays as it was.
    EXPECT_EQ(near.right, 100u);
}

// Assigning drops the target's done ranges and appends copies of the source's ranges.
TEST(DelayedRangePool, AssignmentKeepsPendingAndCopies)
{
    CGXDelayedRangePool target;
    target.AddRange(CGXRange(1, 1, 2, 2));
    target.AddRange(CGXRange(5, 5, 6, 6));
    // Index 1 is the range added first, 1..2, so that is the one assignment drops; 5..6 stays in
    // front and the copy of 9..10 follows it.
    target.GetAt(1)->m_bDone = TRUE;
    CGXDelayedRangePool source;
    source.AddRange(CGXRange(9, 9, 10, 10));
    // Gives the source an interval, to show that the copy carries evaluated rows along and not
    // just the bounds.
    source.GetAt(0)->MarkRowsEvaluated(9, 9);
    target = source;
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.GetAt(0)->m_range.top, 5u);
    EXPECT_EQ(target.GetAt(1)->m_range.top, 9u);
    // The target holds an object of its own, not the source's pointer.
    EXPECT_NE(target.GetAt(1), source.GetAt(0));
    EXPECT_EQ(target.GetAt(1)->m_adwStart.GetSize(), 1);
}

TEST(DelayedRangePool, ArchiveRoundTripsRangesAndIntervals)
{
    CGXDelayedRangePool pool;
    pool.AddRange(CGXRange(1, 1, 10, 4));
    pool.AddRange(CGXRange(20, 2, 30, 3));
    // Index 1 is the range of rows 1..10, as the later one went in front; after loading, the
    // interval must be found at the same index.
    pool.GetAt(1)->MarkRowsEvaluated(2, 3);
    const grid_test::Bytes bytes =
        grid_test::StoreBytes([&](CArchive& ar) { pool.Serialize(ar); });
    CGXDelayedRangePool loaded;
    loaded.AddRange(CGXRange(7, 7, 8, 8));    // replaced by what is read
    EXPECT_EQ(grid_test::LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
    // Two, not three: the range put in before loading is gone.
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetAt(0)->m_range, CGXRange(20, 2, 30, 3));
    EXPECT_EQ(loaded.GetAt(1)->m_range, CGXRange(1, 1, 10, 4));
    ASSERT_EQ(loaded.GetAt(1)->m_adwStart.GetSize(), 1);
    EXPECT_EQ(loaded.GetAt(1)->m_adwStart[0], 2u);
    EXPECT_EQ(loaded.GetAt(1)->m_adwEnd[0], 3u);
}

} // namespace delayed_pool_test
