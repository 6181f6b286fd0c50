#include "app/Placeholders.h"

IMPLEMENT_DYNCREATE(CPlaceholderDoc, CDocument)
IMPLEMENT_DYNCREATE(CPlaceholderChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CPlaceholderView, CView)

void CPlaceholderDoc::Serialize(CArchive&)
{
    // Deliberate: nothing is read or written until the data document replaces this one.
}

void CPlaceholderView::OnDraw(CDC*)
{
}
