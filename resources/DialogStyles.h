#pragma once

#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WinUserConstants.h"

// The window styles the program's dialog templates share.
inline constexpr DWORD kModal = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
inline constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
inline constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
