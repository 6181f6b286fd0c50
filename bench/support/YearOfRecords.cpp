/*
 * Builds one fixed year of ON/OFF logger records on the first call and hands every later caller a
 * reference to that same modifiable object, so a change made by one is seen by the next.
 */
#include "bench/support/YearOfRecords.h"

#include "data/LoggerData.h"
#include "data/TimestampTOU.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace bench {

CLoggerData& YearOfRecords()
{
    static CLoggerData data = [] {
        CLoggerData year;
        const time_t first = CTime(2023, 1, 2, 0, 0, 0, -1, TimeZone::Fixed).GetTime();
        const time_t span = std::int64_t{365} * 86400;
        // Random gaps that fill the year exactly: sorted random times between its ends.
        std::mt19937_64 rng(65535);
        std::uniform_int_distribution<time_t> within(1, span - 1);
        std::vector<time_t> times(kYearRecords);
        times.front() = 0;
        times.back() = span;
        for (int i = 1; i < kYearRecords - 1; ++i)
            times[static_cast<std::size_t>(i)] = within(rng);
        // The first and last entries are pinned to 0 and span, the lowest and highest times, so
        // sorting only what lies between leaves the whole array in order.
        std::sort(times.begin() + 1, times.end() - 1);
        for (int i = 0; i < kYearRecords; ++i) {
            CTimestampTOU record;
            // "Was OFF" first, then Turned ON, Turned OFF, ...
            record.Set(CTime(first + times[static_cast<std::size_t>(i)]), i % 2 == 1, i > 0);
            year.GetRecords().Add(record);
        }
        year.SetConnectedLoadKW(2.5f);
        year.RecomputeSummary();
        return year;
    }();
    return data;
}

} // namespace bench
