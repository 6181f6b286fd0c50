#pragma once

// Inside platform/ui only: how keys reach a window's menu bar, as the design's system does it.
// Alt pressed and released alone, or F10, selects the bar (WM_SYSCOMMAND SC_KEYMENU with no
// character); Alt with a letter becomes WM_SYSCHAR, which opens the item with that mnemonic
// (SC_KEYMENU with the character). While the bar is selected the keys are the menu's, as its
// menu loop takes them from the queue; an open popup has them from Qt.

#include "platform/ui/gdi/WinDef.h"

namespace UiMenu {

// DefWindowProc's part: WM_SYSKEYUP/WM_KEYUP of a lone Alt or F10, WM_SYSCHAR with Alt and
// WM_SYSCOMMAND SC_KEYMENU. TRUE when it handled the message (its result in *result).
bool DefWindowProcMenu(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Every keyboard and mouse message as it leaves the queue: notes whether Alt or F10 went down
// alone, and takes the keys while a menu bar is selected. TRUE: the menu took the message.
bool TakeInput(const MSG& msg);

} // namespace UiMenu
