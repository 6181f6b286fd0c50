/*
 * Checks four small value types with worked numbers: a bucket of plain and weighted sums, a
 * duration that carries into millions of seconds, a day of the week, and a timed ON/OFF period.
 * The table tests build a new object per row, so rows do not depend on one another, and name the
 * row in the trace so that a failure can be found. Dates come from one known week pattern in
 * January 2024, which lets the expected weekdays be read off the day number. Invalid days and
 * periods are tested as closely as valid ones, because the types report a bad value through
 * IsValid and neutral results.
 */
#include "data/Bucket.h"
#include "data/DayOfWeek.h"
#include "data/Duration.h"
#include "data/StatePeriod.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/OleDateTimeSpan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// January 2024: the 1st is a Monday, the 6th a Saturday, the 7th a Sunday.
COleDateTime Jan2024(int day, int hour, int minute, int second = 0)
{
    return COleDateTime(2024, 1, day, hour, minute, second);
}

// Arguments of one Add call, in the order Add takes them.
struct BucketAdd { float amount; float total; float weight; };

// Rows are filled by position, so moving a field here means changing the whole table. The expected
// figures hold after the last addition.
struct BucketCase
{
    const char* name;
    std::vector<BucketAdd> adds;
    float amount, total, weightedAmount, weightedTotal;
    // On a scale of 0 to 100; the test divides by 100 to get the expected ratios.
    float percent, weightedPercent;
};

// Weighted pair: amount x weight and total x weight for a weight above 0, the plain values for
// a weight of 0 or below (a data set without a load weighs as 1).
const BucketCase kBucketCases[] = {
    {"Empty", {}, 0, 0, 0, 0, 0, 0},
    // 30 of 60 at 5 kW, then 0 of 60 without a load: 150 / 360 weighted.
    {"LoadThenNoLoad", {{30, 60, 5}, {0, 60, 0}}, 30, 120, 150, 360, 25.0f, 41.6667f},
    {"NegativeWeightIsPlain", {{10, 40, -1}}, 10, 40, 10, 40, 25.0f, 25.0f},
    // 2 kW ON for 15 of 60 and 6 kW ON for 60 of 60: (30 + 360) / (120 + 360).
    {"TwoLoads", {{15, 60, 2}, {60, 60, 6}}, 75, 120, 390, 480, 62.5f, 81.25f},
    {"AllOff", {{0, 60, 3}}, 0, 60, 0, 180, 0, 0},
};

std::string Text(const COleDateTime& time)
{
    return std::string(time.Format("%Y-%m-%d %H:%M:%S"));
}

} // namespace

TEST(Bucket, AddsPlainAndWeightedPairs)
{
    for (const BucketCase& c : kBucketCases) {
        SCOPED_TRACE(c.name);
        CBucket bucket;
        // The "Empty" row skips this loop, so its checks read a newly built bucket, where a total
        // of 0 must give 0 percent rather than a division by zero.
        for (const BucketAdd& add : c.adds)
            bucket.Add(add.amount, add.total, add.weight);
        EXPECT_FLOAT_EQ(bucket.GetAmount(), c.amount);
        EXPECT_FLOAT_EQ(bucket.GetTotal(), c.total);
        EXPECT_FLOAT_EQ(bucket.GetWeightedAmount(), c.weightedAmount);
        EXPECT_FLOAT_EQ(bucket.GetWeightedTotal(), c.weightedTotal);
        // The table holds rounded percentages, such as 41.6667 for 150 / 360, so these checks need
        // a tolerance. 1e-3 in percent is the same margin as 1e-5 in the ratio.
        EXPECT_NEAR(bucket.GetPercent(), c.percent, 1e-3);
        EXPECT_NEAR(bucket.GetWeightedPercent(), c.weightedPercent, 1e-3);
        EXPECT_NEAR(bucket.GetRatio(), c.percent / 100, 1e-5);
        EXPECT_NEAR(bucket.GetWeightedRatio(), c.weightedPercent / 100, 1e-5);
    }
}

TEST(Bucket, KeepsSmallAdditionsToALargeSum)
{
    // A float sum stops growing at 2^24 when 1 is added; the bucket's sums must not.
    CBucket bucket;
    // Weight 2 starts the weighted total at 2^25, where neighbouring floats are 4 apart: adding 2
    // to a float sum would be lost just as adding 1 to the plain total would.
    bucket.Add(16777216.0f, 16777216.0f, 2.0f);
    for (int i = 0; i < 1000; ++i)
        bucket.Add(0.0f, 1.0f, 2.0f);
    EXPECT_EQ(bucket.GetTotal(), 16778216.0f);
    // 33,554,432 + 1000 x 2. Both expected totals have an exact float form, so they can be
    // compared without a tolerance.
    EXPECT_EQ(bucket.GetWeightedTotal(), 33556432.0f);
    EXPECT_EQ(bucket.GetAmount(), 16777216.0f);
}

TEST(Bucket, ClearEmptiesAllFour)
{
    CBucket bucket;
    // Leaves 5 and 10 in the plain pair and 10 and 20 in the weighted pair, so none of the four
    // sums is zero before the clear.
    bucket.Add(5, 10, 2);
    bucket.Clear();
    EXPECT_EQ(bucket.GetTotal(), 0.0f);
    EXPECT_EQ(bucket.GetWeightedTotal(), 0.0f);
    EXPECT_EQ(bucket.GetPercent(), 0.0f);
    EXPECT_EQ(bucket.GetWeightedPercent(), 0.0f);
}

// The whole duration is millions x 1,000,000 + seconds, with seconds kept below a million. Adding
// 600,000 to 2 million and 500,000 makes 1,100,000 seconds, which carries once and leaves 3 and
// 100,000.
TEST(Duration, CarriesMillionsWithoutLosingSeconds)
{
    struct Case { const char* name; std::vector<UINT> adds; DWORD seconds; DWORD millions; };
    const Case cases[] = {
        {"BelowAMillion", {999999}, 999999, 0},
        {"ExactlyAMillion", {999999, 1}, 0, 1},
        {"TwoAndAHalfMillion", {2500000}, 500000, 2},
        {"ThenSixHundredThousand", {2500000, 600000}, 100000, 3},
        // 999,999 + 4,294,967,295 = 4,295,967,294: a 32-bit sum would wrap.
        {"LargestAddition", {999999, 4294967295u}, 967294, 4295},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDuration duration;
        for (UINT add : c.adds)
            duration.AddSeconds(add);
        EXPECT_EQ(duration.GetSeconds(), c.seconds);
        EXPECT_EQ(duration.GetMillions(), c.millions);
    }
}

TEST(Duration, HoursRoundTheSumToAFloatFirst)
{
    CDuration duration;
    duration.AddSeconds(7200);
    EXPECT_EQ(duration.GetHours(), 2.0f);

    // 16,777,217 s has no float form; it rounds to 16,777,216 before the division.
    duration.Clear();
    duration.AddSeconds(16777217);
    EXPECT_EQ(duration.GetHours(), 16777216.0f / 3600.0f);

    duration.Clear();
    EXPECT_EQ(duration.GetHours(), 0.0f);
}

TEST(DayOfWeek, ValidOnlyForOneToSeven)
{
    const struct { int day; bool valid; } cases[] = {
        {0, false}, {1, true}, {7, true}, {8, false}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        const CDayOfWeek day(c.day);
        EXPECT_EQ(day.IsValid() != FALSE, c.valid);
        if (!c.valid) {
            // Starts with text in it, so an empty result proves that GetShortName cleared the
            // string and did not just leave it alone.
            CString name("x");
            day.GetShortName(name);
            EXPECT_TRUE(name.IsEmpty());
            // An invalid day on either side gives 0, the same answer as for two equal days.
            // Callers that must tell these apart have to ask IsValid first.
            EXPECT_EQ(day.DaysUntil(CDayOfWeek(CDayOfWeek::Monday)), 0);
            EXPECT_EQ(CDayOfWeek(CDayOfWeek::Monday).DaysUntil(day), 0);
            // An invalid day is neither kind, so IsWeekday cannot be replaced by the negation of
            // IsWeekend.
            EXPECT_FALSE(day.IsWeekday());
            EXPECT_FALSE(day.IsWeekend());
        }
    }
}

TEST(DayOfWeek, NamesAndWeekendTests)
{
    const struct { int day; const char* name; bool weekend; } cases[] = {
        {1, "Sun", true},  {2, "Mon", false}, {3, "Tue", false}, {4, "Wed", false},
        {5, "Thu", false}, {6, "Fri", false}, {7, "Sat", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CDayOfWeek day(c.day);
        CString name;
        day.GetShortName(name);
        EXPECT_EQ(std::string(name), c.name);
        EXPECT_EQ(day.IsWeekend() != FALSE, c.weekend);
        EXPECT_EQ(day.IsWeekday() != FALSE, !c.weekend);
    }
}

TEST(DayOfWeek, DistancesAndAddedDays)
{
    // Distances run forward only and wrap past Saturday: from 7 to 2 is 2 - 7 + 7 = 2, not -5.
    const struct { const char* name; int from; int to; int distance; } distances[] = {
        {"SaturdayToMonday", 7, 2, 2},
        {"MondayToSaturday", 2, 7, 5},
        {"Same", 4, 4, 0},
        {"SundayToSaturday", 1, 7, 6},
    };
    for (const auto& c : distances) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CDayOfWeek(c.from).DaysUntil(CDayOfWeek(c.to)), c.distance);
    }

    // Results stay in 1 to 7, never 0. Saturday plus 13 is 20, less two weeks is 6; Sunday less
    // one is 0, which has to become 7.
    const struct { const char* name; int from; int add; int day; } adds[] = {
        {"SaturdayPlus13IsFriday", 7, 13, 6},
        {"PlusAWeekIsTheSameDay", 3, 7, 3},
        {"SaturdayPlusOneWrapsToSunday", 7, 1, 1},
        {"BackOneDay", 1, -1, 7},
    };
    for (const auto& c : adds) {
        SCOPED_TRACE(c.name);
        CDayOfWeek day(c.from);
        day.AddDays(c.add);
        EXPECT_EQ(day.GetDay(), c.day);
        EXPECT_TRUE(day.IsValid());
    }
}

TEST(DayOfWeek, FromADate)
{
    EXPECT_EQ(CDayOfWeek(Jan2024(1, 12, 0)).GetDay(), CDayOfWeek::Monday);
    // The last second of Sunday must not be rounded up into Monday.
    EXPECT_EQ(CDayOfWeek(Jan2024(7, 23, 59, 59)).GetDay(), CDayOfWeek::Sunday);
    COleDateTime invalid = Jan2024(1, 0, 0);
    // The date underneath is still a Monday, so only the status can make the day invalid.
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(CDayOfWeek(invalid).IsValid());
}

TEST(StatePeriod, ValidOnlyWithValidTimesInOrder)
{
    // At 09:00 this time would be in order in both rows that use it, so those rows fail by status
    // alone.
    COleDateTime invalid = Jan2024(1, 9, 0);
    invalid.SetStatus(COleDateTime::invalid);
    const struct { const char* name; COleDateTime start; COleDateTime end; bool valid; } cases[] = {
        {"InOrder", Jan2024(1, 8, 0), Jan2024(1, 9, 0), true},
        {"EqualTimes", Jan2024(1, 8, 0), Jan2024(1, 8, 0), false},
        {"Reversed", Jan2024(1, 9, 0), Jan2024(1, 8, 0), false},
        {"InvalidEnd", Jan2024(1, 8, 0), invalid, false},
        {"InvalidStart", invalid, Jan2024(1, 10, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStatePeriod period;
        period.Set(c.start, c.end, TRUE);
        EXPECT_EQ(period.IsValid() != FALSE, c.valid);
        // The ON state is kept even when the times are refused.
        EXPECT_TRUE(period.IsOn());
    }
    EXPECT_FALSE(CStatePeriod().IsValid());
}

// SetStart and SetEnd return the validity after the change. Once lost, it does not come back by
// correcting one end; both times have to go through Set again.
TEST(StatePeriod, AnInvalidPeriodStaysInvalidUntilSet)
{
    CStatePeriod period(Jan2024(1, 8, 0), Jan2024(1, 9, 0), FALSE);
    EXPECT_TRUE(period.SetEnd(Jan2024(1, 10, 0)));
    EXPECT_FALSE(period.SetStart(Jan2024(1, 11, 0)));    // after the end
    EXPECT_FALSE(period.SetStart(Jan2024(1, 8, 0)));     // in order again, still invalid
    EXPECT_FALSE(period.SetEnd(Jan2024(1, 12, 0)));
    period.Set(Jan2024(1, 8, 0), Jan2024(1, 12, 0), FALSE);
    EXPECT_TRUE(period.IsValid());
}

TEST(StatePeriod, DurationInMinutesFromRoundedSeconds)
{
    const COleDateTime start = Jan2024(1, 8, 0);
    const struct { const char* name; double seconds; float minutes; } cases[] = {
        {"NinetyPointFour", 90.4, 1.5f},            // 90 s: 1 minute and 30/60
        {"NinetyPointSix", 90.6, 1.0f + 31.0f / 60}, // 91 s
        {"WholeMinute", 60.0, 1.0f},
        {"OneDay", 86400.0, 1440.0f},
        {"UnderHalfASecond", 0.4, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // m_dt counts days, so seconds are divided by the 86,400 in a day.
        const CStatePeriod period(start, COleDateTime(start.m_dt + c.seconds / 86400.0), TRUE);
        // Without this, the 0 minutes expected for 0.4 s could come from an invalid period instead
        // of from rounding.
        ASSERT_TRUE(period.IsValid());
        EXPECT_FLOAT_EQ(period.GetDurationMinutes(), c.minutes);
    }
    EXPECT_EQ(CStatePeriod(start, start, TRUE).GetDurationMinutes(), 0.0f);
}

// A start on an unwanted day moves to midnight of the next wanted day; a start already on a wanted
// day keeps its time. The moved start is stored even when it passes the end: Saturday to Sunday
// 18:00 becomes a start on Monday the 8th and an invalid period.
TEST(StatePeriod, StartMovesToTheFilteredDays)
{
    enum Move { Weekday, Weekend };
    const struct
    {
        const char* name;
        Move move;
        COleDateTime start, end;
        bool valid;
        COleDateTime newStart;
    } cases[] = {
        // Saturday 13:20 to Tuesday 08:00 starts Monday 00:00:00 and keeps its end.
        {"SaturdayToTuesday", Weekday, Jan2024(6, 13, 20), Jan2024(9, 8, 0), true,
         Jan2024(8, 0, 0)},
        {"SaturdayToSunday", Weekday, Jan2024(6, 13, 20), Jan2024(7, 18, 0), false,
         Jan2024(8, 0, 0)},
        {"WeekdayUnchanged", Weekday, Jan2024(10, 10, 0), Jan2024(10, 11, 0), true,
         Jan2024(10, 10, 0)},
        {"WednesdayForTheWeekend", Weekend, Jan2024(10, 10, 0), Jan2024(10, 11, 0), false,
         Jan2024(13, 0, 0)},
        {"FridayToSunday", Weekend, Jan2024(5, 22, 15), Jan2024(7, 3, 0), true,
         Jan2024(6, 0, 0)},
        {"SundayUnchanged", Weekend, Jan2024(7, 10, 30), Jan2024(7, 11, 0), true,
         Jan2024(7, 10, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStatePeriod period(c.start, c.end, TRUE);
        const BOOL valid = c.move == Weekday ? period.StartOnWeekday() : period.StartOnWeekend();
        EXPECT_EQ(valid != FALSE, c.valid);
        EXPECT_EQ(period.IsValid(), valid);
        // Compared as text to the second, so a tiny difference in the fraction of a day does not
        // count. The end must be untouched and is compared exactly.
        EXPECT_EQ(Text(period.GetStart()), Text(c.newStart));
        EXPECT_TRUE(period.GetEnd() == c.end);
    }
}
