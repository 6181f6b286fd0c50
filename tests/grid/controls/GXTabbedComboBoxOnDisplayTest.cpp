// The multi-column combo on a real X display: the open list with its title header saved as
// pictures and probed where a user looks.

#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXGridCombo.h"
#include "grid/controls/GXTabbedComboBox.h"
#include "grid/controls/GXTabbedLBoxHeader.h"
#include "grid/engine/GXGridView.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/ListBox.h"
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
    // The window DC has its origin at the window's outer corner, frame included, so the rectangle
    // is relative to that corner. Its right and bottom edges are left out of the count.
    HDC dc = ::GetWindowDC(hwnd);
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            // All three channels must be low, so pure red (255, 0, 0) and the grey of the grid
            // lines (192 each) do not count, while black text and frames do.
            n += GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96 ? 1 : 0;
        }
    ::ReleaseDC(hwnd, dc);
    return n;
}

// A shown grid view in a frame; (1, 1) a multi-column combo with a title line, columns 40,
// 70 and 70 pixels wide, storing column 0 and showing column 1.
class GXTabbedComboBoxOnDisplay : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterResourceBitmaps());
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Multi-column combo", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(0, 0, 460, 240)));
        m_app.m_pMainWnd = m_frame;
        m_view = new CGXGridView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                                   CRect(0, 0, 440, 200), m_frame, AFX_IDW_PANE_FIRST, nullptr));
        // The pane id lets the frame fit the view into its client area here; the rectangle given
        // to Create is only a start.
        m_frame->RecalcLayout();
        m_frame->SetActiveView(m_view);
        m_view->OnInitialUpdate();
        ASSERT_TRUE(m_view->SetRowCount(4));
        ASSERT_TRUE(m_view->SetColCount(3));
        // At 120 pixels the cell is narrower than the 180 of the three list columns, so the list
        // cannot get its width from the cell alone.
        ASSERT_TRUE(m_view->SetColWidth(1, 3, 120));
        CGXStyle style;
        // Lines are rows and tabs part the columns; the first line holds the titles. The value "2"
        // is looked up in column 0 and shows as "Banana". The widths put the column edges at 40,
        // 110 and 180.
        style.SetControl(kGXControlTabbedComboBox)
            .SetChoicesList("Id\tName\tColour\n1\tApple\tRed\n2\tBanana\tYellow\n3\tCherry\tRed")
            .SetValue("2")
            .SetUserAttribute(CGXTabbedComboBox::kDisplayColumnAttribute, "1")
            .SetUserAttribute(CGXTabbedComboBox::kHasTitleLineAttribute, "1")
            .SetUserAttribute(CGXTabbedComboBox::kColumnWidthsAttribute, "40,70,70");
        ASSERT_TRUE(m_view->SetStyleRange(CGXRange(1, 1), &style, CGXStyle::mergeOverride));
        m_view->SetFocus();
        Show();
    }

    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        // TearDown also runs after a failed assertion in SetUp, when the frame may not have been
        // made or may have no window.
        if (m_frame != nullptr && m_frame->GetSafeHwnd() != nullptr)
            m_frame->DestroyWindow();
        AfxPumpPendingMessages();
    }

    void Show()
    {
        m_view->Redraw();
        m_view->UpdateWindow();
        // Handling a message can bring new ones, so the queue is pumped again, but a fixed number
        // of times so that the wait ends.
        for (int i = 0; i < 3; ++i)
            AfxPumpPendingMessages();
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
    // Members are built in the order of declaration, so the controls are registered before the
    // library scope and the application object exist.
    CRegistration m_registration;
    grid_test::CGridLibraryScope m_library;
    CWinApp m_app{"TabbedComboBoxOnDisplayTest"};
    CScriptedUiServices m_ui;
    CFrameWnd* m_frame = nullptr;
    CGXGridView* m_view = nullptr;
};

} // namespace

// The open list lies under its header, which lies under the cell; the rows show their
// columns with grey lines between them and the titles show in the header. Down and Enter
// store the next row's value.
TEST_F(GXTabbedComboBoxOnDisplay, OpenListShowsColumnsUnderTheirTitles)
{
    ASSERT_TRUE(m_view->SetCurrentCell(1, 1));
    Show();
    user_input::Type(m_view->GetSafeHwnd(), "Alt+Down");
    Show();
    auto* combo = dynamic_cast<CGXTabbedComboBox*>(m_view->GetCellControl(1, 1));
    ASSERT_NE(combo, nullptr);
    // The first GetListBox gives the pop-up window, the second the list box inside it.
    CGXGridCombo* dropDown = combo->GetListBox();
    ASSERT_NE(dropDown, nullptr);
    CListBox* list = dropDown->GetListBox();
    ASSERT_NE(list, nullptr);
    // Rows count from 0 after the title line: Apple is 0 and Banana, with the value "2", is 1.
    EXPECT_EQ(list->GetCurSel(), 1);
    CGXTabbedLBoxHeader* header = combo->GetHeader();
    ASSERT_TRUE(header->IsWindowVisible());
    // Both windows must have painted before their pixels are saved and read.
    header->UpdateWindow();
    list->UpdateWindow();
    SavePng(list->GetSafeHwnd(), "tabbed-combo-list.png");
    SavePng(header->GetSafeHwnd(), "tabbed-combo-header.png");

    CRect cell = m_view->CalcRectFromRange(1, 1, 1, 1);
    m_view->ClientToScreen(&cell);
    CRect headerRect;
    header->GetWindowRect(&headerRect);
    CRect dropped;
    dropDown->GetWindowRect(&dropped);
    EXPECT_EQ(headerRect.top, cell.bottom);
    EXPECT_EQ(dropped.top, headerRect.bottom);
    // 40 + 70 + 70 for the columns and 17 for a scroll bar make at least 197 pixels.
    EXPECT_GE(dropped.Width(), 180 + 17);

    const HWND hList = list->GetSafeHwnd();
    CRect frame;
    list->GetWindowRect(&frame);
    frame.OffsetRect(-frame.left, -frame.top);
    EXPECT_GT(DarkPixels(hList, CRect(0, 2, 1, frame.bottom - 2)), frame.Height() / 2)
        << "no list frame";
    CRect item;
    ASSERT_NE(list->GetItemRect(0, &item), LB_ERR);
    HDC dc = ::GetDC(hList);
    // The line lies 2 pixels inside the column's right edge: 40 - 2 = 38 here, and 40 + 70 - 2 =
    // 108 for the second column. Row 0 is probed because the selection is on row 1.
    EXPECT_EQ(::GetPixel(dc, item.left + 40 - 2, item.CenterPoint().y) & 0xFFFFFF, 0xC0C0C0u)
        << "no grid line after the first column";
    EXPECT_EQ(::GetPixel(dc, item.left + 110 - 2, item.CenterPoint().y) & 0xFFFFFF, 0xC0C0C0u)
        << "no grid line after the second column";
    ::ReleaseDC(hList, dc);
    EXPECT_GT(DarkPixels(hList, CRect(item.left + 40, item.top, item.left + 108, item.bottom)), 10)
        << "no name in the first row";
    CRect headerClient;
    header->GetClientRect(&headerClient);
    EXPECT_GT(DarkPixels(header->GetSafeHwnd(),
                         CRect(42, 2, 108, headerClient.bottom - 2)), 10)
        << "no title over the names";

    // Down moves the selection from Banana to Cherry, whose column 0 holds "3".
    user_input::Type(hList, "Down Enter");
    Show();
    ASSERT_TRUE(m_view->SetCurrentCell(3, 3));
    EXPECT_STREQ(m_view->GetStoredCellValue(1, 1), "3");
}
