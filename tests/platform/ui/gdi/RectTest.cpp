/*
 * Pins down the arithmetic of CRect, CPoint and CSize on plain numbers, without a device context.
 * The intersection and union cases form a parameterised suite that holds IntersectRect and
 * operator & to the same expected rectangle, while the subtraction cases share one loop. The
 * remaining tests cover hit testing, reshaping and packed coordinates.
 */
#include "platform/ui/gdi/Rect.h"

#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

namespace {

using case_print::PrintTo;

struct SetOpCase
{
    const char* name;
    RECT a;
    RECT b;
    BOOL intersects;
    // All zeros wherever intersects is FALSE.
    RECT intersection;
    RECT unionRect;
};

// Right and bottom are exclusive, so rectangles that only touch do not intersect; an empty
// operand adds nothing to a union wherever it lies.
const SetOpCase kSetOps[] = {
    {"Overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, {0, 0, 15, 15}},
    {"Contained", {0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}, {0, 0, 10, 10}},
    {"TouchingEdges", {0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 20, 10}},
    {"Apart", {0, 0, 1, 1}, {5, 5, 6, 6}, FALSE, {0, 0, 0, 0}, {0, 0, 6, 6}},
    {"EmptyFarAway", {0, 0, 10, 10}, {100, 100, 100, 120}, FALSE, {0, 0, 0, 0}, {0, 0, 10, 10}},
    {"NegativeCoordinates", {-10, -10, 0, 0}, {-5, -20, 5, -5}, TRUE, {-5, -10, 0, -5},
     {-10, -20, 5, 0}},
};

class RectSetOps : public testing::TestWithParam<SetOpCase> {};

TEST_P(RectSetOps, IntersectAndUnion)
{
    const SetOpCase& c = GetParam();
    CRect r;
    EXPECT_EQ(r.IntersectRect(&c.a, &c.b), c.intersects);
    EXPECT_EQ(r, CRect(c.intersection));
    EXPECT_EQ(CRect(c.a) & c.b, CRect(c.intersection));
    EXPECT_EQ(CRect(c.a) | c.b, CRect(c.unionRect));
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RectSetOps, testing::ValuesIn(kSetOps),
                         [](const auto& info) { return std::string(info.param.name); });

struct SubtractCase
{
    const char* name;
    RECT src;
    RECT cut;
    // Tells whether anything is left, not whether the cut changed anything: NoOverlap expects TRUE
    // with the source intact.
    BOOL nonEmpty;
    RECT result;
};

// Only a cut that spans a whole side shrinks the source; a hole in the middle leaves it whole.
const SubtractCase kSubtract[] = {
    {"TopBand", {0, 0, 10, 10}, {-1, -1, 11, 4}, TRUE, {0, 4, 10, 10}},
    {"RightBand", {0, 0, 10, 10}, {7, 0, 10, 10}, TRUE, {0, 0, 7, 10}},
    {"Hole", {0, 0, 10, 10}, {2, 2, 4, 4}, TRUE, {0, 0, 10, 10}},
    {"Covered", {0, 0, 10, 10}, {0, 0, 10, 10}, FALSE, {0, 0, 0, 0}},
    {"NoOverlap", {0, 0, 10, 10}, {20, 20, 30, 30}, TRUE, {0, 0, 10, 10}},
};

TEST(RectSubtract, ShrinksOnlyByFullSideCuts)
{
    for (const SubtractCase& c : kSubtract) {
        SCOPED_TRACE(c.name);
        CRect r;
        EXPECT_EQ(r.SubtractRect(&c.src, &c.cut), c.nonEmpty);
        EXPECT_EQ(r, CRect(c.result));
    }
}

TEST(RectPoint, PtInRectExcludesRightAndBottom)
{
    // The last point inside is (9, 4); each failing probe below steps over one edge only.
    const CRect r(0, 0, 10, 5);
    EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
    EXPECT_TRUE(r.PtInRect(CPoint(9, 4)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 4)));
    EXPECT_FALSE(r.PtInRect(CPoint(9, 5)));
}

TEST(RectShape, NormalizeAndInflate)
{
    // Left exceeds right and top exceeds bottom, which counts as empty until NormalizeRect swaps
    // them. Each later step works on the previous result.
    CRect r(10, 20, 0, 5);
    EXPECT_TRUE(r.IsRectEmpty());
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(0, 5, 10, 20));
    r.InflateRect(1, 2);
    EXPECT_EQ(r, CRect(-1, 3, 11, 22));
    // The amounts go left, top, right, bottom: -1+1, 3+2, 11-3 and 22-4 give 0, 5, 8, 18.
    r.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(0, 5, 8, 18));
    r.MoveToXY(100, 200);
    EXPECT_EQ(r, CRect(100, 200, 108, 213));
}

TEST(PointSize, ArithmeticAndPackedForms)
{
    EXPECT_EQ(CPoint(5, 7) - CPoint(2, 3), CSize(3, 4));
    EXPECT_EQ(CPoint(5, 7) + CSize(1, 1), CPoint(6, 8));
    // An lParam packs signed 16-bit coordinates: 0xFFFE is -2.
    EXPECT_EQ(CPoint(static_cast<LPARAM>(0x0005FFFE)), CPoint(-2, 5));
    // The low word 0x0003 is the width; the high word 0xFFFF is read as signed, giving -1.
    EXPECT_EQ(CSize(static_cast<DWORD>(0xFFFF0003)), CSize(3, -1));
}

} // namespace
