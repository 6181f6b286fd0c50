#pragma once

#include "platform/core/Map.h"

// The framework's map from one untyped pointer to another (window handle to hook). It
// owns nothing it points to and has no archive form.
class CMapPtrToPtr : public CMap<void*, void*, void*, void*>
{
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
