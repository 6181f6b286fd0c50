#include "platform/core/LastError.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/PaintQt.h"
#include "platform/win32/SysColors.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A memory DC on a 32-bit bitmap of its own, filled with one colour.
struct CCanvas
{
    explicit CCanvas(int w, int h, COLORREF fill = kWhite)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    ~CCanvas() { dc.SelectObject(old); }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

using Probes = std::vector<std::pair<POINT, COLORREF>>;

void ExpectPixels(CDC& dc, const Probes& probes)
{
    for (const auto& [p, colour] : probes)
        EXPECT_EQ(dc.GetPixel(p.x, p.y), colour) << "at " << p.x << "," << p.y;
}

// Distinct colours for the system colours an edge uses, so each ring says where it came from.
enum EdgeColour : COLORREF {
    kLight = RGB(1, 1, 1), kDark = RGB(2, 2, 2), kShadow = RGB(3, 3, 3), kHigh = RGB(4, 4, 4),
    kFace = RGB(5, 5, 5), kWindow = RGB(6, 6, 6), kFrame = RGB(7, 7, 7),
};

class EdgeColours : public testing::Test
{
protected:
    void SetUp() override
    {
        const INT which[] = {COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT,
                             COLOR_BTNFACE, COLOR_WINDOW, COLOR_WINDOWFRAME};
        const COLORREF values[] = {kLight, kDark, kShadow, kHigh, kFace, kWindow, kFrame};
        ASSERT_TRUE(SetSysColorsTable(7, which, values));
    }
    void TearDown() override { ResetSysColors(); }
};

// An edge in (0,0)–(10,10) over blue. Probes: the outer ring's top (5,0) and bottom (5,9), the
// inner ring's top (5,1) and bottom (5,8), and the middle (5,5). BF_ADJUST leaves the
// rectangle inside the rings drawn.
struct EdgeCase
{
    const char* name;
    UINT edge, flags;
    COLORREF outerTop, outerBottom, innerTop, innerBottom, middle;
    RECT adjusted;
};

const EdgeCase kEdges[] = {
    {"Raised", EDGE_RAISED, BF_RECT | BF_ADJUST, kLight, kDark, kHigh, kShadow, kBlue,
     {2, 2, 8, 8}},
    {"RaisedSoft", EDGE_RAISED, BF_RECT | BF_SOFT, kHigh, kDark, kLight, kShadow, kBlue,
     {0, 0, 10, 10}},
    {"SunkenMiddle", EDGE_SUNKEN, BF_RECT | BF_MIDDLE, kShadow, kHigh, kDark, kLight, kFace,
     {0, 0, 10, 10}},
    {"SunkenMonoMiddle", EDGE_SUNKEN, BF_RECT | BF_MONO | BF_MIDDLE, kFrame, kFrame, kWindow,
     kWindow, kWindow, {0, 0, 10, 10}},
    {"SunkenFlat", EDGE_SUNKEN, BF_RECT | BF_FLAT, kShadow, kShadow, kFace, kFace, kBlue,
     {0, 0, 10, 10}},
    // Only the top side: the bottom stays blue and only the top moves in.
    {"EtchedTopOnly", EDGE_ETCHED, BF_TOP | BF_ADJUST, kShadow, kBlue, kHigh, kBlue, kBlue,
     {0, 2, 10, 10}},
};

TEST_F(EdgeColours, DrawEdgeRingsTakeTheClassicColours)
{
    for (const EdgeCase& c : kEdges) {
        SCOPED_TRACE(c.name);
        CCanvas canvas(12, 12, kBlue);
        CRect r(0, 0, 10, 10);
        ASSERT_TRUE(canvas.dc.DrawEdge(&r, c.edge, c.flags));
        ExpectPixels(canvas.dc, {{{5, 0}, c.outerTop}, {{5, 9}, c.outerBottom},
                                 {{5, 1}, c.innerTop}, {{5, 8}, c.innerBottom},
                                 {{5, 5}, c.middle}, {{10, 5}, kBlue}});
        EXPECT_EQ(r, CRect(c.adjusted));
    }
}

// Draw3dRect(2, 2, 8, 6): the top-left colour covers the top row and left column except the
// far corners, which belong to the bottom-right colour with the right column and bottom row.
TEST(Draw3dRect, CornersBelongToTheBottomRightColour)
{
    CCanvas canvas(12, 12);
    canvas.dc.Draw3dRect(2, 2, 8, 6, kRed, kBlue);
    ExpectPixels(canvas.dc, {{{2, 2}, kRed}, {{8, 2}, kRed}, {{9, 2}, kBlue}, {{2, 6}, kRed},
                             {{2, 7}, kBlue}, {{9, 7}, kBlue}, {{5, 7}, kBlue},
                             {{5, 4}, kWhite}, {{10, 2}, kWhite}, {{5, 8}, kWhite}});
}

// Ellipse(0, 0, 20, 10) with the black pen and a red brush: the outline touches the box's top,
// left, bottom and right inside the box (right and bottom edges excluded, as for rectangles),
// the corners stay outside, the centre is filled.
TEST(Shapes, EllipseStaysInsideItsBox)
{
    CCanvas canvas(24, 14);
    CBrush red(kRed);
    CBrush* old = canvas.dc.SelectObject(&red);
    canvas.dc.Ellipse(0, 0, 20, 10);
    canvas.dc.SelectObject(old);
    ExpectPixels(canvas.dc, {{{10, 5}, kRed}, {{10, 0}, kBlack}, {{0, 5}, kBlack},
                             {{10, 9}, kBlack}, {{19, 5}, kBlack}, {{20, 5}, kWhite},
                             {{10, 10}, kWhite}, {{0, 0}, kWhite}, {{19, 9}, kWhite}});
}

// A pentagram, filled without an outline: the five tips are filled under both rules; the
// pentagon in the middle is crossed twice, so ALTERNATE leaves it and WINDING fills it.
TEST(Shapes, PolygonFillModeDecidesTheInnerPentagon)
{
    const POINT star[] = {{20, 0}, {32, 38}, {1, 14}, {39, 14}, {8, 38}};
    for (const int mode : {ALTERNATE, WINDING}) {
        SCOPED_TRACE(mode == ALTERNATE ? "alternate" : "winding");
        CCanvas canvas(40, 40);
        CBrush red(kRed);
        CBrush* oldBrush = canvas.dc.SelectObject(&red);
        CPen* oldPen = static_cast<CPen*>(canvas.dc.SelectStockObject(NULL_PEN));
        canvas.dc.SetPolyFillMode(mode);
        canvas.dc.Polygon(star, 5);
        canvas.dc.SelectObject(oldBrush);
        canvas.dc.SelectObject(oldPen);
        ExpectPixels(canvas.dc, {{{20, 5}, kRed}, {{6, 15}, kRed}, {{2, 2}, kWhite},
                                 {{20, 22}, mode == WINDING ? kRed : kWhite}});
    }
}

// A pen from CreatePen with a dash style and a width above 1 draws solid: styles belong to
// one-pixel pens. A line 3 wide from (0, 10) to (60, 10): x 2…57 covers the first gap of
// every pattern (dash 18–23, dot 3–5, dash-dot 9–14, dash-dot-dot 9–11). A geometric pen
// from ExtCreatePen keeps its dashes: some pixel along the line stays white.
TEST(Pens, WideDashStylesDrawSolidUnlessGeometric)
{
    const LOGBRUSH red{BS_SOLID, kRed, 0};
    struct Row { const char* name; HPEN pen; bool dashed; };
    const LOGPEN indirect{PS_DASH, POINT{3, 0}, kRed};
    const Row rows[] = {
        {"Dash", ::CreatePen(PS_DASH, 3, kRed), false},
        {"Dot", ::CreatePen(PS_DOT, 3, kRed), false},
        {"DashDot", ::CreatePen(PS_DASHDOT, 3, kRed), false},
        {"DashDotDot", ::CreatePen(PS_DASHDOTDOT, 3, kRed), false},
        {"Indirect", ::CreatePenIndirect(&indirect), false},
        {"Geometric", ::ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 3, &red, 0, nullptr),
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.pen, nullptr);
        CPen pen;
        pen.Attach(r.pen);
        CCanvas canvas(64, 20);
        CPen* old = canvas.dc.SelectObject(&pen);
        canvas.dc.MoveTo(0, 10);
        canvas.dc.LineTo(60, 10);
        canvas.dc.SelectObject(old);
        int white = 0;
        for (int x = 2; x <= 57; ++x)
            white += canvas.dc.GetPixel(x, 10) == kWhite;
        EXPECT_EQ(canvas.dc.GetPixel(2, 10), kRed);
        if (r.dashed)
            EXPECT_GT(white, 0);
        else
            EXPECT_EQ(white, 0);
    }
}

// What ExtCreatePen cannot draw (the caller's own dashes, a hatched brush) it refuses instead
// of handing out a solid pen.
TEST(Pens, ExtCreatePenRefusesWhatItCannotDraw)
{
    const DWORD dashes[] = {4, 2};
    const LOGBRUSH solid{BS_SOLID, kRed, 0};
    const LOGBRUSH hatched{BS_HATCHED, kRed, HS_CROSS};
    struct Row
    {
        const char* name;
        DWORD style;
        const LOGBRUSH* brush;
        DWORD count;
        const DWORD* dashes;
    };
    const Row rows[] = {
        {"UserStyle", PS_GEOMETRIC | PS_USERSTYLE, &solid, 2, dashes},
        {"HatchedBrush", PS_GEOMETRIC | PS_SOLID, &hatched, 0, nullptr},
        {"DashesWithoutUserStyle", PS_GEOMETRIC | PS_SOLID, &solid, 2, dashes},
        {"NoBrush", PS_GEOMETRIC | PS_SOLID, nullptr, 0, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetLastError(0);
        EXPECT_EQ(::ExtCreatePen(r.style, 3, r.brush, r.count, r.dashes), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

// Shapes outlined by a one-pixel PS_DASH pen (18 on, 6 off) over blue with a hollow brush: the
// outline dashes as a line does, its gaps green (the background colour) in OPAQUE mode and
// still blue in TRANSPARENT mode. Rectangle and Polygon run from their first point along the
// top edge, so x 0…17 is on, 18…23 off, 24… on again. Ellipse and RoundRect start at their
// rightmost point and run counter-clockwise (up the right side, one pixel a row): the
// 21 × 121 ellipse's right side is x = 20 from y = 60 (centre row) up to y = 42 and x = 19 up
// to y = 34; the 41 × 101 round rectangle's right side is x = 40 from y = 50 up past y = 9.
TEST(Shapes, StyledThinOutlinesDash)
{
    constexpr COLORREF kGap = RGB(0, 255, 0);
    const POINT triangle[] = {{0, 0}, {40, 0}, {40, 30}};
    struct Row
    {
        const char* name;
        void (*draw)(CDC& dc, const POINT* triangle);
        std::vector<POINT> on, off;
        POINT inside;
    };
    const Row rows[] = {
        {"Rectangle", [](CDC& dc, const POINT*) { dc.Rectangle(0, 0, 41, 31); },
         {{0, 0}, {17, 0}, {24, 0}}, {{18, 0}, {23, 0}}, {20, 15}},
        {"Polygon", [](CDC& dc, const POINT* t) { dc.Polygon(t, 3); },
         {{0, 0}, {17, 0}, {24, 0}}, {{18, 0}, {23, 0}}, {35, 10}},
        {"Ellipse", [](CDC& dc, const POINT*) { dc.Ellipse(0, 0, 21, 121); },
         {{20, 60}, {20, 43}, {19, 36}, {19, 34}}, {{20, 42}, {19, 40}, {19, 37}}, {10, 60}},
        {"RoundRect", [](CDC& dc, const POINT*) { dc.RoundRect(0, 0, 41, 101, 10, 10); },
         {{40, 50}, {40, 33}, {40, 26}}, {{40, 32}, {40, 27}}, {20, 50}},
    };
    for (const Row& r : rows) {
        for (const int mode : {OPAQUE, TRANSPARENT}) {
            SCOPED_TRACE(std::string(r.name) + (mode == OPAQUE ? " opaque" : " transparent"));
            CCanvas canvas(48, 128, kBlue);
            canvas.dc.SetBkColor(kGap);
            canvas.dc.SetBkMode(mode);
            CPen pen(PS_DASH, 1, kRed);
            CPen* oldPen = canvas.dc.SelectObject(&pen);
            auto* oldBrush = static_cast<CBrush*>(canvas.dc.SelectStockObject(NULL_BRUSH));
            r.draw(canvas.dc, triangle);
            canvas.dc.SelectObject(oldPen);
            canvas.dc.SelectObject(oldBrush);
            for (const POINT& p : r.on)
                EXPECT_EQ(canvas.dc.GetPixel(p.x, p.y), kRed) << "on at " << p.x << "," << p.y;
            for (const POINT& p : r.off)
                EXPECT_EQ(canvas.dc.GetPixel(p.x, p.y), mode == OPAQUE ? kGap : kBlue)
                    << "gap at " << p.x << "," << p.y;
            EXPECT_EQ(canvas.dc.GetPixel(r.inside.x, r.inside.y), kBlue) << "inside";
        }
    }
}

// A 2 × 2 source of four colours stretched to 8 × 8 gives 4 × 4 blocks (the block edges at
// 3|4 checked on both sides); the 8 × 8 result squeezed back to 2 × 2 gives the four colours.
TEST(StretchBlt, ScalesUpByBlocksAndBackDown)
{
    CCanvas source(2, 2);
    source.dc.SetPixel(0, 0, kRed);
    source.dc.SetPixel(1, 0, kGreen);
    source.dc.SetPixel(0, 1, kBlue);
    source.dc.SetPixel(1, 1, kBlack);
    CCanvas big(8, 8);
    ASSERT_TRUE(big.dc.StretchBlt(0, 0, 8, 8, &source.dc, 0, 0, 2, 2, SRCCOPY));
    ExpectPixels(big.dc, {{{0, 0}, kRed}, {{3, 3}, kRed}, {{4, 3}, kGreen}, {{7, 0}, kGreen},
                          {{3, 4}, kBlue}, {{0, 7}, kBlue}, {{4, 4}, kBlack}, {{7, 7}, kBlack}});
    CCanvas small(2, 2, kWhite);
    small.dc.SetStretchBltMode(COLORONCOLOR);
    ASSERT_TRUE(small.dc.StretchBlt(0, 0, 2, 2, &big.dc, 0, 0, 8, 8, SRCCOPY));
    ExpectPixels(small.dc, {{{0, 0}, kRed}, {{1, 0}, kGreen}, {{0, 1}, kBlue}, {{1, 1}, kBlack}});
}

// The brush origin shifts the pattern. A monochrome pattern of rows 0xAA (leftmost pixel the
// most significant bit) gives the background colour at x = 0 from origin 0, and at x = 0 from
// origin 1 the bit of column 7 (a 0: the text colour). A vertical hatch moves its line by the
// origin's x.
TEST(BrushOrigin, ShiftsPatternAndHatchBrushes)
{
    const WORD rows[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    CBitmap pattern;
    pattern.CreateBitmap(8, 8, 1, 1, rows);
    CBrush patternBrush;
    patternBrush.CreatePatternBrush(&pattern);
    for (const int originX : {0, 1}) {
        SCOPED_TRACE(originX);
        CCanvas canvas(16, 8);
        canvas.dc.SetTextColor(kRed);
        canvas.dc.SetBkColor(kWhite);
        canvas.dc.SetBrushOrg(originX, 0);
        canvas.dc.FillRect(CRect(0, 0, 16, 8), &patternBrush);
        EXPECT_EQ(canvas.dc.GetPixel(0, 3), originX == 0 ? kWhite : kRed);
        EXPECT_EQ(canvas.dc.GetPixel(1, 3), originX == 0 ? kRed : kWhite);
    }

    const auto hatchColumn = [](int originX) {
        CCanvas canvas(8, 8);
        canvas.dc.SetBkMode(TRANSPARENT);
        canvas.dc.SetBrushOrg(originX, 0);
        CBrush hatch(HS_VERTICAL, kBlue);
        canvas.dc.FillRect(CRect(0, 0, 8, 8), &hatch);
        int column = -1, count = 0;
        for (int x = 0; x < 8; ++x)
            if (canvas.dc.GetPixel(x, 4) == kBlue) {
                column = x;
                ++count;
            }
        EXPECT_EQ(count, 1) << "one line per 8 pixels";
        return column;
    };
    EXPECT_EQ(hatchColumn(3), (hatchColumn(0) + 3) % 8);
}

// The brush origin is the device pixel where the pattern's first pixel lies, whatever the
// logical coordinates: with one pixel set in an 8 × 8 pattern, that pixel repeats every 8
// device pixels from the origin. A fill drawn into a memory bitmap standing for the screen area
// from (left, top) lines up with the screen's when the bitmap's origin is (−left, −top) mod 8.
TEST(BrushOrigin, NonZeroOriginPlacesTheFirstPatternPixel)
{
    // Bit 7 of the first row is the pattern's first pixel; the rest are background.
    const WORD rows[8] = {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    CBitmap pattern;
    pattern.CreateBitmap(8, 8, 1, 1, rows);
    CBrush brush;
    brush.CreatePatternBrush(&pattern);
    struct CCase
    {
        const char* name;
        POINT origin;
        POINT viewport;
    };
    const CCase cases[] = {
        {"origin 3,5", {3, 5}, {0, 0}},
        {"origin 7,1 under a moved viewport", {7, 1}, {-4, 6}},
        {"origin 0,0 under a moved viewport", {0, 0}, {5, 2}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCanvas canvas(24, 24);
        canvas.dc.SetTextColor(kRed);
        canvas.dc.SetBkColor(kWhite);
        canvas.dc.SetViewportOrg(c.viewport.x, c.viewport.y);
        canvas.dc.SetBrushOrg(c.origin.x, c.origin.y);
        canvas.dc.FillRect(CRect(-c.viewport.x, -c.viewport.y, 24 - c.viewport.x,
                                 24 - c.viewport.y), &brush);
        canvas.dc.SetViewportOrg(0, 0);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const bool first = (x - c.origin.x) % 8 == 0 && (y - c.origin.y) % 8 == 0;
                ASSERT_EQ(canvas.dc.GetPixel(x, y), first ? kRed : kWhite) << x << "," << y;
            }
    }

    const CRect area(13, 6, 40, 30);
    CCanvas screen(48, 40);
    screen.dc.SetTextColor(kRed);
    screen.dc.SetBkColor(kWhite);
    screen.dc.FillRect(area, &brush);
    CCanvas memory(area.Width(), area.Height());
    memory.dc.SetTextColor(kRed);
    memory.dc.SetBkColor(kWhite);
    memory.dc.SetBrushOrg(((-area.left) % 8 + 8) % 8, ((-area.top) % 8 + 8) % 8);
    memory.dc.FillRect(CRect(0, 0, area.Width(), area.Height()), &brush);
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x)
            ASSERT_EQ(memory.dc.GetPixel(x, y), screen.dc.GetPixel(area.left + x, area.top + y))
                << x << "," << y;
}

// Fills under MM_ANISOTROPIC land where the extents map them. Window extent 10 × 10 onto a
// viewport of 20 × 20 doubles: logical (1,1)–(3,3) covers device (2,2)–(6,6). A viewport
// extent of 20 × −20 with its origin at (0, 40) flips y: the same rectangle covers device
// x 2…5, y 34…37.
TEST(Mapping, AnisotropicFillsLandWhereTheExtentsSay)
{
    struct Row { const char* name; int vpExtY, vpOrgY; Probes probes; };
    const Row rows[] = {
        {"Doubled", 20, 0,
         {{{2, 2}, kRed}, {{5, 5}, kRed}, {{6, 6}, kWhite}, {{1, 1}, kWhite}, {{6, 3}, kWhite}}},
        {"Flipped", -20, 40,
         {{{2, 34}, kRed}, {{5, 37}, kRed}, {{3, 38}, kWhite}, {{3, 33}, kWhite},
          {{3, 3}, kWhite}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CCanvas canvas(48, 48);
        canvas.dc.SetMapMode(MM_ANISOTROPIC);
        canvas.dc.SetWindowExt(10, 10);
        canvas.dc.SetViewportExt(20, r.vpExtY);
        canvas.dc.SetViewportOrg(0, r.vpOrgY);
        CBrush red(kRed);
        canvas.dc.FillRect(CRect(1, 1, 3, 3), &red);
        canvas.dc.SetMapMode(MM_TEXT);
        canvas.dc.SetViewportOrg(0, 0);
        ExpectPixels(canvas.dc, r.probes);
    }
}

} // namespace
