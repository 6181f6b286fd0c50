#include "platform/ui/framework/ComboBox.h"

#include "platform/ui/framework/Edit.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WndQt.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>
#include <QWidget>

#include <algorithm>

#include <string>
#include <vector>

namespace {

constexpr UINT kIdCombo = 401;

CString ClassOf(HWND hwnd)
{
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    return CString(name);
}

// Records the combo box notifications its parent receives, the list colour requests and the
// owner-draw messages; can move the dropped list when it asks for its colours.
class CComboParent : public CWnd
{
public:
    std::vector<UINT> m_codes;
    std::vector<int> m_selAtCloseUp;    // the combo's selection as each CBN_CLOSEUP arrives
    std::vector<UINT> m_commands;       // plain commands: IDOK, IDCANCEL from the dialog keys
    std::vector<HWND> m_listColorFrom;
    CRect m_moveListTo;             // empty: leave the list where it opens
    std::vector<UINT> m_measured;   // item ids of WM_MEASUREITEM
    std::vector<DRAWITEMSTRUCT> m_drawn;
    UINT m_itemHeight = 0;          // answered to WM_MEASUREITEM: 0 leaves the default

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_CTLCOLORLISTBOX: {
            const auto list = reinterpret_cast<HWND>(lParam);
            m_listColorFrom.push_back(list);
            if (!m_moveListTo.IsRectEmpty())
                ::MoveWindow(list, m_moveListTo.left, m_moveListTo.top, m_moveListTo.Width(),
                             m_moveListTo.Height(), TRUE);
            break;
        }
        case WM_MEASUREITEM: {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            m_measured.push_back(mis->itemID);
            if (m_itemHeight != 0)
                mis->itemHeight = m_itemHeight + mis->itemID;
            return TRUE;
        }
        case WM_DRAWITEM:
            m_drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_COMPAREITEM: {
            // Orders by item data, largest first.
            const auto* cis = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
            return cis->itemData1 > cis->itemData2 ? -1 : cis->itemData1 < cis->itemData2 ? 1 : 0;
        }
        default:
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == 0 && lParam == 0)
            m_commands.push_back(LOWORD(wParam));
        if (LOWORD(wParam) == kIdCombo) {
            m_codes.push_back(HIWORD(wParam));
            if (HIWORD(wParam) == CBN_CLOSEUP)
                m_selAtCloseUp.push_back(static_cast<int>(
                    ::SendMessage(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0)));
        }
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
        for (const char* s : {"Alpha", "beta", "Alphabet", "Gamma"})
            m_combo.AddString(s);
        m_parent.m_codes.clear();
    }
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
    EXPECT_EQ(dropped.Height(), 200);

    m_combo.SetItemHeight(-1, 20);
    m_combo.GetWindowRect(&window);
    EXPECT_EQ(window.Height(), 26);
    m_combo.MoveWindow(10, 10, 100, 150);
    m_combo.GetWindowRect(&window);
    m_combo.GetDroppedControlRect(&dropped);
    EXPECT_EQ(window.Height(), 26);
    EXPECT_EQ(dropped.Height(), 150);
}

// Scroll bar styles on a combo box are its list's, as in every dialog template that gives
// one WS_VSCROLL: the box itself shows no scroll bar beside its field (it once drew one, a
// pair of arrows after each box), and its dropped list still scrolls.
TEST_F(ComboBox, ScrollBarStylesGoToTheListNotTheBox)
{
    for (const DWORD style :
         {CBS_DROPDOWNLIST | WS_VSCROLL, CBS_DROPDOWN | WS_VSCROLL | WS_HSCROLL}) {
        SCOPED_TRACE(style);
        CComboBox combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 40, 110, 240),
                                 &m_parent, kIdCombo + 1));
        CRect window;
        CRect client;
        combo.GetWindowRect(&window);
        combo.GetClientRect(&client);
        EXPECT_EQ(client.Size(), window.Size());
        EXPECT_EQ(combo.GetStyle() & (WS_VSCROLL | WS_HSCROLL), 0u);
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(combo.GetComboBoxInfo(&info));
        EXPECT_NE(::GetWindowLong(info.hwndList, GWL_STYLE) & WS_VSCROLL, 0);
        combo.DestroyWindow();
    }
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

TEST_F(ComboBox, FindStrings)
{
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(c.name);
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
    const std::vector<UINT> expected{CBN_DROPDOWN, CBN_CLOSEUP};
    EXPECT_EQ(m_parent.m_codes, expected);
}

// A drop-down combo's edit field is a child window of class "Edit" with id 1001; its
// notifications reach the combo's parent as the combo's own.
TEST_F(ComboBox, DropDownHasAnEditChildWhoseChangesAreTheCombos)
{
    CComboBox drop;
    ASSERT_TRUE(drop.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 40, 110, 240),
                            &m_parent, kIdCombo));
    drop.AddString("North");
    drop.AddString("South");
    const HWND edit = ::GetDlgItem(drop.m_hWnd, 1001);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(::GetWindow(drop.m_hWnd, GW_CHILD), edit);
    EXPECT_STREQ(ClassOf(edit), "Edit");
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(drop.GetComboBoxInfo(&info));
    EXPECT_EQ(info.hwndItem, edit);

    // A choice shows in the edit, selected, without edit notifications.
    m_parent.m_codes.clear();
    drop.SetCurSel(1);
    char text[32] = {};
    ::GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "South");
    EXPECT_EQ(::SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(0, 5));
    EXPECT_TRUE(m_parent.m_codes.empty());

    // Typing into the edit: the combo's text follows and its parent hears of it.
    ::SendMessage(edit, EM_SETSEL, 5, 5);
    ::SendMessage(edit, WM_CHAR, 'X', 0);
    CString now;
    drop.GetWindowText(now);
    EXPECT_STREQ(now, "SouthX");
    const std::vector<UINT> expected{CBN_EDITUPDATE, CBN_EDITCHANGE};
    EXPECT_EQ(m_parent.m_codes, expected);

    // Focus given to the combo lands in its edit, with one CBN_SETFOCUS.
    m_parent.m_codes.clear();
    drop.SetFocus();
    EXPECT_EQ(::GetFocus(), edit);
    EXPECT_EQ(m_parent.m_codes, std::vector<UINT>{CBN_SETFOCUS});
}

TEST_F(ComboBox, DropDownListHasNoEditChild)
{
    EXPECT_EQ(::GetDlgItem(m_combo.m_hWnd, 1001), nullptr);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(m_combo.GetComboBoxInfo(&info));
    EXPECT_EQ(info.hwndItem, nullptr);
    EXPECT_STREQ(ClassOf(info.hwndList), "ComboLBox");
}

// A class that subclasses the edit field sees its keys first, as the grid's edit parts do.
class CRefusingEdit : public CEdit
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CHAR && wParam == '!')
            return 0;
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

TEST_F(ComboBox, SubclassedEditFieldFiltersTyping)
{
    CComboBox drop;
    ASSERT_TRUE(drop.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 40, 110, 240),
                            &m_parent, kIdCombo));
    CRefusingEdit part;
    ASSERT_TRUE(part.SubclassWindow(::GetDlgItem(drop.m_hWnd, 1001)));
    for (const char c : {'a', '!', 'b'})
        ::SendMessage(part.m_hWnd, WM_CHAR, static_cast<WPARAM>(c), 0);
    CString text;
    drop.GetWindowText(text);
    EXPECT_STREQ(text, "ab");
    // Up still works the combo through the subclassed field.
    drop.AddString("Only");
    ::SendMessage(part.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(drop.GetCurSel(), 0);
    part.UnsubclassWindow();
}

// Items enough to fill the room the combo gives its list.
void FillPastTheRoom(CComboBox& combo)
{
    for (int i = 0; i < 40; ++i)
        combo.AddString(std::to_string(i).c_str());
}

// The dropped list is a "ComboLBox" window under the field with the rest of the height the
// combo was given (when its items need it); its colour request reaches the combo's parent,
// which may move it.
TEST_F(ComboBox, DroppedListIsAWindowTheParentCanPlace)
{
    FillPastTheRoom(m_combo);
    CRect window;
    m_combo.GetWindowRect(&window);
    CRect dropped;
    m_combo.GetDroppedControlRect(&dropped);
    m_combo.ShowDropDown(TRUE);
    ASSERT_EQ(m_parent.m_listColorFrom.size(), 1u);
    const HWND list = m_parent.m_listColorFrom[0];
    EXPECT_STREQ(ClassOf(list), "ComboLBox");
    EXPECT_TRUE(::IsWindowVisible(list));
    CRect listRect;
    ::GetWindowRect(list, &listRect);
    EXPECT_EQ(listRect, CRect(window.left, window.bottom, window.right, dropped.bottom));
    m_combo.ShowDropDown(FALSE);
    EXPECT_FALSE(::IsWindowVisible(list));

    m_parent.m_moveListTo = CRect(5, 300, 205, 400);
    m_combo.ShowDropDown(TRUE);
    ::GetWindowRect(list, &listRect);
    EXPECT_EQ(listRect, m_parent.m_moveListTo);
    m_combo.ShowDropDown(FALSE);
}

// As on Windows, a list that has no room below the field in the monitor's work area opens
// above it when it fits there; otherwise below.
TEST_F(ComboBox, ListWithoutRoomBelowOpensAbove)
{
    FillPastTheRoom(m_combo);
    CRect window;
    m_combo.GetWindowRect(&window);
    CRect dropped;
    m_combo.GetDroppedControlRect(&dropped);
    const int height = dropped.bottom - window.bottom;
    const struct
    {
        const char* name;
        LONG workBottom;
        LONG workTop;
        bool above;
    } cases[] = {
        {"RoomBelow", window.bottom + height, 0, false},
        {"NoRoomBelow", window.bottom + height - 1, window.top - height, true},
        {"NoRoomEither", window.bottom + height - 1, window.top - height + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AfxSetMonitorTable({CMonitorDesc{{0, 0, 1024, 768}, {0, c.workTop, 1024, c.workBottom},
                                         true}});
        m_combo.ShowDropDown(TRUE);
        ASSERT_FALSE(m_parent.m_listColorFrom.empty());
        CRect list;
        ::GetWindowRect(m_parent.m_listColorFrom.back(), &list);
        if (c.above)
            EXPECT_EQ(list, CRect(window.left, window.top - height, window.right, window.top));
        else
            EXPECT_EQ(list, CRect(window.left, window.bottom, window.right, dropped.bottom));
        m_combo.ShowDropDown(FALSE);
    }
    AfxSetMonitorTable({});
}

// The dropped list is as tall as its rows inside its one-pixel frame, up to the room the
// combo was given: a few items drop no empty stretch below them (three items once dropped in
// a list five times their height), many items fill the room, none leaves one row's height.
TEST_F(ComboBox, ListIsAsTallAsItsRowsWithinTheRoom)
{
    CRect window;
    m_combo.GetWindowRect(&window);
    CRect dropped;
    m_combo.GetDroppedControlRect(&dropped);
    const int room = dropped.bottom - window.bottom;
    const int row = m_combo.GetItemHeight(0);
    ASSERT_GT(room, 4 * row + 2);
    struct Case
    {
        int items;
        int height;
    };
    for (const Case c : {Case{3, 3 * row + 2}, Case{1, row + 2}, Case{0, row + 2},
                         Case{40, room}}) {
        SCOPED_TRACE(c.items);
        m_combo.ResetContent();
        for (int i = 0; i < c.items; ++i)
            m_combo.AddString(std::to_string(i).c_str());
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(m_combo.GetComboBoxInfo(&info));
        m_combo.ShowDropDown(TRUE);
        CRect list;
        ::GetWindowRect(info.hwndList, &list);
        EXPECT_EQ(list.Height(), c.height);
        EXPECT_EQ(list.top, window.bottom);
        m_combo.ShowDropDown(FALSE);
    }
}

// The height a combo is moved with holds its list's room only when it is taller than the
// field: moved to its field's own height (what GetWindowRect gives, as a bar narrowing its
// boxes does) or to none, a combo keeps the room it had, and its list still drops as tall as
// its rows. Once such a move left every list one row high.
TEST_F(ComboBox, MovingTheFieldAloneKeepsTheListsRoom)
{
    CRect window;
    m_combo.GetWindowRect(&window);
    const int field = window.Height();
    const int row = m_combo.GetItemHeight(0);
    const struct
    {
        const char* name;
        int height;       // given to MoveWindow
        int dropped;      // CB_GETDROPPEDCONTROLRECT's height after it
    } cases[] = {
        {"FieldHeight", field, 200},
        {"NoHeight", 0, 200},
        {"Taller", 150, 150},
        {"FieldAgain", field, 150},
    };
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(m_combo.GetComboBoxInfo(&info));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_combo.MoveWindow(20, 10, 80, c.height);
        m_combo.GetWindowRect(&window);
        EXPECT_EQ(window.Height(), field);
        EXPECT_EQ(window.Width(), 80);
        CRect dropped;
        m_combo.GetDroppedControlRect(&dropped);
        EXPECT_EQ(dropped.Height(), c.dropped);
        m_combo.ShowDropDown(TRUE);
        CRect list;
        ::GetWindowRect(info.hwndList, &list);
        m_combo.ShowDropDown(FALSE);
        EXPECT_EQ(list.Height(), 4 * row + 2);
    }
}

// A list given less room than its rows need still shows its first eight rows (all of a
// shorter list) and scrolls to the rest; given more, it fills the room.
TEST_F(ComboBox, ListShowsAtLeastEightRows)
{
    const int field = m_combo.GetItemHeight(-1) + 6;
    const int row = m_combo.GetItemHeight(0);
    const struct
    {
        const char* name;
        int items;
        int room;         // pixels below the field, from the height the combo is created with
        int rows;         // rows the dropped list is high
        bool bar;
    } cases[] = {
        {"NoRoomManyItems", 20, 0, 8, true},
        {"NoRoomFewItems", 3, 0, 3, false},
        {"OneRowOfRoom", 20, row + 2, 8, true},
        {"RoomForTen", 20, 10 * row + 2, 10, true},
        {"RoomForAll", 9, 12 * row + 2, 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CComboBox combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                                 CRect(10, 10, 110, 10 + field + c.room), &m_parent, kIdCombo));
        for (int i = 0; i < c.items; ++i)
            combo.AddString(std::to_string(i).c_str());
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(combo.GetComboBoxInfo(&info));
        combo.ShowDropDown(TRUE);
        AfxPumpPendingMessages();
        CRect list;
        ::GetWindowRect(info.hwndList, &list);
        EXPECT_EQ(list.Height(), c.rows * row + 2);
        EXPECT_EQ((::GetWindowLong(info.hwndList, GWL_STYLE) & WS_VSCROLL) != 0, c.bar);
        combo.ShowDropDown(FALSE);
    }
}

// The list opens on the chosen item: it is the list's current item, highlighted alone, and
// in view, at the top when the list can scroll that far, however short the list. With
// nothing chosen the list opens at its top with nothing highlighted, not on an earlier choice.
TEST_F(ComboBox, ListOpensOnTheChosenItem)
{
    const int field = m_combo.GetItemHeight(-1) + 6;
    const int row = m_combo.GetItemHeight(0);
    const struct
    {
        const char* name;
        int items;
        int room;         // pixels below the field
        int before;       // chosen at an earlier opening, then closed
        int chosen;       // -1: nothing
        int top;          // the chosen item's top in the list, in rows
    } cases[] = {
        {"InTheFirstRows", 9, 200, -1, 3, 3},
        {"FarDown", 40, 10 * row + 2, -1, 25, 0},
        {"NearTheEnd", 40, 10 * row + 2, -1, 38, 8},
        {"NoRoom", 9, 0, -1, 8, 7},
        {"AfterAnotherChoice", 40, 10 * row + 2, 30, 5, 0},
        {"NothingAfterAChoice", 40, 10 * row + 2, 30, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CComboBox combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                                 CRect(10, 10, 110, 10 + field + c.room), &m_parent, kIdCombo));
        for (int i = 0; i < c.items; ++i)
            combo.AddString(std::to_string(i).c_str());
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(combo.GetComboBoxInfo(&info));
        const HWND list = info.hwndList;
        if (c.before >= 0) {
            combo.SetCurSel(c.before);
            combo.ShowDropDown(TRUE);
            AfxPumpPendingMessages();
            combo.ShowDropDown(FALSE);
        }
        combo.SetCurSel(c.chosen);
        combo.ShowDropDown(TRUE);
        AfxPumpPendingMessages();
        EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), c.chosen < 0 ? LB_ERR : c.chosen);
        auto* view = WidgetFromHandle(list)->findChild<QAbstractItemView*>();
        ASSERT_NE(view, nullptr);
        const QModelIndexList highlighted = view->selectionModel()->selectedIndexes();
        if (c.chosen < 0) {
            EXPECT_TRUE(highlighted.isEmpty());
        } else {
            ASSERT_EQ(highlighted.size(), 1);
            EXPECT_EQ(highlighted.front().row(), c.chosen);
        }
        RECT item{};
        ASSERT_EQ(::SendMessage(list, LB_GETITEMRECT, c.chosen < 0 ? 0 : c.chosen,
                                reinterpret_cast<LPARAM>(&item)),
                  0);
        EXPECT_EQ(item.top, c.chosen < 0 ? 0 : c.top * row);
        CRect client;
        ::GetClientRect(list, &client);
        EXPECT_LE(item.bottom, client.bottom) << "the chosen item is below the list's end";
        combo.ShowDropDown(FALSE);
    }
}

// The dropped list's vertical scroll bar shows only while its items do not all fit; it then
// counts items and scrolls the list.
TEST_F(ComboBox, ListScrollBarShowsOnlyWhenItemsDoNotFit)
{
    struct Case
    {
        int items;
        bool bar;
    };
    for (const Case c : {Case{4, false}, Case{40, true}, Case{1, false}}) {
        SCOPED_TRACE(c.items);
        m_combo.ResetContent();
        for (int i = 0; i < c.items; ++i)
            m_combo.AddString(std::to_string(i).c_str());
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(m_combo.GetComboBoxInfo(&info));
        const HWND list = info.hwndList;
        m_combo.ShowDropDown(TRUE);
        AfxPumpPendingMessages();
        CRect window;
        CRect client;
        ::GetWindowRect(list, &window);
        ::GetClientRect(list, &client);
        const int bar = c.bar ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
        EXPECT_EQ((::GetWindowLong(list, GWL_STYLE) & WS_VSCROLL) != 0, c.bar);
        EXPECT_EQ(client.Width(), window.Width() - 2 - bar);    // the one-pixel border
        if (c.bar) {
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_ALL;
            ASSERT_TRUE(::GetScrollInfo(list, SB_VERT, &si));
            EXPECT_EQ(si.nMin, 0);
            EXPECT_EQ(si.nMax, c.items - 1);
            EXPECT_EQ(static_cast<int>(si.nPage), client.Height() / m_combo.GetItemHeight(0));
            EXPECT_EQ(si.nPos, 0);
            ::SendMessage(list, WM_VSCROLL, SB_LINEDOWN, 0);
            EXPECT_EQ(::GetScrollPos(list, SB_VERT), 1);
            RECT second{};
            ASSERT_EQ(::SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)), 0);
            EXPECT_EQ(second.top, 0);
        }
        m_combo.ShowDropDown(FALSE);
    }
}

// The dropped list's rows are as tall as the list item height, the font's or the one set, as
// the item rectangles say: a list sized by the item height shows its last row whole.
TEST_F(ComboBox, ListRowsAreTheItemHeight)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(m_combo.GetComboBoxInfo(&info));
    for (const int set : {0, 30}) {    // 0: the font's height
        SCOPED_TRACE(set);
        if (set > 0) {
            ASSERT_NE(m_combo.SetItemHeight(0, static_cast<UINT>(set)), CB_ERR);
        }
        const int height = m_combo.GetItemHeight(0);
        ASSERT_GT(height, 0);
        m_combo.ShowDropDown(TRUE);
        AfxPumpPendingMessages();
        const auto rowRect = [&info](WPARAM row) {
            RECT r{};
            EXPECT_EQ(::SendMessage(info.hwndList, LB_GETITEMRECT, row,
                                    reinterpret_cast<LPARAM>(&r)),
                      0);
            return r;
        };
        const RECT first = rowRect(0);
        const RECT last = rowRect(3);
        m_combo.ShowDropDown(FALSE);
        EXPECT_EQ(first.bottom - first.top, height);
        EXPECT_EQ(last.top, 3 * height);
    }
}

// In a dialog, Esc and Enter with the list open close the list; the dialog acts on them
// (Cancel, the default button) only while the list is closed. Both kinds of combo: a
// drop-down's keys arrive at its edit field.
TEST_F(ComboBox, OpenListKeepsEnterAndEscFromTheDialog)
{
    struct Case
    {
        const char* name;
        DWORD kind;
        WPARAM key;
        UINT command;    // what the dialog makes of the key with the list closed
    };
    const Case cases[] = {
        {"ListEsc", CBS_DROPDOWNLIST, VK_ESCAPE, IDCANCEL},
        {"ListEnter", CBS_DROPDOWNLIST, VK_RETURN, IDOK},
        {"DropDownEsc", CBS_DROPDOWN, VK_ESCAPE, IDCANCEL},
        {"DropDownEnter", CBS_DROPDOWN, VK_RETURN, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CComboBox combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | c.kind, CRect(10, 40, 110, 240),
                                 &m_parent, kIdCombo + 2));
        combo.AddString("One");
        combo.AddString("Two");
        combo.SetFocus();
        combo.ShowDropDown(TRUE);
        m_parent.m_commands.clear();
        MSG msg{::GetFocus(), WM_KEYDOWN, c.key, 0, 0, {}};
        EXPECT_TRUE(::IsDialogMessage(m_parent.m_hWnd, &msg));
        EXPECT_FALSE(combo.GetDroppedState());
        EXPECT_TRUE(m_parent.m_commands.empty());

        EXPECT_TRUE(::IsDialogMessage(m_parent.m_hWnd, &msg));
        EXPECT_EQ(m_parent.m_commands, std::vector<UINT>{c.command});
        combo.DestroyWindow();
    }
}

// Keys while the list is open move through it and select; Enter closes it with the
// selection already made.
TEST_F(ComboBox, KeysInTheOpenListSelectThenEnterCloses)
{
    m_combo.SetFocus();
    m_combo.ShowDropDown(TRUE);
    m_parent.m_codes.clear();
    m_combo.SendMessage(WM_KEYDOWN, VK_DOWN);
    m_combo.SendMessage(WM_KEYDOWN, VK_DOWN);
    m_combo.SendMessage(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(m_combo.GetCurSel(), 1);
    EXPECT_FALSE(m_combo.GetDroppedState());
    ASSERT_FALSE(m_parent.m_codes.empty());
    EXPECT_EQ(m_parent.m_codes.back(), static_cast<UINT>(CBN_CLOSEUP));
    EXPECT_NE(std::find(m_parent.m_codes.begin(), m_parent.m_codes.end(),
                        static_cast<UINT>(CBN_SELCHANGE)),
              m_parent.m_codes.end());
}

// Keys typed on a drop-down list whose list is closed step its selection and tell the parent
// as a choice from the open list does; its owner has no close-up to wait for. A key that
// leaves the selection where it was tells nothing.
TEST_F(ComboBox, KeysOnAClosedListSelectAndNotify)
{
    const struct
    {
        const char* name;
        int selected;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    } cases[] = {
        {"Down", 1, Qt::Key_Down, Qt::NoModifier, 2},
        {"Up", 1, Qt::Key_Up, Qt::NoModifier, 0},
        {"Home", 2, Qt::Key_Home, Qt::NoModifier, 0},
        {"CtrlEnd", 0, Qt::Key_End, Qt::ControlModifier, 3},
        {"Letter", 0, Qt::Key_G, Qt::NoModifier, 3},    // "Gamma"
        {"UpOnTheFirst", 0, Qt::Key_Up, Qt::NoModifier, 0},
    };
    m_parent.ShowWindow(SW_SHOW);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_combo.SetCurSel(c.selected);
        m_combo.SetFocus();
        m_parent.m_codes.clear();
        QTest::keyClick(WidgetFromHandle(::GetFocus()), c.key, c.modifiers);
        AfxPumpPendingMessages();
        EXPECT_FALSE(m_combo.GetDroppedState());
        EXPECT_EQ(m_combo.GetCurSel(), c.expected);
        const std::vector<UINT> told =
            c.expected != c.selected ? std::vector<UINT>{CBN_SELCHANGE} : std::vector<UINT>{};
        EXPECT_EQ(m_parent.m_codes, told);
    }
}

// An arrow key that cannot move in the open list (Up on the first item, Down on the last)
// changes nothing and is the list's to drop, sent or typed, in both kinds of combo.
TEST_F(ComboBox, ArrowKeysAtTheOpenListsEndsChangeNothing)
{
    const struct
    {
        DWORD style;
        int selected;
        const char* key;
        bool typed;
    } cases[] = {
        {CBS_DROPDOWNLIST, 0, "Up", false},   {CBS_DROPDOWNLIST, 0, "Up", true},
        {CBS_DROPDOWNLIST, 3, "Down", false}, {CBS_DROPDOWNLIST, 3, "Down", true},
        {CBS_DROPDOWN, 0, "Up", true},        {CBS_DROPDOWN, 3, "Down", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.typed ? " typed " : " sent ") +
                     std::to_string(c.style));
        CComboBox combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | c.style, CRect(10, 10, 110, 210),
                                 &m_parent, kIdCombo + 1));
        for (const char* s : {"Alpha", "beta", "Alphabet", "Gamma"})
            combo.AddString(s);
        combo.SetCurSel(c.selected);
        m_parent.ShowWindow(SW_SHOW);
        combo.SetFocus();
        combo.ShowDropDown(TRUE);
        const HWND focus = ::GetFocus();
        if (c.typed) {
            QTest::keyClick(WidgetFromHandle(focus), std::string(c.key) == "Up" ? Qt::Key_Up
                                                                               : Qt::Key_Down);
        } else {
            ::SendMessage(focus, WM_KEYDOWN, std::string(c.key) == "Up" ? VK_UP : VK_DOWN, 0);
        }
        AfxPumpPendingMessages();
        EXPECT_EQ(combo.GetCurSel(), c.selected);
        EXPECT_TRUE(combo.GetDroppedState());
        combo.ShowDropDown(FALSE);
        combo.DestroyWindow();
    }
}

// However the list closes after a choice, the parent hearing CBN_CLOSEUP already finds the
// choice made: both kinds of combo, chosen with the keys or by a click on the dropped list,
// as input from the user or as messages made by code.
enum class Choose
{
    KeyMessages,      // Down, Down, Enter sent to the focus window
    KeyInput,         // the same keys typed
    ClickInput,       // a click on item 2 of the list
    ClickMessages,    // button down and up on item 2 sent to the list window
};

struct CloseUpCase
{
    const char* name;
    DWORD style;
    Choose how;
    int expected;
};

const CloseUpCase kCloseUpCases[] = {
    {"KeyMessagesDropDownList", CBS_DROPDOWNLIST, Choose::KeyMessages, 1},
    {"KeyMessagesDropDown", CBS_DROPDOWN, Choose::KeyMessages, 1},
    {"KeyInputDropDownList", CBS_DROPDOWNLIST, Choose::KeyInput, 1},
    {"KeyInputDropDown", CBS_DROPDOWN, Choose::KeyInput, 1},
    {"ClickInputDropDownList", CBS_DROPDOWNLIST, Choose::ClickInput, 2},
    {"ClickInputDropDown", CBS_DROPDOWN, Choose::ClickInput, 2},
    {"ClickMessagesDropDownList", CBS_DROPDOWNLIST, Choose::ClickMessages, 2},
    {"ClickMessagesDropDown", CBS_DROPDOWN, Choose::ClickMessages, 2},
};

TEST_F(ComboBox, SelectionIsSetWhenCloseUpArrives)
{
    m_parent.ShowWindow(SW_SHOW);
    for (const CloseUpCase& c : kCloseUpCases) {
        SCOPED_TRACE(c.name);
        CComboBox combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | c.style, CRect(10, 40, 110, 240),
                                 &m_parent, kIdCombo));
        for (const char* item : {"Alpha", "beta", "Alphabet", "Gamma"})
            combo.AddString(item);
        combo.SetFocus();
        combo.ShowDropDown(TRUE);
        m_parent.m_codes.clear();
        m_parent.m_selAtCloseUp.clear();
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(combo.GetComboBoxInfo(&info));
        const HWND focus = ::GetFocus();
        switch (c.how) {
        case Choose::KeyMessages:
            for (const WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN})
                ::SendMessage(focus, WM_KEYDOWN, key, 0);
            break;
        case Choose::KeyInput:
            for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) {
                QTest::keyClick(WidgetFromHandle(focus), key);
                AfxPumpPendingMessages();
            }
            break;
        case Choose::ClickInput: {
            auto* view = WidgetFromHandle(info.hwndList)->findChild<QAbstractItemView*>();
            ASSERT_NE(view, nullptr);
            const QRect item = view->visualRect(view->model()->index(2, 0));
            ASSERT_TRUE(item.isValid());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
            AfxPumpPendingMessages();
            break;
        }
        case Choose::ClickMessages: {
            RECT item{};
            ASSERT_NE(::SendMessage(info.hwndList, LB_GETITEMRECT, 2,
                                    reinterpret_cast<LPARAM>(&item)),
                      LB_ERR);
            const LPARAM at = MAKELPARAM((item.left + item.right) / 2,
                                         (item.top + item.bottom) / 2);
            ::SendMessage(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, at);
            ::SendMessage(info.hwndList, WM_LBUTTONUP, 0, at);
            break;
        }
        }
        EXPECT_FALSE(combo.GetDroppedState());
        EXPECT_EQ(combo.GetCurSel(), c.expected);
        EXPECT_EQ(m_parent.m_selAtCloseUp, std::vector<int>{c.expected});
        EXPECT_NE(std::find(m_parent.m_codes.begin(), m_parent.m_codes.end(),
                            static_cast<UINT>(CBN_SELCHANGE)),
                  m_parent.m_codes.end());
        combo.DestroyWindow();
    }
}

// Focus leaving the combo, from its field or while its list is open, by code or by a click on
// another control, tells the parent once; an open list closes first.
struct KillFocusCase
{
    const char* name;
    DWORD style;
    bool dropped;
    bool click;
    std::vector<UINT> expected;
};

TEST_F(ComboBox, FocusLeavingTheComboIsNotifiedOnce)
{
    const KillFocusCase cases[] = {
        {"DropDownList", CBS_DROPDOWNLIST, false, false, {CBN_KILLFOCUS}},
        {"DropDownListOpen", CBS_DROPDOWNLIST, true, false, {CBN_CLOSEUP, CBN_KILLFOCUS}},
        {"DropDownEdit", CBS_DROPDOWN, false, false, {CBN_KILLFOCUS}},
        {"DropDownEditOpen", CBS_DROPDOWN, true, false, {CBN_CLOSEUP, CBN_KILLFOCUS}},
        {"DropDownListClick", CBS_DROPDOWNLIST, false, true, {CBN_KILLFOCUS}},
        {"DropDownEditOpenClick", CBS_DROPDOWN, true, true, {CBN_CLOSEUP, CBN_KILLFOCUS}},
    };
    m_parent.ShowWindow(SW_SHOW);
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(150, 10, 250, 30), &m_parent, 402));
    for (const KillFocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        CComboBox combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | c.style, CRect(10, 40, 110, 240),
                                 &m_parent, kIdCombo));
        combo.AddString("One");
        combo.SetFocus();
        if (c.dropped)
            combo.ShowDropDown(TRUE);
        m_parent.m_codes.clear();
        if (c.click) {
            QTest::mouseClick(WidgetFromHandle(other.m_hWnd), Qt::LeftButton, Qt::NoModifier,
                              QPoint(5, 5));
            AfxPumpPendingMessages();
        } else {
            other.SetFocus();
        }
        EXPECT_EQ(::GetFocus(), other.m_hWnd);
        EXPECT_EQ(m_parent.m_codes, c.expected);
        EXPECT_FALSE(combo.GetDroppedState());
        combo.DestroyWindow();
    }
}

// A click on the open list of a drop-down combo leaves the focus with the combo: no
// CBN_KILLFOCUS then, one when the focus later moves on.
TEST_F(ComboBox, ClickOnTheOpenListKeepsTheFocus)
{
    m_parent.ShowWindow(SW_SHOW);
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(150, 10, 250, 30), &m_parent, 402));
    for (const DWORD style : {CBS_DROPDOWNLIST, CBS_DROPDOWN}) {
        SCOPED_TRACE(style);
        CComboBox combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 40, 110, 240),
                                 &m_parent, kIdCombo));
        combo.AddString("One");
        combo.AddString("Two");
        combo.SetFocus();
        const HWND focus = ::GetFocus();
        combo.ShowDropDown(TRUE);
        m_parent.m_codes.clear();
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(combo.GetComboBoxInfo(&info));
        auto* view = WidgetFromHandle(info.hwndList)->findChild<QAbstractItemView*>();
        ASSERT_NE(view, nullptr);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(1, 0)).center());
        EXPECT_EQ(::GetFocus(), focus);
        EXPECT_EQ(std::count(m_parent.m_codes.begin(), m_parent.m_codes.end(),
                             static_cast<UINT>(CBN_KILLFOCUS)),
                  0);
        m_parent.m_codes.clear();
        other.SetFocus();
        EXPECT_EQ(m_parent.m_codes, std::vector<UINT>{CBN_KILLFOCUS});
        combo.DestroyWindow();
    }
}

// CB_LIMITTEXT limits what can be typed into a drop-down combo's field; text set by code is
// not cut. A drop-down list has no field to limit.
TEST_F(ComboBox, LimitTextStopsTypingInTheField)
{
    m_parent.ShowWindow(SW_SHOW);
    CComboBox drop;
    ASSERT_TRUE(drop.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                            CRect(10, 40, 110, 240), &m_parent, kIdCombo));
    EXPECT_TRUE(drop.LimitText(3));
    drop.SetFocus();
    QWidget* field = WidgetFromHandle(::GetFocus());
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "abcde");
    AfxPumpPendingMessages();
    CString text;
    drop.GetWindowText(text);
    EXPECT_STREQ(text, "abc");
    // Characters sent to the combo itself go the same way.
    drop.SetWindowText("");
    for (const char c : {'x', 'y', 'z', 'w'})
        drop.SendMessage(WM_CHAR, static_cast<WPARAM>(c));
    drop.GetWindowText(text);
    EXPECT_STREQ(text, "xyz");
    drop.SetWindowText("longer");
    drop.GetWindowText(text);
    EXPECT_STREQ(text, "longer");
    // 0 takes the limit away again.
    EXPECT_TRUE(drop.LimitText(0));
    drop.SetWindowText("");
    QTest::keyClicks(field, "abcde");
    AfxPumpPendingMessages();
    drop.GetWindowText(text);
    EXPECT_STREQ(text, "abcde");

    EXPECT_EQ(m_combo.LimitText(3), CB_ERR);
}

// Alt+Down from the keyboard is a system key; it opens the list, and Alt+Up closes it.
TEST_F(ComboBox, AltDownFromTheKeyboardOpensTheListAndAltUpClosesIt)
{
    m_parent.ShowWindow(SW_SHOW);
    m_combo.SetFocus();
    QWidget* window = WidgetFromHandle(m_parent.m_hWnd);
    QTest::keyClick(window, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(m_combo.GetDroppedState());
    QTest::keyClick(window, Qt::Key_Up, Qt::AltModifier);
    EXPECT_FALSE(m_combo.GetDroppedState());
}

// A variable owner-drawn combo asks its parent for each item's height as the item is added,
// and its open list has the parent draw the items.
TEST_F(ComboBox, OwnerDrawnVariableMeasuresEachItemAndDrawsThroughTheParent)
{
    m_parent.m_itemHeight = 20;    // item n measures 20 + n
    CComboBox owner;
    ASSERT_TRUE(owner.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE |
                                 CBS_HASSTRINGS,
                             CRect(10, 40, 110, 240), &m_parent, kIdCombo));
    m_parent.m_measured.clear();
    owner.AddString("one");
    owner.AddString("two");
    EXPECT_EQ(m_parent.m_measured, (std::vector<UINT>{0, 1}));
    EXPECT_EQ(owner.GetItemHeight(0), 20);
    EXPECT_EQ(owner.GetItemHeight(1), 21);
    CString text;
    owner.GetLBText(1, text);
    EXPECT_STREQ(text, "two");

    owner.ShowDropDown(TRUE);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(owner.GetComboBoxInfo(&info));
    // Qt paints the list when asked to show it; the items come from the parent's drawing.
    QWidget* list = WidgetFromHandle(info.hwndList);
    ASSERT_NE(list, nullptr);
    list->grab();
    owner.ShowDropDown(FALSE);
    ASSERT_FALSE(m_parent.m_drawn.empty());
    for (const DRAWITEMSTRUCT& dis : m_parent.m_drawn) {
        EXPECT_EQ(dis.CtlType, static_cast<UINT>(ODT_COMBOBOX));
        EXPECT_EQ(dis.hwndItem, owner.m_hWnd);
        EXPECT_EQ(dis.rcItem.bottom - dis.rcItem.top, 20 + static_cast<int>(dis.itemID));
    }
}

// Without CBS_HASSTRINGS an item is its data: a sorted combo has the parent order the items.
TEST_F(ComboBox, OwnerDrawnWithoutStringsSortsByTheParentsComparison)
{
    CComboBox owner;
    ASSERT_TRUE(owner.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED |
                                 CBS_SORT,
                             CRect(10, 40, 110, 240), &m_parent, kIdCombo));
    for (const LPARAM data : {5, 9, 1, 7})
        owner.SendMessage(CB_ADDSTRING, 0, data);
    std::vector<DWORD_PTR> order;
    for (int i = 0; i < owner.GetCount(); ++i)
        order.push_back(owner.GetItemData(i));
    EXPECT_EQ(order, (std::vector<DWORD_PTR>{9, 7, 5, 1}));
}

} // namespace
