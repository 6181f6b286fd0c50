#pragma once

#include "grid/engine/GXAbstractGridHideCellsImp.h"
#include "grid/engine/GXAbstractCommandFactory.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXGridWnd.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/support/GridTestControl.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include <ostream>

// Rectangles in failure messages as their edges.
inline void PrintTo(const CRect& rect, std::ostream* os)
{
    *os << '(' << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom
        << ')';
}

namespace grid_features_test {

// Hidden rows and columns as a set, shown and hidden through the core's update and undo calls,
// so that the resize feature can be tried with hiding before the real feature is there.
class CSetHideCells : public CGXAbstractGridHideCellsImp
{
public:
    void RemoveRows(CGXGridCore*, ROWCOL, ROWCOL) override {}
    void RemoveCols(CGXGridCore*, ROWCOL, ROWCOL) override {}
    void InsertRows(CGXGridCore*, ROWCOL, ROWCOL) override {}
    void InsertCols(CGXGridCore*, ROWCOL, ROWCOL) override {}
    void MoveRows(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL) override {}
    void MoveCols(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL) override {}
    BOOL HideRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, BOOL bHide, BOOL* abHide,
                  UINT flags, int ctCmd) override
    {
        return Hide(pGrid, m_rows, nFrom, nTo, bHide, abHide, flags, ctCmd, true);
    }
    BOOL IsRowHidden(CGXGridCore*, ROWCOL nRow) override { return m_rows.count(nRow) != 0; }
    BOOL StoreHideRow(CGXGridCore*, ROWCOL nRow, BOOL bHide) override
    {
        return Store(m_rows, nRow, bHide);
    }
    BOOL HideCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, BOOL bHide, BOOL* abHide,
                  UINT flags, int ctCmd) override
    {
        return Hide(pGrid, m_cols, nFrom, nTo, bHide, abHide, flags, ctCmd, false);
    }
    BOOL IsColHidden(CGXGridCore*, ROWCOL nCol) override { return m_cols.count(nCol) != 0; }
    BOOL StoreHideCol(CGXGridCore*, ROWCOL nCol, BOOL bHide) override
    {
        return Store(m_cols, nCol, bHide);
    }

private:
    static BOOL Store(std::set<ROWCOL>& set, ROWCOL n, BOOL bHide)
    {
        if (bHide)
            set.insert(n);
        else
            set.erase(n);
        return TRUE;
    }
    static BOOL Hide(CGXGridCore* pGrid, std::set<ROWCOL>& set, ROWCOL nFrom, ROWCOL nTo,
                     BOOL bHide, BOOL* abHide, UINT flags, int ctCmd, bool rows)
    {
        std::unique_ptr<BOOL[]> old(new BOOL[nTo - nFrom + 1]);
        for (ROWCOL n = nFrom; n <= nTo; ++n) {
            old[n - nFrom] = set.count(n) != 0;
            Store(set, n, abHide != nullptr ? abHide[n - nFrom] : bHide);
        }
        if (rows)
            pGrid->UpdateRowHeights(nFrom, nTo, nullptr, flags, TRUE);
        else
            pGrid->UpdateColWidths(nFrom, nTo, nullptr, flags, TRUE);
        if (pGrid->m_pUndoImp != nullptr && ctCmd != kGXCmdRollback &&
            pGrid->GetParam()->m_bUndoEnabled) {
            CObject* cmd = rows ? pGrid->m_pUndoImp->CreateHideRowsCmd(nFrom, nTo, old.release())
                                : pGrid->m_pUndoImp->CreateHideColsCmd(nFrom, nTo, old.release());
            pGrid->AddCommand(cmd, ctCmd);
        }
        return TRUE;
    }

    std::set<ROWCOL> m_rows;
    std::set<ROWCOL> m_cols;
};

// A grid window whose standard font measures 20 x 10 pixels, so sizes in units convert
// exactly (50 units a pixel of height, 100 of width). It records the header redraws it is
// asked for and passes them on.
class CSizedGridWnd : public CGXGridWnd
{
public:
    int GetFontHeight() override { return 20; }
    int GetFontWidth() override { return 10; }
    void RedrawCellRange(ROWCOL nTopRow, ROWCOL nLeftCol, ROWCOL nBottomRow, ROWCOL nRightCol,
                         UINT flags = kGXInvalidate, BOOL bCreateHint = FALSE) override
    {
        m_redrawn.push_back(CGXRange(nTopRow, nLeftCol, nBottomRow, nRightCol));
        CGXGridCore::RedrawCellRange(nTopRow, nLeftCol, nBottomRow, nRightCol, flags,
                                     bCreateHint);
    }
    BOOL OnEndResizeCol(ROWCOL nCol, int nWidth) override
    {
        return m_bAllowEndResize && CGXGridCore::OnEndResizeCol(nCol, nWidth);
    }
    std::vector<CGXRange> m_redrawn;
    BOOL m_bAllowEndResize = TRUE;
};

// A 400 x 300 grid window, shown, on a parent at the screen's corner, started by the library
// with the registered features: every row 20 pixels high and every column 50 wide, headers
// included, grid lines on the left and top. No undo step is recorded before a test starts.
class CSizedGridFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        InitGridLibrary();
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400,
                                      300, nullptr, nullptr));
        m_grid = std::make_unique<CSizedGridWnd>();
        ASSERT_TRUE(m_grid->Create(WS_VISIBLE, CRect(0, 0, 400, 300), &m_parent, 100));
        m_grid->Initialize();
        CGridTestControl::RegisterOn(*m_grid);
        CGXGridParam* param = m_grid->GetParam();
        param->EnableUndo(FALSE);
        param->m_nGridLineStyle = 0;
        m_grid->SetDefaultRowHeight(20);
        m_grid->SetDefaultColWidth(50);
        m_grid->SetRowHeight(0, 0, 20);
        m_grid->SetColWidth(0, 0, 50);
        m_grid->SetRowCount(50);
        m_grid->SetColCount(20);
        param->EnableUndo(TRUE);
        m_grid->Redraw();
        m_grid->UpdateWindow();
        AfxPumpPendingMessages();
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        m_grid.reset();
        if (m_parent.GetSafeHwnd() != nullptr)
            m_parent.DestroyWindow();
        AfxPumpPendingMessages();
        TerminateGridLibrary();
    }

    CPoint OnScreen(CPoint client)
    {
        m_grid->ClientToScreen(&client);
        return client;
    }
    // A press at from, moves through the points, the release at the last one.
    void Drag(CPoint from, std::initializer_list<CPoint> to)
    {
        const HWND hwnd = m_grid->GetSafeHwnd();
        user_input::MouseMove(hwnd, OnScreen(from));
        user_input::LeftPress(hwnd, OnScreen(from));
        CPoint last = from;
        for (CPoint point : to) {
            user_input::MouseMove(hwnd, OnScreen(point), true);
            last = point;
        }
        user_input::LeftRelease(hwnd, OnScreen(last));
        AfxPumpPendingMessages();
        ForgetPress();
    }
    // The platform makes a second press on the same spot a double click; a press on another
    // window in between keeps the next press a single one.
    void ForgetPress()
    {
        CWnd other;
        if (!other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 500, 0, 20, 20, nullptr,
                            nullptr))
            return;
        const CPoint at(505, 5);
        user_input::LeftPress(other.GetSafeHwnd(), at);
        user_input::LeftRelease(other.GetSafeHwnd(), at);
        other.DestroyWindow();
        AfxPumpPendingMessages();
    }
    void DoubleClick(CPoint at)
    {
        const HWND hwnd = m_grid->GetSafeHwnd();
        for (int i = 0; i < 2; ++i) {
            user_input::LeftPress(hwnd, OnScreen(at));
            user_input::LeftRelease(hwnd, OnScreen(at));
        }
        AfxPumpPendingMessages();
        ForgetPress();
    }
    COLORREF Pixel(int x, int y)
    {
        CClientDC dc(m_grid.get());
        return dc.GetPixel(x, y);
    }
    INT_PTR UndoSteps() { return m_grid->GetParam()->m_UndoList.GetCount(); }
    // Puts the set-based hiding in the grid's hide slot (the grid frees it).
    CSetHideCells* InstallSetHideCells()
    {
        auto* hide = new CSetHideCells;
        m_grid->m_pHideCellsImp = hide;
        m_grid->AddToDeleteList(hide);
        return hide;
    }

    CWnd m_parent;
    std::unique_ptr<CSizedGridWnd> m_grid;
};

} // namespace grid_features_test
