#include "bench/grid/TableRows.h"
#include "bench/grid/TableViewBench.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridView.h"
#include "grid/engine/GXStyle.h"
#include "tests/support/GridTestControl.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/FrameworkIds.h"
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
// over a model that formats on the fly, in one run. The grid is a grid view in a frame whose
// client area is 1280 x 800, rows 30 pixels high, in the program's look.

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 800;
constexpr int kRowHeight = 30;
constexpr int kPageSteps = 200;
// Auto-size runs of each side; the median is kept, as a single run on this shared machine
// often took a preemption.
constexpr int kAutoSizeRuns = 5;
constexpr double kWaitLimitMs = 5000.0;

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
    if (values.empty())
        return -1.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Handles what waits, platform messages and Qt events, until done() says so; FALSE when it
// did not within the limit.
template <typename Done>
bool PumpUntil(Done done)
{
    const auto start = Clock::now();
    while (!done()) {
        AfxPumpPendingMessages();
        TableViewBench::ProcessEvents();
        if (MsSince(start) > kWaitLimitMs)
            return false;
    }
    return true;
}

// A grid view that supplies the six texts of every record on demand, as the table views do,
// and notes each paint that covered its whole client area.
class CBenchGridView : public CGXGridView
{
public:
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
    void OnDraw(CDC* pDC) override
    {
        CGXGridView::OnDraw(pDC);
        CRect clip;
        CRect client;
        pDC->GetClipBox(&clip);
        GetClientRect(&client);
        if (clip.left <= client.left && clip.top <= client.top && clip.right >= client.right &&
            clip.bottom >= client.bottom)
            m_qtPaintsAtFullPaint = TableViewBench::PaintEventCount();
    }
    // The Qt paint events counted when the last whole paint ended (-1: none yet).
    long long m_qtPaintsAtFullPaint = -1;
};

// The grid's frame: a top-level window whose client area the view fills. The view deletes
// itself when the frame's destruction takes its window.
class CGridSession
{
public:
    CGridSession()
    {
        if (!m_frame.CreateEx(0, nullptr, "grid", WS_POPUP, 0, 0, kClientWidth, kClientHeight,
                              nullptr, nullptr))
            return;
        auto* view = new CBenchGridView;
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                          CRect(0, 0, kClientWidth, kClientHeight), &m_frame, AFX_IDW_PANE_FIRST,
                          nullptr))
            return;
        view->OnInitialUpdate();
        // The cell controls of texts, headers and static cells until the control library
        // registers its own: static text inside the edit control's margins.
        CGridTestControl::RegisterOn(*view);
        view->SetDefaultRowHeight(kRowHeight);
        m_view = view;
    }
    ~CGridSession()
    {
        if (m_frame.GetSafeHwnd() != nullptr)
            m_frame.DestroyWindow();
        AfxPumpPendingMessages();
    }
    CGridSession(const CGridSession&) = delete;
    CGridSession& operator=(const CGridSession&) = delete;

    CBenchGridView* View() const { return m_view; }

    // Shows the frame and handles events until the grid's window has painted whole and Qt
    // has then shown it; FALSE when that did not happen.
    bool ShowAndWaitForFirstPaint()
    {
        m_frame.ShowWindow(SW_SHOW);
        return PumpUntil([&] {
            return m_view->m_qtPaintsAtFullPaint >= 0 &&
                   TableViewBench::PaintEventCount() > m_view->m_qtPaintsAtFullPaint;
        });
    }

    // The rows one page step moves: those wholly visible below the frozen ones.
    ROWCOL RowsPerPage()
    {
        CRect rect;
        m_view->GetGridRect(&rect);
        BOOL last = FALSE;
        const ROWCOL lastVisible = m_view->CalcLastVisibleRow(rect, last);
        return std::max<ROWCOL>(1, lastVisible >= m_view->GetTopRow()
                                       ? lastVisible - m_view->GetTopRow()
                                       : 1);
    }

    // Milliseconds of each page step: the new top row, the window updated, then events until
    // the Qt paint that copies the window's image has run. Empty when a step never painted.
    std::vector<double> PageSteps(int steps)
    {
        std::vector<double> times;
        const ROWCOL page = RowsPerPage();
        for (int i = 0; i < steps; ++i) {
            const long long qtPaints = TableViewBench::PaintEventCount();
            const auto start = Clock::now();
            m_view->SetTopRow(m_view->GetTopRow() + page, 1);
            m_view->UpdateWindow();
            if (!PumpUntil([&] { return TableViewBench::PaintEventCount() > qtPaints; }))
                return {};
            times.push_back(MsSince(start));
        }
        return times;
    }

    // Bytes of every window image of the frame: the platform's backing image of each window
    // and Qt's backing store of the top-level one, width x height x 4 each.
    long long WindowImageBytes() const
    {
        long long bytes = 0;
        for (const CWnd* wnd : {static_cast<const CWnd*>(&m_frame),
                                static_cast<const CWnd*>(m_view)}) {
            CRect rect;
            wnd->GetWindowRect(&rect);
            bytes += static_cast<long long>(rect.Width()) * rect.Height() * 4;
        }
        CRect frame;
        m_frame.GetWindowRect(&frame);
        return bytes + static_cast<long long>(frame.Width()) * frame.Height() * 4;
    }

    // Resize to fit, exactly, for columns 1..6: per cell the composed style, the control's
    // display text, the style's font in the grid's DC and the text's extent; each column then
    // takes the widest with the cell's borders.
    void AutoSizeColumns()
    {
        CBenchGridView* view = m_view;
        CDC* dc = view->GetDC();
        CFont* oldFont = nullptr;
        CGXStyle style;
        CString text;
        const ROWCOL rows = view->GetRowCount();
        for (ROWCOL col = 1; col <= bench::kTableColumns; ++col) {
            int widest = 0;
            for (ROWCOL row = 1; row <= rows; ++row) {
                style.Free();
                view->ComposeCellStyle(row, col, style, TRUE);
                CGXControl* control = view->GetRegisteredControl(style.GetControl());
                control->GetControlText(text, row, col, nullptr, style);
                CFont* previous = view->LoadFont(dc, style);
                if (oldFont == nullptr)
                    oldFont = previous;
                widest = std::max(widest, static_cast<int>(dc->GetTextExtent(text).cx));
            }
            const CSize size = view->AddBorders(CSize(widest, 0), style);
            view->SetColWidth(col, col, size.cx, nullptr, 0);
        }
        if (oldFont != nullptr)
            dc->SelectObject(oldFont);
        view->ReleaseDC(dc);
    }

private:
    CWnd m_frame;
    CBenchGridView* m_view = nullptr;
};

// The grid library started as the program starts it; before any clock runs, as the
// QApplication is for the QTableView.
struct CGridLibrary
{
    CGridLibrary()
    {
        InitGridLibrary();
        SetGridLookAndFeel(1, 2, 1);
    }
    ~CGridLibrary() { TerminateGridLibrary(); }
};

double GridFirstPaintMs()
{
    const auto start = Clock::now();
    CGridSession session;
    if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint())
        return -1.0;
    return MsSince(start);
}

// Peak resident growth in KiB from here to after the first paint and the page steps.
long GridMemoryRunKiB(long long& imageBytes)
{
    const long before = Usage().ru_maxrss;
    CGridSession session;
    if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint() ||
        session.PageSteps(kPageSteps).empty())
        return -1;
    imageBytes = session.WindowImageBytes();
    return Usage().ru_maxrss - before;
}

// This program started again with one option, in a fresh process; its first two numbers.
bool RunChild(const char* option, double& first, double& second)
{
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return false;
    const std::string command = std::string("'") + self + "' " + option;
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
        return false;
    const int read = std::fscanf(child, "%lf %lf", &first, &second);
    return pclose(child) == 0 && read >= 1;
}

// The first paint of a view in a fresh process; -1 when the child failed.
double ColdFirstPaintMs(const char* option)
{
    double ms = -1.0;
    double unused = 0.0;
    return RunChild(option, ms, unused) ? ms : -1.0;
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

double Ratio(double grid, double table)
{
    return grid > 0.0 && table > 0.0 ? grid / table : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    bench::TableRows();    // the loaded data
    TableViewBench::InstallPaintEventCounter();
    const std::string mode = argc > 1 ? argv[1] : "";

    // The children: each figure that needs a fresh process.
    if (mode == "--cold-paint") {
        std::printf("%f\n", TableViewBench::FirstPaintMs());
        return 0;
    }
    if (mode == "--memory-table") {
        const long before = Usage().ru_maxrss;
        TableViewBench::PageStepMedianMs(kPageSteps);
        std::printf("%ld %lld\n", Usage().ru_maxrss - before,
                    TableViewBench::BackingStoreBytes());
        return 0;
    }
    if (mode == "--cold-paint-grid" || mode == "--memory-grid") {
        CGridLibrary library;
        if (mode == "--cold-paint-grid") {
            std::printf("%f\n", GridFirstPaintMs());
        } else {
            long long imageBytes = 0;
            const long growthKiB = GridMemoryRunKiB(imageBytes);
            std::printf("%ld %lld\n", growthKiB, imageBytes);
        }
        return 0;
    }

    std::printf("Grid benchmark: %zu records x %d columns; 8 cores, shared with other work.\n",
                bench::TableRows().size(), bench::kTableColumns);
    std::printf("Each grid figure with its ratio to QTableView's (targets: first paint <= 1, "
                "page step <= 0.5, auto-size <= 0.1).\n");

    // QTableView.
    std::vector<double> coldTable;
    for (int i = 0; i < 5; ++i)
        coldTable.push_back(ColdFirstPaintMs("--cold-paint"));
    Print("QTableView first paint, cold (median of 5)", Median(coldTable), "ms", 0.0, -1);
    rusage before = Usage();
    std::vector<double> warmTable;
    for (int i = 0; i < 10; ++i)
        warmTable.push_back(TableViewBench::FirstPaintMs());
    rusage after = Usage();
    Print("QTableView first paint, warm (median of 10)", Median(warmTable), "ms", 0.0,
          (after.ru_minflt - before.ru_minflt) / 10);
    before = Usage();
    const double tablePageStep = TableViewBench::PageStepMedianMs(kPageSteps);
    after = Usage();
    Print("QTableView page step (median of 200)", tablePageStep, "ms", 0.0,
          after.ru_minflt - before.ru_minflt);
    before = Usage();
    std::vector<double> tableAutoSizes;
    for (int i = 0; i < kAutoSizeRuns; ++i)
        tableAutoSizes.push_back(TableViewBench::ExactAutoSizeMs());
    const double tableAutoSize = Median(tableAutoSizes);
    after = Usage();
    Print("QTableView exact auto-size (median of 5)", tableAutoSize, "ms", 0.0,
          (after.ru_minflt - before.ru_minflt) / kAutoSizeRuns);
    double tableGrowthKiB = -1.0;
    double tableImageBytes = 0.0;
    if (!RunChild("--memory-table", tableGrowthKiB, tableImageBytes))
        tableGrowthKiB = -1.0;
    const double tableBesideMiB = (tableGrowthKiB * 1024.0 - tableImageBytes) / (1024.0 * 1024.0);
    Print("QTableView peak resident growth (own process)", tableGrowthKiB / 1024.0, "MiB", 0.0,
          -1);
    Print("QTableView growth beside its backing store", tableBesideMiB, "MiB", 0.0, -1);

    // The grid.
    std::vector<double> coldGrid;
    for (int i = 0; i < 5; ++i)
        coldGrid.push_back(ColdFirstPaintMs("--cold-paint-grid"));
    Print("Grid first paint, cold (median of 5)", Median(coldGrid), "ms",
          Ratio(Median(coldGrid), Median(coldTable)), -1);
    {
        CGridLibrary library;
        before = Usage();
        std::vector<double> warmGrid;
        for (int i = 0; i < 10; ++i)
            warmGrid.push_back(GridFirstPaintMs());
        after = Usage();
        Print("Grid first paint, warm (median of 10)", Median(warmGrid), "ms",
              Ratio(Median(warmGrid), Median(warmTable)),
              (after.ru_minflt - before.ru_minflt) / 10);

        CGridSession session;
        if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint()) {
            std::printf("The grid view did not paint.\n");
            return 1;
        }
        std::printf("Grid: row height %d px, %u rows per page step\n",
                    session.View()->GetRowHeight(1), session.RowsPerPage());
        before = Usage();
        const double gridPageStep = Median(session.PageSteps(kPageSteps));
        after = Usage();
        Print("Grid page step (median of 200)", gridPageStep, "ms",
              Ratio(gridPageStep, tablePageStep), after.ru_minflt - before.ru_minflt);

        before = Usage();
        std::vector<double> gridAutoSizes;
        for (int i = 0; i < kAutoSizeRuns; ++i) {
            const auto start = Clock::now();
            session.AutoSizeColumns();
            gridAutoSizes.push_back(MsSince(start));
        }
        const double gridAutoSize = Median(gridAutoSizes);
        after = Usage();
        Print("Grid exact auto-size (median of 5)", gridAutoSize, "ms",
              Ratio(gridAutoSize, tableAutoSize),
              (after.ru_minflt - before.ru_minflt) / kAutoSizeRuns);
        const double cells = static_cast<double>(session.View()->GetRowCount()) *
                             bench::kTableColumns;
        Print("Grid auto-size, per cell", gridAutoSize * 1e6 / cells, "ns", 0.0, -1);

        // Composing alone, the first step of every cell's work.
        CGXStyle style;
        const ROWCOL rows = session.View()->GetRowCount();
        before = Usage();
        const auto start = Clock::now();
        for (ROWCOL row = 1; row <= rows; ++row) {
            for (ROWCOL col = 1; col <= bench::kTableColumns; ++col) {
                style.Free();
                session.View()->ComposeCellStyle(row, col, style, TRUE);
            }
        }
        const double composeMs = MsSince(start);
        after = Usage();
        Print("Grid compose all cells, warm (total)", composeMs, "ms",
              Ratio(composeMs, tableAutoSize), after.ru_minflt - before.ru_minflt);
        Print("Grid compose, per cell", composeMs * 1e6 / cells, "ns", 0.0, -1);
    }

    double gridGrowthKiB = -1.0;
    double gridImageBytes = 0.0;
    if (!RunChild("--memory-grid", gridGrowthKiB, gridImageBytes))
        gridGrowthKiB = -1.0;
    const double gridBesideMiB = (gridGrowthKiB * 1024.0 - gridImageBytes) / (1024.0 * 1024.0);
    Print("Grid peak resident growth (own process)", gridGrowthKiB / 1024.0, "MiB",
          Ratio(gridGrowthKiB, tableGrowthKiB), -1);
    Print("Grid growth beside its window images", gridBesideMiB, "MiB",
          Ratio(gridBesideMiB, tableBesideMiB), -1);
    return 0;
}
