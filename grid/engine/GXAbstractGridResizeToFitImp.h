#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXGridCore;

// The interface of the resize-to-fit feature (grid slot m_pResizeToFitImp): sizes rows or
// columns of a range after their contents, as one undoable step. FALSE when cancelled.
class CGXAbstractGridResizeToFitImp
{
public:
    virtual ~CGXAbstractGridResizeToFitImp() = default;
    virtual BOOL ResizeRowHeightsToFit(CGXGridCore* pGrid, CGXRange range,
                                       BOOL bResizeCoveredCells, UINT flags) = 0;
    virtual BOOL ResizeColWidthsToFit(CGXGridCore* pGrid, CGXRange range,
                                      BOOL bResizeCoveredCells, UINT flags) = 0;
};
