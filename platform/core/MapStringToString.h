#pragma once

#include "platform/core/Map.h"
#include "platform/core/String.h"

// The framework's map from text to text. Archived as its count and, in iteration order,
// each key and value.
class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR>
{
    DECLARE_SERIAL(CMapStringToString)
public:
    explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
