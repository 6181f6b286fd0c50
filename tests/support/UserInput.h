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
// The wheel button and the wheel; modifiers held through CHeldKeys come with the events. A
// delta of 120 is one notch away from the user (a touchpad sends smaller ones).
void MiddlePress(HWND hwnd, CPoint screen);
void MiddleRelease(HWND hwnd, CPoint screen);
void Wheel(HWND hwnd, CPoint screen, int delta);
// Queues the events instead of delivering them at once, for modal loops (a scroll bar's
// thumb tracking) that a press starts and that must find its moves and release waiting.
void PostMouseMove(HWND hwnd, CPoint screen, bool leftDown);
void PostLeftPress(HWND hwnd, CPoint screen);
void PostLeftRelease(HWND hwnd, CPoint screen);
// A navigation key (VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_PRIOR, VK_NEXT, VK_HOME, VK_END,
// VK_TAB, VK_RETURN, VK_ESCAPE) pressed and released on the window's top-level widget; the
// platform sends it to the window that has the focus.
void Key(HWND hwnd, int nVirtKey);
// Only the press (held, as auto-repeat sends it again) or only the release of such a key.
void KeyDown(HWND hwnd, int nVirtKey);
void KeyUp(HWND hwnd, int nVirtKey);
// The same key queued instead of delivered: it arrives while the window system's messages are
// next collected, as keys typed during work that pumps messages itself do.
void PostKey(HWND hwnd, int nVirtKey);
// Keys as a keyboard types them: every press and release goes to the open popup menu when
// there is one (it holds the keyboard), else to the widget with the focus in the window, and
// the window system's messages are pumped after each. `keys` is a space-separated list of
// strokes, each a key with the modifiers held around it: "Alt", "Alt+F", "F10", "Down", "Esc",
// "x", "Ctrl+F4", "Ctrl+Shift+Tab". Keys: a letter or digit, a printable ASCII sign ("*", "+",
// "%", "."; typing its character as the layout in use makes it), F1 to F12, Up, Down, Left,
// Right, Home, End, Enter, Esc, Tab, Space, Backspace, Insert, Delete, and the modifiers Alt,
// Ctrl and Shift alone.
void Type(HWND hwnd, const std::string& keys);

// The window as it shows on screen, saved as a PNG; FALSE when it cannot be written.
bool SaveWindowPng(HWND hwnd, const std::string& path);

} // namespace user_input
