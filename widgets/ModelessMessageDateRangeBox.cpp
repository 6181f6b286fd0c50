/*
 * Reuses one hidden dialog: each call relabels, moves and shows it, and hiding it leaves the
 * window and its text control in place for the next call.
 */
#include "widgets/ModelessMessageDateRangeBox.h"

#include "widgets/ModelessMessageBox.h"
#include "resources/resource.h"

#include "platform/ui/framework/MessageMap.h"

BEGIN_MESSAGE_MAP(CModelessMessageDateRangeBox, CDialog)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CModelessMessageDateRangeBox::CModelessMessageDateRangeBox(CWnd* pParent)
{
    if (Create(IDD_DATE_RANGE, pParent))
        CenterOnParentWindow(*this, pParent);
}

void CModelessMessageDateRangeBox::ShowAt(const CString& text, CPoint screenPoint)
{
    SetDlgItemText(IDC_DATE_RANGE_TEXT, text);
    // The zero width and height are ignored under SWP_NOSIZE, so the window keeps its size however
    // long the text is.
    SetWindowPos(nullptr, screenPoint.x, screenPoint.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Deliberate: shown without activation, so the graph under the mouse keeps the focus.
    ShowWindow(SW_SHOWNOACTIVATE);
}

void CModelessMessageDateRangeBox::Hide()
{
    ShowWindow(SW_HIDE);
}

void CModelessMessageDateRangeBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    Hide();
}
