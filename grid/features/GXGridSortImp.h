#pragma once

#include "grid/engine/GXAbstractGridSortImp.h"

class CGXSortEntry;

// Sorts the rows of a range by key columns (the columns by key rows): reads each line's key
// texts through the cell controls, decides per automatic key whether it holds dates, numbers
// or text, orders the lines stably either way and applies the order to the data as one
// undoable step. A header double click sorts by that column (row) where the parameter object
// allows it. One per grid, in its m_pSortImp slot, owned by the grid's delete list; all state
// lives in the grid and its parameter object.
class CGXGridSortImp : public CGXAbstractGridSortImp
{
public:
    void SortKeyArray(CGXGridCore* pGrid, const CGXSortInfoArray& sortInfo,
                      CPtrArray& sortKeys) override;
    void SortRows(CGXGridCore* pGrid, CGXRange sortRange, CGXSortInfoArray& sortInfo,
                  UINT flags) override;
    BOOL MoveDataRows(CGXGridCore* pGrid, const CGXRange& sortRange,
                      const CDWordArray& awRowIndex, UINT flags, int ctCmd) override;
    BOOL StoreMoveDataRows(CGXGridCore* pGrid, const CGXRange& sortRange,
                           const CDWordArray& awRowIndex) override;
    void UpdateMoveDataRows(CGXGridCore* pGrid, const CGXRange& sortRange, UINT flags,
                            BOOL bCreateHint) override;
    void GetRowSortKeys(CGXGridCore* pGrid, ROWCOL nRow, const CGXSortInfoArray& sortInfo,
                        CStringArray& keys) override;
    void SortCols(CGXGridCore* pGrid, CGXRange sortRange, CGXSortInfoArray& sortInfo,
                  UINT flags) override;
    BOOL MoveDataCols(CGXGridCore* pGrid, const CGXRange& sortRange,
                      const CDWordArray& awColIndex, UINT flags, int ctCmd) override;
    BOOL StoreMoveDataCols(CGXGridCore* pGrid, const CGXRange& sortRange,
                           const CDWordArray& awColIndex) override;
    void UpdateMoveDataCols(CGXGridCore* pGrid, const CGXRange& sortRange, UINT flags,
                            BOOL bCreateHint) override;
    void GetColSortKeys(CGXGridCore* pGrid, ROWCOL nCol, const CGXSortInfoArray& sortInfo,
                        CStringArray& keys) override;
    BOOL OnCellLDblClick(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, UINT flags,
                         CPoint point) override;

    // The order of two entries under converted keys: TRUE when a goes before b. Equal keys
    // keep the old order, so this is a strict total order and the sort stable both ways.
    static BOOL IsBefore(const CGXSortInfoArray& sortInfo, const CGXSortEntry& a,
                         const CGXSortEntry& b);
};

// The "Sort" maker: the grid's sort feature unless it has one, then in any case the process's
// reorder feature.
void GXInstallGridSortImp(CGXGridCore* pGrid);
