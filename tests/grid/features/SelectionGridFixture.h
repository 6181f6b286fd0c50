#pragma once

#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXGridWnd.h"
#include "grid/engine/GXRangeList.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/features/FeaturesLibraryScope.h"
#include "tests/support/GridTestControl.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grid_features_test {

// A grid of 10 rows and 6 columns, every row 20 pixels high and every column 50 wide (headers
// too), so cell (r, c) lies at x 50c..50c+50, y 20r..20r+20. A grid window, so that its
// messages reach the grid; it records the cells the selection display inverts.
class CSelectionGrid : public CGXGridWnd
{
public:
    int GetRowHeight(ROWCOL nRow) override
    {
        return nRow < m_hiddenFrom || nRow > m_hiddenTo ? 20 : 0;
    }
    int GetColWidth(ROWCOL /*nCol*/) override { return 50; }
    void DrawInvertCell(CDC* pDC, ROWCOL nRow, ROWCOL nCol, CRect rectItem) override
    {
        m_inverted.push_back(CellName(nRow, nCol));
        CGXGridCore::DrawInvertCell(pDC, nRow, nCol, rectItem);
    }
    // "B3" for row 3, column 2; "0" stands for a header column or row.
    static std::string CellName(ROWCOL nRow, ROWCOL nCol)
    {
        const std::string col = nCol == 0 ? std::string("0") : std::string(1, char('A' + nCol - 1));
        return col + std::to_string(nRow);
    }

    std::vector<std::string> m_inverted;
    ROWCOL m_hiddenFrom = static_cast<ROWCOL>(-1);
    ROWCOL m_hiddenTo = 0;
};

// The grid, 400 x 300 in a shown parent, started by the library with its default control
// factory, so that it gets this library's selection, frame and header-marking features.
template <class Grid = CSelectionGrid>
class CSelectionGridFixture : public testing::Test
{
public:    // the gesture tables drive the fixture from lambdas
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400,
                                      300, nullptr, nullptr));
        ASSERT_TRUE(m_grid.Create(WS_VISIBLE, CRect(0, 0, 400, 300), &m_parent, 100));
        m_grid.Initialize();
        CGridTestControl::RegisterOn(m_grid);
        ASSERT_TRUE(m_grid.SetRowCount(m_rows));
        ASSERT_TRUE(m_grid.SetColCount(6));
        m_grid.UpdateWindow();
        ASSERT_NE(m_grid.m_pUserSelectRangeImp, nullptr);
    }
    void TearDown() override
    {
        if (::GetCapture() == m_grid.GetSafeHwnd())
            ::ReleaseCapture();
        m_grid.DestroyWindow();
        m_parent.DestroyWindow();
        AfxPumpPendingMessages();
    }

    CGXGridParam& Param() { return *m_grid.GetParam(); }
    CGXRangeList& List() { return Param().m_SelRects; }

    // The selection as text, in list order: "B2:D5" a cell block, "R2:3" whole rows, "C2:4"
    // whole columns, "T" the table; ranges left invalid are skipped.
    std::string Selection()
    {
        std::string text;
        for (POSITION pos = List().GetHeadPosition(); pos != nullptr;) {
            const CGXRange& r = *List().GetNext(pos);
            if (!r.IsValid())
                continue;
            if (!text.empty())
                text += ' ';
            if (r.IsTable())
                text += "T";
            else if (r.IsRows())
                text += "R" + std::to_string(r.top) + ":" + std::to_string(r.bottom);
            else if (r.IsCols())
                text += "C" + std::to_string(r.left) + ":" + std::to_string(r.right);
            else
                text += Grid::CellName(r.top, r.left) + ":" +
                        CSelectionGrid::CellName(r.bottom, r.right);
        }
        return text.empty() ? "none" : text;
    }

    CPoint CellCenter(ROWCOL nRow, ROWCOL nCol)
    {
        CPoint at(static_cast<int>(nCol) * 50 + 25, static_cast<int>(nRow) * 20 + 10);
        m_grid.ClientToScreen(&at);
        return at;
    }
    void Press(ROWCOL nRow, ROWCOL nCol)
    {
        const CPoint at = CellCenter(nRow, nCol);
        user_input::MouseMove(m_grid.GetSafeHwnd(), at);
        user_input::LeftPress(m_grid.GetSafeHwnd(), at);
        AfxPumpPendingMessages();
    }
    void DragTo(ROWCOL nRow, ROWCOL nCol)
    {
        user_input::MouseMove(m_grid.GetSafeHwnd(), CellCenter(nRow, nCol), true);
        AfxPumpPendingMessages();
    }
    void Release(ROWCOL nRow, ROWCOL nCol)
    {
        user_input::LeftRelease(m_grid.GetSafeHwnd(), CellCenter(nRow, nCol));
        AfxPumpPendingMessages();
    }
    void Click(ROWCOL nRow, ROWCOL nCol)
    {
        Press(nRow, nCol);
        Release(nRow, nCol);
    }
    void Key(int nVirtKey)
    {
        m_grid.ProcessKeyMessage(&m_grid, WM_KEYDOWN, static_cast<UINT>(nVirtKey), 1, 0);
        AfxPumpPendingMessages();
    }

    grid_test::CFeaturesLibraryScope m_library;
    CWnd m_parent;
    Grid m_grid;
    CHeldKeys m_keys;
    ROWCOL m_rows = 10;
};

using CSelectionGridTest = CSelectionGridFixture<>;

} // namespace grid_features_test
