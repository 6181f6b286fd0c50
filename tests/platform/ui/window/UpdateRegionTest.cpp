/*
 * Counts WM_ERASEBKGND and reads pixels back to check when the two update-region queries erase a
 * background. Each case paints a shown window red, invalidates its top-left corner with or without
 * an erase owed, then queries once without bErase and twice with it. The counter is shared by
 * every window of the class, so it is reset once the setup painting is done.
 */
#include "platform/ui/framework/DC.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/framework/Wnd.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

int g_erases = 0;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_ERASEBKGND)
        ++g_erases;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

const char* CountingClass()
{
    // The static initialiser registers the class on the first call; later calls only return the
    // name.
    static const char* name = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &CountingProc;
        // A system colour index plus one stands for a brush, so index 0 stays distinct from no
        // brush. Erased pixels then read back as COLOR_WINDOW.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "EraseCounter";
        RegisterClass(&wc);
        return "EraseCounter";
    }();
    return name;
}

struct AskCase
{
    const char* name;
    std::function<void(HWND, BOOL)> ask;    // GetUpdateRect or GetUpdateRgn with bErase
};

const AskCase kAskCases[] = {
    {"GetUpdateRect", [](HWND h, BOOL erase) { GetUpdateRect(h, nullptr, erase); }},
    {"GetUpdateRgn",
     [](HWND h, BOOL erase) {
         // GetUpdateRgn fills a region that must already exist.
         HRGN rgn = CreateRectRgn(0, 0, 0, 0);
         GetUpdateRgn(h, rgn, erase);
         DeleteObject(rgn);
     }},
};

// Asked with bErase, both calls erase a background still owed, inside the update region only,
// once; the region itself stays for WM_PAINT.
TEST(UpdateRegion, AskingWithEraseErasesWhatIsOwedOnce)
{
    constexpr COLORREF kRed = RGB(255, 0, 0);
    for (const AskCase& c : kAskCases) {
        for (const BOOL owed : {TRUE, FALSE}) {
            SCOPED_TRACE(testing::Message() << c.name << (owed ? " erase owed" : " no erase"));
            const HWND hwnd = CreateWindowEx(0, CountingClass(), "", WS_POPUP | WS_VISIBLE, 0, 0,
                                             100, 100, nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(hwnd, nullptr);
            // Gets the first paint over, so that it neither counts later nor covers the red.
            UpdateWindow(hwnd);
            CClientDC dc(CWnd::FromHandle(hwnd));
            dc.FillSolidRect(0, 0, 100, 100, kRed);
            g_erases = 0;
            const RECT r{0, 0, 40, 40};
            InvalidateRect(hwnd, &r, owed);

            c.ask(hwnd, FALSE);
            EXPECT_EQ(g_erases, 0) << "without bErase nothing is erased";
            c.ask(hwnd, TRUE);
            c.ask(hwnd, TRUE);
            EXPECT_EQ(g_erases, owed ? 1 : 0);
            EXPECT_EQ(dc.GetPixel(10, 10), owed ? GetSysColor(COLOR_WINDOW) : kRed);
            EXPECT_EQ(dc.GetPixel(60, 60), kRed);
            EXPECT_TRUE(GetUpdateRect(hwnd, nullptr, FALSE)) << "still owes its WM_PAINT";
            DestroyWindow(hwnd);
        }
    }
}

} // namespace
