/*
 * Pins down how a currency format turns a double and a separate sign flag into text, and how it
 * reads such text back. Most tests set up a format through its setters or public members, run it
 * over a table of rows, and compare the exact text, span or value. The later tests install a
 * locale source through a scope object and then build the format with TRUE, so the locale values
 * have to be in place before the constructor runs. Formatted texts are often parsed again with the
 * same format, which ties the two directions together.
 */
#include "grid/widgets/GXBCurrencyFormat.h"

#include "platform/core/LocaleInfo.h"
#include "platform/win32/LocaleInformation.h"
#include "platform/win32/SysColors.h"
#include "tests/support/UserLocaleScope.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace {

// Every test runs under the process's own locale (LC_ALL; the "de_DE." run uses a decimal
// comma), which the format must not follow.
class CurrencyFormat : public testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so the scope is entered before the
    // test body and left after it.
    CUserLocaleScope m_userLocale;
};

// The amount and its sign are separate inputs, as in FormatValue: a negative result comes from the
// flag, with the value given as a magnitude.
struct FormatCase
{
    const char* name;
    // A plain function pointer, run on a newly built format, so ordinary functions and template
    // instances both fit in the table.
    void (*setup)(CGXBCurrencyFormat&);
    double value;
    BOOL negative;
    const char* expected;
};

// Leaves the format as constructed, so a row without special settings still has a function to
// call.
void Defaults(CGXBCurrencyFormat&) {}

void NoLeadingZero(CGXBCurrencyFormat& f)
{
    f.SetLeadingZero(FALSE);
}

void NoLeadingZeroNoPlaces(CGXBCurrencyFormat& f)
{
    f.SetLeadingZero(FALSE);
    f.m_nDecimalPlaces = 0;
}

// The settings are template arguments because a function pointer cannot carry values of its own.
// With 12345.67 and a limit of 3, entry from the left keeps 123 and right-to-left entry keeps 345;
// the fraction stays .67 in both.
template <int Limit, BOOL RightToLeft, BOOL PadBefore>
void Limited(CGXBCurrencyFormat& f)
{
    f.m_nDigitLimit = Limit;
    // A visible pad shows where the limit fills up: 5 with a limit of 3 becomes 005.
    f.SetPadChar('0');
    f.SetRightToLeftEntry(RightToLeft);
    f.SetPadBeforeGrouping(PadBefore);
}

void NoThousands(CGXBCurrencyFormat& f)
{
    f.SetThousandsSeparator('\0');
}

// The member is written directly, and '\0' stands for no separator. The output then has a blank
// between whole part and fraction, unlike a missing thousands separator, which leaves no gap.
void NoDecimalSeparator(CGXBCurrencyFormat& f)
{
    f.m_cDecimalSeparator = '\0';
}

template <int Places>
void WithPlaces(CGXBCurrencyFormat& f)
{
    f.m_nDecimalPlaces = Places;
}

// Sets both indexes so that a row can put one out of range while the other stays at 0.
template <int Positive, int Negative>
void Patterns(CGXBCurrencyFormat& f)
{
    f.SetPositivePattern(Positive);
    f.SetNegativePattern(Negative);
}

// Leaves the pad character at its default, a blank. With a limit of 5, 12 becomes three blanks and
// 12, and grouping the last three characters puts the comma after the second blank.
void BlankPadOverGroups(CGXBCurrencyFormat& f)
{
    f.m_nDigitLimit = 5;
    f.SetPadBeforeGrouping(TRUE);
}

TEST_F(CurrencyFormat, FormatsAmounts)
{
    // The two limits of 6 and 7 show when the pad order matters. For 1234, padding to 6 gives
    // 001,234 either way. Padding to 7 first gives 0001234 and then 0,001,234, while grouping
    // first gives 1,234 and then 0001,234, because the added zeros are no longer grouped.
    const FormatCase cases[] = {
        {"Positive", Defaults, 1234.5, FALSE, "$1,234.50"},
        {"Negative", Defaults, 1234.5, TRUE, "($1,234.50)"},
        {"Zero", Defaults, 0.0, FALSE, "$0.00"},
        {"RoundsToPlaces", Defaults, 2.675, FALSE, "$2.67"},    // 2.67499999... in binary
        {"NoLeadingZero", NoLeadingZero, 0.5, FALSE, "$.50"},
        // The 1 of a rounded-up amount below 1 is a real digit: "$.00" would show 0.
        {"NoLeadingZeroRoundsToOne", NoLeadingZero, 0.999, FALSE, "$1.00"},
        // Without places the 0 is the whole number; "$" alone would show no amount.
        {"NoLeadingZeroNoPlaces", NoLeadingZeroNoPlaces, 0.3, TRUE, "($0)"},
        {"LimitPads", Limited<3, FALSE, FALSE>, 5.0, FALSE, "$005.00"},
        {"LimitKeepsLeftDigits", Limited<3, FALSE, FALSE>, 12345.67, FALSE, "$123.67"},
        {"LimitKeepsRightDigits", Limited<3, TRUE, FALSE>, 12345.67, FALSE, "$345.67"},
        {"Limit6PadBefore", Limited<6, FALSE, TRUE>, 1234.0, FALSE, "$001,234.00"},
        {"Limit6PadAfter", Limited<6, FALSE, FALSE>, 1234.0, FALSE, "$001,234.00"},
        {"Limit7PadBefore", Limited<7, FALSE, TRUE>, 1234.0, FALSE, "$0,001,234.00"},
        {"Limit7PadAfter", Limited<7, FALSE, FALSE>, 1234.0, FALSE, "$0001,234.00"},
        {"LimitZeroDropsInteger", Limited<0, TRUE, FALSE>, 5.25, FALSE, "$.25"},
        // Only -1 is documented as "no limit"; any other negative limit is read the same
        // rather than dropping more characters than the text has.
        {"NegativeLimitIsNoLimit", Limited<-5, FALSE, FALSE>, 1234.0, FALSE, "$1,234.00"},
        {"BlankPadsAreGrouped", BlankPadOverGroups, 12.0, FALSE, "$  , 12.00"},
        {"NoThousandsSeparator", NoThousands, 1234567.891, FALSE, "$1234567.89"},
        // The blank in place of the separator ends the integer part: the fraction is not
        // grouped with it.
        {"NoDecimalSeparator", NoDecimalSeparator, 1234567.5, FALSE, "$1,234,567 50"},
        {"NoPlaces", WithPlaces<0>, 1234.6, FALSE, "$1,235"},
        {"NegativePlacesReadAsNone", WithPlaces<-3>, 1234.6, FALSE, "$1,235"},
        {"FourPlaces", WithPlaces<4>, 0.5, TRUE, "($0.5000)"},
        // Indexes outside the tables name no row: row 0 rather than memory past the table.
        {"PositiveIndexPastTable", Patterns<4, 0>, 1.1, FALSE, "$1.10"},
        {"PositiveIndexNegative", Patterns<-1, 0>, 1.1, FALSE, "$1.10"},
        {"NegativeIndexPastTable", Patterns<0, 16>, 1.1, TRUE, "($1.10)"},
        {"NegativeIndexNegative", Patterns<0, -7>, 1.1, TRUE, "($1.10)"},
        // A negative magnitude is taken by its size; the sign is the flag's alone.
        {"MagnitudeTakenBySize", Defaults, -3.0, FALSE, "$3.00"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new format for each row keeps one row's settings from reaching the next.
        CGXBCurrencyFormat format;
        c.setup(format);
        CString text;
        format.FormatValue(c.value, text, c.negative);
        // Converting to std::string compares the characters and makes a failure print both texts.
        // EXPECT lets the remaining rows run.
        EXPECT_EQ(std::string(text), c.expected);
    }
}

TEST_F(CurrencyFormat, FormatsEverySignPattern)
{
    // The examples of the Windows currency orders, for 1.10.
    const char* const positive[] = {"$1.10", "1.10$", "$ 1.10", "1.10 $"};
    // The position in the array is the pattern index, so the order of the entries is part of the
    // test: index 5 is "-1.10$" and index 8 is "-1.10 $".
    const char* const negative[] = {
        "($1.10)", "-$1.10", "$-1.10", "$1.10-", "(1.10$)", "-1.10$", "1.10-$", "1.10$-",
        "-1.10 $", "-$ 1.10", "1.10 $-", "$ 1.10-", "$ -1.10", "1.10- $", "($ 1.10)", "(1.10 $)",
    };
    // One format serves both loops. The positive pattern is still 3 while the negative ones run,
    // so these also show that the negative text does not depend on it.
    CGXBCurrencyFormat format;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        format.SetPositivePattern(i);
        CString text;
        format.FormatValue(1.1, text, FALSE);
        EXPECT_EQ(std::string(text), positive[i]);
    }
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        format.SetNegativePattern(i);
        CString text;
        format.FormatValue(1.1, text, TRUE);
        EXPECT_EQ(std::string(text), negative[i]);
        // Every negative form reads back as negative.
        double value = 0.0;
        BOOL isNegative = FALSE;
        // ASSERT stops here on a refused text, since the value and sign below would then still be
        // the initial ones.
        ASSERT_TRUE(format.ParseValue(text, &value, &isNegative));
        EXPECT_EQ(value, 1.1);
        EXPECT_TRUE(isNegative);
    }
}

TEST_F(CurrencyFormat, PrintsTheLargestAmountWhole)
{
    CGXBCurrencyFormat format;
    CString text;
    format.FormatValue(DBL_MAX, text, TRUE);
    // DBL_MAX has 309 integer digits, 179769313486231570...858368: grouped by three they take
    // 102 separators; with "($", ".00" and ")" that is 309 + 102 + 6 characters.
    ASSERT_EQ(text.GetLength(), 417);
    // The 26 characters are "($" and six groups of three digits with a comma each: 2 + 6 * 4.
    EXPECT_EQ(std::string(text.Left(26)), "($179,769,313,486,231,570,");
    // The closing 368 belongs to the exact value. Output cut to about 17 significant digits and
    // filled with zeros would fail here even if it parsed back to the same double.
    EXPECT_EQ(std::string(text.Right(8)), ",368.00)");

    double value = 0.0;
    BOOL negative = FALSE;
    ASSERT_TRUE(format.ParseValue(text, &value, &negative));
    EXPECT_EQ(value, DBL_MAX);
    EXPECT_TRUE(negative);
}

// When ok is FALSE, value and negative are fillers and are not compared.
struct ParseCase
{
    const char* name;
    const char* text;
    BOOL ok;
    double value;
    BOOL negative;
};

TEST_F(CurrencyFormat, ParsesTexts)
{
    // 400 digits are more than the 309 of DBL_MAX. The string is declared before the table because
    // a row keeps its c_str() pointer.
    const std::string tooLarge(400, '9');
    // Empty text is accepted as zero, but "$." is refused because it has characters and no digit.
    // For "12.3,4" the span is "3,4", which gives 34 once the comma is dropped.
    const ParseCase cases[] = {
        {"Display", "$1,234.50", TRUE, 1234.5, FALSE},
        {"Parentheses", "(1,234.50)", TRUE, 1234.5, TRUE},
        {"MinusBefore", "-$12", TRUE, 12.0, TRUE},
        {"MinusAfter", "12-", TRUE, 12.0, TRUE},
        {"BlanksAround", "  $ 7.5  ", TRUE, 7.5, FALSE},
        {"FractionOnly", "$.25", TRUE, 0.25, FALSE},
        {"OpenOnly", "(12", FALSE, 0.0, FALSE},
        {"CloseOnly", "12)", FALSE, 0.0, FALSE},
        {"Letters", "abc", FALSE, 0.0, FALSE},
        {"SeparatorOnly", "$.", FALSE, 0.0, FALSE},
        {"Empty", "", TRUE, 0.0, FALSE},
        // Deliberate: the span stops at the second point, and "1." is an ignored prefix.
        {"TwoPoints", "1.2.3", TRUE, 2.3, FALSE},
        // A thousands separator after the point ends the span there.
        {"PointBeforeGroup", "12.3,4", TRUE, 34.0, FALSE},
        // Past the largest double the amount has no display form.
        {"BeyondLargestDouble", tooLarge.c_str(), FALSE, 0.0, FALSE},
    };
    CGXBCurrencyFormat format;
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Start values that no accepted row expects, so an output left unwritten shows up. BOOL is
        // an integer type, so -1 differs from both TRUE and FALSE.
        double value = -1.0;
        BOOL negative = -1;
        EXPECT_EQ(format.ParseValue(c.text, &value, &negative), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(negative, c.negative);
        } else {
            // A refused text leaves the outputs alone.
            EXPECT_EQ(value, -1.0);
            EXPECT_EQ(negative, -1);
        }
    }
}

// Both ends are inclusive indexes: in "$1,234.50" the number runs from the 1 at index 1 to the
// last 0 at index 8. Without a digit both are set to -1, whereas a refused ParseValue leaves its
// outputs alone.
TEST_F(CurrencyFormat, FindsTheNumberSpan)
{
    struct Case { const char* name; const char* text; BOOL found; int start; int end; };
    const Case cases[] = {
        {"Display", "$1,234.50", TRUE, 1, 8},
        {"SuffixAfterDigits", "(1.10 $)", TRUE, 1, 4},
        {"StartsAtSeparator", "$,5", TRUE, 1, 2},
        {"SecondPointStops", "1.2.3", TRUE, 2, 4},
        {"NoDigit", "$.", FALSE, -1, -1},
    };
    CGXBCurrencyFormat format;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 99 matches no row, so the -1 expected for a text without digits must have been written
        // by the call.
        int start = 99;
        int end = 99;
        EXPECT_EQ(format.FindNumberSpan(c.text, start, end), c.found);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
    // With several points the last one counts, at index 3 here. The optional second argument
    // replaces the format's own separator, so the point in "1.2,3" is passed over.
    EXPECT_EQ(format.FindDecimalSeparator("1.2.3"), 3);
    EXPECT_EQ(format.FindDecimalSeparator("1.2,3", ','), 3);
    EXPECT_EQ(format.FindDecimalSeparator("123"), -1);
}

// The group size is an argument here and overrides the format's own. Groups are counted leftwards
// from the decimal separator or the end of the text, and a group that reaches the left edge gets
// no separator in front: 123456 by twos is 12,34,56.
TEST_F(CurrencyFormat, InsertsGroupsIntoTheIntegerPart)
{
    struct Case { const char* name; const char* text; int size; const char* expected; };
    const Case cases[] = {
        {"Millions", "1234567", 3, "1,234,567"},
        {"FractionUntouched", "1234567.891", 3, "1,234,567.891"},
        {"OneGroup", "123.45", 3, "123.45"},
        {"PadsCountAsDigits", "**1234", 3, "**1,234"},
        {"PairGroups", "123456", 2, "12,34,56"},
    };
    CGXBCurrencyFormat format;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString text(c.text);
        format.InsertGrouping(text, c.size);
        EXPECT_EQ(std::string(text), c.expected);
    }
}

// A pad of 5 in front of 12 would read as a larger amount, while leading zeros leave the number
// unchanged.
TEST_F(CurrencyFormat, PadCharacterIsNeverADigitOtherThanZero)
{
    struct Case { char pad; BOOL accepted; };
    const Case cases[] = {{'5', FALSE}, {'1', FALSE}, {'9', FALSE},
                          {'0', TRUE},  {'*', TRUE},  {' ', TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pad);
        CGXBCurrencyFormat format;
        // Starts from a known pad, so a refused call can be seen to keep the earlier character.
        format.SetPadChar('#');
        EXPECT_EQ(format.SetPadChar(c.pad), c.accepted);
        EXPECT_EQ(format.GetPadChar(), c.accepted ? c.pad : '#');
    }
}

TEST_F(CurrencyFormat, GroupingTakesOneSizeFollowedByZero)
{
    struct Case { const char* text; BOOL accepted; };
    // A refused text must leave "3;0", the default, in place. The row "3;0" cannot tell acceptance
    // from no change by the stored text, so its return value matters; "4;0" and "0;0" show that a
    // new size is stored.
    const Case cases[] = {{"3;0", TRUE}, {"0;0", TRUE}, {"4;0", TRUE}, {"3", FALSE},
                          {"3;2", FALSE}, {"-1;0", FALSE}, {"", FALSE}, {";0", FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CGXBCurrencyFormat format;
        EXPECT_EQ(format.SetGrouping(c.text), c.accepted);
        EXPECT_EQ(std::string(format.GetGrouping()), c.accepted ? c.text : "3;0");
    }
    // The size set is the one formatting groups by; 0 groups nothing.
    CGXBCurrencyFormat format;
    // Groups of four turn 1234567 into 123,4567.
    ASSERT_TRUE(format.SetGrouping("4;0"));
    CString text;
    format.FormatValue(1234567.0, text, FALSE);
    EXPECT_EQ(std::string(text), "$123,4567.00");
    ASSERT_TRUE(format.SetGrouping("0;0"));
    format.FormatValue(1234567.0, text, FALSE);
    EXPECT_EQ(std::string(text), "$1234567.00");
}

// A getter returns FALSE and leaves its argument untouched until that colour has been set, so a
// caller can preload a fallback.
TEST_F(CurrencyFormat, ColoursAreReadOnlyOnceSet)
{
    CGXBCurrencyFormat format;
    COLORREF color = 0x123456;
    EXPECT_FALSE(format.GetBackgroundColor(color));
    EXPECT_FALSE(format.GetNegativeColor(color));
    EXPECT_FALSE(format.GetPositiveColor(color));
    EXPECT_EQ(color, 0x123456u);

    format.SetNegativeColor(0x0000FF);
    // Setting one colour raises its own bit, 0x02 for the negative colour. With the other two set
    // as well, the flags reach 0x07.
    EXPECT_EQ(format.GetColorFlags(), 0x02);
    EXPECT_TRUE(format.GetNegativeColor(color));
    EXPECT_EQ(color, 0x0000FFu);
    EXPECT_FALSE(format.GetBackgroundColor(color));
    format.SetBackgroundColor(0xFFFFFF);
    format.SetPositiveColor(0x00FF00);
    EXPECT_EQ(format.GetColorFlags(), 0x07);
}

// A member left out of IsEqual fails the first check in the loop, and one left out of Copy fails
// the comparison with the copy. A new member needs its own entry here. The line colour is flipped
// with ^ 1 because its default is a system colour, which a fixed value might happen to equal.
TEST_F(CurrencyFormat, CopyAndEqualityCoverEveryMember)
{
    // Each change alone makes a format differ; a copy is equal again.
    void (*const changes[])(CGXBCurrencyFormat&) = {
        [](CGXBCurrencyFormat& f) { f.SetLeadingZero(FALSE); },
        [](CGXBCurrencyFormat& f) { f.SetDecimalLine(TRUE); },
        [](CGXBCurrencyFormat& f) { f.SetRightToLeftEntry(TRUE); },
        [](CGXBCurrencyFormat& f) { f.SetPadBeforeGrouping(TRUE); },
        [](CGXBCurrencyFormat& f) { f.m_strCurrencySymbol = "EUR"; },
        [](CGXBCurrencyFormat& f) { f.SetGrouping("2;0"); },
        [](CGXBCurrencyFormat& f) { f.SetThousandsSeparator('.'); },
        [](CGXBCurrencyFormat& f) { f.m_cDecimalSeparator = ','; },
        [](CGXBCurrencyFormat& f) { f.SetPadChar('*'); },
        [](CGXBCurrencyFormat& f) { f.SetBackgroundColor(0); },
        [](CGXBCurrencyFormat& f) { f.SetNegativeColor(0); },
        [](CGXBCurrencyFormat& f) { f.SetPositiveColor(0); },
        [](CGXBCurrencyFormat& f) { f.SetLineColor(f.GetLineColor() ^ 1); },
        [](CGXBCurrencyFormat& f) { f.SetPositivePattern(2); },
        [](CGXBCurrencyFormat& f) { f.SetNegativePattern(5); },
        [](CGXBCurrencyFormat& f) { f.m_nDigitLimit = 4; },
        [](CGXBCurrencyFormat& f) { f.m_nDecimalPlaces = 3; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        const CGXBCurrencyFormat base;
        CGXBCurrencyFormat changed;
        changes[i](changed);
        EXPECT_FALSE(base.IsEqual(changed));
        EXPECT_TRUE(base.IsNotEqual(changed));
        // The copy starts with default settings and differs from the changed format in that one
        // member, so Copy has to carry it over.
        CGXBCurrencyFormat copy;
        copy.Copy(changed);
        EXPECT_TRUE(copy.IsEqual(changed));
        EXPECT_FALSE(copy.IsNotEqual(changed));
    }
}

TEST_F(CurrencyFormat, UnitedStatesLocaleGivesTheFixedDefaults)
{
    // The locale is declared before the scope that points to it, so it is destroyed after the
    // scope ends.
    CLocaleInformation locale;
    CLocaleInfoScope scope(&locale);
    const CGXBCurrencyFormat fromLocale(TRUE);
    const CGXBCurrencyFormat fixed(FALSE);
    EXPECT_TRUE(fromLocale.IsEqual(fixed));
    EXPECT_EQ(fixed.GetLineColor(), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(fixed.GetColorFlags(), 0);
}

TEST_F(CurrencyFormat, MissingLocaleValuesTakeTheFixedDefaults)
{
    // With no locale source installed, a format built with TRUE must equal one built with FALSE.
    CLocaleInfoScope none(nullptr);
    EXPECT_TRUE(CGXBCurrencyFormat(TRUE).IsEqual(CGXBCurrencyFormat(FALSE)));
}

TEST_F(CurrencyFormat, EuroLocaleFormatsAndParsesItsOwnText)
{
    CLocaleInformation locale;
    locale.SetInfo(LOCALE_SCURRENCY, "\xE2\x82\xAC");    // the euro sign in UTF-8
    locale.SetInfo(LOCALE_SMONTHOUSANDSEP, ".");
    locale.SetInfo(LOCALE_SMONDECIMALSEP, ",");
    locale.SetInfo(LOCALE_SMONGROUPING, "3;0");
    // Indexes into the sign patterns tested above: 3 is "1.10 $" and 8 is "-1.10 $".
    locale.SetInfo(LOCALE_ICURRENCY, "3");
    locale.SetInfo(LOCALE_INEGCURR, "8");
    CLocaleInfoScope scope(&locale);
    // Built last, because the constructor reads the locale values set above.
    const CGXBCurrencyFormat format(TRUE);

    CString positive;
    CString negative;
    format.FormatValue(1234.5, positive, FALSE);
    format.FormatValue(1234.5, negative, TRUE);
    EXPECT_EQ(std::string(positive), "1.234,50 \xE2\x82\xAC");
    EXPECT_EQ(std::string(negative), "-1.234,50 \xE2\x82\xAC");

    // Iterates over pointers so that comparing addresses tells which text is the negative one.
    for (const CString* text : {&positive, &negative}) {
        double value = 0.0;
        BOOL isNegative = FALSE;
        ASSERT_TRUE(format.ParseValue(*text, &value, &isNegative));
        EXPECT_EQ(value, 1234.5);
        EXPECT_EQ(isNegative, text == &negative);
    }
}

TEST_F(CurrencyFormat, LocaleSeparatorsAreSingleBytes)
{
    // A no-break space groups as a blank; a separator beyond ASCII with no one-byte form
    // leaves the default rather than a lone lead byte in the text.
    struct Case { const char* name; const char* thousands; const char* decimal; const char* text; };
    const Case cases[] = {
        {"NoBreakSpace", "\xC2\xA0", ",", "1 234,50 $"},
        {"NarrowNoBreakSpace", "\xE2\x80\xAF", ",", "1 234,50 $"},
        {"ArabicDecimal", ",", "\xD9\xAB", "1,234.50 $"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Locale, scope and format are built anew in each round, so no separator carries over from
        // the row before.
        CLocaleInformation locale;
        locale.SetInfo(LOCALE_SMONTHOUSANDSEP, c.thousands);
        locale.SetInfo(LOCALE_SMONDECIMALSEP, c.decimal);
        locale.SetInfo(LOCALE_ICURRENCY, "3");
        CLocaleInfoScope scope(&locale);
        const CGXBCurrencyFormat format(TRUE);
        CString text;
        format.FormatValue(1234.5, text, FALSE);
        EXPECT_EQ(std::string(text), c.text);
        double value = 0.0;
        // Passing nullptr shows that the sign output is optional. The text must parse with the
        // separators the format really took, such as the blank inside "1 234,50 $".
        ASSERT_TRUE(format.ParseValue(text, &value, nullptr));
        EXPECT_EQ(value, 1234.5);
    }
}

TEST_F(CurrencyFormat, NegativeLocalePlacesReadAsNone)
{
    CLocaleInformation locale;
    locale.SetInfo(LOCALE_ICURRDIGITS, "-2");
    CLocaleInfoScope scope(&locale);
    const CGXBCurrencyFormat format(TRUE);
    // The constructor already turns -2 into 0. The WithPlaces<-3> row covers the other route,
    // where the member itself is negative when FormatValue runs.
    EXPECT_EQ(format.m_nDecimalPlaces, 0);
    CString text;
    format.FormatValue(7.25, text, FALSE);
    EXPECT_EQ(std::string(text), "$7");
}

} // namespace
