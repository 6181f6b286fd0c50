/*
 * Turns wheel and panning requests into calls on the grid core, which does the scrolling and
 * zooming. Line codes pass the caller's count on, while page codes ignore it and work out a
 * distance from the row heights or column widths shown now. Installing puts the one plug-in in the
 * grid's wheel slot and in its plug-in list.
 */
#include "grid/features/GXGridIntelliMousePlugin.h"

#include "grid/engine/GXGridCore.h"
#include "platform/ui/window/WinPaint.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGXGridIntelliMousePlugin, CGXIntelliMousePlugin)

CGXGridIntelliMousePlugin::CGXGridIntelliMousePlugin(CGXGridCore* pGrid) : m_pGrid(pGrid) {}

int CGXGridIntelliMousePlugin::GetZoom()
{
    return m_pGrid != nullptr ? m_pGrid->GetZoom() : 0;
}

void CGXGridIntelliMousePlugin::SetZoom(int nZoom)
{
    // Without a grid the zoom request is dropped, and GetZoom answers 0.
    if (m_pGrid != nullptr)
        m_pGrid->SetZoom(nZoom, kGXUpdateNow);
}

void CGXGridIntelliMousePlugin::VScroll(UINT nSBCode, UINT nCount)
{
    if (m_pGrid == nullptr)
        return;
    CGXGridCore& grid = *m_pGrid;
    const ROWCOL top = grid.GetTopRow();
    switch (nSBCode) {
    case SB_LINEUP:
        grid.Scroll(kGXUp, nCount);
        break;
    case SB_LINEDOWN:
        grid.Scroll(kGXDown, nCount);
        break;
    case SB_PAGEUP: {
        // Row 1 is as far up as a page goes, so nothing is left to scroll.
        if (top <= 1)
            break;
        CRect rect;
        grid.GetGridRect(&rect);
        // The rows above the top that fill what the frozen rows leave of the grid.
        const int available = rect.Height() - grid.SumRowHeights(0, grid.GetFrozenRows());
        // The current top row is counted first because it stays in view as the last row of the new
        // page. With 100 available and rows 20 high, sum runs 20, 40, 60, 80, 100 and k ends at 4.
        int sum = grid.GetRowHeight(top);
        ROWCOL k = 0;
        while (sum < available && top - k > 1) {
            ++k;
            sum += grid.GetRowHeight(top - k);
        }
        // A top row that fills the page by itself leaves k at 0; the minimum of 1 still moves the
        // view.
        grid.Scroll(kGXUp, std::max<ROWCOL>(1, k));
        break;
    }
    case SB_PAGEDOWN: {
        if (top >= grid.GetRowCount())
            break;
        CRect rect;
        grid.GetGridRect(&rect);
        const ROWCOL last = grid.CalcLastRowInRect(rect);
        // The last row shown becomes the new top: top 10 and last 15 scroll by 5. The test keeps
        // last - top from going below zero.
        if (last >= top)
            grid.Scroll(kGXDown, std::max<ROWCOL>(1, last - top));
        break;
    }
    default:
        break;
    }
}

void CGXGridIntelliMousePlugin::HScroll(UINT nSBCode, UINT nCount)
{
    if (m_pGrid == nullptr)
        return;
    CGXGridCore& grid = *m_pGrid;
    const ROWCOL left = grid.GetLeftCol();
    switch (nSBCode) {
    case SB_LINELEFT:
        grid.Scroll(kGXLeft, nCount);
        break;
    case SB_LINERIGHT:
        grid.Scroll(kGXRight, nCount);
        break;
    case SB_PAGELEFT: {
        if (left <= 1)
            break;
        CRect rect;
        grid.GetGridRect(&rect);
        const int available = rect.Width() - grid.SumColWidths(0, grid.GetFrozenCols());
        // As for SB_PAGEUP, the present left column is part of the new page, and the loop stops at
        // column 1.
        int sum = grid.GetColWidth(left);
        ROWCOL k = 0;
        while (sum < available && left - k > 1) {
            ++k;
            sum += grid.GetColWidth(left - k);
        }
        grid.Scroll(kGXLeft, std::max<ROWCOL>(1, k));
        break;
    }
    case SB_PAGERIGHT: {
        if (left >= grid.GetColCount())
            break;
        CRect rect;
        grid.GetGridRect(&rect);
        const ROWCOL last = grid.CalcLastColInRect(rect);
        if (last >= left)
            grid.Scroll(kGXRight, std::max<ROWCOL>(1, last - left));
        break;
    }
    default:
        break;
    }
}

void GXInstallIntelliMousePlugin(CGXGridCore* pGrid)
{
    // A grid that already has a wheel plug-in keeps it, so repeated calls add nothing.
    if (pGrid == nullptr || pGrid->m_pWheelPlugin != nullptr)
        return;
    auto* plugin = new CGXGridIntelliMousePlugin(pGrid);
    pGrid->m_pWheelPlugin = plugin;
    pGrid->AddPlugin(plugin);
}
