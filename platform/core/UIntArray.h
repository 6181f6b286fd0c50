#pragma once

#include "platform/core/Array.h"

// The framework's array of unsigned ints (toolbar ids). It has no archive form.
class CUIntArray : public CArray<UINT, UINT>
{
    DECLARE_DYNAMIC(CUIntArray)
};
