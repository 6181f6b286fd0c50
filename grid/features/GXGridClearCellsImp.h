#pragma once

#include "grid/engine/GXAbstractGridClearCellsImp.h"

// Empties cells: their values through each cell's control (which decides what empty means), or
// their whole stored styles; headers are never touched and one clearing is one undo step. One
// per grid in its m_pClearCellsImp slot, owned by the grid's delete list; used by the Clear
// command, Cut and the fill by dragging.
class CGXGridClearCellsImp : public CGXAbstractGridClearCellsImp
{
public:
    BOOL CanClear(CGXGridCore* pGrid) override;
    BOOL ClearCells(CGXGridCore* pGrid, BOOL bStyleOrValue) override;
    BOOL ClearRange(CGXGridCore* pGrid, const CGXRangeList& selList,
                    BOOL bStyleOrValue) override;
    BOOL ClearSingleRange(CGXGridCore* pGrid, const CGXRange& range,
                          BOOL bStyleOrValue) override;
};

// The "ClearCells" maker.
void GXInstallClearCellsImp(CGXGridCore* pGrid);
