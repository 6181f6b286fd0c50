/*
 * Wraps menu handles in CMenu objects and keeps two maps from handle to object. Attached menus
 * belong to their object, which destroys them with itself; handles merely looked up get a
 * temporary wrapper that lives until DeleteTempMap runs. Creating and loading both go through
 * Attach, and destroying goes through Detach, which keeps the permanent map in step.
 */
#include "platform/ui/framework/Menu.h"

#include "platform/ui/framework/Wnd.h"

#include <cstring>
#include <memory>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

std::unordered_map<HMENU, std::unique_ptr<CMenu>>& TempMenus()
{
    static std::unordered_map<HMENU, std::unique_ptr<CMenu>> map;
    return map;
}

// Holds plain pointers: the objects belong to their creators and leave the map through Detach.
std::unordered_map<HMENU, CMenu*>& PermanentMenus()
{
    static std::unordered_map<HMENU, CMenu*> map;
    return map;
}

} // namespace

CMenu::~CMenu()
{
    // An attached menu goes with its object; a temporary wrapper only borrowed its handle.
    if (m_hMenu != nullptr && PermanentMenus().count(m_hMenu) != 0 &&
        PermanentMenus()[m_hMenu] == this)
        DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (hMenu == nullptr)
        return nullptr;
    // An attached object takes precedence, so callers get the real owner and not a second wrapper.
    if (const auto it = PermanentMenus().find(hMenu); it != PermanentMenus().end())
        return it->second;
    auto& slot = TempMenus()[hMenu];
    // One wrapper serves a handle until the map is cleared, so repeated calls return the same
    // pointer.
    if (slot == nullptr) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = hMenu;
    }
    return slot.get();
}

// Ends the life of the pointers that FromHandle and GetSubMenu gave out for unattached menus; they
// must not be kept beyond this call.
void CMenu::DeleteTempMap()
{
    for (auto& [h, menu] : TempMenus())
        menu->m_hMenu = nullptr;
    TempMenus().clear();
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // Refuses an object that already holds a menu, which would otherwise be lost. A failed create
    // or load arrives as null and so also returns FALSE.
    if (hMenu == nullptr || m_hMenu != nullptr)
        return FALSE;
    m_hMenu = hMenu;
    PermanentMenus()[hMenu] = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    const HMENU hMenu = m_hMenu;
    if (hMenu != nullptr) {
        const auto it = PermanentMenus().find(hMenu);
        // The entry is removed only if it is this object's own; the same handle may have been
        // attached to another since.
        if (it != PermanentMenus().end() && it->second == this)
            PermanentMenus().erase(it);
    }
    m_hMenu = nullptr;
    return hMenu;
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return Attach(::LoadMenu(nullptr, MAKEINTRESOURCE(nIDResource)));
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return FALSE;
    // Detaching first clears the map entry and m_hMenu, so neither refers to the destroyed menu.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}

UINT CMenu::GetMenuItemCount() const
{
    // A failure, which Windows reports as -1, comes out as 0xFFFFFFFF.
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    return ::GetMenuItemID(m_hMenu, nPos);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // A null buffer asks only for the length. "Open" gives 4, so the buffer takes 5 with the
    // terminator; at 0 the caller's string ends up empty.
    const int n = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
    CString text;
    if (n > 0) {
        char* buffer = text.GetBuffer(n + 1);
        ::GetMenuString(m_hMenu, nIDItem, buffer, n + 1, nFlags);
        text.ReleaseBuffer(n);
    }
    rString = text;
    return n;
}

int CMenu::GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const
{
    return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    // An unattached popup comes back as a temporary wrapper, valid only until DeleteTempMap.
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    // With TPM_RETURNCMD in the flags the result is the chosen command's ID, or 0 for none, and
    // not a success flag.
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd != nullptr ? pWnd->m_hWnd : nullptr,
                            lpRect);
}
