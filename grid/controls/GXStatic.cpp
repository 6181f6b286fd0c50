/*
 * Keeps the text of a read-only cell clear of its borders and leaves sizing, floating and drawing
 * to the grid's features. TextMargin supplies the one measure: GetCellRect shrinks the rectangle
 * by it and AddBorders grows a size by it, so the two have to change together. CalcSize and
 * CanFloatCell ask optional features and give a plain answer when the grid has none.
 */
#include "grid/controls/GXStatic.h"

#include "grid/engine/GXAbstractCalcSizeImp.h"
#include "grid/engine/GXAbstractGridFloatCellsImp.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"

const GXControlClass CGXStatic::classCGXStatic = {"CGXStatic", &CGXControl::classCGXControl};

CGXStatic::CGXStatic(CGXGridCore* pGrid) : CGXControl(pGrid) {}

CGXStatic::~CGXStatic() = default;

int CGXStatic::TextMargin()
{
    // The halving drops the remainder: a frame of 5 pixels still gives 2, one of 8 gives 4.
    const int half = ::GetSystemMetrics(SM_CXFRAME) / 2;
    return half > 2 ? half : 2;
}

CRect CGXStatic::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem, const CGXStyle* pStyle)
{
    // The alignment is read below as well, so a style is needed even where the base could do
    // without.
    if (pStyle == nullptr)
        pStyle = &m_pGrid->GetComposedStyle(nRow, nCol);
    CRect rect = CGXControl::GetCellRect(nRow, nCol, rectItem, pStyle);
    const int m = TextMargin();
    rect.left += m;
    // Right-aligned text would touch the cell's right line otherwise.
    const BOOL right = pStyle->GetIncludeHorizontalAlignment() &&
                       pStyle->GetHorizontalAlignment() == DT_RIGHT;
    // With m = 4 right-aligned text loses 5 pixels here, other text 2.
    rect.right -= right ? m + 1 : m / 2;
    return rect;
}

CSize CGXStatic::AddBorders(CSize size, const CGXStyle& style)
{
    // Right-aligned text loses the most in GetCellRect, m + (m + 1) pixels; adding that much makes
    // the size wide enough for the other alignments too.
    return m_pGrid->AddBorders(CSize(size.cx + 2 * TextMargin() + 1, size.cy), style);
}

CSize CGXStatic::CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                          const CGXStyle* pStandardStyle, BOOL bVert)
{
    CGXAbstractCalcSizeImp* calc = m_pGrid->m_pCalcSizeImp;
    if (calc == nullptr)
        return CSize(0, 0);
    return calc->CalcSize(this, pDC, nRow, nCol, style, pStandardStyle, bVert);
}

BOOL CGXStatic::CanFloatCell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                             BOOL bFloatOrFlood)
{
    // The floating feature's rule for text cells; asking the grid would come back here.
    CGXAbstractGridFloatCellsImp* floats = m_pGrid->m_pFloatCellsImp;
    return floats != nullptr &&
           floats->CanFloatCellText(m_pGrid, this, nRow, nCol, style, bFloatOrFlood);
}

void CGXStatic::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                     const CGXStyle* pStandardStyle)
{
    GetDrawingAndFormatting()->DrawStaticCell(this, pDC, rect, nRow, nCol, style,
                                              pStandardStyle);
}
