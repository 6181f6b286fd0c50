#include "grid/controls/GXCellTipPlugin.h"

#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXCellTipStatic.h"
#include "grid/controls/GXCellTipWnd.h"
#include "grid/controls/GXTextCellTipWnd.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestEditControl.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/VirtualClock.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/SysColors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr WORD kStatic = 52513;

// The test host with the window hosts' routing: plug-ins see each message first. It records the
// mouse presses and characters that reach the grid window.
class CRoutingGridHost : public CGridTestHost
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_CHAR)
            m_input.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {}});
        LRESULT result = 0;
        if (OnGridWndMsg(message, wParam, lParam, &result))
            return result;
        return CWnd::WindowProc(message, wParam, lParam);
    }

    std::vector<MSG> m_input;
};

// A 300 x 200 grid at (100, 100) on one 1024 x 768 screen with the real controls and the tip
// plug-in, on the virtual clock. Cells (1, 1) and (2, 1) hold texts too long for their column,
// (1, 2) a short one.
class GXCellTipPluginTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AfxSetMonitorTable({CMonitorDesc{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true}});
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetWindowPos(nullptr, 100, 100, 300, 200,
                                        SWP_NOZORDER | SWP_NOACTIVATE));
        ASSERT_TRUE(m_grid.SetRowCount(5));
        ASSERT_TRUE(m_grid.SetColCount(5));
        ASSERT_TRUE(m_grid.SetRowHeight(1, 5, 30));
        ASSERT_TRUE(m_grid.SetColWidth(0, 0, 20));
        ASSERT_TRUE(m_grid.SetColWidth(1, 2, 60));
        SetCell(1, 1, "A text far too long for its cell");
        SetCell(2, 1, "Another text far too long for its cell");
        SetCell(1, 2, "ok");
        m_plugin = new CGXCellTipPlugin(&m_grid);
        m_grid.AddPlugin(m_plugin);
    }
    void TearDown() override { AfxSetMonitorTable({}); }

    void SetCell(ROWCOL nRow, ROWCOL nCol, LPCTSTR value)
    {
        CGXStyle style;
        // The standard style wraps; a tip is for text kept on one line.
        style.SetControl(kStatic).SetValue(value).SetWrapText(FALSE);
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }

    // A client point inside the cell, dx pixels right of its centre.
    CPoint InCell(ROWCOL nRow, ROWCOL nCol, int dx = 0)
    {
        CPoint point = m_grid.CalcCellRectNoSpan(nRow, nCol).CenterPoint();
        point.x += dx;
        return point;
    }

    // The pointer goes there and the grid window hears the move.
    void MoveTo(CPoint client, UINT flags = 0)
    {
        CPoint screen = client;
        m_grid.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        m_grid.SendMessage(WM_MOUSEMOVE, flags, MAKELPARAM(client.x, client.y));
    }

    void Wait(ULONGLONG ms)
    {
        m_clock.Advance(ms);
        AfxPumpPendingMessages();
    }

    // The tip shown on the screen, or NULL.
    CGXCellTipWnd* VisibleTip()
    {
        CGXCellTipWnd* tip = m_plugin->GetShownTip();
        if (tip == nullptr)
            return nullptr;
        EXPECT_TRUE(tip->IsWindowVisible());
        return tip;
    }

    CString TipText(CGXCellTipWnd* tip)
    {
        CString text;
        tip->GetWindowText(text);
        return text;
    }

    CVirtualClock m_clock{1000};
    CClockScope m_clockScope{&m_clock};

private:
    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    grid_test::CGridLibraryScope m_library;

protected:
    CRoutingGridHost m_grid;
    CGXCellTipPlugin* m_plugin = nullptr;    // the grid's
};

} // namespace

// Half a second of rest on a clipped cell shows its tip; the next key hides it.
TEST_F(GXCellTipPluginTest, ShowsTipAfterHalfSecondAndHidesOnKey)
{
    MoveTo(InCell(1, 1));
    Wait(499);
    EXPECT_EQ(VisibleTip(), nullptr);
    Wait(1);
    CGXCellTipWnd* tip = VisibleTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsKindOf(RUNTIME_CLASS(CGXTextCellTipWnd)));
    EXPECT_EQ(TipText(tip), "A text far too long for its cell");

    m_grid.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(m_plugin->GetShownTip(), nullptr);
    EXPECT_FALSE(tip->IsWindowVisible());
    // Nothing comes back on its own.
    Wait(2000);
    EXPECT_EQ(VisibleTip(), nullptr);
}

// Input, wheel, scrolling, resizing and a lost focus hide the tip before the grid moves.
TEST_F(GXCellTipPluginTest, InputScrollSizeAndFocusLossHideTip)
{
    struct Case
    {
        const char* name;
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {
        {"Key", WM_KEYDOWN, 'A'},           {"SystemKey", WM_SYSKEYDOWN, VK_MENU},
        {"LeftButton", WM_LBUTTONDOWN, 1},  {"RightButton", WM_RBUTTONDOWN, 2},
        {"MiddleButton", WM_MBUTTONDOWN, 16}, {"Wheel", WM_MOUSEWHEEL, 0x00780000},
        {"VScroll", WM_VSCROLL, SB_LINEDOWN}, {"HScroll", WM_HSCROLL, SB_LINERIGHT},
        {"Size", WM_SIZE, 0},               {"KillFocus", WM_KILLFOCUS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveTo(InCell(2, 2));    // off the clipped cells first: the next move starts anew
        MoveTo(InCell(1, 1));
        Wait(500);
        CGXCellTipWnd* tip = VisibleTip();
        ASSERT_NE(tip, nullptr);
        m_grid.SendMessage(c.message, c.wParam, 0);
        EXPECT_EQ(m_plugin->GetShownTip(), nullptr);
        EXPECT_FALSE(tip->IsWindowVisible());
    }
}

// The wait belongs to one cell: moving within it keeps it, moving to another starts it again;
// a pointer gone when the time is up, a fitting text or a held button show nothing.
TEST_F(GXCellTipPluginTest, TipFollowsTheCellUnderThePointer)
{
    MoveTo(InCell(1, 1));
    Wait(300);
    MoveTo(InCell(1, 1, 5));
    Wait(200);
    CGXCellTipWnd* tip = VisibleTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(TipText(tip), "A text far too long for its cell");

    MoveTo(InCell(2, 1));
    EXPECT_FALSE(tip->IsWindowVisible());
    Wait(499);
    EXPECT_EQ(VisibleTip(), nullptr);
    Wait(1);
    ASSERT_NE(VisibleTip(), nullptr);
    EXPECT_EQ(VisibleTip(), tip);    // one window per tip id
    EXPECT_EQ(TipText(tip), "Another text far too long for its cell");

    struct Case
    {
        const char* name;
        CPoint heard;      // where the grid hears the move
        CPoint pointer;    // where the pointer is when the time is up
        UINT flags;
    };
    const Case cases[] = {
        {"PointerLeft", InCell(1, 1), InCell(3, 3), 0},
        {"TextFits", InCell(1, 2), InCell(1, 2), 0},
        {"ButtonHeld", InCell(1, 1), InCell(1, 1), MK_LBUTTON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveTo(InCell(3, 3));
        MoveTo(c.heard, c.flags);
        CPoint screen = c.pointer;
        m_grid.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        Wait(500);
        EXPECT_EQ(VisibleTip(), nullptr);
    }
}

// The tip is a top-level tool window above all others that neither takes the activation nor
// lets its window hold the focus.
TEST_F(GXCellTipPluginTest, TipIsTopmostToolWindowWithoutActivation)
{
    const HWND active = GetActiveWindow();
    MoveTo(InCell(1, 1));
    Wait(500);
    CGXCellTipWnd* tip = VisibleTip();
    ASSERT_NE(tip, nullptr);
    const DWORD exStyle = static_cast<DWORD>(GetWindowLong(tip->GetSafeHwnd(), GWL_EXSTYLE));
    EXPECT_EQ(exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    EXPECT_EQ(tip->GetStyle() & WS_CHILD, 0u);
    EXPECT_EQ(GetParent(tip->GetSafeHwnd()), nullptr);
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_EQ(m_plugin->GetTipWnd(CGXCellTipStatic::kTextTip), tip);
    EXPECT_EQ(m_plugin->GetTipWnd(7), nullptr);
}

// A click on the tip reaches the grid at the same screen point, in the grid's coordinates, and
// the grid hides the tip as for any click; a character goes on unchanged.
TEST_F(GXCellTipPluginTest, ClickOnTipReachesGridAtMappedPoint)
{
    MoveTo(InCell(1, 1));
    Wait(500);
    CGXCellTipWnd* tip = VisibleTip();
    ASSERT_NE(tip, nullptr);
    CRect tipRect;
    tip->GetWindowRect(&tipRect);
    CPoint expected(tipRect.left + 5, tipRect.top + 4);
    m_grid.ScreenToClient(&expected);

    tip->SendMessage(WM_CHAR, 'x', 0x00110001);
    tip->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 4));
    ASSERT_EQ(m_grid.m_input.size(), 2u);
    EXPECT_EQ(m_grid.m_input[0].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(m_grid.m_input[0].wParam, static_cast<WPARAM>('x'));
    EXPECT_EQ(m_grid.m_input[0].lParam, static_cast<LPARAM>(0x00110001));
    EXPECT_EQ(m_grid.m_input[1].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(m_grid.m_input[1].wParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(CPoint(GET_X_LPARAM(m_grid.m_input[1].lParam), GET_Y_LPARAM(m_grid.m_input[1].lParam)),
              expected);
    EXPECT_EQ(m_plugin->GetShownTip(), nullptr);
    EXPECT_FALSE(tip->IsWindowVisible());
}

// The active current cell shows its whole text in its editor: no tip while it edits, the same
// cell's tip once it does not.
TEST_F(GXCellTipPluginTest, ActiveCurrentCellGetsNoTip)
{
    CGridTestEditControl* edit = CGridTestEditControl::RegisterOn(m_grid);
    edit->AttachCellTip(CGXCellTipStatic::Make(edit));
    CGXStyle style;
    style.SetControl(kGXControlEdit)
        .SetValue("A text far too long for the edited cell")
        .SetWrapText(FALSE);
    ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(3, 1), &style, CGXStyle::mergeOverride));
    ASSERT_TRUE(m_grid.SetCurrentCell(3, 1));
    edit->SetActive(TRUE);
    ASSERT_TRUE(m_grid.IsCurrentCellActive());

    MoveTo(InCell(3, 1));
    Wait(500);
    EXPECT_EQ(VisibleTip(), nullptr);

    edit->SetActive(FALSE);
    MoveTo(InCell(2, 2));
    MoveTo(InCell(3, 1));
    Wait(500);
    CGXCellTipWnd* tip = VisibleTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(TipText(tip), "A text far too long for the edited cell");
}

// Pixels: a black frame round the tool-tip background, with the text's ink inside.
TEST_F(GXCellTipPluginTest, TextTipPaintsFrameBackgroundAndText)
{
    MoveTo(InCell(1, 1));
    Wait(500);
    CGXCellTipWnd* tip = VisibleTip();
    ASSERT_NE(tip, nullptr);
    CRect client;
    tip->GetClientRect(&client);
    CClientDC dc(tip);
    const COLORREF background = GetSysColor(COLOR_INFOBK);
    ASSERT_NE(background, GetSysColor(COLOR_INFOTEXT));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(client.right - 1, client.bottom - 1), RGB(0, 0, 0));
    // Below the one line of text.
    EXPECT_EQ(dc.GetPixel(client.right - 2, client.bottom - 2), background);
    int ink = 0;
    for (int x = 1; x < client.right - 1; ++x)
        for (int y = 1; y < client.bottom - 1; ++y)
            ink += dc.GetPixel(x, y) != background ? 1 : 0;
    EXPECT_GT(ink, 20);
}
