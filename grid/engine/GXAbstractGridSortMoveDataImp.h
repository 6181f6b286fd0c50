#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CDWordArray;
class CGXData;

// The interface of the feature that reorders stored rows or columns after a sort
// (application data slot m_pSortMoveDataImp). Entry i of the order is the old position,
// relative to the range, of what goes to position i.
class CGXAbstractGridSortMoveDataImp
{
public:
    virtual ~CGXAbstractGridSortMoveDataImp() = default;

    virtual BOOL ApplyRowOrder(CGXData& data, const CGXRange& range,
                               const CDWordArray& order) = 0;
    virtual BOOL ApplyColOrder(CGXData& data, const CGXRange& range,
                               const CDWordArray& order) = 0;
};
