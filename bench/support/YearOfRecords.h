#pragma once

class CLoggerData;

namespace bench {

// Records in a year of a busy logger: the most a file holds.
constexpr int kYearRecords = 65535;

// A year of a busy logger: 65,535 records alternating ON and OFF over 365 days at random
// (seeded) gaps, with a connected load of 2.5 kW. Made once per process.
CLoggerData& YearOfRecords();

} // namespace bench
