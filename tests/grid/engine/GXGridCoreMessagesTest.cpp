#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridListener.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXGridView.h"
#include "grid/engine/GXPluginComponent.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXSysColors.h"
#include "grid/engine/GXTabNameListener.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/FindReplaceDialog.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestEditControl.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/PaintSpy.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using grid_test::CGridLibraryScope;

// The editing steps among a control's calls (storing also repaints the cell, which calls its
// control again).
static std::vector<std::string> Steps(const std::vector<std::string>& calls)
{
    std::vector<std::string> steps;
    for (const std::string& call : calls) {
        for (const char* step : {"Validate", "Store", "OnValidate", "SetActive", "SetModify 0"}) {
            if (call.rfind(step, 0) == 0) {
                steps.push_back(call);
                break;
            }
        }
    }
    return steps;
}

// A rectangle as text, so that a failure shows its edges.
static std::string Edges(const CRect& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

namespace {

// The edit control of the tests, also recording what the grid routes to it: commands, keys
// before translation, control colours, settings and colour changes.
class CRoutedEditControl : public CGridTestEditControl
{
public:
    using CGridTestEditControl::CGridTestEditControl;

    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        m_calls.push_back("OnCommand " + std::to_string(LOWORD(wParam)));
        return m_bTakeCommand;
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message != WM_KEYDOWN)
            return FALSE;
        m_calls.push_back("PreTranslate " + std::to_string(pMsg->wParam));
        return m_bTakeKey;
    }
    BOOL OnGridCtlColor(CDC* pDC, CWnd*, UINT) override
    {
        m_calls.emplace_back("OnGridCtlColor");
        if (m_bOwnColors)
            pDC->SetTextColor(RGB(1, 2, 3));
        return m_bOwnColors;
    }
    void OnGridWinIniChange(LPCTSTR lpszSection) override
    {
        m_calls.push_back(std::string("OnGridWinIniChange ") + lpszSection);
    }
    void OnGridSysColorChange() override
    {
        m_calls.emplace_back("OnGridSysColorChange");
        m_windowColorsSeen.push_back(GXGetAppData()->GetSysColorCached(COLOR_WINDOW));
    }

    // Validating moves the focus away first, as a message box of its own would.
    BOOL Validate() override
    {
        if (m_pFocusThief != nullptr)
            m_pFocusThief->SetFocus();
        return CGridTestEditControl::Validate();
    }

    CWnd* m_pFocusThief = nullptr;
    BOOL m_bTakeCommand = FALSE;
    BOOL m_bTakeKey = FALSE;
    BOOL m_bOwnColors = FALSE;
    std::vector<COLORREF> m_windowColorsSeen;
};

// A grid view measured as the measured grid (rows 15 pixels, header row 18; columns 70,
// header column 42) that records the keyboard moves, preloads, keys and find commands it gets.
class CMessageView : public CGXGridView
{
public:
    int GetFontHeight() override { return 13; }
    int GetFontWidth() override { return 7; }
    BOOL MoveCurrentCellOrSelection(GXDirection direction, UINT nCell) override
    {
        m_moves.push_back(direction);
        return nCell == 1;
    }
    void PreloadCells(CGXRange& range) override { m_preloaded.push_back(range); }
    BOOL ProcessKeyMessage(CWnd*, UINT message, UINT nChar, UINT, UINT) override
    {
        if (message == WM_KEYDOWN)
            m_keys.push_back(nChar);
        return FALSE;
    }
    void ShowFindReplaceDialog(BOOL) override { ++m_finds; }

    std::vector<int> m_moves;
    std::vector<CGXRange> m_preloaded;
    std::vector<UINT> m_keys;
    int m_finds = 0;
};

// A plug-in that logs its name when it sees the tab window's activation question, and may
// answer it (handled, result 7) or end the walk.
class CRecordingPlugin : public CGXPluginComponent
{
public:
    CRecordingPlugin(std::vector<std::string>& log, const char* name) : m_log(log), m_name(name)
    {
    }
    BOOL OnWndMsg(UINT message, WPARAM, LPARAM, LRESULT* pResult) override
    {
        if (message != kGXTabWndCanActivate)
            return FALSE;
        m_log.push_back(m_name);
        if (m_bHandle) {
            *pResult = 7;
            m_bExitMessage = TRUE;
        }
        m_bSkipOtherPlugins = m_bStop;
        return m_bHandle;
    }

    BOOL m_bHandle = FALSE;
    BOOL m_bStop = FALSE;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

class CFakeTabNames : public CGXTabNameListener
{
public:
    void SetSheetName(CWnd* pGridWnd, LPCTSTR pszName, BOOL bNamed) override
    {
        m_log.push_back(std::string("Set ") + (pGridWnd != nullptr ? "grid " : "none ") +
                        pszName + " " + std::to_string(bNamed));
    }
    void GetSheetName(CString& strName, CWnd* pGridWnd, BOOL bActivate) override
    {
        m_log.push_back(std::string("Get ") + (pGridWnd != nullptr ? "grid " : "none ") +
                        std::to_string(bActivate));
        strName = "Totals";
    }
    std::vector<std::string> m_log;
};

class CCountingListener : public CGXGridListener
{
public:
    void OnGridNotify(CGXGridCore* pGrid) override { m_grids.push_back(pGrid); }
    std::vector<CGXGridCore*> m_grids;
};

// A main frame at the work area's corner holding a grid view of 30 rows and 20 columns
// without scroll bars, with edit controls of the tests for the edit (the standard style's)
// and static ids.
class GXGridCoreMessages : public testing::Test
{
protected:
    void SetUp() override
    {
        RECT work{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(work.left, work.top, work.left + 500,
                                          work.top + 400)));
        m_app.m_pMainWnd = m_frame;
        m_view = new CMessageView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                                   CRect(0, 0, 400, 200), m_frame, AFX_IDW_PANE_FIRST, nullptr));
        m_view->OnInitialUpdate();
        m_view->SetScrollBarPolicy(SB_VERT, 0, TRUE);
        m_view->SetScrollBarPolicy(SB_HORZ, 0, TRUE);
        ASSERT_TRUE(m_view->SetRowCount(30));
        ASSERT_TRUE(m_view->SetColCount(20));
        m_edit = new CRoutedEditControl(m_view);
        m_view->RegisterControl(52512, m_edit);
        m_static = new CRoutedEditControl(m_view);
        m_view->RegisterControl(52513, m_static);
    }
    void TearDown() override
    {
        GXSetGridPopupActive(FALSE);
        m_app.m_pMainWnd = nullptr;
        if (m_frame != nullptr && m_frame->GetSafeHwnd() != nullptr)
            m_frame->DestroyWindow();
        AfxPumpPendingMessages();
    }
    // Makes (2, 2) the current cell with an editing control and clears the records.
    void EditCell()
    {
        ASSERT_TRUE(m_view->SetCurrentCell(2, 2));
        m_edit->m_bActive = TRUE;
        m_edit->Clear();
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return m_view->SendMessage(message, wParam, lParam);
    }
    // The view at 400 x 200 in the frame's corner, painted, its size remembered.
    void PlaceView()
    {
        // A window made visible after its first size has no size remembered yet.
        m_view->MoveWindow(0, 0, 399, 199);
        m_view->MoveWindow(0, 0, 400, 200);
        m_view->Invalidate();
        m_view->UpdateWindow();
    }

    CGridLibraryScope m_library;
    CWinApp m_app{"GridMessagesTest"};
    CScriptedUiServices m_ui;
    CFrameWnd* m_frame = nullptr;
    CMessageView* m_view = nullptr;
    CRoutedEditControl* m_edit = nullptr;
    CRoutedEditControl* m_static = nullptr;
};

} // namespace

// The client size is remembered as 383 x 183 (less 17 for each scroll bar). Columns end at 42,
// 112, ..., 322, 392: the last one whole within 383 ends at 322. Rows end at 18, 33, ..., 183,
// 198: the last one whole within 183 ends at 183. Only the part beyond those is repainted, and
// only in the direction whose size changed; anything that makes the old picture unusable (a
// move, an activation, hiding, the option off) repaints the whole window.
TEST_F(GXGridCoreMessages, SizeChangeRepaintsOnlyWhatTheOldSizeDidNotShowWhole)
{
    enum class Before { kNothing, kActivate, kHide, kOptionOff };
    struct Case
    {
        const char* name;
        Before before;
        CRect window;
        CRect repainted;
    };
    const Case cases[] = {
        {"GrowRight50", Before::kNothing, CRect(0, 0, 450, 200), CRect(322, 0, 450, 200)},
        {"GrowDown40", Before::kNothing, CRect(0, 0, 400, 240), CRect(0, 183, 400, 240)},
        {"ShrinkLeft50", Before::kNothing, CRect(0, 0, 350, 200), CRect(322, 0, 350, 200)},
        {"MovedAndGrown", Before::kNothing, CRect(10, 0, 460, 200), CRect(0, 0, 450, 200)},
        {"AfterActivation", Before::kActivate, CRect(0, 0, 450, 200), CRect(0, 0, 450, 200)},
        {"AfterHiding", Before::kHide, CRect(0, 0, 450, 200), CRect(0, 0, 450, 200)},
        {"OptionOff", Before::kOptionOff, CRect(0, 0, 450, 200), CRect(0, 0, 450, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view->GetParam()->m_bSmartResize = TRUE;
        PlaceView();
        switch (c.before) {
        case Before::kNothing: break;
        case Before::kActivate: m_view->OnActivateGrid(TRUE); break;
        case Before::kHide:
            m_view->ShowWindow(SW_HIDE);
            m_view->ShowWindow(SW_SHOWNA);
            m_view->UpdateWindow();
            break;
        case Before::kOptionOff: m_view->GetParam()->m_bSmartResize = FALSE; break;
        }
        CPaintSpyHook spy(m_view->GetSafeHwnd());
        m_view->MoveWindow(&c.window);
        m_view->UpdateWindow();
        ASSERT_EQ(spy.Paints().size(), 1u);
        EXPECT_EQ(Edges(BoundsOf(spy.Paints()[0])), Edges(c.repainted));
    }
}

TEST_F(GXGridCoreMessages, MaximisingTheParentFrameRepaintsEverything)
{
    // Already active and focused: maximising changes nothing but the size.
    m_frame->SetActiveView(m_view);
    m_view->SetFocus();
    PlaceView();
    m_frame->RecalcLayout();
    m_view->UpdateWindow();
    CRect before;
    m_view->GetWindowRect(&before);
    CPaintSpyHook spy(m_view->GetSafeHwnd());
    m_frame->ShowWindow(SW_SHOWMAXIMIZED);
    m_view->UpdateWindow();
    CRect after;
    m_view->GetWindowRect(&after);
    // The view stays where it was: only the frame's state tells the grid to repaint whole.
    ASSERT_EQ(after.TopLeft(), before.TopLeft());
    ASSERT_GT(after.Width(), before.Width());
    CRect client;
    m_view->GetClientRect(&client);
    // One rectangle, the whole window: the two strips of a size change would bound the same.
    ASSERT_EQ(spy.Paints().size(), 1u);
    ASSERT_EQ(spy.Paints()[0].size(), 1u);
    EXPECT_EQ(Edges(spy.Paints()[0][0]), Edges(client));
}

// Under the tab window's paint lock a size change paints nothing; lifting the lock repaints
// the whole grid.
TEST_F(GXGridCoreMessages, PaintLockHoldsSizeRepaintsUntilLifted)
{
    PlaceView();
    CPaintSpyHook spy(m_view->GetSafeHwnd());
    EXPECT_EQ(Send(kGXLockPaint, 1), 0);
    m_view->MoveWindow(0, 0, 450, 240);
    m_view->UpdateWindow();
    EXPECT_TRUE(spy.Paints().empty());
    EXPECT_EQ(Send(kGXLockPaint, 0), 0);
    m_view->UpdateWindow();
    ASSERT_EQ(spy.Paints().size(), 1u);
    EXPECT_EQ(Edges(BoundsOf(spy.Paints()[0])), "0,0,450,240");
}

// The scroll bar's messages through the view: page down from the top moves the rows, page up
// at the top does nothing, and with 3 frozen rows of 4 nothing can scroll.
TEST_F(GXGridCoreMessages, ScrollBarMessagesThroughTheView)
{
    PlaceView();
    Send(WM_VSCROLL, SB_PAGEUP);
    EXPECT_EQ(m_view->GetTopRow(), 1u);
    Send(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_GT(m_view->GetTopRow(), 1u);
    Send(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(m_view->GetTopRow(), 1u);

    ASSERT_TRUE(m_view->SetRowCount(4));
    ASSERT_TRUE(m_view->SetFrozenRows(3));
    for (UINT code : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(m_view->OnGridVScroll(code, 0, nullptr));
        Send(WM_VSCROLL, code);
        EXPECT_EQ(m_view->GetTopRow(), 4u);
    }
}

TEST_F(GXGridCoreMessages, TabWindowAsksWhetherTheSheetMayBeActivated)
{
    for (BOOL allowed : {TRUE, FALSE}) {
        SCOPED_TRACE(allowed);
        m_view->GetParam()->SetTabActivation(allowed);
        EXPECT_EQ(Send(kGXTabWndCanActivate), allowed ? 1 : 0);
    }
}

// The tab window learns the sheet's name and hands back the one its tab shows.
TEST_F(GXGridCoreMessages, TabActivationExchangesTheSheetName)
{
    auto* names = new CFakeTabNames;
    GXGetAppData()->m_pTabNameListener = names;
    m_view->GetParam()->m_sSheetName = "Sheet1";
    EXPECT_EQ(Send(kGXTabWndActivate, TRUE), 0);
    const std::vector<std::string> expected = {"Set grid Sheet1 0", "Get grid 1"};
    EXPECT_EQ(names->m_log, expected);
    EXPECT_EQ(std::string(m_view->GetParam()->m_sSheetName), "Totals");
}

// The answer to "may the sheet be left" is 1 when it refuses. Only an editing cell that does
// not validate refuses: the warning shows once, the focus stays, typed-ahead keys are gone
// and the control is refreshed when the focus comes back.
TEST_F(GXGridCoreMessages, TabSwitchIsRefusedOnlyByAnInvalidEdit)
{
    struct Case
    {
        const char* name;
        WPARAM flag;
        BOOL active;
        BOOL valid;
        LRESULT answer;
        int validates;
        size_t boxes;
        BOOL stealFocus;
    };
    const Case cases[] = {
        {"ForcedByTheFlag", 1, TRUE, FALSE, 0, 0, 0, FALSE},
        {"NotEditing", 0, FALSE, FALSE, 0, 0, 0, FALSE},
        {"ValidEdit", 0, TRUE, TRUE, 0, 1, 0, FALSE},
        {"InvalidEdit", 0, TRUE, FALSE, 1, 1, 1, FALSE},
        // Without a warning to show, the focus is taken back and the grid stays active.
        {"InvalidEditThatMovedTheFocus", 0, TRUE, FALSE, 1, 1, 0, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t shownBefore = m_ui.ShownTexts().size();
        m_view->SetFocus();
        EditCell();
        m_edit->m_bActive = c.active;
        m_edit->m_bValid = c.valid;
        m_edit->m_sWarning = c.stealFocus ? "" : "Invalid value";
        m_edit->m_pFocusThief = c.stealFocus ? m_frame : nullptr;
        m_view->m_bActiveFrame = FALSE;
        m_view->m_bRefreshOnSetFocus = FALSE;
        m_view->PostMessage(WM_CHAR, 'x', 0);

        EXPECT_EQ(Send(kGXTabWndCanDeactivate, c.flag), c.answer);
        EXPECT_EQ(m_edit->Count("Validate"), c.validates);
        EXPECT_EQ(m_ui.ShownTexts().size() - shownBefore, c.boxes);
        EXPECT_EQ(::GetFocus(), m_view->GetSafeHwnd());
        EXPECT_FALSE(m_view->m_bNoDeactivate);
        MSG msg;
        const BOOL keyLeft = ::PeekMessage(&msg, m_view->GetSafeHwnd(), WM_KEYFIRST, 0x109,
                                           PM_REMOVE);
        EXPECT_EQ(keyLeft, c.validates == 0);
        EXPECT_EQ(m_view->m_bRefreshOnSetFocus, c.answer == 1);
        // A refusal gives the focus back to the grid (through the warning box, or directly when
        // there is none to show), and the grid counts as active again.
        EXPECT_EQ(m_view->m_bActiveFrame, c.answer == 1);
    }
    m_edit->m_pFocusThief = nullptr;
    ASSERT_EQ(m_ui.ShownTexts().size(), 1u);
    EXPECT_EQ(std::string(m_ui.ShownTexts()[0]), "Invalid value");

    // The focus back after the refusal refreshes the control once.
    m_edit->Clear();
    m_frame->SetFocus();
    m_view->SetFocus();
    EXPECT_FALSE(m_view->m_bRefreshOnSetFocus);
    EXPECT_GE(m_edit->Count("Refresh"), 1);
}

// Codes 0 to 3 move the current cell to the first row, up, down and to the last row; code 4
// jumps to a row counted from the first data row, in the first data column, and takes the
// focus; other codes do nothing.
TEST_F(GXGridCoreMessages, TabWindowNavigationCodes)
{
    for (WPARAM code = 0; code < 4; ++code)
        EXPECT_EQ(Send(kGXTabWndNotify, code, 1), 0);
    EXPECT_EQ(m_view->m_moves, (std::vector<int>{7, 1, 3, 8}));

    m_frame->SetFocus();
    m_view->m_moves.clear();
    Send(kGXTabWndNotify, 5, 1);
    EXPECT_TRUE(m_view->m_moves.empty());

    m_view->GetParam()->m_nHeaderRows = 0;
    m_view->m_preloaded.clear();
    Send(kGXTabWndNotify, 4, 6);
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(m_view->GetCurrentCell(row, col));
    EXPECT_EQ(row, 6u);
    EXPECT_EQ(col, 1u);
    ASSERT_FALSE(m_view->m_preloaded.empty());
    EXPECT_EQ(m_view->m_preloaded[0].top, 6u);
    EXPECT_EQ(m_view->m_preloaded[0].bottom, 30u);
    EXPECT_EQ(::GetFocus(), m_view->GetSafeHwnd());

    // A row past the end stops at the last row.
    Send(kGXTabWndNotify, 4, 100);
    ASSERT_TRUE(m_view->GetCurrentCell(row, col));
    EXPECT_EQ(row, 30u);
}

// Both application listeners hear of every cell that becomes current, also of the same cell
// entered again.
TEST_F(GXGridCoreMessages, ListenersHearOfEachNewCurrentCell)
{
    auto* cellListener = new CCountingListener;
    auto* activateListener = new CCountingListener;
    GXGetAppData()->m_pCurrentCellListener = cellListener;
    GXGetAppData()->m_pActivateGridListener = activateListener;
    ASSERT_TRUE(m_view->SetCurrentCell(2, 2));
    ASSERT_TRUE(m_view->SetCurrentCell(3, 2));
    const std::vector<CGXGridCore*> expected(2, static_cast<CGXGridCore*>(m_view));
    EXPECT_EQ(cellListener->m_grids, expected);
    EXPECT_EQ(activateListener->m_grids, expected);
}

// A view is activated through view activation, never by its focus: a grid pop-up keeps the
// grid as it is, and the focus leaving the view deactivates nothing.
TEST_F(GXGridCoreMessages, ViewActivationActivatesTheGridUnlessAPopupIsOpen)
{
    auto* listener = new CCountingListener;
    GXGetAppData()->m_pActivateGridListener = listener;
    for (BOOL popup : {TRUE, FALSE}) {
        SCOPED_TRACE(popup);
        // The focus is in the view already: only the view activation can activate the grid.
        m_view->SetFocus();
        m_frame->SetActiveView(nullptr, FALSE);
        m_view->m_bActiveFrame = FALSE;
        CGXGridCore::GetFindReplaceState().pLastActivatedGrid = nullptr;
        listener->m_grids.clear();
        GXSetGridPopupActive(popup);
        m_frame->SetActiveView(m_view);
        EXPECT_EQ(m_view->m_bActiveFrame, !popup);
        EXPECT_EQ(CGXGridCore::GetFindReplaceState().pLastActivatedGrid,
                  popup ? nullptr : static_cast<CGXGridCore*>(m_view));
        EXPECT_EQ(listener->m_grids.size(), popup ? 0u : 1u);
    }
    GXSetGridPopupActive(FALSE);

    m_view->SetFocus();
    CWnd outside;
    ASSERT_TRUE(outside.CreateEx(0, nullptr, "outside", WS_CHILD | WS_VISIBLE, 0, 250, 50, 50,
                                 m_frame->GetSafeHwnd(), nullptr));
    outside.SetFocus();
    EXPECT_TRUE(m_view->m_bActiveFrame);
    EXPECT_TRUE(m_view->m_bFocusLost);
    outside.DestroyWindow();
}

// A plain grid window loses its activation when the focus leaves it and its children.
TEST(GXGridCoreFocus, PlainGridDeactivatesWhenTheFocusLeavesItAndItsChildren)
{
    CGridLibraryScope library;
    CGridTestHost grid;
    ASSERT_TRUE(grid.Initialize());
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, "editor", WS_CHILD, 0, 0, 10, 10, grid.GetSafeHwnd(),
                               nullptr));
    CWnd outside;
    ASSERT_TRUE(outside.CreateEx(0, nullptr, "outside", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr));
    struct Case
    {
        const char* name;
        CWnd* to;
        BOOL active;
    };
    const Case cases[] = {
        {"ToItsEditor", &child, TRUE},
        {"ToItself", &grid, TRUE},
        {"Outside", &outside, FALSE},
        {"Nowhere", nullptr, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.OnGridSetFocus(nullptr);
        ASSERT_TRUE(grid.m_bActiveFrame);
        grid.OnGridKillFocus(c.to);
        EXPECT_EQ(grid.m_bActiveFrame, c.active);
    }
}

// Leaving the grid with an editing cell stores a modified edit and ends the editing; a cell
// that does not validate keeps it and the answer is FALSE. Coming back with the activation
// mode's editing bit makes the control edit again.
TEST_F(GXGridCoreMessages, DeactivationEndsTheEditOfAValidCell)
{
    struct Case
    {
        const char* name;
        BOOL modified;
        BOOL valid;
        BOOL result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"Unmodified", FALSE, TRUE, TRUE, {"OnValidate", "SetActive 0", "SetModify 0"}},
        {"Modified", TRUE, TRUE, TRUE,
         {"Validate", "Store", "OnValidate", "SetActive 0", "SetModify 0"}},
        {"Invalid", TRUE, FALSE, FALSE, {"Validate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view->m_bActiveFrame = TRUE;
        EditCell();
        m_edit->m_bModified = c.modified;
        m_edit->m_bValid = c.valid;
        m_edit->m_sText = "42";
        EXPECT_EQ(m_view->OnActivateGrid(FALSE), c.result);
        EXPECT_EQ(Steps(m_edit->m_calls), c.calls);
        // The ended edit shows as an inactive cell.
        if (c.result) {
            const auto ended = std::find(m_edit->m_calls.begin(), m_edit->m_calls.end(),
                                         "SetModify 0");
            EXPECT_NE(std::find(ended, m_edit->m_calls.end(), "Refresh"), m_edit->m_calls.end());
        }
        EXPECT_FALSE(m_view->m_bActiveFrame);
        EXPECT_EQ(m_edit->m_bActive, !c.result);
        if (c.modified && c.valid) {
            EXPECT_EQ(std::string(m_view->GetCellValue(2, 2)), "42");
        }
    }

    m_edit->m_bActive = FALSE;
    m_view->GetParam()->m_wActivateCell = kGXActivateInit;
    m_edit->Clear();
    EXPECT_TRUE(m_view->OnActivateGrid(TRUE));
    ASSERT_GE(m_edit->m_calls.size(), 2u);
    EXPECT_EQ(m_edit->m_calls[0], "SetActive 1");
    EXPECT_EQ(m_edit->m_calls[1], "Refresh");
}

// While the tab window checks the cell, nothing deactivates the grid.
TEST_F(GXGridCoreMessages, NoDeactivationDuringTheTabWindowsCheck)
{
    m_view->m_bActiveFrame = TRUE;
    m_view->m_bNoDeactivate = TRUE;
    EXPECT_FALSE(m_view->OnActivateGrid(FALSE));
    EXPECT_TRUE(m_view->m_bActiveFrame);
    m_view->m_bNoDeactivate = FALSE;
}

// Plug-ins see the window's messages in the order they were added; one that handles a message
// ends the walk with its result, one that stops the walk leaves the message to the view.
TEST_F(GXGridCoreMessages, PluginsSeeMessagesInOrder)
{
    std::vector<std::string> log;
    auto* first = new CRecordingPlugin(log, "first");
    auto* second = new CRecordingPlugin(log, "second");
    m_view->AddPlugin(first);
    m_view->AddPlugin(second);
    struct Case
    {
        const char* name;
        BOOL handle;
        BOOL stop;
        std::vector<std::string> seen;
        LRESULT answer;
    };
    const Case cases[] = {
        {"NoneHandles", FALSE, FALSE, {"first", "second"}, 1},
        {"FirstHandles", TRUE, FALSE, {"first"}, 7},
        {"FirstStops", FALSE, TRUE, {"first"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        first->m_bHandle = c.handle;
        first->m_bStop = c.stop;
        EXPECT_EQ(Send(kGXTabWndCanActivate), c.answer);
        EXPECT_EQ(log, c.seen);
    }
}

TEST_F(GXGridCoreMessages, DialogCodeAddsArrowsTabAndCharacters)
{
    const std::pair<UINT, UINT> cases[] = {
        {0, 0x83}, {DLGC_WANTMESSAGE, DLGC_WANTMESSAGE | 0x83}, {0x83, 0x83}};
    for (const auto& [given, answer] : cases) {
        SCOPED_TRACE(given);
        EXPECT_EQ(m_view->OnGridGetDlgCode(given), answer);
    }
}

// A child window in a cell (an edit) takes the current cell's text colour and interior: the
// background colour is the interior's colour for a solid brush and its background colour for
// a pattern brush; the brush is the interior's.
TEST_F(GXGridCoreMessages, ControlColoursComeFromTheCurrentCell)
{
    CClientDC dc(m_view);
    EXPECT_EQ(m_view->OnGridCtlColor(&dc, nullptr, CTLCOLOR_EDIT), nullptr);

    struct Case
    {
        const char* name;
        CGXBrush interior;
        COLORREF back;
    };
    const Case cases[] = {
        {"Solid", CGXBrush(BS_SOLID, RGB(0, 0, 255), 0), RGB(0, 0, 255)},
        {"Pattern", CGXBrush().SetPattern(3).SetColor(RGB(0, 0, 255)).SetBkColor(RGB(0, 255, 0)),
         RGB(0, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXStyle style;
        style.SetTextColor(RGB(255, 0, 0)).SetInterior(c.interior);
        ASSERT_TRUE(m_view->SetStyleRange(CGXRange(2, 2), &style, CGXStyle::mergeOverride));
        ASSERT_TRUE(m_view->SetCurrentCell(2, 2));
        dc.SetTextColor(0);
        dc.SetBkColor(0);
        const HBRUSH brush = m_view->OnGridCtlColor(&dc, nullptr, CTLCOLOR_EDIT);
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(dc.GetTextColor(), RGB(255, 0, 0));
        EXPECT_EQ(dc.GetBkColor(), c.back);
        LOGBRUSH logBrush{};
        ASSERT_NE(::GetObject(brush, sizeof(logBrush), &logBrush), 0);
        EXPECT_EQ(logBrush.lbStyle, c.interior.GetLogBrush().lbStyle);
    }

    // A control that sets the colours itself answers alone.
    m_edit->m_bOwnColors = TRUE;
    EXPECT_EQ(m_view->OnGridCtlColor(&dc, nullptr, CTLCOLOR_EDIT), nullptr);
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
}

// A colour-table change (the platform tells every window) reaches the library's colour cache
// before any control is told, and every registered control is told.
TEST_F(GXGridCoreMessages, SysColorChangeRefreshesTheCacheAndReachesEveryControl)
{
    const COLORREF old = GetSysColor(COLOR_WINDOW);
    const INT index = COLOR_WINDOW;
    const COLORREF changed = RGB(10, 20, 30);
    ASSERT_TRUE(SetSysColors(1, &index, &changed));
    AfxPumpPendingMessages();
    const COLORREF cached = GXGetAppData()->GetSysColorCached(COLOR_WINDOW);
    ASSERT_TRUE(SetSysColors(1, &index, &old));
    AfxPumpPendingMessages();
    EXPECT_EQ(cached, changed);
    for (CRoutedEditControl* control : {m_edit, m_static}) {
        EXPECT_EQ(control->Count("OnGridSysColorChange"), 2);
        EXPECT_EQ(control->m_windowColorsSeen, (std::vector<COLORREF>{changed, old}));
    }

    m_edit->Clear();
    Send(WM_SYSCOLORCHANGE);
    EXPECT_EQ(m_edit->Count("OnGridSysColorChange"), 1);
}

TEST_F(GXGridCoreMessages, SettingChangeReachesEveryControlAndRepaints)
{
    PlaceView();
    ASSERT_FALSE(m_view->GetUpdateRect(nullptr, FALSE));
    Send(WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));
    for (CRoutedEditControl* control : {m_edit, m_static})
        EXPECT_EQ(control->Count("OnGridWinIniChange intl"), 1);
    EXPECT_TRUE(m_view->GetUpdateRect(nullptr, FALSE));
}

// With the locale's separators in use, a cell shown but not edited is reset, so that it shows
// the new separators; an edit in progress is left alone.
TEST_F(GXGridCoreMessages, SettingChangeResetsTheCurrentCellForNewSeparators)
{
    struct Case
    {
        const char* name;
        int separators;
        BOOL editing;
        int resets;
    };
    const Case cases[] = {
        {"PlainSeparators", 0, FALSE, 0},
        {"LocaleSeparators", 1, FALSE, 1},
        {"LocaleSeparatorsWhileEditing", 1, TRUE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GXGetAppData()->m_bUseLocaleSeparators = c.separators;
        EditCell();
        m_edit->m_bActive = c.editing;
        Send(WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));
        EXPECT_EQ(m_edit->Count("Reset"), c.resets);
    }
    GXGetAppData()->m_bUseLocaleSeparators = 0;
    GXGetAppData()->ReadLocaleSeparators();
}

// A notification of a child window in the cell goes to the current cell's control first; only
// when it declines does the view's command handling run.
TEST_F(GXGridCoreMessages, CommandsReachTheCurrentCellsControlFirst)
{
    Send(WM_COMMAND, ID_EDIT_FIND);
    EXPECT_EQ(m_view->m_finds, 1);

    ASSERT_TRUE(m_view->SetCurrentCell(2, 2));
    for (BOOL take : {TRUE, FALSE}) {
        SCOPED_TRACE(take);
        m_edit->Clear();
        m_view->m_finds = 0;
        m_edit->m_bTakeCommand = take;
        Send(WM_COMMAND, ID_EDIT_FIND);
        EXPECT_EQ(m_edit->Count("OnCommand " + std::to_string(ID_EDIT_FIND)), 1);
        EXPECT_EQ(m_view->m_finds, take ? 0 : 1);
    }
}

// A key posted to the view is offered to the current cell's control before it is translated
// and dispatched; a hidden grid offers nothing.
TEST_F(GXGridCoreMessages, KeysReachTheCurrentCellsControlBeforeTheGrid)
{
    ASSERT_TRUE(m_view->SetCurrentCell(2, 2));
    struct Case
    {
        const char* name;
        BOOL take;
        BOOL visible;
        int offered;
        size_t dispatched;
    };
    const Case cases[] = {
        {"ControlTakesIt", TRUE, TRUE, 1, 0},
        {"ControlDeclines", FALSE, TRUE, 1, 1},
        {"HiddenGrid", TRUE, FALSE, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view->ShowWindow(c.visible ? SW_SHOWNA : SW_HIDE);
        m_edit->Clear();
        m_view->m_keys.clear();
        m_edit->m_bTakeKey = c.take;
        m_view->PostMessage(WM_KEYDOWN, VK_DOWN, 0);
        AfxPumpPendingMessages();
        EXPECT_EQ(m_edit->Count("PreTranslate"), c.offered);
        EXPECT_EQ(m_view->m_keys.size(), c.dispatched);
    }
}

// Destroying the grid that owns the open find and replace dialog closes the dialog; a dialog
// of another window stays.
TEST_F(GXGridCoreMessages, DestroyClosesTheFindDialogOfTheGrid)
{
    for (bool own : {false, true}) {
        SCOPED_TRACE(own);
        auto* dialog = new CFindReplaceDialog;
        ASSERT_TRUE(dialog->Create(TRUE, "x", nullptr, FR_DOWN, m_frame));
        const HWND hDialog = dialog->GetSafeHwnd();
        CGXGridCore::FindReplaceState& find = CGXGridCore::GetFindReplaceState();
        find.pDialog = dialog;
        find.pDialogOwner = own ? static_cast<CWnd*>(m_view) : m_frame;
        if (own) {
            m_view->DestroyWindow();
            m_view = nullptr;
            AfxPumpPendingMessages();
            EXPECT_FALSE(::IsWindow(hDialog));
            EXPECT_EQ(find.pDialog, nullptr);
        } else {
            EXPECT_EQ(m_view->OnGridDestroy(), 0);
            EXPECT_TRUE(::IsWindow(hDialog));
            EXPECT_EQ(find.pDialog, dialog);
            dialog->SendMessage(WM_CLOSE);
            AfxPumpPendingMessages();
        }
        find = CGXGridCore::FindReplaceState();
    }
}

// A grid that goes is no longer the one the find dialog searches.
TEST(GXGridCoreFindState, DestroyedGridIsForgottenAsLastActivated)
{
    CGridLibraryScope library;
    {
        CGridTestHost grid;
        ASSERT_TRUE(grid.Initialize());
        grid.OnActivateGrid(TRUE);
        EXPECT_EQ(CGXGridCore::GetFindReplaceState().pLastActivatedGrid, &grid);
    }
    EXPECT_EQ(CGXGridCore::GetFindReplaceState().pLastActivatedGrid, nullptr);
}
