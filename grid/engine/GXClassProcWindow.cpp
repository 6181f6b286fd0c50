/*
 * Keeps the register of window objects made by class procedures, so that just those are deleted
 * with their window, and registers window classes unless the name is known to the instance
 * already.
 */
#include "grid/engine/GXClassProcWindow.h"

#include "platform/core/Exception.h"

CMapPtrToWord& GXMadeByClassProc()
{
    static CMapPtrToWord map;
    return map;
}

void GXDeleteIfMadeByClassProc(CWnd* wnd)
{
    WORD made = 0;
    if (!GXMadeByClassProc().Lookup(wnd, made))
        return;
    // Unregistered first: a later object may get the same address.
    GXMadeByClassProc().RemoveKey(wnd);
    delete wnd;
}

LPCTSTR GXRegisterClassProcWndClass(HINSTANCE hInstance, LPCTSTR lpszClassName,
                                    WNDPROC lpfnWndProc)
{
    WNDCLASS existing{};
    if (GetClassInfo(hInstance, lpszClassName, &existing))
        return lpszClassName;
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = lpfnWndProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = lpszClassName;
    if (::RegisterClass(&wc) == 0)
        AfxThrowResourceException();
    return lpszClassName;
}
