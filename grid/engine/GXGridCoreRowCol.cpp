#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractGridUpdateHintImp.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXSelectionFrameLock.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/ObArray.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/Wnd.h"

#include <algorithm>
#include <vector>

// Structural changes of rows and columns. Current-cell moves, inverse undo commands and the
// hint to other views come with the parts that build them; each place says so.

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
        return RemoveRows(nRows + 1, old, flags, 0);
    if (nRows > old)
        return InsertRows(old + 1, nRows - old, nullptr, nullptr, nullptr, 0, flags, 0);
    return TRUE;
}

BOOL CGXGridCore::SetColCount(ROWCOL nCols, UINT flags)
{
    const ROWCOL old = GetColCount();
    if (nCols < old)
        return RemoveCols(nCols + 1, old, flags, 0);
    if (nCols > old)
        return InsertCols(old + 1, nCols - old, nullptr, nullptr, nullptr, 0, flags, 0);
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
    // TODO(grid engine issue, part 3): hand an edited current cell beyond the new count on.
    // TODO(grid engine issue, part 2): invalidate below the old last row.
    m_nLastVisibleRow = kNotComputed;
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate && (flags & 7) != 0)
        RecalcScrollBars(FALSE, FALSE);
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateRowCount(this, nOldRows, flags);
}

void CGXGridCore::UpdateColCount(ROWCOL nOldCols, UINT flags, BOOL bCreateHint)
{
    m_nLastVisibleCol = kNotComputed;
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate && (flags & 7) != 0)
        RecalcScrollBars(FALSE, FALSE);
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateColCount(this, nOldCols, flags);
}

// --- inserting and removing

// The numbering moved under the remembered range: forget it, and let the selection frame
// follow the last selected range.
void CGXGridCore::ForgetLastRange()
{
    m_lastRange = CGXRange();
    if (m_pParam != nullptr && !m_pParam->m_SelRects.IsEmpty())
        DrawSelectionFrame(nullptr, FALSE, m_pParam->m_SelRects.GetTail());
}

BOOL CGXGridCore::InsertRows(ROWCOL nRow, ROWCOL nCount, int* anHeightArray,
                             CObArray* pCellsArray, CObArray* pRowsArray, ROWCOL nColCount,
                             UINT flags, int ctCmd)
{
    CGXLongOperation theOp;
    if (!SaveCurrentCell(TRUE))
        return FALSE;
    CGXSelectionFrameLock frameLock(this);
    if (ctCmd == 0)
        BeginTrans("");    // the library carries no texts for these transactions
    const BOOL undoOn = m_pParam != nullptr && m_pParam->m_bUndoEnabled && ctCmd != 1;
    const BOOL oldDataUndo = EnableDataUndoInfo(undoOn);
    const BOOL stored = StoreInsertRows(nRow, nCount, FALSE);
    EnableDataUndoInfo(oldDataUndo);
    if (stored) {
        for (ROWCOL i = 0; anHeightArray != nullptr && i < nCount; ++i)
            StoreRowHeight(nRow + i, anHeightArray[i]);
        if (pCellsArray != nullptr) {
            INT_PTR index = 0;
            for (ROWCOL i = 0; i < nCount; ++i) {
                for (ROWCOL col = 0; col < nColCount && index < pCellsArray->GetSize(); ++col) {
                    StoreCellStyle(nRow + i, col,
                                   static_cast<const CGXStyle*>(pCellsArray->GetAt(index++)),
                                   2, m_nDefaultStoredValueMode);
                    theOp.ShowProgress();
                }
            }
        }
        for (INT_PTR i = 0; pRowsArray != nullptr && i < pRowsArray->GetSize() &&
                            static_cast<ROWCOL>(i) < nCount; ++i) {
            StoreCellStyle(nRow + static_cast<ROWCOL>(i), 0,
                           static_cast<const CGXStyle*>(pRowsArray->GetAt(i)), 2, -1);
            theOp.ShowProgress();
        }
        UpdateInsertRows(nRow, nCount, flags, TRUE);
        // TODO(grid engine issue): record the inverse command once the command factory has
        // its row and column commands.
    } else {
        DiscardDataUndoInfo();
    }
    if (ctCmd == 0)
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
    if (ctCmd == 0)
        BeginTrans("");    // the library carries no texts for these transactions
    const BOOL undoOn = m_pParam != nullptr && m_pParam->m_bUndoEnabled && ctCmd != 1;
    const BOOL oldDataUndo = EnableDataUndoInfo(undoOn);
    const BOOL stored = StoreInsertCols(nCol, nCount, FALSE);
    EnableDataUndoInfo(oldDataUndo);
    if (stored) {
        for (ROWCOL i = 0; anWidthArray != nullptr && i < nCount; ++i)
            StoreColWidth(nCol + i, anWidthArray[i]);
        if (pCellsArray != nullptr) {
            INT_PTR index = 0;
            for (ROWCOL i = 0; i < nCount; ++i) {
                for (ROWCOL row = 0; row < nRowCount && index < pCellsArray->GetSize(); ++row) {
                    StoreCellStyle(row, nCol + i,
                                   static_cast<const CGXStyle*>(pCellsArray->GetAt(index++)),
                                   2, m_nDefaultStoredValueMode);
                    theOp.ShowProgress();
                }
            }
        }
        for (INT_PTR i = 0; pColsArray != nullptr && i < pColsArray->GetSize() &&
                            static_cast<ROWCOL>(i) < nCount; ++i) {
            StoreCellStyle(0, nCol + static_cast<ROWCOL>(i),
                           static_cast<const CGXStyle*>(pColsArray->GetAt(i)), 2, -1);
            theOp.ShowProgress();
        }
        UpdateInsertCols(nCol, nCount, flags, TRUE);
        // TODO(grid engine issue): record the inverse command (see InsertRows).
    } else {
        DiscardDataUndoInfo();
    }
    if (ctCmd == 0)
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
    // TODO(grid engine issue): the hidden-rows, span-pool and merged-cell shifts once their
    // features take structural changes.
    m_pParam->m_RowHeights.InsertKeys(nRow, nCount);
    m_pParam->m_SelRects.InsertRows(nRow, nCount);
    m_pParam->m_CoveredCellsList.InsertRows(nRow, nCount);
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
    m_pParam->m_ColWidths.InsertKeys(nCol, nCount);
    m_pParam->m_SelRects.InsertCols(nCol, nCount);
    m_pParam->m_CoveredCellsList.InsertCols(nCol, nCount);
    return TRUE;
}

void CGXGridCore::UpdateInsertRows(ROWCOL nRow, ROWCOL nCount, UINT flags, BOOL bCreateHint)
{
    // TODO(grid engine issue, part 3): move a current cell at or below the new rows down.
    m_nLastVisibleRow = kNotComputed;
    if (m_nTopRow == GetFrozenRows())
        ++m_nTopRow;
    ForgetLastRange();
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate) {
        Redraw(flags, FALSE);
        if ((flags & 6) != 0)
            RecalcScrollBars();
    }
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateInsertRows(this, nRow, nCount, flags);
}

void CGXGridCore::UpdateInsertCols(ROWCOL nCol, ROWCOL nCount, UINT flags, BOOL bCreateHint)
{
    m_nLastVisibleCol = kNotComputed;
    if (m_nLeftCol == GetFrozenCols())
        ++m_nLeftCol;
    ForgetLastRange();
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate) {
        Redraw(flags, FALSE);
        if ((flags & 6) != 0)
            RecalcScrollBars();
    }
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateInsertCols(this, nCol, nCount, flags);
}

BOOL CGXGridCore::RemoveRows(ROWCOL nFromRow, ROWCOL nToRow, UINT flags, int ctCmd)
{
    if (!SaveCurrentCell(TRUE))
        return FALSE;
    CGXSelectionFrameLock frameLock(this);
    CGXLongOperation theOp;
    if (ctCmd == 0)
        BeginTrans("");    // the library carries no texts for these transactions
    const BOOL undoOn = m_pParam != nullptr && m_pParam->m_bUndoEnabled && ctCmd != 1;
    const BOOL oldDataUndo = EnableDataUndoInfo(undoOn);
    const BOOL stored = StoreRemoveRows(nFromRow, nToRow, FALSE);
    EnableDataUndoInfo(oldDataUndo);
    if (stored) {
        UpdateRemoveRows(nFromRow, nToRow, nullptr, flags, TRUE);
        // TODO(grid engine issue): collect the rows' styles and record the inverse command.
        DiscardDataUndoInfo();
        SelectRange(nullptr, 0, 0, 0, 0);
        RefreshUpdatedCells(FALSE, nullptr, TRUE);
    } else {
        DiscardDataUndoInfo();
    }
    if (ctCmd == 0)
        CommitTrans();
    // Deliberate: TRUE whether or not the store took the change, as the design has it.
    return TRUE;
}

BOOL CGXGridCore::RemoveCols(ROWCOL nFromCol, ROWCOL nToCol, UINT flags, int ctCmd)
{
    if (!SaveCurrentCell(TRUE))
        return FALSE;
    CGXSelectionFrameLock frameLock(this);
    CGXLongOperation theOp;
    if (ctCmd == 0)
        BeginTrans("");    // the library carries no texts for these transactions
    const BOOL undoOn = m_pParam != nullptr && m_pParam->m_bUndoEnabled && ctCmd != 1;
    const BOOL oldDataUndo = EnableDataUndoInfo(undoOn);
    const BOOL stored = StoreRemoveCols(nFromCol, nToCol, FALSE);
    EnableDataUndoInfo(oldDataUndo);
    if (stored) {
        UpdateRemoveCols(nFromCol, nToCol, nullptr, flags, TRUE);
        DiscardDataUndoInfo();
        SelectRange(nullptr, 0, 0, 0, 0);
        RefreshUpdatedCells(FALSE, nullptr, TRUE);
    } else {
        DiscardDataUndoInfo();
    }
    if (ctCmd == 0)
        CommitTrans();
    return TRUE;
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
    m_pParam->m_RowHeights.RemoveKeys(nFromRow, nToRow);
    const ROWCOL rows = GetRowCount();
    m_pParam->m_SelRects.RemoveRows(nFromRow, nToRow, rows);
    m_pParam->m_CoveredCellsList.RemoveRows(nFromRow, nToRow, rows);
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
    m_pParam->m_ColWidths.RemoveKeys(nFromCol, nToCol);
    const ROWCOL cols = GetColCount();
    m_pParam->m_SelRects.RemoveCols(nFromCol, nToCol, cols);
    m_pParam->m_CoveredCellsList.RemoveCols(nFromCol, nToCol, cols);
    return TRUE;
}

void CGXGridCore::UpdateRemoveRows(ROWCOL nFromRow, ROWCOL nToRow, int* anOldHeights,
                                   UINT flags, BOOL bCreateHint)
{
    // TODO(grid engine issue, part 3): clear or move up the current cell.
    m_nLastVisibleRow = kNotComputed;
    ForgetLastRange();
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate) {
        Redraw(flags, FALSE);
        if ((flags & 7) != 0)
            RecalcScrollBars((flags & 2) == 0);
    }
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateRemoveRows(this, nFromRow, nToRow, anOldHeights, flags);
}

void CGXGridCore::UpdateRemoveCols(ROWCOL nFromCol, ROWCOL nToCol, int* anOldWidths,
                                   UINT flags, BOOL bCreateHint)
{
    m_nLastVisibleCol = kNotComputed;
    ForgetLastRange();
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate) {
        Redraw(flags, FALSE);
        if ((flags & 7) != 0)
            RecalcScrollBars((flags & 2) == 0);
    }
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateRemoveCols(this, nFromCol, nToCol, anOldWidths, flags);
}

BOOL CGXGridCore::MoveRows(ROWCOL, ROWCOL, ROWCOL, UINT, int) { return FALSE; }
BOOL CGXGridCore::MoveCols(ROWCOL, ROWCOL, ROWCOL, UINT, int) { return FALSE; }
BOOL CGXGridCore::StoreMoveRows(ROWCOL, ROWCOL, ROWCOL) { return FALSE; }
BOOL CGXGridCore::StoreMoveCols(ROWCOL, ROWCOL, ROWCOL) { return FALSE; }
void CGXGridCore::UpdateMoveRows(ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) {}
void CGXGridCore::UpdateMoveCols(ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) {}

// --- frozen rows and columns

BOOL CGXGridCore::SetFrozenRows(ROWCOL nFrozenRows, ROWCOL nHeaderRows, UINT flags, int)
{
    const ROWCOL oldFrozen = GetFrozenRows();
    const ROWCOL oldHeader = GetHeaderRows();
    if (!StoreFrozenRows(nFrozenRows, nHeaderRows))
        return FALSE;
    UpdateFrozenRows(oldFrozen, oldHeader, flags, TRUE);
    return TRUE;
}

BOOL CGXGridCore::SetFrozenCols(ROWCOL nFrozenCols, ROWCOL nHeaderCols, UINT flags, int)
{
    const ROWCOL oldFrozen = GetFrozenCols();
    const ROWCOL oldHeader = GetHeaderCols();
    if (!StoreFrozenCols(nFrozenCols, nHeaderCols))
        return FALSE;
    UpdateFrozenCols(oldFrozen, oldHeader, flags, TRUE);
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
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate)
        Redraw(flags, FALSE);
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateFrozenCols(this, nOldFrozenCols, nOldHeaderCols, flags);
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

// Deliberate: the factor 1000 / font size is truncated before it is applied, so a 13-pixel
// font gives 76 and 1200 units are 15 pixels; stored sizes depend on this rounding.
int CGXGridCore::HeightToUnits(int nHeight)
{
    return nHeight * (1000 / std::max(1, GetFontHeight()));
}

int CGXGridCore::WidthToUnits(int nWidth)
{
    return nWidth * (1000 / std::max(1, GetFontWidth()));
}

int CGXGridCore::UnitsToHeight(int nUnits)
{
    // A font taller than 1000 pixels would make the factor 0.
    return nUnits / std::max(1, 1000 / std::max(1, GetFontHeight()));
}

int CGXGridCore::UnitsToWidth(int nUnits)
{
    return nUnits / std::max(1, 1000 / std::max(1, GetFontWidth()));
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
    if (m_bLimitRowHeight && nRow > GetFrozenRows() && m_pGridWnd != nullptr &&
        m_pGridWnd->GetSafeHwnd() != nullptr && m_pGridWnd->IsWindowVisible()) {
        CRect rect;
        GetGridRect(&rect);
        const int limit = rect.Height() - SumRowHeights(0, GetFrozenRows());
        height = std::min(height, limit);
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
        m_pGridWnd->GetSafeHwnd() != nullptr && m_pGridWnd->IsWindowVisible()) {
        CRect rect;
        GetGridRect(&rect);
        const int limit = rect.Width() - SumColWidths(0, GetFrozenCols());
        width = std::min(width, limit);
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
                               UINT flags, int)
{
    if (nToRow == 0)
        nToRow = nFromRow;
    if (nToRow < nFromRow)
        return FALSE;
    std::vector<int> old(static_cast<size_t>(nToRow - nFromRow) + 1);
    GetRowHeights(nFromRow, nToRow, old.data());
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
    UpdateRowHeights(nFromRow, nToRow, old.data(), flags, TRUE);
    // TODO(grid engine issue): record the set-row-height command with the old heights.
    return TRUE;
}

BOOL CGXGridCore::SetColWidth(ROWCOL nFromCol, ROWCOL nToCol, int nWidth, int* anWidthArray,
                              UINT flags, int)
{
    if (nToCol == 0)
        nToCol = nFromCol;
    if (nToCol < nFromCol)
        return FALSE;
    std::vector<int> old(static_cast<size_t>(nToCol - nFromCol) + 1);
    GetColWidths(nFromCol, nToCol, old.data());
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
    UpdateColWidths(nFromCol, nToCol, old.data(), flags, TRUE);
    return TRUE;
}

void CGXGridCore::UpdateRowHeights(ROWCOL nFromRow, ROWCOL nToRow, int* anOldHeights,
                                   UINT flags, BOOL bCreateHint)
{
    // TODO(grid engine issue, part 3): store the edit of a current cell whose row vanished.
    m_nLastVisibleRow = kNotComputed;
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate)
        Redraw(flags, TRUE);
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateRowHeights(this, nFromRow, nToRow, anOldHeights, flags);
}

void CGXGridCore::UpdateColWidths(ROWCOL nFromCol, ROWCOL nToCol, int* anOldWidths,
                                  UINT flags, BOOL bCreateHint)
{
    m_nLastVisibleCol = kNotComputed;
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate)
        Redraw(flags, TRUE);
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

BOOL CGXGridCore::SetDefaultRowHeight(int nHeight, UINT flags, int)
{
    if (!StoreDefaultRowHeight(nHeight))
        return FALSE;
    UpdateRowHeights(1, GetRowCount(), nullptr, flags, TRUE);
    return TRUE;
}

BOOL CGXGridCore::SetDefaultColWidth(int nWidth, UINT flags, int)
{
    if (!StoreDefaultColWidth(nWidth))
        return FALSE;
    UpdateColWidths(1, GetColCount(), nullptr, flags, TRUE);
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
    // TODO(grid engine issue, part 2): take the font from the grid's font cache.
    LOGFONT lf{};
    standard->GetFont().GetZoomedLogFont(&lf, GetZoom());
    CFont font;
    if (!font.CreateFontIndirect(&lf))
        return;
    CClientDC dc(m_pGridWnd);
    PrepareDC(&dc);
    CFont* old = dc.SelectObject(&font);
    GetFontMetrics(&dc, dxWidth, dyHeight);
    dc.SelectObject(old);
}
