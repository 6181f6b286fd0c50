#pragma once

#include "bench/grid/BenchTiming.h"
#include "bench/grid/TableRows.h"
#include "bench/grid/TableViewBench.h"
#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXMaskControl.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXGridView.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXGridFeatures.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <functional>

namespace bench {

// The grid side of the figures: a grid view of the records in a frame, its client area
// 1280 x 800 as the QTableView's viewport is, rows 30 pixels high, in the program's look.

using Clock = BenchClock;

constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 800;
constexpr int kRowHeight = 30;
constexpr int kPageSteps = 200;
// Page steps of one side between two turns of the other. The first steps of a turn find the
// caches filled by the other side; short turns (10, 20) let them move the grid's median, which
// is then no longer a warm figure.
constexpr int kPageStepBlock = 50;
constexpr double kWaitLimitMs = 5000.0;

template <typename Done>
bool PumpUntil(Done done)
{
    return PumpUntil(done, kWaitLimitMs);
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
        const auto move = [&] { m_view->MoveCurrentCell(kGXPageDown, 1); };
        bool byKey = true;
        how = "PageDown key";
        ROWCOL row = currentRow();
        const long long firstPaints = TableViewBench::WindowPaintEventCount(hwnd);
        key();
        if (currentRow() == row) {
            byKey = false;
            how = "MoveCurrentCell(kGXPageDown, 1)";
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

} // namespace bench
