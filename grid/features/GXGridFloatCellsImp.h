#pragma once

#include "grid/engine/GXAbstractGridFloatCellsImp.h"

class CGXDelayedRangePool;
class CGXSpanCellPool;

// Floating cells: text wider than its cell runs on over empty neighbours to the right, and the
// cell and those neighbours are drawn as one span. Spans are worked out from the cells'
// contents and widths as rows are drawn (mode 1: only areas noted as changed; mode 2: every
// cell drawn) and kept in the parameter object's span pool. One per grid, in its
// m_pFloatCellsImp slot, owned by the grid's delete list.
class CGXGridFloatCellsImp : public CGXAbstractGridFloatCellsImp
{
public:
    void SetFloatCellsMode(CGXGridCore* pGrid, WORD wMode, BOOL bRedraw) override;
    void DeferFloatCellsUpdate(CGXGridCore* pGrid, const CGXRange& range,
                               ROWCOL nColLimit) override;
    BOOL EvaluateFloatCells(CGXGridCore* pGrid, const CGXRange& range, CGXRange& changed,
                            BOOL bComposed, BOOL bKeepLock) override;
    CGXRange* GetFloatedCellRange(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                  CGXRange& range) override;
    BOOL CanFloatCellText(CGXGridCore* pGrid, CGXControl* pControl, ROWCOL nRow, ROWCOL nCol,
                          const CGXStyle& style, BOOL bFloat) override;
    BOOL CanFloatCell(CGXGridCore* pGrid, CGXControl* pControl, ROWCOL nRow, ROWCOL nCol,
                      const CGXStyle& style, BOOL bFloat) override;
    BOOL SetFloatedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                         ROWCOL nToCol, UINT flags) override;
    void UpdateFloatedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                            ROWCOL nToCol, UINT flags, BOOL bCreateHint) override;
    void ExpandRange(CGXGridCore* pGrid, CGXRange& range) override;
    void InitFloatCells(CGXGridCore* pGrid) override;

    // Every cell of the range (mode 2), or only the pending ones (mode 1); TRUE when a span
    // changed, `changed` then covering the cells whose span did.
    virtual BOOL EvaluateAll(CGXGridCore* pGrid, const CGXRange& range, CGXRange& changed,
                             BOOL bComposed, BOOL bKeepLock);
    virtual BOOL EvaluateDelayed(CGXGridCore* pGrid, const CGXRange& range, CGXRange& changed,
                                 BOOL bComposed, BOOL bKeepLock);
    // The cell's own float and the one that may reach it from the left.
    virtual BOOL EvaluateCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXRange& changed,
                              BOOL bComposed);
    // The float starting at the cell (or at the start of the span holding it).
    virtual BOOL EvaluateFloatAt(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                 CGXRange& changed, BOOL bComposed);
    virtual BOOL StoreFloatedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                   ROWCOL nToCol, BOOL bSet);
};

// The "FloatCells" maker: installs the feature (once), the span and delayed-range pool
// features, the spanned-cell drawing and the size calculation.
void GXInstallFloatCellsImp(CGXGridCore* pGrid);
