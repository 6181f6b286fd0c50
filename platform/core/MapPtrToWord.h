#pragma once

#include "platform/core/Map.h"

// The framework's map from an untyped pointer to a 16-bit word. It has no archive form.
class CMapPtrToWord : public CMap<void*, void*, WORD, WORD>
{
    DECLARE_DYNAMIC(CMapPtrToWord)
public:
    explicit CMapPtrToWord(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
