/*
 * Paints a prepared block of cells in layers whose order matters: backgrounds, cell contents, grid
 * lines, the current cell's frame and last the inversion. DrawBackgrounds and DrawCells work
 * together through the cell flags in the draw structure. The first marks cells that need an
 * interior, fills them in joined rectangles and takes the marks away again; the second reads what
 * is left to tell DrawCell whether to fill. Spanned cells are kept out of the joining and handed
 * to the span drawing feature.
 */
#include "grid/features/GXGridOldDrawingImp.h"

#include "grid/engine/GXAbstractDrawSpannedCellsImp.h"
#include "grid/engine/GXBrush.h"
#include "grid/engine/GXColorEncoding.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"

#include <algorithm>

namespace {

// Equality rests on these three words alone, and decides which neighbouring cells may share one
// filled rectangle.
bool SameBrush(const CGXBrush& a, const CGXBrush& b)
{
    return a.GetWord(0) == b.GetWord(0) && a.GetWord(1) == b.GetWord(1) &&
           a.GetWord(2) == b.GetWord(2);
}

} // namespace

BOOL CGXGridOldDrawingImp::DrawCells(CGXGridCore* pGrid, CDC* pDC, CGXGridCore::DrawStruct& ds)
{
    // FALSE means that nothing was painted and no flag was touched.
    if (!pGrid->m_bOldDrawing || pDC == nullptr)
        return FALSE;
    DrawBackgrounds(pGrid, ds);
    for (int i = 0; i < ds.nRows; ++i) {
        const size_t ii = static_cast<size_t>(i);
        const ROWCOL row = ds.anRows[ii];
        // Clip rectangles only ever shrink by intersection, so each row starts from a saved state
        // and restores it. Without that, the strips of two rows, say 0..20 and 20..40, would leave
        // nothing to paint in.
        int saved = pDC->SaveDC();
        pDC->IntersectClipRect(ds.rectClip.left, ds.anYPos[ii], ds.rectClip.right,
                               ds.anYPos[ii] + ds.anHeights[ii]);
        for (int j = 0; j < ds.nCols; ++j) {
            const size_t jj = static_cast<size_t>(j);
            const ROWCOL col = ds.anCols[jj];
            const WORD flags = ds.Flags(i, j);
            // Cleared before any of the skips below, so that a cell without a style or with an
            // empty rectangle is not left waiting for an update.
            pGrid->SetCellUpdateFlag(row, col, FALSE);
            if ((flags & kGXPaintSpanned) && pGrid->m_pDrawSpannedCellsImp != nullptr) {
                // A span paints beyond its first row: lift the row's clip for it.
                pDC->RestoreDC(saved);
                // The span gets its own saved state, so that nothing it selects or clips reaches
                // the cells after it. The row's state is then saved anew, because the earlier
                // restore used up the old one.
                const int spanSaved = pDC->SaveDC();
                pGrid->m_pDrawSpannedCellsImp->DrawSpan(pGrid, ds, i, j);
                pDC->RestoreDC(spanSaved);
                saved = pDC->SaveDC();
                pDC->IntersectClipRect(ds.rectClip.left, ds.anYPos[ii], ds.rectClip.right,
                                       ds.anYPos[ii] + ds.anHeights[ii]);
                continue;
            }
            // Styles lie row after row: with 4 columns, row 1 and column 2 of the block are at
            // index 6.
            const CGXStyle* style = ds.apStyles[ii * static_cast<size_t>(ds.nCols) + jj];
            const CRect rect(ds.anXPos[jj], ds.anYPos[ii], ds.anXPos[jj] + ds.anWidths[jj],
                             ds.anYPos[ii] + ds.anHeights[ii]);
            if (style == nullptr || rect.IsRectEmpty())
                continue;
            pGrid->m_bDrawCellBackground = (flags & kGXPaintOwnInterior) != 0;
            // The flag lives in the grid and outlasts this call, so it is reset on an exception
            // too; otherwise a later DrawCell would still see it.
            try {
                pGrid->DrawCell(pDC, row, col, rect, *style);
            } catch (...) {
                pGrid->m_bDrawCellBackground = FALSE;
                throw;
            }
            pGrid->m_bDrawCellBackground = FALSE;
            if (pGrid->IsCurrentCell(row, col)) {
                CGXControl* control = pGrid->GetRegisteredControl(style->GetControl());
                // An inactive control's frame is only noted here, with the cell's borders taken
                // off, and drawn after the grid lines so that they do not run over it.
                if (control != nullptr && !control->IsActive()) {
                    ds.pCurrentControl = control;
                    pGrid->SubtractBorders(ds.rectFrame, rect, *style);
                }
            }
        }
        pDC->RestoreDC(saved);
    }
    for (int j = 0; j < ds.nCols; ++j)
        pGrid->DrawColumnLines(ds, j);
    for (int i = 0; i < ds.nRows; ++i)
        pGrid->DrawRowLines(ds, i);
    if (ds.pCurrentControl != nullptr && !ds.rectFrame.IsRectEmpty())
        ds.pCurrentControl->DrawCellFrame(pDC, ds.rectFrame);
    if (ds.bInvert)
        pGrid->CalcDrawPositions(ds);    // inverts the flagged cells
    return TRUE;
}

void CGXGridOldDrawingImp::DrawBackgrounds(CGXGridCore* pGrid, CGXGridCore::DrawStruct& ds)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || param->m_bNoFillBeyondLastCell)
        return;
    const CGXProperties* properties = pGrid->GetParamProperties();
    // The space past the last column is filled only if this block reaches that column, and only on
    // screen. The area below the last row follows the same rule.
    if (ds.nCols > 0 && ds.anCols[static_cast<size_t>(ds.nCols - 1)] == pGrid->GetColCount() &&
        !pGrid->IsPrinting()) {
        CRect right;
        pGrid->CalcRectRightOfCol(right, pGrid->GetColCount());
        if (!right.IsRectEmpty() && properties != nullptr)
            ds.pDC->FillSolidRect(&right, GXColorResolved(GXEncodeColor(properties->GetColor(4))));
    }
    if (ds.nRows > 0 && ds.anRows[static_cast<size_t>(ds.nRows - 1)] == pGrid->GetRowCount() &&
        !pGrid->IsPrinting()) {
        CRect below;
        pGrid->CalcRectBelowRow(below, pGrid->GetRowCount());
        if (!below.IsRectEmpty() && properties != nullptr)
            ds.pDC->FillSolidRect(&below, GXColorResolved(GXEncodeColor(properties->GetColor(4))));
    }

    auto style = [&](int i, int j) { return ds.apStyles[static_cast<size_t>(i * ds.nCols + j)]; };
    // Every cell outside a span needs its background here; joined cells give the mark up.
    for (int i = 0; i < ds.nRows; ++i)
        for (int j = 0; j < ds.nCols; ++j)
            if ((ds.Flags(i, j) & kGXPaintSpanned) == 0 && style(i, j) != nullptr)
                ds.Flags(i, j) |= kGXPaintOwnInterior;
    // A cell can join only while it still has its mark, so one already painted in an earlier
    // rectangle is not taken again.
    auto joins = [&](int i, int j, const CGXBrush& brush) {
        return (ds.Flags(i, j) & kGXPaintSpanned) == 0 &&
               (ds.Flags(i, j) & kGXPaintOwnInterior) != 0 &&
               style(i, j) != nullptr && SameBrush(style(i, j)->GetInterior(), brush);
    };
    const BOOL blackWhite = pGrid->IsPrintingBlackWhite();
    for (int i = 0; i < ds.nRows; ++i) {
        for (int j = 0; j < ds.nCols; ++j) {
            if ((ds.Flags(i, j) & kGXPaintSpanned) || !(ds.Flags(i, j) & kGXPaintOwnInterior) ||
                style(i, j) == nullptr)
                continue;
            const CGXBrush brush = style(i, j)->GetInterior();
            int end = j + 1;
            while (end < ds.nCols && joins(i, end, brush))
                ++end;
            int bottom = i + 1;
            // A further row is added only if it matches across the full width found in the first
            // row. With rows A A B and A A A, the first rectangle takes the two left columns of
            // both rows; B and the last A are each painted alone.
            while (bottom < ds.nRows) {
                BOOL whole = TRUE;
                for (int l = j; l < end && whole; ++l)
                    whole = joins(bottom, l, brush);
                if (!whole)
                    break;
                ++bottom;
            }
            // The starting cell loses its mark as well, so this scan passes over the whole
            // rectangle later and DrawCells does not fill it again.
            for (int k = i; k < bottom; ++k)
                for (int l = j; l < end; ++l)
                    ds.Flags(k, l) &= static_cast<WORD>(~kGXPaintOwnInterior);
            const size_t lastCol = static_cast<size_t>(end - 1);
            const size_t lastRow = static_cast<size_t>(bottom - 1);
            const CRect rect(ds.anXPos[static_cast<size_t>(j)], ds.anYPos[static_cast<size_t>(i)],
                             ds.anXPos[lastCol] + ds.anWidths[lastCol],
                             ds.anYPos[lastRow] + ds.anHeights[lastRow]);
            // Works on a copy, so joining still compares the original brushes. In black and white
            // a solid interior becomes white, and a pattern becomes black on white.
            CGXBrush painted = brush;
            if (blackWhite) {
                if (painted.GetStyle() == BS_SOLID)
                    painted.SetColor(RGB(255, 255, 255)).SetBkColor(RGB(0, 0, 0));
                else
                    painted.SetBkColor(RGB(255, 255, 255)).SetColor(RGB(0, 0, 0));
            }
            pGrid->DrawBrushRect(ds.pDC, rect, painted);
        }
    }
}

// Leaves an already installed feature in place, so calling it again has no effect; a new one is
// handed to the grid's delete list.
void GXInstallOldDrawingImp(CGXGridCore* pGrid)
{
    if (pGrid->m_pOldDrawingImp != nullptr)
        return;
    auto* imp = new CGXGridOldDrawingImp;
    pGrid->m_pOldDrawingImp = imp;
    pGrid->AddToDeleteList(imp);
}
