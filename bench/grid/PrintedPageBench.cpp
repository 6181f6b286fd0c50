/*
 * Prints the first page of a filled grid onto a PDF printer DC again and again, in turns with a
 * QTableView rendered onto an image, and reports both medians and their ratio. The document is
 * opened and its pages counted once; after that each run adds another page to the same document.
 * One flag, done, carries any failure from the set-up through the runs, and once it is false the
 * loop ends and the ratio is 0.
 */
#include "bench/grid/PrintedPageBench.h"

#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"
#include "grid/engine/GXProperties.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/gdi/WinPrint.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "tests/support/GridTestHost.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace bench {

namespace {

constexpr int kPrintedPageWarmUps = 3;
constexpr int kPrintedPageRuns = 30;

// The printed table: 200 rows of 20 and 12 columns of 100 pixels, column 1 frozen, cells
// "R<r>C<c>", no headers on paper, a user break before column 5: page 1 holds rows 1 to 38 of
// columns 1 to 4.
void FillPrintedTable(CGXGridCore& grid)
{
    // Off before the fill, so that the 2,400 values set below leave no undo records behind.
    grid.GetParam()->EnableUndo(FALSE);
    grid.SetRowCount(200);
    grid.SetColCount(12);
    grid.SetDefaultRowHeight(20);
    grid.SetDefaultColWidth(100);
    grid.SetFrozenCols(1);
    for (ROWCOL r = 1; r <= 200; ++r)
        for (ROWCOL c = 1; c <= 12; ++c)
            grid.SetValueRowCol(r, c, ("R" + std::to_string(r) + "C" + std::to_string(c)).c_str());
    CGXProperties* properties = grid.GetParamProperties();
    properties->SetPrintRowHeaders(FALSE);
    properties->SetPrintColHeaders(FALSE);
    properties->SetCenterHorizontal(FALSE);
    properties->GetColBreakArray().Add(5);
}

} // namespace

double PrintedPageFigure()
{
    CGridTestHost grid;
    const std::string file =
        (std::filesystem::temp_directory_path() / ("grid_bench_" + std::to_string(getpid()) +
                                                   ".pdf")).string();
    HDC hdc = nullptr;
    bool done = grid.Initialize() != FALSE;
    if (done) {
        FillPrintedTable(grid);
        hdc = CreateDC(kPrinterDriverName, kPdfPrinterName, file.c_str(), nullptr);
        done = hdc != nullptr && StartDoc(hdc, nullptr) > 0;
    }
    CDC dc;
    CPrintInfo info;
    if (done) {
        dc.Attach(hdc);
        dc.m_bPrinting = TRUE;
        grid.OnGridBeginPrinting(&dc, &info);
        // 200 rows at 38 a page make 6 pages down (5 x 38 = 190, then 10 more), so 18 stands for 3
        // pages across. With another count the page would not be the one the QTableView draws, and
        // no run is made.
        done = info.GetMaxPage() == 18;
    }
    // Returns the milliseconds, or -1 when the page could not be started or ended. The clock is
    // read before EndPage, yet EndPage still decides whether the run counts.
    const auto printPage = [&] {
        const auto start = Clock::now();
        if (StartPage(hdc) <= 0)
            return -1.0;
        info.m_nCurPage = 1;
        grid.PrepareDC(&dc, &info);
        // Set in device pixels and turned into logical units by the mapping the DC has after
        // PrepareDC, so these steps keep their order.
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(&info.m_rectDraw);
        grid.OnGridPrint(&dc, &info);
        const double ms = MsSince(start);
        return EndPage(hdc) > 0 ? ms : -1.0;
    };
    TableViewBench::CPrintedPageView table;
    CTurns tableTurns;
    CTurns gridTurns;
    for (int i = 0; i < kPrintedPageWarmUps + kPrintedPageRuns && done; ++i) {
        if (i < kPrintedPageWarmUps) {
            table.RenderPageMs();
            done = printPage() >= 0.0;
            continue;
        }
        tableTurns.Take([&] { return table.RenderPageMs(); });
        gridTurns.Take([&] {
            const double ms = printPage();
            done = ms >= 0.0;
            return ms;
        });
    }
    if (hdc != nullptr) {
        grid.OnGridEndPrinting(&dc, &info);
        // A CDC deletes the handle it still holds when it is destroyed, so the handle is taken
        // back before DeleteDC frees it.
        dc.Detach();
        AbortDoc(hdc);
        DeleteDC(hdc);
    }
    std::filesystem::remove(file);
    const double tableMs = tableTurns.Median();
    const double ratio = done ? Ratio(gridTurns.Median(), tableMs) : 0.0;
    Print("QTableView render of one page at 300 dpi, warm (median of 30)", tableMs, "ms", 0.0,
          tableTurns.FaultsPerRun());
    Print("Grid printed page at 300 dpi, warm (median of 30)", done ? gridTurns.Median() : -1.0,
          "ms", ratio, gridTurns.FaultsPerRun());
    return ratio;
}

} // namespace bench
