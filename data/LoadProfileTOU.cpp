#include "data/LoadProfileTOU.h"

#include "data/DayLength.h"
#include "data/LoggerData.h"
#include "data/RecordTime.h"
#include "data/StatePeriod.h"
#include "data/TimestampTOU.h"
#include "data/TimestampTOUArray.h"
#include "platform/core/TimeZone.h"

#include <algorithm>
#include <cmath>

namespace {

std::int64_t LocalSeconds(const COleDateTime& time)
{
    return DaysFromCivil(time.GetYear(), time.GetMonth(), time.GetDay()) * kSecondsPerDay +
           time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond();
}

} // namespace

CLoadProfileTOU::~CLoadProfileTOU() = default;

void CLoadProfileTOU::LocateDay(std::int64_t t, Day& day) const
{
    std::int64_t number = DayNumber(t);
    day.start = number * kSecondsPerDay;
    int dayOfWeek = DayOfWeekOfDay(number);
    day.accepted = AcceptsDay(dayOfWeek);
    if (!day.accepted) {
        // Pieces on rejected days are skipped: go on at 00:00:00 of the next accepted day.
        do {
            ++number;
            dayOfWeek = DayOfWeekOfDay(number);
        } while (!AcceptsDay(dayOfWeek));
        day.nextAccepted = number * kSecondsPerDay;
        return;
    }
    day.firstBucket =
        m_kind == Weekly ? m_firstDay.DaysUntil(CDayOfWeek(dayOfWeek)) * m_bucketsPerDay : 0;
    // A resized array may end inside the day (or before it); pieces past its end are skipped.
    day.bucketLimit = std::min(m_bucketsPerDay, GetBucketCount() - day.firstBucket);
}

inline void CLoadProfileTOU::AddSums(int bucket, std::int64_t on, std::int64_t total)
{
    Seconds& sums = m_seconds[static_cast<std::size_t>(bucket)];
    sums.total += total;
    sums.on += on;
}

inline void CLoadProfileTOU::AddSeconds(int bucket, int seconds, bool on)
{
    Seconds& sums = m_seconds[static_cast<std::size_t>(bucket)];
    sums.total += seconds;
    sums.on += on ? seconds : 0;
}

inline void CLoadProfileTOU::AddPeriodSeconds(std::int64_t start, std::int64_t end, bool on,
                                              Day& day)
{
    // Most periods continue where the last one ended and end inside the same interval.
    if (start == day.lastEnd && end <= day.lastEdge) {
        AddSeconds(day.lastBucket, static_cast<int>(end - start), on);
        day.lastEnd = end;
        return;
    }

    const int bucketSeconds = m_bucketSeconds;
    day.lastEdge = INT64_MIN;    // no interval to continue in, unless found below
    std::int64_t t = start;
    while (t < end) {
        if (t < day.start || t >= day.start + kSecondsPerDay)
            LocateDay(t, day);
        if (!day.accepted) {
            t = day.nextAccepted;
            continue;
        }
        // Within one day everything fits an int: seconds since midnight and slot numbers.
        const std::int64_t stop = std::min(end, day.start + kSecondsPerDay);
        auto second = static_cast<int>(t - day.start);
        const auto stopSecond = static_cast<int>(stop - day.start);
        int slot = second / bucketSeconds;
        for (;; ++slot) {
            // The piece up to the next edge (a whole interval after the first), cut at the end.
            const int edge = (slot + 1) * bucketSeconds;
            const int pieceEnd = std::min(edge, stopSecond);
            if (slot < day.bucketLimit)
                AddSeconds(day.firstBucket + slot, pieceEnd - second, on);
            second = pieceEnd;
            if (second < stopSecond)
                continue;
            // The interval the next period would continue in, when it lies in this day.
            const int next = second == edge ? slot + 1 : slot;
            if (stop == end && next < day.bucketLimit) {
                day.lastBucket = day.firstBucket + next;
                day.lastEdge = day.start + std::int64_t{next + 1} * bucketSeconds;
            }
            break;
        }
        t = stop;
    }
    day.lastEnd = end;
}

void CLoadProfileTOU::BeginSeconds()
{
    // The sums stay zero between data sets; only their number follows the bucket array.
    if (m_seconds.size() != m_buckets.size())
        m_seconds.assign(m_buckets.size(), Seconds());
}

void CLoadProfileTOU::EndSeconds(float weight)
{
    // One addition per bucket and data set: the pieces' seconds are exact integers until here.
    for (int i = 0; i < GetBucketCount(); ++i) {
        Seconds& sums = m_seconds[static_cast<std::size_t>(i)];
        if (sums.total > 0)
            m_buckets[static_cast<std::size_t>(i)].AddMinutes(
                static_cast<double>(sums.on) / 60.0, static_cast<double>(sums.total) / 60.0,
                weight);
        sums = Seconds();
    }
}

CStatusCode CLoadProfileTOU::BuildFromData(CLoggerData* data, int* errorIndex, BOOL stopOnError,
                                           BOOL* done)
{
    if (done)
        *done = FALSE;
    m_recordsUsed = 0;
    CStatusCode status;
    if (data == nullptr || !IsFillable()) {
        status.SetCode(CStatusCode::kInconsistentData);
        return status;
    }

    int count = data->GetRecordCount();
    int bad = 0;    // stays 0 when there are too few records to check
    data->ValidateRecords(status, bad);
    if (errorIndex)
        *errorIndex = bad;
    if (status.IsError()) {
        if (stopOnError)
            return status;
        count = bad;    // only the records before the first bad one
    }
    // A cut that leaves no period leaves the data set out, its load included: a load whose
    // data add nothing would raise every interval's kW.
    if (count < 2)
        return status;
    const CTimestampTOUArray& records = data->GetRecords();
    count = std::min(count, records.GetCount());
    // Data shorter than one interval of the step cannot fill one: a profile of them would show
    // a piece of one slot as the load's habit and every other slot empty. They are refused
    // with the time series' code, so both analyses tell the user the same.
    const std::int64_t first = records.GetAt(0).GetTime().GetTime();
    const std::int64_t last = records.GetAt(count - 1).GetTime().GetTime();
    if (last - first < std::int64_t{m_bucketSeconds}) {
        status.SetCode(CStatusCode::kShorterThanStep);
        return status;
    }

    const float kW = data->GetConnectedLoadKW();
    AddConnectedLoad(kW);
    // A load that is not a number above 0 weighs as 1 (the plain minutes); so does an infinite
    // one, which would otherwise fill the weighted pair with infinities.
    const float weight = kW > 0 && std::isfinite(kW) ? kW : 0.0f;

    // Period i runs from record i to record i + 1 in record i's state; the last record starts
    // none. Records hold whole seconds, so the pieces are cut and summed in integer seconds.
    BeginSeconds();
    Day day;
    // Most periods continue the last one inside the same interval or the next one of the same
    // day: those are summed here in registers, and go into the interval's seconds when a period
    // leaves it. The sums are whole seconds, so when they are added does not change them.
    std::int64_t lastEnd = day.lastEnd;
    std::int64_t lastEdge = day.lastEdge;
    int bucket = 0;
    // The end of the buckets of the day that bucket lies in: the next bucket is in the same day.
    int bucketEnd = 0;
    const std::int64_t bucketSeconds = m_bucketSeconds;
    std::int64_t onSeconds = 0;
    std::int64_t totalSeconds = 0;
    // The records lie in one block; the walk below reads them in place.
    const CTimestampTOU* const record = &records.GetAt(0);
    std::int64_t start = record[0].GetTime().GetTime();
    bool on = record[0].IsOn() != FALSE;
    for (int i = 1; i < count; ++i) {
        // A period that continues the last one starts at a time that could be shown; one that
        // ends no earlier and no later than a record time can be is taken here, in record
        // times. One of no length adds nothing.
        if (start - kFixedZoneOffsetSeconds == lastEnd) {
            std::int64_t edge = lastEdge + kFixedZoneOffsetSeconds;    // none: far in the past
            for (; i < count; ++i) {
                const std::int64_t end = record[i].GetTime().GetTime();
                if (end < start || end > kMaxRecordTime)
                    break;
                if (end > edge) {
                    if (end >= edge + bucketSeconds || bucket + 1 >= bucketEnd)
                        break;
                    const std::int64_t before = edge - start;
                    AddSums(bucket, onSeconds + (on ? before : 0), totalSeconds + before);
                    ++bucket;
                    onSeconds = 0;
                    totalSeconds = 0;
                    start = edge;
                    edge += bucketSeconds;
                }
                const std::int64_t seconds = end - start;
                totalSeconds += seconds;
                onSeconds += on ? seconds : 0;
                start = end;
                on = record[i].IsOn() != FALSE;
            }
            lastEnd = start - kFixedZoneOffsetSeconds;
            lastEdge = edge - kFixedZoneOffsetSeconds;
            if (i == count)
                break;
        }
        // Any other period: a new interval, a day passed, a time out of order or one that
        // cannot be shown.
        const CTimestampTOU& to = record[i];
        const std::int64_t end = to.GetTime().GetTime();
        const bool wasOn = on;
        const std::int64_t from = start;
        start = end;
        on = to.IsOn() != FALSE;
        if (!(from < end) || !IsRepresentableRecordTime(from) || !IsRepresentableRecordTime(end))
            continue;
        if (totalSeconds > 0)
            AddSums(bucket, onSeconds, totalSeconds);
        onSeconds = 0;
        totalSeconds = 0;
        day.lastEnd = lastEnd;
        AddPeriodSeconds(from - kFixedZoneOffsetSeconds, end - kFixedZoneOffsetSeconds, wasOn,
                         day);
        lastEnd = day.lastEnd;
        lastEdge = day.lastEdge;
        bucket = day.lastBucket;
        bucketEnd = day.firstBucket + day.bucketLimit;
    }
    if (totalSeconds > 0)
        AddSums(bucket, onSeconds, totalSeconds);
    EndSeconds(weight);

    m_recordsUsed = count;
    if (done)
        *done = TRUE;
    return status;
}

void CLoadProfileTOU::AddStatePeriod(const CStatePeriod& period, float weight)
{
    if (!period.IsValid() || !IsFillable())
        return;
    BeginSeconds();
    Day day;
    AddPeriodSeconds(LocalSeconds(period.GetStart()), LocalSeconds(period.GetEnd()),
                     period.IsOn() != FALSE, day);
    EndSeconds(weight);
}
