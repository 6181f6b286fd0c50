#include "platform/ui/framework/FrameWnd.h"

#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WndQt.h"
#include "platform/win32/SysColors.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

enum : UINT { kIdFirst = 0x8701, kIdSecond, kIdThird, kIdText };

constexpr ULONG_PTR kData[] = {0x1111, 0x2222, 0x3333};
constexpr UINT kMeasuredWidth = 200;    // wider than the text item: the rows take this width
constexpr UINT kMeasuredHeight = 21;
constexpr COLORREF kPlain = RGB(0, 160, 0);
constexpr COLORREF kSelected = RGB(0, 0, 255);

// A frame that draws its owner-drawn menu items itself and notes what the menu told it.
class COwnerFrame : public CFrameWnd
{
public:
    struct Draw
    {
        UINT id, action, state;
        HWND hwndItem;
        ULONG_PTR data;
        CRect rect;
        COLORREF before;    // the DC's first pixel before the owner drew
    };
    std::vector<MEASUREITEMSTRUCT> measures;
    std::vector<Draw> draws;
    std::vector<std::string> selects;
    std::vector<std::string> chars;
    LRESULT menuCharAnswer = 0;
    std::vector<UINT> commands;
    std::vector<HMENU> initMenus;

protected:
    void OnInitMenu(CMenu* pMenu) { initMenus.push_back(pMenu != nullptr ? pMenu->m_hMenu : nullptr); }
    void OnMeasureItem(int, LPMEASUREITEMSTRUCT mis)
    {
        measures.push_back(*mis);
        mis->itemWidth = kMeasuredWidth;
        mis->itemHeight = kMeasuredHeight;
    }
    void OnDrawItem(int, LPDRAWITEMSTRUCT dis)
    {
        draws.push_back(Draw{dis->itemID, dis->itemAction, dis->itemState, dis->hwndItem,
                             dis->itemData, CRect(dis->rcItem), ::GetPixel(dis->hDC, 0, 0)});
        const HBRUSH brush =
            ::CreateSolidBrush((dis->itemState & ODS_SELECTED) ? kSelected : kPlain);
        ::FillRect(dis->hDC, &dis->rcItem, brush);
        ::DeleteObject(brush);
        // The last pixel of the row marks where the owner's rectangle ends.
        ::SetPixel(dis->hDC, dis->rcItem.right - 1, dis->rcItem.bottom - 1, RGB(255, 0, 0));
    }
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hMenu)
    {
        selects.push_back(std::to_string(nItemID) + " " + std::to_string(nFlags) +
                          (hMenu != nullptr ? " menu" : " none"));
    }
    LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu)
    {
        chars.push_back(std::string(1, static_cast<char>(nChar)) + " " + std::to_string(nFlags) +
                        (pMenu != nullptr ? " menu" : " none"));
        return menuCharAnswer;
    }
    BOOL OnAnyCommand(UINT nID)
    {
        commands.push_back(nID);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerFrame, CFrameWnd)
    ON_WM_INITMENU()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_WM_MENUSELECT()
    ON_WM_MENUCHAR()
    ON_COMMAND_EX_RANGE(kIdFirst, kIdText, OnAnyCommand)
END_MESSAGE_MAP()

COLORREF PixelAt(const QImage& image, QPoint p)
{
    const QRgb c = image.pixel(p);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// A frame whose menu bar has one popup: three owner-drawn items (the third grayed and
// checked) and a text item.
class OwnerDrawnMenu : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new COwnerFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
        m_frame->m_bAutoMenuEnable = FALSE;
        m_app.m_pMainWnd = m_frame;
        m_popup = ::CreatePopupMenu();
        ::AppendMenu(m_popup, MF_OWNERDRAW, kIdFirst, reinterpret_cast<LPCSTR>(kData[0]));
        ::AppendMenu(m_popup, MF_OWNERDRAW, kIdSecond, reinterpret_cast<LPCSTR>(kData[1]));
        ::AppendMenu(m_popup, MF_OWNERDRAW | MF_GRAYED | MF_CHECKED, kIdThird,
                     reinterpret_cast<LPCSTR>(kData[2]));
        ::AppendMenu(m_popup, MF_STRING, kIdText, "&Text");
        const HMENU bar = ::CreateMenu();
        ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m_popup), "&File");
        ASSERT_TRUE(::SetMenu(m_frame->m_hWnd, bar));
        m_frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (m_menu != nullptr)
            m_menu->hide();
        AfxPumpPendingMessages();
        m_frame->DestroyWindow();
        AfxPumpPendingMessages();
    }

    // Opens the File popup as a click on the menu bar does.
    QMenu* Open()
    {
        auto* bar = WidgetFromHandle(m_frame->m_hWnd)->findChild<QMenuBar*>();
        m_menu = bar->actions().at(0)->menu();
        m_menu->popup(QPoint(10, 10));
        return m_menu;
    }

    CWinApp m_app{"OwnerDrawnMenuTest"};
    COwnerFrame* m_frame = nullptr;
    HMENU m_popup = nullptr;
    QMenu* m_menu = nullptr;
};

TEST_F(OwnerDrawnMenu, OwnerMeasuresEachItemAndItsPixelsBecomeTheRow)
{
    QMenu* menu = Open();
    // Opening a popup of the bar activates the bar first.
    EXPECT_EQ(m_frame->initMenus, std::vector<HMENU>{::GetMenu(m_frame->m_hWnd)});
    ASSERT_EQ(m_frame->measures.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_frame->measures[i].CtlType, static_cast<UINT>(ODT_MENU));
        EXPECT_EQ(m_frame->measures[i].itemID, kIdFirst + i);
        EXPECT_EQ(m_frame->measures[i].itemData, kData[i]);
    }
    const QImage shot = menu->grab().toImage();
    ASSERT_EQ(m_frame->draws.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const COwnerFrame::Draw& d = m_frame->draws[i];
        EXPECT_EQ(d.id, kIdFirst + i);
        EXPECT_EQ(d.action, static_cast<UINT>(ODA_DRAWENTIRE));
        EXPECT_EQ(d.state, i == 2 ? static_cast<UINT>(ODS_GRAYED | ODS_CHECKED) : 0u);
        EXPECT_EQ(d.hwndItem, reinterpret_cast<HWND>(m_popup));
        EXPECT_EQ(d.data, kData[i]);
        EXPECT_EQ(d.before, ::GetSysColor(COLOR_MENU));
        // The row is the measured width plus the check-mark column less one.
        const int width = static_cast<int>(kMeasuredWidth) + ::GetSystemMetrics(SM_CXMENUCHECK) - 1;
        EXPECT_EQ(d.rect, CRect(0, 0, width, static_cast<int>(kMeasuredHeight)));
        const QRect row = menu->actionGeometry(menu->actions().at(static_cast<int>(i)));
        EXPECT_EQ(row.size(), QSize(width, static_cast<int>(kMeasuredHeight)));
        EXPECT_EQ(PixelAt(shot, row.topLeft()), kPlain);
        EXPECT_EQ(PixelAt(shot, row.bottomRight()), RGB(255, 0, 0));
    }
}

// An owner-drawn item that opens a submenu is measured and drawn by the owner like the
// others, told by the submenu's handle; the menu adds the submenu's arrow at the row's end.
TEST_F(OwnerDrawnMenu, ItemOpeningASubmenuIsTheOwnersWithTheMenusArrow)
{
    const HMENU sub = ::CreatePopupMenu();
    ::AppendMenu(sub, MF_STRING, kIdText + 1, "Inner");
    ::AppendMenu(m_popup, MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                 reinterpret_cast<LPCSTR>(kData[0]));
    QMenu* menu = Open();
    const QImage shot = menu->grab().toImage();
    const auto subId = static_cast<UINT>(reinterpret_cast<UINT_PTR>(sub));
    const auto measured = std::find_if(m_frame->measures.begin(), m_frame->measures.end(),
                                       [&](const MEASUREITEMSTRUCT& m) { return m.itemID == subId; });
    ASSERT_NE(measured, m_frame->measures.end());
    EXPECT_EQ(measured->itemData, kData[0]);
    const auto drawn = std::find_if(m_frame->draws.begin(), m_frame->draws.end(),
                                    [&](const COwnerFrame::Draw& d) { return d.id == subId; });
    ASSERT_NE(drawn, m_frame->draws.end());
    EXPECT_EQ(drawn->hwndItem, reinterpret_cast<HWND>(m_popup));

    const QRect row = menu->actionGeometry(menu->actions().at(4));
    const int width = static_cast<int>(kMeasuredWidth) + ::GetSystemMetrics(SM_CXMENUCHECK) - 1;
    EXPECT_EQ(row.size(), QSize(width, static_cast<int>(kMeasuredHeight)));
    EXPECT_EQ(PixelAt(shot, row.topLeft()), kPlain);
    // The arrow's middle, in the menu's text colour, on the owner's row.
    EXPECT_EQ(PixelAt(shot, QPoint(row.right() - 8, row.top() + row.height() / 2)),
              ::GetSysColor(COLOR_MENUTEXT));
    EXPECT_EQ(PixelAt(shot, QPoint(row.right() - 20, row.top() + row.height() / 2)), kPlain);
}

TEST_F(OwnerDrawnMenu, HighlightRedrawsAsSelectionAndTellsTheOwner)
{
    QMenu* menu = Open();
    menu->grab();
    m_frame->draws.clear();
    m_frame->selects.clear();
    QAction* second = menu->actions().at(1);
    menu->setActiveAction(second);
    const QImage shot = menu->grab().toImage();
    ASSERT_FALSE(m_frame->draws.empty());
    bool sawSelection = false;
    for (const COwnerFrame::Draw& d : m_frame->draws) {
        if (d.id == kIdSecond) {
            EXPECT_EQ(d.action, static_cast<UINT>(ODA_SELECT));
            EXPECT_EQ(d.state, static_cast<UINT>(ODS_SELECTED));
            sawSelection = true;
        }
    }
    EXPECT_TRUE(sawSelection);
    EXPECT_EQ(PixelAt(shot, menu->actionGeometry(second).topLeft()), kSelected);
    const std::vector<std::string> selects{std::to_string(kIdSecond) + " " +
                                           std::to_string(MF_OWNERDRAW | MF_HILITE) + " menu"};
    EXPECT_EQ(m_frame->selects, selects);

    // Closing the menu tells the owner once, with flags 0xFFFF and no menu.
    m_frame->selects.clear();
    menu->hide();
    AfxPumpPendingMessages();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_frame->selects, std::vector<std::string>{"0 65535 none"});
}

TEST_F(OwnerDrawnMenu, UnmatchedCharacterGoesToTheOwnerWhoseAnswerActs)
{
    struct Case
    {
        const char* name;
        char key;
        LRESULT answer;
        int active;         // the highlighted position afterwards (-1: none)
        bool open;          // the menu still shows
        UINT command;       // posted to the frame (0: none)
    };
    const Case cases[] = {
        {"SelectMovesTheHighlight", 'x', MAKELRESULT(1, MNC_SELECT), 1, true, 0},
        {"ExecuteRunsTheItem", 'y', MAKELRESULT(0, MNC_EXECUTE), 0, false, kIdFirst},
        {"IgnoreChangesNothing", 'z', MAKELRESULT(0, MNC_IGNORE), -1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMenu* menu = Open();
        m_frame->chars.clear();
        m_frame->commands.clear();
        m_frame->menuCharAnswer = c.answer;
        QTest::keyClick(menu, c.key);
        AfxPumpPendingMessages();
        EXPECT_EQ(m_frame->chars,
                  std::vector<std::string>{std::string(1, c.key) + " " +
                                           std::to_string(MF_POPUP) + " menu"});
        if (c.open) {
            const QAction* active = menu->activeAction();
            EXPECT_EQ(active == nullptr ? -1 : static_cast<int>(menu->actions().indexOf(active)),
                      c.active);
        }
        EXPECT_EQ(menu->isVisible(), c.open);
        EXPECT_EQ(m_frame->commands,
                  c.command == 0 ? std::vector<UINT>{} : std::vector<UINT>{c.command});
        menu->hide();
        AfxPumpPendingMessages();
    }

    // A text item's own mnemonic is matched by the menu: the owner is not asked.
    QMenu* menu = Open();
    m_frame->chars.clear();
    m_frame->commands.clear();
    QTest::keyClick(menu, 't');
    AfxPumpPendingMessages();
    EXPECT_TRUE(m_frame->chars.empty());
    EXPECT_EQ(m_frame->commands, std::vector<UINT>{kIdText});
}

// The arrows step over separators, owner-drawn ones as plain ones, and go round at the ends;
// a grayed item is stopped on, as on any menu, so that its prompt shows.
TEST_F(OwnerDrawnMenu, ArrowsStepOverSeparators)
{
    // After First, Second, Third (grayed) and Text (0 to 3): an owner-drawn separator (4), an
    // owner-drawn item (5), a plain separator (6) and a text item (7).
    ::AppendMenu(m_popup, MF_OWNERDRAW | MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(m_popup, MF_OWNERDRAW, kIdText + 1, reinterpret_cast<LPCSTR>(kData[0]));
    ::AppendMenu(m_popup, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(m_popup, MF_STRING, kIdText + 2, "&Last");
    QMenu* menu = Open();
    menu->setActiveAction(menu->actions().at(1));
    struct Step
    {
        Qt::Key key;
        int active;
    };
    const Step steps[] = {
        {Qt::Key_Down, 2}, {Qt::Key_Down, 3}, {Qt::Key_Down, 5}, {Qt::Key_Down, 7},
        {Qt::Key_Down, 0}, {Qt::Key_Up, 7},   {Qt::Key_Up, 5},   {Qt::Key_Up, 3},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(menu, steps[i].key);
        EXPECT_EQ(menu->actions().indexOf(menu->activeAction()), steps[i].active);
    }
}

UINT ChooseNothing(HMENU, POINT)
{
    return 0;
}

// A tracked popup ends its menu too: the owner hears of the close unless told nothing.
TEST_F(OwnerDrawnMenu, TrackedPopupTellsItsOwnerWhenItCloses)
{
    const AfxTrackPopupHook previous = AfxSetTrackPopupHook(ChooseNothing);
    struct Case
    {
        const char* name;
        UINT flags;
        std::vector<std::string> selects;
    };
    const Case cases[] = {
        {"Notified", TPM_LEFTALIGN, {"0 65535 none"}},
        {"NoNotify", TPM_NONOTIFY, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_frame->selects.clear();
        ::TrackPopupMenu(m_popup, c.flags, 0, 0, 0, m_frame->m_hWnd, nullptr);
        EXPECT_EQ(m_frame->selects, c.selects);
    }
    AfxSetTrackPopupHook(previous);
}

// Item info reads and writes the members its mask names, and only those.
TEST(MenuItemInfo, MaskedMembersRoundTrip)
{
    const HMENU menu = ::CreatePopupMenu();
    const HMENU sub = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING | MF_CHECKED, kIdFirst, "&Open...\tCtrl+O");
    ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Recent");
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);

    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    char text[8] = "";
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_TYPE | MIIM_DATA | MIIM_SUBMENU;
    info.dwTypeData = text;
    info.cch = sizeof text;
    ASSERT_TRUE(::GetMenuItemInfo(menu, 0, TRUE, &info));
    EXPECT_EQ(info.wID, kIdFirst);
    EXPECT_EQ(info.fState, MFS_CHECKED);
    EXPECT_EQ(info.fType, MFT_STRING);
    EXPECT_EQ(info.dwItemData, 0u);
    EXPECT_EQ(info.hSubMenu, nullptr);
    // The text is cut to the buffer: cch - 1 bytes and a NUL, cch the bytes copied.
    EXPECT_STREQ(text, "&Open..");
    EXPECT_EQ(info.cch, 7u);
    // Without a buffer, cch is the whole length.
    info.fMask = MIIM_STRING;
    info.dwTypeData = nullptr;
    info.cch = 0;
    ASSERT_TRUE(::GetMenuItemInfo(menu, kIdFirst, FALSE, &info));
    EXPECT_EQ(info.cch, 15u);

    // Owner-drawn with data, as a menu manager converts an item: the text stays the item's.
    MENUITEMINFO set{};
    set.cbSize = sizeof set;
    set.fMask = MIIM_FTYPE | MIIM_DATA;
    set.fType = MFT_OWNERDRAW;
    set.dwItemData = 0xABCD;
    ASSERT_TRUE(::SetMenuItemInfo(menu, 0, TRUE, &set));
    EXPECT_EQ(::GetMenuState(menu, kIdFirst, MF_BYCOMMAND), MF_OWNERDRAW | MF_CHECKED);
    MENUITEMINFO back{};
    back.cbSize = sizeof back;
    back.fMask = MIIM_TYPE | MIIM_DATA;
    back.dwTypeData = text;
    back.cch = sizeof text;
    text[0] = '?';
    ASSERT_TRUE(::GetMenuItemInfo(menu, 0, TRUE, &back));
    EXPECT_EQ(back.fType, MFT_OWNERDRAW);
    EXPECT_EQ(back.dwItemData, 0xABCDu);
    EXPECT_EQ(back.cch, 0u);    // MIIM_TYPE gives an owner-drawn item no text
    EXPECT_EQ(text[0], '?');
    // And back to text: type and string in one call, the data cleared.
    set.fMask = MIIM_TYPE | MIIM_DATA;
    set.fType = MFT_STRING;
    set.dwItemData = 0;
    char newText[] = "&Open...\tCtrl+Shift+O";
    set.dwTypeData = newText;
    ASSERT_TRUE(::SetMenuItemInfo(menu, kIdFirst, FALSE, &set));
    CString shown;
    CMenu::FromHandle(menu)->GetMenuString(0, shown, MF_BYPOSITION);
    EXPECT_EQ(shown, "&Open...\tCtrl+Shift+O");
    EXPECT_EQ(::GetMenuState(menu, 0, MF_BYPOSITION), MF_CHECKED);

    // A popup reports its submenu; a separator its type; check bitmaps are kept.
    info = MENUITEMINFO{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_SUBMENU | MIIM_FTYPE;
    ASSERT_TRUE(::GetMenuItemInfo(menu, 1, TRUE, &info));
    EXPECT_EQ(info.hSubMenu, sub);
    ASSERT_TRUE(::GetMenuItemInfo(menu, 2, TRUE, &info));
    EXPECT_EQ(info.fType, MFT_SEPARATOR);
    const HBITMAP mark = ::CreateBitmap(4, 4, 1, 1, nullptr);
    set = MENUITEMINFO{};
    set.cbSize = sizeof set;
    set.fMask = MIIM_CHECKMARKS | MIIM_STATE;
    set.hbmpUnchecked = mark;
    set.fState = MFS_GRAYED;
    ASSERT_TRUE(::SetMenuItemInfo(menu, 0, TRUE, &set));
    info = MENUITEMINFO{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_CHECKMARKS | MIIM_STATE | MIIM_ID;
    ASSERT_TRUE(::GetMenuItemInfo(menu, 0, TRUE, &info));
    EXPECT_EQ(info.hbmpUnchecked, mark);
    EXPECT_EQ(info.hbmpChecked, nullptr);
    EXPECT_EQ(info.fState, MFS_GRAYED);
    EXPECT_EQ(info.wID, kIdFirst);

    // No such item: FALSE.
    EXPECT_FALSE(::GetMenuItemInfo(menu, 9, TRUE, &info));
    EXPECT_FALSE(::SetMenuItemInfo(menu, 0x9999, FALSE, &set));
    ::DeleteObject(mark);
    ::DestroyMenu(menu);
}

// AppendMenu's pointer of an owner-drawn item is its data, never a text.
TEST(MenuItemInfo, OwnerDrawnAppendKeepsThePointerAsData)
{
    const HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_OWNERDRAW, kIdFirst, reinterpret_cast<LPCSTR>(kData[1]));
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA | MIIM_STRING | MIIM_FTYPE;
    info.cch = 0;
    ASSERT_TRUE(::GetMenuItemInfo(menu, 0, TRUE, &info));
    EXPECT_EQ(info.dwItemData, kData[1]);
    EXPECT_EQ(info.fType, MFT_OWNERDRAW);
    EXPECT_EQ(info.cch, 0u);
    ::DestroyMenu(menu);
}

} // namespace
