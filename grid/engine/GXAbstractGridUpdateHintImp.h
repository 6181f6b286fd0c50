/*
 * Passes changes made in one grid on to the other views of the same document. The Hint operations
 * are the outgoing side and largely mirror the Update operations of the core and its features,
 * minus the create-hint argument. OnGridUpdate is the incoming side, so a new kind of hint needs
 * work in both. Where a count, size or zoom changed, the old value travels along, since a receiver
 * cannot read it from data that has already changed.
 */
#pragma once

#include "grid/engine/GXGridDefs.h"
#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXGridCore;
class CGXRangeList;
class CGXStyle;
class CObject;

// The interface of the update-hint feature (grid slot m_pUpdateHintImp). A grid that changed
// tells the other views of its document through it, and each of them replays the change with
// its create-hint argument FALSE, so a hint never causes another. The first operation turns
// a received hint back into the grid operation; each other one sends one kind of change.
class CGXAbstractGridUpdateHintImp
{
public:
    virtual ~CGXAbstractGridUpdateHintImp() = default;
    // pHint is typed only as CObject, so an override must establish which kind of hint it holds
    // before reading its fields.
    virtual void OnGridUpdate(CGXGridCore* pGrid, CObject* pHint) = 0;

    virtual void HintRedraw(CGXGridCore* pGrid, UINT flags) = 0;
    virtual void HintRedrawCellRange(CGXGridCore* pGrid, ROWCOL nTopRow, ROWCOL nLeftCol,
                                     ROWCOL nBottomRow, ROWCOL nRightCol, UINT flags) = 0;
    // The new count is not passed and has to come from the grid: with nOldRows 10 and 12 rows now,
    // two were added.
    virtual void HintUpdateRowCount(CGXGridCore* pGrid, ROWCOL nOldRows, UINT flags) = 0;
    virtual void HintUpdateColCount(CGXGridCore* pGrid, ROWCOL nOldCols, UINT flags) = 0;
    // The array comes without a length; the row span gives it, so rows 4 to 6 mean three heights.
    // UpdateRowHeights of the optimised-update interface allows NULL for unknown sizes, so allow
    // for it here too.
    virtual void HintUpdateRowHeights(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                                      int* anOldHeights, UINT flags) = 0;
    virtual void HintUpdateColWidths(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                                     int* anOldWidths, UINT flags) = 0;
    // Takes a start and a count, while the remove hints take first and last: three columns
    // inserted at 5 are (5, 3), and removing them again is (5, 7).
    virtual void HintUpdateInsertCols(CGXGridCore* pGrid, ROWCOL nCol, ROWCOL nCount,
                                      UINT flags) = 0;
    virtual void HintUpdateInsertRows(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCount,
                                      UINT flags) = 0;
    virtual void HintUpdateRemoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                                      int* anOldWidths, UINT flags) = 0;
    virtual void HintUpdateRemoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                                      int* anOldHeights, UINT flags) = 0;
    // As in StoreMoveCols, nDestCol is where the block begins afterwards: moving columns 2 to 3
    // with destination 5 leaves them at 5 and 6, and the former 4 to 6 become 2 to 4.
    virtual void HintUpdateMoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                                    ROWCOL nDestCol, UINT flags) = 0;
    virtual void HintUpdateMoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                                    ROWCOL nDestRow, UINT flags) = 0;
    virtual void HintUpdateRangeChange(CGXGridCore* pGrid, void* pos, ROWCOL nTop,
                                       ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight) = 0;
    virtual void HintInvertSelection(CGXGridCore* pGrid) = 0;
    virtual void HintUpdateFrozenRows(CGXGridCore* pGrid, ROWCOL nOldFrozenRows,
                                      ROWCOL nOldHeaderRows, UINT flags) = 0;
    virtual void HintUpdateFrozenCols(CGXGridCore* pGrid, ROWCOL nOldFrozenCols,
                                      ROWCOL nOldHeaderCols, UINT flags) = 0;
    virtual void HintRefreshRange(CGXGridCore* pGrid, const CGXRange& range,
                                  const CGXStyle* pStyle, int mode, int nType, UINT flags) = 0;
    virtual void HintUpdateCoveredCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                        ROWCOL nToRow, ROWCOL nToCol, UINT flags) = 0;
    // Carries the zoom before the change, while HintStoreZoom carries the one to set: going from
    // 100 to 150 sends 150 there and 100 here.
    virtual void HintUpdateZoom(CGXGridCore* pGrid, int nOldZoom, UINT flags) = 0;
    virtual void HintStoreZoom(CGXGridCore* pGrid, int nZoom) = 0;
    virtual void HintUpdateReadOnly(CGXGridCore* pGrid, BOOL bOldReadOnly) = 0;
    virtual void HintTabWndActivate(CGXGridCore* pGrid) = 0;
    virtual void HintUpdateSelection(CGXGridCore* pGrid, const CGXRange* pRange,
                                     const CGXRangeList& oldList) = 0;
    // TRUE when every other view could store its current cell's edit.
    virtual BOOL HintSaveCurrentCell(CGXGridCore* pGrid, BOOL bValidate, UINT flags) = 0;
    virtual void HintScroll(CGXGridCore* pGrid, GXDirection direction) = 0;
    virtual void HintSetCurrentCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                    UINT flags) = 0;
    virtual void HintUpdateFloatedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                        ROWCOL nToRow, ROWCOL nToCol, UINT flags) = 0;
    virtual void HintUpdateMergedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                       ROWCOL nToRow, ROWCOL nToCol, UINT flags) = 0;
    virtual void HintLockSelectionFrame(CGXGridCore* pGrid, UINT flags) = 0;
    // Only the range is sent, not the new row order, so a receiver can redraw the rows but cannot
    // repeat the reordering from this hint.
    virtual void HintUpdateMoveDataRows(CGXGridCore* pGrid, const CGXRange& range,
                                        UINT flags) = 0;
    virtual void HintUpdateMoveDataCols(CGXGridCore* pGrid, const CGXRange& range,
                                        UINT flags) = 0;
    virtual void HintUpdateProperties(CGXGridCore* pGrid, UINT flags) = 0;
    virtual void HintUpdateStylesMap(CGXGridCore* pGrid, UINT flags) = 0;
    virtual void HintUpdateBaseStyle(CGXGridCore* pGrid, WORD wStyleId, UINT flags) = 0;
    virtual void HintRecalcAndRefresh(CGXGridCore* pGrid, CObject* pObject) = 0;
    // Cells a recalculation marked were redrawn (hint 36).
    virtual void HintRefreshUpdatedCells(CGXGridCore* pGrid, BOOL bRecalc) = 0;
};
