#pragma once

// A window class whose windows fill their client area with a colour of their own on every
// WM_PAINT: what the screen shows of each window then tells which painted where.

#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"

#include <map>

// The colour each window of the class paints (black until set).
inline std::map<HWND, COLORREF>& FillColors()
{
    static std::map<HWND, COLORREF> colors;
    return colors;
}

inline LRESULT CALLBACK FillWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    HBRUSH brush = CreateSolidBrush(FillColors()[hwnd]);
    FillRect(hdc, &client, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
}

// The class's name, registered on first use.
inline const char* FillWindowClass()
{
    static const char* name = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &FillWindowProc;
        wc.lpszClassName = "TestFillWindow";
        RegisterClass(&wc);
        return "TestFillWindow";
    }();
    return name;
}
