// The rich text cell on a real X display: inactive cells rendered from their RTF, saved as a
// picture and probed where a user looks.

#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXRichEditCtrl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXGridView.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The dark pixels (each channel below 96) of a window inside a rectangle.
int DarkPixels(HWND hwnd, const CRect& rect)
{
    HDC dc = ::GetDC(hwnd);
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            n += GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96 ? 1 : 0;
        }
    ::ReleaseDC(hwnd, dc);
    return n;
}

COLORREF PixelAt(HWND hwnd, CPoint point)
{
    HDC dc = ::GetDC(hwnd);
    const COLORREF c = ::GetPixel(dc, point.x, point.y);
    ::ReleaseDC(hwnd, dc);
    return c & 0xFFFFFF;
}

// A shown grid view in a frame: (1, 1) bold rich text, (1, 2) the same text plain, (2, 1)
// rich text with an empty value; the current cell is elsewhere.
class GXRichEditCtrlOnDisplay : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Rich text cells", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(0, 0, 460, 240)));
        m_app.m_pMainWnd = m_frame;
        m_view = new CGXGridView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                                   CRect(0, 0, 440, 200), m_frame, AFX_IDW_PANE_FIRST, nullptr));
        m_frame->RecalcLayout();
        m_frame->SetActiveView(m_view);
        m_view->OnInitialUpdate();
        ASSERT_TRUE(m_view->SetRowCount(4));
        ASSERT_TRUE(m_view->SetColCount(3));
        ASSERT_TRUE(m_view->SetColWidth(1, 3, 120));
        m_view->GetParam()->GetProperties()->SetColor(CGXProperties::kGridLineColor,
                                                      RGB(192, 192, 192));
        Cell(1, 1, "{\\rtf1 {\\b WWWW MMMM}}");
        Cell(1, 2, "{\\rtf1 WWWW MMMM}");
        Cell(2, 1, "");
        ASSERT_TRUE(m_view->SetCurrentCell(4, 3));
        m_view->SetFocus();
        m_view->Redraw();
        m_view->UpdateWindow();
        for (int i = 0; i < 3; ++i)
            AfxPumpPendingMessages();
    }

    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        if (m_frame != nullptr && m_frame->GetSafeHwnd() != nullptr)
            m_frame->DestroyWindow();
        AfxPumpPendingMessages();
    }

    void Cell(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue)
    {
        CGXStyle style;
        style.SetControl(kGXControlRichEdit).SetValue(pszValue);
        ASSERT_TRUE(m_view->SetStyleRange(CGXRange(nRow, nCol), &style, CGXStyle::mergeOverride));
    }

    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    grid_test::CGridLibraryScope m_library;
    CWinApp m_app{"RichEditCtrlOnDisplayTest"};
    CScriptedUiServices m_ui;
    CFrameWnd* m_frame = nullptr;
    CGXGridView* m_view = nullptr;
};

} // namespace

// The bold cell shows more ink than the same text plain; the empty cell shows none; the grid
// line between the cells keeps its grey.
TEST_F(GXRichEditCtrlOnDisplay, InactiveCellsShowTheirFormattedText)
{
    std::filesystem::create_directories("artefacts");
    EXPECT_TRUE(user_input::SaveWindowPng(m_view->GetSafeHwnd(), "artefacts/rich-edit-cells.png"));
    const HWND hView = m_view->GetSafeHwnd();
    CRect bold = m_view->CalcRectFromRange(1, 1, 1, 1);
    CRect plain = m_view->CalcRectFromRange(1, 2, 1, 2);
    CRect empty = m_view->CalcRectFromRange(2, 1, 2, 1);
    bold.DeflateRect(1, 1);
    plain.DeflateRect(1, 1);
    empty.DeflateRect(1, 1);
    const int boldInk = DarkPixels(hView, bold);
    const int plainInk = DarkPixels(hView, plain);
    EXPECT_GT(plainInk, 20) << "no text in the plain cell";
    EXPECT_GT(boldInk, plainInk + plainInk / 5) << "the bold cell is not bolder";
    EXPECT_EQ(DarkPixels(hView, empty), 0);
    const CRect whole = m_view->CalcRectFromRange(1, 1, 1, 1);
    EXPECT_EQ(PixelAt(hView, CPoint(whole.right, whole.CenterPoint().y)), RGB(192, 192, 192))
        << "no grid line after the bold cell";
}
