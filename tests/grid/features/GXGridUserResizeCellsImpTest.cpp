// Resizing rows and columns the way a user does it: real mouse and key events on the grid
// window. Columns are 50 pixels wide (column c from 50c to 50c + 50), rows 20 high, so column
// 3's right boundary lies at x 200 and a drag of it to x 150 + w leaves it w pixels wide.

#include "grid/features/GXGridUserResizeCellsImp.h"

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "grid/features/GXDragLineWnd.h"
#include "tests/grid/features/SizedGridFixture.h"
#include "tests/support/PaintSpy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grid_features_test {
namespace {

// Column 3's right boundary in the header row, and the point that makes it w pixels wide.
const CPoint kCol3Edge(200, 10);
CPoint Col3Width(int w)
{
    return CPoint(150 + w, 10);
}

class GXGridUserResizeCells : public CSizedGridFixture
{
protected:
    void SetUp() override
    {
        CSizedGridFixture::SetUp();
        ASSERT_NE(m_grid->m_pUserResizeCellsImp, nullptr);
    }
    std::vector<int> Widths(ROWCOL first, ROWCOL last)
    {
        std::vector<int> widths;
        for (ROWCOL col = first; col <= last; ++col)
            widths.push_back(m_grid->GetColWidth(col));
        return widths;
    }
    void SelectCols(std::initializer_list<std::pair<ROWCOL, ROWCOL>> blocks)
    {
        for (const auto& [first, last] : blocks)
            m_grid->GetParam()->m_SelRects.AddTail(
                new CGXRange(CGXRange().SetWholeCols(first, last)));
    }
    void SetColWord(WORD word) { m_grid->GetParam()->SetColResizeFlags(word); }
};

// Within 4 pixels of a boundary the press resizes; over a hidden column's place the side the
// point lies on decides between the visible neighbour (1) and the hidden column (7). Only
// header cells resize with the default word, which leaves bit 4 clear.
TEST_F(GXGridUserResizeCells, HitZonesAroundBoundaries)
{
    InstallSetHideCells()->StoreHideCol(m_grid.get(), 3, TRUE);
    m_grid->Redraw();
    // Column 3 hidden: columns 4.. move 50 pixels left, column 4 starts at x 150.
    struct Case
    {
        const char* name;
        CPoint point;
        int hit;
        ROWCOL row, col;
    };
    const Case cases[] = {
        {"col 1's right edge", CPoint(100, 10), kGXHitColBoundary, 0, 1},
        {"4 px left of it", CPoint(96, 10), kGXHitColBoundary, 0, 1},
        {"4 px right of it", CPoint(104, 10), kGXHitColBoundary, 0, 1},
        {"5 px left: the header cell", CPoint(95, 10), kGXHitHeader, 0, 1},
        {"5 px right: the next header", CPoint(105, 10), kGXHitHeader, 0, 2},
        {"data row: no zone without bit 4", CPoint(100, 30), kGXHitCell, 1, 2},
        {"hidden 3, 2 px right of col 4's left edge", CPoint(152, 10), kGXHitColBoundary, 0, 2},
        {"hidden 3, 3 px right of col 4's left edge", CPoint(153, 10), kGXHitHiddenCol, 0, 3},
        {"row 1's bottom edge in the header column", CPoint(25, 40), kGXHitRowBoundary, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ROWCOL row = 0;
        ROWCOL col = 0;
        EXPECT_EQ(m_grid->HitTest(c.point, &row, &col), c.hit);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
    }
}

// Dragged to nothing the column hides; a double click on the boundary where it was shows it
// again at the width it had, each one undo step.
TEST_F(GXGridUserResizeCells, DragToZeroHidesAndDoubleClickBringsItBack)
{
    InstallSetHideCells();
    Drag(kCol3Edge, {Col3Width(20), Col3Width(0)});
    EXPECT_TRUE(m_grid->IsColHidden(3));
    EXPECT_EQ(m_grid->GetColWidth(3), 0);
    EXPECT_EQ(UndoSteps(), 1);

    // Column 2 now ends where column 4 begins (x 150): its right edge stands for the run.
    DoubleClick(CPoint(149, 10));
    EXPECT_FALSE(m_grid->IsColHidden(3));
    EXPECT_EQ(m_grid->GetColWidth(3), 50);
    EXPECT_EQ(UndoSteps(), 2);
}

// Without a hiding feature the core's HideCols refuses: the column keeps its width and no
// undo step is recorded.
TEST_F(GXGridUserResizeCells, DragToZeroWithoutHidingChangesNothing)
{
    m_grid->m_pHideCellsImp = nullptr;
    Drag(kCol3Edge, {Col3Width(0)});
    EXPECT_EQ(m_grid->GetColWidth(3), 50);
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_FALSE(m_grid->m_bResizeRunning);
}

// A line that ends within a pixel of its start, or beyond the window's far edge (where it
// snaps back), changes nothing.
TEST_F(GXGridUserResizeCells, DragsThatEndNearTheStartChangeNothing)
{
    struct Case
    {
        const char* name;
        std::vector<CPoint> moves;
    };
    const Case cases[] = {
        {"one pixel and back", {CPoint(201, 10), CPoint(200, 10)}},
        {"one pixel", {CPoint(201, 10)}},
        {"beyond the far edge", {Col3Width(90), CPoint(399, 10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND hwnd = m_grid->GetSafeHwnd();
        user_input::LeftPress(hwnd, OnScreen(kCol3Edge));
        for (CPoint point : c.moves)
            user_input::MouseMove(hwnd, OnScreen(point), true);
        user_input::LeftRelease(hwnd, OnScreen(c.moves.back()));
        AfxPumpPendingMessages();
        ForgetPress();
        EXPECT_EQ(m_grid->GetColWidth(3), 50);
        EXPECT_EQ(UndoSteps(), 0);
    }
}

// The new width goes to every selected whole-column interval the column belongs to, one undo
// step per interval; a column outside the selection changes alone; a selected table takes it
// as its default width.
TEST_F(GXGridUserResizeCells, SelectedWholeColumnsTakeTheNewWidth)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<ROWCOL, ROWCOL>> selected;
        ROWCOL dragged;
        std::vector<int> widths;    // columns 1..6
        INT_PTR steps;
        int defaultWidth;
    };
    const Case cases[] = {
        {"2-4, drag 3", {{2, 4}}, 3, {50, 90, 90, 90, 50, 50}, 1, 50},
        {"2 and 4-5, drag 4", {{2, 2}, {4, 5}}, 4, {50, 90, 50, 90, 90, 50}, 2, 50},
        {"2-4, drag 5 outside", {{2, 4}}, 5, {50, 50, 50, 50, 90, 50}, 1, 50},
        {"the table, drag 3: the default width", {{0, 0}}, 3, {90, 90, 90, 90, 90, 90}, 1,
         90},
    };
    CGXGridParam* param = m_grid->GetParam();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        param->EnableUndo(FALSE);
        m_grid->SetColWidth(1, 6, -1);
        param->EnableUndo(TRUE);
        param->m_SelRects.DeleteAll();
        for (const auto& [first, last] : c.selected) {
            if (first == 0)
                param->m_SelRects.AddTail(new CGXRange(CGXRange().SetWholeTable()));
            else
                SelectCols({{first, last}});
        }
        const INT_PTR before = UndoSteps();
        const int left = 50 * static_cast<int>(c.dragged);
        Drag(CPoint(left + 50, 10), {CPoint(left + 70, 10), CPoint(left + 90, 10)});
        EXPECT_EQ(Widths(1, 6), c.widths);
        EXPECT_EQ(UndoSteps() - before, c.steps);
        EXPECT_EQ(m_grid->GetDefaultColWidth(), c.defaultWidth);
    }
}

// The width a drag to 10 or 90 pixels leaves, as the word, the minimum and the end hook
// allow it.
TEST_F(GXGridUserResizeCells, DraggedWidthKeepsToTheLimits)
{
    struct Case
    {
        const char* name;
        WORD word;
        int minimum;
        BOOL allowEnd;
        CPoint press;
        int to;
        ROWCOL col;
        int width;
    };
    const Case cases[] = {
        {"to 90", 178, 0, TRUE, kCol3Edge, 90, 3, 90},
        {"to 10 with a minimum of 30", 178, 30, TRUE, kCol3Edge, 10, 3, 30},
        {"refused at the end", 178, 0, FALSE, kCol3Edge, 90, 3, 50},
        {"header column with bit 8: no zone", 178 | 8, 0, TRUE, CPoint(50, 10), 90, 0, 50},
        {"header column without bit 8", 178, 0, TRUE, CPoint(50, 10), 90, 0, 90},
    };
    CGXGridParam* param = m_grid->GetParam();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        param->EnableUndo(FALSE);
        m_grid->SetColWidth(0, 6, 50);
        param->EnableUndo(TRUE);
        SetColWord(c.word);
        param->m_nMinTrackColWidth = c.minimum;
        m_grid->m_bAllowEndResize = c.allowEnd;
        const int left = c.col == 0 ? 0 : 150;
        Drag(c.press, {CPoint(left + 40, 10), CPoint(left + c.to, 10)});
        EXPECT_EQ(m_grid->GetColWidth(c.col), c.width);
    }
}

// Header-live (the default word): while dragging only the header row repaints, from the
// column on, at the new width; the column's width itself stays until the release.
TEST_F(GXGridUserResizeCells, HeaderLiveDragRepaintsOnlyTheHeaders)
{
    CPaintSpyHook spy(m_grid->GetSafeHwnd());
    const HWND hwnd = m_grid->GetSafeHwnd();
    user_input::LeftPress(hwnd, OnScreen(kCol3Edge));
    m_grid->UpdateWindow();
    spy.Clear();
    user_input::MouseMove(hwnd, OnScreen(Col3Width(90)), true);
    AfxPumpPendingMessages();
    ASSERT_EQ(spy.Paints().size(), 1u);
    EXPECT_EQ(CRect(BoundsOf(spy.Paints()[0])), CRect(150, 0, 400, 20));
    EXPECT_EQ(m_grid->GetColWidth(3), 50);
    LONG units = 0;
    EXPECT_FALSE(m_grid->GetParam()->m_ColWidths.Lookup(3, units));
    user_input::LeftRelease(hwnd, OnScreen(Col3Width(90)));
    AfxPumpPendingMessages();
    EXPECT_EQ(m_grid->GetColWidth(3), 90);
    EXPECT_EQ(UndoSteps(), 1);
}

// Bit 1: a data column's boundary sets the default width; columns without their own width
// follow, a column with its own keeps it.
TEST_F(GXGridUserResizeCells, DefaultWidthWordMovesEveryColumnWithoutItsOwnWidth)
{
    CGXGridParam* param = m_grid->GetParam();
    param->EnableUndo(FALSE);
    m_grid->SetColWidth(5, 5, 60);
    param->EnableUndo(TRUE);
    SetColWord(179);
    Drag(kCol3Edge, {Col3Width(90)});
    EXPECT_EQ(m_grid->GetDefaultColWidth(), 90);
    EXPECT_EQ(Widths(1, 6), (std::vector<int>{90, 90, 90, 90, 60, 90}));
    EXPECT_EQ(UndoSteps(), 1);
}

// Live mode: the width follows the mouse; Escape (cancel mode) puts the starting width back
// and records nothing.
TEST_F(GXGridUserResizeCells, EscapeDuringALiveDragRestoresTheStartingWidth)
{
    SetColWord(258);
    m_grid->SetFocus();
    const HWND hwnd = m_grid->GetSafeHwnd();
    user_input::LeftPress(hwnd, OnScreen(kCol3Edge));
    user_input::MouseMove(hwnd, OnScreen(Col3Width(90)), true);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_grid->GetColWidth(3), 90) << "live: stored while dragging";

    user_input::Key(hwnd, VK_ESCAPE);
    AfxPumpPendingMessages();
    EXPECT_FALSE(m_grid->m_bResizeRunning);
    EXPECT_EQ(m_grid->GetColWidth(3), 50);
    LONG units = 0;
    EXPECT_FALSE(m_grid->GetParam()->m_ColWidths.Lookup(3, units))
        << "the column had no width of its own and has none again";
    user_input::LeftRelease(hwnd, OnScreen(Col3Width(90)));
    AfxPumpPendingMessages();
    EXPECT_EQ(m_grid->GetColWidth(3), 50);
    EXPECT_EQ(UndoSteps(), 0);
}

// With bit 16 clear the press repaints the resized column's header (the header marking then
// draws it marked from the resize state); with the default word nothing is repainted.
TEST_F(GXGridUserResizeCells, PressMarksTheResizedHeaderUnlessBit16)
{
    struct Case
    {
        const char* name;
        WORD word;
        BOOL marked;
    };
    const Case cases[] = {{"178", 178, FALSE}, {"162: bit 16 clear", 162, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetColWord(c.word);
        CPaintSpyHook spy(m_grid->GetSafeHwnd());
        const HWND hwnd = m_grid->GetSafeHwnd();
        user_input::LeftPress(hwnd, OnScreen(kCol3Edge));
        m_grid->UpdateWindow();
        const CGXGridCore::ResizeState& state = m_grid->GetResizeState();
        EXPECT_TRUE(m_grid->m_bResizeRunning);
        EXPECT_EQ(state.nWhat, 2);
        EXPECT_EQ(state.nCol, 3u);
        EXPECT_EQ(state.bMarkHeader, c.marked);
        if (c.marked) {
            ASSERT_EQ(spy.Paints().size(), 1u);
            EXPECT_EQ(CRect(BoundsOf(spy.Paints()[0])), CRect(150, 0, 200, 20));
        } else {
            EXPECT_TRUE(spy.Paints().empty());
        }
        user_input::LeftRelease(hwnd, OnScreen(kCol3Edge));
        AfxPumpPendingMessages();
        ForgetPress();
    }
}

// The tracking line is inverted into the grid while dragging (bit 64 clear), inverted away
// when it moves on and at the release. The probes lie in row 5 of columns 4 and 5, white
// before the drag.
TEST_F(GXGridUserResizeCells, TrackingLineIsInvertedAndTakenAway)
{
    const COLORREF white = Pixel(240, 110);
    ASSERT_EQ(Pixel(260, 110), white);
    const COLORREF inverted = white ^ 0xFFFFFFu;
    const HWND hwnd = m_grid->GetSafeHwnd();
    user_input::LeftPress(hwnd, OnScreen(kCol3Edge));
    user_input::MouseMove(hwnd, OnScreen(Col3Width(90)), true);
    AfxPumpPendingMessages();
    EXPECT_EQ(Pixel(240, 110), inverted) << "the line at x 240";
    EXPECT_EQ(Pixel(241, 110), white) << "one pixel wide";
    user_input::MouseMove(hwnd, OnScreen(Col3Width(110)), true);
    AfxPumpPendingMessages();
    EXPECT_EQ(Pixel(240, 110), white) << "the old line inverted away";
    EXPECT_EQ(Pixel(260, 110), inverted);
    user_input::LeftRelease(hwnd, OnScreen(Col3Width(110)));
    AfxPumpPendingMessages();
    EXPECT_EQ(m_grid->GetColWidth(3), 110);
    EXPECT_NE(Pixel(261, 110), inverted) << "inside column 4, repainted";
}

// With vertical grid lines shown and bit 32 clear a drag-line window stands for the line: a
// hidden child made at the press and shown over the line, moved with it, gone at the release.
TEST_F(GXGridUserResizeCells, DragLineWindowFollowsTheLine)
{
    SetColWord(178 & ~32);
    const HWND hwnd = m_grid->GetSafeHwnd();
    user_input::LeftPress(hwnd, OnScreen(kCol3Edge));
    user_input::MouseMove(hwnd, OnScreen(Col3Width(90)), true);
    AfxPumpPendingMessages();
    const CGXGridCore::ResizeState& state = m_grid->GetResizeState();
    ASSERT_NE(state.pDragLineWnd, nullptr);
    auto* line = dynamic_cast<CGXDragLineWnd*>(state.pDragLineWnd.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(::GetParent(line->GetSafeHwnd()), hwnd);
    EXPECT_TRUE(line->IsWindowVisible());
    EXPECT_TRUE(line->m_bGridLine);
    EXPECT_EQ(line->m_nOrientation, 1);
    CRect rect;
    line->GetWindowRect(&rect);
    m_grid->ScreenToClient(&rect);
    // Header-live: from below the header row to the bottom of the grid rectangle.
    EXPECT_EQ(rect, CRect(240, 20, 241, 300));
    user_input::LeftRelease(hwnd, OnScreen(Col3Width(90)));
    AfxPumpPendingMessages();
    EXPECT_EQ(state.pDragLineWnd, nullptr);
    EXPECT_EQ(m_grid->GetColWidth(3), 90);
}

// Rows resize the same way from the header column: row 2's bottom boundary lies at y 60.
TEST_F(GXGridUserResizeCells, RowBoundaryDragSetsTheRowHeight)
{
    Drag(CPoint(25, 60), {CPoint(25, 75), CPoint(25, 70)});
    EXPECT_EQ(m_grid->GetRowHeight(2), 30);
    EXPECT_EQ(m_grid->GetRowHeight(3), 20);
    EXPECT_EQ(UndoSteps(), 1);
    ASSERT_TRUE(m_grid->Undo());
    EXPECT_EQ(m_grid->GetRowHeight(2), 20);
}

// A double click on a visible column's boundary gives it back the default width.
TEST_F(GXGridUserResizeCells, DoubleClickResetsAColumnToTheDefaultWidth)
{
    CGXGridParam* param = m_grid->GetParam();
    param->EnableUndo(FALSE);
    m_grid->SetColWidth(3, 3, 80);
    param->EnableUndo(TRUE);
    DoubleClick(CPoint(230, 10));
    EXPECT_EQ(m_grid->GetColWidth(3), 50);
    LONG units = 0;
    EXPECT_FALSE(param->m_ColWidths.Lookup(3, units));
}

} // namespace
} // namespace grid_features_test
