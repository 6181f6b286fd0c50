#pragma once

#include "grid/engine/GXGridCore.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"

// Runs `draw` with a client DC of the grid window clipped to the grid rectangle and prepared
// as the grid's paint prepares it; nothing without a window. For the marks a feature inverts
// on screen between paints (frames, outlines).
template <class Draw>
void GXWithGridClientDC(CGXGridCore* pGrid, Draw draw)
{
    CWnd* wnd = pGrid->GridWnd();
    if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(wnd);
    CRect grid;
    pGrid->GetGridRect(&grid);
    dc.IntersectClipRect(&grid);
    pGrid->OnPrepareDC(&dc, nullptr);
    draw(&dc);
}
