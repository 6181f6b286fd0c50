#include "views/table/TableNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct FixedCase
{
    const char* name;
    double value;
    int places;
    const char* shown;
};

// The sign goes only where printf's digits are all zero; a figure that rounds away from zero
// keeps it, and so does one that shows a digit at these places but not at fewer.
const FixedCase kFixedCases[] = {
    {"NegativeZero", -0.0, 2, "0.00"},
    {"TinyNegative", -0.004, 2, "0.00"},
    {"RoundsToMinusOneHundredth", -0.006, 2, "-0.01"},
    {"ZeroAtOnePlace", -0.03, 1, "0.0"},
    {"HundredthsAtTwoPlaces", -0.03, 2, "-0.03"},
    {"ZeroAtNoPlace", -0.4, 0, "0"},
    {"MinusOneAtNoPlace", -0.6, 0, "-1"},
    {"Negative", -41.0, 2, "-41.00"},
    {"Positive", 21.951, 2, "21.95"},
};

TEST(TableNumbers, FixedFiguresShowNoNegativeZero)
{
    for (const FixedCase& c : kFixedCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(FormatFixed(c.value, c.places).GetString()), c.shown);
        const double kept = WithoutNegativeZero(c.value, c.places);
        CString text;
        text.Format("%.*f", c.places, kept);
        EXPECT_EQ(std::string(text.GetString()), c.shown);
    }
    // Not a number and the infinities are no zero of either sign: they stay as they are.
    EXPECT_TRUE(std::isnan(WithoutNegativeZero(-std::numeric_limits<double>::quiet_NaN(), 2)));
    EXPECT_EQ(WithoutNegativeZero(-std::numeric_limits<double>::infinity(), 2),
              -std::numeric_limits<double>::infinity());
}

} // namespace
