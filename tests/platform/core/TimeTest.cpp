/*
 * Checks CTime and CTimeSpan against worked values: reading calendar fields, building a time from
 * fields, formatting and arithmetic. The zone behind the plain getters and Format is a
 * process-wide choice made by SelectTimeZone, so both fixtures here put it back to Fixed after
 * each test. Some tests select TimeZone::PC and then call the forms that take a zone, to show that
 * those do not depend on the choice. The span and arithmetic tests work on plain seconds and need
 * no fixture. Many cases reuse 1000000000, so results can be compared between tests.
 */
#include "platform/core/Time.h"
#include "platform/core/TimeSpan.h"
#include "platform/core/TimeZone.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

// For the case structs at file scope; the unnamed namespace brings the printer in too.
using case_print::PrintTo;

// CTest also runs these under TZ settings far from UTC-5: the fixed zone must not notice.

namespace {

using case_print::PrintTo;

// TearDown runs even when an ASSERT has ended the test body early, so a test that selected the PC
// zone cannot change what the next one reads.
class TimeZoneRestorer : public testing::Test
{
protected:
    void TearDown() override { SelectTimeZone(TimeZone::Fixed); }
};

using TimeFields = TimeZoneRestorer;

} // namespace

TEST_F(TimeFields, GettersUseTheFixedZoneByDefault)
{
    // dayOfWeek counts from 1 for Sunday, one more than tm_wday: Thursday is 5 and Saturday 7.
    struct Case { time_t t; int year, month, day, hour, minute, second, dayOfWeek; };
    const Case cases[] = {
        {86400, 1970, 1, 1, 19, 0, 0, 5},              // a Thursday
        {1000000000, 2001, 9, 8, 20, 46, 40, 7},       // a Saturday
        {0, 1969, 12, 31, 19, 0, 0, 4},                // a Wednesday
        {1215000000, 2008, 7, 2, 7, 0, 0, 4},          // summer: still UTC-5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const CTime time(c.t);
        EXPECT_EQ(time.GetYear(), c.year);
        EXPECT_EQ(time.GetMonth(), c.month);
        EXPECT_EQ(time.GetDay(), c.day);
        EXPECT_EQ(time.GetHour(), c.hour);
        EXPECT_EQ(time.GetMinute(), c.minute);
        EXPECT_EQ(time.GetSecond(), c.second);
        EXPECT_EQ(time.GetDayOfWeek(), c.dayOfWeek);
    }
}

TEST_F(TimeFields, ConstructorTakesLocalTimeOfTheFixedZone)
{
    // Months and days count from 1 here. Two rows are getter cases run backwards, and dst = 1 must
    // not move the July result by an hour. NewYear1992 is 8035 * 86400 + 18000 = 694242000.
    struct Case { const char* name; int year, month, day, hour, minute, second, dst; time_t t; };
    const Case cases[] = {
        // 22 years of 365 days and 5 leap days (1972..1988), plus 5 h.
        {"NewYear1992", 1992, 1, 1, 0, 0, 0, -1, 694242000},
        {"Billennium", 2001, 9, 8, 20, 46, 40, -1, 1000000000},
        {"DaylightFlagIgnored", 2008, 7, 2, 7, 0, 0, 1, 1215000000},
        // 31 February 2001 carries into 3 March: day 11323 + 31 + 28 + 2.
        {"DayPastMonthEnd", 2001, 2, 31, 0, 0, 0, -1, (11323 + 61) * 86400 + 18000},
        {"Year1900", 1900, 1, 1, 0, 0, 0, -1, -25567 * 86400LL + 18000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.dst).GetTime(),
                  c.t);
    }
}

TEST_F(TimeFields, InvalidConstructorFieldsGiveMinusOne)
{
    // Each row breaks one field and leaves the others valid, so a missing check shows up under its
    // own name. The day is checked against 1 to 31 and not against the length of the month: 31
    // February is accepted in the test above, while day 32 is refused.
    struct Case { const char* name; int year, month, day, hour, minute, second; };
    const Case cases[] = {
        {"Year1899", 1899, 12, 31, 0, 0, 0}, {"Month0", 2001, 0, 1, 0, 0, 0},
        {"Month13", 2001, 13, 1, 0, 0, 0},   {"Day0", 2001, 1, 0, 0, 0, 0},
        {"Day32", 2001, 1, 32, 0, 0, 0},     {"Hour24", 2001, 1, 1, 24, 0, 0},
        {"HourNegative", 2001, 1, 1, -1, 0, 0}, {"Minute60", 2001, 1, 1, 0, 60, 0},
        {"Second60", 2001, 1, 1, 0, 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // -1 is also a real time, 18:59:59 on 31 December 1969 in this zone, so the value alone
        // does not tell a caller that the fields were refused.
        EXPECT_EQ(CTime(c.year, c.month, c.day, c.hour, c.minute, c.second).GetTime(), -1);
    }
}

TEST_F(TimeFields, NamedZoneFormsIgnoreTheSwitch)
{
    // Selected before the calls, so that a named form which read the switch by mistake would give
    // another hour when TZ is far from UTC-5.
    SelectTimeZone(TimeZone::PC);
    const CTime time(1000000000);
    EXPECT_EQ(time.GetHour(TimeZone::Fixed), 20);
    EXPECT_EQ(time.GetDay(TimeZone::Fixed), 8);
    EXPECT_EQ(time.GetDayOfWeek(TimeZone::Fixed), 7);
    EXPECT_EQ(time.Format("%c", TimeZone::Fixed), "09/08/01 20:46:40");
    EXPECT_EQ(CTime(1992, 1, 1, 0, 0, 0, -1, TimeZone::Fixed).GetTime(), 694242000);
    struct tm f;
    // ASSERT, because f has no initial value and must not be read if the conversion gave null.
    ASSERT_NE(time.GetLocalTm(&f, TimeZone::Fixed), nullptr);
    EXPECT_EQ(f.tm_hour, 20);

    // Switching back must take effect at once, also for a CTime built while the PC zone was
    // selected.
    SelectTimeZone(TimeZone::Fixed);
    EXPECT_EQ(time.GetHour(), 20);
    EXPECT_EQ(time.Format("%c"), "09/08/01 20:46:40");
}

TEST_F(TimeFields, GmtFormsGiveUniversalTime)
{
    // 20:46:40 plus five hours passes midnight, so the day changes from 8 to 9 as well as the
    // hour.
    const CTime time(1000000000);
    struct tm f;
    ASSERT_NE(time.GetGmtTm(&f), nullptr);
    EXPECT_EQ(f.tm_mday, 9);
    EXPECT_EQ(f.tm_hour, 1);
    EXPECT_EQ(time.FormatGmt("%c %z"), "09/09/01 01:46:40 +0000");
}

TEST_F(TimeFields, TimeWithoutFieldsGivesZerosAndEmptyText)
{
    // The year of the largest time_t is too big for the int in tm_year, so there are no fields to
    // read. Getters then answer 0, which is no valid month or weekday, and both formatters answer
    // an empty string.
    const CTime time(std::numeric_limits<time_t>::max());
    EXPECT_EQ(time.GetYear(), 0);
    EXPECT_EQ(time.GetDayOfWeek(), 0);
    EXPECT_EQ(time.Format("%c"), "");
    EXPECT_EQ(time.FormatGmt("%c"), "");
}

TEST(TimeArithmetic, AddsAndSubtractsSpans)
{
    const CTime time(1000000000);
    const CTimeSpan span(1, 2, 3, 4);                  // 86400 + 7200 + 180 + 4 s
    EXPECT_EQ((time + span).GetTime(), 1000093784);
    EXPECT_EQ((time - span).GetTime(), 999906216);
    EXPECT_EQ((time + span) - time, span);
    // Differences are signed: taking the later time from the earlier one gives -93784 s.
    EXPECT_EQ((time - (time + span)).GetTotalSeconds(), -93784);
    CTime moved = time;
    moved += span;
    // A span built from one argument counts seconds, so this takes away exactly what the line
    // before added.
    moved -= CTimeSpan(93784);
    EXPECT_EQ(moved, time);
    EXPECT_LT(time, time + CTimeSpan(1));
}

// An empty expected text stands for a refused format as well as for an empty one. With "%H %Q" the
// hour that was already valid is dropped too: one bad code empties the whole result.
struct FormatCase { const char* name; time_t t; const char* format; const char* expected; };

// 1000000000 is Saturday 2001-09-08 20:46:40 in the fixed zone, the 251st day of the year;
// 18000 is Thursday 1970-01-01 00:00:00.
const FormatCase kFormatCases[] = {
    {"DateAndTime", 1000000000, "%c", "09/08/01 20:46:40"},
    {"Date", 1000000000, "%x", "09/08/01"},
    {"Time", 1000000000, "%X", "20:46:40"},
    {"LongDateAndTime", 1000000000, "%#c", "Saturday, September 08, 2001, 20:46:40"},
    {"LongDate", 1000000000, "%#x", "Saturday, September 08, 2001"},
    {"Names", 1000000000, "%a %A %b %B %h", "Sat Saturday Sep September Sep"},
    {"Numbers", 1000000000, "%Y-%m-%d %H:%M:%S", "2001-09-08 20:46:40"},
    {"NoLeadingZeros", 1000000000, "%#m/%#d/%#y %#I %#j", "9/8/1 8 251"},
    {"AlternateIgnoredOnNames", 1000000000, "%#a %#B %#p", "Sat September PM"},
    {"TwelveHour", 1000000000, "%I %p %r", "08 PM 08:46:40 PM"},
    {"Midnight", 18000, "%I:%M %p", "12:00 AM"},
    {"Shorthands", 1000000000, "%D|%F|%T|%R", "09/08/01|2001-09-08|20:46:40|20:46"},
    {"DayOfYear", 18000, "%j", "001"},
    {"SpacePaddedDay", 1000000000, "[%e]", "[ 8]"},
    // Weeks: the first Sunday of 2001 is 7 January, the first Monday 1 January.
    {"Weeks", 1000000000, "%U %W %V %G %g", "35 36 36 2001 01"},
    {"WeekDays", 1000000000, "%w %u", "6 6"},
    {"Century", 1000000000, "%C %y", "20 01"},
    {"Zone", 1000000000, "%z %Z", "-0500 -05"},
    {"Literals", 1000000000, "100%% at %H%n%t.", "100% at 20\n\t."},
    {"LocaleModifiersIgnored", 1000000000, "%Ey %Od", "01 08"},
    {"UnknownCode", 1000000000, "%H %Q", ""},
    {"TrailingPercent", 1000000000, "%H %", ""},
    {"Empty", 1000000000, "", ""},
};

class TimeFormat : public testing::TestWithParam<FormatCase>
{
protected:
    // Needed again here because this fixture derives from TestWithParam and not from
    // TimeZoneRestorer.
    void TearDown() override { SelectTimeZone(TimeZone::Fixed); }
};

TEST_P(TimeFormat, FollowsTheRuntimeForms)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(CTime(c.t).Format(c.format), c.expected);
    // The switch must not matter to the form that names the fixed zone.
    SelectTimeZone(TimeZone::PC);
    EXPECT_EQ(CTime(c.t).Format(c.format, TimeZone::Fixed), c.expected);
}

// The case name becomes part of the test name, so it must be unique in the table and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Forms, TimeFormat, testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimeSpanParts, SplitsIntoDaysAndTimeOfDay)
{
    struct Case
    {
        const char* name;
        CTimeSpan span;
        // The totals cover the whole span, while hours, minutes and seconds are what remains below
        // the next larger unit. For 93784 s, totalMinutes is 26 * 60 + 3 = 1563 but minutes is 3.
        // Negative spans round towards zero, so -93784 s gives -26 hours and not -27.
        LONGLONG days, totalHours, totalMinutes;
        LONG hours, minutes, seconds;
        const char* text;    // "%D %H:%M:%S"
    };
    const Case cases[] = {
        {"Parts", CTimeSpan(1, 2, 3, 4), 1, 26, 1563, 2, 3, 4, "1 02:03:04"},
        {"Zero", CTimeSpan(0), 0, 0, 0, 0, 0, 0, "0 00:00:00"},
        {"CarriedFields", CTimeSpan(0, 25, 61, 61), 1, 26, 1562, 2, 2, 1, "1 02:02:01"},
        {"ManyDays", CTimeSpan(400, 0, 0, 59), 400, 9600, 576000, 0, 0, 59, "400 00:00:59"},
        // Parts of a negative span keep its sign.
        {"Negative", CTimeSpan(-93784), -1, -26, -1563, -2, -3, -4, "-1 -2:-3:-4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.span.GetDays(), c.days);
        EXPECT_EQ(c.span.GetTotalHours(), c.totalHours);
        EXPECT_EQ(c.span.GetTotalMinutes(), c.totalMinutes);
        EXPECT_EQ(c.span.GetHours(), c.hours);
        EXPECT_EQ(c.span.GetMinutes(), c.minutes);
        EXPECT_EQ(c.span.GetSeconds(), c.seconds);
        // %D is the number of days here, whereas CTime::Format uses it for the date.
        EXPECT_EQ(c.span.Format("%D %H:%M:%S"), c.text);
    }
}

TEST(TimeSpanFormat, KeepsOtherTextAsWritten)
{
    const CTimeSpan span(2, 3, 4, 5);
    // Unlike CTime::Format, an unknown code or a lone percent sign at the end does not empty the
    // result: both stay in the text, and only %% shrinks to one sign.
    EXPECT_EQ(span.Format("%D days, %H h %% %Q %"), "2 days, 03 h % %Q %");
}

TEST(TimeSpanArithmetic, AddsSubtractsAndCompares)
{
    CTimeSpan span(0, 1, 0, 0);
    span += CTimeSpan(30);
    // 3600 + 30 = 3630, and one minute less is 3570 below.
    EXPECT_EQ(span.GetTotalSeconds(), 3630);
    span -= CTimeSpan(0, 0, 1, 0);
    EXPECT_EQ(span.GetTotalSeconds(), 3570);
    EXPECT_EQ((span + span).GetTotalSeconds(), 7140);
    EXPECT_EQ((-span).GetTotalSeconds(), -3570);
    EXPECT_GT(span, CTimeSpan(3569));
}
