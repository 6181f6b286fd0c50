#include "platform/ui/DC.h"
#include "platform/ui/GdiQt.h"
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
