/*
 * Checks the date and span classes: conversion between calendar fields and day numbers, rounding
 * to seconds, status rules, arithmetic, comparison, time_t conversion, formatting and parsing.
 * Expected values stand in case tables, and small helpers compare fields or build objects with a
 * given status. A date is stored as a double whose whole part counts days and whose fraction is
 * the time of day, counted forward even for negative dates; many cases probe that sign rule. Tests
 * that depend on the time zone or the locale change shared settings, so fixtures and scope objects
 * put them in place and undo them.
 */
#include "platform/core/OleDateTime.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/OleDateTimeSpan.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"

#include "tests/support/CasePrinter.h"
#include "tests/support/UserLocaleScope.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <map>
#include <string>

// For the case structs at file scope; the unnamed namespace brings the printer in too.
using case_print::PrintTo;

namespace {

using case_print::PrintTo;

// Declared in the order of the SetDateTime arguments, so table rows read like dates. Rows that
// expect a failure leave it as {}, and those zeros are not compared.
struct Fields { int year, month, day, hour, minute, second; };

// Compares field by field, so a failure names the wrong one. The getters round to the nearest
// second, hence fractional day numbers can be compared with whole fields.
void ExpectFields(const COleDateTime& date, const Fields& e)
{
    EXPECT_EQ(date.GetYear(), e.year);
    EXPECT_EQ(date.GetMonth(), e.month);
    EXPECT_EQ(date.GetDay(), e.day);
    EXPECT_EQ(date.GetHour(), e.hour);
    EXPECT_EQ(date.GetMinute(), e.minute);
    EXPECT_EQ(date.GetSecond(), e.second);
}

// The value underneath is a good date, 1900-01-01, so whatever a test sees beyond that comes from
// the status alone.
COleDateTime WithStatus(COleDateTime::DateTimeStatus status)
{
    COleDateTime date(2.0);
    date.SetStatus(status);
    return date;
}

// Like WithStatus, a span of one day that is valid apart from the status set here.
COleDateTimeSpan SpanWithStatus(COleDateTimeSpan::DateTimeSpanStatus status)
{
    COleDateTimeSpan span(1.0);
    span.SetStatus(status);
    return span;
}

class OleDateTimeZone : public testing::Test
{
protected:
    // The selected zone outlives a test. TearDown runs even after a failed ASSERT, so the next
    // test starts from the fixed zone again.
    void TearDown() override { SelectTimeZone(TimeZone::Fixed); }
};

} // namespace

// One moment in several forms, used for conversion in both directions.
struct ValueCase
{
    // Becomes part of the test's name, so it has to be unique within the table and made of
    // letters, digits or underscores.
    const char* name;
    Fields fields;
    // For -1.25 the whole part -1 means 1899-12-29 and the fraction 0.25 means 06:00, not six
    // hours before midnight.
    double dt;
    int dayOfWeek;    // 1 = Sunday
    // Counts from 1 on 1 January, so 30 December of the 365-day year 1899 is 364.
    int dayOfYear;
};

// Whole days count from 1899-12-30 (a Saturday); 1900 has no 29 February; 1970-01-01 is day
// 25569, 2000-01-01 day 36526, 2001-01-01 day 36892. Negative dates count their days back and
// their time of day forward.
const ValueCase kValueCases[] = {
    {"Epoch", {1899, 12, 30, 0, 0, 0}, 0.0, 7, 364},
    {"EpochNoon", {1899, 12, 30, 12, 0, 0}, 0.5, 7, 364},
    {"DayOne", {1899, 12, 31, 0, 0, 0}, 1.0, 1, 365},
    {"Year1900", {1900, 1, 1, 0, 0, 0}, 2.0, 2, 1},
    {"March1900", {1900, 3, 1, 0, 0, 0}, 61.0, 5, 60},
    {"Unix", {1970, 1, 1, 0, 0, 0}, 25569.0, 5, 1},
    {"LeapDay2000", {2000, 2, 29, 0, 0, 0}, 36585.0, 3, 60},
    {"Billennium", {2001, 9, 8, 20, 46, 40}, 36892.0 + 250 + 74800.0 / 86400, 7, 251},
    {"NegativeMorning", {1899, 12, 29, 6, 0, 0}, -1.25, 6, 363},
    {"NegativeEvening", {1899, 12, 28, 18, 0, 0}, -2.75, 5, 362},
    {"FirstDay", {100, 1, 1, 0, 0, 0}, -657434.0, 6, 1},
    {"FirstDayNoon", {100, 1, 1, 12, 0, 0}, -657434.5, 6, 1},
    {"LastSecond", {9999, 12, 31, 23, 59, 59}, 2958465.0 + 86399.0 / 86400, 6, 365},
};

class OleDateTimeValues : public testing::TestWithParam<ValueCase> {};

TEST_P(OleDateTimeValues, FieldsAndDaysConvertBothWays)
{
    const ValueCase& c = GetParam();
    COleDateTime date;
    const Fields& f = c.fields;
    // Zero means success; the refusal tests below expect anything else.
    EXPECT_EQ(date.SetDateTime(f.year, f.month, f.day, f.hour, f.minute, f.second), 0);
    EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
    // Compared with a tolerance, because fractions such as 74800 / 86400 have no exact double.
    // That one is 20:46:40: 20 * 3600 + 46 * 60 + 40 = 74800 seconds.
    EXPECT_DOUBLE_EQ(date.m_dt, c.dt);

    // Starts again from the table's number and not from the date just set, so errors in the two
    // directions cannot cancel out.
    const COleDateTime fromDays(c.dt);
    ExpectFields(fromDays, c.fields);
    EXPECT_EQ(fromDays.GetDayOfWeek(), c.dayOfWeek);
    EXPECT_EQ(fromDays.GetDayOfYear(), c.dayOfYear);
}

INSTANTIATE_TEST_SUITE_P(Dates, OleDateTimeValues, testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each row spoils a single field, or a day that its month lacks, so every check has to refuse by
// itself.
TEST(OleDateTimeSet, RefusesFieldsOutsideTheCalendar)
{
    struct Case { const char* name; Fields fields; };
    const Case cases[] = {
        {"Year99", {99, 12, 31, 0, 0, 0}},       {"Year10000", {10000, 1, 1, 0, 0, 0}},
        {"Month0", {2001, 0, 1, 0, 0, 0}},       {"Month13", {2001, 13, 1, 0, 0, 0}},
        {"Day0", {2001, 1, 0, 0, 0, 0}},         {"Feb29In1900", {1900, 2, 29, 0, 0, 0}},
        {"Feb29In2001", {2001, 2, 29, 0, 0, 0}}, {"Feb30In2000", {2000, 2, 30, 0, 0, 0}},
        {"April31", {2001, 4, 31, 0, 0, 0}},     {"Hour24", {2001, 1, 1, 24, 0, 0}},
        {"HourNegative", {2001, 1, 1, -1, 0, 0}}, {"Minute60", {2001, 1, 1, 0, 60, 0}},
        {"Second60", {2001, 1, 1, 0, 0, 60}},    {"SecondNegative", {2001, 1, 1, 0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts out valid, so the invalid status below can only come from the refused call.
        COleDateTime date(2.0);
        const Fields& f = c.fields;
        EXPECT_NE(date.SetDateTime(f.year, f.month, f.day, f.hour, f.minute, f.second), 0);
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
        // Once invalid, no getter may hand out a remnant of the earlier date; each gives the error
        // value.
        EXPECT_EQ(date.GetYear(), AFX_OLE_DATETIME_ERROR);
        EXPECT_EQ(date.GetDayOfWeek(), AFX_OLE_DATETIME_ERROR);
        EXPECT_EQ(date.Format("%Y"), "Invalid DateTime");
    }
}

TEST(OleDateTimeSet, DateAndTimeAlone)
{
    COleDateTime date;
    // A time alone lies on day zero, so 06:00 is 6 / 24 = 0.25.
    EXPECT_EQ(date.SetTime(6, 0, 0), 0);
    EXPECT_DOUBLE_EQ(date.m_dt, 0.25);
    EXPECT_NE(date.SetTime(6, 60, 0), 0);
    // Follows a refused SetTime on purpose: good fields must make the same object valid again.
    EXPECT_EQ(date.SetDate(1900, 1, 1), 0);
    EXPECT_DOUBLE_EQ(date.m_dt, 2.0);
    EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
}

TEST(OleDateTimeFields, RoundToTheNearestSecond)
{
    struct Case { const char* name; double dt; Fields fields; };
    // Rounding carries upwards through the fields: 59.6 s becomes the next minute and 86399.6 s
    // the next day. 86399.4 s stays at 23:59:59, which matters on the last day, where a carry
    // would leave the calendar.
    const Case cases[] = {
        {"UpToNextMinute", 2.0 + 59.6 / 86400, {1900, 1, 1, 0, 1, 0}},
        {"DownToSecond", 2.0 + 59.4 / 86400, {1900, 1, 1, 0, 0, 59}},
        {"UpToNextDay", 1.0 + 86399.6 / 86400, {1900, 1, 1, 0, 0, 0}},
        {"LastSecondKept", 2958465.0 + 86399.4 / 86400, {9999, 12, 31, 23, 59, 59}},
        {"FirstDayKept", -657434.0 - 0.3 / 86400, {100, 1, 1, 0, 0, 0}},
        // 1899-12-29 23:59:59.6: the fraction counts forward from the day's midnight, so the
        // date rounds up to the next day, not back to the day before.
        {"NegativeUpToNextDay", -1.0 - 86399.6 / 86400, {1899, 12, 30, 0, 0, 0}},
        // Between -1 and 0 the whole day is 1899-12-30 itself.
        {"NegativeZeroDay", -86399.6 / 86400, {1899, 12, 31, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFields(COleDateTime(c.dt), c.fields);
    }
}

TEST(OleDateTimeFields, NoFieldsOutsideTheCalendar)
{
    // The first value lies within the last day and loses its fields only through rounding. NaN
    // needs its own row, because it compares false with both limits and slips through a check that
    // only asks whether a value is too small or too large.
    const double outside[] = {
        2958465.0 + 86399.6 / 86400,    // rounds into the year 10000
        -657435.0,                       // 0099-12-31
        1e300, std::numeric_limits<double>::quiet_NaN(),
    };
    for (const double dt : outside) {
        SCOPED_TRACE(dt);
        const COleDateTime date(dt);
        EXPECT_EQ(date.GetYear(), AFX_OLE_DATETIME_ERROR);
        EXPECT_EQ(date.GetSecond(), AFX_OLE_DATETIME_ERROR);
        EXPECT_EQ(date.Format("%c"), "Invalid DateTime");
        // Left uninitialised because only the refusal is checked; the contents mean nothing after
        // FALSE.
        struct tm fields;
        EXPECT_FALSE(date.GetAsTm(fields));
    }
}

TEST(OleDateTimeFields, NullDateHasNoFieldsAndNoText)
{
    const COleDateTime date = WithStatus(COleDateTime::null);
    EXPECT_EQ(date.GetYear(), AFX_OLE_DATETIME_ERROR);
    EXPECT_EQ(date.Format("%c"), "");
    // An arbitrary mark: a refused conversion must leave the caller's variable as it was.
    time_t t = 7;
    EXPECT_FALSE(date.GetAsTime(t, TimeZone::Fixed));
    EXPECT_EQ(t, 7);
}

TEST_F(OleDateTimeZone, FromRecordTimesInTheFixedZone)
{
    struct Case { const char* name; time_t t; bool valid; Fields fields; };
    // The fixed zone is five hours behind UTC. Second 86400 is midnight UTC on 2 January, hence
    // 19:00 on the 1st, and 18000 = 5 * 3600 is the first second whose local date is 1970-01-01.
    // Anything earlier is refused, as is anything above 2147483647.
    const Case cases[] = {
        {"OneDay", 86400, true, {1970, 1, 1, 19, 0, 0}},
        {"Billennium", 1000000000, true, {2001, 9, 8, 20, 46, 40}},
        {"FirstRecordTime", 18000, true, {1970, 1, 1, 0, 0, 0}},
        {"BeforeFirstRecordTime", 17999, false, {}},
        {"Last32BitSecond", 2147483647, true, {2038, 1, 18, 22, 14, 7}},
        {"Past32Bits", 2147483648, false, {}},
        {"Negative", -1, false, {}},
    };
    SelectTimeZone(TimeZone::PC);    // the named zone wins over the switch
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const COleDateTime date(c.t, TimeZone::Fixed);
        // The way through CTime has to agree with the direct one, in status as well as in value.
        const COleDateTime viaTime(CTime(c.t), TimeZone::Fixed);
        EXPECT_EQ(date.GetStatus(), c.valid ? COleDateTime::valid : COleDateTime::invalid);
        EXPECT_EQ(viaTime.GetStatus(), date.GetStatus());
        if (c.valid) {
            ExpectFields(date, c.fields);
            EXPECT_DOUBLE_EQ(viaTime.m_dt, date.m_dt);
        }
    }
    EXPECT_DOUBLE_EQ(COleDateTime(1000000000, TimeZone::Fixed).m_dt,
                     36892.0 + 250 + 74800.0 / 86400);

    // From here on no zone is passed, so the constructors must take the selected one.
    SelectTimeZone(TimeZone::Fixed);
    // The argument type matters: a time_t is read as seconds since 1970, a double as days since
    // 1899.
    ExpectFields(COleDateTime(time_t{1000000000}), {2001, 9, 8, 20, 46, 40});
    ExpectFields(COleDateTime(CTime(1000000000)), {2001, 9, 8, 20, 46, 40});
}

TEST_F(OleDateTimeZone, GetAsTimeTakesLocalTimeOfTheZone)
{
    struct Case { const char* name; Fields fields; time_t t; };
    // Local midnight in this zone is 05:00 UTC, so 18000 s are added: 1992-01-01 is 694224000 in
    // UTC and 694242000 here. The last row shows that this direction yields negative times,
    // although the constructor refuses them.
    const Case cases[] = {
        {"NewYear1992", {1992, 1, 1, 0, 0, 0}, 694242000},
        {"Billennium", {2001, 9, 8, 20, 46, 40}, 1000000000},
        // 25569 days before the epoch, plus 5 h.
        {"AutomationEpoch", {1899, 12, 30, 0, 0, 0}, -2209161600 + 18000},
    };
    // Selects the other zone, so that the cases pass only if the zone argument takes precedence.
    SelectTimeZone(TimeZone::PC);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fields& f = c.fields;
        const COleDateTime date(f.year, f.month, f.day, f.hour, f.minute, f.second);
        time_t t = 0;
        // An ASSERT, since t means nothing unless the conversion succeeded.
        ASSERT_TRUE(date.GetAsTime(t, TimeZone::Fixed));
        EXPECT_EQ(t, c.t);
    }
    SelectTimeZone(TimeZone::Fixed);
    time_t t = 0;
    ASSERT_TRUE(COleDateTime(1992, 1, 1, 0, 0, 0).GetAsTime(t));
    EXPECT_EQ(t, 694242000);
    EXPECT_FALSE(WithStatus(COleDateTime::invalid).GetAsTime(t));
}

TEST(OleDateTimeArithmetic, MovesAlongTheTimeLine)
{
    struct Case { const char* name; double dt; double spanDays; double result; Fields fields; };
    // Adding the stored doubles directly goes wrong around zero: 0.25 - 0.5 = -0.25 would read as
    // 1899-12-30 06:00, the very date it started from. The value has to be unfolded to a
    // continuous time line, moved, and folded back. For -2.75 that is -2 + 0.75 = -1.25, less 1 is
    // -2.25, which is day -3 plus 0.75, stored as -3.75.
    const Case cases[] = {
        {"IntoLeapDay", 36584.5, 1.0, 36585.5, {2000, 2, 29, 12, 0, 0}},
        // 1899-12-30 06:00 less 12 h is 1899-12-29 18:00.
        {"AcrossZero", 0.25, -0.5, -1.75, {1899, 12, 29, 18, 0, 0}},
        {"BackAcrossZero", -1.25, 1.0, 0.25, {1899, 12, 30, 6, 0, 0}},
        {"WithinNegativeDay", -1.25, 0.5, -1.75, {1899, 12, 29, 18, 0, 0}},
        {"WholeNegativeDays", -2.75, -1.0, -3.75, {1899, 12, 27, 18, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const COleDateTime sum = COleDateTime(c.dt) + COleDateTimeSpan(c.spanDays);
        EXPECT_DOUBLE_EQ(sum.m_dt, c.result);
        ExpectFields(sum, c.fields);
        // Each row also runs backwards, as result minus span and as result minus date, so the
        // three operators must agree with each other.
        EXPECT_DOUBLE_EQ((COleDateTime(c.result) - COleDateTimeSpan(c.spanDays)).m_dt, c.dt);
        EXPECT_DOUBLE_EQ((COleDateTime(c.result) - COleDateTime(c.dt)).m_span, c.spanDays);
    }

    COleDateTime date(2001, 9, 8, 0, 0, 0);
    date += COleDateTimeSpan(0, 20, 46, 40);
    EXPECT_DOUBLE_EQ(date.m_dt, 36892.0 + 250 + 74800.0 / 86400);
    // Can be compared exactly, because the total is rounded to whole seconds.
    EXPECT_EQ((date - COleDateTime(2001, 9, 8, 0, 0, 0)).GetTotalSeconds(), 74800.0);
    date -= COleDateTimeSpan(1, 0, 0, 0);
    EXPECT_EQ(date.GetDay(), 7);
}

TEST(OleDateTimeArithmetic, LeavingTheCalendarIsInvalid)
{
    // Both operands are valid here and one day too many crosses the limit, so the operator itself
    // has to check the range of its result.
    EXPECT_EQ((COleDateTime(9999, 12, 31, 0, 0, 0) + COleDateTimeSpan(1, 0, 0, 0)).GetStatus(),
              COleDateTime::invalid);
    EXPECT_EQ((COleDateTime(100, 1, 1, 0, 0, 0) - COleDateTimeSpan(1, 0, 0, 0)).GetStatus(),
              COleDateTime::invalid);
}

TEST(OleDateTimeArithmetic, NullWinsOverInvalid)
{
    using S = COleDateTime;
    using T = COleDateTimeSpan;
    struct Case { S::DateTimeStatus date; T::DateTimeSpanStatus span; S::DateTimeStatus sum; };
    // Null beats invalid and invalid beats valid, whichever operand carries it. Adding and
    // subtracting a span follow the same table.
    const Case cases[] = {
        {S::valid, T::valid, S::valid},     {S::valid, T::invalid, S::invalid},
        {S::invalid, T::valid, S::invalid}, {S::valid, T::null, S::null},
        {S::null, T::valid, S::null},       {S::invalid, T::null, S::null},
        {S::null, T::invalid, S::null},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date << "+" << c.span);
        EXPECT_EQ((WithStatus(c.date) + SpanWithStatus(c.span)).GetStatus(), c.sum);
        EXPECT_EQ((WithStatus(c.date) - SpanWithStatus(c.span)).GetStatus(), c.sum);
    }
    // The difference of two dates follows the same precedence but reports it as a span status.
    struct DiffCase { S::DateTimeStatus a, b; T::DateTimeSpanStatus diff; };
    const DiffCase diffCases[] = {
        {S::valid, S::valid, T::valid},   {S::invalid, S::valid, T::invalid},
        {S::valid, S::null, T::null},     {S::null, S::invalid, T::null},
    };
    for (const DiffCase& c : diffCases) {
        SCOPED_TRACE(testing::Message() << c.a << "-" << c.b);
        EXPECT_EQ((WithStatus(c.a) - WithStatus(c.b)).GetStatus(), c.diff);
    }
}

TEST(OleDateTimeCompare, OrdersByTimeAcrossNegativeDates)
{
    // -1.25 is 1899-12-29 06:00, -1.75 the same day at 18:00: later, although smaller.
    EXPECT_TRUE(COleDateTime(-1.25) < COleDateTime(-1.75));
    // Mirrors the line above, so an order that compares the raw doubles fails in both directions.
    EXPECT_TRUE(COleDateTime(-1.75) > COleDateTime(-1.25));
    // 18:00 on 29 December still comes before midnight of day zero.
    EXPECT_TRUE(COleDateTime(-1.75) < COleDateTime(0.0));
    EXPECT_TRUE(COleDateTime(1.0) >= COleDateTime(1.0));
    EXPECT_TRUE(COleDateTime(1.0) <= COleDateTime(2.0));
    // Between -1 and 0 a date is the same moment as its positive twin.
    EXPECT_TRUE(COleDateTime(-0.5) == COleDateTime(0.5));
}

TEST(OleDateTimeCompare, StatusDecidesBeforeValue)
{
    const COleDateTime valid(2.0);
    const COleDateTime invalid = WithStatus(COleDateTime::invalid);
    const COleDateTime null = WithStatus(COleDateTime::null);
    EXPECT_FALSE(invalid == valid);
    // An invalid date does not even equal itself, much as NaN does not, so code looking for one
    // has to ask GetStatus. Null dates do equal each other.
    EXPECT_FALSE(invalid == invalid);
    EXPECT_TRUE(null == null);
    // Ordering against an invalid date is false both ways round, so a false "less than" does not
    // imply "greater or equal".
    EXPECT_FALSE(invalid < valid);
    EXPECT_FALSE(valid < invalid);
    EXPECT_FALSE(null < valid);
    EXPECT_TRUE(valid != null);
}

TEST(OleDateTimeFormat, FollowsTheRuntimeForms)
{
    struct Case { const char* name; COleDateTime date; const char* format; const char* expected; };
    // The # flag drops leading zeros or picks the long form. An ISO week belongs to the year that
    // holds its Thursday: Monday 2008-12-29 has its Thursday on 2009-01-01 and so opens 2009-W01.
    // In 2005 the first Sunday is 2 January and the first Monday the 3rd, so Saturday the 1st is
    // in week 0 of both %U and %W. A date carries no zone, so %z and %Z give nothing.
    const Case cases[] = {
        {"DateAndTime", COleDateTime(2001, 9, 8, 20, 46, 40), "%c", "09/08/01 20:46:40"},
        {"LongForm", COleDateTime(2001, 9, 8, 20, 46, 40), "%#c",
         "Saturday, September 08, 2001, 20:46:40"},
        {"Mixed", COleDateTime(2001, 9, 8, 20, 46, 40), "%A, %#d %B %Y (%j)",
         "Saturday, 8 September 2001 (251)"},
        {"EarlyYear", COleDateTime(100, 1, 1, 0, 0, 0), "%Y %#Y %y %C", "0100 100 00 01"},
        {"NegativeDate", COleDateTime(-1.25), "%Y-%m-%d %H:%M", "1899-12-29 06:00"},
        // ISO weeks: 2004 and 2009 begin on a Thursday and so have 53 weeks.
        {"IsoWeekOfLastYear", COleDateTime(2005, 1, 1, 0, 0, 0), "%G-W%V-%u %g", "2004-W53-6 04"},
        {"IsoWeekOfNextYear", COleDateTime(2008, 12, 29, 0, 0, 0), "%G-W%V-%u", "2009-W01-1"},
        {"IsoWeek53", COleDateTime(2010, 1, 3, 0, 0, 0), "%G-W%V-%u", "2009-W53-7"},
        {"WeeksBeforeFirstSunday", COleDateTime(2005, 1, 1, 0, 0, 0), "%U %W", "00 00"},
        {"NoZone", COleDateTime(2001, 9, 8, 0, 0, 0), "[%z%Z]", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.date.Format(c.format), c.expected);
    }
}

TEST(OleDateTimeSpanParts, RoundToTheNearestSecond)
{
    struct Case
    {
        const char* name;
        COleDateTimeSpan span;
        // The whole span in one unit, cut towards zero after rounding to seconds: half a day is 0
        // days but 12 hours. For 1 day 02:03:04 this gives 26 hours, 26 * 60 + 3 = 1563 minutes
        // and 1563 * 60 + 4 = 93784 seconds.
        double totalDays, totalHours, totalMinutes, totalSeconds;
        // What remains in each unit once the larger ones are taken out. In a negative span every
        // non-zero part carries the sign, which is why the text reads "-1 -2:-3:-4".
        LONG days, hours, minutes, seconds;
        const char* text;    // "%D %H:%M:%S"
    };
    const Case cases[] = {
        {"Parts", COleDateTimeSpan(1, 2, 3, 4), 1, 26, 1563, 93784, 1, 2, 3, 4, "1 02:03:04"},
        {"HalfDay", COleDateTimeSpan(0.5), 0, 12, 720, 43200, 0, 12, 0, 0, "0 12:00:00"},
        {"UpToMinute", COleDateTimeSpan(59.6 / 86400), 0, 0, 1, 60, 0, 0, 1, 0, "0 00:01:00"},
        {"DownToSecond", COleDateTimeSpan(59.4 / 86400), 0, 0, 0, 59, 0, 0, 0, 59, "0 00:00:59"},
        {"UpToDay", COleDateTimeSpan(1.0 - 0.4 / 86400), 1, 24, 1440, 86400, 1, 0, 0, 0,
         "1 00:00:00"},
        {"Negative", COleDateTimeSpan(-(1 + (2 * 3600 + 3 * 60 + 4) / 86400.0)), -1, -26, -1563,
         -93784, -1, -2, -3, -4, "-1 -2:-3:-4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact comparison is possible although the totals are doubles, since they hold whole
        // numbers.
        EXPECT_EQ(c.span.GetTotalDays(), c.totalDays);
        EXPECT_EQ(c.span.GetTotalHours(), c.totalHours);
        EXPECT_EQ(c.span.GetTotalMinutes(), c.totalMinutes);
        EXPECT_EQ(c.span.GetTotalSeconds(), c.totalSeconds);
        EXPECT_EQ(c.span.GetDays(), c.days);
        EXPECT_EQ(c.span.GetHours(), c.hours);
        EXPECT_EQ(c.span.GetMinutes(), c.minutes);
        EXPECT_EQ(c.span.GetSeconds(), c.seconds);
        EXPECT_EQ(c.span.Format("%D %H:%M:%S"), c.text);
    }
}

TEST(OleDateTimeSpanStatus, RangeAndPropagation)
{
    using T = COleDateTimeSpan;
    // The range is the same on both sides of zero: 3615897 days still pass, while 3615898 of
    // either sign do not.
    EXPECT_EQ(T(3615897.0).GetStatus(), T::valid);
    EXPECT_EQ(T(3615898.0).GetStatus(), T::invalid);
    EXPECT_EQ(T(-3615898.0).GetStatus(), T::invalid);
    EXPECT_EQ(T(std::nan("")).GetStatus(), T::invalid);
    // Each operand is within range and only the sum of 6000000 days is not, so the result is
    // checked again after adding.
    EXPECT_EQ((T(3000000.0) + T(3000000.0)).GetStatus(), T::invalid);
    EXPECT_EQ((T(1.0) - SpanWithStatus(T::null)).GetStatus(), T::null);
    EXPECT_EQ((SpanWithStatus(T::invalid) + T(1.0)).GetStatus(), T::invalid);
    EXPECT_EQ((SpanWithStatus(T::invalid) + SpanWithStatus(T::null)).GetStatus(), T::null);

    EXPECT_EQ(SpanWithStatus(T::null).Format("%D"), "");
    EXPECT_EQ(SpanWithStatus(T::invalid).Format("%D"), "Invalid DateTimeSpan");

    T span(0, 1, 0, 0);
    span += T(0, 0, 30, 0);
    span -= T(0, 0, 0, 30);
    // 3600 + 1800 - 30 = 5370 seconds.
    EXPECT_EQ(span.GetTotalSeconds(), 5370.0);
    EXPECT_TRUE(T(1.0) < T(2.0));
    EXPECT_TRUE(T(2.0) >= T(2.0));
    // The same rule as for dates: invalid equals nothing, null equals null.
    EXPECT_FALSE(SpanWithStatus(T::invalid) == SpanWithStatus(T::invalid));
    EXPECT_TRUE(SpanWithStatus(T::null) == SpanWithStatus(T::null));
    EXPECT_FALSE(SpanWithStatus(T::invalid) < T(2.0));
}

namespace {

// A locale-information service answering from a table; number formatting is not asked here.
class CTableLocale : public ILocaleInfo
{
public:
    // Takes the table by value and keeps its own copy, so a test may go on changing its map
    // without affecting a service already built.
    explicit CTableLocale(std::map<LCTYPE, CString> items) : m_items(std::move(items)) {}
    // The locale identifier is ignored; the table answers for whichever one is asked. An absent
    // item gives FALSE and leaves value untouched.
    BOOL GetInfo(LCID, LCTYPE lcType, CString& value) override
    {
        const auto it = m_items.find(lcType);
        if (it == m_items.end())
            return FALSE;
        value = it->second;
        return TRUE;
    }
    BOOL FormatNumber(LCID, DWORD, LPCSTR, const NUMBERFMTA*, CString&) override { return FALSE; }

private:
    std::map<LCTYPE, CString> m_items;
};

// The month/day/year settings that the tests start from and partly overwrite. Day names are
// numbered from Monday and month names from January, so + 5 is Saturday and + 8 is September. Only
// those two names are present, so a test that prints another day or month by name has to add its
// entry.
std::map<LCTYPE, CString> EnglishUs()
{
    return {{LOCALE_SSHORTDATE, "M/d/yyyy"}, {LOCALE_STIMEFORMAT, "h:mm:ss tt"},
            {LOCALE_SDATE, "/"},             {LOCALE_STIME, ":"},
            {LOCALE_S1159, "AM"},            {LOCALE_S2359, "PM"},
            {LOCALE_SDAYNAME1 + 5, "Saturday"}, {LOCALE_SABBREVDAYNAME1 + 5, "Sat"},
            {LOCALE_SMONTHNAME1 + 8, "September"}, {LOCALE_SABBREVMONTHNAME1 + 8, "Sep"}};
}

// Runs its tests with the English table as the locale service. The member order matters: m_locale
// is built before the scope that points to it and destroyed after it.
class OleDateTimeLocale : public testing::Test
{
protected:
    CTableLocale m_locale{EnglishUs()};
    CLocaleInfoScope m_scope{&m_locale};
    CUserLocaleScope m_userLocale;
};

} // namespace

TEST_F(OleDateTimeLocale, FormatsDateAndTimeByTheFlags)
{
    struct Case { const char* name; COleDateTime date; DWORD flags; const char* expected; };
    // Without flags the value decides what is shown: a time of midnight is dropped, day zero shows
    // the time alone, and midnight on day zero still shows as a time, so the text is not empty. On
    // the 12-hour clock both hour 0 and hour 12 print as 12, told apart by AM and PM.
    const Case cases[] = {
        {"DateAndTime", COleDateTime(2000, 1, 1, 18, 0, 0), 0, "1/1/2000 6:00:00 PM"},
        {"Noon", COleDateTime(2001, 9, 8, 12, 0, 0), 0, "9/8/2001 12:00:00 PM"},
        {"AfterMidnight", COleDateTime(2001, 9, 8, 0, 5, 7), 0, "9/8/2001 12:05:07 AM"},
        {"MidnightIsDateAlone", COleDateTime(2000, 1, 1, 0, 0, 0), 0, "1/1/2000"},
        {"EpochDayIsTimeAlone", COleDateTime(1899, 12, 30, 6, 30, 5), 0, "6:30:05 AM"},
        {"EpochMidnight", COleDateTime(0.0), 0, "12:00:00 AM"},
        {"DateOnly", COleDateTime(2000, 1, 1, 18, 0, 0), VAR_DATEVALUEONLY, "1/1/2000"},
        {"TimeOnly", COleDateTime(2000, 1, 1, 18, 0, 0), VAR_TIMEVALUEONLY, "6:00:00 PM"},
        {"DateOnlyOfEpoch", COleDateTime(0.0), VAR_DATEVALUEONLY, "12/30/1899"},
        {"DateOnlyWins", COleDateTime(2000, 1, 1, 18, 0, 0),
         VAR_DATEVALUEONLY | VAR_TIMEVALUEONLY, "1/1/2000"},
        {"NoUserOverride", COleDateTime(2000, 1, 1, 18, 0, 0),
         LOCALE_NOUSEROVERRIDE | VAR_DATEVALUEONLY, "1/1/2000"},
        // 1899-12-29 06:00: whole days back, the time forward.
        {"NegativeDate", COleDateTime(-1.25), 0, "12/29/1899 6:00:00 AM"},
        // 23:59:59.6 rounds to the next midnight, which shows as the date alone.
        {"RoundsIntoNextDay", COleDateTime(36526.0 + 86399.6 / 86400), 0, "1/2/2000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.date.Format(c.flags, LANG_USER_DEFAULT), c.expected);
    }
    // The default arguments must amount to no flags, giving date and time together.
    EXPECT_EQ(COleDateTime(2000, 1, 1, 18, 0, 0).Format(), "1/1/2000 6:00:00 PM");
}

TEST_F(OleDateTimeLocale, InvalidAndNullDates)
{
    COleDateTime invalid(2.0);
    invalid.SetStatus(COleDateTime::invalid);
    // The suffix in 0u matters: Format also takes a format string, and a plain 0 would convert
    // equally well to a null pointer.
    EXPECT_EQ(invalid.Format(0u), "Invalid DateTime");
    // No status is set here; the value alone is too large to give any fields.
    EXPECT_EQ(COleDateTime(1e300).Format(0u), "Invalid DateTime");
    COleDateTime null(2.0);
    null.SetStatus(COleDateTime::null);
    EXPECT_EQ(null.Format(0u), "");
}

TEST(OleDateTimeLocalePicture, ExpandsTheLocalesPictures)
{
    struct Case { const char* name; const char* shortDate; const char* time; const char* expected; };
    // 2001-09-08 20:46:40 was a Saturday.
    const Case cases[] = {
        {"Names", "dddd, MMMM dd, yy", "H:m:s", "Saturday, September 08, 01 20:46:40"},
        {"Abbreviations", "ddd d MMM yyyy", "hh:mm t", "Sat 8 Sep 2001 08:46 P"},
        {"QuotedText", "d 'de' MMMM", "HH'h'mm", "8 de September 20h46"},
        {"DoubledQuote", "d''M", "HH", "8'9 20"},
        {"OneDigitYearAndEra", "y/gg/M", "ss", "1//9 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh table, so no picture carries over from the row before.
        std::map<LCTYPE, CString> items = EnglishUs();
        items[LOCALE_SSHORTDATE] = c.shortDate;
        items[LOCALE_STIMEFORMAT] = c.time;
        // Declared before the scope, so the scope ends first and never points to a destroyed
        // service.
        CTableLocale locale(items);
        CLocaleInfoScope scope(&locale);
        EXPECT_EQ(COleDateTime(2001, 9, 8, 20, 46, 40).Format(0u), c.expected);
    }
}

TEST(OleDateTimeLocalePicture, WithoutServiceUsesTheInvariantForms)
{
    // A null service selects fixed forms with the month first, a four-digit year and 24 hours, and
    // parsing has to read back what formatting wrote.
    CLocaleInfoScope none(nullptr);
    EXPECT_EQ(COleDateTime(2001, 9, 8, 20, 46, 40).Format(0u), "09/08/2001 20:46:40");
    COleDateTime parsed;
    ASSERT_TRUE(parsed.ParseDateTime("09/08/2001 20:46:40"));
    // Also proves that the parsed date is valid, since an invalid one would equal nothing.
    EXPECT_EQ(parsed, COleDateTime(2001, 9, 8, 20, 46, 40));
}

// One text to parse under the English table, with its flags and outcome.
struct ParseCase
{
    const char* name;
    const char* text;
    DWORD flags;
    bool ok;
    // Compared only when ok is true; refused rows leave it empty.
    Fields fields;
};

// Two-digit years 00..29 are 2000..2029, 30..99 are 1930..1999; a time alone falls on
// 1899-12-30.
const ParseCase kParseCases[] = {
    {"DateAndTime12", "1/1/2000 6:00:00 PM", 0, true, {2000, 1, 1, 18, 0, 0}},
    {"DateAlone", "12/31/1999", 0, true, {1999, 12, 31, 0, 0, 0}},
    {"TimeWithoutSeconds24", "12/31/1999 23:59", 0, true, {1999, 12, 31, 23, 59, 0}},
    {"LowerCasePm", "12/31/1999 11:59 pm", 0, true, {1999, 12, 31, 23, 59, 0}},
    {"DesignatorWithoutBlank", "2/3/2004 7:08:09AM", 0, true, {2004, 2, 3, 7, 8, 9}},
    {"MidnightAm", "1/1/2000 12:00 AM", 0, true, {2000, 1, 1, 0, 0, 0}},
    {"NoonPm", "1/1/2000 12:15 PM", 0, true, {2000, 1, 1, 12, 15, 0}},
    {"HourAloneWithDesignator", "1/1/2000 6 PM", 0, true, {2000, 1, 1, 18, 0, 0}},
    {"TimeAlone", "6:30 AM", 0, true, {1899, 12, 30, 6, 30, 0}},
    {"TimeAlone24", "18:45:30", 0, true, {1899, 12, 30, 18, 45, 30}},
    {"Blanks", "  2/29/2000  ", 0, true, {2000, 2, 29, 0, 0, 0}},
    {"Year29", "1/1/29", 0, true, {2029, 1, 1, 0, 0, 0}},
    {"Year30", "1/1/30", 0, true, {1930, 1, 1, 0, 0, 0}},
    {"Year05", "01/02/05", 0, true, {2005, 1, 2, 0, 0, 0}},
    {"DateValueOnly", "1/1/2000 6:00 PM", VAR_DATEVALUEONLY, true, {2000, 1, 1, 0, 0, 0}},
    {"TimeValueOnly", "1/1/2000 6:00 PM", VAR_TIMEVALUEONLY, true, {1899, 12, 30, 18, 0, 0}},
    {"Empty", "", 0, false, {}},
    {"BlanksOnly", "   ", 0, false, {}},
    {"Feb30", "2/30/2000", 0, false, {}},
    {"Feb29In1900", "2/29/1900", 0, false, {}},
    {"Month13", "13/1/2000", 0, false, {}},
    {"Hour24", "1/1/2000 24:00", 0, false, {}},
    {"Hour13Pm", "1/1/2000 13:00 PM", 0, false, {}},
    {"Minute60", "1/1/2000 6:60", 0, false, {}},
    {"Second60", "6:00:60", 0, false, {}},
    {"HourAlone", "1/1/2000 6", 0, false, {}},
    {"UnknownDesignator", "1/1/2000 6:00 XM", 0, false, {}},
    {"TwoFields", "1/1", 0, false, {}},
    {"FiveDigitYear", "1/1/20000", 0, false, {}},
    {"TrailingText", "1/1/2000 x", 0, false, {}},
    {"Word", "tomorrow", 0, false, {}},
    {"WrongSeparator", "1.1.2000", 0, false, {}},
    // An ISO date reads whatever the locale's separator and order.
    {"IsoDate", "2001-03-04", 0, true, {2001, 3, 4, 0, 0, 0}},
    {"IsoDateAndTime", "2001-03-04 10:20:30", 0, true, {2001, 3, 4, 10, 20, 30}},
    {"IsoDateAndTime12", " 2001-3-4 6:05 PM", 0, true, {2001, 3, 4, 18, 5, 0}},
    {"IsoDateValueOnly", "2001-03-04 10:20", VAR_DATEVALUEONLY, true, {2001, 3, 4, 0, 0, 0}},
    {"IsoNoSuchDay", "2001-02-29", 0, false, {}},
    {"IsoTwoFields", "2001-03", 0, false, {}},
    {"IsoThreeDigitMonth", "2001-003-04", 0, false, {}},
    {"IsoTimeWithoutBlank", "2001-03-0410:20", 0, false, {}},
};

// Adds the parameter through WithParamInterface and not TestWithParam: the locale fixture already
// derives from testing::Test, and a second Test base would make the class ambiguous.
class OleDateTimeLocaleParse : public OleDateTimeLocale,
                               public testing::WithParamInterface<ParseCase> {};

TEST_P(OleDateTimeLocaleParse, ReadsTheShortDateAndTime)
{
    const ParseCase& c = GetParam();
    // Starts as a valid, non-zero date, so a failed parse has to reset both status and value to
    // pass the checks below.
    COleDateTime date(2.0);
    // A designator turns the hour into a 12-hour one: 6 PM is 6 + 12 = 18, 12 AM is 0, and 13 PM
    // is refused. An hour without minutes counts as a time only with a designator, so "1/1/2000 6"
    // fails.
    EXPECT_EQ(date.ParseDateTime(c.text, c.flags, LANG_USER_DEFAULT), c.ok);
    if (c.ok) {
        EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
        ExpectFields(date, c.fields);
    } else {
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(date.m_dt, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, OleDateTimeLocaleParse, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OleDateTimeLocale, TimeAloneIsAFractionOfDayZero)
{
    COleDateTime date;
    ASSERT_TRUE(date.ParseDateTime("6:00 PM"));
    // 18:00 is 18 / 24 = 0.75, with no day part.
    EXPECT_DOUBLE_EQ(date.m_dt, 0.75);
}

TEST(OleDateTimeLocaleOrder, FollowsTheLocalesPictureAndSeparator)
{
    std::map<LCTYPE, CString> items = EnglishUs();
    // The day comes first in this picture, so 08.09.2001 must read as 8 September and not as 9
    // August.
    items[LOCALE_SSHORTDATE] = "dd.MM.yyyy";
    items[LOCALE_SDATE] = ".";
    items[LOCALE_STIMEFORMAT] = "HH:mm:ss";
    CTableLocale locale(items);
    CLocaleInfoScope scope(&locale);

    COleDateTime date;
    ASSERT_TRUE(date.ParseDateTime("08.09.2001 20:46"));
    ExpectFields(date, {2001, 9, 8, 20, 46, 0});
    EXPECT_EQ(date.Format(0u), "08.09.2001 20:46:00");
    // The slash is not this locale's separator, so a text that the English table accepts is
    // refused here.
    EXPECT_FALSE(date.ParseDateTime("9/8/2001"));
    // The ISO form is read in spite of the dotted picture, and the object left by the refusal
    // above becomes valid again.
    ASSERT_TRUE(date.ParseDateTime("2001-09-08 20:46"));
    ExpectFields(date, {2001, 9, 8, 20, 46, 0});

    // The first service holds its own copy of the table, so these changes only reach the one built
    // next.
    items[LOCALE_SSHORTDATE] = "yyyy-MM-dd";
    items[LOCALE_SDATE] = "-";
    CTableLocale iso(items);
    // Nested inside the first scope, which is still alive; the two are undone in reverse order at
    // the end of the test.
    CLocaleInfoScope isoScope(&iso);
    // Here the dash is the locale's own separator and the year comes first, so both ways of
    // reading this text have to agree.
    ASSERT_TRUE(date.ParseDateTime("2001-09-08"));
    ExpectFields(date, {2001, 9, 8, 0, 0, 0});
}
