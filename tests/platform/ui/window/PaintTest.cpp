#include "platform/ui/framework/DC.h"
#include "platform/ui/window/PaintQt.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/MessageMap.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PaintSpy.h"
#include "tests/support/VirtualClock.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// A recorded update region as a QRegion, to compare with the expected one.
QRegion RegionOf(const CPaintRegion& rects)
{
    QRegion region;
    for (const RECT& r : rects)
        region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return region;
}

class Painting : public testing::Test
{
protected:
    void SetUp() override
    {
        PaintSpy() = CPaintSpyRecord{};
        m_hwnd = CreateWindowEx(0, PaintSpyClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(m_hwnd, nullptr);
        UpdateWindow(m_hwnd);
        PaintSpy().paints.clear();
    }
    void TearDown() override
    {
        DestroyWindow(m_hwnd);
        PaintSpy() = CPaintSpyRecord{};
    }
    QImage Grab() { return WidgetFromHandle(m_hwnd)->grab().toImage(); }
    static COLORREF At(const QImage& image, int x, int y)
    {
        return Gdi::ToColorRef(image.pixel(x, y));
    }
    void Fill(int l, int t, int r, int b, COLORREF color)
    {
        CClientDC dc(CWnd::FromHandle(m_hwnd));
        dc.FillSolidRect(CRect(l, t, r, b), color);
    }
    COLORREF Pixel(int x, int y)
    {
        CClientDC dc(CWnd::FromHandle(m_hwnd));
        return dc.GetPixel(x, y);
    }

    CVirtualClock m_clock{1000};
    CClockScope m_scope{&m_clock};
    HWND m_hwnd = nullptr;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A memory DC with a 32-bit bitmap of its own, filled white.
struct CMemCanvas
{
    CMemCanvas(int w, int h)
    {
        dc.CreateCompatibleDC(nullptr);
        CClientDC screen(nullptr);
        bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, kWhite);
    }
    CDC dc;
    CBitmap bitmap;
};

TEST(PatternBrush, MonochromePatternUsesTextForZeroAndBackgroundForOneBits)
{
    // Eight rows of 0xAA: the leftmost pixel (most significant bit) is 1, then 0, 1, 0 …
    // Rows are padded to 16 bits.
    const BYTE rows[16] = {0xAA, 0, 0xAA, 0, 0xAA, 0, 0xAA, 0, 0xAA, 0, 0xAA, 0, 0xAA, 0, 0xAA, 0};
    for (const int mode : {OPAQUE, TRANSPARENT}) {
        SCOPED_TRACE(mode == OPAQUE ? "opaque" : "transparent");
        CBitmap pattern;
        ASSERT_TRUE(pattern.CreateBitmap(8, 8, 1, 1, rows));
        CBrush brush;
        ASSERT_TRUE(brush.CreatePatternBrush(&pattern));
        CMemCanvas canvas(16, 8);
        canvas.dc.SetTextColor(kRed);
        canvas.dc.SetBkColor(kWhite);
        canvas.dc.SetBkMode(mode);
        canvas.dc.SetBrushOrg(0, 0);
        canvas.dc.FillRect(CRect(0, 0, 16, 8), &brush);
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(canvas.dc.GetPixel(x, 3), x % 2 == 0 ? kWhite : kRed) << "x " << x;
    }
}

// Operations that XOR or invert: applying each twice restores the picture.
struct TwiceCase
{
    const char* name;
    std::function<void(CDC&)> draw;
};

const TwiceCase kTwice[] = {
    {"InvertRect", [](CDC& dc) { dc.InvertRect(CRect(2, 2, 30, 20)); }},
    {"PatInvert",
     [](CDC& dc) {
         CBrush brush(RGB(0x12, 0x34, 0x56));
         CBrush* old = dc.SelectObject(&brush);
         dc.PatBlt(1, 1, 25, 25, PATINVERT);
         dc.SelectObject(old);
     }},
    {"XorPenLine",
     [](CDC& dc) {
         CPen pen(PS_SOLID, 1, RGB(0x80, 0x40, 0x20));
         CPen* old = dc.SelectObject(&pen);
         const int rop = dc.SetROP2(R2_XORPEN);
         dc.MoveTo(0, 5);
         dc.LineTo(39, 27);
         dc.SetROP2(rop);
         dc.SelectObject(old);
     }},
    {"NotRectangle",
     [](CDC& dc) {
         const int rop = dc.SetROP2(R2_NOT);
         dc.Rectangle(3, 3, 20, 17);
         dc.SetROP2(rop);
     }},
    {"FocusRect", [](CDC& dc) { dc.DrawFocusRect(CRect(4, 4, 33, 21)); }},
};

TEST(RasterOps, DrawingTwiceRestores)
{
    for (const TwiceCase& c : kTwice) {
        SCOPED_TRACE(c.name);
        CMemCanvas canvas(40, 30);
        canvas.dc.FillSolidRect(0, 0, 20, 30, RGB(10, 200, 30));
        const QImage before = *ImageOfDC(canvas.dc);
        c.draw(canvas.dc);
        EXPECT_NE(*ImageOfDC(canvas.dc), before) << "the first pass changes nothing";
        c.draw(canvas.dc);
        EXPECT_EQ(*ImageOfDC(canvas.dc), before);
    }
}

// A focus frame inverts every other pixel of its edges from the top-left corner on; a clip,
// or a frame far larger than the bitmap, keeps exactly the dots that fall inside.
struct FocusCase
{
    const char* name;
    CRect frame;
    CRect clip;    // empty: no clip
    const char* rows[8];    // x: inverted
};

const FocusCase kFocusCases[] = {
    {"Frame", CRect(1, 1, 8, 6), CRect(),
     {"..........", ".x.x.x.x..", "..........", ".x.....x..", "..........", ".x.x.x.x..",
      "..........", ".........."}},
    {"ClippedTopRight", CRect(1, 1, 8, 6), CRect(4, 0, 10, 4),
     {"..........", ".....x.x..", "..........", ".......x..", "..........", "..........",
      "..........", ".........."}},
    {"ClippedLeftSide", CRect(1, 1, 8, 6), CRect(0, 2, 3, 8),
     {"..........", "..........", "..........", ".x........", "..........", ".x........",
      "..........", ".........."}},
    {"TwoWide", CRect(2, 1, 4, 7), CRect(),
     {"..........", "..x.......", "..........", "..xx......", "..........", "..xx......",
      "..x.......", ".........."}},
    {"OneHigh", CRect(0, 2, 9, 3), CRect(),
     {"..........", "..........", "x.x.x.x.x.", "..........", "..........", "..........",
      "..........", ".........."}},
    {"FarLargerThanTheBitmap", CRect(-1001, -1000, 100005, 4), CRect(),
     {"..........", "..........", "..........", ".x.x.x.x.x", "..........", "..........",
      "..........", ".........."}},
};

TEST(RasterOps, FocusRectDots)
{
    for (const FocusCase& c : kFocusCases) {
        SCOPED_TRACE(c.name);
        CMemCanvas canvas(10, 8);
        if (!c.clip.IsRectEmpty())
            canvas.dc.IntersectClipRect(&c.clip);
        canvas.dc.DrawFocusRect(&c.frame);
        const QImage image = *ImageOfDC(canvas.dc);
        for (int y = 0; y < 8; ++y) {
            std::string row;
            for (int x = 0; x < 10; ++x)
                row += Gdi::ToColorRef(image.pixel(x, y)) == kBlack ? 'x' : '.';
            EXPECT_EQ(row, c.rows[y]) << "row " << y;
        }
    }
}

TEST(RasterOps, MonochromeColourConversionInBlits)
{
    // Mono → colour: 0 takes the destination's text colour, 1 its background colour.
    CDC mono;
    mono.CreateCompatibleDC(nullptr);
    CBitmap bits;
    const BYTE rows[4] = {0xC0, 0, 0xC0, 0};    // two rows: 1,1,0,0
    bits.CreateBitmap(4, 2, 1, 1, rows);
    CBitmap* old = mono.SelectObject(&bits);
    CMemCanvas canvas(4, 2);
    canvas.dc.SetTextColor(kRed);
    canvas.dc.SetBkColor(RGB(0, 0, 255));
    ASSERT_TRUE(canvas.dc.BitBlt(0, 0, 4, 2, &mono, 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(canvas.dc.GetPixel(3, 1), kRed);

    // Colour → mono: the source's background colour gives 1 (white), everything else 0.
    canvas.dc.FillSolidRect(0, 0, 2, 2, RGB(1, 2, 3));
    canvas.dc.FillSolidRect(2, 0, 2, 2, RGB(9, 9, 9));
    canvas.dc.SetBkColor(RGB(1, 2, 3));
    ASSERT_TRUE(mono.BitBlt(0, 0, 4, 2, &canvas.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(mono.GetPixel(0, 0), kWhite);
    EXPECT_EQ(mono.GetPixel(3, 0), kBlack);
    mono.SelectObject(old);
}

TEST(RasterOps, TernaryCodesOnKnownPixels)
{
    // Destination 0x0F0F0F (D), source 0x3C3C3C (S), pattern 0x555555 (P), per channel.
    struct Row { const char* name; DWORD rop; COLORREF expected; };
    const Row rows[] = {
        {"SrcCopy", SRCCOPY, 0x3C3C3C},
        {"SrcInvert", SRCINVERT, 0x333333},     // S ^ D
        {"SrcAnd", SRCAND, 0x0C0C0C},           // S & D
        {"SrcPaint", SRCPAINT, 0x3F3F3F},       // S | D
        {"DstInvert", DSTINVERT, 0xF0F0F0},     // ~D
        {"PatInvert", PATINVERT, 0x5A5A5A},     // P ^ D
        {"Whiteness", WHITENESS, 0xFFFFFF},
        {"Blackness", BLACKNESS, 0x000000},
        {"PSDPxax", 0x00B8074A, 0x4D4D4D},      // S ? D : P, bit by bit
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CMemCanvas src(1, 1), dst(1, 1);
        src.dc.FillSolidRect(0, 0, 1, 1, 0x3C3C3C);
        dst.dc.FillSolidRect(0, 0, 1, 1, 0x0F0F0F);
        CBrush brush(0x555555);
        dst.dc.SelectObject(&brush);
        ASSERT_TRUE(dst.dc.BitBlt(0, 0, 1, 1, &src.dc, 0, 0, r.rop));
        EXPECT_EQ(dst.dc.GetPixel(0, 0), r.expected);
        dst.dc.SelectStockObject(WHITE_BRUSH);
    }
}

TEST_F(Painting, ClientDcDrawingOutsidePaintShowsInGrab)
{
    Fill(10, 10, 20, 20, kRed);
    const QImage shot = Grab();
    EXPECT_EQ(At(shot, 15, 15), kRed);
    EXPECT_EQ(At(shot, 25, 25), kWhite);
}

TEST_F(Painting, PaintDcIsClippedToTheUpdateRegion)
{
    PaintSpy().paint = [](HDC hdc) {
        RECT box{};
        EXPECT_EQ(GetClipBox(hdc, &box), SIMPLEREGION);
        EXPECT_EQ(CRect(box), CRect(10, 10, 30, 30));
        const RECT all{0, 0, 200, 200};
        HBRUSH red = CreateSolidBrush(kRed);
        FillRect(hdc, &all, red);
        DeleteObject(red);
    };
    const RECT r{10, 10, 30, 30};
    InvalidateRect(m_hwnd, &r, FALSE);
    UpdateWindow(m_hwnd);
    ASSERT_EQ(PaintSpy().paints.size(), 1u);
    EXPECT_EQ(Pixel(15, 15), kRed);
    EXPECT_EQ(Pixel(35, 35), kWhite);
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(m_hwnd, &update, FALSE));
}

TEST_F(Painting, EraseFlagFillsWithClassBrushAtBeginPaint)
{
    Fill(0, 0, 200, 200, kRed);
    const RECT r{0, 0, 50, 50};
    InvalidateRect(m_hwnd, &r, TRUE);
    UpdateWindow(m_hwnd);
    EXPECT_EQ(Pixel(10, 10), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(Pixel(60, 60), kRed) << "outside the update region nothing is erased";
}

TEST_F(Painting, SaveAndRestoreUndoIntersectClipRect)
{
    CClientDC dc(CWnd::FromHandle(m_hwnd));
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 200, 200));
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(10, 20, 30, 40);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(10, 20, 30, 40));
    dc.RestoreDC(saved);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 200, 200));
}

TEST_F(Painting, ScrollMovesPixelsChildrenAndPendingUpdate)
{
    HWND child = CreateWindowEx(0, PaintSpyClass(), "", WS_CHILD | WS_VISIBLE, 10, 150, 20, 20,
                                m_hwnd, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    UpdateWindow(m_hwnd);
    Fill(0, 120, 200, 130, kRed);    // the stripe
    const RECT pending{0, 100, 50, 110};
    InvalidateRect(m_hwnd, &pending, FALSE);

    ScrollWindowEx(m_hwnd, 0, -20, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);

    EXPECT_EQ(Pixel(100, 105), kRed) << "stripe moved up by 20";
    EXPECT_EQ(Pixel(100, 125), kWhite);
    RECT childRect{};
    GetWindowRect(child, &childRect);
    POINT topLeft{childRect.left, childRect.top};
    ScreenToClient(m_hwnd, &topLeft);
    EXPECT_EQ(topLeft.y, 130);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(m_hwnd, rgn, FALSE);
    const QRegion update = Gdi::Object(rgn, OBJ_REGION)->region;
    DeleteObject(rgn);
    EXPECT_TRUE(update.contains(QRect(0, 80, 50, 10))) << "pending area at its scrolled place";
    EXPECT_TRUE(update.contains(QRect(0, 180, 200, 20))) << "the uncovered band";
    DestroyWindow(child);
}

// A hooked window records each paint's update region and still paints through its own procedure.
TEST_F(Painting, HookRecordsEachPaintOfAnyWindow)
{
    Fill(0, 0, 200, 200, kRed);
    std::vector<CPaintRegion> paints;
    {
        CPaintSpyHook hook(m_hwnd);
        const RECT first{10, 20, 30, 40};
        const RECT second{50, 60, 70, 80};
        InvalidateRect(m_hwnd, &first, TRUE);
        UpdateWindow(m_hwnd);
        InvalidateRect(m_hwnd, &second, TRUE);
        InvalidateRect(m_hwnd, &first, TRUE);
        UpdateWindow(m_hwnd);
        paints = hook.Paints();
    }
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(RegionOf(paints[0]), QRegion(10, 20, 20, 20));
    EXPECT_EQ(RegionOf(paints[1]), QRegion(10, 20, 20, 20) + QRegion(50, 60, 20, 20));
    EXPECT_EQ(CRect(BoundsOf(paints[1])), CRect(10, 20, 70, 80));
    EXPECT_EQ(PaintSpy().paints.size(), 2u) << "the window's own procedure ran";
    EXPECT_EQ(Pixel(15, 25), kWhite) << "erased by the window's own painting";

    // Unhooked, its paints are no longer recorded by the hook, only by its class.
    InvalidateRect(m_hwnd, nullptr, FALSE);
    UpdateWindow(m_hwnd);
    EXPECT_EQ(PaintSpy().paints.size(), 3u);
}

TEST_F(Painting, ScrollWithNothingPendingPaintsExactlyTheBand)
{
    ScrollWindowEx(m_hwnd, 0, -20, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    UpdateWindow(m_hwnd);
    ASSERT_EQ(PaintSpy().paints.size(), 1u);
    EXPECT_EQ(RegionOf(PaintSpy().paints[0]), QRegion(0, 180, 200, 20));
}

// Scrolling a part of the client area by −20 vertically. The clip rectangle limits where pixels
// and the pending invalid area may land; the update region that comes back holds the uncovered
// band and the pending area at its new place. Stripes: blue rows 40–49 (above the clip), green
// rows 55–64 (inside it, scrolled out of it), red rows 150–159 (below it).
struct ScrollClipCase
{
    const char* name;
    bool hasScroll;
    RECT scroll;
    RECT clip;
    bool hasPending;
    RECT pending;
    std::vector<QRect> updateAfter;     // the window's update region after the call
    std::vector<QRect> returned;        // hrgnUpdate
    RECT returnedBox;                   // prcUpdate
    int kind;
    std::vector<std::pair<int, COLORREF>> alongX100;
};

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

const ScrollClipCase kScrollClipCases[] = {
    // Whole client scrolls, clip (0,50)–(200,150): every clip row takes the row 20 below it, so
    // no band opens; the red stripe enters from below, the green one may not leave upwards.
    // The pending (0,60)–(50,80) lands on (0,40)–(50,60) and is cut to (0,50)–(50,60).
    {"ClipCutsThePendingArea", false, {}, {0, 50, 200, 150}, true, {0, 60, 50, 80},
     {QRect(0, 50, 50, 10)}, {QRect(0, 50, 50, 10)}, {0, 50, 50, 60}, SIMPLEREGION,
     {{42, kBlue}, {37, kWhite}, {58, kWhite}, {135, kRed}, {155, kRed}}},
    // Scroll and clip both (0,50)–(200,150): rows 130–149 are uncovered and keep their pixels
    // until the repaint; nothing enters from below.
    {"BandInsideTheScrollRectangle", true, {0, 50, 200, 150}, {0, 50, 200, 150}, false, {},
     {QRect(0, 130, 200, 20)}, {QRect(0, 130, 200, 20)}, {0, 130, 200, 150}, SIMPLEREGION,
     {{42, kBlue}, {58, kWhite}, {135, kWhite}, {155, kRed}}},
    // The pending (0,140)–(50,160) crosses the clip's bottom edge: its inside part moves to
    // (0,120)–(50,130), its outside part stays pending where it was.
    {"PendingCrossingTheClipEdge", true, {0, 50, 200, 150}, {0, 50, 200, 150}, true,
     {0, 140, 50, 160},
     {QRect(0, 120, 50, 10), QRect(0, 130, 200, 20), QRect(0, 150, 50, 10)},
     {QRect(0, 120, 50, 10), QRect(0, 130, 200, 20)}, {0, 120, 200, 150}, COMPLEXREGION,
     {{42, kBlue}, {155, kRed}}},
};

TEST_F(Painting, ScrollRectangleAndClipBoundPixelsAndUpdate)
{
    for (const ScrollClipCase& c : kScrollClipCases) {
        SCOPED_TRACE(c.name);
        UpdateWindow(m_hwnd);
        Fill(0, 0, 200, 200, kWhite);
        Fill(0, 40, 200, 50, kBlue);
        Fill(0, 55, 200, 65, kGreen);
        Fill(0, 150, 200, 160, kRed);
        if (c.hasPending)
            InvalidateRect(m_hwnd, &c.pending, FALSE);
        HRGN returned = CreateRectRgn(0, 0, 0, 0);
        RECT box{-1, -1, -1, -1};
        EXPECT_EQ(ScrollWindowEx(m_hwnd, 0, -20, c.hasScroll ? &c.scroll : nullptr, &c.clip,
                                 returned, &box, SW_INVALIDATE),
                  c.kind);
        QRegion expectedReturned;
        for (const QRect& r : c.returned)
            expectedReturned |= r;
        EXPECT_EQ(Gdi::Object(returned, OBJ_REGION)->region, expectedReturned);
        DeleteObject(returned);
        EXPECT_EQ(CRect(box), CRect(c.returnedBox));
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(m_hwnd, rgn, FALSE);
        QRegion expectedUpdate;
        for (const QRect& r : c.updateAfter)
            expectedUpdate |= r;
        EXPECT_EQ(Gdi::Object(rgn, OBJ_REGION)->region, expectedUpdate);
        DeleteObject(rgn);
        for (const auto& [y, colour] : c.alongX100)
            EXPECT_EQ(Pixel(100, y), colour) << "y " << y;
        ValidateRect(m_hwnd, nullptr);
    }
}

// Clip changes and GetClipBox, on a client DC (base: the 200 × 200 client area) and on a
// paint DC begun over the update rectangle (0,0)–(100,100). Each step's box is the user clip
// cut to the base; SelectClipRgn(NULL) drops the user clip but never the update region.
struct ClipStep { const char* name; std::function<int(HDC)> change; RECT box; int kind; };

std::vector<ClipStep> ClipSteps(int baseRight, int baseBottom)
{
    return {
        {"Excluding the left half", [](HDC dc) { return ExcludeClipRect(dc, 0, 0, 50, 300); },
         {50, 0, baseRight, baseBottom}, SIMPLEREGION},
        {"A hole inside", [](HDC dc) { return ExcludeClipRect(dc, 60, 20, 70, 30); },
         {50, 0, baseRight, baseBottom}, COMPLEXREGION},
        {"Selecting a region", [](HDC dc) {
             HRGN rgn = CreateRectRgn(10, 10, 80, 90);
             const int kind = SelectClipRgn(dc, rgn);
             DeleteObject(rgn);    // the DC keeps its own copy
             return kind;
         },
         {10, 10, 80, 90}, SIMPLEREGION},
        {"Selecting none", [](HDC dc) { return SelectClipRgn(dc, nullptr); },
         {0, 0, baseRight, baseBottom}, SIMPLEREGION},
        {"Excluding everything", [](HDC dc) { return ExcludeClipRect(dc, 0, 0, 300, 300); },
         {0, 0, 0, 0}, NULLREGION},
    };
}

void RunClipSteps(HDC dc, int baseRight, int baseBottom)
{
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(CRect(box), CRect(0, 0, baseRight, baseBottom));
    for (const ClipStep& step : ClipSteps(baseRight, baseBottom)) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.change(dc), step.kind);
        EXPECT_EQ(GetClipBox(dc, &box), step.kind);
        EXPECT_EQ(CRect(box), CRect(step.box));
        if (std::string(step.name) == "A hole inside") {
            // Drawing lands only where the clip allows: right of x = 50, not in the hole.
            const RECT all{0, 0, 200, 200};
            HBRUSH red = CreateSolidBrush(kRed);
            FillRect(dc, &all, red);
            DeleteObject(red);
            EXPECT_EQ(GetPixel(dc, 55, 25), kRed);
            EXPECT_NE(GetPixel(dc, 65, 25), kRed);
            EXPECT_NE(GetPixel(dc, 25, 25), kRed);
        }
    }
}

TEST_F(Painting, ClipChangesOnAClientDc)
{
    HDC dc = GetDC(m_hwnd);
    RunClipSteps(dc, 200, 200);
    ReleaseDC(m_hwnd, dc);
    EXPECT_EQ(Pixel(150, 150), kRed) << "the client DC reaches the whole client area";
}

TEST_F(Painting, ClipChangesInsideAPaintDc)
{
    Fill(0, 0, 200, 200, kWhite);
    PaintSpy().paint = [](HDC dc) { RunClipSteps(dc, 100, 100); };
    const RECT update{0, 0, 100, 100};
    InvalidateRect(m_hwnd, &update, FALSE);
    UpdateWindow(m_hwnd);
    ASSERT_EQ(PaintSpy().paints.size(), 1u);
    EXPECT_EQ(Pixel(75, 50), kRed);
    EXPECT_EQ(Pixel(150, 50), kWhite) << "outside the update region";
}

// A window whose OnPaint draws through CPaintDC: the DC is clipped to the update region,
// m_ps.rcPaint holds its bounds, and the destructor validates.
class CPaintDcWnd : public CWnd
{
public:
    CRect m_box, m_rcPaint;
    int m_paints = 0;

protected:
    afx_msg void OnPaint()
    {
        ++m_paints;
        CPaintDC dc(this);
        dc.GetClipBox(&m_box);
        m_rcPaint = dc.m_ps.rcPaint;
        dc.FillSolidRect(0, 0, 200, 200, RGB(0, 0, 255));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintDcWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(PaintDcClass, ClipsToTheUpdateRegionAndValidates)
{
    CPaintDcWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE,
                             CRect(0, 0, 200, 200), nullptr, 0));
    wnd.UpdateWindow();
    wnd.m_paints = 0;
    CClientDC(&wnd).FillSolidRect(0, 0, 200, 200, kWhite);
    const CRect corner(150, 160, 190, 180);
    wnd.InvalidateRect(&corner, FALSE);
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.m_paints, 1);
    EXPECT_EQ(wnd.m_box, corner);
    EXPECT_EQ(wnd.m_rcPaint, corner);
    EXPECT_FALSE(wnd.GetUpdateRect(nullptr)) << "validated by the destructor";
    CClientDC dc(&wnd);
    EXPECT_EQ(dc.GetPixel(160, 170), RGB(0, 0, 255));
    EXPECT_NE(dc.GetPixel(140, 170), RGB(0, 0, 255)) << "outside the update region";
    wnd.DestroyWindow();
}

// A framework window with its own message map is hooked the same way: the hook records the
// update region and the window's OnPaint still paints it.
TEST(PaintDcClass, HookedFrameworkWindowStillPaints)
{
    CPaintDcWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE,
                             CRect(0, 0, 200, 200), nullptr, 0));
    wnd.UpdateWindow();
    wnd.m_paints = 0;
    {
        CPaintSpyHook hook(wnd.m_hWnd);
        const CRect corner(150, 160, 190, 180);
        wnd.InvalidateRect(&corner, FALSE);
        wnd.UpdateWindow();
        ASSERT_EQ(hook.Paints().size(), 1u);
        EXPECT_EQ(CRect(BoundsOf(hook.Paints()[0])), corner);
        EXPECT_EQ(wnd.m_paints, 1);
        EXPECT_EQ(wnd.m_rcPaint, corner);
    }
    wnd.Invalidate(FALSE);
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.m_paints, 2) << "the window's own procedure is back in place";
    wnd.DestroyWindow();
}

TEST_F(Painting, SetRedrawFalseDropsInvalidation)
{
    SendMessage(m_hwnd, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(m_hwnd, nullptr, TRUE);
    EXPECT_FALSE(GetUpdateRect(m_hwnd, nullptr, FALSE));
    SendMessage(m_hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_hwnd, nullptr, TRUE);
    EXPECT_TRUE(GetUpdateRect(m_hwnd, nullptr, FALSE));
}

TEST_F(Painting, CaretShowsInGrabButNeverInTheImage)
{
    ASSERT_TRUE(CreateCaret(m_hwnd, nullptr, 2, 12));
    SetCaretPos(40, 40);
    EXPECT_EQ(At(Grab(), 40, 41), kWhite) << "a new caret is hidden";
    ShowCaret(m_hwnd);
    EXPECT_EQ(At(Grab(), 40, 41), kBlack);
    EXPECT_EQ(Pixel(40, 41), kWhite);
    HideCaret(m_hwnd);
    HideCaret(m_hwnd);
    ShowCaret(m_hwnd);
    EXPECT_EQ(At(Grab(), 40, 41), kWhite) << "hiding counts";
    DestroyCaret();
}

// The tracking loop is nested inside the press; the release (and any drag) waits in the queue
// before the press is sent, so the loop finds it as it would arrive from the user.
void Queue(const std::vector<MSG>& script)
{
    for (const MSG& m : script)
        PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
}

TEST_F(Painting, OwnScrollBarShowsWithSizeAndTracksWithoutMovingItself)
{
    PaintSpy().sizes.clear();
    ASSERT_TRUE(ShowScrollBar(m_hwnd, SB_VERT, TRUE));
    ASSERT_FALSE(PaintSpy().sizes.empty()) << "WM_SIZE before ShowScrollBar returns";
    EXPECT_EQ(PaintSpy().sizes.back().cx, 200 - GetSystemMetrics(SM_CXVSCROLL));

    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    SetScrollInfo(m_hwnd, SB_VERT, &si, TRUE);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    RECT wr{};
    GetWindowRect(m_hwnd, &wr);
    const int barX = wr.left + 200 - bar / 2;

    // A click on the down arrow: SB_LINEDOWN, then SB_ENDSCROLL at release; no movement.
    Queue({MSG{m_hwnd, WM_LBUTTONUP, 0, MAKELPARAM(190, 195), 0, {}}});
    SendMessage(m_hwnd, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(barX, wr.top + 200 - 3));
    ASSERT_EQ(PaintSpy().scrolls.size(), 2u);
    EXPECT_EQ(LOWORD(PaintSpy().scrolls[0].second), SB_LINEDOWN);
    EXPECT_EQ(LOWORD(PaintSpy().scrolls[1].second), SB_ENDSCROLL);
    EXPECT_EQ(GetScrollPos(m_hwnd, SB_VERT), 0);

    // A thumb drag: positions while moving, then the final one.
    PaintSpy().scrolls.clear();
    const int thumbY = bar + 4;    // the thumb starts right below the up arrow
    const int clientX = 200 - bar / 2 - bar;    // client coordinates of the capture window
    Queue({MSG{m_hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(clientX, thumbY + 40), 0, {}},
           MSG{m_hwnd, WM_LBUTTONUP, 0, MAKELPARAM(clientX, thumbY + 40), 0, {}}});
    SendMessage(m_hwnd, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(barX, wr.top + thumbY));
    ASSERT_EQ(PaintSpy().scrolls.size(), 3u);
    EXPECT_EQ(LOWORD(PaintSpy().scrolls[0].second), SB_THUMBTRACK);
    EXPECT_GT(HIWORD(PaintSpy().scrolls[0].second), 0);
    EXPECT_EQ(LOWORD(PaintSpy().scrolls[1].second), SB_THUMBPOSITION);
    EXPECT_EQ(HIWORD(PaintSpy().scrolls[1].second), HIWORD(PaintSpy().scrolls[0].second));
    EXPECT_EQ(LOWORD(PaintSpy().scrolls[2].second), SB_ENDSCROLL);
    EXPECT_EQ(GetScrollPos(m_hwnd, SB_VERT), 0) << "the bar never moves itself";
}

struct ClampCase { const char* name; int nMin, nMax; UINT page; int pos; UINT wantPage; int wantPos; };

// nPage is cut to 0 … max − min + 1, nPos to min … max − max(page − 1, 0).
const ClampCase kClamp[] = {
    {"InRange", 0, 99, 10, 50, 10, 50},
    {"PosPastLastPage", 0, 99, 10, 95, 10, 90},
    {"PageLargerThanRange", 0, 9, 50, 5, 10, 0},
    {"NegativePos", -5, 5, 0, -9, 0, -5},
    {"ZeroPageKeepsMax", 0, 20, 0, 20, 0, 20},
};

TEST_F(Painting, ScrollInfoIsClamped)
{
    for (const ClampCase& c : kClamp) {
        SCOPED_TRACE(c.name);
        SCROLLINFO si{sizeof si, SIF_ALL | SIF_DISABLENOSCROLL, c.nMin, c.nMax, c.page, c.pos, 0};
        SetScrollInfo(m_hwnd, SB_HORZ, &si, FALSE);
        SCROLLINFO out{sizeof out, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(m_hwnd, SB_HORZ, &out));
        EXPECT_EQ(out.nPage, c.wantPage);
        EXPECT_EQ(out.nPos, c.wantPos);
    }
}

TEST_F(Painting, UnneededRangeHidesTheBarUnlessDisableNoScroll)
{
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 9, 10, 0, 0};
    SetScrollInfo(m_hwnd, SB_VERT, &si, FALSE);
    EXPECT_EQ(GetWindowLong(m_hwnd, GWL_STYLE) & WS_VSCROLL, 0);
    si.nPage = 5;
    SetScrollInfo(m_hwnd, SB_VERT, &si, FALSE);
    EXPECT_NE(GetWindowLong(m_hwnd, GWL_STYLE) & WS_VSCROLL, 0);
    si.nPage = 10;
    si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(m_hwnd, SB_VERT, &si, FALSE);
    EXPECT_NE(GetWindowLong(m_hwnd, GWL_STYLE) & WS_VSCROLL, 0);
}

// A window whose class neither erases nor paints: no paint ever writes its image, so each pixel
// anyone sees or reads there is one the window system itself must make white.
class UnpaintedWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        m_hwnd = CreateWindowEx(0, CMessageRecorder::RegisterClass("UnpaintedWnd", 0), "",
                                WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_NE(m_hwnd, nullptr);
        UpdateWindow(m_hwnd);
        // Unwritten memory may hold anything, white too (an image just freed): make it a
        // colour no look may show, without writing it in the window system's sense.
        CPaintState* s = UiPaint::StateLeavingBlank(m_hwnd);
        ASSERT_NE(s, nullptr);
        ASSERT_FALSE(s->blank.isEmpty());
        for (const QRect& r : s->blank)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    s->backing.setPixel(x, y, qRgb(0x12, 0x34, 0x56));
    }
    void TearDown() override { DestroyWindow(m_hwnd); }
    COLORREF Pixel(int x, int y)
    {
        CClientDC dc(CWnd::FromHandle(m_hwnd));
        return dc.GetPixel(x, y);
    }
    // Red written straight into rows [top, bottom) of the image, as a paint of only those
    // rows leaves it: the rest of the image is still unwritten.
    void RedRows(int top, int bottom)
    {
        CPaintState* s = UiPaint::StateLeavingBlank(m_hwnd);
        ASSERT_NE(s, nullptr);
        const QRect rows(0, top, s->backing.width(), bottom - top);
        UiPaint::FillBlank(*s, rows);
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < s->backing.width(); ++x)
                s->backing.setPixel(x, y, Gdi::ToRgb(kRed));
    }

    CVirtualClock m_clock{1000};
    CClockScope m_scope{&m_clock};
    HWND m_hwnd = nullptr;
};

TEST_F(UnpaintedWindow, ShowsAndReadsWhite)
{
    struct Look
    {
        const char* name;
        std::function<COLORREF(HWND)> at300;
    };
    const Look looks[] = {
        {"on screen",
         [](HWND h) { return Gdi::ToColorRef(WidgetFromHandle(h)->grab().toImage().pixel(300, 300)); }},
        {"client DC",
         [](HWND h) {
             CClientDC dc(CWnd::FromHandle(h));
             return dc.GetPixel(300, 300);
         }},
        {"window DC",
         [](HWND h) {
             HDC dc = GetWindowDC(h);
             const COLORREF c = GetPixel(dc, 300, 300);
             ReleaseDC(h, dc);
             return c;
         }},
    };
    // Each look at a window of its own: one look's reading may write the pixels the next reads.
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        DestroyWindow(m_hwnd);
        SetUp();
        EXPECT_EQ(look.at300(m_hwnd), kWhite);
    }
}

// Rows 100..200 were never written; the scroll moves them onto rows the paint had made red.
TEST_F(UnpaintedWindow, ScrollingBringsWhiteFromUnwrittenRows)
{
    RedRows(200, 400);
    ScrollWindowEx(m_hwnd, 0, 100, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(Pixel(200, 250), kWhite) << "from row 150";
    EXPECT_EQ(Pixel(200, 350), kRed) << "from row 250";
    EXPECT_EQ(Pixel(200, 50), kWhite) << "the band keeps what it had";
}

// The kept corner keeps its pixels and the new part shows white, on screen and to a DC.
TEST_F(UnpaintedWindow, GrowingKeepsPixelsAndAddsWhite)
{
    RedRows(0, 100);
    ASSERT_TRUE(SetWindowPos(m_hwnd, nullptr, 0, 0, 600, 600,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    const QImage shot = WidgetFromHandle(m_hwnd)->grab().toImage();
    EXPECT_EQ(Gdi::ToColorRef(shot.pixel(350, 50)), kRed);
    EXPECT_EQ(Gdi::ToColorRef(shot.pixel(500, 50)), kWhite);
    EXPECT_EQ(Gdi::ToColorRef(shot.pixel(500, 500)), kWhite);
    EXPECT_EQ(Pixel(350, 50), kRed);
    EXPECT_EQ(Pixel(500, 500), kWhite);
}

// A closed window's image serves the next window of its size, which sees none of its pixels:
// the first write of each page of fresh memory is a page fault, and a table opened again
// spent most of its first paint on them.
TEST_F(UnpaintedWindow, NextWindowOfTheSizeTakesTheClosedOnesImage)
{
    RedRows(0, 400);
    const qint64 image = UiPaint::StateLeavingBlank(m_hwnd)->backing.cacheKey() >> 32;
    DestroyWindow(m_hwnd);
    SetUp();
    EXPECT_EQ(UiPaint::StateLeavingBlank(m_hwnd)->backing.cacheKey() >> 32, image);
    EXPECT_EQ(Pixel(200, 200), kWhite);
    EXPECT_EQ(Gdi::ToColorRef(WidgetFromHandle(m_hwnd)->grab().toImage().pixel(300, 300)),
              kWhite);
}

// A large window's image starts on a huge page, which the system may give it whole: a
// thousand small pages' first writes made most of a table's first paint in a fresh process.
TEST(WindowImage, LargeOneStartsOnAHugePage)
{
    HWND hwnd = CreateWindowEx(0, CMessageRecorder::RegisterClass("UnpaintedWnd", 0), "",
                               WS_POPUP, 0, 0, 1000, 800, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    const CPaintState* s = UiPaint::StateLeavingBlank(hwnd);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s->backing.constBits()) % (2 * 1024 * 1024), 0u);
    DestroyWindow(hwnd);
}

} // namespace

// Questions about the clip need the region only: they leave the image unwritten, and what is
// read afterwards is still white.
TEST_F(UnpaintedWindow, ClipQuestionsAnswerWithoutWritingTheImage)
{
    struct Kind
    {
        const char* name;
        HDC (*get)(HWND);
    };
    const Kind kinds[] = {{"client DC", [](HWND h) { return GetDC(h); }},
                          {"window DC", [](HWND h) { return GetWindowDC(h); }}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        DestroyWindow(m_hwnd);
        SetUp();
        HDC dc = kind.get(m_hwnd);
        RECT box{};
        EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
        EXPECT_EQ(box.right, 400);
        EXPECT_EQ(box.bottom, 400);
        EXPECT_EQ(IntersectClipRect(dc, 10, 10, 300, 300), SIMPLEREGION);
        EXPECT_EQ(ExcludeClipRect(dc, 10, 10, 20, 300), SIMPLEREGION);
        EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
        EXPECT_EQ(box.left, 20);
        EXPECT_EQ(box.top, 10);
        EXPECT_EQ(box.right, 300);
        EXPECT_EQ(box.bottom, 300);
        EXPECT_TRUE(PtVisible(dc, 100, 100));
        EXPECT_FALSE(PtVisible(dc, 15, 100));
        const RECT outside{350, 350, 360, 360};
        EXPECT_FALSE(RectVisible(dc, &outside));
        EXPECT_TRUE(UiPaint::StateLeavingBlank(m_hwnd)->blank.contains(QPoint(100, 100)));
        EXPECT_EQ(GetPixel(dc, 100, 100), kWhite);
        EXPECT_EQ(GetPixel(dc, 15, 100), CLR_INVALID);
        ReleaseDC(m_hwnd, dc);
    }
}
