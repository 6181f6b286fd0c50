// One scroll step of the time-series graph against the least work the same picture needs.
//
// The view: 1280 × 800, a month of 1-minute buckets shown (44,640 of about 525,600) from the
// year of records the data benchmarks use. One step is SB_PAGERIGHT from OnHScroll until the
// new picture is shown (UpdateWindow on the component): the plot arrays rebuilt over every
// bucket, the attribute file read, 2 × 44,640 values and dates set and drawn.
// The baseline, interleaved with the steps: the per-bucket pass as a plain loop of weighted
// percents into two reused arrays, then a component alone given the same 2 × 44,640 values
// and dates, reinitialised, redrawn and shown.
//
// Target: median step ≤ 1.25 × median baseline, and fewer than 1 page fault per step on
// average after warm-up (the plot buffers are reused).

#include "views/graph/GraphAttributes.h"
#include "views/graph/ViewTimeSeriesGraph.h"

#include "services/ApplicationServices.h"
#include "services/UserMessages.h"
#include "bench/support/YearOfRecords.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "resources/Dialogs.h"
#include "resources/Menus.h"
#include "resources/Strings.h"

#include "platform/graph/Graph.h"
#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/framework/WinMain.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kMinuteCode = 6;
constexpr int kMonthZoom = 1;
constexpr int kWarmUpPairs = 3;
constexpr int kPairs = 60;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The program folder of the benchmark: a folder of its own, with no attribute file.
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

// The per-bucket pass and a component alone, fed what the view's component is fed.
class CBaseline
{
public:
    CBaseline(const CTimeSeries& series, int shown, HWND parent)
        : m_series(series), m_shown(shown)
    {
        const RECT rect{0, 0, kWidth, kHeight};
        m_graph = GraphCreate(300, WS_VISIBLE, &rect, parent, 1002);
        const auto count = static_cast<std::size_t>(series.GetBucketCount());
        m_plot0.resize(count);
        m_plot1.resize(count);
        m_dates.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            COleDateTime start;
            series.GetBucketStartTime(static_cast<int>(i), start);
            m_dates[i] = start.m_dt;
        }
        m_x.resize(2 * static_cast<std::size_t>(shown));
        m_y.resize(m_x.size());
        GraphSetInt(m_graph, 2115, 2);
        GraphSetInt(m_graph, 2120, shown);
        GraphSetInt(m_graph, 3090, 3);
        GraphSetInt(m_graph, 3097, 1440);
        GraphSetString(m_graph, 2105, "Time Series Graph - Bench:  01/02/23 - 02/01/23");
        GraphSetString(m_graph, 3000, "Date");
        GraphSetString(m_graph, 3072, "|.0|");
        const double zero = 0.0;
        const double top = series.GetConnectedLoadKW();
        GraphSetArray(m_graph, 3245, &zero, 1);
        GraphSetArray(m_graph, 3250, &top, 1);
        ApplyDefaultGraphProperties(m_graph, 1, TRUE);
    }
    ~CBaseline() { GraphDestroy(m_graph); }

    void Step(int first)
    {
        const int count = m_series.GetBucketCount();
        for (int i = 0; i < count; ++i) {
            const float value = m_series.GetBucketWeightedPercent(i);
            m_plot0[static_cast<std::size_t>(i)] = value;
            m_plot1[static_cast<std::size_t>(i)] = value;
        }
        for (int s = 0; s < 2; ++s) {
            const std::vector<float>& plot = s == 0 ? m_plot0 : m_plot1;
            for (int g = 0; g < m_shown; ++g) {
                const auto at = static_cast<std::size_t>(s * m_shown + g);
                const auto bucket = static_cast<std::size_t>(first + g);
                m_x[at] = m_dates[bucket];
                m_y[at] = plot[bucket];
            }
        }
        GraphSetArray(m_graph, 3013, m_x.data(), static_cast<int>(m_x.size()));
        GraphSetArray(m_graph, 2140, m_y.data(), static_cast<int>(m_y.size()));
        GraphReinitialize(m_graph);
        GraphResetImage(m_graph, 0, 0);
        UpdateWindow(m_graph);
    }

private:
    const CTimeSeries& m_series;
    int m_shown;
    HWND m_graph = nullptr;
    std::vector<float> m_plot0, m_plot1, m_y;
    std::vector<double> m_dates, m_x;
};

int RunBenchmark()
{
    char folderTemplate[] = "/tmp/torvellan-bench-XXXXXX";
    const char* folder = ::mkdtemp(folderTemplate);
    if (folder == nullptr) {
        std::printf("FAIL: no temporary folder\n");
        return 1;
    }
    CBenchServices services(folder);
    SetApplicationServices(&services);

    auto* doc = new CLoggerDataDoc;
    doc->SetLoggerData(bench::YearOfRecords());
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = RUNTIME_CLASS(CViewTimeSeriesGraph);
    auto* frame = new CFrameWnd;
    if (!frame->Create(nullptr, "Bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight),
                       nullptr, nullptr, 0, &context)) {
        std::printf("FAIL: no frame\n");
        return 1;
    }
    auto* view =
        dynamic_cast<CViewTimeSeriesGraph*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
    CParametersForView parameters;
    CArray<int, int> selection;
    selection.Add(0);
    parameters.m_fileSelection.Set(selection, doc);
    parameters.m_nBucketSizeID = kMinuteCode;
    parameters.m_nZoomID = kMonthZoom;
    view->SendMessage(UM_PARAMETERS_CHANGED, reinterpret_cast<WPARAM>(&parameters), 0);
    frame->InitialUpdateFrame(doc, TRUE);
    // The deferred first display: shown about 100 ms after the build.
    const Clock::time_point shownBy = Clock::now() + std::chrono::seconds(2);
    while (!(view->GetStyle() & WS_VISIBLE) && Clock::now() < shownBy) {
        AfxPumpPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const HWND graph = view->GetGraph();
    const CTimeSeries& series = view->GetSeries();
    const int count = series.GetBucketCount();
    const int shown = view->GetBucketsShown();
    if (graph == nullptr || !(view->GetStyle() & WS_VISIBLE)) {
        std::printf("FAIL: the view built no graph or was not shown\n");
        return 1;
    }
    CRect client;
    view->GetClientRect(&client);
    std::printf("Time-series graph step, view %d x %d, %d buckets, %d shown, %u cores (shared)\n",
                client.Width(), client.Height(), count, shown,
                std::thread::hardware_concurrency());

    CBaseline baseline(series, shown, frame->m_hWnd);
    std::vector<double> steps, baselines;
    long faults = 0;
    for (int pair = 0; pair < kWarmUpPairs + kPairs; ++pair) {
        // Back to the start, untimed, before the window would run out of pages.
        if (view->GetFirstBucket() + 2 * shown + 1440 >= count) {
            AfxSetScrollTracking(view->m_hWnd, SB_HORZ, 0);
            view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
            AfxSetScrollTracking(view->m_hWnd, SB_HORZ, -1);
            UpdateWindow(graph);
        }
        const long faultsBefore = MinorFaults();
        const Clock::time_point t0 = Clock::now();
        view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), 0);
        UpdateWindow(graph);
        const Clock::time_point t1 = Clock::now();
        const long faultsAfter = MinorFaults();
        baseline.Step(view->GetFirstBucket());
        const Clock::time_point t2 = Clock::now();
        if (pair < kWarmUpPairs)
            continue;
        faults += faultsAfter - faultsBefore;
        steps.push_back(Ms(t1 - t0));
        baselines.push_back(Ms(t2 - t1));
    }
    const double step = Median(steps);
    const double base = Median(baselines);
    const double ratio = step / base;
    const double faultsPerStep = static_cast<double>(faults) / kPairs;
    std::printf("%14s %14s %8s %16s\n", "step ms", "baseline ms", "ratio", "faults/step");
    std::printf("%14.3f %14.3f %8.2f %16.2f\n", step, base, ratio, faultsPerStep);
    const bool ok = ratio <= 1.25 && faultsPerStep < 1;
    std::printf("Timing is warm (after %d warm-up pairs, %d measured pairs).\n", kWarmUpPairs,
                kPairs);
    std::printf("%s\n", ok ? "All targets met." : "TARGET MISSED");

    frame->DestroyWindow();
    AfxPumpPendingMessages();
    SetApplicationServices(nullptr);
    std::error_code ignored;    // a leftover temporary folder is harmless
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

// The benchmark runs as the application's start-up, which then ends the program.
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp("TorvellanGraphBench") {}
    BOOL InitInstance() override
    {
        RegisterResourceStrings();
        RegisterResourceDialogs();
        RegisterResourceMenus();
        m_nResult = RunBenchmark();
        return FALSE;
    }
    int ExitInstance() override { return m_nResult; }

private:
    int m_nResult = 0;
};

CBenchApp theApp;

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    // The attribute files and profile values go to a folder of the run's own.
    char settingsTemplate[] = "/tmp/torvellan-bench-settings-XXXXXX";
    const char* settings = ::mkdtemp(settingsTemplate);
    if (settings != nullptr)
        ::setenv("TORVELLAN_CONFIG_DIR", settings, /*overwrite=*/1);
    const int result = AfxWinMain(argc, argv);
    if (settings != nullptr) {
        std::error_code ignored;    // a leftover temporary folder is harmless
        std::filesystem::remove_all(settings, ignored);
    }
    return result;
}
