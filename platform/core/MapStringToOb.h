#pragma once

#include "platform/core/Map.h"
#include "platform/core/String.h"

// The framework's map from text to an object pointer. It owns nothing it points to.
// Archived as its count and, in iteration order, each key text and object.
class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*>
{
    DECLARE_SERIAL(CMapStringToOb)
public:
    explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
