/*
 * Implements the menu calls over an in-process map from handles to item lists. Most calls resolve
 * a handle with Find or an item with Locate, change or read it, and ask RefreshBarOf to update the
 * bar after edits that need it. An item refers to its submenu by handle, so a menu tree is spread
 * over several map entries and is followed by looking up each handle in turn. LoadMenu builds such
 * a tree from tables that must have been registered beforehand.
 */
#include "platform/ui/window/Menu.h"

#include "platform/ui/window/MenuPrivate.h"
#include "platform/ui/window/WndProcException.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

// Menu handles and their items, menus loaded from the resource tables, and what owners hear
// of a highlighted item.

namespace UiMenu {
namespace {

// Type and state bits share the one flags word of an item, and these masks let GetMenuItemInfo and
// SetMenuItemInfo touch one group without disturbing the other. MF_POPUP is in neither, because it
// must follow the submenu handle.
constexpr UINT kTypeFlags =
    MFT_SEPARATOR | MFT_OWNERDRAW | MFT_RADIOCHECK | MFT_MENUBREAK | MFT_MENUBARBREAK;
constexpr UINT kStateFlags = MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT | MFS_HILITE;

// Never destroyed: the application object is global, and its document templates destroy their
// menus after function-local statics are gone.
std::map<HMENU, std::unique_ptr<CMenuData>>& Menus()
{
    // The data sits behind a unique_ptr, so a pointer from Find stays valid while other menus are
    // added, until its own entry is erased.
    static auto* menus = new std::map<HMENU, std::unique_ptr<CMenuData>>;
    return *menus;
}

std::vector<std::span<const MenuResource>>& MenuTables()
{
    static std::vector<std::span<const MenuResource>> tables;
    return tables;
}

// Starts above zero and only counts up, by 4 for each menu, so a new menu does not take over the
// handle of a destroyed one.
std::uintptr_t g_nextMenu = 0x10000;

} // namespace

// Gives null for a handle that was not created here or is already destroyed; callers use this as
// their validity test.
CMenuData* Find(HMENU hMenu)
{
    const auto it = Menus().find(hMenu);
    return it == Menus().end() ? nullptr : it->second.get();
}

// WM_MENUSELECT for the item at a position of a menu (flags 0xFFFF, no menu: it closed).
void SendMenuSelect(HWND owner, HMENU hMenu, int pos)
{
    CMenuData* data = Find(hMenu);
    if (owner == nullptr || !::IsWindow(owner) || data == nullptr || pos < 0 ||
        static_cast<std::size_t>(pos) >= data->items.size())
        return;
    // The highlighted item carries MF_HILITE, as the owner may ask (WM_MENUCHAR does).
    for (CMenuItem& other : data->items)
        other.flags &= ~MF_HILITE;
    CMenuItem& item = data->items[static_cast<std::size_t>(pos)];
    item.flags |= MF_HILITE;
    // Only 16 bits fit, since the flags travel in the high word of wParam.
    const UINT flags = item.flags & 0xFFFF;
    // A popup has no command id, so its position is sent: a popup in third place sends 2.
    const UINT idOrPos = (item.flags & MF_POPUP) ? static_cast<UINT>(pos) : item.id;
    const MSG msg{owner, WM_MENUSELECT, MAKEWPARAM(idOrPos, flags),
                  reinterpret_cast<LPARAM>(hMenu), 0, POINT{0, 0}};
    // The message is complete by now and no item is touched afterwards, so the owner may change
    // the menu while handling it.
    AfxCallGuarded(msg, [&]() -> LRESULT {
        return ::SendMessage(owner, WM_MENUSELECT, msg.wParam, msg.lParam);
    });
}

void SendMenuClosed(HWND owner)
{
    if (owner == nullptr || !::IsWindow(owner))
        return;
    const MSG msg{owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0, 0, POINT{0, 0}};
    AfxCallGuarded(msg, [&]() -> LRESULT {
        return ::SendMessage(owner, WM_MENUSELECT, msg.wParam, 0);
    });
}

namespace {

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
    // A position counts only within this menu; submenus are not entered.
    if (uFlags & MF_BYPOSITION) {
        if (uItem >= data->items.size())
            return nullptr;
        if (owner != nullptr)
            *owner = data;
        if (index != nullptr)
            *index = uItem;
        return &data->items[uItem];
    }
    // The search goes depth first, so a match inside a submenu wins over one in a later item of
    // this menu. Popups and separators are passed over as matches. The outputs are written only
    // when an item is found, and then name the menu that really holds it.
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
    // Keeps only bits that describe the item. MF_BYPOSITION, which callers pass in the same
    // argument, is dropped here.
    item.flags = uFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP |
                           MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW);
    // The same argument holds a submenu handle or a command id, and MF_POPUP alone decides which.
    if (uFlags & MF_POPUP)
        item.sub = reinterpret_cast<HMENU>(uIDNewItem);
    else
        item.id = static_cast<UINT>(uIDNewItem);
    // An owner-drawn item has no text: the pointer is the owner's item data.
    if (uFlags & MF_OWNERDRAW)
        item.data = reinterpret_cast<ULONG_PTR>(lpNewItem);
    else if (lpNewItem != nullptr && (uFlags & MF_SEPARATOR) == 0)
        item.text = lpNewItem;
    return item;
}

// Reads a flat list of rows as a tree. The position is shared by reference, so when a nested call
// returns, this level goes on after the last row of the submenu. With the rows File (popup), Open,
// Exit (MF_END), Help (popup, MF_END), About (MF_END), the nested calls take Open and Exit, then
// About, and the outer level stops after Help.
HMENU BuildFromResource(std::span<const MenuItemResource> rows, std::size_t& pos, bool bar)
{
    const HMENU hMenu = bar ? CreateMenu() : CreatePopupMenu();
    while (pos < rows.size()) {
        // Moves on before any nested call, so the submenu starts with the row after its popup.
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
        // Tests the row itself, since the bit was removed from flags. For a popup this comes after
        // its children are read, so its MF_END closes this level and not the submenu.
        if (row.nFlags & MF_END)
            break;
    }
    return hMenu;
}

} // namespace
} // namespace UiMenu

void AfxRegisterMenuResources(std::span<const MenuResource> menus)
{
    using namespace UiMenu;
    // Only the span is stored, so the rows must outlive every later LoadMenu.
    MenuTables().push_back(menus);
}

HMENU CreateMenu()
{
    using namespace UiMenu;
    return NewMenu(true);
}

HMENU CreatePopupMenu()
{
    using namespace UiMenu;
    return NewMenu(false);
}

BOOL DestroyMenu(HMENU hMenu)
{
    using namespace UiMenu;
    CMenuData* data = Find(hMenu);
    if (data == nullptr)
        return FALSE;
    // A copy is needed because erasing the entry frees the item list. The entry goes before the
    // submenus are visited, so a handle met again on the way is no longer found and the recursion
    // ends.
    const std::vector<CMenuItem> items = data->items;
    Menus().erase(hMenu);
    for (const CMenuItem& item : items) {
        if (item.sub != nullptr)
            DestroyMenu(item.sub);
    }
    // Windows that use this menu as their bar lose it. The entry is erased, and the iterator moved
    // on, before RebuildBar runs for the window.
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
    using namespace UiMenu;
    return Find(hMenu) != nullptr;
}

HMENU LoadMenu(HINSTANCE, LPCSTR lpMenuName)
{
    using namespace UiMenu;
    // Only numeric resource ids are supported; a name given as text finds nothing.
    if (!IS_INTRESOURCE(lpMenuName))
        return nullptr;
    const auto nID = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpMenuName));
    // A later table overrides an earlier one, as with the strings.
    for (auto table = MenuTables().rbegin(); table != MenuTables().rend(); ++table) {
        for (const MenuResource& menu : *table) {
            if (menu.nID == nID) {
                std::size_t pos = 0;
                // Each load builds new handles, so two menus loaded from one id can be changed
                // separately. The caller owns the result.
                return BuildFromResource(menu.items, pos, true);
            }
        }
    }
    SetLastError(1814);    // ERROR_RESOURCE_NAME_NOT_FOUND
    return nullptr;
}

// A submenu passed with MF_POPUP becomes part of this menu's tree: DestroyMenu on the parent
// destroys it too.
BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    using namespace UiMenu;
    CMenuData* data = Find(hMenu);
    if (data == nullptr)
        return FALSE;
    data->items.push_back(MakeItem(uFlags, uIDNewItem, lpNewItem));
    RefreshBarOf(hMenu);
    return TRUE;
}

BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    using namespace UiMenu;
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
    using namespace UiMenu;
    // The flags serve twice: MF_BYPOSITION steers the search, and the rest describes the new item.
    CMenuItem* item = Locate(hMnu, uPosition, uFlags);
    if (item == nullptr)
        return FALSE;
    // A popup replaced by a command no longer belongs to the menu; the caller owns it.
    *item = MakeItem(uFlags, uIDNewItem, lpNewItem);
    RefreshBarOf(hMnu);
    return TRUE;
}

// Takes the item out but leaves its submenu alive, so a caller can insert the popup elsewhere.
// DeleteMenu is the call that destroys it.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    using namespace UiMenu;
    CMenuData* owner = nullptr;
    std::size_t index = 0;
    if (Locate(hMenu, uPosition, uFlags, &owner, &index) == nullptr)
        return FALSE;
    // Erases from owner and not from hMenu, since a command id may have been found in a submenu.
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    RefreshBarOf(hMenu);
    return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    using namespace UiMenu;
    CMenuItem* item = Locate(hMenu, uPosition, uFlags);
    if (item == nullptr)
        return FALSE;
    // Read before the removal, which leaves item pointing at an erased element.
    const HMENU sub = item->sub;
    if (!RemoveMenu(hMenu, uPosition, uFlags))
        return FALSE;
    if (sub != nullptr)
        DestroyMenu(sub);
    return TRUE;
}

UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    using namespace UiMenu;
    CMenuItem* item = Locate(hMenu, uIDEnableItem, uEnable);
    if (item == nullptr)
        return static_cast<UINT>(-1);
    // The old state is the return value, 0 for an enabled item. It cannot be confused with the -1
    // for a missing item, as only two bits are kept.
    const UINT previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    // Setting the state an item already has causes no refresh.
    if (previous != (item->flags & (MF_GRAYED | MF_DISABLED)))
        RefreshBarOf(hMenu);
    return previous;
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    using namespace UiMenu;
    CMenuItem* item = Locate(hMenu, uIDCheckItem, uCheck);
    if (item == nullptr)
        return static_cast<DWORD>(-1);
    const DWORD previous = item->flags & MF_CHECKED;
    // Only the check bit is taken from uCheck, which may also carry MF_BYPOSITION for the search.
    item->flags = (item->flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
    return previous;
}

BOOL GetMenuItemInfo(HMENU hMenu, UINT uItem, BOOL fByPosition, LPMENUITEMINFO lpmii)
{
    using namespace UiMenu;
    const CMenuItem* item = Locate(hMenu, uItem, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (item == nullptr || lpmii == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Fields not named in the mask are left as the caller set them.
    const UINT mask = lpmii->fMask;
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        lpmii->fType = item->flags & kTypeFlags;
    if (mask & MIIM_STATE)
        lpmii->fState = item->flags & kStateFlags;
    // A popup reports its submenu handle as the id, cut to 32 bits.
    if (mask & MIIM_ID)
        lpmii->wID = (item->flags & MF_POPUP)
                         ? static_cast<UINT>(reinterpret_cast<std::uintptr_t>(item->sub))
                         : item->id;
    if (mask & MIIM_SUBMENU)
        lpmii->hSubMenu = item->sub;
    if (mask & MIIM_CHECKMARKS) {
        lpmii->hbmpChecked = item->checked;
        lpmii->hbmpUnchecked = item->unchecked;
    }
    if (mask & MIIM_DATA)
        lpmii->dwItemData = item->data;
    // MIIM_TYPE has a text only for text items; MIIM_STRING always.
    const bool textItem = (item->flags & (MF_SEPARATOR | MF_OWNERDRAW)) == 0;
    if ((mask & MIIM_STRING) || ((mask & MIIM_TYPE) && textItem)) {
        const auto length = static_cast<UINT>(item->text.GetLength());
        // Without a buffer this is a length query. The length leaves out the terminator, so the
        // caller must allocate one more character before asking again.
        if (lpmii->dwTypeData == nullptr || lpmii->cch == 0) {
            lpmii->cch = length;
        } else {
            // On input cch is the buffer size, on output the number of characters copied: a text
            // of 5 with cch 4 copies 3 and reports 3.
            const UINT n = std::min(length, lpmii->cch - 1);
            std::memcpy(lpmii->dwTypeData, item->text.GetString(), n);
            lpmii->dwTypeData[n] = '\0';
            lpmii->cch = n;
        }
    } else if (mask & MIIM_TYPE) {
        lpmii->cch = 0;
    }
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU hMenu, UINT uItem, BOOL fByPosition, LPCMENUITEMINFO lpmii)
{
    using namespace UiMenu;
    CMenuItem* item = Locate(hMenu, uItem, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (item == nullptr || lpmii == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const UINT mask = lpmii->fMask;
    // Bits outside the mask survive, so a new type keeps the state and MF_POPUP.
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        item->flags = (item->flags & ~kTypeFlags) | (lpmii->fType & kTypeFlags);
    // The incoming type decides whether MIIM_TYPE carries text, not the item's old type. A null
    // text clears the item's text.
    if ((mask & MIIM_STRING) ||
        ((mask & MIIM_TYPE) && (lpmii->fType & (MFT_SEPARATOR | MFT_OWNERDRAW)) == 0))
        item->text = lpmii->dwTypeData != nullptr ? CString(lpmii->dwTypeData) : CString();
    if (mask & MIIM_STATE)
        item->flags = (item->flags & ~kStateFlags) | (lpmii->fState & kStateFlags);
    if (mask & MIIM_ID)
        item->id = lpmii->wID;
    // Handle and flag change together, because Locate and GetMenuItemID go by MF_POPUP. The
    // submenu that was attached before is not destroyed.
    if (mask & MIIM_SUBMENU) {
        item->sub = lpmii->hSubMenu;
        item->flags = lpmii->hSubMenu != nullptr ? (item->flags | MF_POPUP)
                                                 : (item->flags & ~MF_POPUP);
    }
    if (mask & MIIM_CHECKMARKS) {
        item->checked = lpmii->hbmpChecked;
        item->unchecked = lpmii->hbmpUnchecked;
    }
    if (mask & MIIM_DATA)
        item->data = lpmii->dwItemData;
    RefreshBarOf(hMenu);
    return TRUE;
}

int GetMenuItemCount(HMENU hMenu)
{
    using namespace UiMenu;
    const CMenuData* data = Find(hMenu);
    // An unknown handle gives -1, which differs from the 0 of an empty menu.
    return data == nullptr ? -1 : static_cast<int>(data->items.size());
}

UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    using namespace UiMenu;
    const CMenuData* data = Find(hMenu);
    if (data == nullptr || nPos < 0 || static_cast<std::size_t>(nPos) >= data->items.size())
        return static_cast<UINT>(-1);
    const CMenuItem& item = data->items[static_cast<std::size_t>(nPos)];
    // A popup gives the same -1 as a bad position; GetSubMenu tells the two apart.
    if (item.flags & MF_POPUP)
        return static_cast<UINT>(-1);
    return item.id;
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    using namespace UiMenu;
    const CMenuData* data = Find(hMenu);
    if (data == nullptr || nPos < 0 || static_cast<std::size_t>(nPos) >= data->items.size())
        return nullptr;
    return data->items[static_cast<std::size_t>(nPos)].sub;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    using namespace UiMenu;
    const CMenuItem* item = Locate(hMenu, uId, uFlags);
    if (item == nullptr)
        return static_cast<UINT>(-1);
    if (item->flags & MF_POPUP) {
        // A popup reports its item count in the high byte.
        const int count = GetMenuItemCount(item->sub);
        // The low byte still holds the item's own flags: a grayed popup with 3 items gives 0x300 |
        // MF_POPUP | MF_GRAYED = 0x311.
        return (static_cast<UINT>(count) << 8) | (item->flags & 0xFF);
    }
    return item->flags;
}

int GetMenuString(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags)
{
    using namespace UiMenu;
    const CMenuItem* item = Locate(hMenu, uIDItem, flags);
    if (item == nullptr)
        return 0;
    // Without a usable buffer the answer is the full length, not counting the terminator.
    if (lpString == nullptr || cchMax <= 0)
        return item->text.GetLength();
    // Longer text is cut to leave room for the terminator: "Exit" with cchMax 3 gives "Ex" and
    // returns 2.
    const int n = std::min(item->text.GetLength(), cchMax - 1);
    std::memcpy(lpString, item->text.GetString(), static_cast<std::size_t>(n));
    lpString[n] = '\0';
    return n;
}
