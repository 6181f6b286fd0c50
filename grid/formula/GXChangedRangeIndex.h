#pragma once

#include "grid/formula/GXEngineTypes.h"

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <unordered_set>
#include <vector>

// Answers "already listed?" and "does this reference meet a listed range?" for a sheet's
// changed-range list without walking it: single cells by key and by column, larger ranges in a
// short vector.
class CGXChangedRangeIndex
{
public:
    // FALSE when a range equal in rows and columns is listed already.
    bool Add(const GX_ENGINE_RANGE& range);
    bool ContainsCell(int row, int col) const;
    bool Meets(const GX_ENGINE_RANGE& range) const;

private:
    static std::uint64_t Key(int row, int col);

    void BuildColumns() const;

    std::unordered_set<std::uint64_t> m_cells;
    // Rows of the single cells by column, made when a range is first asked about: most
    // recalculations only ask about cells.
    mutable std::map<int, std::set<int>> m_columns;
    mutable bool m_bColumnsBuilt = false;
    std::set<std::tuple<int, int, int, int>> m_rangeKeys;
    std::vector<GX_ENGINE_RANGE> m_ranges;
};
