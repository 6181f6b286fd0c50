// The strip of sheet tabs on its own: its geometry, its drawing as pixels, and clicks, marks,
// double clicks and a held scroll button made with real mouse events.

#include "grid/features/GXTabBeam.h"

#include "grid/features/GXTabInfo.h"
#include "platform/core/Clock.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/SysColors.h"
#include "platform/win32/SystemMetrics.h"
#include "tests/grid/features/FeaturesLibraryScope.h"
#include "tests/support/ClockMover.h"
#include "tests/support/FakeThemeModule.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

using grid_test::CFeaturesLibraryScope;

namespace {

// The beam's parent and notify window: records what the beam asks and posts and answers the
// question whether the current tab may change.
class CBeamOwner : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kGXTabActivate || message == kGXTabRename ||
            message == kGXTabCanChange || message == kGXTabCancelRename) {
            m_log.emplace_back(message, wParam);
            return message == kGXTabCanChange ? m_refuse : 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int Count(UINT message) const
    {
        int n = 0;
        for (const auto& [m, w] : m_log)
            n += m == message ? 1 : 0;
        return n;
    }

    std::vector<std::pair<UINT, WPARAM>> m_log;
    LRESULT m_refuse = 0;
};

// Every scroll of the tab row with the clock's time and the first tab it left visible.
class CTimedBeam : public CGXTabBeam
{
public:
    void ScrollTabs(int nHow) override
    {
        CGXTabBeam::ScrollTabs(nHow);
        m_scrolls.emplace_back(GetClock()->Now(), GetFirstVisibleTab());
    }
    std::vector<std::pair<ULONGLONG, int>> m_scrolls;
};

class GXTabBeam : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "Beam",
                                     WS_OVERLAPPED | WS_VISIBLE, 0, 0, 420, 80, nullptr,
                                     nullptr));
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        if (m_owner.GetSafeHwnd() != nullptr)
            m_owner.DestroyWindow();
        AfxPumpPendingMessages();
    }
    // A beam of the width with tabs of width 60 (or measured labels with -1).
    void MakeBeam(int width, int tabs, int tabWidth = 60)
    {
        ASSERT_TRUE(m_beam.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, width, 17), &m_owner, 1));
        m_beam.MoveWindow(0, 0, width, 17);
        for (int i = 0; i < tabs; ++i)
            m_beam.InsertTab(FALSE, tabWidth < 0 ? ("Sheet " + std::to_string(i + 1)).c_str() : "",
                             nullptr, FALSE, tabWidth, 0);
        m_beam.UpdateWindow();
        AfxPumpPendingMessages();
    }
    CPoint Screen(int x, int y)
    {
        CPoint point(x, y);
        m_beam.ClientToScreen(&point);
        return point;
    }
    void Click(int x, int y = 8)
    {
        user_input::MouseMove(m_beam.GetSafeHwnd(), Screen(x, y));
        user_input::LeftPress(m_beam.GetSafeHwnd(), Screen(x, y));
        user_input::LeftRelease(m_beam.GetSafeHwnd(), Screen(x, y));
        AfxPumpPendingMessages();
    }
    COLORREF Pixel(int x, int y)
    {
        m_beam.UpdateWindow();
        CClientDC dc(&m_beam);
        return dc.GetPixel(x, y);
    }
    // Whether the arrow of the button at the place (0 the left one) is drawn in the colour.
    bool ArrowIn(int place, COLORREF color)
    {
        m_beam.UpdateWindow();
        CClientDC dc(&m_beam);
        for (int y = 4; y < 13; ++y)
            for (int x = place * 17 + 4; x < place * 17 + 13; ++x)
                if (dc.GetPixel(x, y) == color)
                    return true;
        return false;
    }
    // A tab's centre (the tabs these tests make without a label show their fill there).
    CPoint Fill(int tab)
    {
        return CPoint(m_beam.GetTabOffset(tab) + 7 + m_beam.GetTab(tab).nWidth / 2, 8);
    }

    CFeaturesLibraryScope m_library;
    CScriptedUiServices m_ui;
    CBeamOwner m_owner;
    CTimedBeam m_beam;
};

// Height 17, two buttons of 17: tabs of 60 start at 35 and each next one 67 further on.
TEST_F(GXTabBeam, TabsLieRightOfTheButtonsAndOverlapByTheMargin)
{
    MakeBeam(300, 3);
    EXPECT_EQ(m_beam.GetBeamHeight(), 17);
    EXPECT_EQ(m_beam.GetButtonAreaWidth(), 34);
    EXPECT_EQ(m_beam.GetMargin(), 7);
    EXPECT_EQ(m_beam.GetTabOffset(0), 35);
    EXPECT_EQ(m_beam.GetTabOffset(1), 102);
    EXPECT_EQ(m_beam.GetTabOffset(2), 169);

    const struct
    {
        int x;
        int tab;
    } cases[] = {{60, 0}, {101, 0}, {102, 1}, {130, 1}, {200, 2}, {235, 2}, {236, -1},
                 {300, -1}, {10, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(m_beam.TabFromX(c.x), c.tab) << "x " << c.x;
}

// Tab 0's shape is (35, 0), (109, 0), (102, 17), (42, 17): wide at the top, narrow at the
// bottom, outlined in black, with the shadow line along its bottom row.
TEST_F(GXTabBeam, ATabIsATrapezoidOutlinedInBlack)
{
    MakeBeam(300, 3);
    m_beam.SetCurrentTab(2);
    constexpr COLORREF kGreen = RGB(0, 200, 0);
    CRecordingDC dc(300, 17);
    dc.FillSolidRect(0, 0, 300, 17, kGreen);
    m_beam.DrawTab(&dc, 0, FALSE);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const struct
    {
        int x, y;
        COLORREF color;
    } probes[] = {
        {34, 0, kGreen},  {35, 0, RGB(0, 0, 0)}, {108, 0, RGB(0, 0, 0)}, {110, 0, kGreen},
        {37, 1, face},    {106, 1, face},        {72, 8, face},          {72, 16, shadow},
        {38, 16, kGreen}, {106, 16, kGreen},
    };
    for (const auto& p : probes)
        EXPECT_EQ(dc.GetPixel(p.x, p.y), p.color) << p.x << "," << p.y;
}

// A label inserted with width -1 is as wide as its text in the bold font, plus the margin.
TEST_F(GXTabBeam, AMeasuredLabelIsItsBoldWidthPlusTheMargin)
{
    MakeBeam(300, 0);
    const int tab = m_beam.InsertTab(FALSE, "Quarterly", nullptr, FALSE, -1, 0);
    CClientDC dc(&m_beam);
    CFont* old = dc.SelectObject(m_beam.GetBoldFont());
    const int bold = dc.GetTextExtent("Quarterly", 9).cx;
    dc.SelectObject(m_beam.GetNormalFont());
    const int normal = dc.GetTextExtent("Quarterly", 9).cx;
    dc.SelectObject(old);
    ASSERT_GT(bold, normal);    // the bold font is the one measured
    EXPECT_EQ(m_beam.GetTab(tab).nWidth, bold + 7);
}

// Ten tabs in 200 pixels: "last" leaves the last tab whole in view, and the next button
// then has nothing more to show.
TEST_F(GXTabBeam, ScrollingToTheLastKeepsItWhole)
{
    MakeBeam(200, 10);
    EXPECT_EQ(m_beam.GetLastVisibleTab(), 1);
    m_beam.ScrollTabs(CGXTabBeam::kLast);
    EXPECT_EQ(m_beam.GetFirstVisibleTab(), 8);
    EXPECT_EQ(m_beam.GetLastVisibleTab(), 9);
    EXPECT_LE(m_beam.GetTabOffset(9) + 60 + 14, 200);
    EXPECT_EQ(m_owner.Count(kGXTabCancelRename), 1);    // a scroll ends renaming first

    const struct
    {
        int how;
        int first;
    } steps[] = {{CGXTabBeam::kNext, 8}, {CGXTabBeam::kPrevious, 7}, {CGXTabBeam::kFirst, 0},
                 {CGXTabBeam::kPrevious, 0}, {CGXTabBeam::kNext, 1}};
    for (const auto& s : steps) {
        m_beam.ScrollTabs(s.how);
        EXPECT_EQ(m_beam.GetFirstVisibleTab(), s.first) << "how " << s.how;
    }
}

// Three tabs that fit: both arrows grey and pressing them does nothing; with more tabs than
// fit, the next arrow is black.
TEST_F(GXTabBeam, ButtonsWithNothingToScrollAreGreyAndDead)
{
    MakeBeam(300, 3);
    EXPECT_TRUE(ArrowIn(0, CGXTabBeam::kDisabledArrow));
    EXPECT_TRUE(ArrowIn(1, CGXTabBeam::kDisabledArrow));
    Click(8);
    Click(25);
    EXPECT_TRUE(m_beam.m_scrolls.empty());
    EXPECT_EQ(m_beam.GetFirstVisibleTab(), 0);
    EXPECT_EQ(m_owner.Count(kGXTabCanChange), 0);

    for (int i = 0; i < 7; ++i)
        m_beam.InsertTab(FALSE, "", nullptr, FALSE, 60, 0);
    m_beam.Invalidate();
    EXPECT_TRUE(ArrowIn(0, CGXTabBeam::kDisabledArrow));
    EXPECT_FALSE(ArrowIn(1, CGXTabBeam::kDisabledArrow));
    EXPECT_TRUE(ArrowIn(1, RGB(0, 0, 0)));
}

// Holding "next" over ten tabs: one scroll at the press, none before 200 ms, then one after
// each shorter wait (down to 100 ms) until the last tab shows; the release ends it all.
TEST_F(GXTabBeam, HoldingNextScrollsOnceThenRepeatsFasterUntilTheEnd)
{
    MakeBeam(200, 10);
    CVirtualClock clock(1000);
    CClockScope scope(&clock);
    CClockMover mover(clock);
    const HWND beam = m_beam.GetSafeHwnd();
    const CPoint next = Screen(25, 8);
    std::atomic<bool> released{false};
    mover.Start([&]() {
        clock.Advance(10);
        if (clock.Now() >= 3000 && !released.exchange(true))
            ::PostMessage(beam, WM_LBUTTONUP, 0, MAKELPARAM(25, 8));
    });
    user_input::MouseMove(beam, next);
    user_input::LeftPress(beam, next);
    AfxPumpPendingMessages();
    mover.Stop();
    ASSERT_TRUE(released);

    ASSERT_EQ(m_beam.m_scrolls.size(), 8u);
    EXPECT_EQ(m_beam.m_scrolls.front(), std::make_pair(ULONGLONG{1000}, 1));
    const ULONGLONG expectedGaps[] = {200, 180, 160, 140, 120, 100, 100};
    for (size_t i = 1; i < m_beam.m_scrolls.size(); ++i) {
        const ULONGLONG gap = m_beam.m_scrolls[i].first - m_beam.m_scrolls[i - 1].first;
        EXPECT_GE(gap, expectedGaps[i - 1]) << "repeat " << i;
        EXPECT_LT(gap, expectedGaps[i - 1] + 20) << "repeat " << i;
        EXPECT_EQ(m_beam.m_scrolls[i].second, static_cast<int>(i + 1));
    }
    EXPECT_EQ(m_beam.GetFirstVisibleTab(), 8);
    EXPECT_EQ(m_beam.GetLastVisibleTab(), 9);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_TRUE(ArrowIn(1, CGXTabBeam::kDisabledArrow));    // drawn unpressed, dead
}

// Ctrl marks tabs in the window colour; a plain click on an unmarked tab clears the marks.
TEST_F(GXTabBeam, CtrlClicksMarkAndAPlainClickClears)
{
    MakeBeam(400, 4);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    ASSERT_NE(window, face);
    {
        CHeldKeys keys;
        keys.Press(VK_CONTROL);
        Click(Fill(1).x);
        Click(Fill(2).x);
    }
    EXPECT_TRUE(m_beam.GetTab(1).bMarked);
    EXPECT_TRUE(m_beam.GetTab(2).bMarked);
    EXPECT_EQ(Pixel(Fill(1).x, Fill(1).y), window);
    EXPECT_EQ(Pixel(Fill(2).x, Fill(2).y), window);
    EXPECT_EQ(Pixel(Fill(3).x, Fill(3).y), face);
    EXPECT_EQ(m_beam.GetCurrentTab(), 0);    // marking changes nothing else

    Click(Fill(3).x);
    EXPECT_EQ(m_beam.GetCurrentTab(), 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(m_beam.GetTab(i).bMarked) << i;
    EXPECT_EQ(Pixel(Fill(1).x, Fill(1).y), face);

    // Shift marks the run from the clicked tab to the current one.
    {
        CHeldKeys keys;
        keys.Press(VK_SHIFT);
        Click(Fill(1).x);
    }
    EXPECT_FALSE(m_beam.GetTab(0).bMarked);
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(m_beam.GetTab(i).bMarked) << i;
}

// A click asks the notify window first: a refusal keeps the tab; an answer of 0 makes the tab
// current and posts its activation.
TEST_F(GXTabBeam, AClickAsksBeforeTheTabChanges)
{
    MakeBeam(300, 3);
    const struct
    {
        LRESULT answer;
        int current;
        int activations;
    } cases[] = {{1, 0, 0}, {0, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        m_owner.m_log.clear();
        m_owner.m_refuse = c.answer;
        m_beam.SetCurrentTab(0);
        Click(Fill(2).x);
        EXPECT_EQ(m_beam.GetCurrentTab(), c.current);
        ASSERT_FALSE(m_owner.m_log.empty());
        EXPECT_EQ(m_owner.m_log.front(), std::make_pair(kGXTabCanChange, WPARAM{2}));
        EXPECT_EQ(m_owner.Count(kGXTabActivate), c.activations);
    }
}

// A double click on the current tab asks to rename it; on a tab that did not become current
// it is one more click.
TEST_F(GXTabBeam, ADoubleClickOnTheCurrentTabAsksToRenameIt)
{
    MakeBeam(300, 3);
    const HWND beam = m_beam.GetSafeHwnd();
    for (const int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        m_owner.m_log.clear();
        m_owner.m_refuse = tab == 0 ? 0 : 1;
        m_beam.SetCurrentTab(0);
        const CPoint at = Screen(Fill(tab).x, 8);
        user_input::LeftPress(beam, at);
        user_input::LeftRelease(beam, at);
        user_input::LeftPress(beam, at);
        user_input::LeftRelease(beam, at);
        AfxPumpPendingMessages();
        EXPECT_EQ(m_owner.Count(kGXTabRename), tab == 0 ? 1 : 0);
        EXPECT_EQ(m_owner.Count(kGXTabCanChange), 1 + tab);
        EXPECT_EQ(m_beam.GetCurrentTab(), 0);
        user_input::MouseMove(beam, Screen(5, 30));
    }
}

// The delete keeps the current index on the current tab and inside the tabs.
TEST_F(GXTabBeam, DeletingATabKeepsTheCurrentIndexInside)
{
    MakeBeam(400, 0);
    const struct
    {
        const char* name;
        int tabs;
        int current;
        std::vector<int> deletes;
        int expected;
    } cases[] = {
        {"a tab before the current one", 4, 3, {1}, 2},
        {"the last tab while current", 4, 3, {3}, 0},
        {"the current tab", 4, 2, {2}, 0},
        {"a tab after the current one", 4, 1, {3}, 1},
        {"every tab", 3, 2, {0, 0, 0}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        while (m_beam.GetTabCount() > 0)
            m_beam.DeleteTab(0);
        for (int i = 0; i < c.tabs; ++i)
            m_beam.InsertTab(FALSE, std::to_string(i).c_str(), nullptr, FALSE, 60, 0);
        m_beam.SetCurrentTab(c.current);
        const CString currentLabel = m_beam.GetTab(c.current).sLabel;
        for (const int d : c.deletes)
            m_beam.DeleteTab(d);
        EXPECT_EQ(m_beam.GetCurrentTab(), c.expected);
        EXPECT_LT(m_beam.GetCurrentTab(), m_beam.GetTabCount());
        EXPECT_LT(m_beam.GetFirstVisibleTab(), std::max(m_beam.GetTabCount(), 1));
        if (c.expected >= 0 && c.current != c.deletes.front()) {
            EXPECT_EQ(m_beam.GetTab(c.expected).sLabel, currentLabel);
        }
        m_beam.UpdateWindow();    // and it still paints
    }
}

// The first visible tab follows a deletion before it and stays inside the tabs.
TEST_F(GXTabBeam, DeletingKeepsTheFirstVisibleTabInside)
{
    MakeBeam(200, 10);
    m_beam.SetCurrentTab(9);
    m_beam.ScrollTabs(CGXTabBeam::kLast);
    ASSERT_EQ(m_beam.GetFirstVisibleTab(), 8);
    m_beam.DeleteTab(0);
    EXPECT_EQ(m_beam.GetFirstVisibleTab(), 7);
    EXPECT_EQ(m_beam.GetCurrentTab(), 8);
    for (int i = 0; i < 8; ++i)
        m_beam.DeleteTab(m_beam.GetTabCount() - 1);
    EXPECT_EQ(m_beam.GetTabCount(), 1);
    EXPECT_EQ(m_beam.GetFirstVisibleTab(), 0);
    EXPECT_EQ(m_beam.TabFromX(40), 0);
}

// With visual styles the beam draws its area and the current or hot tab as "HEADER" items and
// its buttons as "BUTTON" push buttons in each one's state; the pointer leaving clears the hot
// look.
TEST_F(GXTabBeam, AThemedBeamDrawsHeaderItemsAndPushButtons)
{
    CFakeThemeModule theme;
    ASSERT_TRUE(theme.Installed());
    MakeBeam(200, 10);
    const auto drawn = [&](const char* cls, int part, int state) {
        return static_cast<int>(std::count(theme.m_drawn.begin(), theme.m_drawn.end(),
                                           CFakeThemeModule::CDrawn{cls, part, state}));
    };
    const auto repaint = [&]() {
        theme.m_drawn.clear();
        m_beam.Invalidate();
        m_beam.UpdateWindow();
    };
    repaint();
    EXPECT_EQ(drawn("BUTTON", 1, 4), 1);    // previous: nothing before the first tab
    EXPECT_EQ(drawn("BUTTON", 1, 1), 1);    // next
    EXPECT_EQ(drawn("HEADER", 1, 1), 1);    // the tab area
    EXPECT_EQ(drawn("HEADER", 1, 2), 1);    // the current tab
    EXPECT_EQ(theme.m_closed, static_cast<int>(theme.m_opened.size()));

    user_input::MouseMove(m_beam.GetSafeHwnd(), Screen(Fill(1).x, 8));
    AfxPumpPendingMessages();
    repaint();
    EXPECT_TRUE(m_beam.GetTab(1).bHot);
    EXPECT_EQ(drawn("HEADER", 1, 2), 2);

    user_input::MouseMove(m_beam.GetSafeHwnd(), Screen(25, 8));
    AfxPumpPendingMessages();
    repaint();
    EXPECT_FALSE(m_beam.GetTab(1).bHot);
    EXPECT_EQ(drawn("BUTTON", 1, 2), 1);    // next, hot

    m_beam.SendMessage(WM_MOUSELEAVE);
    repaint();
    EXPECT_EQ(drawn("BUTTON", 1, 2), 0);
    EXPECT_EQ(drawn("BUTTON", 1, 1), 1);
}

// A new scroll-bar height sets the beam's height, buttons and fonts anew and re-measures the
// tabs; other settings changes leave it as it is.
TEST_F(GXTabBeam, ASettingsChangeFollowsTheScrollBarHeight)
{
    MakeBeam(300, 0);
    m_beam.InsertTab(FALSE, "Quarterly", nullptr, FALSE, -1, 0);
    const int narrow = m_beam.GetTab(0).nWidth;
    m_beam.SendMessage(WM_SETTINGCHANGE);
    EXPECT_EQ(m_beam.GetBeamHeight(), 17);
    EXPECT_EQ(m_beam.GetTab(0).nWidth, narrow);

    const INT index = SM_CYHSCROLL;
    const INT height = 23;
    ASSERT_TRUE(SetSystemMetricsTable(1, &index, &height));
    m_beam.SendMessage(WM_SETTINGCHANGE);
    const int beamHeight = m_beam.GetBeamHeight();
    const int buttons = m_beam.GetButtonAreaWidth();
    const int wide = m_beam.GetTab(0).nWidth;
    ResetSystemMetrics();
    EXPECT_EQ(beamHeight, 23);
    EXPECT_EQ(buttons, 46);
    EXPECT_GT(wide, narrow);    // the fonts grew with the beam
    EXPECT_EQ(m_beam.GetTabOffset(0), 47);
}

} // namespace
