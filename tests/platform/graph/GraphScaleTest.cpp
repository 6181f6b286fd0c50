#include "platform/graph/GraphScale.h"

#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

struct TickCase
{
    const char* name;
    double minimum, maximum;
    const char* format;
    std::vector<std::string> labels;    // every tick, lowest first
};

// Steps by hand: the smallest of 1, 2, 2.5, 5 × 10^k (hours: 1, 2, 3, 4, 6, 12) giving at most
// 12 intervals.
const TickCase kTickCases[] = {
    {"PercentEveryTen", 0, 100, "||%",           // 5 would give 20 intervals, 10 gives 10
     {"0%", "10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"}},
    {"HoursEveryTwo", -24, 0, "|:00",            // 1 h gives 24 intervals, 2 h gives 12
     {"24:00", "22:00", "20:00", "18:00", "16:00", "14:00", "12:00", "10:00", "8:00", "6:00",
      "4:00", "2:00", "0:00"}},
    {"HoursEveryThree", 0, 30, "|:00",           // 2 h gives 15, 3 h gives 10
     {"0:00", "3:00", "6:00", "9:00", "12:00", "15:00", "18:00", "21:00", "24:00", "27:00",
      "30:00"}},
    {"QuarterSteps", 0, 3, "|.2|",               // 0.2 gives 15, 0.25 gives 12
     {"0.00", "0.25", "0.50", "0.75", "1.00", "1.25", "1.50", "1.75", "2.00", "2.25", "2.50",
      "2.75", "3.00"}},
    {"FewestDecimals", 0, 0.5, "||",             // 0.05 gives 10; 0.05 shows as two decimals
     {"0", "0.05", "0.1", "0.15", "0.2", "0.25", "0.3", "0.35", "0.4", "0.45", "0.5"}},
    {"NegativeToPositive", -7, 13, "$||",        // 1 gives 20, 2 gives 11 (−8..14 → −6..12)
     {"$-6", "$-4", "$-2", "$0", "$2", "$4", "$6", "$8", "$10", "$12"}},
    {"PrefixAndSuffix", 0, 12, "<|.1|kW>",       // 1 gives 12
     {"<0.0kW>", "<1.0kW>", "<2.0kW>", "<3.0kW>", "<4.0kW>", "<5.0kW>", "<6.0kW>", "<7.0kW>",
      "<8.0kW>", "<9.0kW>", "<10.0kW>", "<11.0kW>", "<12.0kW>"}},
};

class GraphTicksTable : public testing::TestWithParam<TickCase> {};

TEST_P(GraphTicksTable, GivesTheseLabels)
{
    const TickCase& c = GetParam();
    const CGraphTicks t = GraphTicks(c.minimum, c.maximum, GraphIsHourFormat(c.format));
    EXPECT_EQ(GraphTickLabels(c.format, t), c.labels);
}

INSTANTIATE_TEST_SUITE_P(Bounds, GraphTicksTable, testing::ValuesIn(kTickCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct KilowattCase
{
    const char* name;
    double load;                        // kW: the axis spans 0 to the load
    std::vector<std::string> labels;    // every tick, lowest first
};

// The kW axis of the time-series, load-profile and rate-schedule graphs: "|.2|" below 1 kW,
// "|.0|" from 1 kW. Steps by hand as above; a fractional step shows the decimals it needs.
const KilowattCase kKilowattCases[] = {
    {"TwentyWatts", 0.02,                // 0.001 gives 20, 0.002 gives 10: three decimals
     {"0.000", "0.002", "0.004", "0.006", "0.008", "0.010", "0.012", "0.014", "0.016", "0.018",
      "0.020"}},
    {"HalfKilowatt", 0.5,                // 0.05 gives 10; the format's two decimals suffice
     {"0.00", "0.05", "0.10", "0.15", "0.20", "0.25", "0.30", "0.35", "0.40", "0.45", "0.50"}},
    {"OneKilowatt", 1,                   // 0.1 gives 10
     {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}},
    {"OnePointFour", 1.4,                // 0.1 gives 14, 0.2 gives 7; once "0 0 0 1 1 1 1 1"
     {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0", "1.2", "1.4"}},
    {"TwoAndAHalf", 2.5,                 // 0.2 gives 13, 0.25 gives 10: two decimals
     {"0.00", "0.25", "0.50", "0.75", "1.00", "1.25", "1.50", "1.75", "2.00", "2.25",
      "2.50"}},
    {"Six", 6,                           // 0.25 gives 24, 0.5 gives 12
     {"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5", "5.0", "5.5",
      "6.0"}},
    {"Twelve", 12,                       // whole steps keep the format's whole numbers
     {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
    {"HundredFifty", 150,                // 10 gives 15, 20 gives 8 (0..140)
     {"0", "20", "40", "60", "80", "100", "120", "140"}},
};

class GraphKilowattAxis : public testing::TestWithParam<KilowattCase> {};

TEST_P(GraphKilowattAxis, GivesTheseLabels)
{
    const KilowattCase& c = GetParam();
    const std::string format = c.load < 1 ? "|.2|" : "|.0|";
    EXPECT_EQ(GraphTickLabels(format, GraphTicks(0, c.load, false)), c.labels);
}

INSTANTIATE_TEST_SUITE_P(Loads, GraphKilowattAxis, testing::ValuesIn(kKilowattCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever the range, no two ticks of an axis read the same, in every form of number field.
TEST(GraphTickLabels, NeverRepeatAValue)
{
    const char* const formats[] = {"|.0|", "|.2|", "||", "||%", "$|.1|"};
    for (const char* format : formats) {
        for (double top = 0.001; top < 5000; top *= 1.07) {
            for (const double bottom : {0.0, -top / 3}) {
                SCOPED_TRACE(std::string(format) + " " + std::to_string(bottom) + ".." +
                             std::to_string(top));
                const std::vector<std::string> labels =
                    GraphTickLabels(format, GraphTicks(bottom, top, false));
                ASSERT_GE(labels.size(), 2u);
                for (std::size_t k = 1; k < labels.size(); ++k)
                    ASSERT_NE(labels[k], labels[k - 1]);
            }
        }
    }
}

TEST(GraphFormat, FieldsAndNumberForms)
{
    struct FormatCase { const char* name; const char* format; double value; const char* text; };
    const FormatCase cases[] = {
        {"Percent", "||%", 50, "50%"},
        {"TwoDecimals", "|.2|", 0.25, "0.25"},
        {"HoursOfANegative", "|:00", -6, "6:00"},
        {"ThirdsCutAtTwo", "||", 1.0 / 3, "0.33"},
        {"OneDecimalEnough", "||", 2.5, "2.5"},
        {"NoSeparators", "kW", 3, "kW3"},
        {"MissingSuffix", "x|.1", 1, "x1.0"},
        {"NegativeZeroIsZero", "|.1|", -0.01, "0.0"},
        // A count past 32 bits stops at the limit (then at 15) instead of wrapping to 2.
        {"DecimalsPastTheRange", "|.4294967298|", 0.5, "0.500000000000000"},
        {"NoDecimalDigits", "|.x|", 2.25, "2"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GraphFormatValue(c.format, c.value), c.text);
    }
}

TEST(GraphTicks, EmptyOrInvalidRangeHasNone)
{
    EXPECT_EQ(GraphTicks(5, 5, false).count, 0);
    EXPECT_EQ(GraphTicks(5, 1, false).count, 0);
    EXPECT_EQ(GraphTicks(0, std::numeric_limits<double>::infinity(), false).count, 0);
}

} // namespace
