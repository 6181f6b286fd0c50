#pragma once

#include "platform/core/Array.h"

// The framework's array of untyped pointers. It owns nothing it points to and has no
// archive form.
class CPtrArray : public CArray<void*, void*>
{
    DECLARE_DYNAMIC(CPtrArray)
};
