#pragma once

// Crossings between a window handle and its Qt widget, for platform files and tests only
// (system code never includes this header).

#include "platform/ui/window/CurrentMessage.h"
#include "platform/ui/gdi/WinDef.h"

#include <QCursor>
#include <QRect>
#include <QWidget>

#include <climits>

// The widget behind a window, or nullptr for a handle that is not a live window.
QWidget* WidgetFromHandle(HWND hWnd);
// The window a widget belongs to (the widget's own or its nearest ancestor's), or nullptr.
HWND HandleFromWidget(const QWidget* widget);

// The painting layer shows each window's backing image here when Qt asks for a repaint.
using PaintHook = void (*)(HWND hWnd, QWidget* widget, const QRect& area);
void SetPaintHook(PaintHook hook);

// A cursor of the program's own, usable wherever an HCURSOR is.
HCURSOR RegisterCursor(const QCursor& cursor);

// Tests: the next SetTimer of this window fails (returns 0, last error
// ERROR_NOT_ENOUGH_MEMORY), as when the system runs out of timers. Each call fails one more.
void FailNextSetTimer(HWND hWnd);
// Tests: the next RegisterClass fails (returns 0, last error ERROR_NOT_ENOUGH_MEMORY), as
// when the system's class table is full. Each call fails one more.
void FailNextRegisterClass();

// Tests: SystemParametersInfo(SPI_GETWHEELSCROLLLINES) answers `lines` (-1: a page per notch)
// instead of the desktop's setting, until called with kDesktopWheelScrollLines.
constexpr int kDesktopWheelScrollLines = INT_MIN;
void SetWheelScrollLinesAnswer(int lines);
// Tests: the next SetCursorPos fails and moves nothing, as it does where the desktop keeps
// the pointer to itself (Wayland). Each call fails one more.
void FailNextSetCursorPos();
