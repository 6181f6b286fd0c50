/*
 * Drives a check list box inside a real parent window and checks two things after each action: the
 * check state stored per item, and how many check-change notifications reached the parent. The
 * fixture builds both windows with three items for each test. Input arrives as Qt key presses and
 * mouse clicks on the widget behind the window handle, then pending messages are pumped before
 * anything is asserted. Checks set by code must leave the parent's counter alone, while user input
 * must raise it.
 */
#include "platform/ui/framework/CheckListBox.h"

#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WndQt.h"

#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT kIdChecks = 701;

class CChecksParent : public CWnd
{
public:
    int m_changes = 0;

protected:
    // The control id sits in the low word of wParam and the notification code in the high word, so
    // both must match before counting. The message still goes on to the base class.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kIdChecks && HIWORD(wParam) == CLBN_CHKCHANGE)
            ++m_changes;
        return CWnd::OnCommand(wParam, lParam);
    }
};

class CheckListBox : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Checks",
                                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED,
                                  CRect(10, 10, 210, 210), &m_parent, kIdChecks));
        for (const char* s : {"Channel 1", "Channel 2", "Channel 3"})
            m_list.AddString(s);
    }
    // Selects the item and gives the list the focus first, because the key acts on the selected
    // item. Pumping lets any posted messages arrive before the caller reads the check or the
    // counter.
    void Space(int index)
    {
        m_list.SetCurSel(index);
        m_list.SetFocus();
        QTest::keyClick(WidgetFromHandle(m_list.m_hWnd), Qt::Key_Space);
        AfxPumpPendingMessages();
    }
    // Declared before the list, so the list object is destroyed first and its parent outlives it.
    CChecksParent m_parent;
    CCheckListBox m_list;
};

TEST_F(CheckListBox, ChecksByCodeAreKeptPerItemAndNotNotified)
{
    EXPECT_EQ(m_list.GetCheck(0), BST_UNCHECKED);
    m_list.SetCheck(1, BST_CHECKED);
    m_list.SetCheck(2, BST_INDETERMINATE);    // refused: not a three-state style
    EXPECT_EQ(m_list.GetCheck(1), BST_CHECKED);
    EXPECT_EQ(m_list.GetCheck(2), BST_UNCHECKED);
    m_list.SetCheckStyle(BS_AUTO3STATE);
    m_list.SetCheck(2, BST_INDETERMINATE);
    EXPECT_EQ(m_list.GetCheck(2), BST_INDETERMINATE);
    m_list.InsertString(0, "First");    // checks move with their items
    EXPECT_EQ(m_list.GetCheck(0), BST_UNCHECKED);
    // The item checked at index 1 is now at 2 after the insertion at 0. With four items, index 9
    // is out of range and gives LB_ERR.
    EXPECT_EQ(m_list.GetCheck(2), BST_CHECKED);
    EXPECT_EQ(m_list.GetCheck(9), LB_ERR);
    EXPECT_EQ(m_parent.m_changes, 0);
}

// Space cycles the selected item's check by the style: two states, three states, or (for
// the non-auto styles) none.
struct SpaceCase
{
    const char* name;
    UINT style;
    std::vector<int> after;    // the check after each press
    int changes;
};

const SpaceCase kSpaceCases[] = {
    {"Auto", BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}, 3},
    {"Auto3State", BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}, 3},
    {"ManualIgnoresUser", BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}, 0},
};

TEST_F(CheckListBox, SpaceChangesTheSelectedItemsCheck)
{
    for (const SpaceCase& c : kSpaceCases) {
        SCOPED_TRACE(c.name);
        m_list.SetCheckStyle(c.style);
        // The cases share one list, and "Auto" leaves item 1 checked, so each starts again from
        // unchecked. The counter is cleared afterwards to count only the key presses.
        m_list.SetCheck(1, BST_UNCHECKED);
        m_parent.m_changes = 0;
        for (const int expected : c.after) {
            Space(1);
            EXPECT_EQ(m_list.GetCheck(1), expected);
        }
        EXPECT_EQ(m_list.GetCheck(0), BST_UNCHECKED);
        EXPECT_EQ(m_parent.m_changes, c.changes);
    }
}

TEST_F(CheckListBox, DisabledItemKeepsItsCheck)
{
    m_list.Enable(1, FALSE);
    EXPECT_FALSE(m_list.IsEnabled(1));
    EXPECT_TRUE(m_list.IsEnabled(0));
    Space(1);
    EXPECT_EQ(m_list.GetCheck(1), BST_UNCHECKED);
    EXPECT_EQ(m_parent.m_changes, 0);
}

TEST_F(CheckListBox, ClickOnTheBoxChangesTheCheckAndNotifies)
{
    // Item rectangles come from the inner Qt list and are relative to its viewport, which is
    // therefore the click's target.
    auto* native = WidgetFromHandle(m_list.m_hWnd)->findChild<QListWidget*>();
    ASSERT_NE(native, nullptr);
    const QRect r = native->visualItemRect(native->item(2));
    // The box sits at the item's left edge; a click on its middle.
    QTest::mouseClick(native->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(r.left() + r.height() / 2, r.center().y()));
    AfxPumpPendingMessages();
    EXPECT_EQ(m_list.GetCheck(2), BST_CHECKED);
    EXPECT_EQ(m_parent.m_changes, 1);
}

// A list box from a dialog template (class "listbox"), subclassed afterwards, gets its boxes.
TEST_F(CheckListBox, SubclassedListBoxGetsBoxes)
{
    const HWND plain = CreateWindowEx(0, "listbox", "", WS_CHILD | WS_VISIBLE, 220, 10, 60, 100,
                                      m_parent.m_hWnd, reinterpret_cast<HMENU>(UINT_PTR{702}),
                                      nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    ::SendMessage(plain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("early"));
    // "early" was added before this object took over the window and "late" after it; both must
    // hold a check.
    CCheckListBox checks;
    ASSERT_TRUE(checks.SubclassDlgItem(702, &m_parent));
    checks.AddString("late");
    checks.SetCheck(0, BST_CHECKED);
    checks.SetCheck(1, BST_CHECKED);
    EXPECT_EQ(checks.GetCheck(0), BST_CHECKED);
    EXPECT_EQ(checks.GetCheck(1), BST_CHECKED);
}

} // namespace
