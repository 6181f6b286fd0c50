/*
 * Turns bucket-size codes into seconds and, through them, restates a bucket count in another size.
 */
#include "views/common/ViewDefs.h"

#include <cstdint>

int CViewDefs::BucketCodeToSeconds(int code)
{
    static constexpr int kSeconds[] = {300, 600, 900, 1800, 3600, 86400, 60, 120, 1200, 43200};
    return code >= 0 && code <= 9 ? kSeconds[code] : 86400;
}

int CViewDefs::RescaleIntervalCount(int count, int fromCode, int toCode)
{
    // Five buckets of code 0 in code 2: (5 * 300 + 450) / 900 gives 2.
    const std::int64_t from = BucketCodeToSeconds(fromCode);
    const std::int64_t to = BucketCodeToSeconds(toCode);
    if (to <= 0)
        return count;
    // 64-bit: a year of 1-minute buckets times a day's seconds passes 2^31.
    return static_cast<int>((count * from + to / 2) / to);
}
