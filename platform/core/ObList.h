#pragma once

#include "platform/core/List.h"

// The framework's list of object pointers (command histories, child objects). It owns
// nothing it points to. Archived as its count and each object through the archive's object
// form, head first.
class CObList : public CList<CObject*, CObject*>
{
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};
