#pragma once

#include "platform/core/String.h"

#include <ctime>
#include <vector>

namespace bench {

// One transition of the year with what its table row shows, kept as numbers; both sides of
// the grid benchmark format the six texts from it on demand.
struct TableRow
{
    std::time_t when;
    CString state;
    long long durationSeconds;    // to the next transition
    double cumulativeKWh;
};

constexpr int kTableColumns = 6;

// The rows of the year of records (bench/support/YearOfRecords.h), made once.
const std::vector<TableRow>& TableRows();

// The text of column 0..5: Date (M/d/yyyy), Time (h:mm:ss AM), State, Duration (h:mm:ss),
// Minutes (%.2f), cumulative kWh (%.3f), written into buffer (64 bytes). Returns buffer.
const char* FormatCell(const TableRow& row, int column, char* buffer);

} // namespace bench
