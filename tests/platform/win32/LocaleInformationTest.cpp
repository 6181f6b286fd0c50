/*
 * Checks the United States English locale data, the number formatting built on it and the
 * installing of the service behind both. The fixture puts its own CLocaleInformation behind the
 * global functions, so GetLocaleInfoA and GetNumberFormatA answer from m_locale and a SetInfo in a
 * test changes what they give. Info and Number turn a failed call into a marker text, which lets
 * one table hold good and failing rows. The last test stands outside the fixture because it must
 * decide itself whether a service is in place.
 */
#include "platform/win32/LocaleInformation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A result of 0 or less becomes "?", so a refused item cannot pass for an empty one.
CString Info(LCTYPE item)
{
    char buffer[80] = {};
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, item, buffer, sizeof buffer) > 0 ? CString(buffer)
                                                                               : CString("?");
}

// With a null format the locale's own items decide decimals, separators and grouping; a given
// format takes their place.
CString Number(const char* value, const NUMBERFMTA* format = nullptr)
{
    char buffer[64] = {};
    return GetNumberFormatA(LOCALE_USER_DEFAULT, 0, value, format, buffer, sizeof buffer) > 0
               ? CString(buffer)
               : CString("<fails>");
}

class LocaleInformationTest : public testing::Test
{
protected:
    // Must stay above m_scope: members are destroyed in reverse order, so the scope goes before
    // the service it points to.
    CLocaleInformation m_locale;
    CLocaleInfoScope m_scope{&m_locale};
};

} // namespace

TEST_F(LocaleInformationTest, AnswersUnitedStatesEnglish)
{
    struct Case { const char* name; LCTYPE item; const char* value; };
    // Day items count from Monday, so LOCALE_SDAYNAME1 + 6 is Sunday; month items count from
    // January, so + 11 is December.
    const Case cases[] = {
        {"ShortDate", LOCALE_SSHORTDATE, "M/d/yyyy"},
        {"LongDate", LOCALE_SLONGDATE, "dddd, MMMM d, yyyy"},
        {"TimeFormat", LOCALE_STIMEFORMAT, "h:mm:ss tt"},
        {"DateSeparator", LOCALE_SDATE, "/"},
        {"TimeSeparator", LOCALE_STIME, ":"},
        {"Morning", LOCALE_S1159, "AM"},
        {"Afternoon", LOCALE_S2359, "PM"},
        {"Currency", LOCALE_SCURRENCY, "$"},
        {"Decimal", LOCALE_SDECIMAL, "."},
        {"Thousand", LOCALE_STHOUSAND, ","},
        {"FirstDayName", LOCALE_SDAYNAME1, "Monday"},
        {"LastDayName", LOCALE_SDAYNAME1 + 6, "Sunday"},
        {"SundayAbbreviated", LOCALE_SABBREVDAYNAME1 + 6, "Sun"},
        {"December", LOCALE_SMONTHNAME1 + 11, "December"},
        {"JanuaryAbbreviated", LOCALE_SABBREVMONTHNAME1, "Jan"},
        {"NoUserOverride", LOCALE_SDATE | LOCALE_NOUSEROVERRIDE, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Info(c.item), c.value);
    }
}

TEST_F(LocaleInformationTest, RefusesUnknownLocalesAndItems)
{
    CString value;
    EXPECT_TRUE(m_locale.GetInfo(0x0409, LOCALE_SDATE, value));
    EXPECT_TRUE(m_locale.GetInfo(LOCALE_SYSTEM_DEFAULT, LOCALE_SDATE, value));
    EXPECT_FALSE(m_locale.GetInfo(0x0407, LOCALE_SDATE, value));    // German
    EXPECT_FALSE(m_locale.GetInfo(LOCALE_USER_DEFAULT, 0x7777, value));
    EXPECT_EQ(Info(0x7777), "?");
}

TEST_F(LocaleInformationTest, FormatsNumbersInTheLocaleForm)
{
    // Rounding through a double would break the 1.005 row: its nearest binary value lies just
    // under the half and would give 1.00.
    struct Case { const char* name; const char* value; const char* text; };
    // Two decimals rounded half away from zero on the digits themselves, a leading zero,
    // groups of three, the sign in front.
    const Case cases[] = {
        {"Grouped", "1234567.891", "1,234,567.89"},
        {"Padded", "123", "123.00"},
        {"OneGroup", "1000", "1,000.00"},
        {"LeadingZeros", "0001234", "1,234.00"},
        {"LeadingZeroAdded", ".5", "0.50"},
        {"Negative", "-1.1", "-1.10"},
        {"HalfRoundsUp", "1.005", "1.01"},
        {"BelowHalf", "1.004", "1.00"},
        {"CarryIntoWhole", "9.995", "10.00"},
        {"CarryIntoNewGroup", "999.999", "1,000.00"},
        {"NegativeRoundsToZero", "-0.001", "0.00"},
        {"TrailingPoint", "7.", "7.00"},
        {"Empty", "", "<fails>"},
        {"SignAlone", "-", "<fails>"},
        {"PointAlone", ".", "<fails>"},
        {"Exponent", "1e+20", "<fails>"},
        {"TwoPoints", "1.2.3", "<fails>"},
        {"LeadingBlank", " 1", "<fails>"},
        {"PlusSign", "+1", "<fails>"},
        {"Grouping", "1,000", "<fails>"},
        {"Infinity", "inf", "<fails>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Number(c.value), c.text);
    }
}

TEST_F(LocaleInformationTest, FormatsNumbersInAGivenForm)
{
    // NUMBERFMTA holds pointers to writable characters, so the separators are arrays and not
    // literals.
    char comma[] = ",";
    char point[] = ".";
    struct Case
    {
        const char* name;
        NUMBERFMTA format;
        const char* value;
        const char* text;
    };
    // The fields run: decimals, leading zero, grouping, decimal separator, thousands separator,
    // negative order. In the first row -1234.5 rounds to 1235, the point splits off three digits
    // and order 0 adds the parentheses. Grouping 32 means one group of three, then twos: 12345678
    // becomes 1,23,45,678.
    const Case cases[] = {
        {"ParenthesesNoDecimals", {0, 1, 3, comma, point, 0}, "-1234.5", "(1.235)"},
        {"NoLeadingZero", {2, 0, 3, comma, point, 1}, "0.25", ",25"},
        {"NoGrouping", {1, 1, 0, comma, point, 1}, "1234567", "1234567,0"},
        {"IndianGrouping", {0, 1, 32, point, comma, 1}, "12345678", "1,23,45,678"},
        {"SignSpace", {1, 1, 3, point, comma, 2}, "-1.1", "- 1.1"},
        {"SignAfter", {1, 1, 3, point, comma, 3}, "-1.1", "1.1-"},
        {"SignAfterSpace", {1, 1, 3, point, comma, 4}, "-1.1", "1.1 -"},
        {"BadNegativeOrder", {1, 1, 3, point, comma, 5}, "-1.1", "<fails>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Number(c.value, &c.format), c.text);
    }
}

TEST_F(LocaleInformationTest, ChangedItemsChangeTheNumberForm)
{
    m_locale.SetInfo(LOCALE_SDECIMAL, ",");
    m_locale.SetInfo(LOCALE_STHOUSAND, ".");
    m_locale.SetInfo(LOCALE_IDIGITS, "3");
    // The input is written with a point whatever the locale's decimal separator is; only the
    // output follows the changed items.
    EXPECT_EQ(Number("1234.5"), "1.234,500");
    EXPECT_EQ(Info(LOCALE_SDECIMAL), ",");
}

// 4294967298 is 2^32 + 2: cut to 32 bits it would pass as two decimals.
TEST_F(LocaleInformationTest, NumericItemPast32BitsIsRefused)
{
    m_locale.SetInfo(LOCALE_IDIGITS, "4294967298");
    EXPECT_EQ(Number("1.5"), "<fails>");
}

TEST(LocaleInformationInstall, InstallsOnlyWhenNoServiceIsThere)
{
    {
        // A null service empties the place, so the install below has something to fill.
        CLocaleInfoScope none(nullptr);
        InstallLocaleInformation();
        ASSERT_NE(dynamic_cast<CLocaleInformation*>(GetLocaleInfoService()), nullptr);
        EXPECT_EQ(Info(LOCALE_SSHORTDATE), "M/d/yyyy");
    }
    CLocaleInformation own;
    own.SetInfo(LOCALE_SSHORTDATE, "d.M.yyyy");
    CLocaleInfoScope scope(&own);
    // With a service in place this must change nothing: the pointer and the altered date form both
    // survive.
    InstallLocaleInformation();
    EXPECT_EQ(GetLocaleInfoService(), &own);
    EXPECT_EQ(Info(LOCALE_SSHORTDATE), "d.M.yyyy");
}
