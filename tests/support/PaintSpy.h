#pragma once

// Test instrument: records the update region of each WM_PAINT a window receives, read before
// BeginPaint validates it. Either a window of the spy's own class (which also records WM_SIZE
// and the scroll messages and paints with a test function), or any window the spy hooks.

#include "platform/ui/window/WinUser.h"

#include <functional>
#include <utility>
#include <vector>

// One paint's update region as its rectangles (client coordinates, banded top to bottom).
using CPaintRegion = std::vector<RECT>;

// The bounding rectangle of a recorded region (empty for none).
RECT BoundsOf(const CPaintRegion& region);

// What the windows of the spy class received since the last Reset.
struct CPaintSpyRecord
{
    std::vector<CPaintRegion> paints;
    std::vector<SIZE> sizes;
    std::vector<std::pair<UINT, WPARAM>> scrolls;
    std::function<void(HDC)> paint;    // called between BeginPaint and EndPaint
};

// The spy class's record, one for every window of the class.
CPaintSpyRecord& PaintSpy();
// The class name, registered on first use: white background from COLOR_WINDOW.
const char* PaintSpyClass();

// Records the paints of an existing window (a framework window, a grid) while it lives, then
// passes each message on to the window's own procedure. The window must outlive the hook or
// be destroyed while it is in place.
class CPaintSpyHook
{
public:
    explicit CPaintSpyHook(HWND hwnd);
    ~CPaintSpyHook();
    CPaintSpyHook(const CPaintSpyHook&) = delete;
    CPaintSpyHook& operator=(const CPaintSpyHook&) = delete;

    const std::vector<CPaintRegion>& Paints() const { return m_paints; }
    void Clear() { m_paints.clear(); }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_hwnd;
    WNDPROC m_previous = nullptr;
    std::vector<CPaintRegion> m_paints;
};
