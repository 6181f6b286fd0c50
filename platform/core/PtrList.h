#pragma once

#include "platform/core/List.h"

// The framework's list of untyped pointers. It owns nothing it points to and has no
// archive form.
class CPtrList : public CList<void*, void*>
{
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};
