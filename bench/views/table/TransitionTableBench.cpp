// The Transition Data Points table beside a stock QTableView over the same records.
//
// The data: a ".log" of the year of records (65,535, bench/support), opened as a document.
// The table: the program's class, in a frame, built on its "no layout timer" path (its timer
// refused, so the 100 ms pause before the first full paint is not counted), its client area
// 1280 x 800 inside its scroll bars as the QTableView's viewport is. The QTableView:
// bench/grid's, with the three columns Date, Time and Transition and numbered rows, formatted
// on the fly. The table keeps its own row height, which shows about twice the rows of Qt's
// default: the QTableView is measured with its default rows and with the table's (the same
// rows on screen); the targets are judged on the second, where both draw the same cells.
// Figures: the first full paint, cold (a fresh process, median of 5) and warm (in turns,
// median of 10); the page step (SB_PAGEDOWN to the table's window, then events until its
// paint ran, against the bar's page step of the QTableView; blocks of 50 in turns, median of
// 200). Targets: first paint <= 1 x the QTableView's, page step <= 0.5 x. "--page-steps N"
// runs N blocks of the table's page steps alone, for a profiler; "--first-paint" the warm
// first paints alone.

#include "views/table/ViewTransitionData.h"

#include "services/ApplicationServices.h"
#include "services/UserMessages.h"
#include "bench/grid/BenchTiming.h"
#include "bench/grid/TableViewBench.h"
#include "bench/support/YearOfRecords.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "grid/controls/GXCellControls.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/features/GXGridFeatures.h"
#include "grid/widgets/GXInputWidgets.h"
#include "resources/Bitmaps.h"
#include "resources/Dialogs.h"
#include "resources/Strings.h"

#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/framework/WinMain.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUser.h"
#include "platform/win32/LocaleInformation.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using bench::MsSince;

using Clock = std::chrono::steady_clock;

constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 800;
constexpr int kPageSteps = 200;
constexpr int kPageStepBlock = 50;
constexpr int kColdRuns = 5;
constexpr int kWarmRuns = 10;
constexpr double kWaitLimitMs = 10000.0;

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double Median(std::vector<double> values)
{
    // A failed measurement (-1) spoils the figure.
    if (std::any_of(values.begin(), values.end(), [](double v) { return v < 0.0; }))
        return -1.0;
    return bench::Median(std::move(values));
}

double LoadAverage()
{
    double load[1] = {-1.0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

template <typename Done>
bool PumpUntil(Done done)
{
    return bench::PumpUntil(done, kWaitLimitMs);
}

// The program folder of the run: a folder of its own.
class CBenchServices : public IApplicationServices
{
public:
    explicit CBenchServices(CString folder) : m_folder(std::move(folder)) {}
    CString GetProgramFolder() override { return m_folder; }
    int GetConnType() override { return 1; }
    void SetConnType(int) override {}
    CString GetRateSchedulePath() override { return CString(); }
    void SetRateSchedulePath(const CString&) override {}
    int FindUSBDevices(int, const CString&, CString&, int*, int, int, int, int) override
    {
        return 0;
    }
    int ProbeSerialLogger(const CString&) override { return -1; }

private:
    CString m_folder;
};

// The program's table, noting when a paint covered its whole client area; nothing else.
class CBenchTransitionTable : public CViewTransitionData
{
    DECLARE_DYNCREATE(CBenchTransitionTable)

public:
    void OnDraw(CDC* pDC) override
    {
        CViewTransitionData::OnDraw(pDC);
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

IMPLEMENT_DYNCREATE(CBenchTransitionTable, CViewTransitionData)

// The ".log" of the year, written once per run.
std::string g_logPath;
// The frame's size that gives the table its client area, learned by an untimed first session
// and handed to the fresh processes, so that each timed frame is made once at its size as the
// program makes its windows (0: not learned yet, a guess is mended).
int g_frameWidth = 0;
int g_frameHeight = 0;
// The table's row height in pixels, which the second QTableView takes.
int g_rowHeight = 0;

// The table of the year's file in its frame, as the child frame builds it: parameters first,
// then the initial update. The frame's destruction deletes view and document.
class CTableSession
{
public:
    CTableSession()
    {
        auto* doc = new CLoggerDataDoc;
        if (!doc->OnOpenDocument(g_logPath.c_str())) {
            delete doc;
            return;
        }
        doc->SetPathName(g_logPath.c_str(), FALSE);
        m_start = Clock::now();
        CCreateContext context;
        context.m_pCurrentDoc = doc;
        context.m_pNewViewClass = CBenchTransitionTable::GetThisClass();
        m_frame = new CFrameWnd;
        const int width =
            g_frameWidth > 0 ? g_frameWidth : kClientWidth + GetSystemMetrics(SM_CXVSCROLL);
        const int height = g_frameHeight > 0 ? g_frameHeight : kClientHeight;
        if (!m_frame->Create(nullptr, "Bench", WS_POPUP, CRect(0, 0, width, height), nullptr,
                             nullptr, 0, &context)) {
            m_frame = nullptr;
            return;
        }
        m_view = dynamic_cast<CBenchTransitionTable*>(
            m_frame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        if (m_view == nullptr)
            return;
        CParametersForView parameters;
        CArray<int, int> selection;
        selection.Add(0);
        parameters.m_fileSelection.Set(selection, doc);
        m_view->SendMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&parameters), 0);
        // The initial update's timer and the finished build's: no layout pause.
        TableViewBench::FailNextSetTimer(m_view->GetSafeHwnd());
        TableViewBench::FailNextSetTimer(m_view->GetSafeHwnd());
        m_frame->InitialUpdateFrame(doc, TRUE);
        SizeClientArea();
    }
    ~CTableSession()
    {
        if (m_frame != nullptr && ::IsWindow(m_frame->m_hWnd))
            m_frame->DestroyWindow();
        AfxPumpPendingMessages();
    }
    CTableSession(const CTableSession&) = delete;
    CTableSession& operator=(const CTableSession&) = delete;

    CBenchTransitionTable* View() const { return m_view; }

    // The frame sized so that the table's client area, inside its bars, is 1280 x 800.
    void SizeClientArea()
    {
        for (int i = 0; i < 3; ++i) {
            CRect client;
            CRect window;
            m_view->GetClientRect(&client);
            m_frame->GetWindowRect(&window);
            if (client.Width() == kClientWidth && client.Height() == kClientHeight) {
                g_frameWidth = window.Width();
                g_frameHeight = window.Height();
                g_rowHeight = m_view->GetRowHeight(1);
                return;
            }
            m_frame->SetWindowPos(nullptr, 0, 0, window.Width() + kClientWidth - client.Width(),
                                  window.Height() + kClientHeight - client.Height(),
                                  SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            m_frame->RecalcLayout();
        }
    }

    // Milliseconds from the frame's creation until the table's whole paint was shown by Qt;
    // -1 when it was not.
    double WaitForFirstPaint()
    {
        if (m_view == nullptr)
            return -1.0;
        const HWND hwnd = m_view->GetSafeHwnd();
        const bool painted = PumpUntil([&] {
            return m_view->m_qtPaintsAtFullPaint >= 0 &&
                   TableViewBench::WindowPaintEventCount(hwnd) > m_view->m_qtPaintsAtFullPaint;
        });
        return painted ? MsSince(m_start) : -1.0;
    }

    // Milliseconds of each page step: SB_PAGEDOWN to the table's window, then events until
    // its Qt paint ran. Empty when a step moved nothing or never painted.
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

    ROWCOL RowsPerPage()
    {
        const ROWCOL top = m_view->GetTopRow();
        return m_view->GetLastVisibleRow() >= top ? m_view->GetLastVisibleRow() - top + 1 : 0;
    }

private:
    Clock::time_point m_start;
    CFrameWnd* m_frame = nullptr;
    CBenchTransitionTable* m_view = nullptr;
};

double TableFirstPaintMs()
{
    CTableSession session;
    return session.WaitForFirstPaint();
}

// The first paint of one side in a fresh process; -1 when the child failed.
double ColdFirstPaint(const char* option, long& faults)
{
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return -1.0;
    const std::string command = std::string("'") + self + "' " + option + " '" + g_logPath +
                                "' " + std::to_string(g_frameWidth) + " " +
                                std::to_string(g_frameHeight) + " " + std::to_string(g_rowHeight);
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
        return -1.0;
    double ms = -1.0;
    const int read = std::fscanf(child, "%lf %ld", &ms, &faults);
    return pclose(child) == 0 && read == 2 ? ms : -1.0;
}

void Print(const char* name, double ms, double ratio)
{
    std::printf("%-52s %10.3f ms", name, ms);
    if (ratio > 0.0)
        std::printf("  ratio %6.3f", ratio);
    std::printf("  load %.2f\n", LoadAverage());
}

double Ratio(double table, double qt)
{
    return table > 0.0 && qt > 0.0 ? table / qt : 0.0;
}

bool Target(const char* name, double ratio, double target)
{
    const bool met = ratio > 0.0 && ratio <= target;
    std::printf("  %-50s ratio %.3f, target <= %.1f: %s\n", name, ratio, target,
                met ? "met" : "MISSED");
    return met;
}

// The warm first paints of each side, in turns.
struct WarmFirstPaints
{
    std::vector<double> qt;
    std::vector<double> qtRows;
    std::vector<double> table;
};

WarmFirstPaints WarmFirstPaintFigure()
{
    using TableViewBench::EColumns;
    WarmFirstPaints warm;
    for (int i = 0; i < kWarmRuns; ++i) {
        warm.qt.push_back(TableViewBench::FirstPaintMs(EColumns::Transitions));
        warm.qtRows.push_back(TableViewBench::FirstPaintMs(EColumns::Transitions, g_rowHeight));
        warm.table.push_back(TableFirstPaintMs());
    }
    Print("QTableView first paint, warm (median of 10)", Median(warm.qt), 0.0);
    Print("QTableView, the table's rows, first paint, warm", Median(warm.qtRows), 0.0);
    Print("Transition table first paint, warm (median of 10)", Median(warm.table),
          Ratio(Median(warm.table), Median(warm.qtRows)));
    return warm;
}

// The warm first paints alone: "--first-paint".
int RunFirstPaintOnly()
{
    std::printf("Transition table beside QTableView, warm first paint: %ld cores online\n",
                sysconf(_SC_NPROCESSORS_ONLN));
    if (TableFirstPaintMs() < 0.0) {    // untimed: the frame's size and the rows' height
        std::printf("FAIL: the table was never painted\n");
        return 1;
    }
    const WarmFirstPaints warm = WarmFirstPaintFigure();
    const bool met =
        Target("first paint, warm", Ratio(Median(warm.table), Median(warm.qtRows)), 1.0);
    std::printf("%s\n", met ? "All targets met." : "TARGET MISSED");
    return 0;
}

int RunFigures()
{
    std::printf("Transition table beside QTableView: %d records, client 1280 x 800, "
                "%ld cores online (shared machine)\n",
                bench::kYearRecords, sysconf(_SC_NPROCESSORS_ONLN));
    if (TableFirstPaintMs() < 0.0) {    // untimed: the frame's size and the rows' height
        std::printf("FAIL: the table was never painted\n");
        return 1;
    }
    using TableViewBench::EColumns;

    std::vector<double> coldQt;
    std::vector<double> coldQtRows;
    std::vector<double> coldTable;
    long faults = 0;
    for (int i = 0; i < kColdRuns; ++i) {
        coldQt.push_back(ColdFirstPaint("--cold-qt", faults));
        coldQtRows.push_back(ColdFirstPaint("--cold-qt-rows", faults));
        coldTable.push_back(ColdFirstPaint("--cold-table", faults));
    }
    const double coldRatio = Ratio(Median(coldTable), Median(coldQtRows));
    Print("QTableView first paint, cold (median of 5)", Median(coldQt), 0.0);
    Print("QTableView, the table's rows, first paint, cold", Median(coldQtRows), 0.0);
    Print("Transition table first paint, cold (median of 5)", Median(coldTable), coldRatio);

    const WarmFirstPaints warm = WarmFirstPaintFigure();
    const double warmRatio = Ratio(Median(warm.table), Median(warm.qtRows));

    CTableSession session;
    if (session.WaitForFirstPaint() < 0.0) {
        std::printf("FAIL: the table was never painted\n");
        return 1;
    }
    TableViewBench::CPageStepView qtView(EColumns::Transitions);
    TableViewBench::CPageStepView qtRowsView(EColumns::Transitions, g_rowHeight);
    std::vector<double> qtSteps;
    std::vector<double> qtRowsSteps;
    std::vector<double> tableSteps;
    bool moved = true;
    for (int done = 0; done < kPageSteps && moved; done += kPageStepBlock) {
        const std::vector<double> qt = qtView.PageStepsMs(kPageStepBlock);
        const std::vector<double> qtRows = qtRowsView.PageStepsMs(kPageStepBlock);
        const std::vector<double> table = session.PageSteps(kPageStepBlock);
        moved = !qt.empty() && !qtRows.empty() && !table.empty();
        qtSteps.insert(qtSteps.end(), qt.begin(), qt.end());
        qtRowsSteps.insert(qtRowsSteps.end(), qtRows.begin(), qtRows.end());
        tableSteps.insert(tableSteps.end(), table.begin(), table.end());
    }
    if (!moved) {
        std::printf("FAIL: a page step moved nothing or was never painted\n");
        return 1;
    }
    const double stepRatio = Ratio(Median(tableSteps), Median(qtRowsSteps));
    std::printf("  rows per page: QTableView %d, with the table's rows %d, table %u (%d px)\n",
                qtView.RowsPerPage(), qtRowsView.RowsPerPage(), session.RowsPerPage(),
                g_rowHeight);
    Print("QTableView page step, warm (median of 200)", Median(qtSteps), 0.0);
    Print("QTableView, the table's rows, page step, warm", Median(qtRowsSteps), 0.0);
    Print("Transition table page step, warm (median of 200)", Median(tableSteps), stepRatio);
    std::printf("  against Qt's default rows: first paint cold %.3f, warm %.3f, page step %.3f\n",
                Ratio(Median(coldTable), Median(coldQt)),
                Ratio(Median(warm.table), Median(warm.qt)),
                Ratio(Median(tableSteps), Median(qtSteps)));

    const bool met = Target("first paint, cold", coldRatio, 1.0) &
                     Target("first paint, warm", warmRatio, 1.0) &
                     Target("page step, warm", stepRatio, 0.5);
    std::printf("%s\n", met ? "All targets met." : "TARGET MISSED");
    return 0;
}

// The table's page steps alone, for a profiler: "--page-steps" and a count of blocks of 50,
// each from the top; prints each block's median.
int RunPageStepsOnly(int blocks)
{
    CTableSession session;
    if (session.WaitForFirstPaint() < 0.0) {
        std::printf("FAIL: the table was never painted\n");
        return 1;
    }
    for (int i = 0; i < blocks; ++i) {
        const std::vector<double> steps = session.PageSteps(kPageStepBlock);
        if (steps.empty()) {
            std::printf("FAIL: a page step moved nothing or was never painted\n");
            return 1;
        }
        std::printf("table page step, median of %d: %.3f ms\n", kPageStepBlock, Median(steps));
        session.View()->SetTopRow(1);
    }
    return 0;
}

// The benchmark runs as the program's start-up, which then ends the program. A child run
// ("--cold-qt" or "--cold-table", the file, the frame's size and the rows' height) prints one
// first paint and its minor faults.
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("TorvellanTableBench") {}
    BOOL InitInstance() override
    {
        RegisterResourceStrings();
        RegisterResourceDialogs();
        RegisterResourceBitmaps();
        InstallLocaleInformation();
        GXRegisterInputWidgets();
        GXRegisterCellControls();
        GXRegisterGridFeatures();
        InitGridLibrary();
        TableViewBench::InstallPaintEventCounter();
        m_nResult = Run();
        TerminateGridLibrary();
        return FALSE;
    }
    int ExitInstance() override { return m_nResult; }

private:
    int Run()
    {
        char folderTemplate[] = "/tmp/torvellan-table-bench-XXXXXX";
        const char* folder = ::mkdtemp(folderTemplate);
        if (folder == nullptr) {
            std::printf("FAIL: no temporary folder\n");
            return 1;
        }
        CBenchServices services(folder);
        SetApplicationServices(&services);
        // The arguments after the program's name.
        const std::string mode = m_arguments.GetSize() > 0 ? m_arguments[0].GetString() : "";
        int result = 0;
        if ((mode == "--cold-qt" || mode == "--cold-qt-rows" || mode == "--cold-table") &&
            m_arguments.GetSize() > 4) {
            g_logPath = m_arguments[1].GetString();
            g_frameWidth = std::atoi(m_arguments[2]);
            g_frameHeight = std::atoi(m_arguments[3]);
            g_rowHeight = std::atoi(m_arguments[4]);
            const long before = MinorFaults();
            double ms = -1.0;
            if (mode == "--cold-table")
                ms = TableFirstPaintMs();
            else
                ms = TableViewBench::FirstPaintMs(TableViewBench::EColumns::Transitions,
                                                  mode == "--cold-qt" ? 0 : g_rowHeight);
            std::printf("%f %ld\n", ms, MinorFaults() - before);
            result = ms < 0.0 ? 1 : 0;
        } else {
            g_logPath = std::string(folder) + "/Year.log";
            CLoggerDataDoc year;
            year.SetLoggerData(bench::YearOfRecords());
            if (!year.OnSaveDocument(g_logPath.c_str())) {
                std::printf("FAIL: the year's file could not be written\n");
                result = 1;
            } else if (mode == "--first-paint") {
                result = RunFirstPaintOnly();
            } else if (mode == "--page-steps") {
                result = RunPageStepsOnly(
                    m_arguments.GetSize() > 1 ? std::max(1, std::atoi(m_arguments[1])) : 4);
            } else {
                result = RunFigures();
            }
        }
        SetApplicationServices(nullptr);
        std::error_code ignored;    // a leftover temporary folder is harmless
        std::filesystem::remove_all(folder, ignored);
        return result;
    }

    int m_nResult = 0;
};

CBenchApp theApp;

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    char settingsTemplate[] = "/tmp/torvellan-bench-settings-XXXXXX";
    const char* settings = ::mkdtemp(settingsTemplate);
    if (settings != nullptr)
        ::setenv("TORVELLAN_CONFIG_DIR", settings, /*overwrite=*/1);
    const int result = AfxWinMain(argc, argv);
    if (settings != nullptr) {
        std::error_code ignored;
        std::filesystem::remove_all(settings, ignored);
    }
    return result;
}
