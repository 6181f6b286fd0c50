// The drop-down calculator: where it opens on the screens in use, what it reports to its
// owner and when it closes.

#include "grid/widgets/GXBPopupCalculator.h"

#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/win32/SysColors.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/widgets/CalculatorTestSupport.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using calculator_test::COwnerWnd;
using calculator_test::CProbePopup;

namespace {

using case_print::PrintTo;

// One screen of 1024 x 768 whose work area ends 28 pixels above its bottom (a task bar), and a
// second one to its right.
const CMonitorDesc kLeftScreen{{0, 0, 1024, 768}, {0, 0, 1024, 740}, true};
const CMonitorDesc kRightScreen{{1024, 0, 2048, 768}, {1024, 0, 2048, 740}, false};

class PopupCalculator : public testing::Test
{
protected:
    void SetUp() override
    {
        AfxSetMonitorTable({kLeftScreen, kRightScreen});
        ASSERT_TRUE(m_owner.CreateOwner());
        AfxPumpPendingMessages();
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        if (::IsWindow(m_hwnd))
            ::DestroyWindow(m_hwnd);
        m_owner.DestroyWindow();
        AfxPumpPendingMessages();
        AfxSetMonitorTable({});
    }

    // Opens a self-deleting drop-down under the anchor, as the currency edit does.
    void Open(DWORD dwStyle, const CRect& anchor = CRect(100, 100, 220, 120))
    {
        m_popup = new CProbePopup(&m_deleted);
        m_popup->m_bAutoDelete = TRUE;
        ASSERT_TRUE(m_popup->CreatePopup(WS_VISIBLE | dwStyle, anchor, &m_owner));
        m_hwnd = m_popup->GetSafeHwnd();
        AfxPumpPendingMessages();
        ASSERT_EQ(::GetFocus(), m_hwnd);
    }
    CRect WindowRect() const
    {
        CRect rc;
        ::GetWindowRect(m_hwnd, &rc);
        return rc;
    }
    bool Closed() const { return !::IsWindow(m_hwnd); }

    CScriptedUiServices m_ui;
    COwnerWnd m_owner;
    CProbePopup* m_popup = nullptr;    // deletes itself with its window
    HWND m_hwnd = nullptr;
    bool m_deleted = false;
};

struct CloseCase
{
    const char* name;
    DWORD style;
    const char* keys;
    std::vector<std::string> reports;
    bool closed;
};

const DWORD kCloseOnEquals = CGXBCalculator::kStyleCloseOnEquals;

const CloseCase kCloseCases[] = {
    {"EnterReportsAndCloses", 0, "7 * 8 Enter", {"56."}, true},
    {"AltDownReportsAndCloses", 0, "7 * 8 Alt+Down", {"56."}, true},
    {"EqualsKeyReportsAndClosesWithTheStyle", kCloseOnEquals, "7 * 8 =", {"56."}, true},
    {"EqualsKeyOnlyCalculatesWithoutTheStyle", 0, "7 * 8 =", {}, false},
    {"EnterReportsOnceWithTheStyle", kCloseOnEquals, "7 * 8 Enter", {"56."}, true},
    {"EmptyEntryReportsZero", 0, "Enter", {"0."}, true},
    {"EscapeClosesWithoutAReport", 0, "7 * 8 Esc", {}, true},
    {"ErrorClosesWithoutAReport", 0, "1 / 0 Enter", {}, true},
    {"ErrorEqualsKeyDoesNotReport", kCloseOnEquals, "1 / 0 =", {}, true},
};

class PopupCalculatorKeys : public PopupCalculator,
                            public testing::WithParamInterface<CloseCase>
{
};

TEST_P(PopupCalculatorKeys, ReportAndClose)
{
    const CloseCase& c = GetParam();
    Open(c.style);
    user_input::Type(m_hwnd, c.keys);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_owner.m_reports, c.reports);
    EXPECT_EQ(Closed(), c.closed);
    EXPECT_EQ(m_deleted, c.closed);
}

INSTANTIATE_TEST_SUITE_P(Table, PopupCalculatorKeys, testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupCalculator, AClickOutsideClosesWithoutAReport)
{
    Open(kCloseOnEquals);
    user_input::Type(m_hwnd, "7 * 8");
    CRect owner;
    m_owner.GetWindowRect(&owner);
    const CPoint outside(owner.left + 40, owner.bottom - 40);
    ASSERT_FALSE(WindowRect().PtInRect(outside));
    user_input::MouseMove(m_owner.GetSafeHwnd(), outside);
    user_input::LeftPress(m_owner.GetSafeHwnd(), outside);
    user_input::LeftRelease(m_owner.GetSafeHwnd(), outside);
    AfxPumpPendingMessages();
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(m_deleted);
    EXPECT_TRUE(m_owner.m_reports.empty());
}

TEST_F(PopupCalculator, ClickingEqualsWithTheStyleReportsAndCloses)
{
    Open(kCloseOnEquals);
    for (const char* label : {"9", "/", "4", "="}) {
        const CPoint at = m_popup->OnScreen(label);
        user_input::MouseMove(m_hwnd, at);
        user_input::LeftPress(m_hwnd, at);
        user_input::LeftRelease(m_hwnd, at);
    }
    AfxPumpPendingMessages();
    EXPECT_EQ(m_owner.m_reports, (std::vector<std::string>{"2.25"}));
    EXPECT_TRUE(Closed());
}

TEST_F(PopupCalculator, AnOwnerMayCloseItWhileTakingTheReport)
{
    Open(kCloseOnEquals);
    m_owner.m_hCloseOnReport = m_hwnd;
    // By key and by click: either way the form is gone before its key has been let go.
    user_input::Type(m_hwnd, "7 * 8 =");
    AfxPumpPendingMessages();
    EXPECT_EQ(m_owner.m_reports, (std::vector<std::string>{"56."}));
    EXPECT_TRUE(m_deleted);

    m_deleted = false;
    Open(kCloseOnEquals);
    m_owner.m_hCloseOnReport = m_hwnd;
    const CPoint equals = m_popup->OnScreen("=");
    user_input::MouseMove(m_hwnd, equals);
    user_input::LeftPress(m_hwnd, equals);
    user_input::LeftRelease(m_hwnd, equals);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_owner.m_reports, (std::vector<std::string>{"56.", "0."}));
    EXPECT_TRUE(m_deleted);
}

TEST_F(PopupCalculator, ReportsWithTheLocalesSeparator)
{
    calculator_test::CSeparatorLocale comma(",");
    CLocaleInfoScope scope(&comma);
    Open(0);
    user_input::Type(m_hwnd, "9 / 4 Enter");
    // The owner parses the text with the same separator.
    EXPECT_EQ(m_owner.m_reports, (std::vector<std::string>{"2,25"}));
}

TEST_F(PopupCalculator, TakesNewSystemColoursWhenTheyChange)
{
    Open(0);
    // Puts the button face back whatever the test's outcome.
    struct CFaceColour
    {
        COLORREF previous = ::GetSysColor(COLOR_BTNFACE);
        void Set(COLORREF colour) const
        {
            const INT element = COLOR_BTNFACE;
            ::SetSysColors(1, &element, &colour);
            AfxPumpPendingMessages();
        }
        ~CFaceColour() { Set(previous); }
    } face;
    const COLORREF changed = RGB(0x20, 0x60, 0xA0);
    ASSERT_NE(face.previous, changed);
    // The top-level windows hear of the change; the drop-down is one.
    face.Set(changed);
    m_popup->Invalidate();
    m_popup->UpdateWindow();
    // Inside a key's four rings of frame, where the label does not reach, is its face.
    const CRect five = m_popup->ButtonRect("5");
    HDC dc = ::GetDC(m_hwnd);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(::GetPixel(dc, five.left + 4, five.top + 4), changed);
    ::ReleaseDC(m_hwnd, dc);
}

struct PlaceCase
{
    const char* name;
    CRect anchor;
    // Where the window's top-left corner goes, from the anchor and the window's size (w, h).
    CPoint (*expected)(const CRect& anchor, CSize size);
};

const PlaceCase kPlaceCases[] = {
    {"BelowTheAnchor", CRect(100, 100, 220, 120),
     [](const CRect& a, CSize) { return CPoint(a.left, a.bottom); }},
    // At the bottom of the work area (740), not of the screen (768).
    {"AboveItAtTheWorkAreasBottom", CRect(100, 700, 220, 720),
     [](const CRect& a, CSize s) { return CPoint(a.left, a.top - s.cy); }},
    {"ShiftedLeftAtTheRightEdge", CRect(960, 100, 1010, 120),
     [](const CRect& a, CSize s) { return CPoint(a.right - s.cx, a.bottom); }},
    {"AboveAndLeftInTheCorner", CRect(960, 700, 1010, 720),
     [](const CRect& a, CSize s) { return CPoint(a.right - s.cx, a.top - s.cy); }},
    // The right screen's edge counts for an anchor on it.
    {"OnTheSecondScreen", CRect(2000, 100, 2040, 120),
     [](const CRect& a, CSize s) { return CPoint(a.right - s.cx, a.bottom); }},
    // The first screen's right edge does not limit a drop-down that opens on the second.
    {"PastTheFirstScreensEdge", CRect(1030, 100, 1100, 120),
     [](const CRect& a, CSize) { return CPoint(a.left, a.bottom); }},
};

class PopupCalculatorPlacement : public PopupCalculator,
                                 public testing::WithParamInterface<PlaceCase>
{
};

TEST_P(PopupCalculatorPlacement, StaysInTheWorkArea)
{
    const PlaceCase& c = GetParam();
    Open(0, c.anchor);
    const CRect rc = WindowRect();
    EXPECT_EQ(rc.TopLeft(), c.expected(c.anchor, rc.Size()));
}

INSTANTIATE_TEST_SUITE_P(Table, PopupCalculatorPlacement, testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
