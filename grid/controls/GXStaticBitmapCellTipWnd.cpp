/*
 * Paints a cell's picture in a tip window: background first, then the bitmap, then a black frame
 * over both edges.
 */
#include "grid/controls/GXStaticBitmapCellTipWnd.h"

#include "grid/controls/GXButton.h"
#include "grid/engine/GXDIBPool.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/win32/SysColors.h"

IMPLEMENT_DYNAMIC(CGXStaticBitmapCellTipWnd, CGXCellTipWnd)

BEGIN_MESSAGE_MAP(CGXStaticBitmapCellTipWnd, CGXCellTipWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CGXStaticBitmapCellTipWnd::CGXStaticBitmapCellTipWnd(CGXGridCore* pGrid)
    : CGXCellTipWnd(pGrid, 2)
{
}

CGXStaticBitmapCellTipWnd::~CGXStaticBitmapCellTipWnd() = default;

BOOL CGXStaticBitmapCellTipWnd::CreateTipWnd()
{
    // The brush is made once and kept for later calls. Without it the window is not created, since
    // OnPaint falls back on it when no theme part is drawn.
    if (m_brushBackground.GetSafeHandle() == nullptr &&
        !m_brushBackground.CreateSolidBrush(GetSysColor(COLOR_INFOBK)))
        return FALSE;
    return CGXCellTipWnd::CreateTipWnd();
}

void CGXStaticBitmapCellTipWnd::OnPaint()
{
    // Constructed before the test for a picture, because this validates the update region;
    // otherwise WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (m_hDIB == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    // With visual styles the background is the "TOOLTIP" class's part 1 in state 1.
    if (!CGXButton::DrawThemePart(&dc, "TOOLTIP", 1, 1, client))
        dc.FillRect(&client, &m_brushBackground);
    StretchDIBToDC(&dc, m_hDIB, m_rectPicture, 0, 0);
    CBrush frame;
    if (frame.CreateSolidBrush(RGB(0, 0, 0)))
        dc.FrameRect(&client, &frame);
}
