#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXGridCore;

// The interface of the spreadsheet-style fill feature (grid slot m_pExcelLikeFillImp), as far
// as the core forwards to it (its sixth and seventh operations); the mouse operations before
// them come with the grid features.
class CGXAbstractGridExcelLikeFillImp
{
public:
    virtual ~CGXAbstractGridExcelLikeFillImp() = default;
    virtual void FillRange(CGXGridCore* pGrid, const CGXRange& rgStart,
                           const CGXRange& rgProposed) = 0;
    virtual void SelectFilledRange(CGXGridCore* pGrid, const CGXRange& range) = 0;
};
