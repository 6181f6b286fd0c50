#include "frame/ViewNoAggregation.h"

#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/PaintQt.h"
#include "platform/ui/window/WndQt.h"
#include "platform/win32/SysColors.h"
#include "resources/resource.h"
#include "tests/frame/DataDocs.h"
#include "tests/support/RecordingDC.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The pane's backing image, client part: the rows of its centre band that hold dark text
// pixels, counted.
int DarkPixelsInClient(HWND hwnd)
{
    CPaintState* state = UiPaint::StateOf(hwnd);
    if (state == nullptr)
        return -1;
    RECT client{};
    ::GetClientRect(hwnd, &client);
    const QPoint origin = UiPaint::ClientOffset(hwnd);
    int dark = 0;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            const QColor c = state->backing.pixelColor(origin.x() + x, origin.y() + y);
            if (c.red() < 96 && c.green() < 96 && c.blue() < 96)
                ++dark;
        }
    }
    return dark;
}

class NoAggregationView : public testing::Test
{
protected:
    void TearDown() override
    {
        if (m_frame != nullptr && ::IsWindow(m_frameHandle))
            m_frame->DestroyWindow();
        AfxPumpPendingMessages();
    }
    // failTimers: how many of the view's timers are refused.
    CViewNoAggregation* Open(CRuntimeClass* viewClass, int failTimers = 0)
    {
        CCreateContext context;
        context.m_pCurrentDoc = m_doc.get();
        context.m_pNewViewClass = viewClass;
        m_frame = new CFrameWnd;
        if (!m_frame->Create(nullptr, "Host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400),
                             nullptr, nullptr, 0, &context))
            return nullptr;
        m_frameHandle = m_frame->m_hWnd;
        auto* view = dynamic_cast<CViewNoAggregation*>(m_frame->GetDescendantWindow(
            AFX_IDW_PANE_FIRST, TRUE));
        if (view == nullptr)
            return nullptr;
        for (int k = 0; k < failTimers; ++k)
            FailNextSetTimer(view->m_hWnd);
        m_frame->ShowWindow(SW_SHOW);
        m_frame->InitialUpdateFrame(m_doc.get(), TRUE);
        AfxPumpPendingMessages();
        return view;
    }
    static bool RedrawOff(CWnd* view) { return UiPaint::StateOf(view->m_hWnd)->redrawOff; }

    CVirtualClock m_clock{1000};
    CClockScope m_clockScope{&m_clock};
    CScriptedUiServices m_ui;
    CWinApp m_app{"NoAggregationTest"};
    std::unique_ptr<CLoggerDataDoc> m_doc = SingleDoc("A.log", MakeData("A1", Minutes(3)));
    CFrameWnd* m_frame = nullptr;
    HWND m_frameHandle = nullptr;
};

// The text appears 100 ms of the clock after the initial update, not before: the pane stays
// as it was until then and shows the one line at once when the pause ends.
TEST_F(NoAggregationView, TextAppearsAHundredMillisecondsAfterTheInitialUpdate)
{
    CViewNoAggregation* view = Open(RUNTIME_CLASS(CViewNoAggregation));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsReady());
    EXPECT_NE(view->GetRedrawTimer(), 0u);
    EXPECT_TRUE(RedrawOff(view));
    m_clock.Advance(99);
    AfxPumpPendingMessages();
    EXPECT_TRUE(RedrawOff(view));
    EXPECT_EQ(DarkPixelsInClient(view->m_hWnd), 0);
    m_clock.Advance(1);
    AfxPumpPendingMessages();
    view->UpdateWindow();
    EXPECT_FALSE(RedrawOff(view));
    EXPECT_EQ(view->GetRedrawTimer(), 0u);
    EXPECT_GT(DarkPixelsInClient(view->m_hWnd), 50);
}

TEST_F(NoAggregationView, TextAppearsAtOnceWithoutATimer)
{
    // Both pauses of the initial update are refused their timer.
    CViewNoAggregation* view = Open(RUNTIME_CLASS(CViewNoAggregation), 2);
    ASSERT_NE(view, nullptr);
    view->UpdateWindow();
    EXPECT_FALSE(RedrawOff(view));
    EXPECT_EQ(view->GetRedrawTimer(), 0u);
    EXPECT_GT(DarkPixelsInClient(view->m_hWnd), 50);
}

// One line centred both ways in the client area, and nothing before the view is ready.
TEST_F(NoAggregationView, DrawsOneCentredLineOnceReady)
{
    auto view = std::make_unique<CViewNoAggregation>();
    CRecordingDC before;
    view->OnDraw(&before);
    EXPECT_TRUE(before.Log().empty());

    CViewNoAggregation* shown = Open(RUNTIME_CLASS(CViewNoAggregation));
    ASSERT_NE(shown, nullptr);
    CRect client;
    shown->GetClientRect(&client);
    CRecordingDC dc;
    shown->OnDraw(&dc);
    char expected[160];
    std::snprintf(expected, sizeof expected, "DrawText %d,%d,%d,%d 0x0025 ", client.left,
                  client.top, client.right, client.bottom);
    ASSERT_EQ(dc.Log().size(), 1u);
    EXPECT_EQ(dc.Log()[0],
              std::string(expected) + "\"Report not applicable for combined data.\"");
}

} // namespace
