/*
 * Works out which neighbouring cells join into spans, stores the spans and redraws what they
 * change. SetMergeCellsMode makes the pools, and EvaluateMergeCells then walks an area cell by
 * cell: EvaluateCell examines the pairs around a cell, ExaminePair joins or cuts their spans, and
 * SetMergedCells writes the result. In the delayed kind only areas noted through
 * DeferMergeCellsUpdate are walked. The steps share the grid's m_rgLastMergedSpan, through which
 * EvaluateCell learns how far the latest stored span reaches.
 */
#include "grid/features/GXGridMergeCellsImp.h"

#include "grid/engine/GXAbstractCellPoolImps.h"
#include "grid/engine/GXAbstractGridUpdateHintImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStyleCompareSubsetImp.h"
#include "grid/features/GXDelayedRangePool.h"
#include "grid/features/GXParamUpdateLock.h"
#include "grid/features/GXSpanCellPool.h"
#include "grid/features/GXSpanCellPoolImp.h"

#include <algorithm>

namespace {

CGXSpanCellPool* PoolOf(CGXGridCore* pGrid, int nDirection)
{
    // Direction 0 is the pool of horizontal spans, and other values select the vertical one. The
    // result is nullptr while the mode has no pools, so callers have to test it.
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return nullptr;
    return STATIC_DOWNCAST(CGXSpanCellPool, nDirection == 0 ? param->m_pMergeRowSpanPool
                                                            : param->m_pMergeColSpanPool);
}

void Widen(CGXRange& changed, const CGXRange& area)
{
    // An invalid range means nothing has changed yet, so the first area is taken as it is; later
    // ones grow the enclosing rectangle.
    if (changed.IsValid()) {
        CGXRange united;
        united.SetUnion(changed, area);
        changed = united;
    } else {
        changed = area;
    }
}

} // namespace

void CGXGridMergeCellsImp::SetMergeCellsMode(CGXGridCore* pGrid, WORD wMode, BOOL bRedraw)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || param->m_wMergeCellsMode == wMode)
        return;
    // The new mode must be in place before DeferMergeCellsUpdate is called below, because that
    // method reads it and returns unless the delayed kind is set.
    param->m_wMergeCellsMode = wMode;
    // The old spans go with their pools, even when only a flag bit such as kNoVertical changed,
    // since they may not hold under the new rules.
    for (CObject** pool : {&param->m_pMergeRowSpanPool, &param->m_pMergeColSpanPool,
                           &param->m_pMergeDelayedPool}) {
        delete *pool;
        *pool = nullptr;
    }
    CGXAppData* appData = GXGetAppData();
    const WORD kind = wMode & 3;
    if ((kind == 1 || kind == 2) && appData->m_pSpanCellPoolImp != nullptr) {
        param->m_pMergeRowSpanPool = appData->m_pSpanCellPoolImp->CreatePool();
        param->m_pMergeColSpanPool = appData->m_pSpanCellPoolImp->CreatePool();
    }
    // Only the delayed kind needs a list of areas to evaluate. Noting the whole table at the start
    // makes up for the empty span pools: each cell gets its evaluation when its area comes up.
    if (kind == 1 && appData->m_pDelayedRangePoolImp != nullptr) {
        param->m_pMergeDelayedPool = appData->m_pDelayedRangePoolImp->CreatePool();
        DeferMergeCellsUpdate(pGrid, CGXRange().SetWholeTable(), kGXNoLimit, kGXNoLimit);
    }
    if (bRedraw)
        pGrid->Redraw(kGXUpdateNow);
}

void CGXGridMergeCellsImp::DeferMergeCellsUpdate(CGXGridCore* pGrid, const CGXRange& range,
                                                 ROWCOL nRowLimit, ROWCOL nColLimit)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || (param->m_wMergeCellsMode & kGXSpanModeMask) != kGXSpanDelayed ||
        !range.IsValid())
        return;
    auto* pool = STATIC_DOWNCAST(CGXDelayedRangePool, param->m_pMergeDelayedPool);
    if (pool == nullptr)
        return;
    const ROWCOL rows = pGrid->GetRowCount();
    const ROWCOL cols = pGrid->GetColCount();
    // Row, column and table ranges become plain cell coordinates, cut to the grid's size. A range
    // that starts beyond the last row or column ends up with its top below its bottom, or left
    // past right, and is dropped.
    CGXRange area = range;
    area.ToCellRange(0, 0, rows, cols);
    area.bottom = std::min(area.bottom, rows);
    area.right = std::min(area.right, cols);
    if (area.top > area.bottom || area.left > area.right)
        return;
    // With rows 4 and 5 hidden, a range starting at row 6 is widened to start at row 4.
    if (param->m_wMergeCellsMode & kAcrossHidden) {
        // A hidden neighbour does not end a run: the runs through it may change too.
        while (area.top > 0 && pGrid->IsRowHidden(area.top - 1))
            --area.top;
        while (area.bottom < rows && pGrid->IsRowHidden(area.bottom + 1))
            ++area.bottom;
        while (area.left > 0 && pGrid->IsColHidden(area.left - 1))
            --area.left;
        while (area.right < cols && pGrid->IsColHidden(area.right + 1))
            ++area.right;
    }
    pool->AddRange(area);
    // A limit of kGXNoLimit leaves the pool's own limit as it is.
    if (nRowLimit != kGXNoLimit)
        pool->SetMaxRow(nRowLimit);
    if (nColLimit != kGXNoLimit)
        pool->SetMaxCol(nColLimit);
}

// Adds to changed instead of resetting it, so a caller can collect the results of several calls in
// one range. The return value tells whether this call changed a span.
BOOL CGXGridMergeCellsImp::EvaluateMergeCells(CGXGridCore* pGrid, const CGXRange& range,
                                              CGXRange& changed, BOOL /*bComposed*/,
                                              BOOL bKeepLock)
{
    CGXGridParam* param = pGrid->GetParam();
    const WORD mode = pGrid->GetMergeCellsMode();
    if (param == nullptr || (mode & kGXSpanModeMask) == kGXSpanOff || !range.IsValid())
        return FALSE;
    const ROWCOL rows = pGrid->GetRowCount();
    const ROWCOL cols = pGrid->GetColCount();
    CGXRange area = range;
    area.ToCellRange(0, 0, rows, cols);
    area.bottom = std::min(area.bottom, rows);
    area.right = std::min(area.right, cols);
    if (area.top > area.bottom || area.left > area.right)
        return FALSE;
    const BOOL acrossHidden = (mode & kAcrossHidden) != 0;
    BOOL any = FALSE;
    {
        // The inner block bounds the lock's lifetime: it covers the evaluation and ends before
        // ReleaseGridDC is called.
        CGXParamUpdateLock lock(param, bKeepLock);
        auto evaluate = [&](ROWCOL r, ROWCOL from, ROWCOL to) {
            if (!acrossHidden && pGrid->IsRowHidden(r))
                return;
            for (ROWCOL c = from; c <= to; ++c) {
                // EvaluateCell stands before the || so that it runs for each cell, even after an
                // earlier one has set any.
                if (acrossHidden || !pGrid->IsColHidden(c))
                    any = EvaluateCell(pGrid, r, c, changed) || any;
                if (c == kGXNoLimit)
                    break;
            }
        };
        if ((mode & kGXSpanModeMask) == kGXSpanDelayed) {
            auto* pool = STATIC_DOWNCAST(CGXDelayedRangePool, param->m_pMergeDelayedPool);
            CDWordArray first, last;
            if (pool != nullptr &&
                pool->EvalRows(area.top, area.left, area.bottom, area.right, first, last)) {
                // Entry k belongs to row area.top + k, so with a top of 10 entry 2 is row 12.
                // 0xFFFFFFFF marks a row with no columns to evaluate.
                for (INT_PTR k = 0; k < first.GetSize(); ++k)
                    if (first[k] != 0xFFFFFFFF)
                        evaluate(area.top + static_cast<ROWCOL>(k), first[k], last[k]);
            }
        } else {
            for (ROWCOL r = area.top; r <= area.bottom; ++r)
                evaluate(r, area.left, area.right);
        }
    }
    pGrid->ReleaseGridDC();
    return any;
}

// Examines the pair before and the pair after the cell, first along the row and then along the
// column. A join or cut can alter what the next pair should do, so the examination goes on from
// the edge of the span just stored until nothing more is stored or the edge stops moving.
BOOL CGXGridMergeCellsImp::EvaluateCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                        CGXRange& changed)
{
    const WORD mode = pGrid->GetMergeCellsMode();
    const BOOL acrossHidden = (mode & kAcrossHidden) != 0;
    const ROWCOL rows = pGrid->GetRowCount();
    const ROWCOL cols = pGrid->GetColCount();
    // The neighbour before (after) n: with hidden ones not interrupting, the next shown one.
    auto before = [&](ROWCOL n, BOOL vertical) {
        ROWCOL m = n - 1;
        while (acrossHidden && m > 0 && (vertical ? pGrid->IsRowHidden(m) : pGrid->IsColHidden(m)))
            --m;
        return m;
    };
    auto after = [&](ROWCOL n, BOOL vertical) {
        const ROWCOL limit = vertical ? rows : cols;
        ROWCOL m = n + 1;
        while (acrossHidden && m < limit &&
               (vertical ? pGrid->IsRowHidden(m) : pGrid->IsColHidden(m)))
            ++m;
        return m;
    };
    // SetMergedCells fills this in only for spans of more than one cell. As examine clears it
    // first, a valid range afterwards is one stored by that very pair.
    CGXRange& last = pGrid->m_rgLastMergedSpan;
    auto examine = [&](BOOL vertical, ROWCOL a, ROWCOL b) {
        last.m_bValid = FALSE;
        return ExaminePair(pGrid, vertical, vertical ? nCol : nRow, a, b, changed);
    };

    BOOL any = FALSE;
    for (const BOOL vertical : {FALSE, TRUE}) {
        // A direction switched off by its mode bit is skipped, and its stored spans are left
        // untouched.
        if (mode & (vertical ? kNoVertical : kNoHorizontal))
            continue;
        const ROWCOL n = vertical ? nRow : nCol;
        const ROWCOL limit = vertical ? rows : cols;
        if (n != 0) {
            BOOL ch = examine(vertical, before(n, vertical), n);
            any = any || ch;
            // Follow the chain backwards from the span just stored; downwards (rightwards)
            // a change already reached every cell it can.
            ROWCOL reached = n;
            // Take equal cells in columns 3 to 5 and n = 5. The pair 4, 5 stores span 4-5, the
            // pair 3, 4 extends it to 3-5, and the pair 2, 3 differs and stores nothing, which
            // ends the loop. The test against reached guarantees that each round starts further
            // back.
            while (last.IsValid() && (vertical || ch)) {
                const ROWCOL a = vertical ? last.top : last.left;
                if (a == 0 || a >= reached)
                    break;
                reached = a;
                ch = examine(vertical, before(a, vertical), a);
                any = any || ch;
            }
        }
        if (n < limit) {
            BOOL ch = examine(vertical, n, after(n, vertical));
            any = any || ch;
            ROWCOL reached = n;
            // Mirrors the backward walk for rows only: it continues from the right edge of the
            // stored span and ends at the last column or when that edge no longer advances.
            while (!vertical && ch && last.IsValid()) {
                const ROWCOL b = last.right;
                if (b >= limit || b <= reached)
                    break;
                reached = b;
                ch = examine(vertical, b, after(b, vertical));
                any = any || ch;
            }
        }
    }
    return any;
}

BOOL CGXGridMergeCellsImp::ExaminePair(CGXGridCore* pGrid, BOOL bVertical, ROWCOL nLine,
                                       ROWCOL a, ROWCOL b, CGXRange& changed)
{
    const int dir = bVertical ? 1 : 0;
    const ROWCOL rowA = bVertical ? a : nLine, colA = bVertical ? nLine : a;
    const ROWCOL rowB = bVertical ? b : nLine, colB = bVertical ? nLine : b;
    if (rowB > pGrid->GetRowCount() || colB > pGrid->GetColCount())
        return FALSE;
    // Each span starts out as its own cell, so a cell without a stored span has equal first and
    // last positions. Both are read before anything is stored and describe the old state
    // throughout.
    CGXRange spanA(rowA, colA), spanB(rowB, colB);
    GetMergedCellRange(pGrid, rowA, colA, spanA, dir);
    GetMergedCellRange(pGrid, rowB, colB, spanB, dir);
    // Along the line: first and last position of each span.
    const ROWCOL firstA = bVertical ? spanA.top : spanA.left;
    const ROWCOL lastA = bVertical ? spanA.bottom : spanA.right;
    const ROWCOL firstB = bVertical ? spanB.top : spanB.left;
    const ROWCOL lastB = bVertical ? spanB.bottom : spanB.right;

    if (!bVertical && (pGrid->GetMergeCellsMode() & kAcrossHidden) &&
        (pGrid->IsRowHidden(nLine) || pGrid->IsColHidden(b)))
        return TRUE;    // a hidden cell passes the chain on without changing anything

    const CGXStyle styleA = pGrid->GetComposedStyle(rowA, colA);
    const CGXStyle styleB = pGrid->GetComposedStyle(rowB, colB);
    CGXControl* controlA = pGrid->GetRegisteredControl(styleA.GetControl());
    CGXControl* controlB = pGrid->GetRegisteredControl(styleB.GetControl());
    // Both cells must allow merging in this direction and look alike; an unregistered control is
    // enough to keep them apart.
    const BOOL merge = controlA != nullptr && controlB != nullptr &&
                       pGrid->CanMergeCell(controlA, rowA, colA, styleA, dir) &&
                       pGrid->CanMergeCell(controlB, rowB, colB, styleB, dir) &&
                       pGrid->CanMergeStyles(styleA, styleB);
    auto store = [&](ROWCOL from, ROWCOL to) {
        if (bVertical)
            pGrid->SetMergedCells(1, from, nLine, to, nLine, 2);
        else
            pGrid->SetMergedCells(0, nLine, from, nLine, to, 2);
    };
    BOOL stored = FALSE;
    if (merge) {
        if (lastA == lastB)
            return FALSE;    // one span already
        // B's span has to go before the joined one is stored, since its start would otherwise lie
        // inside the new span.
        if (firstB != lastB)
            store(firstB, firstB);    // a one-cell request removes B's span
        store(firstA, lastB);
        stored = TRUE;
    } else {
        // Cutting drops the old span and stores again what is left on each side, if that is more
        // than one cell. With span 2-6 and the pair 4, 5 now different, 2-6 is removed, 2-4 is
        // stored here and 5-6 below.
        if (lastA >= b) {
            store(firstA, firstA);
            if (firstA < a)
                store(firstA, a);
            stored = TRUE;
        }
        if (firstB <= a) {
            // When both cells were in one span, the step above has already removed it.
            if (lastB != lastA)
                store(firstB, firstB);
            if (lastB > b)
                store(b, lastB);
            stored = TRUE;
        }
    }
    // The area runs from the start of A's old span to the end of B's, so cells that left a span
    // are repainted too.
    if (stored)
        Widen(changed, CGXRange(spanA.top, spanA.left, spanB.bottom, spanB.right));
    return stored;
}

// Returns the caller's own range object, or nullptr when no span holds the cell. The range is then
// the single cell, except with merging off, where it is left untouched.
CGXRange* CGXGridMergeCellsImp::GetMergedCellRange(CGXGridCore* pGrid, ROWCOL nRow,
                                                   ROWCOL nCol, CGXRange& range,
                                                   int nDirection)
{
    if ((pGrid->GetMergeCellsMode() & kGXSpanModeMask) == kGXSpanOff)
        return nullptr;
    range = CGXRange(nRow, nCol);
    BOOL found = FALSE;
    if (nDirection == 0 || nDirection == -1) {
        if (CGXSpanCellPool* pool = PoolOf(pGrid, 0))
            found = pool->Lookup(nRow, nCol, range);
    }
    // Direction -1 asks both pools; the lookup comes before || found so that a horizontal hit does
    // not skip it.
    if (nDirection == 1 || nDirection == -1) {
        if (CGXSpanCellPool* pool = PoolOf(pGrid, 1))
            found = pool->Lookup(nRow, nCol, range) || found;
    }
    return found ? &range : nullptr;
}

BOOL CGXGridMergeCellsImp::CanMergeCell(CGXGridCore* pGrid, CGXControl* pControl, ROWCOL nRow,
                                        ROWCOL nCol, const CGXStyle& style, int nDirection)
{
    const WORD mode = pGrid->GetMergeCellsMode();
    // Comes before the other tests so that a hidden cell never ends a run, whatever its style or
    // control says.
    if ((mode & kAcrossHidden) && (pGrid->IsRowHidden(nRow) || pGrid->IsColHidden(nCol)))
        return TRUE;
    if ((mode & kGXSpanModeMask) == kGXSpanOff || !style.GetIncludeMergeCell() ||
        pControl == nullptr)
        return FALSE;
    // Bit 1 permits horizontal merging and bit 2 vertical. An attribute of 1 asked for direction 1
    // gives 1 & 2 = 0, so the cell stays single.
    const WORD attribute = style.GetMergeCell();
    if (nDirection == 0 && ((attribute & 1) == 0 || (mode & kNoHorizontal)))
        return FALSE;
    if (nDirection == 1 && ((attribute & 2) == 0 || (mode & kNoVertical)))
        return FALSE;
    CGXRange covered;
    // A cell that is part of a covered range already belongs to a larger cell and takes no part in
    // merging.
    if (pGrid->GetCoveredRange(nRow, nCol, covered) != nullptr)
        return FALSE;
    return pControl->CanMergeCell(nRow, nCol, style, nDirection);
}

BOOL CGXGridMergeCellsImp::CanMergeStyles(CGXGridCore* /*pGrid*/, const CGXStyle& style1,
                                          const CGXStyle& style2)
{
    if (!style1.GetIncludeMergeCell() || !style2.GetIncludeMergeCell())
        return FALSE;
    // With bit 4 set in both styles the values alone decide, so cells with different fonts or
    // colours can still join. Otherwise the styles must match in full, tested as each being a
    // subset of the other.
    if ((style1.GetMergeCell() & 4) && (style2.GetMergeCell() & 4))
        return style1.GetValue() == style2.GetValue();
    return style1.IsSubsetOf(style2) && style2.IsSubsetOf(style1);
}

// Equal start and end cells ask for removal of the span that starts there; anything else stores a
// span. FALSE means there is no pool or the pool refused the span, and nothing is redrawn then.
BOOL CGXGridMergeCellsImp::SetMergedCells(CGXGridCore* pGrid, int nDirection, ROWCOL nRow,
                                          ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                          UINT flags)
{
    CGXSpanCellPool* pool = PoolOf(pGrid, nDirection == 1 ? 1 : 0);
    if (pool == nullptr)
        return FALSE;
    // The old span must be read before the pool changes. Reducing span 2-6 to the single cell 2
    // still has to refresh 2 to 6, which the maximum taken below provides.
    CGXRange old(nRow, nCol);
    GetMergedCellRange(pGrid, nRow, nCol, old, nDirection == 1 ? 1 : 0);
    const BOOL set = nRow != nToRow || nCol != nToCol;
    if (set) {
        if (!pool->SetSpan(nRow, nCol, nToRow, nToCol, TRUE))
            return FALSE;
        pGrid->m_rgLastMergedSpan.SetCellRange(nRow, nCol, nToRow, nToCol);
    } else {
        pool->SetSpan(nRow, nCol, nToRow, nToCol, FALSE);
    }
    const CGXRange area(nRow, nCol, std::max(old.bottom, nToRow), std::max(old.right, nToCol));
    pGrid->DeferFloatCellsUpdate(area, kGXNoLimit);
    // While the grid is drawing, no redraw is started from here; the drawing code learns of the
    // change through EvaluateMergeCells.
    if (pGrid->m_nDrawNesting == 0)
        pGrid->UpdateMergedCells(area.top, area.left, area.bottom, area.right, flags, TRUE);
    return TRUE;
}

void CGXGridMergeCellsImp::UpdateMergedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                             ROWCOL nToRow, ROWCOL nToCol, UINT flags,
                                             BOOL bCreateHint)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || param->m_bLockUpdate)
        return;
    CGXRange span;
    ROWCOL bottom = nToRow, right = nToCol;
    // Widens the repaint to the end of the span at the top left cell, as a merged cell is drawn as
    // a whole.
    if (GetMergedCellRange(pGrid, nRow, nCol, span, -1) != nullptr) {
        bottom = std::max(bottom, span.bottom);
        right = std::max(right, span.right);
    }
    pGrid->RedrawCellRange(nRow, nCol, bottom, right, flags, FALSE);
    // The hint carries the corners as requested, not the widened ones.
    if (bCreateHint && pGrid->m_bHintsEnabled && pGrid->m_pUpdateHintImp != nullptr)
        pGrid->m_pUpdateHintImp->HintUpdateMergedCells(pGrid, nRow, nCol, nToRow, nToCol,
                                                       flags);
}

// Looks up each cell of the original range in both directions and unites the spans found. Columns
// 4-5 with a span 2-4 become 2-5. Cells added this way are not searched in turn.
void CGXGridMergeCellsImp::ExpandRange(CGXGridCore* pGrid, CGXRange& range)
{
    if ((pGrid->GetMergeCellsMode() & kGXSpanModeMask) == kGXSpanOff || !range.IsValid())
        return;
    CGXRange area = range;
    area.ToCellRange(0, 0, pGrid->GetRowCount(), pGrid->GetColCount());
    CGXRange result = range;
    for (const int dir : {0, 1}) {
        for (ROWCOL r = area.top; r <= area.bottom; ++r) {
            for (ROWCOL c = area.left; c <= area.right; ++c) {
                CGXRange span;
                if (GetMergedCellRange(pGrid, r, c, span, dir) != nullptr) {
                    CGXRange united;
                    united.SetUnion(result, span);
                    result = united;
                }
                // Leaving before the increment keeps the counter from wrapping when the range ends
                // at the largest index.
                if (c == area.right)
                    break;
            }
            if (r == area.bottom)
                break;
        }
    }
    range = result;
}

void GXInstallMergeCellsImp(CGXGridCore* pGrid)
{
    if (pGrid->m_pMergeCellsImp == nullptr) {
        auto* imp = new CGXGridMergeCellsImp;
        pGrid->m_pMergeCellsImp = imp;
        pGrid->AddToDeleteList(imp);
    }
    // These run on each call, even when the grid has the feature already. SetMergeCellsMode makes
    // pools only if the application data holds the pool features, so install before choosing a
    // mode.
    pGrid->InstallDrawSpannedCells();
    GXInstallSpanCellPoolImp();
    GXInstallDelayedRangePoolImp();
    GXInstallStyleCompareSubsetImp();
}
