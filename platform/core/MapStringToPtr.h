#pragma once

#include "platform/core/Map.h"
#include "platform/core/String.h"

// The framework's map from text to an untyped pointer (bitmap name to image handle). It
// owns nothing it points to and has no archive form.
class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*>
{
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
