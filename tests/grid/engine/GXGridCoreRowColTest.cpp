#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXControl.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXPen.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/grid/engine/MeasuredGrid.h"
#include "tests/support/GridTestHost.h"

#include "platform/core/ObArray.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/gdi/WinGdi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using grid_test::CGridLibraryScope;
using grid_test::CMeasuredGrid;

namespace {

class GXGridCoreRowCol : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(10));
        ASSERT_TRUE(m_grid.SetColCount(6));
    }
    CGXGridParam& Param() { return *m_grid.GetParam(); }

    CGridLibraryScope m_library;
    CMeasuredGrid m_grid;
};

LONG StoredUnits(const CGXMapDWordToLong& map, DWORD key)
{
    LONG units = -1;
    return map.Lookup(key, units) ? units : -1;
}

} // namespace

// Factors truncate first: 1000 / 13 = 76 for heights, 1000 / 7 = 142 for widths.
TEST_F(GXGridCoreRowCol, ConvertsSizesThroughTheTruncatedFactor)
{
    EXPECT_EQ(m_grid.GetDefaultRowHeight(), 15);     // 1200 / 76 = 15.8
    EXPECT_EQ(m_grid.GetDefaultColWidth(), 70);      // 10000 / 142 = 70.4
    EXPECT_EQ(m_grid.GetRowHeight(0), 18);           // header row 1400 / 76 = 18.4
    EXPECT_EQ(m_grid.GetColWidth(0), 42);            // header column 6000 / 142 = 42.3

    ASSERT_TRUE(m_grid.StoreRowHeight(3, 20));
    EXPECT_EQ(StoredUnits(Param().m_RowHeights, 3), 1520);    // 20 * 76
    EXPECT_EQ(m_grid.GetRowHeight(3), 20);
    ASSERT_TRUE(m_grid.StoreColWidth(2, 100));
    EXPECT_EQ(StoredUnits(Param().m_ColWidths, 2), 14200);    // 100 * 142

    // A negative size removes the entry: back to the default.
    ASSERT_TRUE(m_grid.StoreRowHeight(3, -1));
    EXPECT_EQ(StoredUnits(Param().m_RowHeights, 3), -1);
    EXPECT_EQ(m_grid.GetRowHeight(3), 15);

    EXPECT_FALSE(m_grid.StoreDefaultRowHeight(0));
    EXPECT_FALSE(m_grid.SetDefaultColWidth(-5));
    ASSERT_TRUE(m_grid.SetDefaultRowHeight(30));
    EXPECT_EQ(Param().m_nDefaultRowHeight, 2280);              // 30 * 76
    EXPECT_EQ(m_grid.GetRowHeight(7), 30);
}

namespace {

// A grid whose font size the test sets, for the conversions at the edges of the factor.
class CSizedFontGrid : public CGridTestHost
{
public:
    int GetFontHeight() override { return m_height; }
    int GetFontWidth() override { return m_height; }
    int m_height = 13;
};

} // namespace

// The factor 1000 / font size is at least 1 and a size of 0 counts as 1: a font above 1000
// pixels would otherwise store every size as 0 units, and 0 would divide by zero.
TEST(GXGridCoreSizeUnits, FactorStaysPositiveForAnyFontSize)
{
    struct Case
    {
        const char* name;
        int fontSize;
        int unitsOf20Pixels;
        int pixelsOf1200Units;
    };
    const Case cases[] = {
        {"Usual", 13, 1520, 15},          // factor 76
        {"Large", 341, 40, 600},          // 255.75 pt at 100 %: factor 2
        {"AboveThousand", 1200, 20, 1200}, // factor 1, not 0
        {"Zero", 0, 20000, 1},            // counts as 1: factor 1000
    };
    CGridLibraryScope library;
    CSizedFontGrid grid;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.m_height = c.fontSize;
        EXPECT_EQ(grid.HeightToUnits(20), c.unitsOf20Pixels);
        EXPECT_EQ(grid.UnitsToHeight(1200), c.pixelsOf1200Units);
        EXPECT_EQ(grid.WidthToUnits(20), c.unitsOf20Pixels);
        EXPECT_EQ(grid.UnitsToWidth(1200), c.pixelsOf1200Units);
    }
}

TEST_F(GXGridCoreRowCol, SetsRowHeightsFromOneValueOrAnArray)
{
    ASSERT_TRUE(m_grid.SetRowHeight(2, 0, 25));    // last 0: the first row only
    EXPECT_EQ(m_grid.GetRowHeight(2), 25);
    EXPECT_EQ(m_grid.GetRowHeight(3), 15);

    int heights[] = {19, 38, 57};
    ASSERT_TRUE(m_grid.SetRowHeight(4, 6, 0, heights));
    std::vector<int> read(3);
    m_grid.GetRowHeights(4, 6, read.data());
    EXPECT_EQ(read, (std::vector<int>{19, 38, 57}));
    // Sums stop before adding a row once they are past the limit.
    EXPECT_EQ(m_grid.SumRowHeights(4, 6), 114);
    EXPECT_EQ(m_grid.SumRowHeights(4, 6, 20), 57);    // 19, then 38 passes 20: stop
}

// Sums stop before adding a row (column) once they are past a non-zero limit; at the limit they
// go on.
TEST_F(GXGridCoreRowCol, SumsStopOncePastTheLimitOnEitherAxis)
{
    int sizes[] = {19, 38, 57};
    ASSERT_TRUE(m_grid.SetRowHeight(4, 6, 0, sizes));
    ASSERT_TRUE(m_grid.SetColWidth(4, 6, 0, sizes));
    struct Case
    {
        const char* name;
        int limit;
        int sum;
    };
    const Case cases[] = {
        {"NoLimit", 0, 114},
        {"PastAfterOne", 10, 19},
        {"PastAfterTwo", 20, 57},
        {"AtTheLimit", 57, 114},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_grid.SumRowHeights(4, 6, c.limit), c.sum);
        EXPECT_EQ(m_grid.SumColWidths(4, 6, c.limit), c.sum);
    }
}

struct CountCase
{
    const char* name;
    ROWCOL newCount;
};

TEST_F(GXGridCoreRowCol, SetRowCountInsertsOrRemovesTrailingRows)
{
    const CountCase cases[] = {{"Same", 10}, {"More", 14}, {"Fewer", 3}, {"None", 0}};
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.SetRowCount(10));
        EXPECT_TRUE(m_grid.SetRowCount(c.newCount));
        EXPECT_EQ(m_grid.GetRowCount(), c.newCount);
        EXPECT_TRUE(m_grid.SetColCount(c.newCount));
        EXPECT_EQ(m_grid.GetColCount(), c.newCount);
    }
}

// Inserting before an explicit size moves it with its row; removing drops the sizes of the
// removed rows and moves later ones up.
TEST_F(GXGridCoreRowCol, SizesFollowTheirRowsAndColumns)
{
    ASSERT_TRUE(m_grid.SetRowHeight(5, 0, 40));
    ASSERT_TRUE(m_grid.SetColWidth(3, 0, 99));

    ASSERT_TRUE(m_grid.InsertRows(2, 3));
    EXPECT_EQ(m_grid.GetRowCount(), 13u);
    EXPECT_EQ(m_grid.GetRowHeight(5), 15);
    EXPECT_EQ(m_grid.GetRowHeight(8), 40);
    ASSERT_TRUE(m_grid.InsertCols(1, 1));
    EXPECT_EQ(m_grid.GetColWidth(4), 99);

    ASSERT_TRUE(m_grid.RemoveRows(1, 2));
    EXPECT_EQ(m_grid.GetRowCount(), 11u);
    EXPECT_EQ(m_grid.GetRowHeight(6), 40);
    ASSERT_TRUE(m_grid.RemoveRows(6, 6));
    for (ROWCOL row = 1; row <= m_grid.GetRowCount(); ++row)
        EXPECT_EQ(m_grid.GetRowHeight(row), 15) << "row " << row;
    ASSERT_TRUE(m_grid.RemoveCols(4, 4));
    EXPECT_EQ(m_grid.GetColWidth(4), 70);
}

TEST_F(GXGridCoreRowCol, InsertedRowsTakeTheGivenHeightsAndStyles)
{
    int heights[] = {22, 33};
    CGXStyle cell;
    cell.SetValue("new");
    CObArray cells;
    cells.Add(&cell);    // row 4, column 0
    cells.Add(&cell);    // row 4, column 1
    ASSERT_TRUE(m_grid.InsertRows(4, 2, heights, &cells, nullptr, 2));
    EXPECT_EQ(m_grid.GetRowHeight(4), 22);
    EXPECT_EQ(m_grid.GetRowHeight(5), 33);
    EXPECT_STREQ(m_grid.GetStoredCellValue(4, 1).GetString(), "new");
    EXPECT_STREQ(m_grid.GetStoredCellValue(5, 1).GetString(), "");
}

TEST_F(GXGridCoreRowCol, RemovingRowsShrinksTheSelection)
{
    Param().m_SelRects.AddTail(new CGXRange(3, 1, 6, 2));
    ASSERT_TRUE(m_grid.StoreRemoveRows(5, 8));
    ASSERT_EQ(Param().m_SelRects.GetCount(), 1);
    EXPECT_EQ(*Param().m_SelRects.GetHead(), CGXRange(3, 1, 4, 2));
    // Removing all of its rows invalidates the range (the list drops it when it is cleaned).
    ASSERT_TRUE(m_grid.StoreRemoveRows(3, 4));
    ASSERT_EQ(Param().m_SelRects.GetCount(), 1);
    EXPECT_FALSE(Param().m_SelRects.GetHead()->IsValid());
}

// A read-only grid that locks changes refuses every store, and every operation says so: a
// removal that kept its rows must not be reported as done.
TEST_F(GXGridCoreRowCol, ReadOnlyGridRefusesStructuralChanges)
{
    m_grid.SetReadOnly(TRUE);
    EXPECT_FALSE(m_grid.SetRowCount(12));
    EXPECT_FALSE(m_grid.InsertCols(1, 2));
    EXPECT_FALSE(m_grid.RemoveRows(2, 3));
    EXPECT_FALSE(m_grid.SetRowCount(4));
    EXPECT_FALSE(m_grid.RemoveCols(1, 1));
    EXPECT_FALSE(m_grid.SetColCount(2));
    EXPECT_EQ(m_grid.GetRowCount(), 10u);
    EXPECT_EQ(m_grid.GetColCount(), 6u);
    EXPECT_FALSE(m_grid.SetFrozenRows(2));
    EXPECT_EQ(m_grid.GetFrozenRows(), 0u);

    Param().m_bLockReadOnly = FALSE;    // read-only for the user only
    EXPECT_TRUE(m_grid.SetRowCount(12));
    EXPECT_EQ(m_grid.GetRowCount(), 12u);
    EXPECT_TRUE(m_grid.RemoveRows(2, 3));
    EXPECT_EQ(m_grid.GetRowCount(), 10u);
}

// When the count changes, only the area below the shorter count is invalid: the rows above
// keep their pixels, and a change wholly below the window invalidates nothing. The 100-pixel
// window shows the header row (0..18) and rows 1..6 (15 pixels each, row 6 from 93).
TEST_F(GXGridCoreRowCol, CountChangeInvalidatesBelowTheShorterCount)
{
    struct Case
    {
        const char* name;
        ROWCOL oldCount, newCount;
        UINT flags;
        CRect invalid;    // empty: nothing
    };
    const Case cases[] = {
        {"Shrunk", 10, 3, 1, CRect(0, 63, 100, 100)},     // below row 3: 18 + 3 * 15
        {"Grown", 2, 9, 1, CRect(0, 48, 100, 100)},       // below the old row 2
        {"NoRows", 4, 0, 1, CRect(0, 18, 100, 100)},      // below the header row
        {"LastShown", 6, 8, 1, CRect()},                  // row 6 ends past the window
        {"BelowWindow", 8, 9, 1, CRect()},
        {"NoDrawing", 10, 3, 0, CRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid.StoreRowCount(c.newCount));
        m_grid.ValidateRect(nullptr);
        m_grid.UpdateRowCount(c.oldCount, c.flags, FALSE);
        CRect invalid;
        m_grid.GetUpdateRect(&invalid);
        if (c.invalid.IsRectEmpty())
            EXPECT_TRUE(invalid.IsRectEmpty()) << invalid.left << "," << invalid.top;
        else
            EXPECT_EQ(invalid, c.invalid);
    }
    // Columns: right of the 42-pixel header column.
    ASSERT_TRUE(m_grid.StoreColCount(0));
    m_grid.ValidateRect(nullptr);
    m_grid.UpdateColCount(6, 1, FALSE);
    CRect invalid;
    m_grid.GetUpdateRect(&invalid);
    EXPECT_EQ(invalid, CRect(42, 0, 100, 100));
}

// 20 rows, 2 frozen, top row 5: the header row is 18 pixels high and every other row 15, so
// the display positions 0..4 (rows 0, 1, 2, 5, 6) start at y 0, 18, 33, 48 and 63.
TEST_F(GXGridCoreRowCol, DisplayPositionsFollowTheFrozenRowsAndTheTopRow)
{
    ASSERT_TRUE(m_grid.SetRowCount(20));
    ASSERT_TRUE(m_grid.SetFrozenRows(2, 0));
    ASSERT_TRUE(m_grid.SetTopRow(5));
    const ROWCOL rows[] = {0, 1, 2, 5, 6};
    for (ROWCOL i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_grid.GetRowFromIndex(i), rows[i]);
    }
    const CRect span = m_grid.CalcRectFromRange(6, 1, 7, 1);
    EXPECT_EQ(span.top, 63);
    EXPECT_EQ(span.bottom, 93);
    EXPECT_TRUE(m_grid.CalcRectFromRange(3, 1, 4, 1).IsRectNull());    // scrolled out

    struct { int y; int position; } points[] = {{63, 4}, {62, 3}, {300, -1}};    // rows end at 288
    for (const auto& p : points) {
        SCOPED_TRACE(p.y);
        EXPECT_EQ(static_cast<int>(m_grid.GetRowIndexAtY(CPoint(5, p.y))), p.position);
    }
}

// The top row stays between the first scrolling row and the last row.
TEST_F(GXGridCoreRowCol, TopRowIsClampedToTheScrollingRows)
{
    ASSERT_TRUE(m_grid.SetRowCount(20));
    ASSERT_TRUE(m_grid.SetFrozenRows(2, 0));
    struct { ROWCOL asked, top; } rows[] = {{0, 3}, {1, 3}, {7, 7}, {99, 20}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.asked);
        EXPECT_TRUE(m_grid.SetTopRow(r.asked, kGXUpdateNone));
        EXPECT_EQ(m_grid.GetTopRow(), r.top);
    }
    ASSERT_TRUE(m_grid.SetFrozenCols(1, 0));
    m_grid.SetTopLeftRowCol(0, 99, 0);
    EXPECT_EQ(m_grid.GetTopRow(), 3u);
    EXPECT_EQ(m_grid.GetLeftCol(), 6u);

    // Drawing flags invalidate the grid; 0 only stores.
    m_grid.ValidateRect(nullptr);
    ASSERT_TRUE(m_grid.SetTopRow(4, kGXUpdateNone));
    CRect invalid;
    m_grid.GetUpdateRect(&invalid);
    EXPECT_TRUE(invalid.IsRectEmpty());
    ASSERT_TRUE(m_grid.SetTopRow(5, kGXInvalidate));
    m_grid.GetUpdateRect(&invalid);
    EXPECT_EQ(invalid, CRect(0, 0, 100, 100));
}

TEST_F(GXGridCoreRowCol, FreezingRaisesTheTopRow)
{
    ASSERT_TRUE(m_grid.SetFrozenRows(3, 1));
    EXPECT_EQ(m_grid.GetFrozenRows(), 3u);
    EXPECT_EQ(m_grid.GetHeaderRows(), 1u);
    EXPECT_EQ(m_grid.GetTopRow(), 4u);
    ASSERT_TRUE(m_grid.SetFrozenCols(2));
    EXPECT_EQ(m_grid.GetLeftCol(), 3u);

    struct { ROWCOL row; BOOL frozen; } rows[] = {{0, FALSE}, {1, TRUE}, {3, TRUE}, {4, FALSE}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(m_grid.IsFrozenRow(r.row), r.frozen);
    }
}

namespace {

// Tells which ranges the grid hands to the floating and merged cells to work out again.
class CDeferringGrid : public CMeasuredGrid
{
public:
    void DeferFloatCellsUpdate(const CGXRange& range, ROWCOL nColLimit) override
    {
        m_deferred.push_back("float " + Lines(range));
        CMeasuredGrid::DeferFloatCellsUpdate(range, nColLimit);
    }
    void DeferMergeCellsUpdate(const CGXRange& range, ROWCOL nRowLimit, ROWCOL nColLimit) override
    {
        m_deferred.push_back("merge " + Lines(range));
        CMeasuredGrid::DeferMergeCellsUpdate(range, nRowLimit, nColLimit);
    }
    static std::string Lines(const CGXRange& r)
    {
        if (!r.IsRows() && !r.IsCols())
            return "cells";
        return std::string(r.IsRows() ? "rows " : "cols ") +
               std::to_string(r.IsRows() ? r.top : r.left) + ".." +
               std::to_string(r.IsRows() ? r.bottom : r.right);
    }
    std::vector<std::string> m_deferred;
};

} // namespace

// A frozen border cuts merged cells on both axes; floating cells spread only into the next
// columns, so only the column border is handed to them.
TEST(GXGridCoreFrozenBorder, SpansAreWorkedOutAgainAcrossTheOldAndNewBorder)
{
    struct Case
    {
        const char* name;
        std::function<BOOL(CGXGridCore&)> freeze;
        std::vector<std::string> deferred;
    };
    const Case cases[] = {
        {"Rows", [](CGXGridCore& g) { return g.SetFrozenRows(3, 0, kGXUpdateNone); },
         {"merge rows 0..4"}},
        {"Cols", [](CGXGridCore& g) { return g.SetFrozenCols(2, 0, kGXUpdateNone); },
         {"merge cols 0..3", "float cols 0..3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGridLibraryScope library;
        CDeferringGrid grid;
        ASSERT_TRUE(grid.Initialize());
        ASSERT_TRUE(grid.SetRowCount(10));
        ASSERT_TRUE(grid.SetColCount(6));
        grid.m_deferred.clear();
        ASSERT_TRUE(c.freeze(grid));
        EXPECT_EQ(grid.m_deferred, c.deferred);
    }
}

namespace {

class CLimitedGrid : public CMeasuredGrid
{
public:
    using CGXGridCore::m_bLimitColWidth;
    using CGXGridCore::m_bLimitRowHeight;
};

} // namespace

// While the window is shown, a scrolling row (column) is never reported taller (wider) than the
// window less the header and frozen ones. The window is 100 pixels wide and 160 high (the axes
// must not mix up), under an 18-pixel header row and beside a 42-pixel header column. Frozen
// ones keep their size.
TEST(GXGridCoreSizeLimit, ScrollingLinesFitBesideTheFrozenOnes)
{
    struct Case
    {
        const char* name;
        bool rows;
        bool shown, limited;
        ROWCOL frozen;
        int frozenSize, scrollingSize;    // what line 1 and line 3 report
    };
    const Case cases[] = {
        {"Rows", true, true, true, 0, 30, 142},            // 160 - 18
        {"RowsBelowFrozen", true, true, true, 1, 30, 112},  // 160 - 18 - 30
        {"RowsHidden", true, false, true, 1, 30, 500},
        {"RowsUnlimited", true, true, false, 1, 30, 500},
        {"Cols", false, true, true, 0, 30, 58},            // 100 - 42
        {"ColsBesideFrozen", false, true, true, 1, 30, 28}, // 100 - 42 - 30
        {"ColsHidden", false, false, true, 1, 30, 500},
        {"ColsUnlimited", false, true, false, 1, 30, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGridLibraryScope library;
        CLimitedGrid grid;
        ASSERT_TRUE(grid.Initialize());
        ASSERT_TRUE(grid.SetRowCount(10));
        ASSERT_TRUE(grid.SetColCount(6));
        grid.MoveWindow(0, 0, 100, 160);
        if (c.shown)
            grid.ShowWindow(SW_SHOW);
        grid.m_bLimitRowHeight = grid.m_bLimitColWidth = c.limited;
        if (c.rows) {
            ASSERT_TRUE(grid.SetFrozenRows(c.frozen, 0, kGXUpdateNone));
            ASSERT_TRUE(grid.StoreRowHeight(1, 30));
            ASSERT_TRUE(grid.StoreRowHeight(3, 500));
            EXPECT_EQ(grid.GetRowHeight(1), c.frozenSize);
            EXPECT_EQ(grid.GetRowHeight(3), c.scrollingSize);
        } else {
            ASSERT_TRUE(grid.SetFrozenCols(c.frozen, 0, kGXUpdateNone));
            ASSERT_TRUE(grid.StoreColWidth(1, 30));
            ASSERT_TRUE(grid.StoreColWidth(3, 500));
            EXPECT_EQ(grid.GetColWidth(1), c.frozenSize);
            EXPECT_EQ(grid.GetColWidth(3), c.scrollingSize);
        }
    }
}

TEST_F(GXGridCoreRowCol, MovingRowsAndColumnsIsNotAvailable)
{
    EXPECT_FALSE(m_grid.MoveRows(1, 2, 5));
    EXPECT_FALSE(m_grid.MoveCols(1, 2, 5));
}

TEST_F(GXGridCoreRowCol, ZoomIsStoredInThePropertiesAndIgnoredWhereDisabled)
{
    ASSERT_TRUE(m_grid.SetZoom(150));
    EXPECT_EQ(m_grid.GetZoom(), 150);
    EXPECT_EQ(m_grid.GetParamProperties()->GetLastZoom(), 150);

    m_grid.SetPrintMode(TRUE, FALSE);
    EXPECT_EQ(m_grid.GetZoom(), 100);
    m_grid.SetPrintMode(FALSE, FALSE);
    Param().m_bDisableZoom = TRUE;
    EXPECT_EQ(m_grid.GetZoom(), 100);
}

namespace {

// A device context that reports fixed text metrics.
class CMetricsDC : public CDC
{
public:
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const override
    {
        *lpMetrics = m_tm;
        return TRUE;
    }
    TEXTMETRIC m_tm{};
};

struct MetricsCase
{
    const char* name;
    BYTE pitchAndFamily;
    int expectedWidth;
};

} // namespace

// The pitch bit reads "variable" when set: such fonts count half as wide again.
TEST(GXGridCoreTextMetrics, WidensVariablePitchFonts)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    const MetricsCase cases[] = {
        {"Variable", TMPF_FIXED_PITCH, 9},              // (3 * 6) / 2
        {"Fixed", 0, 6},
        {"VariableOdd", TMPF_FIXED_PITCH | 0x20, 9},    // family bits do not matter
    };
    for (const MetricsCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMetricsDC dc;
        dc.m_tm.tmHeight = 13;
        dc.m_tm.tmExternalLeading = 2;
        dc.m_tm.tmAveCharWidth = 6;
        dc.m_tm.tmPitchAndFamily = c.pitchAndFamily;
        int width = 0;
        int height = 0;
        grid.GetFontMetrics(&dc, width, height);
        EXPECT_EQ(width, c.expectedWidth);
        EXPECT_EQ(height, 15);
    }
}

TEST(GXGridCoreTextMetrics, StandardStyleWithoutFontGivesTenByFifteen)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    CGXStylesMap* map = grid.GetParamStylesMap();
    CGXStyle* standard = nullptr;
    ASSERT_TRUE(map->FindBaseStyle(map->m_wStyleStandard, standard));
    standard->SetIncludeFont(FALSE);
    int width = 0;
    int height = 0;
    grid.ComputeTextMetrics(width, height);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 15);
}

// With a font the metrics come from the window's DC: a real size, whatever the face.
TEST(GXGridCoreTextMetrics, InitialUpdateMeasuresTheStandardFont)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    EXPECT_GT(grid.GetFontHeight(), 0);
    EXPECT_GT(grid.GetFontWidth(), 0);
    EXPECT_GT(grid.GetDefaultRowHeight(), 0);
}

namespace {

HGDIOBJ SelectedFont(CDC& dc)
{
    CFont probe;
    LOGFONT lf{};
    probe.CreateFontIndirect(&lf);
    CFont* previous = dc.SelectObject(&probe);
    const HGDIOBJ handle = previous != nullptr ? previous->GetSafeHandle() : nullptr;
    dc.SelectObject(previous);
    return handle;
}

} // namespace

// One GDI font per description, whatever the description's cache-reference bit says, until
// the GDI cache is freed.
TEST(GXGridCoreFontCache, KeepsOneFontPerDescription)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    CGXFont arial;
    arial.SetFaceName("Arial").SetSize(10);
    CGXFont copy(arial);
    arial.GetLogFont();    // takes its cache reference: bit 0 of the description
    ASSERT_NE(arial.HoldsCacheReference(), copy.HoldsCacheReference());

    CFont* first = grid.LookupFont(arial);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetSafeHandle(), nullptr);
    EXPECT_EQ(grid.LookupFont(copy), first);
    CGXFont bold(arial);
    bold.SetBold(TRUE);
    EXPECT_NE(grid.LookupFont(bold), first);

    grid.FreeGdiCache();
    CFont* again = grid.LookupFont(arial);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetSafeHandle(), nullptr);
}

// The style's font is selected at the grid's zoom; nothing when the previous style's font is the
// same or the style has none.
TEST(GXGridCoreFontCache, SelectsTheStylesFontAtTheZoom)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    CClientDC dc(&grid);
    CGXStyle style;
    style.SetFont(CGXFont().SetFaceName("Arial").SetSize(10));
    CGXStyle same(style);
    CGXStyle fontless;

    ASSERT_TRUE(grid.SetZoom(200));
    CFont* previous = grid.GetFontForStyle(&dc, style, nullptr);
    ASSERT_NE(previous, nullptr);
    CGXFont doubled = style.GetFont();
    doubled.SetSize(20);
    EXPECT_EQ(SelectedFont(dc), grid.LookupFont(doubled)->GetSafeHandle());
    EXPECT_EQ(grid.GetFontForStyle(&dc, same, &style), nullptr);
    EXPECT_EQ(grid.GetFontForStyle(&dc, fontless, &style), nullptr);

    // A control loads the standard style's font for a style without one. (Changing the zoom
    // frees the cache: nothing of it may stay selected.)
    dc.SelectObject(previous);
    ASSERT_TRUE(grid.SetZoom(100));
    CGXControl control(&grid);
    previous = control.LoadFont(&dc, fontless, &style);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(SelectedFont(dc), grid.LookupFont(style.GetFont())->GetSafeHandle());
    dc.SelectObject(previous);
}

// The font selected last is asked for again after each change that frees or resizes the fonts:
// the selection is the cache's font for the description at the new zoom, never the old font.
TEST(GXGridCoreFontCache, SelectsTheCurrentFontAfterEachChange)
{
    struct Case
    {
        const char* name;
        std::function<void(CGridTestHost&)> change;
        int zoom;
    };
    const Case cases[] = {
        {"GDI cache freed", [](CGridTestHost& g) { g.FreeGdiCache(); }, 100},
        {"zoom 200", [](CGridTestHost& g) { ASSERT_TRUE(g.SetZoom(200)); }, 200},
        {"standard style's font",
         [](CGridTestHost& g) {
             CGXStyle bigger;
             bigger.SetFont(CGXFont().SetSize(14));
             ASSERT_TRUE(g.ChangeStandardStyle(bigger, CGXStyle::mergeOverride, 0, 1));
         },
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGridLibraryScope library;
        CGridTestHost grid;
        ASSERT_TRUE(grid.Initialize());
        CClientDC dc(&grid);
        CGXStyle style;
        style.SetFont(CGXFont().SetFaceName("Arial").SetSize(10));
        CFont* previous = grid.LoadFont(&dc, style);
        ASSERT_NE(previous, nullptr);
        dc.SelectObject(previous);

        c.change(grid);
        previous = grid.LoadFont(&dc, style);
        ASSERT_NE(previous, nullptr);
        CGXFont expected = style.GetFont();
        expected.SetSize(10.0 * c.zoom / 100);
        CFont* current = grid.LookupFont(expected);
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(SelectedFont(dc), current->GetSafeHandle());
        dc.SelectObject(previous);
    }
}

// A font asked for again while the DC holds it comes back as the previous one; once something
// else was selected in between, it is selected again and that font comes back.
TEST(GXGridCoreFontCache, AFontAskedForAgainIsTheOneTheDCHolds)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    CClientDC dc(&grid);
    CGXStyle style;
    style.SetFont(CGXFont().SetFaceName("Arial").SetSize(10));
    CFont other;
    ASSERT_TRUE(other.CreatePointFont(140, "Arial"));

    CFont* original = grid.LoadFont(&dc, style);
    ASSERT_NE(original, nullptr);
    CFont* font = grid.LookupFont(style.GetFont());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(grid.LoadFont(&dc, style), font);
    EXPECT_EQ(SelectedFont(dc), font->GetSafeHandle());

    dc.SelectObject(&other);
    EXPECT_EQ(grid.LoadFont(&dc, style), &other);
    EXPECT_EQ(SelectedFont(dc), font->GetSafeHandle());
    dc.SelectObject(original);
}

// The text metrics come from the standard font at the zoom: twice the zoom, a taller font.
TEST(GXGridCoreTextMetrics, FollowTheZoom)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    const int height = grid.GetFontHeight();
    ASSERT_TRUE(grid.SetZoom(200));
    EXPECT_GT(grid.GetFontHeight(), height * 3 / 2);
    ASSERT_TRUE(grid.SetZoom(100));
    EXPECT_EQ(grid.GetFontHeight(), height);
}

// A new zoom redraws the whole grid; setting the zoom it already has draws nothing.
TEST(GXGridCoreTextMetrics, ZoomChangeRedrawsOnlyWhenItChanges)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    grid.ValidateRect(nullptr);
    ASSERT_TRUE(grid.SetZoom(150));
    CRect invalid;
    grid.GetUpdateRect(&invalid);
    EXPECT_EQ(invalid, CRect(0, 0, 100, 100));

    grid.ValidateRect(nullptr);
    ASSERT_TRUE(grid.SetZoom(150));
    grid.GetUpdateRect(&invalid);
    EXPECT_TRUE(invalid.IsRectEmpty());
}

namespace {

struct BorderCase
{
    const char* name;
    int lineStyle;    // grid-line position: 0 left and top, else right and bottom
    BOOL lines;       // both directions shown
    std::function<void(CGXStyle&)> setUp;
    CSize added;
};

} // namespace

// A content size grows by the frame, by each border's width and by each grid line the cell
// owns on a side without a border.
TEST(GXGridCoreAddBorders, GrowsBySidesFrameAndOwnedLines)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    const BorderCase cases[] = {
        {"OwnedLines", 0, TRUE, [](CGXStyle&) {}, CSize(1, 1)},
        {"NoLines", 0, FALSE, [](CGXStyle&) {}, CSize(0, 0)},
        {"Frame", 0, TRUE, [](CGXStyle& s) { s.SetDraw3dFrame(1); }, CSize(3, 3)},
        {"FrameKindZero", 0, TRUE, [](CGXStyle& s) { s.SetDraw3dFrame(0); }, CSize(1, 1)},
        // The left border replaces the owned left line.
        {"WideLeftBorder", 0, TRUE,
         [](CGXStyle& s) { s.SetBorders(CGXStyle::sideLeft, CGXPen().SetStyle(PS_SOLID).SetWidth(3)); },
         CSize(3, 1)},
        // The right side owns no line at position 0: the border adds to the owned left line.
        {"RightBorderLinesLeft", 0, TRUE,
         [](CGXStyle& s) { s.SetBorders(CGXStyle::sideRight, CGXPen().SetStyle(PS_DOT).SetWidth(2)); },
         CSize(3, 1)},
        {"RightBorderLinesRight", 1, TRUE,
         [](CGXStyle& s) { s.SetBorders(CGXStyle::sideRight, CGXPen().SetStyle(PS_DOT).SetWidth(2)); },
         CSize(2, 1)},
        {"ZeroWidthCountsOne", 1, FALSE,
         [](CGXStyle& s) { s.SetBorders(CGXStyle::sideBottom, CGXPen().SetStyle(PS_SOLID).SetWidth(0)); },
         CSize(0, 1)},
        // A null top border shows nothing, yet the owned line's pixel stays counted.
        {"NullTopBorder", 0, TRUE,
         [](CGXStyle& s) { s.SetBorders(CGXStyle::sideTop, CGXPen().SetStyle(PS_NULL).SetWidth(4)); },
         CSize(1, 1)},
    };
    for (const BorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        grid.GetParam()->m_nGridLineStyle = c.lineStyle;
        grid.GetParamProperties()->SetDisplayHorzLines(c.lines);
        grid.GetParamProperties()->SetDisplayVertLines(c.lines);
        CGXStyle style;
        c.setUp(style);
        const CSize grown = grid.AddBorders(CSize(10, 20), style);
        EXPECT_EQ(grown, CSize(10 + c.added.cx, 20 + c.added.cy));
        CGXControl control(&grid);
        EXPECT_EQ(control.AddBorders(CSize(10, 20), style), grown);
    }
}

// Splitter panes outside the first pane row (column) freeze nothing; the shared count stays,
// and a printout keeps it unless printing asks for the screen's rule.
TEST(GXGridCoreSplitter, OtherPanesFreezeNothing)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    ASSERT_TRUE(grid.SetRowCount(10));
    ASSERT_TRUE(grid.SetColCount(10));
    ASSERT_TRUE(grid.SetFrozenRows(2));
    ASSERT_TRUE(grid.SetFrozenCols(3));
    CWnd splitter;
    struct Case
    {
        const char* name;
        bool inSplitter;
        BOOL firstRow, firstCol, printing, screenRule;
        ROWCOL rows, cols;
    };
    const Case cases[] = {
        {"NoSplitter", false, FALSE, FALSE, FALSE, FALSE, 2, 3},
        {"FirstPane", true, TRUE, TRUE, FALSE, FALSE, 2, 3},
        {"SecondRow", true, FALSE, TRUE, FALSE, FALSE, 0, 3},
        {"SecondColumn", true, TRUE, FALSE, FALSE, FALSE, 2, 0},
        {"Printing", true, FALSE, FALSE, TRUE, FALSE, 2, 3},
        {"PrintingScreenRule", true, FALSE, FALSE, TRUE, TRUE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.m_pSplitterWnd = c.inSplitter ? &splitter : nullptr;
        grid.m_bFirstRowPane = c.firstRow;
        grid.m_bFirstColPane = c.firstCol;
        grid.m_bPrintScreenFrozen = c.screenRule;
        grid.SetPrintMode(c.printing, FALSE);
        EXPECT_EQ(grid.GetFrozenRows(), c.rows);
        EXPECT_EQ(grid.GetFrozenCols(), c.cols);
        EXPECT_EQ(grid.GetParam()->m_nFrozenRows, 2u);
        grid.SetPrintMode(FALSE, FALSE);
    }
    grid.m_pSplitterWnd = nullptr;
}
