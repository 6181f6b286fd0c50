#pragma once

#include "platform/core/Array.h"
#include "platform/core/String.h"

// The framework's array of texts. Archived as its count (the archive's count form) and the
// texts in the archive's string form.
class CStringArray : public CArray<CString, const CString&>
{
    DECLARE_SERIAL(CStringArray)
};
