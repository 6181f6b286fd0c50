/*
 * Drives a drop-down list through its control class and checks its size, text search, selection
 * and notifications. The fixture creates a parent and a combo box and adds four strings, whose
 * positions 0 to 3 the search and selection tests rely on. The parent records each code the combo
 * sends and is cleared at the end of the set-up, so a test sees only the notifications it causes
 * itself.
 */
#include "platform/ui/ComboBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kIdCombo = 401;

// Records the combo box notifications its parent receives.
class CComboParent : public CWnd
{
public:
    std::vector<UINT> m_codes;

protected:
    // The low word holds the control's id and the high word the notification code. The call goes
    // on to the base class, so normal command handling still takes place.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kIdCombo)
            m_codes.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

class ComboBox : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Combo", WS_OVERLAPPEDWINDOW,
                                      0, 0, 300, 300, nullptr, nullptr));
        ASSERT_TRUE(m_combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                                   CRect(10, 10, 110, 210), &m_parent, kIdCombo));
        // The style has no CBS_SORT, so the items stay in the order they are added.
        for (const char* s : {"Alpha", "beta", "Alphabet", "Gamma"})
            m_combo.AddString(s);
        m_parent.m_codes.clear();
    }
    // Declared before the combo box, so it is destroyed after its child.
    CComboParent m_parent;
    CComboBox m_combo;
};

// The window keeps the field's height (item height plus 6 for the borders); the rest of the
// 200 pixels asked for is the dropped list's.
TEST_F(ComboBox, WindowKeepsFieldHeightAndListGetsTheRest)
{
    CRect window;
    m_combo.GetWindowRect(&window);
    EXPECT_EQ(window.Height(), m_combo.GetItemHeight(-1) + 6);
    CRect dropped;
    m_combo.GetDroppedControlRect(&dropped);
    EXPECT_EQ(dropped.top, window.top);
    // The dropped rectangle starts at the top of the field, so its 200 pixels cover the field and
    // the list together.
    EXPECT_EQ(dropped.Height(), 200);

    // Index -1 means the field, not a list item: 20 plus 6 gives the window height of 26. The
    // later move to a height of 150 changes only the list's share.
    m_combo.SetItemHeight(-1, 20);
    m_combo.GetWindowRect(&window);
    EXPECT_EQ(window.Height(), 26);
    m_combo.MoveWindow(10, 10, 100, 150);
    m_combo.GetWindowRect(&window);
    m_combo.GetDroppedControlRect(&dropped);
    EXPECT_EQ(window.Height(), 26);
    EXPECT_EQ(dropped.Height(), 150);
}

struct FindCase
{
    const char* name;
    UINT message;
    int startAfter;
    const char* text;
    int expected;
};

// Searches ignore case, start after the given item and wrap round; FINDSTRING matches a
// prefix, FINDSTRINGEXACT the whole text.
const FindCase kFindCases[] = {
    {"PrefixFromStart", CB_FINDSTRING, -1, "alp", 0},
    {"PrefixAfterFirst", CB_FINDSTRING, 0, "alp", 2},
    {"PrefixWraps", CB_FINDSTRING, 2, "alp", 0},
    {"CaseIgnored", CB_FINDSTRING, -1, "BETA", 1},
    {"ExactSkipsLonger", CB_FINDSTRINGEXACT, 0, "alpha", 0},
    {"ExactNotPrefix", CB_FINDSTRINGEXACT, -1, "Gam", CB_ERR},
    {"Missing", CB_FINDSTRING, -1, "Delta", CB_ERR},
};

// "ExactSkipsLonger" starts after item 0, passes "Alphabet" at 2 because it is longer, and wraps
// round to find "Alpha" at 0 again.
TEST_F(ComboBox, FindStrings)
{
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(c.name);
        // Going through INT_PTR keeps the sign, so -1 fills the whole WPARAM and the search begins
        // at the first item.
        EXPECT_EQ(m_combo.SendMessage(c.message, static_cast<WPARAM>(static_cast<INT_PTR>(c.startAfter)),
                                      reinterpret_cast<LPARAM>(c.text)),
                  c.expected);
    }
}

TEST_F(ComboBox, SelectionByCodeNotifiesNobodyButItemsKeepTheirData)
{
    EXPECT_EQ(m_combo.GetCurSel(), CB_ERR);
    m_combo.SetItemData(3, 99);
    EXPECT_EQ(m_combo.SetCurSel(3), 3);
    EXPECT_EQ(m_combo.SelectString(-1, "be"), 1);
    // Inserting at the front moves "beta" from 1 to 2 and "Gamma" from 3 to 4, and the 99 must
    // move along with "Gamma".
    m_combo.InsertString(0, "First");
    EXPECT_EQ(m_combo.GetCurSel(), 2);    // the selected item moved down one
    EXPECT_EQ(m_combo.GetItemData(4), 99u);
    CString text;
    m_combo.GetLBText(2, text);
    EXPECT_STREQ(text, "beta");
    EXPECT_TRUE(m_parent.m_codes.empty());
}

TEST_F(ComboBox, DropDownAndCloseUpAreNotified)
{
    m_combo.ShowDropDown(TRUE);
    EXPECT_TRUE(m_combo.GetDroppedState());
    m_combo.ShowDropDown(FALSE);
    EXPECT_FALSE(m_combo.GetDroppedState());
    // Nothing is picked while the list is open, so no selection code may come between these two.
    const std::vector<UINT> expected{CBN_DROPDOWN, CBN_CLOSEUP};
    EXPECT_EQ(m_parent.m_codes, expected);
}

} // namespace
