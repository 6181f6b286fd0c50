#pragma once

// Inside the Menu*.cpp files only: what they share. The menus are split by concern: menu
// handles and their items (Menu.cpp), the menu bars of windows (MenuBar.cpp), popups, owner-drawn
// rows and tracked menus (MenuPopup.cpp) and the keyboard's way to the bar (MenuKeys.cpp, see
// MenuKeys.h).

#include "platform/core/String.h"
#include "platform/ui/window/Menu.h"
#include "platform/ui/window/WinUser.h"

#include <QMenu>
#include <QMenuBar>

#include <map>
#include <memory>
#include <vector>

class QEvent;
class QMouseEvent;
class QStyleOptionMenuItem;

namespace UiMenu {

struct CMenuItem
{
    UINT flags = 0;          // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP, MF_OWNERDRAW, ...
    UINT id = 0;
    HMENU sub = nullptr;
    CString text;
    ULONG_PTR data = 0;
    HBITMAP checked = nullptr;
    HBITMAP unchecked = nullptr;
};

// A menu's items are the truth; the Qt objects are rebuilt from them before they show.
struct CMenuData
{
    bool bar = false;
    std::vector<CMenuItem> items;
    HWND owner = nullptr;                // the window a menu bar is set on
    std::unique_ptr<QMenu> popup;        // popups only
};

// The menu of a handle; nullptr for none.
CMenuData* Find(HMENU hMenu);

// What the keys did to the menu bars (see MenuKeys.h).
struct CMenuKeys
{
    HWND selected = nullptr;    // the window whose menu bar the keyboard selected
    bool altAlone = false;      // Alt went down and nothing else since: its release selects
    bool f10Alone = false;      // likewise F10
};
extern CMenuKeys g_keys;

// The menu bar of one window. The item the keyboard selected shows highlighted as an open one
// does. The mnemonic shortcuts Qt registers for the items fire only where a Qt widget of its
// own has the focus; they take the window system's way, as Alt with that letter would.
class CMenuBarWidget : public QMenuBar
{
public:
    CMenuBarWidget(QWidget* parent, HWND owner);

    // The item the keyboard selected, -1 for none.
    int KeyboardPos() const { return m_keyboardPos; }
    void SetKeyboardPos(int pos)
    {
        if (pos != m_keyboardPos) {
            m_keyboardPos = pos;
            update();
        }
    }

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    HWND m_owner;
    int m_keyboardPos = -1;
};

// Menu.cpp: WM_MENUSELECT for an item, and for the menu closing.
void SendMenuSelect(HWND owner, HMENU hMenu, int pos);
void SendMenuClosed(HWND owner);

// MenuBar.cpp: the window menus and their bars.
std::map<HWND, HMENU>& WindowMenus();
CMenuBarWidget* BarOf(HWND hWnd);
void RebuildBar(HWND hWnd);
void RefreshBarOf(HMENU hMenu);

// MenuPopup.cpp: the actions of one level of a menu, in a bar or a popup.
void AddItems(QWidget* target, HMENU hMenu, HWND owner, bool postCommands);

// MenuKeys.cpp: the bar selected from the keyboard.
void EndBarSelection(bool notify);
void SelectBarItem(HWND hWnd, int pos);
void KeyMenu(HWND hWnd, UINT ch);

} // namespace UiMenu
