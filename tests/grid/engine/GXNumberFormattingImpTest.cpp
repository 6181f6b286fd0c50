/*
 * Tests reading numbers from text and showing them by numeric format code, with the implementation
 * that is installed in the application data. Parsing goes through the drawing object and yields a
 * value, a format code and a number of places. Formatting is tested directly with a code and a
 * value, and also through a style, whose include bits and value type decide whether a text is
 * formatted at all. Both directions take their separators from the application data, which some
 * tests change after the install. Two fixtures leave the slot empty at first, to show what the
 * drawing object does without the feature.
 */
#include "grid/engine/GXNumberFormattingImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/engine/AppDataScope.h"
#include "tests/grid/engine/UserLocaleTest.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <limits>
#include <string>

using grid_test::CAppDataScope;
using grid_test::CUserLocaleScope;

// These suites run in the environment's locale (the German run proves they ignore it).
class NumberFormattingInstall : public grid_test::CUserLocaleTest {};
// Nothing is installed for this suite, so the drawing object's own fallback is what gets tested.
class NumberFormattingAbsent : public grid_test::CUserLocaleTest {};

namespace {

using case_print::PrintTo;

// Installs the feature before each test; the two scopes are members, so they are already in place
// when SetUp runs.
class NumberFormattingTest : public testing::Test
{
protected:
    void SetUp() override { GXInstallNumberFormattingImp(); }

    CAppDataScope m_appData;
    CUserLocaleScope m_userLocale;
};

struct ParseCase
{
    const char* name;
    // A std::string and not a literal, because some rows are put together from repeated groups or
    // long runs of zeros.
    std::string text;
    bool ok;
    // For a refused text the value, format and places are filled with 0 and not compared.
    double value;
    unsigned format;
    unsigned places;
};

// Builds texts at the limits: "1" with Repeat(",000", 19) has 19 separators and 57 zeros, so it
// reads as 1e57, while 20 separators are refused.
std::string Repeat(const char* piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Format 1 when an exponent was typed (places: digits before it less one), else 4 with '$',
// 5 with thousands separators or parentheses, 2 otherwise (places: the decimals, at most 15).
// A thousands separator must stand a multiple of four characters from the decimal separator,
// else the ')', else the exponent, else the end of the number.
const ParseCase kParseCases[] = {
    {"ParenthesesGrouped", "(1,234.50)", true, -1234.5, 5, 2},
    {"GroupOfTwo", "12,34", false, 0, 0, 0},
    {"Currency", "$12", true, 12, 4, 0},
    {"CurrencyGroupedDecimals", "$1,234,567.891", true, 1234567.891, 4, 3},
    {"CurrencyInParentheses", "($12.5)", true, -12.5, 4, 1},
    {"Exponent", "1.5e3", true, 1500, 1, 1},
    {"NegativeExponent", "12E-3", true, 0.012, 1, 1},
    {"GroupedWithExponent", "1,234.5e2", true, 123450, 1, 4},
    {"Negative", "-7", true, -7, 2, 0},
    {"Plus", "+5", true, 5, 2, 0},
    {"SignInParentheses", "(-7)", false, 0, 0, 0},
    {"ExponentInParentheses", "(1e3)", false, 0, 0, 0},
    {"Parentheses", "(12)", true, -12, 5, 0},
    {"LeadingAndTrailingBlanks", "  12   ", true, 12, 2, 0},
    {"BlankInside", "12 3", false, 0, 0, 0},
    {"CloseWithoutOpen", "12)", false, 0, 0, 0},
    {"OpenWithoutClose", "(12", false, 0, 0, 0},
    {"BlankAfterClose", "(12) ", false, 0, 0, 0},
    {"Grouped", "1,234", true, 1234, 5, 0},
    {"GroupedTrailingBlanks", "1,234  ", true, 1234, 5, 0},
    {"GroupOfFour", "1,2345", false, 0, 0, 0},
    {"TwoGroups", "1,000,000", true, 1000000, 5, 0},
    {"GroupOfTwoInside", "1,00,000", false, 0, 0, 0},
    {"NineteenSeparators", "1" + Repeat(",000", 19), true, 1e57, 5, 0},
    {"TwentySeparators", "1" + Repeat(",000", 20), false, 0, 0, 0},
    {"DecimalsCappedAt15", "1.23456789012345678", true, 1.23456789012345678, 2, 15},
    {"DigitsCappedAt16", "1.234567890123456789e2", true, 123.4567890123456789, 1, 15},
    {"Digits257", "1" + std::string(256, '0'), true, 1e256, 2, 0},
    {"Digits258", "1" + std::string(257, '0'), false, 0, 0, 0},
    {"TwoDecimalSeparators", "1.2.3", false, 0, 0, 0},
    {"TwoExponents", "1e2e3", false, 0, 0, 0},
    {"ExponentWithoutDigits", "1e", false, 0, 0, 0},
    {"Letters", "12a", false, 0, 0, 0},
    {"Empty", "", false, 0, 0, 0},
    {"Blanks", "   ", false, 0, 0, 0},
    {"PointAlone", ".", false, 0, 0, 0},
    {"SignAlone", "-", false, 0, 0, 0},
    {"Infinity", "inf", false, 0, 0, 0},
};

class NumberFormattingParse : public NumberFormattingTest,
                              public testing::WithParamInterface<ParseCase> {};

} // namespace

// In "1,234" the separator stands four characters from the end and is accepted; in "12,34" it
// stands three away and the text is refused. "(1,234.50)" is negated by its parentheses and gives
// format 5 with 2 places. "1,234.5e2" has five digits before the exponent, so format 1 gets 5 - 1
// = 4 places. Trailing blanks are allowed after a plain number but not after a closing
// parenthesis.
TEST_P(NumberFormattingParse, ReadsTheAcceptedForms)
{
    const ParseCase& c = GetParam();
    // These starting values occur in no row, so the checks can tell a written output from an
    // untouched one.
    double value = -99.0;
    unsigned format = 99;
    unsigned places = 99;
    EXPECT_EQ(GetDrawingAndFormatting()->ParseNumber(c.text.c_str(), value, &format, &places),
              c.ok ? TRUE : FALSE);
    if (c.ok) {
        // Allows a few units in the last place, as the table has long and very large numbers; the
        // next test asks for exact equality on ordinary decimals.
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(places, c.places);
    } else {
        // A refused text leaves every output as it was.
        EXPECT_EQ(value, -99.0);
        EXPECT_EQ(format, 99u);
        EXPECT_EQ(places, 99u);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, NumberFormattingParse, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Decimals as cells hold them read to the very double the C library reads, sign of zero
// included; signs or points out of place are refused as the library refuses them.
TEST_F(NumberFormattingTest, ParseReadsDecimalsExactlyAsTheLibrary)
{
    // "9007199254740993" is 2^53 + 1, which a double cannot hold; the nearest even choice is
    // 9007199254740992, and the parser must arrive at the same one.
    const char* const numbers[] = {
        "1249.875", "0.1", "0.3", "-0", "-0.0", "+.5", ".5", "5.", "-5.", "123456789012345",
        "12345678901234.5", "0.000000000000001", "999999999999999", "9999999999999999",
        "9007199254740993", "0.1234567890123456789", "1.7976931348623157", "4.35", "2.675",
        "1000000.01", "00000000000000012.5", "(12.5)", "(0.1)",
    };
    for (const char* text : numbers) {
        SCOPED_TRACE(text);
        const bool parentheses = text[0] == '(';
        // from_chars knows neither parentheses nor a leading plus, so both are taken off first:
        // "(12.5)" has six characters, and the four from index 1 are "12.5".
        std::string plain = parentheses ? std::string(text + 1, std::strlen(text) - 2) : text;
        if (plain[0] == '+')
            plain.erase(0, 1);
        double read = 0.0;    // the library's reading, whatever the process's locale
        ASSERT_EQ(std::from_chars(plain.data(), plain.data() + plain.size(), read).ec,
                  std::errc());
        // Parentheses mean a negative number, so the sign is put back on the library's reading.
        const double expected = parentheses ? -read : read;
        double value = 99.0;
        ASSERT_TRUE(GetDrawingAndFormatting()->ParseNumber(text, value));
        EXPECT_EQ(value, expected);
        // Needed besides the comparison above, because -0.0 == 0.0 holds: "-0" has to keep its
        // sign.
        EXPECT_EQ(std::signbit(value), std::signbit(expected));
    }
    // These have a sign in the wrong place, no digit at all, a second point, or an exponent that
    // is incomplete or followed by a stray sign.
    const char* const refused[] = {"1-2", "-+1", "1+", "--1", "+", "+.", ".-5", "1.2-",
                                   "5-.", "(.)", "1.5.", "1e+", "1e-5-"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        double value = 99.0;
        EXPECT_FALSE(GetDrawingAndFormatting()->ParseNumber(text, value));
        // A refused text must not leave a partly read number behind.
        EXPECT_EQ(value, 99.0);
    }
}

TEST_F(NumberFormattingTest, ParseGivesFormatOnlyWithBothPointers)
{
    double value = 0;
    unsigned format = 99;
    // The text would give format 4, but with no pointer for the places the format is not written
    // either, and the 99 stays. The value is still read.
    ASSERT_TRUE(GetDrawingAndFormatting()->ParseNumber("$1.5", value, &format, nullptr));
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(format, 99u);
}

TEST_F(NumberFormattingTest, ParseFollowsTheApplicationSeparators)
{
    CGXAppData* appData = GXGetAppData();
    // Changed after SetUp has installed the feature, so the parser has to look the separators up
    // when it parses and not keep those it found at installation.
    appData->m_cDecimalSep[0] = ',';
    appData->m_cThousandSep[0] = '.';
    // With the two separators swapped, the point in "1.234,5" stands four characters before the
    // comma and groups correctly. In "1.5" it stands two characters from the end, so the text is
    // refused and not read as one and a half.
    struct Case { const char* name; const char* text; bool ok; double value; unsigned format; };
    const Case cases[] = {
        {"Grouped", "1.234,5", true, 1234.5, 5},
        {"DecimalComma", "0,25", true, 0.25, 2},
        {"PointIsGrouping", "1.5", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double value = 0;
        unsigned format = 0;
        unsigned places = 0;
        EXPECT_EQ(GetDrawingAndFormatting()->ParseNumber(c.text, value, &format, &places),
                  c.ok ? TRUE : FALSE);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(format, c.format);
        }
    }
}

// Before the install ParseNumber returns FALSE even for "1", and afterwards the same text is read.
// The second install must keep the first object, which the pointer comparison shows.
TEST_F(NumberFormattingInstall, FillsTheSlotOnce)
{
    CAppDataScope appData;
    double value = 0;
    EXPECT_FALSE(GetDrawingAndFormatting()->ParseNumber("1", value));
    GXInstallNumberFormattingImp();
    CGXAbstractNumberFormattingImp* first = GXGetAppData()->m_pNumberFormattingImp;
    ASSERT_NE(first, nullptr);
    GXInstallNumberFormattingImp();
    EXPECT_EQ(GXGetAppData()->m_pNumberFormattingImp, first);
    EXPECT_TRUE(GetDrawingAndFormatting()->ParseNumber("1", value));
}

namespace {

struct FormatCase
{
    const char* name;
    // Codes 0, 15 and 22 give back the text that was passed along and do not format the value.
    unsigned format;
    // The meaning depends on the code: decimals for 2, significant digits for 3, where 4 turns
    // 1234.56 into "1235" and 0 works like 1, giving "1e+03". For 24 it sets the denominator of
    // the fraction.
    unsigned places;
    // Codes 6 and 7 cut off the fraction: -255.7 gives 0xFF from its magnitude, and 1.9 gives "1".
    // A negative value for code 7 is refused before that, so -0.1 shows "?" and not "0". Code 6
    // stops at 0xFFFFFFFF for magnitudes from 2^32 up.
    double value;
    // In the grouped and currency forms a positive number ends in a blank where a negative one has
    // its closing parenthesis. The blank is part of the expected text.
    const char* text;
};

// Comparisons with NaN such as < and >= are false, so a range check alone may let it through to an
// integer conversion. Code 6 must show it as 0x0 and code 7 as "?".
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// 36526.75 is 2000-01-01 18:00:00 (36526 whole days since 1899-12-30); -1.25 is 1899-12-29
// 06:00. The locale forms are en-US.
const FormatCase kFormatCases[] = {
    {"Text0", 0, 2, 1234.5, "1234.5"},
    {"Text15", 15, 2, 1234.5, "1234.5"},
    {"Text22", 22, 2, 1234.5, "1234.5"},
    {"Scientific", 1, 2, 1234.5, "1.23e+03"},
    {"Fixed", 2, 2, 1234.567, "1234.57"},
    {"FixedHalfToEven", 2, 0, -2.5, "-2"},
    {"General", 3, 4, 1234.56, "1235"},
    {"GeneralNoPlaces", 3, 0, 1234.56, "1e+03"},
    {"Currency", 4, 2, 1234.5, "$1,234.50 "},
    {"CurrencyNegative", 4, 2, -1234.5, "($1,234.50)"},
    {"Grouped", 5, 2, 1234567.891, "1,234,567.89 "},
    {"GroupedShort", 5, 2, 123.4, "123.40 "},
    {"GroupedRoundsIntoNewGroup", 5, 0, 999.6, "1,000 "},
    {"GroupedNegative", 5, 1, -0.5, "(0.5)"},
    {"GroupedBlanks", 23, 2, 1234.5, " 1,234.50 "},
    {"GroupedBlanksNegative", 23, 2, -1234.5, "(1,234.50)"},
    {"HexOfMagnitude", 6, 0, -255.7, "0xFF"},
    {"HexBelowOne", 6, 0, 0.9, "0x0"},
    {"HexClampedAt32Bits", 6, 0, 4294967296.0, "0xFFFFFFFF"},
    {"HexOfHuge", 6, 0, -1e300, "0xFFFFFFFF"},
    {"HexOfNaN", 6, 0, kNaN, "0x0"},
    {"BitOne", 7, 0, 1.9, "1"},
    {"BitZero", 7, 0, 0.5, "0"},
    {"BitTwo", 7, 0, 2.0, "?"},
    {"BitNegative", 7, 0, -0.1, "?"},
    {"BitNaN", 7, 0, kNaN, "?"},
    {"DayMonthYear", 8, 0, 36526.75, "01-Jan-00"},
    {"DayMonth", 9, 0, 36526.75, "01-Jan"},
    {"MonthYear", 10, 0, 36526.75, "Jan-00"},
    {"DateOutOfRange", 8, 0, 1e300, "Invalid DateTime"},
    {"LocaleDate", 11, 0, 36526.75, "1/1/2000"},
    {"LocaleDateOfDayZero", 11, 0, 0.5, "12/30/1899"},
    {"LocaleDateNegative", 11, 0, -1.25, "12/29/1899"},
    {"Empty", 12, 0, 1234.5, ""},
    {"LocaleTime", 13, 0, 36526.75, "6:00:00 PM"},
    {"LocaleTimeMidnight", 13, 0, 2.0, "12:00:00 AM"},
    {"LocaleTimeNegative", 13, 0, -1.25, "6:00:00 AM"},
    {"Percent", 14, 1, 0.125, "12.5%"},
    {"PercentNoPlaces", 14, 0, 0.5, "50%"},
    {"PercentTooLarge", 14, 2, 1.7976931348623156e306, " Percent! "},
    {"DotDate", 16, 0, 36526.75, "01.01.2000"},
    {"IsoDate", 17, 0, 36526.75, "2000-01-01"},
    {"LocaleDateTime", 18, 0, 36526.75, "1/1/2000 6:00:00 PM"},
    {"LocaleDateTimeMidnight", 18, 0, 36526.0, "1/1/2000"},
    {"Time12", 25, 0, 36526.75, "06:00 PM"},
    {"Time12Seconds", 26, 0, 36526.75, "06:00:00 PM"},
    {"Time24", 27, 0, 36526.75, "18:00"},
    // Fractions: denominator 10^(places + 2) for places 1..6, else 10^5; the numerator rounded
    // and reduced by the primes up to 37; a sign or a blank, the whole part, a blank, n/q.
    {"FractionEighth", 24, 0, 0.125, "  1/8"},
    {"FractionHalf", 24, 0, 2.5, " 2 1/2"},
    {"FractionNegative", 24, 2, -0.25, "- 1/4"},
    {"FractionRoundsUp", 24, 0, 1.001, " 1 1/1000"},
    {"FractionCarriesIntoWhole", 24, 0, 1.9999999, " 2 0/100000"},
    {"FractionWhole", 24, 0, 2.0, " 2 0/100000"},
    {"FractionCarriesToOne", 24, 0, 0.9999999, " 1 0/100000"},
    {"FractionSixPlaces", 24, 6, 0.333, "  333/1000"},
    {"FractionSevenPlacesAsThree", 24, 7, 0.5, "  1/2"},
    {"FractionWholeBeyond32Bits", 24, 1, 3000000000.5, " 3000000000 1/2"},
    {"LocaleNumber", 28, 0, 1234.5678, "1,234.57 "},
    {"LocaleNumberNegative", 28, 0, -1.1, "-1.10 "},
    {"LocaleNumberExponentFallsBack", 28, 2, 1e20, "100,000,000,000,000,000,000.00 "},
    {"FormatUnknown29", 29, 0, 1.0, " Format? "},
    {"FormatUnknown31", 31, 0, 1.0, " Format? "},
};

class NumberFormattingFormat : public NumberFormattingTest,
                               public testing::WithParamInterface<FormatCase> {};

} // namespace

// Rounding comes before grouping: 999.6 without decimals becomes 1000 and then "1,000 ". Fractions
// work alike: 0.125 over 100000 is 12500/100000, which reduces to 1/8, and 1.9999999 rounds to a
// full 100000/100000, so the whole part goes up to 2 and 0 is left above. In a negative date the
// fraction still counts forward within its day: -1.25 is one day back and then 0.25 of a day, or 6
// hours.
TEST_P(NumberFormattingFormat, ShowsTheCodesForm)
{
    const FormatCase& c = GetParam();
    // The last argument is the text that codes 0, 15 and 22 return; it is the same for each row,
    // so those rows use the matching value 1234.5.
    EXPECT_EQ(CGXNumberFormattingImp::FormatNumber(c.format, c.places, c.value, "1234.5"),
              c.text);
}

INSTANTIATE_TEST_SUITE_P(Codes, NumberFormattingFormat, testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NumberFormattingTest, FormatUsesTheApplicationSeparators)
{
    CGXAppData* appData = GXGetAppData();
    appData->m_cDecimalSep[0] = ',';
    appData->m_cThousandSep[0] = '.';
    const FormatCase cases[] = {
        {"Grouped", 5, 2, 1234.5, "1.234,50 "},
        {"Fixed", 2, 2, 1234.5, "1234,50"},
        {"Scientific", 1, 1, 1234.5, "1,2e+03"},
        {"Percent", 14, 1, 0.125, "12,5%"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CGXNumberFormattingImp::FormatNumber(c.format, c.places, c.value, ""), c.text);
    }
}

TEST_F(NumberFormattingTest, LocaleNumberFollowsTheLocaleService)
{
    // The setting "0" selects parentheses for negative numbers; with the en-US default the same
    // value gives "-1.10 " with a trailing blank.
    m_appData.m_locale.SetInfo(LOCALE_INEGNUMBER, "0");
    // The locale's own parentheses end the text: no blank follows.
    EXPECT_EQ(CGXNumberFormattingImp::FormatNumber(28, 0, -1.1, ""), "(1.10)");
    // With no locale service for the rest of this test, code 28 falls back to the grouped form and
    // obeys the places passed, here 1. With the service the number of decimals comes from the
    // locale, which is why 0 places still showed two.
    CLocaleInfoScope none(nullptr);
    EXPECT_EQ(CGXNumberFormattingImp::FormatNumber(28, 1, 1234.5, ""), "1,234.5 ");
}

namespace {

// FormatValue with the style: what decides whether a value is formatted at all.
struct StyleFormatCase
{
    const char* name;
    // Set apart from the format code, so that a style can hold a code and yet not have it applied.
    bool includeFormat;
    unsigned format;
    const char* styleValue;      // nullptr: the style has no value
    // Has no effect in a row without a style value.
    bool styleValueIsNumber;
    const char* passedValue;     // nullptr: the style's value is formatted
    // 1 marks the passed text as a number and 0 as plain text. Without a passed text it is
    // ignored: the rows that format the style's own number also have 0 here.
    unsigned passedType;
    const char* text;
};

const StyleFormatCase kStyleFormatCases[] = {
    // Without the format's include bit the text stands, though the style holds a format code.
    {"NoFormatBitKeepsText", false, 2, "1234.5", true, nullptr, 0, "1234.5"},
    {"StyleNumberFixed", true, 2, "1234.5", true, nullptr, 0, "1234.50"},
    // The style's own value type decides when no text is passed.
    {"StyleTextNotFormatted", true, 2, "1234.5", false, nullptr, 0, "1234.5"},
    {"PassedNumberFixed", true, 2, "9", false, "1.5", 1, "1.50"},
    {"PassedTextNotFormatted", true, 2, "9", true, "1.5", 0, "1.5"},
    {"Format12EmptiesNumber", true, 12, "1234.5", true, nullptr, 0, ""},
    {"Format12EmptiesText", true, 12, "abc", false, nullptr, 0, ""},
    {"NoValueNoText", true, 2, nullptr, false, nullptr, 0, ""},
};

class NumberFormattingStyle : public NumberFormattingTest,
                              public testing::WithParamInterface<StyleFormatCase> {};

} // namespace

// A value is formatted when the include bit is set and the type of the chosen text is number. Code
// 12 is the exception: it gives an empty result for plain text too, so it cannot depend on the
// type. A passed text takes the place of the style's value and brings its own type with it, so
// "1.5" passed as a number becomes "1.50" although the style holds the text "9".
TEST_P(NumberFormattingStyle, FormatsByTheStylesBits)
{
    const StyleFormatCase& c = GetParam();
    CGXStyle style;
    style.SetFormat(c.format).SetPlaces(2);
    // Comes after SetFormat so that the row's flag has the last word on the include bit.
    style.SetIncludeFormat(c.includeFormat);
    // A style without a value must stay untouched here, since setting even an empty one would be a
    // different case.
    if (c.styleValue != nullptr) {
        style.SetValue(c.styleValue);
        style.SetValueType(c.styleValueIsNumber ? CGXStyle::valueNumber : CGXStyle::valueText);
    }
    CString out;
    GetDrawingAndFormatting()->FormatValue(out, style, c.passedValue, c.passedType);
    EXPECT_EQ(out, c.text);
}

INSTANTIATE_TEST_SUITE_P(Styles, NumberFormattingStyle, testing::ValuesIn(kStyleFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the feature the drawing object gives the passed text, else the style's value.
TEST_F(NumberFormattingAbsent, FormatValueFallsBackToTheStylesValue)
{
    CAppDataScope appData;
    CGXStyle style;
    // The style carries format 2, but with no feature installed the code has no effect on the
    // text.
    style.SetValue("12").SetFormat(2);
    CString out;
    EXPECT_EQ(GetDrawingAndFormatting()->FormatValue(out, style), "12");
    EXPECT_EQ(GetDrawingAndFormatting()->FormatValue(out, style, "7"), "7");
    // With its include bit off the value no longer counts, and the result is empty instead of
    // "12".
    style.SetIncludeValue(FALSE);
    EXPECT_EQ(GetDrawingAndFormatting()->FormatValue(out, style), "");
}
