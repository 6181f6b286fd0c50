/*
 * Tests the Windows-style locale calls and the number conversions that must ignore the user's
 * locale. The calls get their data from an ILocaleInfo service that CLocaleInfoScope puts in
 * place, so fakes with fixed answers make the results independent of the machine. The buffer rules
 * are checked the same way for locale data, numbers and dates: size 0 asks for the length, the
 * length includes the terminator, and a short buffer fails untouched. The conversion tests run
 * inside a CUserLocaleScope instead and expect the C locale's text.
 */
#include "platform/core/LocaleInfo.h"

#include "platform/core/LastError.h"

#include "tests/support/UserLocaleScope.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

namespace {

// Answers LOCALE_SDATE with "/" and formats every number as "<n>".
class CFakeLocale : public ILocaleInfo
{
public:
    BOOL GetInfo(LCID, LCTYPE lcType, CString& value) override
    {
        // Recorded before the type is judged, so a test can see exactly what reached the service,
        // including flags that should have been removed.
        lastType = lcType;
        if (lcType != LOCALE_SDATE)
            return FALSE;
        value = "/";
        return TRUE;
    }
    BOOL FormatNumber(LCID, DWORD, LPCSTR value, const NUMBERFMTA*, CString& text) override
    {
        // The angle brackets mark text that came through the service and was not merely copied
        // from the input.
        text = CString("<") + value + ">";
        return TRUE;
    }
    LCTYPE lastType = 0;
};

} // namespace

// The locale tests run again with LC_ALL naming another locale (see CMakeLists.txt): a run
// in a locale that the machine lacks would silently fall back to "C" and prove nothing. The
// locale LC_ALL names must be installed and in effect.
TEST(ProcessLocale, IsTheOneTheEnvironmentNames)
{
    // Only the runs that name a locale in LC_ALL check it: a developer's LANG may name one
    // this machine lacks, and that says nothing about our code.
    const char* wanted = std::getenv("LC_ALL");
    if (wanted == nullptr || *wanted == '\0')
        GTEST_SKIP() << "LC_ALL names no locale";
    // newlocale gives null for a locale that is not installed and does not change the one in
    // effect, so it can tell a missing locale from one that was not selected.
    const locale_t probe = ::newlocale(LC_ALL_MASK, wanted, static_cast<locale_t>(nullptr));
    ASSERT_NE(probe, static_cast<locale_t>(nullptr)) << wanted << " is not installed (make deps)";
    ::freelocale(probe);
    // QApplication selected it; the test main set numbers and times back to "C".
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), wanted);
    // Called with null, setlocale only reports the current name.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

TEST(LocaleInfoCalls, CopyWithTheWindowsBufferRules)
{
    CFakeLocale locale;
    // Declared after the fake and so destroyed before it: the scope ends while the service still
    // exists.
    CLocaleInfoScope scope(&locale);
    char buffer[8];

    // The slash and its terminator make 2; a null buffer of size 0 asks for that length.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDATE, nullptr, 0), 2);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDATE, buffer, 2), 2);
    EXPECT_STREQ(buffer, "/");
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDATE | LOCALE_NOUSEROVERRIDE, buffer,
                             sizeof buffer), 2);
    // The override flag is taken off before the service is asked, so a service can compare plain
    // types.
    EXPECT_EQ(locale.lastType, LOCALE_SDATE);

    SetLastError(0);
    // Known text in the buffer shows that the failing call wrote nothing, not even a terminator.
    // One byte is too small for the slash and its terminator.
    std::strcpy(buffer, "keep");
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDATE, buffer, 1), 0);
    EXPECT_EQ(GetLastError(), 122u);    // ERROR_INSUFFICIENT_BUFFER
    EXPECT_STREQ(buffer, "keep");
    // The fake knows no LOCALE_STIME, and its refusal comes out as 0.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, buffer, sizeof buffer), 0);

    // "<12>" is 4 characters plus the terminator, so 5 is needed and the size of 4 further down is
    // one short.
    EXPECT_EQ(GetNumberFormatA(LOCALE_USER_DEFAULT, 0, "12", nullptr, nullptr, 0), 5);
    EXPECT_EQ(GetNumberFormatA(LOCALE_USER_DEFAULT, 0, "12", nullptr, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "<12>");
    EXPECT_EQ(GetNumberFormatA(LOCALE_USER_DEFAULT, 0, "12", nullptr, buffer, 4), 0);
    EXPECT_EQ(GetLocaleInfoText(LOCALE_USER_DEFAULT, LOCALE_SDATE), "/");
}

TEST(LocaleInfoCalls, FailWithoutService)
{
    // A null service stands for a program without locale data: the calls answer 0 and the text
    // form an empty string.
    CLocaleInfoScope none(nullptr);
    char buffer[8];
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDATE, buffer, sizeof buffer), 0);
    EXPECT_EQ(GetNumberFormatA(LOCALE_USER_DEFAULT, 0, "1", nullptr, buffer, sizeof buffer), 0);
    EXPECT_EQ(GetLocaleInfoText(LOCALE_USER_DEFAULT, LOCALE_SDATE), "");
}

TEST(LocaleInfoConversions, ReadLikeStrtodInTheCLocale)
{
    CUserLocaleScope userLocale;
    struct Case { const char* name; const char* text; double value; int consumed; };
    // The consumed count includes leading blanks: " -2.5e3x" stops at the x after 7 characters. An
    // e without digits is not part of the number, so "1e" ends after 1. Under a decimal comma
    // "1,5" would be read whole, which is what this row guards against.
    const Case cases[] = {
        {"Point", "1.5", 1.5, 3},
        {"CommaEndsTheNumber", "1,5", 1.0, 1},
        {"BlanksSignExponent", " -2.5e3x", -2500.0, 7},
        {"ExponentWithoutDigits", "1e", 1.0, 1},
        {"Hexadecimal", "0x1A", 26.0, 4},
        {"Nothing", "abc", 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char* end = nullptr;
        EXPECT_EQ(StrToDoubleC(c.text, &end), c.value);
        EXPECT_EQ(end - c.text, c.consumed);
        EXPECT_EQ(AtofC(c.text), c.value);
    }
    EXPECT_EQ(AtofC(nullptr), 0.0);
}

TEST(LocaleInfoConversions, PrintLikePrintfInTheCLocale)
{
    CUserLocaleScope userLocale;
    struct Case { const char* name; char conversion; int precision; double value; const char* text; };
    const double inf = std::numeric_limits<double>::infinity();
    // 2.5 and 3.5 are exact in binary and thus true ties, which go to the even neighbour: 2 and 4.
    // In the general form a precision of 0 counts as 1, and 15 has the exponent 1, which is not
    // below that precision, so it turns scientific: 1.5e+01 rounds to 2e+01. 0.0001234 has the
    // exponent -4, the smallest that still prints without one.
    const Case cases[] = {
        {"Fixed", 'f', 2, 1234.5, "1234.50"},
        {"FixedNoPlacesHalfToEven", 'f', 0, 2.5, "2"},
        {"FixedNoPlacesUp", 'f', 0, 3.5, "4"},
        {"FixedHuge", 'f', 0, 1e20, "100000000000000000000"},
        {"Scientific", 'e', 2, 1234.5, "1.23e+03"},
        {"ScientificNoPlaces", 'e', 0, 5.0, "5e+00"},
        {"ScientificSmall", 'e', 1, -0.0001220703125, "-1.2e-04"},    // -2^-13
        {"General", 'g', 3, 0.0001234, "0.000123"},
        {"GeneralZeroPrecisionIsOne", 'g', 0, 15.0, "2e+01"},
        {"GeneralExponent", 'g', 14, 1e20, "1e+20"},
        {"GeneralTrims", 'g', 14, 0.1, "0.1"},
        {"Infinity", 'f', 2, -inf, "-inf"},
        {"NotANumber", 'g', 6, std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatDoubleC(c.conversion, c.precision, c.value), c.text);
    }
}

namespace {

// The en-US pictures and designators, nothing else.
class CFakeDateLocale : public ILocaleInfo
{
public:
    BOOL GetInfo(LCID, LCTYPE lcType, CString& value) override
    {
        switch (lcType) {
        case LOCALE_SSHORTDATE: value = "M/d/yyyy"; return TRUE;
        case LOCALE_STIMEFORMAT: value = "h:mm:ss tt"; return TRUE;
        case LOCALE_S1159: value = "AM"; return TRUE;
        case LOCALE_S2359: value = "PM"; return TRUE;
        // Day name 1 is Monday, so this is Friday, the weekday of the date used below.
        case LOCALE_SABBREVDAYNAME1 + 4: value = "Fri"; return TRUE;
        default: return FALSE;
        }
    }
    BOOL FormatNumber(LCID, DWORD, LPCSTR, const NUMBERFMTA*, CString&) override { return FALSE; }
};

SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour, int minute, int second)
{
    // The weekday stays 0, which means Sunday. A formatter that trusted the field would print the
    // wrong day, so the "Fri" expected below shows that it is worked out from the date. Values out
    // of range pass through unchecked, as the failure rows need.
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    return st;
}

struct TimeFormatCase
{
    DWORD flags;
    const char* picture;    // nullptr: the locale's time format
    int hour, minute, second;
    const char* expected;
};

} // namespace

TEST(LocaleInfoDateTimeCalls, FormatTimesUnderTheFlags)
{
    CFakeDateLocale locale;
    CLocaleInfoScope scope(&locale);
    // Dropping a part also drops its separator: the colon before the seconds, the blank next to
    // the marker. Forcing 24 hours changes the hour only, so PM stays. Hour 0 is 12 on the 12-hour
    // clock.
    const TimeFormatCase cases[] = {
        {0, nullptr, 14, 5, 9, "2:05:09 PM"},
        {TIME_NOSECONDS, nullptr, 14, 5, 9, "2:05 PM"},
        {TIME_NOSECONDS | LOCALE_NOUSEROVERRIDE, nullptr, 0, 30, 0, "12:30 AM"},
        {TIME_NOTIMEMARKER, nullptr, 14, 5, 9, "2:05:09"},
        {TIME_FORCE24HOURFORMAT, nullptr, 14, 5, 9, "14:05:09 PM"},
        {TIME_NOTIMEMARKER, "tt h:mm", 9, 0, 0, "9:00"},
        {TIME_NOSECONDS, "HH'h'mm'm'ss", 7, 8, 9, "07h08"},    // quoted text before seconds goes
        {0, "HH:mm 'ss'", 7, 8, 9, "07:08 ss"},                // quoted letters stay
    };
    for (const TimeFormatCase& c : cases) {
        SCOPED_TRACE(c.expected);
        const SYSTEMTIME st = MakeSystemTime(2020, 1, 1, c.hour, c.minute, c.second);
        char buffer[32];
        const int written = GetTimeFormatA(LOCALE_USER_DEFAULT, c.flags, &st, c.picture, buffer,
                                           sizeof buffer);
        EXPECT_EQ(written, static_cast<int>(std::strlen(c.expected)) + 1);
        EXPECT_STREQ(buffer, c.expected);
    }
}

TEST(LocaleInfoDateTimeCalls, FormatDatesAndKeepTheBufferRules)
{
    CFakeDateLocale locale;
    CLocaleInfoScope scope(&locale);
    const SYSTEMTIME st = MakeSystemTime(2021, 12, 3, 25, 99, 99);    // the time is not read
    char buffer[16];
    // "12/3/2021" is 9 characters plus the terminator, which is why a size of 9 fails below.
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, buffer, sizeof buffer), 10);
    EXPECT_STREQ(buffer, "12/3/2021");
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &st, "ddd dd.MM.yy", buffer, sizeof buffer),
              13);
    EXPECT_STREQ(buffer, "Fri 03.12.21");
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, nullptr, 0), 10);

    SetLastError(0);
    std::strcpy(buffer, "keep");
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, buffer, 9), 0);
    EXPECT_EQ(GetLastError(), 122u);    // ERROR_INSUFFICIENT_BUFFER
    EXPECT_STREQ(buffer, "keep");

    // 2021 is no leap year, so 29 February is refused along with month 13 and day 0.
    const SYSTEMTIME badDates[] = {MakeSystemTime(2021, 2, 29, 0, 0, 0),
                                   MakeSystemTime(2021, 13, 1, 0, 0, 0),
                                   MakeSystemTime(2021, 1, 0, 0, 0, 0)};
    for (const SYSTEMTIME& bad : badDates) {
        // Cleared for each row, so the code left by the previous one cannot pass for this one's.
        SetLastError(0);
        EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &bad, nullptr, buffer, sizeof buffer), 0);
        EXPECT_EQ(GetLastError(), 87u);    // ERROR_INVALID_PARAMETER
    }
    // Each row breaks one field by the first value past its range.
    const SYSTEMTIME badTimes[] = {MakeSystemTime(2021, 1, 1, 24, 0, 0),
                                   MakeSystemTime(2021, 1, 1, 0, 60, 0),
                                   MakeSystemTime(2021, 1, 1, 0, 0, 60)};
    for (const SYSTEMTIME& bad : badTimes) {
        SetLastError(0);
        EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &bad, nullptr, buffer, sizeof buffer), 0);
        EXPECT_EQ(GetLastError(), 87u);
    }
    // A time on an impossible date is still a time.
    const SYSTEMTIME timeOnly = MakeSystemTime(0, 0, 0, 8, 0, 0);
    // The mirror of the date call that accepted hour 25: each call checks only the half it prints.
    EXPECT_GT(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &timeOnly, nullptr, buffer, sizeof buffer),
              0);
    EXPECT_STREQ(buffer, "8:00:00 AM");
}
