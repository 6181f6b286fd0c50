/*
 * Lets the text of a cell run on over empty cells to its right and keeps the columns it covers as
 * spans in a pool of the grid's parameter object. In the delayed mode DeferFloatCellsUpdate
 * collects changed ranges, and EvaluateFloatCells later works out only those; the other mode works
 * out every visible cell of the range asked for. Both go through EvaluateCell and EvaluateFloatAt,
 * which measure the text and store a changed span by way of SetFloatedCells. That in turn redraws,
 * unless drawing is under way or updates are locked.
 */
#include "grid/features/GXGridFloatCellsImp.h"

#include "grid/engine/GXAbstractCellPoolImps.h"
#include "grid/engine/GXAbstractGridUpdateHintImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXDelayedRangePool.h"
#include "grid/features/GXParamUpdateLock.h"
#include "grid/features/GXSpanCellPool.h"
#include "grid/features/GXSpanCellPoolImp.h"

#include <algorithm>

namespace {

// Null when no pool was created, for example while floating is switched off, so callers have to
// check.
CGXSpanCellPool* SpanPool(CGXGridCore* pGrid)
{
    return STATIC_DOWNCAST(CGXSpanCellPool, pGrid->GetFloatSpanPool());
}

// Screen and printer keep separate lists of pending ranges, so work done for one does not settle
// what the other still has to do.
CGXDelayedRangePool* DelayedPool(CGXGridParam* param, BOOL bPrint)
{
    return STATIC_DOWNCAST(CGXDelayedRangePool,
                           bPrint ? param->m_pPrintFloatDelayedPool : param->m_pFloatDelayedPool);
}

// While any is FALSE, changed holds nothing worth keeping and is simply overwritten; after that it
// grows to the union.
void Widen(CGXRange& changed, BOOL& any, const CGXRange& area)
{
    if (any) {
        CGXRange united;
        united.SetUnion(changed, area);
        changed = united;
    } else {
        changed = area;
    }
    any = TRUE;
}

} // namespace

void CGXGridFloatCellsImp::SetFloatCellsMode(CGXGridCore* pGrid, WORD wMode, BOOL bRedraw)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || param->m_wFloatCellsMode == wMode)
        return;
    // Set before the pools are made, because DeferFloatCellsUpdate below returns at once unless
    // the mode is already the delayed one.
    param->m_wFloatCellsMode = wMode;
    // The spans of the old mode are dropped. The pointers become null at once, as the new mode may
    // need no pool or have no maker for one.
    delete param->m_pFloatSpanPool;
    param->m_pFloatSpanPool = nullptr;
    delete param->m_pFloatDelayedPool;
    param->m_pFloatDelayedPool = nullptr;
    CGXAppData* appData = GXGetAppData();
    if (wMode == 1 || wMode == 2) {
        if (appData->m_pSpanCellPoolImp != nullptr)
            param->m_pFloatSpanPool = appData->m_pSpanCellPoolImp->CreatePool();
        if (wMode == 1 && appData->m_pDelayedRangePoolImp != nullptr) {
            param->m_pFloatDelayedPool = appData->m_pDelayedRangePoolImp->CreatePool();
            // A new pool knows no spans, so the whole table is marked for working out.
            DeferFloatCellsUpdate(pGrid, CGXRange().SetWholeTable(), kGXNoLimit);
        }
    }
    if (bRedraw)
        pGrid->Redraw(kGXUpdateNow);
}

void CGXGridFloatCellsImp::DeferFloatCellsUpdate(CGXGridCore* pGrid, const CGXRange& range,
                                                 ROWCOL nColLimit)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || param->m_wFloatCellsMode != kGXSpanDelayed || !range.IsValid())
        return;
    const ROWCOL firstRow = pGrid->GetHeaderRows() + 1;
    const ROWCOL firstCol = pGrid->GetHeaderCols() + 1;
    CGXRange area = range;
    // Turns whole rows, columns or the table into cell numbers. The limits below are still needed
    // for ranges given in cells, which may touch headers or run past the end.
    area.ToCellRange(firstRow, firstCol, pGrid->GetRowCount(), pGrid->GetColCount());
    area.top = std::max(area.top, firstRow);
    area.left = std::max(area.left, firstCol);
    area.bottom = std::min(area.bottom, pGrid->GetRowCount());
    area.right = std::min(area.right, pGrid->GetColCount());
    // A range that lies wholly in the headers ends up reversed: with first row 1, rows 0 to 0
    // become top 1 and bottom 0.
    if (area.top > area.bottom || area.left > area.right)
        return;
    // A change on screen is noted for both pools, since a later printout needs it too. During
    // printing only the print pool is served.
    for (const BOOL print : {FALSE, TRUE}) {
        if (!print && pGrid->IsPrinting())
            continue;
        if (CGXDelayedRangePool* pool = DelayedPool(param, print)) {
            pool->AddRange(area);
            // Without a limit the pool keeps the one it has.
            if (nColLimit != kGXNoLimit)
                pool->SetMaxCol(nColLimit);
        }
    }
}

// TRUE means that at least one span changed, and changed is widened by the cells concerned. Pass
// it in invalid, unless the result should be added to an earlier range.
BOOL CGXGridFloatCellsImp::EvaluateFloatCells(CGXGridCore* pGrid, const CGXRange& range,
                                              CGXRange& changed, BOOL bComposed,
                                              BOOL bKeepLock)
{
    switch (pGrid->GetFloatCellsMode()) {
    case kGXSpanDelayed:
        return EvaluateDelayed(pGrid, range, changed, bComposed, bKeepLock);
    case kGXSpanEverything:
        return EvaluateAll(pGrid, range, changed, bComposed, bKeepLock);
    default:
        return FALSE;
    }
}

BOOL CGXGridFloatCellsImp::EvaluateAll(CGXGridCore* pGrid, const CGXRange& range,
                                       CGXRange& changed, BOOL bComposed, BOOL bKeepLock)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || !range.IsValid())
        return FALSE;
    CGXRange area = range;
    area.ToCellRange(pGrid->GetHeaderRows() + 1, pGrid->GetHeaderCols() + 1,
                     pGrid->GetRowCount(), pGrid->GetColCount());
    area.top = std::max(area.top, pGrid->GetHeaderRows() + 1);
    area.left = std::max(area.left, pGrid->GetHeaderCols() + 1);
    area.bottom = std::min(area.bottom, pGrid->GetRowCount());
    area.right = std::min(area.right, pGrid->GetColCount());
    BOOL any = FALSE;
    {
        // While the parameter's m_bLockUpdate is set, UpdateFloatedCells returns without drawing.
        // The inner block ends the lock before the device context is released.
        CGXParamUpdateLock lock(param, bKeepLock);
        for (ROWCOL r = area.top; r <= area.bottom && area.left <= area.right; ++r) {
            if (pGrid->IsRowHidden(r))
                continue;
            // The call stands to the left of the || so that it is made for every visible cell,
            // even once any is TRUE.
            for (ROWCOL c = area.left; c <= area.right; ++c)
                if (!pGrid->IsColHidden(c))
                    any = EvaluateCell(pGrid, r, c, changed, bComposed) || any;
        }
    }
    // EvaluateFloatAt asks for the grid's device context to measure text; it is given back once
    // for the whole walk.
    pGrid->ReleaseGridDC();
    return any;
}

BOOL CGXGridFloatCellsImp::EvaluateDelayed(CGXGridCore* pGrid, const CGXRange& range,
                                           CGXRange& changed, BOOL bComposed, BOOL bKeepLock)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || !range.IsValid())
        return FALSE;
    CGXDelayedRangePool* pool = DelayedPool(param, pGrid->IsPrinting());
    if (pool == nullptr)
        return FALSE;
    CGXRange area = range;
    area.ToCellRange(pGrid->GetHeaderRows() + 1, pGrid->GetHeaderCols() + 1,
                     pGrid->GetRowCount(), pGrid->GetColCount());
    area.top = std::max(area.top, pGrid->GetHeaderRows() + 1);
    area.left = std::max(area.left, pGrid->GetHeaderCols() + 1);
    CDWordArray first, last;
    // Fills two arrays with the first and last pending column of each row, where index 0 stands
    // for area.top. With area.top 5, index 2 is row 7.
    if (!pool->EvalRows(area.top, area.left, area.bottom, area.right, first, last))
        return FALSE;
    BOOL any = FALSE;
    {
        CGXParamUpdateLock lock(param, bKeepLock);
        for (INT_PTR k = 0; k < first.GetSize(); ++k) {
            const ROWCOL r = area.top + static_cast<ROWCOL>(k);
            // 0xFFFFFFFF marks a row with nothing pending; it has to be skipped before the column
            // loop uses it as a start.
            if (first[k] == 0xFFFFFFFF || pGrid->IsRowHidden(r))
                continue;
            for (ROWCOL c = first[k]; c <= last[k]; ++c)
                if (!pGrid->IsColHidden(c))
                    any = EvaluateCell(pGrid, r, c, changed, bComposed) || any;
        }
    }
    pGrid->ReleaseGridDC();
    return any;
}

// A change in one cell can alter two floats: the one starting here and the one coming from the
// left. Both are worked out again, in an order that keeps them from claiming the same cell.
BOOL CGXGridFloatCellsImp::EvaluateCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                        CGXRange& changed, BOOL bComposed)
{
    if (nRow <= pGrid->GetHeaderRows() || nCol <= pGrid->GetHeaderCols() ||
        pGrid->GetFloatCellsMode() == 0)
        return FALSE;
    const CGXStyle& style = pGrid->GetComposedStyle(nRow, nCol);
    CGXControl* control = pGrid->GetRegisteredControl(style.GetControl());
    // The float that may reach this cell from the left: the one of the column before, or of
    // the start of the span that holds it.
    ROWCOL p = 0;
    // The first column after the headers has no neighbour to float in from the left. p then stays
    // 0, which is free as a mark because column 0 is never past the headers.
    if (nCol - 1 > pGrid->GetHeaderCols()) {
        p = nCol - 1;
        CGXRange span;
        if (GetFloatedCellRange(pGrid, nRow, p, span) != nullptr)
            p = span.left;
    }
    BOOL any = FALSE;
    const BOOL floats = control != nullptr && CanFloatCell(pGrid, control, nRow, nCol, style, TRUE);
    // A cell with text of its own stops the float from the left, so that one is shortened first.
    // If column 1 covered 1 to 3 and column 2 gets text, the span of column 1 is cleared before
    // column 2 stores its own.
    if (floats) {
        if (p != 0)
            any = EvaluateFloatAt(pGrid, nRow, p, changed, bComposed);
        any = EvaluateFloatAt(pGrid, nRow, nCol, changed, bComposed) || any;
    } else {
        // The other way round, a cell that no longer floats gives up its old span first, so that
        // the float from the left can then extend over it.
        any = EvaluateFloatAt(pGrid, nRow, nCol, changed, bComposed);
        if (p != 0)
            any = EvaluateFloatAt(pGrid, nRow, p, changed, bComposed) || any;
    }
    return any;
}

BOOL CGXGridFloatCellsImp::EvaluateFloatAt(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                           CGXRange& changed, BOOL /*bComposed*/)
{
    CGXRange span(nRow, nCol);
    ROWCOL s = nCol;
    ROWCOL e = nCol;
    // If the cell lies within a span, the work is done for the cell where that span starts, since
    // the text belongs to it. e keeps the old end for the comparison below.
    if (GetFloatedCellRange(pGrid, nRow, nCol, span) != nullptr) {
        s = span.left;
        e = span.right;
    }
    const CGXStyle& style = pGrid->GetComposedStyle(nRow, s);
    CGXControl* control = pGrid->GetRegisteredControl(style.GetControl());
    ROWCOL end = s;
    if (control != nullptr && CanFloatCell(pGrid, control, nRow, s, style, TRUE)) {
        CDC* dc = pGrid->GetGridDC();
        int w = control->CalcSize(dc, nRow, s, style, pGrid->GetStandardStyle(), FALSE).cx;
        const ROWCOL colCount = pGrid->GetColCount();
        ROWCOL n = 0;
        // Takes off one column width after another until the rest fits. A text 120 wide in columns
        // of 50 leaves 70, then 20, so it covers two further columns. The bound keeps next from
        // passing the last column.
        while (s + n < colCount) {
            const int width = pGrid->GetColWidth(s + n);
            if (w <= width)
                break;
            const ROWCOL next = s + n + 1;
            const CGXStyle& nextStyle = pGrid->GetComposedStyle(nRow, next);
            CGXControl* nextControl = pGrid->GetRegisteredControl(nextStyle.GetControl());
            // The first neighbour that cannot be floated over ends the span, even if text is left
            // over.
            if (nextControl == nullptr ||
                !CanFloatCell(pGrid, nextControl, nRow, next, nextStyle, FALSE))
                break;
            w -= width;
            ++n;
        }
        end = s + n;
    }
    // Nothing changed, so neither the pool nor the screen is touched. If the float has gone, end
    // equals s and the call below passes a single cell, which clears the span.
    if (end == e)
        return FALSE;
    pGrid->SetFloatedCells(nRow, s, nRow, end, 1);
    BOOL had = changed.IsValid();
    // Takes the larger of the old and new ends, so that cells a shrinking float uncovers are
    // reported too: going from 2 to 5 down to 2 to 3 reports 2 to 5.
    Widen(changed, had, CGXRange(nRow, s, nRow, std::max(e, end)));
    return TRUE;
}

// Fills range with the cell itself before looking, so the caller has a usable range even when null
// is returned. A result that is not null points to the caller's own range.
CGXRange* CGXGridFloatCellsImp::GetFloatedCellRange(CGXGridCore* pGrid, ROWCOL nRow,
                                                    ROWCOL nCol, CGXRange& range)
{
    range = CGXRange(nRow, nCol);
    if (pGrid->GetFloatCellsMode() == 0)
        return nullptr;
    CGXSpanCellPool* pool = SpanPool(pGrid);
    return pool != nullptr && pool->Lookup(nRow, nCol, range) ? &range : nullptr;
}

// Answers two questions: with bFloat TRUE whether the cell's text may run out to the right, with
// FALSE whether a neighbour's text may run over this cell. Only an empty cell may be run over.
BOOL CGXGridFloatCellsImp::CanFloatCellText(CGXGridCore* /*pGrid*/, CGXControl* /*pControl*/,
                                            ROWCOL /*nRow*/, ROWCOL /*nCol*/,
                                            const CGXStyle& style, BOOL bFloat)
{
    const BOOL empty = !style.GetIncludeValue() || style.GetValue().IsEmpty();
    if (!bFloat)
        return empty;
    // Rotated text never floats.
    if (style.GetIncludeFont()) {
        const CGXFont font = style.GetFont();
        if (font.GetIncludeOrientation() && font.GetOrientation() != 0)
            return FALSE;
    }
    return !empty;
}

BOOL CGXGridFloatCellsImp::CanFloatCell(CGXGridCore* pGrid, CGXControl* pControl, ROWCOL nRow,
                                        ROWCOL nCol, const CGXStyle& style, BOOL bFloat)
{
    if (pGrid->GetFloatCellsMode() == 0 || pControl == nullptr)
        return FALSE;
    CGXRange span;
    // Covered and merged cells already belong to another kind of span, so they neither float nor
    // are floated over.
    if (pGrid->GetCoveredRange(nRow, nCol, span) != nullptr ||
        pGrid->GetMergedCellRange(nRow, nCol, span) != nullptr)
        return FALSE;
    // The style's float setting counts only for the cell the text comes from; a cell to be run
    // over is judged without it.
    if (bFloat) {
        return style.GetIncludeFloatCell() && style.GetFloatCell() &&
               pControl->CanFloatCell(nRow, nCol, style, TRUE);
    }
    // The first scrolled column is never floated over: the text would run under the
    // frozen part's edge.
    return nCol != pGrid->GetFrozenCols() + 1 && pControl->CanFloatCell(nRow, nCol, style, FALSE);
}

BOOL CGXGridFloatCellsImp::SetFloatedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                           ROWCOL nToRow, ROWCOL nToCol, UINT flags)
{
    // Read before the pool changes, because afterwards the old extent is gone and the cells it
    // covered could not be redrawn.
    CGXRange old(nRow, nCol);
    GetFloatedCellRange(pGrid, nRow, nCol, old);
    // A range of a single cell is the request to clear the span.
    const BOOL set = nRow != nToRow || nCol != nToCol;
    if (!StoreFloatedCells(pGrid, nRow, nCol, nToRow, nToCol, set))
        return FALSE;
    // Spans may be worked out in the middle of drawing, and a redraw asked for from there would
    // start drawing anew.
    if (pGrid->m_nDrawNesting == 0)
        pGrid->UpdateFloatedCells(nRow, nCol, std::max(old.bottom, nToRow),
                                  std::max(old.right, nToCol), flags, TRUE);
    return TRUE;
}

BOOL CGXGridFloatCellsImp::StoreFloatedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                             ROWCOL nToRow, ROWCOL nToCol, BOOL bSet)
{
    CGXSpanCellPool* pool = SpanPool(pGrid);
    if (pool == nullptr)
        return FALSE;
    // A span the pool refuses gives FALSE, and SetFloatedCells then leaves out the redraw.
    if (bSet)
        return pool->SetSpan(nRow, nCol, nToRow, nToCol, TRUE);
    pool->SetSpan(nRow, nCol, nToRow, nToCol, FALSE);
    return TRUE;    // nothing left to clear is what was asked
}

void CGXGridFloatCellsImp::UpdateFloatedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                              ROWCOL nToRow, ROWCOL nToCol, UINT flags,
                                              BOOL bCreateHint)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || param->m_bLockUpdate)
        return;
    CGXRange span;
    ROWCOL bottom = nToRow, right = nToCol;
    // By now the pool holds the new span, so the area is widened to it; the old extent must come
    // in through nToRow and nToCol.
    if (GetFloatedCellRange(pGrid, nRow, nCol, span) != nullptr) {
        bottom = std::max(bottom, span.bottom);
        right = std::max(right, span.right);
    }
    pGrid->RedrawCellRange(nRow, nCol, bottom, right, flags, FALSE);
    if (bCreateHint && pGrid->m_bHintsEnabled && pGrid->m_pUpdateHintImp != nullptr)
        pGrid->m_pUpdateHintImp->HintUpdateFloatedCells(pGrid, nRow, nCol, nToRow, nToCol,
                                                        flags);
}

void CGXGridFloatCellsImp::ExpandRange(CGXGridCore* pGrid, CGXRange& range)
{
    if (pGrid->GetFloatCellsMode() == 0 || !range.IsValid() || SpanPool(pGrid) == nullptr)
        return;
    // Starts at 0, so unlike in the evaluation the header cells are kept in the range.
    CGXRange area = range;
    area.ToCellRange(0, 0, pGrid->GetRowCount(), pGrid->GetColCount());
    // Grows apart from area, so cells added by a span are not searched for further spans in the
    // same call.
    CGXRange result = range;
    for (ROWCOL r = area.top; r <= area.bottom; ++r) {
        for (ROWCOL c = area.left; c <= area.right; ++c) {
            CGXRange span;
            if (GetFloatedCellRange(pGrid, r, c, span) == nullptr)
                continue;
            CGXRange united;
            united.SetUnion(result, span);
            result = united;
            // Jumps over the cells of a span already taken in: for columns 3 to 8 and a span from
            // 2 to 5, the left edge becomes 2 and the search goes on at 6. A span reaching the
            // right edge ends the row.
            if (span.right >= area.right)
                break;
            c = span.right;
        }
        // Leaves before r is raised past the last row. If bottom were the largest ROWCOL value,
        // the loop condition alone could never fail.
        if (r == area.bottom)
            break;
    }
    range = result;
}

void CGXGridFloatCellsImp::InitFloatCells(CGXGridCore* pGrid)
{
    // A parameter object read from a document has its mode but may lack its pools.
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || param->m_wFloatCellsMode == 0)
        return;
    CGXAppData* appData = GXGetAppData();
    // Only missing pools are made, so spans already worked out survive a repeated call.
    if (param->m_pFloatSpanPool == nullptr && appData->m_pSpanCellPoolImp != nullptr)
        param->m_pFloatSpanPool = appData->m_pSpanCellPoolImp->CreatePool();
    if (param->m_wFloatCellsMode == kGXSpanDelayed && param->m_pFloatDelayedPool == nullptr &&
        appData->m_pDelayedRangePoolImp != nullptr) {
        param->m_pFloatDelayedPool = appData->m_pDelayedRangePoolImp->CreatePool();
        // Marks the whole table only together with a new pool; an existing one already knows what
        // is pending.
        DeferFloatCellsUpdate(pGrid, CGXRange().SetWholeTable(), kGXNoLimit);
    }
}

void GXInstallFloatCellsImp(CGXGridCore* pGrid)
{
    if (pGrid->m_pFloatCellsImp == nullptr) {
        auto* imp = new CGXGridFloatCellsImp;
        pGrid->m_pFloatCellsImp = imp;
        pGrid->AddToDeleteList(imp);
    }
    // Stands outside the test above, so what floating depends on is asked for on every call, even
    // if the feature itself is in place.
    GXInstallSpanCellPoolImp();
    GXInstallDelayedRangePoolImp();
    pGrid->InstallDrawSpannedCells();
    pGrid->InstallCalcSize();
}
