#pragma once

#include "grid/engine/GXAbstractGridCoveredCellsImp.h"

// Covered cells: blocks the application or the user sets, shown and handled as their
// top-left cell. The ranges live in the parameter object's covered-cells list, looked up
// through its covered-cell pool; this object carries the logic. One per grid, in its
// m_pCoveredCellsImp slot, owned by the grid's delete list.
class CGXGridCoveredCellsImp : public CGXAbstractGridCoveredCellsImp
{
public:
    BOOL SetCoveredCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                         ROWCOL nToCol, UINT flags, int ctCmd) override;
    CGXRange* GetCoveredRange(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                              CGXRange& range) override;
    BOOL StoreCoveredCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                           ROWCOL nToCol, BOOL bSet) override;
    void UpdateCoveredCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                            ROWCOL nToCol, UINT flags, BOOL bCreateHint) override;
    void ExpandRange(CGXGridCore* pGrid, CGXRange& range) override;
    void PrepareRemoveRows(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nToRow, UINT& flags,
                           int ctCmd) override;
    void PrepareRemoveCols(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nToCol, UINT& flags,
                           int ctCmd) override;
};

// The "CoveredCells" maker: installs the feature (once), the covered-cell pool feature, the
// parameter object's pool and the spanned-cell drawing.
void GXInstallCoveredCellsImp(CGXGridCore* pGrid);
