#pragma once

#include "platform/core/Types.h"

class CGXGridCore;

// The interface of the freeze-commands feature (grid slot m_pFreezeMenuHelperImp), in slot
// order; the feature itself comes with the grid features.
class CGXAbstractGridFreezeMenuHelperImp
{
public:
    virtual ~CGXAbstractGridFreezeMenuHelperImp() = default;
    virtual BOOL CanFreezeCols(CGXGridCore* pGrid) = 0;
    virtual BOOL CanUnfreezeCols(CGXGridCore* pGrid) = 0;
    virtual void FreezeCols(CGXGridCore* pGrid) = 0;
    virtual void UnfreezeCols(CGXGridCore* pGrid) = 0;
    virtual BOOL CanFreezeRows(CGXGridCore* pGrid) = 0;
    virtual BOOL CanUnfreezeRows(CGXGridCore* pGrid) = 0;
    virtual void FreezeRows(CGXGridCore* pGrid) = 0;
    virtual void UnfreezeRows(CGXGridCore* pGrid) = 0;
};
