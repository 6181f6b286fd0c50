// The wheel plug-in's own scrolling and zooming: scroll-bar and zoom messages to the window
// whose messages it sees.

#include "grid/features/GXMouseWheelPlugin.h"

#include "grid/features/GXMouseScrollLines.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "tests/grid/features/WheelGridFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records the scroll messages it gets ("V1" WM_VSCROLL SB_LINEDOWN, "H8" WM_HSCROLL
// SB_ENDSCROLL, "Z90" a new zoom of 90) and answers the zoom question with m_zoom.
class CRecordingWnd : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_VSCROLL:
        case WM_HSCROLL:
            m_log += (m_log.empty() ? "" : " ") + std::string(message == WM_VSCROLL ? "V" : "H") +
                     std::to_string(LOWORD(wParam));
            return 0;
        case CGXMouseWheelPlugin::kGetZoomMessage:
            return m_zoom;
        case CGXMouseWheelPlugin::kSetZoomMessage:
            m_log += (m_log.empty() ? "Z" : " Z") + std::to_string(wParam);
            return 0;
        default:
            return CWnd::WindowProc(message, wParam, lParam);
        }
    }
    std::string m_log;
    int m_zoom = 100;
};

struct WheelCase
{
    const char* name;
    DWORD style;    // the window's scroll bars
    UINT keys;
    short delta;
    int zoom;
    const char* log;
};

} // namespace

// Lines go as that many scroll messages and an end of scrolling, to the bar the wheel turns:
// vertical, or horizontal with Shift or when the window has only a horizontal bar. Ctrl
// zooms through the zoom messages; a window that answers 0 has no zoom. Other keys do nothing.
TEST(GXMouseWheelPlugin, SendsScrollAndZoomMessages)
{
    const WheelCase cases[] = {
        {"DownTwoNotches", WS_VSCROLL, 0, -240, 100, "V1 V1 V1 V1 V1 V1 V8"},
        {"UpNoBars", 0, 0, 120, 100, "V0 V0 V0 V8"},
        {"OnlyHorizontalBar", WS_HSCROLL, 0, 120, 100, "H0 H0 H0 H8"},
        {"ShiftWithBothBars", WS_VSCROLL | WS_HSCROLL, MK_SHIFT, -120, 100, "H1 H1 H1 H8"},
        {"ShiftWithoutHorizontalBar", WS_VSCROLL, MK_SHIFT, -120, 100, "V1 V1 V1 V8"},
        {"CtrlZoomsIn", WS_VSCROLL, MK_CONTROL, 120, 100, "Z90"},
        {"CtrlWithoutZoom", WS_VSCROLL, MK_CONTROL, 120, 0, ""},
        {"LeftButtonHeld", WS_VSCROLL, MK_LBUTTON, -120, 100, ""},
    };
    SetWheelScrollLinesAnswer(3);
    GXGetMouseScrollLines(TRUE);
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "wheel", WS_POPUP | c.style, 0, 0, 200, 200,
                                 nullptr, nullptr));
        wnd.m_zoom = c.zoom;
        CGXMouseWheelPlugin plugin;
        plugin.PlugIn(&wnd);
        LRESULT result = 0;
        plugin.m_bExitMessage = FALSE;
        plugin.OnWndMsg(WM_MOUSEWHEEL, MAKEWPARAM(c.keys, static_cast<WORD>(c.delta)),
                        MAKELPARAM(10, 10), &result);
        EXPECT_TRUE(plugin.m_bExitMessage) << "the wheel is always the plug-in's";
        EXPECT_EQ(wnd.m_log, c.log);
        wnd.DestroyWindow();
    }
    SetWheelScrollLinesAnswer(grid_features_test::kDesktopLines);
    GXGetMouseScrollLines(TRUE);
}
