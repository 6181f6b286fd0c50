#pragma once

#include "grid/engine/GXAbstractGridFloatCellsImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/support/GridTestControl.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace span_test {

// A text cell whose contents need 10 pixels per character, whose floating answers are the
// static cell's (through the floating feature's text rule) and which sends clicks in a covered
// block to the block's top-left cell.
class CSpanTestControl : public CGridTestControl
{
public:
    using CGridTestControl::CGridTestControl;
    CSize CalcSize(CDC*, ROWCOL, ROWCOL, const CGXStyle& style, const CGXStyle*, BOOL) override
    {
        const int chars = style.GetIncludeValue() ? style.GetValue().GetLength() : 0;
        return CSize(10 * chars, 20);
    }
    BOOL CanFloatCell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, BOOL bFloat) override
    {
        CGXAbstractGridFloatCellsImp* floats = m_pGrid->m_pFloatCellsImp;
        return floats != nullptr &&
               floats->CanFloatCellText(m_pGrid, this, nRow, nCol, style, bFloat);
    }
    BOOL RedirectCoveredCellClick() override { return TRUE; }
    BOOL IsActive() override { return m_bActive; }
    void SetActive(BOOL bActive) override { m_bActive = bActive; }
    BOOL m_bActive = FALSE;
};

// Columns 50 pixels wide and rows 20 high (headers too) unless a test gives one its own size;
// hidden ones 0. Redraws invalidate for real, so paints show what the features did.
class CSpanGrid : public CGridTestHost
{
public:
    int GetRowHeight(ROWCOL nRow) override
    {
        if (CGXGridCore::GetRowHeight(nRow) == 0)
            return 0;
        const auto it = m_rowHeights.find(nRow);
        return it != m_rowHeights.end() ? it->second : 20;
    }
    int GetColWidth(ROWCOL nCol) override
    {
        if (IsColHidden(nCol) || CGXGridCore::GetColWidth(nCol) == 0)
            return 0;
        const auto it = m_colWidths.find(nCol);
        return it != m_colWidths.end() ? it->second : 50;
    }
    void RedrawCellRange(ROWCOL nTopRow, ROWCOL nLeftCol, ROWCOL nBottomRow, ROWCOL nRightCol,
                         UINT flags, BOOL bCreateHint) override
    {
        CGridTestHost::RedrawCellRange(nTopRow, nLeftCol, nBottomRow, nRightCol, flags,
                                       bCreateHint);
        CGXGridCore::RedrawCellRange(nTopRow, nLeftCol, nBottomRow, nRightCol, flags,
                                     bCreateHint);
    }
    // Columns a test hides without the hiding feature.
    BOOL IsColHidden(ROWCOL nCol) override
    {
        return m_hiddenCols.count(nCol) != 0 || CGXGridCore::IsColHidden(nCol);
    }
    std::map<ROWCOL, int> m_rowHeights;
    std::map<ROWCOL, int> m_colWidths;
    std::set<ROWCOL> m_hiddenCols;
};

// The library as the program starts it with the grid features, one 400 x 300 grid of 20 rows
// and 8 columns with the test control for text cells, undo on.
template <class Grid = CSpanGrid>
class CSpanGridFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        InitGridLibrary();
        m_grid = std::make_unique<Grid>();
        ASSERT_TRUE(m_grid->CreateHidden());
        m_grid->MoveWindow(0, 0, 400, 300, FALSE);
        ASSERT_TRUE(m_grid->Initialize());
        CGridTestControl::RegisterOn(*m_grid);
        for (const WORD id : {WORD{52512}, WORD{52513}})
            m_grid->RegisterControl(id, new CSpanTestControl(m_grid.get()));
        CGXGridParam* param = m_grid->GetParam();
        param->EnableUndo(FALSE);
        m_grid->SetRowCount(20);
        m_grid->SetColCount(8);
        param->EnableUndo(TRUE);
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        m_grid.reset();
        TerminateGridLibrary();
    }

    CGXGridParam* Param() { return m_grid->GetParam(); }
    // The covered-cells list as "B2:D4 ..." in list order.
    std::string CoveredList()
    {
        std::string text;
        const CGXRangeList& list = Param()->m_CoveredCellsList;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            const CGXRange* r = list.GetNext(pos);
            text += (text.empty() ? "" : " ") + Name(r->top, r->left) + ':' +
                    Name(r->bottom, r->right);
        }
        return text;
    }
    static std::string Name(ROWCOL row, ROWCOL col)
    {
        return std::string(1, static_cast<char>('A' + col - 1)) + std::to_string(row);
    }
    std::string Current()
    {
        ROWCOL row = 0, col = 0;
        return m_grid->GetCurrentCell(row, col) ? Name(row, col) : "none";
    }
    void ShowPainted()
    {
        m_grid->ShowWindow(SW_SHOWNA);
        m_grid->Redraw();
        m_grid->UpdateWindow();
    }
    void Click(ROWCOL row, ROWCOL col)
    {
        CPoint at = m_grid->CalcRectFromRange(row, col, row, col).CenterPoint();
        m_grid->ClientToScreen(&at);
        const HWND hwnd = m_grid->GetSafeHwnd();
        user_input::MouseMove(hwnd, at);
        user_input::LeftPress(hwnd, at);
        user_input::LeftRelease(hwnd, at);
        AfxPumpPendingMessages();
    }
    COLORREF Pixel(int x, int y)
    {
        CClientDC dc(m_grid.get());
        return dc.GetPixel(x, y);
    }

    std::unique_ptr<Grid> m_grid;
};

} // namespace span_test
