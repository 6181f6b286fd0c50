/*
 * Times the first paint of the grid and of the table view, with the page faults taken. The cold
 * path starts a child process per run, which paints once and prints its time; the warm path makes
 * a new view per run in this process. A paint that failed is marked by -1.
 */
#include "bench/grid/FirstPaintBench.h"

#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"

#include <cstdio>
#include <vector>

namespace bench {

namespace {

constexpr int kColdRuns = 5;
constexpr int kWarmRuns = 10;

// A figure with the minor page faults it took.
struct Figure
{
    double value = -1.0;
    long faults = -1;
};

// The first paint of a view in a fresh process (-1 when the child failed), with its faults.
Figure ColdFirstPaint(const char* option)
{
    double ms = -1.0;
    double faults = -1.0;
    // The cold-paint children print two numbers, milliseconds and faults; the third is not used
    // here.
    double unused = 0.0;
    if (!RunChild(option, ms, faults, unused))
        return {};
    return {ms, static_cast<long>(faults)};
}

// The median run's figure and faults; none when a run failed.
Figure MedianFigure(std::vector<Figure> runs)
{
    // One failed run voids the figure, as its -1 would otherwise sort as the fastest.
    if (runs.empty() ||
        std::any_of(runs.begin(), runs.end(), [](const Figure& f) { return f.value < 0.0; }))
        return {};
    // For five runs the index is 2, the third smallest: 12, 9, 30, 10 and 11 ms give the 11 ms
    // run. Picking one run, not an average, keeps its faults with its time.
    const auto middle = runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2);
    std::nth_element(runs.begin(), middle, runs.end(),
                     [](const Figure& a, const Figure& b) { return a.value < b.value; });
    return *middle;
}

} // namespace

double GridFirstPaintMs()
{
    // The clock starts before the session is made, so building it counts; the time is taken before
    // the session is destroyed, so tearing it down does not.
    const auto start = Clock::now();
    CGridSession session;
    if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint())
        return -1.0;
    return MsSince(start);
}

double ColdFirstPaintFigure()
{
    std::vector<Figure> coldTables;
    std::vector<Figure> coldGrids;
    for (int i = 0; i < kColdRuns; ++i) {
        coldTables.push_back(ColdFirstPaint("--cold-paint"));
        coldGrids.push_back(ColdFirstPaint("--cold-paint-grid"));
    }
    const Figure coldTable = MedianFigure(coldTables);
    const Figure coldGrid = MedianFigure(coldGrids);
    Print("QTableView first paint, cold (median of 5)", coldTable.value, "ms", 0.0,
          coldTable.faults);
    Print("Grid first paint, cold (median of 5)", coldGrid.value, "ms",
          Ratio(coldGrid.value, coldTable.value), coldGrid.faults);
    return Ratio(coldGrid.value, coldTable.value);
}

double WarmFirstPaintFigure()
{
    CTurns warmTable;
    CTurns warmGrid;
    for (int i = 0; i < kWarmRuns; ++i) {
        warmTable.Take([] { return TableViewBench::FirstPaintMs(); });
        warmGrid.Take([] { return GridFirstPaintMs(); });
    }
    const double ratio = Ratio(warmGrid.Median(), warmTable.Median());
    Print("QTableView first paint, warm (median of 10)", warmTable.Median(), "ms", 0.0,
          warmTable.FaultsPerRun());
    Print("Grid first paint, warm (median of 10)", warmGrid.Median(), "ms", ratio,
          warmGrid.FaultsPerRun());
    return ratio;
}

} // namespace bench
