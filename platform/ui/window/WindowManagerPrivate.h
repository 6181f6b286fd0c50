#pragma once

// Inside the WindowManager*.cpp files only: the helpers they share. The window system is split
// by concern: handles, the tree and each window's data (WindowManager.cpp), classes and
// registered messages (WindowManagerClass.cpp), creation and destruction
// (WindowManagerCreate.cpp), show state (WindowManagerShow.cpp), positions
// (WindowManagerPosition.cpp) and DefWindowProc (WindowManagerDefProc.cpp).

#include "platform/ui/window/WindowManagerQt.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UiWindowManager {

// The desktop: a live handle without a record.
inline const HWND kDesktop = reinterpret_cast<HWND>(std::uintptr_t{0x10});

// The record of a window; nullptr with ERROR_INVALID_WINDOW_HANDLE for a dead handle.
CWindowRecord* Check(HWND hwnd);
// The class of a name given as an atom or as text; nullptr for none.
std::shared_ptr<CWindowClassInfo> FindClass(LPCSTR name);
// WM_NCCALCSIZE for the window's rectangle; the record takes the client area it answers.
void SendNcCalcSize(CWindowRecord& rec);
// WM_SIZE's type for the window's state.
UINT SizeType(const CWindowRecord& rec);
// The siblings a window is ordered among: its parent's children, else the top-level windows.
std::vector<HWND>& SiblingList(CWindowRecord& rec);

} // namespace UiWindowManager
