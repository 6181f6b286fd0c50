#include "grid/features/GXDragLineWnd.h"

#include "grid/engine/GXGridCore.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Pen.h"
#include "platform/ui/window/WinUserConstants.h"

IMPLEMENT_DYNAMIC(CGXDragLineWnd, CWnd)

BEGIN_MESSAGE_MAP(CGXDragLineWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CGXDragLineWnd::CGXDragLineWnd(CGXGridCore* pGrid) : m_pGrid(pGrid)
{
}

CGXDragLineWnd::~CGXDragLineWnd()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CGXDragLineWnd::CreateDragLineWnd()
{
    CWnd* grid = m_pGrid != nullptr ? m_pGrid->GridWnd() : nullptr;
    if (grid == nullptr || grid->GetSafeHwnd() == nullptr)
        return FALSE;
    return CreateEx(0, "GXWND", "", WS_CHILD, 0, 0, 1, 1, grid->GetSafeHwnd(), nullptr);
}

void CGXDragLineWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    if (m_bGridLine) {
        m_pGrid->DrawGridLines(&dc, rect.left, rect.top, rect.Width(), rect.Height(),
                               m_nOrientation, 0, m_nLineStyle);
        return;
    }
    CPen pen;
    if (!pen.CreatePenIndirect(&m_logPen))
        return;    // nothing to draw with: the window stays as erased
    CPen* old = dc.SelectObject(&pen);
    // Corner to corner; a line ends before its last point, so in a window one pixel thin the
    // end lies one past the far edge along the line, not beside it, and the line fills it.
    dc.MoveTo(rect.left, rect.top);
    if (m_nOrientation == kGXLineHorz)
        dc.LineTo(rect.right, rect.bottom - 1);
    else
        dc.LineTo(rect.right - 1, rect.bottom);
    dc.SelectObject(old);
}
