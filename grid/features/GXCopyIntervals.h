#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

#include <utility>
#include <vector>

class CGXGridCore;
class CGXRangeList;

// The rows and columns a copy of a range list covers: the sorted, merged intervals of its
// ranges, cut at the grid's last row and column. A copy packs the cells of (row intervals) x
// (column intervals) together, leaving out the rows and columns between disjoint ranges.
struct CGXCopyIntervals
{
    std::vector<std::pair<ROWCOL, ROWCOL>> rows;    // first and last, inclusive
    std::vector<std::pair<ROWCOL, ROWCOL>> cols;

    // The number of rows (columns) the intervals hold; 64 bits, as a whole table's count of
    // cells does not fit 32.
    ULONGLONG RowCount() const;
    ULONGLONG ColCount() const;
};

CGXCopyIntervals GXGetCopyIntervals(CGXGridCore* pGrid, const CGXRangeList& list);
