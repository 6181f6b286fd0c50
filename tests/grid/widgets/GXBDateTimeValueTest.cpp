#include "grid/widgets/GXBDateTimeCtrl.h"

#include "grid/widgets/GXBDateTimeFields.h"
#include "platform/win32/LocaleInformation.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

namespace {

using case_print::PrintTo;

using Ctrl = CGXBDateTimeCtrl;

COleDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return COleDateTime(y, mo, d, h, mi, s);
}

// The change rules of the fields, by name, as the gadgets reach them.
enum class Rule { Hour, Minute, Day, Month, Year };

BOOL RunRule(Ctrl& ctrl, Rule rule, int code, int id, int value)
{
    switch (rule) {
    case Rule::Hour:
        return ctrl.ChangeHour(code, id, value);
    case Rule::Minute:
        return ctrl.ChangeMinute(code, id, value);
    case Rule::Day:
        return ctrl.ChangeDay(code, id, value);
    case Rule::Month:
        return ctrl.ChangeMonth(code, id, value);
    case Rule::Year:
        return ctrl.ChangeYear(code, id, value);
    }
    return FALSE;
}

struct RangeCase
{
    const char* name;
    int kind;
    COleDateTime minimum;
    COleDateTime maximum;
    COleDateTime value;
    Rule rule;
    int code;
    int id;
    int argument;
    BOOL accepted;
    COleDateTime expected;    // the value afterwards
};

// Every change goes through the range: a change that reaches a limit in its own field snaps
// the smaller fields to that limit, one that passes it in its own field is refused.
const RangeCase kRangeCases[] = {
    {"DateOnlyDayUpPastMaximumRefused", Ctrl::kRangeDate, At(2024, 1, 10), At(2024, 1, 20),
     At(2024, 1, 20), Rule::Day, Ctrl::kStepUp, Ctrl::kDay, 0, FALSE, At(2024, 1, 20)},
    {"DateOnlyTypedMonthPastMaximumRefused", Ctrl::kRangeDate, At(2024, 1, 10),
     At(2024, 1, 20), At(2024, 1, 20), Rule::Month, Ctrl::kSet, Ctrl::kMonth, 3, FALSE,
     At(2024, 1, 20)},
    // 09:10 hour down is 08:10, below 08:30 in the minute: the minutes snap to the limit.
    {"HourDownSnapsMinutesToMinimum", Ctrl::kRangeDateTime, At(2024, 1, 10, 8, 30),
     At(2024, 1, 20, 17, 45), At(2024, 1, 10, 9, 10), Rule::Hour, Ctrl::kStepDown,
     Ctrl::kHour24, 0, TRUE, At(2024, 1, 10, 8, 30)},
    // 08:45 hour down is 07:45: the hour itself passes the limit's 08.
    {"HourDownPastMinimumHourRefused", Ctrl::kRangeDateTime, At(2024, 1, 10, 8, 30),
     At(2024, 1, 20, 17, 45), At(2024, 1, 10, 8, 45), Rule::Hour, Ctrl::kStepDown,
     Ctrl::kHour24, 0, FALSE, At(2024, 1, 10, 8, 45)},
    // The time-of-day limits carry 1899-12-30; the value's date must not be compared with it.
    {"TimeOnlyHourUpSnapsToMaximum", Ctrl::kRangeTime, At(2000, 1, 1, 8), At(2000, 1, 1, 17),
     At(2024, 5, 1, 16, 30), Rule::Hour, Ctrl::kStepUp, Ctrl::kHour24, 0, TRUE,
     At(2024, 5, 1, 17, 0)},
    // The date limits carry 00:00:00; the value keeps its own time of day.
    {"DateOnlyMonthUpKeepsTimeOfDay", Ctrl::kRangeDate, At(2024, 1, 10), At(2024, 3, 15),
     At(2024, 2, 20, 14, 30), Rule::Month, Ctrl::kStepUp, Ctrl::kMonth, 0, TRUE,
     At(2024, 3, 15, 14, 30)},
    {"TimeOnlyMinuteInsideAccepted", Ctrl::kRangeTime, At(2000, 1, 1, 8), At(2000, 1, 1, 17),
     At(2024, 5, 1, 9, 30), Rule::Minute, Ctrl::kStepUp, Ctrl::kMinute, 0, TRUE,
     At(2024, 5, 1, 9, 31)},
    {"UnknownKindRefusesEverything", 7, At(2000, 1, 1), At(2030, 1, 1), At(2024, 5, 1),
     Rule::Day, Ctrl::kStepUp, Ctrl::kDay, 0, FALSE, At(2024, 5, 1)},
    {"NoRangeYearUpAtLastYearStays", Ctrl::kRangeNone, At(2000, 1, 1), At(2030, 1, 1),
     At(9999, 6, 1), Rule::Year, Ctrl::kStepUp, Ctrl::kYear4, 0, TRUE, At(9999, 6, 1)},
};

class DateTimeRange : public testing::TestWithParam<RangeCase> {};

TEST_P(DateTimeRange, RuleAcceptsSnapsOrRefuses)
{
    const RangeCase& c = GetParam();
    Ctrl ctrl;
    ASSERT_TRUE(ctrl.SetDateTime(c.value));
    // An unknown kind puts the value itself outside: the range is stored, the call fails.
    ASSERT_EQ(ctrl.SetRange(c.minimum, c.maximum, c.kind), c.kind == 7 ? FALSE : TRUE);
    ASSERT_EQ(ctrl.GetDateTime(), c.value) << "no window: SetRange leaves the value";

    EXPECT_EQ(RunRule(ctrl, c.rule, c.code, c.id, c.argument), c.accepted);
    EXPECT_EQ(ctrl.GetDateTime().Format("%Y-%m-%d %H:%M:%S"),
              c.expected.Format("%Y-%m-%d %H:%M:%S"));
    EXPECT_EQ(ctrl.IsModified(), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(Cases, DateTimeRange, testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A test (code 6) answers like the change would but changes nothing.
TEST(DateTimeValue, TestCodeChangesNothing)
{
    Ctrl ctrl;
    ASSERT_TRUE(ctrl.SetDateTime(At(2024, 1, 10, 9, 10)));
    ASSERT_TRUE(ctrl.SetRange(At(2024, 1, 10, 8, 30), At(2024, 1, 20, 17, 45),
                              Ctrl::kRangeDateTime));
    EXPECT_TRUE(ctrl.ChangeHour(Ctrl::kTest, Ctrl::kHour24, 8));
    EXPECT_FALSE(ctrl.ChangeHour(Ctrl::kTest, Ctrl::kHour24, 7));
    EXPECT_EQ(ctrl.GetDateTime(), At(2024, 1, 10, 9, 10));
    EXPECT_FALSE(ctrl.IsModified());
}

TEST(DateTimeValue, SetRangeRefusesBadLimitsAndKeepsTheOldOnes)
{
    Ctrl ctrl;
    ASSERT_TRUE(ctrl.SetRange(At(2024, 1, 1), At(2024, 12, 31), Ctrl::kRangeDate));
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    struct Case
    {
        const char* name;
        COleDateTime minimum;
        COleDateTime maximum;
    };
    const Case cases[] = {
        {"inverted", At(2024, 6, 2), At(2024, 6, 1)},
        {"invalid minimum", invalid, At(2024, 6, 1)},
        {"before the first date", COleDateTime(DATE(-700000.0)), At(2024, 6, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ctrl.SetRange(c.minimum, c.maximum, Ctrl::kRangeDateTime));
        COleDateTime lo;
        COleDateTime hi;
        EXPECT_EQ(ctrl.GetRange(lo, hi), Ctrl::kRangeDate);
        EXPECT_EQ(lo, At(2024, 1, 1));
        EXPECT_EQ(hi, At(2024, 12, 31));
    }
}

// Kind 1 keeps only the limits' times of day, kind 2 only their dates.
TEST(DateTimeValue, SetRangeKeepsTheFieldsOfItsKind)
{
    Ctrl ctrl;
    COleDateTime lo;
    COleDateTime hi;
    ASSERT_TRUE(ctrl.SetRange(At(2024, 3, 4, 8, 15, 30), At(2024, 5, 6, 17, 45), Ctrl::kRangeTime));
    EXPECT_EQ(ctrl.GetRange(lo, hi), Ctrl::kRangeTime);
    EXPECT_EQ(lo, At(1899, 12, 30, 8, 15, 30));
    EXPECT_EQ(hi, At(1899, 12, 30, 17, 45));
    ASSERT_TRUE(ctrl.SetRange(At(2024, 3, 4, 8, 15, 30), At(2024, 5, 6, 17, 45), Ctrl::kRangeDate));
    ctrl.GetRange(lo, hi);
    EXPECT_EQ(lo, At(2024, 3, 4));
    EXPECT_EQ(hi, At(2024, 5, 6));
}

// Half a second beyond a limit still counts as on it; from half a second on it is outside.
TEST(DateTimeValue, InRangeWithHalfSecondTolerance)
{
    Ctrl ctrl;
    const COleDateTime minimum = At(2024, 1, 10, 8, 30);
    ASSERT_TRUE(ctrl.SetRange(minimum, At(2024, 1, 20), Ctrl::kRangeDateTime));
    const double second = 1.0 / 86400.0;
    EXPECT_TRUE(ctrl.IsInRange(COleDateTime(DATE(minimum) - 0.4 * second)));
    EXPECT_FALSE(ctrl.IsInRange(COleDateTime(DATE(minimum) - 0.5 * second)));
    EXPECT_TRUE(ctrl.IsInRange(minimum));
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(ctrl.IsInRange(invalid));
}

// The control never checks the range itself on SetDateTime; its callers do.
TEST(DateTimeValue, SetDateTimeAcceptsAValueOutsideTheRange)
{
    Ctrl ctrl;
    ASSERT_TRUE(ctrl.SetRange(At(2024, 1, 10), At(2024, 1, 20), Ctrl::kRangeDate));
    EXPECT_TRUE(ctrl.SetDateTime(At(2030, 1, 1)));
    EXPECT_EQ(ctrl.GetDateTime(), At(2030, 1, 1));
    EXPECT_FALSE(ctrl.IsInRange(ctrl.GetDateTime()));
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(ctrl.SetDateTime(invalid));
    EXPECT_EQ(ctrl.GetDateTime(), At(2030, 1, 1));
}

TEST(DateTimeValue, SetDateAndSetTimeTakeTheirHalf)
{
    Ctrl ctrl;
    ASSERT_TRUE(ctrl.SetDateTime(At(2024, 2, 29, 14, 30, 15)));
    EXPECT_TRUE(ctrl.SetDate(At(2023, 7, 4, 1, 2, 3)));
    EXPECT_EQ(ctrl.GetDateTime(), At(2023, 7, 4, 14, 30, 15));
    EXPECT_TRUE(ctrl.SetTime(At(2000, 1, 1, 23, 59, 58)));
    EXPECT_EQ(ctrl.GetDateTime(), At(2023, 7, 4, 23, 59, 58));
}

struct DecomposeCase
{
    const char* name;
    double date;
    BOOL ok;
    GXBDateTimeFields fields;    // second, minute, hour, day, month, year, weekday, day of year
};

const DecomposeCase kDecomposeCases[] = {
    {"Epoch", 0.0, TRUE, {0, 0, 0, 30, 12, 1899, 7, 364}},
    // The fraction counts forward from the day's midnight also before the epoch.
    {"BeforeEpoch", -1.25, TRUE, {0, 0, 6, 29, 12, 1899, 6, 363}},
    {"LastDay", 2958465.0, TRUE, {0, 0, 0, 31, 12, 9999, 6, 365}},
    {"FirstDay", -657434.0, TRUE, {0, 0, 0, 1, 1, 100, 6, 1}},
    {"LeapDay2024", 45351.5, TRUE, {0, 0, 12, 29, 2, 2024, 5, 60}},
    {"Year2000IsLeap", 36585.0, TRUE, {0, 0, 0, 29, 2, 2000, 3, 60}},
    {"Year1900IsNot", 61.0, TRUE, {0, 0, 0, 1, 3, 1900, 5, 60}},
    // 0.4 s before midnight rounds to the next day.
    {"RoundsToTheSecond", 45351.0 - 0.4 / 86400.0, TRUE, {0, 0, 0, 29, 2, 2024, 5, 60}},
    {"BeforeFirstDayFails", -657435.0, FALSE, {}},
    {"LaterOnLastDayFails", 2958465.25, FALSE, {}},
};

class DateTimeDecompose : public testing::TestWithParam<DecomposeCase> {};

TEST_P(DateTimeDecompose, GivesTheCalendarFields)
{
    const DecomposeCase& c = GetParam();
    GXBDateTimeFields f;
    ASSERT_EQ(TmFromOleDate(c.date, f), c.ok);
    if (!c.ok)
        return;
    EXPECT_EQ(f.nYear, c.fields.nYear);
    EXPECT_EQ(f.nMonth, c.fields.nMonth);
    EXPECT_EQ(f.nDay, c.fields.nDay);
    EXPECT_EQ(f.nHour, c.fields.nHour);
    EXPECT_EQ(f.nMinute, c.fields.nMinute);
    EXPECT_EQ(f.nSecond, c.fields.nSecond);
    EXPECT_EQ(f.nDayOfWeek, c.fields.nDayOfWeek);
    EXPECT_EQ(f.nDayOfYear, c.fields.nDayOfYear);
}

INSTANTIATE_TEST_SUITE_P(Cases, DateTimeDecompose, testing::ValuesIn(kDecomposeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DateTimeValue, ReplaceFirstOnlyTheFirst)
{
    EXPECT_EQ(*ReplaceFirst("1/1/1999 1999", "1999", "5"), CString("1/1/5 1999"));
    EXPECT_FALSE(ReplaceFirst("", "99", "5"));
    EXPECT_FALSE(ReplaceFirst("1/1/2000", "99", "5"));
}

// The locale's short date tells the century through the platform's date parser; a date text
// without the year falls back to the same window.
TEST(DateTimeValue, TwoDigitYearCentury)
{
    CLocaleInformation locale;
    CLocaleInfoScope scope(&locale);
    Ctrl ctrl;
    EXPECT_EQ(ctrl.GetTwoDigitYearCentury(5), 2000);
    EXPECT_EQ(ctrl.GetTwoDigitYearCentury(87), 1900);
    locale.SetInfo(LOCALE_SSHORTDATE, "dd.MM");
    EXPECT_EQ(ctrl.GetTwoDigitYearCentury(29), 2000);
    EXPECT_EQ(ctrl.GetTwoDigitYearCentury(30), 1900);
}

} // namespace
