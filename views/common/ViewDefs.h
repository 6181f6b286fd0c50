#pragma once

// Conversions of the analysis views' bucket-size codes (0..9, not in size order).
class CViewDefs
{
public:
    // Seconds of a bucket code; any code outside 0..9 counts as a day.
    static int BucketCodeToSeconds(int code);
    // The same span in buckets of the other size, rounded to the nearest bucket; the count is
    // returned unchanged when the target size is not positive.
    static int RescaleIntervalCount(int count, int fromCode, int toCode);
};
