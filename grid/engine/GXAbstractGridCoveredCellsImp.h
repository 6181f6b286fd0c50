#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXGridCore;

// The interface of the covered-cells feature (grid slot m_pCoveredCellsImp), as far as the
// core forwards to it; the feature itself comes with the grid features.
class CGXAbstractGridCoveredCellsImp
{
public:
    virtual ~CGXAbstractGridCoveredCellsImp() = default;
    virtual BOOL SetCoveredCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                 ROWCOL nToCol, UINT flags, int ctCmd) = 0;
    virtual CGXRange* GetCoveredRange(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                      CGXRange& range) = 0;
    virtual BOOL StoreCoveredCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                   ROWCOL nToCol, BOOL bSet) = 0;
    virtual void UpdateCoveredCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                    ROWCOL nToCol, UINT flags, BOOL bCreateHint) = 0;
    virtual void ExpandRange(CGXGridCore* pGrid, CGXRange& range) = 0;
    // Before rows (columns) are removed: cut back or uncover the covered ranges they hold;
    // flags becomes 1 when anything changed.
    virtual void PrepareRemoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow,
                                   UINT& flags, int ctCmd) = 0;
    virtual void PrepareRemoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol,
                                   UINT& flags, int ctCmd) = 0;
};
