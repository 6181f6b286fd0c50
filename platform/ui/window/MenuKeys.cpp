#include "platform/ui/window/MenuKeys.h"

#include "platform/ui/window/MenuPrivate.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WndProcException.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cctype>
#include <vector>

// The keyboard's way to the menu bar (see MenuKeys.h): Alt, F10 and mnemonics select and open
// its items, and while it is selected the menu takes the keys.

namespace UiMenu {

CMenuKeys g_keys;

namespace {

// The mnemonic of a menu text, upper case: the character after a single '&' ("&&" is an
// ampersand); 0 for none or one beyond ASCII.
UINT MnemonicOf(const CString& text)
{
    for (int i = 0; i + 1 < text.GetLength(); ++i) {
        if (text[i] != '&')
            continue;
        const auto c = static_cast<unsigned char>(text[i + 1]);
        if (c == '&') {
            ++i;
            continue;
        }
        return c < 0x80 ? static_cast<UINT>(std::toupper(c)) : 0;
    }
    return 0;
}

// Opened from the keyboard, a popup of the bar highlights its first item.
void OpenBarItem(HWND hWnd, int pos)
{
    CMenuBarWidget* bar = BarOf(hWnd);
    const auto list = bar != nullptr ? bar->actions() : QList<QAction*>();
    if (pos < 0 || pos >= list.size())
        return;
    QAction* action = list.at(pos);
    EndBarSelection(false);
    bar->setActiveAction(action);
    QMenu* menu = action->menu();
    if (menu != nullptr && menu->isVisible()) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(menu, &down);
    }
}

// The item at a position of the bar, chosen from the keyboard: a popup opens, a command runs,
// a grayed item is only highlighted.
void ActivateBarItem(HWND hWnd, int pos)
{
    const CMenuData* data = Find(::GetMenu(hWnd));
    if (data == nullptr || pos < 0 || static_cast<std::size_t>(pos) >= data->items.size())
        return;
    const CMenuItem item = data->items[static_cast<std::size_t>(pos)];
    if (item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) {
        SelectBarItem(hWnd, pos);
        return;
    }
    if (item.sub != nullptr) {
        OpenBarItem(hWnd, pos);
        return;
    }
    EndBarSelection(true);
    ::PostMessage(hWnd, WM_COMMAND, MAKEWPARAM(item.id, 0), 0);
}

// A key while the bar is selected: Left and Right move along it, Down, Up or Enter open the
// item, a letter picks one by its mnemonic, Esc (or Alt, or F10 again) leaves the menu.
void BarKey(UINT vk)
{
    const HWND hWnd = g_keys.selected;
    CMenuBarWidget* bar = BarOf(hWnd);
    const int count = ::GetMenuItemCount(::GetMenu(hWnd));
    if (bar == nullptr || count <= 0)
        return;
    const int pos = bar->KeyboardPos();
    switch (vk) {
    case VK_LEFT:
        SelectBarItem(hWnd, (pos + count - 1) % count);
        break;
    case VK_RIGHT:
        SelectBarItem(hWnd, (pos + 1) % count);
        break;
    case VK_DOWN:
    case VK_UP:
    case VK_RETURN:
        ActivateBarItem(hWnd, pos);
        break;
    case VK_ESCAPE:
    case VK_MENU:
    case VK_F10:
        EndBarSelection(true);
        break;
    default:
        if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
            KeyMenu(hWnd, vk);
        break;    // any other key does nothing while the bar is selected
    }
}

bool IsButtonPress(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

} // namespace

void EndBarSelection(bool notify)
{
    const HWND hWnd = g_keys.selected;
    if (hWnd == nullptr)
        return;
    g_keys.selected = nullptr;
    if (CMenuBarWidget* bar = BarOf(hWnd))
        bar->SetKeyboardPos(-1);
    if (notify)
        SendMenuClosed(hWnd);
}

// The keyboard highlights an item of the bar, no popup open; the owner hears of it as of a
// highlight by the mouse.
void SelectBarItem(HWND hWnd, int pos)
{
    CMenuBarWidget* bar = BarOf(hWnd);
    const HMENU hMenu = ::GetMenu(hWnd);
    if (bar == nullptr || hMenu == nullptr || pos < 0 || pos >= ::GetMenuItemCount(hMenu))
        return;
    if (g_keys.selected != nullptr && g_keys.selected != hWnd)
        EndBarSelection(true);
    g_keys.selected = hWnd;
    bar->SetKeyboardPos(pos);
    SendMenuSelect(hWnd, hMenu, pos);
}

// WM_SYSCOMMAND SC_KEYMENU: with no character the bar of the window's top-level window is
// selected at its first item; with one, the item with that mnemonic acts (several with the
// same one are highlighted in turn). A character no item has goes to the owner as WM_MENUCHAR;
// without an answer it beeps.
void KeyMenu(HWND hWnd, UINT ch)
{
    const HWND top = ::GetAncestor(hWnd, GA_ROOT);
    CMenuBarWidget* bar = BarOf(top);
    const HMENU hMenu = ::GetMenu(top);
    const CMenuData* data = Find(hMenu);
    if (bar == nullptr || data == nullptr || data->items.empty() || !bar->isVisible() ||
        !::IsWindowEnabled(top) || QApplication::activePopupWidget() != nullptr) {
        if (ch != 0)
            ::MessageBeep(0);
        return;
    }
    const bool selected = g_keys.selected == top;
    if (ch == 0) {
        if (selected) {
            EndBarSelection(true);
            return;
        }
        ::SendMessage(top, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
        SelectBarItem(top, 0);
        return;
    }
    const UINT typed = ch < 0x80 ? static_cast<UINT>(std::toupper(static_cast<int>(ch))) : ch;
    const int current = selected ? bar->KeyboardPos() : -1;
    std::vector<int> matches;
    for (std::size_t i = 0; i < data->items.size(); ++i) {
        if (typed != 0 && MnemonicOf(data->items[i].text) == typed)
            matches.push_back(static_cast<int>(i));
    }
    int pos = -1;
    bool act = true;
    if (matches.size() == 1) {
        pos = matches.front();
    } else if (matches.size() > 1) {
        const auto next = std::find_if(matches.begin(), matches.end(),
                                       [current](int i) { return i > current; });
        pos = next != matches.end() ? *next : matches.front();
        act = false;
    } else {
        const WPARAM wParam = MAKEWPARAM(ch, 0);
        const MSG msg{top, WM_MENUCHAR, wParam, reinterpret_cast<LPARAM>(hMenu), 0, POINT{0, 0}};
        const LRESULT answer = AfxCallGuarded(msg, [&]() -> LRESULT {
            return ::SendMessage(top, WM_MENUCHAR, wParam, msg.lParam);
        });
        const auto code = static_cast<UINT>(HIWORD(static_cast<DWORD>(answer)));
        if (code == MNC_EXECUTE || code == MNC_SELECT) {
            pos = LOWORD(static_cast<DWORD>(answer));
            act = code == MNC_EXECUTE;
        }
    }
    if (pos < 0 || static_cast<std::size_t>(pos) >= data->items.size()) {
        ::MessageBeep(0);
        return;
    }
    if (!selected)
        ::SendMessage(top, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
    if (act)
        ActivateBarItem(top, pos);
    else
        SelectBarItem(top, pos);
}

bool DefWindowProcMenu(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    switch (msg) {
    case WM_SYSKEYUP:
    case WM_KEYUP: {
        // Alt or F10 released with nothing else pressed since it went down selects the bar.
        const bool alt = wParam == VK_MENU && g_keys.altAlone;
        const bool f10 = wParam == VK_F10 && g_keys.f10Alone;
        if (!alt && !f10)
            return false;
        g_keys.altAlone = false;
        g_keys.f10Alone = false;
        ::SendMessage(::GetAncestor(hWnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return true;
    }
    case WM_SYSCHAR:
        // Alt with a character names an item of the menu bar. Alt+Space would open the
        // window's menu, which the desktop's window manager keeps.
        if ((static_cast<DWORD>(lParam) & (1u << 29)) == 0)
            return false;
        if (wParam != ' ')
            ::SendMessage(hWnd, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam & 0xFF));
        return true;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) != SC_KEYMENU)
            return false;
        KeyMenu(hWnd, static_cast<UINT>(lParam));
        return true;
    default:
        return false;
    }
}

bool TakeInput(const MSG& msg)
{
    const UINT message = msg.message;
    const bool key = message >= WM_KEYFIRST && message <= WM_KEYLAST;
    const bool keyDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool press = IsButtonPress(message);
    const auto vk = static_cast<UINT>(msg.wParam & 0xFF);
    if (g_keys.selected != nullptr) {
        if (!::IsWindow(g_keys.selected) || BarOf(g_keys.selected) == nullptr) {
            g_keys.selected = nullptr;
        } else if (key && msg.hwnd != nullptr &&
                   ::GetAncestor(msg.hwnd, GA_ROOT) == g_keys.selected) {
            // The menu's keys, as its loop takes them from the queue: no window sees them.
            g_keys.altAlone = false;
            g_keys.f10Alone = false;
            if (keyDown)
                BarKey(vk);
            return true;
        } else if (key || press) {
            EndBarSelection(true);
        }
    }
    if (keyDown) {
        // A held Alt or F10 repeats; that is still the key alone.
        const bool repeat = (static_cast<DWORD>(msg.lParam) & (1u << 30)) != 0;
        if (!(repeat && (vk == VK_MENU || vk == VK_F10))) {
            g_keys.altAlone = message == WM_SYSKEYDOWN && vk == VK_MENU;
            // Shift+F10 asks for the context menu instead.
            g_keys.f10Alone =
                message == WM_SYSKEYDOWN && vk == VK_F10 && ::GetKeyState(VK_SHIFT) >= 0;
        }
    } else if (press) {
        g_keys.altAlone = false;
        g_keys.f10Alone = false;
    }
    return false;
}

} // namespace UiMenu
