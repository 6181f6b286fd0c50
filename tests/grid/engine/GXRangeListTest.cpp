/*
 * Checks CGXRangeList, a list of pointers to ranges: merging ranges into row or column intervals,
 * adjusting them when rows or columns are removed, inserted or moved, looking up cells, assigning
 * and archiving. Many tests fill a list with heap copies through Fill, run one operation and
 * compare a by-value snapshot from Contents, so order, bounds and valid flag are checked together.
 * The table-driven tests build a fresh list for each case.
 */
#include "grid/engine/GXRangeList.h"

#include "tests/grid/engine/ArchiveBytes.h"

#include "platform/core/DWordArray.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using grid_test::Bytes;

// A by-value copy of a range, so a whole list compares with one EXPECT_EQ. Braces fill the fields
// by position, so their order matters.
struct Bounds
{
    int type;
    ROWCOL top, left, bottom, right;
    BOOL valid;
    bool operator==(const Bounds&) const = default;
};

std::vector<Bounds> Contents(const CGXRangeList& list)
{
    std::vector<Bounds> out;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const CGXRange* r = list.GetNext(pos);
        out.push_back({r->rtType, r->top, r->left, r->bottom, r->right, r->m_bValid});
    }
    return out;
}

// The list holds pointers, so each range is copied to the heap; nothing here deletes the copies.
// Fill appends, so a second call extends the list.
void Fill(CGXRangeList& list, std::initializer_list<CGXRange> ranges)
{
    for (const CGXRange& r : ranges)
        list.AddTail(new CGXRange(r));
}

CGXRange Rows(ROWCOL a, ROWCOL b)
{
    return CGXRange().SetWholeRows(a, b);
}

CGXRange Cols(ROWCOL a, ROWCOL b)
{
    return CGXRange().SetWholeCols(a, b);
}

CGXRange Invalid(ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r)
{
    CGXRange range(t, l, b, r);
    // The constructor gives a valid range, so the flag is cleared afterwards. The bounds stay,
    // which lets a test see whether an operation still moves them.
    range.m_bValid = FALSE;
    return range;
}

std::vector<DWORD> Values(const CDWordArray& a)
{
    return std::vector<DWORD>(a.GetData(), a.GetData() + a.GetSize());
}

struct IntervalCase
{
    const char* name;
    std::vector<CGXRange> ranges;
    BOOL wholeOnly;
    BOOL result;
    // Parallel lists: interval i runs from firsts[i] to lasts[i], both ends included.
    std::vector<DWORD> firsts, lasts;
};

// Intervals join when they overlap or touch: 2..3 and 4..6 give 2..6, while 2..3 and 5..6 stay
// apart because row 4 is in neither.
TEST(GXRangeListIntervals, MergeSortAndJoin)
{
    const IntervalCase cases[] = {
        {"TouchingJoin", {CGXRange(2, 1, 3, 1), CGXRange(4, 1, 6, 1)}, FALSE, TRUE, {2}, {6}},
        {"GapStaysTwo", {CGXRange(2, 1, 3, 1), CGXRange(5, 1, 6, 1)}, FALSE, TRUE, {2, 5}, {3, 6}},
        {"UnsortedInput", {CGXRange(8, 1, 9, 1), CGXRange(2, 1, 3, 1)}, FALSE, TRUE, {2, 8}, {3, 9}},
        {"OverlapWidens", {CGXRange(3, 1, 5, 1), CGXRange(1, 1, 4, 1)}, FALSE, TRUE, {1}, {5}},
        {"ContainedInNew", {CGXRange(4, 1, 4, 1), CGXRange(2, 1, 9, 1)}, FALSE, TRUE, {2}, {9}},
        // The third range bridges the first two only after they were stored apart.
        {"BridgeJoinedAfterwards",
         {CGXRange(2, 1, 3, 1), CGXRange(8, 1, 9, 1), CGXRange(3, 1, 8, 1)}, FALSE, TRUE,
         {2}, {9}},
        {"WholeColsSpanFromHeader", {Cols(2, 3)}, FALSE, TRUE, {0}, {20}},
        {"WholeColsSkippedForRowsOnly", {Cols(2, 3), Rows(4, 5)}, TRUE, TRUE, {4}, {5}},
        {"CellsSkippedForRowsOnly", {CGXRange(4, 1, 5, 1)}, TRUE, FALSE, {}, {}},
        {"InvalidSkipped", {Invalid(4, 1, 5, 1)}, FALSE, FALSE, {}, {}},
        {"TableCountsForRowsOnly", {CGXRange().SetWholeTable()}, TRUE, TRUE, {0}, {20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGXRangeList list;
        for (const auto& r : c.ranges)
            list.AddTail(new CGXRange(r));
        CDWordArray firsts, lasts;
        firsts.Add(77);    // emptied first
        // 20 is the last row and closes ranges without row bounds of their own, such as Cols(2,
        // 3). The result is FALSE when no interval was found.
        EXPECT_EQ(list.GetRowIntervals(20, firsts, lasts, c.wholeOnly), c.result);
        EXPECT_EQ(Values(firsts), c.firsts);
        EXPECT_EQ(Values(lasts), c.lasts);
    }
}

TEST(GXRangeListIntervals, ColumnsUseLeftAndRight)
{
    CGXRangeList list;
    Fill(list, {CGXRange(1, 2, 9, 3), Rows(1, 1), CGXRange(1, 7, 1, 7)});
    CDWordArray firsts, lasts;
    // The cell ranges give columns 2..3 and 7..7, and the whole row gives 0..12, which absorbs
    // both.
    EXPECT_TRUE(list.GetColIntervals(12, firsts, lasts, FALSE));
    // Whole rows reach over every column, header included.
    EXPECT_EQ(Values(firsts), (std::vector<DWORD>{0}));
    EXPECT_EQ(Values(lasts), (std::vector<DWORD>{12}));
    // Only whole columns asked for: none of these qualifies.
    EXPECT_FALSE(list.GetColIntervals(12, firsts, lasts, TRUE));
    // The array still held 0 from the first call, so this also shows that it is emptied when the
    // result is FALSE.
    EXPECT_TRUE(Values(firsts).empty());
}

TEST(GXRangeListRemoveRows, ShrinksShiftsOrInvalidates)
{
    CGXRangeList list;
    Fill(list, {CGXRange(5, 1, 6, 2), CGXRange(3, 1, 8, 2), CGXRange(7, 1, 9, 2),
                CGXRange(1, 1, 2, 2), CGXRange(5, 1, 12, 2)});
    // Rows 4..6 go, three in all, and 7 is the last row. A bottom below the block drops by three,
    // 8 to 5, and a top inside the block falls to the block's first row, 5 to 4.
    list.RemoveRows(4, 6, 7);
    const std::vector<Bounds> expected = {
        {0, 5, 1, 6, 2, FALSE},    // inside the removed rows; bottom 6 already within 7
        {0, 3, 1, 5, 2, TRUE},     // 3..8 loses three rows
        {0, 4, 1, 6, 2, TRUE},     // 7..9 moves up by three
        {0, 1, 1, 2, 2, TRUE},     // above: untouched
        {0, 4, 1, 7, 2, TRUE},     // 5..12 -> 4..9, bottom clamped to the last row 7
    };
    EXPECT_EQ(Contents(list), expected);
    list.RemoveInvalidRanges();
    EXPECT_EQ(list.GetCount(), 4);
}

TEST(GXRangeListRemoveCols, UsesLeftAndRight)
{
    CGXRangeList list;
    Fill(list, {CGXRange(1, 3, 2, 8), Cols(5, 6)});
    // Columns 3..8 lose three and end at 5. Cols(5, 6) lies wholly inside the removed block, so it
    // turns invalid but keeps its place and bounds.
    list.RemoveCols(4, 6, 20);
    EXPECT_EQ(Contents(list), (std::vector<Bounds>{{0, 1, 3, 2, 5, TRUE},
                                                   {CGXRange::rtCols, 0, 5, 0, 6, FALSE}}));
}

TEST(GXRangeListInsert, ShiftsBoundsAtOrAfterTheRow)
{
    CGXRangeList list;
    Fill(list, {CGXRange(2, 1, 6, 1), CGXRange(5, 1, 7, 1), Cols(1, 2), Invalid(9, 1, 9, 1)});
    // Each bound is tested on its own: in 2..6 the top is above row 5 and stays, while the bottom
    // moves to 9. Invalid ranges shift too, 9 to 12, and whole columns keep their row bounds 0.
    list.InsertRows(5, 3);
    EXPECT_EQ(Contents(list), (std::vector<Bounds>{{0, 2, 1, 9, 1, TRUE},
                                                   {0, 8, 1, 10, 1, TRUE},
                                                   {CGXRange::rtCols, 0, 1, 0, 2, TRUE},
                                                   {0, 12, 1, 12, 1, FALSE}}));
    list.InsertCols(2, 1);
    EXPECT_EQ(Contents(list)[2], (Bounds{CGXRange::rtCols, 0, 1, 0, 3, TRUE}));
}

struct MoveCase
{
    const char* name;
    // from..to is the moved block, dest the row its first row has afterwards, and last the highest
    // row a bottom may reach.
    ROWCOL from, to, dest, last;
    CGXRange range;
    ROWCOL top, bottom;
};

// The top decides the shift and the bottom keeps its distance. In BottomClamped row 3 goes to 7
// and the two-row range would end at 8, so the bottom is cut to 7. Rows the block passes move the
// other way by its size: 5 becomes 3.
TEST(GXRangeListMoveRows, RangesFollowTheirTopRow)
{
    const MoveCase cases[] = {
        {"BlockDown", 2, 3, 6, 20, CGXRange(2, 1, 3, 1), 6, 7},
        {"PassedByBlockDown", 2, 3, 6, 20, CGXRange(5, 1, 5, 1), 3, 3},
        {"BeyondDestination", 2, 3, 6, 20, CGXRange(9, 1, 10, 1), 9, 10},
        {"AboveBlock", 2, 3, 6, 20, CGXRange(1, 1, 1, 1), 1, 1},
        {"BlockUp", 6, 7, 2, 20, CGXRange(6, 1, 7, 1), 2, 3},
        {"PassedByBlockUp", 6, 7, 2, 20, CGXRange(3, 1, 4, 1), 5, 6},
        {"BottomClamped", 2, 3, 6, 7, CGXRange(3, 1, 4, 1), 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGXRangeList list;
        Fill(list, {c.range});
        list.MoveRows(c.from, c.to, c.dest, c.last);
        EXPECT_EQ(list.GetHead()->top, c.top);
        EXPECT_EQ(list.GetHead()->bottom, c.bottom);
    }
}

TEST(GXRangeListQueries, FindContainsAndAnyCell)
{
    CGXRangeList list;
    Fill(list, {Invalid(1, 1, 9, 9), CGXRange(2, 2, 4, 4), CGXRange(3, 3, 5, 5)});
    const POSITION second = list.FindIndex(1);
    // The invalid range at the head spans (3, 3) as well but is passed over, so the first valid
    // hit is the second range.
    EXPECT_EQ(list.FindRangeWithCell(3, 3), second);
    EXPECT_EQ(list.FindRangeWithCell(1, 1), nullptr);    // only the invalid range holds it
    EXPECT_TRUE(list.ContainsCell(3, 3, second));         // the third holds it too
    // The range at the given position is left out of the search, and (2, 2) lies in no other valid
    // range.
    EXPECT_FALSE(list.ContainsCell(2, 2, second));
    EXPECT_TRUE(list.ContainsCell(2, 2));
    EXPECT_TRUE(list.IsAnyCellInRow(5));
    EXPECT_FALSE(list.IsAnyCellInRow(7));
    Fill(list, {Cols(8, 8)});
    EXPECT_TRUE(list.IsAnyCellInRow(7));    // whole columns reach every row
    EXPECT_TRUE(list.IsAnyCellInCol(8));
    EXPECT_FALSE(list.IsAnyCellInCol(7));
}

TEST(GXRangeListDeleteAt, NullPositionThrowsInvalidArg)
{
    CGXRangeList list;
    bool thrown = false;
    // The exception is thrown as a pointer, so the handler must call Delete on it; the flag
    // carries the outcome out of the block.
    try {
        list.DeleteAt(nullptr);
    } catch (CInvalidArgException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(GXRangeListAssign, KeepsValidRangesInReverse)
{
    CGXRangeList source;
    Fill(source, {CGXRange(1, 1, 1, 1), Invalid(2, 2, 2, 2), CGXRange(3, 3, 3, 3)});
    CGXRangeList target;
    Fill(target, {CGXRange(9, 9, 9, 9)});
    target = source;
    EXPECT_EQ(Contents(target), (std::vector<Bounds>{{0, 3, 3, 3, 3, TRUE},
                                                     {0, 1, 1, 1, 1, TRUE}}));
    // Emptying the target before reading the source would lose both ranges here, as they are the
    // same list.
    target = target;
    EXPECT_EQ(target.GetCount(), 2);
}

// Version 1, a LONG count, then 18 bytes per range.
const Bytes kTwoRanges = {
    0x01, 0x00,                 // version word 1
    0x02, 0x00, 0x00, 0x00,     // count 2
    0x02, 0x00, 0x00, 0x00,     // first range: top row 2
    0x03, 0x00, 0x00, 0x00,     //   left column 3
    0x04, 0x00, 0x00, 0x00,     //   bottom row 4
    0x05, 0x00, 0x00, 0x00,     //   right column 5
    0x00,                       //   type: cells
    0x01,                       //   valid
    0x07, 0x00, 0x00, 0x00,     // second range: top row 7
    0x00, 0x00, 0x00, 0x00,     //   left column 0 (whole rows keep it 0)
    0x08, 0x01, 0x00, 0x00,     //   bottom row 0x108
    0x00, 0x00, 0x00, 0x00,     //   right column 0
    0x01,                       //   type: whole rows
    0x01,                       //   valid
};

TEST(GXRangeListArchive, StoreDropsInvalidRangesFromTheListFirst)
{
    CGXRangeList list;
    Fill(list, {Invalid(1, 1, 1, 1), CGXRange(2, 3, 4, 5), Invalid(6, 6, 6, 6), Rows(0x108, 7)});
    EXPECT_EQ(grid_test::StoreBytes([&](CArchive& ar) { list.Serialize(ar); }), kTwoRanges);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(GXRangeListArchive, LoadAppendsToTheList)
{
    CGXRangeList list;
    Fill(list, {CGXRange(9, 9, 9, 9)});
    EXPECT_EQ(grid_test::LoadBytes(kTwoRanges, [&](CArchive& ar) { list.Serialize(ar); }), -1);
    EXPECT_EQ(Contents(list), (std::vector<Bounds>{{0, 9, 9, 9, 9, TRUE},
                                                   {0, 2, 3, 4, 5, TRUE},
                                                   {CGXRange::rtRows, 7, 0, 0x108, 0, TRUE}}));
}

TEST(GXRangeListArchive, LoadFailures)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        int cause;
        INT_PTR rangesRead;
    };
    Bytes wrongVersion = kTwoRanges;
    wrongVersion[0] = 0x02;    // version 2 is unknown
    // Keeps 33 of the 42 bytes: the 6-byte header, one whole range of 18 and half of the second,
    // while the count still says 2.
    Bytes oneAndAHalf(kTwoRanges.begin(), kTwoRanges.end() - 9);
    Bytes hugeCount = kTwoRanges;
    hugeCount[5] = 0x10;       // count 0x10000002: far more than the bytes hold
    const Case cases[] = {
        {"BadVersion", wrongVersion, CArchiveException::badSchema, 0},
        // The count is checked against the bytes before any range is made.
        {"Truncated", oneAndAHalf, CArchiveException::endOfFile, 0},
        {"CountPastTheData", hugeCount, CArchiveException::endOfFile, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGXRangeList list;
        EXPECT_EQ(grid_test::LoadBytes(c.bytes, [&](CArchive& ar) { list.Serialize(ar); }),
                  c.cause);
        EXPECT_EQ(list.GetCount(), c.rangesRead);
    }
}

}    // namespace
