#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/MessageRecorder.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

using case_print::PrintTo;

// The offscreen platform grants the states a window manager would: maximised, it gives the
// window the screen's available area less the 2-pixel frame it pretends to draw; restored, the
// rectangle the window had. Nothing there is a window manager, so the tests that want the
// desktop asked say there is one.
class TopLevelState : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* cls = CMessageRecorder::RegisterClass("StateTopWnd", 0);
        m_hwnd = CreateWindowEx(0, cls, "Frame", WS_OVERLAPPEDWINDOW, 50, 60, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(m_hwnd, nullptr);
        m_rec.Name(m_hwnd, "frame");
        m_rec.Watch({WM_SIZE});
    }
    void TearDown() override
    {
        DestroyWindow(m_hwnd);
        AfxSetWindowManagerPresent(std::nullopt);
    }

    QWidget* Widget() const { return WidgetFromHandle(m_hwnd); }
    CRect Rect() const
    {
        RECT r{};
        GetWindowRect(m_hwnd, &r);
        return r;
    }
    // Where the desktop has the window.
    CRect Granted() const
    {
        const QRect g = Widget()->geometry();
        return CRect(g.x(), g.y(), g.x() + g.width(), g.y() + g.height());
    }
    // The desktop's answers arrive as Qt events.
    static void Settle() { QCoreApplication::processEvents(); }
    std::vector<WPARAM> SizeTypes() const
    {
        std::vector<WPARAM> types;
        for (const CRecordedMsg& m : m_rec.Messages("frame"))
            types.push_back(m.wParam);
        return types;
    }
    LPARAM LastSize() const
    {
        const std::vector<CRecordedMsg> sizes = m_rec.Messages("frame");
        return sizes.empty() ? 0 : sizes.back().lParam;
    }
    WINDOWPLACEMENT Placement() const
    {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        GetWindowPlacement(m_hwnd, &wp);
        return wp;
    }

    const CRect m_normal{50, 60, 350, 260};
    CMessageRecorder m_rec;
    HWND m_hwnd = nullptr;
};

// Offscreen, as on a bare X server, nothing manages windows: maximising covers the work area
// here and the desktop is not asked.
TEST_F(TopLevelState, WithoutWindowManagerMaximisingCoversTheWorkArea)
{
    EXPECT_FALSE(AfxHasWindowManager());
    ShowWindow(m_hwnd, SW_SHOWMAXIMIZED);
    Settle();
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(Rect(), CRect(work));
    EXPECT_TRUE(IsZoomed(m_hwnd));
    EXPECT_EQ(Widget()->windowState() & ~Qt::WindowActive, Qt::WindowNoState);
}

struct AskCase
{
    const char* name;
    int before;                   // SW_ command that sets the state first, 0 for none
    int command;
    Qt::WindowStates asked;       // what the desktop is asked for
    bool zoomed;
    bool iconic;
    WPARAM sizeType;              // of the last WM_SIZE
    UINT showCmd;                 // of GetWindowPlacement
    bool normalRect;              // the window is back at its normal rectangle
};

// A window minimised from maximised is restored maximised by the desktop, as by Windows; one
// restored by the program comes back to its normal rectangle.
const AskCase kAskCases[] = {
    {"Maximise", 0, SW_SHOWMAXIMIZED, Qt::WindowMaximized, true, false, SIZE_MAXIMIZED,
     SW_SHOWMAXIMIZED, false},
    {"Minimise", 0, SW_MINIMIZE, Qt::WindowMinimized, false, true, SIZE_MINIMIZED,
     SW_SHOWMINIMIZED, true},
    {"MinimiseMaximised", SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED,
     Qt::WindowMinimized | Qt::WindowMaximized, false, true, SIZE_MINIMIZED, SW_SHOWMINIMIZED,
     false},
    {"RestoreMaximised", SW_SHOWMAXIMIZED, SW_RESTORE, Qt::WindowNoState, false, false,
     SIZE_RESTORED, SW_SHOWNORMAL, true},
    {"RestoreMinimised", SW_MINIMIZE, SW_SHOWNORMAL, Qt::WindowNoState, false, false,
     SIZE_RESTORED, SW_SHOWNORMAL, true},
};

class ShowWindowUnderWindowManager : public TopLevelState,
                                     public testing::WithParamInterface<AskCase>
{};

TEST_P(ShowWindowUnderWindowManager, AsksTheDesktopAndFollowsWhatItGrants)
{
    const AskCase& c = GetParam();
    AfxSetWindowManagerPresent(true);
    if (c.before != 0) {
        ShowWindow(m_hwnd, c.before);
        Settle();
    }
    m_rec.Clear();
    ShowWindow(m_hwnd, c.command);
    Settle();
    EXPECT_EQ(Widget()->windowState() & ~Qt::WindowActive, c.asked);
    EXPECT_EQ(IsZoomed(m_hwnd) != FALSE, c.zoomed);
    EXPECT_EQ(IsIconic(m_hwnd) != FALSE, c.iconic);
    // The rectangle is the desktop's, not one the window system chose itself (maximised over
    // the work area it would lie 2 pixels off the desktop's frame).
    EXPECT_EQ(Rect(), Granted());
    if (c.normalRect)
        EXPECT_EQ(Rect(), m_normal);
    else
        EXPECT_NE(Rect(), m_normal);
    ASSERT_FALSE(SizeTypes().empty());
    EXPECT_EQ(SizeTypes().back(), c.sizeType);
    EXPECT_EQ(LastSize(), MAKELPARAM(Granted().Width(), Granted().Height()));
    const WINDOWPLACEMENT wp = Placement();
    EXPECT_EQ(wp.showCmd, c.showCmd);
    EXPECT_EQ(CRect(wp.rcNormalPosition), m_normal);
}

INSTANTIATE_TEST_SUITE_P(Commands, ShowWindowUnderWindowManager, testing::ValuesIn(kAskCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DesktopCase
{
    const char* name;
    Qt::WindowStates state;
    bool zoomed;
    bool iconic;
    WPARAM sizeType;
    UINT showCmd;
};

// Full screen counts as maximised: the window covers the screen and restores the same way.
const DesktopCase kDesktopCases[] = {
    {"Maximised", Qt::WindowMaximized, true, false, SIZE_MAXIMIZED, SW_SHOWMAXIMIZED},
    {"FullScreen", Qt::WindowFullScreen, true, false, SIZE_MAXIMIZED, SW_SHOWMAXIMIZED},
    {"Minimised", Qt::WindowMinimized, false, true, SIZE_MINIMIZED, SW_SHOWMINIMIZED},
};

class DesktopChangesTheState : public TopLevelState,
                               public testing::WithParamInterface<DesktopCase>
{};

// The user maximises, minimises or restores from the window manager's title bar: the window
// system hears it from Qt, the program through WM_SIZE, and the state reads back as granted.
TEST_P(DesktopChangesTheState, WindowSystemFollows)
{
    const DesktopCase& c = GetParam();
    ShowWindow(m_hwnd, SW_SHOWNORMAL);
    Settle();
    m_rec.Clear();
    Widget()->setWindowState(c.state);
    Settle();
    EXPECT_EQ(IsZoomed(m_hwnd) != FALSE, c.zoomed);
    EXPECT_EQ(IsIconic(m_hwnd) != FALSE, c.iconic);
    EXPECT_EQ(Rect(), Granted());
    ASSERT_FALSE(SizeTypes().empty());
    EXPECT_EQ(SizeTypes().front(), c.sizeType);
    EXPECT_EQ(SizeTypes().back(), c.sizeType);
    WINDOWPLACEMENT wp = Placement();
    EXPECT_EQ(wp.showCmd, c.showCmd);
    EXPECT_EQ(CRect(wp.rcNormalPosition), m_normal);

    m_rec.Clear();
    Widget()->setWindowState(Qt::WindowNoState);
    Settle();
    EXPECT_FALSE(IsZoomed(m_hwnd));
    EXPECT_FALSE(IsIconic(m_hwnd));
    EXPECT_EQ(Rect(), m_normal);
    ASSERT_FALSE(SizeTypes().empty());
    EXPECT_EQ(SizeTypes().back(), static_cast<WPARAM>(SIZE_RESTORED));
    wp = Placement();
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(CRect(wp.rcNormalPosition), m_normal);
}

INSTANTIATE_TEST_SUITE_P(States, DesktopChangesTheState, testing::ValuesIn(kDesktopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Qt reports activation through the same event; that alone leaves a state the window system
// emulates (no window manager) as it is.
TEST_F(TopLevelState, ActivationAloneKeepsAnEmulatedState)
{
    ShowWindow(m_hwnd, SW_SHOWMAXIMIZED);
    const CRect maximised = Rect();
    m_rec.Clear();
    Widget()->setWindowState(Widget()->windowState() | Qt::WindowActive);
    Settle();
    EXPECT_TRUE(IsZoomed(m_hwnd));
    EXPECT_EQ(Rect(), maximised);
    EXPECT_TRUE(SizeTypes().empty());
}

// An MDI child is maximised inside its client by the window system, window manager or not.
TEST_F(TopLevelState, ChildMaximisedInItsParentAlsoUnderWindowManager)
{
    AfxSetWindowManagerPresent(true);
    const char* cls = CMessageRecorder::RegisterClass("StateChildWnd", 0);
    const HWND child = CreateWindowEx(0, cls, "", WS_CHILD | WS_OVERLAPPEDWINDOW, 10, 10, 100, 80,
                                      m_hwnd, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    ShowWindow(child, SW_MAXIMIZE);
    Settle();
    RECT client{};
    GetClientRect(m_hwnd, &client);
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(CRect(r), CRect(client));
    EXPECT_TRUE(IsZoomed(child));
    EXPECT_EQ(WidgetFromHandle(child)->windowState() & ~Qt::WindowActive, Qt::WindowNoState);
}

// ---- restored rectangles on the screen ----

// Two screens side by side; the primary one has a 40-pixel task bar along its bottom.
const CMonitorDesc kPrimary{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 728}, true};
const CMonitorDesc kRight{RECT{1024, 0, 2048, 768}, RECT{1024, 0, 2048, 768}, false};

struct ClipCase
{
    const char* name;
    RECT stored;
    bool windowManager;
    RECT placed;
};

// Each rectangle goes into the work area of the screen it mostly lies on, moved as little as
// it can, made smaller only where it is larger. Under a window manager the frame it draws
// outside the rectangle must fit too: before the window was ever framed that is taken as
// large as the design's own, 4 pixels of border around and a 19-pixel caption on top.
const ClipCase kClipCases[] = {
    {"InsideStays", {100, 80, 740, 560}, false, {100, 80, 740, 560}},
    {"OffTheRightMovesLeft", {1900, 100, 2300, 400}, false, {1648, 100, 2048, 400}},
    {"AcrossTwoScreensGoesToTheLargerPart", {900, 100, 1300, 400}, false,
     {1024, 100, 1424, 400}},
    {"AboveTheTopMovesDown", {100, -50, 500, 250}, false, {100, 0, 500, 300}},
    {"OverTheTaskBarMovesUp", {100, 600, 500, 800}, false, {100, 528, 500, 728}},
    {"LargerThanTheScreenShrinks", {0, 0, 1600, 1000}, false, {0, 0, 1024, 728}},
    {"OnTheRightScreenStaysThere", {1200, 100, 1600, 400}, false, {1200, 100, 1600, 400}},
    {"FarOffGoesToTheNearestScreen", {5000, 100, 5400, 400}, false, {1648, 100, 2048, 400}},
    {"FrameBelowTheTop", {0, 0, 1600, 1000}, true, {4, 23, 1020, 724}},
    {"FrameInsideStays", {100, 80, 740, 560}, true, {100, 80, 740, 560}},
};

class WorkArea : public TopLevelState
{
protected:
    void SetUp() override
    {
        AfxSetMonitorTable({kPrimary, kRight});
        TopLevelState::SetUp();
    }
    void TearDown() override
    {
        TopLevelState::TearDown();
        AfxSetMonitorTable({});
    }
};

class PlacementOnScreen : public WorkArea, public testing::WithParamInterface<ClipCase> {};

TEST_P(PlacementOnScreen, KeepsTheWindowOnTheWorkArea)
{
    const ClipCase& c = GetParam();
    AfxSetWindowManagerPresent(c.windowManager);
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    wp.showCmd = SW_SHOWNORMAL;
    wp.rcNormalPosition = c.stored;
    ASSERT_TRUE(SetWindowPlacement(m_hwnd, &wp));
    EXPECT_EQ(Rect(), CRect(c.placed));
    EXPECT_EQ(CRect(Placement().rcNormalPosition), CRect(c.placed));
}

INSTANTIATE_TEST_SUITE_P(Rectangles, PlacementOnScreen, testing::ValuesIn(kClipCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A maximised window keeps the rectangle to restore to; that is kept on the screen as well.
TEST_F(WorkArea, MaximisedWindowRestoresOnTheWorkArea)
{
    ShowWindow(m_hwnd, SW_SHOWMAXIMIZED);
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    wp.showCmd = SW_SHOWMAXIMIZED;
    wp.rcNormalPosition = RECT{-300, -200, 200, 100};
    ASSERT_TRUE(SetWindowPlacement(m_hwnd, &wp));
    ShowWindow(m_hwnd, SW_RESTORE);
    EXPECT_EQ(Rect(), CRect(0, 0, 500, 300));
}

// Once the window manager has framed the window, its real frame counts: offscreen 2 pixels
// each side.
TEST_F(WorkArea, FramedWindowLeavesRoomForItsFrame)
{
    AfxSetWindowManagerPresent(true);
    ShowWindow(m_hwnd, SW_SHOWNORMAL);
    Settle();
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    wp.showCmd = SW_SHOWNORMAL;
    wp.rcNormalPosition = RECT{-100, -100, 300, 200};
    ASSERT_TRUE(SetWindowPlacement(m_hwnd, &wp));
    EXPECT_EQ(Rect(), CRect(2, 2, 402, 302));
}

// Child windows are placed in their parent's client area, which no screen bounds.
TEST_F(WorkArea, ChildKeepsItsRectangle)
{
    const char* cls = CMessageRecorder::RegisterClass("StateChildWnd", 0);
    const HWND child = CreateWindowEx(0, cls, "", WS_CHILD | WS_OVERLAPPEDWINDOW, 10, 10, 100, 80,
                                      m_hwnd, nullptr, nullptr, nullptr);
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    wp.showCmd = SW_SHOWNORMAL;
    wp.rcNormalPosition = RECT{-40, -30, 2960, 1970};
    ASSERT_TRUE(SetWindowPlacement(child, &wp));
    WINDOWPLACEMENT out{};
    out.length = sizeof out;
    ASSERT_TRUE(GetWindowPlacement(child, &out));
    EXPECT_EQ(CRect(out.rcNormalPosition), CRect(-40, -30, 2960, 1970));
}

// A child made without WS_VISIBLE inside a parent not shown yet stays hidden when the parent
// is shown, on screen as in its style; its visible sibling shows.
TEST_F(TopLevelState, AHiddenChildStaysHiddenWhenItsParentShows)
{
    const char* cls = CMessageRecorder::RegisterClass("StateChildWnd", 0);
    const HWND hidden = CreateWindowEx(0, cls, "", WS_CHILD, 0, 0, 100, 80, m_hwnd, nullptr,
                                       nullptr, nullptr);
    const HWND shown = CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 80, m_hwnd,
                                      nullptr, nullptr, nullptr);
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(shown, nullptr);
    ShowWindow(m_hwnd, SW_SHOWNORMAL);
    Settle();
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_FALSE(WidgetFromHandle(hidden)->isVisible());
    EXPECT_TRUE(WidgetFromHandle(shown)->isVisible());

    ShowWindow(hidden, SW_SHOW);
    Settle();
    EXPECT_TRUE(WidgetFromHandle(hidden)->isVisible());
}

} // namespace
