// A workbook window of grid-view sheets in a frame, used with real mouse and key events: the
// picture, switching sheets with their scroll state, a sheet that refuses to be left,
// deleting, the splitter box and renaming a sheet in place.

#include "grid/features/GXTabWnd.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXGridView.h"
#include "grid/engine/GXGridWnd.h"
#include "grid/features/GXEditLabelPopup.h"
#include "grid/features/GXTabBeam.h"
#include "grid/features/GXTabInfo.h"
#include "grid/features/GXTabWndInterface.h"
#include "platform/core/Exception.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/DataExchange.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/InstanceHandle.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/SysColors.h"
#include "platform/win32/SystemMetrics.h"
#include "tests/grid/features/FeaturesLibraryScope.h"
#include "tests/support/GridTestControl.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using grid_test::CFeaturesLibraryScope;

// A sheet of 200 rows and 20 columns that can refuse to be left and notes the renames it
// is told of.
class CTabTestSheet : public CGXGridView
{
    DECLARE_DYNCREATE(CTabTestSheet)

public:
    void OnInitialUpdate() override
    {
        CGXGridView::OnInitialUpdate();
        SetRowCount(200);
        SetColCount(20);
    }
    BOOL OnTabWndCanDeactivate(BOOL bFlag) override
    {
        return m_bRefuse ? FALSE : CGXGridView::OnTabWndCanDeactivate(bFlag);
    }
    void OnTabWndActivate(BOOL bActivate) override
    {
        m_renamed.push_back(static_cast<int>(bActivate));
        CGXGridView::OnTabWndActivate(bActivate);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kGXLockPaint)
            m_locks.push_back(static_cast<int>(wParam));
        return CGXGridView::WindowProc(message, wParam, lParam);
    }

    BOOL m_bRefuse = FALSE;
    std::vector<int> m_renamed;    // the tab index of each rename notice
    std::vector<int> m_locks;      // the paint locks the tab window set and lifted
};

IMPLEMENT_DYNCREATE(CTabTestSheet, CGXGridView)

namespace {

class GXTabWnd : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(0, 0, 640, 420)));
        m_app.m_pMainWnd = m_frame;
        m_tabs = std::make_unique<CGXTabWnd>();
        ASSERT_TRUE(m_tabs->Create(m_frame, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                                   AFX_IDW_PANE_FIRST));
        m_frame->RecalcLayout();
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        m_app.m_pMainWnd = nullptr;
        if (m_frame != nullptr && m_frame->GetSafeHwnd() != nullptr)
            m_frame->DestroyWindow();
        AfxPumpPendingMessages();
        m_tabs.reset();
    }
    void AddSheets(int count)
    {
        for (int i = 0; i < count; ++i) {
            const std::string label = "Sheet " + std::to_string(m_sheets.size() + 1);
            CWnd* sheet = m_tabs->CreateSheet(RUNTIME_CLASS(CTabTestSheet), label.c_str());
            ASSERT_NE(sheet, nullptr);
            m_sheets.push_back(static_cast<CTabTestSheet*>(sheet));
            CGridTestControl::RegisterOn(*m_sheets.back());
        }
        AfxPumpPendingMessages();
    }
    CGXTabBeam& Beam() { return m_tabs->GetBeam(); }
    CScrollBar& VertBar()
    {
        return *static_cast<CScrollBar*>(m_tabs->GetDlgItem(CGXTabWnd::kVertBarId));
    }
    // A point of a tab beside its label, in the beam.
    CPoint TabPoint(int tab) { return CPoint(Beam().GetTabOffset(tab) + 7 + 2, 8); }
    CPoint ScreenOf(CWnd& wnd, CPoint point)
    {
        wnd.ClientToScreen(&point);
        return point;
    }
    void Click(CWnd& wnd, CPoint point)
    {
        const CPoint at = ScreenOf(wnd, point);
        user_input::MouseMove(wnd.GetSafeHwnd(), at);
        user_input::LeftPress(wnd.GetSafeHwnd(), at);
        user_input::LeftRelease(wnd.GetSafeHwnd(), at);
        AfxPumpPendingMessages();
    }
    void DoubleClick(CWnd& wnd, CPoint point)
    {
        const CPoint at = ScreenOf(wnd, point);
        user_input::MouseMove(wnd.GetSafeHwnd(), at);
        for (int i = 0; i < 2; ++i) {
            user_input::LeftPress(wnd.GetSafeHwnd(), at);
            user_input::LeftRelease(wnd.GetSafeHwnd(), at);
        }
        AfxPumpPendingMessages();
    }
    // Drags the splitter box to x; returns where it stopped.
    int DragSplitter(int x)
    {
        CRect client;
        m_tabs->GetClientRect(&client);
        const int y = client.bottom - 9;
        const CPoint from = ScreenOf(*m_tabs, CPoint(m_tabs->GetSplitterPos() + 3, y));
        const CPoint to = ScreenOf(*m_tabs, CPoint(x, y));
        const HWND hwnd = m_tabs->GetSafeHwnd();
        user_input::MouseMove(hwnd, from);
        user_input::LeftPress(hwnd, from);
        user_input::MouseMove(hwnd, to, true);
        user_input::LeftRelease(hwnd, to);
        AfxPumpPendingMessages();
        return m_tabs->GetSplitterPos();
    }
    static COLORREF PixelOf(CWnd& wnd, int x, int y)
    {
        wnd.UpdateWindow();
        CClientDC dc(&wnd);
        return dc.GetPixel(x, y);
    }

    CFeaturesLibraryScope m_library;
    CScriptedUiServices m_ui;
    CWinApp m_app{"TabWnd"};
    CFrameWnd* m_frame = nullptr;
    std::unique_ptr<CGXTabWnd> m_tabs;
    std::vector<CTabTestSheet*> m_sheets;
};

// The window as a user sees it, kept as a picture beside the test's output: the current tab
// joins its sheet (its top edge in the window colour), the others lie in the face colour, and
// the splitter box shows its five lines.
TEST_F(GXTabWnd, PictureOfThreeSheets)
{
    AddSheets(3);
    m_sheets[0]->SetValueRange(CGXRange(1, 1), "Sheet one");
    m_sheets[0]->Redraw();
    m_frame->UpdateWindow();

    ASSERT_EQ(Beam().GetCurrentTab(), 0);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const int left = Beam().GetTabOffset(0);
    const int right = left + Beam().GetTab(0).nWidth + 2 * 7;
    for (int x = left; x < right; ++x)
        ASSERT_EQ(PixelOf(Beam(), x, 0), window) << "x " << x;
    EXPECT_EQ(PixelOf(Beam(), right, 0), RGB(0, 0, 0));    // the beam's top line goes on
    EXPECT_EQ(PixelOf(Beam(), TabPoint(1).x, TabPoint(1).y), face);

    CRect client;
    m_tabs->GetClientRect(&client);
    const int split = m_tabs->GetSplitterPos();
    const COLORREF lines[5] = {RGB(0, 0, 0), ::GetSysColor(COLOR_BTNHIGHLIGHT), face,
                               ::GetSysColor(COLOR_BTNSHADOW), RGB(0, 0, 0)};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(PixelOf(*m_tabs, split + i, client.bottom - 9), lines[i]) << "line " << i;
    // The beam ends at the box, the horizontal bar begins after it.
    CRect beam;
    Beam().GetWindowRect(&beam);
    m_tabs->ScreenToClient(&beam);
    EXPECT_EQ(beam.right, split);
    EXPECT_EQ(beam.bottom, client.bottom);
    // In the corner of a resizable frame the size box works; moved away from it, it does not.
    CWnd* sizeBox = m_tabs->GetDlgItem(CGXTabWnd::kSizeBoxId);
    ASSERT_NE(sizeBox, nullptr);
    EXPECT_TRUE(sizeBox->IsWindowEnabled());

    // Each window keeps its own picture: the children's are laid into the tab window's, as
    // the screen shows them together, and that is saved.
    {
        CClientDC dc(m_tabs.get());
        for (CWnd* child = m_tabs->GetWindow(GW_CHILD); child != nullptr;
             child = child->GetWindow(GW_HWNDNEXT)) {
            if (!child->IsWindowVisible())
                continue;
            child->UpdateWindow();
            CRect rect;
            child->GetWindowRect(&rect);
            m_tabs->ScreenToClient(&rect);
            CWindowDC from(child);
            dc.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &from, 0, 0, SRCCOPY);
        }
    }
    std::filesystem::create_directories("artefacts");
    EXPECT_TRUE(user_input::SaveWindowPng(m_tabs->GetSafeHwnd(), "artefacts/tab-window.png"));
}

// A click on tab 2 shows its sheet with the focus; the shared bars follow each sheet, so
// sheet 1 scrolled to row 40 shows row 40 and its bar position again after 1 -> 2 -> 1.
TEST_F(GXTabWnd, AClickOnATabShowsItsSheetWithItsScrollState)
{
    AddSheets(3);
    ASSERT_EQ(m_tabs->GetActiveSheet(), m_sheets[0]);
    m_sheets[0]->SetTopRow(40);
    AfxPumpPendingMessages();
    const int position = VertBar().GetScrollPos();
    ASSERT_GT(position, 0);

    Click(Beam(), TabPoint(1));
    EXPECT_EQ(Beam().GetCurrentTab(), 1);
    EXPECT_EQ(m_tabs->GetActiveSheet(), m_sheets[1]);
    EXPECT_TRUE(m_sheets[1]->IsWindowVisible());
    EXPECT_FALSE(m_sheets[0]->IsWindowVisible());
    EXPECT_EQ(CWnd::GetFocus(), m_sheets[1]);
    EXPECT_EQ(m_frame->GetActiveView(), m_sheets[1]);
    EXPECT_NE(VertBar().GetScrollPos(), position);

    Click(Beam(), TabPoint(0));
    EXPECT_EQ(m_tabs->GetActiveSheet(), m_sheets[0]);
    EXPECT_EQ(m_sheets[0]->GetTopRow(), 40u);
    EXPECT_EQ(VertBar().GetScrollPos(), position);
    EXPECT_EQ(CWnd::GetFocus(), m_sheets[0]);

    // The shared bar scrolls the sheet that shows.
    VertBar().GetParent()->SendMessage(WM_VSCROLL, SB_LINEDOWN,
                                       reinterpret_cast<LPARAM>(VertBar().GetSafeHwnd()));
    AfxPumpPendingMessages();
    EXPECT_EQ(m_sheets[0]->GetTopRow(), 41u);
    EXPECT_EQ(m_sheets[1]->GetTopRow(), 1u);
}

// A sheet that may not be left keeps its tab current and the focus.
TEST_F(GXTabWnd, ASheetThatRefusesToBeLeftKeepsItsTab)
{
    AddSheets(3);
    m_sheets[0]->m_bRefuse = TRUE;
    Click(Beam(), TabPoint(2));
    EXPECT_EQ(Beam().GetCurrentTab(), 0);
    EXPECT_EQ(m_tabs->GetActiveSheet(), m_sheets[0]);
    EXPECT_TRUE(m_sheets[0]->IsWindowVisible());
    EXPECT_FALSE(m_sheets[2]->IsWindowVisible());
    EXPECT_EQ(CWnd::GetFocus(), m_sheets[0]);

    // A dialog's data exchange stops at the tab window the same way.
    CDataExchange dx(m_frame, TRUE);
    bool failed = false;
    try {
        GXValidateTabWnd(&dx, m_tabs.get());
    } catch (CUserException* e) {
        e->Delete();
        failed = true;
    }
    EXPECT_TRUE(failed);
    m_sheets[0]->m_bRefuse = FALSE;
    EXPECT_NO_THROW(GXValidateTabWnd(&dx, m_tabs.get()));
}

// The only sheet stays; deleting the current last sheet leaves the one before it current.
TEST_F(GXTabWnd, DeletingSheets)
{
    AddSheets(1);
    m_tabs->DeleteSheetByIndex(0);
    EXPECT_EQ(Beam().GetTabCount(), 1);
    EXPECT_TRUE(::IsWindow(m_sheets[0]->GetSafeHwnd()));

    AddSheets(2);
    m_tabs->ActivateSheetByIndex(2);
    ASSERT_EQ(m_tabs->GetActiveSheet(), m_sheets[2]);
    m_tabs->DeleteSheet(m_sheets[2]);
    AfxPumpPendingMessages();
    EXPECT_EQ(Beam().GetTabCount(), 2);
    EXPECT_EQ(Beam().GetCurrentTab(), 1);
    EXPECT_EQ(m_tabs->GetActiveSheet(), m_sheets[1]);
    EXPECT_TRUE(m_sheets[1]->IsWindowVisible());
    EXPECT_EQ(m_tabs->GetTabName(1), "Sheet 2");

    // Deleting a sheet left of the current one keeps the beam's index on a tab.
    m_tabs->DeleteSheetByIndex(0);
    AfxPumpPendingMessages();
    EXPECT_EQ(Beam().GetTabCount(), 1);
    EXPECT_EQ(Beam().GetCurrentTab(), 0);
    EXPECT_EQ(m_tabs->GetActiveSheet(), m_sheets[1]);
}

// The splitter box stops 20 pixels right of the buttons and twice the strip height before the
// right edge; a resize keeps the beam's share in proportion.
TEST_F(GXTabWnd, TheSplitterBoxStopsAtItsLimitsAndScalesWithTheWindow)
{
    AddSheets(3);
    m_tabs->MoveWindow(0, 0, 400, 300);
    AfxPumpPendingMessages();
    EXPECT_FALSE(m_tabs->GetDlgItem(CGXTabWnd::kSizeBoxId)->IsWindowEnabled());
    EXPECT_EQ(DragSplitter(0), 34 + 20);
    EXPECT_EQ(DragSplitter(399), 400 - 2 * 19);
    EXPECT_EQ(DragSplitter(200), 200);

    CRect beam;
    Beam().GetWindowRect(&beam);
    EXPECT_EQ(beam.Width(), 200);

    // 800 * (20000 - 1400) / 400 + 1400 hundredths, where 1400 = 34 * 100 - 2000.
    m_sheets[0]->m_locks.clear();
    m_tabs->MoveWindow(0, 0, 800, 300);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_tabs->GetSplitterPos(), 386);
    // The active sheet does not paint while the tab window lays out around it.
    EXPECT_EQ(m_sheets[0]->m_locks, (std::vector<int>{1, 0}));
    EXPECT_TRUE(m_sheets[1]->m_locks.empty());
    Beam().GetWindowRect(&beam);
    EXPECT_EQ(beam.Width(), 386);
}

// A double click on the current tab opens the edit over it: 15 "W"s of the beam's font wide.
// Enter takes the typed name, tells the sheet, and the grid keeps it as its sheet name.
TEST_F(GXTabWnd, RenamingASheetInPlace)
{
    AddSheets(3);
    DoubleClick(Beam(), TabPoint(0));
    CGXEditLabelPopup* edit = m_tabs->GetRenameEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetDlgCtrlID(), 23001);
    EXPECT_EQ(CWnd::GetFocus(), edit);
    int widthW = 0;
    {
        CClientDC dc(&Beam());
        CFont* old = dc.SelectObject(Beam().GetNormalFont());
        widthW = dc.GetTextExtent("W", 1).cx;
        dc.SelectObject(old);
    }
    CRect rect;
    edit->GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 15 * widthW);

    user_input::Type(edit->GetSafeHwnd(), "Shift+D a t a Enter");
    AfxPumpPendingMessages();
    EXPECT_EQ(m_tabs->GetRenameEdit(), nullptr);
    EXPECT_EQ(m_tabs->GetTabName(0), "Data");
    EXPECT_EQ(m_sheets[0]->m_renamed, std::vector<int>{0});
    EXPECT_EQ(m_sheets[0]->GetParam()->m_sSheetName, "Data");
    EXPECT_EQ(CWnd::GetFocus(), m_sheets[0]);
    // The tab was measured again for its new name.
    CClientDC dc(&Beam());
    CFont* old = dc.SelectObject(Beam().GetBoldFont());
    EXPECT_EQ(Beam().GetTab(0).nWidth, dc.GetTextExtent("Data", 4).cx + 7);
    dc.SelectObject(old);
}

// Esc, or a click elsewhere, leaves the name; a sheet that may not be renamed opens no edit.
TEST_F(GXTabWnd, RenamingCanBeLeftOrRefused)
{
    AddSheets(2);
    const struct
    {
        const char* name;
        bool escape;
    } cases[] = {{"Esc", true}, {"a click on the sheet", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DoubleClick(Beam(), TabPoint(0));
        CGXEditLabelPopup* edit = m_tabs->GetRenameEdit();
        ASSERT_NE(edit, nullptr);
        user_input::Type(edit->GetSafeHwnd(), "x y");
        if (c.escape)
            user_input::Type(edit->GetSafeHwnd(), "Esc");
        else
            Click(*m_sheets[0], CPoint(200, 100));
        AfxPumpPendingMessages();
        EXPECT_EQ(m_tabs->GetRenameEdit(), nullptr);
        EXPECT_EQ(m_tabs->GetTabName(0), "Sheet 1");
        EXPECT_TRUE(m_sheets[0]->m_renamed.empty());
        // Out of the double-click's reach before the next case.
        user_input::MouseMove(m_frame->GetSafeHwnd(), ScreenOf(*m_sheets[0], CPoint(5, 5)));
    }

    m_sheets[0]->GetParam()->SetTabActivation(FALSE);
    DoubleClick(Beam(), TabPoint(0));
    EXPECT_EQ(m_tabs->GetRenameEdit(), nullptr);
}

// The grids reach their tabs' names through the application data's listener, which the first
// tab window made.
TEST_F(GXTabWnd, TheGridsReachTheirTabNamesThroughTheListener)
{
    AddSheets(2);
    auto* names = dynamic_cast<CGXTabWndInterface*>(GXGetAppData()->m_pTabNameListener);
    ASSERT_NE(names, nullptr);

    CString name;
    names->GetSheetName(name, m_sheets[1], FALSE);
    EXPECT_EQ(name, "Sheet 2");
    names->SetSheetName(m_sheets[1], "Ignored", FALSE);
    EXPECT_EQ(m_tabs->GetTabName(1), "Sheet 2");
    names->SetSheetName(m_sheets[1], "Totals", TRUE);
    EXPECT_EQ(m_tabs->GetTabName(1), "Totals");
    EXPECT_TRUE(m_sheets[1]->m_renamed.empty());    // set from the grid: no notice
    EXPECT_EQ(names->GetTabName(m_sheets[0], 1), "Totals");
    EXPECT_EQ(names->GetTabName(m_frame, 0), "");    // no tab window above the frame
    names->GetSheetName(name, m_frame, FALSE);
    EXPECT_EQ(name, "");

    // Telling the sheet makes the grid take the name as its own.
    m_tabs->SetTabName(1, "Summary", TRUE);
    EXPECT_EQ(m_sheets[1]->m_renamed, std::vector<int>{1});
    EXPECT_EQ(m_sheets[1]->GetParam()->m_sSheetName, "Summary");
}

// A new scroll-bar height makes the bottom strip and the right strip follow it.
TEST_F(GXTabWnd, ASettingsChangeLaysTheStripsOutAgain)
{
    AddSheets(1);
    const INT index[] = {SM_CYHSCROLL, SM_CXVSCROLL};
    const INT sizes[] = {23, 23};
    ASSERT_TRUE(SetSystemMetricsTable(2, index, sizes));
    m_tabs->SendMessage(WM_SETTINGCHANGE);
    CRect client;
    CRect beam;
    CRect sheet;
    m_tabs->GetClientRect(&client);
    Beam().GetWindowRect(&beam);
    m_sheets[0]->GetWindowRect(&sheet);
    m_tabs->ScreenToClient(&beam);
    m_tabs->ScreenToClient(&sheet);
    ResetSystemMetrics();
    EXPECT_EQ(beam.top, client.bottom - 25);
    EXPECT_EQ(sheet, CRect(1, 1, client.right - 25 - 1, client.bottom - 25 - 1));
}

// Windows of their own attached as sheets: new last tabs, told their index, without their own
// scroll bars, while the tab window's shared bars stay (a grid reaches those through its
// window object); the first window attached becomes the active sheet.
TEST_F(GXTabWnd, AttachingWindowsMakesThemSheets)
{
    class CAttachedGrid : public CGXGridWnd
    {
    public:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == kGXTabAttached)
                m_attached.push_back(static_cast<int>(wParam));
            return CGXGridWnd::WindowProc(message, wParam, lParam);
        }
        std::vector<int> m_attached;
    };
    auto grids = std::make_unique<CAttachedGrid[]>(2);
    for (int i = 0; i < 2; ++i) {
        CAttachedGrid& grid = grids[static_cast<size_t>(i)];
        // The second comes with bars of its own.
        const DWORD bars = i == 0 ? 0 : WS_HSCROLL | WS_VSCROLL;
        ASSERT_TRUE(grid.Create(WS_CHILD | bars, CRect(0, 0, 50, 50),
                                m_tabs.get(), 0xE900 + static_cast<UINT>(i)));
        grid.Initialize();
        grid.SetRowCount(100);
        m_tabs->AttachWnd(&grid, i == 0 ? "Notes" : "More");
    }
    AfxPumpPendingMessages();
    EXPECT_EQ(Beam().GetTabCount(), 2);
    EXPECT_EQ(m_tabs->GetTabName(1), "More");
    EXPECT_EQ(grids[0].m_attached, std::vector<int>{0});
    EXPECT_EQ(grids[1].m_attached, std::vector<int>{1});
    EXPECT_EQ(m_tabs->GetActiveSheet(), &grids[0]);
    EXPECT_TRUE(grids[0].IsWindowVisible());
    EXPECT_FALSE(grids[1].IsWindowVisible());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(grids[static_cast<size_t>(i)].GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
    EXPECT_TRUE(m_tabs->GetDlgItem(CGXTabWnd::kHorzBarId)->IsWindowVisible());
    EXPECT_TRUE(m_tabs->GetDlgItem(CGXTabWnd::kVertBarId)->IsWindowVisible());
    CRect client;
    CRect sheet;
    m_tabs->GetClientRect(&client);
    grids[0].GetWindowRect(&sheet);
    m_tabs->ScreenToClient(&sheet);
    EXPECT_EQ(sheet, CRect(1, 1, client.right - 19 - 1, client.bottom - 19 - 1));
    m_tabs->DestroyWindow();    // before the grids it holds go
}

// The window classes the library registers make their objects on the first message; a tab
// window made so builds its bars and beam at its first layout.
TEST_F(GXTabWnd, TheWindowClassesMakeTheirObjects)
{
    for (const char* cls : {"CGXTabWnd", "CGXTabBeam"}) {
        SCOPED_TRACE(cls);
        WNDCLASS wc{};
        ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), cls, &wc));
        EXPECT_TRUE(wc.style & CS_DBLCLKS);
    }
    const HWND hwnd = ::CreateWindowEx(0, "CGXTabWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200,
                                       m_frame->GetSafeHwnd(), nullptr, AfxGetInstanceHandle(),
                                       nullptr);
    ASSERT_NE(hwnd, nullptr);
    auto* made = dynamic_cast<CGXTabWnd*>(CWnd::FromHandlePermanent(hwnd));
    ASSERT_NE(made, nullptr);
    made->RecalcLayout();
    EXPECT_NE(made->GetDlgItem(CGXTabWnd::kBeamId), nullptr);
    EXPECT_NE(made->GetDlgItem(CGXTabWnd::kHorzBarId), nullptr);
    EXPECT_NE(made->GetDlgItem(CGXTabWnd::kVertBarId), nullptr);
    ::DestroyWindow(hwnd);    // the object goes with it

    const HWND beam = ::CreateWindowEx(0, "CGXTabBeam", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 17,
                                       m_frame->GetSafeHwnd(), nullptr, AfxGetInstanceHandle(),
                                       nullptr);
    ASSERT_NE(beam, nullptr);
    auto* madeBeam = dynamic_cast<CGXTabBeam*>(CWnd::FromHandlePermanent(beam));
    ASSERT_NE(madeBeam, nullptr);
    madeBeam->InsertTab(FALSE, "One", nullptr, FALSE, -1, 0);
    EXPECT_GT(madeBeam->GetTab(0).nWidth, 7);    // its fonts were made at creation
    ::DestroyWindow(beam);
}

} // namespace
