/*
 * Tests date and time parsing and formatting done without OLE, through the global functions that
 * reach the implementation installed in the application data. Init reads the date order, the year
 * length and the separator from the locale into static members, and parsing and formatting then
 * follow them. A change of locale therefore shows only after another Init, or for the time
 * separator after a forced read. Tables of cases cover texts to records, texts to struct tm, and
 * records back to text, while the last test checks that installing twice keeps the first object.
 */
#include "grid/engine/GXNoOleDateTimeImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/UserLocaleTest.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <string>

using grid_test::CAppDataScope;
using grid_test::CUserLocaleScope;

// These suites run in the environment's locale (the German run proves they ignore it).
class NoOleDateTimeImpInstall : public grid_test::CUserLocaleTest {};

namespace {

using case_print::PrintTo;

// The non-OLE form installed, its process-wide settings read from the en-US locale; a test may
// change the locale and call Init again.
class NoOleDateTimeImpTest : public testing::Test
{
protected:
    // The member scopes are built before SetUp runs, so the install and the Init after it already
    // work on this test's application data and locale.
    void SetUp() override
    {
        GXInstallNoOleDateTimeImp();
        GXDateTimeInit();
    }
    void TearDown() override
    {
        // These settings are static and would otherwise carry one test's locale into the next.
        CGXNoOleDateTimeImp::s_nDateOrder = kGXDateOrderUnknown;
        CGXNoOleDateTimeImp::s_b4DigitYear = FALSE;
        CGXNoOleDateTimeImp::s_cDateSeparator = '/';
        CGXNoOleDateTimeImp::s_cTimeSeparator = '\0';
    }
    // The order matters: Init copies what it needs from the picture into the static settings, so
    // the locale has to be changed first.
    void UseShortDate(const char* picture)
    {
        m_appData.m_locale.SetInfo(LOCALE_SSHORTDATE, picture);
        GXDateTimeInit();
    }

    CAppDataScope m_appData;
    CUserLocaleScope m_userLocale;
};

struct ParseCase
{
    // Also the name of the generated test, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    const char* text;
    // With kGXDateOrderUnknown the order comes from the locale: under en-US "12/31/1999" then
    // reads as month, day, year.
    int order;
    // When false, the record in the row stays empty and is not compared.
    bool ok;
    CGXDateTimeRecord record;    // year, month, day, hour, minute, second
};

// One- and two-digit years 1..99 get 1900 added ("00" stays 0); the hour may be 24; a time
// part needs the time separator.
const ParseCase kParseCases[] = {
    {"SixDigits", "311299", kGXDateOrderDMY, true, {1999, 12, 31, 0, 0, 0}},
    {"NoonPm", "12:30 PM", kGXDateOrderMDY, true, {0, 0, 0, 12, 30, 0}},
    {"MidnightAm", "12:30 AM", kGXDateOrderMDY, true, {0, 0, 0, 0, 30, 0}},
    {"ThirteenAm", "13:00 AM", kGXDateOrderMDY, false, {}},
    {"PmLetter", "1:30P", kGXDateOrderMDY, true, {0, 0, 0, 13, 30, 0}},
    {"Hour24", "24:00", kGXDateOrderMDY, true, {0, 0, 0, 24, 0, 0}},
    // 4294967308 is 2^32 + 12: it must not wrap to noon.
    {"HourPast32Bits", "4294967308:00", kGXDateOrderMDY, false, {}},
    {"HourPast32BitsPm", "2147483647:00 PM", kGXDateOrderMDY, false, {}},
    {"Hour25", "12/31/1999 25:00", kGXDateOrderMDY, false, {}},
    {"Minute61", "12/31/1999 10:61", kGXDateOrderMDY, false, {}},
    {"NoTimeSeparator", "12/31/1999 10", kGXDateOrderMDY, false, {}},
    {"DateAndTime", "12/31/99 10:05:30", kGXDateOrderMDY, true, {1999, 12, 31, 10, 5, 30}},
    {"LocaleOrder", "12/31/1999 10:05", kGXDateOrderUnknown, true, {1999, 12, 31, 10, 5, 0}},
    {"LeadingBlanks", "   12/31/1999", kGXDateOrderMDY, true, {1999, 12, 31, 0, 0, 0}},
    {"NotLeapIn1900", "29/02/1900", kGXDateOrderDMY, false, {}},
    {"LeapIn2000", "29/02/2000", kGXDateOrderDMY, true, {2000, 2, 29, 0, 0, 0}},
    {"April31", "31/04/2000", kGXDateOrderDMY, false, {}},
    {"YearZero", "05/06/00", kGXDateOrderMDY, true, {0, 5, 6, 0, 0, 0}},
    {"OneDigitYear", "1/2/5", kGXDateOrderDMY, true, {1905, 2, 1, 0, 0, 0}},
    {"YearFirst", "2004-02-29", kGXDateOrderYMD, true, {2004, 2, 29, 0, 0, 0}},
    {"Dots", "31.12.2004", kGXDateOrderDMY, true, {2004, 12, 31, 0, 0, 0}},
    // A blank splits date from time, so a date with blanks reads its rest as a time.
    {"BlankInsideDate", "31. 12. 2004", kGXDateOrderDMY, false, {}},
    {"Letters", "12/31/1999x", kGXDateOrderMDY, false, {}},
    {"Month13", "13/01/2000", kGXDateOrderMDY, false, {}},
    {"ThreeDigitDay", "1/123/2000", kGXDateOrderMDY, false, {}},
    {"Empty", "", kGXDateOrderMDY, false, {}},
};

class NoOleDateTimeImpParse : public NoOleDateTimeImpTest,
                              public testing::WithParamInterface<ParseCase> {};

// Compares field by field, so that a failure names the field that differs.
void ExpectRecord(const CGXDateTimeRecord& actual, const CGXDateTimeRecord& expected)
{
    EXPECT_EQ(actual.wYear, expected.wYear);
    EXPECT_EQ(actual.wMonth, expected.wMonth);
    EXPECT_EQ(actual.wDay, expected.wDay);
    EXPECT_EQ(actual.wHour, expected.wHour);
    EXPECT_EQ(actual.wMinute, expected.wMinute);
    EXPECT_EQ(actual.wSecond, expected.wSecond);
}

} // namespace

// With a 12-hour mark, 12:30 AM gives hour 0, 12:30 PM stays at 12 and 1:30P becomes 13, while
// 13:00 AM is refused. An hour of 2147483647 with PM has to be refused too, as adding 12 would
// overflow a 32-bit int. Days are checked against the calendar: 1900 is divisible by 100 but not
// by 400, so it has no February 29, and 2000 has one.
TEST_P(NoOleDateTimeImpParse, ReadsDatesAndTimes)
{
    const ParseCase& c = GetParam();
    CGXDateTimeRecord record;
    EXPECT_EQ(GXParseDateTime(record, c.text, c.order), c.ok ? TRUE : FALSE);
    if (c.ok)
        ExpectRecord(record, c.record);
}

INSTANTIATE_TEST_SUITE_P(Texts, NoOleDateTimeImpParse, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first letter of the picture decides the order, and a first letter other than d, M or y gives
// month-first. The separator is the first character that is not a letter: "gg yyyy/M/d" gives a
// blank and not the slash, and "dMy" has none and gives '\0'.
TEST_F(NoOleDateTimeImpTest, ReadsOrderAndSeparatorsFromTheLocale)
{
    struct Case
    {
        const char* name;
        const char* picture;
        int order;
        BOOL fourDigits;
        char separator;
    };
    const Case cases[] = {
        {"UnitedStates", "M/d/yyyy", kGXDateOrderMDY, TRUE, '/'},
        {"German", "dd.MM.yy", kGXDateOrderDMY, FALSE, '.'},
        {"Iso", "yyyy-MM-dd", kGXDateOrderYMD, TRUE, '-'},
        {"LettersOnly", "dMy", kGXDateOrderDMY, FALSE, '\0'},
        {"OtherFirstLetter", "gg yyyy/M/d", kGXDateOrderMDY, TRUE, ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseShortDate(c.picture);
        // Neither 7 nor 'x' is a possible answer here, so an output the call does not write is
        // noticed.
        BOOL fourDigits = 7;
        char separator = 'x';
        EXPECT_EQ(GXGetDateOrder(FALSE, &fourDigits, &separator), c.order);
        EXPECT_EQ(fourDigits, c.fourDigits);
        EXPECT_EQ(separator, c.separator);
    }

    // An empty picture gives the month-first order and keeps the flag and the separator.
    UseShortDate("dd.MM.yyyy");
    UseShortDate("");
    // The picture set just before the empty one was day-first, with four digits and a dot. The
    // order must change to month-first, while TRUE and '.' can only come from that earlier
    // picture.
    BOOL fourDigits = 7;
    char separator = 'x';
    EXPECT_EQ(GXGetDateOrder(FALSE, &fourDigits, &separator), kGXDateOrderMDY);
    EXPECT_EQ(fourDigits, TRUE);
    EXPECT_EQ(separator, '.');
}

TEST_F(NoOleDateTimeImpTest, ReadsTheTimeSeparatorOnDemand)
{
    EXPECT_EQ(GXGetTimeSeparator(), ':');
    m_appData.m_locale.SetInfo(LOCALE_STIME, ".");
    EXPECT_EQ(GXGetTimeSeparator(), ':');           // cached
    EXPECT_EQ(GXGetTimeSeparator(TRUE), '.');       // read again
    // The cached separator is '.' at this point, so the ':' below is the fallback for an empty
    // setting and not an old value.
    m_appData.m_locale.SetInfo(LOCALE_STIME, "");
    EXPECT_EQ(GXGetTimeSeparator(TRUE), ':');
}

// tm_mon counts from 0, so December is 11. A time without a date is placed on 1 January 1970,
// giving a tm_year of 70. The year is written "0037" because the two-digit "37" would be read as
// 1937; 37 + 100 = 137 then stands for 2037.
TEST_F(NoOleDateTimeImpTest, ParsesIntoCalendarFields)
{
    struct Case { const char* name; const char* text; int year, month, day, hour, minute; };
    // tm_year: year - 1900 from 1900 on, year + 100 up to 37, else the year as read.
    const Case cases[] = {
        {"DateAndTime", "12/31/1999 10:05", 99, 11, 31, 10, 5},
        {"TimeAloneOn1970", "10:05", 70, 0, 1, 10, 5},
        {"YearZeroIs2000", "05/06/00", 100, 4, 6, 0, 0},
        {"Year37", "1/1/0037", 137, 0, 1, 0, 0},
        {"Year1850", "1/1/1850", 1850, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct tm fields = {};
        // Stops on a refused text, since the fields would then say nothing about the conversion.
        ASSERT_TRUE(GXParseDateTime(fields, c.text, kGXDateOrderMDY));
        EXPECT_EQ(fields.tm_year, c.year);
        EXPECT_EQ(fields.tm_mon, c.month);
        EXPECT_EQ(fields.tm_mday, c.day);
        EXPECT_EQ(fields.tm_hour, c.hour);
        EXPECT_EQ(fields.tm_min, c.minute);
    }
}

// A part whose fields are all 0 is left out, so a record at midnight shows just its date and one
// without a date just its time. The number of year digits follows the picture: with "yy", 1999
// becomes 99 and 2004 becomes 04.
TEST_F(NoOleDateTimeImpTest, FormatsRecordsByTheLocaleOrder)
{
    struct Case { const char* name; const char* picture; CGXDateTimeRecord record; const char* text; };
    const Case cases[] = {
        {"UnitedStates", "M/d/yyyy", {1999, 12, 31, 10, 5, 0}, "12/31/1999 10:05:00"},
        {"DateAlone", "M/d/yyyy", {1999, 12, 31, 0, 0, 0}, "12/31/1999"},
        {"TimeAlone", "M/d/yyyy", {0, 0, 0, 10, 5, 0}, "10:05:00"},
        {"GermanShortYear", "dd.MM.yy", {1999, 12, 31, 10, 5, 9}, "31.12.99 10:05:09"},
        {"IsoLongYear", "yyyy-MM-dd", {1999, 2, 3, 0, 0, 0}, "1999-02-03"},
        {"IsoShortYear", "yy-MM-dd", {2004, 2, 3, 0, 0, 0}, "04-02-03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseShortDate(c.picture);
        CString text;
        GXFormatDateTime(text, c.record);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(NoOleDateTimeImpInstall, OnlyIntoAnEmptySlot)
{
    // This suite needs its own scope: the other fixture installs in SetUp, and the slot has to be
    // empty for the first call here.
    CAppDataScope appData;
    GXInstallNoOleDateTimeImp();
    CGXAbstractDateTimeImp* installed = GXGetAppData()->m_pDateTimeImp;
    ASSERT_NE(dynamic_cast<CGXNoOleDateTimeImp*>(installed), nullptr);
    GXInstallNoOleDateTimeImp();
    EXPECT_EQ(GXGetAppData()->m_pDateTimeImp, installed);
}
