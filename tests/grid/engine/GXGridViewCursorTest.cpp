#include "grid/engine/GXGridView.h"

#include "grid/engine/GXGridParam.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/ScriptedUiServices.h"

#include <gtest/gtest.h>

using grid_test::CGridLibraryScope;

namespace {

// Records the cursor it would show.
class CCursorView : public CGXGridView
{
public:
    BOOL SetGridCursor(UINT idcCursor, LPCTSTR) override
    {
        m_cursorId = idcCursor;
        return TRUE;
    }
    UINT m_cursorId = 0xFFFF;
};

// A main frame holding a grid view, and a second frame with a window of its own. The middle
// of column 1's header shows the column-selection cursor 20195.
class GXGridViewCursor : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(0, 0, 400, 300)));
        m_app.m_pMainWnd = m_frame;
        m_view = new CCursorView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                                   CRect(0, 0, 400, 300), m_frame, AFX_IDW_PANE_FIRST, nullptr));
        m_view->OnInitialUpdate();
        ASSERT_TRUE(m_view->SetRowCount(10));
        ASSERT_TRUE(m_view->SetColCount(6));
        m_view->GetParam()->m_bEatFirstMouseClick = TRUE;
        m_header = m_view->CalcRectFromRange(0, 1, 0, 1).CenterPoint();

        m_other = new CFrameWnd;
        ASSERT_TRUE(m_other->Create(nullptr, "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(0, 0, 200, 100)));
        ASSERT_TRUE(m_otherChild.CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE, 0, 0, 50,
                                          50, m_other->GetSafeHwnd(), nullptr));
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        if (m_other != nullptr && m_other->GetSafeHwnd() != nullptr)
            m_other->DestroyWindow();
        if (m_frame != nullptr && m_frame->GetSafeHwnd() != nullptr)
            m_frame->DestroyWindow();
        AfxPumpPendingMessages();
    }

    CGridLibraryScope m_library;
    CWinApp m_app{"GridViewCursorTest"};
    CScriptedUiServices m_ui;
    CFrameWnd* m_frame = nullptr;
    CCursorView* m_view = nullptr;
    CFrameWnd* m_other = nullptr;
    CWnd m_otherChild;
    CPoint m_header;
};

} // namespace

// A view that eats its activating click shows special cursors only while it is the main
// frame's active view and the focus is in its own frame.
TEST_F(GXGridViewCursor, EatingTheActivatingClickNeedsTheActiveViewAndTheFocusInItsFrame)
{
    struct Case
    {
        const char* name;
        bool active;
        enum { kNoFocus, kView, kOtherFrame } focus;
        UINT id;
    };
    const Case cases[] = {
        {"ActiveAndFocused", true, Case::kView, 20195},
        {"NotTheActiveView", false, Case::kView, 0},
        {"NoFocus", true, Case::kNoFocus, 0},
        {"FocusInAnotherFrame", true, Case::kOtherFrame, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_frame->SetActiveView(c.active ? m_view : nullptr, FALSE);
        switch (c.focus) {
        case Case::kNoFocus: ::SetFocus(nullptr); break;
        case Case::kView: m_view->SetFocus(); break;
        case Case::kOtherFrame: m_otherChild.SetFocus(); break;
        }
        ASSERT_TRUE(m_view->UpdateCursorShape(m_header));
        EXPECT_EQ(m_view->m_cursorId, c.id);
    }
    // Without the flag the view is not held back.
    m_view->GetParam()->m_bEatFirstMouseClick = FALSE;
    m_otherChild.SetFocus();
    ASSERT_TRUE(m_view->UpdateCursorShape(m_header));
    EXPECT_EQ(m_view->m_cursorId, 20195u);
}
