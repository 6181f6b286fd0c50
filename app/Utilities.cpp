#include "app/Utilities.h"

#include <cstdint>

int RoundedDivide(int a, int b)
{
    if (b <= 0)
        return 0;
    // Summed in 64 bits: a + b / 2 overflowed int for totals near 2^31.
    return static_cast<int>((std::int64_t{a} + b / 2) / b);
}
