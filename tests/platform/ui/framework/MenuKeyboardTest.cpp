#include "platform/ui/framework/FrameWnd.h"

#include "platform/ui/framework/Menu.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

enum : UINT { kOpen = 0x8C01, kExit, kSetup, kOptions, kAbout, kLater };

// The view of the frame: it has the keyboard, and notes the keys that reach it.
class CKeyView : public CWnd
{
public:
    std::string typed;

protected:
    void OnChar(UINT nChar, UINT, UINT) { typed += static_cast<char>(nChar); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeyView, CWnd)
    ON_WM_CHAR()
END_MESSAGE_MAP()

// A main frame whose menu bar is File, Tools, a grayed Later and Help, and which notes the
// commands and highlights its menu reports.
class CKeyFrame : public CFrameWnd
{
public:
    CKeyView m_view;
    std::vector<UINT> commands;
    struct CSelect
    {
        UINT item, flags;
        HMENU menu;
    };
    std::vector<CSelect> selects;

protected:
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        return m_view.Create(AfxRegisterWndClass(0), nullptr, WS_CHILD | WS_VISIBLE,
                             CRect(0, 0, 100, 100), this, AFX_IDW_PANE_FIRST)
                   ? 0
                   : -1;
    }
    BOOL OnAnyCommand(UINT nID)
    {
        commands.push_back(nID);
        return TRUE;
    }
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
    {
        selects.push_back(CSelect{nItemID, nFlags, hSysMenu});
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeyFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_MENUSELECT()
    ON_COMMAND_EX_RANGE(kOpen, kLater, OnAnyCommand)
END_MESSAGE_MAP()

struct KeyCase
{
    const char* name;
    const char* keys;
    const char* open;      // the title of the popup left open (nullptr: none)
    const char* active;    // its highlighted item
    int selected;          // the item of the bar the keyboard left selected (-1: none)
    UINT command;          // the command chosen (0: none)
    bool beep;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

// Bar: &File (Open, Exit), &Tools (PC Setup, Options), &Later (grayed), &Help (About).
const KeyCase kKeyCases[] = {
    {"AltLetterOpensItsMenu", "Alt+F", "&File", "&Open", -1, 0, false},
    {"AltLetterOfAnotherMenu", "Alt+T", "&Tools", "&PC Setup...", -1, 0, false},
    {"AltLetterIgnoresCase", "Alt+Shift+H", "&Help", "&About", -1, 0, false},
    {"AltAloneSelectsTheFirstItem", "Alt", nullptr, nullptr, 0, 0, false},
    {"F10SelectsTheFirstItem", "F10", nullptr, nullptr, 0, 0, false},
    {"RightMovesAlongTheBar", "Alt Right", nullptr, nullptr, 1, 0, false},
    {"LeftWrapsToTheLast", "F10 Left", nullptr, nullptr, 3, 0, false},
    {"DownOpensTheSelected", "Alt Right Down", "&Tools", "&PC Setup...", -1, 0, false},
    {"EnterOpensTheSelected", "F10 Enter", "&File", "&Open", -1, 0, false},
    {"LetterPicksFromTheBar", "Alt t", "&Tools", "&PC Setup...", -1, 0, false},
    {"LetterOfNoItemKeepsTheBar", "Alt q", nullptr, nullptr, 0, 0, true},
    {"GrayedMenuIsOnlySelected", "Alt+L", nullptr, nullptr, 2, 0, false},
    {"EscLeavesTheBar", "Alt Esc", nullptr, nullptr, -1, 0, false},
    {"AltAgainLeavesTheBar", "Alt Alt", nullptr, nullptr, -1, 0, false},
    {"F10AgainLeavesTheBar", "F10 F10", nullptr, nullptr, -1, 0, false},
    {"LetterInOpenMenuPicksItsItem", "Alt+F x", nullptr, nullptr, -1, kExit, false},
    {"DownThenEnterPicksTheNext", "Alt+F Down Enter", nullptr, nullptr, -1, kExit, false},
    {"RightInOpenMenuOpensTheNext", "Alt+F Right", "&Tools", "&PC Setup...", -1, 0, false},
    {"EscInOpenMenuGoesBackToTheBar", "Alt+T Esc", nullptr, nullptr, 1, 0, false},
    {"SecondEscLeaves", "Alt+T Esc Esc", nullptr, nullptr, -1, 0, false},
    {"AltLetterOfNoItemDoesNothing", "Alt+Q", nullptr, nullptr, -1, 0, true},
    {"AltWithAnotherKeyIsNotAlone", "Alt+Left", nullptr, nullptr, -1, 0, false},
    {"ShiftF10IsNotTheMenu", "Shift+F10", nullptr, nullptr, -1, 0, false},
    {"CtrlAltIsNotTheMenu", "Ctrl+Alt", nullptr, nullptr, -1, 0, false},
    // Over and over: nothing a menu leaves behind stops the next one.
    {"AgainAndAgain", "Alt+F Esc Esc Alt t Esc Esc F10 Right Right Right Enter Esc Esc Alt+H",
     "&Help", "&About", -1, 0, false},
};

// The frame shown, its view with the focus.
class CKeyFrameFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new CKeyFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Keys", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300)));
        m_frame->m_bAutoMenuEnable = FALSE;
        m_app.m_pMainWnd = m_frame;
        const HMENU file = ::CreatePopupMenu();
        ::AppendMenu(file, MF_STRING, kOpen, "&Open");
        ::AppendMenu(file, MF_STRING, kExit, "E&xit");
        const HMENU tools = ::CreatePopupMenu();
        ::AppendMenu(tools, MF_STRING, kSetup, "&PC Setup...");
        ::AppendMenu(tools, MF_STRING, kOptions, "&Options");
        const HMENU later = ::CreatePopupMenu();
        ::AppendMenu(later, MF_STRING, kLater, "&Soon");
        const HMENU help = ::CreatePopupMenu();
        ::AppendMenu(help, MF_STRING, kAbout, "&About");
        m_bar = ::CreateMenu();
        ::AppendMenu(m_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        ::AppendMenu(m_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), "&Tools");
        ::AppendMenu(m_bar, MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(later), "&Later");
        ::AppendMenu(m_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), "&Help");
        ASSERT_TRUE(::SetMenu(m_frame->m_hWnd, m_bar));
        m_frame->RecalcLayout();
        m_frame->ShowWindow(SW_SHOW);
        m_frame->m_view.SetFocus();
        AfxPumpPendingMessages();
        m_frame->selects.clear();
    }
    void TearDown() override
    {
        for (int i = 0; i < 8 && QApplication::activePopupWidget() != nullptr; ++i)
            QApplication::activePopupWidget()->close();
        AfxPumpPendingMessages();
        m_frame->DestroyWindow();
        AfxPumpPendingMessages();
    }

    // The bar item the menu reported highlighted last, with no popup open; -1 when the menu
    // reported nothing or its end last.
    int SelectedOnTheBar() const
    {
        if (m_frame->selects.empty() || QApplication::activePopupWidget() != nullptr)
            return -1;
        const CKeyFrame::CSelect& last = m_frame->selects.back();
        if (last.flags == 0xFFFF || last.menu != m_bar || (last.flags & MF_HILITE) == 0)
            return -1;
        return static_cast<int>(last.item);
    }

    CScriptedUiServices m_ui;
    CWinApp m_app{"MenuKeyboardTest"};
    CKeyFrame* m_frame = nullptr;
    HMENU m_bar = nullptr;
};

class MenuKeyboard : public CKeyFrameFixture, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(MenuKeyboard, KeysDriveTheMenu)
{
    const KeyCase& c = GetParam();
    user_input::Type(m_frame->m_hWnd, c.keys);
    auto* popup = dynamic_cast<QMenu*>(QApplication::activePopupWidget());
    if (c.open == nullptr) {
        EXPECT_EQ(popup, nullptr);
    } else {
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->title().toStdString(), c.open);
        ASSERT_NE(popup->activeAction(), nullptr);
        EXPECT_EQ(popup->activeAction()->text().toStdString(), c.active);
    }
    EXPECT_EQ(SelectedOnTheBar(), c.selected);
    EXPECT_EQ(m_frame->commands,
              c.command == 0 ? std::vector<UINT>{} : std::vector<UINT>{c.command});
    EXPECT_EQ(!m_ui.Beeps().empty(), c.beep);
    // What the view was typed while the menu had the keyboard: nothing.
    EXPECT_EQ(m_frame->m_view.typed, "");
    if (c.open == nullptr && c.selected < 0) {
        // The menu is gone: the keys are the view's again.
        user_input::Type(m_frame->m_hWnd, "z");
        EXPECT_EQ(m_frame->m_view.typed, "z");
        EXPECT_EQ(CWnd::GetFocus(), &m_frame->m_view);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeyboard, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The item the keyboard selects shows highlighted on the bar, as an open one does, and
// no longer once the menu is left.
class MenuBarHighlight : public CKeyFrameFixture
{
};

TEST_F(MenuBarHighlight, FollowsTheKeyboardSelection)
{
    auto* bar = WidgetFromHandle(m_frame->m_hWnd)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const QColor highlight = bar->palette().color(QPalette::Highlight);
    const auto highlighted = [&](int pos) {
        const QImage shot = bar->grab().toImage();
        const QRect item = bar->actionGeometry(bar->actions().at(pos));
        int count = 0;
        for (int y = item.top(); y <= item.bottom(); ++y)
            for (int x = item.left(); x <= item.right(); ++x)
                count += QColor(shot.pixel(x, y)) == highlight ? 1 : 0;
        return count > item.width();    // more than a line of it: the item's background
    };
    EXPECT_FALSE(highlighted(0));
    user_input::Type(m_frame->m_hWnd, "Alt");
    EXPECT_TRUE(highlighted(0));
    EXPECT_FALSE(highlighted(1));
    user_input::Type(m_frame->m_hWnd, "Right");
    EXPECT_FALSE(highlighted(0));
    EXPECT_TRUE(highlighted(1));
    user_input::Type(m_frame->m_hWnd, "Esc");
    EXPECT_FALSE(highlighted(1));
}

} // namespace
