/*
 * Measures how long a page-down takes, from the scroll message to the finished Qt paint, in a
 * plain grid core and in a browser grid that show one shared data object. CHostedGrid gives either
 * core a real window and routes paint, scroll and size messages to it. The order is Create,
 * ShowAndWaitForFirstPaint, then PageSteps, which compares the window's Qt paint count before and
 * after each step. The two grids take turns block by block, and a failure on either side gives 0
 * instead of a ratio.
 */
#include "bench/grid/BrowserBench.h"

#include "bench/grid/TableRows.h"
#include "bench/grid/BenchTiming.h"
#include "bench/grid/TableViewBench.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXBrowseParam.h"
#include "grid/features/GXBrowserGrid.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 800;
constexpr int kRowHeight = 30;
// A window 800 pixels high shows about 26 rows of 30 pixels, so 200 page steps cross some 5,200
// rows and stay far from the end of the records.
constexpr int kSteps = 200;
constexpr int kBlock = 50;
constexpr double kWaitLimitMs = 5000.0;

template <typename Done>
bool PumpUntil(Done done)
{
    return bench::PumpUntil(done, kWaitLimitMs);
}

// A grid core of either kind in a top-level window with its vertical bar, which hands the
// core its paints, scrolls and sizes as a grid window does.
template <class Core>
class CHostedGrid : public CWnd, public Core
{
public:
    CHostedGrid() : Core(nullptr) { this->m_pGridWnd = this; }
    ~CHostedGrid() override
    {
        // Destroyed here, while WindowProc and the core still exist for the messages this sends;
        // in the base destructors they would be gone.
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }

    // Over the shared data object; the same look for both kinds: no numbers in the headers,
    // a row header 22 pixels wide, rows 30 pixels high.
    bool Create(CGXGridParam* pParam, CGXData* pData)
    {
        pParam->SetData(pData, FALSE);
        pParam->m_bNumberedRowHeaders = FALSE;
        pParam->m_bNumberedColHeaders = FALSE;
        pParam->EnableUndo(FALSE);
        this->SetParam(pParam, TRUE);
        // The bar's width is added so that the client area itself stays 1280 pixels wide.
        if (!CreateEx(0, nullptr, "grid", WS_POPUP | WS_VSCROLL, 0, 0,
                      kClientWidth + GetSystemMetrics(SM_CXVSCROLL), kClientHeight, nullptr,
                      nullptr))
            return false;
        this->OnGridInitialUpdate();
        this->SetColWidth(0, 0, 22, nullptr, 0);
        this->SetDefaultRowHeight(kRowHeight);
        return true;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Messages sent during CreateEx arrive before OnGridInitialUpdate has run, so they go to
        // CWnd alone.
        if (this->IsInitialized()) {
            switch (message) {
            case WM_PAINT: {
                CPaintDC dc(this);
                this->PrepareDC(&dc, nullptr);
                this->OnGridDraw(&dc);
                // Notes the Qt paint count while the grid draws; only a higher count later shows
                // that the Qt paint for this drawing has run.
                m_qtPaintsAtPaint = TableViewBench::WindowPaintEventCount(GetSafeHwnd());
                return 0;
            }
            case WM_VSCROLL:
                if (this->OnGridVScroll(LOWORD(wParam), HIWORD(wParam), nullptr))
                    return 0;
                break;
            case WM_SIZE:
                this->OnGridSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
                break;
            default:
                break;
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    bool ShowAndWaitForFirstPaint()
    {
        ShowWindow(SW_SHOW);
        return PumpUntil([&] {
            return m_qtPaintsAtPaint >= 0 &&
                   TableViewBench::WindowPaintEventCount(GetSafeHwnd()) > m_qtPaintsAtPaint;
        });
    }

    // Each step's milliseconds; empty when a step moved nothing or never painted.
    std::vector<double> PageSteps(int steps)
    {
        std::vector<double> times;
        const HWND hwnd = GetSafeHwnd();
        for (int i = 0; i < steps; ++i) {
            const ROWCOL top = this->GetTopRow();
            const long long qtPaints = TableViewBench::WindowPaintEventCount(hwnd);
            const auto start = Clock::now();
            SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
            // SendMessage returns after the scroll is handled, so the top row is tested first: an
            // unmoved grid fails at once instead of waiting out the 5 seconds. One failed step
            // discards the block's earlier times.
            if (this->GetTopRow() == top ||
                !PumpUntil([&] { return TableViewBench::WindowPaintEventCount(hwnd) > qtPaints; }))
                return {};
            times.push_back(MsSince(start));
        }
        return times;
    }

    // -1 until the first WM_PAINT has been drawn.
    long long m_qtPaintsAtPaint = -1;
};

// The year's records as texts, in the data object both grids show.
std::unique_ptr<CGXData> RecordData()
{
    auto data = std::make_unique<CGXData>();
    const std::vector<TableRow>& rows = TableRows();
    data->SetRowCount(static_cast<ROWCOL>(rows.size()));
    data->SetColCount(kTableColumns);
    char buffer[64];
    CGXStyle style;
    for (ROWCOL r = 1; r <= rows.size(); ++r)
        for (int c = 0; c < kTableColumns; ++c) {
            // Row 0 and column 0 are the headers, so record r - 1 and field c go to cell (r, c +
            // 1).
            style.SetValue(FormatCell(rows[r - 1], c, buffer));
            data->SetCellStyle(r, static_cast<ROWCOL>(c + 1), &style, CGXStyle::mergeOverride,
                               0);
        }
    return data;
}

} // namespace

double BrowserPageStepFigure()
{
    // Declared before the grids, so it is destroyed after them; both keep using it.
    const std::unique_ptr<CGXData> data = RecordData();
    CHostedGrid<CGXGridCore> plain;
    CHostedGrid<CGXBrowserGrid> browser;
    if (!plain.Create(new CGXGridParam, data.get()) ||
        !browser.Create(new CGXBrowseParam, data.get()) || !plain.ShowAndWaitForFirstPaint() ||
        !browser.ShowAndWaitForFirstPaint()) {
        std::printf("browser page step: a grid did not paint\n");
        return 0.0;
    }
    std::printf("browser page step: %u records of %d fields, %u rows in the browser\n",
                static_cast<unsigned>(browser.GetRecordCount()), kTableColumns,
                static_cast<unsigned>(browser.GetRowCount()));
    std::vector<double> plainTimes;
    std::vector<double> browserTimes;
    bool failed = false;
    for (int block = 0; block < kSteps / kBlock && !failed; ++block) {
        const std::vector<double> p = plain.PageSteps(kBlock);
        const std::vector<double> b = browser.PageSteps(kBlock);
        // An empty block ends the loop; what was gathered so far is then dropped below.
        failed = p.empty() || b.empty();
        plainTimes.insert(plainTimes.end(), p.begin(), p.end());
        browserTimes.insert(browserTimes.end(), b.begin(), b.end());
    }
    if (failed) {
        std::printf("browser page step: a step moved nothing or did not paint\n");
        return 0.0;
    }
    // With 200 values Median takes index 100 of the sorted order, the upper of the two middle
    // ones.
    const double plainMs = Median(plainTimes);
    const double browserMs = Median(browserTimes);
    std::printf("%-50s %10.3f ms\n", "Plain grid page step, warm (median of 200)", plainMs);
    std::printf("%-50s %10.3f ms  ratio %6.3f\n", "Browser page step, warm (median of 200)",
                browserMs, browserMs / plainMs);
    return plainMs > 0.0 ? browserMs / plainMs : 0.0;
}

} // namespace bench
