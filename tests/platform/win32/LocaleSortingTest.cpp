/*
 * Checks the locale-dependent text functions: comparing with CompareString, case mapping with
 * LCMapString and reading numbers with VarR8FromStr. All three depend on the installed locale
 * service, which the shared fixture supplies, and fail when a null scope takes it away. The tables
 * pair inputs with expected results. The failure tests also pin how the reason is told: the first
 * two functions return 0 and set the last error, while VarR8FromStr returns it as an HRESULT.
 */
#include "platform/core/LastError.h"
#include "platform/core/OleVariant.h"
#include "platform/win32/LocaleInformation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr LCID kGerman = 0x0407;    // a locale the service does not answer

// The aliases below give each function its own suite name over this one fixture. Each test gets a
// fresh service, so separators changed in one test do not reach the next.
class LocaleSortingTest : public testing::Test
{
protected:
    // Built before m_scope and destroyed after it, so the scope does not outlive the service it
    // points to.
    CLocaleInformation m_locale;
    CLocaleInfoScope m_scope{&m_locale};
};

using CompareStringTest = LocaleSortingTest;
using VarR8FromStrTest = LocaleSortingTest;
using LCMapStringTest = LocaleSortingTest;

struct CompareCase
{
    const char* left;
    const char* right;
    DWORD flags;
    // The answer for left against right; the test derives the swapped answer from it.
    int expected;
};

// Collation, not byte order: byte order puts "Banana" before "apple", "A" before "a", "9" after
// "10" and "résumé" after "resumf". Case decides only after letters and accents.
const CompareCase kCompareCases[] = {
    {"apple", "Banana", 0, CSTR_LESS_THAN},
    {"a", "A", 0, CSTR_LESS_THAN},
    {"a", "A", NORM_IGNORECASE, CSTR_EQUAL},
    {"a", "A", NORM_IGNORECASE | SORT_STRINGSORT, CSTR_EQUAL},
    {"résumé", "resume", NORM_IGNORECASE, CSTR_GREATER_THAN},
    {"résumé", "resumf", SORT_STRINGSORT, CSTR_LESS_THAN},
    {"Resume", "résumé", 0, CSTR_LESS_THAN},    // the accent outweighs the case
    {"10", "9", 0, CSTR_LESS_THAN},
    {"10", "9", SORT_STRINGSORT, CSTR_LESS_THAN},
    {"same", "same", SORT_STRINGSORT, CSTR_EQUAL},
    {"", "a", 0, CSTR_LESS_THAN},
    // A hyphen counts as a symbol in a string sort and almost not at all in a word sort.
    {"co-op", "coon", SORT_STRINGSORT, CSTR_LESS_THAN},
    {"co-op", "coon", 0, CSTR_GREATER_THAN},
};

TEST_F(CompareStringTest, OrdersByTheLocalesCollation)
{
    // The three answers are 1, 2 and 3, so 4 - expected turns less into greater and leaves equal
    // as it is. A length of -1 marks a zero-terminated string.
    for (const CompareCase& c : kCompareCases) {
        SCOPED_TRACE(testing::Message() << '"' << c.left << "\" vs \"" << c.right
                                        << "\" flags 0x" << std::hex << c.flags);
        EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, c.flags, c.left, -1, c.right, -1),
                  c.expected);
        // Swapped, the answer mirrors.
        EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, c.flags, c.right, -1, c.left, -1),
                  4 - c.expected);
    }
}

TEST_F(CompareStringTest, CountsBytesWhenGivenALength)
{
    // Only "abc" of "abcX" is compared, hence equal. In the next call "abd" is cut to "ab", which
    // sorts before "abc"; read whole, it would sort after it and the answer would be the opposite.
    EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, 0, "abcX", 3, "abc", -1), CSTR_EQUAL);
    EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, 0, "abc", -1, "abd", 2), CSTR_GREATER_THAN);
}

TEST_F(CompareStringTest, FailsWithTheReason)
{
    struct Case
    {
        const char* name;
        LCID lcid;
        DWORD flags;
        const char* left;
        DWORD error;
    };
    const Case cases[] = {
        {"NullString", LOCALE_USER_DEFAULT, 0, nullptr, ERROR_INVALID_PARAMETER},
        {"UnknownLocale", kGerman, 0, "a", ERROR_INVALID_PARAMETER},
        {"UnsupportedFlag", LOCALE_USER_DEFAULT, 0x2 /* NORM_IGNORENONSPACE */, "a",
         ERROR_INVALID_FLAGS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Neighbouring rows expect the same error, so without this reset a code left by the row
        // before could pass for this one's.
        SetLastError(0);
        EXPECT_EQ(CompareString(c.lcid, c.flags, c.left, -1, "a", -1), 0);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // Hides the fixture's service for the rest of the test, so this check has to come last.
    CLocaleInfoScope none(nullptr);
    EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, 0, "a", -1, "a", -1), 0) << "no service";
}

// Full case mapping, not byte by byte: an accented letter changes its second byte and "ß"
// grows to two letters; ASCII keeps its plain mapping.
TEST_F(LCMapStringTest, MapsTheCaseOfTheWholeText)
{
    struct Case
    {
        const char* source;
        DWORD flags;
        const char* expected;
    };
    // The texts are UTF-8 bytes: é is C3 A9 and É is C3 89. The literal with "ß" is split before
    // its "e" because a hex escape would otherwise take that letter as another digit.
    const Case cases[] = {
        {"\xC3\xA9t\xC3\xA9", LCMAP_UPPERCASE, "\xC3\x89T\xC3\x89"},
        {"Stra\xC3\x9F" "e", LCMAP_UPPERCASE, "STRASSE"},
        {"abc XYZ 1-2_3!", LCMAP_UPPERCASE, "ABC XYZ 1-2_3!"},
        {"i", LCMAP_UPPERCASE, "I"},    // no dotted capital: United States English
        {"\xC3\x89T\xC3\x89 ABC", LCMAP_LOWERCASE, "\xC3\xA9t\xC3\xA9 abc"},
        {"", LCMAP_UPPERCASE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        char out[64] = {};
        // With no buffer the call only tells the size needed. The source is zero-terminated, so
        // the terminator counts: "Straße" becomes the seven letters of STRASSE and needs 8 bytes.
        const int needed = LCMapString(LOCALE_USER_DEFAULT, c.flags, c.source, -1, nullptr, 0);
        ASSERT_EQ(needed, static_cast<int>(std::strlen(c.expected)) + 1);
        ASSERT_EQ(LCMapString(LOCALE_USER_DEFAULT, c.flags, c.source, -1, out, sizeof out),
                  needed);
        EXPECT_STREQ(out, c.expected);
    }
}

TEST_F(LCMapStringTest, CountedSourceWritesNoTerminatorAndFailsWithTheReason)
{
    // Filled with hyphens so that a byte written past the result shows: two characters are mapped,
    // and the third must still be a hyphen, not a zero.
    char out[8] = {'-', '-', '-', '-', '-', '-', '-', '-'};
    EXPECT_EQ(LCMapString(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, "abcd", 2, out, 8), 2);
    EXPECT_EQ(std::string(out, 3), "AB-");

    struct Case
    {
        const char* name;
        LCID lcid;
        DWORD flags;
        const char* source;
        int destSize;
        DWORD error;
    };
    // Exactly one of the two case flags must be given: both together and neither are refused with
    // the same error.
    const Case cases[] = {
        {"NullString", LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, nullptr, 8, ERROR_INVALID_PARAMETER},
        {"UnknownLocale", kGerman, LCMAP_UPPERCASE, "a", 8, ERROR_INVALID_PARAMETER},
        {"BothCases", LOCALE_USER_DEFAULT, LCMAP_UPPERCASE | LCMAP_LOWERCASE, "a", 8,
         ERROR_INVALID_FLAGS},
        {"NoCase", LOCALE_USER_DEFAULT, 0, "a", 8, ERROR_INVALID_FLAGS},
        // "ß" needs three bytes with its terminator once upper-cased.
        {"TooSmall", LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, "\xC3\x9F", 2,
         ERROR_INSUFFICIENT_BUFFER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        // The source is zero-terminated here, so its terminator needs room in destSize too.
        EXPECT_EQ(LCMapString(c.lcid, c.flags, c.source, -1, out, c.destSize), 0);
        EXPECT_EQ(GetLastError(), c.error);
    }
    CLocaleInfoScope none(nullptr);
    EXPECT_EQ(LCMapString(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, "a", -1, out, 8), 0)
        << "no service";
}

struct NumberCase
{
    const char* text;
    HRESULT result;
    double value;    // when S_OK
};

// Blanks may surround a number but not split it, and the whole text must be used up, so "12abc"
// and "1e" are refused. A well-formed number too large for a double is an overflow, not a type
// mismatch.
const NumberCase kNumberCases[] = {
    {"1,234.5", S_OK, 1234.5},
    {"1,234,567", S_OK, 1234567.0},
    {" -2.5 ", S_OK, -2.5},
    {"\t+7\n", S_OK, 7.0},
    {"1e3", S_OK, 1000.0},
    {"2.5E-1", S_OK, 0.25},
    {".5", S_OK, 0.5},
    {"5.", S_OK, 5.0},
    {"1.5.2", DISP_E_TYPEMISMATCH, 0},
    {"", DISP_E_TYPEMISMATCH, 0},
    {"   ", DISP_E_TYPEMISMATCH, 0},
    {"-", DISP_E_TYPEMISMATCH, 0},
    {"12abc", DISP_E_TYPEMISMATCH, 0},
    {"1e", DISP_E_TYPEMISMATCH, 0},
    {",5", DISP_E_TYPEMISMATCH, 0},     // a thousands separator stands between digits
    {"1,", DISP_E_TYPEMISMATCH, 0},
    {"1 2", DISP_E_TYPEMISMATCH, 0},
    {"1e999", DISP_E_OVERFLOW, 0},
    {"-1e999", DISP_E_OVERFLOW, 0},
};

TEST_F(VarR8FromStrTest, ReadsTheLocalesNumberForm)
{
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        // No item is overridden in this test, so asking for the locale's plain values must give
        // the same results as asking without the flag.
        for (const ULONG flags : {ULONG{0}, ULONG{LOCALE_NOUSEROVERRIDE}}) {
            // No row expects -99, so a write to the output on failure would show.
            double value = -99.0;
            EXPECT_EQ(VarR8FromStr(c.text, LOCALE_USER_DEFAULT, flags, &value), c.result);
            // A refused text leaves the output alone.
            EXPECT_DOUBLE_EQ(value, c.result == S_OK ? c.value : -99.0);
        }
    }
}

TEST_F(VarR8FromStrTest, TakesTheSeparatorsFromTheLocaleService)
{
    m_locale.SetInfo(LOCALE_SDECIMAL, ",");
    m_locale.SetInfo(LOCALE_STHOUSAND, ".");
    // The separators have changed places. "1.5" reads as 15 because the point is now dropped
    // between digits, even though fewer than three digits follow it; "1,5,2" fails for its second
    // decimal separator.
    const NumberCase cases[] = {
        {"1.234,5", S_OK, 1234.5},
        {"2,5e1", S_OK, 25.0},
        {"1,5,2", DISP_E_TYPEMISMATCH, 0},
        {"1.5", S_OK, 15.0},    // a thousands separator between digits
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        double value = -99.0;
        EXPECT_EQ(VarR8FromStr(c.text, LOCALE_USER_DEFAULT, 0, &value), c.result);
        EXPECT_DOUBLE_EQ(value, c.result == S_OK ? c.value : -99.0);
    }
}

TEST_F(VarR8FromStrTest, RefusesMissingArgumentsAndUnknownLocales)
{
    double value = 0;
    // The text "1" used below is a valid number, so each refusal can only come from the argument
    // or the service that is missing or unknown.
    EXPECT_EQ(VarR8FromStr(nullptr, LOCALE_USER_DEFAULT, 0, &value), E_INVALIDARG);
    EXPECT_EQ(VarR8FromStr("1", LOCALE_USER_DEFAULT, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(VarR8FromStr("1", kGerman, 0, &value), E_INVALIDARG);
    // Must follow the calls above: from here on no service is installed, and they would fail for
    // that reason instead of their own.
    CLocaleInfoScope none(nullptr);
    EXPECT_EQ(VarR8FromStr("1", LOCALE_USER_DEFAULT, 0, &value), E_INVALIDARG);
}

} // namespace
