#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/Point.h"
#include "platform/ui/gdi/Rect.h"

// What the currency edit's editing engine needs of the window that shows it: measures in the
// window's font, its style, the keyboard, and the window-side effects of an edit (repaint,
// parent notification, the system caret, posted commands, the calculator). The currency edit
// window implements it; tests implement it to run the engine without a window.
class IGXBCurrencyEditHost
{
public:
    virtual ~IGXBCurrencyEditHost() = default;

    // Whether the window exists yet: before it does, a new value is only stored.
    virtual BOOL HasWindow() = 0;
    virtual BOOL HasFocus() = 0;
    // Width in pixels of a text in the window's font (GetTextExtent).
    virtual int GetTextWidth(const CString& text) = 0;
    // The font's character height (tmHeight).
    virtual int GetFontHeight() = 0;
    virtual CRect GetClientRect() = 0;
    // 0 left, 1 centred, 2 right, from the window style.
    virtual int GetAlignment() = 0;
    // The ES_READONLY style bit.
    virtual BOOL IsReadOnly() = 0;
    // Whether the virtual key is down now (GetKeyState).
    virtual BOOL IsKeyDown(int nVirtKey) = 0;
    // Whether the window shows a drop button.
    virtual BOOL HasDropButton() = 0;

    // InvalidateRect of the whole client area.
    virtual void InvalidateClient(BOOL bErase) = 0;
    // WM_COMMAND to the parent with an EN_ code.
    virtual void NotifyParent(UINT nCode) = 0;
    // The window keeps its text as the default window procedure does.
    virtual void StoreWindowText(const CString& text) = 0;
    virtual void CreateSystemCaret(int nWidth, int nHeight) = 0;
    virtual void ShowSystemCaret() = 0;
    virtual void DestroySystemCaret() = 0;
    virtual void SetSystemCaretPos(CPoint point) = 0;
    // Posts a message to the window itself (WM_COPY, WM_PASTE, WM_CUT, WM_UNDO).
    virtual void PostToSelf(UINT message) = 0;
    virtual void ShowCalculator() = 0;
};
