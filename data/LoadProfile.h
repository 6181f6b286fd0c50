#pragma once

#include "data/Bucket.h"
#include "data/DayOfWeek.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <vector>

// The intervals of a load profile and their arithmetic: the ON/OFF history of one or more data
// sets folded onto the intervals of one day or one week. The Load Profile table and graph each
// own one (as a CLoadProfileTOU, which fills it) and read one row or point per interval.
class CLoadProfile
{
public:
    enum { Daily = 1, Weekly = 2 };                          // kinds
    enum { AllDays = 1, WeekdaysOnly = 2, WeekendsOnly = 3 };  // day filters

    CLoadProfile();
    CLoadProfile(const CLoadProfile&) = default;
    CLoadProfile& operator=(const CLoadProfile&) = default;
    virtual ~CLoadProfile();

    // Takes the other profile's kind, day filter, bucket-size code and first day.
    virtual void Setup(const CLoadProfile& other);
    // Empties the profile and sizes it: buckets per day, times 7 for a weekly profile. A kind
    // outside 1..2, a day filter outside 1..3 or a code outside 1..10 gives no buckets.
    virtual void Setup(int kind, int dayFilter, int bucketSizeCode, CDayOfWeek firstDay);
    // Same kind and bucket size; day filter and first day are not compared.
    virtual BOOL IsSameSetup(const CLoadProfile& other) const;
    BOOL IsSetUp() const;

    int GetKind() const { return m_kind; }
    int GetDayFilter() const { return m_dayFilter; }
    int GetBucketSizeCode() const { return m_bucketSizeCode; }
    const CDayOfWeek& GetFirstDay() const { return m_firstDay; }

    int GetBucketCount() const { return static_cast<int>(m_buckets.size()); }
    // Resizes the bucket array; new buckets are empty.
    void SetBucketCount(int count);
    // nullptr outside 0..count - 1.
    const CBucket* GetBucket(int i) const;

    // Whether any minute of the data fell in bucket i: one without reads 0 % but is no data,
    // not a load that was off (a day filter no day passed, a slot the recording never saw).
    BOOL HasBucketData(int i) const;
    // Readings of bucket i; an index out of range gives 0, an empty text or midnight.
    float GetBucketPercent(int i) const;
    float GetBucketWeightedPercent(int i) const;
    float GetBucketKW(int i) const;    // the average load in kW during the interval
    // The interval's time of day (date 1899-12-30); returns the time's status (0 when valid).
    int GetBucketStartTime(int i, COleDateTime& out) const;
    // The short day name of a weekly profile's interval; empty for a daily profile.
    void GetBucketDayName(int i, CString& out) const;

    BOOL HasConnectedLoad() const { return m_connectedLoad > 0; }
    float GetConnectedLoadKW() const;

    int GetBucketSeconds() const { return m_bucketSeconds; }
    int GetBucketMinutes() const { return m_bucketMinutes; }
    int GetBucketsPerDay() const { return m_bucketsPerDay; }
    COleDateTimeSpan GetBucketSpan() const { return m_bucketSpan; }

protected:
    void SetBucketSizeFromCode(int code);
    // The bucket of a time: -1 for an invalid time or an index outside the buckets.
    int GetBucketIndex(const COleDateTime& time) const;
    // The same for a time in seconds since 1970-01-01 00:00:00 of the fixed zone's local time.
    int GetBucketIndex(std::int64_t localSeconds) const;
    // A profile that can be filled: settings in range and buckets present.
    bool IsFillable() const;
    bool AcceptsDay(int dayOfWeek) const;
    // The day of a local time in seconds (days since 1970-01-01) and that day's day of week.
    static std::int64_t DayNumber(std::int64_t localSeconds);
    static int DayOfWeekOfDay(std::int64_t day);
    // Connected loads add up from the first one that is a number above 0.
    void AddConnectedLoad(float kW);

    int m_kind = 0;
    int m_dayFilter = 0;
    int m_bucketSizeCode = 0;
    CDayOfWeek m_firstDay;
    int m_bucketSeconds = 0;
    int m_bucketMinutes = 0;
    int m_bucketsPerDay = 0;
    COleDateTimeSpan m_bucketSpan;
    std::vector<CBucket> m_buckets;
    double m_connectedLoad = -1.0;    // kW; -1.0 until a data set with a load is added
};
