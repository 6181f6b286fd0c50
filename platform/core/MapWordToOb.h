#pragma once

#include "platform/core/Map.h"

// The framework's map from a 16-bit word to an object pointer. It owns nothing it points
// to. Archived as its count and, in iteration order, each key WORD and object.
class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*>
{
    DECLARE_SERIAL(CMapWordToOb)
public:
    explicit CMapWordToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
