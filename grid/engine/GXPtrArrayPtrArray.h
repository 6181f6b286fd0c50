#pragma once

#include "platform/core/PtrArray.h"

// An array that owns its elements: objects of the framework's class tree (in the grid, the
// covered-cell pool's per-row pointer arrays), stored as their CObject pointers. Emptying or
// destroying it deletes every element through its virtual destructor.
class CGXPtrArrayPtrArray : public CPtrArray
{
    DECLARE_DYNAMIC(CGXPtrArrayPtrArray)
public:
    CGXPtrArrayPtrArray() = default;
    ~CGXPtrArrayPtrArray() override;

    void DeleteAll();
};
