#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXGridCore;
class CGXRangeList;

// The interface of the clear-cells feature (grid slot m_pClearCellsImp), in slot order; the
// feature itself comes with the grid features.
class CGXAbstractGridClearCellsImp
{
public:
    virtual ~CGXAbstractGridClearCellsImp() = default;
    virtual BOOL CanClear(CGXGridCore* pGrid) = 0;
    virtual BOOL ClearCells(CGXGridCore* pGrid, BOOL bStyleOrValue) = 0;
    virtual BOOL ClearRange(CGXGridCore* pGrid, const CGXRangeList& selList,
                            BOOL bStyleOrValue) = 0;
    virtual BOOL ClearSingleRange(CGXGridCore* pGrid, const CGXRange& range,
                                  BOOL bStyleOrValue) = 0;
};
