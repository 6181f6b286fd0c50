/*
 * Divides a day or a week into equal time buckets and maps a moment to its bucket. Setup has to
 * come first: it stores the settings, derives the bucket size and creates the empty buckets that
 * the index and reading methods rely on. GetBucketIndex returns -1 for a moment that has no
 * bucket, and the readings give 0 for an index out of range. The connected load is summed
 * separately and scales the kW readings.
 */
#include "data/LoadProfile.h"

#include "data/DayLength.h"

#include <cmath>

namespace {

// Minutes of the bucket-size codes 1..10 (the views' codes 0..9 plus one).
constexpr int kMinutesOfCode[] = {5, 10, 15, 30, 60, 1440, 1, 2, 20, 720};

// Code 5 gives 60 minutes; a code outside 1..10 gives 0, which leads to a profile without buckets.
int MinutesFromCode(int code)
{
    return code >= 1 && code <= 10 ? kMinutesOfCode[code - 1] : 0;
}

} // namespace

CLoadProfile::CLoadProfile() : m_firstDay(CDayOfWeek::Monday) {}

CLoadProfile::~CLoadProfile() = default;

void CLoadProfile::Setup(const CLoadProfile& other)
{
    // Takes over the settings only; the buckets start empty and the connected load is unset.
    Setup(other.m_kind, other.m_dayFilter, other.m_bucketSizeCode, other.m_firstDay);
}

void CLoadProfile::Setup(int kind, int dayFilter, int bucketSizeCode, CDayOfWeek firstDay)
{
    // Cleared before the resize below, which would otherwise keep the old buckets and their
    // contents.
    m_buckets.clear();
    m_kind = kind;
    m_dayFilter = dayFilter;
    m_bucketSizeCode = bucketSizeCode;
    m_firstDay = firstDay;
    SetBucketSizeFromCode(bucketSizeCode);
    m_connectedLoad = -1.0;
    // The settings come from unchecked view parameters: out-of-range ones leave the profile
    // without buckets, so it adds nothing and every reading is 0.
    const bool settingsInRange = (kind == Daily || kind == Weekly) && dayFilter >= AllDays &&
                                 dayFilter <= WeekendsOnly && m_bucketsPerDay > 0;
    // With 60-minute buckets this makes 24 for a daily profile and 168 for a weekly one.
    if (settingsInRange)
        m_buckets.resize(static_cast<std::size_t>(m_bucketsPerDay * (kind == Weekly ? 7 : 1)));
}

BOOL CLoadProfile::IsSameSetup(const CLoadProfile& other) const
{
    // The day filter and the first day are not compared, so profiles that differ only in those
    // count as the same.
    return m_kind == other.m_kind && m_bucketSizeCode == other.m_bucketSizeCode;
}

BOOL CLoadProfile::IsSetUp() const
{
    // Tests only for nonzero settings; IsFillable checks the ranges and the buckets as well.
    return m_kind != 0 && m_dayFilter != 0 && m_bucketSizeCode != 0;
}

void CLoadProfile::SetBucketCount(int count)
{
    // Buckets below the new count keep their contents; the bucket size and the buckets per day do
    // not change.
    m_buckets.resize(static_cast<std::size_t>(count > 0 ? count : 0));
}

const CBucket* CLoadProfile::GetBucket(int i) const
{
    return i >= 0 && i < GetBucketCount() ? &m_buckets[static_cast<std::size_t>(i)] : nullptr;
}

BOOL CLoadProfile::HasBucketData(int i) const
{
    const CBucket* bucket = GetBucket(i);
    return bucket != nullptr && bucket->GetTotal() > 0;
}

float CLoadProfile::GetBucketPercent(int i) const
{
    const CBucket* bucket = GetBucket(i);
    return bucket ? bucket->GetPercent() : 0.0f;
}

float CLoadProfile::GetBucketWeightedPercent(int i) const
{
    const CBucket* bucket = GetBucket(i);
    return bucket ? bucket->GetWeightedPercent() : 0.0f;
}

float CLoadProfile::GetBucketKW(int i) const
{
    // Without a connected load there is no kW to show; the -1.0 marker would read as a
    // negative load.
    const CBucket* bucket = GetBucket(i);
    return bucket ? bucket->GetWeightedRatio() * GetConnectedLoadKW() : 0.0f;
}

int CLoadProfile::GetBucketStartTime(int i, COleDateTime& out) const
{
    int minutes = 0;
    if (GetBucket(i) != nullptr)
        minutes = static_cast<int>(std::int64_t{i} * m_bucketMinutes % kMinutesPerDay);
    out.SetTime(minutes / 60, minutes % 60, 0);
    return out.GetStatus();
}

void CLoadProfile::GetBucketDayName(int i, CString& out) const
{
    out.Empty();
    if (m_kind != Weekly || GetBucket(i) == nullptr || m_bucketsPerDay <= 0)
        return;
    CDayOfWeek day = m_firstDay;
    // Hourly bucket 30 is 30 / 24 = 1 day after the first day, so "Tue" in a week starting on
    // Monday.
    day.AddDays(i / m_bucketsPerDay);
    day.GetShortName(out);
}

float CLoadProfile::GetConnectedLoadKW() const
{
    return m_connectedLoad > 0 ? static_cast<float>(m_connectedLoad) : 0.0f;
}

void CLoadProfile::SetBucketSizeFromCode(int code)
{
    m_bucketMinutes = MinutesFromCode(code);
    m_bucketSeconds = m_bucketMinutes * 60;
    // Each size in the table divides a day evenly, so no remainder is lost: 30 minutes is 1800
    // seconds and 48 buckets. The test avoids a division by zero for an unknown code.
    m_bucketsPerDay = m_bucketSeconds > 0 ? kSecondsPerDay / m_bucketSeconds : 0;
    m_bucketSpan = COleDateTimeSpan(0, 0, m_bucketMinutes, 0);
}

int CLoadProfile::GetBucketIndex(const COleDateTime& time) const
{
    if (time.GetStatus() != COleDateTime::valid || m_bucketSeconds <= 0)
        return -1;
    // With 30-minute buckets 06:45:30 is second 24330, and 24330 / 1800 gives bucket 13.
    int index = (time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond()) /
                m_bucketSeconds;
    // A weekly profile skips the buckets of the days before: Wednesday in a week from Monday adds
    // 2 * 48, so bucket 13 becomes 109. An invalid first day gives a distance of 0 and puts all
    // days into the first.
    if (m_kind == Weekly)
        index += m_firstDay.DaysUntil(CDayOfWeek(time)) * m_bucketsPerDay;
    return index >= 0 && index < GetBucketCount() ? index : -1;
}

int CLoadProfile::GetBucketIndex(std::int64_t localSeconds) const
{
    if (m_bucketSeconds <= 0)
        return -1;
    const std::int64_t day = DayNumber(localSeconds);
    // DayNumber rounds down, so the second of the day is 0..86399 even for times before 1970.
    int index = static_cast<int>(localSeconds - day * kSecondsPerDay) / m_bucketSeconds;
    if (m_kind == Weekly)
        index += m_firstDay.DaysUntil(CDayOfWeek(DayOfWeekOfDay(day))) * m_bucketsPerDay;
    return index >= 0 && index < GetBucketCount() ? index : -1;
}

std::int64_t CLoadProfile::DayNumber(std::int64_t localSeconds)
{
    const std::int64_t day = localSeconds / kSecondsPerDay;
    // Division truncates towards zero, so a negative remainder needs one day less: second -1
    // belongs to day -1, while -86400 divides evenly and is day -1 already.
    return localSeconds % kSecondsPerDay < 0 ? day - 1 : day;
}

int CLoadProfile::DayOfWeekOfDay(std::int64_t day)
{
    // Day 0, 1970-01-01, was a Thursday.
    return static_cast<int>(((day + 4) % 7 + 7) % 7) + 1;
}

bool CLoadProfile::IsFillable() const
{
    // The buckets are tested too, since SetBucketCount can remove them after a valid Setup.
    return (m_kind == Daily || m_kind == Weekly) && m_dayFilter >= AllDays &&
           m_dayFilter <= WeekendsOnly && m_bucketSeconds > 0 && !m_buckets.empty();
}

bool CLoadProfile::AcceptsDay(int dayOfWeek) const
{
    switch (m_dayFilter) {
    case AllDays:
        return true;
    case WeekdaysOnly:
        return dayOfWeek != CDayOfWeek::Saturday && dayOfWeek != CDayOfWeek::Sunday;
    case WeekendsOnly:
        return dayOfWeek == CDayOfWeek::Saturday || dayOfWeek == CDayOfWeek::Sunday;
    // An unknown filter accepts no day.
    default:
        return false;
    }
}

void CLoadProfile::AddConnectedLoad(float kW)
{
    // Only a number above 0 is a load: -1.0 (none), 0.0 (the oldest files) and NaN add
    // nothing, so 2 kW plus a data set without a load stays 2 kW.
    if (!(kW > 0) || !std::isfinite(kW))
        return;
    // The first load replaces the negative "none" marker; adding to it would leave the sum 1 kW
    // short. Loads of 2 and 3 give 2, then 5.
    m_connectedLoad = m_connectedLoad < 0 ? kW : m_connectedLoad + kW;
}
