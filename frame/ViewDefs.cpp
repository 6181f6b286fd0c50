#include "frame/ViewDefs.h"

#include <cstdint>
#include <iterator>

int CViewDefs::BucketCodeToSeconds(int code)
{
    // Indexed by code.
    static constexpr int kSeconds[] = {300, 600, 900, 1800, 3600, 86400, 60, 120, 1200, 43200};
    if (code < 0 || code >= static_cast<int>(std::size(kSeconds)))
        return 86400;
    return kSeconds[code];
}

int CViewDefs::RescaleIntervalCount(int count, int fromCode, int toCode)
{
    const int from = BucketCodeToSeconds(fromCode);
    const int to = BucketCodeToSeconds(toCode);
    if (to <= 0)
        return count;
    // In 64 bits: a long span of days in seconds passes the range of an int.
    const std::int64_t seconds = std::int64_t{count} * from;
    return static_cast<int>((seconds + to / 2) / to);
}
