/*
 * Changes the counts, sizes, frozen parts, scroll origin and zoom of a grid, and supplies the
 * fonts and text metrics that sizes are measured by. Most changes run in layers: a Set, Insert or
 * Remove method reads the old state, a Store method changes the data without drawing, and an
 * Update method adjusts the screen and tells other views. An undo command built from the old state
 * comes last. The bodies call back through the grid's own methods, so a class that overrides one
 * layer takes part in the others. Sizes are stored in units relative to the font, so the metrics
 * must be up to date before pixels are asked for.
 */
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
    // A missing parameter object counts as blocked, so callers may use the pointer without another
    // test once this returns FALSE. A read-only grid still accepts changes while m_bLockReadOnly
    // is off.
    return param == nullptr || (param->m_bLockReadOnly && grid->IsReadOnly());
}

} // namespace

// Each operation on rows has a column twin that differs only in names: its body is written
// once, in row terms, over an axis, and both public names run it. A "line" is a row on the row
// axis and a column on the column axis; "across" is the other direction. The axis is a template
// argument, not a flag: heights are asked row by row while painting and scrolling, and a fixed
// axis costs nothing there.
template <bool kRows>
class CGXGridCoreAxis
{
public:
    using Other = CGXGridCoreAxis<!kRows>;

    // --- what the grid answers along the axis (its overridable operations, where it has them)
    static ROWCOL Count(CGXGridCore& g) { return kRows ? g.GetRowCount() : g.GetColCount(); }
    static ROWCOL Frozen(CGXGridCore& g) { return kRows ? g.GetFrozenRows() : g.GetFrozenCols(); }
    static ROWCOL Headers(CGXGridCore& g) { return kRows ? g.GetHeaderRows() : g.GetHeaderCols(); }
    // Gives the stored member itself, for reading and writing, while ShownTop below asks the
    // grid's getter. Code that moves the scroll origin has to use this one.
    static ROWCOL& Top(CGXGridCore& g) { return kRows ? g.m_nTopRow : g.m_nLeftCol; }
    static ROWCOL ShownTop(const CGXGridCore& g) { return kRows ? g.GetTopRow() : g.GetLeftCol(); }
    static ROWCOL& PrintTop(CGXGridCore& g)
    {
        return kRows ? g.m_nPrintTopRow : g.m_nPrintLeftCol;
    }
    // Writing kNotComputed through this reference makes GetLastVisibleRow or GetLastVisibleCol
    // work out its answer again. The Update methods do so whenever counts, sizes or the origin
    // have changed.
    static ROWCOL& LastVisible(CGXGridCore& g)
    {
        return kRows ? g.m_nLastVisibleRow : g.m_nLastVisibleCol;
    }
    // Reads the stored position without asking whether a current cell exists; the caller has to
    // know that it is valid.
    static ROWCOL Current(const CGXGridCore& g)
    {
        return kRows ? g.m_nCurrentRow : g.m_nCurrentCol;
    }
    static ROWCOL& StoredFrozen(CGXGridParam& p)
    {
        return kRows ? p.m_nFrozenRows : p.m_nFrozenCols;
    }
    static ROWCOL& StoredHeaders(CGXGridParam& p)
    {
        return kRows ? p.m_nHeaderRows : p.m_nHeaderCols;
    }
    // A cell as line and across, and back.
    static ROWCOL LineOf(ROWCOL row, ROWCOL col) { return kRows ? row : col; }
    static ROWCOL AcrossOf(ROWCOL row, ROWCOL col) { return kRows ? col : row; }
    static ROWCOL RowOf(ROWCOL line, ROWCOL across) { return kRows ? line : across; }
    static ROWCOL ColOf(ROWCOL line, ROWCOL across) { return kRows ? across : line; }
    static CGXRange Whole(ROWCOL first, ROWCOL last)
    {
        return kRows ? CGXRange().SetWholeRows(first, last) : CGXRange().SetWholeCols(first, last);
    }

    // Holds sizes in units, not pixels, and only for lines that were given a size of their own;
    // the others use the default.
    static CGXMapDWordToLong& SizeMap(CGXGridParam& p)
    {
        return kRows ? p.m_RowHeights : p.m_ColWidths;
    }
    static int& DefaultUnits(CGXGridParam& p)
    {
        return kRows ? p.m_nDefaultRowHeight : p.m_nDefaultColWidth;
    }
    static int ToUnits(CGXGridCore& g, int n)
    {
        return kRows ? g.HeightToUnits(n) : g.WidthToUnits(n);
    }
    static int FromUnits(CGXGridCore& g, int n)
    {
        return kRows ? g.UnitsToHeight(n) : g.UnitsToWidth(n);
    }
    static BOOL LimitsSize(const CGXGridCore& g)
    {
        return kRows ? g.m_bLimitRowHeight : g.m_bLimitColWidth;
    }
    static int Extent(const CRect& rect) { return kRows ? rect.Height() : rect.Width(); }
    static BOOL Hidden(CGXGridCore& g, ROWCOL n)
    {
        return kRows ? g.IsRowHidden(n) : g.IsColHidden(n);
    }
    // Goes through the grid's public method and not straight to the body below, so a size supplied
    // by an override counts in sums and saved sizes too.
    static int Size(CGXGridCore& g, ROWCOL n)
    {
        return kRows ? g.GetRowHeight(n) : g.GetColWidth(n);
    }
    static int DefaultSize(CGXGridCore& g)
    {
        return kRows ? g.GetDefaultRowHeight() : g.GetDefaultColWidth();
    }
    static int SumSizes(CGXGridCore& g, ROWCOL first, ROWCOL last)
    {
        return kRows ? g.SumRowHeights(first, last) : g.SumColWidths(first, last);
    }
    static void Sizes(CGXGridCore& g, ROWCOL first, ROWCOL last, int* sizes)
    {
        kRows ? g.GetRowHeights(first, last, sizes) : g.GetColWidths(first, last, sizes);
    }
    static BOOL StoreSize(CGXGridCore& g, ROWCOL n, int size)
    {
        return kRows ? g.StoreRowHeight(n, size) : g.StoreColWidth(n, size);
    }
    static BOOL StoreDefaultSize(CGXGridCore& g, int size)
    {
        return kRows ? g.StoreDefaultRowHeight(size) : g.StoreDefaultColWidth(size);
    }
    static void UpdateSizes(CGXGridCore& g, ROWCOL first, ROWCOL last, int* old, UINT flags)
    {
        kRows ? g.UpdateRowHeights(first, last, old, flags, TRUE)
              : g.UpdateColWidths(first, last, old, flags, TRUE);
    }
    // A plain insertion without heights or styles, run as a new command, so it can be undone like
    // one the user makes.
    static BOOL Insert(CGXGridCore& g, ROWCOL first, ROWCOL count, UINT flags)
    {
        return kRows ? g.InsertRows(first, count, nullptr, nullptr, nullptr, 0, flags, kGXCmdDo)
                     : g.InsertCols(first, count, nullptr, nullptr, nullptr, 0, flags, kGXCmdDo);
    }
    static BOOL Remove(CGXGridCore& g, ROWCOL first, ROWCOL last, UINT flags)
    {
        return kRows ? g.RemoveRows(first, last, flags, kGXCmdDo)
                     : g.RemoveCols(first, last, flags, kGXCmdDo);
    }
    // Passes FALSE for force: if the data store refuses, the insertion fails as a whole.
    static BOOL StoreInsert(CGXGridCore& g, ROWCOL first, ROWCOL count)
    {
        return kRows ? g.StoreInsertRows(first, count, FALSE)
                     : g.StoreInsertCols(first, count, FALSE);
    }
    static void UpdateInsert(CGXGridCore& g, ROWCOL first, ROWCOL count, UINT flags)
    {
        kRows ? g.UpdateInsertRows(first, count, flags, TRUE)
              : g.UpdateInsertCols(first, count, flags, TRUE);
    }
    static BOOL StoreRemove(CGXGridCore& g, ROWCOL first, ROWCOL last)
    {
        return kRows ? g.StoreRemoveRows(first, last, FALSE)
                     : g.StoreRemoveCols(first, last, FALSE);
    }
    static void UpdateRemove(CGXGridCore& g, ROWCOL first, ROWCOL last, int* old, UINT flags)
    {
        kRows ? g.UpdateRemoveRows(first, last, old, flags, TRUE)
              : g.UpdateRemoveCols(first, last, old, flags, TRUE);
    }
    static BOOL StoreFrozen(CGXGridCore& g, ROWCOL frozen, ROWCOL headers)
    {
        return kRows ? g.StoreFrozenRows(frozen, headers) : g.StoreFrozenCols(frozen, headers);
    }
    static void UpdateFrozen(CGXGridCore& g, ROWCOL oldFrozen, ROWCOL oldHeaders, UINT flags)
    {
        kRows ? g.UpdateFrozenRows(oldFrozen, oldHeaders, flags, TRUE)
              : g.UpdateFrozenCols(oldFrozen, oldHeaders, flags, TRUE);
    }

    // --- the bodies, named after the row operation each implements
    static BOOL SetRowCount(CGXGridCore& g, ROWCOL nRows, UINT flags);
    static BOOL StoreRowCount(CGXGridCore& g, ROWCOL nRows);
    static void UpdateRowCount(CGXGridCore& g, ROWCOL nOldRows, UINT flags, BOOL bCreateHint);
    static BOOL InsertRows(CGXGridCore& g, ROWCOL nRow, ROWCOL nCount, int* anHeightArray,
                           CObArray* pCellsArray, CObArray* pRowsArray, ROWCOL nColCount,
                           UINT flags, int ctCmd);
    static BOOL StoreInsertRows(CGXGridCore& g, ROWCOL nRow, ROWCOL nCount, BOOL bForce);
    static void UpdateInsertRows(CGXGridCore& g, ROWCOL nRow, ROWCOL nCount, UINT flags,
                                 BOOL bCreateHint);
    static BOOL RemoveRows(CGXGridCore& g, ROWCOL nFromRow, ROWCOL nToRow, UINT flags,
                           int ctCmd);
    static BOOL StoreRemoveRows(CGXGridCore& g, ROWCOL nFromRow, ROWCOL nToRow, BOOL bForce);
    static void UpdateRemoveRows(CGXGridCore& g, ROWCOL nFromRow, ROWCOL nToRow,
                                 int* anOldHeights, UINT flags, BOOL bCreateHint);
    static BOOL SetFrozenRows(CGXGridCore& g, ROWCOL nFrozenRows, ROWCOL nHeaderRows,
                              UINT flags, int ctCmd);
    static BOOL StoreFrozenRows(CGXGridCore& g, ROWCOL nFrozenRows, ROWCOL nHeaderRows);
    static void UpdateFrozenRows(CGXGridCore& g, ROWCOL nOldFrozenRows, ROWCOL nOldHeaderRows,
                                 UINT flags, BOOL bCreateHint);
    static BOOL SetTopRow(CGXGridCore& g, ROWCOL nRow, UINT flags);
    static int GetDefaultRowHeight(CGXGridCore& g);
    static int GetRowHeight(CGXGridCore& g, ROWCOL nRow);
    static void GetRowHeights(CGXGridCore& g, ROWCOL nFromRow, ROWCOL nToRow, int* anHeights);
    static int SumRowHeights(CGXGridCore& g, ROWCOL nFromRow, ROWCOL nToRow, int nLimit);
    static BOOL StoreRowHeight(CGXGridCore& g, ROWCOL nRow, int nHeight);
    static BOOL SetRowHeight(CGXGridCore& g, ROWCOL nFromRow, ROWCOL nToRow, int nHeight,
                             int* anHeightArray, UINT flags, int ctCmd);
    static void UpdateRowHeights(CGXGridCore& g, ROWCOL nFromRow, ROWCOL nToRow,
                                 int* anOldHeights, UINT flags, BOOL bCreateHint);
    static BOOL StoreDefaultRowHeight(CGXGridCore& g, int nHeight);
    static BOOL SetDefaultRowHeight(CGXGridCore& g, int nHeight, UINT flags, int ctCmd);
};

using RowAxis = CGXGridCoreAxis<true>;
using ColAxis = CGXGridCoreAxis<false>;

// --- counts

template <bool kRows>
BOOL CGXGridCoreAxis<kRows>::SetRowCount(CGXGridCore& g, ROWCOL nRows, UINT flags)
{
    // Turns the difference into a removal or an insertion at the end. From 10 rows to 7, rows 8 to
    // 10 are removed; from 10 to 12, 2 rows are inserted at 11. Undo and redrawing come with those
    // operations, and an equal count succeeds without doing anything.
    const ROWCOL old = Count(g);
    if (nRows < old)
        return Remove(g, nRows + 1, old, flags);
    if (nRows > old)
        return Insert(g, old + 1, nRows - old, flags);
    return TRUE;
}

BOOL CGXGridCore::SetRowCount(ROWCOL nRows, UINT flags)
{
    return RowAxis::SetRowCount(*this, nRows, flags);
}

BOOL CGXGridCore::SetColCount(ROWCOL nCols, UINT flags)
{
    return ColAxis::SetRowCount(*this, nCols, flags);
}

// Changes the count in the data store alone. Unlike StoreInsertRows and StoreRemoveRows, it
// doesn't touch sizes, selections or covered cells.
template <bool kRows>
BOOL CGXGridCoreAxis<kRows>::StoreRowCount(CGXGridCore& g, ROWCOL nRows)
{
    CGXData* data = g.GetParamData();
    if (BlocksChanges(g.m_pParam, &g) || data == nullptr ||
        !(kRows ? data->SetRowCount(nRows) : data->SetColCount(nRows)))
        return FALSE;
    g.SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CGXGridCore::StoreRowCount(ROWCOL nRows)
{
    return RowAxis::StoreRowCount(*this, nRows);
}

BOOL CGXGridCore::StoreColCount(ROWCOL nCols)
{
    return ColAxis::StoreRowCount(*this, nCols);
}

// Brings the screen in line with a count that has already been stored; nOldRows is the count
// before the change.
template <bool kRows>
void CGXGridCoreAxis<kRows>::UpdateRowCount(CGXGridCore& g, ROWCOL nOldRows, UINT flags,
                                            BOOL bCreateHint)
{
    flags &= kGXUpdateMask;
    const ROWCOL rows = Count(g);
    // An edit in a row that no longer exists is dropped.
    if (Current(g) > rows)
        g.TransferCurrentCell(FALSE);
    LastVisible(g) = CGXGridCore::kNotComputed;
    if (g.m_pParam != nullptr && !g.m_pParam->m_bLockUpdate) {
        // The shorter of the two counts, whichever way the change went: from 10 rows to 7, or from
        // 7 to 10, drawing starts below row 7.
        const ROWCOL old = std::min(nOldRows, rows);
        if (flags != 0)
            g.RecalcScrollBars(FALSE, FALSE);
        // Only the rows below the shorter count change; the rows above keep their pixels.
        // Flags 0 store without drawing.
        CRect gridRect;
        g.GetGridRect(&gridRect);
        // Nothing is invalidated while the grid isn't set up, has no window, or the first changed
        // row lies below the visible part.
        if (flags != 0 && g.m_bInitDone && g.m_pGridWnd != nullptr &&
            g.m_pGridWnd->GetSafeHwnd() != nullptr &&
            old <= (kRows ? g.CalcLastRowInRect(gridRect) : g.CalcLastColInRect(gridRect))) {
            CRect below;
            kRows ? g.CalcRectBelowRow(below, old) : g.CalcRectRightOfCol(below, old);
            g.m_pGridWnd->InvalidateRect(&below, TRUE);
            if (flags & kGXUpdateNow)
                g.m_pGridWnd->UpdateWindow();
        }
    }
    g.ResetToolTip();
    // HintSender gives a null pointer when no hint is to be sent. Hints go out last, when this
    // grid's own state is already settled.
    if (CGXAbstractGridUpdateHintImp* hints = g.HintSender(bCreateHint)) {
        kRows ? hints->HintUpdateRowCount(&g, nOldRows, flags)
              : hints->HintUpdateColCount(&g, nOldRows, flags);
    }
}

void CGXGridCore::UpdateRowCount(ROWCOL nOldRows, UINT flags, BOOL bCreateHint)
{
    RowAxis::UpdateRowCount(*this, nOldRows, flags, bCreateHint);
}

void CGXGridCore::UpdateColCount(ROWCOL nOldCols, UINT flags, BOOL bCreateHint)
{
    ColAxis::UpdateRowCount(*this, nOldCols, flags, bCreateHint);
}

// --- inserting and removing

// The current cell follows its row or column; a bound control is bound again.
void CGXGridCore::MoveCurrentCellTo(ROWCOL nRow, ROWCOL nCol)
{
    // The new position is stored before the control is asked for. A control that was never set up
    // is left that way.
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
    // Asking an empty list for its tail isn't allowed, so the frame is drawn only when a range is
    // selected.
    if (m_pParam != nullptr && !m_pParam->m_SelRects.IsEmpty())
        DrawSelectionFrame(nullptr, FALSE, m_pParam->m_SelRects.GetTail());
}

// A data-store undo record handed in after the nCount x nCells cell styles of an insertion.
CObject* CGXGridCore::TrailingDataUndoInfo(CObArray* pCellsArray, ROWCOL nCount, ROWCOL nCells)
{
    // For 2 rows of 5 cells the first 10 entries are styles. An array of 11 has the record at
    // position 10; an array of 10 has none and gives null.
    if (pCellsArray == nullptr)
        return nullptr;
    // Multiplied in 64 bits, because the product of two large counts may not fit a ROWCOL and
    // could wrap to a small, wrong position.
    const unsigned long long styles = static_cast<unsigned long long>(nCount) * nCells;
    if (styles >= static_cast<unsigned long long>(pCellsArray->GetSize()))
        return nullptr;
    return pCellsArray->GetAt(static_cast<INT_PTR>(styles));
}

BOOL CGXGridCore::RecordsUndo(int ctCmd) const
{
    // A rollback takes back commands, so it must not record new ones. Without an undo feature, or
    // with undo switched off, nothing is recorded either.
    return m_pUndoImp != nullptr && ctCmd != kGXCmdRollback && m_pParam != nullptr &&
           m_pParam->m_bUndoEnabled;
}

// Inserts rows, and when it reverses a removal also puts back their heights, cell styles, row
// styles and data record. Everything is stored before the screen is updated, so rows appear with
// their final size and look.
template <bool kRows>
BOOL CGXGridCoreAxis<kRows>::InsertRows(CGXGridCore& g, ROWCOL nRow, ROWCOL nCount,
                                        int* anHeightArray, CObArray* pCellsArray,
                                        CObArray* pRowsArray, ROWCOL nColCount, UINT flags,
                                        int ctCmd)
{
    CGXLongOperation theOp;
    // The edit in the current cell is saved before anything moves. If that fails, the insertion
    // stops with the grid unchanged.
    if (!g.SaveCurrentCell(TRUE))
        return FALSE;
    CGXSelectionFrameLock frameLock(&g);
    // Only a new command opens a transaction of its own; undo, redo and rollback run without one
    // here. The commit at the end is tied to the same test, so the two stay paired even when
    // storing fails.
    if (ctCmd == kGXCmdDo)
        g.BeginTrans("");    // the library carries no texts for these transactions
    CObject* dataUndo = CGXGridCore::TrailingDataUndoInfo(pCellsArray, nCount, nColCount);
    // The record is applied in two steps, once before the rows exist and once after they were
    // stored. The last argument tells the steps apart.
    if (dataUndo != nullptr)
        g.ApplyDataUndoInfo(dataUndo, ctCmd != kGXCmdRollback, TRUE);
    const BOOL undoOn =
        g.m_pParam != nullptr && g.m_pParam->m_bUndoEnabled && ctCmd != kGXCmdRollback;
    // The data store collects undo information only during the store call itself; the former
    // setting is back before styles and heights are written.
    const BOOL oldDataUndo = g.EnableDataUndoInfo(undoOn);
    const BOOL stored = StoreInsert(g, nRow, nCount);
    g.EnableDataUndoInfo(oldDataUndo);
    if (stored) {
        if (dataUndo != nullptr)
            g.ApplyDataUndoInfo(dataUndo, ctCmd != kGXCmdRollback, FALSE);
        for (ROWCOL i = 0; anHeightArray != nullptr && i < nCount; ++i)
            StoreSize(g, nRow + i, anHeightArray[i]);
        // The styles lie row after row, starting with column 0, the header. A null entry means no
        // style but still uses up its place: with 3 cells per row, column 2 of the second new row
        // is entry 5. A short array leaves the remaining cells alone.
        if (pCellsArray != nullptr) {
            INT_PTR index = 0;
            for (ROWCOL i = 0; i < nCount; ++i) {
                for (ROWCOL col = 0; col < nColCount && index < pCellsArray->GetSize(); ++col) {
                    if (const CObject* style = pCellsArray->GetAt(index++))
                        g.StoreCellStyle(RowOf(nRow + i, col), ColOf(nRow + i, col),
                                         static_cast<const CGXStyle*>(style),
                                         CGXStyle::mergeCopy, g.m_nDefaultStoredValueMode);
                    theOp.ShowProgress();
                }
            }
        }
        // Styles for whole rows are stored at cell 0 of the row, and kGXStoreRowColStyle marks
        // them as applying to the row. Entries beyond nCount are ignored.
        for (INT_PTR i = 0; pRowsArray != nullptr && i < pRowsArray->GetSize() &&
                            static_cast<ROWCOL>(i) < nCount; ++i) {
            const ROWCOL row = nRow + static_cast<ROWCOL>(i);
            if (const CObject* style = pRowsArray->GetAt(i))
                g.StoreCellStyle(RowOf(row, 0), ColOf(row, 0),
                                 static_cast<const CGXStyle*>(style), CGXStyle::mergeCopy,
                                 kGXStoreRowColStyle);
            theOp.ShowProgress();
        }
        UpdateInsert(g, nRow, nCount, flags);
        // The opposite of inserting is removing the same lines: 3 rows inserted at 5 are recorded
        // as a removal of rows 5 to 7.
        if (g.RecordsUndo(ctCmd)) {
            const ROWCOL last = nRow + nCount - 1;
            g.AddCommand(kRows ? g.m_pUndoImp->CreateRemoveRowsCmd(nRow, last)
                               : g.m_pUndoImp->CreateRemoveColsCmd(nRow, last),
                         ctCmd);
            // After undo or redo the current cell goes to the first inserted row, in the first
            // scrolled column, so the user sees what changed.
            if (ctCmd == kGXCmdUndo || ctCmd == kGXCmdRedo) {
                const ROWCOL left = Other::ShownTop(g);
                g.SetCurrentCellAfterUndo(RowOf(nRow, left), ColOf(nRow, left), TRUE);
            }
        }
        if (dataUndo != nullptr)
            g.RefreshUpdatedCells(FALSE, nullptr, TRUE);
    } else {
        g.DiscardDataUndoInfo();
    }
    if (ctCmd == kGXCmdDo)
        g.CommitTrans();
    return stored;
}

BOOL CGXGridCore::InsertRows(ROWCOL nRow, ROWCOL nCount, int* anHeightArray,
                             CObArray* pCellsArray, CObArray* pRowsArray, ROWCOL nColCount,
                             UINT flags, int ctCmd)
{
    return RowAxis::InsertRows(*this, nRow, nCount, anHeightArray, pCellsArray, pRowsArray,
                               nColCount, flags, ctCmd);
}

BOOL CGXGridCore::InsertCols(ROWCOL nCol, ROWCOL nCount, int* anWidthArray,
                             CObArray* pCellsArray, CObArray* pColsArray, ROWCOL nRowCount,
                             UINT flags, int ctCmd)
{
    return ColAxis::InsertRows(*this, nCol, nCount, anWidthArray, pCellsArray, pColsArray,
                               nRowCount, flags, ctCmd);
}

// Inserts in the data store first and then adjusts whatever the grid itself keeps by row number:
// hidden rows, heights, selections, covered cells and span pools. Leaving one of them out would
// attach its entries to the wrong rows. With bForce these are adjusted even if the data store
// refused or is missing.
template <bool kRows>
BOOL CGXGridCoreAxis<kRows>::StoreInsertRows(CGXGridCore& g, ROWCOL nRow, ROWCOL nCount,
                                             BOOL bForce)
{
    CGXGridParam* param = g.m_pParam;
    if (BlocksChanges(param, &g))
        return FALSE;
    CGXData* data = g.GetParamData();
    const BOOL inserted = data != nullptr && (kRows ? data->InsertRows(nRow, nCount)
                                                    : data->InsertCols(nRow, nCount));
    if (!bForce && !inserted)
        return FALSE;
    g.SetModifiedFlag(TRUE);
    if (CGXAbstractGridHideCellsImp* hidden = g.m_pHideCellsImp)
        kRows ? hidden->InsertRows(&g, nRow, nCount) : hidden->InsertCols(&g, nRow, nCount);
    SizeMap(*param).InsertKeys(nRow, nCount);
    for (CGXRangeList* list : {&param->m_SelRects, &param->m_CoveredCellsList})
        kRows ? list->InsertRows(nRow, nCount) : list->InsertCols(nRow, nCount);
    // The pool is rebuilt from the covered-cells list, so it has to wait until the list has the
    // new numbers.
    param->UpdateCoveredCellPool();
    if (CGXAbstractSpanCellPoolImp* pools = g.m_pAppData->m_pSpanCellPoolImp) {
        const auto insert = [&](CObject* pool) {
            kRows ? pools->InsertRows(pool, nRow, nCount) : pools->InsertCols(pool, nRow, nCount);
        };
        // The pools are touched only while their mode is on; floating and merged cells have
        // separate modes and separate pools.
        if (param->m_wFloatCellsMode != kGXSpanOff) {
            insert(param->m_pFloatSpanPool);
            insert(param->m_pPrintFloatSpanPool);
        }
        if (param->m_wMergeCellsMode != kGXSpanOff) {
            insert(param->m_pMergeRowSpanPool);
            insert(param->m_pMergeColSpanPool);
        }
    }
    // From the first new row down to the new last one, merged cells may join differently. Count
    // already includes the inserted rows here.
    if (param->m_wMergeCellsMode != kGXSpanOff)
        g.DeferMergeCellsUpdate(Whole(nRow, Count(g)), kGXNoLimit, kGXNoLimit);
    return TRUE;
}

BOOL CGXGridCore::StoreInsertRows(ROWCOL nRow, ROWCOL nCount, BOOL bForce)
{
    return RowAxis::StoreInsertRows(*this, nRow, nCount, bForce);
}

BOOL CGXGridCore::StoreInsertCols(ROWCOL nCol, ROWCOL nCount, BOOL bForce)
{
    return ColAxis::StoreInsertRows(*this, nCol, nCount, bForce);
}

// Runs after the rows are stored: moves the current cell and scroll origin, redraws, and sends the
// hint. With updates locked, positions are still corrected but nothing is drawn.
template <bool kRows>
void CGXGridCoreAxis<kRows>::UpdateInsertRows(CGXGridCore& g, ROWCOL nRow, ROWCOL nCount,
                                              UINT flags, BOOL bCreateHint)
{
    LastVisible(g) = CGXGridCore::kNotComputed;
    ROWCOL cellRow = 0;
    ROWCOL cellCol = 0;
    if (g.GetCurrentCell(cellRow, cellCol)) {
        const ROWCOL row = LineOf(cellRow, cellCol);
        const ROWCOL col = AcrossOf(cellRow, cellCol);
        // A cell at or below the insertion moves down with its row. With 2 rows inserted at 5, a
        // current row 6 becomes 8, while row 4 stays.
        if (row >= nRow)
            g.MoveCurrentCellTo(RowOf(row + nCount, col), ColOf(row + nCount, col));
    }
    // The first scrolled row has to come after the frozen ones: with 1 frozen row and an origin of
    // 1, the origin becomes 2.
    if (Top(g) == Frozen(g))
        ++Top(g);
    g.ForgetLastRange();
    if (g.m_pParam != nullptr && !g.m_pParam->m_bLockUpdate) {
        // The redraw must not recalculate the bars before the counts settle.
        const BOOL oldLock = g.SetScrollBarsLock(TRUE);
        // The optimized update gets the exact change and is used when that feature is present;
        // otherwise the grid is redrawn as a whole.
        if (CGXAbstractGridOptimizedUpdateImp* update = g.m_pOptimizedUpdateImp)
            kRows ? update->UpdateInsertRows(&g, nRow, nCount, flags & kGXUpdateMask)
                  : update->UpdateInsertCols(&g, nRow, nCount, flags & kGXUpdateMask);
        else
            g.Redraw(flags, FALSE);
        g.SetScrollBarsLock(oldLock);
        // The bars are recalculated here, after the lock has been returned to its former state,
        // and only if the caller asked for drawing or scrolling.
        if ((flags & (kGXUpdateNow | kGXUpdateScroll)) != 0)
            g.RecalcScrollBars();
    }
    g.ResetToolTip();
    if (CGXAbstractGridUpdateHintImp* hints = g.HintSender(bCreateHint)) {
        kRows ? hints->HintUpdateInsertRows(&g, nRow, nCount, flags)
              : hints->HintUpdateInsertCols(&g, nRow, nCount, flags);
    }
}

void CGXGridCore::UpdateInsertRows(ROWCOL nRow, ROWCOL nCount, UINT flags, BOOL bCreateHint)
{
    RowAxis::UpdateInsertRows(*this, nRow, nCount, flags, bCreateHint);
}

void CGXGridCore::UpdateInsertCols(ROWCOL nCol, ROWCOL nCount, UINT flags, BOOL bCreateHint)
{
    ColAxis::UpdateInsertRows(*this, nCol, nCount, flags, bCreateHint);
}

// Removes the rows from nFromRow to nToRow. What undo needs is collected before the removal,
// because styles and heights can't be read afterwards.
template <bool kRows>
BOOL CGXGridCoreAxis<kRows>::RemoveRows(CGXGridCore& g, ROWCOL nFromRow, ROWCOL nToRow,
                                        UINT flags, int ctCmd)
{
    // An inverted range would make the count wrap and the undo data enormous.
    if (nToRow < nFromRow || !g.SaveCurrentCell(TRUE))
        return FALSE;
    CGXSelectionFrameLock frameLock(&g);
    CGXLongOperation theOp;
    // Both ends belong to the range: rows 8 to 10 make 3. The test above has ruled out an end
    // before the start.
    const ROWCOL count = nToRow - nFromRow + 1;
    const ROWCOL cols = Other::Count(g) + 1;    // with the row headers
    const BOOL recordUndo = g.RecordsUndo(ctCmd);
    CObArray* cells = nullptr;
    CObArray* rows = nullptr;
    // If the undo information can't be collected completely, the partial arrays are freed and the
    // removal is called off. No transaction is open yet, so nothing has to be closed.
    if (recordUndo &&
        !(kRows ? g.m_pUndoImp->GetRemoveRowsUndoInfo(&g, nFromRow, count, cols, cells, rows,
                                                      theOp)
                : g.m_pUndoImp->GetRemoveColsUndoInfo(&g, nFromRow, count, cols, cells, rows,
                                                      theOp))) {
        GXDeleteStyles(cells);
        GXDeleteStyles(rows);
        return FALSE;
    }
    if (ctCmd == kGXCmdDo)
        g.BeginTrans("");    // the library carries no texts for these transactions
    // The covered-cells feature gets its turn inside the transaction and while the rows still
    // exist with their old numbers.
    if (CGXAbstractGridCoveredCellsImp* covered = g.m_pCoveredCellsImp)
        kRows ? covered->PrepareRemoveRows(&g, nFromRow, nToRow, flags, ctCmd)
              : covered->PrepareRemoveCols(&g, nFromRow, nToRow, flags, ctCmd);
    int* oldHeights = nullptr;
    // The old heights are copied only if someone will use them: the undo command, or an immediate
    // redraw with at least two rows left below the range.
    if (recordUndo || (flags == kGXUpdateNow && g.m_pParam != nullptr &&
                       !g.m_pParam->m_bLockUpdate && nToRow + 1 < Count(g))) {
        oldHeights = new int[count];
        Sizes(g, nFromRow, nToRow, oldHeights);
    }
    const BOOL undoOn =
        g.m_pParam != nullptr && g.m_pParam->m_bUndoEnabled && ctCmd != kGXCmdRollback;
    const BOOL oldDataUndo = g.EnableDataUndoInfo(undoOn);
    const BOOL stored = StoreRemove(g, nFromRow, nToRow);
    g.EnableDataUndoInfo(oldDataUndo);
    if (stored) {
        // Comes before the command is created, because the update still reads oldHeights, and the
        // array belongs to the command after that.
        UpdateRemove(g, nFromRow, nToRow, oldHeights, flags);
        if (recordUndo) {
            // The record goes behind the last cell style, where TrailingDataUndoInfo looks for it
            // when the rows are inserted again. That works because cells has one entry per cell,
            // including empty ones, so count * cols is the record's position. Without an array to
            // hold it, the record is deleted.
            if (CObject* dataUndo = g.TakeDataUndoInfo()) {
                if (cells != nullptr)
                    cells->Add(dataUndo);
                else
                    delete dataUndo;
            }
            // The command owns the heights and both arrays from here on.
            g.AddCommand(kRows ? g.m_pUndoImp->CreateInsertRowsCmd(nFromRow, count, oldHeights,
                                                                   cells, rows, cols)
                               : g.m_pUndoImp->CreateInsertColsCmd(nFromRow, count, oldHeights,
                                                                   cells, rows, cols),
                         ctCmd);
            if (ctCmd == kGXCmdUndo || ctCmd == kGXCmdRedo) {
                const ROWCOL left = Other::ShownTop(g);
                g.SetCurrentCellAfterUndo(RowOf(nFromRow, left), ColOf(nFromRow, left), TRUE);
            }
        } else {
            // No command took the heights, so they are freed here, and a record left by the data
            // store is dropped.
            delete[] oldHeights;
            g.DiscardDataUndoInfo();
        }
        g.SelectRange(nullptr, 0, 0, 0, 0);
        g.RefreshUpdatedCells(FALSE, nullptr, TRUE);
    } else {
        // Nothing was removed and no command was made, so the collected heights and styles still
        // belong to this method.
        g.DiscardDataUndoInfo();
        delete[] oldHeights;
        GXDeleteStyles(cells);
        GXDeleteStyles(rows);
    }
    if (ctCmd == kGXCmdDo)
        g.CommitTrans();
    // A refused store (a read-only grid) is reported, so SetRowCount does not claim rows it kept.
    return stored;
}

BOOL CGXGridCore::RemoveRows(ROWCOL nFromRow, ROWCOL nToRow, UINT flags, int ctCmd)
{
    return RowAxis::RemoveRows(*this, nFromRow, nToRow, flags, ctCmd);
}

BOOL CGXGridCore::RemoveCols(ROWCOL nFromCol, ROWCOL nToCol, UINT flags, int ctCmd)
{
    return ColAxis::RemoveRows(*this, nFromCol, nToCol, flags, ctCmd);
}

// The counterpart of StoreInsertRows, in the same order: the data store, then everything kept by
// row number, then the pools, then the merged cells.
template <bool kRows>
BOOL CGXGridCoreAxis<kRows>::StoreRemoveRows(CGXGridCore& g, ROWCOL nFromRow, ROWCOL nToRow,
                                             BOOL bForce)
{
    CGXGridParam* param = g.m_pParam;
    if (BlocksChanges(param, &g))
        return FALSE;
    CGXData* data = g.GetParamData();
    const BOOL removed = data != nullptr && (kRows ? data->RemoveRows(nFromRow, nToRow)
                                                   : data->RemoveCols(nFromRow, nToRow));
    if (!bForce && !removed)
        return FALSE;
    g.SetModifiedFlag(TRUE);
    if (CGXAbstractGridHideCellsImp* hidden = g.m_pHideCellsImp)
        kRows ? hidden->RemoveRows(&g, nFromRow, nToRow) : hidden->RemoveCols(&g, nFromRow, nToRow);
    SizeMap(*param).RemoveKeys(nFromRow, nToRow);
    // Read after the data store has dropped the rows, so this is the new count, and the range
    // lists and the merge update below work with it.
    const ROWCOL rows = Count(g);
    for (CGXRangeList* list : {&param->m_SelRects, &param->m_CoveredCellsList})
        kRows ? list->RemoveRows(nFromRow, nToRow, rows) : list->RemoveCols(nFromRow, nToRow, rows);
    param->UpdateCoveredCellPool();
    if (CGXAbstractSpanCellPoolImp* pools = g.m_pAppData->m_pSpanCellPoolImp) {
        const auto remove = [&](CObject* pool) {
            kRows ? pools->RemoveRows(pool, nFromRow, nToRow)
                  : pools->RemoveCols(pool, nFromRow, nToRow);
        };
        if (param->m_wFloatCellsMode != kGXSpanOff) {
            remove(param->m_pFloatSpanPool);
            remove(param->m_pPrintFloatSpanPool);
        }
        if (param->m_wMergeCellsMode != kGXSpanOff) {
            remove(param->m_pMergeRowSpanPool);
            remove(param->m_pMergeColSpanPool);
        }
    }
    // When the last rows were removed, none moved up. Of 10 rows without 8 to 10, 7 are left, so 8
    // <= 7 fails and no inverted range is passed on.
    if (param->m_wMergeCellsMode != kGXSpanOff && nFromRow <= rows)
        g.DeferMergeCellsUpdate(Whole(nFromRow, rows), kGXNoLimit, kGXNoLimit);
    return TRUE;
}

BOOL CGXGridCore::StoreRemoveRows(ROWCOL nFromRow, ROWCOL nToRow, BOOL bForce)
{
    return RowAxis::StoreRemoveRows(*this, nFromRow, nToRow, bForce);
}

BOOL CGXGridCore::StoreRemoveCols(ROWCOL nFromCol, ROWCOL nToCol, BOOL bForce)
{
    return ColAxis::StoreRemoveRows(*this, nFromCol, nToCol, bForce);
}

// Runs after the rows are gone from the data. It drops or moves the current cell, redraws, and
// sends the hint together with the old heights, which may be null.
template <bool kRows>
void CGXGridCoreAxis<kRows>::UpdateRemoveRows(CGXGridCore& g, ROWCOL nFromRow, ROWCOL nToRow,
                                              int* anOldHeights, UINT flags, BOOL bCreateHint)
{
    LastVisible(g) = CGXGridCore::kNotComputed;
    // The current cell may lie beyond the new count already: GetCurrentCell would drop it.
    const BOOL current = g.m_bCurrentCellValid && !g.m_bPrint;
    const ROWCOL row = Current(g);
    const ROWCOL col = Other::Current(g);
    // A current cell inside the removed range has nowhere to go, so the grid is left without one.
    if (current && row >= nFromRow && row <= nToRow) {
        g.StoreCurrentCell(FALSE);
    } else if (current && row > nToRow) {
        // Rows below the range move up by its length: without rows 3 to 5, a current row 8 becomes
        // 5.
        const ROWCOL moved = row - (nToRow - nFromRow + 1);
        g.MoveCurrentCellTo(RowOf(moved, col), ColOf(moved, col));
    }
    g.ForgetLastRange();
    if (g.m_pParam != nullptr && !g.m_pParam->m_bLockUpdate) {
        const BOOL oldLock = g.SetScrollBarsLock(TRUE);
        if (CGXAbstractGridOptimizedUpdateImp* update = g.m_pOptimizedUpdateImp)
            kRows ? update->UpdateRemoveRows(&g, nFromRow, nToRow, anOldHeights,
                                             flags & kGXUpdateMask)
                  : update->UpdateRemoveCols(&g, nFromRow, nToRow, anOldHeights,
                                             flags & kGXUpdateMask);
        else
            g.Redraw(flags, FALSE);
        g.SetScrollBarsLock(oldLock);
        // Flags of 0 mean store without drawing, so the scroll bars are left alone as well.
        if ((flags & kGXUpdateMask) != 0)
            g.RecalcScrollBars((flags & kGXUpdateNow) == 0);
    }
    g.ResetToolTip();
    if (CGXAbstractGridUpdateHintImp* hints = g.HintSender(bCreateHint)) {
        kRows ? hints->HintUpdateRemoveRows(&g, nFromRow, nToRow, anOldHeights, flags)
              : hints->HintUpdateRemoveCols(&g, nFromRow, nToRow, anOldHeights, flags);
    }
}

void CGXGridCore::UpdateRemoveRows(ROWCOL nFromRow, ROWCOL nToRow, int* anOldHeights,
                                   UINT flags, BOOL bCreateHint)
{
    RowAxis::UpdateRemoveRows(*this, nFromRow, nToRow, anOldHeights, flags, bCreateHint);
}

void CGXGridCore::UpdateRemoveCols(ROWCOL nFromCol, ROWCOL nToCol, int* anOldWidths,
                                   UINT flags, BOOL bCreateHint)
{
    ColAxis::UpdateRemoveRows(*this, nFromCol, nToCol, anOldWidths, flags, bCreateHint);
}

// --- moving

BOOL CGXGridCore::MoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow, UINT flags,
                           int ctCmd)
{
    // Moving is an optional feature. Without it the grid answers FALSE and no row moves; the store
    // methods below do the same, and the update methods do nothing.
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

template <bool kRows>
BOOL CGXGridCoreAxis<kRows>::SetFrozenRows(CGXGridCore& g, ROWCOL nFrozenRows,
                                           ROWCOL nHeaderRows, UINT flags, int ctCmd)
{
    const ROWCOL oldFrozen = Frozen(g);
    const ROWCOL oldHeader = Headers(g);
    if (!StoreFrozen(g, nFrozenRows, nHeaderRows))
        return FALSE;
    UpdateFrozen(g, oldFrozen, oldHeader, flags);
    if (g.RecordsUndo(ctCmd))
        g.AddCommand(kRows ? g.m_pUndoImp->CreateSetFrozenRowsCmd(oldFrozen, oldHeader)
                           : g.m_pUndoImp->CreateSetFrozenColsCmd(oldFrozen, oldHeader),
                     ctCmd);
    return TRUE;
}

BOOL CGXGridCore::SetFrozenRows(ROWCOL nFrozenRows, ROWCOL nHeaderRows, UINT flags, int ctCmd)
{
    return RowAxis::SetFrozenRows(*this, nFrozenRows, nHeaderRows, flags, ctCmd);
}

BOOL CGXGridCore::SetFrozenCols(ROWCOL nFrozenCols, ROWCOL nHeaderCols, UINT flags, int ctCmd)
{
    return ColAxis::SetFrozenRows(*this, nFrozenCols, nHeaderCols, flags, ctCmd);
}

// Both numbers are stored as given. How they relate to each other and to the row count isn't
// checked here, so that is up to the caller.
template <bool kRows>
BOOL CGXGridCoreAxis<kRows>::StoreFrozenRows(CGXGridCore& g, ROWCOL nFrozenRows,
                                             ROWCOL nHeaderRows)
{
    if (BlocksChanges(g.m_pParam, &g))
        return FALSE;
    StoredFrozen(*g.m_pParam) = nFrozenRows;
    StoredHeaders(*g.m_pParam) = nHeaderRows;
    g.SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CGXGridCore::StoreFrozenRows(ROWCOL nFrozenRows, ROWCOL nHeaderRows)
{
    return RowAxis::StoreFrozenRows(*this, nFrozenRows, nHeaderRows);
}

BOOL CGXGridCore::StoreFrozenCols(ROWCOL nFrozenCols, ROWCOL nHeaderCols)
{
    return ColAxis::StoreFrozenRows(*this, nFrozenCols, nHeaderCols);
}

// Moves the scroll origin out of the frozen rows, has the spans near the border recalculated, and
// redraws.
template <bool kRows>
void CGXGridCoreAxis<kRows>::UpdateFrozenRows(CGXGridCore& g, ROWCOL nOldFrozenRows,
                                              ROWCOL nOldHeaderRows, UINT flags,
                                              BOOL bCreateHint)
{
    // With the frozen rows going from 0 to 3, an origin of 1 becomes 4. With fewer frozen rows the
    // origin stays where it is, so it isn't drawn back automatically.
    Top(g) = std::max(Top(g), Frozen(g) + 1);
    LastVisible(g) = CGXGridCore::kNotComputed;
    g.RefreshCurrentCellControl();
    // Spans may not cross the border between frozen and scrolling rows.
    const CGXRange changed = Whole(std::min(nOldFrozenRows, Frozen(g)),
                                   std::max(nOldFrozenRows, Frozen(g)) + 1);
    // From 2 frozen rows to 5 the range covers rows 2 to 6. The old border lies between 2 and 3
    // and the new one between 5 and 6, so the rows on both sides of each border are included.
    g.DeferMergeCellsUpdate(changed, kGXNoLimit, kGXNoLimit);
    // Unlike merged cells, floating cells span only along a row, into the next columns: only
    // the frozen-column border cuts them.
    if constexpr (!kRows)
        g.DeferFloatCellsUpdate(changed, kGXNoLimit);
    if (g.m_pParam != nullptr && !g.m_pParam->m_bLockUpdate)
        g.Redraw(flags, FALSE);
    if (CGXAbstractGridUpdateHintImp* hints = g.HintSender(bCreateHint)) {
        kRows ? hints->HintUpdateFrozenRows(&g, nOldFrozenRows, nOldHeaderRows, flags)
              : hints->HintUpdateFrozenCols(&g, nOldFrozenRows, nOldHeaderRows, flags);
    }
}

void CGXGridCore::UpdateFrozenRows(ROWCOL nOldFrozenRows, ROWCOL nOldHeaderRows, UINT flags,
                                   BOOL bCreateHint)
{
    RowAxis::UpdateFrozenRows(*this, nOldFrozenRows, nOldHeaderRows, flags, bCreateHint);
}

void CGXGridCore::UpdateFrozenCols(ROWCOL nOldFrozenCols, ROWCOL nOldHeaderCols, UINT flags,
                                   BOOL bCreateHint)
{
    ColAxis::UpdateFrozenRows(*this, nOldFrozenCols, nOldHeaderCols, flags, bCreateHint);
}

// --- scroll origin

template <bool kRows>
BOOL CGXGridCoreAxis<kRows>::SetTopRow(CGXGridCore& g, ROWCOL nRow, UINT flags)
{
    // The inner maximum keeps the range valid for an empty grid, where the lower limit 1 would
    // otherwise exceed the upper limit 0.
    nRow = std::clamp<ROWCOL>(nRow, 1, std::max<ROWCOL>(1, Count(g)));
    LastVisible(g) = CGXGridCore::kNotComputed;
    // On paper only the print origin changes. The window's origin and the limit set by the frozen
    // rows aren't involved, and nothing is redrawn.
    if (g.m_bPrint) {
        PrintTop(g) = nRow;
        return TRUE;
    }
    nRow = std::max(nRow, Frozen(g) + 1);
    flags &= kGXUpdateMask;
    const BOOL locked = g.m_pParam != nullptr && g.m_pParam->m_bLockUpdate;
    // Smart redraw moves the pixels already drawn instead of repainting everything.
    if (!locked && (flags & (kGXUpdateNow | kGXUpdateScroll)) != 0 && g.m_pGridWnd != nullptr &&
        g.m_pGridWnd->GetSafeHwnd() != nullptr) {
        // The scroll operation takes a distance, not a target: from row 5 to row 9 it goes down by
        // 4, from 9 to 5 up by 4. An unchanged origin ends here, before anything is scrolled. The
        // origin isn't written in this branch; that is left to DoScroll.
        const ROWCOL top = Top(g);
        if (nRow == top)
            return TRUE;
        const BOOL scrolled = nRow < top ? g.DoScroll(kRows ? kGXUp : kGXLeft, top - nRow)
                                         : g.DoScroll(kRows ? kGXDown : kGXRight, nRow - top);
        if (flags & kGXUpdateNow)
            g.m_pGridWnd->UpdateWindow();
        return scrolled;
    }
    // Without a window to scroll, the grid can still refuse the new origin, and it is asked before
    // anything is stored.
    if (!(kRows ? g.CanChangeTopRow(nRow) : g.CanChangeLeftCol(nRow)))
        return FALSE;
    Top(g) = nRow;
    if (flags != 0 && !locked) {
        g.RecalcScrollBars();
        if (g.m_pGridWnd != nullptr && g.m_pGridWnd->GetSafeHwnd() != nullptr) {
            CRect rect;
            g.GetGridRect(&rect);
            g.m_pGridWnd->InvalidateRect(&rect, TRUE);
        }
    }
    // Reported after the new origin is in place, so a handler that reads the top row gets the new
    // value.
    kRows ? g.OnTopRowChanged() : g.OnLeftColChanged();
    return TRUE;
}

BOOL CGXGridCore::SetTopRow(ROWCOL nRow, UINT flags, BOOL /*bUpdate*/)
{
    return RowAxis::SetTopRow(*this, nRow, flags);
}

BOOL CGXGridCore::SetLeftCol(ROWCOL nCol, UINT flags, BOOL /*bUpdate*/)
{
    return ColAxis::SetTopRow(*this, nCol, flags);
}

// --- sizes

int CGXGridCore::GetFontHeight()
{
    // Printing has metrics of its own. As stored units are divided by a factor taken from this
    // height, rows keep their proportion to the text on paper as on screen.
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

// With a 13-pixel font the factor is 76, so 15 pixels are stored as 1140 units and come back as
// 1140 / 76 = 15. If the font grows to 20 pixels, the factor is 50 and the same units give 22
// pixels, so rows grow with the text.
int CGXGridCore::HeightToUnits(int nHeight)
{
    return nHeight * SizeFactor(GetFontHeight());
}

int CGXGridCore::WidthToUnits(int nWidth)
{
    return nWidth * SizeFactor(GetFontWidth());
}

// Divides by the factor that HeightToUnits multiplies by, so a height comes back exactly while the
// font height is the same. After a change of font the division rounds down.
int CGXGridCore::UnitsToHeight(int nUnits)
{
    return nUnits / SizeFactor(GetFontHeight());
}

int CGXGridCore::UnitsToWidth(int nUnits)
{
    return nUnits / SizeFactor(GetFontWidth());
}

template <bool kRows>
int CGXGridCoreAxis<kRows>::GetDefaultRowHeight(CGXGridCore& g)
{
    // Without a parameter object the default size is 0, so code that divides by it has to test
    // first, as OnGridDraw does.
    return g.m_pParam != nullptr ? FromUnits(g, DefaultUnits(*g.m_pParam)) : 0;
}

int CGXGridCore::GetDefaultRowHeight()
{
    return RowAxis::GetDefaultRowHeight(*this);
}

int CGXGridCore::GetDefaultColWidth()
{
    return ColAxis::GetDefaultRowHeight(*this);
}

// A hidden row has height 0, whatever size is stored for it. Otherwise the row's own size counts,
// then the default, and the result may be limited to what fits the window.
template <bool kRows>
int CGXGridCoreAxis<kRows>::GetRowHeight(CGXGridCore& g, ROWCOL nRow)
{
    CGXGridParam* param = g.m_pParam;
    if (param == nullptr || Hidden(g, nRow))
        return 0;
    LONG units = 0;
    int height = SizeMap(*param).Lookup(nRow, units) ? FromUnits(g, units) : DefaultSize(g);
    // Whether the window is shown is asked last: a paint asks every row's height, and rows
    // fit the grid.
    if (LimitsSize(g) && nRow > Frozen(g) && g.m_pGridWnd != nullptr &&
        g.m_pGridWnd->GetSafeHwnd() != nullptr) {
        CRect rect;
        g.GetGridRect(&rect);
        // A scrolling row may fill the space left by the frozen rows but no more: with a grid 300
        // pixels high and 60 taken by headers and frozen rows, a row of 500 becomes 240. The sum
        // calls this method again for rows up to the last frozen one; these don't pass the test
        // above, so the calls end there.
        const int limit = Extent(rect) - SumSizes(g, 0, Frozen(g));
        if (height > limit && g.m_pGridWnd->IsWindowVisible())
            height = limit;
    }
    return height;
}

int CGXGridCore::GetRowHeight(ROWCOL nRow)
{
    return RowAxis::GetRowHeight(*this, nRow);
}

int CGXGridCore::GetColWidth(ROWCOL nCol)
{
    return ColAxis::GetRowHeight(*this, nCol);
}

// The entry for nFromRow is number 0. An inverted range still writes one entry, so the caller's
// array needs room for at least one.
template <bool kRows>
void CGXGridCoreAxis<kRows>::GetRowHeights(CGXGridCore& g, ROWCOL nFromRow, ROWCOL nToRow,
                                           int* anHeights)
{
    const ROWCOL last = std::max(nFromRow, nToRow);
    for (ROWCOL row = nFromRow; row <= last; ++row)
        anHeights[row - nFromRow] = Size(g, row);
}

void CGXGridCore::GetRowHeights(ROWCOL nFromRow, ROWCOL nToRow, int* anHeights)
{
    RowAxis::GetRowHeights(*this, nFromRow, nToRow, anHeights);
}

void CGXGridCore::GetColWidths(ROWCOL nFromCol, ROWCOL nToCol, int* anWidths)
{
    ColAxis::GetRowHeights(*this, nFromCol, nToCol, anWidths);
}

// Adds up the heights of the rows, both ends included; an inverted range gives 0. With a limit
// other than 0 it stops once the sum has passed it, so the answer may be larger: rows of 20 and a
// limit of 50 give 60.
template <bool kRows>
int CGXGridCoreAxis<kRows>::SumRowHeights(CGXGridCore& g, ROWCOL nFromRow, ROWCOL nToRow,
                                          int nLimit)
{
    int sum = 0;
    for (ROWCOL row = nFromRow; row <= nToRow && (nLimit == 0 || sum <= nLimit); ++row) {
        sum += Size(g, row);
        if (row == nToRow)
            break;    // nToRow may be the largest ROWCOL
    }
    return sum;
}

int CGXGridCore::SumRowHeights(ROWCOL nFromRow, ROWCOL nToRow, int nLimit)
{
    return RowAxis::SumRowHeights(*this, nFromRow, nToRow, nLimit);
}

int CGXGridCore::SumColWidths(ROWCOL nFromCol, ROWCOL nToCol, int nLimit)
{
    return ColAxis::SumRowHeights(*this, nFromCol, nToCol, nLimit);
}

// A negative height takes away the row's own size, while 0 is a size like any other and is stored.
// The pixels are converted with the font metrics in force at the moment of the call.
template <bool kRows>
BOOL CGXGridCoreAxis<kRows>::StoreRowHeight(CGXGridCore& g, ROWCOL nRow, int nHeight)
{
    if (g.m_pParam == nullptr)
        return FALSE;
    if (nHeight < 0)
        SizeMap(*g.m_pParam).RemoveKey(nRow);    // back to the default
    else
        SizeMap(*g.m_pParam).SetAt(nRow, ToUnits(g, nHeight));
    g.SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CGXGridCore::StoreRowHeight(ROWCOL nRow, int nHeight)
{
    return RowAxis::StoreRowHeight(*this, nRow, nHeight);
}

BOOL CGXGridCore::StoreColWidth(ROWCOL nCol, int nWidth)
{
    return ColAxis::StoreRowHeight(*this, nCol, nWidth);
}

// Sets one height for a range of rows, or a height for each from anHeightArray, whose first entry
// belongs to nFromRow. An end of 0 stands for the single row nFromRow.
template <bool kRows>
BOOL CGXGridCoreAxis<kRows>::SetRowHeight(CGXGridCore& g, ROWCOL nFromRow, ROWCOL nToRow,
                                          int nHeight, int* anHeightArray, UINT flags,
                                          int ctCmd)
{
    if (nToRow == 0)
        nToRow = nFromRow;
    if (nToRow < nFromRow)
        return FALSE;
    // Holds the heights from before the change, for the redraw and for undo. It is freed
    // automatically unless the undo command takes it over.
    std::unique_ptr<int[]> old(new int[static_cast<size_t>(nToRow - nFromRow) + 1]);
    Sizes(g, nFromRow, nToRow, old.get());
    BOOL changed = FALSE;
    {
        // This block ends the long operation before the update starts drawing.
        CGXLongOperation theOp;
        for (ROWCOL row = nFromRow; row <= nToRow; ++row) {
            const int height = anHeightArray != nullptr ? anHeightArray[row - nFromRow] : nHeight;
            // One stored row is enough to count as a change. Only if none could be stored does the
            // method fail, without redrawing.
            changed |= StoreSize(g, row, height);
            theOp.ShowProgress();
            // Leaves before the counter goes past nToRow, which would wrap to 0 at the largest
            // ROWCOL and never end.
            if (row == nToRow)
                break;
        }
    }
    if (!changed)
        return FALSE;
    g.DeferFloatCellsUpdate(Whole(nFromRow, nToRow), kGXNoLimit);
    // Has to come before the command is made, because release() below gives the old heights away.
    UpdateSizes(g, nFromRow, nToRow, old.get(), flags);
    if (g.RecordsUndo(ctCmd)) {
        g.AddCommand(
            kRows ? g.m_pUndoImp->CreateSetRowHeightCmd(nFromRow, nToRow, old.release())
                  : g.m_pUndoImp->CreateSetColWidthCmd(nFromRow, nToRow, old.release()),
            ctCmd);
        if (ctCmd == kGXCmdUndo || ctCmd == kGXCmdRedo) {
            const ROWCOL left = Other::ShownTop(g);
            g.SetCurrentCellAfterUndo(RowOf(nFromRow, left), ColOf(nFromRow, left), TRUE);
        }
    }
    return TRUE;
}

BOOL CGXGridCore::SetRowHeight(ROWCOL nFromRow, ROWCOL nToRow, int nHeight, int* anHeightArray,
                               UINT flags, int ctCmd)
{
    return RowAxis::SetRowHeight(*this, nFromRow, nToRow, nHeight, anHeightArray, flags, ctCmd);
}

BOOL CGXGridCore::SetColWidth(ROWCOL nFromCol, ROWCOL nToCol, int nWidth, int* anWidthArray,
                              UINT flags, int ctCmd)
{
    return ColAxis::SetRowHeight(*this, nFromCol, nToCol, nWidth, anWidthArray, flags, ctCmd);
}

// Redraws after heights were changed and tells the other views. anOldHeights may be null, as it is
// after a change of the default height.
template <bool kRows>
void CGXGridCoreAxis<kRows>::UpdateRowHeights(CGXGridCore& g, ROWCOL nFromRow, ROWCOL nToRow,
                                              int* anOldHeights, UINT flags, BOOL bCreateHint)
{
    LastVisible(g) = CGXGridCore::kNotComputed;
    // A row hidden under the edit stores it first.
    ROWCOL cellRow = 0;
    ROWCOL cellCol = 0;
    // The first row stands for the whole range here: if it now has height 0, the range is taken as
    // hidden, and a current cell inside it is stored.
    if (Size(g, nFromRow) == 0 && g.GetCurrentCell(cellRow, cellCol)) {
        const ROWCOL row = LineOf(cellRow, cellCol);
        if (row >= nFromRow && row <= nToRow)
            g.TransferCurrentCell(TRUE);
    }
    // The size hint below tells the other views; a redraw hint as well would make every view
    // that follows the hint send one back.
    if (g.m_pParam != nullptr && !g.m_pParam->m_bLockUpdate) {
        if (CGXAbstractGridOptimizedUpdateImp* update = g.m_pOptimizedUpdateImp)
            kRows ? update->UpdateRowHeights(&g, nFromRow, nToRow, anOldHeights,
                                             flags & kGXUpdateMask)
                  : update->UpdateColWidths(&g, nFromRow, nToRow, anOldHeights,
                                            flags & kGXUpdateMask);
        else
            g.Redraw(flags, FALSE);
    }
    if (CGXAbstractGridUpdateHintImp* hints = g.HintSender(bCreateHint)) {
        kRows ? hints->HintUpdateRowHeights(&g, nFromRow, nToRow, anOldHeights, flags)
              : hints->HintUpdateColWidths(&g, nFromRow, nToRow, anOldHeights, flags);
    }
}

void CGXGridCore::UpdateRowHeights(ROWCOL nFromRow, ROWCOL nToRow, int* anOldHeights,
                                   UINT flags, BOOL bCreateHint)
{
    RowAxis::UpdateRowHeights(*this, nFromRow, nToRow, anOldHeights, flags, bCreateHint);
}

void CGXGridCore::UpdateColWidths(ROWCOL nFromCol, ROWCOL nToCol, int* anOldWidths,
                                  UINT flags, BOOL bCreateHint)
{
    ColAxis::UpdateRowHeights(*this, nFromCol, nToCol, anOldWidths, flags, bCreateHint);
}

// Unlike the height of a single row, the default must be above 0. Zero and negative values are
// refused and the old default stays.
template <bool kRows>
BOOL CGXGridCoreAxis<kRows>::StoreDefaultRowHeight(CGXGridCore& g, int nHeight)
{
    if (nHeight <= 0 || g.m_pParam == nullptr)
        return FALSE;
    DefaultUnits(*g.m_pParam) = ToUnits(g, nHeight);
    g.SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CGXGridCore::StoreDefaultRowHeight(int nHeight)
{
    return RowAxis::StoreDefaultRowHeight(*this, nHeight);
}

BOOL CGXGridCore::StoreDefaultColWidth(int nWidth)
{
    return ColAxis::StoreDefaultRowHeight(*this, nWidth);
}

// The old default is read before the new one is stored, in pixels, because the undo command sets
// it again through this method's public twin.
template <bool kRows>
BOOL CGXGridCoreAxis<kRows>::SetDefaultRowHeight(CGXGridCore& g, int nHeight, UINT flags,
                                                 int ctCmd)
{
    const int old = DefaultSize(g);
    if (!StoreDefaultSize(g, nHeight))
        return FALSE;
    // Any row without a size of its own follows the default, so spans are recalculated for the
    // whole table and not for a range.
    g.DeferMergeCellsUpdate(CGXRange().SetWholeTable(), kGXNoLimit, kGXNoLimit);
    g.DeferFloatCellsUpdate(CGXRange().SetWholeTable(), kGXNoLimit);
    UpdateSizes(g, 1, Count(g), nullptr, flags);
    if (g.RecordsUndo(ctCmd))
        g.AddCommand(kRows ? g.m_pUndoImp->CreateSetDefaultRowHeightCmd(old)
                           : g.m_pUndoImp->CreateSetDefaultColWidthCmd(old),
                     ctCmd);
    return TRUE;
}

BOOL CGXGridCore::SetDefaultRowHeight(int nHeight, UINT flags, int ctCmd)
{
    return RowAxis::SetDefaultRowHeight(*this, nHeight, flags, ctCmd);
}

BOOL CGXGridCore::SetDefaultColWidth(int nWidth, UINT flags, int ctCmd)
{
    return ColAxis::SetDefaultRowHeight(*this, nWidth, flags, ctCmd);
}

// --- zoom and text metrics

int CGXGridCore::GetZoom()
{
    if (m_bPrint || m_pParam == nullptr || m_pParam->m_bDisableZoom)
        return 100;
    return m_nZoom;
}

// Compares by the zoom in effect and not by the stored number: UpdateZoom gets the old effective
// value and redraws only if the new one differs.
BOOL CGXGridCore::SetZoom(int nZoom, UINT flags)
{
    const int old = GetZoom();
    if (!StoreZoom(nZoom, TRUE))
        return FALSE;
    UpdateZoom(old, flags, TRUE);
    return TRUE;
}

// Stores the number in the grid and in its properties as the last zoom used. Nothing is measured
// or drawn until UpdateZoom.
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
    // The order matters: fonts of the old zoom go first, then the text is measured with the new
    // one, and only then can a redraw work out correct row heights and column widths. The last
    // visible row and column depend on those sizes and are reset in between.
    FreeGdiCache();
    ComputeTextMetrics(m_dxWidth, m_dyHeight);
    m_nLastVisibleRow = m_nLastVisibleCol = kNotComputed;
    if (m_pParam != nullptr && !m_pParam->m_bLockUpdate && GetZoom() != nOldZoom)
        Redraw(flags, FALSE);
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateZoom(this, nOldZoom, flags);
}

// Measures the font that is selected in pDC, so the caller has to select the right one before. The
// height includes the external leading, the extra space a font asks for between lines.
void CGXGridCore::GetFontMetrics(CDC* pDC, int& dxWidth, int& dyHeight)
{
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    dyHeight = tm.tmHeight + tm.tmExternalLeading;
    // Deliberate: the "fixed pitch" bit is set for variable-pitch fonts, which get half as much
    // again as their average width.
    const int variable = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0 ? 1 : 0;
    // The factor is 2 or 3 before halving. An average width of 6 stays 6 for a fixed-pitch font
    // and becomes 3 * 6 / 2 = 9 for a variable one; 7 becomes 10, since the half is cut off.
    dxWidth = ((variable | 2) * tm.tmAveCharWidth) / 2;
}

// Measures the standard style's font in the grid's window. Without a styles map, a standard style
// or a window, both values stay as the caller had them.
void CGXGridCore::ComputeTextMetrics(int& dxWidth, int& dyHeight)
{
    CGXStylesMap* stylesMap = GetParamStylesMap();
    if (stylesMap == nullptr)
        return;
    CGXStyle* standard = nullptr;
    if (!stylesMap->FindBaseStyle(stylesMap->m_wStyleStandard, standard) || standard == nullptr)
        return;
    // A standard style without a font leaves nothing to measure, so fixed values are used, and
    // this works without a window too.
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
    // The client device context is released at the end of this method, so the font it came with is
    // selected again before that.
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
    // An entry whose GDI handle is gone is filled again instead of being replaced, so the object
    // isn't leaked. A new object is entered before its font is created; if that fails, it stays in
    // the cache and the next request tries again.
    auto* made = static_cast<CFont*>(cached);
    if (made == nullptr)
        made = new CFont;
    m_fontCache.SetAt(key, made);
    return made->CreateFontIndirect(&font.GetLogFont()) ? made : nullptr;
}

// Selects the font at the current zoom and returns the one selected before, which the caller puts
// back when done. Null means no font was selected.
CFont* CGXGridCore::GetZoomedFont(CDC* pDC, const CGXFont& font)
{
    const int zoom = GetZoom();
    const DWORD key[2] = {font.GetDescWord(0) & ~DWORD{1}, font.GetDescWord(1)};
    // The cells of a column mostly share one font: the last answer is tried first.
    CFont* cached = nullptr;
    // The zoom belongs to the comparison because the key describes the font before zooming; the
    // same key at another zoom is another font. A failed lookup leaves m_pLastFont null and is
    // tried again next time.
    if (m_pLastFont != nullptr && key[0] == m_lastFontKey[0] && key[1] == m_lastFontKey[1] &&
        zoom == m_nLastFontZoom) {
        cached = m_pLastFont;
    } else {
        if (zoom != 100 && font.GetIncludeSize()) {
            // A size of 10 at zoom 150 becomes 15. A font without a size of its own has nothing to
            // scale and is looked up as it is.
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

// Selects the font of a style and returns the former one. Given pOldStyle, it returns null without
// selecting when the style has no font or the same font as the old one, so a caller must take null
// as nothing to restore.
CFont* CGXGridCore::GetFontForStyle(CDC* pDC, const CGXStyle& style, const CGXStyle* pOldStyle)
{
    // The styles' own fonts, not copies: a copy takes and drops a reference in the font table.
    const CGXFont* font = style.GetFontPtr();
    if (pOldStyle != nullptr) {
        const CGXFont* old = pOldStyle->GetFontPtr();
        // Compares the fonts in place when both styles have one. If either pointer is null, the
        // comparison falls back on GetFont for both.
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

// Uses the standard style's font when the style has none and a standard style is given. Passing no
// old style makes GetFontForStyle go on to select the font even if it is the one already in use.
CFont* CGXGridCore::LoadFont(CDC* pDC, const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    if (!style.GetIncludeFont() && pStandardStyle != nullptr)
        return GetFontForStyle(pDC, *pStandardStyle, nullptr);
    return GetFontForStyle(pDC, style, nullptr);
}
