#pragma once

#include "platform/core/Array.h"

// The framework's array of 16-bit words. Archived as its count (the archive's count form)
// and the words, little-endian.
class CWordArray : public CArray<WORD, WORD>
{
    DECLARE_SERIAL(CWordArray)
};
