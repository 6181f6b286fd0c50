#include "bench/grid/SortBench.h"
#include "bench/grid/BrowserBench.h"
#include "bench/grid/FindBench.h"
#include "bench/grid/TableRows.h"
#include "bench/grid/BenchTiming.h"
#include "bench/grid/TableViewBench.h"
#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXDateTimeCtrl.h"
#include "grid/controls/GXMaskControl.h"
#include "grid/controls/GXProgressCtrl.h"
#include "grid/controls/GXTabbedComboBox.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXGridView.h"
#include "grid/engine/GXGridWnd.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXGridFeatures.h"
#include "grid/features/GXTabBeam.h"
#include "grid/features/GXTabWnd.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/gdi/WinPrint.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/core/GlobalMemory.h"
#include "tests/support/GridTestHost.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/LocaleInformation.h"
#include "resources/Bitmaps.h"

#include <QApplication>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The grid benchmark: each figure of the grid beside the same work done by a stock QTableView
// over a model that formats on the fly, in one run. The grid is a grid view with its scroll
// bars in a frame, its client area 1280 x 800 as the QTableView's viewport is, rows 30 pixels
// high, in the program's look.

namespace {

using bench::Median;
using bench::MsSince;

using Clock = std::chrono::steady_clock;

constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 800;
constexpr int kRowHeight = 30;
constexpr int kPageSteps = 200;
// Page steps of one side between two turns of the other. The first steps of a turn find the
// caches filled by the other side; short turns (10, 20) let them move the grid's median, which
// is then no longer a warm figure.
constexpr int kPageStepBlock = 50;
constexpr int kColdRuns = 5;
constexpr int kWarmRuns = 10;
// Auto-size runs of each side; the median is kept, as a single run on this shared machine
// often took a preemption.
constexpr int kAutoSizeRuns = 5;
constexpr double kWaitLimitMs = 5000.0;
// The undo figure: one transaction changing every cell of a grid of this size once.
constexpr int kUndoRows = 1000;
constexpr int kUndoColumns = 10;
constexpr int kUndoRuns = 15;
constexpr int kRowGrownRuns = 20;
constexpr int kPrintedPageWarmUps = 3;
constexpr int kPrintedPageRuns = 30;
// Switches between the two sheets of a tab window, each side in blocks taken in turns.
constexpr int kTabSwitches = 200;
constexpr int kTabSwitchBlock = 50;

rusage Usage()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

template <typename Done>
bool PumpUntil(Done done)
{
    return bench::PumpUntil(done, kWaitLimitMs);
}

// Date, time and state, the first three columns, are masked edit cells as the Transition Data
// table makes them: masks of "&" that only limit the length, a blank prompt.
struct MaskedColumn
{
    const char* mask;
    WORD maxLength;
    DWORD alignment;
};
constexpr WORD kMaskEditControlId = 52535;
constexpr MaskedColumn kMaskedColumns[] = {
    {"&&&&&&&&&&", 10, DT_CENTER},
    {"&&&&&&&&&&&&", 12, DT_RIGHT},
    {"&&&&&&&&&&", 10, DT_CENTER},
};
constexpr ROWCOL kMaskedColumnCount = sizeof kMaskedColumns / sizeof kMaskedColumns[0];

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
        if (nCol <= kMaskedColumnCount) {
            const MaskedColumn& column = kMaskedColumns[nCol - 1];
            style.SetControl(kMaskEditControlId)
                .SetReadOnly(FALSE)
                .SetUserAttribute(CGXMaskControl::kPromptAttribute, " ")
                .SetUserAttribute(CGXMaskControl::kMaskAttribute, column.mask)
                .SetMaxLength(column.maxLength)
                .SetHorizontalAlignment(column.alignment);
        }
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
            m_qtPaintsAtFullPaint = TableViewBench::WindowPaintEventCount(GetSafeHwnd());
    }
    // The window's Qt paint events counted when its last whole paint ended (-1: none yet).
    long long m_qtPaintsAtFullPaint = -1;
};

// The grid's frame: a top-level window whose client area the view fills. The view deletes
// itself when the frame's destruction takes its window.
class CGridSession
{
public:
    // The view is made by `make` (the records' view when none is given).
    explicit CGridSession(const std::function<CBenchGridView*()>& make = nullptr)
    {
        // Made at the size the vertical bar of the records needs, as a program makes its
        // window once at its size; SizeClientArea mends the guess if the bars differ. The
        // frame clips its child, as the program's frame windows do.
        const int width = kClientWidth + GetSystemMetrics(SM_CXVSCROLL);
        if (!m_frame.CreateEx(0, nullptr, "grid", WS_POPUP | WS_CLIPCHILDREN, 0, 0, width,
                              kClientHeight, nullptr, nullptr))
            return;
        CBenchGridView* view = make ? make() : new CBenchGridView;
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                          CRect(0, 0, width, kClientHeight), &m_frame, AFX_IDW_PANE_FIRST,
                          nullptr))
            return;
        view->OnInitialUpdate();
        view->SetDefaultRowHeight(kRowHeight);
        m_view = view;
        SizeClientArea();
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

    // The view and the frame sized so that the view's client area, inside the scroll bars it
    // shows, is exactly 1280 x 800; a bar that comes or goes with the size takes another turn.
    void SizeClientArea()
    {
        for (int i = 0; i < 3; ++i) {
            CRect client;
            CRect window;
            m_view->GetClientRect(&client);
            m_view->GetWindowRect(&window);
            if (client.Width() == kClientWidth && client.Height() == kClientHeight)
                return;
            const int width = window.Width() + kClientWidth - client.Width();
            const int height = window.Height() + kClientHeight - client.Height();
            m_frame.SetWindowPos(nullptr, 0, 0, width, height,
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            m_view->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    // The scroll bars the view shows: "vertical", "horizontal", "both" or "none".
    const char* ScrollBarsShown() const
    {
        const DWORD style = m_view->GetStyle();
        const bool vertical = (style & WS_VSCROLL) != 0;
        const bool horizontal = (style & WS_HSCROLL) != 0;
        if (vertical && horizontal)
            return "both";
        if (vertical || horizontal)
            return vertical ? "vertical" : "horizontal";
        return "none";
    }

    // Shows the frame and handles events until the grid's window has painted whole and Qt
    // has then shown its image; FALSE when that did not happen. A paint that ends with an
    // invalidation (a scroll bar that appears) is complete when its Qt paint has run.
    bool ShowAndWaitForFirstPaint()
    {
        m_frame.ShowWindow(SW_SHOW);
        const HWND hwnd = m_view->GetSafeHwnd();
        return PumpUntil([&] {
            return m_view->m_qtPaintsAtFullPaint >= 0 &&
                   TableViewBench::WindowPaintEventCount(hwnd) > m_view->m_qtPaintsAtFullPaint;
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

    // Milliseconds of each page step as a user makes it: the scroll bar's message to the grid
    // window, then events until the window's Qt paint that shows the scrolled image has run.
    // Empty when a step moved nothing or never painted.
    std::vector<double> PageSteps(int steps)
    {
        std::vector<double> times;
        const HWND hwnd = m_view->GetSafeHwnd();
        for (int i = 0; i < steps; ++i) {
            const ROWCOL top = m_view->GetTopRow();
            const long long qtPaints = TableViewBench::WindowPaintEventCount(hwnd);
            const auto start = Clock::now();
            m_view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
            if (m_view->GetTopRow() == top ||
                !PumpUntil([&] { return TableViewBench::WindowPaintEventCount(hwnd) > qtPaints; }))
                return {};
            times.push_back(MsSince(start));
        }
        return times;
    }

    // Milliseconds of each page step with a current cell: PageDown sent to the grid window,
    // or, when the grid does not take the key, the move to the cell a page further, until the
    // window's Qt paint has run. An untimed first step picks the way and names it in `how`.
    // Empty when neither moves the current cell.
    std::vector<double> CurrentCellPageSteps(int steps, const char*& how)
    {
        const HWND hwnd = m_view->GetSafeHwnd();
        if (!m_view->SetCurrentCell(m_view->GetTopRow() + 2, 1))
            return {};
        const auto currentRow = [&] {
            ROWCOL row = 0;
            ROWCOL col = 0;
            return m_view->GetCurrentCell(row, col) ? row : 0;
        };
        const auto key = [&] { m_view->SendMessage(WM_KEYDOWN, VK_NEXT, 1); };
        const auto move = [&] { m_view->MoveCurrentCell(5, 1); };
        bool byKey = true;
        how = "PageDown key";
        ROWCOL row = currentRow();
        const long long firstPaints = TableViewBench::WindowPaintEventCount(hwnd);
        key();
        if (currentRow() == row) {
            byKey = false;
            how = "MoveCurrentCell(5, 1)";
            move();
            if (currentRow() == row)
                return {};
        }
        if (!PumpUntil([&] { return TableViewBench::WindowPaintEventCount(hwnd) > firstPaints; }))
            return {};
        std::vector<double> times;
        for (int i = 0; i < steps; ++i) {
            row = currentRow();
            const long long qtPaints = TableViewBench::WindowPaintEventCount(hwnd);
            const auto start = Clock::now();
            if (byKey)
                key();
            else
                move();
            if (currentRow() == row ||
                !PumpUntil([&] { return TableViewBench::WindowPaintEventCount(hwnd) > qtPaints; }))
                return {};
            times.push_back(MsSince(start));
        }
        return times;
    }

    // Milliseconds of one selection drag down the row headers as a user makes it: press on
    // row 1's header, move to the last row shown, scroll to the end, move to the last row,
    // release; each step followed by events until its paint ran. Before it, untimed, the
    // selection is cleared and the grid scrolled back to the top. wholeRows tells whether the
    // list ended as the one range of rows 1 to the last; steps counts those whose paint ran.
    double HeaderDragMs(bool& wholeRows, int& paintedSteps)
    {
        CBenchGridView* view = m_view;
        const HWND hwnd = view->GetSafeHwnd();
        const auto settle = [&](long long paintsBefore) {
            for (int round = 0; round < 2; ++round) {
                AfxPumpPendingMessages();
                TableViewBench::ProcessEvents();
                if (TableViewBench::WindowPaintEventCount(hwnd) > paintsBefore)
                    return;
            }
        };
        paintedSteps = 0;
        const auto step = [&](auto action) {
            const long long paints = TableViewBench::WindowPaintEventCount(hwnd);
            action();
            settle(paints);
            if (TableViewBench::WindowPaintEventCount(hwnd) > paints)
                ++paintedSteps;
        };
        const int x = view->GetColWidth(0) / 2;
        const auto at = [&](ROWCOL row) {
            const CRect cell = view->CalcRectFromRange(row, 0, row, 0);
            return MAKELPARAM(x, cell.top + cell.Height() / 2);
        };

        view->SelectRange(nullptr, 0, 0, 0, 0);
        view->SetTopRow(1);
        settle(TableViewBench::WindowPaintEventCount(hwnd));

        const ROWCOL last = view->GetRowCount();
        const auto start = Clock::now();
        step([&] { view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(1)); });
        step([&] { view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(view->GetLastVisibleRow())); });
        step([&] { view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0); });
        step([&] { view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(last)); });
        step([&] { view->SendMessage(WM_LBUTTONUP, 0, at(last)); });
        const double ms = MsSince(start);
        const CGXRangeList& list = view->GetParam()->m_SelRects;
        wholeRows = list.GetCount() == 1 && list.GetHead()->IsRows() &&
                    list.GetHead()->top == 1 && list.GetHead()->bottom == last;
        return ms;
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

    // A covered range of one row and the first two columns in every fourth row from row 1,
    // set up without undo and painted; false when one was refused.
    bool CoverEveryFourthRow()
    {
        CGXGridParam* param = m_view->GetParam();
        // The table is read-only for its user; the set-up is the program's.
        const BOOL lockReadOnly = param->m_bLockReadOnly;
        const BOOL lockUpdate = param->m_bLockUpdate;
        param->m_bLockReadOnly = FALSE;
        param->m_bLockUpdate = TRUE;
        bool all = true;
        const ROWCOL rows = m_view->GetRowCount();
        for (ROWCOL row = 1; row <= rows; row += 4)
            all = m_view->SetCoveredCells(row, 1, row, 2, 0, 1) && all;
        param->m_bLockUpdate = lockUpdate;
        param->m_bLockReadOnly = lockReadOnly;
        const HWND hwnd = m_view->GetSafeHwnd();
        const long long qtPaints = TableViewBench::WindowPaintEventCount(hwnd);
        m_view->Redraw();
        return all &&
               PumpUntil([&] { return TableViewBench::WindowPaintEventCount(hwnd) > qtPaints; });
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
        GXRegisterCellControls();
        GXRegisterGridFeatures();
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

// This program started again with one option, in a fresh process; the numbers it printed
// (up to three; those it did not print stay as they were).
bool RunChild(const char* option, double& first, double& second, double& third)
{
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return false;
    const std::string command = std::string("'") + self + "' " + option;
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
        return false;
    const int read = std::fscanf(child, "%lf %lf %lf", &first, &second, &third);
    return pclose(child) == 0 && read >= 1;
}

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
    double unused = 0.0;
    if (!RunChild(option, ms, faults, unused))
        return {};
    return {ms, static_cast<long>(faults)};
}

// The median run's figure and faults; none when a run failed.
Figure MedianFigure(std::vector<Figure> runs)
{
    if (runs.empty() ||
        std::any_of(runs.begin(), runs.end(), [](const Figure& f) { return f.value < 0.0; }))
        return {};
    const auto middle = runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2);
    std::nth_element(runs.begin(), middle, runs.end(),
                     [](const Figure& a, const Figure& b) { return a.value < b.value; });
    return *middle;
}

// The one-minute load average now; the machine is shared, so each figure carries it.
double LoadAverage()
{
    double load[1] = {-1.0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

void Print(const char* name, double value, const char* unit, double ratio, long faults)
{
    std::printf("%-50s %10.3f %-4s", name, value, unit);
    if (ratio > 0.0)
        std::printf("  ratio %6.3f", ratio);
    else
        std::printf("  %12s", "");
    if (faults >= 0)
        std::printf("  minor faults %6ld", faults);
    else
        std::printf("  %19s", "");
    std::printf("  load %.2f\n", LoadAverage());
}

double Ratio(double grid, double table)
{
    return grid > 0.0 && table > 0.0 ? grid / table : 0.0;
}

void PrintTarget(const char* name, double ratio, double target)
{
    if (ratio <= 0.0)
        std::printf("  %-48s n/a (no figure)\n", name);
    else
        std::printf("  %-48s ratio %.3f, target <= %.1f: %s\n", name, ratio, target,
                    ratio <= target ? "met" : "MISSED");
}

long MinorFaultsSince(const rusage& before)
{
    return Usage().ru_minflt - before.ru_minflt;
}

// One side's runs of a figure taken in turns with the other side's: the times and the minor
// faults of its own turns only.
class CTurns
{
public:
    template <typename Run>
    void Take(Run run)
    {
        const rusage before = Usage();
        const double ms = run();
        m_faults += MinorFaultsSince(before);
        m_times.push_back(ms);
        ++m_runs;
    }
    template <typename Run>
    void TakeAll(Run run)
    {
        const rusage before = Usage();
        const std::vector<double> times = run();
        m_faults += MinorFaultsSince(before);
        m_failed = m_failed || times.empty();
        m_times.insert(m_times.end(), times.begin(), times.end());
    }
    // -1 when a turn failed.
    double Median() const
    {
        const bool failed = m_failed || std::any_of(m_times.begin(), m_times.end(),
                                                    [](double ms) { return ms < 0.0; });
        return failed ? -1.0 : ::Median(m_times);
    }
    long Faults() const { return m_faults; }
    long FaultsPerRun() const { return m_runs > 0 ? m_faults / m_runs : m_faults; }

private:
    std::vector<double> m_times;
    long m_faults = 0;
    int m_runs = 0;
    bool m_failed = false;
};

// Fit, warm: the grid feature the tables run after filling (every column, widths only grow)
// over the benchmark's cells, against the exact auto-size of the QTableView, in turns. Returns
// the ratio (0 when the grid did not fit).
double FitFigure()
{
    CGridSession fitted;
    CTurns tableFits;
    CTurns gridFits;
    bool fitDone = fitted.View() != nullptr;
    for (int i = 0; i < kAutoSizeRuns && fitDone; ++i) {
        tableFits.Take([] { return TableViewBench::ExactAutoSizeMs(); });
        gridFits.Take([&] {
            const auto start = Clock::now();
            fitDone = fitted.View()->ResizeColWidthsToFit(
                          CGXRange().SetWholeCols(1, bench::kTableColumns), TRUE, 8) != FALSE;
            return fitDone ? MsSince(start) : -1.0;
        });
    }
    const double tableFit = tableFits.Median();
    const double ratio = fitDone ? Ratio(gridFits.Median(), tableFit) : 0.0;
    Print("QTableView exact auto-size, warm (median of 5)", tableFit, "ms", 0.0,
          tableFits.FaultsPerRun());
    Print("Grid fit columns, warm (median of 5)",
          fitDone ? gridFits.Median() : -1.0, "ms", ratio, gridFits.FaultsPerRun());
    return ratio;
}

// Selection drag, warm: the whole table selected by dragging down the row headers, against
// the QTableView's vertical header, in turns, median of 20. Returns the ratio (0 when a side
// did not end with every row selected).
double SelectionDragFigure()
{
    constexpr int kDragRuns = 20;
    CGridSession session;
    if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint())
        return 0.0;
    TableViewBench::CPageStepView tableView;
    CTurns tableDrags;
    CTurns gridDrags;
    bool tableAll = true;
    bool gridAll = true;
    int gridPaintedSteps = 0;
    for (int i = 0; i < kDragRuns; ++i) {
        tableDrags.Take([&] {
            bool all = false;
            const double ms = tableView.HeaderDragMs(all);
            tableAll = tableAll && all;
            return ms;
        });
        gridDrags.Take([&] {
            bool all = false;
            int painted = 0;
            const double ms = session.HeaderDragMs(all, painted);
            gridAll = gridAll && all;
            gridPaintedSteps += painted;
            return ms;
        });
    }
    const double ratio = tableAll && gridAll ? Ratio(gridDrags.Median(), tableDrags.Median())
                                             : 0.0;
    Print("QTableView header drag over all rows, warm (median of 20)", tableDrags.Median(), "ms",
          0.0, tableDrags.FaultsPerRun());
    Print("Grid header drag over all rows, warm (median of 20)", gridDrags.Median(), "ms", ratio,
          gridDrags.FaultsPerRun());
    std::printf("  grid steps with a paint: %.1f of 5 per drag\n",
                static_cast<double>(gridPaintedSteps) / kDragRuns);
    if (!tableAll || !gridAll)
        std::printf("  every row selected at the end: QTableView %s, grid %s\n",
                    tableAll ? "yes" : "NO", gridAll ? "yes" : "NO");
    return ratio;
}

// First paint, warm: a new view of each side at a time in this process, in turns. Returns the
// ratio (0 when either side gave no figure).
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

// Exact auto-size, warm: the grid's per-cell measuring of a shown session against the
// QTableView's exact auto-size, in turns. The Qt side's median goes to tableMs; returns the
// ratio (0 when either side gave no figure).
double AutoSizeFigure(CGridSession& session, double& tableMs)
{
    CTurns tableAutoSizes;
    CTurns gridAutoSizes;
    for (int i = 0; i < kAutoSizeRuns; ++i) {
        tableAutoSizes.Take([] { return TableViewBench::ExactAutoSizeMs(); });
        gridAutoSizes.Take([&] {
            const auto start = Clock::now();
            session.AutoSizeColumns();
            return MsSince(start);
        });
    }
    tableMs = tableAutoSizes.Median();
    const double gridAutoSize = gridAutoSizes.Median();
    const double ratio = Ratio(gridAutoSize, tableMs);
    Print("QTableView exact auto-size, warm (median of 5)", tableMs, "ms", 0.0,
          tableAutoSizes.FaultsPerRun());
    Print("Grid exact auto-size, warm (median of 5)", gridAutoSize, "ms", ratio,
          gridAutoSizes.FaultsPerRun());
    const double cells = static_cast<double>(session.View()->GetRowCount()) *
                         bench::kTableColumns;
    Print("Grid auto-size, per cell", gridAutoSize * 1e6 / cells, "ns", 0.0, -1);
    return ratio;
}

// The undo figure's changes: every cell once, row by row, to a reading such as "1249.875".
std::vector<TableViewBench::CTextChange> UndoChanges()
{
    std::vector<TableViewBench::CTextChange> changes;
    changes.reserve(static_cast<std::size_t>(kUndoRows) * kUndoColumns);
    char text[32];
    for (int row = 0; row < kUndoRows; ++row) {
        for (int col = 0; col < kUndoColumns; ++col) {
            std::snprintf(text, sizeof text, "%.3f", (row * kUndoColumns + col) * 0.125);
            changes.push_back({row, col, text});
        }
    }
    return changes;
}

// The undo figure's grid side: a kUndoRows x kUndoColumns grid in a child window that is never
// shown (the Qt side's model has no view), cell (r, c) holding "r,c", with undo on and both
// lists empty.
class CUndoGrid
{
public:
    explicit CUndoGrid(const std::vector<TableViewBench::CTextChange>& changes)
        : m_changes(changes)
    {
        if (!m_parent.CreateEx(0, nullptr, "undo", WS_POPUP, 0, 0, kClientWidth, kClientHeight,
                               nullptr, nullptr) ||
            !m_grid.Create(0, CRect(0, 0, kClientWidth, kClientHeight), &m_parent,
                           AFX_IDW_PANE_FIRST))
            return;
        m_grid.Initialize();
        CGXGridParam* param = m_grid.GetParam();
        param->EnableUndo(FALSE);
        m_grid.SetRowCount(kUndoRows);
        m_grid.SetColCount(kUndoColumns);
        for (const TableViewBench::CTextChange& change : m_changes)
            m_grid.SetValueRowCol(Row(change), Col(change), FirstText(change).c_str());
        param->EnableUndo(TRUE);
        m_ready = param->m_UndoList.IsEmpty() && param->m_RedoList.IsEmpty();
    }
    ~CUndoGrid()
    {
        if (m_parent.GetSafeHwnd() != nullptr)
            m_parent.DestroyWindow();
        AfxPumpPendingMessages();
    }
    CUndoGrid(const CUndoGrid&) = delete;
    CUndoGrid& operator=(const CUndoGrid&) = delete;

    // Milliseconds of the transaction of all the changes, of Undo and of Redo; -1 when the
    // grid was not made or the step failed.
    double RecordMs()
    {
        if (!m_ready)
            return -1.0;
        const auto start = Clock::now();
        m_grid.BeginTrans("Edit");
        for (const TableViewBench::CTextChange& change : m_changes)
            m_grid.SetValueRowCol(Row(change), Col(change), change.text.c_str());
        m_grid.CommitTrans();
        const double ms = MsSince(start);
        return m_grid.GetParam()->m_UndoList.GetCount() == 1 ? ms : -1.0;
    }
    double UndoMs()
    {
        const auto start = Clock::now();
        const BOOL done = m_ready && m_grid.Undo();
        return done ? MsSince(start) : -1.0;
    }
    double RedoMs()
    {
        const auto start = Clock::now();
        const BOOL done = m_ready && m_grid.Redo();
        return done ? MsSince(start) : -1.0;
    }
    // Whether every cell holds its changed text (changed) or its first one.
    bool Holds(bool changed)
    {
        if (!m_ready)
            return false;
        for (const TableViewBench::CTextChange& change : m_changes) {
            const std::string expected = changed ? change.text : FirstText(change);
            if (m_grid.GetStoredCellValue(Row(change), Col(change)).GetString() != expected)
                return false;
        }
        return true;
    }

private:
    static ROWCOL Row(const TableViewBench::CTextChange& change)
    {
        return static_cast<ROWCOL>(change.row + 1);
    }
    static ROWCOL Col(const TableViewBench::CTextChange& change)
    {
        return static_cast<ROWCOL>(change.column + 1);
    }
    static std::string FirstText(const TableViewBench::CTextChange& change)
    {
        return std::to_string(change.row + 1) + ',' + std::to_string(change.column + 1);
    }

    const std::vector<TableViewBench::CTextChange>& m_changes;
    CWnd m_parent;
    CGXGridWnd m_grid;
    bool m_ready = false;
};

// The record, Undo and Redo of one side on a fresh grid or model, into turns[0..2]; each step
// is checked after its time was taken. FALSE when a step did not do its work.
template <typename Side>
bool UndoRun(Side& side, CTurns (&turns)[3])
{
    turns[0].Take([&] { return side.RecordMs(); });
    bool done = side.Holds(true);
    if (done) {
        turns[1].Take([&] { return side.UndoMs(); });
        done = side.Holds(false);
    }
    if (done) {
        turns[2].Take([&] { return side.RedoMs(); });
        done = side.Holds(true);
    }
    return done;
}

// Page steps over a table with a covered range of one row and two columns in every fourth
// row: the grid's covered cells beside the QTableView's spans, each side in a view of its own,
// blocks of steps in turn. The ratio of the medians; 0 when a side failed.
double CoveredPageStepFigure()
{
    CGridSession session;
    if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint() ||
        !session.CoverEveryFourthRow()) {
        std::printf("The grid view with covered cells did not paint.\n");
        return 0.0;
    }
    CTurns tableSteps;
    CTurns gridSteps;
    {
        TableViewBench::CPageStepView tableView;
        tableView.SpanEveryFourthRow();
        for (int block = 0; block < kPageSteps / kPageStepBlock; ++block) {
            tableSteps.TakeAll([&] { return tableView.PageStepsMs(kPageStepBlock); });
            gridSteps.TakeAll([&] { return session.PageSteps(kPageStepBlock); });
        }
    }
    const double table = tableSteps.Median();
    const double grid = gridSteps.Median();
    Print("QTableView page step, spans, warm (median of 200)", table, "ms", 0.0,
          tableSteps.Faults());
    Print("Grid page step, covered cells, warm (median of 200)", grid, "ms",
          Ratio(grid, table), gridSteps.Faults());
    return Ratio(grid, table);
}

// Row grown, warm: row 5 of the shown table grown by 10 pixels (update flags 2, the
// optimised update's scroll) until the window's Qt paint has run, against
// QTableView::setRowHeight, in turns; each side puts the row back untimed. Returns the ratio
// (0 when the grid did not paint).
double RowGrownFigure()
{
    CGridSession session;
    TableViewBench::CRowGrowView table;
    CTurns tableTurns;
    CTurns gridTurns;
    bool done = session.View() != nullptr && session.ShowAndWaitForFirstPaint();
    CBenchGridView* view = session.View();
    const HWND hwnd = done ? view->GetSafeHwnd() : nullptr;
    const auto untilPainted = [&](int height) {
        const long long qtPaints = TableViewBench::WindowPaintEventCount(hwnd);
        view->SetRowHeight(5, 5, height, nullptr, 2);
        return PumpUntil([&] { return TableViewBench::WindowPaintEventCount(hwnd) > qtPaints; });
    };
    if (done)
        view->GetParam()->EnableUndo(FALSE);    // the Qt side keeps no undo either
    const int height = done ? view->GetRowHeight(5) : 0;
    for (int i = 0; i < kRowGrownRuns && done; ++i) {
        tableTurns.Take([&] { return table.GrowRow5Ms(); });
        gridTurns.Take([&] {
            const auto start = Clock::now();
            done = untilPainted(height + 10) && view->GetRowHeight(5) == height + 10;
            const double ms = MsSince(start);
            done = done && untilPainted(height);
            return done ? ms : -1.0;
        });
    }
    const double tableMs = tableTurns.Median();
    const double ratio = done ? Ratio(gridTurns.Median(), tableMs) : 0.0;
    Print("QTableView row 5 grown by 10 px, warm (median of 20)", tableMs, "ms", 0.0,
          tableTurns.FaultsPerRun());
    Print("Grid row 5 grown by 10 px, warm (median of 20)", done ? gridTurns.Median() : -1.0,
          "ms", ratio, gridTurns.FaultsPerRun());
    return ratio;
}

// Tab switch, warm: a tab window of two sheets of the records, switched by a click on the other
// sheet's tab (the beam's press and release) until the shown sheet's Qt paint has run, against
// a QTabWidget of two QTableViews switched by setCurrentIndex, in turns. Reported without a
// target. Returns the ratio (0 when the grid did not switch).
double TabSwitchFigure()
{
    CWnd frame;
    CGXTabWnd tabs;
    CBenchGridView* sheets[2] = {};
    const int strip = GetSystemMetrics(SM_CYHSCROLL) + 2;
    const int width = kClientWidth + strip + 2;
    const int height = kClientHeight + strip + 2;
    bool done = frame.CreateEx(0, nullptr, "tabs", WS_POPUP | WS_CLIPCHILDREN, 0, 0, width,
                               height, nullptr, nullptr) &&
                tabs.Create(&frame, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                            AFX_IDW_PANE_FIRST);
    if (done)
        tabs.MoveWindow(0, 0, width, height);
    for (int i = 0; i < 2 && done; ++i) {
        auto* view = new CBenchGridView;    // deletes itself with its window
        done = view->Create(nullptr, nullptr, WS_CHILD | (i == 0 ? WS_VISIBLE : 0),
                            CRect(0, 0, kClientWidth, kClientHeight), &tabs,
                            CGXTabWnd::kFirstSheetId + static_cast<UINT>(i), nullptr) != FALSE;
        if (!done) {
            delete view;
            break;
        }
        view->OnInitialUpdate();
        view->SetDefaultRowHeight(kRowHeight);
        tabs.AttachWnd(view, i == 0 ? "Records 1" : "Records 2");
        sheets[i] = view;
    }
    if (done) {
        frame.ShowWindow(SW_SHOW);
        tabs.RecalcLayout();
        done = PumpUntil([&] {
            return TableViewBench::WindowPaintEventCount(sheets[0]->GetSafeHwnd()) > 0;
        });
    }
    // One switch as the user clicks the other tab; milliseconds until its sheet showed.
    const auto switchOnce = [&]() -> double {
        CGXTabBeam& beam = tabs.GetBeam();
        const int next = 1 - beam.GetCurrentTab();
        const HWND hwnd = sheets[next]->GetSafeHwnd();
        const long long qtPaints = TableViewBench::WindowPaintEventCount(hwnd);
        const LPARAM at = MAKELPARAM(beam.GetTabOffset(next) + 10, 8);
        const auto start = Clock::now();
        beam.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        beam.SendMessage(WM_LBUTTONUP, 0, at);
        const bool shown = PumpUntil([&] {
            return tabs.GetActiveSheet() == sheets[next] &&
                   TableViewBench::WindowPaintEventCount(hwnd) > qtPaints;
        });
        return shown ? MsSince(start) : -1.0;
    };
    TableViewBench::CTabSwitchView table;
    for (int i = 0; i < 4 && done; ++i)    // both sheets and pages painted at their size
        done = switchOnce() >= 0.0 && table.SwitchMs() >= 0.0;
    CTurns tableTurns;
    CTurns gridTurns;
    for (int block = 0; block < kTabSwitches / kTabSwitchBlock && done; ++block) {
        for (int i = 0; i < kTabSwitchBlock; ++i)
            tableTurns.Take([&] { return table.SwitchMs(); });
        for (int i = 0; i < kTabSwitchBlock; ++i)
            gridTurns.Take(switchOnce);
    }
    const double tableMs = tableTurns.Median();
    const double gridMs = done ? gridTurns.Median() : -1.0;
    const double ratio = done ? Ratio(gridMs, tableMs) : 0.0;
    Print("QTabWidget page switch, warm (median of 200)", tableMs, "ms", 0.0,
          tableTurns.FaultsPerRun());
    Print("Tab window sheet switch, warm (median of 200)", gridMs, "ms", ratio,
          gridTurns.FaultsPerRun());
    if (tabs.GetSafeHwnd() != nullptr)
        tabs.DestroyWindow();
    if (frame.GetSafeHwnd() != nullptr)
        frame.DestroyWindow();
    AfxPumpPendingMessages();
    return ratio;
}

// The printed table: 200 rows of 20 and 12 columns of 100 pixels, column 1 frozen, cells
// "R<r>C<c>", no headers on paper, a user break before column 5: page 1 holds rows 1 to 38 of
// columns 1 to 4.
void FillPrintedTable(CGXGridCore& grid)
{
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

// One printed page at 300 dpi, warm: page 1 of the table printed with OnGridPrint onto the
// PDF writer's printer DC, the page's image included (StartPage makes and clears it; EndPage,
// which hands the page to the PDF file, is not timed), against QTableView::render of the same
// 38 x 4 cells onto a 2550 x 3300 QImage, in turns after warm-ups. Returns the ratio.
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
        done = info.GetMaxPage() == 18;
    }
    const auto printPage = [&] {
        const auto start = Clock::now();
        if (StartPage(hdc) <= 0)
            return -1.0;
        info.m_nCurPage = 1;
        grid.PrepareDC(&dc, &info);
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

struct UndoRatios
{
    double record = 0.0;
    double undo = 0.0;
    double redo = 0.0;
};

// Undo, warm: one transaction of 10,000 SetValueRowCol changes on a 1,000 x 10 grid, its Undo
// and its Redo, against a QUndoStack macro of as many QUndoCommands each setting one
// QStandardItemModel item's text, undo() and redo(), in turns; a fresh grid and model for each
// run, made outside the times, and one untimed run of each side first.
UndoRatios UndoFigure()
{
    const std::vector<TableViewBench::CTextChange> changes = UndoChanges();
    CTurns tableTurns[3];
    CTurns gridTurns[3];
    bool tableDone = true;
    bool gridDone = true;
    for (int run = 0; run <= kUndoRuns && tableDone && gridDone; ++run) {
        CTurns warmUp[3];
        {
            TableViewBench::CUndoModel model(kUndoRows, kUndoColumns, changes);
            tableDone = UndoRun(model, run == 0 ? warmUp : tableTurns);
        }
        {
            CUndoGrid grid(changes);
            gridDone = UndoRun(grid, run == 0 ? warmUp : gridTurns);
        }
    }
    std::printf("Undo: %d x %d cells, one transaction changing each once; neither side shows "
                "a window (the model has no view).\n",
                kUndoRows, kUndoColumns);
    const char* tableSteps[3] = {"QUndoStack record 10,000", "QUndoStack undo()",
                                 "QUndoStack redo()"};
    const char* gridSteps[3] = {"Grid record 10,000", "Grid Undo", "Grid Redo"};
    double ratios[3] = {};
    for (int i = 0; i < 3; ++i) {
        const double table = tableDone ? tableTurns[i].Median() : -1.0;
        const double grid = gridDone ? gridTurns[i].Median() : -1.0;
        ratios[i] = Ratio(grid, table);
        Print((std::string(tableSteps[i]) + ", warm (median of 15)").c_str(), table, "ms", 0.0,
              tableTurns[i].FaultsPerRun());
        Print((std::string(gridSteps[i]) + ", warm (median of 15)").c_str(), grid, "ms",
              ratios[i], gridTurns[i].FaultsPerRun());
    }
    if (!tableDone || !gridDone)
        std::printf("Undo: the %s side did not do its work.\n", gridDone ? "Qt" : "grid");
    return {ratios[0], ratios[1], ratios[2]};
}

void PrintUndoTargets(const UndoRatios& ratios)
{
    PrintTarget("undo: record the transaction, warm", ratios.record, 3.0);
    PrintTarget("undo: Undo, warm", ratios.undo, 3.0);
    PrintTarget("undo: Redo, warm", ratios.redo, 3.0);
}

// The clipboard figures' grid side: a kUndoRows x kUndoColumns grid in a shown window with
// undo on, empty for the paste, cell (r, c) holding "r,c" for the copy.
class CClipboardGrid
{
public:
    explicit CClipboardGrid(bool filled)
    {
        if (!m_parent.CreateEx(0, nullptr, "clipboard", WS_POPUP, 0, 0, kClientWidth,
                               kClientHeight, nullptr, nullptr) ||
            !m_grid.Create(WS_VISIBLE, CRect(0, 0, kClientWidth, kClientHeight), &m_parent,
                           AFX_IDW_PANE_FIRST))
            return;
        m_grid.Initialize();
        CGXGridParam* param = m_grid.GetParam();
        param->EnableUndo(FALSE);
        m_grid.SetRowCount(kUndoRows);
        m_grid.SetColCount(kUndoColumns);
        for (ROWCOL r = 1; filled && r <= kUndoRows; ++r)
            for (ROWCOL c = 1; c <= kUndoColumns; ++c)
                m_grid.SetValueRowCol(r, c, CellText(r, c).c_str());
        param->EnableUndo(TRUE);
        m_parent.ShowWindow(SW_SHOWNOACTIVATE);
        m_hwnd = m_grid.GetSafeHwnd();
        m_ready = PumpUntil([&] { return TableViewBench::WindowPaintEventCount(m_hwnd) > 0; });
    }
    ~CClipboardGrid()
    {
        if (m_parent.GetSafeHwnd() != nullptr)
            m_parent.DestroyWindow();
        AfxPumpPendingMessages();
    }
    CClipboardGrid(const CClipboardGrid&) = delete;
    CClipboardGrid& operator=(const CClipboardGrid&) = delete;

    static std::string CellText(ROWCOL r, ROWCOL c)
    {
        return std::to_string(r) + ',' + std::to_string(c);
    }
    // The text a copy of the whole filled grid gives: rows of TAB-separated cells.
    static std::string BlockText()
    {
        std::string text;
        for (ROWCOL r = 1; r <= kUndoRows; ++r) {
            for (ROWCOL c = 1; c <= kUndoColumns; ++c) {
                if (c > 1)
                    text += '\t';
                text += CellText(r, c);
            }
            text += "\r\n";
        }
        return text;
    }
    // Puts the text on the clipboard as CF_TEXT with its zero, untimed.
    static bool PutText(const std::string& text)
    {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        if (block == nullptr)
            return false;
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        if (!OpenClipboard(nullptr)) {
            GlobalFree(block);
            return false;
        }
        EmptyClipboard();
        const bool set = SetClipboardData(CF_TEXT, block) != nullptr;
        if (!set)
            GlobalFree(block);
        CloseClipboard();
        return set;
    }

    // Milliseconds of Paste at the first cell until the window's Qt paint has run; before it,
    // untimed, the grid is emptied again by Undo and the text put on the clipboard.
    double PasteMs(const std::string& text)
    {
        if (!m_ready)
            return -1.0;
        CGXGridParam* param = m_grid.GetParam();
        while (!param->m_UndoList.IsEmpty())
            if (!m_grid.Undo())
                return -1.0;
        param->EmptyRedoList();
        param->m_SelRects.DeleteAll();
        m_grid.SetCurrentCell(1, 1);
        if (!PutText(text))
            return -1.0;
        PumpUntil([] { return true; });
        const long long paints = TableViewBench::WindowPaintEventCount(m_hwnd);
        const auto start = Clock::now();
        const bool done =
            m_grid.Paste() &&
            PumpUntil([&] { return TableViewBench::WindowPaintEventCount(m_hwnd) > paints; });
        const double ms = MsSince(start);
        return done && Holds() ? ms : -1.0;
    }
    // Milliseconds of Copy of every cell (the text and the styles format).
    double CopyMs()
    {
        if (!m_ready)
            return -1.0;
        CGXGridParam* param = m_grid.GetParam();
        param->m_SelRects.DeleteAll();
        param->m_SelRects.AddTail(new CGXRange(1, 1, kUndoRows, kUndoColumns));
        const auto start = Clock::now();
        const BOOL copied = m_grid.Copy();
        const double ms = MsSince(start);
        return copied && IsClipboardFormatAvailable(GXGetAppData()->m_uiClipboardFormat)
                   ? ms
                   : -1.0;
    }

private:
    bool Holds()
    {
        return m_grid.GetStoredCellValue(1, 1).GetString() == CellText(1, 1) &&
               m_grid.GetStoredCellValue(kUndoRows, kUndoColumns).GetString() ==
                   CellText(kUndoRows, kUndoColumns) &&
               m_grid.GetRowCount() == kUndoRows && m_grid.GetColCount() == kUndoColumns;
    }

    CWnd m_parent;
    CGXGridWnd m_grid;
    HWND m_hwnd = nullptr;
    bool m_ready = false;
};

struct ClipboardRatios
{
    double paste = 0.0;
    double copy = 0.0;
};

// Paste and copy, warm: 10,000 cells (1,000 x 10 texts "r,c") pasted from the clipboard's text
// into an empty grid until painted, against a QTableView over a QStandardItemModel reading the
// QClipboard's text, splitting it and setting each item by a QUndoCommand in one macro until
// painted; then a copy of the same cells (text and styles) against the view's tab-separated
// text and its items' QDataStream form in a QMimeData. In turns, one untimed turn each first.
ClipboardRatios ClipboardFigure()
{
    const std::string text = CClipboardGrid::BlockText();
    CTurns table[2];
    CTurns grid[2];
    bool done = true;
    {
        TableViewBench::CClipboardView view(kUndoRows, kUndoColumns);
        CClipboardGrid empty(false);
        CClipboardGrid filled(true);
        for (int run = 0; run <= kUndoRuns && done; ++run) {
            CTurns warmUp[2];
            TableViewBench::CClipboardView::SetClipboardText(text);
            (run == 0 ? warmUp : table)[0].Take([&] { return view.PasteMs(); });
            done = view.Text(kUndoRows - 1, kUndoColumns - 1) ==
                   CClipboardGrid::CellText(kUndoRows, kUndoColumns);
            (run == 0 ? warmUp : grid)[0].Take([&] {
                const double ms = empty.PasteMs(text);
                done = done && ms >= 0.0;
                return ms;
            });
            (run == 0 ? warmUp : table)[1].Take([&] { return view.CopyMs(); });
            (run == 0 ? warmUp : grid)[1].Take([&] {
                const double ms = filled.CopyMs();
                done = done && ms >= 0.0;
                return ms;
            });
        }
    }
    std::printf("Clipboard: %d x %d cells; both sides in shown windows.\n", kUndoRows,
                kUndoColumns);
    const char* tableSteps[2] = {"QTableView paste of 10,000 cells until painted",
                                 "QTableView copy of 10,000 cells (text, QDataStream)"};
    const char* gridSteps[2] = {"Grid Paste of 10,000 cells until painted",
                                "Grid Copy of 10,000 cells (text, styles)"};
    double ratios[2] = {};
    for (int i = 0; i < 2; ++i) {
        const double tableMs = table[i].Median();
        const double gridMs = done ? grid[i].Median() : -1.0;
        ratios[i] = done ? Ratio(gridMs, tableMs) : 0.0;
        Print((std::string(tableSteps[i]) + ", warm (median of 15)").c_str(), tableMs, "ms",
              0.0, table[i].FaultsPerRun());
        Print((std::string(gridSteps[i]) + ", warm (median of 15)").c_str(), gridMs, "ms",
              ratios[i], grid[i].FaultsPerRun());
    }
    if (!done)
        std::printf("Clipboard: a side did not do its work.\n");
    return {ratios[0], ratios[1]};
}

void PrintClipboardTargets(const ClipboardRatios& ratios)
{
    PrintTarget("paste of 10,000 cells, warm", ratios.paste, 2.0);
    PrintTarget("copy of 10,000 cells, warm", ratios.copy, 2.0);
}

// The controls figure: 65,535 rows whose cells are windowless and windowed cell controls
// (a check box, a progress bar of 0 to 100, a currency cell, a date-time cell of short date
// and time, a radio group of two and a push button), the values given on demand as the table
// views give theirs, against a QTableView showing the texts the cells show. With six columns
// of one kind the cost of that kind's cells is measured; static cells showing the same texts
// are the reference for the grid's own part of a step.
enum class ControlKind
{
    Check,
    Progress,
    Currency,
    DateTime,
    Radio,
    Button,
    Tabbed,
    Static,
    RichText,    // the rich-text figure's alone, not among the kinds above
};

struct ControlKindInfo
{
    ControlKind kind;
    const char* name;
    const char* option;
};

constexpr ControlKindInfo kControlKinds[] = {
    {ControlKind::Check, "check box", "check"},
    {ControlKind::Progress, "progress bar", "progress"},
    {ControlKind::Currency, "currency", "currency"},
    {ControlKind::DateTime, "date-time (kind 4)", "datetime"},
    {ControlKind::Radio, "radio group of two", "radio"},
    {ControlKind::Button, "push button", "button"},
    {ControlKind::Tabbed, "multi-column combo", "tabbed"},
    {ControlKind::Static, "static text (reference)", "static"},
};

constexpr ROWCOL kControlRows = 65535;
constexpr int kControlColumnWidth = 150;

// The value of a cell of the kind in row (from 1): what a data source would hand the grid.
std::string ControlValue(ControlKind kind, ROWCOL row)
{
    char text[32];
    switch (kind) {
    case ControlKind::Check:
        return row % 3 != 0 ? "1" : "0";
    case ControlKind::Progress:
        std::snprintf(text, sizeof text, "%u", (row * 37U) % 101U);
        return text;
    case ControlKind::Currency: {
        const unsigned cents = (row * 7919U) % 10000000U;
        std::snprintf(text, sizeof text, "%u.%02u", cents / 100U, cents % 100U);
        return text;
    }
    case ControlKind::DateTime:
        // Hours from 2009-07-06, as the automation number.
        std::snprintf(text, sizeof text, "%.6f", 40000.0 + row / 24.0);
        return text;
    case ControlKind::Radio:
        return row % 2 != 0 ? "1" : "0";
    case ControlKind::Tabbed:
        std::snprintf(text, sizeof text, "%u", (row * 37U) % 1000U + 1U);
        return text;
    case ControlKind::Button:
    case ControlKind::Static:
    case ControlKind::RichText:
        return "";
    }
    return "";
}

// The multi-column combo's 1,000 rows: a number (the stored value) and a name (shown).
const char* TabbedChoices()
{
    static const std::string choices = [] {
        std::string list;
        char row[48];
        for (unsigned i = 1; i <= 1000U; ++i) {
            std::snprintf(row, sizeof row, "%u\tArticle %04u\n", i, i);
            list += row;
        }
        return list;
    }();
    return choices.c_str();
}

// The column style of a kind, set once as a program sets its table's columns.
CGXStyle ControlColumnStyle(ControlKind kind)
{
    CGXStyle style;
    switch (kind) {
    case ControlKind::Check:
        style.SetControl(52516).SetHorizontalAlignment(DT_CENTER);
        break;
    case ControlKind::Progress:
        style.SetControl(52536)
            .SetUserAttribute(CGXProgressCtrl::kLowerAttribute, "0")
            .SetUserAttribute(CGXProgressCtrl::kUpperAttribute, "100")
            .SetUserAttribute(CGXProgressCtrl::kCaptionAttribute, "%d%%");
        break;
    case ControlKind::Currency:
        style.SetControl(52545);
        break;
    case ControlKind::DateTime:
        style.SetControl(52543)
            .SetUserAttribute(CGXDateTimeCtrl::kFormatKindAttribute, "4")
            .SetUserAttribute(CGXDateTimeCtrl::kNumberOnlyAttribute, "1");
        break;
    case ControlKind::Radio:
        style.SetControl(52515).SetChoicesList("On\nOff");
        break;
    case ControlKind::Button:
        style.SetControl(52514).SetChoicesList("Details");
        break;
    case ControlKind::Tabbed:
        // Every cell of the column shares one lookup cache.
        style.SetControl(52541)
            .SetChoicesList(TabbedChoices())
            .SetUserAttribute(CGXTabbedComboBox::kValueColumnAttribute, "0")
            .SetUserAttribute(CGXTabbedComboBox::kDisplayColumnAttribute, "1")
            .SetUserAttribute(CGXTabbedComboBox::kLookupCacheAttribute, "1");
        break;
    case ControlKind::Static:
        style.SetControl(52513);
        break;
    case ControlKind::RichText:
        style.SetControl(52534);
        break;
    }
    return style;
}

// The grid side: columns of the given kinds, their styles set once, each cell's value from
// values made before (row-major), so that neither side formats while it is timed; the static
// reference shows the Qt side's texts.
class CControlsGridView : public CBenchGridView
{
public:
    CControlsGridView(std::vector<ControlKind> kinds, const std::vector<std::string>& values)
        : m_kinds(std::move(kinds)), m_values(values)
    {
    }
    ROWCOL GetRowCount() override { return kControlRows; }
    ROWCOL GetColCount() override { return static_cast<ROWCOL>(m_kinds.size()); }
    void OnInitialUpdate() override
    {
        CBenchGridView::OnInitialUpdate();
        CGXGridParam* param = GetParam();
        const BOOL lockReadOnly = param->m_bLockReadOnly;
        param->m_bLockReadOnly = FALSE;
        param->EnableUndo(FALSE);
        for (ROWCOL col = 1; col <= GetColCount(); ++col) {
            const CGXStyle style = ControlColumnStyle(m_kinds[col - 1]);
            SetStyleRange(CGXRange().SetWholeCols(col, col), &style, 0, 0, nullptr, 0);
            SetColWidth(col, col, kControlColumnWidth, nullptr, 0);
        }
        param->m_bLockReadOnly = lockReadOnly;
    }
    BOOL QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode, int nType) override
    {
        const BOOL stored = CGXGridCore::QueryCellStyle(nRow, nCol, style, mode, nType);
        if (nRow == 0 || nCol == 0 || nType < 0 || nRow > GetRowCount() || nCol > GetColCount())
            return stored;
        const std::size_t i = (nRow - 1) * m_kinds.size() + (nCol - 1);
        style.SetValue(m_values[i].c_str());
        return TRUE;
    }

private:
    std::vector<ControlKind> m_kinds;
    const std::vector<std::string>& m_values;
};

// The texts the cells show, as the Qt side shows them: the value of a check box, the
// progress caption, the chosen radio item, the button's caption, and the currency and
// date-time cells' display texts as their controls make them.
std::vector<std::string> ControlTexts(CControlsGridView& view, const std::vector<ControlKind>& kinds)
{
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(kControlRows) * kinds.size());
    CGXStyle style;
    CString text;
    char buffer[32];
    for (ROWCOL row = 1; row <= kControlRows; ++row) {
        for (ROWCOL col = 1; col <= kinds.size(); ++col) {
            const ControlKind kind = kinds[col - 1];
            switch (kind) {
            case ControlKind::Check:
                texts.emplace_back(ControlValue(kind, row));
                break;
            case ControlKind::Progress:
                std::snprintf(buffer, sizeof buffer, "%s%%", ControlValue(kind, row).c_str());
                texts.emplace_back(buffer);
                break;
            case ControlKind::Radio:
                texts.emplace_back(ControlValue(kind, row) == "1" ? "Off" : "On");
                break;
            case ControlKind::Button:
                texts.emplace_back("Details");
                break;
            case ControlKind::Currency:
            case ControlKind::DateTime:
            case ControlKind::Tabbed: {
                style.Free();
                view.ComposeCellStyle(row, col, style, TRUE);
                CGXControl* control = view.GetRegisteredControl(style.GetControl());
                text.Empty();
                control->GetControlText(text, row, col, nullptr, style);
                texts.emplace_back(text.GetString());
                break;
            }
            case ControlKind::Static:
            case ControlKind::RichText:
                texts.emplace_back();
                break;
            }
        }
    }
    return texts;
}

// Page steps of the controls grid beside the QTableView over the same texts, blocks of steps
// in turn; the medians go to gridMs and tableMs, the ratio is returned (0 when a side failed).
double ControlsPageStepFigure(const std::vector<ControlKind>& kinds, const char* name,
                              double& gridMs, double& tableMs)
{
    gridMs = tableMs = -1.0;
    // The values (and for the static reference the texts) are made before either side runs.
    std::vector<std::string> values;
    values.reserve(static_cast<std::size_t>(kControlRows) * kinds.size());
    for (ROWCOL row = 1; row <= kControlRows; ++row)
        for (const ControlKind kind : kinds)
            values.push_back(ControlValue(kind, row));
    std::vector<ControlKind> shownKinds = kinds;
    const bool reference = std::all_of(kinds.begin(), kinds.end(),
                                       [](ControlKind k) { return k == ControlKind::Static; });
    std::vector<std::string> texts;
    if (reference) {
        // The reference shows the mixed columns' texts in static cells.
        shownKinds = {ControlKind::Check, ControlKind::Progress, ControlKind::Currency,
                      ControlKind::DateTime, ControlKind::Radio, ControlKind::Button};
        CControlsGridView* probe = nullptr;
        std::vector<std::string> mixedValues;
        mixedValues.reserve(values.size());
        for (ROWCOL row = 1; row <= kControlRows; ++row)
            for (const ControlKind kind : shownKinds)
                mixedValues.push_back(ControlValue(kind, row));
        CGridSession mixed([&] { return probe = new CControlsGridView(shownKinds, mixedValues); });
        if (probe == nullptr)
            return 0.0;
        texts = ControlTexts(*probe, shownKinds);
        values = texts;
    }
    CControlsGridView* view = nullptr;
    CGridSession session([&] { return view = new CControlsGridView(kinds, values); });
    if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint()) {
        std::printf("The controls grid (%s) did not paint.\n", name);
        return 0.0;
    }
    if (!reference)
        texts = ControlTexts(*view, kinds);
    std::string first;
    for (std::size_t col = 0; col < kinds.size(); ++col)
        first += (col == 0 ? "" : " | ") + texts[col];
    std::printf("%s: row 1 shows \"%s\"\n", name, first.c_str());
    CTurns tableSteps;
    CTurns gridSteps;
    {
        TableViewBench::CTextPageStepView tableView(static_cast<int>(kControlRows),
                                                    static_cast<int>(kinds.size()), texts,
                                                    kControlColumnWidth);
        std::printf("%s: rows %d px (grid) and %d px (QTableView), columns %d px\n", name,
                    view->GetRowHeight(1), tableView.RowHeight(), kControlColumnWidth);
        for (int block = 0; block < kPageSteps / kPageStepBlock; ++block) {
            tableSteps.TakeAll([&] { return tableView.PageStepsMs(kPageStepBlock); });
            gridSteps.TakeAll([&] { return session.PageSteps(kPageStepBlock); });
        }
    }
    tableMs = tableSteps.Median();
    gridMs = gridSteps.Median();
    const std::string tableName = std::string("QTableView page step, ") + name +
                                  ", warm (median of 200)";
    const std::string gridName = std::string("Grid page step, ") + name +
                                 ", warm (median of 200)";
    Print(tableName.c_str(), tableMs, "ms", 0.0, tableSteps.Faults());
    Print(gridName.c_str(), gridMs, "ms", Ratio(gridMs, tableMs), gridSteps.Faults());
    return Ratio(gridMs, tableMs);
}

const std::vector<ControlKind>& MixedControlKinds()
{
    static const std::vector<ControlKind> kinds = {ControlKind::Check,    ControlKind::Progress,
                                                   ControlKind::Currency, ControlKind::DateTime,
                                                   ControlKind::Radio,    ControlKind::Button};
    return kinds;
}

// The six-kind figure; with perKind also six columns of each kind alone and the static
// reference, each kind's cost per column being its grid median over six columns less the
// reference's. Returns the six-kind ratio.
double ControlsFigure(bool perKind, const char* only)
{
    double gridMs = -1.0;
    double tableMs = -1.0;
    double ratio = 0.0;
    if (only == nullptr)
        ratio = ControlsPageStepFigure(MixedControlKinds(), "six control columns", gridMs,
                                       tableMs);
    if (!perKind)
        return ratio;
    double referenceMs = -1.0;
    double referenceTableMs = -1.0;
    ControlsPageStepFigure(std::vector<ControlKind>(6, ControlKind::Static),
                           "six static columns", referenceMs, referenceTableMs);
    struct Row
    {
        const char* name;
        double gridMs;
        double tableMs;
    };
    std::vector<Row> rows;
    for (const ControlKindInfo& info : kControlKinds) {
        if (info.kind == ControlKind::Static ||
            (only != nullptr && std::strcmp(only, info.option) != 0))
            continue;
        const std::string name = std::string("six ") + info.name + " columns";
        double kindGrid = -1.0;
        double kindTable = -1.0;
        ControlsPageStepFigure(std::vector<ControlKind>(6, info.kind), name.c_str(), kindGrid,
                               kindTable);
        rows.push_back({info.name, kindGrid, kindTable});
        if (info.kind == ControlKind::Tabbed)
            PrintTarget("page step of six multi-column combo columns, warm",
                        Ratio(kindGrid, kindTable), 0.5);
    }
    std::printf("Cost per column of a page step (grid median over six columns of the kind, "
                "less the static reference %.3f ms, divided by six):\n",
                referenceMs);
    for (const Row& row : rows) {
        if (row.gridMs < 0.0 || referenceMs < 0.0)
            std::printf("  %-28s n/a\n", row.name);
        else
            std::printf("  %-28s %8.3f ms per column  (six columns %.3f ms, QTableView %.3f ms, "
                        "ratio %.3f)\n",
                        row.name, (row.gridMs - referenceMs) / 6.0, row.gridMs, row.tableMs,
                        Ratio(row.gridMs, row.tableMs));
    }
    return ratio;
}

// The rich-text figure: 65,535 rows of six rich text cells (52534), each a short RTF value of
// its own with bold and italic runs, against a QTableView whose delegate paints each cell
// through a QTextDocument made from the equivalent HTML at paint time. Returns the ratio.
double RichTextPageStepFigure()
{
    const std::vector<ControlKind> kinds(6, ControlKind::RichText);
    std::vector<std::string> values;
    std::vector<std::string> htmls;
    values.reserve(static_cast<std::size_t>(kControlRows) * kinds.size());
    htmls.reserve(values.capacity());
    char text[96];
    for (ROWCOL row = 1; row <= kControlRows; ++row)
        for (unsigned col = 1; col <= kinds.size(); ++col) {
            std::snprintf(text, sizeof text, "{\\rtf1 {\\b R%u} c%u {\\i n%u}}", row, col,
                          (row * 31U + col) % 997U);
            values.emplace_back(text);
            std::snprintf(text, sizeof text, "<b>R%u</b> c%u <i>n%u</i>", row, col,
                          (row * 31U + col) % 997U);
            htmls.emplace_back(text);
        }
    CControlsGridView* view = nullptr;
    CGridSession session([&] { return view = new CControlsGridView(kinds, values); });
    if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint()) {
        std::printf("The rich text grid did not paint.\n");
        return 0.0;
    }
    std::printf("six rich text columns: row 1 holds \"%s\", shown as \"%s\"\n",
                values[0].c_str(), htmls[0].c_str());
    CTurns tableSteps;
    CTurns gridSteps;
    {
        TableViewBench::CRichTextPageStepView tableView(static_cast<int>(kControlRows),
                                                        static_cast<int>(kinds.size()), htmls,
                                                        kControlColumnWidth);
        std::printf("six rich text columns: rows %d px (grid) and %d px (QTableView), "
                    "columns %d px\n",
                    view->GetRowHeight(1), tableView.RowHeight(), kControlColumnWidth);
        for (int block = 0; block < kPageSteps / kPageStepBlock; ++block) {
            tableSteps.TakeAll([&] { return tableView.PageStepsMs(kPageStepBlock); });
            gridSteps.TakeAll([&] { return session.PageSteps(kPageStepBlock); });
        }
    }
    const double tableMs = tableSteps.Median();
    const double gridMs = gridSteps.Median();
    Print("QTableView page step, HTML delegate, six columns, warm (median of 200)", tableMs,
          "ms", 0.0, tableSteps.Faults());
    Print("Grid page step, six rich text columns, warm (median of 200)", gridMs, "ms",
          Ratio(gridMs, tableMs), gridSteps.Faults());
    return Ratio(gridMs, tableMs);
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    // The program's locale information (United States English) and pictures (the check-box
    // strips among them), as its start-up installs them.
    InstallLocaleInformation();
    if (!RegisterResourceBitmaps())
        std::printf("A picture of the program was refused; cells drawn from it stay empty.\n");
    bench::TableRows();    // the loaded data
    TableViewBench::InstallPaintEventCounter();
    const std::string mode = argc > 1 ? argv[1] : "";

    // The children: each figure that needs a fresh process.
    if (mode == "--cold-paint") {
        const rusage before = Usage();
        const double ms = TableViewBench::FirstPaintMs();
        std::printf("%f %ld\n", ms, MinorFaultsSince(before));
        return 0;
    }
    if (mode == "--memory-table") {
        const rusage before = Usage();
        TableViewBench::CPageStepView view;
        view.PageStepsMs(kPageSteps);
        std::printf("%ld %lld %ld\n", Usage().ru_maxrss - before.ru_maxrss,
                    TableViewBench::BackingStoreBytes(), MinorFaultsSince(before));
        return 0;
    }
    if (mode == "--fit") {    // the fit figure alone
        CGridLibrary library;
        PrintTarget("fit columns (ResizeColWidthsToFit), warm", FitFigure(), 0.5);
        return 0;
    }
    if (mode == "--selection-drag") {    // the selection drag figure alone
        CGridLibrary library;
        PrintTarget("selection drag over all rows, warm", SelectionDragFigure(), 1.0);
        return 0;
    }
    if (mode == "--covered") {    // the covered page-step figure alone
        CGridLibrary library;
        PrintTarget("page step with covered cells, warm", CoveredPageStepFigure(), 0.5);
        return 0;
    }
    if (mode == "--row-grown") {    // the row-grown figure alone
        CGridLibrary library;
        PrintTarget("row 5 grown by 10 px, warm", RowGrownFigure(), 1.0);
        return 0;
    }
    if (mode == "--printed-page") {    // the printed-page figure alone
        CGridLibrary library;
        PrintTarget("one printed page at 300 dpi, warm", PrintedPageFigure(), 1.5);
        return 0;
    }
    if (mode == "--controls-page-step") {    // the controls figures alone
        // A second word picks one kind (check, progress, currency, datetime, radio, button,
        // tabbed).
        std::printf("%ld cores online.\n", sysconf(_SC_NPROCESSORS_ONLN));
        CGridLibrary library;
        const char* only = argc > 2 ? argv[2] : nullptr;
        const double ratio = ControlsFigure(true, only);
        if (only == nullptr)
            PrintTarget("page step of six control columns, warm", ratio, 1.0);
        return 0;
    }
    if (mode == "--rich-edit-page-step") {    // the rich-text figure alone
        std::printf("%ld cores online.\n", sysconf(_SC_NPROCESSORS_ONLN));
        CGridLibrary library;
        PrintTarget("page step of six rich text columns, warm", RichTextPageStepFigure(), 1.5);
        return 0;
    }
    if (mode == "--first-paint") {    // the warm first-paint figure alone
        CGridLibrary library;
        PrintTarget("first paint, warm", WarmFirstPaintFigure(), 0.5);
        return 0;
    }
    if (mode == "--auto-size") {    // the exact auto-size figure alone
        CGridLibrary library;
        CGridSession session;
        if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint())
            return 1;
        double tableMs = -1.0;
        PrintTarget("exact auto-size, warm", AutoSizeFigure(session, tableMs), 0.1);
        return 0;
    }
    if (mode == "--clipboard") {    // the paste and copy figures alone
        std::printf("%ld cores online.\n", sysconf(_SC_NPROCESSORS_ONLN));
        CGridLibrary library;
        PrintClipboardTargets(ClipboardFigure());
        return 0;
    }
    if (mode == "--sort") {    // the sort figure alone
        CGridLibrary library;
        bench::SortFigure();
        return 0;
    }
    if (mode == "--browser-page-step") {    // the browser figure alone
        std::printf("%ld cores online.\n", sysconf(_SC_NPROCESSORS_ONLN));
        CGridLibrary library;
        PrintTarget("browser page step against the plain grid, warm",
                    bench::BrowserPageStepFigure(), 1.2);
        return 0;
    }
    if (mode == "--find") {    // the find figure alone
        std::printf("%ld cores online.\n", sysconf(_SC_NPROCESSORS_ONLN));
        CGridLibrary library;
        PrintTarget("find down a column to its last row, warm", bench::FindFigure(), 8.0);
        return 0;
    }
    if (mode == "--undo") {    // the undo figure alone
        std::printf("%ld cores online.\n", sysconf(_SC_NPROCESSORS_ONLN));
        CGridLibrary library;
        PrintUndoTargets(UndoFigure());
        return 0;
    }
    if (mode == "--tab-switch") {    // the tab-switch figure alone, without a target
        std::printf("%ld cores online.\n", sysconf(_SC_NPROCESSORS_ONLN));
        CGridLibrary library;
        TabSwitchFigure();
        return 0;
    }
    if (mode == "--cold-paint-grid" || mode == "--memory-grid") {
        CGridLibrary library;
        const rusage before = Usage();
        if (mode == "--cold-paint-grid") {
            const double ms = GridFirstPaintMs();
            std::printf("%f %ld\n", ms, MinorFaultsSince(before));
        } else {
            long long imageBytes = 0;
            const long growthKiB = GridMemoryRunKiB(imageBytes);
            std::printf("%ld %lld %ld\n", growthKiB, imageBytes, MinorFaultsSince(before));
        }
        return 0;
    }

    std::printf("Grid benchmark: %zu records x %d columns; %ld cores, shared with other work "
                "(load: one-minute average as each figure ended).\n",
                bench::TableRows().size(), bench::kTableColumns, sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("Cold: a fresh process; warm: the same process after earlier runs.\n");

    // The two sides take turns within each figure, so that both see the same load of this
    // shared machine; each side's minor faults are counted around its own turns.
    CGridLibrary library;

    // First paint, cold: each in a fresh process, medians of five.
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

    const double warmPaintRatio = WarmFirstPaintFigure();

    CGridSession session;
    if (session.View() == nullptr || !session.ShowAndWaitForFirstPaint()) {
        std::printf("The grid view did not paint.\n");
        return 1;
    }
    CRect client;
    session.View()->GetClientRect(&client);
    std::printf("Grid: client area %d x %d, scroll bars shown: %s, row height %d px, "
                "%u rows per page step\n",
                client.Width(), client.Height(), session.ScrollBarsShown(),
                session.View()->GetRowHeight(1), session.RowsPerPage());

    // Page step, warm: one shown view of each side, blocks of steps in turn.
    CTurns tableSteps;
    CTurns gridSteps;
    {
        TableViewBench::CPageStepView tableView;
        int width = 0;
        int height = 0;
        tableView.ViewportSize(width, height);
        std::printf("QTableView: viewport %d x %d, row height %d px, %d rows per page step\n",
                    width, height, tableView.RowHeight(), tableView.RowsPerPage());
        for (int block = 0; block < kPageSteps / kPageStepBlock; ++block) {
            tableSteps.TakeAll([&] { return tableView.PageStepsMs(kPageStepBlock); });
            gridSteps.TakeAll([&] { return session.PageSteps(kPageStepBlock); });
        }
    }
    const double tablePageStep = tableSteps.Median();
    const double gridPageStep = gridSteps.Median();
    Print("QTableView page step, warm (median of 200)", tablePageStep, "ms", 0.0,
          tableSteps.Faults());
    Print("Grid page step, warm (median of 200)", gridPageStep, "ms",
          Ratio(gridPageStep, tablePageStep), gridSteps.Faults());
    const double coveredPageStepRatio = CoveredPageStepFigure();

    double tableAutoSize = -1.0;
    const double gridAutoSizeRatio = AutoSizeFigure(session, tableAutoSize);

    const double gridFitRatio = FitFigure();
    const UndoRatios undoRatios = UndoFigure();
    const ClipboardRatios clipboardRatios = ClipboardFigure();
    const double selectionDragRatio = SelectionDragFigure();
    const double rowGrownRatio = RowGrownFigure();
    const double printedPageRatio = PrintedPageFigure();
    const double controlsRatio = ControlsFigure(false, nullptr);
    TabSwitchFigure();    // reported without a target

    // Composing alone, the first step of every cell's work.
    {
        const double cells = static_cast<double>(session.View()->GetRowCount()) *
                             bench::kTableColumns;
        CGXStyle style;
        const ROWCOL rows = session.View()->GetRowCount();
        const rusage before = Usage();
        const auto start = Clock::now();
        for (ROWCOL row = 1; row <= rows; ++row) {
            for (ROWCOL col = 1; col <= bench::kTableColumns; ++col) {
                style.Free();
                session.View()->ComposeCellStyle(row, col, style, TRUE);
            }
        }
        const double composeMs = MsSince(start);
        Print("Grid compose all cells, warm (total)", composeMs, "ms",
              Ratio(composeMs, tableAutoSize), MinorFaultsSince(before));
        Print("Grid compose, per cell", composeMs * 1e6 / cells, "ns", 0.0, -1);
    }
    {
        // Reported without a target: a fresh session, the current cell near its top.
        CGridSession keyed;
        const char* how = "";
        const rusage before = Usage();
        std::vector<double> steps;
        if (keyed.View() != nullptr && keyed.ShowAndWaitForFirstPaint())
            steps = keyed.CurrentCellPageSteps(kPageSteps, how);
        if (steps.empty()) {
            std::printf("%-50s n/a (keyboard not built)  load %.2f\n",
                        "Grid PageDown with a current cell", LoadAverage());
        } else {
            const std::string name =
                std::string("Grid page step with a current cell, warm (") + how + ")";
            Print(name.c_str(), Median(steps), "ms", Ratio(Median(steps), tablePageStep),
                  MinorFaultsSince(before));
        }
    }

    // Memory: each side in a fresh process, first paint and page steps.
    double tableGrowthKiB = -1.0;
    double tableImageBytes = 0.0;
    double tableMemoryFaults = -1.0;
    if (!RunChild("--memory-table", tableGrowthKiB, tableImageBytes, tableMemoryFaults))
        tableGrowthKiB = -1.0;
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

    bench::SortFigure();

    std::printf("Targets (grid / Qt):\n");
    PrintTarget("first paint, cold", Ratio(coldGrid.value, coldTable.value), 1.0);
    PrintTarget("first paint, warm", warmPaintRatio, 0.5);
    PrintTarget("page step, warm", Ratio(gridPageStep, tablePageStep), 0.5);
    PrintTarget("page step with covered cells, warm", coveredPageStepRatio, 0.5);
    PrintTarget("exact auto-size, warm", gridAutoSizeRatio, 0.1);
    PrintTarget("fit columns (ResizeColWidthsToFit), warm", gridFitRatio, 0.5);
    PrintTarget("memory beside the window images", besideRatio, 1.0);
    PrintUndoTargets(undoRatios);
    PrintClipboardTargets(clipboardRatios);
    PrintTarget("selection drag over all rows, warm", selectionDragRatio, 1.0);
    PrintTarget("row 5 grown by 10 px, warm", rowGrownRatio, 1.0);
    PrintTarget("one printed page at 300 dpi, warm", printedPageRatio, 1.5);
    PrintTarget("page step of six control columns, warm", controlsRatio, 1.0);
    PrintTarget("find down a column to its last row, warm", bench::FindFigure(), 8.0);
    PrintTarget("browser page step against the plain grid, warm",
                bench::BrowserPageStepFigure(), 1.2);
    return 0;
}
