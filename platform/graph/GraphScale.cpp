#include "platform/graph/GraphScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
    const CFormatFields f = Split(format);
    std::string number;
    if (f.number == ":00") {
        number = Fixed(std::fabs(value), 0) + ":00";
    } else if (f.number.size() >= 2 && f.number[0] == '.') {
        number = Fixed(value, std::clamp(std::atoi(f.number.c_str() + 1), 0, 15));
    } else {
        // The fewest decimals, up to two, that show the value exactly.
        int decimals = 0;
        while (decimals < 2 &&
               std::fabs(value * std::pow(10.0, decimals) -
                         std::round(value * std::pow(10.0, decimals))) > 1e-9)
            ++decimals;
        number = Fixed(value, decimals);
    }
    return f.prefix + number + f.suffix;
}
