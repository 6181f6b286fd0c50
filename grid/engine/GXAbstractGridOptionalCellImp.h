#pragma once

#include "platform/core/Types.h"

class CGXGridCore;

// The part of the optional cell feature (grid slot m_pOptionalCellImp) that the core reaches:
// a press on a selection's edge may be taken by it (TRUE), given the covered range's top row
// and left column. This program's factory never installs the feature.
class CGXAbstractGridOptionalCellImp
{
public:
    virtual ~CGXAbstractGridOptionalCellImp() = default;
    virtual BOOL OptionalFeatureOp4(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) = 0;
    virtual BOOL OptionalFeatureOp5(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) = 0;
};
