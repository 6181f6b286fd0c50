#pragma once

#include "grid/engine/GXSortInfoArray.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"

#include <memory>

// One line (row or column) of a range being sorted: its key texts, the numbers and dates they
// convert to, and where it stood. Made and freed by one sort.
class CGXSortEntry
{
public:
    // One text per key, in key order; emptied once a numeric or date key is converted.
    CStringArray m_asKeys;
    // One value per key, allocated when the first key converts.
    std::unique_ptr<double[]> m_adValues;
    // The line's position counted from the first line of the range.
    DWORD m_nOldPos = 0;
    const CGXSortInfoArray* m_pSortInfo = nullptr;
};
