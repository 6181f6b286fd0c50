#include "platform/ui/framework/DC.h"
#include "platform/ui/window/PaintQt.h"
#include "platform/ui/window/WinUser.h"
#include "platform/win32/SysColors.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Counts WM_SYSCOLORCHANGE per window.
std::map<HWND, int> g_changes;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SYSCOLORCHANGE)
        ++g_changes[hwnd];
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

const char* CountingClass()
{
    static const char* name = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &CountingProc;
        wc.lpszClassName = "SysColorCounter";
        RegisterClass(&wc);
        return "SysColorCounter";
    }();
    return name;
}

HWND Make(DWORD style, HWND parent)
{
    return CreateWindowEx(0, CountingClass(), "", style, 0, 0, 50, 50, parent, nullptr, nullptr,
                          nullptr);
}

const INT kWindowIndex = COLOR_WINDOW;
const COLORREF kTeal = RGB(0, 128, 128);

// Every way the table changes, the window layer's own and the test override path alike.
struct ChangeCase
{
    const char* name;
    std::function<BOOL()> change;
    bool changes;
};

const ChangeCase kChanges[] = {
    {"SetSysColors", [] { return SetSysColors(1, &kWindowIndex, &kTeal); }, true},
    {"SetSysColorsTable", [] { return SetSysColorsTable(1, &kWindowIndex, &kTeal); }, true},
    {"ResetSysColors", [] { ResetSysColors(); return TRUE; }, true},
    // An index outside the table is refused and changes nothing, so nothing is told.
    {"RefusedIndex", [] {
         const INT bad = kSysColorCount;
         return SetSysColorsTable(1, &bad, &kTeal);
     }, false},
};

TEST(SysColorChange, EveryTableChangeReachesEachTopLevelWindowOnce)
{
    HWND first = Make(WS_POPUP, nullptr);
    HWND second = Make(WS_OVERLAPPEDWINDOW, nullptr);
    HWND child = Make(WS_CHILD, first);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(child, nullptr);
    for (const ChangeCase& c : kChanges) {
        SCOPED_TRACE(c.name);
        g_changes.clear();
        EXPECT_EQ(c.change() != FALSE, c.changes);
        EXPECT_EQ(g_changes[first], c.changes ? 1 : 0);
        EXPECT_EQ(g_changes[second], c.changes ? 1 : 0);
        // Top-level windows pass it on themselves; the platform does not.
        EXPECT_EQ(g_changes[child], 0);
    }
    ResetSysColors();
    DestroyWindow(child);
    DestroyWindow(first);
    DestroyWindow(second);
}

// A system-colour brush is not a snapshot: fills made after a change take the new colour, and
// the brush's LOGBRUSH reports it too.
TEST(SysColorChange, SysColorBrushesFollowTheTable)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(4, 4, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    HBRUSH brush = GetSysColorBrush(COLOR_WINDOW);
    ASSERT_NE(brush, nullptr);
    const RECT all{0, 0, 4, 4};
    const COLORREF colours[] = {RGB(255, 255, 255), kTeal, RGB(255, 255, 255)};
    const std::function<void()> steps[] = {
        [] {},
        [] { ASSERT_TRUE(SetSysColorsTable(1, &kWindowIndex, &kTeal)); },
        [] { ResetSysColors(); },
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        steps[i]();
        EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), brush) << "the same handle throughout";
        FillRect(dc.m_hDC, &all, brush);
        EXPECT_EQ(dc.GetPixel(2, 2), colours[i]);
        LOGBRUSH lb{};
        ASSERT_EQ(GetObject(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
        EXPECT_EQ(lb.lbColor, colours[i]);
    }
    dc.SelectObject(old);
    ResetSysColors();
}

} // namespace
