#include "platform/core/MulDiv.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct MulDivCase
{
    int number;
    int numerator;
    int denominator;
    int expected;
};

// The halves show the rounding direction; the large ones show that the product is taken in
// 64 bits (0x7FFFFFFF * 2 overflows 32) and that only the quotient must fit.
const MulDivCase kMulDivCases[] = {
    {10, 3, 4, 8},                          // 7.5 rounds up
    {9, 1, 2, 5},                           // 4.5 away from zero
    {-9, 1, 2, -5},                         // -4.5 away from zero, not towards +inf
    {9, -1, 2, -5},                         // the sign of any operand counts
    {9, 1, -2, -5},
    {-9, -1, -2, -5},
    {7, 1, 3, 2},                           // 2.33 rounds down
    {5, 1, 0, -1},                          // zero divisor
    {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},         // product beyond 32 bits, quotient within
    {INT_MIN, 1, 1, INT_MIN},               // the lowest value fits
    {0x7FFFFFFF, 3, 2, -1},                 // quotient beyond INT_MAX
    {0x40000000, 4, 1, -1},
    {INT_MIN, -1, 1, -1},                   // 2^31 does not fit
    {INT_MIN, INT_MIN, 1, -1},              // 2^62: the largest product
    {INT_MIN, INT_MIN, INT_MIN, INT_MIN},   // ... divided back
};

TEST(MulDiv, MultipliesWideAndRoundsHalfAwayFromZero)
{
    for (const MulDivCase& c : kMulDivCases) {
        SCOPED_TRACE(testing::Message() << "MulDiv(" << c.number << ", " << c.numerator << ", "
                                        << c.denominator << ")");
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
    }
}

} // namespace
