#include "platform/ui/window/PaintQt.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <QImage>

#include <map>

// Drawing of a window over the windows it covers on the screen: a parent without
// WS_CLIPCHILDREN over its children, a child without WS_CLIPSIBLINGS over the siblings above it.

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);    // green inverted

// What a window does on WM_PAINT: validate `validate` first (if not empty), then fill `paint`
// (client coordinates) with `color` through the paint DC.
struct CPaintPlan
{
    COLORREF color = kRed;
    RECT validate{0, 0, 0, 0};
    RECT paint{0, 0, 10000, 10000};
};
std::map<HWND, CPaintPlan> g_plans;

LRESULT CALLBACK PlanProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    const CPaintPlan plan = g_plans[hwnd];
    if (plan.validate.right > plan.validate.left)
        ValidateRect(hwnd, &plan.validate);
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(plan.color);
    FillRect(hdc, &plan.paint, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
}

const char* PlanClass()
{
    static const char* name = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &PlanProc;
        wc.lpszClassName = "ClipPlan";    // no class brush: WM_ERASEBKGND leaves pixels alone
        RegisterClass(&wc);
        return "ClipPlan";
    }();
    return name;
}

class Clipping : public testing::Test
{
protected:
    void TearDown() override
    {
        if (m_parent != nullptr)
            DestroyWindow(m_parent);
        g_plans.clear();
    }
    // A 200×200 top-level window and a child at (20,30) of 100×60 client pixels.
    void Make(DWORD parentStyle, DWORD childStyle)
    {
        m_parent = CreateWindowEx(0, PlanClass(), "", WS_POPUP | WS_VISIBLE | parentStyle, 0, 0,
                                  200, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
        m_child = Child(20, 30, 100, 60, childStyle);
        Settle();
    }
    HWND Child(int x, int y, int w, int h, DWORD style)
    {
        HWND child = CreateWindowEx(0, PlanClass(), "", WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                    m_parent, nullptr, nullptr, nullptr);
        EXPECT_NE(child, nullptr);
        return child;
    }
    // Paints everything pending, then gives every window its own colour by a client DC.
    void Settle()
    {
        UpdateWindow(m_parent);
        for (auto& [hwnd, plan] : g_plans)
            plan = CPaintPlan{};
    }
    static void Fill(HWND hwnd, RECT r, COLORREF color)
    {
        HDC hdc = GetDC(hwnd);
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(hdc, &r, brush);
        DeleteObject(brush);
        ReleaseDC(hwnd, hdc);
    }
    QImage Grab() { return WidgetFromHandle(m_parent)->grab().toImage(); }
    static COLORREF At(const QImage& image, int x, int y)
    {
        return Gdi::ToColorRef(image.pixel(x, y));
    }

    CVirtualClock m_clock{1000};
    CClockScope m_scope{&m_clock};
    HWND m_parent = nullptr;
    HWND m_child = nullptr;
};

// The parent paints red everywhere; the child validates its left half without drawing and
// paints blue in the rest. Without WS_CLIPCHILDREN the parent's red shows in the validated
// half; with it the child's own pixels (green) stay there.
TEST_F(Clipping, ValidatedPartOfAChildShowsTheParentOnlyWithoutClipChildren)
{
    struct Case
    {
        DWORD parentStyle;
        COLORREF validatedHalf;
    };
    const Case cases[] = {
        {0, kRed},
        {WS_CLIPCHILDREN, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parentStyle == 0 ? "no WS_CLIPCHILDREN" : "WS_CLIPCHILDREN");
        Make(c.parentStyle, 0);
        Fill(m_child, RECT{0, 0, 100, 60}, kGreen);
        g_plans[m_parent] = CPaintPlan{kRed};
        g_plans[m_child] = CPaintPlan{kBlue, RECT{0, 0, 50, 60}};
        InvalidateRect(m_parent, nullptr, FALSE);
        InvalidateRect(m_child, nullptr, FALSE);
        UpdateWindow(m_parent);

        const QImage screen = Grab();
        EXPECT_EQ(At(screen, 10, 10), kRed);          // parent outside the child
        EXPECT_EQ(At(screen, 20, 30), c.validatedHalf);    // child (0,0)
        EXPECT_EQ(At(screen, 69, 89), c.validatedHalf);    // child (49,59)
        EXPECT_EQ(At(screen, 70, 30), kBlue);         // child (50,0)
        EXPECT_EQ(At(screen, 119, 89), kBlue);        // child (99,59)
        EXPECT_EQ(At(screen, 120, 30), kRed);         // just right of the child
        DestroyWindow(m_parent);
        m_parent = nullptr;
        g_plans.clear();
    }
}

// Outside any paint, a client DC of the parent draws over the child only without
// WS_CLIPCHILDREN, at the right place inside it, and on the screen at once.
TEST_F(Clipping, ClientDcOfParentLandsOnTheChildItCovers)
{
    for (const DWORD style : {DWORD{0}, DWORD{WS_CLIPCHILDREN}}) {
        SCOPED_TRACE(style == 0 ? "no WS_CLIPCHILDREN" : "WS_CLIPCHILDREN");
        Make(style, 0);
        Fill(m_child, RECT{0, 0, 100, 60}, kGreen);
        Fill(m_parent, RECT{10, 40, 40, 50}, kRed);    // child (−10,10) … (20,20)

        const QImage screen = Grab();
        const COLORREF covered = style == 0 ? kRed : kGreen;
        EXPECT_EQ(At(screen, 10, 40), kRed);       // parent only
        EXPECT_EQ(At(screen, 20, 40), covered);    // child (0,10)
        EXPECT_EQ(At(screen, 39, 49), covered);    // child (19,19)
        EXPECT_EQ(At(screen, 40, 49), kGreen);     // child (20,19): past the fill
        EXPECT_EQ(At(screen, 39, 50), kGreen);     // child (19,20): past the fill
        EXPECT_EQ(At(screen, 20, 39), kGreen);     // child (0,9): above the fill
        DestroyWindow(m_parent);
        m_parent = nullptr;
    }
}

// A raster operation with the destination works on the child's own pixels, as on the screen:
// inverting over the child turns its green magenta, whatever the parent's image holds there.
TEST_F(Clipping, DestinationOperationsUseTheCoveredChildsPixels)
{
    Make(0, 0);
    Fill(m_parent, RECT{0, 0, 200, 200}, kRed);    // the parent's image is red under the child
    Fill(m_child, RECT{0, 0, 100, 60}, kGreen);
    HDC hdc = GetDC(m_parent);
    const RECT r{0, 0, 200, 200};
    InvertRect(hdc, &r);
    ReleaseDC(m_parent, hdc);

    const QImage screen = Grab();
    EXPECT_EQ(At(screen, 5, 5), RGB(0, 255, 255));    // red inverted
    EXPECT_EQ(At(screen, 60, 60), kMagenta);          // green inverted
}

// A grandchild inside a bordered child: the parent's drawing reaches it at its place on the
// screen, through a child without WS_CLIPCHILDREN, and the child's border is repainted
// because the parent's invalidation covered it.
TEST_F(Clipping, DrawingReachesGrandchildrenAndCoveredFramesAreRepainted)
{
    Make(0, WS_BORDER);
    HWND grandchild = CreateWindowEx(0, PlanClass(), "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20,
                                     m_child, nullptr, nullptr, nullptr);
    ASSERT_NE(grandchild, nullptr);
    UpdateWindow(m_parent);
    Fill(m_child, RECT{0, 0, 98, 58}, kGreen);
    Fill(grandchild, RECT{0, 0, 20, 20}, kGreen);
    // Grandchild (0,0) is at parent (20+1+10, 30+1+10) = (31,41): one pixel of border.
    Fill(m_parent, RECT{31, 41, 32, 42}, kBlue);
    QImage screen = Grab();
    EXPECT_EQ(At(screen, 31, 41), kBlue);
    EXPECT_EQ(At(screen, 32, 42), kGreen);
    EXPECT_EQ(At(screen, 30, 40), kGreen);    // child's client, beside the grandchild

    // The parent paints red over everything; the child and grandchild paint themselves over
    // it, and the child's frame comes back.
    g_plans[m_parent] = CPaintPlan{kRed};
    g_plans[m_child] = CPaintPlan{kGreen};
    g_plans[grandchild] = CPaintPlan{kBlue};
    InvalidateRect(m_parent, nullptr, FALSE);
    UpdateWindow(m_parent);
    screen = Grab();
    EXPECT_EQ(At(screen, 20, 30), GetSysColor(COLOR_WINDOWFRAME));    // child's border
    EXPECT_EQ(At(screen, 119, 89), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(At(screen, 21, 31), kGreen);
    EXPECT_EQ(At(screen, 31, 41), kBlue);
}

// Two overlapping children, B above A. A's drawing lands on B where they overlap unless A has
// WS_CLIPSIBLINGS; B's drawing never lands on A, which lies below it.
TEST_F(Clipping, SiblingDrawingFollowsClipSiblingsAndZOrder)
{
    for (const DWORD style : {DWORD{0}, DWORD{WS_CLIPSIBLINGS}}) {
        SCOPED_TRACE(style == 0 ? "no WS_CLIPSIBLINGS" : "WS_CLIPSIBLINGS");
        m_parent = CreateWindowEx(0, PlanClass(), "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                  0, 200, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
        HWND a = Child(10, 10, 100, 100, style);
        HWND b = Child(60, 60, 100, 100, style);
        SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        Settle();
        Fill(a, RECT{0, 0, 100, 100}, kGreen);
        Fill(b, RECT{0, 0, 100, 100}, kBlue);
        QImage screen = Grab();
        ASSERT_EQ(At(screen, 80, 80), kBlue);    // B is on top

        Fill(a, RECT{0, 0, 100, 100}, kRed);
        screen = Grab();
        EXPECT_EQ(At(screen, 20, 20), kRed);                            // A alone
        EXPECT_EQ(At(screen, 80, 80), style == 0 ? kRed : kBlue);       // overlap, B (20,20)
        EXPECT_EQ(At(screen, 109, 109), style == 0 ? kRed : kBlue);     // B (49,49)
        EXPECT_EQ(At(screen, 110, 110), kBlue);                         // B only

        Fill(b, RECT{0, 0, 100, 100}, kBlue);
        Fill(a, RECT{0, 0, 100, 100}, kGreen);
        Fill(b, RECT{0, 0, 100, 100}, kMagenta);
        screen = Grab();
        EXPECT_EQ(At(screen, 80, 80), kMagenta);
        // A's image under B kept its own green: B's drawing did not land on it.
        HDC hdc = GetDC(a);
        EXPECT_EQ(GetPixel(hdc, 70, 70), kGreen);
        ReleaseDC(a, hdc);
        DestroyWindow(m_parent);
        m_parent = nullptr;
        g_plans.clear();
    }
}

// Hidden windows take no drawing and hide nothing: a parent's or a sibling's drawing still
// lands on the shown window behind a hidden one in the Z order.
TEST_F(Clipping, HiddenWindowsAboveLeaveTheShownOnesSharingTheDrawing)
{
    Make(0, 0);
    HWND hidden = CreateWindowEx(0, PlanClass(), "", WS_CHILD, 0, 0, 200, 200, m_parent,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(hidden, nullptr);
    SetWindowPos(hidden, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HWND below = Child(100, 70, 60, 60, 0);    // under the child's (80,40) … (100,60)
    SetWindowPos(below, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Settle();
    Fill(m_child, RECT{0, 0, 100, 60}, kGreen);

    Fill(m_parent, RECT{10, 40, 40, 50}, kRed);    // over the child at (0,10) … (20,20)
    EXPECT_EQ(At(Grab(), 20, 40), kRed);
    // The window below draws over the child above it, in the child's own image: neither
    // clips its siblings.
    auto childPixel = [this] {
        HDC hdc = GetDC(m_child);
        const COLORREF pixel = GetPixel(hdc, 90, 50);    // over the window below
        ReleaseDC(m_child, hdc);
        return pixel;
    };
    EXPECT_EQ(childPixel(), kGreen);
    Fill(below, RECT{0, 0, 60, 60}, kMagenta);
    EXPECT_EQ(childPixel(), kMagenta);
}

} // namespace
