// The drop-down combo and the check-list combo on a real X display: the open lists saved as
// pictures and probed where a user looks.

#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXCheckListComboBox.h"
#include "grid/controls/GXComboBox.h"
#include "grid/controls/GXGridCombo.h"
#include "grid/engine/GXGridView.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/CheckListBox.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "resources/Bitmaps.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The dark pixels (each channel below 96) of a window inside a rectangle.
int DarkPixels(HWND hwnd, const CRect& rect)
{
    HDC dc = ::GetWindowDC(hwnd);
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            n += GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96 ? 1 : 0;
        }
    ::ReleaseDC(hwnd, dc);
    return n;
}

COLORREF PixelAt(HWND hwnd, CPoint point)
{
    HDC dc = ::GetWindowDC(hwnd);
    const COLORREF c = ::GetPixel(dc, point.x, point.y);
    ::ReleaseDC(hwnd, dc);
    return c;
}

// A shown grid view in a frame: (1, 1) a drop-down combo, (2, 1) a check-list combo.
class GXComboBoxOnDisplay : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterResourceBitmaps());
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Combo cells", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(0, 0, 460, 240)));
        m_app.m_pMainWnd = m_frame;
        m_view = new CGXGridView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                                   CRect(0, 0, 440, 200), m_frame, AFX_IDW_PANE_FIRST, nullptr));
        m_frame->RecalcLayout();
        m_frame->SetActiveView(m_view);
        m_view->OnInitialUpdate();
        ASSERT_TRUE(m_view->SetRowCount(4));
        ASSERT_TRUE(m_view->SetColCount(3));
        ASSERT_TRUE(m_view->SetColWidth(1, 3, 120));
        Cell(1, 1, CGXStyle().SetControl(kGXControlComboBox).SetChoicesList("Apple\nBanana\nCherry")
                       .SetValue("Banana"));
        Cell(2, 1,
             CGXStyle()
                 .SetControl(kGXControlCheckListComboBox)
                 .SetChoicesList("Colours\nRed\nGreen\nBlue")
                 .SetValue("5"));
        m_view->SetFocus();
        Show();
    }

    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        if (m_frame != nullptr && m_frame->GetSafeHwnd() != nullptr)
            m_frame->DestroyWindow();
        AfxPumpPendingMessages();
    }

    void Cell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style)
    {
        ASSERT_TRUE(m_view->SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }

    void Show()
    {
        m_view->Redraw();
        m_view->UpdateWindow();
        for (int i = 0; i < 3; ++i)
            AfxPumpPendingMessages();
    }

    // Makes the cell current and drops its list down with Alt+Down typed into the view.
    CGXGridCombo* Drop(ROWCOL nRow, ROWCOL nCol)
    {
        EXPECT_TRUE(m_view->SetCurrentCell(nRow, nCol));
        Show();
        user_input::Type(m_view->GetSafeHwnd(), "Alt+Down");
        Show();
        auto* combo = dynamic_cast<CGXComboBox*>(m_view->GetCellControl(nRow, nCol));
        return combo != nullptr ? combo->GetListBox() : nullptr;
    }

    void SavePng(HWND hwnd, const char* name)
    {
        std::filesystem::create_directories("artefacts");
        EXPECT_TRUE(user_input::SaveWindowPng(hwnd, std::string("artefacts/") + name));
    }

    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    grid_test::CGridLibraryScope m_library;
    CWinApp m_app{"ComboBoxOnDisplayTest"};
    CScriptedUiServices m_ui;
    CFrameWnd* m_frame = nullptr;
    CGXGridView* m_view = nullptr;
};

} // namespace

// The open list lies under the cell with its frame, the chosen entry highlighted and the
// entries' text in it; Enter takes the highlighted entry.
TEST_F(GXComboBoxOnDisplay, OpenListShowsItsEntries)
{
    CGXGridCombo* dropDown = Drop(1, 1);
    ASSERT_NE(dropDown, nullptr);
    CListBox* list = dropDown->GetListBox();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCurSel(), 1);
    SavePng(m_view->GetSafeHwnd(), "combo-cell.png");
    SavePng(list->GetSafeHwnd(), "combo-list.png");

    CRect cell = m_view->CalcRectFromRange(1, 1, 1, 1);
    m_view->ClientToScreen(&cell);
    CRect dropped;
    dropDown->GetWindowRect(&dropped);
    EXPECT_EQ(dropped.top, cell.bottom);
    // The list's frame: dark along its left edge, and the entries' ink inside it.
    const HWND hList = list->GetSafeHwnd();
    CRect client;
    list->GetWindowRect(&client);
    client.OffsetRect(-client.left, -client.top);
    EXPECT_GT(DarkPixels(hList, CRect(0, 2, 1, client.bottom - 2)), client.Height() / 2)
        << "no list frame";
    CRect item;
    ASSERT_NE(list->GetItemRect(0, &item), LB_ERR);
    EXPECT_GT(DarkPixels(hList, item), 10) << "no text in the first entry";
    // The chosen entry is drawn highlighted, the others on the window colour.
    CRect chosen;
    ASSERT_NE(list->GetItemRect(1, &chosen), LB_ERR);
    EXPECT_NE(PixelAt(hList, CPoint(chosen.right - 4, chosen.CenterPoint().y)),
              PixelAt(hList, CPoint(item.right - 4, item.CenterPoint().y)));

    user_input::Type(hList, "Down Enter");
    Show();
    ASSERT_TRUE(m_view->SetCurrentCell(3, 3));
    EXPECT_STREQ(m_view->GetStoredCellValue(1, 1), "Cherry");
}

// The check list shows the marks of the stored mask: Red and Blue checked, Green not.
TEST_F(GXComboBoxOnDisplay, CheckListShowsItsMarks)
{
    CGXGridCombo* dropDown = Drop(2, 1);
    ASSERT_NE(dropDown, nullptr);
    auto* list = dynamic_cast<CCheckListBox*>(dropDown->GetListBox());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 3);
    SavePng(list->GetSafeHwnd(), "check-list-combo.png");
    const HWND hList = list->GetSafeHwnd();
    // The check boxes sit at the left of each entry; a mark adds ink inside the box.
    const auto boxInk = [&](int index) {
        CRect item;
        list->GetItemRect(index, &item);
        return DarkPixels(hList, CRect(item.left + 4, item.top + 3, item.left + item.Height() - 2,
                                       item.bottom - 3));
    };
    EXPECT_GT(boxInk(0), boxInk(1)) << "Red shows no more ink than unchecked Green";
    EXPECT_GT(boxInk(2), boxInk(1)) << "Blue shows no more ink than unchecked Green";
    user_input::Type(hList, "Esc");
    Show();
    EXPECT_STREQ(m_view->GetStoredCellValue(2, 1), "5");
}
