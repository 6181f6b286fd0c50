#include "frame/ViewNoAggregation.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageMap.h"
#include "resources/resource.h"

IMPLEMENT_DYNCREATE(CViewNoAggregation, CView)

BEGIN_MESSAGE_MAP(CViewNoAggregation, CView)
    ON_WM_TIMER()
END_MESSAGE_MAP()

void CViewNoAggregation::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    BeginDeferredRedraw();
    m_nReady = 1;
    // Again, so the pause is counted from the moment there is something to show.
    BeginDeferredRedraw();
    // Without a timer nothing would ever turn redrawing back on.
    if (m_nRedrawTimer == 0)
        EndDeferredRedraw();
}

void CViewNoAggregation::BeginDeferredRedraw()
{
    SetRedraw(FALSE);
    // The region left from the window's creation would still paint the text at once; the
    // pause has to hold that back too. The end of the pause invalidates the whole window.
    ValidateRect(nullptr);
    if (m_nRedrawTimer != 0)
        KillTimer(m_nRedrawTimer);
    m_nRedrawTimer = SetTimer(kRedrawTimerId, kRedrawPauseMs, nullptr);
}

void CViewNoAggregation::EndDeferredRedraw()
{
    if (m_nRedrawTimer != 0)
        KillTimer(m_nRedrawTimer);
    m_nRedrawTimer = 0;
    SetRedraw(TRUE);
    Invalidate(TRUE);
}

void CViewNoAggregation::OnTimer(UINT_PTR nIDEvent)
{
    if (m_nRedrawTimer != 0 && nIDEvent == m_nRedrawTimer)
        EndDeferredRedraw();
    CView::OnTimer(nIDEvent);
}

void CViewNoAggregation::OnDraw(CDC* pDC)
{
    if (m_nReady == 0)
        return;
    CString text;
    VERIFY(text.LoadString(IDS_NOT_FOR_COMBINED_DATA));
    DrawCentredLine(pDC, text);
}

void CViewNoAggregation::DrawCentredLine(CDC* pDC, const CString& text)
{
    CRect client;
    GetClientRect(&client);
    pDC->DrawText(text, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
