/*
 * Keeps changed ranges in two forms: single cells as hashed keys, larger ranges in a vector with a
 * set of their corners. Add refuses a range that is listed already. Meets tries the vector first,
 * then per-column row sets that BuildColumns fills on first need and Add extends afterwards.
 */
#include "grid/formula/GXChangedRangeIndex.h"

#include "grid/formula/GXEngineCells.h"

std::uint64_t CGXChangedRangeIndex::Key(int row, int col)
{
    // Row 5, column 2 gives 0x200000005. The casts through DWORD keep a negative row from
    // spreading its sign into the column half.
    return (static_cast<std::uint64_t>(static_cast<DWORD>(col)) << 32) | static_cast<DWORD>(row);
}

bool CGXChangedRangeIndex::Add(const GX_ENGINE_RANGE& r)
{
    const int r1 = RangeRow1(r), r2 = RangeRow2(r), c1 = RangeCol1(r), c2 = RangeCol2(r);
    if (r1 == r2 && c1 == c2) {
        if (!m_cells.insert(Key(r1, c1)).second)
            return false;
        if (m_bColumnsBuilt)
            m_columns[c1].insert(r1);
        return true;
    }
    if (!m_rangeKeys.insert(std::make_tuple(r1, r2, c1, c2)).second)
        return false;
    m_ranges.push_back(r);
    return true;
}

bool CGXChangedRangeIndex::ContainsCell(int row, int col) const
{
    if (m_cells.count(Key(row, col)) != 0)
        return true;
    for (const GX_ENGINE_RANGE& r : m_ranges)
        if (RangeContains(r, row, col))
            return true;
    return false;
}

bool CGXChangedRangeIndex::Meets(const GX_ENGINE_RANGE& q) const
{
    for (const GX_ENGINE_RANGE& r : m_ranges)
        if (RangesIntersect(r, q))
            return true;
    if (m_cells.empty())
        return false;
    // Single cells: per column, the first listed row at or below the range's top.
    BuildColumns();
    const int r1 = RangeRow1(q), r2 = RangeRow2(q);
    auto first = m_columns.lower_bound(RangeCol1(q));
    auto last = m_columns.upper_bound(RangeCol2(q));
    for (auto it = first; it != last; ++it) {
        // With rows 3 and 9 listed, a query for rows 4 to 8 finds 9, which is past r2: no meeting
        // in this column.
        auto row = it->second.lower_bound(r1);
        if (row != it->second.end() && *row <= r2)
            return true;
    }
    return false;
}

void CGXChangedRangeIndex::BuildColumns() const
{
    if (m_bColumnsBuilt)
        return;
    for (std::uint64_t key : m_cells)
        m_columns[static_cast<int>(key >> 32)].insert(static_cast<int>(key & 0xFFFFFFFFu));
    m_bColumnsBuilt = true;
}
