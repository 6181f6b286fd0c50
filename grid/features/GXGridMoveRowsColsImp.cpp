/*
 * Carries out a row or column move in three stages, written once for both directions with bRows
 * choosing between them. Move checks the request, opens a transaction and works through the grid's
 * store and update methods, whose counterparts here are StoreMove and UpdateMove, then records the
 * reverse move. StoreMove changes data and per-row state without painting. UpdateMove then
 * corrects the current cell, the screen and the hints, so it must run after the store, when sizes
 * and counts are already the new ones. Throughout, nDest is the number the block's first row has
 * after the move: 3..5 moved to 8 ends up as 8..10.
 */
#include "grid/features/GXGridMoveRowsColsImp.h"

#include "grid/engine/GXAbstractCellPoolImps.h"
#include "grid/engine/GXAbstractCommandFactory.h"
#include "grid/engine/GXAbstractGridHideCellsImp.h"
#include "grid/engine/GXAbstractGridUpdateHintImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXSelectionFrameLock.h"
#include "platform/ui/framework/Wnd.h"

#include <algorithm>

namespace {

ROWCOL Count(CGXGridCore* pGrid, BOOL bRows)
{
    return bRows ? pGrid->GetRowCount() : pGrid->GetColCount();
}

// A move the numbering allows: a block of existing rows (columns), not the headers' row 0,
// landing wholly inside the count, somewhere else.
bool IsValidMove(CGXGridCore* pGrid, BOOL bRows, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest)
{
    const ROWCOL count = Count(pGrid, bRows);
    // The limit on nDest keeps the block's last row inside the count: with 10 rows and block 3..5
    // the highest nDest is 8. By the time the subtraction is used, nFrom <= nTo <= count is
    // established, so it cannot drop below zero.
    return nFrom >= 1 && nTo >= nFrom && nTo <= count && nDest >= 1 &&
           nDest <= count - (nTo - nFrom) && nDest != nFrom;
}

// Decides whether Move adds commands that reverse it. A rollback is left out, so that taking back
// a transaction does not itself leave new undo steps.
BOOL RecordsUndo(CGXGridCore* pGrid, int ctCmd)
{
    return pGrid->m_pUndoImp != nullptr && ctCmd != kGXCmdRollback &&
           pGrid->GetParam() != nullptr && pGrid->GetParam()->IsUndoEnabled();
}

// The span pools cannot move entries: the spans of every row (column) from the first one the
// move touches are dropped and worked out again, which the full redraw of a move with
// floating or merging on then shows.
void ForgetSpans(CGXGridCore* pGrid, BOOL bRows, ROWCOL nFirst)
{
    CGXGridParam* param = pGrid->GetParam();
    CGXAbstractSpanCellPoolImp* pools = pGrid->m_pAppData->m_pSpanCellPoolImp;
    // The larger value keeps the range in order, so that it never ends before it begins.
    const ROWCOL last = std::max(Count(pGrid, bRows), nFirst);
    auto forget = [&](CObject* pool) {
        // Without span pools there is nothing to remove, but the deferred updates below are still
        // requested.
        if (pools == nullptr)
            return;
        if (bRows)
            pools->RemoveRows(pool, nFirst, last);
        else
            pools->RemoveCols(pool, nFirst, last);
    };
    const CGXRange changed = bRows ? CGXRange().SetWholeRows(nFirst, last)
                                   : CGXRange().SetWholeCols(nFirst, last);
    // Each mode is handled only while it is on. Floating keeps a separate pool for printing, which
    // holds the same row numbers and has to be cleared along with the screen one.
    if (param->m_wFloatCellsMode != 0) {
        forget(param->m_pFloatSpanPool);
        forget(param->m_pPrintFloatSpanPool);
        pGrid->DeferFloatCellsUpdate(changed, kGXNoLimit);
    }
    if (param->m_wMergeCellsMode != 0) {
        forget(param->m_pMergeRowSpanPool);
        forget(param->m_pMergeColSpanPool);
        pGrid->DeferMergeCellsUpdate(changed, kGXNoLimit, kGXNoLimit);
    }
}

// Changes what is stored and paints nothing. A read-only grid refuses the move only while
// m_bLockReadOnly is set as well. A missing data object also counts as a refusal, unless the
// caller has already moved the data.
BOOL StoreMove(CGXGridCore* pGrid, BOOL bRows, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest,
               BOOL bAlreadyMoved)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || (param->m_bLockReadOnly && pGrid->IsReadOnly()) ||
        !IsValidMove(pGrid, bRows, nFrom, nTo, nDest))
        return FALSE;
    // Data the caller moved itself is not moved again; the rest still follows.
    CGXData* data = pGrid->GetParamData();
    const BOOL moved = bAlreadyMoved ||
                       (data != nullptr && (bRows ? data->MoveRows(nFrom, nTo, nDest)
                                                  : data->MoveCols(nFrom, nTo, nDest)));
    // The data goes first because it can refuse. Leaving here keeps sizes, selection and covered
    // ranges in step with rows that did not move.
    if (!moved)
        return FALSE;
    pGrid->SetModifiedFlag(TRUE);
    const ROWCOL count = Count(pGrid, bRows);
    if (bRows) {
        if (pGrid->m_pHideCellsImp != nullptr)
            pGrid->m_pHideCellsImp->MoveRows(pGrid, nFrom, nTo, nDest);
        param->m_RowHeights.MoveKeys(nFrom, nTo, nDest);
        param->m_SelRects.MoveRows(nFrom, nTo, nDest, count);
        param->m_CoveredCellsList.MoveRows(nFrom, nTo, nDest, count);
    } else {
        if (pGrid->m_pHideCellsImp != nullptr)
            pGrid->m_pHideCellsImp->MoveCols(pGrid, nFrom, nTo, nDest);
        param->m_ColWidths.MoveKeys(nFrom, nTo, nDest);
        param->m_SelRects.MoveCols(nFrom, nTo, nDest, count);
        param->m_CoveredCellsList.MoveCols(nFrom, nTo, nDest, count);
    }
    // Comes after the list has its shifted ranges, so that the pool is brought up to date with the
    // new positions and not the old ones.
    param->UpdateCoveredCellPool();
    ForgetSpans(pGrid, bRows, std::min(nFrom, nDest));
    return TRUE;
}

// The part of the grid a move changed, invalidated (or scrolled) as little as it can be.
void RepaintMove(CGXGridCore* pGrid, BOOL bRows, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest,
                 ROWCOL nInsert, UINT flags)
{
    CWnd* wnd = pGrid->GridWnd();
    const BOOL window = wnd != nullptr && wnd->GetSafeHwnd() != nullptr;
    const ROWCOL n = nTo - nFrom + 1;
    auto frozen = [&](ROWCOL i) { return bRows ? pGrid->IsFrozenRow(i) : pGrid->IsFrozenCol(i); };
    CGXGridParam* param = pGrid->GetParam();
    // Frozen rows stay in place while the others scroll, and floating or merging can change cells
    // outside the block, so neither can be patched by shifting pixels. The insertion point is
    // tested too, because a block can land among the frozen rows without coming from them.
    if ((flags & kGXInvalidate) != 0 || frozen(nFrom) || frozen(nTo) || frozen(nInsert) ||
        param->m_wFloatCellsMode != 0 || param->m_wMergeCellsMode != 0) {
        pGrid->Redraw(flags, FALSE);
        return;
    }
    flags &= kGXUpdateMask;
    CRect gridRect;
    pGrid->GetGridRect(&gridRect);
    // This is the top row's number from before the move. The branches below decide whether the
    // same number still stands for the row shown there.
    const ROWCOL first = bRows ? pGrid->GetTopRow() : pGrid->GetLeftCol();
    // Sizes moved with their rows: the last visible row is worked out again either way.
    auto setFirst = [&](ROWCOL i) {
        if (bRows)
            pGrid->SetTopRow(i, kGXUpdateNone, FALSE);
        else
            pGrid->SetLeftCol(i, kGXUpdateNone, FALSE);
    };
    auto lastVisible = [&] {
        return bRows ? pGrid->GetLastVisibleRow() : pGrid->GetLastVisibleCol();
    };
    // The grid rectangle from the top (left) edge of a visible row (column) on.
    auto areaFrom = [&](ROWCOL i) {
        CRect area = gridRect;
        if (bRows)
            area.top = pGrid->GetRowTop(pGrid->GetIndexFromRow(i));
        else
            area.left = pGrid->GetColLeft(pGrid->GetIndexFromCol(i));
        return area;
    };
    auto invalidate = [&](const CRect& rect) {
        if (window && !rect.IsRectEmpty())
            wnd->InvalidateRect(&rect, TRUE);
    };

    if (nTo < first) {
        // The block left the rows above the view (or went elsewhere above it).
        if (nInsert >= first) {
            // The rows on top of the view lost n predecessors, so the top number drops by n to
            // keep the same rows in place. With top row 20 and block 3..5 moved to 30, the old row
            // 20 is now 17, and the view starts at 17.
            setFirst(first - n);
            if (nDest >= first - n && nDest <= lastVisible()) {
                const CRect area = areaFrom(nDest);
                const int size = bRows ? pGrid->SumRowHeights(nDest, nDest + n - 1)
                                       : pGrid->SumColWidths(nDest, nDest + n - 1);
                const int extent = bRows ? area.Height() : area.Width();
                // A block larger than the space left pushes out everything below it, so no pixels
                // are worth scrolling.
                if (size > extent) {
                    invalidate(area);
                } else if (flags != 0 && window) {
                    // The rows after the insertion point slide away by the block's size, and only
                    // the strip this opens is painted anew. In the example above, the old row 33
                    // keeps its number but moves down to make room for 30..32.
                    pGrid->ScrollGridWindow(bRows ? 0 : size, bRows ? size : 0, &area, &gridRect);
                    CRect strip = area;
                    if (bRows)
                        strip.bottom = strip.top + size;
                    else
                        strip.right = strip.left + size;
                    invalidate(strip);
                }
            }
        } else {
            // Both the old place and the new one lie above the view, so the shown rows keep their
            // numbers and their pixels.
            setFirst(first);
        }
    } else if (nFrom < first) {
        // The block reaches across the top row, so any scrolled row may now hold something else.
        // Just the header row (column) 0 is left out of the repaint.
        setFirst(first);
        if (flags != 0) {
            CRect area = gridRect;
            if (bRows)
                area.top += pGrid->GetRowHeight(0);
            else
                area.left += pGrid->GetColWidth(0);
            invalidate(area);
        }
    } else {
        setFirst(first);
        // Rows before both the old place and the insertion point are untouched. With top row 10
        // and block 15..16 moved to 12, painting starts at 12; if the affected row is the top one
        // or lies above it, the whole rectangle is repainted.
        const ROWCOL affected = std::min(nFrom, nInsert);
        if (flags != 0 && affected <= lastVisible())
            invalidate(affected <= first ? gridRect : areaFrom(affected));
    }
    if (window && (flags & kGXUpdateNow) != 0)
        wnd->UpdateWindow();
    if (flags != 0)
        pGrid->RecalcScrollBars();
    const BOOL numbered = bRows ? param->m_bNumberedRowHeaders : param->m_bNumberedColHeaders;
    // Numbers belong to positions and not to the rows that moved, so header cells that were
    // scrolled or kept can show old numbers. They are redrawn from the lowest position involved to
    // the end of the grid.
    if (numbered) {
        const ROWCOL from = std::min(nFrom, nDest);
        if (bRows)
            pGrid->RedrawCellRange(from, 0, pGrid->GetRowCount(), 0, flags, FALSE);
        else
            pGrid->RedrawCellRange(0, from, 0, pGrid->GetColCount(), flags, FALSE);
    }
}

void UpdateMove(CGXGridCore* pGrid, BOOL bRows, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest,
                UINT flags, BOOL bCreateHint)
{
    if (nTo < nFrom || nFrom == nDest)
        return;
    const ROWCOL n = nTo - nFrom + 1;
    // The insertion point in the old numbering, that is, the row the block is put in front of.
    // Moving 3..5 to 6 gives 9: the old rows 6..8 close up to 3..5 and the old row 9 follows the
    // block. Going up, it equals nDest.
    const ROWCOL insert = nDest < nFrom ? nDest : nDest + n;

    ROWCOL row = 0;
    ROWCOL col = 0;
    if (pGrid->GetCurrentCell(row, col)) {
        if (bRows)
            row = CGXGridMoveRowsColsImp::MovedIndex(row, nFrom, nTo, nDest);
        else
            col = CGXGridMoveRowsColsImp::MovedIndex(col, nFrom, nTo, nDest);
        // The current cell follows its row, so it stays on the same contents under a new number. A
        // control that was already initialised is set up again for the new coordinates.
        pGrid->StoreCurrentCell(TRUE, row, col);
        CGXControl* control = pGrid->GetCellControl(row, col);
        if (control->IsInit())
            control->Init(row, col);
    }
    CGXGridParam* param = pGrid->GetParam();
    if (!param->m_SelRects.IsEmpty())
        pGrid->DrawSelectionFrame(nullptr, FALSE, param->m_SelRects.GetTail());
    // A locked update skips only the painting; the current cell has been corrected by now and the
    // hint below still goes out.
    if (!param->m_bLockUpdate)
        RepaintMove(pGrid, bRows, nFrom, nTo, nDest, insert, flags);
    if (bCreateHint && pGrid->m_bHintsEnabled && pGrid->m_pUpdateHintImp != nullptr) {
        if (bRows)
            pGrid->m_pUpdateHintImp->HintUpdateMoveRows(pGrid, nFrom, nTo, nDest, flags);
        else
            pGrid->m_pUpdateHintImp->HintUpdateMoveCols(pGrid, nFrom, nTo, nDest, flags);
    }
}

// Runs the whole move as a command. Only kGXCmdDo opens a transaction here and closes it again;
// the other kinds leave transactions alone. A current cell that cannot be saved stops the move
// before anything has changed.
BOOL Move(CGXGridCore* pGrid, BOOL bRows, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags,
          int ctCmd)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || !IsValidMove(pGrid, bRows, nFrom, nTo, nDest) ||
        !pGrid->SaveCurrentCell(TRUE))
        return FALSE;
    // Stays in force until the function returns, by whichever path, and so spans both the store
    // and the update.
    CGXSelectionFrameLock frameLock(pGrid);
    const ROWCOL n = nTo - nFrom + 1;
    const BOOL recordUndo = RecordsUndo(pGrid, ctCmd);
    if (ctCmd == kGXCmdDo) {
        pGrid->BeginTrans("");    // the library carries no texts for these transactions
        // A covered range the move shifts is put back whole by undo, after the rows are back:
        // the one-cell request first uncovers what lies there then, the extent covers again.
        const ROWCOL lowest = std::min(nFrom, nDest);
        // The rows whose numbers change run from lowest to highest: for 3..5 moved to 8 that is
        // 3..10, for 8..10 moved to 3 it is the same.
        const ROWCOL highest = std::max(nTo, nDest + n - 1);
        BOOL anyCovered = FALSE;
        // Runs before the store, while the list still holds the old coordinates that undo has to
        // bring back. With no undo to record, the loop ends at once and flags stay as given.
        for (POSITION pos = param->m_CoveredCellsList.GetHeadPosition();
             recordUndo && pos != nullptr;) {
            const CGXRange* r = param->m_CoveredCellsList.GetNext(pos);
            const ROWCOL start = bRows ? r->top : r->left;
            if (!r->IsValid() || start < lowest || start > highest)
                continue;
            CGXAbstractCommandFactory* undo = pGrid->m_pUndoImp;
            pGrid->AddCommand(undo->CreateSetCoveredCellsCmd(r->top, r->left, r->bottom,
                                                             r->right),
                              ctCmd);
            pGrid->AddCommand(undo->CreateSetCoveredCellsCmd(r->top, r->left, r->top, r->left),
                              ctCmd);
            anyCovered = TRUE;
        }
        // Covered ranges change shape on screen: only a whole redraw shows them right.
        if (anyCovered)
            flags = 1;
    }
    // The data's own undo recording is switched for the store alone, and the previous setting is
    // put back right after it, whether the store succeeded or not.
    const BOOL oldDataUndo =
        pGrid->EnableDataUndoInfo(param->IsUndoEnabled() && ctCmd != kGXCmdRollback);
    const BOOL stored = bRows ? pGrid->StoreMoveRows(nFrom, nTo, nDest)
                              : pGrid->StoreMoveCols(nFrom, nTo, nDest);
    pGrid->EnableDataUndoInfo(oldDataUndo);
    if (!stored) {
        // What the data noted for undo belongs to no command once the store has failed. The
        // rollback then closes the transaction opened above, together with the covered-range
        // commands already added to it.
        pGrid->DiscardDataUndoInfo();
        if (ctCmd == kGXCmdDo)
            pGrid->Rollback();
        return FALSE;
    }
    if (bRows)
        pGrid->UpdateMoveRows(nFrom, nTo, nDest, flags, TRUE);
    else
        pGrid->UpdateMoveCols(nFrom, nTo, nDest, flags, TRUE);
    if (recordUndo) {
        // Undo moves the block from where it lies now back to where it began.
        CGXAbstractCommandFactory* undo = pGrid->m_pUndoImp;
        // For 3..5 moved to 8 this records 8..10 back to 3. It is added after the covered-range
        // commands, and undo works backwards, so the rows return before the ranges are covered
        // again.
        pGrid->AddCommand(bRows ? undo->CreateMoveRowsCmd(nDest, nDest + n - 1, nFrom)
                                : undo->CreateMoveColsCmd(nDest, nDest + n - 1, nFrom),
                          ctCmd);
    } else {
        pGrid->DiscardDataUndoInfo();
    }
    // After undo or redo the current cell goes to the first row (column) of the moved block, at
    // the scroll origin of the other direction.
    if (ctCmd == kGXCmdUndo || ctCmd == kGXCmdRedo)
        pGrid->SetCurrentCellAfterUndo(bRows ? nDest : pGrid->GetTopRow(),
                                       bRows ? pGrid->GetLeftCol() : nDest, TRUE);
    if (ctCmd == kGXCmdDo)
        pGrid->CommitTrans();
    return TRUE;
}

} // namespace

// Maps an old number to its new one in three cases: inside the block, between the block and its
// destination, or outside both. With 3..5 moved to 8, row 4 becomes 9, rows 6..10 become 3..7 and
// row 11 stays. With 3..5 moved to 1, rows 1 and 2 become 4 and 5.
ROWCOL CGXGridMoveRowsColsImp::MovedIndex(ROWCOL n, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest)
{
    const ROWCOL count = nTo - nFrom + 1;
    if (n >= nFrom && n <= nTo)
        return nDest + (n - nFrom);
    if (nDest < nFrom && n >= nDest && n < nFrom)
        return n + count;    // passed by the block on its way up
    if (nDest > nFrom && n > nTo && n < nDest + count)
        return n - count;    // passed by the block on its way down
    return n;
}

BOOL CGXGridMoveRowsColsImp::StoreMoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                                           ROWCOL nDestRow, BOOL bAlreadyMoved)
{
    return StoreMove(pGrid, TRUE, nFromRow, nToRow, nDestRow, bAlreadyMoved);
}

BOOL CGXGridMoveRowsColsImp::StoreMoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                                           ROWCOL nDestCol, BOOL bAlreadyMoved)
{
    return StoreMove(pGrid, FALSE, nFromCol, nToCol, nDestCol, bAlreadyMoved);
}

void CGXGridMoveRowsColsImp::UpdateMoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                                            ROWCOL nDestRow, UINT flags, BOOL bCreateHint)
{
    UpdateMove(pGrid, TRUE, nFromRow, nToRow, nDestRow, flags, bCreateHint);
}

void CGXGridMoveRowsColsImp::UpdateMoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                                            ROWCOL nDestCol, UINT flags, BOOL bCreateHint)
{
    UpdateMove(pGrid, FALSE, nFromCol, nToCol, nDestCol, flags, bCreateHint);
}

BOOL CGXGridMoveRowsColsImp::MoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                                      ROWCOL nDestRow, UINT flags, int ctCmd)
{
    return Move(pGrid, TRUE, nFromRow, nToRow, nDestRow, flags, ctCmd);
}

BOOL CGXGridMoveRowsColsImp::MoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                                      ROWCOL nDestCol, UINT flags, int ctCmd)
{
    return Move(pGrid, FALSE, nFromCol, nToCol, nDestCol, flags, ctCmd);
}

// A grid that already has a move feature keeps it, so a repeated call neither replaces it nor
// allocates another.
void GXInstallMoveRowsColsImp(CGXGridCore* pGrid)
{
    if (pGrid->m_pMoveRowsColsImp == nullptr) {
        auto* imp = new CGXGridMoveRowsColsImp;
        pGrid->m_pMoveRowsColsImp = imp;
        pGrid->AddToDeleteList(imp);
    }
}
