#include "platform/ui/framework/ListBox.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WndQt.h"

#include <QColor>
#include <QImage>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT kIdList = 601;

// Records the list box notifications its parent receives.
class CListParent : public CWnd
{
public:
    std::vector<UINT> m_codes;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kIdList)
            m_codes.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

class ListBox : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Lists",
                                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                      nullptr));
    }
    void Make(DWORD style)
    {
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | style,
                                  CRect(10, 10, 160, 210), &m_parent, kIdList));
        for (const char* s : {"Alpha", "beta", "Alphabet", "Gamma"})
            m_list.AddString(s);
        m_parent.m_codes.clear();
    }
    void ClickItem(int index)
    {
        auto* native = WidgetFromHandle(m_list.m_hWnd)->findChild<QListWidget*>();
        ASSERT_NE(native, nullptr);
        const QRect r = native->visualItemRect(native->item(index));
        QTest::mouseClick(native->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        AfxPumpPendingMessages();
    }
    void Key(Qt::Key key)
    {
        m_list.SetFocus();
        QTest::keyClick(WidgetFromHandle(m_list.m_hWnd), key);
        AfxPumpPendingMessages();
    }
    CListParent m_parent;
    CListBox m_list;
};

// A user's choice, by mouse or keys, notifies only with LBS_NOTIFY; a choice by code never.
TEST_F(ListBox, UserSelectionNotifiesOnlyWithLbsNotify)
{
    for (const DWORD style : {DWORD{LBS_NOTIFY}, DWORD{0}}) {
        SCOPED_TRACE(style != 0 ? "notify" : "silent");
        Make(style);
        ClickItem(2);
        EXPECT_EQ(m_list.GetCurSel(), 2);
        Key(Qt::Key_Down);
        EXPECT_EQ(m_list.GetCurSel(), 3);
        m_list.SetCurSel(0);
        std::vector<UINT> changes;
        for (const UINT code : m_parent.m_codes)
            if (code == LBN_SELCHANGE)
                changes.push_back(code);
        EXPECT_EQ(changes.size(), style != 0 ? 2u : 0u);
        m_list.DestroyWindow();
    }
}

TEST_F(ListBox, FocusNotificationsCome)
{
    Make(LBS_NOTIFY);
    m_list.SetFocus();
    m_parent.SetFocus();
    EXPECT_EQ(m_parent.m_codes, (std::vector<UINT>{LBN_SETFOCUS, LBN_KILLFOCUS}));
}

// The searches on "Alpha", "beta", "Alphabet", "Gamma": without regard to case, from the
// item after the start, wrapping round.
struct SearchCase
{
    const char* name;
    UINT message;
    int start;
    const char* text;
    int expected;
};

const SearchCase kSearchCases[] = {
    {"ExactWholeText", LB_FINDSTRINGEXACT, -1, "alphabet", 2},
    {"ExactIsNotPrefix", LB_FINDSTRINGEXACT, -1, "Alph", LB_ERR},
    {"ExactWrapsFromStart", LB_FINDSTRINGEXACT, 2, "ALPHA", 0},
    {"PrefixAfterStart", LB_FINDSTRING, 0, "alp", 2},
    {"SelectPrefix", LB_SELECTSTRING, -1, "gam", 3},
    {"SelectAfterStartWraps", LB_SELECTSTRING, 2, "Alp", 0},
    {"SelectMissing", LB_SELECTSTRING, -1, "Delta", LB_ERR},
};

TEST_F(ListBox, SearchesAndSelectString)
{
    Make(LBS_NOTIFY);
    for (const SearchCase& c : kSearchCases) {
        SCOPED_TRACE(c.name);
        m_list.SetCurSel(1);
        EXPECT_EQ(m_list.SendMessage(c.message, static_cast<WPARAM>(static_cast<INT_PTR>(c.start)),
                                     reinterpret_cast<LPARAM>(c.text)),
                  c.expected);
        if (c.message == LB_SELECTSTRING) {
            EXPECT_EQ(m_list.GetCurSel(), c.expected == LB_ERR ? 1 : c.expected);
        }
    }
    EXPECT_TRUE(m_parent.m_codes.empty());    // selecting by code notifies nobody
}

TEST_F(ListBox, SortedListPlacesItemsAndKeepsTheirData)
{
    Make(LBS_SORT);
    // "Alpha", "Alphabet", "beta", "Gamma"; then "Beta2" sorts after "beta".
    const int at = m_list.AddString("Beta2");
    EXPECT_EQ(at, 3);
    m_list.SetItemData(at, 77);
    EXPECT_EQ(m_list.InsertString(0, "zz"), 0);    // InsertString never sorts
    EXPECT_EQ(m_list.GetItemData(4), 77u);
    CString text;
    m_list.GetText(2, text);
    EXPECT_STREQ(text, "Alphabet");
    EXPECT_EQ(m_list.GetText(9, text.GetBuffer(16)), LB_ERR);
    text.ReleaseBuffer();
}

TEST_F(ListBox, MultipleSelectionListsItsItems)
{
    Make(LBS_EXTENDEDSEL);
    EXPECT_EQ(m_list.SetCurSel(1), LB_ERR);
    m_list.SetSel(1);
    m_list.SetSel(3);
    int items[4] = {};
    EXPECT_EQ(m_list.GetSelCount(), 2);
    EXPECT_EQ(m_list.GetSelItems(4, items), 2);
    EXPECT_EQ(items[0], 1);
    EXPECT_EQ(items[1], 3);
    m_list.SetSel(-1, FALSE);
    EXPECT_EQ(m_list.GetSelCount(), 0);
}

// An owner-drawn list box whose class measures and draws its items (reflected from the
// parent's WM_MEASUREITEM and WM_DRAWITEM): item n is 10 + 2n pixels high, and items with odd
// data are painted red, the others blue.
class COwnerList : public CListBox
{
public:
    std::vector<UINT> m_measured;
    std::vector<UINT> m_drawnIds;

    void MeasureItem(LPMEASUREITEMSTRUCT mis) override
    {
        m_measured.push_back(mis->itemID);
        mis->itemHeight = 10 + 2 * mis->itemID;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        m_drawnIds.push_back(dis->itemID);
        CDC* dc = CDC::FromHandle(dis->hDC);
        dc->FillSolidRect(&dis->rcItem, (dis->itemData & 1) != 0 ? RGB(255, 0, 0) : RGB(0, 0, 255));
    }
    int CompareItem(LPCOMPAREITEMSTRUCT cis) override
    {
        return cis->itemData1 < cis->itemData2 ? -1 : cis->itemData1 > cis->itemData2 ? 1 : 0;
    }
};

struct OwnerDrawCase
{
    const char* name;
    DWORD style;
    std::vector<UINT> measured;     // item ids measured while three items are added
    std::vector<int> heights;       // LB_GETITEMHEIGHT of items 0..2
};

// Fixed: measured once as the list is made (item 0), every item that high. Variable: each
// item measured as it is added.
const OwnerDrawCase kOwnerDrawCases[] = {
    {"Fixed", LBS_OWNERDRAWFIXED, {0}, {10, 10, 10}},
    {"Variable", LBS_OWNERDRAWVARIABLE, {0, 1, 2}, {10, 12, 14}},
};

TEST_F(ListBox, OwnerDrawnItemsAreMeasuredAndDrawnByTheClass)
{
    for (const OwnerDrawCase& c : kOwnerDrawCases) {
        SCOPED_TRACE(c.name);
        COwnerList list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | c.style, CRect(10, 10, 160, 210),
                                &m_parent, kIdList));
        for (const LPARAM data : {2, 3, 4})
            list.SendMessage(LB_ADDSTRING, 0, data);
        EXPECT_EQ(list.m_measured, c.measured);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(list.GetItemHeight(i), c.heights[static_cast<std::size_t>(i)]) << i;
        // Without LBS_HASSTRINGS an item is its data.
        EXPECT_EQ(list.GetItemData(1), 3u);

        // The item with data 3 shows red where the class drew it, its neighbours blue.
        CRect item;
        ASSERT_EQ(list.GetItemRect(1, &item), 0);
        const QImage image = WidgetFromHandle(list.m_hWnd)->grab().toImage();
        EXPECT_EQ(image.pixelColor(item.CenterPoint().x, item.CenterPoint().y), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(item.CenterPoint().x, item.top - 2), QColor(Qt::blue));
        EXPECT_FALSE(list.m_drawnIds.empty());
        list.DestroyWindow();
    }
}

TEST_F(ListBox, SortedOwnerDrawnWithoutStringsAsksTheClassToCompare)
{
    COwnerList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_SORT,
                            CRect(10, 10, 160, 210), &m_parent, kIdList));
    for (const LPARAM data : {30, 10, 20, 10})
        list.SendMessage(LB_ADDSTRING, 0, data);
    std::vector<DWORD_PTR> order;
    for (int i = 0; i < list.GetCount(); ++i)
        order.push_back(list.GetItemData(i));
    EXPECT_EQ(order, (std::vector<DWORD_PTR>{10, 10, 20, 30}));
}

// With LBS_HASSTRINGS the owner-drawn list keeps the texts for the search functions.
TEST_F(ListBox, OwnerDrawnWithStringsKeepsTexts)
{
    COwnerList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                            CRect(10, 10, 160, 210), &m_parent, kIdList));
    list.AddString("first");
    list.AddString("second");
    EXPECT_EQ(list.FindStringExact(-1, "SECOND"), 1);
    CString text;
    list.GetText(0, text);
    EXPECT_STREQ(text, "first");
}

} // namespace
