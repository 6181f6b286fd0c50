#pragma once

// The bucket-size codes of the analyses as spans of time. The codes are not in size order
// (6 is one minute, 5 a day); the time-series views use these to keep their first interval
// when the bucket size changes.
class CViewDefs
{
public:
    // Seconds of a bucket code; a code outside 0 to 9 counts as a day.
    static int BucketCodeToSeconds(int code);
    // The same span of time in intervals of the other size, rounded to the nearest interval.
    static int RescaleIntervalCount(int count, int fromCode, int toCode);
};
