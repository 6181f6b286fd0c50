/*
 * Notes which part of a window was due for repainting at each WM_PAINT. SpyProc serves windows of
 * the spy class and writes to the one record they share, while CPaintSpyHook replaces an existing
 * window's procedure and keeps its own list. Both read the region before any painting starts, as
 * BeginPaint would clear it.
 */
#include "tests/support/PaintSpy.h"

#include "platform/ui/gdi/GdiQt.h"
#include "platform/ui/window/WinPaint.h"

#include <map>

namespace {

// The window's update region, without validating it.
CPaintRegion UpdateRegionOf(HWND hwnd)
{
    CPaintRegion rects;
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(hwnd, rgn, FALSE);
    // QRect's right and bottom are the last pixel inside and RECT's lie one beyond: 10 pixels from
    // 0 have right() 9 and become 10.
    if (GdiPtr region = Gdi::Object(rgn, OBJ_REGION))
        for (const QRect& r : region->region)
            rects.push_back(RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    DeleteObject(rgn);
    return rects;
}

LRESULT CALLBACK SpyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CPaintSpyRecord& spy = PaintSpy();
    switch (msg) {
    case WM_PAINT: {
        spy.paints.push_back(UpdateRegionOf(hwnd));
        PAINTSTRUCT ps{};
        HDC hdc = BeginPaint(hwnd, &ps);
        // Calling an empty std::function throws, so without a test function the paint is only
        // recorded.
        if (spy.paint)
            spy.paint(hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SIZE:
        // The client size is packed in lParam: 0x00C80140 is 320 by 200.
        spy.sizes.push_back(SIZE{LOWORD(lParam), HIWORD(lParam)});
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        spy.scrolls.emplace_back(msg, wParam);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Lets the static Proc find the hook object from the window handle, with room for one hook per
// window.
std::map<HWND, CPaintSpyHook*>& Hooks()
{
    static std::map<HWND, CPaintSpyHook*> hooks;
    return hooks;
}

} // namespace

RECT BoundsOf(const CPaintRegion& region)
{
    // UnionRect ignores empty rectangles, so this start does not pull the bounds towards the
    // origin.
    RECT bounds{0, 0, 0, 0};
    for (const RECT& r : region)
        UnionRect(&bounds, &bounds, &r);
    return bounds;
}

CPaintSpyRecord& PaintSpy()
{
    static CPaintSpyRecord record;
    return record;
}

const char* PaintSpyClass()
{
    // The static's initialiser runs once, so the class is registered once.
    static const char* name = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &SpyProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "PaintSpy";
        RegisterClass(&wc);
        return "PaintSpy";
    }();
    return name;
}

CPaintSpyHook::CPaintSpyHook(HWND hwnd) : m_hwnd(hwnd)
{
    // Entered before the procedure is swapped, so that Proc finds the hook from its first message.
    Hooks()[hwnd] = this;
    m_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CPaintSpyHook::Proc)));
}

CPaintSpyHook::~CPaintSpyHook()
{
    // The window may already be destroyed, and then there is no procedure to restore.
    if (IsWindow(m_hwnd) && m_previous != nullptr)
        SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    Hooks().erase(m_hwnd);
}

LRESULT CALLBACK CPaintSpyHook::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const auto it = Hooks().find(hwnd);
    if (it == Hooks().end())
        return DefWindowProc(hwnd, msg, wParam, lParam);
    CPaintSpyHook& hook = *it->second;
    if (msg == WM_PAINT)
        hook.m_paints.push_back(UpdateRegionOf(hwnd));
    return CallWindowProc(hook.m_previous, hwnd, msg, wParam, lParam);
}
