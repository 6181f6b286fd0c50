#pragma once

#include "platform/core/Map.h"

// The framework's map from a 16-bit word to an untyped pointer (command id to image). It
// owns nothing it points to and has no archive form.
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*>
{
    DECLARE_DYNAMIC(CMapWordToPtr)
public:
    explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
