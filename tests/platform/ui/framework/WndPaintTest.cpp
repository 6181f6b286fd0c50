/*
 * Checks painting by reading results back: pixels from a grab of the window's widget, from a
 * window DC or from a memory bitmap, and update regions from the window itself. The window tests
 * share a fixture that creates windows of one plain class, destroys them afterwards and installs a
 * virtual clock, so caret blinking does not wait on real time. The drawing tests use a small white
 * memory canvas, draw with brushes, pens or text and compare single pixels or counts. The last
 * tests query device capabilities and nearest colours.
 */
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/PaintQt.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Windows of a plain class whose WM_PAINT counts and validates through BeginPaint.
int g_paints = 0;

// The paint message is counted and still passed on, because the default procedure is what
// validates the window. If it stopped here, the update region would stay and the window would go
// on asking to be painted.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT)
        ++g_paints;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The static initialiser registers the class on the first call and later calls just return the
// name, so any number of windows can be made without registering the name twice.
const char* PlainClass()
{
    static const char* name = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &PlainProc;
        // A system colour index stands in for a brush handle here; by convention one is added so
        // that index 0 does not look like a null brush. The frame tests rely on this background
        // when they expect white inside the frame.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "PlainPaint";
        RegisterClass(&wc);
        return "PlainPaint";
    }();
    return name;
}

class WndPainting : public testing::Test
{
protected:
    // Takes edges and turns them into the position and size CreateWindowEx wants: {50, 20, 150,
    // 80} becomes 100 × 60 at (50, 20). The handle is remembered, so a test may return early
    // without destroying its windows.
    HWND Make(DWORD style, DWORD exStyle = 0, HWND parent = nullptr, RECT r = {0, 0, 200, 100})
    {
        HWND hwnd = CreateWindowEx(exStyle, PlainClass(), "", style, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, parent, nullptr, nullptr,
                                   nullptr);
        EXPECT_NE(hwnd, nullptr);
        m_windows.push_back(hwnd);
        return hwnd;
    }
    void TearDown() override
    {
        // Newest first, so children go before the parents made ahead of them. The IsWindow check
        // passes over windows that a test has already destroyed.
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
            if (IsWindow(*it))
                DestroyWindow(*it);
    }
    static QImage Grab(HWND hwnd) { return WidgetFromHandle(hwnd)->grab().toImage(); }
    static COLORREF At(const QImage& image, int x, int y)
    {
        // Qt keeps red in the higher byte and blue in the lowest, a COLORREF the other way round,
        // so the values must be converted before they can be compared.
        return Gdi::ToColorRef(image.pixel(x, y));
    }

    // Declared before the scope that takes its address. Members are destroyed in reverse order, so
    // the clock outlives the scope.
    CVirtualClock m_clock{1000};
    CClockScope m_scope{&m_clock};
    std::vector<HWND> m_windows;
};

TEST_F(WndPainting, ClientDcFromTheWindowObjectDrawsIntoTheImage)
{
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE);
    // Settles the first paint; one still pending could erase the square drawn through the DC
    // below.
    UpdateWindow(hwnd);
    CWnd* wnd = CWnd::FromHandle(hwnd);
    CDC* dc = wnd->GetDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(WindowFromDC(dc->m_hDC), hwnd);
    dc->FillSolidRect(5, 5, 10, 10, kRed);
    EXPECT_EQ(wnd->ReleaseDC(dc), 1);
    // The square covers 5 to 14 in both directions, so (8, 8) lies well inside it.
    EXPECT_EQ(At(Grab(hwnd), 8, 8), kRed);

    // A memory DC belongs to no window.
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    EXPECT_EQ(WindowFromDC(memory.m_hDC), nullptr);
    EXPECT_EQ(memory.GetWindow(), nullptr);
}

TEST_F(WndPainting, RedrawWindowPaintsNowAndSetRedrawDropsUpdates)
{
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE);
    CWnd* wnd = CWnd::FromHandle(hwnd);
    wnd->UpdateWindow();
    // Reset after the first paint, so that just the paint caused by RedrawWindow is counted.
    g_paints = 0;
    wnd->RedrawWindow();
    EXPECT_EQ(g_paints, 1) << "RDW_UPDATENOW paints before returning";

    wnd->SetRedraw(FALSE);
    wnd->Invalidate();
    CRgn rgn;
    // GetUpdateRgn writes into a region that must already exist, hence the empty one.
    rgn.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(wnd->GetUpdateRgn(&rgn), NULLREGION);
    // Turning redraw back on does not revive the dropped Invalidate. Had it been kept, the box
    // read below would be the whole client area and not the small rectangle.
    wnd->SetRedraw(TRUE);
    const RECT part{10, 20, 30, 40};
    wnd->InvalidateRect(&part);
    EXPECT_EQ(wnd->GetUpdateRgn(&rgn), SIMPLEREGION);
    CRect box;
    rgn.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(10, 20, 30, 40));
}

// An invalid area of a parent without WS_CLIPCHILDREN is invalid in the children it covers,
// in their client coordinates; with it, or with RDW_NOCHILDREN, the children keep none.
struct ChildCase
{
    const char* name;
    DWORD parentStyle;
    bool viaRedrawNoChildren;
    bool childInvalid;
};

const ChildCase kChildren[] = {
    {"WithoutClipChildren", 0, false, true},
    {"WithClipChildren", WS_CLIPCHILDREN, false, false},
    {"RedrawWithNoChildren", 0, true, false},
};

TEST_F(WndPainting, ParentInvalidationReachesChildrenUnlessClipped)
{
    for (const ChildCase& c : kChildren) {
        SCOPED_TRACE(c.name);
        HWND parent = Make(WS_POPUP | WS_VISIBLE | c.parentStyle);
        HWND child = Make(WS_CHILD | WS_VISIBLE, 0, parent, RECT{50, 20, 150, 80});
        // Settles the first paints, so an update region found in the child comes from the
        // invalidation under test.
        UpdateWindow(parent);
        const RECT r{0, 0, 60, 30};    // covers the child's client (0,0)-(10,10)
        if (c.viaRedrawNoChildren)
            RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
        else
            InvalidateRect(parent, &r, TRUE);
        RECT update{};
        EXPECT_EQ(GetUpdateRect(child, &update, FALSE) != FALSE, c.childInvalid);
        if (c.childInvalid) {
            // In parent coordinates the overlap is (50, 20)-(60, 30); less the child's corner at
            // (50, 20), that is (0, 0)-(10, 10).
            EXPECT_EQ(CRect(update), CRect(0, 0, 10, 10));
        }
        // The child ends with its parent, and the next case makes a fresh pair. Both old handles
        // stay in m_windows until TearDown skips them.
        DestroyWindow(parent);
    }
}

// Frames drawn by the platform, read back through a window DC: classic edges are two pixels,
// raised = light then highlight at the top left, sunken = shadow then dark shadow.
struct FrameCase
{
    const char* name;
    DWORD style;
    DWORD exStyle;
    std::vector<std::pair<int, COLORREF>> diagonal;    // (i, colour at (i, i))
};

// The last pair of each row lies just inside the frame and must show the class background. That
// pins the frame's width as well as its colours: 1 pixel for the border, 2 for the client edge, 4
// for the thick frame.
const FrameCase kFrames[] = {
    {"Border", WS_BORDER, 0, {{0, GetSysColor(COLOR_WINDOWFRAME)}, {1, kWhite}}},
    {"ClientEdge", 0, WS_EX_CLIENTEDGE,
     {{0, GetSysColor(COLOR_3DSHADOW)}, {1, GetSysColor(COLOR_3DDKSHADOW)}, {2, kWhite}}},
    {"ThickFrame", WS_THICKFRAME, 0,
     {{0, GetSysColor(COLOR_3DLIGHT)}, {1, GetSysColor(COLOR_3DHIGHLIGHT)},
      {2, GetSysColor(COLOR_ACTIVEBORDER)}, {3, GetSysColor(COLOR_ACTIVEBORDER)}, {4, kWhite}}},
};

TEST_F(WndPainting, NonClientFramesAreDrawnByThePlatform)
{
    for (const FrameCase& c : kFrames) {
        SCOPED_TRACE(c.name);
        HWND hwnd = Make(WS_POPUP | WS_VISIBLE | c.style, c.exStyle);
        UpdateWindow(hwnd);
        // A window DC has its origin at the window's outer corner, so (0, 0) is the outermost
        // frame pixel; a client DC would begin inside the frame.
        CWindowDC dc(CWnd::FromHandle(hwnd));
        for (const auto& [i, colour] : c.diagonal)
            EXPECT_EQ(dc.GetPixel(i, i), colour) << "at " << i;
    }
}

TEST_F(WndPainting, CaretBlinksOnTheClockAndCanBeSteady)
{
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE);
    UpdateWindow(hwnd);
    CWnd* wnd = CWnd::FromHandle(hwnd);
    wnd->CreateSolidCaret(2, 10);
    CWnd::SetCaretPos(CPoint(20, 20));
    wnd->ShowCaret();
    // The steps below are whole blink periods of the virtual clock. The sampled point (20, 21) is
    // inside the caret, which is 2 wide and 10 high from (20, 20).
    const UINT period = GetCaretBlinkTime();
    EXPECT_EQ(At(Grab(hwnd), 20, 21), kBlack) << "on for the first period";
    m_clock.Advance(period);
    EXPECT_EQ(At(Grab(hwnd), 20, 21), kWhite) << "off for the second";
    m_clock.Advance(period);
    EXPECT_EQ(At(Grab(hwnd), 20, 21), kBlack);
    // This step takes the caret into an off phase. Seeing it black after the move therefore shows
    // that moving restarts the blink, not that the phase happened to be on.
    m_clock.Advance(period);
    CWnd::SetCaretPos(CPoint(30, 20));
    EXPECT_EQ(At(Grab(hwnd), 30, 21), kBlack) << "a move shows it at once";

    AfxEnableCaretBlink(FALSE);
    // With blinking still enabled, one more period would have turned the caret off.
    m_clock.Advance(period);
    EXPECT_EQ(At(Grab(hwnd), 30, 21), kBlack) << "steady";
    // The switch names no window, so it is turned back on to keep later tests from inheriting a
    // steady caret.
    AfxEnableCaretBlink(TRUE);
    EXPECT_EQ(CWnd::GetCaretPos(), CPoint(30, 20));
    DestroyCaret();
}

// A memory canvas of its own, filled white.
struct CCanvas
{
    explicit CCanvas(int w = 32, int h = 32)
    {
        // A new memory DC holds a 1 × 1 monochrome bitmap. A 32-bit one has to be selected before
        // colours can be drawn and read back, and the old one is kept for the destructor.
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, kWhite);
    }
    // Runs before the members are destroyed. A bitmap cannot be deleted while it is selected into
    // a DC, and the bitmap member goes before the DC.
    ~CCanvas() { dc.SelectObject(old); }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

// A hatch is one line in every 8 pixels (both for a cross). Over 16 × 16 the hatch colour
// covers 2 rows (horizontal), 2 columns (vertical) or 2 rows + 2 columns − 4 crossings.
struct HatchCase { const char* name; int hatch; int opaqueCount; };

const HatchCase kHatches[] = {
    {"Horizontal", HS_HORIZONTAL, 32},
    {"Vertical", HS_VERTICAL, 32},
    {"Cross", HS_CROSS, 60},
};

TEST(HatchBrush, LinesTakeTheBrushColourGapsTheBackground)
{
    for (const HatchCase& c : kHatches) {
        for (const int mode : {OPAQUE, TRANSPARENT}) {
            SCOPED_TRACE(std::string(c.name) + (mode == OPAQUE ? " opaque" : " transparent"));
            CCanvas canvas;
            // Three distinct colours show where a pixel came from: red is the brush, green the
            // DC's background colour, blue what was there before the fill.
            canvas.dc.FillSolidRect(0, 0, 32, 32, RGB(0, 0, 255));
            canvas.dc.SetBkColor(RGB(0, 255, 0));
            canvas.dc.SetBkMode(mode);
            CBrush brush(c.hatch, kRed);
            canvas.dc.FillRect(CRect(0, 0, 16, 16), &brush);
            int red = 0, gap = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const COLORREF p = canvas.dc.GetPixel(x, y);
                    red += p == kRed;
                    gap += p == (mode == OPAQUE ? RGB(0, 255, 0) : RGB(0, 0, 255));
                }
            EXPECT_EQ(red, c.opaqueCount);
            // Together the two counts cover all 256 pixels, so a pixel of another colour makes one
            // of them fall short. A cross has 60 red pixels and must leave 196 gaps.
            EXPECT_EQ(gap, 256 - c.opaqueCount);
        }
    }
}

// A geometric pen 4 wide from (10, 10) to (20, 10): a square cap reaches half the width
// (2 pixels) past each end, a flat one stops at the ends.
TEST(GeometricPen, SquareCapsExtendHalfTheWidth)
{
    struct Row { const char* name; DWORD cap; std::vector<std::pair<int, COLORREF>> alongY10; };
    // With the square cap the line covers x from 10 − 2 = 8 up to, but not including, 20 + 2 = 22.
    // The flat row samples 19 and 21 and makes no claim about the end point 20.
    const Row rows[] = {
        {"Square", PS_ENDCAP_SQUARE, {{7, kWhite}, {8, kRed}, {21, kRed}, {22, kWhite}}},
        {"Flat", PS_ENDCAP_FLAT, {{9, kWhite}, {10, kRed}, {19, kRed}, {21, kWhite}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CCanvas canvas;
        const LOGBRUSH lb{BS_SOLID, kRed, 0};
        CPen pen;
        // Attach hands the raw handle to the CPen, which deletes it. The old pen is selected back
        // below because the pen is destroyed before the canvas.
        pen.Attach(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | r.cap, 4, &lb, 0, nullptr));
        CPen* old = canvas.dc.SelectObject(&pen);
        canvas.dc.MoveTo(10, 10);
        canvas.dc.LineTo(20, 10);
        canvas.dc.SelectObject(old);
        for (const auto& [x, colour] : r.alongY10)
            EXPECT_EQ(canvas.dc.GetPixel(x, 10), colour) << "x " << x;
    }
}

// A one-pixel styled pen from (0, 5) to (40, 5) over blue: dashes take the pen colour, gaps the
// background colour in OPAQUE mode and stay blue in TRANSPARENT mode. Pixels picked in the
// first dash, the first gap and the next dash of each pattern (on/off runs: dash 18/6, dot
// 3/3, dash-dot 9/6/3/6, dash-dot-dot 9/3/3/3/3/3); x = 40 is the excluded end point.
struct StyledPenCase { const char* name; int style; std::vector<int> on, off; };

// The sampled x values sit at run edges. Dash-dot, for example, is on for 0-8, off for 9-14, on
// for 15-17 and off for 18-23, so a run one pixel too long or too short is caught at several of
// these edges.
const StyledPenCase kStyledPens[] = {
    {"Dash", PS_DASH, {0, 17, 24}, {18, 23}},
    {"Dot", PS_DOT, {0, 2, 6}, {3, 5}},
    {"DashDot", PS_DASHDOT, {8, 15, 17}, {9, 14, 18}},
    {"DashDotDot", PS_DASHDOTDOT, {8, 12, 18}, {9, 11, 15, 21}},
};

TEST(CosmeticPen, StyledGapsTakeTheBackgroundOnlyWhenOpaque)
{
    constexpr COLORREF kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);
    for (const StyledPenCase& c : kStyledPens) {
        for (const int mode : {OPAQUE, TRANSPARENT}) {
            SCOPED_TRACE(std::string(c.name) + (mode == OPAQUE ? " opaque" : " transparent"));
            CCanvas canvas(48, 12);
            canvas.dc.FillSolidRect(0, 0, 48, 12, kBlue);
            canvas.dc.SetBkColor(kGreen);
            canvas.dc.SetBkMode(mode);
            CPen pen(c.style, 1, kRed);
            CPen* old = canvas.dc.SelectObject(&pen);
            canvas.dc.MoveTo(0, 5);
            canvas.dc.LineTo(40, 5);
            canvas.dc.SelectObject(old);
            for (const int x : c.on)
                EXPECT_EQ(canvas.dc.GetPixel(x, 5), kRed) << "x " << x;
            for (const int x : c.off)
                EXPECT_EQ(canvas.dc.GetPixel(x, 5), mode == OPAQUE ? kGreen : kBlue) << "x " << x;
            // The canvas is wider than the line, so x = 40 lies on it and must still show the blue
            // fill in both modes.
            EXPECT_EQ(canvas.dc.GetPixel(40, 5), kBlue) << "end point";
            EXPECT_EQ(canvas.dc.GetPixel(10, 4), kBlue) << "gaps fill the line only";
        }
    }
}

// With DT_NOCLIP a too-long line overflows its rectangle; DT_END_ELLIPSIS shortens it to fit.
TEST(DrawTextEllipsis, EndEllipsisKeepsTheLineInsideTheRectangle)
{
    // Counts pixels that are not white from x = 60, the rectangle's right edge, to the canvas
    // edge. DT_NOCLIP is set for both calls, so a count of 0 means the text was shortened and not
    // cut off by clipping.
    auto inkRightOf = [](UINT format) {
        CCanvas canvas(300, 30);
        CRect r(0, 0, 60, 20);
        canvas.dc.DrawText(CString("A line of text much longer than sixty pixels"), &r,
                           format | DT_SINGLELINE | DT_NOCLIP);
        int ink = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 60; x < 300; ++x)
                ink += canvas.dc.GetPixel(x, y) != kWhite;
        return ink;
    };
    // Shows that the text really is too long in this font; without it the ellipsis check could
    // pass on a line that fits anyway.
    EXPECT_GT(inkRightOf(0), 0);
    EXPECT_EQ(inkRightOf(DT_END_ELLIPSIS), 0);
}

TEST(DeviceCaps, ScreenAndAPrinterLikeDeviceOfTheTestsOwn)
{
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
    // The screen's size in pixels is the one the metrics give.
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GT(GetDeviceCaps(screen, HORZRES), 0);
    ReleaseDC(nullptr, screen);

    // A 600 dpi page of 4,800 × 6,600 dots (8 × 11 inches).
    CDC printer;
    printer.Attach(CreateDeviceDC(4800, 6600, 600, 600, TRUE));
    // No print job is started here, so the flag is set by hand for IsPrinting to report.
    printer.m_bPrinting = TRUE;
    EXPECT_EQ(printer.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(printer.GetDeviceCaps(HORZRES), 4800);
    EXPECT_EQ(printer.GetDeviceCaps(VERTRES), 6600);
    EXPECT_EQ(printer.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_TRUE(printer.IsPrinting());
    EXPECT_EQ(WindowFromDC(printer.m_hDC), nullptr);
}

TEST(NearestColor, MonochromeTargetsGiveBlackOrWhite)
{
    CDC mono;
    mono.CreateCompatibleDC(nullptr);    // starts with its 1 × 1 monochrome bitmap
    // One light and one dark grey are pinned; where between 40 and 200 the result changes is left
    // open.
    EXPECT_EQ(mono.GetNearestColor(RGB(200, 200, 200)), kWhite);
    EXPECT_EQ(mono.GetNearestColor(RGB(40, 40, 40)), kBlack);
    CCanvas colour;
    EXPECT_EQ(colour.dc.GetNearestColor(RGB(12, 34, 56)), RGB(12, 34, 56));
}

} // namespace
