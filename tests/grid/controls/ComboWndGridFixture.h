#pragma once

#include "grid/controls/GXCellControls.h"
#include "grid/engine/GXRange.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

// The real combo-window cells in a shown 400 x 200 grid window of 10 x 5 cells, 100 pixels
// wide, that has the focus, on one known 1024 x 768 screen. TCombo is the cell class, THost the
// grid window, the ids its editable and list-only forms.
template <class TCombo, class THost, WORD kEditableId, WORD kListOnlyId>
class ComboWndGridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AfxSetMonitorTable({CMonitorDesc{{0, 0, 1024, 768}, {0, 0, 1024, 768}, true}});
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200,
                                      nullptr, nullptr));
        ASSERT_TRUE(m_grid.Create(WS_VISIBLE, CRect(0, 0, 400, 200), &m_parent, 1));
        m_grid.Initialize();
        ASSERT_TRUE(m_grid.SetRowCount(10));
        ASSERT_TRUE(m_grid.SetColCount(5));
        ASSERT_TRUE(m_grid.SetColWidth(1, 5, 100));
        m_grid.ShowWindow(SW_SHOW);
        m_grid.SetFocus();
    }

    void TearDown() override
    {
        for (WORD id : {kEditableId, kListOnlyId})
            if (TCombo* combo = Combo(id);
                combo != nullptr && combo->GetSafeHwnd() != nullptr && combo->GetDroppedState())
                combo->ShowDropDown(FALSE);
        Settle();
        m_grid.DestroyWindow();
        m_parent.DestroyWindow();
        AfxSetMonitorTable({});
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            AfxPumpPendingMessages();
    }

    TCombo* Combo(WORD nID) { return dynamic_cast<TCombo*>(m_grid.GetRegisteredControl(nID)); }

    // Makes the cell current and the combo active over it, the caret at the end of the text.
    TCombo* Activate(ROWCOL nRow, ROWCOL nCol, WORD nID)
    {
        m_grid.SetFocus();
        EXPECT_TRUE(m_grid.SetCurrentCell(nRow, nCol));
        TCombo* combo = Combo(nID);
        EXPECT_TRUE(combo->OnKeyDown(VK_END, 1, 0));
        m_grid.UpdateWindow();
        Settle();
        EXPECT_TRUE(combo->IsWindowVisible());
        return combo;
    }

    // The keyboard's Alt+Down and Alt+Up on the cell (nRow, nCol) of an editable combo: before
    // editing Alt+Down opens the list; in the edited cell either key opens and closes it, as F4
    // does, and the current cell stays where it is.
    void ExpectAltArrowsToggleTheList(ROWCOL nRow, ROWCOL nCol, WORD nID)
    {
        m_grid.SetFocus();
        ASSERT_TRUE(m_grid.SetCurrentCell(nRow, nCol));
        user_input::Type(m_grid.GetSafeHwnd(), "Alt+Down");
        Settle();
        TCombo* combo = Combo(nID);
        EXPECT_TRUE(combo->GetDroppedState()) << "current cell";
        combo->ShowDropDown(FALSE);
        Settle();

        Activate(nRow, nCol, nID);
        const struct
        {
            const char* keys;
            BOOL dropped;
        } strokes[] = {{"Alt+Down", TRUE}, {"Alt+Down", FALSE}, {"Alt+Up", TRUE},
                       {"Alt+Up", FALSE}, {"Alt+Down", TRUE}, {"Alt+Up", FALSE}};
        for (const auto& stroke : strokes) {
            SCOPED_TRACE(stroke.keys);
            ASSERT_TRUE(::IsChild(combo->GetSafeHwnd(), ::GetFocus()))
                << "the edit part lost the focus";
            user_input::Type(m_grid.GetSafeHwnd(), stroke.keys);
            Settle();
            EXPECT_EQ(combo->GetDroppedState(), stroke.dropped);
            ROWCOL row = 0;
            ROWCOL col = 0;
            EXPECT_TRUE(m_grid.GetCurrentCell(row, col));
            EXPECT_EQ(row, nRow);
            EXPECT_EQ(col, nCol);
        }
    }

private:
    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    grid_test::CGridLibraryScope m_library;

protected:
    CWnd m_parent;
    THost m_grid;
};
