#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CGXGridCore;
class CObject;

// The interface of the range-name feature (grid slot m_pRangeNameImp), which a formula sheet
// installs: names for ranges kept by the data object, with undo records.
class CGXAbstractGridRangeNameImp
{
public:
    virtual ~CGXAbstractGridRangeNameImp() = default;
    virtual BOOL SetRangeName(CGXGridCore* pGrid, LPCTSTR pszName, const CGXRange& range,
                              CObject* pUndoInfo, UINT flags, int ctCmd) = 0;
    virtual BOOL GetRangeName(CGXGridCore* pGrid, LPCTSTR pszName, CGXRange& range) = 0;
    virtual BOOL DeleteRangeName(CGXGridCore* pGrid, LPCTSTR pszName, CObject* pUndoInfo,
                                 int ctCmd) = 0;
};
