#include "data/TimeSeries.h"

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

// Whole intervals the fill of fine intervals writes ahead of the one it fills.
constexpr int kWrittenAhead = 4;

// Minutes of the bucket-size codes 1..10 (the views' codes 0..9 plus one).
constexpr int kMinutesOfCode[] = {5, 10, 15, 30, 60, 1440, 1, 2, 20, 720};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return a % b != 0 && (a < 0) != (b < 0) ? q - 1 : q;
}

COleDateTime FromLocalSeconds(std::int64_t seconds)
{
    const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
    const auto secondOfDay = static_cast<int>(seconds - days * kSecondsPerDay);
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days, year, month, day);
    return COleDateTime(static_cast<int>(year), month, day, secondOfDay / 3600,
                        secondOfDay / 60 % 60, secondOfDay % 60);
}

std::int64_t LocalSeconds(const COleDateTime& time)
{
    return DaysFromCivil(time.GetYear(), time.GetMonth(), time.GetDay()) * kSecondsPerDay +
           time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond();
}

COleDateTime TimeOfDay(int secondOfDay)
{
    COleDateTime time;
    time.SetTime(secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    return time;
}

// What readings out of range give: 0100-01-01 00:00:00.
COleDateTime OutOfRangeTime()
{
    return COleDateTime(100, 1, 1, 0, 0, 0);
}

// The length of a piece in minutes, with the seconds as a fraction (not dropped, as an integer
// division would). Multiplying by 1/60 gives the same float as dividing by 60.
float PieceMinutes(std::int64_t seconds)
{
    return static_cast<float>(static_cast<double>(seconds) * (1.0 / 60.0));
}

// Two sums added lane by lane (the same additions as two doubles), and a lane mask.
using Pair = double __attribute__((vector_size(16)));
using Lanes = std::int64_t __attribute__((vector_size(16)));

// The lanes of a where keep is set, of b elsewhere, by masking bits: a branch taken at random
// costs more.
Pair Select(Lanes keep, Pair a, Pair b)
{
    return reinterpret_cast<Pair>((reinterpret_cast<Lanes>(a) & keep) |
                                  (reinterpret_cast<Lanes>(b) & ~keep));
}

// Intervals from first to last (record times), aligned inward to interval edges, and the
// local start of the first; 0 when none fits or more than the cap would. Edges lie at multiples
// of the interval after local midnight; every interval length divides a day, so at multiples of
// it since 1970 too.
int AlignedBuckets(std::int64_t first, std::int64_t last, std::int64_t bucketSeconds,
                   std::int64_t& start)
{
    start = 0;
    if (bucketSeconds < 1)
        return 0;
    start = -FloorDiv(-(first - kFixedZoneOffsetSeconds), bucketSeconds) * bucketSeconds;
    const std::int64_t end =
        FloorDiv(last - kFixedZoneOffsetSeconds, bucketSeconds) * bucketSeconds;
    const std::int64_t buckets = end > start ? (end - start) / bucketSeconds : 0;
    return buckets <= CTimeSeries::kMaxBucketCount ? static_cast<int>(buckets) : 0;
}

} // namespace

int CTimeSeries::AlignedBucketCount(std::int64_t first, std::int64_t last, int code)
{
    const int minutes = code >= 1 && code <= 10 ? kMinutesOfCode[code - 1] : 0;
    std::int64_t start = 0;
    return AlignedBuckets(first, last, std::int64_t{minutes} * 60, start);
}

CTimeSeries::CTimeSeries() = default;

CTimeSeries::~CTimeSeries() = default;

void CTimeSeries::Reset()
{
    m_bucketCount = 0;
    m_readyCount = 0;
    m_connectedLoad = -1.0;
    m_bucketSizeCode = 0;
    m_recordsUsed = 0;
}

void CTimeSeries::SetBucketSize(int code)
{
    Reset();
    m_bucketSizeCode = code;
    SetBucketSizeFromCode(code);
}

void CTimeSeries::SetBucketSizeFromCode(int code)
{
    m_bucketMinutes = code >= 1 && code <= 10 ? kMinutesOfCode[code - 1] : 0;
    m_bucketSeconds = m_bucketMinutes * 60;
    m_perBucketSecond = m_bucketSeconds > 0 ? 1.0 / m_bucketSeconds : 0.0;
}

CStatusCode CTimeSeries::BuildFromData(CLoggerData* data, int* errorIndex, BOOL stopOnError,
                                       BOOL* done)
{
    if (done)
        *done = FALSE;
    m_recordsUsed = 0;
    CStatusCode status;
    if (data == nullptr) {
        status.SetCode(CStatusCode::kInconsistentData);
        return status;
    }

    // The range comes from the stored first and last record times.
    const std::int64_t first = data->GetStartTime().GetTime();
    std::int64_t last = data->GetEndTime().GetTime();
    if (!IsRepresentableRecordTime(first) || !IsRepresentableRecordTime(last) || first >= last) {
        status.SetCode(CStatusCode::kBadDateRange);
        if (errorIndex)
            *errorIndex = 0;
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
        // Only the records before the first bad one are used: the range ends at the last of
        // them, and no period after it is added, not even by a later data set.
        CTimestampTOU lastGood;
        if (bad < 1 || !data->GetRecord(bad - 1, lastGood))
            return status;
        last = lastGood.GetTime().GetTime();
        count = bad;
    }

    // A damaged first or last time can span decades; refuse before allocating anything.
    const std::int64_t bucketSeconds = m_bucketSeconds;
    std::int64_t start = 0;
    const int buckets = AlignedBuckets(first, last, bucketSeconds, start);
    if (buckets <= 0) {
        // Aligned inward, a span under two intervals can miss a whole one; a longer span
        // without one is over the cap.
        const bool shorterThanStep = bucketSeconds > 0 && last - first < 2 * bucketSeconds;
        status.SetCode(shorterThanStep ? CStatusCode::kShorterThanStep
                                       : CStatusCode::kInconsistentData);
        return status;
    }

    const bool fixesRange = m_bucketCount == 0;
    if (fixesRange) {
        // The first data set fixes the range. A much larger array left from an earlier, finer
        // series is given back rather than kept.
        const auto needed = static_cast<std::size_t>(buckets);
        if (m_buckets.capacity() / 4 > needed)
            decltype(m_buckets)().swap(m_buckets);
        if (m_buckets.size() < needed)
            m_buckets.resize(needed);
        m_bucketCount = buckets;
        m_readyCount = 0;
        m_startSeconds = start;
        m_start = FromLocalSeconds(start);
        m_end = FromLocalSeconds(start + std::int64_t{buckets} * bucketSeconds);
    }

    // Only a number above 0 is a load: -1.0 (none), 0.0 (the oldest files) and NaN add
    // nothing to the sum, and weigh the minutes as 1.
    const float kW = data->GetConnectedLoadKW();
    const bool hasLoad = kW > 0 && std::isfinite(kW);
    if (hasLoad)
        m_connectedLoad = m_connectedLoad < 0 ? kW : m_connectedLoad + kW;
    const float weight = hasLoad ? kW / 60.0f : 0.0f;

    const CTimestampTOUArray& records = data->GetRecords();
    AddRecords(records, std::min(count, records.GetCount()), weight);

    if (fixesRange)
        AddToRun(m_bucketCount, m_bucketCount, CBucket());    // clears what no period reached

    m_recordsUsed = count;
    if (done)
        *done = TRUE;
    return status;
}

void CTimeSeries::AddRecords(const CTimestampTOUArray& records, int count, float weight)
{
    // AddPeriodSeconds for every period of the records, with the interval being filled kept
    // in registers and the next edge carried along: a record costs the same for every interval
    // length. Each interval receives the same additions in the same order, so the sums are
    // the same to the bit.
    if (count < 2 || m_bucketCount <= 0 || m_bucketSeconds <= 0)
        return;
    const std::int64_t bucketSeconds = m_bucketSeconds;
    const std::int64_t seriesStart = m_startSeconds;
    const std::int64_t seriesEnd = seriesStart + m_bucketCount * bucketSeconds;
    const auto wholeMinutes = static_cast<float>(m_bucketMinutes);
    CBucket* const buckets = m_buckets.data();

    // The interval being filled (none while current is past the series) and its end.
    std::int64_t current = m_bucketCount;
    std::int64_t edge = INT64_MIN;
    CBucket sums;
    std::int64_t lastEnd = INT64_MIN;
    const auto enter = [&](std::int64_t index) {
        if (current < m_bucketCount)
            buckets[current] = sums;
        current = index;
        edge = seriesStart + (index + 1) * bucketSeconds;
        if (index >= m_bucketCount)
            return;
        if (index < m_readyCount) {
            sums = buckets[index];
            return;
        }
        // An interval not reached yet holds an earlier series' values: it starts empty, and
        // so do those skipped on the way to it.
        for (std::int64_t i = m_readyCount; i < index; ++i)
            buckets[i] = CBucket();
        sums = CBucket();
        m_readyCount = index + 1;
    };
    const auto addPiece = [&](std::int64_t seconds, bool on) {
        const float minutes = PieceMinutes(seconds);
        sums += CBucket::Addition(on ? minutes : 0.0f, minutes, weight);
    };

    // The records lie in one block; the walk below reads them in place.
    const CTimestampTOU* const record = &records.GetAt(0);
    std::int64_t begin = record[0].GetTime().GetTime();
    bool on = record[0].IsOn() != FALSE;
    // A multiplication by 1.0 leaves a number as it is: without a load the weighted pair
    // takes the plain minutes, as CBucket::Add does.
    const double pieceWeight = weight > 0 ? static_cast<double>(weight) : 1.0;
    // The additions of a whole interval, ON and OFF.
    const CBucket wholeOn = CBucket::Addition(wholeMinutes, wholeMinutes, weight);
    const CBucket wholeOff = CBucket::Addition(0.0f, wholeMinutes, weight);
    // Where intervals are few records long, most periods cross an edge, at random: those are
    // taken without a branch below, which writes a few intervals ahead of the one it fills.
    const bool fine = 2 * std::int64_t{count} < 3 * std::int64_t{m_bucketCount};
    for (int i = 1; i < count; ++i) {
        // Periods that continue the last one and end at most a few edges on while the
        // intervals are filled for the first time. Intervals past the one being filled hold
        // nothing of this series yet, so writing ahead into them does no harm: each is written
        // again when reached. Such a period lies between the range's first and last times,
        // so both its times can be shown.
        if (fine && current + 1 == m_readyCount && lastEnd == begin - kFixedZoneOffsetSeconds) {
            // The plain sums (ON, all) and the weighted ones as pairs, added lane by lane.
            double amount = 0;
            double total = 0;
            double weightedAmount = 0;
            double weightedTotal = 0;
            sums.GetSums(amount, total, weightedAmount, weightedTotal);
            Pair plain = {amount, total};
            Pair weighted = {weightedAmount, weightedTotal};
            std::int64_t from = lastEnd;
            std::int64_t intervalStart = edge - bucketSeconds;
            const std::int64_t lastCurrent = m_bucketCount - (kWrittenAhead + 2);
            for (; i < count && current <= lastCurrent; ++i) {
                const std::int64_t end = record[i].GetTime().GetTime();
                const std::int64_t to = end - kFixedZoneOffsetSeconds;
                if (end <= begin)
                    break;
                // The interval the period ends in, found from the series start rather than
                // from the last one, so that no period waits for the one before.
                const std::int64_t index = Intervals(to - seriesStart);
                const std::int64_t edges = index - current;
                if (edges > kWrittenAhead + 1)
                    break;
                // The piece up to the edge or the end, then as if the edge was crossed: the
                // interval stored, whole ones ahead of it written, the rest begins the next.
                const std::int64_t firstEnd = std::min(to, intervalStart + bucketSeconds);
                const double first = PieceMinutes(firstEnd - from);
                const Pair firstPair = {on ? first : 0.0, first};
                plain += firstPair;
                weighted += firstPair * pieceWeight;
                CBucket* const at = buckets + current;
                at->SetSums(plain[0], plain[1], weighted[0], weighted[1]);
                const CBucket& whole = on ? wholeOn : wholeOff;
                for (int k = 1; k <= kWrittenAhead; ++k)
                    at[k] = whole;
                current = index;
                intervalStart = seriesStart + index * bucketSeconds;
                const double rest = PieceMinutes(to - intervalStart);
                const Pair restPair = {on ? rest : 0.0, rest};
                // Past an edge the sums start again from the rest; a select on the bits keeps
                // a branch taken at random out of the loop.
                const std::int64_t keep = edges > 0 ? 0 : -1;
                const Lanes keepLanes = {keep, keep};
                plain = Select(keepLanes, plain, restPair);
                weighted = Select(keepLanes, weighted, restPair * pieceWeight);
                from = to;
                begin = end;
                on = record[i].IsOn() != FALSE;
            }
            sums.SetSums(plain[0], plain[1], weighted[0], weighted[1]);
            edge = intervalStart + bucketSeconds;
            m_readyCount = current + 1;
            lastEnd = from;
            if (i == count)
                break;
        }
        // Most periods continue the last one and end in its interval or the next: those are
        // taken here with nothing to clip or look up.
        if (current < m_bucketCount && lastEnd == begin - kFixedZoneOffsetSeconds) {
            std::int64_t limit = edge + kFixedZoneOffsetSeconds;    // the edge, in record time
            double amount = 0;
            double total = 0;
            double weightedAmount = 0;
            double weightedTotal = 0;
            sums.GetSums(amount, total, weightedAmount, weightedTotal);
            const auto add = [&](double minutes, bool isOn) {
                const double onMinutes = isOn ? minutes : 0.0;
                amount += onMinutes;
                total += minutes;
                weightedAmount += onMinutes * pieceWeight;
                weightedTotal += minutes * pieceWeight;
            };
            for (; i < count; ++i) {
                const std::int64_t end = record[i].GetTime().GetTime();
                if (end <= begin)
                    break;
                if (end >= limit) {
                    // Into the next interval: the piece up to the edge, then that interval
                    // as the one being filled. A period that ends on the edge adds nothing
                    // to it, which leaves its sums as they are.
                    if (end >= limit + bucketSeconds || current + 1 >= m_bucketCount)
                        break;
                    add(PieceMinutes(limit - begin), on);
                    buckets[current].SetSums(amount, total, weightedAmount, weightedTotal);
                    ++current;
                    CBucket next;
                    if (current < m_readyCount)
                        next = buckets[current];
                    else
                        m_readyCount = current + 1;
                    next.GetSums(amount, total, weightedAmount, weightedTotal);
                    begin = limit;
                    limit += bucketSeconds;
                }
                add(PieceMinutes(end - begin), on);
                begin = end;
                on = record[i].IsOn() != FALSE;
            }
            sums.SetSums(amount, total, weightedAmount, weightedTotal);
            edge = limit - kFixedZoneOffsetSeconds;
            lastEnd = begin - kFixedZoneOffsetSeconds;
            if (i == count)
                break;
        }
        const std::int64_t end = record[i].GetTime().GetTime();
        const bool wasOn = on;
        const std::int64_t from = begin;
        begin = end;
        on = record[i].IsOn() != FALSE;
        if (!(from < end) || !IsRepresentableRecordTime(from) || !IsRepresentableRecordTime(end))
            continue;
        const std::int64_t s = std::max(from - kFixedZoneOffsetSeconds, seriesStart);
        const std::int64_t e = std::min(end - kFixedZoneOffsetSeconds, seriesEnd);
        if (s >= e)
            continue;
        // A period that starts where the last one ended starts in the interval that one ended
        // in; any other finds its interval by division.
        if (s != lastEnd)
            enter(Intervals(s - seriesStart));
        lastEnd = e;
        if (e <= edge) {
            addPiece(e - s, wasOn);
            if (e == edge)
                enter(current + 1);
            continue;
        }
        // The piece up to the edge, whole intervals, then the rest.
        addPiece(edge - s, wasOn);
        const std::int64_t rest = e - edge;
        const std::int64_t whole = Intervals(rest);
        const std::int64_t next = current + 1;
        enter(m_bucketCount);    // stores the sums before the run adds to the buckets
        if (whole > 0)
            AddToRun(next, next + whole,
                     CBucket::Addition(wasOn ? wholeMinutes : 0.0f, wholeMinutes, weight));
        enter(next + whole);
        if (const std::int64_t remainder = rest - whole * bucketSeconds; remainder > 0)
            addPiece(remainder, wasOn);
    }
    enter(m_bucketCount);
}

void CTimeSeries::AddStatePeriod(const CStatePeriod& period, float weight)
{
    if (!period.IsValid())
        return;
    Cursor cursor;
    AddPeriodSeconds(LocalSeconds(period.GetStart()), LocalSeconds(period.GetEnd()),
                     period.IsOn() != FALSE, weight, cursor);
}

inline void CTimeSeries::AddToRun(std::int64_t first, std::int64_t last, const CBucket& sums)
{
    CBucket* const buckets = m_buckets.data();
    const std::int64_t added = std::min(last, m_readyCount);
    for (std::int64_t i = first; i < added; ++i)
        buckets[i] += sums;
    if (last <= m_readyCount)
        return;
    for (std::int64_t i = m_readyCount; i < first; ++i)
        buckets[i] = CBucket();
    for (std::int64_t i = std::max(first, m_readyCount); i < last; ++i)
        buckets[i] = sums;
    m_readyCount = last;
}

inline std::int64_t CTimeSeries::Intervals(std::int64_t seconds) const
{
    // A multiplication by the reciprocal, corrected by one where it rounds across a multiple;
    // record times span less than 2^32 seconds, well inside a double's exact integers. Most
    // periods take two of these, and a hardware division costs several times more.
    auto whole = static_cast<std::int64_t>(static_cast<double>(seconds) * m_perBucketSecond);
    if (whole * m_bucketSeconds > seconds)
        --whole;
    else if ((whole + 1) * m_bucketSeconds <= seconds)
        ++whole;
    return whole;
}

void CTimeSeries::AddPeriodSeconds(std::int64_t begin, std::int64_t end, bool on, float weight,
                                   Cursor& cursor)
{
    if (m_bucketCount <= 0 || m_bucketSeconds <= 0)
        return;
    const std::int64_t bucketSeconds = m_bucketSeconds;
    const std::int64_t seriesEnd = m_startSeconds + m_bucketCount * bucketSeconds;
    const std::int64_t s = std::max(begin, m_startSeconds);
    const std::int64_t e = std::min(end, seriesEnd);
    if (s >= e)
        return;

    // The first piece runs to the next edge, then come whole intervals, then the rest. A
    // period that starts where the last one ended starts in the interval that one ended in.
    const std::int64_t first = s == cursor.end ? cursor.index : Intervals(s - m_startSeconds);
    const std::int64_t edge = m_startSeconds + (first + 1) * bucketSeconds;
    const std::int64_t firstEnd = std::min(edge, e);
    const float firstMinutes = PieceMinutes(firstEnd - s);
    AddToRun(first, first + 1, CBucket::Addition(on ? firstMinutes : 0.0f, firstMinutes, weight));
    cursor.end = e;
    const std::int64_t rest = e - firstEnd;
    if (rest <= 0) {
        cursor.index = e == edge ? first + 1 : first;
        return;
    }
    const std::int64_t whole = Intervals(rest);
    if (whole > 0) {
        const auto minutes = static_cast<float>(m_bucketMinutes);
        AddToRun(first + 1, first + 1 + whole,
                 CBucket::Addition(on ? minutes : 0.0f, minutes, weight));
    }
    cursor.index = first + 1 + whole;
    // The remaining minutes of the last interval are a fraction: 90 seconds are 1.5 minutes.
    if (const std::int64_t remainder = rest - whole * bucketSeconds; remainder > 0) {
        const float lastMinutes = PieceMinutes(remainder);
        AddToRun(cursor.index, cursor.index + 1,
                 CBucket::Addition(on ? lastMinutes : 0.0f, lastMinutes, weight));
    }
}

int CTimeSeries::GetBucketsPerDay() const
{
    return m_bucketSeconds > 0 ? static_cast<int>(kSecondsPerDay / m_bucketSeconds) : 0;
}

COleDateTimeSpan CTimeSeries::GetBucketSpan() const
{
    return COleDateTimeSpan(0, 0, m_bucketMinutes, 0);
}

const CBucket* CTimeSeries::GetBucket(int i) const
{
    return i >= 0 && i < m_bucketCount ? &m_buckets[static_cast<std::size_t>(i)] : nullptr;
}

float CTimeSeries::GetBucketPercent(int i) const
{
    const CBucket* bucket = GetBucket(i);
    return bucket ? bucket->GetPercent() : 0.0f;
}

float CTimeSeries::GetBucketWeightedPercent(int i) const
{
    const CBucket* bucket = GetBucket(i);
    return bucket ? bucket->GetWeightedPercent() : 0.0f;
}

float CTimeSeries::GetBucketEnergy(int i) const
{
    const CBucket* bucket = GetBucket(i);
    return bucket ? bucket->GetWeightedAmount() : 0.0f;
}

float CTimeSeries::GetBucketAverageKW(int i) const
{
    if (m_bucketSeconds <= 0)
        return 0.0f;
    return GetBucketEnergy(i) * static_cast<float>(3600.0 / m_bucketSeconds);
}

float CTimeSeries::GetPeakBucketEnergy(COleDateTime& time) const
{
    float peak = 0.0f;
    int at = 0;
    for (int i = 0; i < m_bucketCount; ++i) {
        const float energy = m_buckets[static_cast<std::size_t>(i)].GetWeightedAmount();
        if (energy > peak) {
            peak = energy;
            at = i;
        }
    }
    GetBucketStartTime(at, time);
    return peak;
}

BOOL CTimeSeries::GetBucketStartTime(int i, COleDateTime& out) const
{
    if (i < 0 || i > m_bucketCount) {
        out = OutOfRangeTime();
        return FALSE;
    }
    out = i == 0 ? m_start : FromLocalSeconds(m_startSeconds + std::int64_t{i} * m_bucketSeconds);
    return out.GetStatus() == COleDateTime::valid;
}

BOOL CTimeSeries::GetBucketTimeOfDay(int i, COleDateTime& out) const
{
    const int second = SecondOfDay(i);
    if (second < 0) {
        out = OutOfRangeTime();
        return FALSE;
    }
    out = TimeOfDay(second);
    return out.GetStatus() == COleDateTime::valid;
}

float CTimeSeries::GetConnectedLoadKW() const
{
    return m_connectedLoad > 0 ? static_cast<float>(m_connectedLoad) : 0.0f;
}

int CTimeSeries::SecondOfDay(int i) const
{
    if (i < 0 || i >= m_bucketCount)
        return -1;
    const std::int64_t t = m_startSeconds + std::int64_t{i} * m_bucketSeconds;
    return static_cast<int>(t - FloorDiv(t, kSecondsPerDay) * kSecondsPerDay);
}

float CTimeSeries::GetNextOnTimeBlock(int& index, COleDateTime& start, COleDateTime& end) const
{
    const int last = m_bucketSeconds - 1;    // the last second of an interval
    const int began = index;
    // Past the last bucket the time of day reads as midnight (of 0100-01-01), so runs stop
    // there as they stop at a new day.
    const auto startsDay = [this](int k) { return SecondOfDay(k) <= 0; };
    const auto blockEnd = [this, last](int k) {
        const int second = SecondOfDay(k);
        return second < 0 ? OutOfRangeTime() + COleDateTimeSpan(0, 0, 0, last)
                          : TimeOfDay(second + last);
    };
    const auto blockStart = [this](int k) {
        const int second = SecondOfDay(k);
        return second < 0 ? OutOfRangeTime() : TimeOfDay(second);
    };

    int i = index;
    start = blockStart(i);
    end = blockEnd(i);

    // A run of empty buckets ends at midnight; one that ends inside a day is passed over.
    while (i < m_bucketCount && GetBucketPercent(i) == 0.0f) {
        ++i;
        if (startsDay(i)) {
            index = i;
            end = blockEnd(i - 1);
            return GetBucketPercent(i - 1);
        }
    }

    start = blockStart(i);
    end = blockEnd(i);
    const float percent = GetBucketPercent(i);
    if (percent > 0.0f && percent < 100.0f) {
        index = i + 1;
        return percent;
    }

    // A run of full buckets, cut at midnight so that no block crosses into the next day.
    while (i < m_bucketCount && GetBucketPercent(i) > 99.99f) {
        end = blockEnd(i);
        if (startsDay(i) && i != began) {
            index = i;
            end = blockEnd(i - 1);
            return GetBucketPercent(i - 1);
        }
        ++i;
    }
    index = i;
    return GetBucketPercent(i - 1);
}
