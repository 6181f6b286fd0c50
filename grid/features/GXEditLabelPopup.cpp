#include "grid/features/GXEditLabelPopup.h"

#include "grid/features/GXTabBeam.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WinUserConstants.h"

IMPLEMENT_DYNAMIC(CGXEditLabelPopup, CEdit)

BEGIN_MESSAGE_MAP(CGXEditLabelPopup, CEdit)
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

void CGXEditLabelPopup::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The parent closes the edit while it handles these: nothing of the edit is touched after.
    if (nChar == VK_RETURN) {
        GetParent()->SendMessage(kGXTabAcceptRename);
        return;
    }
    if (nChar == VK_ESCAPE) {
        GetParent()->SendMessage(kGXTabCancelRename);
        return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGXEditLabelPopup::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_RETURN || nChar == VK_ESCAPE)
        return;
    CEdit::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CGXEditLabelPopup::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The characters of Enter and Esc would only beep in a single-line edit.
    if (nChar == '\r' || nChar == 0x1B)
        return;
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CGXEditLabelPopup::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    if (CWnd* parent = GetParent())
        parent->SendMessage(kGXTabCancelRename);
}

UINT CGXEditLabelPopup::OnGetDlgCode()
{
    return CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS;
}
