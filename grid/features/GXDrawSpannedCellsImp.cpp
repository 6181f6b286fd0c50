/*
 * Finds the covered, merged or floated area around a cell and paints it as one large cell across
 * frozen and scrolled panes. EvaluateSpans has the grid work out merges and floats for the area on
 * show, PrepareSpan fills in the styles and flags of a block's cells in the DrawStruct, and
 * DrawSpan reads them back to paint, so it must come after PrepareSpan. Both look the span up
 * through FindSpan, which keeps their answers alike as long as the grid doesn't change in between.
 */
#include "grid/features/GXDrawSpannedCellsImp.h"

#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"

#include <algorithm>
#include <vector>

namespace {

enum class SpanKind { none, covered, merged, floated };

BOOL IsActiveCurrentCell(CGXGridCore* pGrid, ROWCOL row, ROWCOL col)
{
    if (!pGrid->IsCurrentCell(row, col))
        return FALSE;
    CGXControl* control = pGrid->GetCurrentCellControl();
    return control != nullptr && control->IsActive();
}

// The span a cell is drawn with, in the grid's order: covered, merged (horizontal, then
// vertical), floated. A merged or floated span leaves out the current cell while its control
// is active, unless the cell starts the span: the control needs its own rectangle.
SpanKind FindSpan(CGXGridCore* pGrid, ROWCOL row, ROWCOL col, CGXRange& span)
{
    // Reset before each lookup, so that what one query wrote doesn't reach the next. Callers must
    // go by the returned kind, because span can be larger than the cell even when the answer is
    // none.
    span = CGXRange(row, col);
    if (pGrid->GetCoveredRange(row, col, span) != nullptr)
        return SpanKind::covered;
    // With row 5 merged over columns 2 to 4 and an active control in column 3, asking for column 3
    // gives none, while asking for column 4 still gives merged.
    const BOOL active = IsActiveCurrentCell(pGrid, row, col);
    span = CGXRange(row, col);
    if (pGrid->GetMergedCellRange(row, col, span, 0) != nullptr &&
        (span.left != span.right || span.top != span.bottom))
        return !active || col == span.left ? SpanKind::merged : SpanKind::none;
    span = CGXRange(row, col);
    if (pGrid->GetMergedCellRange(row, col, span, 1) != nullptr &&
        (span.left != span.right || span.top != span.bottom))
        return !active || row == span.top ? SpanKind::merged : SpanKind::none;
    span = CGXRange(row, col);
    if (pGrid->GetFloatedCellRange(row, col, span) != nullptr &&
        (span.left != span.right || span.top != span.bottom))
        return !active || col == span.left ? SpanKind::floated : SpanKind::none;
    return SpanKind::none;
}

BOOL HasBorder(const CGXStyle* style, int side)
{
    return style->GetIncludeBorders() && style->HasBorder(side);
}

} // namespace

BOOL CGXDrawSpannedCellsImp::PrepareSpan(CGXGridCore* pGrid, CGXGridCore::DrawStruct& ds,
                                         int i, int j)
{
    const ROWCOL row = ds.anRows[static_cast<size_t>(i)];
    const ROWCOL col = ds.anCols[static_cast<size_t>(j)];
    CGXRange span;
    const SpanKind kind = FindSpan(pGrid, row, col, span);
    if (kind == SpanKind::none)
        return FALSE;

    const size_t first = static_cast<size_t>(i * ds.nCols + j);
    // The style comes from the span's top left cell, which may be scrolled out of the block. A
    // slot already filled is kept.
    if (ds.apStyles[first] == nullptr)
        ds.apStyles[first] = &pGrid->GetComposedStyle(span.top, span.left);
    const CGXStyle* style = ds.apStyles[first];

    // The block's rows and columns inside the span: across the frozen boundary these are two
    // runs, and a span ending between the frozen part and the first row shown stops at the
    // frozen part.
    std::vector<int> rows;
    std::vector<int> cols;
    // Block positions are collected, not grid numbers: with rows 0, 1, 10 and 11 in the block, a
    // span over rows 1 to 10 gives positions 1 and 2.
    for (int k = 0; k < ds.nRows; ++k) {
        const ROWCOL r = ds.anRows[static_cast<size_t>(k)];
        if (r >= span.top && r <= span.bottom)
            rows.push_back(k);
    }
    for (int l = 0; l < ds.nCols; ++l) {
        const ROWCOL c = ds.anCols[static_cast<size_t>(l)];
        if (c >= span.left && c <= span.right)
            cols.push_back(l);
    }

    CGXGridParam* param = pGrid->GetParam();
    // Style 0, also assumed without parameters, puts the lines at the left and top, other values
    // at the right and bottom. For a span over rows 2 to 3 and columns 4 to 6, style 0 marks
    // column 4 and row 2, and the cell at row 3, column 5 gets no line bit from them.
    const BOOL leftTop = param == nullptr || param->m_nGridLineStyle == 0;
    const ROWCOL lineCol = leftTop ? span.left : span.right;
    const ROWCOL lineRow = leftTop ? span.top : span.bottom;
    const int sideV = leftTop ? CGXStyle::sideLeft : CGXStyle::sideRight;
    const int sideH = leftTop ? CGXStyle::sideTop : CGXStyle::sideBottom;
    for (const int k : rows) {
        const ROWCOL r = ds.anRows[static_cast<size_t>(k)];
        for (const int l : cols) {
            const ROWCOL c = ds.anCols[static_cast<size_t>(l)];
            if (kind != SpanKind::covered && IsActiveCurrentCell(pGrid, r, c) &&
                (k != i || l != j))
                continue;    // keeps its own style and flags
            ds.apStyles[static_cast<size_t>(k * ds.nCols + l)] = style;
            WORD flags = kGXPaintSpanned;
            if (kind == SpanKind::covered)
                flags |= kGXPaintCovered;
            if (k != i || l != j)
                flags |= kGXPaintSpanRest;
            // Only the edges on the side that owns the lines take part in the line passes, so
            // they draw the span's outline and nothing inside it.
            if (c == lineCol)
                flags |= HasBorder(style, sideV)
                             ? (leftTop ? kGXPaintBorderLeft : kGXPaintBorderRight)
                             : kGXPaintLineVert;
            // Tested apart from the column, so a corner cell gets bits for both its edges.
            if (r == lineRow)
                flags |= HasBorder(style, sideH)
                             ? (leftTop ? kGXPaintBorderTop : kGXPaintBorderBottom)
                             : kGXPaintLineHorz;
            // The line after the last frozen column (row) still divides the panes.
            if (c > ds.nHeaderCols && c == ds.nFrozenCols && !HasBorder(style, CGXStyle::sideRight))
                flags |= kGXPaintLineFrozenCol;
            if (r > ds.nHeaderRows && r == ds.nFrozenRows &&
                !HasBorder(style, CGXStyle::sideBottom))
                flags |= kGXPaintLineFrozenRow;
            if (ds.bInvert && param != nullptr &&
                param->m_SelRects.FindRangeWithCell(r, c) != nullptr)
                flags |= kGXPaintInverted;
            ds.Flags(k, l) = flags;
        }
    }
    return TRUE;
}

BOOL CGXDrawSpannedCellsImp::DrawSpan(CGXGridCore* pGrid, CGXGridCore::DrawStruct& ds, int i,
                                      int j)
{
    if (ds.Flags(i, j) & kGXPaintSpanRest)
        return TRUE;    // the span's first cell in the block paints it
    const ROWCOL row = ds.anRows[static_cast<size_t>(i)];
    const ROWCOL col = ds.anCols[static_cast<size_t>(j)];
    CGXRange span;
    if (FindSpan(pGrid, row, col, span) == SpanKind::none)
        return FALSE;
    const CGXStyle* style = ds.apStyles[static_cast<size_t>(i * ds.nCols + j)];
    if (style == nullptr || ds.pDC == nullptr)
        return TRUE;

    // The panes: frozen rows (columns) from 0, scrolled ones from the top row (left column).
    const ROWCOL lastRow = pGrid->GetLastVisibleRow();
    const ROWCOL lastCol = pGrid->GetLastVisibleCol();
    // Both ends are inclusive. The max keeps the scrolled pane at least one row and column large
    // when the last visible one comes before its start.
    const struct
    {
        ROWCOL from, to;
    } rowPanes[2] = {{0, ds.nFrozenRows}, {ds.nTopRow, std::max(lastRow, ds.nTopRow)}},
      colPanes[2] = {{0, ds.nFrozenCols}, {ds.nLeftCol, std::max(lastCol, ds.nLeftCol)}};

    ROWCOL curRow = 0, curCol = 0;
    const BOOL hasCurrent = pGrid->GetCurrentCell(curRow, curCol) &&
                            span.ContainsCell(curRow, curCol);
    CGXControl* control = hasCurrent ? pGrid->GetRegisteredControl(style->GetControl())
                                     : nullptr;
    // A span can show in up to four panes. Rows 1 to 12 with one frozen row and top row 10 give
    // the pieces 1 to 1 and 10 to 12.
    for (const auto& rp : rowPanes) {
        for (const auto& cp : colPanes) {
            const ROWCOL top = std::max(span.top, rp.from);
            const ROWCOL bottom = std::min(span.bottom, rp.to);
            const ROWCOL left = std::max(span.left, cp.from);
            const ROWCOL right = std::min(span.right, cp.to);
            if (top > bottom || left > right)
                continue;
            const CRect part = pGrid->CalcRectFromRange(top, left, bottom, right);
            if (part.IsRectEmpty())
                continue;
            // As if the span were whole: grown by its rows and columns outside the pane.
            CRect rect = part;
            // A piece showing rows 10 to 12 of a span that starts at row 1 moves its top up by the
            // heights of rows 1 to 9.
            for (ROWCOL r = span.top; r < top; ++r)
                rect.top -= pGrid->GetRowHeight(r);
            // The second test ends the loop when r wraps round to 0 after the highest row number.
            for (ROWCOL r = bottom + 1; r <= span.bottom && r > bottom; ++r)
                rect.bottom += pGrid->GetRowHeight(r);
            for (ROWCOL c = span.left; c < left; ++c)
                rect.left -= pGrid->GetColWidth(c);
            for (ROWCOL c = right + 1; c <= span.right && c > right; ++c)
                rect.right += pGrid->GetColWidth(c);
            CRect clip;
            // The clip comes from the visible piece, not the grown rectangle, so painting doesn't
            // spill into the neighbouring pane.
            if (!clip.IntersectRect(&part, &ds.rectClip))
                continue;
            const int saved = ds.pDC->SaveDC();
            ds.pDC->IntersectClipRect(&clip);
            // Set only around the drawing; both the normal path and the handler clear it and
            // restore the DC.
            pGrid->m_bDrawCellBackground = TRUE;
            try {
                pGrid->DrawCell(ds.pDC, span.top, span.left, rect, *style);
                if (style->GetIncludeBorders())
                    pGrid->DrawCellBorders(ds.pDC, rect, *style);
                if (control != nullptr && !control->IsActive()) {
                    CRect frame;
                    pGrid->SubtractBorders(frame, rect, *style);
                    control->DrawCellFrame(ds.pDC, frame);
                }
            } catch (...) {
                pGrid->m_bDrawCellBackground = FALSE;
                ds.pDC->RestoreDC(saved);
                throw;
            }
            pGrid->m_bDrawCellBackground = FALSE;
            ds.pDC->RestoreDC(saved);
        }
    }
    return TRUE;
}

BOOL CGXDrawSpannedCellsImp::EvaluateSpans(CGXGridCore* pGrid, const CGXRange& range,
                                           ROWCOL nTopRow, ROWCOL nLeftCol, ROWCOL nFrozenRows,
                                           ROWCOL nFrozenCols, CGXRange& changed)
{
    if (pGrid->GetMergeCellsMode() == 0 && pGrid->GetFloatCellsMode() == 0)
        return FALSE;
    // Whole rows, columns or tables are turned into cell bounds, since the pane cuts below compare
    // all four edges.
    CGXRange area = range;
    if (!area.IsCells())
        area.ToCellRange(0, 0, pGrid->GetRowCount(), pGrid->GetColCount());
    // The scrolled pane has no end of its own, so the area's edge limits it. Rows 0 to 100 with
    // one frozen row and top row 50 give 0 to 1 and 50 to 100; rows 2 to 49 are left out.
    const struct
    {
        ROWCOL from, to;
    } rowPanes[2] = {{0, nFrozenRows}, {nTopRow, static_cast<ROWCOL>(-1)}},
      colPanes[2] = {{0, nFrozenCols}, {nLeftCol, static_cast<ROWCOL>(-1)}};
    BOOL any = FALSE;
    for (const auto& rp : rowPanes) {
        for (const auto& cp : colPanes) {
            const CGXRange pane(std::max(area.top, rp.from), std::max(area.left, cp.from),
                                std::min(area.bottom, rp.to), std::min(area.right, cp.to));
            if (pane.top > pane.bottom || pane.left > pane.right)
                continue;
            CGXRange paneChanged;
            BOOL paneAny = pGrid->EvaluateMergeCells(pane, paneChanged, FALSE, FALSE);
            // The call stands left of the || so that floats are evaluated even when merging
            // already reported a change.
            paneAny = pGrid->EvaluateFloatCells(pane, paneChanged, FALSE, FALSE) || paneAny;
            if (paneAny) {
                // The caller's range is written only once a pane reports something, so it stays as
                // it was when the answer is FALSE. The union reads from a copy because changed is
                // also its target.
                if (any)
                    changed.SetUnion(CGXRange(changed), paneChanged);
                else
                    changed = paneChanged;
                any = TRUE;
            }
        }
    }
    return any;
}

void GXInstallDrawSpannedCellsImp(CGXGridCore* pGrid)
{
    // A second call keeps the object already in the slot.
    if (pGrid->m_pDrawSpannedCellsImp != nullptr)
        return;
    auto* imp = new CGXDrawSpannedCellsImp;
    pGrid->m_pDrawSpannedCellsImp = imp;
    pGrid->AddToDeleteList(imp);
}
