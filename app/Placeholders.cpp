/*
 * Makes both placeholder classes creatable from their run-time class; the view draws nothing.
 */
#include "app/Placeholders.h"

IMPLEMENT_DYNCREATE(CPlaceholderChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CPlaceholderView, CView)

void CPlaceholderView::OnDraw(CDC*)
{
}
