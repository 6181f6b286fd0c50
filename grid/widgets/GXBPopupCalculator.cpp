#include "grid/widgets/GXBPopupCalculator.h"

#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

IMPLEMENT_DYNAMIC(CGXBPopupCalculator, CGXBCalculator)

BEGIN_MESSAGE_MAP(CGXBPopupCalculator, CGXBCalculator)
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_SYSKEYDOWN()
END_MESSAGE_MAP()

CGXBPopupCalculator::CGXBPopupCalculator() = default;

CGXBPopupCalculator::~CGXBPopupCalculator() = default;

UINT CGXBPopupCalculator::GetClassStyle()
{
    return CS_SAVEBITS;
}

BOOL CGXBPopupCalculator::ExecuteKey(int nCommand)
{
    const BOOL result = CGXBCalculator::ExecuteKey(nCommand);
    if (nCommand == kEquals && (GetStyle() & kStyleCloseOnEquals)) {
        const HWND hWnd = m_hWnd;
        NotifyOwner();
        // Posted: the key that pressed "=" is still being handled.
        ::PostMessage(hWnd, WM_CLOSE, 0, 0);
    }
    return result;
}

void CGXBPopupCalculator::NotifyOwner()
{
    if (GetSafeHwnd() == nullptr || IsError())
        return;
    CWnd* owner = GetOwner();
    if (owner == nullptr || !::IsWindow(owner->GetSafeHwnd()))
        return;
    const CString text = GetDisplayedText();
    owner->SendMessage(kResultMessage, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

void CGXBPopupCalculator::ReportAndClose()
{
    // The calculator's own equals: this form's would report a second time with its style.
    CGXBCalculator::ExecuteKey(kEquals);
    const HWND hWnd = m_hWnd;
    NotifyOwner();
    // The owner may have closed the form while it took the report; the handle tells, as it
    // is never reused, and the object lives as long as its window does.
    if (::IsWindow(hWnd))
        ::DestroyWindow(hWnd);
}

void CGXBPopupCalculator::PostNcDestroy()
{
    CGXBCalculator::PostNcDestroy();
    if (m_bAutoDelete)
        delete this;
}

void CGXBPopupCalculator::OnKillFocus(CWnd* pNewWnd)
{
    CGXBCalculator::OnKillFocus(pNewWnd);
    if (pNewWnd == nullptr || pNewWnd->GetSafeHwnd() != m_hWnd)
        DestroyWindow();
}

void CGXBPopupCalculator::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_ESCAPE: DestroyWindow(); return;
    case VK_RETURN: ReportAndClose(); return;
    default: CGXBCalculator::OnKeyDown(nChar, nRepCnt, nFlags); return;
    }
}

void CGXBPopupCalculator::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_DOWN) {
        ReportAndClose();
        return;
    }
    CGXBCalculator::OnKeyDown(nChar, nRepCnt, nFlags);
}
