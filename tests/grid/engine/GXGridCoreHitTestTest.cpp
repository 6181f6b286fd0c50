#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractGridUserResizeCellsImp.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/grid/engine/MeasuredGrid.h"

#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <gtest/gtest.h>

#include <vector>

using grid_test::CGridLibraryScope;
using grid_test::CMeasuredGrid;

namespace {

constexpr ROWCOL kNone = static_cast<ROWCOL>(-1);

// 10 rows and 6 columns in a 400 x 300 grid rectangle. Columns: 0 at x 0..42, 1 at 42..112,
// 2 at 112..182, 3 at 182..252; rows: 0 at y 0..18, 1 at 18..33, 2 at 33..48, 3 at 48..63,
// row 10 ends at 168. Default resize words (178) allow column boundaries only in the header
// row and row boundaries only in the header column; the tolerance is 8, so 4 pixels either side.
class GXGridCoreHitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(10));
        ASSERT_TRUE(m_grid.SetColCount(6));
        const CRect rect(0, 0, 400, 300);
        m_grid.SetGridRect(TRUE, &rect);
    }
    CGXGridParam& Param() { return *m_grid.GetParam(); }

    CGridLibraryScope m_library;
    CMeasuredGrid m_grid;
};

struct HitCase
{
    const char* name;
    int x, y;
    int code;
    ROWCOL row, col;
};

void CheckHits(CGXGridCore& grid, std::initializer_list<HitCase> cases)
{
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ROWCOL row = 77;
        ROWCOL col = 77;
        EXPECT_EQ(grid.HitTest(CPoint(c.x, c.y), &row, &col), c.code);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
    }
}

} // namespace

TEST_F(GXGridCoreHitTest, FindsCellsHeadersAndBoundaries)
{
    CheckHits(m_grid, {
        {"DataCell", 50, 40, kGXHitCell, 2, 1},
        {"RowHeader", 10, 40, kGXHitHeader, 2, 0},
        {"OnRowBoundaryBelongsToLowerRow", 50, 33, kGXHitCell, 2, 1},
        {"ColumnBoundary4Left", 108, 5, kGXHitColBoundary, 0, 1},
        {"ColumnBoundary5LeftIsHeader", 107, 5, kGXHitHeader, 0, 1},
        {"ColumnBoundaryRightOfLine", 45, 5, kGXHitColBoundary, 0, 0},
        {"NoColumnBoundaryInData", 108, 40, kGXHitCell, 2, 1},
        {"RowBoundaryInHeaderColumn", 10, 46, kGXHitRowBoundary, 2, 0},
        {"LeftOfGridIsOutside", -5, 40, kGXHitNothing, 77, 77},
        {"BelowLastRow", 50, 200, kGXHitNothing, 11, 1},
    });
}

// Bit 4 of the resize words allows boundaries everywhere; bit 8 refuses those of the headers.
TEST_F(GXGridCoreHitTest, ResizeWordsChooseWhereBoundariesCount)
{
    Param().m_wAllowTrackColWidth = kGXTrackDefault | kGXTrackInside;
    Param().m_wAllowTrackRowHeight = kGXTrackDefault | kGXTrackInside;
    CheckHits(m_grid, {
        {"ColumnBoundaryInData", 108, 40, kGXHitColBoundary, 2, 1},
        {"RowBoundaryInData", 60, 46, kGXHitRowBoundary, 2, 1},
    });
    Param().m_wAllowTrackColWidth = kGXTrackDefault | kGXTrackNoHeaders;
    CheckHits(m_grid, {{"HeaderColumnBoundaryRefused", 40, 5, kGXHitHeader, 0, 0}});
    Param().m_wAllowTrackColWidth = 0;
    CheckHits(m_grid, {{"ResizingOff", 108, 5, kGXHitHeader, 0, 1}});
}

// Column 2 hidden (width 0): column 3 starts at x 112. More than a quarter tolerance (2 px)
// right of that line is the hidden column's boundary; closer, it is column 1's.
TEST_F(GXGridCoreHitTest, BoundaryOfAHiddenColumn)
{
    ASSERT_TRUE(m_grid.StoreColWidth(2, 0));
    CheckHits(m_grid, {
        {"RightOfLine", 115, 5, kGXHitHiddenCol, 0, 2},
        {"JustRightOfLine", 113, 5, kGXHitColBoundary, 0, 1},
        {"LeftOfLine", 110, 5, kGXHitColBoundary, 0, 1},
    });
}

// Block rows 2..3, columns 1..2: x 42..182, y 33..63.
TEST_F(GXGridCoreHitTest, SelectedBlockEdgesAndFillHandleWithTheFillMode)
{
    Param().m_SelRects.AddTail(new CGXRange(2, 1, 3, 2));
    CheckHits(m_grid, {{"EdgeWithoutFillMode", 44, 40, kGXHitCell, 2, 1}});

    Param().m_nSpreadsheetFillMode = 1;
    CheckHits(m_grid, {
        {"LeftEdge", 44, 40, kGXHitRangeEdge, 2, 1},
        {"TopEdge", 80, 35, kGXHitRangeEdge, 2, 1},
        {"BottomEdge", 80, 61, kGXHitRangeEdge, 3, 1},
        {"Inside", 80, 40, kGXHitCell, 2, 1},
        {"FillHandle", 180, 61, kGXHitFillHandle, 3, 2},
        {"OutsideTheBlock", 50, 20, kGXHitCell, 1, 1},
    });
}

TEST_F(GXGridCoreHitTest, DisplayPositionsOfUnscrolledRows)
{
    ASSERT_TRUE(m_grid.SetFrozenRows(2));
    // The top row follows the frozen rows, so positions and rows coincide.
    for (ROWCOL row : {ROWCOL{0}, ROWCOL{2}, ROWCOL{3}, ROWCOL{9}, kNone}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(m_grid.GetIndexFromRow(row), row);
        EXPECT_EQ(m_grid.GetRowFromIndex(row), row);
    }
    EXPECT_EQ(m_grid.GetRowTop(0), 0);
    EXPECT_EQ(m_grid.GetRowTop(3), 48);    // 18 + 15 + 15
    int top = -1;
    EXPECT_EQ(m_grid.GetRowIndexAtY(CPoint(0, 47), &top), 2u);
    EXPECT_EQ(top, 33);
    EXPECT_EQ(m_grid.GetRowIndexAtY(CPoint(0, 168)), 10u);    // the last row's bottom line
    EXPECT_EQ(m_grid.GetRowIndexAtY(CPoint(0, 169)), kNone);
}

namespace {

// A user-resize feature that only has to exist: the core asks whether it is installed.
class CPresentResizeFeature : public CGXAbstractGridUserResizeCellsImp
{
public:
    BOOL StartResize(CGXGridCore*, ROWCOL, ROWCOL, int) override { return FALSE; }
    void TrackResize(CGXGridCore*, ROWCOL, ROWCOL, int, int) override {}
    void CancelResize(CGXGridCore*) override {}
    void EndResize(CGXGridCore*, ROWCOL, ROWCOL, int, int) override {}
};

// Records the cursor the grid chooses instead of showing it.
class CCursorGrid : public CMeasuredGrid
{
public:
    BOOL SetGridCursor(UINT idcCursor, LPCTSTR idcSystem) override
    {
        m_chosen.push_back({idcCursor, idcSystem});
        return TRUE;
    }
    struct Chosen
    {
        UINT id;
        LPCTSTR system;
    };
    std::vector<Chosen> m_chosen;
};

class GXGridCoreCursor : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(10));
        ASSERT_TRUE(m_grid.SetColCount(6));
        const CRect rect(0, 0, 400, 300);
        m_grid.SetGridRect(TRUE, &rect);
    }
    UINT CursorAt(int x, int y)
    {
        m_grid.m_chosen.clear();
        EXPECT_TRUE(m_grid.UpdateCursorShape(CPoint(x, y)));
        return m_grid.m_chosen.empty() ? 0xFFFFu : m_grid.m_chosen.back().id;
    }
    CGXGridParam& Param() { return *m_grid.GetParam(); }

    CGridLibraryScope m_library;
    CCursorGrid m_grid;
};

struct CursorCase
{
    const char* name;
    int x, y;
    UINT id;
};

} // namespace

// Points as in the hit-test table above; 0 is the default arrow.
TEST_F(GXGridCoreCursor, ChoosesTheCursorForWhatLiesUnderThePoint)
{
    const CursorCase withoutResizing[] = {
        {"DataCell", 50, 40, 0},
        {"ColumnHeader", 50, 5, 20195},
        {"RowHeader", 10, 40, 20196},
        {"BoundaryButNoResizeFeature", 108, 5, 0},
    };
    for (const CursorCase& c : withoutResizing) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CursorAt(c.x, c.y), c.id);
    }

    auto* resize = new CPresentResizeFeature;
    m_grid.m_pUserResizeCellsImp = resize;
    m_grid.AddToDeleteList(resize);
    EXPECT_EQ(CursorAt(108, 5), 20190u);
    EXPECT_EQ(m_grid.m_chosen.back().system, IDC_SIZEWE);
    EXPECT_EQ(CursorAt(10, 46), 20191u);
    EXPECT_EQ(m_grid.m_chosen.back().system, IDC_SIZENS);

    ASSERT_TRUE(m_grid.StoreColWidth(2, 0));
    EXPECT_EQ(CursorAt(115, 5), 20192u);    // right of a hidden column
}

// A selected column header that can be dragged keeps the arrow: the drag takes over.
TEST_F(GXGridCoreCursor, SelectedDraggableHeaderKeepsTheArrow)
{
    Param().m_SelRects.AddTail(new CGXRange(CGXRange().SetWholeCols(1, 1)));
    EXPECT_EQ(CursorAt(50, 5), 0u);
    Param().SetAllowDragCols(FALSE);
    EXPECT_EQ(CursorAt(50, 5), 20195u);
    Param().SetSelectionFlags(kGXSelectRows);
    EXPECT_EQ(CursorAt(50, 5), 0u);
}

TEST_F(GXGridCoreCursor, BlockEdgesAndFillHandle)
{
    Param().m_SelRects.AddTail(new CGXRange(2, 1, 3, 2));
    Param().m_nSpreadsheetFillMode = 1;
    EXPECT_EQ(CursorAt(44, 40), 20194u);
    EXPECT_EQ(CursorAt(180, 61), 20209u);
}

TEST_F(GXGridCoreCursor, ForcedCursorWinsUntilCleared)
{
    m_grid.SetCursorState(20197);
    ASSERT_FALSE(m_grid.m_chosen.empty());
    EXPECT_EQ(m_grid.m_chosen.back().id, 20197u);
    EXPECT_EQ(CursorAt(50, 5), 20197u);
    m_grid.SetCursorState(0);
    EXPECT_EQ(CursorAt(50, 5), 20195u);
}

// The module has no cursor images: the system cursor given stands in.
TEST(GXGridCoreCursorLoad, FallsBackToTheSystemCursor)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.SetGridCursor(20190, IDC_SIZEWE));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));
    ASSERT_TRUE(grid.SetGridCursor(0));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_FALSE(grid.SetGridCursor(20191, nullptr));
}

struct RectCase
{
    const char* name;
    ROWCOL top, left, bottom, right;
    CRect expected;
};

TEST_F(GXGridCoreHitTest, RectangleOfARangeAddsSizesFromTheGridsCorner)
{
    const RectCase cases[] = {
        {"OneCell", 1, 1, 1, 1, CRect(42, 18, 112, 33)},
        {"Block", 2, 1, 3, 2, CRect(42, 33, 182, 63)},
        {"CornersSwapped", 3, 2, 2, 1, CRect(42, 33, 182, 63)},
        {"HeaderCorner", 0, 0, 0, 0, CRect(0, 0, 42, 18)},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_grid.CalcRectFromRange(c.top, c.left, c.bottom, c.right), c.expected);
    }
}

// 100 rows of 15 pixels below the 18-pixel header: limited sums stop once past twice the
// grid rectangle's bottom (600): 18 + 39 * 15 = 603.
TEST_F(GXGridCoreHitTest, FarRangesAreClippedUnlessAskedNotTo)
{
    ASSERT_TRUE(m_grid.SetRowCount(100));
    EXPECT_EQ(m_grid.CalcRectFromRange(1, 1, 100, 1).bottom, 603);
    EXPECT_EQ(m_grid.CalcRectFromRange(1, 1, 100, 1, TRUE).bottom, 18 + 100 * 15);
}

TEST_F(GXGridCoreHitTest, AreasBelowRowsAndLastRowsOfRectangles)
{
    CRect below;
    EXPECT_EQ(m_grid.CalcRectBelowRow(below, 2).top, 48);
    EXPECT_EQ(m_grid.CalcRectBelowRow(below, 0).top, 18);
    EXPECT_EQ(m_grid.CalcRectRightOfCol(below, 1).left, 112);

    BOOL last = TRUE;
    EXPECT_EQ(m_grid.CalcLastVisibleRow(CRect(0, 0, 400, 50), last), 3u);
    EXPECT_FALSE(last);
    EXPECT_EQ(m_grid.CalcLastVisibleRow(CRect(0, 0, 400, 300), last), 10u);    // below row 10
    EXPECT_TRUE(last);
    ROWCOL row = 0;
    ROWCOL col = 0;
    m_grid.CalcLastRowCol(CRect(0, 0, 120, 40), row, col);
    EXPECT_EQ(row, 2u);
    EXPECT_EQ(col, 2u);
}
