// Dragging selected rows and columns by their headers with real mouse events on a grid
// window: where the block lands, what a drop refuses, and presses that are left to the
// selection.

#include "grid/features/GXGridUserDragSelectRangeImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXGridWnd.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/support/GridTestControl.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/PaintSpy.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Drags selected blocks by their headers through mouse input on a shown grid, then checks the
// order of the cells, the undo count and the drag line. The selection goes straight into the
// grid's parameter object, and a test then presses, moves and releases at points worked out from
// the current cell layout. The feature object and the grid's flags are read between those steps,
// because the press decides whether a drag runs and the release carries out the drop. The last
// test calls the row move directly and looks at what it repaints.
constexpr UINT kIdGrid = 100;

// A grid window whose drop hook refuses one row.
class CDropGrid : public CGXGridWnd
{
public:
    // The default 0 refuses no data row, so a test has to set the field before it drags.
    BOOL CanDropMovedRows(ROWCOL nRow) override { return nRow != m_nRefusedRow; }
    ROWCOL m_nRefusedRow = 0;
};

// 8 rows of 20 px and 4 columns of 50 px holding "r,c", in a shown frame.
class DragGrid : public testing::Test
{
protected:
    void SetUp() override
    {
        InitGridLibrary();
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Drag", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(0, 0, 420, 320)));
        m_app.m_pMainWnd = m_frame;
        m_grid = std::make_unique<CDropGrid>();
        ASSERT_TRUE(m_grid->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 280), m_frame,
                                   kIdGrid));
        m_grid->Initialize();
        CGridTestControl::RegisterOn(*m_grid);
        CGXGridParam* param = m_grid->GetParam();
        // Undo is off while the grid is filled, so that UndoCount() later counts only what a test
        // does.
        param->EnableUndo(FALSE);
        m_grid->SetRowCount(8);
        m_grid->SetColCount(4);
        m_grid->SetDefaultRowHeight(20);
        m_grid->SetDefaultColWidth(50);
        for (ROWCOL r = 1; r <= 8; ++r)
            for (ROWCOL c = 1; c <= 4; ++c)
                m_grid->SetValueRowCol(r, c, (std::to_string(r) + ',' + std::to_string(c)).c_str());
        param->EnableUndo(TRUE);
        m_grid->InstallMoveRowsCols();
        m_grid->Redraw();
        // Paints the grid now and pumps the queue, so that no first paint is left over to mix with
        // a test's own events.
        m_grid->UpdateWindow();
        AfxPumpPendingMessages();
    }
    // A failed ASSERT can leave a test in mid-drag, so the mouse capture is given up first.
    // Destroying the frame also destroys the grid's child window; the grid object goes after that,
    // and before the library is shut down.
    void TearDown() override
    {
        ::ReleaseCapture();
        m_app.m_pMainWnd = nullptr;
        if (m_frame->GetSafeHwnd() != nullptr)
            m_frame->DestroyWindow();
        AfxPumpPendingMessages();
        m_grid.reset();
        TerminateGridLibrary();
    }

    // Appends a heap copy to the list, with no mouse selection involved. Tests that loop over
    // cases call DeleteAll first, or the ranges would add up.
    void Select(const CGXRange& range)
    {
        m_grid->GetParam()->m_SelRects.AddTail(new CGXRange(range));
    }
    // Row 0 or column 0 gives a header cell. The point is the cell's centre, in the screen
    // coordinates that the mouse helpers are given.
    CPoint Screen(ROWCOL nRow, ROWCOL nCol)
    {
        CPoint at = m_grid->CalcRectFromRange(nRow, nCol, nRow, nCol).CenterPoint();
        m_grid->ClientToScreen(&at);
        return at;
    }
    // Moves to the point before pressing, and pumps so that the effects can be checked on return.
    void Press(CPoint at)
    {
        user_input::MouseMove(m_grid->GetSafeHwnd(), at);
        user_input::LeftPress(m_grid->GetSafeHwnd(), at);
        AfxPumpPendingMessages();
    }
    void MoveTo(CPoint at)
    {
        user_input::MouseMove(m_grid->GetSafeHwnd(), at, true);
        AfxPumpPendingMessages();
    }
    void Release(CPoint at)
    {
        user_input::LeftRelease(m_grid->GetSafeHwnd(), at);
        AfxPumpPendingMessages();
    }
    void Drag(CPoint from, CPoint to)
    {
        Press(from);
        MoveTo(to);
        Release(to);
    }
    // Takes the first character of column 1 in each row: "3,1" gives '3'. This works only while
    // row numbers have one digit.
    std::string RowOrder()
    {
        std::string order;
        for (ROWCOL r = 1; r <= m_grid->GetRowCount(); ++r)
            order += m_grid->GetStoredCellValue(r, 1).GetString()[0];
        return order;
    }
    // Index 2 is the character after the comma, so "1,3" gives '3'.
    std::string ColOrder()
    {
        std::string order;
        for (ROWCOL c = 1; c <= m_grid->GetColCount(); ++c)
            order += m_grid->GetStoredCellValue(1, c).GetString()[2];
        return order;
    }
    // Null if the grid holds no such feature object. The empty argument list tells this apart from
    // the mouse helper of the same name.
    CGXGridUserDragSelectRangeImp* Drag()
    {
        return dynamic_cast<CGXGridUserDragSelectRangeImp*>(m_grid->m_pUserDragSelectRangeImp);
    }
    INT_PTR UndoCount() { return m_grid->GetParam()->m_UndoList.GetCount(); }

    CWinApp m_app{"DragTest"};
    CScriptedUiServices m_ui;
    CFrameWnd* m_frame = nullptr;
    std::unique_ptr<CDropGrid> m_grid;
};

struct DropCase
{
    const char* name;
    ROWCOL dropRow;    // the header the release is over; 9: below the last row
    const char* order;
    // 0 also tells the test that there is nothing to undo.
    INT_PTR undoSteps;
};

// Rows 3..5 dragged by row 4's header. Expected orders worked out by hand.
const DropCase kDropCases[] = {
    {"OnFirstRow", 1, "34512678", 1},
    {"JustAfterTheBlock", 6, "12345678", 0},
    {"InsideTheBlock", 5, "12345678", 0},
    {"OnRowSeven", 7, "12634578", 1},
    {"BelowTheLastRow", 9, "12678345", 1},
};

// Taking 3, 4 and 5 out leaves 12678; putting them before 7 gives 12634578. Before 6 they are
// already in place, so no undo step is expected. The cases share one grid, so each must leave the
// rows in their starting order.
TEST_F(DragGrid, RowBlockLandsBeforeTheTargetRow)
{
    for (const DropCase& c : kDropCases) {
        SCOPED_TRACE(c.name);
        m_grid->GetParam()->m_SelRects.DeleteAll();
        m_grid->GetParam()->EmptyUndoList();
        Select(CGXRange().SetWholeRows(3, 5));
        CPoint target = Screen(std::min<ROWCOL>(c.dropRow, 8), 0);
        if (c.dropRow > 8)
            target.y += 20;    // the middle of where a ninth row would be
        Drag(Screen(4, 0), target);
        EXPECT_FALSE(m_grid->m_bDragMoveRunning);
        EXPECT_EQ(RowOrder(), c.order);
        EXPECT_EQ(UndoCount(), c.undoSteps);
        if (c.undoSteps != 0) {
            // A single Undo has to bring back the whole three-row block, and the next case relies
            // on that order.
            ASSERT_TRUE(m_grid->Undo());
            EXPECT_EQ(RowOrder(), "12345678");
        }
    }
}

TEST_F(DragGrid, ColumnBlockLandsBeforeTheTargetColumn)
{
    Select(CGXRange().SetWholeCols(2, 3));
    // The press is on the block's second column, yet columns 2 and 3 travel together: 2 and 3
    // before 1 gives 2314.
    Drag(Screen(0, 3), Screen(0, 1));
    EXPECT_EQ(ColOrder(), "2314");
    EXPECT_EQ(UndoCount(), 1);
}

TEST_F(DragGrid, LineShowsOverTheGridLineAboveTheTarget)
{
    Select(CGXRange().SetWholeRows(3, 5));
    Press(Screen(4, 0));
    ASSERT_TRUE(m_grid->m_bDragMoveRunning);
    ASSERT_NE(Drag(), nullptr);
    // The kind is already set by the press, before any movement.
    EXPECT_EQ(Drag()->GetDragKind(), CGXGridUserDragSelectRangeImp::kRows);
    MoveTo(Screen(2, 0));
    CWnd* line = Drag()->GetLineWnd();
    ASSERT_NE(line, nullptr);
    CRect rect;
    line->GetWindowRect(&rect);
    // Brings the line's screen rectangle into the grid's client coordinates, where the cell
    // rectangles are.
    m_grid->ScreenToClient(&rect);
    // The last pixel row of row 1, where the line between rows 1 and 2 is drawn.
    const CRect row2 = m_grid->CalcRectFromRange(2, 0, 2, 0);
    EXPECT_EQ(rect.top, row2.top - 1);
    EXPECT_EQ(rect.Height(), 1);
    // The line fills its window from end to end in the line colour.
    const COLORREF color = m_grid->GetParam()->GetProperties()->GetColor(3);
    HDC dc = ::GetDC(line->GetSafeHwnd());
    for (const int x : {0, rect.Width() / 2, rect.Width() - 1})
        EXPECT_EQ(::GetPixel(dc, x, 0), color) << "at x " << x;
    ::ReleaseDC(line->GetSafeHwnd(), dc);
    Release(Screen(2, 0));
    EXPECT_EQ(Drag()->GetLineWnd(), nullptr);
    EXPECT_EQ(RowOrder(), "13452678");
}

TEST_F(DragGrid, RefusedTargetShowsNoLineAndDropsNothing)
{
    // The same drag with row 1 allowed gives 34512678 in the drop table, so only the hook makes
    // the difference here.
    m_grid->m_nRefusedRow = 1;
    Select(CGXRange().SetWholeRows(3, 5));
    Press(Screen(4, 0));
    MoveTo(Screen(1, 0));
    EXPECT_EQ(Drag()->GetLineWnd(), nullptr);
    Release(Screen(1, 0));
    EXPECT_EQ(RowOrder(), "12345678");
    EXPECT_EQ(UndoCount(), 0);
}

// Presses that start no drag go on as the engine tracks any press on a cell (the selection
// feature, when there is one, takes them from there).
TEST_F(DragGrid, PressesThatStartNoDragAreTrackedAsSelection)
{
    struct Case
    {
        const char* name;
        int heldKey;       // 0: none
        ROWCOL row, col;   // the press
        BOOL withMove;
    };
    // Each case breaks one condition for a drag of rows 3 to 5: no key held, a press on a header
    // of the block, and the move feature present.
    const Case cases[] = {
        {"CtrlHeld", VK_CONTROL, 4, 0, TRUE},
        {"ShiftHeld", VK_SHIFT, 4, 0, TRUE},
        {"HeaderOutsideTheBlock", 0, 7, 0, TRUE},
        {"CellInsideTheBlock", 0, 4, 2, TRUE},
        {"WithoutTheMoveFeature", 0, 4, 0, FALSE},
    };
    CGXAbstractGridMoveRowsColsImp* move = m_grid->m_pMoveRowsColsImp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_grid->GetParam()->m_SelRects.DeleteAll();
        Select(CGXRange().SetWholeRows(3, 5));
        m_grid->m_pMoveRowsColsImp = c.withMove ? move : nullptr;
        {
            // Lives to the end of this inner block, so a held key spans the press, the move and
            // the release.
            CHeldKeys keys;
            if (c.heldKey != 0)
                keys.Press(c.heldKey);
            Press(Screen(c.row, c.col));
            EXPECT_FALSE(m_grid->m_bDragMoveRunning);
            EXPECT_EQ(Drag()->GetDragKind(), CGXGridUserDragSelectRangeImp::kNone);
            EXPECT_NE(m_grid->m_nTrackingFlags & 0x01, 0);
            // Row 1 accepts a real drag, so an unchanged order means that no drag began.
            MoveTo(Screen(1, c.col));
            Release(Screen(1, c.col));
        }
        EXPECT_EQ(RowOrder(), "12345678");
        EXPECT_EQ(UndoCount(), 0);
    }
    // The loop uses only EXPECT checks, which don't return, so the pointer is put back even after
    // a failure.
    m_grid->m_pMoveRowsColsImp = move;
}

TEST_F(DragGrid, CancelModeEndsTheDrag)
{
    Select(CGXRange().SetWholeRows(3, 5));
    Press(Screen(4, 0));
    MoveTo(Screen(1, 0));
    ASSERT_NE(Drag()->GetLineWnd(), nullptr);
    m_grid->SendMessage(WM_CANCELMODE);
    AfxPumpPendingMessages();
    EXPECT_FALSE(m_grid->m_bDragMoveRunning);
    EXPECT_EQ(Drag()->GetLineWnd(), nullptr);
    // The button is still down after the cancel; this late release must not drop the block.
    Release(Screen(1, 0));
    EXPECT_EQ(RowOrder(), "12345678");
}

// A move below the top row repaints from the first row it changed down, and nothing above.
TEST_F(DragGrid, MoveRepaintsFromTheFirstRowItChanged)
{
    struct Case
    {
        const char* name;
        ROWCOL from, to, dest;
        ROWCOL firstChanged;
    };
    // Moving down, the block's own first row is the first changed; moving up, the
    // destination is.
    const Case cases[] = {{"Down", 5, 6, 7, 5}, {"Up", 6, 7, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, after the previous case's undo has been painted, so it records
        // this move alone.
        CPaintSpyHook spy(m_grid->GetSafeHwnd());
        ASSERT_TRUE(m_grid->MoveRows(c.from, c.to, c.dest, kGXUpdateNow));
        AfxPumpPendingMessages();
        ASSERT_FALSE(spy.Paints().empty());
        // Starts from the first paint, which is why an empty list stops the test above. The loop
        // then keeps the smallest top.
        RECT bounds = BoundsOf(spy.Paints()[0]);
        for (const CPaintRegion& region : spy.Paints()) {
            const RECT b = BoundsOf(region);
            bounds.top = std::min(bounds.top, b.top);
        }
        // Equality checks both sides: a smaller top means rows above were repainted, a larger one
        // that the first changed row was missed.
        EXPECT_EQ(bounds.top, m_grid->CalcRectFromRange(c.firstChanged, 0, c.firstChanged, 0).top);
        ASSERT_TRUE(m_grid->Undo());
        AfxPumpPendingMessages();
    }
}

} // namespace
