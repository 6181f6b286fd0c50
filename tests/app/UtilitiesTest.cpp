/*
 * Checks RoundedDivide against a table of expected quotients.
 */
#include "app/Utilities.h"

#include <gtest/gtest.h>

#include <climits>

TEST(RoundedDivide, RoundsHalfUpWithCDivision)
{
    struct Case { int a, b, expected; };
    // Divisors 0 and -1 expect 0. For -5 / 2, adding half the divisor gives -4 / 2 = -2; rounding
    // away from zero would give -3.
    const Case cases[] = {
        {5, 2, 3}, {4, 2, 2}, {1, 3, 0}, {2, 3, 1}, {7, 0, 0}, {7, -1, 0}, {-5, 2, -2},
        {INT_MAX, 2, 1073741824},    // INT_MAX + 1 must not overflow on the way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        EXPECT_EQ(RoundedDivide(c.a, c.b), c.expected);
    }
}
