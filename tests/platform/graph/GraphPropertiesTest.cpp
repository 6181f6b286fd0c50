/*
 * Exercises the property calls of a graph window: integers, strings and arrays are stored under
 * numeric ids and read back whole or one element at a time. The fixture gives each test a new host
 * window, so nothing set in one test carries over to the next. Some ids choose the current
 * annotation or axis that later calls apply to, so the order of the sets matters in those tests.
 * The call log is switched on without naming a window and has to be switched off again before the
 * vector it fills goes out of scope.
 */
#include "GraphHost.h"

#include "platform/graph/Graph.h"
#include "platform/ui/window/WinUser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Starts from a pattern that no test stores, so a read that writes nothing can be told from a
// stored or default 0. The unnamed array id 4000 is checked this way.
int IntElement(HWND g, int id, int index)
{
    std::int32_t v = 0x5A5A5A5A;
    GraphGetElement(g, id, index, &v);
    return v;
}

// The same call fills integers, floats, doubles and text, so the variable must have the element
// type of the id that is read.
double DoubleElement(HWND g, int id, int index)
{
    double v = -12345;
    GraphGetElement(g, id, index, &v);
    return v;
}

float FloatElement(HWND g, int id, int index)
{
    float v = -12345;
    GraphGetElement(g, id, index, &v);
    return v;
}

// The filler makes a missing terminator visible. The tests need the call to end the text even for
// an unknown id or a destroyed window, and 300 bytes leave room for the longest text read back,
// 254 bytes.
std::string Text(HWND g, int id)
{
    char buffer[300];
    std::memset(buffer, 'x', sizeof buffer);
    GraphGetString(g, id, buffer);
    return buffer;
}

class GraphProperties : public testing::Test
{
protected:
    CGraphHost m_host{300, 200};
    // Members are initialised in declaration order, so the host must stay above the handle taken
    // from it.
    HWND g = m_host.Graph();
};

// What a property reads before anything set it: the views' defaults for what they save.
TEST_F(GraphProperties, NeverSetReadsTheViewsDefault)
{
    struct IntCase { const char* name; int id; int value; };
    const IntCase ints[] = {
        {"BorderType", 2943, 3},
        {"NumericPrecision", 2425, 1},
        {"PlottingMethod", 3090, 0},
        {"FontSizeStep", 2435, 1},
        {"GraphForeground", 2335, static_cast<int>(0xFF0000FFu)},
        {"UnknownId", 4242, 0},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GraphGetInt(g, c.id), c.value);
    }
    EXPECT_EQ(Text(g, 2525), "Arial");
    EXPECT_EQ(Text(g, 4243), "");
    // An array that was never set still has defaults: element 0 reads 3 here, neither 0 nor the
    // reader's starting pattern.
    EXPECT_EQ(IntElement(g, 3270, 0), 3) << "graph point type";
    EXPECT_EQ(IntElement(g, 3271, 0), 0) << "graph line type";
}

TEST_F(GraphProperties, SetValuesReadBack)
{
    GraphSetInt(g, 2115, 2);
    GraphSetInt(g, 9999, -7);    // not in the catalogue: stored only
    GraphSetString(g, 2105, "Main title");
    GraphSetString(g, 2525, "Times New Roman");
    const std::int32_t colors[] = {0x00FF0000, static_cast<std::int32_t>(0xFF00FF00u)};
    GraphSetArray(g, 2190, colors, 2);
    const double dates[] = {45000.5, 45000.75};
    GraphSetArray(g, 3013, dates, 2);
    // One string carries both labels and the count says how many. Element 1 starts after "Mon" and
    // its tab, and is returned without its own tab.
    GraphSetArray(g, 2130, "Mon\tTue\t", 2);
    GraphSetElement(g, 2670, 1, "Copy");

    EXPECT_EQ(GraphGetInt(g, 2115), 2);
    EXPECT_EQ(GraphGetInt(g, 9999), -7);
    EXPECT_EQ(Text(g, 2105), "Main title");
    EXPECT_EQ(Text(g, 2525), "Times New Roman");
    EXPECT_EQ(IntElement(g, 2190, 1), static_cast<std::int32_t>(0xFF00FF00u));
    EXPECT_EQ(DoubleElement(g, 3013, 1), 45000.75);
    char label[32] = {};
    GraphGetElement(g, 2130, 1, label);
    EXPECT_STREQ(label, "Tue") << "labels are tab-ended";
    GraphGetElement(g, 2670, 1, label);
    EXPECT_STREQ(label, "Copy");
    // The buffer still holds "Copy" from the read before, so an empty result proves that the call
    // wrote a terminator.
    GraphGetElement(g, 2670, 0, label);
    EXPECT_STREQ(label, "") << "an element below a grown one is empty";
}

// The legend ids apply to the current annotation; 3130, 3286 and 3225 to the working axis.
TEST_F(GraphProperties, IndexedIdsKeepOneValuePerIndex)
{
    GraphSetInt(g, 2977, 5);
    GraphSetInt(g, 2968, 1);
    GraphSetArrayRange(g, 2954, 0, 0, "Five");
    // Nothing was set for annotation 6, so 2968 reads 0 there, while the 1 stored under annotation
    // 5 comes back once 5 is current again.
    GraphSetInt(g, 2977, 6);
    EXPECT_EQ(GraphGetInt(g, 2968), 0);
    GraphSetInt(g, 2977, 5);
    EXPECT_EQ(GraphGetInt(g, 2968), 1);

    GraphSetInt(g, 3006, 0);
    GraphSetInt(g, 3130, 7);
    GraphSetInt(g, 3006, 1);
    GraphSetInt(g, 3130, 9);
    EXPECT_EQ(GraphGetInt(g, 3130), 9);
    // Back on axis 0 the value is still 7, so the 9 went to axis 1 alone.
    GraphSetInt(g, 3006, 0);
    EXPECT_EQ(GraphGetInt(g, 3130), 7);
}

TEST_F(GraphProperties, ArraysClearGrowAndRefuse)
{
    const double bound = 40;
    GraphSetArray(g, 3055, &bound, 1);
    EXPECT_EQ(DoubleElement(g, 3055, 0), 40);
    // The pointer is valid here; the count of 0 alone empties the array, and a read past its end
    // then gives 0.
    GraphSetArray(g, 3055, &bound, 0);
    EXPECT_EQ(DoubleElement(g, 3055, 0), 0) << "count 0 clears";

    const double fifty = 50;
    GraphSetElement(g, 3213, 5, &fifty);
    EXPECT_EQ(DoubleElement(g, 3213, 5), 50) << "an element beyond the end grows the array";
    EXPECT_EQ(DoubleElement(g, 3213, 3), 0) << "new elements are 0";

    const std::int32_t seven = 7;
    // Index 1,048,575 is the highest one accepted, and setting it grows the array to 2^20
    // elements. The next index is refused, so reading it is a read past the end.
    GraphSetElement(g, 3216, (1 << 20) - 1, &seven);
    EXPECT_EQ(IntElement(g, 3216, (1 << 20) - 1), 7);
    GraphSetElement(g, 3216, 1 << 20, &seven);
    EXPECT_EQ(IntElement(g, 3216, 1 << 20), 0) << "index 2^20 is refused";

    const std::int32_t values[] = {1, 2, 3};
    GraphSetArray(g, 4000, values, 3);
    // An unknown integer id is stored, but an unknown array id is not, and reading it leaves the
    // caller's variable untouched. A known array read past its end writes 0 instead.
    EXPECT_EQ(IntElement(g, 4000, 0), 0x5A5A5A5A) << "an unnamed array id stores nothing";
    int answer[2] = {-3, -3};
    GraphGetArray(g, 2140, answer);
    EXPECT_EQ(answer[0], -3) << "GraphGetArray answers only the geometry ids";
}

// Only element indexes are limited: two subsets of a year of minutes hold 1,051,200 values.
TEST_F(GraphProperties, WholeArraysLongerThanTheIndexLimitAreKept)
{
    constexpr int kCount = 2 * 525600;
    std::vector<float> values(kCount, 1.0f);
    // The count exceeds 2^20 by 2,624. Only the last value differs from the rest, so an array cut
    // at the index limit would fail the check.
    values.back() = 95.0f;
    GraphSetArray(g, 2140, values.data(), kCount);
    EXPECT_EQ(FloatElement(g, 2140, kCount - 1), 95.0f);
}

TEST_F(GraphProperties, ArrayRangeSetsInsideTheGridOnly)
{
    // Two subsets of three points make six cells, stored at subset × 3 + point, which gives
    // indexes 0 to 5.
    GraphSetInt(g, 2115, 2);
    GraphSetInt(g, 2120, 3);
    struct RangeCase { const char* name; int subset, point; bool taken; int index; };
    const RangeCase cases[] = {
        {"LastCell", 1, 2, true, 5},            // 1 × 3 + 2
        {"FirstCell", 0, 0, true, 0},
        {"PointPastEnd", 0, 3, false, 3},       // would alias cell (1, 0)
        {"SubsetPastEnd", 2, 0, false, 6},
        {"Negative", -1, 2, false, 0},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const float value = 42.5f;
        // Empties the array before each case, so a value left by an earlier case can't be mistaken
        // for this one's.
        GraphSetArray(g, 2140, nullptr, 0);
        GraphSetArrayRange(g, 2140, c.subset, c.point, &value);
        // For a refused cell the index is where the value would have landed, such as 2 × 3 + 0 =
        // 6. The negative case would give -1, so cell 0 is read instead.
        EXPECT_EQ(FloatElement(g, 2140, c.index), c.taken ? 42.5f : 0.0f);
    }
    // The annotation text takes only (0, 0).
    GraphSetArrayRange(g, 2954, 1, 0, "Ignored");
    GraphSetArrayRange(g, 2954, 0, 0, "Taken");
    std::vector<std::string> log;
    GraphSetCallLog(&log);
    GraphSetArrayRange(g, 2954, 0, 0, "Logged");
    GraphSetCallLog(nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"SetArrayRange 2954 0 0 \"Logged\""});
}

TEST_F(GraphProperties, LongTextIsCutOnACharacterBoundary)
{
    // 150 characters of two bytes make 300 bytes, so a cut at an odd length would leave half a
    // character. Plain ASCII text would not show this.
    std::string title;
    for (int i = 0; i < 150; ++i)
        title += "\xC3\xA9";    // é: two bytes
    GraphSetString(g, 2105, title.c_str());
    const std::string back = Text(g, 2105);
    EXPECT_EQ(back.size(), 254u) << "255 bytes would split the 128th character";
    EXPECT_EQ(back, title.substr(0, 254));
}

TEST_F(GraphProperties, DeadHandleDoesNothingAndReadsZero)
{
    const HWND dead = g;
    GraphDestroy(dead);
    EXPECT_FALSE(IsWindow(dead));
    GraphSetInt(dead, 2115, 4);
    EXPECT_EQ(GraphGetInt(dead, 2115), 0);
    EXPECT_EQ(GraphGetInt(nullptr, 2943), 0);
    EXPECT_EQ(Text(dead, 2525), "");
    // A null handle leaves the caller's array as it was, whereas the string read above still
    // writes an empty text.
    int rect[4] = {9, 9, 9, 9};
    GraphGetArray(nullptr, 3049, rect);
    EXPECT_EQ(rect[0], 9);
    EXPECT_EQ(GraphPrint(dead, 1, nullptr), 0);
    const POINT size{200, 100};
    EXPECT_EQ(GraphCopyToClipboard(dead, &size), 0);
}

TEST_F(GraphProperties, CallLogRecordsSettersAndRedraws)
{
    std::vector<std::string> log;
    GraphSetCallLog(&log);
    GraphSetInt(g, 2115, 2);
    GraphSetString(g, 3071, "||%");
    const double bounds[] = {0.0};
    GraphSetArray(g, 3055, bounds, 1);
    const std::int32_t color = 255;
    GraphSetElement(g, 2190, 1, &color);
    GraphReinitialize(g);
    GraphResetImage(g, 0, 0);
    GraphSetCallLog(nullptr);
    // Made after logging stops, so it must not appear in the expected list.
    GraphSetInt(g, 2115, 3);
    // Strings are logged in quotes, arrays as a count and then the values in braces, and
    // ResetImage without its arguments.
    const std::vector<std::string> expected = {
        "SetInt 2115 2", "SetString 3071 \"||%\"", "SetArray 3055 1 {0}",
        "SetElement 2190 1 255", "Reinitialize", "ResetImage"};
    EXPECT_EQ(log, expected);
}

} // namespace
