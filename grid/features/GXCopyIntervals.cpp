/*
 * Turns a range list into the row and column intervals a copy covers and counts them.
 * GXGetCopyIntervals asks the list for merged intervals on each axis and trims them to the grid;
 * the two count methods then sum the trimmed pairs.
 */
#include "grid/features/GXCopyIntervals.h"

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXRangeList.h"
#include "platform/core/DWordArray.h"

#include <algorithm>

namespace {

ULONGLONG Count(const std::vector<std::pair<ROWCOL, ROWCOL>>& intervals)
{
    ULONGLONG count = 0;
    // Both ends count, so 2..4 and 7..7 give 3 + 1 = 4. Widening before the arithmetic keeps
    // 0..0xFFFFFFFF from wrapping to 0.
    for (const auto& [first, last] : intervals)
        count += ULONGLONG{last} - first + 1;
    return count;
}

// The list's merged intervals reach as far as its ranges do; a cell range past the grid's
// end would copy cells that do not exist.
std::vector<std::pair<ROWCOL, ROWCOL>> CutAt(const CDWordArray& firsts, const CDWordArray& lasts,
                                              ROWCOL nLast)
{
    std::vector<std::pair<ROWCOL, ROWCOL>> intervals;
    // The starts ascend, so the first one past nLast ends the loop: with nLast 10, the intervals
    // 2..5, 8..12, 15..20 become 2..5, 8..10.
    for (INT_PTR i = 0; i < firsts.GetSize() && firsts[i] <= nLast; ++i)
        intervals.emplace_back(firsts[i], std::min<ROWCOL>(lasts[i], nLast));
    return intervals;
}

} // namespace

ULONGLONG CGXCopyIntervals::RowCount() const
{
    return Count(rows);
}

ULONGLONG CGXCopyIntervals::ColCount() const
{
    return Count(cols);
}

CGXCopyIntervals GXGetCopyIntervals(CGXGridCore* pGrid, const CGXRangeList& list)
{
    const ROWCOL rowCount = pGrid->GetRowCount();
    const ROWCOL colCount = pGrid->GetColCount();
    CDWordArray firsts;
    CDWordArray lasts;
    CGXCopyIntervals intervals;
    list.GetRowIntervals(rowCount, firsts, lasts, FALSE);
    intervals.rows = CutAt(firsts, lasts, rowCount);
    list.GetColIntervals(colCount, firsts, lasts, FALSE);
    intervals.cols = CutAt(firsts, lasts, colCount);
    return intervals;
}
