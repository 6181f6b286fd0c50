#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

// One sort key: the column whose cells order the rows (or the row whose cells order the
// columns), how its texts compare and in which direction. A plain value: the key arrays copy
// it and zero-fill what they grow.
class CGXSortInfo
{
public:
    enum SortType { numeric = 0, alphanumeric = 1, datetime = 2, autodetect = 3 };
    enum SortOrder { ascending = 0, descending = 1 };

    // Key 0, type chosen by the sort, ascending, without case distinction.
    CGXSortInfo();

    ROWCOL nRC = 0;
    int sortType = autodetect;
    int sortOrder = ascending;
    BOOL bCase = FALSE;
    // Working flags of the automatic type: the sort sets both, then every non-empty key text
    // that is no number (no date) clears one; what survives decides the type.
    BOOL bCanBeNumeric = TRUE;
    BOOL bCanBeDate = FALSE;
};
