#pragma once

#include "platform/ui/window/WinUser.h"

// Whether a key (VK_SHIFT, VK_CONTROL …) is held while the current message is handled: the
// grid's key moves, its controls and the record browser ask it of Shift and Ctrl.
inline BOOL KeyDown(int nVirtKey)
{
    return ::GetKeyState(nVirtKey) < 0 ? TRUE : FALSE;
}
