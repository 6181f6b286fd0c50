#include "platform/ui/window/Environment.h"
#include "platform/ui/window/PaintQt.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndQt.h"
#include "tests/platform/ui/window/FillWindowClass.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// The screen's device context: reading shows the top-level windows as they show on screen,
// drawing lands in the window that shows at each point.

namespace {

using case_print::PrintTo;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

QRgb Rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

QImage Grab(HWND hwnd)
{
    return WidgetFromHandle(hwnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Copies a rectangle of the screen (screen coordinates) into an image of its own.
QImage ReadScreen(int x, int y, int w, int h)
{
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateBitmap(w, h, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    EXPECT_TRUE(BitBlt(mem, 0, 0, w, h, screen, x, y, SRCCOPY));
    const QImage copy = ImageOfDC(mem)->copy();
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return copy;
}

void FillScreen(const RECT& r, COLORREF color)
{
    HDC screen = GetDC(nullptr);
    HBRUSH brush = CreateSolidBrush(color);
    EXPECT_TRUE(FillRect(screen, &r, brush));
    DeleteObject(brush);
    ReleaseDC(nullptr, screen);
}

// "" when every pixel has the colour `expected(x, y)` says, else the first one that differs.
std::string FirstMismatch(const QImage& image, const std::function<COLORREF(int, int)>& expected)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (Rgb(expected(x, y)) & 0xFFFFFF))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

COLORREF Desktop()
{
    return GetSysColor(COLOR_DESKTOP);
}

class Screen : public testing::Test
{
public:
    void SetUp() override
    {
        // The checks tell the desktop from the windows by colour.
        for (COLORREF c : {kRed, kGreen, kBlue, kYellow})
            ASSERT_NE(Desktop(), c);
        UseMonitors({CMonitorDesc{RECT{0, 0, 400, 300}, RECT{0, 0, 400, 300}, true}});
    }
    // The screens for the test, on a desktop of its own colour only: what an earlier test drew
    // on the desktop stays there, as on a real screen, and would show through the checks.
    static void UseMonitors(const std::vector<CMonitorDesc>& monitors)
    {
        AfxSetMonitorTable(monitors);
        const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        FillScreen(RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                        top + GetSystemMetrics(SM_CYVIRTUALSCREEN)},
                   Desktop());
    }
    void TearDown() override
    {
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
            if (IsWindow(*it))
                DestroyWindow(*it);
        FillColors().clear();
        AfxSetMonitorTable({});
    }
    // A shown, painted window: a top-level pop-up without `parent`, else a child.
    HWND Make(COLORREF color, int x, int y, int w, int h, HWND parent = nullptr, DWORD exStyle = 0)
    {
        const DWORD style = (parent != nullptr ? WS_CHILD : WS_POPUP) | WS_VISIBLE;
        HWND hwnd = CreateWindowEx(exStyle, FillWindowClass(), "", style, x, y, w, h, parent, nullptr,
                                   nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr);
        FillColors()[hwnd] = color;
        m_windows.push_back(hwnd);
        UpdateWindow(parent != nullptr ? parent : hwnd);
        return hwnd;
    }

protected:
    std::vector<HWND> m_windows;
};

struct LayoutCase
{
    const char* name;
    std::vector<CMonitorDesc> monitors;
    RECT virtualScreen;
};

// A second screen left of the primary one puts the device's top-left corner at negative
// screen coordinates.
const LayoutCase kLayouts[] = {
    {"PrimaryOnly",
     {CMonitorDesc{RECT{0, 0, 400, 300}, RECT{0, 0, 400, 300}, true}},
     RECT{0, 0, 400, 300}},
    {"SecondScreenLeft",
     {CMonitorDesc{RECT{0, 0, 400, 300}, RECT{0, 0, 400, 300}, true},
      CMonitorDesc{RECT{-320, 20, 0, 260}, RECT{-320, 20, 0, 260}, false}},
     RECT{-320, 0, 400, 300}},
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenLayout : public Screen, public testing::WithParamInterface<LayoutCase>
{
public:
    void SetUp() override
    {
        Screen::SetUp();
        UseMonitors(GetParam().monitors);
    }
};

TEST_P(ScreenLayout, DeviceCoversTheScreenTable)
{
    HDC screen = GetDC(nullptr);
    RECT box{};
    EXPECT_NE(GetClipBox(screen, &box), ERROR);
    EXPECT_TRUE(EqualRect(&box, &GetParam().virtualScreen));
    ReleaseDC(nullptr, screen);
}

TEST_P(ScreenLayout, ReadsTheWindowOverTheDesktopAndDrawsIntoIt)
{
    // A red window of 200 × 100 at 50 pixels right of the device's left edge, 40 down.
    const int left = GetParam().virtualScreen.left;
    HWND red = Make(kRed, left + 50, 40, 200, 100);

    // A 30 × 30 copy from 10 pixels above and left of the window's corner.
    const QImage copy = ReadScreen(left + 40, 30, 30, 30);
    ASSERT_EQ(copy.size(), QSize(30, 30));
    EXPECT_EQ(FirstMismatch(copy, [](int x, int y) { return x < 10 || y < 10 ? Desktop() : kRed; }),
              "");

    // Blue drawn on the screen over the window shows in the window's own picture.
    FillScreen(RECT{left + 60, 50, left + 70, 60}, kBlue);
    const QImage shot = Grab(red);
    EXPECT_EQ(FirstMismatch(shot.copy(0, 0, 30, 30),
                            [](int x, int y) {
                                return x >= 10 && x < 20 && y >= 10 && y < 20 ? kBlue : kRed;
                            }),
              "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScreenLayout, testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Screen, DesktopWindowDrawsOnTheScreenToo)
{
    HWND red = Make(kRed, 50, 40, 200, 100);
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "GetWindowDC" : "GetDC");
        const COLORREF color = whole ? kGreen : kBlue;
        HDC desktop = whole ? GetWindowDC(GetDesktopWindow()) : GetDC(GetDesktopWindow());
        ASSERT_NE(desktop, nullptr);
        SetPixel(desktop, 60, 50, color);
        EXPECT_EQ(GetPixel(desktop, 60, 50), color);
        ReleaseDC(GetDesktopWindow(), desktop);
        EXPECT_EQ(Grab(red).pixel(10, 10) & 0xFFFFFF, Rgb(color) & 0xFFFFFF);
    }
}

TEST_F(Screen, DrawingShowsUntilTheWindowPaintsAgain)
{
    HWND red = Make(kRed, 50, 40, 200, 100);
    FillScreen(RECT{60, 50, 70, 60}, kBlue);
    EXPECT_EQ(Grab(red).pixel(10, 10) & 0xFFFFFF, Rgb(kBlue) & 0xFFFFFF);
    EXPECT_EQ(ReadScreen(60, 50, 1, 1).pixel(0, 0) & 0xFFFFFF, Rgb(kBlue) & 0xFFFFFF);

    InvalidateRect(red, nullptr, TRUE);
    UpdateWindow(red);
    EXPECT_EQ(Grab(red).pixel(10, 10) & 0xFFFFFF, Rgb(kRed) & 0xFFFFFF);
    EXPECT_EQ(ReadScreen(60, 50, 1, 1).pixel(0, 0) & 0xFFFFFF, Rgb(kRed) & 0xFFFFFF);
}

TEST_F(Screen, ReadingStacksTheWindowsInZOrder)
{
    const auto at = [](int x, int y) { return ReadScreen(x, y, 1, 1).pixel(0, 0) & 0xFFFFFF; };
    // Blue is topmost though made first; green, made after red, covers it.
    Make(kBlue, 200, 20, 60, 200, nullptr, WS_EX_TOPMOST);
    HWND red = Make(kRed, 50, 40, 200, 100);
    Make(kGreen, 100, 60, 200, 100);
    EXPECT_EQ(at(120, 80), Rgb(kGreen) & 0xFFFFFF);
    EXPECT_EQ(at(220, 80), Rgb(kBlue) & 0xFFFFFF);

    SetWindowPos(red, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(at(120, 80), Rgb(kRed) & 0xFFFFFF);
    EXPECT_EQ(at(220, 80), Rgb(kBlue) & 0xFFFFFF);

    // A hidden window is not on the screen.
    ShowWindow(red, SW_HIDE);
    EXPECT_EQ(at(120, 80), Rgb(kGreen) & 0xFFFFFF);
    EXPECT_EQ(at(60, 50), Rgb(Desktop()) & 0xFFFFFF);
}

TEST_F(Screen, WindowMadeTopmostStaysAboveWindowsShownLater)
{
    const auto at = [](int x, int y) { return ReadScreen(x, y, 1, 1).pixel(0, 0) & 0xFFFFFF; };
    HWND red = Make(kRed, 50, 40, 200, 100);
    Make(kGreen, 100, 60, 200, 100);
    SetWindowPos(red, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopWindow(nullptr), red);
    Make(kBlue, 100, 80, 200, 100);
    EXPECT_EQ(at(120, 90), Rgb(kRed) & 0xFFFFFF);

    // No longer topmost: the window shown after it covers it again.
    SetWindowPos(red, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HWND yellow = Make(kYellow, 100, 85, 200, 100);
    EXPECT_EQ(at(120, 90), Rgb(kYellow) & 0xFFFFFF);
    EXPECT_EQ(GetTopWindow(nullptr), yellow);
}

TEST_F(Screen, DrawingLandsOnlyInTheWindowShownAtEachPoint)
{
    // Red at (50,40) 200 × 100 with a green child in its top-left 50 × 50; blue over red's
    // right half.
    HWND red = Make(kRed, 50, 40, 200, 100);
    HWND child = Make(kGreen, 0, 0, 50, 50, red);
    HWND blue = Make(kBlue, 150, 40, 200, 100);
    FillScreen(RECT{40, 30, 360, 150}, kYellow);

    EXPECT_EQ(FirstMismatch(Grab(child), [](int, int) { return kYellow; }), "");
    EXPECT_EQ(FirstMismatch(Grab(blue), [](int, int) { return kYellow; }), "");
    // Red took the drawing only where it showed: left of x = 150 on the screen.
    EXPECT_EQ(FirstMismatch(Grab(red).copy(50, 0, 150, 100),
                            [](int x, int) { return x < 50 ? kYellow : kRed; }),
              "");
    // The desktop took the rest.
    EXPECT_EQ(ReadScreen(40, 30, 1, 1).pixel(0, 0) & 0xFFFFFF, Rgb(kYellow) & 0xFFFFFF);
}

TEST_F(Screen, DesktopUncoveredByAWindowIsRepainted)
{
    HWND green = Make(kGreen, 100, 100, 50, 50);
    FillScreen(RECT{90, 90, 160, 160}, kYellow);
    ShowWindow(green, SW_HIDE);
    // What was drawn around the window stays; under it the desktop shows its own colour.
    EXPECT_EQ(ReadScreen(95, 95, 1, 1).pixel(0, 0) & 0xFFFFFF, Rgb(kYellow) & 0xFFFFFF);
    EXPECT_EQ(ReadScreen(120, 120, 1, 1).pixel(0, 0) & 0xFFFFFF, Rgb(Desktop()) & 0xFFFFFF);
}

// The save-under of pop-ups that show over a window for a moment: the screen under the pop-up
// is copied before it shows and copied back once it is gone, over whatever happened to the
// screen there in between.
struct SaveUnderCase
{
    const char* name;
    std::function<void(Screen&)> meanwhile;
};

void PrintTo(const SaveUnderCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveUnder : public Screen, public testing::WithParamInterface<SaveUnderCase>
{
};

const SaveUnderCase kSaveUnderCases[] = {
    {"TopmostPopUpShownAndHidden",
     [](Screen& s) {
         HWND popUp =
             s.Make(kYellow, 220, 120, 80, 40, nullptr, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
         EXPECT_EQ(ReadScreen(230, 125, 1, 1).pixel(0, 0) & 0xFFFFFF, Rgb(kYellow) & 0xFFFFFF);
         ShowWindow(popUp, SW_HIDE);
     }},
    {"MarkerDrawnOnTheScreen", [](Screen&) { FillScreen(RECT{225, 125, 260, 150}, kBlue); }},
};

TEST_P(SaveUnder, RestoresTheWindowBelowByteForByte)
{
    HWND red = Make(kRed, 50, 40, 200, 100);
    // A few marks, so a misplaced copy would show.
    FillScreen(RECT{222, 122, 224, 124}, kGreen);
    FillScreen(RECT{246, 136, 250, 140}, kBlue);
    const QImage before = Grab(red);

    // The saved area covers red's lower-right corner and the desktop beyond it.
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP saved = CreateCompatibleBitmap(screen, 80, 40);
    HGDIOBJ old = SelectObject(mem, saved);
    ASSERT_TRUE(BitBlt(mem, 0, 0, 80, 40, screen, 220, 120, SRCCOPY));

    GetParam().meanwhile(*this);

    ASSERT_TRUE(BitBlt(screen, 220, 120, 80, 40, mem, 0, 0, SRCCOPY));
    SelectObject(mem, old);
    DeleteObject(saved);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);

    EXPECT_EQ(FirstMismatch(Grab(red),
                            [&](int x, int y) {
                                const QRgb c = before.pixel(x, y);
                                return RGB(qRed(c), qGreen(c), qBlue(c));
                            }),
              "");
    // The part of the saved area beyond the window is desktop again.
    EXPECT_EQ(ReadScreen(255, 145, 1, 1).pixel(0, 0) & 0xFFFFFF, Rgb(Desktop()) & 0xFFFFFF);
}

INSTANTIATE_TEST_SUITE_P(Sequences, SaveUnder, testing::ValuesIn(kSaveUnderCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
