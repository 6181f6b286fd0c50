#pragma once

// Axis arithmetic of the graph component: tick steps and value labels in the component's
// "prefix|number|suffix" formats. Pure functions, shared by the renderer and its tests.

#include <string>
#include <vector>

struct CGraphTicks
{
    double first = 0;    // the lowest tick, a multiple of step
    double step = 1;
    int count = 0;       // ticks from first up to the maximum
};

// The smallest step of 1, 2, 2.5 or 5 × 10^k that gives at most 12 intervals over
// [minimum, maximum]; with `hours`, steps of 1, 2, 3, 4, 6 or 12 hours (then whole days).
CGraphTicks GraphTicks(double minimum, double maximum, bool hours);
// True for a format whose number field is ":00".
bool GraphIsHourFormat(const std::string& format);
// "||%" on 50 gives "50%", "|.2|" on 0.25 "0.25", "|:00" on −6 "6:00".
std::string GraphFormatValue(const std::string& format, double value);
// The label of every tick, lowest first: the format's, widened to the decimals the step needs
// ("|.0|" with a step of 0.2 reads "0.6", not "1"), so no two ticks read the same.
std::vector<std::string> GraphTickLabels(const std::string& format, const CGraphTicks& ticks);
