/*
 * Checks the readers that turn text into 32-bit integers, against tables of text with the value,
 * the characters consumed and whether reading stopped at a limit. Both table tests give each row a
 * fresh CIntegerRead, so no row sees what the one before left. The later tests cover the stricter
 * and the repeated form: a text that must be one number as a whole, and a run of numbers read into
 * an array.
 */
#include "platform/core/IntegerText.h"

#include <gtest/gtest.h>

namespace {

struct LongCase { const char* text; LONG value; int chars; bool stopped; };

// chars counts blanks and the sign with the digits; with no digit nothing was read.
const LongCase kLongCases[] = {
    {"2147483647", 2147483647, 10, false},
    {"2147483648", 2147483647, 10, true},
    {"-2147483648", INT32_MIN, 11, false},
    {"-2147483649", INT32_MIN, 11, true},
    {"  -12abc", -12, 5, false},
    {"\t+7 8", 7, 3, false},
    {"abc", 0, 0, false},
    {"  -", 0, 0, false},
    {"", 0, 0, false},
    {"99999999999999999999999999", 2147483647, 26, true},
    {"007", 7, 3, false},
};

TEST(IntegerTextLong, ReadsAndStopsAtLimits)
{
    for (const LongCase& c : kLongCases) {
        SCOPED_TRACE(c.text);
        CIntegerRead read;
        EXPECT_EQ(ReadLongText(c.text, &read), c.value);
        EXPECT_EQ(read.nChars, c.chars);
        EXPECT_EQ(read.bStopped, c.stopped);
    }
    EXPECT_EQ(ReadLongText(nullptr), 0);
}

struct DWordCase { const char* text; DWORD value; int chars; bool stopped; };

// The limit applies to the digits before the minus: 4294967295 fits and negates to 2^32 -
// 4294967295 = 1, while 4294967296 is past it and gives the maximum, minus or not.
const DWordCase kDWordCases[] = {
    {"4294967295", 4294967295u, 10, false},
    {"4294967296", 4294967295u, 10, true},
    {"-1", 4294967295u, 2, false},          // negated modulo 2^32, as the C runtime does
    {"-4294967295", 1u, 11, false},
    {"-4294967296", 4294967295u, 11, true},
    {" 12x", 12u, 3, false},
    {"x", 0u, 0, false},
};

TEST(IntegerTextDWord, ReadsAndStopsAtLimit)
{
    for (const DWordCase& c : kDWordCases) {
        SCOPED_TRACE(c.text);
        CIntegerRead read;
        EXPECT_EQ(ReadDWordText(c.text, &read), c.value);
        EXPECT_EQ(read.nChars, c.chars);
        EXPECT_EQ(read.bStopped, c.stopped);
    }
}

TEST(IntegerTextWhole, RefusesTrailingTextAndLimits)
{
    struct Case { const char* text; bool ok; LONG value; };
    // Ten nines and one more are digits throughout, yet refused because they pass the limit;
    // 2147483647 is the limit itself and still counts.
    const Case cases[] = {
        {" 500 ", true, 500}, {"-3", true, -3}, {"5x", false, 0}, {"", false, 0},
        {"99999999999", false, 0}, {"2147483647", true, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LONG value = -1;
        EXPECT_EQ(ReadWholeLong(c.text, value), c.ok);
        // Only accepted text has a value to compare; what a refusal leaves behind is not laid down
        // here.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

// As a scanf format of "%ld %ld %ld": blanks between numbers are optional, and reading stops at
// the first thing that is not a number.
TEST(IntegerTextSequence, ReadsUntilNoNumber)
{
    LONG values[3] = {};
    // The plus ends -2 and begins the next number, and 4 stays unread because the array holds
    // three.
    EXPECT_EQ(ReadLongSequence("1 -2+3 4", values, 3), 3);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], -2);
    EXPECT_EQ(values[2], 3);
    // The x ends reading after 7, so the 8 is not reached.
    EXPECT_EQ(ReadLongSequence(" 7 x 8", values, 3), 1);
    EXPECT_EQ(ReadLongSequence("", values, 3), 0);
    EXPECT_EQ(ReadLongSequence(nullptr, values, 3), 0);
}

}  // namespace
