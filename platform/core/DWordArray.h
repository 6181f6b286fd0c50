#pragma once

#include "platform/core/Array.h"

// The framework's array of 32-bit words (colours, page starts, row orders). Archived as its
// count (the archive's count form) and the words, little-endian.
class CDWordArray : public CArray<DWORD, DWORD>
{
    DECLARE_SERIAL(CDWordArray)
};
