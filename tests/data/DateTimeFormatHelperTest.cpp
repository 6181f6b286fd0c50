/*
 * Checks how a date and time format helper turns a locale's pictures and separators into formats,
 * field orders and text. An in-memory locale replaces the system's, so the expected strings don't
 * depend on the machine's regional settings. Tests that need a locale build one, install it
 * through a scope object and then let the helper load from it.
 */
#include "data/DateTimeFormatHelper.h"

#include "platform/core/LocaleInfo.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A locale service with the items a test gives it and nothing else; the designators and day
// names the pictures need are always there.
class CItemLocale : public ILocaleInfo
{
public:
    explicit CItemLocale(std::map<LCTYPE, CString> items) : m_items(std::move(items))
    {
        // emplace leaves an existing key alone, so a value that a test supplies wins over these.
        // LOCALE_SABBREVDAYNAME1 is Monday, which makes + 6 Sunday.
        m_items.emplace(LOCALE_S1159, "AM");
        m_items.emplace(LOCALE_S2359, "PM");
        m_items.emplace(LOCALE_SABBREVDAYNAME1 + 6, "Sun");
    }
    BOOL GetInfo(LCID, LCTYPE lcType, CString& value) override
    {
        const auto found = m_items.find(lcType);
        if (found == m_items.end())
            return FALSE;
        value = found->second;
        return TRUE;
    }
    BOOL FormatNumber(LCID, DWORD, LPCSTR, const NUMBERFMTA*, CString&) override { return FALSE; }
    void Set(LCTYPE item, const CString& value) { m_items[item] = value; }

private:
    std::map<LCTYPE, CString> m_items;
};

std::map<LCTYPE, CString> EnUs()
{
    return {{LOCALE_SSHORTDATE, "M/d/yyyy"},
            {LOCALE_SDATE, "/"},
            {LOCALE_STIMEFORMAT, "h:mm:ss tt"},
            {LOCALE_STIME, ":"}};
}

struct FormatCase
{
    const char* shortDate;
    const char* dateSeparator;
    const char* timeFormat;
    const char* monthDay;
    // 0 is month-day-year, 1 month-year-day, 2 day-month-year, 3 day-year-month, 4 year-month-day,
    // 5 year-day-month.
    int dateOrder;
    int yearDigits;
    const char* timeNoMarker;
    // Ranks the fields by position: 0 is hour-minute-second, 2 minute-hour-second, 3
    // minute-second-hour, 4 second-hour-minute, 5 second-minute-hour. H:mm gives 4 because its
    // absent seconds, at -1, sort ahead of the hour.
    int timeOrder;
};

} // namespace

TEST(DateTimeFormatHelper, MissingValuesTakeTheFallbacks)
{
    CItemLocale locale({});
    // The locale is declared first so that it outlives the scope, which holds its address.
    CLocaleInfoScope scope(&locale);
    CDateTimeFormatHelper helper;
    // Reading a format doesn't load it: the initial M/d/yyyy differs from the MM/dd/yy that a load
    // sets for a missing item.
    EXPECT_EQ(helper.GetShortDateFormat(), "M/d/yyyy");    // before the first load
    helper.LoadLocaleFormats();
    EXPECT_EQ(helper.GetShortDateFormat(), "MM/dd/yy");
    EXPECT_EQ(helper.GetDateSeparator(), "/");
    EXPECT_EQ(helper.GetTimeSeparator(), ":");
    EXPECT_EQ(helper.GetTimeFormat(), "HH:mm:ss");
    EXPECT_EQ(helper.GetTimeFormatNoMarker(), "HH:mm:ss");
    EXPECT_EQ(helper.GetMonthDayFormat(), "MM/dd");
    EXPECT_EQ(helper.GetDateOrder(), 0);
    EXPECT_EQ(helper.GetTimeOrder(), 0);
    EXPECT_EQ(helper.GetYearDigits(), 2);
}

TEST(DateTimeFormatHelper, DerivesOrdersAndReducedFormats)
{
    // dd-MMM-yy expects the numeric MM-dd although its day comes first and its date order stays 2.
    const FormatCase cases[] = {
        {"M/d/yyyy", "/", "h:mm:ss tt", "M/d", 0, 4, "h:mm:ss", 0},
        {"dd.MM.yyyy", ".", "HH:mm:ss", "dd.MM", 2, 4, "HH:mm:ss", 0},
        {"yyyy-MM-dd", "-", "tt h:mm:ss", "MM-dd", 4, 4, "h:mm:ss", 0},
        {"dd-MMM-yy", "-", "H:mm", "MM-dd", 2, 2, "H:mm", 4},    // no "s": position -1
        {"M/yyyy/d", "/", "ss:mm:HH", "M/d", 1, 4, "ss:mm:HH", 5},
        {"d/yyyy/M", "/", "mm:ss:HH", "d/M", 3, 4, "mm:ss:HH", 3},
        {"yyyy/d/M", "/", "mm:HH:ss", "d/M", 5, 4, "mm:HH:ss", 2},
        {"  M/d/yy  ", "/", "ss:HH:mm", "M/d", 0, 2, "ss:HH:mm", 4},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.shortDate);
        CItemLocale locale({{LOCALE_SSHORTDATE, c.shortDate},
                            {LOCALE_SDATE, c.dateSeparator},
                            {LOCALE_STIMEFORMAT, c.timeFormat}});
        CLocaleInfoScope scope(&locale);
        CDateTimeFormatHelper helper;
        helper.LoadLocaleFormats();
        EXPECT_EQ(helper.GetMonthDayFormat(), c.monthDay);
        EXPECT_EQ(helper.GetDateOrder(), c.dateOrder);
        EXPECT_EQ(helper.GetYearDigits(), c.yearDigits);
        EXPECT_EQ(helper.GetTimeFormatNoMarker(), c.timeNoMarker);
        EXPECT_EQ(helper.GetTimeOrder(), c.timeOrder);
    }
}

TEST(DateTimeFormatHelper, FormatsThroughTheLocale)
{
    CItemLocale locale(EnUs());
    CLocaleInfoScope scope(&locale);
    CDateTimeFormatHelper helper;
    const COleDateTime when(2020, 3, 1, 14, 5, 9);
    CString text;
    helper.FormatDate(when, text);
    EXPECT_EQ(text, "3/1/2020");
    helper.FormatTime(when, text);
    EXPECT_EQ(text, "2:05:09 PM");
    helper.FormatDateTime(when, text, FALSE);
    EXPECT_EQ(text, "3/1/2020  2:05:09 PM");
    helper.FormatDateTime(when, text, TRUE);
    EXPECT_EQ(text, "      3/1/2020       2:05:09 PM");
    // No year is passed, so 29 February has to be accepted as it is.
    helper.FormatMonthDay(2, 29, text);
    EXPECT_EQ(text, "2/29");
    helper.FormatWeekdayMonthDay(when, text);
    EXPECT_EQ(text, "Sun 3/1");
    // Hour 24 is past the range of a clock time and is expected as plain 24:00, without the marker
    // that 14:05 gets.
    helper.FormatHourMinute(24, 0, text);
    EXPECT_EQ(text, "24:00");
    helper.FormatHourMinute(14, 5, text);
    EXPECT_EQ(text, "2:05 PM");
    helper.FormatHourMinuteDigits(7, 5, text);
    EXPECT_EQ(text, "07:05");
}

TEST(DateTimeFormatHelper, MinuteFirstLocalesPutMinutesFirstInDigits)
{
    CItemLocale locale({{LOCALE_STIMEFORMAT, "mm.HH"}, {LOCALE_STIME, "."}});
    CLocaleInfoScope scope(&locale);
    CDateTimeFormatHelper helper;
    CString text;
    // Nothing has been loaded explicitly, so this call must load the locale itself to find the
    // minute-first order and the dot.
    helper.FormatHourMinuteDigits(7, 5, text);
    EXPECT_EQ(text, "05.07");
}

TEST(DateTimeFormatHelper, LoadsOnceUnlessForcedAndCopiesCarryTheFormats)
{
    CItemLocale locale(EnUs());
    CLocaleInfoScope scope(&locale);
    CDateTimeFormatHelper helper;
    helper.LoadLocaleFormats();
    locale.Set(LOCALE_SSHORTDATE, "dd.MM.yyyy");
    helper.LoadLocaleFormats();
    EXPECT_EQ(helper.GetShortDateFormat(), "M/d/yyyy");
    const CDateTimeFormatHelper copy(helper);
    helper.LoadLocaleFormats(TRUE);
    EXPECT_EQ(helper.GetShortDateFormat(), "dd.MM.yyyy");
    EXPECT_EQ(helper.GetDateOrder(), 2);
    CDateTimeFormatHelper assigned;
    // Assignment must carry the loaded state as well as the formats. If it didn't, FormatDate
    // would load the changed locale and give 25.12.2020.
    assigned = copy;
    CString text;
    assigned.FormatDate(COleDateTime(2020, 12, 25, 0, 0, 0), text);    // no reload
    EXPECT_EQ(text, "12/25/2020");
}

TEST(DateTimeFormatHelper, RemoveFormatFieldTakesTheAdjacentSeparator)
{
    struct Case { const char* format; const char* separator; const char* expected; };
    const Case cases[] = {
        {"yyyy/MM/dd", "/", "MM/dd"},     // separator after the field
        {"MM/dd/yy", "/", "MM/dd"},       // separator before it
        {"MMdd yy", "/", "MMdd "},        // neither: the field alone
        {"MM/dd", "/", "MM/dd"},          // no field
        {"MM/dd/YY", "/", "MM/dd"},       // the second letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CString format = c.format;
        // The string is edited in place, and at most one separator goes with the field: MM/dd/yy
        // loses the slash before yy but keeps the one between MM and dd.
        CDateTimeFormatHelper::RemoveFormatField('y', 'Y', c.separator, format);
        EXPECT_EQ(format, c.expected);
    }
}
