/*
 * Shows two lines of text in a window that does not block its caller. The constructor creates and
 * centres it, ShowMessage fills and paints it, and Hide or a left click on the dialog takes it off
 * the screen without destroying it, so one object can show several messages.
 */
#include "widgets/ModelessMessageBox.h"

#include "resources/resource.h"

#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/framework/WinApp.h"

BEGIN_MESSAGE_MAP(CModelessMessageBox, CDialog)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CenterOnParentWindow(CWnd& wnd, CWnd* pParent)
{
    CWnd* parent = pParent != nullptr ? pParent : AfxGetMainWnd();
    if (parent == nullptr || parent->m_hWnd == nullptr || wnd.m_hWnd == nullptr)
        return;
    CRect outer;
    parent->GetWindowRect(&outer);
    CRect own;
    wnd.GetWindowRect(&own);
    // With a parent spanning 100 to 900 and a box 300 wide, the centre is 500 and the left edge
    // 350.
    const CPoint centre = outer.CenterPoint();
    wnd.SetWindowPos(nullptr, centre.x - own.Width() / 2, centre.y - own.Height() / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CModelessMessageBox::CModelessMessageBox(CWnd* pParent)
{
    // Centring needs the window to exist, so it is skipped when creation fails.
    if (Create(IDD_MODELESS_MESSAGE, pParent))
        CenterOnParentWindow(*this, pParent);
}

void CModelessMessageBox::ShowMessage(const CString& line1, const CString& line2,
                                      const CString& caption)
{
    SetDlgItemText(IDC_MESSAGE_LINE1, line1);
    SetDlgItemText(IDC_MESSAGE_LINE2, line2);
    SetWindowText(caption);
    ShowWindow(SW_SHOW);
    // The update runs in a loop that does not pump: paint now or the texts never show.
    UpdateWindow();
}

void CModelessMessageBox::Hide()
{
    ShowWindow(SW_HIDE);
}

void CModelessMessageBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    Hide();
}
