/*
 * Gives the grid a plain text cell to draw and measure. RegisterOn puts the controls into the
 * grid; Draw hands painting to the grid's drawing helper, passing the control itself, while
 * GetCellRect narrows the base class's rectangle by TextMargin.
 */
#include "tests/support/GridTestControl.h"

#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"

void CGridTestControl::RegisterOn(CGXGridCore& grid)
{
    // Each id gets an object of its own, since the grid owns every control it is given.
    for (const WORD id : {WORD{52512}, WORD{52513}, WORD{52520}})
        grid.RegisterControl(id, new CGridTestControl(&grid));
}

int CGridTestControl::TextMargin()
{
    const int half = ::GetSystemMetrics(SM_CXFRAME) / 2;
    return half > 2 ? half : 2;
}

CRect CGridTestControl::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem,
                                    const CGXStyle* pStyle)
{
    // Without a style from the caller, the cell's composed style decides the alignment.
    if (pStyle == nullptr)
        pStyle = &Grid()->GetComposedStyle(nRow, nCol);
    CRect rect = CGXControl::GetCellRect(nRow, nCol, rectItem, pStyle);
    const int m = TextMargin();
    rect.left += m;
    // Right-aligned text keeps a full margin and a pixel from the right edge.
    const BOOL right = pStyle->GetIncludeHorizontalAlignment() &&
                       pStyle->GetHorizontalAlignment() == DT_RIGHT;
    // With m = 4, right-aligned text loses 5 pixels on the right, other text 2.
    rect.right -= right ? m + 1 : m / 2;
    return rect;
}

void CGridTestControl::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol,
                            const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    GetDrawingAndFormatting()->DrawStaticCell(this, pDC, rect, nRow, nCol, style,
                                              pStandardStyle);
}
