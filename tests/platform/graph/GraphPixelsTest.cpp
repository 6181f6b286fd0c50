#include "GraphHost.h"

#include "platform/graph/Graph.h"
#include "platform/graph/GraphRenderer.h"
#include "platform/ui/window/WinUser.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// 0x00BBGGRR as the screen shows it.
QRgb Screen(std::uint32_t colorRef)
{
    return qRgb(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                static_cast<int>((colorRef >> 16) & 0xFF));
}

QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000u;
}

// Row of a left-axis value: linear from the plot's bottom (minimum) to its top (maximum).
double RowOf(const RECT& r, double minimum, double maximum, double value)
{
    return r.bottom - (value - minimum) * (r.bottom - r.top) / (maximum - minimum);
}

void SetBounds(HWND g, double minimum, double maximum)
{
    GraphSetArray(g, 3055, &minimum, 1);
    GraphSetArray(g, 3060, &maximum, 1);
}

// The on-time picture: each day a column of 96 quarter hours, stacked downwards from 0 by
// −0.25, each cell in its own colour or none (−1).
TEST(GraphPixels, StackedCellsTakeTheirColoursFromTheTopDown)
{
    CGraphHost host(700, 500);
    const HWND g = host.Graph();
    constexpr int kQuarters = 96, kDays = 7;
    GraphSetInt(g, 2115, kQuarters);
    GraphSetInt(g, 2120, kDays);
    GraphSetInt(g, 3090, 6);
    GraphSetInt(g, 2340, 0xFFFFFF);
    GraphSetString(g, 3071, "|:00");
    // A bound set and then cleared leaves the axis automatic: −24..0 from the stacked sums.
    const double stale = -100;
    GraphSetArray(g, 3055, &stale, 1);
    GraphSetArray(g, 3055, &stale, 0);
    const auto colorOf = [](int q, int b) -> std::int32_t {
        if (q % 7 == 3 && b % 2 == 1)
            return -1;
        // Both top bytes the views pass; the component ignores the top byte.
        const std::uint32_t top = (q + b) % 2 == 0 ? 0xFF000000u : 0;
        return static_cast<std::int32_t>(top | static_cast<std::uint32_t>(q * 2) << 16 |
                                         static_cast<std::uint32_t>(b * 30) << 8 | 0x40u);
    };
    for (int q = 0; q < kQuarters; ++q)
        for (int b = 0; b < kDays; ++b) {
            const float value = -0.25f;
            const std::int32_t color = colorOf(q, b);
            GraphSetArrayRange(g, 2140, q, b, &value);
            GraphSetArrayRange(g, 3258, q, b, &color);
        }
    const QImage shot = host.Redraw();
    const RECT r = host.PlotRect();
    const int w = r.right - r.left;
    for (int q = 0; q < kQuarters; ++q)
        for (int b = 0; b < kDays; ++b) {
            SCOPED_TRACE(std::to_string(q) + "," + std::to_string(b));
            const int x = r.left + (b * w / kDays + (b + 1) * w / kDays) / 2;
            const int y = static_cast<int>(std::lround(RowOf(r, -24, 0, -0.25 * q - 0.125)));
            const std::int32_t c = colorOf(q, b);
            ASSERT_EQ(At(shot, x, y), c == -1 ? Screen(0xFFFFFF) : Screen(c & 0xFFFFFF));
        }
    // Cell (0, b) is the top one: just under the frame's top edge.
    EXPECT_EQ(At(shot, r.left + w / 14, r.top + 1), Screen(colorOf(0, 0) & 0xFFFFFF));
}

TEST(GraphPixels, BarCentresTakeTheirPointColours)
{
    CGraphHost host(500, 300);
    const HWND g = host.Graph();
    GraphSetInt(g, 2115, 1);
    GraphSetInt(g, 2120, 5);
    GraphSetInt(g, 3090, 1);
    SetBounds(g, 0, 100);
    const float values[] = {10, 20, 30, 40, 50};
    const std::int32_t colors[] = {0x0000C0, 0x00C000, 0xC00000, 0x808000, 0x008080};
    GraphSetArray(g, 2140, values, 5);
    GraphSetArray(g, 3258, colors, 5);
    const QImage shot = host.Redraw();
    const RECT r = host.PlotRect();
    const int w = r.right - r.left;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const int x = r.left + (i * w / 5 + (i + 1) * w / 5) / 2;
        const int y = static_cast<int>(std::lround(RowOf(r, 0, 100, values[i] / 2)));
        EXPECT_EQ(At(shot, x, y), Screen(static_cast<std::uint32_t>(colors[i])));
    }
}

// The null value, values that are not finite and points beyond the end of the data leave the
// plot's background where their bars would be.
TEST(GraphPixels, NullAndNonFiniteValuesAreNotDrawn)
{
    CGraphHost host(500, 300);
    const HWND g = host.Graph();
    GraphSetInt(g, 2115, 1);
    GraphSetInt(g, 2120, 6);    // one more point than there are values
    GraphSetInt(g, 3090, 1);
    GraphSetInt(g, 2340, 0xFFFFFF);
    SetBounds(g, 0, 100);
    // A null inside the axis range, so a bar drawn for it would show.
    const double null = 75;
    GraphSetArray(g, 3268, &null, 1);
    const std::int32_t green = 0x00C000;
    GraphSetElement(g, 2190, 0, &green);
    const float values[] = {50, 75, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), 50};
    GraphSetArray(g, 2140, values, 5);
    const QImage shot = host.Redraw();
    const RECT r = host.PlotRect();
    const int w = r.right - r.left;
    const bool drawn[] = {true, false, false, false, true, false};
    // Just above the axis minimum every drawn bar has its colour.
    const int y = r.bottom - 3;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const int x = r.left + (i * w / 6 + (i + 1) * w / 6) / 2;
        EXPECT_EQ(At(shot, x, y), drawn[i] ? Screen(0x00C000) : Screen(0xFFFFFF));
    }
}

// Many points per column: the null value, infinity and NaN scattered among constant values
// must not stretch a column's line away from that value.
TEST(GraphPixels, NullsAmongManyPointsDoNotStretchColumns)
{
    CGraphHost host(500, 300);
    const HWND g = host.Graph();
    constexpr int kPoints = 100000;
    GraphSetInt(g, 2115, 1);
    GraphSetInt(g, 2120, kPoints);
    GraphSetInt(g, 2340, 0xFFFFFF);
    GraphSetInt(g, 2335, 0x000000);
    SetBounds(g, 0, 100);
    const double null = 75;
    GraphSetArray(g, 3268, &null, 1);
    const std::int32_t green = 0x00C000;
    GraphSetElement(g, 2190, 0, &green);
    std::vector<float> values(kPoints, 20.0f);
    for (int i = 0; i < kPoints; ++i) {
        float& v = values[static_cast<std::size_t>(i)];
        if (i % 7 == 3)
            v = 75;
        else if (i % 11 == 5)
            v = std::numeric_limits<float>::infinity();
        else if (i % 13 == 1)
            v = std::numeric_limits<float>::quiet_NaN();
    }
    GraphSetArray(g, 2140, values.data(), kPoints);
    const QImage shot = host.Redraw();
    const RECT r = host.PlotRect();
    const int at20 = static_cast<int>(std::lround(RowOf(r, 0, 100, 20)));
    const int at45 = static_cast<int>(std::lround(RowOf(r, 0, 100, 45)));    // no grid line
    for (int x = r.left + 1; x < r.right; ++x) {
        ASSERT_EQ(At(shot, x, at20), Screen(0x00C000)) << "column " << x;
        ASSERT_EQ(At(shot, x, at45), Screen(0xFFFFFF)) << "column " << x;
    }
}

TEST(GraphPixels, ReferenceLinesShowOnlyWhenOnAndInRange)
{
    CGraphHost host(500, 300);
    const HWND g = host.Graph();
    GraphSetInt(g, 2335, 0x000000);
    GraphSetInt(g, 2340, 0xFFFFFF);
    SetBounds(g, 0, 100);
    // Not multiples of the 10 % tick step, so no grid line lies on them.
    const double values[] = {25, 55, 75, 150};
    const std::int32_t shown[] = {1, 1, 0, 1};
    const std::int32_t colors[] = {0x0000C0};    // shorter: the others take the foreground
    GraphSetArray(g, 3213, values, 4);
    GraphSetArray(g, 3216, shown, 4);
    GraphSetArray(g, 3217, colors, 1);
    const QImage shot = host.Redraw();
    const RECT r = host.PlotRect();
    const int x = (r.left + r.right) / 2;
    const auto row = [&](double v) { return static_cast<int>(std::lround(RowOf(r, 0, 100, v))); };
    EXPECT_EQ(At(shot, x, row(25)), Screen(0x0000C0));
    EXPECT_EQ(At(shot, x, row(55)), Screen(0x000000));
    EXPECT_EQ(At(shot, x, row(75)), Screen(0xFFFFFF)) << "3216 is 0";
}

// A date axis: a grid line at every point index divisible by 3097.
TEST(GraphPixels, DateAxisGridLinesFallOnTheChosenPoints)
{
    CGraphHost host(600, 300);
    const HWND g = host.Graph();
    GraphSetInt(g, 2335, 0x000000);
    GraphSetInt(g, 2340, 0xFFFFFF);
    constexpr int kPoints = 72;    // three days of hours
    GraphSetInt(g, 2115, 1);
    GraphSetInt(g, 2120, kPoints);
    std::vector<double> dates(kPoints);
    for (int i = 0; i < kPoints; ++i)
        dates[static_cast<std::size_t>(i)] = 46023.0 + i / 24.0;
    GraphSetArray(g, 3013, dates.data(), kPoints);
    GraphSetInt(g, 3097, 24);
    const QImage shot = host.Redraw();
    const RECT r = host.PlotRect();
    const int w = r.right - r.left;
    // Between two horizontal grid lines, so only a vertical one can be dark there.
    const int y = (r.top + r.bottom) / 2 + 3;
    for (const int i : {24, 48}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(shot, r.left + i * w / kPoints, y), Screen(0x000000));
    }
    EXPECT_EQ(At(shot, r.left + 12 * w / kPoints, y), Screen(0xFFFFFF));
}

// A year of 1-minute buckets is far more points than columns: QPainter would refuse such a
// polygon, so a fault here shows as an empty plot.
TEST(GraphPixels, AYearOfMinutesIsDrawnInEveryColumn)
{
    CGraphHost host(1280, 800);
    const HWND g = host.Graph();
    constexpr int kPoints = 525600;
    GraphSetInt(g, 2115, 1);
    GraphSetInt(g, 2120, kPoints);
    GraphSetInt(g, 3090, 0);
    SetBounds(g, 0, 100);
    const std::int32_t blue = 0xFF0000;
    GraphSetElement(g, 2190, 0, &blue);
    std::vector<float> values(kPoints);
    for (int i = 0; i < kPoints; ++i)
        values[static_cast<std::size_t>(i)] = i % 2 == 0 ? 5.0f : 95.0f;
    GraphSetArray(g, 2140, values.data(), kPoints);
    const QImage shot = host.Redraw();
    const RECT r = host.PlotRect();
    ASSERT_EQ(shot.width(), 1280);
    for (const double v : {5.0, 45.0, 95.0}) {
        const int y = static_cast<int>(std::lround(RowOf(r, 0, 100, v)));
        for (int x = r.left + 1; x < r.right; ++x) {
            const bool drawn = At(shot, x, y) == Screen(blue) ||
                               At(shot, x, y - 1) == Screen(blue) ||
                               At(shot, x, y + 1) == Screen(blue);
            ASSERT_TRUE(drawn) << "value " << v << " column " << x;
        }
    }
}

// Where a colour's pixels are.
struct CInk
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Any() const { return right >= 0; }
};

CInk InkOf(const QImage& image, QRgb color)
{
    CInk ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) == color) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

TEST(GraphPixels, TitleIsCentredInTheTopBand)
{
    const std::string title = "Interval Average Demand";
    for (const int step : {0, 1, 2}) {
        SCOPED_TRACE(step);
        CGraphHost host(640, 400);
        const HWND g = host.Graph();
        GraphSetInt(g, 2435, step);
        const QImage without = host.Redraw();
        GraphSetString(g, 2105, title.c_str());
        const QImage with = host.Redraw();
        // The title's ink: what the title changed.
        CInk ink;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (At(with, x, y) != At(without, x, y)) {
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                }
        ASSERT_TRUE(ink.Any());
        EXPECT_LT(ink.bottom, 20);
        const int slack = static_cast<int>(title.size()) * 5 + 20;
        EXPECT_NEAR((ink.left + ink.right) / 2.0, 320, slack);
        const RECT r = host.PlotRect();
        EXPECT_GT(r.top, 20);
    }
}

// A title wider than its room is shortened with an ellipsis and drawn inside the graph;
// centred whole, it lost both its ends. One that fits is drawn as it stands.
TEST(GraphPixels, TitleTooWideForItsRoomEndsInAnEllipsis)
{
    const std::string longText =
        "Interval Average Demand of the Walk-in Cooler Compressor, Building 7, March 2024";
    struct Case { const char* name; int property; const char* text; bool shortened; };
    const Case cases[] = {
        {"Title", 2105, longText.c_str(), true},
        {"Subtitle", 2110, longText.c_str(), true},
        {"BottomTitle", 3000, longText.c_str(), true},
        {"TitleThatFits", 2105, "Demand", false},
    };
    const QString ellipsis(QChar(0x2026));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphHost host(300, 240);
        const HWND g = host.Graph();
        GraphSetString(g, c.property, c.text);
        std::vector<std::vector<CGraphDrawnText>> log;
        CGraphRenderer::SetTextLog(&log);
        host.Redraw();
        CGraphRenderer::SetTextLog(nullptr);
        ASSERT_FALSE(log.empty());
        const std::string head = std::string(c.text).substr(0, 6);
        const CGraphDrawnText* drawn = nullptr;
        for (const CGraphDrawnText& t : log.back())
            if (t.text.rfind(head, 0) == 0)
                drawn = &t;
        ASSERT_NE(drawn, nullptr);
        const QString text = QString::fromStdString(drawn->text);
        if (c.shortened) {
            EXPECT_TRUE(text.endsWith(ellipsis)) << drawn->text;
            EXPECT_LT(text.size(), QString::fromStdString(c.text).size());
        } else {
            EXPECT_EQ(drawn->text, c.text);
        }
        EXPECT_GE(drawn->box.left, 0);
        EXPECT_LE(drawn->box.right, 300);
    }
}

TEST(GraphPixels, LegendEntriesSitInTheBottomRowAtTheirEdges)
{
    CGraphHost host(800, 500);
    const HWND g = host.Graph();
    GraphSetInt(g, 2977, 0);
    GraphSetInt(g, 2968, 1);
    GraphSetArrayRange(g, 2954, 0, 0, "0-99% On");
    GraphSetInt(g, 2961, 3);
    GraphSetInt(g, 2963, 0x0000F0);
    GraphSetInt(g, 2964, 0x0000A0);
    GraphSetInt(g, 2977, 1);
    GraphSetInt(g, 2968, 1);
    GraphSetArrayRange(g, 2954, 0, 0, " 100% On");
    GraphSetInt(g, 2961, 5);
    GraphSetInt(g, 2963, 0x00F000);
    GraphSetInt(g, 2964, 0x00A000);
    GraphSetInt(g, 2977, 0);
    const QImage shot = host.Redraw();
    struct EntryCase { const char* name; std::uint32_t swatch, text; bool left; };
    const EntryCase entries[] = {{"Left", 0x0000F0, 0x0000A0, true},
                                 {"Right", 0x00F000, 0x00A000, false}};
    for (const EntryCase& e : entries) {
        SCOPED_TRACE(e.name);
        for (const std::uint32_t color : {e.swatch, e.text}) {
            const CInk ink = InkOf(shot, Screen(color));
            ASSERT_TRUE(ink.Any());
            EXPECT_GE(ink.top, 500 - 18);
            if (e.left)
                EXPECT_LT(ink.right, 80);
            else
                EXPECT_GE(ink.left, 800 - 70);
        }
    }
    const RECT r = host.PlotRect();
    EXPECT_LT(r.bottom, 500 - 18);
    EXPECT_GT(r.top, 20);
}

// A legend row without a visible entry takes no room: entry 3 (row 1) alone sits at the bottom.
TEST(GraphPixels, EmptyLegendRowsAreLeftOut)
{
    CGraphHost host(400, 300);
    const HWND g = host.Graph();
    GraphSetInt(g, 2977, 3);
    GraphSetInt(g, 2968, 1);
    GraphSetArrayRange(g, 2954, 0, 0, "Row one");
    GraphSetInt(g, 2961, 4);
    GraphSetInt(g, 2963, 0x0000F0);
    const QImage shot = host.Redraw();
    const CInk ink = InkOf(shot, Screen(0x0000F0));
    ASSERT_TRUE(ink.Any());
    EXPECT_GE(ink.top, 300 - 18);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 200, 7 * 10);
}

TEST(GraphPixels, ResizeLaysOutAndRedrawsByItself)
{
    CGraphHost host(400, 300);
    const HWND g = host.Graph();
    GraphSetInt(g, 2335, 0x0000FF);
    host.Redraw();
    const RECT before = host.PlotRect();
    MoveWindow(g, 0, 0, 600, 450, TRUE);
    const RECT after = host.PlotRect();
    EXPECT_GT(after.right, before.right);
    EXPECT_LT(after.right, 600);
    EXPECT_LT(after.bottom, 450);
    EXPECT_GT(after.bottom, before.bottom);
    // The frame of the new layout is in the picture: its right and bottom edges.
    const QImage shot = host.Shot();
    ASSERT_EQ(shot.size(), QSize(600, 450));
    const int midY = (after.top + after.bottom) / 2;
    const int midX = (after.left + after.right) / 2;
    EXPECT_EQ(At(shot, after.right, midY), Screen(0x0000FF));
    EXPECT_EQ(At(shot, midX, after.bottom), Screen(0x0000FF));
}

} // namespace
