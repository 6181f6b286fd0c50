#pragma once

#include "grid/controls/GXCellControls.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/Clock.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace grid_test {

// A grid that notes each button click it hears, with the tick count of the moment.
class CClickNotingHost : public CGridTestHost
{
public:
    void OnClickedButton(ROWCOL nRow, ROWCOL nCol) override
    {
        m_clicks.push_back({nRow, nCol, GetTickCount()});
        CGridTestHost::OnClickedButton(nRow, nCol);
    }
    struct Click
    {
        ROWCOL row, col;
        DWORD tick;
    };
    std::vector<Click> m_clicks;
};

// The real controls on a shown 400 x 300 grid of 5 x 5 cells that has the focus, as when the
// user works in it; the mouse goes through the grid's own handlers.
class EditVariantTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        m_grid.MoveWindow(0, 0, 400, 300, FALSE);
        ASSERT_TRUE(m_grid.SetRowCount(5));
        ASSERT_TRUE(m_grid.SetColCount(5));
        m_grid.ShowWindow(SW_SHOW);
        m_grid.SetFocus();
    }

    void Style(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style)
    {
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }

    // What a paint of the cell does: the active control lays its editor and children out.
    void PaintCell(ROWCOL nRow, ROWCOL nCol)
    {
        CClientDC dc(&m_grid);
        const CRect rect = m_grid.CalcCellRectNoSpan(nRow, nCol);
        m_grid.GetCellControl(nRow, nCol)->Draw(&dc, rect, nRow, nCol,
                                                m_grid.GetComposedStyle(nRow, nCol), nullptr);
    }

    void Click(CPoint point)
    {
        m_grid.OnGridLButtonDown(MK_LBUTTON, point);
        m_grid.OnGridLButtonUp(0, point);
    }

private:
    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    CGridLibraryScope m_library;

protected:
    CScriptedUiServices m_ui;
    CClickNotingHost m_grid;
};

} // namespace grid_test
