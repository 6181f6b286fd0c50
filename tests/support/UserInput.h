#pragma once

#include "platform/ui/framework/Wnd.h"

#include <string>

// Input the way a user makes it: mouse and key events delivered to the Qt widget of a window's
// top-level window, which the platform turns into window messages (hit-testing, capture,
// non-client areas and all). Points are in screen coordinates.
namespace user_input {

void MouseMove(HWND hwnd, CPoint screen, bool leftDown = false);
void LeftPress(HWND hwnd, CPoint screen);
void LeftRelease(HWND hwnd, CPoint screen);
// Queues the events instead of delivering them at once, for modal loops (a scroll bar's
// thumb tracking) that a press starts and that must find its moves and release waiting.
void PostMouseMove(HWND hwnd, CPoint screen, bool leftDown);
void PostLeftPress(HWND hwnd, CPoint screen);
void PostLeftRelease(HWND hwnd, CPoint screen);
// A navigation key (VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_PRIOR, VK_NEXT, VK_HOME, VK_END,
// VK_TAB, VK_RETURN, VK_ESCAPE) pressed and released on the window's top-level widget; the
// platform sends it to the window that has the focus.
void Key(HWND hwnd, int nVirtKey);

// The window as it shows on screen, saved as a PNG; FALSE when it cannot be written.
bool SaveWindowPng(HWND hwnd, const std::string& path);

} // namespace user_input
