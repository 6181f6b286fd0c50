#pragma once

#include "platform/core/MapPtrToWord.h"
#include "platform/ui/framework/Wnd.h"

// The grid library's registered window classes (grid window, tab window, tab beam): a window
// made from the class name alone gets its object from the class procedure, which attaches it
// and steps aside for the framework's procedure. Only such objects are the window's to delete.

// The objects a class procedure made (object -> 1).
CMapPtrToWord& GXMadeByClassProc();

// The body of a class procedure: makes the TWnd, attaches it to the new window and hands the
// window and this first message to the framework's procedure.
template <class TWnd>
LRESULT GXAttachClassProcObject(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC framework = AfxGetAfxWndProc();
    auto* wnd = new TWnd;
    if (!wnd->Attach(hWnd))
        delete wnd;    // another object speaks for the window already: it keeps it
    else
        GXMadeByClassProc().SetAt(wnd, 1);
    ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(framework));
    return ::CallWindowProc(framework, hWnd, message, wParam, lParam);
}

// From PostNcDestroy: deletes the object when a class procedure made it; an object the
// program made itself is left to its owner.
void GXDeleteIfMadeByClassProc(CWnd* wnd);

// Registers the class once per instance (double clicks, global); throws the resource
// exception when the system refuses it.
LPCTSTR GXRegisterClassProcWndClass(HINSTANCE hInstance, LPCTSTR lpszClassName,
                                    WNDPROC lpfnWndProc);
