/*
 * Builds a tab window with two grid sheets in a popup frame and times a click on the other tab
 * until that sheet has painted, against a page change in a QTabWidget. The windows are made step
 * by step under one flag, and each step is skipped once an earlier one failed. A few untimed
 * switches come first, then blocks of switches in turns. At the end the windows are destroyed and
 * the waiting messages handled, whether or not the runs took place.
 */
#include "bench/grid/TabSwitchBench.h"

#include "bench/grid/GridFigure.h"
#include "bench/grid/GridSession.h"
#include "grid/features/GXTabBeam.h"
#include "grid/features/GXTabWnd.h"

#include <cstdio>

namespace bench {

namespace {

// Switches between the two sheets of a tab window, each side in blocks taken in turns.
constexpr int kTabSwitches = 200;
constexpr int kTabSwitchBlock = 50;

} // namespace

double TabSwitchFigure()
{
    CWnd frame;
    CGXTabWnd tabs;
    CBenchGridView* sheets[2] = {};
    // The tab window is larger than a sheet's client area by the scroll bar's height plus 4 pixels
    // in each direction, which leaves room for the row of tabs.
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
        // The view is created directly and not through a frame with a document, so its initial
        // update has to be called here.
        view->OnInitialUpdate();
        view->SetDefaultRowHeight(kRowHeight);
        tabs.AttachWnd(view, i == 0 ? "Records 1" : "Records 2");
        sheets[i] = view;
    }
    if (done) {
        frame.ShowWindow(SW_SHOW);
        tabs.RecalcLayout();
        // Only the first sheet is visible now; the second gets its first paint in the untimed
        // switches below.
        done = PumpUntil([&] {
            return TableViewBench::WindowPaintEventCount(sheets[0]->GetSafeHwnd()) > 0;
        });
    }
    // One switch as the user clicks the other tab; milliseconds until its sheet showed.
    const auto switchOnce = [&]() -> double {
        CGXTabBeam& beam = tabs.GetBeam();
        // Turns 0 into 1 and 1 into 0.
        const int next = 1 - beam.GetCurrentTab();
        const HWND hwnd = sheets[next]->GetSafeHwnd();
        // Read before the click, so that paints from an earlier showing of this sheet do not end
        // the wait.
        const long long qtPaints = TableViewBench::WindowPaintEventCount(hwnd);
        const LPARAM at = MAKELPARAM(beam.GetTabOffset(next) + 10, 8);
        const auto start = Clock::now();
        beam.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        beam.SendMessage(WM_LBUTTONUP, 0, at);
        // Both conditions are needed: the sheet must be the active one and must have painted since
        // the click.
        const bool shown = PumpUntil([&] {
            return tabs.GetActiveSheet() == sheets[next] &&
                   TableViewBench::WindowPaintEventCount(hwnd) > qtPaints;
        });
        return shown ? MsSince(start) : -1.0;
    };
    TableViewBench::CTabSwitchView table;
    // Four switches show each sheet twice and end on the tab they began with.
    for (int i = 0; i < 4 && done; ++i)    // both sheets and pages painted at their size
        done = switchOnce() >= 0.0 && table.SwitchMs() >= 0.0;
    CTurns tableTurns;
    CTurns gridTurns;
    // 200 switches in blocks of 50 make four blocks for each side.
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
    // The inner window goes first and takes its sheets with it. Both are destroyed here, while the
    // two local objects they belong to still exist.
    if (tabs.GetSafeHwnd() != nullptr)
        tabs.DestroyWindow();
    if (frame.GetSafeHwnd() != nullptr)
        frame.DestroyWindow();
    AfxPumpPendingMessages();
    return ratio;
}

} // namespace bench
