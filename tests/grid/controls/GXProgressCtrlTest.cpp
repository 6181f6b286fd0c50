/*
 * Checks the progress cell from its arithmetic up to its pixels. The static helpers for the bar's
 * edge and for reading numbers are called directly, while drawing goes to a recording device
 * context whose pixels and call log are read back. Bounds and caption travel as user attributes of
 * a style, the value as the style's value. Clamping happens on storing, so those tests go through
 * the grid or the control's StoreStyle and compare what was stored.
 */
#include "grid/controls/GXProgressCtrl.h"

#include "grid/engine/GXControlFactory.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "tests/grid/controls/CellControlsFixture.h"
#include "tests/support/FakeThemeModule.h"
#include "tests/support/RecordingDC.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

using grid_test::CCellControlsTest;

namespace {

// The cell's text colour paints the bar and its interior colour the rest. A caption uses them the
// other way round, so ink and background differ on both sides of the bar's end.
constexpr COLORREF kBar = RGB(0, 0, 200);
constexpr COLORREF kRest = RGB(255, 255, 0);

class GXProgressCtrlTest : public CCellControlsTest
{
protected:
    CGXProgressCtrl* Progress()
    {
        // An unchecked cast: the factory test below is what confirms the class behind this id.
        return static_cast<CGXProgressCtrl*>(Control(52536));
    }

    // A null argument leaves the attribute out altogether, which is not the same as setting it to
    // an empty string.
    static CGXStyle Cell(const char* lower, const char* upper, const char* value,
                         const char* caption = nullptr)
    {
        CGXStyle style;
        style.SetControl(kGXControlProgress).SetTextColor(kBar).SetInterior(kRest).SetValue(value);
        if (lower != nullptr)
            style.SetUserAttribute(CGXProgressCtrl::kLowerAttribute, lower);
        if (upper != nullptr)
            style.SetUserAttribute(CGXProgressCtrl::kUpperAttribute, upper);
        if (caption != nullptr)
            style.SetUserAttribute(CGXProgressCtrl::kCaptionAttribute, caption);
        return style;
    }

    // The x of the first pixel on row y that is not the bar colour, from the left.
    static int BarEnd(CRecordingDC& dc, int width, int y)
    {
        // Gives 0 when there is no bar and the width when the bar fills the row. The row must be
        // free of caption ink, since a pixel in another colour ends the count early.
        int x = 0;
        while (x < width && dc.GetPixel(x, y) == kBar)
            ++x;
        return x;
    }

    static std::vector<std::string> Lines(const CRecordingDC& dc, const std::string& part)
    {
        std::vector<std::string> found;
        // Matches a part of the line, so "TextOut" also finds a longer call name that contains it.
        for (const std::string& line : dc.Log())
            if (line.find(part) != std::string::npos)
                found.push_back(line);
        return found;
    }
};

} // namespace

TEST_F(GXProgressCtrlTest, FactoryMakesTheControlAndRegistersItsAttributes)
{
    CGXControl* control = Progress();
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->GetControlClass()->m_lpszClassName, "CGXProgressCtrl");
    EXPECT_STREQ(control->GetControlClass()->m_pBaseClass->m_lpszClassName, "CGXControl");
    CGXStylesMap map;
    CGXControlFactory factory;
    factory.RegisterAllUserAttributes(&map);
    // The map starts empty, so these ids can only have come from the factory's registration.
    for (WORD id : {WORD{51025}, WORD{51026}, WORD{51027}}) {
        CGXUserAttributeInfo* info = nullptr;
        EXPECT_TRUE(map.GetUserAttributeInfoMap().Lookup(id, info)) << id;
    }
}

// The bar's right edge for bounds, value and cell width; crossed or equal bounds have no scale
// and a value above H stops at the cell's edge.
TEST_F(GXProgressCtrlTest, BarEndFollowsValueAndBounds)
{
    struct Case
    {
        const char* name;
        int32_t lower, upper, value;
        int width;
        // Counted from the cell's left edge, not from x = 0.
        int right;
    };
    // With proper bounds the edge is (value - lower) / (upper - lower) * width, rounded down: 1 of
    // 3 on 10 pixels is 3.33, so 3. Without a scale only the lower bound decides: 7 with bounds 10
    // and 5 gives an empty bar, 11 a full one. WideRange spans 4294967295, more than an int32_t
    // holds, so the differences need a wider type.
    const Case cases[] = {
        {"Half", 0, 100, 50, 200, 100},
        {"Full", 0, 100, 100, 200, 200},
        {"BelowLower", 10, 100, 3, 200, 0},
        {"AboveUpperCut", 0, 100, 150, 200, 200},
        {"Truncated", 0, 3, 1, 10, 3},
        {"EqualBoundsAtBound", 5, 5, 5, 200, 0},
        {"EqualBoundsAbove", 5, 5, 6, 200, 200},
        {"CrossedBoundsBelow", 10, 5, 7, 200, 0},
        {"CrossedBoundsAbove", 10, 5, 11, 200, 200},
        {"ZeroWidth", 0, 100, 50, 0, 0},
        {"WideRange", INT32_MIN, INT32_MAX, 0, 100, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CGXProgressCtrl::BarRight(0, c.width, c.lower, c.upper, c.value), c.right);
        // Moving the cell by 7 must move the edge by exactly 7, which shows that the left edge is
        // added after scaling.
        EXPECT_EQ(CGXProgressCtrl::BarRight(7, 7 + c.width, c.lower, c.upper, c.value),
                  7 + c.right);
    }
}

TEST_F(GXProgressCtrlTest, NumbersReadAsAtolReadsThem)
{
    struct Case
    {
        const char* text;
        int32_t value;
    };
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit, so "3.9" gives 3. Text without a leading number gives 0, and numbers out of range
    // stop at the int32_t limits.
    const Case cases[] = {{"", 0},          {"abc", 0},       {"42", 42},
                          {"  -17x", -17},  {"3.9", 3},       {"+8", 8},
                          {"99999999999", INT32_MAX},         {"-99999999999", INT32_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(CGXProgressCtrl::ReadNumber(c.text), c.value) << c.text;
}

// Drawn pixels: bar and rest colours, black and white when printing so, the scale kept.
TEST_F(GXProgressCtrlTest, DrawsBarAndRest)
{
    struct Case
    {
        const char* name;
        const char* lower;
        const char* upper;
        const char* value;
        BOOL blackWhite;
        int barEnd;
        COLORREF bar, rest;
        // Value units per pixel, (upper - lower) / width: bounds 10 and 100 on 200 pixels give
        // 0.45, equal bounds give 0.
        double scale;
    };
    const Case cases[] = {
        {"Half", "0", "100", "50", FALSE, 100, kBar, kRest, 0.5},
        {"BelowLower", "10", "100", "0", FALSE, 0, kBar, kRest, 0.45},
        {"EqualBoundsAbove", "5", "5", "6", FALSE, 200, kBar, kRest, 0.0},
        {"BlackWhite", "0", "100", "50", TRUE, 100, RGB(0, 0, 0), RGB(255, 255, 255), 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGXProperties* properties = m_grid.GetParamProperties();
        ASSERT_NE(properties, nullptr);
        // Black and white applies to printing, so both switches are set. They belong to the grid
        // that all rounds share and are reset right after the drawing.
        properties->SetPrinting(c.blackWhite);
        properties->SetBlackWhite(c.blackWhite);
        CRecordingDC dc(220, 20);
        // A colour that is neither bar nor rest, on a canvas 20 pixels wider than the cell, makes
        // painting past the cell's right edge visible.
        dc.FillSolidRect(0, 0, 220, 20, RGB(1, 1, 1));
        Progress()->Draw(&dc, CRect(0, 0, 200, 20), 1, 1, Cell(c.lower, c.upper, c.value),
                         nullptr);
        properties->SetPrinting(FALSE);
        properties->SetBlackWhite(FALSE);
        EXPECT_DOUBLE_EQ(Progress()->m_dScale, c.scale);
        // An empty bar has no last pixel to read, and a full one has no rest: x = 200 already lies
        // outside the cell.
        if (c.barEnd > 0) {
            EXPECT_EQ(dc.GetPixel(c.barEnd - 1, 10), c.bar);
        }
        if (c.barEnd < 200) {
            EXPECT_EQ(dc.GetPixel(c.barEnd, 10), c.rest);
        }
        EXPECT_EQ(dc.GetPixel(0, 0), c.barEnd > 0 ? c.bar : c.rest);
        EXPECT_EQ(dc.GetPixel(200, 10), RGB(1, 1, 1));    // nothing outside the cell
    }
}

TEST_F(GXProgressCtrlTest, ZeroWidthCellDrawsNoCaption)
{
    CRecordingDC dc(40, 20);
    // Left and right are both 5. The caption format is a valid one, so the missing text is due to
    // the width alone.
    Progress()->Draw(&dc, CRect(5, 0, 5, 20), 1, 1, Cell("0", "100", "50", "%d"), nullptr);
    // The scale reads 1.0 here; 100 / 0 is never formed.
    EXPECT_DOUBLE_EQ(Progress()->m_dScale, 1.0);
    EXPECT_TRUE(Lines(dc, "TextOut").empty());
}

// The caption format is user text: only one integer conversion is formatted.
TEST_F(GXProgressCtrlTest, CaptionFormatsOnlyOneInteger)
{
    struct Case
    {
        const char* format;
        const char* text;
    };
    // Flags, width and precision are honoured: "%-+4i|" pads "+42" on the right to 4 characters. A
    // second conversion, a starred width, a length modifier or a type such as %s would need
    // arguments that are not passed, or of another size, so these formats come back as written. So
    // does "50%", whose percent sign starts no conversion.
    const Case cases[] = {
        {"%d%%", "42%"},       {"%5d|%%", "   42|%"}, {"%s%n", "%s%n"}, {"%*d", "%*d"},
        {"%d %d", "%d %d"},    {"%ld", "%ld"},        {"%x", "2a"},     {"%-+4i|", "+42 |"},
        {"%.3u", "042"},       {"plain", "plain"},    {"50%", "50%"},   {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CString text;
        Progress()->GetProgressText(text, 1, 1, Cell("0", "100", "42", c.format));
        EXPECT_STREQ(static_cast<LPCTSTR>(text), c.text);
    }
    // Filled beforehand to show that a style without a caption clears the text instead of leaving
    // it alone.
    CString none = "x";
    Progress()->GetProgressText(none, 1, 1, Cell("0", "100", "42"));
    EXPECT_TRUE(none.IsEmpty());
}

// A width or precision past what a cell can show is refused and the format shown as written,
// rather than building a text of that many characters; digits that overflow an int too.
TEST_F(GXProgressCtrlTest, CaptionRefusesAFieldNoCellCanShow)
{
    const int widest = CGXProgressCtrl::kMaxCaptionField;
    // Builds a format from a pattern: "%%%dd" with 7 becomes "%7d". The limit can thus be tested
    // from the constant itself, at its value and one above.
    auto sized = [](const char* pattern, int size) {
        CString format;
        format.Format(pattern, size);
        return format;
    };
    struct Case
    {
        CString format;
        int length;    // of the caption for the value 42
    };
    // Refused formats keep their own length: "%411202044d" is 11 characters. Accepted ones have
    // the length of the padded number, so the last case gives the widest precision in digits plus
    // the bar character.
    const Case cases[] = {
        {"%411202044d", 11},
        {"%.411202044d", 12},
        {"%99999999999999999999999d", 25},
        {"%5.99999999999999999999x", 24},
        {sized("%%%dd", widest + 1), 5},
        {sized("%%.%du", widest + 1), 6},
        {sized("%%%dd", widest), widest},
        {sized("%%-.%di|", widest), widest + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<LPCTSTR>(c.format));
        CString text;
        Progress()->GetProgressText(text, 1, 1,
                                    Cell("0", "100", "42", static_cast<LPCTSTR>(c.format)));
        EXPECT_EQ(text.GetLength(), c.length);
        // A length equal to the format's marks a refusal, and then the text must be the format
        // itself. For the accepted cases the length is enough.
        if (c.length == c.format.GetLength()) {
            EXPECT_EQ(text, c.format);
        }
    }
}

// A caption wholly on the bar is drawn once in the on-bar colour, wholly off it once in the
// normal colour, straddling the bar's end twice, the second time clipped to the bar.
TEST_F(GXProgressCtrlTest, CaptionPassesAroundTheBarEnd)
{
    struct Case
    {
        const char* name;
        const char* value;
        size_t texts;
        bool clipped;
        bool inkOnBar;     // pixels in the on-bar colour left of the bar end
        bool inkOffBar;    // pixels in the normal colour right of it
    };
    // On 200 pixels the bar ends at 200, 0 and 100. The caption is wide enough to lie across x =
    // 100, so only the last case needs the second, clipped drawing.
    const Case cases[] = {
        {"OnBar", "100", 1, false, true, false},
        {"OffBar", "0", 1, false, false, true},
        {"Straddling", "50", 2, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingDC dc(200, 30);
        Progress()->Draw(&dc, CRect(0, 0, 200, 30), 1, 1, Cell("0", "100", c.value, "WWWWWWWW"),
                         nullptr);
        EXPECT_EQ(Lines(dc, "TextOut").size(), c.texts);
        EXPECT_EQ(!Lines(dc, "IntersectClipRect").empty(), c.clipped);
        // Measured on the top row, above the caption's ink.
        const int end = BarEnd(dc, 200, 0);
        int onBar = 0;
        int offBar = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 200; ++x) {
                const COLORREF pixel = dc.GetPixel(x, y);
                // Left of the bar's end the background is kBar, so a kRest pixel there can only be
                // ink; right of it the roles are swapped. With a full bar nothing lies to the
                // right and with an empty one nothing to the left, so those counts stay 0.
                onBar += x < end && pixel == kRest ? 1 : 0;
                offBar += x >= end && pixel == kBar ? 1 : 0;
            }
        EXPECT_EQ(onBar > 0, c.inkOnBar);
        EXPECT_EQ(offBar > 0, c.inkOffBar);
    }
}

TEST_F(GXProgressCtrlTest, RaisedFrameDrawsAnEdgeRoundTheBar)
{
    CRecordingDC dc(200, 20);
    CGXStyle style = Cell("0", "100", "50");
    style.SetDraw3dFrame(1);
    Progress()->Draw(&dc, CRect(0, 0, 200, 20), 1, 1, style, nullptr);
    // The frame takes the corner pixel, which without a frame has the bar's colour, while the
    // inside of the bar keeps it.
    EXPECT_NE(dc.GetPixel(0, 0), kBar);
    EXPECT_EQ(dc.GetPixel(50, 10), kBar);
}

TEST_F(GXProgressCtrlTest, ThemedDrawingUsesTroughAndChunk)
{
    // Must be in place before the drawing, which then asks the fake for its theme parts.
    CFakeThemeModule theme;
    ASSERT_TRUE(theme.Installed());
    CClientDC dc(&m_grid);
    Progress()->Draw(&dc, CRect(0, 0, 200, 20), 1, 1, Cell("0", "100", "50"), nullptr);
    // The order matters: the trough (part 1) is drawn first, as the chunk (part 3) lies on top of
    // it.
    const std::vector<CFakeThemeModule::CDrawn> expected = {{"PROGRESS", 1, 0},
                                                            {"PROGRESS", 3, 0}};
    EXPECT_EQ(theme.m_drawn, expected);
    // The theme handle opened for the drawing is closed again by it.
    EXPECT_EQ(theme.m_closed, 1);
}

// Storing through the control clamps the value to the bounds, taking each bound from the new
// style or else from the cell's.
TEST_F(GXProgressCtrlTest, StoreClampsToTheBounds)
{
    struct Case
    {
        const char* name;
        const char* cellLower;
        const char* cellUpper;
        const char* newLower;    // nullptr: the new style lacks it
        const char* newUpper;
        const char* value;
        const char* stored;
    };
    // In MixedBounds the lower bound 60 comes from the new style and the upper bound 100 from the
    // cell, so 30 becomes 60. Crossed bounds 10 and 5 turn 7 into 10, since the lower bound has
    // the last word. Missing bounds count as 0, so 3 becomes 0. A value in range keeps its text:
    // "50 units" is read as 50 for the comparison but stored unchanged.
    const Case cases[] = {
        {"Above", "0", "100", nullptr, nullptr, "150", "100"},
        {"Inside", "0", "100", nullptr, nullptr, "50", "50"},
        {"InsideKeepsText", "0", "100", nullptr, nullptr, "50 units", "50 units"},
        {"CrossedLowerWins", "10", "5", nullptr, nullptr, "7", "10"},
        {"NewBoundsFirst", "0", "100", "0", "20", "30", "20"},
        {"MixedBounds", "0", "100", "60", nullptr, "30", "60"},
        {"NegativeLower", "-10", "10", nullptr, nullptr, "-20", "-10"},
        {"NoBounds", nullptr, nullptr, nullptr, nullptr, "3", "0"},
    };
    // One row per case, so no case inherits bounds from the one before.
    ASSERT_TRUE(m_grid.SetRowCount(std::size(cases)));
    ROWCOL row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++row;
        CGXStyle cell;
        cell.SetControl(kGXControlProgress);
        if (c.cellLower != nullptr)
            cell.SetUserAttribute(CGXProgressCtrl::kLowerAttribute, c.cellLower);
        if (c.cellUpper != nullptr)
            cell.SetUserAttribute(CGXProgressCtrl::kUpperAttribute, c.cellUpper);
        // The control and its bounds go in first, without a value; the change that follows is then
        // stored through the progress control and meets those bounds.
        ASSERT_TRUE(m_grid.SetStyleRange(CGXRange(row, 2), &cell, CGXStyle::mergeOverride, 0));
        CGXStyle change;
        change.SetValue(c.value);
        if (c.newLower != nullptr)
            change.SetUserAttribute(CGXProgressCtrl::kLowerAttribute, c.newLower);
        if (c.newUpper != nullptr)
            change.SetUserAttribute(CGXProgressCtrl::kUpperAttribute, c.newUpper);
        EXPECT_TRUE(m_grid.SetStyleRange(CGXRange(row, 2), &change, CGXStyle::mergeOverride, 0));
        EXPECT_STREQ(static_cast<LPCTSTR>(m_grid.GetComposedStyle(row, 2).GetValue()),
                     c.stored);
    }
}

// Removing a cell's style (modify type 4) passes the given style on as it stands; any other
// store of a value out of range passes a clamped copy.
TEST_F(GXProgressCtrlTest, RemovingTheStyleIsNotClamped)
{
    // Notes what reaches the grid before passing it on. The address tells whether the caller's own
    // style or a copy arrived.
    class CRecordingGrid : public CGridTestHost
    {
    public:
        BOOL StoreCellStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                            int nType) override
        {
            m_pStored = pStyle;
            // The text is kept separately because a clamped copy may no longer exist once
            // StoreStyle has returned, when only its address may still be compared.
            m_strStored = pStyle != nullptr ? pStyle->GetValue() : CString();
            return CGridTestHost::StoreCellStyle(nRow, nCol, pStyle, mode, nType);
        }
        const CGXStyle* m_pStored = nullptr;
        CString m_strStored;
    };
    CRecordingGrid grid;
    ASSERT_TRUE(grid.Initialize());
    ASSERT_TRUE(grid.SetRowCount(3));
    ASSERT_TRUE(grid.SetColCount(3));
    // Built directly on the recording grid, so that its stores arrive there.
    CGXProgressCtrl progress(&grid);
    // Supplies the bounds 10 and 20, as the given style has only a value. Its 0 lies below them,
    // so it would be clamped unless the style is being removed.
    const CGXStyle old = Cell("10", "20", "15");
    CGXStyle given;
    given.SetValue("0");
    progress.StoreStyle(2, 2, &given, 4, 0, &old);
    EXPECT_EQ(grid.m_pStored, &given);
    progress.StoreStyle(2, 2, &given, 0, 0, &old);
    // The caller's style is const and stays at "0"; the clamped "10" travels in another object.
    EXPECT_NE(grid.m_pStored, &given);
    EXPECT_STREQ(static_cast<LPCTSTR>(grid.m_strStored), "10");
}
