/*
 * Drives a native "BUTTON" window by sending it BM_ messages, so the check, highlight and picture
 * live in the window and not in this object. Painting comes the other way: a WM_DRAWITEM reflected
 * from the parent reaches OnChildNotify, which calls the virtual DrawItem.
 */
#include "platform/ui/framework/Button.h"

#include "platform/ui/window/DialogManager.h"
#include "platform/ui/window/WinPaint.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID)
{
    // Comes before the window is made, because creation looks up the "BUTTON" class by name.
    UiDialogs::EnsureClasses();
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
UINT CButton::GetButtonStyle() const
{
    // Keeps the low byte, where the button type is: 0x50010003 gives 3, BS_AUTOCHECKBOX. Window
    // styles such as WS_VISIBLE lie above it and drop out.
    return static_cast<UINT>(GetWindowLong(m_hWnd, GWL_STYLE)) & 0xFFu;
}
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    SendMessage(BM_SETSTYLE, nStyle, static_cast<LPARAM>(bRedraw));
}
void CButton::Click() { SendMessage(BM_CLICK); }
HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(
        SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CButton::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP));
}

void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
    // An owner-drawn button's class draws it.
    ASSERT(FALSE);
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult != nullptr)
        *pResult = TRUE;
    return TRUE;
}
