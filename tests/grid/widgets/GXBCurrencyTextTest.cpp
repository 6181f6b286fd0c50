/*
 * Checks the helpers that map between positions in a formatted amount and indexes among its
 * digits, and those that strip characters in place and return how many they removed.
 */
#include "grid/widgets/GXBCurrencyText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CurrencyText, CountsAndFindsDigitsPastSeparators)
{
    const CString text("$1,234.50");
    EXPECT_EQ(CountDigits(text), 6);
    EXPECT_EQ(CountDigits(""), 0);
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_FALSE(IsAllDigits("12.5"));

    struct Case { int n; int position; };
    // In "$1,234.50" digit 4 is the 5 at position 7, past the point. A negative index counts as 0,
    // and one past the last digit gives -1.
    const Case nth[] = {{0, 1}, {1, 3}, {3, 5}, {4, 7}, {5, 8}, {6, -1}, {-3, 1}};
    for (const Case& c : nth) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(FindNthDigit(text, c.n), c.position);
    }
    EXPECT_EQ(FindNthDigit("$.", 0), -1);
    EXPECT_EQ(FindNthDigit("$.", -1), -1);

    const Case before[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {7, 4}, {9, 6}, {50, 6}};
    for (const Case& c : before) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(CountDigitsBefore(text, c.n), c.position);
    }
    // The last digit before a position, counted as an index among the digits.
    const Case last[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {7, 3}, {9, 5}};
    for (const Case& c : last) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(LastDigitIndexBefore(text, c.n), c.position);
    }
}

TEST(CurrencyText, RemovesCharactersAndCountsThem)
{
    CString text("($1,234.50)");
    EXPECT_EQ(RemoveChar(text, ','), 1);
    EXPECT_EQ(std::string(text), "($1234.50)");
    EXPECT_EQ(RemoveChar(text, '#'), 0);
    // The comma is already gone, so the four are both parentheses, "$" and the point.
    EXPECT_EQ(RemoveNonDigits(text), 4);
    EXPECT_EQ(std::string(text), "123450");
    CString none("abc");
    EXPECT_EQ(RemoveNonDigits(none), 3);
    EXPECT_TRUE(none.IsEmpty());
}

} // namespace
