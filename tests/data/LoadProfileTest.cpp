/*
 * Checks how a load profile spreads the ON minutes and total minutes of logger records over
 * buckets of a day or a week. The tests write records as short lists, MakeData turns them into a
 * data set, Setup sizes a profile, Build feeds the data in, and ExpectBuckets reads the result
 * back. Setup has to come before Build, because kind, day filter, bucket size and first day decide
 * where a piece of time lands. Builds add up in one profile until Setup is called again, and the
 * tests of several connected loads rely on that.
 */
#include "data/LoadProfileTOU.h"

#include "data/LoggerData.h"
#include "data/StatePeriod.h"
#include "data/StatusCode.h"
#include "data/TimeSeries.h"
#include "data/TimestampTOU.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using case_print::PrintTo;

// January 2024 in the loggers' fixed zone: the 1st is a Monday, the 5th a Friday, the 6th a
// Saturday, the 7th a Sunday.
enum State { WasOff, TurnedOff, WasOn, TurnedOn };

// The day is a day of January 2024, since MakeData supplies the year and the month. A record's
// state holds from its own time to the time of the next record, so n records in order make n - 1
// periods.
struct Rec
{
    int day, hour, minute, second;
    State state;
};

// The default load of -1 means that no load was given. The profile adds only loads above zero, so
// tests that leave the default see a connected load of 0.
CLoggerData MakeData(const std::vector<Rec>& recs, float kW = -1.0f)
{
    CLoggerData data;
    for (const Rec& r : recs) {
        CTimestampTOU record;
        // One State becomes two flags: the first says whether the load is ON, the second whether
        // the record is a change. TurnedOff gives FALSE and TRUE, WasOn gives TRUE and FALSE.
        record.Set(CTime(2024, 1, r.day, r.hour, r.minute, r.second, -1, TimeZone::Fixed),
                   r.state == WasOn || r.state == TurnedOn,
                   r.state == TurnedOn || r.state == TurnedOff);
        data.GetRecords().Add(record);
    }
    // The records went straight into the array, so the summary is computed once after the last one
    // has been added.
    data.RecomputeSummary();
    data.SetConnectedLoadKW(kW);
    return data;
}

// ON minutes and total minutes of a bucket.
using Minutes = std::pair<double, double>;

// A bucket that does not exist gives -1 and -1. No test expects such values, so a missing bucket
// fails the comparison and is not mistaken for an empty one, which gives 0 and 0.
Minutes BucketMinutes(const CLoadProfile& profile, int i)
{
    const CBucket* bucket = profile.GetBucket(i);
    return bucket ? Minutes(bucket->GetAmount(), bucket->GetTotal()) : Minutes(-1, -1);
}

// Every bucket named holds the minutes given; every other bucket is empty.
void ExpectBuckets(const CLoadProfile& profile, const std::map<int, Minutes>& expected)
{
    // The loop runs over the profile's own bucket count, so an expected index at or past that
    // count is not looked up. A test that depends on the size asserts the count separately.
    for (int i = 0; i < profile.GetBucketCount(); ++i) {
        SCOPED_TRACE("bucket " + std::to_string(i));
        const auto it = expected.find(i);
        const Minutes want = it == expected.end() ? Minutes(0, 0) : it->second;
        const Minutes got = BucketMinutes(profile, i);
        // The tolerance of 1e-4 minutes is 6 milliseconds. It absorbs rounding in the time
        // arithmetic and is far below one second, the finest step of the records.
        EXPECT_NEAR(got.first, want.first, 1e-4);
        EXPECT_NEAR(got.second, want.second, 1e-4);
    }
}

// A caller that does not care about the error index still passes a real variable on, the local
// one. The done pointer goes through as it is, null included.
CStatusCode Build(CLoadProfileTOU& profile, CLoggerData& data, BOOL stopOnError = FALSE,
                  int* errorIndex = nullptr, BOOL* done = nullptr)
{
    int index = -1;
    return profile.BuildFromData(&data, errorIndex ? errorIndex : &index, stopOnError, done);
}

// The day index of a weekly profile that starts on Monday, times 24 hourly buckets.
constexpr int Mon = 0, Tue = 24, Wed = 48, Fri = 96, Sat = 120, Sun = 144;

} // namespace

// The load is ON from 08:30 to 10:15, which is 105 minutes, split 30 + 60 + 15 over buckets 8, 9
// and 10. The totals cover 08:00 to 12:00, so four buckets hold 60 minutes each, bucket 11 among
// them with no ON minute.
TEST(LoadProfile, HourlyExampleOfOneDay)
{
    // 08:00 Was OFF, 08:30 Turned ON, 10:15 Turned OFF, 12:00 Was OFF on Tuesday.
    CLoggerData data = MakeData({{2, 8, 0, 0, WasOff}, {2, 8, 30, 0, TurnedOn},
                                 {2, 10, 15, 0, TurnedOff}, {2, 12, 0, 0, WasOff}});
    CLoadProfileTOU profile;
    profile.Setup(CLoadProfile::Daily, CLoadProfile::AllDays, 5, CDayOfWeek(CDayOfWeek::Monday));
    ASSERT_EQ(profile.GetBucketCount(), 24);
    BOOL done = FALSE;
    int errorIndex = -1;
    const CStatusCode status = Build(profile, data, FALSE, &errorIndex, &done);
    EXPECT_EQ(status.GetCode(), CStatusCode::kNoError);
    EXPECT_TRUE(done);
    EXPECT_EQ(profile.GetRecordsUsed(), 4);

    ExpectBuckets(profile, {{8, {30, 60}}, {9, {60, 60}}, {10, {15, 60}}, {11, {0, 60}}});
    EXPECT_FLOAT_EQ(profile.GetBucketPercent(8), 50.0f);
    EXPECT_FLOAT_EQ(profile.GetBucketPercent(9), 100.0f);
    EXPECT_FLOAT_EQ(profile.GetBucketPercent(10), 25.0f);
    EXPECT_FLOAT_EQ(profile.GetBucketPercent(11), 0.0f);
    EXPECT_FLOAT_EQ(profile.GetBucketPercent(12), 0.0f);    // the last record starts no period
}

namespace {

// One row of settings and records with the buckets they must give. In the row from Saturday 22:00
// to Monday 01:30, hours 22 and 23 occur on Saturday and on Sunday, so these two daily buckets
// hold 120 minutes, the other hours 60, and Monday's 90 minutes are filtered out.
struct SliceCase
{
    const char* name;
    int kind;
    int dayFilter;
    // The bucket-size code is not a length. In the rows code 5 is an hour, 6 a whole day, 10 half
    // a day, 1 five minutes and 9 twenty minutes. With five minutes, 08:02:30 falls in bucket 8 *
    // 12 = 96.
    int code;
    // 1 is Sunday and 2 is Monday. It decides which day owns bucket 0 of a weekly profile: with 1,
    // Monday 00:00 is bucket 24, and with 2 it is bucket 0.
    int firstDay;
    std::vector<Rec> records;
    std::map<int, Minutes> buckets;
};

// Every case is one or more periods; the buckets hold the pieces on accepted days by the time
// of day (and, weekly, the day) at which each piece starts.
const SliceCase kSliceCases[] = {
    {"DailyPastMidnightWrapsToBucket0", CLoadProfile::Daily, CLoadProfile::AllDays, 5, 2,
     {{2, 22, 0, 0, TurnedOn}, {3, 2, 0, 0, TurnedOff}},
     {{22, {60, 60}}, {23, {60, 60}}, {0, {60, 60}}, {1, {60, 60}}}},
    {"WeeklyPastMidnightGoesToTheNextDay", CLoadProfile::Weekly, CLoadProfile::AllDays, 5, 2,
     {{2, 22, 0, 0, TurnedOn}, {3, 2, 0, 0, TurnedOff}},
     {{Tue + 22, {60, 60}}, {Tue + 23, {60, 60}}, {Wed + 0, {60, 60}}, {Wed + 1, {60, 60}}}},
    {"WeeklyAfterSundayWrapsToMonday", CLoadProfile::Weekly, CLoadProfile::AllDays, 5, 2,
     {{7, 23, 0, 0, TurnedOn}, {8, 1, 0, 0, TurnedOff}},
     {{Sun + 23, {60, 60}}, {Mon + 0, {60, 60}}}},
    {"WeeklyFromSunday", CLoadProfile::Weekly, CLoadProfile::AllDays, 5, 1,
     {{8, 0, 0, 0, TurnedOn}, {8, 1, 0, 0, TurnedOff}},
     {{24, {60, 60}}}},
    {"WeekdaysSkipTheWeekend", CLoadProfile::Weekly, CLoadProfile::WeekdaysOnly, 5, 2,
     {{5, 20, 0, 0, TurnedOn}, {8, 2, 0, 0, TurnedOff}},
     {{Fri + 20, {60, 60}}, {Fri + 21, {60, 60}}, {Fri + 22, {60, 60}}, {Fri + 23, {60, 60}},
      {Mon + 0, {60, 60}}, {Mon + 1, {60, 60}}}},
    {"WeekdaysDaily", CLoadProfile::Daily, CLoadProfile::WeekdaysOnly, 5, 2,
     {{5, 20, 0, 0, TurnedOn}, {8, 2, 0, 0, TurnedOff}},
     {{20, {60, 60}}, {21, {60, 60}}, {22, {60, 60}}, {23, {60, 60}}, {0, {60, 60}},
      {1, {60, 60}}}},
    {"WeekendsOnlyFromWednesday", CLoadProfile::Weekly, CLoadProfile::WeekendsOnly, 5, 2,
     {{3, 10, 0, 0, TurnedOn}, {6, 3, 0, 0, TurnedOff}},
     {{Sat + 0, {60, 60}}, {Sat + 1, {60, 60}}, {Sat + 2, {60, 60}}}},
    // Saturday 22:00 to Monday 01:30, OFF: only the weekend's 26 hours count.
    {"WeekendsOnlyDailyOverTheWeekend", CLoadProfile::Daily, CLoadProfile::WeekendsOnly, 5, 2,
     {{6, 22, 0, 0, TurnedOff}, {8, 1, 30, 0, TurnedOn}},
     {{0, {0, 60}}, {1, {0, 60}}, {2, {0, 60}}, {3, {0, 60}}, {4, {0, 60}}, {5, {0, 60}},
      {6, {0, 60}}, {7, {0, 60}}, {8, {0, 60}}, {9, {0, 60}}, {10, {0, 60}}, {11, {0, 60}},
      {12, {0, 60}}, {13, {0, 60}}, {14, {0, 60}}, {15, {0, 60}}, {16, {0, 60}},
      {17, {0, 60}}, {18, {0, 60}}, {19, {0, 60}}, {20, {0, 60}}, {21, {0, 60}},
      {22, {0, 120}}, {23, {0, 120}}}},
    // 06:00 to 06:00 the next day, ON from 12:00 to 18:00: a quarter of the day.
    {"WholeDayBucket", CLoadProfile::Daily, CLoadProfile::AllDays, 6, 2,
     {{2, 6, 0, 0, WasOff}, {2, 12, 0, 0, TurnedOn}, {2, 18, 0, 0, TurnedOff},
      {3, 6, 0, 0, WasOff}},
     {{0, {360, 1440}}}},
    {"HalfDayBucketsSplitAtNoon", CLoadProfile::Daily, CLoadProfile::AllDays, 10, 2,
     {{2, 6, 0, 0, WasOff}, {2, 12, 0, 0, TurnedOn}, {2, 18, 0, 0, TurnedOff},
      {3, 6, 0, 0, WasOff}},
     {{0, {0, 720}}, {1, {360, 720}}}},
    // 08:02:30 to 08:11:15 in 5-minute buckets: 2.5, 5 and 1.25 minutes.
    {"PartMinutesInFiveMinuteBuckets", CLoadProfile::Daily, CLoadProfile::AllDays, 1, 2,
     {{2, 8, 2, 30, TurnedOn}, {2, 8, 11, 15, TurnedOff}},
     {{96, {2.5, 2.5}}, {97, {5, 5}}, {98, {1.25, 1.25}}}},
    // Monday 23:40 to Tuesday 00:20 in 20-minute buckets of a weekly profile.
    {"TwentyMinuteBucketsAcrossMidnight", CLoadProfile::Weekly, CLoadProfile::AllDays, 9, 2,
     {{1, 23, 40, 0, TurnedOn}, {2, 0, 20, 0, TurnedOff}},
     {{71, {20, 20}}, {72, {20, 20}}}},
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in a
// failure, where it would otherwise dump the bytes of the struct.
void PrintTo(const SliceCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadProfileSlices : public testing::TestWithParam<SliceCase> {};

} // namespace

TEST_P(LoadProfileSlices, PiecesGoToTheBucketsOfTheirStart)
{
    const SliceCase& c = GetParam();
    CLoggerData data = MakeData(c.records);
    CLoadProfileTOU profile;
    profile.Setup(c.kind, c.dayFilter, c.code, CDayOfWeek(c.firstDay));
    EXPECT_EQ(Build(profile, data).GetCode(), CStatusCode::kNoError);
    ExpectBuckets(profile, c.buckets);
}

// The case name becomes part of the test name, so it has to be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Periods, LoadProfileSlices, testing::ValuesIn(kSliceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A state period carries its start, its end and its ON flag, and has to be cut by midnight and by
// the day filter just as the records are: four hours on Friday evening, nothing for the weekend,
// two hours on Monday.
TEST(LoadProfile, StatePeriodFormMatchesTheRecords)
{
    // The same Friday-to-Monday period as the weekdays case, handed in as a state period.
    CLoadProfileTOU profile;
    profile.Setup(CLoadProfile::Weekly, CLoadProfile::WeekdaysOnly, 5,
                  CDayOfWeek(CDayOfWeek::Monday));
    profile.AddStatePeriod(
        CStatePeriod(COleDateTime(2024, 1, 5, 20, 0, 0), COleDateTime(2024, 1, 8, 2, 0, 0), TRUE),
        0.0f);
    ExpectBuckets(profile, {{Fri + 20, {60, 60}}, {Fri + 21, {60, 60}}, {Fri + 22, {60, 60}},
                            {Fri + 23, {60, 60}}, {Mon + 0, {60, 60}}, {Mon + 1, {60, 60}}});
    profile.AddStatePeriod(CStatePeriod(), 0.0f);    // invalid: adds nothing
    ExpectBuckets(profile, {{Fri + 20, {60, 60}}, {Fri + 21, {60, 60}}, {Fri + 22, {60, 60}},
                            {Fri + 23, {60, 60}}, {Mon + 0, {60, 60}}, {Mon + 1, {60, 60}}});
}

// Without the stop flag the data are cut before the faulty record: records 0 to 2 are used, giving
// one hour OFF and one hour ON. With the flag, or when fewer than two records remain, nothing at
// all may reach the profile: no bucket, no record count and no connected load.
TEST(LoadProfile, RecordErrorsCutOrRefuseTheDataSet)
{
    // Record 3 repeats "Turned OFF": code 2 at index 3. Periods 0 and 1 come before it.
    const std::vector<Rec> records = {{2, 8, 0, 0, WasOff}, {2, 9, 0, 0, TurnedOn},
                                      {2, 10, 0, 0, TurnedOff}, {2, 11, 0, 0, TurnedOff},
                                      {2, 12, 0, 0, TurnedOn}, {2, 13, 0, 0, TurnedOff}};
    const struct
    {
        const char* name;
        std::vector<Rec> records;
        BOOL stop;
        // The index is filled without an error too: the clean set of three records reports 2, its
        // last record.
        int code, errorIndex;
        bool done;
        int used;
        std::map<int, Minutes> buckets;
        float kW;
    } cases[] = {
        {"CutAtTheFirstError", records, FALSE, 2, 3, true, 3, {{8, {0, 60}}, {9, {60, 60}}}, 4},
        {"StopOnError", records, TRUE, 2, 3, false, 0, {}, 0},
        {"Clean", {{2, 8, 0, 0, WasOff}, {2, 9, 0, 0, TurnedOn}, {2, 10, 0, 0, TurnedOff}},
         TRUE, 0, 2, true, 3, {{8, {0, 60}}, {9, {60, 60}}}, 4},
        {"OneRecord", {{2, 8, 0, 0, WasOff}}, FALSE, 7, 0, false, 0, {}, 0},
        // Code 2 at index 1: the cut leaves one record and no period.
        {"CutToOneRecord", {{2, 8, 0, 0, TurnedOn}, {2, 9, 0, 0, TurnedOn}}, FALSE, 2, 1, false,
         0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerData data = MakeData(c.records, 4.0f);
        CLoadProfileTOU profile;
        profile.Setup(CLoadProfile::Daily, CLoadProfile::AllDays, 5,
                      CDayOfWeek(CDayOfWeek::Monday));
        int errorIndex = -1;
        BOOL done = FALSE;
        const CStatusCode status = Build(profile, data, c.stop, &errorIndex, &done);
        EXPECT_EQ(status.GetCode(), c.code);
        EXPECT_EQ(errorIndex, c.errorIndex);
        EXPECT_EQ(done != FALSE, c.done);
        EXPECT_EQ(profile.GetRecordsUsed(), c.used);
        EXPECT_FLOAT_EQ(profile.GetConnectedLoadKW(), c.kW);
        ExpectBuckets(profile, c.buckets);
    }
}

TEST(LoadProfile, ConnectedLoadsAddOnlyWhenAboveZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each row feeds the same ON hour once per load into one profile. Only loads above zero may
    // enter the sum, so -1, 0, NaN and infinity leave it as it was, whether they come first or
    // last.
    const struct
    {
        const char* name;
        std::vector<float> loads;
        float sum;
    } cases[] = {
        {"TwoLoads", {2, 6}, 8},
        {"LoadThenNone", {2, -1}, 2},
        {"NoneThenLoad", {-1, 2}, 2},
        {"OldestFileThenLoad", {0, 3}, 3},       // version-100 files give 0.0
        {"NoLoadAtAll", {-1, 0}, 0},
        {"NotANumber", {nan, 2}, 2},
        {"Infinite", {2, inf}, 2},
    };
    const std::vector<Rec> records = {{2, 8, 0, 0, TurnedOn}, {2, 9, 0, 0, TurnedOff}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLoadProfileTOU profile;
        profile.Setup(CLoadProfile::Daily, CLoadProfile::AllDays, 5,
                      CDayOfWeek(CDayOfWeek::Monday));
        for (float kW : c.loads) {
            CLoggerData data = MakeData(records, kW);
            EXPECT_EQ(Build(profile, data).GetCode(), CStatusCode::kNoError);
        }
        EXPECT_FLOAT_EQ(profile.GetConnectedLoadKW(), c.sum);
        EXPECT_EQ(profile.HasConnectedLoad() != FALSE, c.sum > 0);
        // With no load at all the weighted share has nothing to divide by. It must still come out
        // as a finite number and not as 0 / 0.
        EXPECT_TRUE(std::isfinite(profile.GetBucketWeightedPercent(8)));
        EXPECT_FLOAT_EQ(profile.GetBucketKW(8), c.sum);    // ON all the hour
        EXPECT_GE(profile.GetBucketKW(7), 0.0f);
    }
}

// Bucket 8 collects 60 ON minutes out of 120, hence 50 percent. Weighted by load it is 6 of 8 kW,
// hence 75 percent, and 75 percent of the 8 kW connected gives the 6 kW of the last check.
TEST(LoadProfile, WeightedShareOfTwoLoads)
{
    // 2 kW OFF and 6 kW ON for the same hour: half the time ON, three quarters of the load.
    CLoggerData small = MakeData({{2, 8, 0, 0, TurnedOff}, {2, 9, 0, 0, TurnedOn}}, 2.0f);
    CLoggerData large = MakeData({{2, 8, 0, 0, TurnedOn}, {2, 9, 0, 0, TurnedOff}}, 6.0f);
    CLoadProfileTOU profile;
    profile.Setup(CLoadProfile::Daily, CLoadProfile::AllDays, 5, CDayOfWeek(CDayOfWeek::Monday));
    EXPECT_EQ(Build(profile, small, TRUE).GetCode(), CStatusCode::kNoError);
    EXPECT_EQ(Build(profile, large, TRUE).GetCode(), CStatusCode::kNoError);
    EXPECT_FLOAT_EQ(profile.GetConnectedLoadKW(), 8.0f);
    EXPECT_FLOAT_EQ(profile.GetBucketPercent(8), 50.0f);
    EXPECT_FLOAT_EQ(profile.GetBucketWeightedPercent(8), 75.0f);
    EXPECT_FLOAT_EQ(profile.GetBucketKW(8), 6.0f);
}

TEST(LoadProfile, SettingsOutOfRangeGiveNoBuckets)
{
    // Each row has one setting just outside its range while the other two are valid. The valid
    // ranges are 1 to 2 for the kind, 1 to 3 for the day filter and 1 to 10 for the bucket code.
    const struct { const char* name; int kind, dayFilter, code; } cases[] = {
        {"BucketCode0", 1, 1, 0},   {"BucketCode11", 2, 1, 11}, {"Kind0", 0, 1, 5},
        {"Kind3", 3, 1, 5},         {"DayFilter0", 1, 0, 5},    {"DayFilter4", 2, 4, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerData data = MakeData({{2, 8, 0, 0, TurnedOn}, {2, 9, 0, 0, TurnedOff}}, 3.0f);
        CLoadProfileTOU profile;
        profile.Setup(c.kind, c.dayFilter, c.code, CDayOfWeek(CDayOfWeek::Monday));
        EXPECT_EQ(profile.GetBucketCount(), 0);
        int errorIndex = -1;
        // It starts as TRUE so that the check below proves the failed build cleared it.
        BOOL done = TRUE;
        EXPECT_EQ(Build(profile, data, FALSE, &errorIndex, &done).GetCode(),
                  CStatusCode::kInconsistentData);
        EXPECT_FALSE(done);
        EXPECT_EQ(profile.GetRecordsUsed(), 0);
        EXPECT_EQ(profile.GetConnectedLoadKW(), 0.0f);
        EXPECT_EQ(profile.GetBucketPercent(0), 0.0f);
        EXPECT_EQ(profile.GetBucketWeightedPercent(0), 0.0f);
        EXPECT_EQ(profile.GetBucketKW(0), 0.0f);
        COleDateTime start(2024, 1, 1, 5, 0, 0);
        EXPECT_EQ(profile.GetBucketStartTime(0, start), 0);
        // The hour was 5 before the call, so 0 shows that the start time was written even though
        // the profile has no buckets.
        EXPECT_EQ(start.GetHour(), 0);
        // A resized array of such a profile still reads and fills without a fault.
        profile.SetBucketCount(3);
        EXPECT_EQ(profile.GetBucketStartTime(2, start), 0);
        EXPECT_EQ(Build(profile, data).GetCode(), CStatusCode::kInconsistentData);
        EXPECT_EQ(profile.GetBucketPercent(2), 0.0f);
    }
}

// Twenty-minute buckets make 72 a day and 504 a week. Index 503 is 6 * 72 + 71, so it lies on the
// seventh day at 71 * 20 = 1420 minutes, which is 23:40. Indexes outside 0 to 503 give midnight
// and an empty day name.
TEST(LoadProfile, BucketStartTimesAndDayNames)
{
    CLoadProfileTOU weekly;
    weekly.Setup(CLoadProfile::Weekly, CLoadProfile::AllDays, 9, CDayOfWeek(CDayOfWeek::Monday));
    ASSERT_EQ(weekly.GetBucketCount(), 72 * 7);
    CLoadProfileTOU daily;
    daily.Setup(CLoadProfile::Daily, CLoadProfile::AllDays, 9, CDayOfWeek(CDayOfWeek::Monday));
    const struct
    {
        const char* name;
        const CLoadProfile& profile;
        int index;
        int hour, minute;
        const char* day;
    } cases[] = {
        {"First", weekly, 0, 0, 0, "Mon"},
        {"FourthOfMonday", weekly, 4, 1, 20, "Mon"},
        {"FirstOfTuesday", weekly, 72, 0, 0, "Tue"},
        {"LastOfSunday", weekly, 503, 23, 40, "Sun"},
        {"PastTheEnd", weekly, 504, 0, 0, ""},
        {"Negative", weekly, -1, 0, 0, ""},
        {"DailyHasNoDayName", daily, 71, 23, 40, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        COleDateTime start(2024, 1, 1, 5, 5, 5);
        EXPECT_EQ(c.profile.GetBucketStartTime(c.index, start), COleDateTime::valid);
        // The result is a time of day without a date, which an OLE date holds as a fraction of day
        // zero, 30 December 1899. The date that the variable held before must be gone.
        EXPECT_EQ(start.GetYear(), 1899);
        EXPECT_EQ(start.GetHour(), c.hour);
        EXPECT_EQ(start.GetMinute(), c.minute);
        EXPECT_EQ(start.GetSecond(), 0);
        // The name starts as "x", so an expected empty string proves that the call wrote it.
        CString name("x");
        c.profile.GetBucketDayName(c.index, name);
        EXPECT_EQ(std::string(name), c.day);
    }
}

TEST(LoadProfile, SizesFollowTheBucketCode)
{
    // The lengths stand at index code - 1 and are not in rising order. Each divides 1440, so a day
    // is a whole number of buckets: code 10, 720 minutes, gives 2 a day and 14 a week.
    const int minutes[] = {5, 10, 15, 30, 60, 1440, 1, 2, 20, 720};
    for (int code = 1; code <= 10; ++code) {
        SCOPED_TRACE(code);
        const int m = minutes[code - 1];
        CLoadProfile profile;
        profile.Setup(CLoadProfile::Weekly, CLoadProfile::AllDays, code,
                      CDayOfWeek(CDayOfWeek::Monday));
        EXPECT_EQ(profile.GetBucketMinutes(), m);
        EXPECT_EQ(profile.GetBucketSeconds(), m * 60);
        EXPECT_EQ(profile.GetBucketsPerDay(), 1440 / m);
        EXPECT_EQ(profile.GetBucketCount(), 1440 / m * 7);
        EXPECT_DOUBLE_EQ(profile.GetBucketSpan().GetTotalMinutes(), m);
    }
}

// Growing to 30 and shrinking to 9 both keep bucket 8, the last one that fits into 9. A bucket
// that was cut off reads as 0 percent, and a negative size is taken as no buckets.
TEST(LoadProfile, ResizeKeepsBucketsAndAddsEmptyOnes)
{
    CLoggerData data = MakeData({{2, 8, 0, 0, TurnedOn}, {2, 9, 0, 0, TurnedOff}});
    CLoadProfileTOU profile;
    profile.Setup(CLoadProfile::Daily, CLoadProfile::AllDays, 5, CDayOfWeek(CDayOfWeek::Monday));
    EXPECT_EQ(Build(profile, data).GetCode(), CStatusCode::kNoError);

    profile.SetBucketCount(30);
    ASSERT_EQ(profile.GetBucketCount(), 30);
    ExpectBuckets(profile, {{8, {60, 60}}});

    profile.SetBucketCount(9);
    ASSERT_EQ(profile.GetBucketCount(), 9);
    ExpectBuckets(profile, {{8, {60, 60}}});
    EXPECT_EQ(profile.GetBucketPercent(20), 0.0f);

    // Pieces whose bucket no longer exists are left out.
    CLoggerData late = MakeData({{2, 20, 0, 0, TurnedOn}, {2, 21, 0, 0, TurnedOff}});
    EXPECT_EQ(Build(profile, late).GetCode(), CStatusCode::kNoError);
    ExpectBuckets(profile, {{8, {60, 60}}});

    profile.SetBucketCount(-5);
    EXPECT_EQ(profile.GetBucketCount(), 0);
}

// Code 4 is half an hour, so a week has 48 * 7 buckets. The later comparisons change the kind
// alone and then the size code alone, and either is enough to make two setups differ.
TEST(LoadProfile, SetupFromAnotherAndSameSetup)
{
    CLoadProfile weekly;
    weekly.Setup(CLoadProfile::Weekly, CLoadProfile::WeekendsOnly, 4,
                 CDayOfWeek(CDayOfWeek::Sunday));
    CLoadProfileTOU copy;
    copy.Setup(weekly);
    EXPECT_EQ(copy.GetKind(), CLoadProfile::Weekly);
    EXPECT_EQ(copy.GetDayFilter(), CLoadProfile::WeekendsOnly);
    EXPECT_EQ(copy.GetBucketSizeCode(), 4);
    EXPECT_EQ(copy.GetFirstDay().GetDay(), CDayOfWeek::Sunday);
    EXPECT_EQ(copy.GetBucketCount(), 48 * 7);
    EXPECT_TRUE(copy.IsSetUp());

    CLoadProfile other;
    EXPECT_FALSE(other.IsSetUp());
    other.Setup(CLoadProfile::Weekly, CLoadProfile::AllDays, 4, CDayOfWeek(CDayOfWeek::Monday));
    EXPECT_TRUE(other.IsSameSetup(weekly));    // filter and first day are not compared
    other.Setup(CLoadProfile::Daily, CLoadProfile::WeekendsOnly, 4,
                CDayOfWeek(CDayOfWeek::Sunday));
    EXPECT_FALSE(other.IsSameSetup(weekly));
    other.Setup(CLoadProfile::Weekly, CLoadProfile::WeekendsOnly, 5,
                CDayOfWeek(CDayOfWeek::Sunday));
    EXPECT_FALSE(other.IsSameSetup(weekly));
}

// The second Setup has the same arguments as the first, yet it must still clear the buckets and
// the connected load. An early return for unchanged settings would carry old minutes into the next
// analysis.
TEST(LoadProfile, SetupStartsAfresh)
{
    CLoggerData data = MakeData({{2, 8, 0, 0, TurnedOn}, {2, 9, 0, 0, TurnedOff}}, 5.0f);
    CLoadProfileTOU profile;
    profile.Setup(CLoadProfile::Daily, CLoadProfile::AllDays, 5, CDayOfWeek(CDayOfWeek::Monday));
    EXPECT_EQ(Build(profile, data).GetCode(), CStatusCode::kNoError);
    profile.Setup(CLoadProfile::Daily, CLoadProfile::AllDays, 5, CDayOfWeek(CDayOfWeek::Monday));
    EXPECT_FALSE(profile.HasConnectedLoad());
    ExpectBuckets(profile, {});
}

// Data shorter than one interval of the step cannot fill one: the profile refuses them with
// the time series' code, so both analyses tell the user the same. The time series also needs
// the interval aligned to its edges; the profile folds any whole span onto its slots.
TEST(LoadProfile, DataShorterThanTheStepAreRefusedAsByTheTimeSeries)
{
    // In the last row 08:30 to 09:50 is 80 minutes, longer than an hour, so the profile takes it.
    // Neither 08:00 to 09:00 nor 09:00 to 10:00 lies wholly inside it, so the time series still
    // answers 10.
    const struct
    {
        const char* name;
        int code;    // the bucket-size code, 1..10
        std::vector<Rec> records;
        int profileStatus;
        int seriesStatus;
    } cases[] = {
        {"FourteenMinutesInQuarters", 3, {{2, 8, 0, 0, WasOff}, {2, 8, 14, 0, TurnedOn}}, 10,
         10},
        {"TwentyThreeHoursInDays", 6, {{2, 0, 0, 0, WasOff}, {2, 23, 0, 0, TurnedOn}}, 10, 10},
        {"AWholeQuarter", 3, {{2, 8, 0, 0, WasOff}, {2, 8, 15, 0, TurnedOn}}, 0, 0},
        {"AnHourAcrossTwoHours", 5, {{2, 8, 30, 0, WasOff}, {2, 9, 50, 0, TurnedOn}}, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLoggerData data = MakeData(c.records);
        CLoadProfileTOU profile;
        profile.Setup(CLoadProfile::Daily, CLoadProfile::AllDays, c.code,
                      CDayOfWeek(CDayOfWeek::Monday));
        BOOL done = FALSE;
        EXPECT_EQ(Build(profile, data, FALSE, nullptr, &done).GetCode(), c.profileStatus);
        EXPECT_EQ(done != FALSE, c.profileStatus == 0);
        CTimeSeries series;
        series.SetBucketSize(c.code);
        int errorIndex = 0;
        EXPECT_EQ(series.BuildFromData(&data, &errorIndex, FALSE, nullptr).GetCode(),
                  c.seriesStatus);
    }
}

// A bucket no minute of the data fell in has no data; one the load was off in has.
TEST(LoadProfile, BucketsWithoutDataAreToldFromOffOnes)
{
    // Tuesday 08:00 to 10:00: off for an hour, then on.
    CLoggerData data =
        MakeData({{2, 8, 0, 0, WasOff}, {2, 9, 0, 0, TurnedOn}, {2, 10, 0, 0, TurnedOff}});
    // The data lie on a Tuesday. With all days, bucket 8 holds 0 ON minutes out of 60 and still
    // counts as having data, while the weekend filter leaves every bucket without any.
    const struct
    {
        const char* name;
        int days;
        std::vector<int> withData;
    } cases[] = {
        {"AllDays", CLoadProfile::AllDays, {8, 9}},
        {"WeekendsOnly", CLoadProfile::WeekendsOnly, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLoadProfileTOU profile;
        profile.Setup(CLoadProfile::Daily, c.days, 5, CDayOfWeek(CDayOfWeek::Monday));
        Build(profile, data);
        std::vector<int> withData;
        for (int i = 0; i < profile.GetBucketCount(); ++i) {
            if (profile.HasBucketData(i))
                withData.push_back(i);
        }
        EXPECT_EQ(withData, c.withData);
        // The bucket count itself is the first index past the end and must answer FALSE.
        EXPECT_FALSE(profile.HasBucketData(profile.GetBucketCount()));
    }
}
