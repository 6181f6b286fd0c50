/*
 * Checks CGXRange on its own: how the setters order bounds, conversion to a cell range, cell
 * lookup, walking the cells, intersection, union and the 18-byte archive form. The small builders
 * go through the constructor and setters, while Raw writes the fields directly and so can state
 * results that those would reorder. ExpectRange compares every field, including bounds that the
 * range's type ignores, because operations fill or keep those too.
 */
#include "grid/engine/GXRange.h"

#include "tests/grid/engine/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using grid_test::Bytes;

CGXRange Cells(ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r)
{
    return CGXRange(t, l, b, r);
}

CGXRange Rows(ROWCOL t, ROWCOL b)
{
    return CGXRange().SetWholeRows(t, b);
}

CGXRange Cols(ROWCOL l, ROWCOL r)
{
    return CGXRange().SetWholeCols(l, r);
}

CGXRange Table()
{
    return CGXRange().SetWholeTable();
}

// A range with every field given, to state expectations including crossed bounds.
CGXRange Raw(int type, ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r, BOOL valid)
{
    CGXRange range;
    // The fields are assigned one by one because the constructor sorts its bounds: 5..2 given
    // there would become 2..5.
    range.rtType = type;
    range.top = t;
    range.left = l;
    range.bottom = b;
    range.right = r;
    range.m_bValid = valid;
    return range;
}

void ExpectRange(const CGXRange& actual, const CGXRange& expected)
{
    EXPECT_EQ(actual.rtType, expected.rtType);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.bottom, expected.bottom);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.m_bValid, expected.m_bValid);
}

TEST(GXRangeSetters, StoreNormalisedBounds)
{
    // Rows and columns are sorted separately: 5 and 2 become 2..5, 7 and 3 become 3..7.
    ExpectRange(Cells(5, 7, 2, 3), Raw(CGXRange::rtCells, 2, 3, 5, 7, TRUE));
    ExpectRange(Rows(9, 4), Raw(CGXRange::rtRows, 4, 0, 9, 0, TRUE));
    ExpectRange(Cols(6, 1), Raw(CGXRange::rtCols, 0, 1, 0, 6, TRUE));
    // The whole table keeps whatever bounds the range had.
    ExpectRange(Cells(1, 2, 3, 4).SetWholeTable(), Raw(CGXRange::rtTable, 1, 2, 3, 4, TRUE));
    // The cast picks the constructor that takes a pointer; a null one gives an all-zero range that
    // is not valid.
    ExpectRange(CGXRange(static_cast<const CGXRange*>(nullptr)), Raw(0, 0, 0, 0, 0, FALSE));
}

TEST(GXRangeToCellRange, FillsOnlyTheIgnoredBounds)
{
    // The arguments are first row, first column, last row and last column. Whole rows keep 3..4
    // and take columns 2..50 from them.
    ExpectRange(Rows(3, 4).ToCellRange(1, 2, 100, 50), Raw(0, 3, 2, 4, 50, TRUE));
    ExpectRange(Cols(3, 4).ToCellRange(1, 2, 100, 50), Raw(0, 1, 3, 100, 4, TRUE));
    ExpectRange(Table().ToCellRange(1, 2, 100, 50), Raw(0, 1, 2, 100, 50, TRUE));
    ExpectRange(Cells(7, 8, 9, 10).ToCellRange(1, 2, 100, 50), Raw(0, 7, 8, 9, 10, TRUE));
    // The valid flag stays as it was.
    ExpectRange(Raw(CGXRange::rtRows, 3, 0, 4, 0, FALSE).ToCellRange(1, 1, 5, 5),
                Raw(0, 3, 1, 4, 5, FALSE));
}

struct ContainsCase
{
    const char* name;
    CGXRange range;
    ROWCOL row, col;
    BOOL expected;
};

// Both ends belong to the range, so column 4 is inside 2..4 and 5 is not. An invalid range holds
// no cell, even when its type is the whole table.
TEST(GXRangeContainsCell, ByRangeType)
{
    const ContainsCase cases[] = {
        {"CellInside", Cells(2, 2, 4, 4), 3, 4, TRUE},
        {"CellRowAbove", Cells(2, 2, 4, 4), 1, 3, FALSE},
        {"CellColPast", Cells(2, 2, 4, 4), 3, 5, FALSE},
        {"RowsIgnoreColumn", Rows(3, 5), 4, 0xFFFFFFFF, TRUE},
        {"RowsBelow", Rows(3, 5), 6, 1, FALSE},
        {"ColsIgnoreRow", Cols(3, 5), 0, 3, TRUE},
        {"ColsLeft", Cols(3, 5), 1, 2, FALSE},
        {"TableAnything", Table(), 12345, 678, TRUE},
        {"InvalidNever", Raw(0, 1, 1, 9, 9, FALSE), 5, 5, FALSE},
        {"InvalidTableNever", Raw(CGXRange::rtTable, 0, 0, 0, 0, FALSE), 1, 1, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.range.ContainsCell(c.row, c.col), c.expected);
    }
}

std::vector<std::pair<ROWCOL, ROWCOL>> Walk(const CGXRange& range, BOOL byRows)
{
    std::vector<std::pair<ROWCOL, ROWCOL>> cells;
    ROWCOL row = 99, col = 99;
    if (!range.GetFirstCell(row, col))
        return cells;
    // GetNextCell moves row and col in place and returns FALSE after the last cell. The limit of
    // 100 keeps a walk that does not end from hanging the test.
    do {
        cells.emplace_back(row, col);
    } while (range.GetNextCell(row, col, byRows) && cells.size() < 100);
    EXPECT_EQ(row, 0u);
    EXPECT_EQ(col, 0u);
    return cells;
}

TEST(GXRangeWalk, VisitsEveryCellInOrderThenEndsAtZero)
{
    using Cells2 = std::vector<std::pair<ROWCOL, ROWCOL>>;
    // By rows, the column runs first: (2, 4) is followed by (3, 3), back at the left column.
    EXPECT_EQ(Walk(Cells(2, 3, 3, 4), TRUE), (Cells2{{2, 3}, {2, 4}, {3, 3}, {3, 4}}));
    EXPECT_EQ(Walk(Cells(2, 3, 3, 4), FALSE), (Cells2{{2, 3}, {3, 3}, {2, 4}, {3, 4}}));
    EXPECT_EQ(Walk(Cells(5, 5, 5, 5), TRUE), (Cells2{{5, 5}}));
}

TEST(GXRangeWalk, InvalidRangeHasNoFirstCell)
{
    ROWCOL row = 7, col = 8;
    // On FALSE the outputs must keep the caller's values 7 and 8.
    EXPECT_FALSE(Raw(0, 1, 1, 2, 2, FALSE).GetFirstCell(row, col));
    EXPECT_EQ(row, 7u);
    EXPECT_EQ(col, 8u);
}

// Shared by the intersection and union tests; a is passed first, since some cases repeat a pair in
// the other order.
struct PairCase
{
    const char* name;
    CGXRange a, b;
    BOOL result;
    CGXRange expected;
};

TEST(GXRangeIntersection, ByTypes)
{
    const PairCase cases[] = {
        {"RowsWithCols", Rows(3, 5), Cols(2, 4), TRUE, Raw(0, 3, 2, 5, 4, TRUE)},
        {"ColsWithRows", Cols(2, 4), Rows(3, 5), TRUE, Raw(0, 3, 2, 5, 4, TRUE)},
        {"DisjointCellsKeepCrossedBounds", Cells(1, 1, 2, 2), Cells(5, 5, 6, 6), FALSE,
         Raw(0, 5, 5, 2, 2, FALSE)},
        {"OverlappingCells", Cells(1, 1, 4, 4), Cells(3, 2, 6, 3), TRUE,
         Raw(0, 3, 2, 4, 3, TRUE)},
        {"TableMakesInvalidValid", Table(), Raw(0, 4, 4, 5, 5, FALSE), TRUE,
         Raw(0, 4, 4, 5, 5, TRUE)},
        {"InvalidWithTable", Raw(0, 4, 4, 5, 5, FALSE), Table(), TRUE,
         Raw(0, 4, 4, 5, 5, TRUE)},
        {"ColsWithCellsTakeRowsAndType", Cols(2, 8), Cells(3, 5, 4, 10), TRUE,
         Raw(0, 3, 5, 4, 8, TRUE)},
        {"ColsWithColsFromB", Cols(2, 8), Cols(4, 9), TRUE, Raw(CGXRange::rtCols, 0, 4, 0, 8, TRUE)},
        {"DisjointCols", Cols(1, 2), Cols(4, 9), FALSE, Raw(CGXRange::rtCols, 0, 4, 0, 2, FALSE)},
        {"RowsWithCells", Cells(3, 5, 9, 10), Rows(4, 12), TRUE, Raw(0, 4, 5, 9, 10, TRUE)},
        {"DisjointRows", Rows(1, 2), Rows(4, 9), FALSE, Raw(CGXRange::rtRows, 4, 0, 2, 0, FALSE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGXRange r;
        EXPECT_EQ(r.SetIntersection(c.a, c.b), c.result);
        ExpectRange(r, c.expected);
    }
}

// The union is one enclosing range, so it can hold cells that are in neither input: cells in rows
// 3..4 with whole rows 7..9 give whole rows 3..9. Whole rows and whole columns together are
// enclosed only by the whole table.
TEST(GXRangeUnion, ByTypes)
{
    const PairCase cases[] = {
        {"RowsWithColsIsTable", Rows(1, 2), Cols(3, 4), TRUE, Raw(CGXRange::rtTable, 0, 0, 0, 0, TRUE)},
        {"CellsWithRows", Cells(3, 2, 4, 8), Rows(7, 9), TRUE,
         Raw(CGXRange::rtRows, 3, 0, 9, 0, TRUE)},
        {"CellsWithCols", Cells(3, 2, 4, 8), Cols(5, 6), TRUE,
         Raw(CGXRange::rtCols, 0, 2, 0, 8, TRUE)},
        {"TwoCellRanges", Cells(3, 4, 5, 6), Cells(1, 8, 2, 9), TRUE, Raw(0, 1, 4, 5, 9, TRUE)},
        {"InvalidInputsStillValid", Raw(0, 2, 2, 3, 3, FALSE), Raw(0, 5, 5, 6, 6, FALSE), TRUE,
         Raw(0, 2, 2, 6, 6, TRUE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole table keeps the target's bounds, so start from an all-zero range.
        CGXRange r;
        EXPECT_EQ(r.SetUnion(c.a, c.b), c.result);
        ExpectRange(r, c.expected);
    }
}

TEST(GXRangeArchive, EighteenBytesBoundsThenTypeAndFlag)
{
    const Bytes expected = {
        0x02, 0x00, 0x00, 0x00,    // top row 2
        0x03, 0x00, 0x00, 0x00,    // left column 3
        0x04, 0x01, 0x00, 0x00,    // bottom row 0x104
        0xFF, 0xFF, 0xFF, 0xFF,    // right column 0xFFFFFFFF
        0x00,                      // type: cells
        0x01,                      // valid
    };
    // 0x104 and 0xFFFFFFFF need more than one byte, so the byte order, lowest first, and the full
    // 32 bits of a bound both show.
    const CGXRange range = Cells(2, 3, 0x104, 0xFFFFFFFF);
    EXPECT_EQ(grid_test::StoreBytes([&](CArchive& ar) { ar << range; }), expected);

    CGXRange loaded;
    EXPECT_EQ(grid_test::LoadBytes(expected, [&](CArchive& ar) { ar >> loaded; }), -1);
    ExpectRange(loaded, range);
}

TEST(GXRangeArchive, WholeColumnsNotValidReadBack)
{
    const Bytes bytes = {
        0x00, 0x00, 0x00, 0x00,    // top row 0 (ignored by whole columns)
        0x05, 0x00, 0x00, 0x00,    // left column 5
        0x00, 0x00, 0x00, 0x00,    // bottom row 0
        0x07, 0x00, 0x00, 0x00,    // right column 7
        0x02,                      // type: whole columns
        0x00,                      // not valid
    };
    // Starts valid with 9 in every bound, so the expected zeros and the cleared flag must have
    // come from the bytes.
    CGXRange loaded = Cells(9, 9, 9, 9);
    EXPECT_EQ(grid_test::LoadBytes(bytes, [&](CArchive& ar) { ar >> loaded; }), -1);
    ExpectRange(loaded, Raw(CGXRange::rtCols, 0, 5, 0, 7, FALSE));
}

}    // namespace
