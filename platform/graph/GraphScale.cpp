#include "platform/graph/GraphScale.h"

#include "platform/core/IntegerText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kMaxIntervals = 12;

int Intervals(double minimum, double maximum, double step)
{
    // A tolerance keeps bounds that are multiples of the step from counting an extra interval
    // through rounding.
    const double eps = 1e-9;
    return static_cast<int>(std::ceil(maximum / step - eps) - std::floor(minimum / step + eps));
}

struct CFormatFields
{
    std::string prefix, number, suffix;
};

CFormatFields Split(const std::string& format)
{
    CFormatFields f;
    const std::size_t a = format.find('|');
    if (a == std::string::npos) {
        f.prefix = format;
        return f;
    }
    f.prefix = format.substr(0, a);
    const std::size_t b = format.find('|', a + 1);
    if (b == std::string::npos) {
        f.number = format.substr(a + 1);
        return f;
    }
    f.number = format.substr(a + 1, b - a - 1);
    f.suffix = format.substr(b + 1);
    return f;
}

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // "-0" and "-0.00" are zero to a reader.
    std::string s = text;
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

constexpr int kMaxDecimals = 15;

// The fewest decimals that show every multiple of the step apart: 0.2 needs one, 0.25 two,
// any whole step none.
int StepDecimals(double step)
{
    if (!std::isfinite(step) || step <= 0)
        return 0;
    int decimals = 0;
    double scaled = step;
    while (decimals < kMaxDecimals &&
           std::fabs(scaled - std::round(scaled)) > 1e-9 * std::max(1.0, scaled)) {
        ++decimals;
        scaled *= 10;
    }
    return decimals;
}

// `minDecimals` widens a fixed number field and raises the cap of the automatic one.
std::string FormatValue(const std::string& format, double value, int minDecimals)
{
    const CFormatFields f = Split(format);
    std::string number;
    if (f.number == ":00") {
        number = Fixed(std::fabs(value), 0) + ":00";
    } else if (f.number.size() >= 2 && f.number[0] == '.') {
        // Read checked: a count past the 32-bit range stops at the limit rather than
        // wrapping to a small one.
        const LONG asked = ReadLongText(f.number.c_str() + 1);
        const int decimals = static_cast<int>(std::clamp<LONG>(asked, 0, kMaxDecimals));
        number = Fixed(value, std::max(decimals, minDecimals));
    } else {
        // The fewest decimals, up to two (or what the step needs), that show the value exactly.
        const int cap = std::max(2, minDecimals);
        int decimals = 0;
        while (decimals < cap &&
               std::fabs(value * std::pow(10.0, decimals) -
                         std::round(value * std::pow(10.0, decimals))) > 1e-9)
            ++decimals;
        number = Fixed(value, decimals);
    }
    return f.prefix + number + f.suffix;
}

} // namespace

CGraphTicks GraphTicks(double minimum, double maximum, bool hours)
{
    CGraphTicks t;
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || maximum <= minimum)
        return t;
    const double span = maximum - minimum;
    if (hours) {
        static const double kHourSteps[] = {1, 2, 3, 4, 6, 12};
        t.step = 0;
        for (double s : kHourSteps)
            if (Intervals(minimum, maximum, s) <= kMaxIntervals) {
                t.step = s;
                break;
            }
        if (t.step == 0)
            t.step = 24 * std::ceil(span / (24.0 * kMaxIntervals));
    } else {
        static const double kMantissas[] = {1, 2, 2.5, 5};
        double decade = std::pow(10.0, std::floor(std::log10(span / kMaxIntervals)));
        t.step = 0;
        for (int k = 0; k < 3 && t.step == 0; ++k, decade *= 10)
            for (double m : kMantissas)
                if (Intervals(minimum, maximum, m * decade) <= kMaxIntervals) {
                    t.step = m * decade;
                    break;
                }
    }
    t.first = std::ceil(minimum / t.step - 1e-9) * t.step;
    t.count = static_cast<int>(std::floor((maximum - t.first) / t.step + 1e-9)) + 1;
    return t;
}

bool GraphIsHourFormat(const std::string& format)
{
    return Split(format).number == ":00";
}

std::string GraphFormatValue(const std::string& format, double value)
{
    return FormatValue(format, value, 0);
}

std::vector<std::string> GraphTickLabels(const std::string& format, const CGraphTicks& ticks)
{
    // The format and the step are chosen apart (the views set the format from the connected
    // load, the step follows the axis range), so "|.0|" met steps of 0.2 and read
    // "0 0 0 1 1 1 1 1".
    const int decimals = StepDecimals(ticks.step);
    std::vector<std::string> labels;
    labels.reserve(static_cast<std::size_t>(std::max(0, ticks.count)));
    for (int k = 0; k < ticks.count; ++k)
        labels.push_back(FormatValue(format, ticks.first + k * ticks.step, decimals));
    return labels;
}
