/*
 * Compares the grid's row sort with a plain stable sort over the same texts, once by a numeric
 * column and once by a text column. One hidden grid serves both reports, because each timed sort
 * is undone before the next begins, while the plain side sorts a new copy of the texts each time.
 * After the medians, the steps of the grid's sort are run and timed one by one. These phases are
 * single measurements, so they need not add up to the median above them.
 */
#include "bench/grid/SortBench.h"

#include "bench/grid/TableRows.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXSortInfoArray.h"
#include "grid/features/GXSortEntry.h"
#include "platform/core/DWordArray.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/OleVariant.h"
#include "platform/core/PtrArray.h"
#include "platform/core/StringArray.h"
#include "tests/support/GridTestHost.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
using Row = std::array<std::string, kTableColumns>;

constexpr ROWCOL kSortRows = 65535;
constexpr int kWarmUps = 3;
constexpr int kRuns = 20;
// Both key columns count from 0, as FormatCell does; the grid's columns count from 1, so SetKeys
// adds one.
constexpr int kNumericColumn = 4;    // minutes, "%.2f"
constexpr int kTextColumn = 2;       // the state

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes a copy because it sorts the values. With an even count the two middle values are averaged,
// for 20 runs those at index 9 and 10; with none the result is -1.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? -1.0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The load over the last minute, or -1 when the system gives none.
double LoadAverage()
{
    double load[1] = {0.0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

// The year's rows as texts, repeated up to kSortRows.
std::vector<Row> SortTexts()
{
    const std::vector<TableRow>& records = TableRows();
    std::vector<Row> rows(kSortRows);
    char buffer[64];
    // Starts again at the first record when the year has fewer than 65,535: with 1,000 records row
    // 1,000 repeats row 0. Without records all texts stay empty, and the modulo below is never
    // reached with a size of 0.
    for (ROWCOL r = 0; r < kSortRows && !records.empty(); ++r) {
        const TableRow& record = records[r % records.size()];
        for (int c = 0; c < kTableColumns; ++c)
            rows[r][static_cast<std::size_t>(c)] = FormatCell(record, c, buffer);
    }
    return rows;
}

// Compares without regard to case. Texts that differ only in case count as equal, and a stable
// sort then leaves them in their old order.
bool TextBefore(const std::string& a, const std::string& b)
{
    return CompareString(LOCALE_USER_DEFAULT, SORT_STRINGSORT | NORM_IGNORECASE, a.c_str(), -1,
                         b.c_str(), -1) == CSTR_LESS_THAN;
}

// What a skilled user writes without a grid: one conversion per key, a stable sort of
// (key, index) and the permutation applied to the rows. Kept out of line, so a profiler
// counts it apart from the grid's sort.
[[gnu::noinline]] void PlainSort(std::vector<Row>& rows, bool numeric)
{
    const std::size_t n = rows.size();
    std::vector<std::size_t> order(n);
    if (numeric) {
        std::vector<std::pair<double, std::size_t>> keys(n);
        for (std::size_t i = 0; i < n; ++i)
            keys[i] = {std::strtod(rows[i][kNumericColumn].c_str(), nullptr), i};
        // Only the key is compared, not the index: rows with equal keys keep their order through
        // the stable sort itself.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < n; ++i)
            order[i] = keys[i].second;
    } else {
        // The keys point into rows instead of copying the texts, which holds because no row moves
        // until the order is complete.
        std::vector<std::pair<const std::string*, std::size_t>> keys(n);
        for (std::size_t i = 0; i < n; ++i)
            keys[i] = {&rows[i][kTextColumn], i};
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
            return TextBefore(*a.first, *b.first);
        });
        for (std::size_t i = 0; i < n; ++i)
            order[i] = keys[i].second;
    }
    std::vector<Row> sorted;
    sorted.reserve(n);
    // Each index occurs once in order, so every row is moved from exactly once, and the emptied
    // rows leave with the swap.
    for (std::size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows.swap(sorted);
}

// A hidden grid holding the texts, undo on.
class CSortGrid
{
public:
    explicit CSortGrid(const std::vector<Row>& rows)
    {
        m_ok = m_grid.Initialize() != FALSE;
        CGXGridParam* param = m_grid.GetParam();
        // Off while the 393,210 values go in, so that they leave no undo records, then on again
        // because Sort and MeasurePhases rely on Undo to restore the rows.
        param->EnableUndo(FALSE);
        m_grid.SetRowCount(kSortRows, 0);
        m_grid.SetColCount(kTableColumns, 0);
        for (ROWCOL r = 1; r <= kSortRows; ++r)
            for (ROWCOL c = 1; c <= kTableColumns; ++c)
                m_grid.SetValueRowCol(r, c, rows[r - 1][c - 1].c_str(), 0);
        param->EnableUndo(TRUE);
    }
    CGridTestHost& Grid() { return m_grid; }
    bool Ok() const { return m_ok; }

    // Leaves exactly one key; column 4 here becomes column 5 of the grid. The sort type stays as
    // the constructor set it, and MeasurePhases chooses it itself.
    static void SetKeys(CGXSortInfoArray& keys, int column)
    {
        keys.RemoveAll();
        keys.Add(CGXSortInfo());
        keys[0].nRC = static_cast<ROWCOL>(column + 1);
    }
    // The sort, timed; then undone (not timed) so every run starts from the same order.
    double Sort(int column)
    {
        CGXSortInfoArray keys;
        SetKeys(keys, column);
        const Clock::time_point start = Clock::now();
        m_grid.SortRows(CGXRange().SetWholeTable(), keys, 0);
        const double ms = MsSince(start);
        // Undo would leave the sort waiting to be redone, so the redo list is emptied and nothing
        // piles up from run to run.
        m_grid.Undo();
        m_grid.GetParam()->EmptyRedoList();
        return ms;
    }

private:
    CGridTestHost m_grid;
    bool m_ok = false;
};

// Milliseconds of each step.
struct Phases
{
    double keys = 0, conversion = 0, sort = 0, reorder = 0;
};

// The grid sort's steps, each timed on its own over the same rows: reading the key texts
// through the cells' controls, converting them, sorting the entries, and applying a reversal
// with its undo record.
Phases MeasurePhases(CSortGrid& grid, int column, bool numeric)
{
    CGridTestHost& g = grid.Grid();
    CGXSortInfoArray keys;
    CSortGrid::SetKeys(keys, column);
    keys[0].sortType = numeric ? CGXSortInfo::numeric : CGXSortInfo::alphanumeric;
    Phases phases;
    std::vector<std::unique_ptr<CGXSortEntry>> entries(kSortRows);
    Clock::time_point start = Clock::now();
    for (ROWCOL i = 0; i < kSortRows; ++i) {
        entries[i] = std::make_unique<CGXSortEntry>();
        entries[i]->m_nOldPos = i;
        // The entries keep a pointer to keys. It is declared before them and so outlives them.
        entries[i]->m_pSortInfo = &keys;
        g.GetRowSortKeys(i + 1, keys, entries[i]->m_asKeys);
    }
    phases.keys = MsSince(start);
    start = Clock::now();
    // The number replaces the text as the key, and the text is emptied. For a text key there is
    // nothing to convert, and this phase comes out near 0.
    if (numeric) {
        for (auto& entry : entries) {
            entry->m_adValues = std::make_unique<double[]>(1);
            double value = 0.0;
            VarR8FromStr(entry->m_asKeys[0].GetString(), LOCALE_USER_DEFAULT, 0, &value);
            entry->m_adValues[0] = value;
            entry->m_asKeys.ElementAt(0).Empty();
        }
    }
    phases.conversion = MsSince(start);
    // Borrowed pointers, gathered while no clock runs; the entries remain owned by the vector
    // above.
    CPtrArray pointers;
    pointers.SetSize(kSortRows);
    for (ROWCOL i = 0; i < kSortRows; ++i)
        pointers.SetAt(i, entries[i].get());
    start = Clock::now();
    g.SortKeyArray(keys, pointers);
    phases.sort = MsSince(start);
    CDWordArray order;
    order.SetSize(kSortRows);
    // A full reversal, so the cost of moving does not depend on how the sort came out: index 0
    // gets 65534 and the last gets 0. With an odd count only the middle row, index 32767, stays in
    // place.
    for (ROWCOL i = 0; i < kSortRows; ++i)
        order.SetAt(i, kSortRows - 1 - i);
    start = Clock::now();
    g.MoveDataRows(CGXRange().SetWholeRows(1, kSortRows), order, 0, 0);
    phases.reorder = MsSince(start);
    // Puts the rows back, so that the next report starts from the same order.
    g.Undo();
    g.GetParam()->EmptyRedoList();
    return phases;
}

// Runs both sides in turns and drops the first three rounds. The ratio is grid time over plain
// time: 35 ms against 10 ms gives 3.5, which meets a target of 4.0. A plain median that is not
// above 0 gives -1, printed as missed.
void Report(const char* name, int column, bool numeric, double target,
            const std::vector<Row>& texts, CSortGrid& grid)
{
    std::vector<double> gridMs;
    std::vector<double> plainMs;
    for (int run = 0; run < kWarmUps + kRuns; ++run) {
        // The copy is made before the clock starts, so the plain side is charged for the sort
        // alone.
        std::vector<Row> rows = texts;
        const Clock::time_point start = Clock::now();
        PlainSort(rows, numeric);
        const double plain = MsSince(start);
        const double sorted = grid.Sort(column);
        if (run >= kWarmUps) {
            plainMs.push_back(plain);
            gridMs.push_back(sorted);
        }
    }
    const double g = Median(gridMs);
    const double p = Median(plainMs);
    const double ratio = p > 0 ? g / p : -1.0;
    std::printf("  Sort %u rows by one %s key, warm (median of %d after %d warm-ups): plain loop "
                "%.2f ms, grid %.2f ms, ratio %.2f (target <= %.1f: %s); load %.2f\n",
                kSortRows, name, kRuns, kWarmUps, p, g, ratio, target,
                ratio >= 0 && ratio <= target ? "met" : "MISSED", LoadAverage());
    const Phases phases = MeasurePhases(grid, column, numeric);
    std::printf("    grid phases, each timed alone: keys %.2f ms, conversion %.2f ms, "
                "sort %.2f ms, reorder with undo record %.2f ms\n",
                phases.keys, phases.conversion, phases.sort, phases.reorder);
}

} // namespace

void SortFigure()
{
    std::printf("Sort: %u rows x %d columns of the year's texts on a grid never shown, against "
                "std::stable_sort over std::vector<std::array<std::string, 6>>; %ld cores.\n",
                kSortRows, kTableColumns, sysconf(_SC_NPROCESSORS_ONLN));
    const std::vector<Row> texts = SortTexts();
    CSortGrid grid(texts);
    if (!grid.Ok()) {
        std::printf("Sort: the grid could not be made.\n");
        return;
    }
    Report("numeric", kNumericColumn, true, 4.0, texts, grid);
    Report("text", kTextColumn, false, 2.0, texts, grid);
}

} // namespace bench
