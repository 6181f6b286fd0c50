/*
 * Answers the window system's questions about monitors, metrics, settings, versions and modules
 * from Qt, X11, fixed values or an answer set beforehand. Monitor queries go through Monitors(),
 * which builds a fresh list for each call, and a monitor handle is just a place in that list. The
 * module functions load nothing: they look names up in a small table, and a module handle is a row
 * number with an offset. Monitors, window manager state and modules each have a mutex of their
 * own, and no function here takes two of them.
 */
#include "platform/ui/window/Environment.h"

#include "platform/core/MulDiv.h"
#include "platform/ui/window/WindowManagerQt.h"
#include "platform/ui/window/WndQt.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace {

std::mutex g_monitorMutex;
// kDesktopWheelScrollLines here means that the desktop is asked; any other value is the answer
// itself.
std::atomic<int> g_wheelScrollLinesAnswer{kDesktopWheelScrollLines};
std::vector<CMonitorDesc> g_monitorTable;    // empty: ask Qt

std::vector<CMonitorDesc> QtMonitors()
{
    std::vector<CMonitorDesc> monitors;
    if (QGuiApplication::instance() == nullptr)
        return monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        // QRect::right() is one less than x + width, while RECT's right edge is exclusive, so the
        // edges are added up: a screen at x = 1920 that is 1280 wide ends at 3200.
        const QRect g = screen->geometry();
        const QRect a = screen->availableGeometry();
        monitors.push_back(CMonitorDesc{
            RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()},
            RECT{a.x(), a.y(), a.x() + a.width(), a.y() + a.height()}, screen == primary});
    }
    return monitors;
}

// The list is never empty, so callers may take front() without a check. The other screens keep
// their order behind the primary one: with B primary, A, B, C becomes B, A, C with handles 1, 2
// and 3.
std::vector<CMonitorDesc> Monitors()
{
    std::vector<CMonitorDesc> monitors = AfxGetMonitorTable();
    if (monitors.empty())
        monitors.push_back(CMonitorDesc{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 768}, true});
    // The primary screen comes first, as HMONITOR 1.
    std::stable_partition(monitors.begin(), monitors.end(),
                          [](const CMonitorDesc& m) { return m.primary; });
    return monitors;
}

std::mutex g_windowManagerMutex;
std::optional<bool> g_windowManagerPresent;    // empty: ask the desktop

// The window that a property of `window` names, else XCB_NONE.
xcb_window_t WindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom)
{
    // If the window no longer exists, the server answers with an error and no reply. Both are heap
    // blocks that the caller frees, and freeing a null pointer does nothing.
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom, XCB_ATOM_WINDOW, 0, 1), &error);
    std::free(error);
    xcb_window_t named = XCB_NONE;
    // The value is read only if it is exactly one window id: the WINDOW type, 32-bit units and 4
    // bytes. A property that isn't set comes back with another type and no value.
    if (reply != nullptr && reply->type == XCB_ATOM_WINDOW && reply->format == 32 &&
        xcb_get_property_value_length(reply) == 4)
        named = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return named;
}

// A window manager that follows the desktop conventions names a window of its own in the
// root window's _NET_SUPPORTING_WM_CHECK, and that window names itself the same way. One
// that has gone leaves the root's property behind; its window went with it.
bool X11HasWindowManager(xcb_connection_t* connection)
{
    static constexpr char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* interned = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof kCheck - 1, kCheck), nullptr);
    const xcb_atom_t check = interned != nullptr ? interned->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(interned);
    if (check == XCB_ATOM_NONE)
        return false;    // no client ever named the atom: no window manager has run here
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem > 0;
         xcb_screen_next(&screens)) {
        const xcb_window_t named = WindowProperty(connection, screens.data->root, check);
        if (named != XCB_NONE && WindowProperty(connection, named, check) == named)
            return true;
    }
    return false;
}

bool DesktopHasWindowManager()
{
    if (QGuiApplication::instance() == nullptr)
        return false;
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return true;    // the compositor is the window manager
    if (platform != QLatin1String("xcb"))
        return false;    // offscreen, minimal, the frame buffer: nothing manages windows
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr && x11->connection() != nullptr &&
           X11HasWindowManager(x11->connection());
}

HMONITOR HandleOfIndex(std::size_t index)
{
    return reinterpret_cast<HMONITOR>(index + 1);
}

// 0 means inside. Right and bottom edges are exclusive, hence the + 1: for a 1024 by 768 screen at
// the origin, (1026, 770) is 3 off each way and gives 18. The squares are taken in 64 bits, where
// far-away points still fit.
long long DistanceSquared(const RECT& r, POINT pt)
{
    const long long dx = pt.x < r.left ? r.left - pt.x : pt.x >= r.right ? pt.x - r.right + 1 : 0;
    const long long dy = pt.y < r.top ? r.top - pt.y : pt.y >= r.bottom ? pt.y - r.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

HRESULT ComCtlDllGetVersion(DLLVERSIONINFO* info)
{
    if (info == nullptr || info->cbSize < sizeof(DLLVERSIONINFO))
        return static_cast<HRESULT>(0x80070057u);    // E_INVALIDARG
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 10;
    info->dwBuildNumber = 19041;
    info->dwPlatformID = 2;    // DLLVER_PLATFORM_NT
    return 0;
}

// Exports are kept in the table's one pointer type; callers cast back to the real type.
template <typename F>
FARPROC Export(F* function)
{
    return reinterpret_cast<FARPROC>(function);
}

struct CStandInModule
{
    std::string name;
    std::vector<std::pair<std::string, FARPROC>> exports;
    int refs = 0;
};

// The fixed modules, then at most one that a test added. Guarded by g_moduleMutex.
std::mutex g_moduleMutex;
// Must equal the number of rows that ModuleTable() starts with: it marks the place of the added
// module and keeps the rows before it from being removed.
constexpr std::size_t kFixedModules = 2;

// Handles are row numbers, so the fixed rows must keep their places. Adding a row can move the
// vector's storage, so a pointer to a row is good only while the mutex is held.
std::vector<CStandInModule>& ModuleTable()
{
    static std::vector<CStandInModule> modules = {
        {"USER32", {{"TrackMouseEvent", Export(&TrackMouseEvent)},
                    {"_TrackMouseEvent", Export(&TrackMouseEvent)}}},
        {"COMCTL32", {{"DllGetVersion", Export(&ComCtlDllGetVersion)},
                      {"_TrackMouseEvent", Export(&TrackMouseEvent)}}},
    };
    return modules;
}

// Drops a path with either kind of slash and a .dll ending in upper or lower case, so
// "C:\Windows\comctl32.dll" and "COMCTL32" lead ModuleIndex to the same row. A name that is just
// ".dll" stays as it is.
std::string BaseName(LPCSTR name)
{
    std::string base(name);
    const std::size_t slash = base.find_last_of("\\/");
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    if (base.size() > 4 && ::strcasecmp(base.c_str() + base.size() - 4, ".dll") == 0)
        base.resize(base.size() - 4);
    return base;
}

// Called under g_moduleMutex.
int ModuleIndex(LPCSTR name)
{
    if (name == nullptr)
        return -1;
    const std::string base = BaseName(name);
    const std::vector<CStandInModule>& modules = ModuleTable();
    for (std::size_t i = 0; i < modules.size(); ++i)
        if (::strcasecmp(base.c_str(), modules[i].name.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

// COMCTL32, row 1, gets 0x70001; the range lies apart from the 0x400000 that GetModuleHandle gives
// for the program.
HMODULE HandleOfModule(int index)
{
    return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x70000 + index));
}

// The table row of a handle, else nullptr. Called under g_moduleMutex.
CStandInModule* ModuleOfHandle(HMODULE hModule)
{
    const auto id = reinterpret_cast<std::uintptr_t>(hModule);
    std::vector<CStandInModule>& modules = ModuleTable();
    if (id < 0x70000 || id - 0x70000 >= modules.size())
        return nullptr;
    return &modules[id - 0x70000];
}

} // namespace

std::vector<CMonitorDesc> AfxGetMonitorTable()
{
    {
        std::lock_guard lock(g_monitorMutex);
        if (!g_monitorTable.empty())
            return g_monitorTable;
    }
    return QtMonitors();
}

// An empty list goes back to Qt's screens. Monitor handles held from before may then name another
// screen, since they are places in the list.
void AfxSetMonitorTable(std::vector<CMonitorDesc> monitors)
{
    std::lock_guard lock(g_monitorMutex);
    g_monitorTable = std::move(monitors);
}

bool AfxHasWindowManager()
{
    {
        std::lock_guard lock(g_windowManagerMutex);
        if (g_windowManagerPresent.has_value())
            return *g_windowManagerPresent;
    }
    // Asked each time: a window manager may start or stop while the program runs.
    return DesktopHasWindowManager();
}

void AfxSetWindowManagerPresent(std::optional<bool> present)
{
    std::lock_guard lock(g_windowManagerMutex);
    g_windowManagerPresent = present;
}

namespace UiState {

// True means that the request was sent, not that the window is active by then. The desktop itself
// is asked here, whatever AfxSetWindowManagerPresent has set, since the request needs a real
// window manager to act on it.
bool AskDesktopToActivate(QWidget* window)
{
    if (window == nullptr || !window->isWindow() ||
        QGuiApplication::platformName() != QLatin1String("xcb") || !DesktopHasWindowManager())
        return false;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return false;
    const auto target = static_cast<xcb_window_t>(window->winId());
    static constexpr char kActive[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* interned = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof kActive - 1, kActive), nullptr);
    const xcb_atom_t active = interned != nullptr ? interned->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(interned);
    // The geometry reply is used only for its root: the request has to go to the root window of
    // the screen the target is on.
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, target), nullptr);
    const xcb_window_t root = geometry != nullptr ? geometry->root : xcb_window_t{XCB_NONE};
    std::free(geometry);
    if (active == XCB_ATOM_NONE || root == XCB_NONE)
        return false;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = target;
    request.type = active;
    request.data.data32[0] = 2;                   // the source: a pager, for the user
    request.data.data32[1] = XCB_CURRENT_TIME;    // a pager's request needs no user time
    request.data.data32[2] = XCB_NONE;            // none of ours has the desktop's focus
    // Sent to the root with the substructure masks, the event reaches the window manager, which
    // listens for those, and not the target window.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    // xcb only queues requests; without the flush this one could wait until something else is
    // sent.
    xcb_flush(connection);
    return true;
}

} // namespace UiState

// A screen that contains the point ends the search at once. Otherwise the strict comparison gives
// a tie to the earlier screen, so the primary wins if it is among the nearest. The flag matters
// only for a point outside all screens; a value other than the two tested means the primary.
HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags)
{
    const std::vector<CMonitorDesc> monitors = Monitors();
    std::size_t nearest = 0;
    long long best = LLONG_MAX;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const long long d = DistanceSquared(monitors[i].rcMonitor, pt);
        if (d == 0)
            return HandleOfIndex(i);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    if (dwFlags == MONITOR_DEFAULTTONULL)
        return nullptr;
    return HandleOfIndex(dwFlags == MONITOR_DEFAULTTONEAREST ? nearest : 0);
}

// Picks the largest overlap: a rectangle from x = 900 to 1100 and 100 high, over screens that meet
// at 1024, covers 12400 and 7600, so the left one wins. Without any overlap, as with an empty
// rectangle, its centre point decides together with the flag.
HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags)
{
    if (lprc == nullptr)
        return nullptr;
    const std::vector<CMonitorDesc> monitors = Monitors();
    long long bestArea = 0;
    std::size_t best = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        RECT overlap{};
        if (IntersectRect(&overlap, lprc, &monitors[i].rcMonitor)) {
            const long long area = static_cast<long long>(overlap.right - overlap.left) *
                                   (overlap.bottom - overlap.top);
            if (area > bestArea) {
                bestArea = area;
                best = i;
            }
        }
    }
    if (bestArea > 0)
        return HandleOfIndex(best);
    const POINT center{(lprc->left + lprc->right) / 2, (lprc->top + lprc->bottom) / 2};
    return MonitorFromPoint(center, dwFlags);
}

// A window without a rectangle has no place to be nearest to, so MONITOR_DEFAULTTONEAREST also
// gives the primary here.
HMONITOR MonitorFromWindow(HWND hWnd, DWORD dwFlags)
{
    RECT r{};
    if (!GetWindowRect(hWnd, &r))
        return dwFlags == MONITOR_DEFAULTTONULL ? nullptr : HandleOfIndex(0);
    return MonitorFromRect(&r, dwFlags);
}

// The handle is checked against the list as it is now; 0 and numbers past the end fail, and so
// does a cbSize that is too small.
BOOL GetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpmi)
{
    const std::vector<CMonitorDesc> monitors = Monitors();
    const auto index = reinterpret_cast<std::uintptr_t>(hMonitor);
    if (lpmi == nullptr || lpmi->cbSize < sizeof(MONITORINFO) || index == 0 ||
        index > monitors.size())
        return FALSE;
    const CMonitorDesc& m = monitors[index - 1];
    lpmi->rcMonitor = m.rcMonitor;
    lpmi->rcWork = m.rcWork;
    lpmi->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

int GetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        // A copy: the table is a temporary that ends with this statement.
        const RECT r = Monitors().front().rcMonitor;
        return nIndex == SM_CXSCREEN ? r.right - r.left : r.bottom - r.top;
    }
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CYVIRTUALSCREEN: {
        // Grown from the primary to cover each screen, so left and top can be negative: a
        // 1280-wide screen to the left of a 1920-wide primary gives a left edge of -1280 and a
        // width of 3200.
        RECT all = Monitors().front().rcMonitor;
        for (const CMonitorDesc& m : Monitors())
            UnionRect(&all, &all, &m.rcMonitor);
        switch (nIndex) {
        case SM_XVIRTUALSCREEN: return all.left;
        case SM_YVIRTUALSCREEN: return all.top;
        case SM_CXVIRTUALSCREEN: return all.right - all.left;
        default: return all.bottom - all.top;
        }
    }
    case SM_CXFULLSCREEN:
    case SM_CYFULLSCREEN: {
        const RECT r = Monitors().front().rcWork;
        return nIndex == SM_CXFULLSCREEN ? r.right - r.left
                                         : r.bottom - r.top - GetSystemMetrics(SM_CYCAPTION);
    }
    case SM_CMONITORS: return static_cast<int>(Monitors().size());
    case SM_CXMAXIMIZED:
    case SM_CYMAXIMIZED: {
        // One frame is added on each side, so a work area 1024 wide and a frame of 4 give 1032.
        const RECT r = Monitors().front().rcWork;
        return (nIndex == SM_CXMAXIMIZED ? r.right - r.left : r.bottom - r.top) +
               2 * GetSystemMetrics(SM_CXFRAME);
    }
    // The fixed sizes come from the system metrics table, which tests may change.
    default: return GetSystemMetricsTable(nIndex);
    }
}

void SetWheelScrollLinesAnswer(int lines)
{
    g_wheelScrollLinesAnswer.store(lines);
}

// Only three queries are answered; any other action, changes of a setting included, fails with
// ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfo(UINT uiAction, UINT, PVOID pvParam, UINT)
{
    switch (uiAction) {
    case SPI_GETWHEELSCROLLLINES: {
        if (pvParam == nullptr)
            return FALSE;
        // The desktop's setting; -1 (a page per notch) arrives as WHEEL_PAGESCROLL.
        int lines = g_wheelScrollLinesAnswer.load();
        if (lines == kDesktopWheelScrollLines)
            lines = QGuiApplication::instance() != nullptr
                        ? QGuiApplication::styleHints()->wheelScrollLines()
                        : 3;
        *static_cast<UINT*>(pvParam) = static_cast<UINT>(lines);
        return TRUE;
    }
    case SPI_GETWORKAREA:
        if (pvParam == nullptr)
            return FALSE;
        *static_cast<RECT*>(pvParam) = Monitors().front().rcWork;
        return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
        auto* ncm = static_cast<NONCLIENTMETRICS*>(pvParam);
        if (ncm == nullptr || ncm->cbSize < sizeof(NONCLIENTMETRICS)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Every font is the dialogs' default face at 8 points on the 96-dpi screen.
        LOGFONT lf{};
        // 8 * 96 / 72 is 10.67, which MulDiv rounds to 11, so the height is -11; the minus sign
        // asks for a character height rather than a cell height.
        lf.lfHeight = -MulDiv(8, 96, 72);
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        std::strncpy(lf.lfFaceName, "MS Sans Serif", LF_FACESIZE - 1);
        // Clearing the structure would wipe the caller's size, which may be larger than this one,
        // so it is kept and put back.
        const UINT size = ncm->cbSize;
        *ncm = NONCLIENTMETRICS{};
        ncm->cbSize = size;
        ncm->iBorderWidth = GetSystemMetrics(SM_CXBORDER);
        ncm->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
        ncm->iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
        ncm->iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
        ncm->iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
        ncm->iSmCaptionWidth = GetSystemMetrics(SM_CXSIZE);
        ncm->iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION);
        ncm->iMenuWidth = GetSystemMetrics(SM_CXSIZE);
        ncm->iMenuHeight = GetSystemMetrics(SM_CYMENU);
        ncm->lfCaptionFont = lf;
        ncm->lfCaptionFont.lfWeight = FW_BOLD;
        ncm->lfSmCaptionFont = lf;
        ncm->lfMenuFont = lf;
        ncm->lfStatusFont = lf;
        ncm->lfMessageFont = lf;
        return TRUE;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

// Packs to 0x4A65000A, since 19045 is 0x4A65. The numbers must stay in step with GetVersionEx.
DWORD GetVersion()
{
    // Major in the low byte, minor in the next, build in the high word (NT: top bit clear).
    return 10u | (0u << 8) | (19045u << 16);
}

BOOL GetVersionEx(LPOSVERSIONINFO lpVersionInformation)
{
    if (lpVersionInformation == nullptr ||
        lpVersionInformation->dwOSVersionInfoSize < sizeof(OSVERSIONINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    lpVersionInformation->dwMajorVersion = 10;
    lpVersionInformation->dwMinorVersion = 0;
    lpVersionInformation->dwBuildNumber = 19045;
    lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(lpVersionInformation->szCSDVersion, 0, sizeof lpVersionInformation->szCSDVersion);
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    return 530;
}

HMODULE LoadLibrary(LPCSTR lpLibFileName)
{
    std::lock_guard lock(g_moduleMutex);
    const int index = ModuleIndex(lpLibFileName);
    if (index < 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ++ModuleTable()[static_cast<std::size_t>(index)].refs;
    return HandleOfModule(index);
}

// Takes no reference, so a handle from here must not be passed to FreeLibrary unless LoadLibrary
// was called too.
HMODULE GetModuleHandle(LPCSTR lpModuleName)
{
    if (lpModuleName == nullptr)
        return reinterpret_cast<HMODULE>(std::uintptr_t{0x400000});    // the program itself
    std::lock_guard lock(g_moduleMutex);
    const int index = ModuleIndex(lpModuleName);
    if (index < 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return HandleOfModule(index);
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    std::lock_guard lock(g_moduleMutex);
    const CStandInModule* module = ModuleOfHandle(hModule);
    // An ordinal is a small number in place of a pointer, so it must be refused before the loop
    // compares names.
    if (module == nullptr || lpProcName == nullptr || IS_INTRESOURCE(lpProcName)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    for (const auto& [name, proc] : module->exports)
        if (name == lpProcName)
            return proc;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE hLibModule)
{
    std::lock_guard lock(g_moduleMutex);
    CStandInModule* module = ModuleOfHandle(hLibModule);
    // Fails once each LoadLibrary has been matched. The handle still works with GetProcAddress
    // afterwards, because the row stays.
    if (module == nullptr || module->refs <= 0)
        return FALSE;
    --module->refs;
    return TRUE;
}

BOOL AfxAddStandInModule(LPCSTR lpModuleName, std::vector<std::pair<std::string, FARPROC>> exports)
{
    if (lpModuleName == nullptr || *lpModuleName == '\0')
        return FALSE;
    std::lock_guard lock(g_moduleMutex);
    std::vector<CStandInModule>& modules = ModuleTable();
    // Names are compared as LoadLibrary compares them, so "user32.dll" is refused as a duplicate.
    if (modules.size() > kFixedModules || ModuleIndex(lpModuleName) >= 0)
        return FALSE;
    modules.push_back(CStandInModule{BaseName(lpModuleName), std::move(exports), 0});
    return TRUE;
}

BOOL AfxRemoveStandInModule(LPCSTR lpModuleName)
{
    std::lock_guard lock(g_moduleMutex);
    const int index = ModuleIndex(lpModuleName);
    // The cast keeps the comparison signed; otherwise the -1 for an unknown name would turn into a
    // huge number and pass. An index that passes is the last row, which is the one pop_back
    // removes, whatever its refs.
    if (index < static_cast<int>(kFixedModules))
        return FALSE;
    // Its handles die with it: GetProcAddress and FreeLibrary refuse them from now on.
    ModuleTable().pop_back();
    return TRUE;
}
