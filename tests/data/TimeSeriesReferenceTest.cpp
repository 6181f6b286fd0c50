/*
 * Checks that CTimeSeries fills its buckets with exactly the same bytes as a plain fill that works
 * period by period. Each scenario makes one or more data sets, which go through BuildFromData and
 * then, with the series' own bucket count and number of records used, through CReferenceSeries.
 * The first data set fixes the range, so the order of the sets matters. Float sums depend on the
 * order and rounding of each addition, so the reference has to keep its arithmetic step by step as
 * it stands.
 */
#include "data/TimeSeries.h"

#include "data/Bucket.h"
#include "data/LoggerData.h"
#include "data/StatusCode.h"
#include "data/TimestampTOU.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// The series fill is tuned for speed; these tests hold it to the straightforward fill it
// replaced, kept here as the reference, bit for bit, for every interval length.

namespace {

using case_print::PrintTo;

// Indexed from 0, while SetBucketSize takes codes from 1: index 4, 60 minutes, belongs to bucket
// code 5.
constexpr std::int64_t kMinutesOfCode[] = {5, 10, 15, 30, 60, 1440, 1, 2, 20, 720};

struct DataSet
{
    std::vector<std::int64_t> times;    // record times, seconds since 1970 (UTC)
    std::vector<bool> on;
    float kW;
};

CLoggerData MakeData(const DataSet& set)
{
    CLoggerData data;
    for (std::size_t i = 0; i < set.times.size(); ++i) {
        CTimestampTOU record;
        // The first record is not marked as a change of state; the later ones are, since the
        // states alternate.
        record.Set(CTime(static_cast<time_t>(set.times[i])), set.on[i], i > 0);
        data.GetRecords().Add(record);
    }
    data.RecomputeSummary();
    data.SetConnectedLoadKW(set.kW);
    return data;
}

// The fill as it was: every period split into a first piece, whole intervals and a rest, each
// added to the buckets it covers, with a cursor for periods that continue the last one.
class CReferenceSeries
{
public:
    CReferenceSeries(std::int64_t start, int count, std::int64_t minutes)
        : m_start(start), m_seconds(minutes * 60), m_minutes(minutes),
          m_buckets(static_cast<std::size_t>(count))
    {
    }

    // Turns each pair of neighbouring records into a period with the state of the earlier one.
    // Needs a count of at least 1, as record 0 is read at once.
    void AddRecords(const CLoggerData& data, int count, float weight)
    {
        Cursor cursor;
        const auto& records = data.GetRecords();
        std::int64_t begin = records.GetAt(0).GetTime().GetTime();
        bool on = records.GetAt(0).IsOn() != FALSE;
        for (int i = 1; i < count; ++i) {
            const std::int64_t end = records.GetAt(i).GetTime().GetTime();
            // Two records at the same time make an empty period, which is skipped, though the
            // later record's state still takes over. The offset moves both ends from UTC to the
            // fixed zone, in which m_start is given.
            if (begin < end)
                AddPeriod(begin - kFixedZoneOffsetSeconds, end - kFixedZoneOffsetSeconds, on,
                          weight, cursor);
            begin = end;
            on = records.GetAt(i).IsOn() != FALSE;
        }
    }

    const std::vector<CBucket>& Buckets() const { return m_buckets; }

private:
    struct Cursor
    {
        // No clipped period starts this early, so the first one gets its bucket by division.
        std::int64_t end = INT64_MIN;
        std::int64_t index = 0;
    };

    static float PieceMinutes(std::int64_t seconds)
    {
        // Multiplying by a rounded 1/60 in double and then narrowing can give other last bits than
        // dividing by 60, so the form of this expression matters.
        return static_cast<float>(static_cast<double>(seconds) * (1.0 / 60.0));
    }

    void AddToRun(std::int64_t first, std::int64_t last, const CBucket& sums)
    {
        for (std::int64_t i = first; i < last; ++i)
            m_buckets[static_cast<std::size_t>(i)] += sums;
    }

    // With 15-minute buckets from 08:00, a period from 08:20 to 10:05 puts 10 minutes in bucket 1,
    // whole intervals in buckets 2 to 7 and 5 minutes in bucket 8.
    void AddPeriod(std::int64_t begin, std::int64_t end, bool on, float weight, Cursor& cursor)
    {
        const auto count = static_cast<std::int64_t>(m_buckets.size());
        const std::int64_t s = std::max(begin, m_start);
        const std::int64_t e = std::min(end, m_start + count * m_seconds);
        if (s >= e)
            return;
        // A period that begins where the last one ended takes over its index and saves the
        // division.
        const std::int64_t first = s == cursor.end ? cursor.index : (s - m_start) / m_seconds;
        const std::int64_t edge = m_start + (first + 1) * m_seconds;
        const std::int64_t firstEnd = std::min(edge, e);
        const float firstMinutes = PieceMinutes(firstEnd - s);
        AddToRun(first, first + 1,
                 CBucket::Addition(on ? firstMinutes : 0.0f, firstMinutes, weight));
        cursor.end = e;
        const std::int64_t rest = e - firstEnd;
        if (rest <= 0) {
            // After an end exactly on the edge, the next period belongs to the following bucket.
            // That index may equal the bucket count, but then the range is used up and later
            // periods return early.
            cursor.index = e == edge ? first + 1 : first;
            return;
        }
        const std::int64_t whole = rest / m_seconds;
        if (whole > 0) {
            // Whole intervals take their exact length, with no conversion from seconds that could
            // round.
            const auto minutes = static_cast<float>(m_minutes);
            AddToRun(first + 1, first + 1 + whole,
                     CBucket::Addition(on ? minutes : 0.0f, minutes, weight));
        }
        cursor.index = first + 1 + whole;
        // Without this condition, a period ending on the last edge of the range would write past
        // the last bucket.
        if (const std::int64_t remainder = rest - whole * m_seconds; remainder > 0) {
            const float lastMinutes = PieceMinutes(remainder);
            AddToRun(cursor.index, cursor.index + 1,
                     CBucket::Addition(on ? lastMinutes : 0.0f, lastMinutes, weight));
        }
    }

    std::int64_t m_start;
    std::int64_t m_seconds;
    std::int64_t m_minutes;
    std::vector<CBucket> m_buckets;
};

float Weight(float kW)
{
    // Minutes times this weight give kWh. Zero, a negative load and NaN all fail the comparison
    // and weigh nothing.
    return kW > 0 ? kW / 60.0f : 0.0f;
}

// 2023-01-02 00:00:00 in the fixed zone.
std::int64_t YearStart()
{
    return CTime(2023, 1, 2, 0, 0, 0, -1, TimeZone::Fixed).GetTime();
}

// Sorted random times over [first, first + span], alternating states. With a grain above 1
// the times fall on multiples of it, so many periods end exactly on interval edges.
DataSet RandomSet(std::uint64_t seed, int records, std::int64_t first, std::int64_t span,
                  std::int64_t grain, float kW)
{
    std::mt19937_64 rng(seed);
    // These bounds keep the drawn times strictly between the two ends: a span of 40 days with a
    // grain of 300 draws from 1 to 11519. Draws may repeat, which gives empty periods.
    std::uniform_int_distribution<std::int64_t> within(1, span / grain - 1);
    DataSet set{{}, {}, kW};
    set.times.push_back(first);
    for (int i = 1; i < records - 1; ++i)
        set.times.push_back(first + within(rng) * grain);
    set.times.push_back(first + span);
    // Only the inner times are sorted; the two ends are already in place.
    std::sort(set.times.begin() + 1, set.times.end() - 1);
    for (int i = 0; i < records; ++i)
        set.on.push_back(i % 2 == 1);
    return set;
}

struct Scenario
{
    const char* name;
    std::vector<DataSet> sets;    // the first fixes the range, later ones are clipped to it
};

std::vector<Scenario> Scenarios()
{
    const std::int64_t year = YearStart();
    const std::int64_t day = 86400;
    return {
        {"random year", {RandomSet(65535, 65535, year, 365 * day, 1, 2.5f)}},
        {"times on whole minutes, no load",
         {RandomSet(7, 20000, year + 37, 40 * day, 60, -1.0f)}},
        // Later sets start before, inside and after the range and overlap its buckets.
        {"combined sets with odd loads",
         {RandomSet(1, 5000, year + 1234, 30 * day, 1, 1.1f),
          RandomSet(2, 3000, year - 5 * day, 20 * day, 1, 0.3f),
          RandomSet(3, 800, year + 17 * day + 999, 40 * day, 300, -1.0f)}},
        // Long periods spanning many intervals, starting and ending off and on edges.
        {"long periods",
         {{{year + 61, year + 3 * day + 7, year + 3 * day + 7, year + 9 * day, year + 20 * day + 3600},
           {false, true, false, true, false},
           3.7f}}},
    };
}

class TimeSeriesReference : public testing::TestWithParam<int>
{
};

TEST_P(TimeSeriesReference, SameBitsAsTheStraightforwardFill)
{
    const int code = GetParam();
    for (const Scenario& scenario : Scenarios()) {
        SCOPED_TRACE(scenario.name);
        std::vector<CLoggerData> data;
        for (const DataSet& set : scenario.sets)
            data.push_back(MakeData(set));

        CTimeSeries series;
        series.SetBucketSize(code + 1);
        // A finer series first leaves stale values in the array the next one reuses.
        series.SetBucketSize(7);
        int index = 0;
        BOOL done = FALSE;
        ASSERT_FALSE(series.BuildFromData(&data[0], &index, TRUE, &done).IsError());
        series.SetBucketSize(code + 1);

        const std::int64_t seconds = kMinutesOfCode[code] * 60;
        const std::int64_t first = data[0].GetStartTime().GetTime() - kFixedZoneOffsetSeconds;
        // Rounds up to an interval edge. A first record 1234 s after midnight gives 1533 / 300 *
        // 300 = 1500 s for 5-minute intervals, so the series starts at 00:25.
        const std::int64_t start = (first + seconds - 1) / seconds * seconds;
        std::vector<int> used;
        for (CLoggerData& d : data) {
            done = FALSE;
            series.BuildFromData(&d, &index, FALSE, &done);
            // A set that was not taken counts 0 records, so the reference leaves it out as well.
            used.push_back(done ? series.GetRecordsUsed() : 0);
        }
        // With no buckets, the comparison below would pass without comparing anything.
        ASSERT_GT(series.GetBucketCount(), 0);

        CReferenceSeries reference(start, series.GetBucketCount(), kMinutesOfCode[code]);
        for (std::size_t k = 0; k < data.size(); ++k)
            if (used[k] > 1)
                reference.AddRecords(data[k], used[k], Weight(data[k].GetConnectedLoadKW()));

        int differing = 0;
        for (int i = 0; i < series.GetBucketCount(); ++i) {
            const CBucket& expected = reference.Buckets()[static_cast<std::size_t>(i)];
            // Bytes are compared, so even 0.0f against -0.0f is a difference. Every mismatch is
            // counted, but only the first three are printed.
            if (std::memcmp(series.GetBucket(i), &expected, sizeof(CBucket)) != 0 &&
                ++differing <= 3)
                ADD_FAILURE() << "bucket " << i << ": " << series.GetBucket(i)->GetAmount()
                              << " / " << series.GetBucket(i)->GetTotal() << " ON minutes, "
                              << "expected " << expected.GetAmount() << " / "
                              << expected.GetTotal();
        }
        EXPECT_EQ(differing, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BucketCodes, TimeSeriesReference, testing::Range(0, 10),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(kMinutesOfCode[info.param]) + "min";
                         });

} // namespace
