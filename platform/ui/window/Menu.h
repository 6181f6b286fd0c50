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
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_CHECKED = MF_CHECKED;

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
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                    const RECT* prcRect);

// Tests choose the item a tracked popup returns (0: none) instead of a user; nullptr restores
// the real popup.
using AfxTrackPopupHook = UINT (*)(HMENU hMenu, POINT screen);
AfxTrackPopupHook AfxSetTrackPopupHook(AfxTrackPopupHook hook);

// Sends the menu's owner WM_INITMENUPOPUP for the popup, as opening it does (tests, and the
// menu bar when Qt is about to show a popup).
void AfxInitMenuPopup(HWND hWndOwner, HMENU hPopup, UINT nIndex);
