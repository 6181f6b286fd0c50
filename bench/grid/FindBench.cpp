/*
 * Times a find that has to pass every row of a column, in the grid and in a plain loop over the
 * same strings. The texts are made once with a mark on the last row and then copied into the grid,
 * so formatting and filling stay outside the timing. Runs of the two sides alternate, the warm-ups
 * are dropped, and the ratio of the medians is returned. Each run also checks that the match was
 * found in the last row.
 */
#include "bench/grid/FindBench.h"

#include "bench/grid/TableRows.h"
#include "grid/engine/GXGridParam.h"
#include "tests/support/GridTestHost.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kMark = "zq#";    // appended to each column's last cell only
constexpr int kWarmUps = 3;
constexpr int kRuns = 20;

// Takes a copy, so sorting leaves the caller's order alone. values must not be empty; for 20 runs
// the result is the mean of the 10th and 11th smallest.
double MedianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The table's texts, column by column, the last row of each marked.
std::vector<std::vector<std::string>> ColumnTexts()
{
    const std::vector<TableRow>& rows = TableRows();
    std::vector<std::vector<std::string>> columns(kTableColumns);
    char buffer[64];
    for (int c = 0; c < kTableColumns; ++c) {
        columns[c].reserve(rows.size());
        for (const TableRow& row : rows)
            columns[c].emplace_back(FormatCell(row, c, buffer));
        // back() needs at least one row in the table.
        columns[c].back() += kMark;
    }
    return columns;
}

// The skilled loop: upper-case each text into one reused buffer and look for the text.
std::size_t LoopFind(const std::vector<std::string>& column, const std::string& upperFind)
{
    std::string upper;
    for (std::size_t i = 0; i < column.size(); ++i) {
        upper.assign(column[i]);
        // std::toupper is undefined for negative char values other than EOF, hence the cast to
        // unsigned char first.
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // The result counts rows from 1 as the grid does, which leaves 0 for no match.
        if (upper.find(upperFind) != std::string::npos)
            return i + 1;
    }
    return 0;
}

} // namespace

double FindFigure()
{
    const std::vector<std::vector<std::string>> columns = ColumnTexts();
    const ROWCOL rowCount = static_cast<ROWCOL>(columns[0].size());

    CGridTestHost grid;
    if (!grid.Initialize()) {
        std::printf("find: the grid was not made\n");
        return -1.0;
    }
    CGXGridParam* param = grid.GetParam();
    param->EnableUndo(FALSE);
    grid.SetRowCount(rowCount);
    grid.SetColCount(kTableColumns);
    for (ROWCOL c = 1; c <= kTableColumns; ++c)
        for (ROWCOL r = 1; r <= rowCount; ++r)
            grid.SetValueRowCol(r, c, columns[c - 1][r - 1].c_str());

    std::string upperFind = kMark;
    for (char& ch : upperFind)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));

    bool allFound = true;
    auto gridRun = [&] {
        const auto start = Clock::now();
        for (ROWCOL c = 1; c <= kTableColumns; ++c) {
            // Back to row 1 before each search: the previous run left the current cell on the
            // match in the last row.
            grid.SetCurrentCell(1, c);
            grid.FindText(kMark, TRUE, FALSE);
            ROWCOL r = 0;
            ROWCOL col = 0;
            // Stays false after the first miss.
            allFound = allFound && grid.GetCurrentCell(r, col) && r == rowCount;
        }
        return MsSince(start);
    };
    std::size_t loopFound = 0;
    auto loopRun = [&] {
        const auto start = Clock::now();
        // Warm-ups count too: six columns over 3 + 20 runs must add up to 138 matches.
        for (const std::vector<std::string>& column : columns)
            loopFound += LoopFind(column, upperFind) == column.size() ? 1 : 0;
        return MsSince(start);
    };

    std::vector<double> gridMs;
    std::vector<double> loopMs;
    for (int i = 0; i < kWarmUps + kRuns; ++i) {
        const double g = gridRun();
        const double l = loopRun();
        if (i >= kWarmUps) {
            gridMs.push_back(g);
            loopMs.push_back(l);
        }
    }
    const double gridMedian = MedianOf(gridMs);
    const double loopMedian = MedianOf(loopMs);
    // -1 when the loop's median is zero and there is nothing to divide by.
    const double ratio = loopMedian > 0.0 ? gridMedian / loopMedian : -1.0;
    std::printf("Find down 6 columns of %u rows (%u cells), warm: grid %.2f ms, loop %.2f ms, "
                "ratio %.2f%s\n",
                rowCount, rowCount * kTableColumns, gridMedian, loopMedian, ratio,
                allFound && loopFound == static_cast<std::size_t>(kTableColumns) *
                                             (kWarmUps + kRuns)
                    ? ""
                    : " (a match was missed)");
    return ratio;
}

} // namespace bench
