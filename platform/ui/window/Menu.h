#pragma once

#include "platform/core/String.h"
#include "platform/ui/gdi/WinDef.h"

#include <span>

// Menu flags of the window system.
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_END = 0x0080;    // resource tables only: the last item of a popup
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MFS_ENABLED = 0x0000;
constexpr UINT MFS_UNCHECKED = 0x0000;
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_HILITE = MF_HILITE;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;

// Item types of MENUITEMINFO.
constexpr UINT MFT_STRING = 0x0000;
constexpr UINT MFT_MENUBARBREAK = MF_MENUBARBREAK;
constexpr UINT MFT_MENUBREAK = MF_MENUBREAK;
constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;

// The members of MENUITEMINFO a Get/SetMenuItemInfo call reads or writes.
constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_CHECKMARKS = 0x0008;
constexpr UINT MIIM_TYPE = 0x0010;    // the type and, for a text item, its text
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_FTYPE = 0x0100;

// The high word of a WM_MENUCHAR answer; the low word is the item's position.
constexpr UINT MNC_IGNORE = 0;
constexpr UINT MNC_CLOSE = 1;
constexpr UINT MNC_EXECUTE = 2;
constexpr UINT MNC_SELECT = 3;

struct MENUITEMINFO
{
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;    // the text; GetMenuItemInfo copies at most cch - 1 bytes and a NUL
    UINT cch;
    HBITMAP hbmpItem;
};
using LPMENUITEMINFO = MENUITEMINFO*;
using LPCMENUITEMINFO = const MENUITEMINFO*;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// One row of a menu resource, in the order a resource script lists them: MF_POPUP opens a
// submenu whose rows follow, MF_END marks the last row of its level.
struct MenuItemResource
{
    UINT nFlags;
    UINT nID;
    const char* lpszText;    // "&File", "&Copy\tCtrl+C"; nullptr for a separator
};

struct MenuResource
{
    UINT nID;
    std::span<const MenuItemResource> items;
};

// The program's menus, registered once at start-up like the string table.
void AfxRegisterMenuResources(std::span<const MenuResource> menus);

// Menus as handles over Qt menus. A menu bar is a QMenuBar shown at the top of its window's
// client area; a popup is a QMenu; each item is a QAction carrying the command id. Actions
// carry no shortcuts: the text after a tab is shown only, accelerators are translated by the
// frames, so a focused editor never loses a key to Qt.
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
HMENU LoadMenu(HINSTANCE hInstance, LPCSTR lpMenuName);
BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL ModifyMenu(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
// MF_OWNERDRAW items (AppendMenu's lpNewItem is then the item data) are drawn by the menu's
// owner: an open popup sends it WM_MEASUREITEM (ODT_MENU, item id and data; the row is
// itemWidth + SM_CXMENUCHECK - 1 wide) and WM_DRAWITEM (ODA_DRAWENTIRE, then ODA_SELECT when
// the highlight changes; hwndItem is the menu; the DC holds the row filled with COLOR_MENU).
BOOL GetMenuItemInfo(HMENU hMenu, UINT uItem, BOOL fByPosition, LPMENUITEMINFO lpmii);
BOOL SetMenuItemInfo(HMENU hMenu, UINT uItem, BOOL fByPosition, LPCMENUITEMINFO lpmii);
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
int GetMenuItemCount(HMENU hMenu);
UINT GetMenuItemID(HMENU hMenu, int nPos);
HMENU GetSubMenu(HMENU hMenu, int nPos);
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
int GetMenuString(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
HMENU GetMenu(HWND hWnd);
BOOL SetMenu(HWND hWnd, HMENU hMenu);
BOOL DrawMenuBar(HWND hWnd);
// The height the window's menu bar takes from the top of its client area (0: none).
int AfxMenuBarHeight(HWND hWnd);
// Stretches the window's menu bar over its client area's width, as the window's size changes;
// returns the bar's height (0: none). The frames call it from their layout. When the bar's
// height changes afterwards (a maximised child's controls join it, its items change), the
// window gets WM_SIZE again for its client size, so its layout follows the bar.
int AfxLayoutMenuBar(HWND hWnd);
// While an MDI child is maximised its frame's menu bar carries the child's system menu at the
// left and its minimise, restore and close buttons at the right, which send WM_SYSCOMMAND to
// it; nullptr takes them away.
void AfxSetMenuBarChildControls(HWND hWnd, HWND hChild);
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                    const RECT* prcRect);

// Tests choose the item a tracked popup returns (0: none) instead of a user; nullptr restores
// the real popup.
using AfxTrackPopupHook = UINT (*)(HMENU hMenu, POINT screen);
AfxTrackPopupHook AfxSetTrackPopupHook(AfxTrackPopupHook hook);

// Open popups tell their owner what is highlighted: WM_MENUSELECT with the item's id (a
// popup's position) and flags, and once, with flags 0xFFFF and no menu, when the menu closes.
// A typed character that no text item's mnemonic matches is offered as WM_MENUCHAR; the popup
// then executes (MNC_EXECUTE) or highlights (MNC_SELECT) the item at the answered position.

// Sends the menu's owner WM_INITMENUPOPUP for the popup, as opening it does (tests, and the
// menu bar when Qt is about to show a popup).
void AfxInitMenuPopup(HWND hWndOwner, HMENU hPopup, UINT nIndex);
