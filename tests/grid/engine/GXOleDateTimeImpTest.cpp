/*
 * Runs the free date and time functions against the implementation object that an install call
 * puts into the application data. The fixture opens scopes for the application data and the user
 * locale, then installs; its record and parse texts use month/day/year and a 12-hour clock. Time
 * stamps take a separate form with two-digit years and a 24-hour clock. The last two tests stand
 * outside the fixture: one repeats the install calls in turn, the other calls the functions with
 * nothing installed.
 */
#include "grid/engine/GXOleDateTimeImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXNoOleDateTimeImp.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/UserLocaleTest.h"

#include <gtest/gtest.h>

#include <string>

using grid_test::CAppDataScope;
using grid_test::CUserLocaleScope;

// These suites run in the environment's locale (the German run proves they ignore it).
class OleDateTimeImpInstall : public grid_test::CUserLocaleTest {};

namespace {

// Members are constructed before SetUp runs, so both scopes are open when the implementation is
// installed.
class OleDateTimeImpTest : public testing::Test
{
protected:
    void SetUp() override { GXInstallOleDateTimeImp(); }

    CAppDataScope m_appData;
    CUserLocaleScope m_userLocale;
};

struct RecordCase
{
    const char* name;
    CGXDateTimeRecord record;    // year, month, day, hour, minute, second
    const char* text;
};

} // namespace

TEST_F(OleDateTimeImpTest, KeepsNoSettings)
{
    // BOOL is an int, so it can hold 7, which is neither TRUE nor FALSE: a write of either answer
    // would show.
    BOOL fourDigits = 7;
    char separator = 'x';
    EXPECT_EQ(GXGetDateOrder(TRUE, &fourDigits, &separator), kGXDateOrderUnknown);
    EXPECT_EQ(fourDigits, 7);
    EXPECT_EQ(separator, 'x');
    EXPECT_EQ(GXGetTimeSeparator(TRUE), '\0');
}

TEST_F(OleDateTimeImpTest, FormatsRecordsInTheLocaleForm)
{
    const RecordCase cases[] = {
        {"DateAndTime", {2000, 1, 1, 18, 0, 0}, "1/1/2000 6:00:00 PM"},
        {"DateAlone", {2000, 1, 1, 0, 0, 0}, "1/1/2000"},
        // No date: the time alone, not the invalid-date text of a date built from month 0.
        {"TimeWithoutDate", {0, 0, 0, 10, 5, 0}, "10:05:00 AM"},
        {"EpochDayWithTime", {1899, 12, 30, 6, 0, 0}, "6:00:00 AM"},
        {"EpochDayAlone", {1899, 12, 30, 0, 0, 0}, "12/30/1899"},
        {"NoSuchDay", {1999, 2, 30, 0, 0, 0}, "Invalid DateTime"},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-empty, so the comparison also shows that the old text is replaced, not added
        // to.
        CString text("old");
        GXFormatDateTime(text, c.record);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(OleDateTimeImpTest, ParsesIntoRecordsAndCalendarFields)
{
    struct Case { const char* name; const char* text; bool ok; CGXDateTimeRecord record; };
    const Case cases[] = {
        {"DateAndTime", "1/1/2000 6:00:00 PM", true, {2000, 1, 1, 18, 0, 0}},
        {"DateAlone", "12/31/1999", true, {1999, 12, 31, 0, 0, 0}},
        {"TimeAloneOnTheEpochDay", "6:30 AM", true, {1899, 12, 30, 6, 30, 0}},
        {"NoSuchDay", "2/30/2000", false, {}},
        {"NotADate", "later", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No field starts at zero, so the failing cases show that the parser clears the record.
        CGXDateTimeRecord record{1, 2, 3, 4, 5, 6};
        struct tm fields = {};
        fields.tm_year = 55;
        // The order argument is not read: the locale's order applies.
        EXPECT_EQ(GXParseDateTime(record, c.text, kGXDateOrderDMY), c.ok ? TRUE : FALSE);
        EXPECT_EQ(GXParseDateTime(fields, c.text, kGXDateOrderYMD), c.ok ? TRUE : FALSE);
        // A failure zeroes both outputs.
        EXPECT_EQ(record.wYear, c.record.wYear);
        EXPECT_EQ(record.wMonth, c.record.wMonth);
        EXPECT_EQ(record.wDay, c.record.wDay);
        EXPECT_EQ(record.wHour, c.record.wHour);
        EXPECT_EQ(record.wMinute, c.record.wMinute);
        EXPECT_EQ(record.wSecond, c.record.wSecond);
        // struct tm counts years from 1900 and months from 0: 12/31/1999 gives 99 and 11, the
        // epoch day in 1899 gives -1. A failure expects plain 0, so the offsets must not be
        // applied to the empty record.
        EXPECT_EQ(fields.tm_year, c.ok ? c.record.wYear - 1900 : 0);
        EXPECT_EQ(fields.tm_mon, c.ok ? c.record.wMonth - 1 : 0);
        EXPECT_EQ(fields.tm_mday, c.record.wDay);
        EXPECT_EQ(fields.tm_hour, c.record.wHour);
        EXPECT_EQ(fields.tm_min, c.record.wMinute);
    }
}

TEST_F(OleDateTimeImpTest, FormatsTimeStampsWithRuntimeForms)
{
    // The fixed zone is the default: 2001-09-08 20:46:40 local.
    struct Case { const char* name; CTime time; const char* text; };
    // At midnight the time part is dropped, as it is for records.
    const Case cases[] = {
        {"DateAndTime", CTime(2001, 9, 8, 20, 46, 40, -1, TimeZone::Fixed), "09/08/01 20:46:40"},
        {"Midnight", CTime(2001, 9, 8, 0, 0, 0, -1, TimeZone::Fixed), "09/08/01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString text;
        GXFormatTimeStamp(text, c.time);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(OleDateTimeImpInstall, WinsOverTheOtherForm)
{
    CAppDataScope appData;
    GXInstallOleDateTimeImp();
    CGXAbstractDateTimeImp* installed = GXGetAppData()->m_pDateTimeImp;
    ASSERT_NE(dynamic_cast<CGXOleDateTimeImp*>(installed), nullptr);
    GXInstallNoOleDateTimeImp();
    GXInstallOleDateTimeImp();
    // The same pointer means that the other form did not displace the first object, and that
    // installing again did not replace it.
    EXPECT_EQ(GXGetAppData()->m_pDateTimeImp, installed);
}

TEST(DateTimeForwarders, AnswerNeutrallyWithoutFeature)
{
    CAppDataScope appData;
    BOOL fourDigits = 7;
    EXPECT_EQ(GXGetDateOrder(FALSE, &fourDigits), kGXDateOrderUnknown);
    EXPECT_EQ(fourDigits, 7);
    // With no implementation the function itself answers ':', while the installed one answers
    // '\0'.
    EXPECT_EQ(GXGetTimeSeparator(), ':');
    CGXDateTimeRecord record;
    EXPECT_FALSE(GXParseDateTime(record, "1/1/2000"));
    struct tm fields = {};
    EXPECT_FALSE(GXParseDateTime(fields, "1/1/2000"));
    // The formatters must leave this text as it is, not empty it.
    CString text("kept");
    GXFormatDateTime(text, CGXDateTimeRecord{2000, 1, 1, 0, 0, 0});
    GXFormatTimeStamp(text, CTime(1000000000));
    EXPECT_EQ(text, "kept");
    // No expectation follows: the call only has to return with nothing installed.
    GXDateTimeInit();
}
