#pragma once

// The desktop the program runs on, from tables that tests can replace: the screens with their
// work areas, the system's version, and the stand-in modules that LoadLibrary finds.

#include "platform/ui/window/WinUser.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct CMonitorDesc
{
    RECT rcMonitor;
    RECT rcWork;
    bool primary;
};

// The screens in use: by default the ones Qt reports; tests install their own. An empty table
// puts the default back.
std::vector<CMonitorDesc> AfxGetMonitorTable();
void AfxSetMonitorTable(std::vector<CMonitorDesc> monitors);

// Whether a window manager runs on the desktop: it then decides the states and frames of
// top-level windows. On X11 one names itself on the root window; the offscreen platform has
// none. Tests may decide it; std::nullopt asks the desktop again.
bool AfxHasWindowManager();
void AfxSetWindowManagerPresent(std::optional<bool> present);

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags);
HMONITOR MonitorFromWindow(HWND hWnd, DWORD dwFlags);
HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags);
BOOL GetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpmi);

// One fixed modern NT version (10.0.19045).
DWORD GetVersion();
BOOL GetVersionEx(LPOSVERSIONINFO lpVersionInformation);

UINT GetCaretBlinkTime();

// Stand-in modules: USER32 (TrackMouseEvent) and COMCTL32 (DllGetVersion). Others, the
// visual-styles module among them, are absent, so callers take their classic paths.
HMODULE LoadLibrary(LPCSTR lpLibFileName);
HMODULE GetModuleHandle(LPCSTR lpModuleName);
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL FreeLibrary(HMODULE hLibModule);

// Tests add one module of their own beside the stand-ins (a fake visual-styles module, say)
// and take it away again. Its name is compared as LoadLibrary compares; a name already in the
// table, or a second added module, is refused. Handles to a removed module stop working.
BOOL AfxAddStandInModule(LPCSTR lpModuleName,
                         std::vector<std::pair<std::string, FARPROC>> exports);
BOOL AfxRemoveStandInModule(LPCSTR lpModuleName);

// What COMCTL32's DllGetVersion fills in.
struct DLLVERSIONINFO
{
    DWORD cbSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
};
using DLLGETVERSIONPROC = HRESULT (*)(DLLVERSIONINFO*);
