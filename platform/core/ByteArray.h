#pragma once

#include "platform/core/Array.h"

// The framework's array of bytes. Archived as its count (the archive's count form) and
// the bytes.
class CByteArray : public CArray<BYTE, BYTE>
{
    DECLARE_SERIAL(CByteArray)
};
