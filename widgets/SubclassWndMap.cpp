/*
 * Keeps a chain of hooks for each window and touches the window procedure only at the two ends of
 * the chain's life: the first Add installs HookWndProc and the last Remove puts the saved
 * procedure back. In between, only links and the map entry change.
 */
#include "widgets/SubclassWndMap.h"

#include "widgets/SubclassWnd.h"

#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinUser.h"

CSubclassWndMap& CSubclassWndMap::GetHookMap()
{
    static CSubclassWndMap theMap;
    return theMap;
}

void CSubclassWndMap::Add(HWND hwnd, CSubclassWnd* pSubclassWnd)
{
    pSubclassWnd->m_pNext = Lookup(hwnd);
    SetAt(hwnd, pSubclassWnd);
    if (pSubclassWnd->m_pNext != nullptr) {
        // Every hook carries the saved procedure, because hooks may leave in any order and
        // whichever is last in the chain calls it.
        pSubclassWnd->m_pOldWndProc = pSubclassWnd->m_pNext->m_pOldWndProc;
        return;
    }
    pSubclassWnd->m_pOldWndProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(
        hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSubclassWnd::HookWndProc)));
    ASSERT(pSubclassWnd->m_pOldWndProc != nullptr);
}

void CSubclassWndMap::Remove(CSubclassWnd* pUnHook)
{
    // Needs the hook's window, so HookWindow clears m_pWndHooked only after this call.
    const HWND hwnd = pUnHook->m_pWndHooked->m_hWnd;
    CSubclassWnd* first = Lookup(hwnd);
    if (first == pUnHook) {
        if (pUnHook->m_pNext != nullptr) {
            SetAt(hwnd, pUnHook->m_pNext);
        } else {
            RemoveKey(hwnd);
            // A window already on its way out (WM_NCDESTROY) may be gone from the registry;
            // then there is no procedure left to put back.
            ::SetWindowLongPtr(hwnd, GWLP_WNDPROC,
                               reinterpret_cast<LONG_PTR>(pUnHook->m_pOldWndProc));
        }
    } else {
        for (CSubclassWnd* hook = first; hook != nullptr; hook = hook->m_pNext) {
            if (hook->m_pNext == pUnHook) {
                hook->m_pNext = pUnHook->m_pNext;
                break;
            }
        }
    }
    pUnHook->m_pNext = nullptr;
}

void CSubclassWndMap::RemoveAll(HWND hwnd)
{
    // HookWindow(nullptr) calls Remove, which moves the entry on to the next hook, so the loop
    // ends once the entry is gone.
    while (CSubclassWnd* hook = Lookup(hwnd))
        hook->HookWindow(nullptr);
}

CSubclassWnd* CSubclassWndMap::Lookup(HWND hwnd) const
{
    void* found = nullptr;
    if (!CMapPtrToPtr::Lookup(hwnd, found))
        return nullptr;
    return static_cast<CSubclassWnd*>(found);
}
