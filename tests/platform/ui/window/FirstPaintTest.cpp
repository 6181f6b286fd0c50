#include "platform/ui/gdi/GdiQt.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndQt.h"
#include "tests/platform/ui/window/FillWindowClass.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/VirtualClock.h"

#include <QCoreApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

#include <map>
#include <string>

// A child window that becomes visible shows on the screen once the pending paints are done,
// without any input. The screen is read from the flushed image of the top-level window
// (QScreen::grabWindow), never from a fresh render (QWidget::grab), which would paint every
// widget anew and hide a widget that the screen never repainted.

namespace {

using case_print::PrintTo;

constexpr COLORREF kChildColor = RGB(0, 128, 255);
constexpr COLORREF kGrandchildColor = RGB(255, 128, 0);
constexpr COLORREF kHolderColor = RGB(192, 192, 192);
constexpr COLORREF kTopColor = RGB(255, 255, 255);

// How the holder (a bar of the top-level window, its children placed inside it) and so its
// children become visible.
enum class EShow
{
    CreatedInAShownHolder,      // the holder is shown and sized before its children come
    ShownWithTheirHolder,       // the holder is sized, then shown with them
    UncoveredByTheHolderSize,   // the holder is shown without a size, sized afterwards
    ShownThenUncovered,         // hidden and without a size; shown, then sized (a dialog bar)
};

struct ShowCase
{
    const char* name;
    EShow how;
};

const ShowCase kShowCases[] = {
    {"CreatedInAShownHolder", EShow::CreatedInAShownHolder},
    {"ShownWithTheirHolder", EShow::ShownWithTheirHolder},
    {"UncoveredByTheHolderSize", EShow::UncoveredByTheHolderSize},
    {"ShownThenUncovered", EShow::ShownThenUncovered},
};

class FirstPaint : public testing::TestWithParam<ShowCase>
{
protected:
    void TearDown() override
    {
        if (m_top != nullptr)
            DestroyWindow(m_top);
        FillColors().clear();
    }

    // Messages and Qt's events until both are done, as the program's loop runs them: Qt's
    // own updates of a widget shown inside a holder of no size happen before the holder's
    // layout gives it one.
    static void Settle()
    {
        for (int round = 0; round < 3; ++round) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            QCoreApplication::processEvents();
        }
    }

    HWND Fill(HWND parent, int x, int y, int w, int h, DWORD style, COLORREF color)
    {
        HWND hwnd = CreateWindowEx(0, FillWindowClass(), "", style, x, y, w, h, parent, nullptr,
                                   nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr);
        FillColors()[hwnd] = color;
        return hwnd;
    }

    // The screen's pixels of the top-level window.
    QImage Screen() const
    {
        QWidget* widget = WidgetFromHandle(m_top);
        return widget->screen()->grabWindow(widget->winId()).toImage();
    }

    // A point of a window's client area in the top-level window's client (= widget) pixels.
    POINT InTop(HWND hwnd, POINT p) const
    {
        MapWindowPoints(hwnd, m_top, &p, 1);
        return p;
    }

    COLORREF CentreOnScreen(const QImage& screen, HWND hwnd) const
    {
        RECT r{};
        GetClientRect(hwnd, &r);
        const POINT p = InTop(hwnd, POINT{r.right / 2, r.bottom / 2});
        return Gdi::ToColorRef(screen.pixel(p.x, p.y));
    }

    // Dark pixels in the combo box's item area: its text, as the screen shows it.
    int InkOnScreen(const QImage& screen, HWND combo) const
    {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (!GetComboBoxInfo(combo, &info))
            return -1;
        const POINT from = InTop(combo, POINT{info.rcItem.left, info.rcItem.top});
        const POINT to = InTop(combo, POINT{info.rcItem.right, info.rcItem.bottom});
        int ink = 0;
        for (int y = from.y; y < to.y; ++y)
            for (int x = from.x; x < to.x; ++x)
                if (qGray(screen.pixel(x, y)) < 96)
                    ++ink;
        return ink;
    }

    CVirtualClock m_clock{1000};
    CClockScope m_scope{&m_clock};
    HWND m_top = nullptr;
};

// The holder, like a dialog bar, lacks WS_CLIPCHILDREN; the child has it, so the window
// system does not invalidate the grandchild along with it.
TEST_P(FirstPaint, ChildrenShowOnTheScreenWithoutInput)
{
    const EShow how = GetParam().how;
    m_top = Fill(nullptr, 0, 0, 320, 120, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, kTopColor);
    Settle();
    const bool sizedFirst =
        how == EShow::CreatedInAShownHolder || how == EShow::ShownWithTheirHolder;
    const bool shownFirst =
        how == EShow::CreatedInAShownHolder || how == EShow::UncoveredByTheHolderSize;
    const int holderWidth = sizedFirst ? 300 : 0;
    const int holderHeight = sizedFirst ? 100 : 0;
    HWND holder = Fill(m_top, 10, 10, holderWidth, holderHeight,
                       WS_CHILD | WS_CLIPSIBLINGS | (shownFirst ? WS_VISIBLE : 0), kHolderColor);
    HWND child = Fill(holder, 10, 10, 100, 60, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                      kChildColor);
    Fill(child, 5, 5, 30, 20, WS_CHILD | WS_VISIBLE, kGrandchildColor);
    HWND combo = CreateWindowEx(0, "ComboBox", nullptr,
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 130, 10,
                                150, 120, holder, nullptr, nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    for (const char* text : {"Fifteen minutes", "One hour"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    Settle();
    if (!shownFirst) {
        ShowWindow(holder, SW_SHOWNOACTIVATE);
        Settle();
    }
    if (!sizedFirst) {
        SetWindowPos(holder, nullptr, 0, 0, 300, 100,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Settle();
    }

    const QImage screen = Screen();
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(CentreOnScreen(screen, holder), kHolderColor);
    EXPECT_EQ(CentreOnScreen(screen, child), kChildColor);
    EXPECT_EQ(CentreOnScreen(screen, GetWindow(child, GW_CHILD)), kGrandchildColor);
    // "One hour" in black on the field's white.
    EXPECT_GT(InkOnScreen(screen, combo), 20);
}

INSTANTIATE_TEST_SUITE_P(Ways, FirstPaint, testing::ValuesIn(kShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
