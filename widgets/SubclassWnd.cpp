#include "widgets/SubclassWnd.h"

#include "widgets/SubclassWndMap.h"

#include "platform/ui/window/CurrentMessage.h"
#include "platform/ui/framework/Wnd.h"

IMPLEMENT_DYNAMIC(CSubclassWnd, CObject)

BOOL CSubclassWnd::HookWindow(CWnd* pRealWnd)
{
    if (pRealWnd != nullptr) {
        m_pWndHooked = pRealWnd;
        CSubclassWndMap::GetHookMap().Add(pRealWnd->m_hWnd, this);
    } else if (m_pWndHooked != nullptr) {
        CSubclassWndMap::GetHookMap().Remove(this);
        m_pOldWndProc = nullptr;
    }
    m_pWndHooked = pRealWnd;
    return TRUE;
}

LRESULT CSubclassWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    if (m_pNext != nullptr)
        return m_pNext->WindowProc(msg, wp, lp);
    ASSERT(m_pOldWndProc != nullptr);
    return ::CallWindowProc(m_pOldWndProc, m_pWndHooked->m_hWnd, msg, wp, lp);
}

LRESULT CALLBACK CSubclassWnd::HookWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The framework code the hooks call asks for the current message: make it this one.
    CCurrentMessageScope current;
    current.Set(hwnd, msg, wp, lp);
    CSubclassWndMap& map = CSubclassWndMap::GetHookMap();
    CSubclassWnd* first = map.Lookup(hwnd);
    ASSERT(first != nullptr);
    if (msg == WM_NCDESTROY) {
        // The window is going: every hook lets go before the old procedure sees the end.
        const WNDPROC oldProc = first->m_pOldWndProc;
        map.RemoveAll(hwnd);
        return ::CallWindowProc(oldProc, hwnd, msg, wp, lp);
    }
    return first->WindowProc(msg, wp, lp);
}
