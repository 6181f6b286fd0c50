// A grid view used as a user uses it: real mouse and key events on its frame's widget, which
// the platform turns into the messages the grid handles.

#include "grid/engine/GXGridView.h"

#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestControl.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

using grid_test::CGridLibraryScope;

namespace {

// 100,000 rows of 8 columns whose values are made when a cell is drawn ("r.c"); nothing is
// stored.
class CValuesOnDemandView : public CGXGridView
{
public:
    ROWCOL GetRowCount() override { return 100000; }
    ROWCOL GetColCount() override { return 8; }
    BOOL QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode, int nType) override
    {
        const BOOL stored = CGXGridView::QueryCellStyle(nRow, nCol, style, mode, nType);
        if (nRow == 0 || nCol == 0)
            return stored;
        char text[32];
        std::snprintf(text, sizeof text, "%u.%u", nRow, nCol);
        style.SetValue(text);
        return TRUE;
    }
};

class GXGridViewEndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Grid", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(0, 0, 520, 400)));
        m_app.m_pMainWnd = m_frame;
        m_view = new CValuesOnDemandView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr,
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                   CRect(0, 0, 500, 340), m_frame, AFX_IDW_PANE_FIRST, nullptr));
        m_frame->RecalcLayout();
        m_frame->SetActiveView(m_view);
        m_view->OnInitialUpdate();
        CGridTestControl::RegisterOn(*m_view);
        m_view->Redraw();
        m_view->UpdateWindow();
        AfxPumpPendingMessages();
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        m_app.m_pMainWnd = nullptr;
        if (m_frame != nullptr && m_frame->GetSafeHwnd() != nullptr)
            m_frame->DestroyWindow();
        AfxPumpPendingMessages();
    }

    std::string Current()
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        if (!m_view->GetCurrentCell(row, col))
            return "none";
        return std::to_string(row) + "," + std::to_string(col);
    }
    CPoint OnScreen(CPoint client)
    {
        m_view->ClientToScreen(&client);
        return client;
    }
    void Click(ROWCOL nRow, ROWCOL nCol)
    {
        const CPoint at = OnScreen(m_view->CalcRectFromRange(nRow, nCol, nRow, nCol).CenterPoint());
        user_input::MouseMove(m_view->GetSafeHwnd(), at);
        user_input::LeftPress(m_view->GetSafeHwnd(), at);
        user_input::LeftRelease(m_view->GetSafeHwnd(), at);
        AfxPumpPendingMessages();
    }
    void Key(int nVirtKey)
    {
        user_input::Key(m_view->GetSafeHwnd(), nVirtKey);
        AfxPumpPendingMessages();
    }
    // The vertical bar's thumb dragged by dy pixels. All events are queued first: the press
    // starts the bar's own tracking loop, which then finds the moves and the release.
    void DragThumb(int dy)
    {
        CRect client;
        m_view->GetClientRect(&client);
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        ASSERT_TRUE(::GetScrollInfo(m_view->GetSafeHwnd(), SB_VERT, &si));
        const int thickness = ::GetSystemMetrics(SM_CXVSCROLL);
        const int arrow = std::min(thickness, client.Height() / 2);
        const int track = client.Height() - 2 * arrow;
        const long long span = static_cast<long long>(si.nMax) - si.nMin + 1;
        int thumb = si.nPage == 0 ? thickness : static_cast<int>(track * si.nPage / span);
        thumb = std::max(thumb, 8);
        const int maxPos = si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0);
        const int start = arrow + static_cast<int>(static_cast<long long>(si.nPos - si.nMin) *
                                                   (track - thumb) / (maxPos - si.nMin));
        const CPoint press = OnScreen(CPoint(client.right + thickness / 2, start + thumb / 2));
        const CPoint end(press.x, press.y + dy);
        const HWND hwnd = m_view->GetSafeHwnd();
        user_input::PostMouseMove(hwnd, press, false);
        user_input::PostLeftPress(hwnd, press);
        user_input::PostMouseMove(hwnd, CPoint(end.x, press.y + dy / 2), true);
        user_input::PostMouseMove(hwnd, end, true);
        user_input::PostLeftRelease(hwnd, end);
        AfxPumpPendingMessages();
    }

    CGridLibraryScope m_library;
    CWinApp m_app{"GridEndToEndTest"};
    CScriptedUiServices m_ui;
    CFrameWnd* m_frame = nullptr;
    CValuesOnDemandView* m_view = nullptr;
};

TEST_F(GXGridViewEndToEnd, ClickKeysAndThumbMoveThroughTheRows)
{
    ASSERT_EQ(m_view->GetTopRow(), 1u);
    Click(3, 2);
    EXPECT_EQ(Current(), "3,2");

    Key(VK_DOWN);
    Key(VK_RIGHT);
    EXPECT_EQ(Current(), "4,3");

    // A page down scrolls by a page and keeps the cell as far below the top row as it was.
    const ROWCOL lastVisible = m_view->GetLastVisibleRow();
    Key(VK_NEXT);
    const ROWCOL top = m_view->GetTopRow();
    EXPECT_GT(top, 1u);
    EXPECT_LE(top, lastVisible);
    EXPECT_EQ(Current(), std::to_string(top + 3) + ",3");

    // Dragging the thumb moves the rows, not the current cell.
    DragThumb(120);
    EXPECT_GT(m_view->GetTopRow(), top + 1000);
    EXPECT_EQ(Current(), std::to_string(top + 3) + ",3");

    // A click where the rows went makes a cell there current.
    const ROWCOL scrolledTop = m_view->GetTopRow();
    Click(scrolledTop + 2, 2);
    EXPECT_EQ(Current(), std::to_string(scrolledTop + 2) + ",2");

    // The user's last sight of it, kept beside the test's output for a person to look at.
    m_view->UpdateWindow();
    std::filesystem::create_directories("artefacts");
    EXPECT_TRUE(user_input::SaveWindowPng(m_view->GetSafeHwnd(),
                                          "artefacts/grid-view-end-to-end.png"));
}

} // namespace
