/*
 * Declares the part of a grid that keeps the other views of its document in step. A grid calls the
 * sender that fits its change, the sender goes through Send, and the receiving grids get the hint
 * in OnGridUpdate. The class adds no data members, so all a receiver learns about the change has
 * to travel in the hint. Several senders take the state from before the change, such as old
 * counts, sizes or zoom, rather than the new one.
 */
#pragma once

#include "grid/engine/GXAbstractGridUpdateHintImp.h"

// A forward declaration is enough because the hint appears below only as a reference; code that
// creates or reads one must include its own header.
class CGXGridHint;

// The update-hint feature of one grid (slot m_pUpdateHintImp, owned by the grid's delete
// list): each sender packs one change into a CGXGridHint and hands it to the document's other
// views; OnGridUpdate, in each of those, replays it with the create-hint argument FALSE.
class CGXGridUpdateHintImp : public CGXAbstractGridUpdateHintImp
{
public:
    // Does nothing for a NULL hint, a hint of another class or one addressed to a different grid
    // number.
    void OnGridUpdate(CGXGridCore* pGrid, CObject* pHint) override;

    void HintRedraw(CGXGridCore* pGrid, UINT flags) override;
    void HintRedrawCellRange(CGXGridCore* pGrid, ROWCOL nTopRow, ROWCOL nLeftCol,
                             ROWCOL nBottomRow, ROWCOL nRightCol, UINT flags) override;
    void HintUpdateRowCount(CGXGridCore* pGrid, ROWCOL nOldRows, UINT flags) override;
    void HintUpdateColCount(CGXGridCore* pGrid, ROWCOL nOldCols, UINT flags) override;
    // The old sizes are passed on by pointer, not copied, so the caller keeps ownership and must
    // keep the array alive during the call.
    void HintUpdateRowHeights(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                              int* anOldHeights, UINT flags) override;
    void HintUpdateColWidths(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                             int* anOldWidths, UINT flags) override;
    // Inserting takes a position and a count, removing a first and a last index; mixing them up
    // still compiles, since all are ROWCOL.
    void HintUpdateInsertCols(CGXGridCore* pGrid, ROWCOL nCol, ROWCOL nCount,
                              UINT flags) override;
    void HintUpdateInsertRows(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCount,
                              UINT flags) override;
    void HintUpdateRemoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                              int* anOldWidths, UINT flags) override;
    void HintUpdateRemoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                              int* anOldHeights, UINT flags) override;
    void HintUpdateMoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                            ROWCOL nDestCol, UINT flags) override;
    void HintUpdateMoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                            ROWCOL nDestRow, UINT flags) override;
    void HintUpdateRangeChange(CGXGridCore* pGrid, void* pos, ROWCOL nTop, ROWCOL nLeft,
                               ROWCOL nBottom, ROWCOL nRight) override;
    void HintInvertSelection(CGXGridCore* pGrid) override;
    void HintUpdateFrozenRows(CGXGridCore* pGrid, ROWCOL nOldFrozenRows, ROWCOL nOldHeaderRows,
                              UINT flags) override;
    void HintUpdateFrozenCols(CGXGridCore* pGrid, ROWCOL nOldFrozenCols, ROWCOL nOldHeaderCols,
                              UINT flags) override;
    void HintRefreshRange(CGXGridCore* pGrid, const CGXRange& range, const CGXStyle* pStyle,
                          int mode, int nType, UINT flags) override;
    void HintUpdateCoveredCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                ROWCOL nToCol, UINT flags) override;
    // Takes the old zoom, while HintStoreZoom takes the zoom that the receivers are to store.
    void HintUpdateZoom(CGXGridCore* pGrid, int nOldZoom, UINT flags) override;
    void HintStoreZoom(CGXGridCore* pGrid, int nZoom) override;
    void HintUpdateReadOnly(CGXGridCore* pGrid, BOOL bOldReadOnly) override;
    void HintTabWndActivate(CGXGridCore* pGrid) override;
    // A NULL range stands for a change of the whole selection. The old list is borrowed for the
    // duration of the call.
    void HintUpdateSelection(CGXGridCore* pGrid, const CGXRange* pRange,
                             const CGXRangeList& oldList) override;
    // The only sender with an answer: FALSE as soon as one of the other views fails to store its
    // edit.
    BOOL HintSaveCurrentCell(CGXGridCore* pGrid, BOOL bValidate, UINT flags) override;
    // Reaches at most one neighbouring pane and is meant to be called after the grid has scrolled,
    // since it sends the current top row or left column.
    void HintScroll(CGXGridCore* pGrid, GXDirection direction) override;
    void HintSetCurrentCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, UINT flags) override;
    void HintUpdateFloatedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                ROWCOL nToCol, UINT flags) override;
    void HintUpdateMergedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                               ROWCOL nToCol, UINT flags) override;
    void HintLockSelectionFrame(CGXGridCore* pGrid, UINT flags) override;
    void HintUpdateMoveDataRows(CGXGridCore* pGrid, const CGXRange& range, UINT flags) override;
    void HintUpdateMoveDataCols(CGXGridCore* pGrid, const CGXRange& range, UINT flags) override;
    void HintUpdateProperties(CGXGridCore* pGrid, UINT flags) override;
    void HintUpdateStylesMap(CGXGridCore* pGrid, UINT flags) override;
    void HintUpdateBaseStyle(CGXGridCore* pGrid, WORD wStyleId, UINT flags) override;
    // This and HintRefreshUpdatedCells lead to the same action in the receivers, a refresh of the
    // cells already marked.
    void HintRecalcAndRefresh(CGXGridCore* pGrid, CObject* pObject) override;
    void HintRefreshUpdatedCells(CGXGridCore* pGrid, BOOL bRecalc) override;

protected:
    // Hands the hint to the document's other views, with the grid's window as the sender.
    virtual void Send(CGXGridCore* pGrid, CGXGridHint& hint);
};

// The "UpdateHint" maker: installs the feature in a grid whose slot is empty.
void GXInstallUpdateHintImp(CGXGridCore* pGrid);
