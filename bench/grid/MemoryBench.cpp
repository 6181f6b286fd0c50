/*
 * Compares the peak memory growth of the two sides, each measured in a child process. The grid's
 * child run yields a growth and its image bytes; the figure subtracts the images from the growth
 * and returns grid over table, or 0 when either difference is not positive.
 */
#include "bench/grid/MemoryBench.h"

#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"

namespace bench {

long GridMemoryRunKiB(long long& imageBytes)
{
    // ru_maxrss is a high-water mark that never falls, so an earlier, larger peak in the same
    // process would hide this growth.
    const long before = Usage().ru_maxrss;
    CGridSession session;
    if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint() ||
        session.PageSteps(kPageSteps).empty())
        return -1;
    imageBytes = session.WindowImageBytes();
    return Usage().ru_maxrss - before;
}

double MemoryFigure()
{
    double tableGrowthKiB = -1.0;
    double tableImageBytes = 0.0;
    double tableMemoryFaults = -1.0;
    if (!RunChild("--memory-table", tableGrowthKiB, tableImageBytes, tableMemoryFaults))
        tableGrowthKiB = -1.0;
    // KiB become bytes before the subtraction: 20480 KiB with 4096000 image bytes leaves about
    // 16.09 MiB. A growth of -1 stays negative here, so the ratio becomes 0.
    const double tableBesideMiB = (tableGrowthKiB * 1024.0 - tableImageBytes) / (1024.0 * 1024.0);
    Print("QTableView peak resident growth (own process)", tableGrowthKiB / 1024.0, "MiB", 0.0,
          static_cast<long>(tableMemoryFaults));
    Print("QTableView growth beside its backing store", tableBesideMiB, "MiB", 0.0, -1);

    double gridGrowthKiB = -1.0;
    double gridImageBytes = 0.0;
    double gridMemoryFaults = -1.0;
    if (!RunChild("--memory-grid", gridGrowthKiB, gridImageBytes, gridMemoryFaults))
        gridGrowthKiB = -1.0;
    const double gridBesideMiB = (gridGrowthKiB * 1024.0 - gridImageBytes) / (1024.0 * 1024.0);
    Print("Grid peak resident growth (own process)", gridGrowthKiB / 1024.0, "MiB",
          Ratio(gridGrowthKiB, tableGrowthKiB), static_cast<long>(gridMemoryFaults));
    const double besideRatio = Ratio(gridBesideMiB, tableBesideMiB);
    Print("Grid growth beside its window images", gridBesideMiB, "MiB", besideRatio, -1);
    return besideRatio;
}

} // namespace bench
