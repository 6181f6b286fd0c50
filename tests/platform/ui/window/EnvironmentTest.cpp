#include "platform/ui/window/Environment.h"

#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/MessageRecorder.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using case_print::PrintTo;

// Two screens: a secondary one to the right, 200 pixels higher, listed first (the order of
// the table must not decide which one is primary), and the primary one with a 40-pixel
// task bar at the bottom of its work area.
const CMonitorDesc kSecondary{RECT{1920, -200, 3200, 824}, RECT{1920, -200, 3200, 824}, false};
const CMonitorDesc kPrimary{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true};

enum class Screen { None, Primary, Secondary };

Screen ScreenOf(HMONITOR monitor)
{
    if (monitor == nullptr)
        return Screen::None;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfo(monitor, &info))
        return Screen::None;
    return EqualRect(&info.rcMonitor, &kPrimary.rcMonitor) ? Screen::Primary : Screen::Secondary;
}

class Desktop : public testing::Test
{
protected:
    void SetUp() override { AfxSetMonitorTable({kSecondary, kPrimary}); }
    void TearDown() override { AfxSetMonitorTable({}); }
};

// ---- screens ----

struct PointCase
{
    const char* name;
    POINT pt;
    DWORD flags;
    Screen expected;
};

// Right and bottom edges are outside a screen. Off every screen the flag decides: nothing,
// the primary, or the screen at the smallest distance.
const PointCase kPointCases[] = {
    {"InsidePrimary", {100, 100}, MONITOR_DEFAULTTONULL, Screen::Primary},
    {"InsideSecondaryAboveZero", {2000, -100}, MONITOR_DEFAULTTONULL, Screen::Secondary},
    {"LastColumnOfPrimary", {1919, 1000}, MONITOR_DEFAULTTONULL, Screen::Primary},
    {"RightEdgeBelowSecondaryIsOffScreen", {1920, 1000}, MONITOR_DEFAULTTONULL, Screen::None},
    {"OffScreenNearestIsPrimary", {1920, 1000}, MONITOR_DEFAULTTONEAREST, Screen::Primary},
    {"OffScreenNearestIsSecondary", {3000, 900}, MONITOR_DEFAULTTONEAREST, Screen::Secondary},
    {"OffScreenDefaultsToPrimary", {3000, 900}, MONITOR_DEFAULTTOPRIMARY, Screen::Primary},
};

class MonitorAtPoint : public Desktop, public testing::WithParamInterface<PointCase> {};

TEST_P(MonitorAtPoint, FindsTheScreen)
{
    const PointCase& c = GetParam();
    EXPECT_EQ(ScreenOf(MonitorFromPoint(c.pt, c.flags)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Points, MonitorAtPoint, testing::ValuesIn(kPointCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A window belongs to the screen it overlaps most: drop-down lists are kept inside that
// screen's work area.
TEST_F(Desktop, WindowBelongsToTheScreenItOverlapsMost)
{
    const char* cls = CMessageRecorder::RegisterClass("MonitorWnd", 0);
    struct WindowCase { const char* name; int x; Screen expected; };
    const WindowCase cases[] = {
        {"WhollyOnSecondary", 2000, Screen::Secondary},
        {"MostlyOnSecondary", 1800, Screen::Secondary},    // 120 pixels left, 180 right
        {"MostlyOnPrimary", 1700, Screen::Primary},        // 220 pixels left, 80 right
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND hwnd = CreateWindowEx(0, cls, "", WS_POPUP, c.x, 100, 300, 200, nullptr,
                                         nullptr, nullptr, nullptr);
        EXPECT_EQ(ScreenOf(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONULL)), c.expected);
        DestroyWindow(hwnd);
    }
}

TEST_F(Desktop, MonitorInfoGivesTheWorkArea)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL), &info));
    EXPECT_TRUE(EqualRect(&info.rcWork, &kPrimary.rcWork));
    EXPECT_EQ(info.dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));

    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_TRUE(EqualRect(&work, &kPrimary.rcWork)) << "the work area is the primary screen's";

    info.cbSize = sizeof info - 1;
    EXPECT_FALSE(GetMonitorInfo(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL), &info));
    info.cbSize = sizeof info;
    EXPECT_FALSE(GetMonitorInfo(reinterpret_cast<HMONITOR>(std::uintptr_t{99}), &info));
}

// The screen metrics are the primary screen's; the virtual screen spans both, from the
// secondary's top (-200) to the primary's bottom (1080).
TEST_F(Desktop, ScreenMetricsFollowTheTable)
{
    struct MetricCase { const char* name; int index; int value; };
    const MetricCase cases[] = {
        {"CxScreen", SM_CXSCREEN, 1920},
        {"CyScreen", SM_CYSCREEN, 1080},
        {"XVirtual", SM_XVIRTUALSCREEN, 0},
        {"YVirtual", SM_YVIRTUALSCREEN, -200},
        {"CxVirtual", SM_CXVIRTUALSCREEN, 3200},
        {"CyVirtual", SM_CYVIRTUALSCREEN, 1280},
        {"Monitors", SM_CMONITORS, 2},
    };
    for (const MetricCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetSystemMetrics(c.index), c.value);
    }
}

TEST(DesktopDefault, WithoutATableTheScreensAreQts)
{
    AfxSetMonitorTable({});
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height());
}

// ---- desktop window and cursor ----

// The grid's drop-down lists and their headers are made with the desktop as parent; the
// header even as WS_CHILD. Both are windows of their own, placed in screen coordinates.
TEST_F(Desktop, DesktopParentGivesAWindowOnTheScreen)
{
    const char* cls = CMessageRecorder::RegisterClass("DropWnd", CS_SAVEBITS);
    const HWND desktop = GetDesktopWindow();
    ASSERT_TRUE(IsWindow(desktop));
    for (const DWORD style : {DWORD{WS_POPUP}, DWORD{WS_CHILD}}) {
        SCOPED_TRACE(style == WS_POPUP ? "Popup" : "Child");
        const HWND hwnd = CreateWindowEx(WS_EX_TOOLWINDOW, cls, "", style, 2000, -150, 120, 80,
                                         desktop, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        RECT r{};
        GetWindowRect(hwnd, &r);
        EXPECT_EQ(r.left, 2000);
        EXPECT_EQ(r.top, -150);
        POINT pt{10, 10};
        MapWindowPoints(hwnd, desktop, &pt, 1);
        EXPECT_EQ(pt.x, 2010);
        EXPECT_EQ(pt.y, -140);
        DestroyWindow(hwnd);
    }
    EXPECT_EQ(FindWindow(nullptr, "Torvellan"), nullptr) << "no other instance is visible";
}

TEST_F(Desktop, CursorPositionIsKeptInScreenCoordinates)
{
    ASSERT_TRUE(SetCursorPos(2100, -50));    // on the secondary screen, above the primary
    POINT pt{};
    ASSERT_TRUE(GetCursorPos(&pt));
    EXPECT_EQ(pt.x, 2100);
    EXPECT_EQ(pt.y, -50);
}

// Where the desktop keeps the pointer to itself the move fails and the pointer stays put.
TEST_F(Desktop, RefusedCursorMoveLeavesThePointer)
{
    ASSERT_TRUE(SetCursorPos(40, 60));
    FailNextSetCursorPos();
    SetLastError(0);
    EXPECT_FALSE(SetCursorPos(25, 45));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    POINT pt{};
    ASSERT_TRUE(GetCursorPos(&pt));
    EXPECT_EQ(pt.x, 40);
    EXPECT_EQ(pt.y, 60);
    EXPECT_TRUE(SetCursorPos(25, 45)) << "only one move fails";
}

// ---- system version and modules ----

// The grid sets its platform flags from GetVersion: an NT system (top bit clear) of a modern
// major version; GetVersionEx must tell the same version.
TEST(SystemVersion, OneModernNtVersionInBothForms)
{
    const DWORD version = GetVersion();
    EXPECT_EQ(version & 0x80000000u, 0u);
    EXPECT_GE(LOBYTE(LOWORD(version)), 6);

    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(info.dwMajorVersion, LOBYTE(LOWORD(version)));
    EXPECT_EQ(info.dwMinorVersion, HIBYTE(LOWORD(version)));
    EXPECT_EQ(info.dwBuildNumber, HIWORD(version));

    info.dwOSVersionInfoSize = sizeof info - 1;
    SetLastError(0);
    EXPECT_FALSE(GetVersionEx(&info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Offscreen the desktop's setting is Qt's default of 3 lines per notch. A test's answer, -1
// included (a page per notch, WHEEL_PAGESCROLL), stands until the desktop's comes back.
TEST(SystemParameters, WheelScrollsTheDesktopsLinesAndUnknownActionsFail)
{
    UINT lines = 0;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, 3u);
    for (const int answer : {7, -1}) {
        SetWheelScrollLinesAnswer(answer);
        ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
        EXPECT_EQ(lines, static_cast<UINT>(answer));
        ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) << "kept";
        EXPECT_EQ(lines, static_cast<UINT>(answer));
    }
    SetWheelScrollLinesAnswer(kDesktopWheelScrollLines);
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, 3u);
    EXPECT_FALSE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, nullptr, 0));
    EXPECT_FALSE(SystemParametersInfo(0xFFFF, 0, &lines, 0));
}

struct ModuleCase
{
    const char* name;
    const char* module;
    const char* export_;
    bool found;         // the module loads and has the export
};

// Only the stand-in modules exist, found by base name whatever the case, path or ".dll".
// The visual-styles module is absent, so its callers take their classic paths.
const ModuleCase kModuleCases[] = {
    {"User32TrackMouseEvent", "USER32", "TrackMouseEvent", true},
    {"User32FileNameAnyCase", "user32.dll", "TrackMouseEvent", true},
    {"ComCtl32WithPath", "C:\\Windows\\System32\\COMCTL32.DLL", "DllGetVersion", true},
    {"UnknownExport", "USER32", "NoSuchFunction", false},
    {"VisualStylesAbsent", "UxTheme.dll", "OpenThemeData", false},
};

class StandInModule : public testing::TestWithParam<ModuleCase> {};

TEST_P(StandInModule, LoadsWhatExists)
{
    const ModuleCase& c = GetParam();
    const HMODULE module = LoadLibrary(c.module);
    const FARPROC proc = module != nullptr ? GetProcAddress(module, c.export_) : nullptr;
    EXPECT_EQ(proc != nullptr, c.found);
    if (module != nullptr) {
        EXPECT_TRUE(FreeLibrary(module));
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, StandInModule, testing::ValuesIn(kModuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StandInModules, ExportsWorkThroughTheirRealTypes)
{
    const HMODULE comctl = LoadLibrary("COMCTL32.DLL");
    ASSERT_NE(comctl, nullptr);
    const auto getVersion =
        reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(comctl, "DllGetVersion"));
    ASSERT_NE(getVersion, nullptr);
    DLLVERSIONINFO info{};
    info.cbSize = sizeof info;
    ASSERT_EQ(getVersion(&info), 0);
    // Common controls 6: every feature test of the grid (4.70, 4.71, 6.0) passes.
    EXPECT_GE(info.dwMajorVersion, 6u);
    FreeLibrary(comctl);

    const HMODULE user32 = LoadLibrary("USER32");
    const auto track =
        reinterpret_cast<BOOL (*)(LPTRACKMOUSEEVENT)>(GetProcAddress(user32, "TrackMouseEvent"));
    ASSERT_NE(track, nullptr);
    const char* cls = CMessageRecorder::RegisterClass("TrackWnd", 0);
    const HWND hwnd =
        CreateWindowEx(0, cls, "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
    EXPECT_TRUE(track(&tme));
    TRACKMOUSEEVENT query{sizeof query, TME_QUERY, nullptr, 0};
    ASSERT_TRUE(track(&query));
    EXPECT_EQ(query.hwndTrack, hwnd);
    DestroyWindow(hwnd);
    FreeLibrary(user32);

    SetLastError(0);
    EXPECT_EQ(LoadLibrary("UxTheme.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

int FakeAnswer()
{
    return 42;
}

// A test adds one module beside the stand-ins and finds its exports by their names; removing
// it makes it absent again and kills its handles. The stand-ins themselves stay.
TEST(StandInModules, ATestAddsAndRemovesOneModule)
{
    ASSERT_TRUE(AfxAddStandInModule("UXTHEME.DLL",
                                    {{"Answer", reinterpret_cast<FARPROC>(&FakeAnswer)}}));
    EXPECT_FALSE(AfxAddStandInModule("uxtheme", {})) << "the name is taken";
    EXPECT_FALSE(AfxAddStandInModule("OTHER", {})) << "only one added module at a time";
    EXPECT_FALSE(AfxAddStandInModule("user32.dll", {})) << "a stand-in cannot be replaced";

    const HMODULE module = LoadLibrary("UxTheme.dll");
    ASSERT_NE(module, nullptr);
    const auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, "Answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetProcAddress(module, "Missing"), nullptr);
    EXPECT_EQ(GetModuleHandle("UXTHEME"), module);

    EXPECT_FALSE(AfxRemoveStandInModule("COMCTL32")) << "the stand-ins stay";
    ASSERT_TRUE(AfxRemoveStandInModule("UXTHEME"));
    EXPECT_FALSE(AfxRemoveStandInModule("UXTHEME"));
    EXPECT_EQ(GetProcAddress(module, "Answer"), nullptr);
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(LoadLibrary("UxTheme.dll"), nullptr);
    const HMODULE comctl = LoadLibrary("COMCTL32");
    ASSERT_NE(comctl, nullptr);
    EXPECT_TRUE(FreeLibrary(comctl));
}

// Menus take their font from here: the dialogs' default face at 8 points.
TEST(SystemParameters, NonClientMetricsGiveTheMenuFont)
{
    NONCLIENTMETRICS ncm{};
    ncm.cbSize = sizeof ncm;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
    EXPECT_STREQ(ncm.lfMenuFont.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(ncm.lfMenuFont.lfHeight, -11);    // 8 points at 96 pixels per inch
    EXPECT_EQ(ncm.lfMenuFont.lfWeight, FW_NORMAL);
    EXPECT_EQ(ncm.iMenuHeight, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(ncm.cbSize, sizeof ncm);
    // A caller that does not say how large its record is gets nothing.
    NONCLIENTMETRICS unsized{};
    EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &unsized, 0));
    EXPECT_EQ(unsized.lfMenuFont.lfHeight, 0);
}

} // namespace
