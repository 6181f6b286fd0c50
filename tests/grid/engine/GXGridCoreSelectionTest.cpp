#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractGridCoveredCellsImp.h"
#include "grid/engine/GXAbstractGridExcelLikeFillImp.h"
#include "grid/engine/GXAbstractGridUserSelectRangeImp.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXRangeList.h"
#include "platform/core/DWordArray.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/grid/engine/MeasuredGrid.h"

#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <gtest/gtest.h>

#include <vector>

using grid_test::CGridLibraryScope;
using grid_test::CMeasuredGrid;

namespace {

// Covers rows 4..5, columns 2..3 and nothing else.
class CFakeCoveredCells : public CGXAbstractGridCoveredCellsImp
{
public:
    BOOL SetCoveredCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, int) override
    {
        return FALSE;
    }
    CGXRange* GetCoveredRange(CGXGridCore*, ROWCOL nRow, ROWCOL nCol, CGXRange& range) override
    {
        if (nRow < 4 || nRow > 5 || nCol < 2 || nCol > 3)
            return nullptr;
        range = CGXRange(4, 2, 5, 3);
        return &range;
    }
    BOOL StoreCoveredCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, BOOL) override
    {
        return FALSE;
    }
    void UpdateCoveredCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) override {}
    void ExpandRange(CGXGridCore*, CGXRange&) override {}
    void PrepareRemoveRows(CGXGridCore*, ROWCOL, ROWCOL, UINT&, int) override {}
    void PrepareRemoveCols(CGXGridCore*, ROWCOL, ROWCOL, UINT&, int) override {}
};

// Records what the grid asks to repaint, what the selection hook hears and the cursor chosen.
class CSelectionGrid : public CMeasuredGrid
{
public:
    struct Redrawn
    {
        ROWCOL top, left, bottom, right;
        UINT flags;
        BOOL hint;
    };
    void RedrawCellRange(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight, UINT flags,
                         BOOL bCreateHint) override
    {
        m_redrawn.push_back({nTop, nLeft, nBottom, nRight, flags, bCreateHint});
    }
    void OnSelectionHook(const CGXRange* pRange, BOOL bIsDragging, BOOL bKey) override
    {
        m_hooked.push_back({pRange, bIsDragging, bKey});
    }
    BOOL SetGridCursor(UINT idcCursor, LPCTSTR idcSystem) override
    {
        m_cursorId = idcCursor;
        m_cursorSystem = idcSystem;
        return TRUE;
    }
    struct Hooked
    {
        const CGXRange* range;
        BOOL dragging, key;
    };
    std::vector<Redrawn> m_redrawn;
    std::vector<Hooked> m_hooked;
    UINT m_cursorId = 0xFFFF;
    LPCTSTR m_cursorSystem = nullptr;
};

// 10 rows and 6 columns in a 400 x 300 grid rectangle. Columns: 0 at x 0..42, 1 at 42..112,
// 2 at 112..182, 3 at 182..252, 4 at 252..322; rows: 0 at y 0..18, then 15 pixels each:
// 1 at 18..33, 2 at 33..48, 3 at 48..63, 4 at 63..78, 5 at 78..93, row 10 ends at 168.
class GXGridCoreSelection : public testing::Test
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
    void Select(const CGXRange& range) { Param().m_SelRects.AddTail(new CGXRange(range)); }
    int Hit(int x, int y, ROWCOL* row = nullptr, ROWCOL* col = nullptr)
    {
        return m_grid.HitTest(CPoint(x, y), row, col);
    }

    CGridLibraryScope m_library;
    CSelectionGrid m_grid;
};

} // namespace

// Block rows 2..3, columns 1..2 (x 42..182, y 33..63). The range-edge flag finds edges
// without the fill mode, but only the fill mode has a handle at the corner.
TEST_F(GXGridCoreSelection, BlockCornerIsTheFillHandleOnlyInFillMode)
{
    Select(CGXRange(2, 1, 3, 2));
    struct Mode
    {
        const char* name;
        BOOL edgeFlag;
        int fillMode;
        int edge, corner, inside;
    };
    const Mode modes[] = {
        {"Neither", FALSE, 0, kGXHitCell, kGXHitCell, kGXHitCell},
        {"EdgeFlagOnly", TRUE, 0, kGXHitRangeEdge, kGXHitRangeEdge, kGXHitCell},
        {"FillMode", FALSE, 1, kGXHitRangeEdge, kGXHitFillHandle, kGXHitCell},
        {"Both", TRUE, 1, kGXHitRangeEdge, kGXHitFillHandle, kGXHitCell},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        m_grid.m_bHitTestSelEdge = m.edgeFlag;
        Param().m_nSpreadsheetFillMode = m.fillMode;
        EXPECT_EQ(Hit(46, 40), m.edge);      // 4 px inside the left edge
        EXPECT_EQ(Hit(47, 40), m.inside);    // 5 px inside
        EXPECT_EQ(Hit(178, 59), m.corner);   // 4 px from the bottom-right corner both ways
        EXPECT_EQ(Hit(80, 40), m.inside);
    }
}

// Whole-row blocks have no left or right edge and whole-column blocks no top or bottom edge;
// with the whole table selected only the corner header cell has edges.
TEST_F(GXGridCoreSelection, EdgesOfWholeRowColumnAndTableBlocks)
{
    m_grid.m_bHitTestSelEdge = TRUE;
    struct Case
    {
        const char* name;
        CGXRange block;
        int x, y;
        int code;
    };
    const Case cases[] = {
        {"RowsTopEdge", CGXRange().SetWholeRows(2, 3), 80, 35, kGXHitRangeEdge},
        {"RowsBottomEdge", CGXRange().SetWholeRows(2, 3), 80, 61, kGXHitRangeEdge},
        {"RowsNoLeftEdge", CGXRange().SetWholeRows(2, 3), 44, 40, kGXHitCell},
        {"ColsLeftEdge", CGXRange().SetWholeCols(1, 2), 44, 100, kGXHitRangeEdge},
        {"ColsRightEdge", CGXRange().SetWholeCols(1, 2), 180, 100, kGXHitRangeEdge},
        {"ColsNoTopEdge", CGXRange().SetWholeCols(1, 2), 80, 20, kGXHitCell},
        {"TableCornerHeader", CGXRange().SetWholeTable(), 2, 10, kGXHitRangeEdge},
        {"TableCornerHeaderMiddle", CGXRange().SetWholeTable(), 20, 10, kGXHitHeader},
        {"TableNoEdgeElsewhere", CGXRange().SetWholeTable(), 44, 20, kGXHitCell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Param().m_SelRects.DeleteAll();
        Select(c.block);
        EXPECT_EQ(Hit(c.x, c.y), c.code);
    }
}

// With nothing selected, the block is the covered range of the cell when it starts at the
// current cell: rows 4..5, columns 2..3 (x 112..252, y 63..93).
TEST_F(GXGridCoreSelection, WithNothingSelectedTheCurrentCellsCoveredRangeHasEdges)
{
    auto* covered = new CFakeCoveredCells;
    m_grid.m_pCoveredCellsImp = covered;
    m_grid.AddToDeleteList(covered);
    Param().m_nSpreadsheetFillMode = 1;
    struct Case
    {
        const char* name;
        ROWCOL row, col;
        int x, y;
        int code;
    };
    const Case cases[] = {
        {"CurrentAtItsStart_LeftEdge", 4, 2, 114, 70, kGXHitRangeEdge},
        {"CurrentAtItsStart_Handle", 4, 2, 250, 91, kGXHitFillHandle},
        {"CurrentAtItsStart_Inside", 4, 2, 150, 70, kGXHitCell},
        {"CurrentElsewhere", 1, 1, 114, 70, kGXHitCell},
        {"UncoveredCell", 3, 1, 44, 55, kGXHitCell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid.StoreCurrentCell(TRUE, c.row, c.col);
        EXPECT_EQ(Hit(c.x, c.y), c.code);
    }
}

// Row boundaries follow the row-resize word as column boundaries follow theirs; a hidden row
// gives code 8, and left of two hidden columns the nearest visible one answers.
TEST_F(GXGridCoreSelection, RowBoundariesAndHiddenRowsAndColumns)
{
    struct Case
    {
        const char* name;
        WORD rowWord;
        int x, y;
        int code;
        ROWCOL row, col;
    };
    ASSERT_TRUE(m_grid.StoreRowHeight(3, 0));    // row 4 now starts at y 48
    ASSERT_TRUE(m_grid.StoreColWidth(2, 0));
    ASSERT_TRUE(m_grid.StoreColWidth(3, 0));     // column 4 now starts at x 112
    const WORD headersKept = kGXTrackDefault | kGXTrackNoHeaders;
    const WORD inside = kGXTrackDefault | kGXTrackInside;
    const Case cases[] = {
        {"HiddenRowBelowLine", kGXTrackDefault, 10, 51, kGXHitHiddenRow, 3, 0},
        {"HiddenRowJustBelowLine", kGXTrackDefault, 10, 49, kGXHitRowBoundary, 2, 0},
        {"HeaderRowBoundaryRefusedByBit8", headersKept, 10, 16, kGXHitHeader, 0, 0},
        {"FirstDataRowTopRefusedByBit8", headersKept, 10, 20, kGXHitHeader, 1, 0},
        {"SecondDataRowTopAllowedWithBit8", headersKept, 10, 35, kGXHitRowBoundary, 1, 0},
        {"RowBoundaryInDataNeedsBit4", kGXTrackDefault, 60, 31, kGXHitCell, 1, 1},
        {"RowBoundaryInDataWithBit4", inside, 60, 31, kGXHitRowBoundary, 1, 1},
        {"TwoHiddenColumnsNearestVisible", kGXTrackDefault, 110, 5, kGXHitColBoundary, 0, 1},
        {"RightOfTwoHiddenColumns", kGXTrackDefault, 115, 5, kGXHitHiddenCol, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Param().m_wAllowTrackRowHeight = c.rowWord;
        ROWCOL row = 77;
        ROWCOL col = 77;
        EXPECT_EQ(Hit(c.x, c.y, &row, &col), c.code);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
    }
}

// The column-header cursor: 20195 (the arrow standing in) only when column selection is
// allowed and not (the column is selected and may be dragged). The row header alike with 20196.
TEST_F(GXGridCoreSelection, HeaderSelectionCursor)
{
    struct Case
    {
        WORD selectionWord;
        bool selected;
        BOOL drag;
        UINT colId, rowId;
    };
    const Case cases[] = {
        {2, false, TRUE, 20195, 0},    {2, false, FALSE, 20195, 0},
        {2, true, FALSE, 20195, 0},    {2, true, TRUE, 0, 0},
        {1, false, TRUE, 0, 20196},    {1, true, TRUE, 0, 0},
        {1, true, FALSE, 0, 20196},    {0, false, FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "word " << c.selectionWord << " selected "
                                        << c.selected << " drag " << c.drag);
        Param().SetSelectionFlags(c.selectionWord);
        Param().SetAllowDragCols(c.drag);
        Param().SetAllowDragRows(c.drag);
        Param().m_SelRects.DeleteAll();
        if (c.selected) {
            Select(CGXRange().SetWholeCols(1, 2));
            Select(CGXRange().SetWholeRows(2, 3));
        }
        ASSERT_TRUE(m_grid.UpdateCursorShape(CPoint(50, 5)));    // header of column 1
        EXPECT_EQ(m_grid.m_cursorId, c.colId);
        if (c.colId != 0) {
            EXPECT_EQ(m_grid.m_cursorSystem, IDC_ARROW);
        }
        ASSERT_TRUE(m_grid.UpdateCursorShape(CPoint(10, 40)));    // header of row 2
        EXPECT_EQ(m_grid.m_cursorId, c.rowId);
    }
}

// A view that eats its activating click shows special cursors only while it is the active
// view; a grid that is no view is not affected.
TEST_F(GXGridCoreSelection, EatingTheActivatingClickHidesSpecialCursorsOutsideTheActiveView)
{
    struct Case
    {
        const char* name;
        BOOL eat, view;
        UINT id;
    };
    const Case cases[] = {
        {"Plain", FALSE, FALSE, 20195},
        {"PlainView", FALSE, TRUE, 20195},
        {"EatingWindow", TRUE, FALSE, 20195},
        {"EatingInactiveView", TRUE, TRUE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Param().m_bEatFirstMouseClick = c.eat;
        m_grid.m_bIsViewContext = c.view;
        ASSERT_TRUE(m_grid.UpdateCursorShape(CPoint(50, 5)));
        EXPECT_EQ(m_grid.m_cursorId, c.id);
    }
    m_grid.m_bIsViewContext = FALSE;
}

// Whole rows 2..3 and 5..5 give the rows 2, 3, 5; columns alike.
TEST_F(GXGridCoreSelection, SelectedRowAndColumnLists)
{
    Select(CGXRange().SetWholeRows(2, 3));
    Select(CGXRange().SetWholeRows(5, 5));
    CDWordArray rows;
    ASSERT_EQ(m_grid.GetSelectedRowList(rows, TRUE, FALSE), 3u);
    EXPECT_EQ(rows[0], 2u);
    EXPECT_EQ(rows[1], 3u);
    EXPECT_EQ(rows[2], 5u);

    Param().m_SelRects.DeleteAll();
    Select(CGXRange().SetWholeCols(4, 4));
    Select(CGXRange().SetWholeCols(1, 2));
    CDWordArray cols;
    ASSERT_EQ(m_grid.GetSelectedColList(cols, TRUE, FALSE), 3u);
    EXPECT_EQ(cols[0], 1u);
    EXPECT_EQ(cols[1], 2u);
    EXPECT_EQ(cols[2], 4u);

    // Nothing selected: the current cell's row and column, when asked for.
    Param().m_SelRects.DeleteAll();
    m_grid.StoreCurrentCell(TRUE, 7, 3);
    ASSERT_EQ(m_grid.GetSelectedColList(cols, FALSE, TRUE), 1u);
    EXPECT_EQ(cols[0], 3u);
    EXPECT_EQ(m_grid.GetSelectedColList(cols, FALSE, FALSE), 0u);
    ASSERT_EQ(m_grid.GetSelectedRowList(rows, FALSE, TRUE), 1u);
    EXPECT_EQ(rows[0], 7u);
}

TEST_F(GXGridCoreSelection, CopySelectionRangeList)
{
    struct Case
    {
        const char* name;
        bool selected;
        bool current;
        BOOL add;
        BOOL result;
        std::vector<CGXRange> expected;
    };
    const std::vector<Case> cases = {
        {"NothingSelectedAddsTheCurrentCell", false, true, TRUE, TRUE, {CGXRange(7, 3)}},
        {"NothingSelectedNotAsked", false, true, FALSE, FALSE, {}},
        {"NothingSelectedNoCurrentCell", false, false, TRUE, FALSE, {}},
        {"SelectionCopiedHeadFirst", true, true, TRUE, TRUE,
         {CGXRange(2, 1, 3, 2), CGXRange().SetWholeRows(5, 5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Param().m_SelRects.DeleteAll();
        if (c.selected) {
            Select(CGXRange(2, 1, 3, 2));
            Select(CGXRange().SetWholeRows(5, 5));
        }
        m_grid.StoreCurrentCell(c.current ? TRUE : FALSE, 7, 3);
        CGXRangeList target;
        target.AddTail(new CGXRange(9, 9));    // left over: must go
        EXPECT_EQ(m_grid.CopySelectionRangeList(target, c.add), c.result);
        ASSERT_EQ(static_cast<size_t>(target.GetCount()), c.expected.size());
        POSITION pos = target.GetHeadPosition();
        for (const CGXRange& range : c.expected)
            EXPECT_EQ(*target.GetNext(pos), range);
    }
    // The copies are the target's own.
    EXPECT_EQ(Param().m_SelRects.GetCount(), 2);
}

TEST_F(GXGridCoreSelection, FindCellInRangeList)
{
    CGXRangeList list;
    list.AddTail(new CGXRange(2, 1, 3, 2));
    list.AddTail(new CGXRange(CGXRange().SetWholeCols(5, 5)));
    struct Case
    {
        ROWCOL row, col;
        BOOL found;
    };
    const Case cases[] = {{2, 1, TRUE}, {3, 2, TRUE}, {4, 2, FALSE},
                          {9, 5, TRUE}, {1, 4, FALSE}, {0, 0, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        EXPECT_EQ(m_grid.FindCellInRangeList(c.row, c.col, list), c.found);
    }
}

TEST_F(GXGridCoreSelection, SelectionHookHearsEveryChange)
{
    CGXRange range(2, 2);
    EXPECT_TRUE(m_grid.CallSelectionHook(&range, TRUE, FALSE));
    EXPECT_TRUE(m_grid.CallSelectionHook(nullptr, FALSE, TRUE));
    ASSERT_EQ(m_grid.m_hooked.size(), 2u);
    EXPECT_EQ(m_grid.m_hooked[0].range, &range);
    EXPECT_TRUE(m_grid.m_hooked[0].dragging);
    EXPECT_FALSE(m_grid.m_hooked[0].key);
    EXPECT_EQ(m_grid.m_hooked[1].range, nullptr);
    EXPECT_TRUE(m_grid.m_hooked[1].key);
    EXPECT_TRUE(m_grid.CanChangeSelection(2, 2, MK_LBUTTON, CPoint(80, 40)));
}

// With highlighted headers every data row's and column's header repaints after a change.
TEST_F(GXGridCoreSelection, SelectionChangeRepaintsHighlightedHeaders)
{
    CGXRange range(2, 2);
    m_grid.RedrawSelectionChange(&range, FALSE, FALSE);
    EXPECT_TRUE(m_grid.m_redrawn.empty());

    Param().m_bHighlightSelectedHeaders = TRUE;
    Param().m_nHeaderRows = 1;    // rows 0 and 1 are headers, column 0 alone
    m_grid.RedrawSelectionChange(&range, FALSE, FALSE);
    ASSERT_EQ(m_grid.m_redrawn.size(), 2u);
    const auto& rows = m_grid.m_redrawn[0];    // row headers of rows 2..10
    EXPECT_EQ(rows.top, 2u);
    EXPECT_EQ(rows.left, 0u);
    EXPECT_EQ(rows.bottom, 10u);
    EXPECT_EQ(rows.right, 0u);
    const auto& cols = m_grid.m_redrawn[1];    // column headers of columns 1..6
    EXPECT_EQ(cols.top, 0u);
    EXPECT_EQ(cols.left, 1u);
    EXPECT_EQ(cols.bottom, 1u);
    EXPECT_EQ(cols.right, 6u);
    for (const auto& r : m_grid.m_redrawn) {
        EXPECT_EQ(r.flags, 2u);
        EXPECT_TRUE(r.hint);
    }
}

namespace {

// Counts its deletion and records the ranges of the fill it is asked for.
class CFakeFill : public CGXAbstractGridExcelLikeFillImp
{
public:
    explicit CFakeFill(int& deleted) : m_deleted(deleted) {}
    ~CFakeFill() override { ++m_deleted; }
    void FillRange(CGXGridCore*, const CGXRange& rgStart, const CGXRange& rgProposed) override
    {
        m_start = rgStart;
        m_proposed = rgProposed;
    }
    void SelectFilledRange(CGXGridCore*, const CGXRange&) override {}
    int& m_deleted;
    CGXRange m_start, m_proposed;
};

} // namespace

// The fill feature gets the starting block first; only an owned one is freed with the grid.
TEST(GXGridCoreFill, FeatureSlotOwnershipAndArgumentOrder)
{
    CGridLibraryScope library;
    for (BOOL own : {TRUE, FALSE}) {
        SCOPED_TRACE(own ? "owned" : "borrowed");
        int deleted = 0;
        auto* fill = new CFakeFill(deleted);
        {
            CGridTestHost grid;
            grid.SetExcelLikeFillImp(fill, own);
            grid.FillRange(CGXRange(2, 1, 6, 1), CGXRange(2, 1, 3, 1));
            EXPECT_EQ(fill->m_start, CGXRange(2, 1, 3, 1));
            EXPECT_EQ(fill->m_proposed, CGXRange(2, 1, 6, 1));
        }
        EXPECT_EQ(deleted, own ? 1 : 0);
        if (!own)
            delete fill;
    }
}

namespace {

// Answers SelectRange with a set value and counts the calls.
class CFakeSelectRange : public CGXAbstractGridUserSelectRangeImp
{
public:
    BOOL MoveCurrentCellOrSelection(CGXGridCore*, GXDirection, UINT) override { return FALSE; }
    void SetSelection(CGXGridCore*, const CGXRange&, BOOL, BOOL) override {}
    BOOL StoreSelection(CGXGridCore*, const CGXRange&, BOOL) override { return FALSE; }
    void UpdateSelection(CGXGridCore*, const CGXRange*, const CGXRangeList&, BOOL) override {}
    BOOL SelectRange(CGXGridCore*, POSITION, ROWCOL, ROWCOL, ROWCOL, ROWCOL) override
    {
        ++m_calls;
        return m_answer;
    }
    void UpdateRangeChange(CGXGridCore*, POSITION, ROWCOL, ROWCOL, ROWCOL, ROWCOL,
                           BOOL) override
    {
    }
    void InvertSelection(CGXGridCore*, BOOL) override {}
    int m_calls = 0;
    BOOL m_answer = FALSE;
};

} // namespace

// With the selection following the current cell, a block that meets the current cell's
// covered range (rows 4..5, columns 2..3) is kept without asking the feature.
TEST_F(GXGridCoreSelection, SelectRangeKeepsABlockMeetingTheCurrentCoveredCell)
{
    auto* covered = new CFakeCoveredCells;
    m_grid.m_pCoveredCellsImp = covered;
    m_grid.AddToDeleteList(covered);
    struct Case
    {
        const char* name;
        bool feature;
        BOOL follows;
        ROWCOL currentRow, currentCol;
        CGXRange block;
        BOOL result;
        int calls;
    };
    const Case cases[] = {
        {"MeetsCovered", true, TRUE, 4, 2, CGXRange(5, 3, 7, 6), TRUE, 0},
        {"BesideCovered", true, TRUE, 4, 2, CGXRange(6, 1, 7, 6), FALSE, 1},
        {"NotFollowing", true, FALSE, 4, 2, CGXRange(5, 3, 7, 6), FALSE, 1},
        {"CurrentCellUncovered", true, TRUE, 1, 1, CGXRange(1, 1, 2, 2), FALSE, 1},
        {"NoFeatureMeets", false, TRUE, 4, 2, CGXRange(1, 1, 4, 2), TRUE, 0},
        {"NoFeatureBeside", false, TRUE, 4, 2, CGXRange(1, 4, 3, 6), FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeSelectRange feature;
        m_grid.m_pUserSelectRangeImp = c.feature ? &feature : nullptr;
        Param().SetSelectionFollowsCurrentCell(c.follows);
        m_grid.StoreCurrentCell(TRUE, c.currentRow, c.currentCol);
        EXPECT_EQ(m_grid.SelectRange(nullptr, c.block.top, c.block.left, c.block.bottom,
                                     c.block.right),
                  c.result);
        EXPECT_EQ(feature.m_calls, c.calls);
        m_grid.m_pUserSelectRangeImp = nullptr;
    }
}
