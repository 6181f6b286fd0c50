#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXGridCore;
class CObject;

// The interface of the direct copy-and-move feature (grid slot m_pDirectCopyMoveCellsImp), in
// slot order; the feature itself comes with the grid features.
class CGXAbstractGridDirectCopyMoveCellsImp
{
public:
    virtual ~CGXAbstractGridDirectCopyMoveCellsImp() = default;
    virtual BOOL CopyCells(CGXGridCore* pGrid, CGXRange rg, ROWCOL nRow, ROWCOL nCol,
                           UINT flags) = 0;
    virtual BOOL StoreCopyCells(CGXGridCore* pGrid, CGXRange rg, ROWCOL nRow, ROWCOL nCol) = 0;
    virtual BOOL MoveCells(CGXGridCore* pGrid, CGXRange rg, ROWCOL nRow, ROWCOL nCol,
                           CObject*& pUndoInfo, UINT flags, int ctCmd) = 0;
    virtual BOOL StoreMoveCells(CGXGridCore* pGrid, CGXRange rg, ROWCOL nRow, ROWCOL nCol,
                                CObject** ppUndoInfo, BOOL bCreateUndoInfo, int ctCmd) = 0;
};
