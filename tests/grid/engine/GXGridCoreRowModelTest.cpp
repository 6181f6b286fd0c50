#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/grid/engine/MeasuredGrid.h"
#include "tests/support/GridTestHost.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinUser.h"

#include <gtest/gtest.h>

using grid_test::CGridLibraryScope;
using grid_test::CMeasuredGrid;

namespace {

// The height of the font the DC has selected.
LONG SelectedFontHeight(CDC& dc)
{
    CFont probe;
    LOGFONT lf{};
    probe.CreateFontIndirect(&lf);
    CFont* previous = dc.SelectObject(&probe);
    LOGFONT selected{};
    if (previous == nullptr || ::GetObject(previous->GetSafeHandle(), sizeof selected,
                                           &selected) == 0)
        return 0;
    dc.SelectObject(previous);
    return selected.lfHeight;
}

} // namespace

// Inserting 3 rows at 4 moves what belonged to the rows from 4 on down by 3: a cell's style,
// an explicit height and a selected block; what lies above stays.
TEST(GXGridCoreRowModel, InsertedRowsMoveStylesHeightsAndTheSelection)
{
    CGridLibraryScope library;
    CMeasuredGrid grid;
    ASSERT_TRUE(grid.Initialize());
    ASSERT_TRUE(grid.SetRowCount(10));
    ASSERT_TRUE(grid.SetColCount(4));
    ASSERT_TRUE(grid.SetValueRange(CGXRange(5, 2), "moved"));
    ASSERT_TRUE(grid.SetValueRange(CGXRange(3, 2), "stays"));
    ASSERT_TRUE(grid.SetRowHeight(6, 6, 40));
    grid.GetParam()->m_SelRects.AddTail(new CGXRange(4, 1, 6, 2));

    ASSERT_TRUE(grid.InsertRows(4, 3));

    EXPECT_EQ(grid.GetRowCount(), 13u);
    EXPECT_STREQ(grid.GetStoredCellValue(8, 2).GetString(), "moved");
    EXPECT_STREQ(grid.GetStoredCellValue(5, 2).GetString(), "");
    EXPECT_STREQ(grid.GetStoredCellValue(3, 2).GetString(), "stays");
    EXPECT_EQ(grid.GetRowHeight(9), 40);
    EXPECT_EQ(grid.GetRowHeight(6), 15);
    ASSERT_EQ(grid.GetParam()->m_SelRects.GetCount(), 1);
    EXPECT_EQ(*grid.GetParam()->m_SelRects.GetHead(), CGXRange(7, 1, 9, 2));
}

// In a shown grid a scrolling row is never taller than what the frozen rows leave of the grid
// rectangle: 200 - 18 (header) - 2 x 15 = 152 pixels. A hidden grid and the frozen rows keep
// the stored height.
TEST(GXGridCoreRowModel, ScrollingRowIsLimitedToTheRestOfTheGrid)
{
    CGridLibraryScope library;
    CMeasuredGrid grid;
    ASSERT_TRUE(grid.Initialize());
    ASSERT_TRUE(grid.SetRowCount(5));
    ASSERT_TRUE(grid.SetColCount(1));
    ASSERT_TRUE(grid.SetFrozenRows(2, 0));
    ASSERT_TRUE(grid.SetRowHeight(3, 3, 300));
    grid.MoveWindow(0, 0, 100, 200, FALSE);
    EXPECT_EQ(grid.GetRowHeight(3), 300);    // not shown yet
    grid.ShowWindow(SW_SHOWNA);
    CRect rect;
    grid.GetGridRect(&rect);
    ASSERT_EQ(rect.Height(), 200);
    EXPECT_EQ(grid.GetRowHeight(3), 152);
    EXPECT_EQ(grid.GetRowHeight(4), 15);
    ASSERT_TRUE(grid.SetRowHeight(1, 1, 300));
    EXPECT_EQ(grid.GetRowHeight(1), 300);
}

// A larger standard font makes larger metrics and a taller default row, and the grid is
// drawn again.
TEST(GXGridCoreRowModel, LargerStandardFontGrowsTheMetricsAndRedraws)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    const int height = grid.GetFontHeight();
    const int width = grid.GetFontWidth();
    const int rowHeight = grid.GetDefaultRowHeight();
    grid.ValidateRect(nullptr);

    CGXFont larger = grid.GetStandardStyle()->GetFont();
    larger.SetSize(larger.GetSize() * 2);
    ASSERT_TRUE(grid.ChangeStandardStyle(CGXStyle().SetFont(larger)));

    EXPECT_GT(grid.GetFontHeight(), height);
    EXPECT_GT(grid.GetFontWidth(), width);
    EXPECT_GT(grid.GetDefaultRowHeight(), rowHeight);
    CRect invalid;
    grid.GetUpdateRect(&invalid);
    EXPECT_EQ(invalid, CRect(0, 0, 100, 100));
}

// At 200 % a font is selected at twice its point size.
TEST(GXGridCoreRowModel, ZoomedFontAtTwiceTheZoomHasTwiceThePointSize)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    CClientDC dc(&grid);
    CGXFont font;
    font.SetFaceName("Arial").SetSize(10);
    CGXFont doubled(font);
    doubled.SetSize(20);

    CFont* previous = grid.GetZoomedFont(&dc, doubled);
    const LONG expected = SelectedFontHeight(dc);
    dc.SelectObject(previous);
    ASSERT_NE(expected, 0);

    ASSERT_TRUE(grid.SetZoom(200));
    previous = grid.GetZoomedFont(&dc, font);
    EXPECT_EQ(SelectedFontHeight(dc), expected);
    dc.SelectObject(previous);
}
