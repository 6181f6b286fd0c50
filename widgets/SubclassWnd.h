#pragma once

#include "platform/core/Object.h"
#include "platform/ui/window/WinUser.h"

class CWnd;

// A hook on an existing window's messages for an object that is no window (the owner-drawn
// menu manager on the main frame). Hooks of one window form a chain, the latest first; each
// passes what it does not handle to the next, the last to the procedure the window had before.
// The owner keeps the hook alive while it is hooked: until HookWindow(nullptr) or the window's
// WM_NCDESTROY, which unhooks everything.
class CSubclassWnd : public CObject
{
    DECLARE_DYNAMIC(CSubclassWnd)

public:
    CSubclassWnd() = default;
    // Deliberate: no unhooking here; the owner unhooks while the window still exists.
    ~CSubclassWnd() override = default;
    CSubclassWnd(const CSubclassWnd&) = delete;
    CSubclassWnd& operator=(const CSubclassWnd&) = delete;

    // With a window: puts this hook in front of its chain. With nullptr: takes this hook out of
    // its window's chain. Always TRUE.
    BOOL HookWindow(CWnd* pRealWnd);
    BOOL IsHooked() const { return m_pWndHooked != nullptr; }

    // Passes the message on: to the next hook, or to the window's saved procedure.
    virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);

    // The procedure every hooked window runs while it has hooks.
    static LRESULT CALLBACK HookWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

protected:
    CWnd* m_pWndHooked = nullptr;
    WNDPROC m_pOldWndProc = nullptr;
    CSubclassWnd* m_pNext = nullptr;

    friend class CSubclassWndMap;
};
