#include "platform/ui/framework/Menu.h"

#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/WndQt.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT kIdHandled = 0x8501;
constexpr UINT kIdNobody = 0x8502;

std::vector<std::string> g_log;
UINT g_choice = 0;

// Stands in for the user: notes the state each item had when the popup opened, then picks
// g_choice.
UINT ChooseItem(HMENU hMenu, POINT screen)
{
    for (UINT id : {kIdHandled, kIdNobody}) {
        const bool grayed = (::GetMenuState(hMenu, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
        g_log.push_back(std::to_string(id) + (grayed ? " grayed" : " enabled"));
    }
    g_log.push_back("at " + std::to_string(screen.x) + "," + std::to_string(screen.y));
    return g_choice;
}

class CPopupFrame : public CFrameWnd
{
protected:
    void OnHandled() { g_log.emplace_back("command"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPopupFrame, CFrameWnd)
    ON_COMMAND(kIdHandled, OnHandled)
END_MESSAGE_MAP()

TEST(TrackPopupMenu, UpdatesItemsThenDeliversTheChosenCommand)
{
    CWinApp app("MenuTest");
    auto* frame = new CPopupFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Popup", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    app.m_pMainWnd = frame;
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, kIdHandled, "&Handled");
    menu.AppendMenu(MF_STRING, kIdNobody, "&Nobody");
    const AfxTrackPopupHook previous = AfxSetTrackPopupHook(ChooseItem);

    struct Case
    {
        const char* name;
        UINT flags;
        UINT choice;
        BOOL result;
        bool command;    // the frame got the command
    };
    const Case cases[] = {
        {"ChosenIsPosted", TPM_LEFTALIGN, kIdHandled, TRUE, true},
        {"CancelSendsNothing", TPM_LEFTALIGN, 0, TRUE, false},
        {"ReturnCmdOnlyReturns", TPM_RETURNCMD, kIdHandled, static_cast<BOOL>(kIdHandled), false},
        {"ReturnCmdCancelled", TPM_RETURNCMD, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        g_choice = c.choice;
        EXPECT_EQ(menu.TrackPopupMenu(c.flags, 40, 50, frame), c.result);
        AfxPumpPendingMessages();
        std::vector<std::string> expected{std::to_string(kIdHandled) + " enabled",
                                          std::to_string(kIdNobody) + " grayed", "at 40,50"};
        if (c.command)
            expected.emplace_back("command");
        EXPECT_EQ(g_log, expected);
    }
    AfxSetTrackPopupHook(previous);
    frame->DestroyWindow();
    AfxPumpPendingMessages();
    // The main window's end asks the program's loop to quit; this test runs no such loop, and
    // a quit left queued would end a later test's loop.
    MSG msg{};
    EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

enum : UINT { kIdNew = 0x8601, kIdOpen, kIdExit, kIdCopy, kIdHelp, kIdAdded };

// A bar of two popups and a command: File (New, Open, separator, Exit), Edit (Copy), Help.
HMENU MakeBar()
{
    const HMENU file = ::CreatePopupMenu();
    ::AppendMenu(file, MF_STRING, kIdNew, "&New");
    ::AppendMenu(file, MF_STRING, kIdOpen, "&Open");
    ::AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(file, MF_STRING, kIdExit, "E&xit");
    const HMENU edit = ::CreatePopupMenu();
    ::AppendMenu(edit, MF_STRING, kIdCopy, "&Copy");
    const HMENU bar = ::CreateMenu();
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    ::AppendMenu(bar, MF_STRING, kIdHelp, "&Help");
    return bar;
}

// The menu as text: items by their text ("-" a separator), popups with their items in [].
std::string Layout(HMENU hMenu)
{
    std::string out;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        char text[64] = "";
        ::GetMenuString(hMenu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        out += (i > 0 ? " " : "") + std::string(*text != '\0' ? text : "-");
        if (const HMENU sub = ::GetSubMenu(hMenu, i))
            out += "[" + Layout(sub) + "]";
    }
    return out;
}

// The menu bar Qt shows for a window, as text of the same form.
std::string BarLayout(const QWidget* widget)
{
    const std::function<std::string(const QWidget*)> walk = [&](const QWidget* w) {
        std::string out;
        for (const QAction* a : w->actions()) {
            out += (out.empty() ? "" : " ") +
                   (a->isSeparator() ? std::string("-") : a->text().toStdString());
            if (a->menu() != nullptr)
                out += "[" + walk(a->menu()) + "]";
        }
        return out;
    };
    const auto* bar = widget->findChild<const QMenuBar*>();
    return bar == nullptr ? std::string("no bar") : walk(bar);
}

struct EditCase
{
    const char* name;
    std::function<BOOL(HMENU)> edit;    // on the bar's handle
    BOOL result;
    std::string layout;
};

const std::string kBefore = "&File[&New &Open - E&xit] &Edit[&Copy] &Help";

const EditCase kEditCases[] = {
    {"InsertByPosition",
     [](HMENU m) { return ::InsertMenu(m, 1, MF_BYPOSITION | MF_STRING, kIdAdded, "&View"); },
     TRUE, "&File[&New &Open - E&xit] &View &Edit[&Copy] &Help"},
    {"InsertByCommandInsidePopup",
     [](HMENU m) { return ::InsertMenu(m, kIdExit, MF_BYCOMMAND | MF_STRING, kIdAdded, "&Save"); },
     TRUE, "&File[&New &Open - &Save E&xit] &Edit[&Copy] &Help"},
    {"InsertPastTheEndAppends",
     [](HMENU m) { return ::InsertMenu(m, 99, MF_BYPOSITION | MF_STRING, kIdAdded, "&Tail"); },
     TRUE, kBefore + " &Tail"},
    {"InsertBeforeUnknownCommandFails",
     [](HMENU m) { return ::InsertMenu(m, 0x9999, MF_BYCOMMAND | MF_STRING, kIdAdded, "x"); },
     FALSE, kBefore},
    {"ModifyByCommandInsidePopup",
     [](HMENU m) { return ::ModifyMenu(m, kIdCopy, MF_BYCOMMAND | MF_STRING, kIdCopy, "C&opy!"); },
     TRUE, "&File[&New &Open - E&xit] &Edit[C&opy!] &Help"},
    {"ModifyByPosition",
     [](HMENU m) { return ::ModifyMenu(m, 2, MF_BYPOSITION | MF_STRING, kIdHelp, "&About"); },
     TRUE, "&File[&New &Open - E&xit] &Edit[&Copy] &About"},
    {"DeleteByCommandInsidePopup",
     [](HMENU m) { return ::DeleteMenu(m, kIdOpen, MF_BYCOMMAND); },
     TRUE, "&File[&New - E&xit] &Edit[&Copy] &Help"},
    {"DeletePopupByPosition",
     [](HMENU m) { return ::DeleteMenu(m, 1, MF_BYPOSITION); }, TRUE,
     "&File[&New &Open - E&xit] &Help"},
    {"RemoveByPosition",
     [](HMENU m) { return ::RemoveMenu(m, 2, MF_BYPOSITION); }, TRUE,
     "&File[&New &Open - E&xit] &Edit[&Copy]"},
    {"RemoveUnknownPositionFails",
     [](HMENU m) { return ::RemoveMenu(m, 3, MF_BYPOSITION); }, FALSE, kBefore},
};

// Every edit changes the menu and the bar Qt shows for the window that has it.
TEST(MenuEdit, ByPositionAndByCommandReachPopupsAndTheBar)
{
    CWinApp app("MenuEditTest");
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Menus", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 200)));
    const QWidget* widget = WidgetFromHandle(frame->m_hWnd);
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.name);
        const HMENU bar = MakeBar();
        ASSERT_TRUE(::SetMenu(frame->m_hWnd, bar));
        ASSERT_EQ(Layout(bar), kBefore);
        EXPECT_EQ(c.edit(bar), c.result);
        EXPECT_EQ(Layout(bar), c.layout);
        EXPECT_EQ(BarLayout(widget), c.layout);
        ::SetMenu(frame->m_hWnd, nullptr);
        ::DestroyMenu(bar);
        // The old bar widget goes at the next turn of the event loop; let it go now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    frame->DestroyWindow();
    AfxPumpPendingMessages();
}

// A popup removed from its menu is the caller's again: it lives on, usable elsewhere.
TEST(MenuEdit, RemovedPopupSurvivesDeletedPopupIsDestroyed)
{
    const HMENU bar = MakeBar();
    const HMENU file = ::GetSubMenu(bar, 0);
    const HMENU edit = ::GetSubMenu(bar, 1);
    ASSERT_TRUE(::RemoveMenu(bar, 0, MF_BYPOSITION));
    EXPECT_TRUE(::IsMenu(file));
    EXPECT_EQ(::GetMenuItemCount(file), 4);
    ASSERT_TRUE(::DeleteMenu(bar, 0, MF_BYPOSITION));    // Edit is now first
    EXPECT_FALSE(::IsMenu(edit));
    ::DestroyMenu(file);
    ::DestroyMenu(bar);
}

} // namespace
