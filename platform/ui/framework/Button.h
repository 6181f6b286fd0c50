#pragma once

#include "platform/ui/window/WinDialog.h"
#include "platform/ui/framework/Wnd.h"

// A button control ("BUTTON" window) on a native button: push and default push buttons, check
// boxes (two and three states, automatic or not), radio buttons, group boxes and owner-drawn
// buttons. A click sends BN_CLICKED to the parent; automatic check boxes and radio buttons
// change their own state first (an automatic radio button clears the others of its group).
class CButton : public CWnd
{
    DECLARE_DYNAMIC(CButton)

public:
    CButton() = default;
    virtual BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                        UINT nID);

    UINT GetState() const;
    void SetState(BOOL bHighlight);
    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    void Click();
    // The picture of a BS_BITMAP push button, shown in place of its text; the caller keeps the
    // bitmap alive while the button shows it. Returns the one shown before.
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;

    // Owner-drawn buttons (BS_OWNERDRAW) draw in DrawItem, reflected from the parent.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // Made by its own Create; the plain window's overloads stay out of reach.
    using CWnd::Create;
};
