/*
 * Scales an integer by a fraction, dividing magnitudes and putting the sign back last.
 */
#include "platform/core/MulDiv.h"

#include <cstdint>
#include <limits>

int MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return -1;
    // |INT_MIN * INT_MIN| is 2^62 and the half divisor at most 2^30: no 64-bit overflow.
    const std::int64_t product = std::int64_t{nNumber} * nNumerator;
    const std::int64_t divisor = nDenominator;
    const bool negative = (product < 0) != (divisor < 0);
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t d = divisor < 0 ? -divisor : divisor;
    // Adding half the divisor makes the truncating division round: 7 * 1 / 2 gives (7 + 1) / 2 =
    // 4, and -7 gives -4 through the sign.
    const std::int64_t quotient = (magnitude + d / 2) / d;
    const std::int64_t result = negative ? -quotient : quotient;
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(result);
}
