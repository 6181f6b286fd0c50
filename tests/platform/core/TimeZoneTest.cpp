/*
 * Checks the calendar arithmetic and the conversions between time_t and struct tm that rest on a
 * zone. Day numbers relative to 1970-01-01 are tested first, against known dates and by a long
 * walk through the calendar. The fixed zone is then converted in both directions, including
 * out-of-range fields and times too large for struct tm. The last tests cover the process-wide
 * switch: calls without a zone follow SelectTimeZone, calls that name one do not. Tests that
 * change the switch use a fixture that resets it.
 */
#include "platform/core/TimeZone.h"

#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

// For the case structs at file scope; the unnamed namespace brings the printer in too.
using case_print::PrintTo;

// These tests run under several TZ settings (see CMakeLists.txt): the fixed zone must give the
// same fields under every one of them.

namespace {

using case_print::PrintTo;

// Calendar values as people write them: full year and month from 1, unlike struct tm, which counts
// years from 1900 and months from 0.
struct Fields { int year, month, day, hour, minute, second; };

// Uses EXPECT throughout, so one failure still shows the remaining fields. Weekday, day of the
// year and daylight flag are left to the callers, as not every table lists them.
void ExpectFields(const struct tm& f, const Fields& e)
{
    EXPECT_EQ(f.tm_year + 1900, e.year);
    EXPECT_EQ(f.tm_mon + 1, e.month);
    EXPECT_EQ(f.tm_mday, e.day);
    EXPECT_EQ(f.tm_hour, e.hour);
    EXPECT_EQ(f.tm_min, e.minute);
    EXPECT_EQ(f.tm_sec, e.second);
}

// Puts the process-wide switch back even after a failed ASSERT; StartsInFixedZone relies on no
// earlier test leaving PC selected.
class TimeZoneSwitch : public testing::Test
{
protected:
    void TearDown() override { SelectTimeZone(TimeZone::Fixed); }
};

} // namespace

TEST(TimeZoneCalendar, DaysFromCivilMatchesKnownDates)
{
    // One table serves both directions: the date must give the day number, and the day number must
    // give the date back.
    struct Case { const char* name; std::int64_t year; int month, day; std::int64_t days; };
    const Case cases[] = {
        {"Epoch", 1970, 1, 1, 0},
        {"DayBeforeEpoch", 1969, 12, 31, -1},
        // 30 years of 365 days and 7 leap days (1972..1996), then January and 28 days.
        {"LeapDay2000", 2000, 2, 29, 10957 + 31 + 28},
        {"AfterLeapDay2000", 2000, 3, 1, 10957 + 31 + 29},
        // The automation epoch lies 25569 days back; 1900 is no leap year.
        {"AutomationEpoch", 1899, 12, 30, -25569},
        {"March1900", 1900, 3, 1, -25569 + 2 + 31 + 28},
        {"FirstDayOfEraOne", 1, 1, 1, -719162},
        {"YearZeroMarch", 0, 3, 1, -719468},
        {"LastAutomationDay", 9999, 12, 31, 2958465 - 25569},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days);
        std::int64_t year = 0;
        int month = 0;
        int day = 0;
        CivilFromDays(c.days, year, month, day);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
    }
}

// Walks day by day through years -800 to 9999 (leap rules of 4, 100 and 400 years, negative
// eras): each day must follow the previous one in the calendar, and convert back.
TEST(TimeZoneCalendar, ConsecutiveDaysFollowTheCalendar)
{
    // Only the starting point comes from DaysFromCivil. From there the expected dates are built by
    // counting, so an error common to both conversions would still show.
    const std::int64_t first = DaysFromCivil(-800, 1, 1);
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(first, year, month, day);
    // The walk takes its first expected date from these values, so a wrong start would make what
    // follows meaningless.
    ASSERT_EQ(year, -800);
    // 2932896 is 9999-12-31, the same as 2958465 - 25569 in the table above.
    for (std::int64_t days = first + 1; days <= 2932896; ++days) {
        // Worked out before CivilFromDays overwrites year, month and day with the new date. After
        // 2000-02-28 the day becomes 29 and stays, as February has 29 days that year; after
        // 2001-02-28 it becomes 1 March.
        std::int64_t expectedYear = year;
        int expectedMonth = month;
        int expectedDay = day + 1;
        if (expectedDay > DaysInMonth(year, month)) {
            expectedDay = 1;
            if (++expectedMonth > 12) {
                expectedMonth = 1;
                ++expectedYear;
            }
        }
        CivilFromDays(days, year, month, day);
        // A plain comparison, since the loop covers almost four million days. FAIL leaves the test
        // at the first wrong day, because each later expectation is built on the date before it.
        if (year != expectedYear || month != expectedMonth || day != expectedDay ||
            DaysFromCivil(year, month, day) != days) {
            FAIL() << "day " << days << " gave " << year << "-" << month << "-" << day;
        }
    }
}

TEST(TimeZoneCalendar, DaysInMonthKnowsLeapYears)
{
    // Months outside 1 to 12 give 0 days instead of an error. Year 0 is a leap year, being
    // divisible by 400, while 1900 is divisible by 100 only.
    struct Case { std::int64_t year; int month, days; };
    const Case cases[] = {
        {2001, 2, 28}, {2004, 2, 29}, {1900, 2, 28}, {2000, 2, 29}, {0, 2, 29},
        {2001, 4, 30}, {2001, 12, 31}, {2001, 0, 0}, {2001, 13, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days);
    }
}

struct FixedCase
{
    const char* name;
    time_t t;
    Fields fields;
    int wday;    // 0 = Sunday
    int yday;    // 0 = 1 January
};

// Local time = UTC - 5 h, whatever the season.
const FixedCase kFixedCases[] = {
    {"Epoch", 0, {1969, 12, 31, 19, 0, 0}, 3, 364},
    {"SecondBeforeEpoch", -1, {1969, 12, 31, 18, 59, 59}, 3, 364},
    {"LastSecondOf1969", 17999, {1969, 12, 31, 23, 59, 59}, 3, 364},
    {"FirstLocalSecondOf1970", 18000, {1970, 1, 1, 0, 0, 0}, 4, 0},
    {"OneDay", 86400, {1970, 1, 1, 19, 0, 0}, 4, 0},
    {"Billennium", 1000000000, {2001, 9, 8, 20, 46, 40}, 6, 250},
    // 10957 + 59 days, local midnight 5 h after UTC midnight.
    {"LeapDay2000", 11016 * 86400 + 18000, {2000, 2, 29, 0, 0, 0}, 2, 59},
    // 2008-07-02 12:00 UTC: summer gives no daylight hour.
    {"Summer2008", 1215000000, {2008, 7, 2, 7, 0, 0}, 3, 183},
    {"Last32BitSecond", 2147483647, {2038, 1, 18, 22, 14, 7}, 1, 17},
    // 9999-12-31 23:59:59 UTC is 253402300799.
    {"Year9999", 253402300799 + 18000, {9999, 12, 31, 23, 59, 59}, 5, 364},
    // 0001-01-01 00:00 UTC, a Monday, is 719162 days before the epoch.
    {"YearZero", -62135596800, {0, 12, 31, 19, 0, 0}, 0, 365},
};

// Needs no reset of the switch, because its conversions name the fixed zone.
class TimeZoneFixedFields : public testing::TestWithParam<FixedCase> {};

TEST_P(TimeZoneFixedFields, ConvertsByArithmeticBothWays)
{
    const FixedCase& c = GetParam();
    struct tm f;
    // Success is reported by returning the caller's own pointer, not just any non-null one.
    ASSERT_EQ(TimeToZoneFields(c.t, TimeZone::Fixed, &f), &f);
    ExpectFields(f, c.fields);
    EXPECT_EQ(f.tm_wday, c.wday);
    EXPECT_EQ(f.tm_yday, c.yday);
    EXPECT_EQ(f.tm_isdst, 0);
    // Seconds east of UTC, so five hours behind is -5 * 3600.
    EXPECT_EQ(f.tm_gmtoff, -18000);

    // Marks daylight as unknown, the usual input for mktime, so the way back cannot lean on the 0
    // just written.
    f.tm_isdst = -1;
    EXPECT_EQ(ZoneFieldsToTime(&f, TimeZone::Fixed), c.t);
}

INSTANTIATE_TEST_SUITE_P(Times, TimeZoneFixedFields, testing::ValuesIn(kFixedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimeZoneFixedNormalise, CarriesOutOfRangeFieldsAsMktime)
{
    struct Case
    {
        const char* name;
        // Laid out like struct tm, with mon0 counted from 0, except that the year is written in
        // full and reduced by 1900 below.
        struct { int year, mon0, mday, hour, min, sec, isdst; } in;
        time_t t;
        Fields out;
        int wday;
    };
    // Days since the epoch: 2000-01-01 is 10957, 2001-01-01 is 11323, 2002-01-01 is 11688.
    const Case cases[] = {
        {"NewYear1992", {1992, 0, 1, 0, 0, 0, -1}, 694242000, {1992, 1, 1, 0, 0, 0}, 3},
        {"MonthThirteen", {2001, 12, 1, 0, 0, 0, -1}, 11688 * 86400 + 18000,
         {2002, 1, 1, 0, 0, 0}, 2},
        {"MonthMinusOne", {2001, -1, 31, 0, 0, 0, -1}, 11322 * 86400 + 18000,
         {2000, 12, 31, 0, 0, 0}, 0},
        {"DayZero", {2001, 2, 0, 0, 0, 0, -1}, (11323 + 31 + 27) * 86400 + 18000,
         {2001, 2, 28, 0, 0, 0}, 3},
        {"SecondMinusOne", {2001, 0, 1, 0, 0, -1, -1}, 11323 * 86400 + 17999,
         {2000, 12, 31, 23, 59, 59}, 0},
        {"Hour24", {2000, 1, 28, 24, 0, 0, -1}, 11016 * 86400 + 18000,
         {2000, 2, 29, 0, 0, 0}, 2},
        {"DaylightFlagIgnored", {2008, 6, 2, 7, 0, 0, 1}, 1215000000,
         {2008, 7, 2, 7, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from zeros because the table does not supply every member, the weekday for one.
        struct tm f = {};
        f.tm_year = c.in.year - 1900;
        f.tm_mon = c.in.mon0;
        f.tm_mday = c.in.mday;
        f.tm_hour = c.in.hour;
        f.tm_min = c.in.min;
        f.tm_sec = c.in.sec;
        f.tm_isdst = c.in.isdst;
        // The call also rewrites f with the carried fields, so it must come before the checks
        // below. Hour24 shows the chain: 28 February 2000 at 24:00 becomes 29 February at 0:00,
        // day 11016, as 2000 is a leap year. SecondMinusOne borrows through minute, hour, day,
        // month and year.
        EXPECT_EQ(ZoneFieldsToTime(&f, TimeZone::Fixed), c.t);
        ExpectFields(f, c.out);
        EXPECT_EQ(f.tm_wday, c.wday);
        // The flag is an output as well: DaylightFlagIgnored passes 1 in and must get 0 back.
        EXPECT_EQ(f.tm_isdst, 0);
    }
}

TEST(TimeZoneFixedLimits, RefusesTimesWhoseYearDoesNotFitTheFields)
{
    // Both ends of a 64-bit time_t lie hundreds of billions of years away, beyond the int in
    // tm_year. The answer must be null, in UTC as in the fixed zone.
    const time_t extremes[] = {std::numeric_limits<time_t>::max(),
                               std::numeric_limits<time_t>::min()};
    for (const time_t t : extremes) {
        SCOPED_TRACE(t);
        struct tm f;
        EXPECT_EQ(TimeToZoneFields(t, TimeZone::Fixed, &f), nullptr);
        EXPECT_EQ(TimeToUtcFields(t, &f), nullptr);
    }
}

TEST(TimeZoneUtc, GivesUniversalFields)
{
    struct tm f;
    // The same second is still Saturday evening in the fixed zone; in UTC it is already Sunday,
    // hence weekday 0.
    ASSERT_NE(TimeToUtcFields(1000000000, &f), nullptr);
    ExpectFields(f, {2001, 9, 9, 1, 46, 40});
    EXPECT_EQ(f.tm_wday, 0);
    EXPECT_EQ(f.tm_gmtoff, 0);
}

TEST_F(TimeZoneSwitch, StartsInFixedZone)
{
    EXPECT_EQ(GetCurrentTimeZone(), TimeZone::Fixed);
    struct tm f;
    // This overload takes no zone and reads the switch, so it shows the default in use and not
    // just its reported value.
    ASSERT_NE(TimeToZoneFields(1000000000, &f), nullptr);
    ExpectFields(f, {2001, 9, 8, 20, 46, 40});
}

TEST_F(TimeZoneSwitch, NamedZoneIgnoresTheSwitch)
{
    SelectTimeZone(TimeZone::PC);
    EXPECT_EQ(GetCurrentTimeZone(), TimeZone::PC);
    struct tm f;
    // Called while PC is selected: under a TZ other than UTC-5, following the switch would give
    // different fields.
    ASSERT_NE(TimeToZoneFields(1000000000, TimeZone::Fixed, &f), nullptr);
    ExpectFields(f, {2001, 9, 8, 20, 46, 40});
    f.tm_isdst = -1;
    EXPECT_EQ(ZoneFieldsToTime(&f, TimeZone::Fixed), 1000000000);

    SelectTimeZone(TimeZone::Fixed);
    ASSERT_NE(TimeToZoneFields(1000000000, &f), nullptr);
    ExpectFields(f, {2001, 9, 8, 20, 46, 40});
}

// The PC zone is the process's own; CTest runs this test under the zones of the table.
TEST_F(TimeZoneSwitch, PcZoneFollowsTheProcessZone)
{
    // isdst is the flag expected from the conversion. The New York rows cover both values, with a
    // winter time for 0.
    struct Case { const char* tz; time_t t; Fields fields; int isdst; };
    const Case cases[] = {
        // Eastern time: UTC-4 in summer, UTC-5 in winter.
        {"America/New_York", 1000000000, {2001, 9, 8, 21, 46, 40}, 1},
        {"America/New_York", 1215000000, {2008, 7, 2, 8, 0, 0}, 1},
        {"America/New_York", 86400, {1970, 1, 1, 19, 0, 0}, 0},
        // Line Islands: UTC+14 since 1995, no daylight saving.
        {"Pacific/Kiritimati", 1000000000, {2001, 9, 9, 15, 46, 40}, 0},
        {"Pacific/Kiritimati", 1215000000, {2008, 7, 3, 2, 0, 0}, 0},
    };
    const char* tz = std::getenv("TZ");
    // Stays false when TZ matches no row, which keeps a run that checked nothing from counting as
    // a pass.
    bool ran = false;
    // Must come before the loop, since the calls in it pass no zone.
    SelectTimeZone(TimeZone::PC);
    for (const Case& c : cases) {
        if (tz == nullptr || std::strcmp(tz, c.tz) != 0)
            continue;
        SCOPED_TRACE(testing::Message() << c.tz << " " << c.t);
        ran = true;
        struct tm f;
        ASSERT_NE(TimeToZoneFields(c.t, &f), nullptr);
        ExpectFields(f, c.fields);
        EXPECT_EQ(f.tm_isdst, c.isdst);
        // Leaves it to the zone's rules to decide on daylight time. For the first row, 21:46:40
        // has to be read as UTC-4 to come back to 1000000000; read as UTC-5 it would be 3600 s too
        // late.
        f.tm_isdst = -1;
        EXPECT_EQ(ZoneFieldsToTime(&f), c.t);
    }
    if (!ran)
        GTEST_SKIP() << "runs under TZ=America/New_York or TZ=Pacific/Kiritimati";
}
