#pragma once

#include "platform/core/ObList.h"

// A list of objects that deletes every object it still holds when it is destroyed.
class CGXAutoDeleteObList : public CObList
{
    DECLARE_DYNAMIC(CGXAutoDeleteObList)
public:
    explicit CGXAutoDeleteObList(INT_PTR nBlockSize = 10) : CObList(nBlockSize) {}
    ~CGXAutoDeleteObList() override;
};
