/*
 * Clicks and types at a spin control as a user would, then checks its position, the buddy edit's
 * text and the messages its parent gets. The fixture makes a parent window and an edit; a test
 * then calls Make with the styles it needs, usually sets a range and position, and only afterwards
 * sends input. An arrow click reaches the parent as a delta request first, and when that is not
 * refused the position moves and a scroll message follows. Messages are pumped after input, before
 * results are read.
 */
#include "platform/ui/framework/SpinButtonCtrl.h"

#include "platform/ui/framework/Edit.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WndQt.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kIdBuddy = 501;
constexpr UINT kIdSpin = 502;

// Records the spin's scroll messages and delta requests; may refuse the deltas.
class CSpinParent : public CWnd
{
public:
    std::vector<std::string> m_log;
    bool m_refuse = false;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code == UDN_DELTAPOS) {
            const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
            // iPos is the position before the step and iDelta the signed change; a nonzero result
            // refuses the step.
            m_log.push_back("delta " + std::to_string(nm->iPos) + " " +
                            std::to_string(nm->iDelta));
            *pResult = m_refuse ? 1 : 0;
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // HIWORD is unsigned, so the cast to SHORT brings back negative positions: 0xFFFF is
        // logged as -1. Other scroll codes are not logged.
        if (message == WM_VSCROLL && LOWORD(wParam) == SB_THUMBPOSITION)
            m_log.push_back("thumb " + std::to_string(static_cast<SHORT>(HIWORD(wParam))));
        // Passed on even when logged: the base procedure is what hands WM_NOTIFY to OnNotify.
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class SpinButtonCtrl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Spin",
                                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_buddy.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 110, 30),
                                   &m_parent, kIdBuddy));
    }
    // Needs m_spin to have no window, so a test that calls this again destroys the control in
    // between. A failed ASSERT here leaves Make only, not the test.
    void Make(DWORD style)
    {
        ASSERT_TRUE(m_spin.Create(WS_CHILD | WS_VISIBLE | style, CRect(110, 10, 126, 30),
                                  &m_parent, kIdSpin));
        m_spin.SetBuddy(&m_buddy);
        // Drops whatever creation and SetBuddy may have sent, so the log starts with what the test
        // itself causes.
        m_parent.m_log.clear();
    }
    // Clicks the up (first) or down (second) arrow.
    void Click(bool up)
    {
        const auto arrows = WidgetFromHandle(m_spin.m_hWnd)->findChildren<QToolButton*>();
        ASSERT_EQ(arrows.size(), 2);
        arrows[up ? 0 : 1]->click();
        // Handles what the click may have posted before the caller looks at the position or the
        // log.
        AfxPumpPendingMessages();
    }
    CString BuddyText() const
    {
        CString text;
        m_buddy.GetWindowText(text);
        return text;
    }
    CSpinParent m_parent;
    CEdit m_buddy;
    CSpinButtonCtrl m_spin;
};

TEST_F(SpinButtonCtrl, StartsWithTheRangeReversedSoUpCountsDown)
{
    Make(0);
    int lower = 0, upper = 0;
    m_spin.GetRange(lower, upper);
    EXPECT_EQ(lower, 100);
    EXPECT_EQ(upper, 0);
    m_spin.SetPos(50);
    Click(true);
    // Up moves towards the upper end, here 0, so 50 becomes 49.
    EXPECT_EQ(m_spin.GetPos32(), 49);
}

// Each click steps by one towards the end of the arrow; at an end the position stays there,
// or with UDS_WRAP goes round to the other end. The range is 0-3, the start position given.
struct StepCase
{
    const char* name;
    DWORD style;
    int start;
    bool up;
    int expected;
};

const StepCase kStepCases[] = {
    {"Up", 0, 1, true, 2},
    {"Down", 0, 1, false, 0},
    {"StopsAtUpper", 0, 3, true, 3},
    {"StopsAtLower", 0, 0, false, 0},
    {"WrapsPastUpper", UDS_WRAP, 3, true, 0},
    {"WrapsPastLower", UDS_WRAP, 0, false, 3},
};

TEST_F(SpinButtonCtrl, ArrowsStepWithinTheRange)
{
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.name);
        Make(c.style);
        m_spin.SetRange32(0, 3);
        m_spin.SetPos32(c.start);
        Click(c.up);
        EXPECT_EQ(m_spin.GetPos32(), c.expected);
        m_spin.DestroyWindow();
    }
}

TEST_F(SpinButtonCtrl, ParentSeesTheDeltaFirstAndCanRefuseIt)
{
    Make(0);
    m_spin.SetRange32(0, 10);
    m_spin.SetPos32(4);
    Click(true);
    // The request carries the position before the step, 4; the scroll message already carries the
    // new one, 5.
    EXPECT_EQ(m_parent.m_log, (std::vector<std::string>{"delta 4 1", "thumb 5"}));
    m_parent.m_log.clear();
    m_parent.m_refuse = true;
    Click(true);
    // After a refusal no thumb entry follows, and the position stays where the first click left
    // it.
    EXPECT_EQ(m_parent.m_log, (std::vector<std::string>{"delta 5 1"}));
    EXPECT_EQ(m_spin.GetPos32(), 5);
}

// With UDS_SETBUDDYINT the buddy shows the position, with thousands separators unless
// UDS_NOTHOUSANDS, and a number the user typed there is where the next step starts.
TEST_F(SpinButtonCtrl, BuddyShowsAndFeedsThePosition)
{
    Make(UDS_SETBUDDYINT);
    m_spin.SetRange32(-5000, 5000);
    m_spin.SetPos32(1234);
    EXPECT_STREQ(BuddyText(), "1,234");
    m_spin.SetPos32(-1234);
    EXPECT_STREQ(BuddyText(), "-1,234");
    m_buddy.SetWindowText("77");
    // Only the buddy's text was changed, so the position has to be read from there.
    EXPECT_EQ(m_spin.GetPos32(), 77);
    Click(true);
    EXPECT_STREQ(BuddyText(), "78");
    m_buddy.SetWindowText("x");
    BOOL error = FALSE;
    m_spin.GetPos32(&error);
    EXPECT_TRUE(error);
    m_spin.DestroyWindow();

    Make(UDS_SETBUDDYINT | UDS_NOTHOUSANDS);
    m_spin.SetRange32(0, 5000);
    m_spin.SetPos32(1234);
    EXPECT_STREQ(BuddyText(), "1234");
}

TEST_F(SpinButtonCtrl, WithoutSetBuddyIntTheBuddyIsLeftAlone)
{
    m_buddy.SetWindowText("text");
    Make(0);
    m_spin.SetRange32(0, 10);
    m_spin.SetPos32(3);
    Click(true);
    EXPECT_STREQ(BuddyText(), "text");
    EXPECT_EQ(m_spin.GetPos32(), 4);
}

// UDS_ARROWKEYS: Up and Down typed into the buddy edit step the control; without the style
// they stay the edit's.
TEST_F(SpinButtonCtrl, ArrowKeysInTheBuddyStepTheControl)
{
    // The pass without the style comes last and leaves "5" in the buddy. The typing check after
    // the loop builds on that: End, then 1, gives "51".
    for (const DWORD style : {DWORD{UDS_ARROWKEYS}, DWORD{0}}) {
        SCOPED_TRACE(style != 0 ? "arrow keys" : "none");
        Make(UDS_SETBUDDYINT | style);
        m_spin.SetRange32(0, 10);
        m_spin.SetPos32(5);
        m_buddy.SetFocus();
        QTest::keyClick(WidgetFromHandle(m_buddy.m_hWnd), Qt::Key_Up);
        AfxPumpPendingMessages();
        QTest::keyClick(WidgetFromHandle(m_buddy.m_hWnd), Qt::Key_Up);
        AfxPumpPendingMessages();
        QTest::keyClick(WidgetFromHandle(m_buddy.m_hWnd), Qt::Key_Down);
        AfxPumpPendingMessages();
        // Two steps up and one down: 5 + 1 + 1 - 1 = 6.
        EXPECT_EQ(m_spin.GetPos32(), style != 0 ? 6 : 5);
        EXPECT_STREQ(BuddyText(), style != 0 ? "6" : "5");
        m_spin.DestroyWindow();
    }
    // The subclassed buddy still types.
    QTest::keyClick(WidgetFromHandle(m_buddy.m_hWnd), Qt::Key_End);
    QTest::keyClick(WidgetFromHandle(m_buddy.m_hWnd), Qt::Key_1);
    AfxPumpPendingMessages();
    EXPECT_STREQ(BuddyText(), "51");
}

TEST_F(SpinButtonCtrl, AlignRightPutsTheArrowsAgainstTheBuddy)
{
    // Make asks for the control at 110 to 126, just right of the 100 wide buddy. With this style
    // both share the buddy's old 100: if the arrows keep their 16, the buddy shrinks to 84.
    Make(UDS_ALIGNRIGHT);
    CRect buddy, spin;
    m_buddy.GetWindowRect(&buddy);
    m_spin.GetWindowRect(&spin);
    EXPECT_EQ(spin.left, buddy.right);
    EXPECT_EQ(spin.top, buddy.top);
    EXPECT_EQ(spin.Height(), buddy.Height());
    EXPECT_EQ(buddy.Width() + spin.Width(), 100);    // the buddy gave up the arrows' width
}

} // namespace
