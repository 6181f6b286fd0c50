#include "bench/grid/TableRows.h"
#include "bench/grid/TableViewBench.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinUserConstants.h"

#include <QApplication>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The grid benchmark: each figure of the grid beside the same work done by a stock QTableView
// over a model that formats on the fly, in one run. Parts 2 and 3 of the grid engine add their
// rows (painting, scrolling, auto-size); this part measures composing the cell styles.

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

rusage Usage()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// A grid that supplies the six texts of every record on demand, as the table views do.
class CBenchGrid : public CWnd, public CGXGridCore
{
public:
    CBenchGrid() : CGXGridCore(nullptr) { m_pGridWnd = this; }
    ~CBenchGrid() override
    {
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }

    ROWCOL GetRowCount() override { return static_cast<ROWCOL>(bench::TableRows().size()); }
    ROWCOL GetColCount() override { return bench::kTableColumns; }
    BOOL QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode, int nType) override
    {
        const BOOL stored = CGXGridCore::QueryCellStyle(nRow, nCol, style, mode, nType);
        if (nRow == 0 || nCol == 0 || nType < 0 || nRow > GetRowCount())
            return stored;
        char buffer[64];
        style.SetValue(bench::FormatCell(bench::TableRows()[nRow - 1], static_cast<int>(nCol - 1),
                                         buffer));
        return TRUE;
    }
};

// The first paint of a view in a fresh process: this program started again with --cold-paint.
double ColdFirstPaintMs()
{
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return -1.0;
    const std::string command = std::string("'") + self + "' --cold-paint";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
        return -1.0;
    double ms = -1.0;
    if (std::fscanf(child, "%lf", &ms) != 1)
        ms = -1.0;
    return pclose(child) == 0 ? ms : -1.0;
}

void Print(const char* name, double value, const char* unit, double ratio, long faults)
{
    std::printf("%-46s %12.3f %-6s", name, value, unit);
    if (ratio > 0.0)
        std::printf("  ratio %8.3f", ratio);
    else
        std::printf("  %14s", "");
    if (faults >= 0)
        std::printf("  minor faults %ld", faults);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    bench::TableRows();    // the loaded data

    if (argc > 1 && std::strcmp(argv[1], "--cold-paint") == 0) {
        std::printf("%f\n", TableViewBench::FirstPaintMs());
        return 0;
    }

    std::printf("Grid benchmark: %zu records x %d columns; 8 cores, shared with other work.\n",
                bench::TableRows().size(), bench::kTableColumns);
    const rusage loaded = Usage();

    std::vector<double> cold;
    for (int i = 0; i < 5; ++i)
        cold.push_back(ColdFirstPaintMs());
    Print("QTableView first paint, cold (median of 5)", Median(cold), "ms", 0.0, -1);

    rusage before = Usage();
    std::vector<double> warm;
    for (int i = 0; i < 10; ++i)
        warm.push_back(TableViewBench::FirstPaintMs());
    rusage after = Usage();
    Print("QTableView first paint, warm (median of 10)", Median(warm), "ms", 0.0,
          (after.ru_minflt - before.ru_minflt) / 10);

    before = Usage();
    const double pageStep = TableViewBench::PageStepMedianMs(200);
    after = Usage();
    Print("QTableView page step (median of 200)", pageStep, "ms", 0.0,
          after.ru_minflt - before.ru_minflt);
    Print("QTableView peak resident growth", (after.ru_maxrss - loaded.ru_maxrss) / 1024.0, "MiB",
          0.0, -1);

    before = Usage();
    const double autoSize = TableViewBench::ExactAutoSizeMs();
    after = Usage();
    Print("QTableView exact auto-size", autoSize, "ms", 0.0, after.ru_minflt - before.ru_minflt);

    // The grid: compose every cell into one reused style, warm (the rows are loaded).
    InitGridLibrary();
    SetGridLookAndFeel(1, 2, 1);
    {
        CBenchGrid grid;
        if (!grid.CreateEx(0, nullptr, "grid", WS_POPUP, 0, 0, 1280, 800, nullptr, nullptr))
            return 1;
        grid.OnGridInitialUpdate();
        CGXStyle style;
        const ROWCOL rows = grid.GetRowCount();
        before = Usage();
        const auto start = Clock::now();
        for (ROWCOL row = 1; row <= rows; ++row) {
            for (ROWCOL col = 1; col <= bench::kTableColumns; ++col) {
                style.Free();
                grid.ComposeCellStyle(row, col, style, TRUE);
            }
        }
        const double composeMs = MsSince(start);
        after = Usage();
        const double cells = static_cast<double>(rows) * bench::kTableColumns;
        Print("Grid compose all cells, warm (total)", composeMs, "ms", composeMs / autoSize,
              after.ru_minflt - before.ru_minflt);
        Print("Grid compose, per cell", composeMs * 1e6 / cells, "ns", 0.0, -1);
    }
    TerminateGridLibrary();
    return 0;
}
