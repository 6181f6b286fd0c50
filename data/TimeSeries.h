#pragma once

#include "data/Bucket.h"
#include "data/BucketAllocator.h"
#include "data/StatusCode.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CLoggerData;
class CTimestampTOUArray;
class CStatePeriod;

// The recorded span of one or more data sets laid out as consecutive intervals of one length,
// each holding how long the load was ON and, with a connected load, the energy it used. The
// Time Series table and graph and the On-Time graph each own one; the rate-schedule analysis
// builds one with 15-minute intervals per data set.
class CTimeSeries
{
public:
    // More intervals than this (about 9.5 years of 1-minute intervals) are refused.
    static constexpr int kMaxBucketCount = 5000000;

    CTimeSeries();
    CTimeSeries(const CTimeSeries&) = default;
    CTimeSeries& operator=(const CTimeSeries&) = default;
    virtual ~CTimeSeries();

    // Empties the series; start and end stay until the next fill replaces them.
    virtual void Reset();
    // Reset, then the interval length of code 1..10 (5, 10, 15, 30, 60, 1440, 1, 2, 20, 720
    // minutes); any other code leaves the series without an interval length.
    void SetBucketSize(int code);
    BOOL IsSetUp() const { return m_bucketSizeCode != 0; }

    // Adds one data set. The first one used fixes the range (its first to its last record,
    // aligned inward to interval edges) and the number of intervals; later ones are clipped to
    // it. With stopOnError a record error adds nothing; without it only the records before the
    // first bad one are used. Returns code 8 (error index 0) for an invalid range, the check's
    // status for record errors, code 10 when the aligned range holds no whole interval, code 6
    // when it would hold more than kMaxBucketCount. done (may be null) is TRUE when the data set
    // was used.
    CStatusCode BuildFromData(CLoggerData* data, int* errorIndex, BOOL stopOnError, BOOL* done);
    // The number of intervals of code 1..10 BuildFromData lays out for a data set whose first and
    // last record times these are; 0 (refused) when none fits, more than kMaxBucketCount would,
    // or the code is none of 1..10.
    static int AlignedBucketCount(std::int64_t first, std::int64_t last, int code);
    // Records of the last data set offered that were used: the record count, the index of the
    // first bad record when the set was cut, or 0 when it was refused.
    int GetRecordsUsed() const { return m_recordsUsed; }

    // Adds one state period, clipped to the series, with a weight of kW / 60 (0 or below adds
    // unweighted minutes).
    void AddStatePeriod(const CStatePeriod& period, float weight);

    int GetBucketSizeCode() const { return m_bucketSizeCode; }
    int GetBucketCount() const { return m_bucketCount; }
    int GetBucketSeconds() const { return m_bucketSeconds; }
    int GetBucketMinutes() const { return m_bucketMinutes; }
    int GetBucketsPerDay() const;
    COleDateTimeSpan GetBucketSpan() const;
    const COleDateTime& GetStartTime() const { return m_start; }
    const COleDateTime& GetEndTime() const { return m_end; }
    // nullptr outside 0..count - 1.
    const CBucket* GetBucket(int i) const;
    // Buckets the series holds memory for, kept across Reset; 0 until a data set was used.
    std::size_t GetAllocatedBucketCount() const { return m_buckets.capacity(); }

    // Readings of bucket i; an index outside 0..count - 1 gives 0.
    float GetBucketPercent(int i) const;
    float GetBucketWeightedPercent(int i) const;
    float GetBucketEnergy(int i) const;       // kWh with a connected load, else ON minutes
    float GetBucketAverageKW(int i) const;    // energy over the interval's hours
    // The largest energy of any bucket (the first of equal maxima; 0 at bucket 0 when all are
    // 0) and that bucket's start.
    float GetPeakBucketEnergy(COleDateTime& time) const;
    // Start of bucket i for 0 <= i <= count (count gives the end); otherwise 0100-01-01
    // 00:00:00 and FALSE.
    BOOL GetBucketStartTime(int i, COleDateTime& out) const;
    // Time of day of bucket i's start (date 1899-12-30) for 0 <= i < count; otherwise
    // 0100-01-01 00:00:00 and FALSE.
    BOOL GetBucketTimeOfDay(int i, COleDateTime& out) const;

    BOOL HasConnectedLoad() const { return m_connectedLoad > 0; }
    float GetConnectedLoadKW() const;

    // The next block of the On-Time graph from bucket index on: a run of empty buckets (0), one
    // partly ON bucket (its percent) or a run of full ones (100), never across midnight. start
    // and end are times of day, end the last second of the block; index moves past the block.
    float GetNextOnTimeBlock(int& index, COleDateTime& start, COleDateTime& end) const;

private:
    // Where the last period added ended, and the bucket that time lies in.
    struct Cursor
    {
        std::int64_t end = INT64_MIN;
        std::int64_t index = 0;
    };

    void SetBucketSizeFromCode(int code);
    // Adds the periods between the first count records, in time order where they allow it.
    void AddRecords(const CTimestampTOUArray& records, int count, float weight);
    // [start, end) in whole seconds of the fixed zone's local time.
    void AddPeriodSeconds(std::int64_t start, std::int64_t end, bool on, float weight,
                          Cursor& cursor);
    // Adds the sums to buckets [first, last). Buckets from m_readyCount on still hold an
    // earlier series' values: the first addition writes them instead, so a data set in time
    // order clears and fills the array in one pass.
    void AddToRun(std::int64_t first, std::int64_t last, const CBucket& sums);
    // Whole intervals in a non-negative number of seconds below 2^32.
    std::int64_t Intervals(std::int64_t seconds) const;
    // Seconds since local midnight of bucket i's start; -1 when i is not a bucket.
    int SecondOfDay(int i) const;

    int m_bucketSizeCode = 0;
    int m_bucketCount = 0;
    int m_bucketSeconds = 0;
    int m_bucketMinutes = 0;
    double m_perBucketSecond = 0.0;     // 1 / bucket seconds
    COleDateTime m_start;
    COleDateTime m_end;
    std::int64_t m_startSeconds = 0;    // m_start in local seconds since 1970-01-01
    double m_connectedLoad = -1.0;      // kW; -1.0 until a data set with a load is added
    // The first m_bucketCount are the series. The array keeps its size and memory across
    // Reset, so a view that recomputes does not fault in fresh pages each time.
    std::vector<CBucket, CBucketAllocator<CBucket>> m_buckets;
    std::int64_t m_readyCount = 0;      // buckets holding this series' sums; the rest are stale
    int m_recordsUsed = 0;
};
