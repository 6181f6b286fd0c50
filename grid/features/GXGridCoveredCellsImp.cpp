/*
 * Manages blocks of cells that act as one cell, keeping the list of blocks in step with the pool
 * that finds them. A change runs through SetCoveredCells, which has StoreCoveredCells alter list
 * and pool, then refreshes the touched area and records the old extent for undo. The pool holds
 * list positions, so a position has to leave the pool before its list entry is deleted. Before
 * rows or columns are removed, blocks that start or end inside the removal are uncovered or cut
 * back in one transaction.
 */
#include "grid/features/GXGridCoveredCellsImp.h"

#include "grid/engine/GXAbstractCommandFactory.h"
#include "grid/engine/GXAbstractGridUpdateHintImp.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXCoveredCellPool.h"
#include "grid/features/GXCoveredCellPoolImp.h"
#include "grid/features/GXParamUpdateLock.h"
#include "platform/core/Exception.h"

#include <algorithm>
#include <vector>

namespace {

constexpr ROWCOL kMaxIndex = 2147483647;

CGXCoveredCellPool* PoolOf(CGXGridCore* pGrid)
{
    CGXGridParam* param = pGrid->GetParam();
    return param != nullptr ? STATIC_DOWNCAST(CGXCoveredCellPool, param->m_pCoveredCellPool)
                            : nullptr;
}

// Without a parameter object there is nowhere to store a block, so that counts as blocked. With
// m_bLockReadOnly off, changes pass even on a read-only grid.
BOOL BlocksChanges(CGXGridCore* pGrid)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return TRUE;
    if (!param->m_bLockReadOnly)
        return FALSE;
    const CGXStyle* standard = pGrid->GetStandardStyle();
    return pGrid->IsReadOnly() ||
           (standard != nullptr && standard->GetIncludeReadOnly() && standard->GetReadOnly());
}

} // namespace

// A target equal to the start cell means uncover, anything else means cover. When the store
// returns FALSE there is no repaint and no undo step. Example: (2,2) covers to (4,4) and is set to
// (3,5); at least rows 2 to 4, columns 2 to 5 are refreshed, and undo records (2,2) to (4,4).
BOOL CGXGridCoveredCellsImp::SetCoveredCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                             ROWCOL nToRow, ROWCOL nToCol, UINT flags,
                                             int ctCmd)
{
    // Preset to the cell alone, because a lookup that finds nothing leaves the range untouched.
    // Read before the store, which overwrites the old extent.
    CGXRange old(nRow, nCol);
    pGrid->GetCoveredRange(nRow, nCol, old);
    // The old extent only counts when it starts at this cell; otherwise the cell alone.
    if (old.top != nRow || old.left != nCol)
        old = CGXRange(nRow, nCol);

    const BOOL single = nRow == nToRow && nCol == nToCol;
    if (!pGrid->StoreCoveredCells(nRow, nCol, nToRow, nToCol, !single))
        return FALSE;

    // Spans old and new extent, so cells that a shrinking block gives up are refreshed too.
    CGXRange area(nRow, nCol, std::max(old.bottom, nToRow), std::max(old.right, nToCol));
    pGrid->DeferFloatCellsUpdate(area, static_cast<ROWCOL>(-1));
    pGrid->DeferMergeCellsUpdate(area, static_cast<ROWCOL>(-1), static_cast<ROWCOL>(-1));
    pGrid->ExpandRangeToMergedCells(area);
    pGrid->ExpandRangeToFloatedCells(area);
    pGrid->UpdateCoveredCells(area.top, area.left, area.bottom, area.right, flags, TRUE);

    CGXGridParam* param = pGrid->GetParam();
    // param needs no null test here, as the store fails without a parameter object. A rollback
    // records nothing, so it adds no new steps while taking steps back.
    if (pGrid->m_pUndoImp != nullptr && param->IsUndoEnabled() && ctCmd != kGXCmdRollback) {
        pGrid->AddCommand(pGrid->m_pUndoImp->CreateSetCoveredCellsCmd(old.top, old.left,
                                                                      old.bottom, old.right),
                          ctCmd);
        if (ctCmd == kGXCmdUndo || ctCmd == kGXCmdRedo)
            pGrid->SetCurrentCell(nRow, nCol);
    }
    return TRUE;
}

// Fills range with a copy of the block holding the cell and returns its address, or returns null
// and leaves range alone. Changing the result therefore changes nothing stored.
CGXRange* CGXGridCoveredCellsImp::GetCoveredRange(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                                  CGXRange& range)
{
    if (nRow >= kMaxIndex || nCol >= kMaxIndex)
        return nullptr;
    CGXCoveredCellPool* pool = PoolOf(pGrid);
    if (pool == nullptr)
        return nullptr;
    const POSITION pos = pool->Lookup(nRow, nCol);
    if (pos == nullptr)
        return nullptr;
    range = *pGrid->GetParam()->m_CoveredCellsList.GetAt(pos);
    return &range;
}

// Changes list and pool only; repainting and undo are the caller's work. The corners may come in
// any order. FALSE also means no change, such as covering the same extent again.
BOOL CGXGridCoveredCellsImp::StoreCoveredCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                               ROWCOL nToRow, ROWCOL nToCol, BOOL bSet)
{
    if (nToRow >= kMaxIndex || nToCol >= kMaxIndex || BlocksChanges(pGrid))
        return FALSE;
    CGXCoveredCellPool* pool = PoolOf(pGrid);
    if (pool == nullptr)
        return FALSE;
    CGXRangeList& list = pGrid->GetParam()->m_CoveredCellsList;
    const ROWCOL top = std::min(nRow, nToRow);
    const ROWCOL left = std::min(nCol, nToCol);
    const ROWCOL bottom = std::max(nRow, nToRow);
    const ROWCOL right = std::max(nCol, nToCol);
    const POSITION pos = pool->Lookup(top, left);
    CGXRange* existing = pos != nullptr ? list.GetAt(pos) : nullptr;

    if (!bSet) {
        // Only its own top-left cell uncovers a block; the stored extent goes, whatever target
        // corner was passed.
        if (existing == nullptr || existing->top != top || existing->left != left)
            return FALSE;
        // The pool goes first, because this call reads the extent from the entry that the next
        // line deletes.
        pool->SetSpan(existing->top, existing->left, existing->bottom, existing->right, nullptr);
        list.DeleteAt(pos);
        pGrid->SetModifiedFlag(TRUE);
        return TRUE;
    }

    try {
        if (existing != nullptr) {
            if (existing->top != top || existing->left != left)
                return FALSE;    // the cell lies inside a range that starts elsewhere
            if (existing->bottom == bottom && existing->right == right)
                return FALSE;
            const CGXRange before = *existing;
            // The pool refuses before it writes anything; the old extent goes only then.
            if (!pool->SetSpan(top, left, bottom, right, pos))
                return FALSE;
            // Rows of the old extent below the new one still hold the range.
            if (before.bottom > bottom)
                pool->SetSpan(bottom + 1, left, before.bottom, before.right, nullptr);
            existing->SetCellRange(top, left, bottom, right);
        } else {
            // The pool stores the list position, so the entry must exist before the pool can refer
            // to it; a refusal takes it out again.
            const POSITION added = list.AddTail(new CGXRange(top, left, bottom, right));
            if (!pool->SetSpan(top, left, bottom, right, added)) {
                list.DeleteAt(added);
                return FALSE;
            }
        }
    } catch (CMemoryException* e) {
        e->Delete();
        pGrid->GetParam()->UpdateCoveredCellPool();    // back to what the list says
        return FALSE;
    }
    pGrid->SetModifiedFlag(TRUE);
    return TRUE;
}

void CGXGridCoveredCellsImp::UpdateCoveredCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                                ROWCOL nToRow, ROWCOL nToCol, UINT flags,
                                                BOOL bCreateHint)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || param->m_bLockUpdate)
        return;
    CGXRange covered;
    ROWCOL bottom = nToRow;
    ROWCOL right = nToCol;
    if (pGrid->GetCoveredRange(nRow, nCol, covered) != nullptr) {
        ROWCOL curRow = 0, curCol = 0;
        // A current cell hidden by the block moves to the top-left cell, which stands for the
        // whole block.
        if (pGrid->GetCurrentCell(curRow, curCol) && covered.ContainsCell(curRow, curCol) &&
            (curRow != covered.top || curCol != covered.left))
            pGrid->SetCurrentCell(covered.top, covered.left, flags | kGXCCMakeVisible);
        bottom = std::max(bottom, covered.bottom);
        right = std::max(right, covered.right);
    }
    pGrid->RedrawCellRange(nRow, nCol, bottom, right, flags, FALSE);
    if (bCreateHint && pGrid->m_bHintsEnabled && pGrid->m_pUpdateHintImp != nullptr)
        pGrid->m_pUpdateHintImp->HintUpdateCoveredCells(pGrid, nRow, nCol, nToRow, nToCol,
                                                        flags);
}

// Grows the range to take in the blocks that have a cell in it. Only the area passed in is
// scanned, so a block touching just the added part is not picked up. Example: with a block (2,2)
// to (4,4), the range (3,3) to (3,6) becomes (2,2) to (4,6).
void CGXGridCoveredCellsImp::ExpandRange(CGXGridCore* pGrid, CGXRange& range)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || param->m_CoveredCellsList.IsEmpty() || !range.IsValid())
        return;
    CGXRange area = range;
    if (!area.IsCells())
        area.ToCellRange(0, 0, pGrid->GetRowCount(), pGrid->GetColCount());
    CGXRange result = range;
    for (ROWCOL r = area.top; r <= area.bottom; ++r) {
        for (ROWCOL c = area.left; c <= area.right; ++c) {
            CGXRange covered;
            if (GetCoveredRange(pGrid, r, c, covered) == nullptr)
                continue;
            CGXRange united;
            united.SetUnion(result, covered);
            result = united;
            // Continues behind the block in this row. At the largest index the loop has to stop
            // here, since ++c would wrap to 0 and start over.
            c = covered.right;
            if (c == static_cast<ROWCOL>(-1))
                break;
        }
        if (r == static_cast<ROWCOL>(-1))
            break;
    }
    range = result;
}

namespace {

// Cuts back or uncovers the covered ranges a removal of first..last (rows when bRows) takes
// apart; TRUE when any changed.
BOOL PrepareRemove(CGXGridCore* pGrid, ROWCOL first, ROWCOL last, UINT flags, BOOL bRows)
{
    // A copy is walked, because SetCoveredCells adds and deletes list entries on the way.
    std::vector<CGXRange> ranges;
    const CGXRangeList& list = pGrid->GetParam()->m_CoveredCellsList;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        ranges.push_back(*list.GetNext(pos));
    BOOL changed = FALSE;
    for (const CGXRange& r : ranges) {
        const ROWCOL start = bRows ? r.top : r.left;
        const ROWCOL end = bRows ? r.bottom : r.right;
        // The block starts before the removal and ends in it: rows 2 to 6 with 5 to 8 removed
        // become rows 2 to 4. A block reaching past both ends is left alone.
        if (start < first && end >= first && end <= last) {
            pGrid->SetCoveredCells(r.top, r.left, r.top, r.left, flags, 0);
            // start < first makes first at least 1, so this cannot drop below 0. If the cut leaves
            // a single cell, the second call finds nothing to uncover.
            const ROWCOL cut = first - 1;
            pGrid->SetCoveredCells(r.top, r.left, bRows ? cut : r.bottom, bRows ? r.right : cut,
                                   flags, 0);
            changed = TRUE;
        } else if (start >= first && start <= last) {
            // The removal takes the block's top-left cell, so rows 6 to 10 are uncovered whole
            // when 5 to 8 go.
            pGrid->SetCoveredCells(r.top, r.left, r.top, r.left, flags, 0);
            changed = TRUE;
        }
    }
    return changed;
}

// Cuts or uncovers the ranges a removal reaches, in one transaction, so one Undo restores them.
void PrepareRemoveInTransaction(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, UINT& flags,
                                int ctCmd, BOOL bRows)
{
    CGXGridParam* param = pGrid->GetParam();
    if (ctCmd != kGXCmdDo || param == nullptr || param->m_CoveredCellsList.IsEmpty())
        return;
    BOOL changed = FALSE;
    {
        CGXParamUpdateLock lock(param);
        pGrid->BeginTrans("");    // the library carries no texts for its transactions
        changed = PrepareRemove(pGrid, nFrom, nTo, flags, bRows);
    }
    pGrid->CommitTrans();
    if (changed)
        flags = 1;
}

} // namespace

void CGXGridCoveredCellsImp::PrepareRemoveRows(CGXGridCore* pGrid, ROWCOL nFromRow,
                                               ROWCOL nToRow, UINT& flags, int ctCmd)
{
    PrepareRemoveInTransaction(pGrid, nFromRow, nToRow, flags, ctCmd, TRUE);
}

void CGXGridCoveredCellsImp::PrepareRemoveCols(CGXGridCore* pGrid, ROWCOL nFromCol,
                                               ROWCOL nToCol, UINT& flags, int ctCmd)
{
    PrepareRemoveInTransaction(pGrid, nFromCol, nToCol, flags, ctCmd, FALSE);
}

void GXInstallCoveredCellsImp(CGXGridCore* pGrid)
{
    // A repeated call keeps the installed object and still runs the pool and drawing steps below.
    if (pGrid->m_pCoveredCellsImp == nullptr) {
        auto* imp = new CGXGridCoveredCellsImp;
        pGrid->m_pCoveredCellsImp = imp;
        pGrid->AddToDeleteList(imp);
    }
    GXInstallCoveredCellPoolImp();
    if (CGXGridParam* param = pGrid->GetParam())
        param->CreateCoveredCellPool();
    pGrid->InstallDrawSpannedCells();
}
