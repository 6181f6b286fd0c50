/*
 * These tests fill a CGXData with cells and row and column styles, change it, and read it back to
 * see where every value ended up. Most go through two helpers: FillNumbered gives each row or
 * column its own number, and ReadNumbered turns what is stored into one string, so that a whole
 * rearrangement is checked by one comparison. Each test opens a CAppDataScope before it makes its
 * data object, so the data is destroyed first. Row 0 or column 0 with the row and column style
 * type addresses a base style, not a cell, which is why numbering starts at 1.
 */
#include "grid/engine/GXData.h"

#include "grid/engine/GXNumberFormattingImp.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylePtrArrayPtrArray.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/support/UnreadablePages.h"

#include "platform/core/DWordArray.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using grid_test::CAppDataScope;

namespace {

using case_print::PrintTo;

// Rows (or columns) 1..n carry their own number as the cell value at (i, 1) (or (1, i)) and as
// the value of their row (column) style, so a test can read back where each one went.
void FillNumbered(CGXData& data, ROWCOL n, bool columns)
{
    for (ROWCOL i = 1; i <= n; ++i) {
        const std::string text = std::to_string(i);
        // Storing the cell also raises the row or column count, so the data needs no SetRowCount
        // or SetColCount beforehand.
        data.SetCellValue(columns ? 1 : i, columns ? i : 1, text.c_str());
        CGXStyle base;
        base.SetValue(text.c_str());
        // A column style lives at (0, i) and a row style at (i, 0), so the zero falls on the
        // opposite side from the 1 used for the cell above.
        data.SetCellStyle(columns ? 0 : i, columns ? i : 0, &base,
                          CGXStyle::mergeOverride, kGXStoreRowColStyle);
    }
}

// The numbers found at 1..count, cells and base styles separately ("-" where none).
std::string ReadNumbered(CGXData& data, bool columns, bool baseStyles)
{
    // The count comes from the data itself, so the length of the string checks it too: with a
    // wrong count the result has too many or too few entries. A count of 0 gives an empty string.
    const ROWCOL count = columns ? data.GetColCount() : data.GetRowCount();
    std::string out;
    for (ROWCOL i = 1; i <= count; ++i) {
        CGXStyle style;
        BOOL found = FALSE;
        if (baseStyles)
            found = data.GetCellStyle(columns ? 0 : i, columns ? i : 0, style,
                                      CGXStyle::mergeCopy, -1);
        else
            found = data.GetCellStyle(columns ? 1 : i, columns ? i : 1, style,
                                      CGXStyle::mergeCopy, 0);
        if (!out.empty())
            out += ' ';
        out += found ? style.GetValue().GetString() : "-";
    }
    return out;
}

// The block from..to, both ends included, moves so that its first line gets the number dest,
// counted after the move. With {2, 3, 6}, taking 2 and 3 out of 1..7 leaves 1 4 5 6 7, and the
// block then fills places 6 and 7.
struct MoveCase
{
    ROWCOL from, to, dest;
    const char* expected;
};

// The bool selects the direction: true runs the case on columns, false on rows, with the same
// expected string.
class GXDataMove : public ::testing::TestWithParam<std::tuple<MoveCase, bool>> {};

} // namespace

// Cells and base styles are kept in separate tables, so both are read back: a move that shifted
// only one of them would pass one comparison and fail the other.
TEST_P(GXDataMove, BlockStartsAtDestinationInTheNewNumbering)
{
    CAppDataScope appData;
    const auto& [c, columns] = GetParam();
    CGXData data;
    FillNumbered(data, 7, columns);
    if (columns)
        data.MoveCols(c.from, c.to, c.dest);
    else
        data.MoveRows(c.from, c.to, c.dest);
    EXPECT_EQ(ReadNumbered(data, columns, false), c.expected);
    EXPECT_EQ(ReadNumbered(data, columns, true), c.expected);
}

// The five cases move a block forward, backward, onto itself, from first to last place and from
// last to first; Combine runs each one for rows and for columns, ten tests in all.
INSTANTIATE_TEST_SUITE_P(
    RowsAndCols, GXDataMove,
    ::testing::Combine(::testing::Values(MoveCase{2, 3, 6, "1 4 5 6 7 2 3"},
                                         MoveCase{5, 6, 2, "1 5 6 2 3 4 7"},
                                         MoveCase{3, 3, 3, "1 2 3 4 5 6 7"},
                                         MoveCase{1, 1, 7, "2 3 4 5 6 7 1"},
                                         MoveCase{7, 7, 1, "7 1 2 3 4 5 6"}),
                       ::testing::Bool()));

namespace {

// The range from..to includes both ends and may reach past the last line. Of five lines, {3, 10}
// removes 3, 4 and 5 and leaves 2, while {6, 9} removes nothing and still counts as success.
struct RemoveCase
{
    ROWCOL from, to;
    ROWCOL expectedCount;
    const char* expected;
};

class GXDataRemove : public ::testing::TestWithParam<std::tuple<RemoveCase, bool>> {};

} // namespace

TEST_P(GXDataRemove, RemovesOnlyWhatExists)
{
    CAppDataScope appData;
    const auto& [c, columns] = GetParam();
    CGXData data;
    FillNumbered(data, 5, columns);
    if (columns)
        EXPECT_TRUE(data.RemoveCols(c.from, c.to));
    else
        EXPECT_TRUE(data.RemoveRows(c.from, c.to));
    EXPECT_EQ(columns ? data.GetColCount() : data.GetRowCount(), c.expectedCount);
    EXPECT_EQ(ReadNumbered(data, columns, false), c.expected);
    EXPECT_EQ(ReadNumbered(data, columns, true), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    RowsAndCols, GXDataRemove,
    ::testing::Combine(::testing::Values(RemoveCase{3, 10, 2, "1 2"},
                                         RemoveCase{2, 3, 3, "1 4 5"},
                                         RemoveCase{5, 5, 4, "1 2 3 4"},
                                         RemoveCase{6, 9, 5, "1 2 3 4 5"},
                                         RemoveCase{1, 5, 0, ""}),
                       ::testing::Bool()));

// One cell at (5, 3) makes the counts 5 and 3, but GetRow stays null for rows 0 to 4. Code that
// walks the rows must therefore expect null for a row below the count.
TEST(GXData, StoringACellRaisesTheCountsAndMakesOnlyItsRow)
{
    CAppDataScope appData;
    CGXData data;
    data.SetCellValue(5, 3, "x");
    EXPECT_EQ(data.GetRowCount(), 5u);
    EXPECT_EQ(data.GetColCount(), 3u);
    for (ROWCOL row = 0; row < 5; ++row)
        EXPECT_EQ(data.m_apapCellStyle.GetRow(row), nullptr) << row;
    ASSERT_NE(data.m_apapCellStyle.GetRow(5), nullptr);
    EXPECT_STREQ(data.GetCellValue(5, 3), "x");
}

// GetCellValue answers from the scratch style SetCellValue fills: a value read back is stored
// whole, also when the caller hands its own style.
TEST(GXData, ValueReadBackIsStoredWhole)
{
    CAppDataScope appData;
    CGXData data;
    const std::string longValue(300, 'v');
    data.SetCellValue(1, 1, "kept");
    data.SetCellValue(1, 2, longValue.c_str());
    CGXStyle own;
    struct Case
    {
        const char* name;
        ROWCOL fromCol;
        ROWCOL toCol;
        CGXStyle* style;    // the caller's style for both calls, or NULL for the scratch
    };
    // The cases cover a short and a long value, a cell written back onto itself, and a style
    // supplied by the caller.
    const Case cases[] = {
        {"Scratch", 1, 3, nullptr},
        {"ScratchLong", 2, 4, nullptr},
        {"ScratchSameCell", 1, 1, nullptr},
        {"CallersStyle", 1, 5, &own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is copied into a string of its own first, because the calls below refill the
        // style it was read through.
        const std::string expected = data.GetCellValue(1, c.fromCol).GetString();
        // The inner call runs first and leaves its answer in the same style that SetCellValue then
        // fills, so the new value may be the very text being replaced. Clearing that style before
        // the value is copied would store an empty or broken string.
        ASSERT_TRUE(data.SetCellValue(1, c.toCol, data.GetCellValue(1, c.fromCol, 0, c.style),
                                      CGXStyle::mergeOverride, 0, c.style));
        EXPECT_EQ(std::string(data.GetCellValue(1, c.toCol).GetString()), expected);
    }
}

// Removing attributes from a cell that has no style succeeds, yet must not leave an empty style
// behind; the failed read afterwards shows that none was made, for both storage types.
TEST(GXData, RemoveModeOnAnEmptyCellStoresNothing)
{
    CAppDataScope appData;
    CGXData data;
    CGXStyle style;
    style.SetValue("x");
    for (int nType : {0, -1}) {
        SCOPED_TRACE(nType);
        EXPECT_TRUE(data.SetCellStyle(2, 2, &style, CGXStyle::mergeRemove, nType));
        CGXStyle out;
        EXPECT_FALSE(data.GetCellStyle(2, 2, out, CGXStyle::mergeCopy, nType));
    }
}

// A null style deletes what the cell holds. The two reads miss for different reasons: (2, 2) was
// deleted and row 9 was never stored. Both return FALSE and leave the caller's value in place even
// in copy mode, so callers must test the result.
TEST(GXData, NullStyleDeletesAndReadingAMissingCellLeavesTheCallersStyle)
{
    CAppDataScope appData;
    CGXData data;
    data.SetCellValue(2, 2, "x");
    data.SetCellStyle(2, 2, nullptr, CGXStyle::mergeOverride, 0);
    CGXStyle out;
    out.SetValue("kept");
    EXPECT_FALSE(data.GetCellStyle(2, 2, out, CGXStyle::mergeCopy, 0));
    EXPECT_FALSE(data.GetCellStyle(9, 1, out, CGXStyle::mergeCopy, 0));
    EXPECT_STREQ(out.GetValue(), "kept");
}

TEST(GXData, RowZeroWithBaseTypeAddressesTheColumnStyle)
{
    CAppDataScope appData;
    CGXData data;
    CGXStyle style;
    style.SetValue("col 4");
    data.SetCellStyle(0, 4, &style, CGXStyle::mergeOverride, kGXStoreRowColStyle);
    CGXStyle out;
    ASSERT_TRUE(data.GetCellStyle(0, 4, out, CGXStyle::mergeCopy, kGXStoreRowColStyle));
    EXPECT_STREQ(out.GetValue(), "col 4");
    // Both ways of reading agree on index 4, so the table is indexed by the column number with no
    // offset. The next check is still needed, since two nulls would also be equal.
    EXPECT_EQ(data.m_apColBaseStyles.GetStyle(4), data.m_apColBaseStyles.GetAt(4));
    EXPECT_NE(data.m_apColBaseStyles.GetStyle(4), nullptr);
    EXPECT_EQ(data.m_apRowBaseStyles.GetSize(), 0);
}

TEST(GXData, TypedNumbersAreMarkedNumericOnlyWithTheFeature)
{
    CAppDataScope appData;
    struct Case
    {
        bool feature;
        const char* value;
        int nType;
        unsigned expectedType;
    };
    // A value becomes a number only when three things hold: the feature is installed, the text is
    // numeric and the type is 1. Each case after the first breaks one of them.
    const Case cases[] = {
        {true, "12.5", 1, CGXStyle::valueNumber},
        {true, "12,5x", 1, CGXStyle::valueText},
        {true, "12.5", 0, CGXStyle::valueText},    // not typed by the user
        {false, "12.5", 1, CGXStyle::valueText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.feature ? " feature" : " none") +
                     " type " + std::to_string(c.nType));
        // The features outlast a single case, so they are released first; otherwise the last case
        // would still find the one installed earlier.
        GXGetAppData()->ReleaseAppFeatures();
        if (c.feature)
            GXInstallNumberFormattingImp();
        CGXData data;
        data.SetCellValue(1, 1, c.value, CGXStyle::mergeOverride, c.nType);
        CGXStyle out;
        ASSERT_TRUE(data.GetCellStyle(1, 1, out, CGXStyle::mergeCopy, 0));
        EXPECT_EQ(out.GetValueType(), c.expectedType);
    }
}

// Taking another data object's contents: counts, cells and row and column styles all come
// over, the tables' blocks as they are (no copy), what the taker held before is gone and the
// source is left empty.
TEST(GXData, TakeFromHandsOverEveryTableAndLeavesTheSourceEmpty)
{
    CAppDataScope appData;
    CGXData source;
    FillNumbered(source, 3, false);
    FillNumbered(source, 2, true);
    // The addresses are noted before the hand-over, because the source no longer holds these
    // blocks afterwards.
    const void* const cellBlock = source.m_apapCellStyle.GetData();
    const void* const rowBlock = source.m_apRowBaseStyles.GetData();
    const void* const colBlock = source.m_apColBaseStyles.GetData();
    CGXData taker;
    // Five rows are more than the source's three, so leftovers from the taker would show up as a
    // wrong count or extra numbers.
    FillNumbered(taker, 5, false);

    taker.TakeFrom(source);

    EXPECT_EQ(taker.GetRowCount(), 3u);
    EXPECT_EQ(taker.GetColCount(), 2u);
    EXPECT_EQ(ReadNumbered(taker, false, false), "1 2 3");
    EXPECT_EQ(ReadNumbered(taker, false, true), "1 2 3");
    EXPECT_EQ(ReadNumbered(taker, true, true), "1 2");
    EXPECT_EQ(taker.m_apapCellStyle.GetData(), cellBlock);
    EXPECT_EQ(taker.m_apRowBaseStyles.GetData(), rowBlock);
    EXPECT_EQ(taker.m_apColBaseStyles.GetData(), colBlock);
    EXPECT_EQ(source.GetRowCount(), 0u);
    EXPECT_EQ(source.GetColCount(), 0u);
    EXPECT_TRUE(source.m_apapCellStyle.IsEmpty());
    EXPECT_TRUE(source.m_apRowBaseStyles.IsEmpty());
    EXPECT_TRUE(source.m_apColBaseStyles.IsEmpty());
}

// Shrinking to 3 must really drop rows 4 and 5: when the count grows to 6 they come back empty,
// not with their old numbers.
TEST(GXData, RowCountShrinkDropsStylesAndGrowthInsertsEmptyRows)
{
    CAppDataScope appData;
    CGXData data;
    FillNumbered(data, 5, false);
    EXPECT_TRUE(data.SetRowCount(3));
    EXPECT_EQ(data.GetRowCount(), 3u);
    EXPECT_TRUE(data.SetRowCount(6));
    EXPECT_EQ(ReadNumbered(data, false, false), "1 2 3 - - -");
    EXPECT_EQ(ReadNumbered(data, false, true), "1 2 3 - - -");
}

// The arguments are the first new index and how many to insert. InsertRows(2, 2) moves rows 2 and
// 3 to 4 and 5, and InsertCols(1, 1) moves every column up by one, so the cell (2, 1) ends at (4,
// 2) and (1, 3) at (1, 4).
TEST(GXData, InsertingShiftsStoredRowsAndColumns)
{
    CAppDataScope appData;
    CGXData data;
    FillNumbered(data, 3, false);
    FillNumbered(data, 3, true);
    data.InsertRows(2, 2);
    data.InsertCols(1, 1);
    EXPECT_EQ(data.GetRowCount(), 5u);
    EXPECT_EQ(data.GetColCount(), 4u);
    EXPECT_EQ(ReadNumbered(data, false, true), "1 - - 2 3");
    EXPECT_EQ(ReadNumbered(data, true, true), "- 1 2 3");
    EXPECT_STREQ(data.GetCellValue(4, 2), "2");
    EXPECT_STREQ(data.GetCellValue(1, 4), "3");
}

// Only the contents go: the four rows remain and read as empty.
TEST(GXData, DeleteContentsKeepsTheCounts)
{
    CAppDataScope appData;
    CGXData data;
    FillNumbered(data, 4, false);
    data.DeleteContents();
    EXPECT_EQ(data.GetRowCount(), 4u);
    EXPECT_EQ(ReadNumbered(data, false, false), "- - - -");
}

TEST(GXData, AssignmentIsDeep)
{
    CAppDataScope appData;
    CGXData source;
    FillNumbered(source, 3, false);
    FillNumbered(source, 2, true);
    CGXData copy;
    copy = source;
    // Changing a cell in place and then deleting the rows shows up sharing at either level: a
    // shared style would read "changed", and shared rows would be gone from the copy.
    source.SetCellValue(2, 1, "changed");
    source.RemoveRows(1, 3);
    EXPECT_EQ(copy.GetRowCount(), 3u);
    EXPECT_EQ(copy.GetColCount(), 2u);
    EXPECT_EQ(ReadNumbered(copy, false, false), "1 2 3");
    EXPECT_EQ(ReadNumbered(copy, false, true), "1 2 3");
    EXPECT_EQ(ReadNumbered(copy, true, true), "1 2");
    // Assigning an object to itself must keep its contents, which an assignment that empties the
    // target before copying would lose.
    copy = copy;
    EXPECT_EQ(ReadNumbered(copy, false, false), "1 2 3");
}

TEST(GXData, FormulaHooksAndFeatureOperationsAnswerNeutrally)
{
    CAppDataScope appData;
    CGXData data;
    // The stale text proves that GetUpdateFlag itself resets the work style: it returns FALSE but
    // leaves an empty value there, marked as included.
    data.m_styleWork.SetValue("stale");
    EXPECT_FALSE(data.GetUpdateFlag(1, 1));
    EXPECT_TRUE(data.m_styleWork.GetIncludeValue());
    EXPECT_STREQ(data.m_styleWork.GetValue(), "");
    CString text;
    CGXRange range(1, 1, 2, 2);
    EXPECT_FALSE(data.GetLastMessage(text));
    EXPECT_EQ(data.TakeUndoInfo(), nullptr);
    EXPECT_FALSE(data.EnableUndoInfo(TRUE));
    EXPECT_FALSE(data.CopyCells(range, 5, 5));
    EXPECT_FALSE(data.MoveCells(range, 5, 5));
    EXPECT_FALSE(data.ApplyRowOrder(range, CDWordArray()));
    EXPECT_FALSE(data.GetRangeName("A", range));
}

// Inserting, moving and removing columns visit the stored rows only, and removing rows reads
// only the rows it deletes or moves: in a child process every page of the rows' block but
// those of the two stored rows is unreadable meanwhile. A loop over every row index read all
// 8,192 pages of rows millions apart.
TEST(GXDataDeathTest, ColumnAndRowChangesVisitOnlyTheStoredRows)
{
    // In this style the child starts the test program afresh and runs only this test up to the
    // exit statement, instead of continuing from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr ROWCOL kFar = 4'000'000;
    const auto run = [] {
        CAppDataScope appData;
        CGXData data;
        data.SetCellValue(3, 2, "near");
        data.SetCellValue(kFar, 2, "far");
        const CGXStylePtrArrayPtrArray& rows = data.m_apapCellStyle;
        // The guard takes the block's address and size as they are now, so it must come after both
        // cells are stored, when the table has reached its full length.
        const CUnreadablePages guard(rows.GetData(),
                                     static_cast<std::size_t>(rows.GetSize()) * sizeof(void*),
                                     CUnreadablePages::StretchesOf({3, kFar}));
        // With 8-byte pointers and 4 KB pages, 4,000,000 rows fill about 7,800 pages. Far fewer
        // would mean the check proves little, so the child ends with a code of its own.
        if (guard.Pages() < 7000)
            std::_Exit(2);
        data.InsertCols(1, 2);           // column 2 becomes 4
        data.MoveCols(4, 4, 1);          // and then 1
        data.RemoveCols(2, 3);
        data.RemoveRows(1, kFar - 1);    // the far row becomes row 1
        const bool moved = data.GetCellValue(1, 1) == "far" && data.GetRowCount() == 1;
        // _Exit ends the child without running destructors, so no teardown walks the rows while
        // their pages are unreadable. Code 3 means a wrong result; touching a guarded page ends
        // the child by a signal, which fails the expectation as well.
        std::_Exit(moved ? 0 : 3);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}
