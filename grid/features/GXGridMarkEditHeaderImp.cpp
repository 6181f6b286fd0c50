/*
 * Repaints the row and column headers that belong to a cell, and decides whether a header cell is
 * drawn marked. MarkEditHeader only invalidates rectangles; the look is settled when a header cell
 * is drawn and IsHeaderMarked is asked, which looks at a running resize first and at the current
 * cell after that. Both read the grid's parameter object and properties on each call, so changed
 * options count from the next call.
 */
#include "grid/features/GXGridMarkEditHeaderImp.h"

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "platform/ui/framework/Wnd.h"

namespace {

// A row (bRows) or column the grid shows now: frozen, or from the top row (left column) to
// the last one in the grid rectangle.
BOOL IsShown(CGXGridCore* pGrid, ROWCOL n, BOOL bRows)
{
    if (bRows)
        return pGrid->IsFrozenRow(n) ||
               (n >= pGrid->GetTopRow() && n <= pGrid->GetLastVisibleRow());
    return pGrid->IsFrozenCol(n) || (n >= pGrid->GetLeftCol() && n <= pGrid->GetLastVisibleCol());
}

void InvalidateUnlessThin(CWnd* wnd, const CRect& rect)
{
    // Rows or columns shrunk to a pixel or less have nothing to repaint.
    if (rect.Width() > 1 && rect.Height() > 1)
        wnd->InvalidateRect(&rect);
}

} // namespace

void CGXGridMarkEditHeaderImp::MarkEditHeader(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                              int nWhich, UINT flags)
{
    const CGXGridParam* param = pGrid->GetParam();
    const CGXProperties* properties = pGrid->GetParamProperties();
    CWnd* wnd = pGrid->GridWnd();
    if (param == nullptr || properties == nullptr || param->m_bLockUpdate || wnd == nullptr ||
        wnd->GetSafeHwnd() == nullptr)
        return;
    const BOOL oldHeadersOnly = pGrid->m_bDrawHeadersOnly;
    // The flag has to be set while UpdateWindow runs below, since that call paints before it
    // returns. The former value is put back afterwards, so a caller that had already set it keeps
    // its setting.
    pGrid->m_bDrawHeadersOnly = TRUE;
    // An nWhich of 1 leaves out the row header and 2 leaves out the column header; other values
    // repaint both.
    if (nWhich != 1 && properties->GetMarkRowHeader() && IsShown(pGrid, nRow, TRUE))
        InvalidateUnlessThin(wnd, pGrid->CalcSpanRectFromRange(nRow, 0, nRow,
                                                              pGrid->GetHeaderCols()));
    if (nWhich != 2 && properties->GetMarkColHeader() && IsShown(pGrid, nCol, FALSE))
        InvalidateUnlessThin(wnd, pGrid->CalcSpanRectFromRange(0, nCol, pGrid->GetHeaderRows(),
                                                              nCol));
    if (flags & (kGXUpdateNow | kGXUpdateScroll))
        wnd->UpdateWindow();
    pGrid->m_bDrawHeadersOnly = oldHeadersOnly;
}

BOOL CGXGridMarkEditHeaderImp::IsHeaderMarked(CGXGridCore* pGrid, CGXControl* /*pControl*/,
                                              ROWCOL nRow, ROWCOL nCol)
{
    const CGXGridParam* param = pGrid->GetParam();
    const CGXProperties* properties = pGrid->GetParamProperties();
    if (param == nullptr || properties == nullptr)
        return FALSE;
    CGXRange span;
    // A header cell may span several rows or columns, so the tests below compare against the whole
    // span: a header over rows 3 to 5 is marked when the current cell is in row 4.
    if (pGrid->GetCellSpanRange(nRow, nCol, span) == nullptr)
        span = CGXRange(nRow, nCol);
    // The header of the row or column the user is resizing shows marked while the drag runs,
    // current cell or not.
    if (pGrid->m_bResizeRunning) {
        const CGXGridCore::ResizeState& resize = pGrid->GetResizeState();
        if (resize.nWhat == 2 && !param->TestColResizeFlags(kGXTrackNoMarkHeader) &&
            span.left <= resize.nCol && resize.nCol <= span.right)
            return TRUE;
        if (resize.nWhat == 1 && !param->TestRowResizeFlags(kGXTrackNoMarkHeader) &&
            span.top <= resize.nRow && resize.nRow <= span.bottom)
            return TRUE;
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    // A current cell that lies within the headers marks nothing.
    if (!pGrid->GetCurrentCell(row, col) || row <= pGrid->GetHeaderRows() ||
        col <= pGrid->GetHeaderCols())
        return FALSE;
    // In list mode the row header stays unmarked, while the column header still follows the
    // current cell. The tests for row 0 and column 0 keep the corner cell unmarked by either rule.
    const BOOL listMode = param->TestCurrentCellSelectFlags(kGXListMode);
    if (properties->GetMarkRowHeader() && !listMode && nRow != 0 && span.top <= row &&
        row <= span.bottom)
        return TRUE;
    return properties->GetMarkColHeader() && nCol != 0 && span.left <= col && col <= span.right;
}

void GXInstallMarkEditHeaderImp(CGXGridCore* pGrid)
{
    // The slot is filled once; a second call would otherwise put another object on the delete
    // list.
    if (pGrid->m_pMarkEditHeaderImp != nullptr)
        return;
    auto* imp = new CGXGridMarkEditHeaderImp;
    pGrid->m_pMarkEditHeaderImp = imp;
    pGrid->AddToDeleteList(imp);
}
