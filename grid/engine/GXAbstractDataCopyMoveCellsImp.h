#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXData;
class CObject;

// The interface of the data copy-and-move feature (application data slot
// m_pDataCopyMoveCellsImp): copies and moves a block of stored cells inside a data object.
// CGXData forwards its CopyCells and MoveCells here and answers FALSE without it.
class CGXAbstractDataCopyMoveCellsImp
{
public:
    virtual ~CGXAbstractDataCopyMoveCellsImp() = default;

    virtual BOOL CopyCells(CGXData& data, const CGXRange& range, ROWCOL nRow, ROWCOL nCol) = 0;
    virtual BOOL MoveCells(CGXData& data, const CGXRange& range, ROWCOL nRow, ROWCOL nCol,
                           CObject** ppUndoInfo, BOOL bCreateUndoInfo, int nCtxt) = 0;
};
