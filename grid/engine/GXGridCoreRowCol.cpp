#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractCellPoolImps.h"
#include "grid/engine/GXAbstractCommandFactory.h"
#include "grid/engine/GXAbstractGridCoveredCellsImp.h"
#include "grid/engine/GXAbstractGridFloatCellsImp.h"
#include "grid/engine/GXAbstractGridHideCellsImp.h"
#include "grid/engine/GXAbstractGridMoveRowsColsImp.h"
#include "grid/engine/GXAbstractGridOptimizedUpdateImp.h"
#include "grid/engine/GXAbstractGridUpdateHintImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXMapByte8ToPtr.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXSelectionFrameLock.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/ObArray.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/ToolTipCtrl.h"
#include "platform/ui/framework/Wnd.h"

#include <algorithm>
#include <memory>
#include <vector>

// Structural changes of rows and columns, with the commands that undo them. Current-cell moves
// and painting come with the parts that build them; each place says so.

namespace {

// The parameter object refuses changes of a read-only grid when it locks them.
bool BlocksChanges(CGXGridParam* param, CGXGridCore* grid)
{
    return param == nullptr || (param->m_bLockReadOnly && grid->IsReadOnly());
}

} // namespace

// --- counts

BOOL CGXGridCore::SetRowCount(ROWCOL nRows, UINT flags)
{
    const ROWCOL old = GetRowCount();
    if (nRows < old)
        return RemoveRows(nRows + 1, old, flags, kGXCmdDo);
    if (nRows > old)
        return InsertRows(old + 1, nRows - old, nullptr, nullptr, nullptr, 0, flags, kGXCmdDo);
    return TRUE;
}

BOOL CGXGridCore::SetColCount(ROWCOL nCols, UINT flags)
{
    const ROWCOL old = GetColCount();
    if (nCols < old)
        return RemoveCols(nCols + 1, old, flags, kGXCmdDo);
    if (nCols > old)
        return InsertCols(old + 1, nCols - old, nullptr, nullptr, nullptr, 0, flags, kGXCmdDo);
    return TRUE;
}

BOOL CGXGridCore::StoreRowCount(ROWCOL nRows)
{
    CGXData* data = GetParamData();
    if (BlocksChanges(m_pParam, this) || data == nullptr || !data->SetRowCount(nRows))
        return FALSE;
    SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CGXGridCore::StoreColCount(ROWCOL nCols)
{
    CGXData* data = GetParamData();
    if (BlocksChanges(m_pParam, this) || data == nullptr || !data->SetColCount(nCols))
        return FALSE;
    SetModifiedFlag(TRUE);
    return TRUE;
}

void CGXGridCore::UpdateRowCount(ROWCOL nOldRows, UINT flags, BOOL bCreateHint)
{
    flags &= kGXUpdateMask;
    const ROWCOL rows = GetRowCount();
    // An edit in a row that no longer exists is dropped.
    if (m_nCurrentRow > rows)
        TransferCurrentCell(FALSE);
    m_nLastVisibleRow = kNotComputed;
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate) {
        const ROWCOL old = std::min(nOldRows, rows);
        if (flags != 0)
            RecalcScrollBars(FALSE, FALSE);
        // Only the rows below the shorter count change; the rows above keep their pixels.
        // Flags 0 store without drawing.
        CRect gridRect;
        GetGridRect(&gridRect);
        if (flags != 0 && m_bInitDone && m_pGridWnd != nullptr &&
            m_pGridWnd->GetSafeHwnd() != nullptr && old <= CalcLastRowInRect(gridRect)) {
            CRect below;
            CalcRectBelowRow(below, old);
            m_pGridWnd->InvalidateRect(&below, TRUE);
            if (flags & kGXUpdateNow)
                m_pGridWnd->UpdateWindow();
        }
    }
    ResetToolTip();
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateRowCount(this, nOldRows, flags);
}

void CGXGridCore::UpdateColCount(ROWCOL nOldCols, UINT flags, BOOL bCreateHint)
{
    flags &= kGXUpdateMask;
    const ROWCOL cols = GetColCount();
    if (m_nCurrentCol > cols)
        TransferCurrentCell(FALSE);
    m_nLastVisibleCol = kNotComputed;
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate) {
        const ROWCOL old = std::min(nOldCols, cols);
        if (flags != 0)
            RecalcScrollBars(FALSE, FALSE);
        CRect gridRect;
        GetGridRect(&gridRect);
        if (flags != 0 && m_bInitDone && m_pGridWnd != nullptr &&
            m_pGridWnd->GetSafeHwnd() != nullptr && old <= CalcLastColInRect(gridRect)) {
            CRect right;
            CalcRectRightOfCol(right, old);
            m_pGridWnd->InvalidateRect(&right, TRUE);
            if (flags & kGXUpdateNow)
                m_pGridWnd->UpdateWindow();
        }
    }
    ResetToolTip();
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateColCount(this, nOldCols, flags);
}

// --- inserting and removing

// The current cell follows its row or column; a bound control is bound again.
void CGXGridCore::MoveCurrentCellTo(ROWCOL nRow, ROWCOL nCol)
{
    StoreCurrentCell(TRUE, nRow, nCol);
    CGXControl* control = GetCellControl(nRow, nCol);
    if (control->IsInit())
        control->Init(nRow, nCol);
}

void CGXGridCore::ResetToolTip()
{
    if (m_pTooltipProxy != nullptr && m_pTooltipProxy->GetSafeHwnd() != nullptr)
        m_pTooltipProxy->Pop();
}

// The numbering moved under the remembered range: forget it, and let the selection frame
// follow the last selected range.
void CGXGridCore::ForgetLastRange()
{
    m_lastRange = CGXRange();
    if (m_pParam != nullptr && !m_pParam->m_SelRects.IsEmpty())
        DrawSelectionFrame(nullptr, FALSE, m_pParam->m_SelRects.GetTail());
}

// A data-store undo record handed in after the nCount x nCells cell styles of an insertion.
CObject* CGXGridCore::TrailingDataUndoInfo(CObArray* pCellsArray, ROWCOL nCount, ROWCOL nCells)
{
    if (pCellsArray == nullptr)
        return nullptr;
    const unsigned long long styles = static_cast<unsigned long long>(nCount) * nCells;
    if (styles >= static_cast<unsigned long long>(pCellsArray->GetSize()))
        return nullptr;
    return pCellsArray->GetAt(static_cast<INT_PTR>(styles));
}

BOOL CGXGridCore::RecordsUndo(int ctCmd) const
{
    return m_pUndoImp != nullptr && ctCmd != kGXCmdRollback && m_pParam != nullptr &&
           m_pParam->m_bUndoEnabled;
}

BOOL CGXGridCore::InsertRows(ROWCOL nRow, ROWCOL nCount, int* anHeightArray,
                             CObArray* pCellsArray, CObArray* pRowsArray, ROWCOL nColCount,
                             UINT flags, int ctCmd)
{
    CGXLongOperation theOp;
    if (!SaveCurrentCell(TRUE))
        return FALSE;
    CGXSelectionFrameLock frameLock(this);
    if (ctCmd == kGXCmdDo)
        BeginTrans("");    // the library carries no texts for these transactions
    CObject* dataUndo = TrailingDataUndoInfo(pCellsArray, nCount, nColCount);
    if (dataUndo != nullptr)
        ApplyDataUndoInfo(dataUndo, ctCmd != kGXCmdRollback, TRUE);
    const BOOL undoOn = m_pParam != nullptr && m_pParam->m_bUndoEnabled && ctCmd != kGXCmdRollback;
    const BOOL oldDataUndo = EnableDataUndoInfo(undoOn);
    const BOOL stored = StoreInsertRows(nRow, nCount, FALSE);
    EnableDataUndoInfo(oldDataUndo);
    if (stored) {
        if (dataUndo != nullptr)
            ApplyDataUndoInfo(dataUndo, ctCmd != kGXCmdRollback, FALSE);
        for (ROWCOL i = 0; anHeightArray != nullptr && i < nCount; ++i)
            StoreRowHeight(nRow + i, anHeightArray[i]);
        if (pCellsArray != nullptr) {
            INT_PTR index = 0;
            for (ROWCOL i = 0; i < nCount; ++i) {
                for (ROWCOL col = 0; col < nColCount && index < pCellsArray->GetSize(); ++col) {
                    if (const CObject* style = pCellsArray->GetAt(index++))
                        StoreCellStyle(nRow + i, col, static_cast<const CGXStyle*>(style), 2,
                                       m_nDefaultStoredValueMode);
                    theOp.ShowProgress();
                }
            }
        }
        for (INT_PTR i = 0; pRowsArray != nullptr && i < pRowsArray->GetSize() &&
                            static_cast<ROWCOL>(i) < nCount; ++i) {
            if (const CObject* style = pRowsArray->GetAt(i))
                StoreCellStyle(nRow + static_cast<ROWCOL>(i), 0,
                               static_cast<const CGXStyle*>(style), 2, -1);
            theOp.ShowProgress();
        }
        UpdateInsertRows(nRow, nCount, flags, TRUE);
        if (RecordsUndo(ctCmd)) {
            AddCommand(m_pUndoImp->CreateRemoveRowsCmd(nRow, nRow + nCount - 1), ctCmd);
            if (ctCmd == kGXCmdUndo || ctCmd == kGXCmdRedo)
                SetCurrentCellAfterUndo(nRow, GetLeftCol(), TRUE);
        }
        if (dataUndo != nullptr)
            RefreshUpdatedCells(FALSE, nullptr, TRUE);
    } else {
        DiscardDataUndoInfo();
    }
    if (ctCmd == kGXCmdDo)
        CommitTrans();
    return stored;
}

BOOL CGXGridCore::InsertCols(ROWCOL nCol, ROWCOL nCount, int* anWidthArray,
                             CObArray* pCellsArray, CObArray* pColsArray, ROWCOL nRowCount,
                             UINT flags, int ctCmd)
{
    CGXLongOperation theOp;
    if (!SaveCurrentCell(TRUE))
        return FALSE;
    CGXSelectionFrameLock frameLock(this);
    if (ctCmd == kGXCmdDo)
        BeginTrans("");    // the library carries no texts for these transactions
    CObject* dataUndo = TrailingDataUndoInfo(pCellsArray, nCount, nRowCount);
    if (dataUndo != nullptr)
        ApplyDataUndoInfo(dataUndo, ctCmd != kGXCmdRollback, TRUE);
    const BOOL undoOn = m_pParam != nullptr && m_pParam->m_bUndoEnabled && ctCmd != kGXCmdRollback;
    const BOOL oldDataUndo = EnableDataUndoInfo(undoOn);
    const BOOL stored = StoreInsertCols(nCol, nCount, FALSE);
    EnableDataUndoInfo(oldDataUndo);
    if (stored) {
        if (dataUndo != nullptr)
            ApplyDataUndoInfo(dataUndo, ctCmd != kGXCmdRollback, FALSE);
        for (ROWCOL i = 0; anWidthArray != nullptr && i < nCount; ++i)
            StoreColWidth(nCol + i, anWidthArray[i]);
        if (pCellsArray != nullptr) {
            INT_PTR index = 0;
            for (ROWCOL i = 0; i < nCount; ++i) {
                for (ROWCOL row = 0; row < nRowCount && index < pCellsArray->GetSize(); ++row) {
                    if (const CObject* style = pCellsArray->GetAt(index++))
                        StoreCellStyle(row, nCol + i, static_cast<const CGXStyle*>(style), 2,
                                       m_nDefaultStoredValueMode);
                    theOp.ShowProgress();
                }
            }
        }
        for (INT_PTR i = 0; pColsArray != nullptr && i < pColsArray->GetSize() &&
                            static_cast<ROWCOL>(i) < nCount; ++i) {
            if (const CObject* style = pColsArray->GetAt(i))
                StoreCellStyle(0, nCol + static_cast<ROWCOL>(i),
                               static_cast<const CGXStyle*>(style), 2, -1);
            theOp.ShowProgress();
        }
        UpdateInsertCols(nCol, nCount, flags, TRUE);
        if (RecordsUndo(ctCmd)) {
            AddCommand(m_pUndoImp->CreateRemoveColsCmd(nCol, nCol + nCount - 1), ctCmd);
            if (ctCmd == kGXCmdUndo || ctCmd == kGXCmdRedo)
                SetCurrentCellAfterUndo(GetTopRow(), nCol, TRUE);
        }
        if (dataUndo != nullptr)
            RefreshUpdatedCells(FALSE, nullptr, TRUE);
    } else {
        DiscardDataUndoInfo();
    }
    if (ctCmd == kGXCmdDo)
        CommitTrans();
    return stored;
}

BOOL CGXGridCore::StoreInsertRows(ROWCOL nRow, ROWCOL nCount, BOOL bForce)
{
    if (BlocksChanges(m_pParam, this))
        return FALSE;
    CGXData* data = GetParamData();
    const BOOL inserted = data != nullptr && data->InsertRows(nRow, nCount);
    if (!bForce && !inserted)
        return FALSE;
    SetModifiedFlag(TRUE);
    if (m_pHideCellsImp != nullptr)
        m_pHideCellsImp->InsertRows(this, nRow, nCount);
    m_pParam->m_RowHeights.InsertKeys(nRow, nCount);
    m_pParam->m_SelRects.InsertRows(nRow, nCount);
    m_pParam->m_CoveredCellsList.InsertRows(nRow, nCount);
    m_pParam->UpdateCoveredCellPool();
    if (CGXAbstractSpanCellPoolImp* pools = m_pAppData->m_pSpanCellPoolImp) {
        if (m_pParam->m_wFloatCellsMode != 0) {
            pools->InsertRows(m_pParam->m_pFloatSpanPool, nRow, nCount);
            pools->InsertRows(m_pParam->m_pPrintFloatSpanPool, nRow, nCount);
        }
        if (m_pParam->m_wMergeCellsMode != 0) {
            pools->InsertRows(m_pParam->m_pMergeRowSpanPool, nRow, nCount);
            pools->InsertRows(m_pParam->m_pMergeColSpanPool, nRow, nCount);
        }
    }
    if (m_pParam->m_wMergeCellsMode != 0)
        DeferMergeCellsUpdate(CGXRange().SetWholeRows(nRow, GetRowCount()), kNoLimit, kNoLimit);
    return TRUE;
}

BOOL CGXGridCore::StoreInsertCols(ROWCOL nCol, ROWCOL nCount, BOOL bForce)
{
    if (BlocksChanges(m_pParam, this))
        return FALSE;
    CGXData* data = GetParamData();
    const BOOL inserted = data != nullptr && data->InsertCols(nCol, nCount);
    if (!bForce && !inserted)
        return FALSE;
    SetModifiedFlag(TRUE);
    if (m_pHideCellsImp != nullptr)
        m_pHideCellsImp->InsertCols(this, nCol, nCount);
    m_pParam->m_ColWidths.InsertKeys(nCol, nCount);
    m_pParam->m_SelRects.InsertCols(nCol, nCount);
    m_pParam->m_CoveredCellsList.InsertCols(nCol, nCount);
    m_pParam->UpdateCoveredCellPool();
    if (CGXAbstractSpanCellPoolImp* pools = m_pAppData->m_pSpanCellPoolImp) {
        if (m_pParam->m_wFloatCellsMode != 0) {
            pools->InsertCols(m_pParam->m_pFloatSpanPool, nCol, nCount);
            pools->InsertCols(m_pParam->m_pPrintFloatSpanPool, nCol, nCount);
        }
        if (m_pParam->m_wMergeCellsMode != 0) {
            pools->InsertCols(m_pParam->m_pMergeRowSpanPool, nCol, nCount);
            pools->InsertCols(m_pParam->m_pMergeColSpanPool, nCol, nCount);
        }
    }
    if (m_pParam->m_wMergeCellsMode != 0)
        DeferMergeCellsUpdate(CGXRange().SetWholeCols(nCol, GetColCount()), kNoLimit, kNoLimit);
    return TRUE;
}

void CGXGridCore::UpdateInsertRows(ROWCOL nRow, ROWCOL nCount, UINT flags, BOOL bCreateHint)
{
    m_nLastVisibleRow = kNotComputed;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col) && row >= nRow)
        MoveCurrentCellTo(row + nCount, col);
    if (m_nTopRow == GetFrozenRows())
        ++m_nTopRow;
    ForgetLastRange();
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate) {
        // The redraw must not recalculate the bars before the counts settle.
        const BOOL oldLock = SetScrollBarsLock(TRUE);
        if (m_pOptimizedUpdateImp != nullptr)
            m_pOptimizedUpdateImp->UpdateInsertRows(this, nRow, nCount, flags & kGXUpdateMask);
        else
            Redraw(flags, FALSE);
        SetScrollBarsLock(oldLock);
        if ((flags & (kGXUpdateNow | kGXUpdateScroll)) != 0)
            RecalcScrollBars();
    }
    ResetToolTip();
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateInsertRows(this, nRow, nCount, flags);
}

void CGXGridCore::UpdateInsertCols(ROWCOL nCol, ROWCOL nCount, UINT flags, BOOL bCreateHint)
{
    m_nLastVisibleCol = kNotComputed;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col) && col >= nCol)
        MoveCurrentCellTo(row, col + nCount);
    if (m_nLeftCol == GetFrozenCols())
        ++m_nLeftCol;
    ForgetLastRange();
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate) {
        // The redraw must not recalculate the bars before the counts settle.
        const BOOL oldLock = SetScrollBarsLock(TRUE);
        if (m_pOptimizedUpdateImp != nullptr)
            m_pOptimizedUpdateImp->UpdateInsertCols(this, nCol, nCount, flags & kGXUpdateMask);
        else
            Redraw(flags, FALSE);
        SetScrollBarsLock(oldLock);
        if ((flags & (kGXUpdateNow | kGXUpdateScroll)) != 0)
            RecalcScrollBars();
    }
    ResetToolTip();
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateInsertCols(this, nCol, nCount, flags);
}

namespace {

// Styles collected for an undo record that was never made.
void DeleteStyles(CObArray* styles)
{
    if (styles == nullptr)
        return;
    for (INT_PTR i = 0; i < styles->GetSize(); ++i)
        delete styles->GetAt(i);
    delete styles;
}

} // namespace

BOOL CGXGridCore::RemoveRows(ROWCOL nFromRow, ROWCOL nToRow, UINT flags, int ctCmd)
{
    // An inverted range would make the count wrap and the undo data enormous.
    if (nToRow < nFromRow || !SaveCurrentCell(TRUE))
        return FALSE;
    CGXSelectionFrameLock frameLock(this);
    CGXLongOperation theOp;
    const ROWCOL count = nToRow - nFromRow + 1;
    const ROWCOL cols = GetColCount() + 1;    // with the row headers
    const BOOL recordUndo = RecordsUndo(ctCmd);
    CObArray* cells = nullptr;
    CObArray* rows = nullptr;
    if (recordUndo &&
        !m_pUndoImp->GetRemoveRowsUndoInfo(this, nFromRow, count, cols, cells, rows, theOp)) {
        DeleteStyles(cells);
        DeleteStyles(rows);
        return FALSE;
    }
    if (ctCmd == kGXCmdDo)
        BeginTrans("");    // the library carries no texts for these transactions
    if (m_pCoveredCellsImp != nullptr)
        m_pCoveredCellsImp->PrepareRemoveRows(this, nFromRow, nToRow, flags, ctCmd);
    int* oldHeights = nullptr;
    if (recordUndo || (flags == kGXUpdateNow && m_pParam != nullptr && !m_pParam->m_bLockUpdate &&
                       nToRow + 1 < GetRowCount())) {
        oldHeights = new int[count];
        GetRowHeights(nFromRow, nToRow, oldHeights);
    }
    const BOOL undoOn = m_pParam != nullptr && m_pParam->m_bUndoEnabled && ctCmd != kGXCmdRollback;
    const BOOL oldDataUndo = EnableDataUndoInfo(undoOn);
    const BOOL stored = StoreRemoveRows(nFromRow, nToRow, FALSE);
    EnableDataUndoInfo(oldDataUndo);
    if (stored) {
        UpdateRemoveRows(nFromRow, nToRow, oldHeights, flags, TRUE);
        if (recordUndo) {
            if (CObject* dataUndo = TakeDataUndoInfo()) {
                if (cells != nullptr)
                    cells->Add(dataUndo);
                else
                    delete dataUndo;
            }
            // The command owns the heights and both arrays from here on.
            AddCommand(m_pUndoImp->CreateInsertRowsCmd(nFromRow, count, oldHeights, cells, rows,
                                                       cols),
                       ctCmd);
            if (ctCmd == kGXCmdUndo || ctCmd == kGXCmdRedo)
                SetCurrentCellAfterUndo(nFromRow, GetLeftCol(), TRUE);
        } else {
            delete[] oldHeights;
            DiscardDataUndoInfo();
        }
        SelectRange(nullptr, 0, 0, 0, 0);
        RefreshUpdatedCells(FALSE, nullptr, TRUE);
    } else {
        DiscardDataUndoInfo();
        delete[] oldHeights;
        DeleteStyles(cells);
        DeleteStyles(rows);
    }
    if (ctCmd == kGXCmdDo)
        CommitTrans();
    // A refused store (a read-only grid) is reported, so SetRowCount does not claim rows it kept.
    return stored;
}

BOOL CGXGridCore::RemoveCols(ROWCOL nFromCol, ROWCOL nToCol, UINT flags, int ctCmd)
{
    if (nToCol < nFromCol || !SaveCurrentCell(TRUE))
        return FALSE;
    CGXSelectionFrameLock frameLock(this);
    CGXLongOperation theOp;
    const ROWCOL count = nToCol - nFromCol + 1;
    const ROWCOL rowCount = GetRowCount() + 1;    // with the column headers
    const BOOL recordUndo = RecordsUndo(ctCmd);
    CObArray* cells = nullptr;
    CObArray* cols = nullptr;
    if (recordUndo && !m_pUndoImp->GetRemoveColsUndoInfo(this, nFromCol, count, rowCount, cells,
                                                         cols, theOp)) {
        DeleteStyles(cells);
        DeleteStyles(cols);
        return FALSE;
    }
    if (ctCmd == kGXCmdDo)
        BeginTrans("");    // the library carries no texts for these transactions
    if (m_pCoveredCellsImp != nullptr)
        m_pCoveredCellsImp->PrepareRemoveCols(this, nFromCol, nToCol, flags, ctCmd);
    int* oldWidths = nullptr;
    if (recordUndo || (flags == kGXUpdateNow && m_pParam != nullptr && !m_pParam->m_bLockUpdate &&
                       nToCol + 1 < GetColCount())) {
        oldWidths = new int[count];
        GetColWidths(nFromCol, nToCol, oldWidths);
    }
    const BOOL undoOn = m_pParam != nullptr && m_pParam->m_bUndoEnabled && ctCmd != kGXCmdRollback;
    const BOOL oldDataUndo = EnableDataUndoInfo(undoOn);
    const BOOL stored = StoreRemoveCols(nFromCol, nToCol, FALSE);
    EnableDataUndoInfo(oldDataUndo);
    if (stored) {
        UpdateRemoveCols(nFromCol, nToCol, oldWidths, flags, TRUE);
        if (recordUndo) {
            if (CObject* dataUndo = TakeDataUndoInfo()) {
                if (cells != nullptr)
                    cells->Add(dataUndo);
                else
                    delete dataUndo;
            }
            AddCommand(m_pUndoImp->CreateInsertColsCmd(nFromCol, count, oldWidths, cells, cols,
                                                       rowCount),
                       ctCmd);
            if (ctCmd == kGXCmdUndo || ctCmd == kGXCmdRedo)
                SetCurrentCellAfterUndo(GetTopRow(), nFromCol, TRUE);
        } else {
            delete[] oldWidths;
            DiscardDataUndoInfo();
        }
        SelectRange(nullptr, 0, 0, 0, 0);
        RefreshUpdatedCells(FALSE, nullptr, TRUE);
    } else {
        DiscardDataUndoInfo();
        delete[] oldWidths;
        DeleteStyles(cells);
        DeleteStyles(cols);
    }
    if (ctCmd == kGXCmdDo)
        CommitTrans();
    return stored;
}

BOOL CGXGridCore::StoreRemoveRows(ROWCOL nFromRow, ROWCOL nToRow, BOOL bForce)
{
    if (BlocksChanges(m_pParam, this))
        return FALSE;
    CGXData* data = GetParamData();
    const BOOL removed = data != nullptr && data->RemoveRows(nFromRow, nToRow);
    if (!bForce && !removed)
        return FALSE;
    SetModifiedFlag(TRUE);
    if (m_pHideCellsImp != nullptr)
        m_pHideCellsImp->RemoveRows(this, nFromRow, nToRow);
    m_pParam->m_RowHeights.RemoveKeys(nFromRow, nToRow);
    const ROWCOL rows = GetRowCount();
    m_pParam->m_SelRects.RemoveRows(nFromRow, nToRow, rows);
    m_pParam->m_CoveredCellsList.RemoveRows(nFromRow, nToRow, rows);
    m_pParam->UpdateCoveredCellPool();
    if (CGXAbstractSpanCellPoolImp* pools = m_pAppData->m_pSpanCellPoolImp) {
        if (m_pParam->m_wFloatCellsMode != 0) {
            pools->RemoveRows(m_pParam->m_pFloatSpanPool, nFromRow, nToRow);
            pools->RemoveRows(m_pParam->m_pPrintFloatSpanPool, nFromRow, nToRow);
        }
        if (m_pParam->m_wMergeCellsMode != 0) {
            pools->RemoveRows(m_pParam->m_pMergeRowSpanPool, nFromRow, nToRow);
            pools->RemoveRows(m_pParam->m_pMergeColSpanPool, nFromRow, nToRow);
        }
    }
    if (m_pParam->m_wMergeCellsMode != 0 && nFromRow <= rows)
        DeferMergeCellsUpdate(CGXRange().SetWholeRows(nFromRow, rows), kNoLimit, kNoLimit);
    return TRUE;
}

BOOL CGXGridCore::StoreRemoveCols(ROWCOL nFromCol, ROWCOL nToCol, BOOL bForce)
{
    if (BlocksChanges(m_pParam, this))
        return FALSE;
    CGXData* data = GetParamData();
    const BOOL removed = data != nullptr && data->RemoveCols(nFromCol, nToCol);
    if (!bForce && !removed)
        return FALSE;
    SetModifiedFlag(TRUE);
    if (m_pHideCellsImp != nullptr)
        m_pHideCellsImp->RemoveCols(this, nFromCol, nToCol);
    m_pParam->m_ColWidths.RemoveKeys(nFromCol, nToCol);
    const ROWCOL cols = GetColCount();
    m_pParam->m_SelRects.RemoveCols(nFromCol, nToCol, cols);
    m_pParam->m_CoveredCellsList.RemoveCols(nFromCol, nToCol, cols);
    m_pParam->UpdateCoveredCellPool();
    if (CGXAbstractSpanCellPoolImp* pools = m_pAppData->m_pSpanCellPoolImp) {
        if (m_pParam->m_wFloatCellsMode != 0) {
            pools->RemoveCols(m_pParam->m_pFloatSpanPool, nFromCol, nToCol);
            pools->RemoveCols(m_pParam->m_pPrintFloatSpanPool, nFromCol, nToCol);
        }
        if (m_pParam->m_wMergeCellsMode != 0) {
            pools->RemoveCols(m_pParam->m_pMergeRowSpanPool, nFromCol, nToCol);
            pools->RemoveCols(m_pParam->m_pMergeColSpanPool, nFromCol, nToCol);
        }
    }
    if (m_pParam->m_wMergeCellsMode != 0 && nFromCol <= cols)
        DeferMergeCellsUpdate(CGXRange().SetWholeCols(nFromCol, cols), kNoLimit, kNoLimit);
    return TRUE;
}

void CGXGridCore::UpdateRemoveRows(ROWCOL nFromRow, ROWCOL nToRow, int* anOldHeights,
                                   UINT flags, BOOL bCreateHint)
{
    m_nLastVisibleRow = kNotComputed;
    // The current cell may lie beyond the new count already: GetCurrentCell would drop it.
    const BOOL current = m_bCurrentCellValid && !m_bPrint;
    const ROWCOL row = m_nCurrentRow;
    const ROWCOL col = m_nCurrentCol;
    if (current && row >= nFromRow && row <= nToRow)
        StoreCurrentCell(FALSE);
    else if (current && row > nToRow)
        MoveCurrentCellTo(row - (nToRow - nFromRow + 1), col);
    ForgetLastRange();
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate) {
        const BOOL oldLock = SetScrollBarsLock(TRUE);
        if (m_pOptimizedUpdateImp != nullptr)
            m_pOptimizedUpdateImp->UpdateRemoveRows(this, nFromRow, nToRow, anOldHeights,
                                                    flags & kGXUpdateMask);
        else
            Redraw(flags, FALSE);
        SetScrollBarsLock(oldLock);
        if ((flags & kGXUpdateMask) != 0)
            RecalcScrollBars((flags & kGXUpdateNow) == 0);
    }
    ResetToolTip();
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateRemoveRows(this, nFromRow, nToRow, anOldHeights, flags);
}

void CGXGridCore::UpdateRemoveCols(ROWCOL nFromCol, ROWCOL nToCol, int* anOldWidths,
                                   UINT flags, BOOL bCreateHint)
{
    m_nLastVisibleCol = kNotComputed;
    const BOOL current = m_bCurrentCellValid && !m_bPrint;
    const ROWCOL row = m_nCurrentRow;
    const ROWCOL col = m_nCurrentCol;
    if (current && col >= nFromCol && col <= nToCol)
        StoreCurrentCell(FALSE);
    else if (current && col > nToCol)
        MoveCurrentCellTo(row, col - (nToCol - nFromCol + 1));
    ForgetLastRange();
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate) {
        const BOOL oldLock = SetScrollBarsLock(TRUE);
        if (m_pOptimizedUpdateImp != nullptr)
            m_pOptimizedUpdateImp->UpdateRemoveCols(this, nFromCol, nToCol, anOldWidths,
                                                    flags & kGXUpdateMask);
        else
            Redraw(flags, FALSE);
        SetScrollBarsLock(oldLock);
        if ((flags & kGXUpdateMask) != 0)
            RecalcScrollBars((flags & kGXUpdateNow) == 0);
    }
    ResetToolTip();
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateRemoveCols(this, nFromCol, nToCol, anOldWidths, flags);
}

// --- moving

BOOL CGXGridCore::MoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow, UINT flags,
                           int ctCmd)
{
    return m_pMoveRowsColsImp != nullptr
               ? m_pMoveRowsColsImp->MoveRows(this, nFromRow, nToRow, nDestRow, flags, ctCmd)
               : FALSE;
}

BOOL CGXGridCore::MoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol, UINT flags,
                           int ctCmd)
{
    return m_pMoveRowsColsImp != nullptr
               ? m_pMoveRowsColsImp->MoveCols(this, nFromCol, nToCol, nDestCol, flags, ctCmd)
               : FALSE;
}

BOOL CGXGridCore::StoreMoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow,
                                BOOL bAlreadyMoved)
{
    return m_pMoveRowsColsImp != nullptr
               ? m_pMoveRowsColsImp->StoreMoveRows(this, nFromRow, nToRow, nDestRow,
                                                   bAlreadyMoved)
               : FALSE;
}

BOOL CGXGridCore::StoreMoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol,
                                BOOL bAlreadyMoved)
{
    return m_pMoveRowsColsImp != nullptr
               ? m_pMoveRowsColsImp->StoreMoveCols(this, nFromCol, nToCol, nDestCol,
                                                   bAlreadyMoved)
               : FALSE;
}

void CGXGridCore::UpdateMoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow, UINT flags,
                                 BOOL bCreateHint)
{
    if (m_pMoveRowsColsImp != nullptr)
        m_pMoveRowsColsImp->UpdateMoveRows(this, nFromRow, nToRow, nDestRow, flags, bCreateHint);
}

void CGXGridCore::UpdateMoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol, UINT flags,
                                 BOOL bCreateHint)
{
    if (m_pMoveRowsColsImp != nullptr)
        m_pMoveRowsColsImp->UpdateMoveCols(this, nFromCol, nToCol, nDestCol, flags, bCreateHint);
}

// --- frozen rows and columns

BOOL CGXGridCore::SetFrozenRows(ROWCOL nFrozenRows, ROWCOL nHeaderRows, UINT flags, int ctCmd)
{
    const ROWCOL oldFrozen = GetFrozenRows();
    const ROWCOL oldHeader = GetHeaderRows();
    if (!StoreFrozenRows(nFrozenRows, nHeaderRows))
        return FALSE;
    UpdateFrozenRows(oldFrozen, oldHeader, flags, TRUE);
    if (RecordsUndo(ctCmd))
        AddCommand(m_pUndoImp->CreateSetFrozenRowsCmd(oldFrozen, oldHeader), ctCmd);
    return TRUE;
}

BOOL CGXGridCore::SetFrozenCols(ROWCOL nFrozenCols, ROWCOL nHeaderCols, UINT flags, int ctCmd)
{
    const ROWCOL oldFrozen = GetFrozenCols();
    const ROWCOL oldHeader = GetHeaderCols();
    if (!StoreFrozenCols(nFrozenCols, nHeaderCols))
        return FALSE;
    UpdateFrozenCols(oldFrozen, oldHeader, flags, TRUE);
    if (RecordsUndo(ctCmd))
        AddCommand(m_pUndoImp->CreateSetFrozenColsCmd(oldFrozen, oldHeader), ctCmd);
    return TRUE;
}

BOOL CGXGridCore::StoreFrozenRows(ROWCOL nFrozenRows, ROWCOL nHeaderRows)
{
    if (BlocksChanges(m_pParam, this))
        return FALSE;
    m_pParam->m_nFrozenRows = nFrozenRows;
    m_pParam->m_nHeaderRows = nHeaderRows;
    SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CGXGridCore::StoreFrozenCols(ROWCOL nFrozenCols, ROWCOL nHeaderCols)
{
    if (BlocksChanges(m_pParam, this))
        return FALSE;
    m_pParam->m_nFrozenCols = nFrozenCols;
    m_pParam->m_nHeaderCols = nHeaderCols;
    SetModifiedFlag(TRUE);
    return TRUE;
}

void CGXGridCore::UpdateFrozenRows(ROWCOL nOldFrozenRows, ROWCOL nOldHeaderRows, UINT flags,
                                   BOOL bCreateHint)
{
    m_nTopRow = std::max(m_nTopRow, GetFrozenRows() + 1);
    m_nLastVisibleRow = kNotComputed;
    RefreshCurrentCellControl();
    // Spans may not cross the border between frozen and scrolling rows.
    DeferMergeCellsUpdate(CGXRange().SetWholeRows(std::min(nOldFrozenRows, GetFrozenRows()),
                                                  std::max(nOldFrozenRows, GetFrozenRows()) + 1),
                          kNoLimit, kNoLimit);
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate)
        Redraw(flags, FALSE);
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateFrozenRows(this, nOldFrozenRows, nOldHeaderRows, flags);
}

void CGXGridCore::UpdateFrozenCols(ROWCOL nOldFrozenCols, ROWCOL nOldHeaderCols, UINT flags,
                                   BOOL bCreateHint)
{
    m_nLeftCol = std::max(m_nLeftCol, GetFrozenCols() + 1);
    m_nLastVisibleCol = kNotComputed;
    RefreshCurrentCellControl();
    const CGXRange changed = CGXRange().SetWholeCols(std::min(nOldFrozenCols, GetFrozenCols()),
                                                     std::max(nOldFrozenCols, GetFrozenCols()) + 1);
    DeferMergeCellsUpdate(changed, kNoLimit, kNoLimit);
    DeferFloatCellsUpdate(changed, kNoLimit);
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate)
        Redraw(flags, FALSE);
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateFrozenCols(this, nOldFrozenCols, nOldHeaderCols, flags);
}

// --- scroll origin

BOOL CGXGridCore::SetTopRow(ROWCOL nRow, UINT flags, BOOL /*bUpdate*/)
{
    nRow = std::clamp<ROWCOL>(nRow, 1, std::max<ROWCOL>(1, GetRowCount()));
    m_nLastVisibleRow = kNotComputed;
    if (m_bPrint) {
        m_nPrintTopRow = nRow;
        return TRUE;
    }
    nRow = std::max(nRow, GetFrozenRows() + 1);
    flags &= kGXUpdateMask;
    const BOOL locked = m_pParam != nullptr && m_pParam->m_bLockUpdate;
    // Smart redraw moves the pixels already drawn instead of repainting everything.
    if (!locked && (flags & (kGXUpdateNow | kGXUpdateScroll)) != 0 && m_pGridWnd != nullptr &&
        m_pGridWnd->GetSafeHwnd() != nullptr) {
        const ROWCOL top = m_nTopRow;
        if (nRow == top)
            return TRUE;
        const BOOL scrolled =
            nRow < top ? DoScroll(kGXUp, top - nRow) : DoScroll(kGXDown, nRow - top);
        if (flags & kGXUpdateNow)
            m_pGridWnd->UpdateWindow();
        return scrolled;
    }
    if (!CanChangeTopRow(nRow))
        return FALSE;
    m_nTopRow = nRow;
    if (flags != 0 && !locked) {
        RecalcScrollBars();
        if (m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr) {
            CRect rect;
            GetGridRect(&rect);
            m_pGridWnd->InvalidateRect(&rect, TRUE);
        }
    }
    OnTopRowChanged();
    return TRUE;
}

BOOL CGXGridCore::SetLeftCol(ROWCOL nCol, UINT flags, BOOL /*bUpdate*/)
{
    nCol = std::clamp<ROWCOL>(nCol, 1, std::max<ROWCOL>(1, GetColCount()));
    m_nLastVisibleCol = kNotComputed;
    if (m_bPrint) {
        m_nPrintLeftCol = nCol;
        return TRUE;
    }
    nCol = std::max(nCol, GetFrozenCols() + 1);
    flags &= kGXUpdateMask;
    const BOOL locked = m_pParam != nullptr && m_pParam->m_bLockUpdate;
    if (!locked && (flags & (kGXUpdateNow | kGXUpdateScroll)) != 0 && m_pGridWnd != nullptr &&
        m_pGridWnd->GetSafeHwnd() != nullptr) {
        const ROWCOL left = m_nLeftCol;
        if (nCol == left)
            return TRUE;
        const BOOL scrolled =
            nCol < left ? DoScroll(kGXLeft, left - nCol) : DoScroll(kGXRight, nCol - left);
        if (flags & kGXUpdateNow)
            m_pGridWnd->UpdateWindow();
        return scrolled;
    }
    if (!CanChangeLeftCol(nCol))
        return FALSE;
    m_nLeftCol = nCol;
    if (flags != 0 && !locked) {
        RecalcScrollBars();
        if (m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr) {
            CRect rect;
            GetGridRect(&rect);
            m_pGridWnd->InvalidateRect(&rect, TRUE);
        }
    }
    OnLeftColChanged();
    return TRUE;
}

// --- sizes

int CGXGridCore::GetFontHeight()
{
    return m_bPrint ? m_dyPrintHeight : m_dyHeight;
}

int CGXGridCore::GetFontWidth()
{
    return m_bPrint ? m_dxPrintWidth : m_dxWidth;
}

namespace {

// Deliberate: the factor 1000 / font size is truncated before it is applied, so a 13-pixel
// font gives 76 and 1200 units are 15 pixels; stored sizes depend on this rounding. A size of
// 0 counts as 1, and a font above 1000 pixels (255.75 pt at a large zoom) still has factor 1:
// a factor of 0 would store every size as 0 units and divide by zero reading them back.
int SizeFactor(int fontSize)
{
    return std::max(1, 1000 / std::max(1, fontSize));
}

} // namespace

int CGXGridCore::HeightToUnits(int nHeight)
{
    return nHeight * SizeFactor(GetFontHeight());
}

int CGXGridCore::WidthToUnits(int nWidth)
{
    return nWidth * SizeFactor(GetFontWidth());
}

int CGXGridCore::UnitsToHeight(int nUnits)
{
    return nUnits / SizeFactor(GetFontHeight());
}

int CGXGridCore::UnitsToWidth(int nUnits)
{
    return nUnits / SizeFactor(GetFontWidth());
}

int CGXGridCore::GetDefaultRowHeight()
{
    return m_pParam != nullptr ? UnitsToHeight(m_pParam->m_nDefaultRowHeight) : 0;
}

int CGXGridCore::GetDefaultColWidth()
{
    return m_pParam != nullptr ? UnitsToWidth(m_pParam->m_nDefaultColWidth) : 0;
}

int CGXGridCore::GetRowHeight(ROWCOL nRow)
{
    if (m_pParam == nullptr || IsRowHidden(nRow))
        return 0;
    LONG units = 0;
    int height = m_pParam->m_RowHeights.Lookup(nRow, units) ? UnitsToHeight(units)
                                                             : GetDefaultRowHeight();
    // Whether the window is shown is asked last: a paint asks every row's height, and rows
    // fit the grid.
    if (m_bLimitRowHeight && nRow > GetFrozenRows() && m_pGridWnd != nullptr &&
        m_pGridWnd->GetSafeHwnd() != nullptr) {
        CRect rect;
        GetGridRect(&rect);
        const int limit = rect.Height() - SumRowHeights(0, GetFrozenRows());
        if (height > limit && m_pGridWnd->IsWindowVisible())
            height = limit;
    }
    return height;
}

int CGXGridCore::GetColWidth(ROWCOL nCol)
{
    if (m_pParam == nullptr || IsColHidden(nCol))
        return 0;
    LONG units = 0;
    int width = m_pParam->m_ColWidths.Lookup(nCol, units) ? UnitsToWidth(units)
                                                           : GetDefaultColWidth();
    if (m_bLimitColWidth && nCol > GetFrozenCols() && m_pGridWnd != nullptr &&
        m_pGridWnd->GetSafeHwnd() != nullptr) {
        CRect rect;
        GetGridRect(&rect);
        const int limit = rect.Width() - SumColWidths(0, GetFrozenCols());
        if (width > limit && m_pGridWnd->IsWindowVisible())
            width = limit;
    }
    return width;
}

void CGXGridCore::GetRowHeights(ROWCOL nFromRow, ROWCOL nToRow, int* anHeights)
{
    const ROWCOL last = std::max(nFromRow, nToRow);
    for (ROWCOL row = nFromRow; row <= last; ++row)
        anHeights[row - nFromRow] = GetRowHeight(row);
}

void CGXGridCore::GetColWidths(ROWCOL nFromCol, ROWCOL nToCol, int* anWidths)
{
    const ROWCOL last = std::max(nFromCol, nToCol);
    for (ROWCOL col = nFromCol; col <= last; ++col)
        anWidths[col - nFromCol] = GetColWidth(col);
}

int CGXGridCore::SumRowHeights(ROWCOL nFromRow, ROWCOL nToRow, int nLimit)
{
    int sum = 0;
    for (ROWCOL row = nFromRow; row <= nToRow && (nLimit == 0 || sum <= nLimit); ++row) {
        sum += GetRowHeight(row);
        if (row == nToRow)
            break;    // nToRow may be the largest ROWCOL
    }
    return sum;
}

int CGXGridCore::SumColWidths(ROWCOL nFromCol, ROWCOL nToCol, int nLimit)
{
    int sum = 0;
    for (ROWCOL col = nFromCol; col <= nToCol && (nLimit == 0 || sum <= nLimit); ++col) {
        sum += GetColWidth(col);
        if (col == nToCol)
            break;
    }
    return sum;
}

BOOL CGXGridCore::StoreRowHeight(ROWCOL nRow, int nHeight)
{
    if (m_pParam == nullptr)
        return FALSE;
    if (nHeight < 0)
        m_pParam->m_RowHeights.RemoveKey(nRow);    // back to the default
    else
        m_pParam->m_RowHeights.SetAt(nRow, HeightToUnits(nHeight));
    SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CGXGridCore::StoreColWidth(ROWCOL nCol, int nWidth)
{
    if (m_pParam == nullptr)
        return FALSE;
    if (nWidth < 0)
        m_pParam->m_ColWidths.RemoveKey(nCol);
    else
        m_pParam->m_ColWidths.SetAt(nCol, WidthToUnits(nWidth));
    SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CGXGridCore::SetRowHeight(ROWCOL nFromRow, ROWCOL nToRow, int nHeight, int* anHeightArray,
                               UINT flags, int ctCmd)
{
    if (nToRow == 0)
        nToRow = nFromRow;
    if (nToRow < nFromRow)
        return FALSE;
    std::unique_ptr<int[]> old(new int[static_cast<size_t>(nToRow - nFromRow) + 1]);
    GetRowHeights(nFromRow, nToRow, old.get());
    BOOL changed = FALSE;
    {
        CGXLongOperation theOp;
        for (ROWCOL row = nFromRow; row <= nToRow; ++row) {
            const int height = anHeightArray != nullptr ? anHeightArray[row - nFromRow] : nHeight;
            changed |= StoreRowHeight(row, height);
            theOp.ShowProgress();
            if (row == nToRow)
                break;
        }
    }
    if (!changed)
        return FALSE;
    DeferFloatCellsUpdate(CGXRange().SetWholeRows(nFromRow, nToRow), kNoLimit);
    UpdateRowHeights(nFromRow, nToRow, old.get(), flags, TRUE);
    if (RecordsUndo(ctCmd)) {
        AddCommand(m_pUndoImp->CreateSetRowHeightCmd(nFromRow, nToRow, old.release()), ctCmd);
        if (ctCmd == kGXCmdUndo || ctCmd == kGXCmdRedo)
            SetCurrentCellAfterUndo(nFromRow, GetLeftCol(), TRUE);
    }
    return TRUE;
}

BOOL CGXGridCore::SetColWidth(ROWCOL nFromCol, ROWCOL nToCol, int nWidth, int* anWidthArray,
                              UINT flags, int ctCmd)
{
    if (nToCol == 0)
        nToCol = nFromCol;
    if (nToCol < nFromCol)
        return FALSE;
    std::unique_ptr<int[]> old(new int[static_cast<size_t>(nToCol - nFromCol) + 1]);
    GetColWidths(nFromCol, nToCol, old.get());
    BOOL changed = FALSE;
    {
        CGXLongOperation theOp;
        for (ROWCOL col = nFromCol; col <= nToCol; ++col) {
            const int width = anWidthArray != nullptr ? anWidthArray[col - nFromCol] : nWidth;
            changed |= StoreColWidth(col, width);
            theOp.ShowProgress();
            if (col == nToCol)
                break;
        }
    }
    if (!changed)
        return FALSE;
    DeferFloatCellsUpdate(CGXRange().SetWholeCols(nFromCol, nToCol), kNoLimit);
    UpdateColWidths(nFromCol, nToCol, old.get(), flags, TRUE);
    if (RecordsUndo(ctCmd)) {
        AddCommand(m_pUndoImp->CreateSetColWidthCmd(nFromCol, nToCol, old.release()), ctCmd);
        if (ctCmd == kGXCmdUndo || ctCmd == kGXCmdRedo)
            SetCurrentCellAfterUndo(GetTopRow(), nFromCol, TRUE);
    }
    return TRUE;
}

void CGXGridCore::UpdateRowHeights(ROWCOL nFromRow, ROWCOL nToRow, int* anOldHeights,
                                   UINT flags, BOOL bCreateHint)
{
    m_nLastVisibleRow = kNotComputed;
    // A row hidden under the edit stores it first.
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetRowHeight(nFromRow) == 0 && GetCurrentCell(row, col) && row >= nFromRow &&
        row <= nToRow)
        TransferCurrentCell(TRUE);
    // The size hint below tells the other views; a redraw hint as well would make every view
    // that follows the hint send one back.
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate) {
        if (m_pOptimizedUpdateImp != nullptr)
            m_pOptimizedUpdateImp->UpdateRowHeights(this, nFromRow, nToRow, anOldHeights,
                                                    flags & kGXUpdateMask);
        else
            Redraw(flags, FALSE);
    }
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateRowHeights(this, nFromRow, nToRow, anOldHeights, flags);
}

void CGXGridCore::UpdateColWidths(ROWCOL nFromCol, ROWCOL nToCol, int* anOldWidths,
                                  UINT flags, BOOL bCreateHint)
{
    m_nLastVisibleCol = kNotComputed;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetColWidth(nFromCol) == 0 && GetCurrentCell(row, col) && col >= nFromCol &&
        col <= nToCol)
        TransferCurrentCell(TRUE);
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate) {
        if (m_pOptimizedUpdateImp != nullptr)
            m_pOptimizedUpdateImp->UpdateColWidths(this, nFromCol, nToCol, anOldWidths,
                                                   flags & kGXUpdateMask);
        else
            Redraw(flags, FALSE);
    }
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateColWidths(this, nFromCol, nToCol, anOldWidths, flags);
}

BOOL CGXGridCore::StoreDefaultRowHeight(int nHeight)
{
    if (nHeight <= 0 || m_pParam == nullptr)
        return FALSE;
    m_pParam->m_nDefaultRowHeight = HeightToUnits(nHeight);
    SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CGXGridCore::StoreDefaultColWidth(int nWidth)
{
    if (nWidth <= 0 || m_pParam == nullptr)
        return FALSE;
    m_pParam->m_nDefaultColWidth = WidthToUnits(nWidth);
    SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CGXGridCore::SetDefaultRowHeight(int nHeight, UINT flags, int ctCmd)
{
    const int old = GetDefaultRowHeight();
    if (!StoreDefaultRowHeight(nHeight))
        return FALSE;
    DeferMergeCellsUpdate(CGXRange().SetWholeTable(), kNoLimit, kNoLimit);
    DeferFloatCellsUpdate(CGXRange().SetWholeTable(), kNoLimit);
    UpdateRowHeights(1, GetRowCount(), nullptr, flags, TRUE);
    if (RecordsUndo(ctCmd))
        AddCommand(m_pUndoImp->CreateSetDefaultRowHeightCmd(old), ctCmd);
    return TRUE;
}

BOOL CGXGridCore::SetDefaultColWidth(int nWidth, UINT flags, int ctCmd)
{
    const int old = GetDefaultColWidth();
    if (!StoreDefaultColWidth(nWidth))
        return FALSE;
    DeferMergeCellsUpdate(CGXRange().SetWholeTable(), kNoLimit, kNoLimit);
    DeferFloatCellsUpdate(CGXRange().SetWholeTable(), kNoLimit);
    UpdateColWidths(1, GetColCount(), nullptr, flags, TRUE);
    if (RecordsUndo(ctCmd))
        AddCommand(m_pUndoImp->CreateSetDefaultColWidthCmd(old), ctCmd);
    return TRUE;
}

// --- zoom and text metrics

int CGXGridCore::GetZoom()
{
    if (m_bPrint || m_pParam == nullptr || m_pParam->m_bDisableZoom)
        return 100;
    return m_nZoom;
}

BOOL CGXGridCore::SetZoom(int nZoom, UINT flags)
{
    const int old = GetZoom();
    if (!StoreZoom(nZoom, TRUE))
        return FALSE;
    UpdateZoom(old, flags, TRUE);
    return TRUE;
}

BOOL CGXGridCore::StoreZoom(int nZoom, BOOL bCreateHint)
{
    m_nZoom = nZoom;
    if (CGXProperties* properties = GetParamProperties())
        properties->SetLastZoom(nZoom);
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintStoreZoom(this, nZoom);
    return TRUE;
}

void CGXGridCore::UpdateZoom(int nOldZoom, UINT flags, BOOL bCreateHint)
{
    FreeGdiCache();
    ComputeTextMetrics(m_dxWidth, m_dyHeight);
    m_nLastVisibleRow = m_nLastVisibleCol = kNotComputed;
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate && GetZoom() != nOldZoom)
        Redraw(flags, FALSE);
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateZoom(this, nOldZoom, flags);
}

void CGXGridCore::GetFontMetrics(CDC* pDC, int& dxWidth, int& dyHeight)
{
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    dyHeight = tm.tmHeight + tm.tmExternalLeading;
    // Deliberate: the "fixed pitch" bit is set for variable-pitch fonts, which get half as much
    // again as their average width.
    const int variable = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0 ? 1 : 0;
    dxWidth = ((variable | 2) * tm.tmAveCharWidth) / 2;
}

void CGXGridCore::ComputeTextMetrics(int& dxWidth, int& dyHeight)
{
    CGXStylesMap* stylesMap = GetParamStylesMap();
    if (stylesMap == nullptr)
        return;
    CGXStyle* standard = nullptr;
    if (!stylesMap->FindBaseStyle(stylesMap->m_wStyleStandard, standard) || standard == nullptr)
        return;
    if (!standard->GetIncludeFont()) {
        dxWidth = 10;
        dyHeight = 15;
        return;
    }
    if (m_pGridWnd == nullptr || m_pGridWnd->GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(m_pGridWnd);
    PrepareDC(&dc);
    CFont* old = GetFontForStyle(&dc, *standard, nullptr);
    GetFontMetrics(&dc, dxWidth, dyHeight);
    if (old != nullptr)
        dc.SelectObject(old);
}

// --- the font cache

CFont* CGXGridCore::LookupFont(const CGXFont& font)
{
    // The cache-reference bit is not part of the description.
    const GXBYTE8 key{font.GetDescWord(0) & ~DWORD{1}, font.GetDescWord(1)};
    void* cached = nullptr;
    if (m_fontCache.Lookup(key, cached) && cached != nullptr &&
        static_cast<CFont*>(cached)->GetSafeHandle() != nullptr)
        return static_cast<CFont*>(cached);
    auto* made = static_cast<CFont*>(cached);
    if (made == nullptr)
        made = new CFont;
    m_fontCache.SetAt(key, made);
    return made->CreateFontIndirect(&font.GetLogFont()) ? made : nullptr;
}

CFont* CGXGridCore::GetZoomedFont(CDC* pDC, const CGXFont& font)
{
    const int zoom = GetZoom();
    const DWORD key[2] = {font.GetDescWord(0) & ~DWORD{1}, font.GetDescWord(1)};
    // The cells of a column mostly share one font: the last answer is tried first.
    CFont* cached = nullptr;
    if (m_pLastFont != nullptr && key[0] == m_lastFontKey[0] && key[1] == m_lastFontKey[1] &&
        zoom == m_nLastFontZoom) {
        cached = m_pLastFont;
    } else {
        if (zoom != 100 && font.GetIncludeSize()) {
            CGXFont zoomed(font);
            zoomed.SetSize(zoomed.GetSize() * zoom / 100.0);
            cached = LookupFont(zoomed);
        } else {
            // Unzoomed, the description is the key itself: no copy of the font.
            cached = LookupFont(font);
        }
        m_pLastFont = cached;
        m_lastFontKey[0] = key[0];
        m_lastFontKey[1] = key[1];
        m_nLastFontZoom = zoom;
    }
    if (cached == nullptr)
        return nullptr;
    // The cells of a column find their font selected already: selecting it again would give
    // it back as the old one, so it is given back without the selecting.
    if (::GetCurrentObject(pDC->m_hDC, OBJ_FONT) == cached->m_hObject)
        return cached;
    return pDC->SelectObject(cached);
}

CFont* CGXGridCore::GetFontForStyle(CDC* pDC, const CGXStyle& style, const CGXStyle* pOldStyle)
{
    // The styles' own fonts, not copies: a copy takes and drops a reference in the font table.
    const CGXFont* font = style.GetFontPtr();
    if (pOldStyle != nullptr) {
        const CGXFont* old = pOldStyle->GetFontPtr();
        if (!style.GetIncludeFont() ||
            (pOldStyle->GetIncludeFont() &&
             (font != nullptr && old != nullptr ? *font == *old
                                                : style.GetFont() == pOldStyle->GetFont())))
            return nullptr;
    }
    // Deliberately a copy: looking a font up takes a font-table reference, which the style's
    // own font would keep, and every style then copied from it would take and drop one more.
    return GetZoomedFont(pDC, font != nullptr ? *font : CGXFont());
}

CFont* CGXGridCore::LoadFont(CDC* pDC, const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    if (!style.GetIncludeFont() && pStandardStyle != nullptr)
        return GetFontForStyle(pDC, *pStandardStyle, nullptr);
    return GetFontForStyle(pDC, style, nullptr);
}
