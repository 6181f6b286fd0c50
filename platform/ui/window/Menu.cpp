#include "platform/ui/window/Menu.h"

#include "platform/core/StringQt.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndProcException.h"
#include "platform/ui/window/WndQt.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

struct CMenuItem
{
    UINT flags = 0;          // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP, ...
    UINT id = 0;
    HMENU sub = nullptr;
    CString text;
};

// A menu's items are the truth; the Qt objects are rebuilt from them before they show.
struct CMenuData
{
    bool bar = false;
    std::vector<CMenuItem> items;
    HWND owner = nullptr;                // the window a menu bar is set on
    std::unique_ptr<QMenu> popup;        // popups only
};

std::map<HMENU, std::unique_ptr<CMenuData>>& Menus()
{
    static std::map<HMENU, std::unique_ptr<CMenuData>> menus;
    return menus;
}

// The menu bar widget of each window with a menu.
std::map<HWND, QPointer<QMenuBar>>& Bars()
{
    static std::map<HWND, QPointer<QMenuBar>> bars;
    return bars;
}

std::map<HWND, HMENU>& WindowMenus()
{
    static std::map<HWND, HMENU> menus;
    return menus;
}

std::vector<std::span<const MenuResource>>& MenuTables()
{
    static std::vector<std::span<const MenuResource>> tables;
    return tables;
}

AfxTrackPopupHook g_trackHook = nullptr;
std::uintptr_t g_nextMenu = 0x10000;

CMenuData* Find(HMENU hMenu)
{
    const auto it = Menus().find(hMenu);
    return it == Menus().end() ? nullptr : it->second.get();
}

HMENU NewMenu(bool bar)
{
    const auto hMenu = reinterpret_cast<HMENU>(g_nextMenu);
    g_nextMenu += 4;
    auto data = std::make_unique<CMenuData>();
    data->bar = bar;
    Menus()[hMenu] = std::move(data);
    return hMenu;
}

// The item at a position or with a command id (searched through submenus), with its menu.
CMenuItem* Locate(HMENU hMenu, UINT uItem, UINT uFlags, CMenuData** owner = nullptr,
                  std::size_t* index = nullptr)
{
    CMenuData* data = Find(hMenu);
    if (data == nullptr)
        return nullptr;
    if (uFlags & MF_BYPOSITION) {
        if (uItem >= data->items.size())
            return nullptr;
        if (owner != nullptr)
            *owner = data;
        if (index != nullptr)
            *index = uItem;
        return &data->items[uItem];
    }
    for (std::size_t i = 0; i < data->items.size(); ++i) {
        CMenuItem& item = data->items[i];
        if ((item.flags & MF_POPUP) == 0 && (item.flags & MF_SEPARATOR) == 0 && item.id == uItem) {
            if (owner != nullptr)
                *owner = data;
            if (index != nullptr)
                *index = i;
            return &item;
        }
        if (item.sub != nullptr) {
            if (CMenuItem* found = Locate(item.sub, uItem, uFlags, owner, index))
                return found;
        }
    }
    return nullptr;
}

CMenuItem MakeItem(UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    CMenuItem item;
    item.flags = uFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP |
                           MF_MENUBARBREAK | MF_MENUBREAK);
    if (uFlags & MF_POPUP)
        item.sub = reinterpret_cast<HMENU>(uIDNewItem);
    else
        item.id = static_cast<UINT>(uIDNewItem);
    if (lpNewItem != nullptr && (uFlags & MF_SEPARATOR) == 0)
        item.text = lpNewItem;
    return item;
}

void RefreshBarOf(HMENU hMenu);
void Fill(QMenu* menu, HMENU hMenu, HWND owner);

// Builds the actions of one level. A popup fills itself again each time it is about to show,
// after its owner had WM_INITMENUPOPUP to update the items.
void AddItems(QWidget* target, HMENU hMenu, HWND owner)
{
    CMenuData* data = Find(hMenu);
    if (data == nullptr)
        return;
    for (std::size_t i = 0; i < data->items.size(); ++i) {
        const CMenuItem& item = data->items[i];
        if (item.flags & MF_SEPARATOR) {
            auto* sep = new QAction(target);
            sep->setSeparator(true);
            target->addAction(sep);
            continue;
        }
        if (item.flags & MF_POPUP) {
            auto* sub = new QMenu(ToQString(item.text), target);
            const HMENU hSub = item.sub;
            const auto index = static_cast<UINT>(i);
            // A popup of the menu bar opening is the bar becoming active: the owner gets
            // WM_INITMENU for the bar before WM_INITMENUPOPUP for the popup. (Qt does not say
            // when the user slides from one bar popup to the next, so each one sends it.)
            const HMENU hBar = qobject_cast<QMenuBar*>(target) != nullptr ? hMenu : nullptr;
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, hSub, hBar, owner, index]() {
                const MSG msg{owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSub),
                              MAKELPARAM(index, 0), 0, POINT{0, 0}};
                AfxCallGuarded(msg, [&]() -> LRESULT {
                    if (hBar != nullptr && owner != nullptr && ::IsWindow(owner))
                        ::SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(hBar), 0);
                    AfxInitMenuPopup(owner, hSub, index);
                    Fill(sub, hSub, owner);
                    return 0;
                });
            });
            Fill(sub, hSub, owner);
            sub->setEnabled((item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
            target->addAction(sub->menuAction());
            continue;
        }
        // The shortcut text after the tab is shown, never bound.
        auto* action = new QAction(ToQString(item.text).replace(QLatin1Char('\t'), QLatin1Char(' ')),
                                   target);
        action->setEnabled((item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
        action->setCheckable((item.flags & MF_CHECKED) != 0);
        action->setChecked((item.flags & MF_CHECKED) != 0);
        const UINT id = item.id;
        QObject::connect(action, &QAction::triggered, action, [owner, id]() {
            const MSG msg{owner, WM_COMMAND, MAKEWPARAM(id, 0), 0, 0, POINT{0, 0}};
            AfxCallGuarded(msg, [&]() -> LRESULT {
                if (owner != nullptr)
                    ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
                return 0;
            });
        });
        target->addAction(action);
    }
}

void Fill(QMenu* menu, HMENU hMenu, HWND owner)
{
    // Actions of submenus are children of the menu; clear() deletes only owned actions, so
    // the old submenus are deleted explicitly.
    const auto oldSubs = menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    menu->clear();
    for (QMenu* sub : oldSubs)
        sub->deleteLater();
    AddItems(menu, hMenu, owner);
}

void RebuildBar(HWND hWnd)
{
    const auto it = WindowMenus().find(hWnd);
    QPointer<QMenuBar>& bar = Bars()[hWnd];
    if (it == WindowMenus().end() || it->second == nullptr || !::IsWindow(hWnd)) {
        if (bar != nullptr)
            bar->deleteLater();
        Bars().erase(hWnd);
        return;
    }
    QWidget* widget = WidgetFromHandle(hWnd);
    if (widget == nullptr)
        return;
    if (bar == nullptr) {
        bar = new QMenuBar(widget);
        bar->setNativeMenuBar(false);
    }
    for (QAction* action : bar->actions()) {
        if (action->menu() != nullptr)
            action->menu()->deleteLater();
    }
    bar->clear();
    AddItems(bar, it->second, hWnd);
    RECT client{};
    ::GetClientRect(hWnd, &client);
    QPoint origin(0, 0);
    // The widget covers the whole window; the client area starts at the non-client insets.
    RECT window{};
    ::GetWindowRect(hWnd, &window);
    POINT clientOrigin{0, 0};
    ::ClientToScreen(hWnd, &clientOrigin);
    origin = QPoint(clientOrigin.x - window.left, clientOrigin.y - window.top);
    bar->setGeometry(origin.x(), origin.y(), client.right, bar->sizeHint().height());
    bar->show();
}

void RefreshBarOf(HMENU hMenu)
{
    for (const auto& [hWnd, menu] : WindowMenus()) {
        if (menu == hMenu)
            RebuildBar(hWnd);
    }
}

HMENU BuildFromResource(std::span<const MenuItemResource> rows, std::size_t& pos, bool bar)
{
    const HMENU hMenu = bar ? CreateMenu() : CreatePopupMenu();
    while (pos < rows.size()) {
        const MenuItemResource& row = rows[pos++];
        const UINT flags = row.nFlags & ~MF_END;
        if (flags & MF_POPUP) {
            const HMENU sub = BuildFromResource(rows, pos, false);
            AppendMenu(hMenu, flags, reinterpret_cast<UINT_PTR>(sub), row.lpszText);
        } else if (row.lpszText == nullptr) {
            AppendMenu(hMenu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(hMenu, flags, row.nID, row.lpszText);
        }
        if (row.nFlags & MF_END)
            break;
    }
    return hMenu;
}

} // namespace

void AfxRegisterMenuResources(std::span<const MenuResource> menus)
{
    MenuTables().push_back(menus);
}

HMENU CreateMenu()
{
    return NewMenu(true);
}

HMENU CreatePopupMenu()
{
    return NewMenu(false);
}

BOOL DestroyMenu(HMENU hMenu)
{
    CMenuData* data = Find(hMenu);
    if (data == nullptr)
        return FALSE;
    const std::vector<CMenuItem> items = data->items;
    Menus().erase(hMenu);
    for (const CMenuItem& item : items) {
        if (item.sub != nullptr)
            DestroyMenu(item.sub);
    }
    for (auto it = WindowMenus().begin(); it != WindowMenus().end();) {
        if (it->second == hMenu) {
            const HWND hWnd = it->first;
            it = WindowMenus().erase(it);
            RebuildBar(hWnd);
        } else {
            ++it;
        }
    }
    return TRUE;
}

BOOL IsMenu(HMENU hMenu)
{
    return Find(hMenu) != nullptr;
}

HMENU LoadMenu(HINSTANCE, LPCSTR lpMenuName)
{
    if (!IS_INTRESOURCE(lpMenuName))
        return nullptr;
    const auto nID = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpMenuName));
    // A later table overrides an earlier one, as with the strings.
    for (auto table = MenuTables().rbegin(); table != MenuTables().rend(); ++table) {
        for (const MenuResource& menu : *table) {
            if (menu.nID == nID) {
                std::size_t pos = 0;
                return BuildFromResource(menu.items, pos, true);
            }
        }
    }
    SetLastError(1814);    // ERROR_RESOURCE_NAME_NOT_FOUND
    return nullptr;
}

BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    CMenuData* data = Find(hMenu);
    if (data == nullptr)
        return FALSE;
    data->items.push_back(MakeItem(uFlags, uIDNewItem, lpNewItem));
    RefreshBarOf(hMenu);
    return TRUE;
}

BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    CMenuData* data = Find(hMenu);
    if (data == nullptr)
        return FALSE;
    std::size_t index = data->items.size();
    CMenuData* target = data;
    if (uFlags & MF_BYPOSITION) {
        // Position -1 (or past the end) appends.
        if (uPosition < data->items.size())
            index = uPosition;
    } else if (Locate(hMenu, uPosition, MF_BYCOMMAND, &target, &index) == nullptr) {
        return FALSE;
    }
    target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(index),
                         MakeItem(uFlags, uIDNewItem, lpNewItem));
    RefreshBarOf(hMenu);
    return TRUE;
}

BOOL ModifyMenu(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    CMenuItem* item = Locate(hMnu, uPosition, uFlags);
    if (item == nullptr)
        return FALSE;
    // A popup replaced by a command no longer belongs to the menu; the caller owns it.
    *item = MakeItem(uFlags, uIDNewItem, lpNewItem);
    RefreshBarOf(hMnu);
    return TRUE;
}

BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    CMenuData* owner = nullptr;
    std::size_t index = 0;
    if (Locate(hMenu, uPosition, uFlags, &owner, &index) == nullptr)
        return FALSE;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    RefreshBarOf(hMenu);
    return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    CMenuItem* item = Locate(hMenu, uPosition, uFlags);
    if (item == nullptr)
        return FALSE;
    const HMENU sub = item->sub;
    if (!RemoveMenu(hMenu, uPosition, uFlags))
        return FALSE;
    if (sub != nullptr)
        DestroyMenu(sub);
    return TRUE;
}

UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    CMenuItem* item = Locate(hMenu, uIDEnableItem, uEnable);
    if (item == nullptr)
        return static_cast<UINT>(-1);
    const UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    if (previous != (item->flags & (MF_GRAYED | MF_DISABLED)))
        RefreshBarOf(hMenu);
    return previous;
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    CMenuItem* item = Locate(hMenu, uIDCheckItem, uCheck);
    if (item == nullptr)
        return static_cast<DWORD>(-1);
    const DWORD previous = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
    return previous;
}

int GetMenuItemCount(HMENU hMenu)
{
    const CMenuData* data = Find(hMenu);
    return data == nullptr ? -1 : static_cast<int>(data->items.size());
}

UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    const CMenuData* data = Find(hMenu);
    if (data == nullptr || nPos < 0 || static_cast<std::size_t>(nPos) >= data->items.size())
        return static_cast<UINT>(-1);
    const CMenuItem& item = data->items[static_cast<std::size_t>(nPos)];
    if (item.flags & MF_POPUP)
        return static_cast<UINT>(-1);
    return item.id;
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    const CMenuData* data = Find(hMenu);
    if (data == nullptr || nPos < 0 || static_cast<std::size_t>(nPos) >= data->items.size())
        return nullptr;
    return data->items[static_cast<std::size_t>(nPos)].sub;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    const CMenuItem* item = Locate(hMenu, uId, uFlags);
    if (item == nullptr)
        return static_cast<UINT>(-1);
    if (item->flags & MF_POPUP) {
        // A popup reports its item count in the high byte.
        const int count = GetMenuItemCount(item->sub);
        return (static_cast<UINT>(count) << 8) | (item->flags & 0xFF);
    }
    return item->flags;
}

int GetMenuString(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags)
{
    const CMenuItem* item = Locate(hMenu, uIDItem, flags);
    if (item == nullptr)
        return 0;
    if (lpString == nullptr || cchMax <= 0)
        return item->text.GetLength();
    const int n = std::min(item->text.GetLength(), cchMax - 1);
    std::memcpy(lpString, item->text.GetString(), static_cast<std::size_t>(n));
    lpString[n] = '\0';
    return n;
}

HMENU GetMenu(HWND hWnd)
{
    const auto it = WindowMenus().find(hWnd);
    return it == WindowMenus().end() ? nullptr : it->second;
}

BOOL SetMenu(HWND hWnd, HMENU hMenu)
{
    if (!::IsWindow(hWnd) || (hMenu != nullptr && Find(hMenu) == nullptr))
        return FALSE;
    if (hMenu == nullptr)
        WindowMenus().erase(hWnd);
    else
        WindowMenus()[hWnd] = hMenu;
    RebuildBar(hWnd);
    return TRUE;
}

BOOL DrawMenuBar(HWND hWnd)
{
    if (!::IsWindow(hWnd))
        return FALSE;
    RebuildBar(hWnd);
    return TRUE;
}

int AfxMenuBarHeight(HWND hWnd)
{
    const auto it = Bars().find(hWnd);
    if (it == Bars().end() || it->second == nullptr)
        return 0;
    return it->second->sizeHint().height();
}

AfxTrackPopupHook AfxSetTrackPopupHook(AfxTrackPopupHook hook)
{
    const AfxTrackPopupHook previous = g_trackHook;
    g_trackHook = hook;
    return previous;
}

void AfxInitMenuPopup(HWND hWndOwner, HMENU hPopup, UINT nIndex)
{
    if (hWndOwner != nullptr && ::IsWindow(hWndOwner))
        ::SendMessage(hWndOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPopup),
                      MAKELPARAM(nIndex, 0));
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*)
{
    CMenuData* data = Find(hMenu);
    if (data == nullptr)
        return FALSE;
    if (hWnd != nullptr && (uFlags & TPM_NONOTIFY) == 0) {
        ::SendMessage(hWnd, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
        AfxInitMenuPopup(hWnd, hMenu, 0);
    }
    UINT chosen = 0;
    if (g_trackHook != nullptr) {
        chosen = g_trackHook(hMenu, POINT{x, y});
    } else {
        // Commands are taken from the chosen action's id rather than posted by the actions,
        // so TPM_RETURNCMD can return them.
        QMenu menu;
        AddItems(&menu, hMenu, nullptr);
        std::map<QAction*, UINT> ids;
        std::function<void(QWidget*, HMENU)> collect = [&](QWidget* w, HMENU h) {
            const CMenuData* d = Find(h);
            const auto actions = w->actions();
            for (int i = 0; d != nullptr && i < actions.size() &&
                            static_cast<std::size_t>(i) < d->items.size(); ++i) {
                const CMenuItem& item = d->items[static_cast<std::size_t>(i)];
                if (item.sub != nullptr && actions[i]->menu() != nullptr)
                    collect(actions[i]->menu(), item.sub);
                else if ((item.flags & (MF_SEPARATOR | MF_POPUP)) == 0)
                    ids[actions[i]] = item.id;
            }
        };
        collect(&menu, hMenu);
        QAction* action = menu.exec(QPoint(x, y));
        if (action != nullptr && ids.count(action) != 0)
            chosen = ids[action];
    }
    if (uFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen != 0 && hWnd != nullptr)
        ::PostMessage(hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}
