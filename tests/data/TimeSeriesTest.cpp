/*
 * Pins down what CTimeSeries makes of short, hand-written record lists: the range it covers, the
 * ON and total minutes in each bucket, and the energy, percentages, peak and ON-time blocks read
 * from them. Most tests turn records into a CLoggerData with MakeData, choose an interval with
 * SetBucketSize, and pass both to Build, in that order, since setting the size empties the series.
 * Further calls to Build on the same series add more data sets to the range fixed by the first.
 * Other tests change the stored record times or call the range arithmetic directly, to reach sizes
 * no short list of records could give.
 */
#include "data/TimeSeries.h"

#include "data/LoggerData.h"
#include "data/StatePeriod.h"
#include "data/StatusCode.h"
#include "data/TimestampTOU.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using case_print::PrintTo;

// January 2024 in the loggers' fixed zone: the 1st is a Monday.
enum State { WasOff, TurnedOff, WasOn, TurnedOn };

// The state holds from this record until the next one, so the last record only ends a period and
// its own state adds no minutes. The Turned values mark a change of state; the Was values record
// the state without one.
struct Rec
{
    int day, hour, minute, second;
    State state;
};

time_t RecordTime(const Rec& r)
{
    return CTime(2024, 1, r.day, r.hour, r.minute, r.second, -1, TimeZone::Fixed).GetTime();
}

// The default load of -1 stands for a data set without a connected load.
CLoggerData MakeData(const std::vector<Rec>& recs, float kW = -1.0f)
{
    CLoggerData data;
    for (const Rec& r : recs) {
        CTimestampTOU record;
        record.Set(CTime(RecordTime(r)), r.state == WasOn || r.state == TurnedOn,
                   r.state == TurnedOn || r.state == TurnedOff);
        data.GetRecords().Add(record);
    }
    // Comes after the last Add, so that the summary covers all the records.
    data.RecomputeSummary();
    data.SetConnectedLoadKW(kW);
    return data;
}

using Minutes = std::pair<double, double>;    // ON minutes, total minutes

void ExpectBuckets(const CTimeSeries& series, const std::vector<Minutes>& expected)
{
    // A failed assertion here leaves only this helper, not the calling test. It also keeps
    // expected[i] within bounds in the loop.
    ASSERT_EQ(series.GetBucketCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < series.GetBucketCount(); ++i) {
        SCOPED_TRACE("bucket " + std::to_string(i));
        const CBucket* bucket = series.GetBucket(i);
        ASSERT_NE(bucket, nullptr);
        EXPECT_NEAR(bucket->GetAmount(), expected[i].first, 1e-4);
        EXPECT_NEAR(bucket->GetTotal(), expected[i].second, 1e-4);
    }
}

// Callers that don't care about the error index get a local one that is thrown away, while done is
// passed on as it is, null included.
CStatusCode Build(CTimeSeries& series, CLoggerData& data, BOOL stopOnError = FALSE,
                  int* errorIndex = nullptr, BOOL* done = nullptr)
{
    int index = -1;
    return series.BuildFromData(&data, errorIndex ? errorIndex : &index, stopOnError, done);
}

std::string Text(const COleDateTime& time)
{
    return std::string(time.Format("%Y-%m-%d %H:%M:%S"));
}

struct SeriesCase
{
    const char* name;
    // Code as given to SetBucketSize: 1 is 5 minutes, 3 is 15, 5 is 60, 7 is 1, 8 is 2 and 10 is
    // 720.
    int code;
    std::vector<Rec> records;
    const char* start;
    std::vector<Minutes> buckets;
};

// The records of each case cover its whole range, so each total equals the interval length; a
// smaller total would mean lost time. In the first case 07:40 rounds up to 08:00 and 11:20 down to
// 11:00, which leaves three hours. ON from 09:10 then gives 50 minutes in the second hour and 60
// in the third.
const SeriesCase kSeriesCases[] = {
    // 07:40 to 11:20 in hours: 08:00 to 11:00; the time outside is not counted.
    {"RangeAlignsInward", 5,
     {{2, 7, 40, 0, WasOff}, {2, 9, 10, 0, TurnedOn}, {2, 11, 20, 0, TurnedOff}},
     "2024-01-02 08:00:00", {{0, 60}, {50, 60}, {60, 60}}},
    // ON 08:20 to 10:05 in quarters: 10 minutes in 08:15, whole quarters to 09:45, 5 in 10:00.
    {"QuarterHours", 3,
     {{2, 8, 0, 0, WasOff}, {2, 8, 20, 0, TurnedOn}, {2, 10, 5, 0, TurnedOff},
      {2, 10, 30, 0, WasOff}},
     "2024-01-02 08:00:00",
     {{0, 15}, {10, 15}, {15, 15}, {15, 15}, {15, 15}, {15, 15}, {15, 15}, {15, 15}, {5, 15},
      {0, 15}}},
    {"PeriodOnOneInterval", 5,
     {{2, 8, 0, 0, TurnedOn}, {2, 9, 0, 0, TurnedOff}, {2, 10, 0, 0, WasOff}},
     "2024-01-02 08:00:00", {{60, 60}, {0, 60}}},
    // 08:01:30 ends a period inside a minute: the remainder is 30 s, half a minute.
    {"RemainderIsAFraction", 7,
     {{2, 8, 0, 0, TurnedOn}, {2, 8, 1, 30, TurnedOff}, {2, 8, 5, 0, TurnedOn}},
     "2024-01-02 08:00:00", {{1, 1}, {0.5, 1}, {0, 1}, {0, 1}, {0, 1}}},
    // 08:00:00 to 08:07:40 ON in 2-minute intervals: 3 whole ones and 1 m 40 s.
    {"RemainderOfALongerInterval", 8,
     {{2, 8, 0, 0, TurnedOn}, {2, 8, 7, 40, TurnedOff}, {2, 8, 10, 0, WasOff}},
     "2024-01-02 08:00:00",
     {{2, 2}, {2, 2}, {2, 2}, {5.0 / 3, 2}, {0, 2}}},
    // Starting inside an interval: the first piece runs to the next edge.
    {"FirstPieceToTheEdge", 1,
     {{2, 8, 0, 0, TurnedOff}, {2, 8, 2, 15, TurnedOn}, {2, 8, 20, 0, WasOn}},
     "2024-01-02 08:00:00", {{2.75, 5}, {5, 5}, {5, 5}, {5, 5}}},
    {"AcrossMidnight", 10,
     {{2, 12, 0, 0, TurnedOn}, {3, 6, 0, 0, TurnedOff}, {4, 0, 0, 0, WasOff}},
     "2024-01-02 12:00:00", {{720, 720}, {360, 720}, {0, 720}}},
};

// GoogleTest finds this overload through the namespace of SeriesCase, so the two have to stay
// together. It makes a failure show the case name instead of raw bytes.
void PrintTo(const SeriesCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimeSeriesBuckets : public testing::TestWithParam<SeriesCase> {};

} // namespace

TEST_P(TimeSeriesBuckets, PeriodsFillTheIntervals)
{
    const SeriesCase& c = GetParam();
    CLoggerData data = MakeData(c.records);
    CTimeSeries series;
    series.SetBucketSize(c.code);
    BOOL done = FALSE;
    int errorIndex = -1;
    EXPECT_EQ(Build(series, data, FALSE, &errorIndex, &done).GetCode(), CStatusCode::kNoError);
    EXPECT_TRUE(done);
    // The count includes the last record, which only closes the last period, so it is one more
    // than the number of periods.
    EXPECT_EQ(series.GetRecordsUsed(), static_cast<int>(c.records.size()));
    ExpectBuckets(series, c.buckets);
    COleDateTime start;
    EXPECT_TRUE(series.GetBucketStartTime(0, start));
    EXPECT_EQ(Text(start), c.start);
}

// The case names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Examples, TimeSeriesBuckets, testing::ValuesIn(kSeriesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimeSeries, RemainderGivesHalfAMinuteOn)
{
    // The integer division of old gave 0 ON minutes of 0.5 here.
    CLoggerData data = MakeData(
        {{2, 8, 0, 0, TurnedOn}, {2, 8, 1, 30, TurnedOff}, {2, 8, 5, 0, TurnedOn}});
    CTimeSeries series;
    series.SetBucketSize(7);
    EXPECT_EQ(Build(series, data).GetCode(), CStatusCode::kNoError);
    // Bucket 1 is the minute from 08:01, ON for its first 30 s: 0.5 of 1 minute.
    EXPECT_FLOAT_EQ(series.GetBucketPercent(1), 50.0f);
}

TEST(TimeSeries, StartTimesAndTimesOfDay)
{
    CLoggerData data = MakeData({{2, 7, 40, 0, WasOff}, {2, 9, 10, 0, TurnedOn},
                                 {2, 11, 20, 0, TurnedOff}});
    CTimeSeries series;
    series.SetBucketSize(5);
    ASSERT_EQ(Build(series, data).GetCode(), CStatusCode::kNoError);
    ASSERT_EQ(series.GetBucketCount(), 3);
    EXPECT_EQ(Text(series.GetStartTime()), "2024-01-02 08:00:00");
    EXPECT_EQ(Text(series.GetEndTime()), "2024-01-02 11:00:00");

    // Index 3 equals the bucket count. It is accepted as a start time, because it gives the end of
    // the series, but it has no time of day, since no bucket begins there. Times of day carry the
    // date 1899-12-30, day zero of COleDateTime.
    const struct { int index; bool ok; const char* start; const char* timeOfDay; } cases[] = {
        {0, true, "2024-01-02 08:00:00", "1899-12-30 08:00:00"},
        {2, true, "2024-01-02 10:00:00", "1899-12-30 10:00:00"},
        {3, true, "2024-01-02 11:00:00", nullptr},    // the end of the series
        {4, false, "0100-01-01 00:00:00", nullptr},
        {-1, false, "0100-01-01 00:00:00", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        COleDateTime out;
        EXPECT_EQ(series.GetBucketStartTime(c.index, out) != FALSE, c.ok);
        EXPECT_EQ(Text(out), c.start);
        // For index 3, out still holds 11:00 from the call above, so the check below also shows
        // that a refused call overwrites it.
        const BOOL hasTimeOfDay = series.GetBucketTimeOfDay(c.index, out);
        EXPECT_EQ(hasTimeOfDay != FALSE, c.timeOfDay != nullptr);
        EXPECT_EQ(Text(out), c.timeOfDay ? c.timeOfDay : "0100-01-01 00:00:00");
    }
}

TEST(TimeSeries, EnergyWithAndWithoutALoad)
{
    // One hour, ON for 20 minutes.
    const std::vector<Rec> records = {
        {2, 8, 0, 0, WasOff}, {2, 8, 40, 0, TurnedOn}, {2, 9, 0, 0, TurnedOff}};
    const struct
    {
        const char* name;
        float kW;
        bool hasLoad;
        // The average is the energy spread over the interval: 1 kWh in one hour is 1 kW. Without a
        // load the same steps run on plain ON minutes, which gives 20 for both. With a single data
        // set, the weighted percentage equals the plain one, 20 / 60.
        float energy, averageKW, weightedPercent;
    } cases[] = {
        {"ThreeKW", 3.0f, true, 1.0f, 1.0f, 33.3333f},     // 20 min x 3 kW / 60 = 1 kWh
        {"NoLoad", -1.0f, false, 20.0f, 20.0f, 33.3333f},  // energy reads as ON minutes
        {"OldestFile", 0.0f, false, 20.0f, 20.0f, 33.3333f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerData data = MakeData(records, c.kW);
        CTimeSeries series;
        series.SetBucketSize(5);
        ASSERT_EQ(Build(series, data).GetCode(), CStatusCode::kNoError);
        ASSERT_EQ(series.GetBucketCount(), 1);
        EXPECT_EQ(series.HasConnectedLoad() != FALSE, c.hasLoad);
        // A missing load reads back as 0, not as the -1 that was stored.
        EXPECT_FLOAT_EQ(series.GetConnectedLoadKW(), c.hasLoad ? c.kW : 0.0f);
        EXPECT_NEAR(series.GetBucketEnergy(0), c.energy, 1e-5);
        EXPECT_NEAR(series.GetBucketAverageKW(0), c.averageKW, 1e-5);
        EXPECT_NEAR(series.GetBucketPercent(0), 33.3333f, 1e-3);
        EXPECT_NEAR(series.GetBucketWeightedPercent(0), c.weightedPercent, 1e-3);
    }
}

TEST(TimeSeries, ConnectedLoadsAddOnlyWhenAboveZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* name;
        std::vector<float> loads;
        // Infinity is above zero, so the Infinite row fails if loads are checked by their sign
        // alone.
        float sum;    // 0 reads as no load
    } cases[] = {
        {"TwoLoads", {2, 6}, 8},
        {"LoadThenNone", {2, -1}, 2},
        {"NoneThenLoad", {-1, 2}, 2},
        {"OldestFileThenLoad", {0, 2}, 2},    // version-100 files give 0.0
        {"NoLoadAtAll", {-1, 0}, 0},
        {"NotANumber", {nan, 2}, 2},
        {"Infinite", {2, inf}, 2},
        {"OnlyNotANumber", {nan, -inf}, 0},
    };
    // ON for the whole hour from 08:00.
    const std::vector<Rec> records = {{2, 8, 0, 0, TurnedOn}, {2, 9, 0, 0, TurnedOff}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTimeSeries series;
        series.SetBucketSize(5);
        // Each load comes with a data set of its own over the same hour, added to one series. The
        // data set is gone before the results are read, so they have to come from the series
        // alone.
        for (float kW : c.loads) {
            CLoggerData data = MakeData(records, kW);
            ASSERT_EQ(Build(series, data).GetCode(), CStatusCode::kNoError);
        }
        EXPECT_FLOAT_EQ(series.GetConnectedLoadKW(), c.sum);
        EXPECT_EQ(series.HasConnectedLoad() != FALSE, c.sum > 0);
        // A NaN or infinite load must not reach the sums.
        EXPECT_TRUE(std::isfinite(series.GetBucketEnergy(0)));
        EXPECT_TRUE(std::isfinite(series.GetBucketWeightedPercent(0)));
        EXPECT_TRUE(std::isfinite(series.GetBucketAverageKW(0)));
    }
}

TEST(TimeSeries, AverageKWOverShortIntervals)
{
    // 4 kW ON for a whole 15-minute interval: 1 kWh, 4 kW on average.
    CLoggerData data = MakeData({{2, 8, 0, 0, TurnedOn}, {2, 8, 15, 0, TurnedOff}}, 4.0f);
    CTimeSeries series;
    series.SetBucketSize(3);
    ASSERT_EQ(Build(series, data).GetCode(), CStatusCode::kNoError);
    EXPECT_FLOAT_EQ(series.GetBucketEnergy(0), 1.0f);
    // 1 kWh in a quarter of an hour is 1 * 60 / 15 = 4 kW. With one-hour intervals both values
    // would be the same and a missing division by the length would not show.
    EXPECT_FLOAT_EQ(series.GetBucketAverageKW(0), 4.0f);
}

TEST(TimeSeries, LaterDataSetsAreClippedToTheRange)
{
    CLoggerData first = MakeData({{2, 10, 0, 0, TurnedOff}, {2, 12, 0, 0, TurnedOn}}, 2.0f);
    // From 08:00 to 13:00, ON until 11:30: only 10:00 to 12:00 lies in the series.
    CLoggerData second = MakeData(
        {{2, 8, 0, 0, TurnedOn}, {2, 11, 30, 0, TurnedOff}, {2, 13, 0, 0, WasOff}}, 6.0f);
    CTimeSeries series;
    series.SetBucketSize(5);
    ASSERT_EQ(Build(series, first, TRUE).GetCode(), CStatusCode::kNoError);
    BOOL done = FALSE;
    int errorIndex = -1;
    ASSERT_EQ(Build(series, second, TRUE, &errorIndex, &done).GetCode(), CStatusCode::kNoError);
    EXPECT_TRUE(done);
    // All three records count as used, although the first and the last lie outside the range:
    // clipping shortens periods and does not drop records.
    EXPECT_EQ(series.GetRecordsUsed(), 3);
    // Totals add up over the data sets, so two sets covering the same hour give 120 minutes. ON
    // minutes come from the second set only: 60 in hour 10 and 30 in hour 11.
    ExpectBuckets(series, {{60, 120}, {30, 120}});
    EXPECT_FLOAT_EQ(series.GetConnectedLoadKW(), 8.0f);
    // Hour 10: 2 kW OFF, 6 kW ON: 6 kWh of 8; hour 11: half an hour of the 6 kW load.
    EXPECT_FLOAT_EQ(series.GetBucketEnergy(0), 6.0f);
    EXPECT_FLOAT_EQ(series.GetBucketEnergy(1), 3.0f);
    // Weighted by load, 6 of 8 kW are ON, which makes 75 %. The plain percentage would be 60 /
    // 120, or 50 %.
    EXPECT_FLOAT_EQ(series.GetBucketWeightedPercent(0), 75.0f);
}

TEST(TimeSeries, RecordErrorsCutOrRefuseTheDataSet)
{
    // Record 4 goes back in time after a change of state: code 4 at index 4. The records after
    // it are out of order too; none of them may count.
    const std::vector<Rec> damaged = {
        {2, 8, 0, 0, WasOff},     {2, 8, 30, 0, TurnedOn},  {2, 9, 0, 0, TurnedOff},
        {2, 10, 0, 0, TurnedOn},  {2, 9, 30, 0, TurnedOff}, {2, 11, 0, 0, TurnedOn},
        {2, 12, 0, 0, TurnedOff}, {2, 13, 0, 0, WasOff}};
    // A clean data set over 08:00 to 14:00, OFF throughout.
    const std::vector<Rec> clean = {{2, 8, 0, 0, WasOff}, {2, 14, 0, 0, WasOff}};
    // With stop set to FALSE the records before the error still count: four records, three
    // periods. With TRUE nothing of the data set is taken, and a series filled earlier keeps its
    // buckets as they were. The code and index of the error are reported either way.
    const struct
    {
        const char* name;
        bool afterClean;
        BOOL stop;
        int code;
        bool done;
        int used;
        std::vector<Minutes> buckets;
    } cases[] = {
        // Alone: 08:00 to 10:00 (record 3), periods 0 to 2.
        {"AloneIsCut", false, FALSE, 4, true, 4, {{30, 60}, {0, 60}}},
        {"AloneStops", false, TRUE, 4, false, 0, {}},
        // After the clean set: periods 0 to 2 only, nothing from 09:30 to 13:00.
        {"SecondIsCut", true, FALSE, 4, true, 4,
         {{30, 120}, {0, 120}, {0, 60}, {0, 60}, {0, 60}, {0, 60}}},
        {"SecondStops", true, TRUE, 4, false, 0,
         {{0, 60}, {0, 60}, {0, 60}, {0, 60}, {0, 60}, {0, 60}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTimeSeries series;
        series.SetBucketSize(5);
        if (c.afterClean) {
            CLoggerData first = MakeData(clean);
            ASSERT_EQ(Build(series, first, TRUE).GetCode(), CStatusCode::kNoError);
        }
        // Only this data set has a load, so HasConnectedLoad tells below whether the set was
        // taken.
        CLoggerData data = MakeData(damaged, 1.0f);
        int errorIndex = -1;
        BOOL done = FALSE;
        EXPECT_EQ(Build(series, data, c.stop, &errorIndex, &done).GetCode(), c.code);
        EXPECT_EQ(errorIndex, 4);
        EXPECT_EQ(done != FALSE, c.done);
        EXPECT_EQ(series.GetRecordsUsed(), c.used);
        EXPECT_EQ(series.HasConnectedLoad() != FALSE, c.done);
        // In SecondIsCut the damaged set adds the hours 08 and 09 to the clean one, hence 120
        // minutes there and 60 in the other four. Its ON time is 08:30 to 09:00.
        ExpectBuckets(series, c.buckets);
    }
}

TEST(TimeSeries, RefusedDataSets)
{
    // Three reasons for refusal: code 8 when the last record is not later than the first, 10 when
    // no whole interval fits, and 6 for a bucket code outside 1 to 10. From 08:10 to 08:50 the
    // start rounds up to 09:00 and the end down to 08:00, so nothing is left between them.
    const struct
    {
        const char* name;
        int bucketCode;
        std::vector<Rec> records;
        int code;
        int errorIndex;
    } cases[] = {
        {"EqualFirstAndLast", 5, {{2, 8, 0, 0, TurnedOn}, {2, 8, 0, 0, TurnedOff}}, 8, 0},
        {"OneRecord", 5, {{2, 8, 0, 0, TurnedOn}}, 8, 0},
        {"ShorterThanAnInterval", 5, {{2, 8, 10, 0, TurnedOn}, {2, 8, 50, 0, TurnedOff}}, 10, 1},
        {"NoEdgeInside", 6, {{2, 1, 0, 0, TurnedOn}, {2, 23, 0, 0, TurnedOff}}, 10, 1},
        {"BucketCode0", 0, {{2, 8, 0, 0, TurnedOn}, {2, 10, 0, 0, TurnedOff}}, 6, 1},
        {"BucketCode11", 11, {{2, 8, 0, 0, TurnedOn}, {2, 10, 0, 0, TurnedOff}}, 6, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerData data = MakeData(c.records, 2.0f);
        CTimeSeries series;
        series.SetBucketSize(c.bucketCode);
        int errorIndex = -1;
        // Starts as TRUE, so the check below shows that the call itself cleared it.
        BOOL done = TRUE;
        EXPECT_EQ(Build(series, data, FALSE, &errorIndex, &done).GetCode(), c.code);
        EXPECT_EQ(errorIndex, c.errorIndex);
        EXPECT_FALSE(done);
        EXPECT_EQ(series.GetRecordsUsed(), 0);
        EXPECT_EQ(series.GetBucketCount(), 0);
        // The 2 kW of a refused data set must not stay behind in the series.
        EXPECT_FALSE(series.HasConnectedLoad());
        // Bucket 0 does not exist here, so these reads have to give 0 instead of reaching into an
        // empty array.
        EXPECT_EQ(series.GetBucketPercent(0), 0.0f);
        EXPECT_EQ(series.GetBucketEnergy(0), 0.0f);
        EXPECT_EQ(series.GetBucketAverageKW(0), 0.0f);
        COleDateTime peakTime;
        EXPECT_EQ(series.GetPeakBucketEnergy(peakTime), 0.0f);
    }
}

namespace {

// The data set's ".log" image with the stored first and last record times replaced: header
// bytes 78-81 and 82-85 hold them as signed 32-bit little-endian seconds.
CLoggerData WithStoredRange(CLoggerData& data, std::optional<std::int64_t> first,
                            std::optional<std::int64_t> last)
{
    CMemFile image;
    {
        CArchive ar(&image, CArchive::store);
        data.Store(ar);
        // Closing writes out what the archive still buffers; the length read below would otherwise
        // be too short.
        ar.Close();
    }
    const auto length = static_cast<UINT>(image.GetLength());
    // Detach hands the buffer over to this function, which then has to free it. The length is
    // taken first, while the file still owns the data.
    BYTE* bytes = image.Detach();
    const auto put = [bytes](int offset, std::int64_t value) {
        // Going through an unsigned type keeps the shifts well defined, and only the low 32 bits
        // are written. For example, 17999 is stored as the bytes 4F 46 00 00.
        const auto v = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<BYTE>(v >> (8 * i));
    };
    if (first)
        put(78, *first);
    if (last)
        put(82, *last);
    CLoggerData loaded;
    {
        CMemFile file(bytes, length);
        CArchive ar(&file, CArchive::load);
        loaded.Load(ar);
    }
    // Freed only here, after the block above has destroyed the archive and the file that read from
    // these bytes.
    std::free(bytes);
    return loaded;
}

} // namespace

TEST(TimeSeries, StoredRangeDecidesAndIsCapped)
{
    // Three records on 2 January 2024; the stored times may say otherwise.
    const std::vector<Rec> records = {
        {2, 8, 0, 0, WasOff}, {2, 9, 0, 0, TurnedOn}, {2, 10, 0, 0, TurnedOff}};
    const std::int64_t t8 = RecordTime(records[0]);
    // 5,000,000 minutes after 08:00 is the last edge the 1-minute cap admits.
    const std::int64_t capEnd = t8 + std::int64_t{5000000} * 60;
    // The same stored end is refused in minutes and accepted in hours: from 08:00 to 2147483647
    // there are 7,388,054 whole minutes, above the cap of 5,000,000, but only 123,134 whole hours.
    const struct
    {
        const char* name;
        int bucketCode;
        std::optional<std::int64_t> first, last;
        int code;
        int buckets;
    } cases[] = {
        {"AsRecorded", 5, {}, {}, 0, 2},
        {"LastInTheFarFutureInMinutes", 7, {}, 2147483647, 6, 0},
        {"OneMinutePastTheCap", 7, {}, capEnd + 60, 6, 0},
        {"LastInTheFarFutureInHours", 5, {}, 2147483647, 0, 123134},
        {"FirstBefore1970Local", 5, 17999, {}, 8, 0},
        {"FirstAfterLast", 5, t8 + 7200, t8 + 3600, 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerData original = MakeData(records);
        CLoggerData data = WithStoredRange(original, c.first, c.last);
        CTimeSeries series;
        series.SetBucketSize(c.bucketCode);
        EXPECT_EQ(Build(series, data).GetCode(), c.code);
        EXPECT_EQ(series.GetBucketCount(), c.buckets);
        // A refused range must not have reserved its buckets first.
        if (c.buckets == 0) {
            // The count has to be checked before the array grows, or a damaged header could make
            // the series ask for millions of buckets.
            EXPECT_EQ(series.GetAllocatedBucketCount(), 0u);
        } else {
            EXPECT_GE(series.GetAllocatedBucketCount(), static_cast<std::size_t>(c.buckets));
        }
        if (c.buckets > 0) {
            // Both accepted rows use hours, so bucket 1 is 09:00 to 10:00, ON throughout.
            EXPECT_FLOAT_EQ(series.GetBucket(1)->GetAmount(), 60.0f);
        }
        if (c.buckets > 2) {
            // Bucket 2 starts at 10:00, where the records end. The stored range reaches further,
            // so the bucket exists but has no recorded time.
            EXPECT_FLOAT_EQ(series.GetBucket(2)->GetTotal(), 0.0f);    // after the records
        }
    }
}

TEST(TimeSeries, AlignedBucketCountAtTheCap)
{
    // 08:00 on 2 January 2024 lies on every interval edge up to 1 hour.
    const std::int64_t t8 = RecordTime({2, 8, 0, 0, WasOff});
    const std::int64_t capEnd = t8 + std::int64_t{5000000} * 60;    // 5,000,000 minutes on
    // The first time is rounded up and the last down to an edge before counting, and a result
    // above the cap or below one comes back as 0. With t8 + 1 the first edge is t8 + 60, so an end
    // one minute past capEnd still fits exactly. The cap limits the number of intervals, not the
    // time span: 10,000,000 minutes pass when cut into two-minute intervals.
    const struct
    {
        const char* name;
        int bucketCode;
        // These are 64-bit because the two-minute rows end beyond what signed 32-bit seconds can
        // hold.
        std::int64_t first, last;
        int buckets;
    } cases[] = {
        {"ExactlyTheCap", 7, t8, capEnd, 5000000},
        {"OneMoreThanTheCap", 7, t8, capEnd + 60, 0},
        {"PartialLastMinuteDropped", 7, t8, capEnd + 59, 5000000},
        {"FirstRoundedUpToAnEdge", 7, t8 + 1, capEnd + 60, 5000000},
        {"OneBelowTheCap", 7, t8 + 1, capEnd, 4999999},
        {"SameSpanInHours", 5, t8, capEnd + 60, 83333},    // 300,000,060 s / 3600 s
        {"TwoMinuteIntervals", 8, t8, t8 + std::int64_t{10000000} * 60, 5000000},
        {"TwoMinuteIntervalsOneMore", 8, t8, t8 + std::int64_t{10000002} * 60, 0},
        {"NoEdgeInside", 5, t8 + 60, t8 + 3599, 0},
        {"LastBeforeFirst", 7, t8 + 600, t8, 0},
        {"BucketCode0", 0, t8, t8 + 3600, 0},
        {"BucketCode11", 11, t8, t8 + 3600, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CTimeSeries::AlignedBucketCount(c.first, c.last, c.bucketCode), c.buckets);
    }
}

TEST(TimeSeries, SizesFollowTheBucketCode)
{
    const int minutes[] = {5, 10, 15, 30, 60, 1440, 1, 2, 20, 720};
    // Goes one past each end of the valid codes. Code 0 means not set up, while code 11 counts as
    // set up but has no length, so a build with it is refused.
    for (int code = 0; code <= 11; ++code) {
        SCOPED_TRACE(code);
        const int m = code >= 1 && code <= 10 ? minutes[code - 1] : 0;
        CTimeSeries series;
        series.SetBucketSize(code);
        EXPECT_EQ(series.IsSetUp() != FALSE, code != 0);
        EXPECT_EQ(series.GetBucketMinutes(), m);
        EXPECT_EQ(series.GetBucketSeconds(), m * 60);
        // Each length divides 1440 evenly, so a day holds a whole number of buckets, from 1 for a
        // full day to 1440 for one minute. A length of 0 must not be divided by.
        EXPECT_EQ(series.GetBucketsPerDay(), m > 0 ? 1440 / m : 0);
        EXPECT_DOUBLE_EQ(series.GetBucketSpan().GetTotalMinutes(), m);
    }
}

TEST(TimeSeries, PeakBucketEnergyTakesTheFirstOfEqualMaxima)
{
    // Hours 08 and 10 are ON throughout, hour 09 half.
    CLoggerData data = MakeData({{2, 8, 0, 0, TurnedOn}, {2, 9, 0, 0, TurnedOff},
                                 {2, 9, 30, 0, TurnedOn}, {2, 11, 0, 0, TurnedOff}},
                                2.0f);
    CTimeSeries series;
    series.SetBucketSize(5);
    ASSERT_EQ(Build(series, data).GetCode(), CStatusCode::kNoError);
    COleDateTime when;
    // Hours 08 and 10 both reach 60 minutes * 2 / 60 = 2 kWh; the earlier one is reported.
    EXPECT_FLOAT_EQ(series.GetPeakBucketEnergy(when), 2.0f);
    EXPECT_EQ(Text(when), "2024-01-02 08:00:00");

    CLoggerData off = MakeData({{2, 8, 0, 0, TurnedOff}, {2, 11, 0, 0, TurnedOn}}, 2.0f);
    CTimeSeries empty;
    empty.SetBucketSize(5);
    ASSERT_EQ(Build(empty, off).GetCode(), CStatusCode::kNoError);
    // A series that is OFF throughout has buckets, all with zero energy. The peak is then 0 and
    // its time is the start of the first bucket.
    EXPECT_FLOAT_EQ(empty.GetPeakBucketEnergy(when), 0.0f);
    EXPECT_EQ(Text(when), "2024-01-02 08:00:00");
}

TEST(TimeSeries, SetBucketSizeStartsAfresh)
{
    CLoggerData data = MakeData({{2, 8, 0, 0, TurnedOn}, {2, 10, 0, 0, TurnedOff}}, 2.0f);
    CTimeSeries series;
    series.SetBucketSize(5);
    ASSERT_EQ(Build(series, data).GetCode(), CStatusCode::kNoError);
    series.SetBucketSize(3);
    // A new size drops the buckets and the load together, as minutes collected for one interval
    // length mean nothing for another.
    EXPECT_EQ(series.GetBucketCount(), 0);
    EXPECT_FALSE(series.HasConnectedLoad());
    EXPECT_EQ(series.GetBucketSizeCode(), 3);
    ASSERT_EQ(Build(series, data).GetCode(), CStatusCode::kNoError);
    // Two hours in quarters make 8 buckets. The load reads 2 and not 4, because the first build no
    // longer counts.
    EXPECT_EQ(series.GetBucketCount(), 8);
    EXPECT_FLOAT_EQ(series.GetConnectedLoadKW(), 2.0f);
}

TEST(TimeSeries, StatePeriodFormIsClipped)
{
    CLoggerData data = MakeData({{2, 8, 0, 0, WasOff}, {2, 10, 0, 0, WasOff}});
    CTimeSeries series;
    series.SetBucketSize(5);
    ASSERT_EQ(Build(series, data).GetCode(), CStatusCode::kNoError);
    // Only 08:00 to 08:45 lies in the series. It adds 45 minutes both to the ON time and to the
    // total, on top of the 60 OFF minutes from the records.
    series.AddStatePeriod(CStatePeriod(COleDateTime(2024, 1, 2, 7, 0, 0),
                                       COleDateTime(2024, 1, 2, 8, 45, 0), TRUE),
                          0.0f);
    // Starts exactly where the series ends, so nothing of it may reach the last bucket.
    series.AddStatePeriod(CStatePeriod(COleDateTime(2024, 1, 2, 10, 0, 0),
                                       COleDateTime(2024, 1, 2, 12, 0, 0), TRUE),
                          0.0f);
    ExpectBuckets(series, {{45, 105}, {0, 60}});
}

namespace {

struct Block
{
    float percent;
    const char* start;
    const char* end;
    // Position after the call: the first bucket the block does not cover, where the next search
    // starts.
    int index;
};

void ExpectBlocks(const CTimeSeries& series, const std::vector<Block>& blocks)
{
    int index = 0;
    for (const Block& want : blocks) {
        SCOPED_TRACE(want.start);
        COleDateTime start, end;
        // Moves index past the block it returns, so calling it again walks through the series. The
        // times carry no date, and the end is the last second of the block, not the edge after it.
        const float percent = series.GetNextOnTimeBlock(index, start, end);
        EXPECT_NEAR(percent, want.percent, 1e-3);
        EXPECT_EQ(Text(start), std::string("1899-12-30 ") + want.start);
        EXPECT_EQ(Text(end), std::string("1899-12-30 ") + want.end);
        EXPECT_EQ(index, want.index);
    }
    // The blocks must use up the whole series, with no buckets left over at the end.
    EXPECT_EQ(index, series.GetBucketCount());
}

} // namespace

TEST(TimeSeries, OnTimeBlocksOfADay)
{
    // 0, 0, 40, 100, 100, then 0 for the rest of the day (hours 3 and 4 fully ON).
    std::vector<Rec> records = {{2, 0, 0, 0, WasOff},    {2, 2, 0, 0, TurnedOn},
                                {2, 2, 24, 0, TurnedOff}, {2, 3, 0, 0, TurnedOn},
                                {2, 5, 0, 0, TurnedOff},  {3, 0, 0, 0, WasOff}};
    CLoggerData data = MakeData(records);
    CTimeSeries series;
    series.SetBucketSize(5);
    ASSERT_EQ(Build(series, data).GetCode(), CStatusCode::kNoError);
    ASSERT_EQ(series.GetBucketCount(), 24);
    // The empty hours 0 and 1 are passed over, since ON time follows them, but the empty run at
    // the end comes back as a block of 0 %. Hours 3 and 4, both fully ON, join into one block,
    // while the 40 % hour stands alone.
    ExpectBlocks(series, {{40, "02:00:00", "02:59:59", 3},
                          {100, "03:00:00", "04:59:59", 5},
                          {0, "05:00:00", "23:59:59", 24}});
}

TEST(TimeSeries, OnTimeBlocksStopAtMidnight)
{
    // Monday 20:00 to Wednesday 00:00: OFF to 22:00, ON to 02:00, OFF after.
    CLoggerData data = MakeData({{1, 20, 0, 0, TurnedOff}, {1, 22, 0, 0, TurnedOn},
                                 {2, 2, 0, 0, TurnedOff}, {3, 0, 0, 0, WasOff}});
    CTimeSeries series;
    series.SetBucketSize(5);
    ASSERT_EQ(Build(series, data).GetCode(), CStatusCode::kNoError);
    ASSERT_EQ(series.GetBucketCount(), 28);
    // The ON time from 22:00 to 02:00 is one stretch of four full hours, but it comes back as two
    // blocks because a block stays within its day. The first ends at index 4: two skipped hours
    // and two ON hours.
    ExpectBlocks(series, {{100, "22:00:00", "23:59:59", 4},
                          {100, "00:00:00", "01:59:59", 6},
                          {0, "02:00:00", "23:59:59", 28}});
}

TEST(TimeSeries, OnTimeBlocksOfPartialHours)
{
    // Every hour partly ON: one block each; an empty run to the end of the series.
    CLoggerData data = MakeData({{2, 22, 0, 0, TurnedOn}, {2, 22, 15, 0, TurnedOff},
                                 {2, 23, 0, 0, TurnedOn}, {2, 23, 30, 0, TurnedOff},
                                 {3, 3, 0, 0, WasOff}});
    CTimeSeries series;
    series.SetBucketSize(5);
    ASSERT_EQ(Build(series, data).GetCode(), CStatusCode::kNoError);
    ASSERT_EQ(series.GetBucketCount(), 5);
    // The 25 % and 50 % hours are neighbours but are not merged into one block with an average.
    // The three empty hours after midnight form the last block.
    ExpectBlocks(series, {{25, "22:00:00", "22:59:59", 1},
                          {50, "23:00:00", "23:59:59", 2},
                          {0, "00:00:00", "02:59:59", 5}});
}
