#pragma once

#include "grid/engine/GXAbstractGridRangeNameImp.h"

// The grid's range-name feature: forwards to the data object (a formula sheet keeps the
// names), marks the document modified and records undo commands. Installed into a grid by
// InstallGridRangeNameImp (CGXGridCore::EnableFormulaEngine); the grid deletes it.
class CGXGridRangeNameImp : public CGXAbstractGridRangeNameImp
{
public:
    BOOL SetRangeName(CGXGridCore* pGrid, LPCTSTR pszName, const CGXRange& range,
                      CObject* pUndoInfo, UINT flags, int ctCmd) override;
    BOOL GetRangeName(CGXGridCore* pGrid, LPCTSTR pszName, CGXRange& range) override;
    BOOL DeleteRangeName(CGXGridCore* pGrid, LPCTSTR pszName, CObject* pUndoInfo,
                         int ctCmd) override;
};

void InstallGridRangeNameImp(CGXGridCore* pGrid);
