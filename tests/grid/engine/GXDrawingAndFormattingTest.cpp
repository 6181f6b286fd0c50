#include "grid/engine/GXDrawingAndFormatting.h"

#include "grid/engine/GXBrush.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/RecordingDC.h"

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinPaint.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using grid_test::CGridLibraryScope;
using testing::ElementsAre;

namespace {

// Text drawn in Liberation Sans at 13 pixels on a recording DC; expected widths are asked of
// the same font, so the cases hold for any rendering of it.
class GXDrawingText : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_font.CreateFont(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH, "Liberation Sans"));
        m_dc.SelectObject(&m_font);
        TEXTMETRIC tm{};
        ASSERT_TRUE(m_dc.GetTextMetrics(&tm));
        m_lineHeight = tm.tmHeight + tm.tmExternalLeading;
        m_dc.ClearLog();
    }
    int Width(const char* text) { return m_dc.GetTextExtent(CString(text)).cx; }

    struct Line
    {
        int start, length;
        bool operator==(const Line&) const = default;
        friend void PrintTo(const Line& line, std::ostream* os)
        {
            *os << "{" << line.start << ", " << line.length << "}";
        }
    };
    std::vector<Line> Break(const char* text, int width, int height, UINT flags)
    {
        int starts[kGXMaxTextLines];
        int lengths[kGXMaxTextLines];
        CRect rect(0, 0, width, height);
        const int n = GetDrawingAndFormatting()->BreakTextLines(&m_dc, text, -1, &rect, flags,
                                                                starts, lengths,
                                                                kGXMaxTextLines);
        std::vector<Line> lines;
        for (int i = 0; i < n; ++i)
            lines.push_back({starts[i], lengths[i]});
        return lines;
    }

    CGridLibraryScope m_library;
    CRecordingDC m_dc;
    CFont m_font;
    int m_lineHeight = 0;
};

} // namespace

// Word wrap breaks between words (the blank stays on the upper line); without it the single
// line is cut after the last character that fits. Line breaks count once for CR LF, and a break
// at the very end leaves an empty line.
TEST_F(GXDrawingText, BreaksLinesAtWordsCharactersAndLineBreaks)
{
    const int tall = 10 * m_lineHeight;
    // "alpha beta" fits, "alpha beta gamma" does not.
    const int twoWords = Width("alpha beta") + 2;
    ASSERT_GT(Width("alpha beta gamma"), twoWords + 1);
    // "alpha b" fits, "alpha be" does not.
    const int cut = Width("alpha b");
    ASSERT_GT(Width("alpha be"), cut + 1);

    struct Case
    {
        const char* name;
        const char* text;
        int width;
        UINT flags;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"WordWrap", "alpha beta gamma", twoWords, DT_WORDBREAK, {{0, 11}, {11, 5}}},
        {"NoWrapCuts", "alpha beta gamma", cut, 0, {{0, 7}}},
        {"LongWordCut", "aaaaaaaa", Width("aaa"), DT_WORDBREAK, {{0, 3}, {3, 3}, {6, 2}}},
        {"CrLfOnce", "ab\r\ncd", 200, DT_WORDBREAK, {{0, 2}, {4, 2}}},
        {"LoneLf", "ab\n\ncd", 200, DT_WORDBREAK, {{0, 2}, {3, 0}, {4, 2}}},
        {"FinalCrLf", "ab\r\n", 200, DT_WORDBREAK, {{0, 2}, {4, 0}}},
        {"NoWrapStopsAtFirstBreak", "ab\r\ncd", 200, 0, {{0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Break(c.text, c.width, tall, c.flags), c.lines);
    }
}

// A cell one line high holds one line even with word wrap: the second word is cut instead.
TEST_F(GXDrawingText, OneLineCellCutsInsteadOfWrapping)
{
    const int width = Width("alpha be");
    ASSERT_GT(Width("alpha bet"), width + 1);
    EXPECT_EQ(Break("alpha beta", width, m_lineHeight, DT_WORDBREAK),
              (std::vector<Line>{{0, 8}}));
}

// Cuts step over whole UTF-8 sequences: "é" is two bytes and never split, and a cell narrower
// than one character still shows that character.
TEST_F(GXDrawingText, CutsNeverSplitACharacter)
{
    const char* text = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";    // "éééé"
    const int two = Width("\xC3\xA9\xC3\xA9");
    ASSERT_GT(Width("\xC3\xA9\xC3\xA9\xC3\xA9"), two + 1);
    EXPECT_EQ(Break(text, two, 10 * m_lineHeight, 0), (std::vector<Line>{{0, 4}}));
    EXPECT_EQ(Break(text, 1, 10 * m_lineHeight, 0), (std::vector<Line>{{0, 2}}));
    EXPECT_EQ(Break(text, two, 10 * m_lineHeight, DT_WORDBREAK),
              (std::vector<Line>{{0, 4}, {4, 4}}));
}

namespace {

// A font that reports no height, as some device fonts do.
class CZeroHeightDC : public CRecordingDC
{
public:
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const override
    {
        const BOOL ok = CRecordingDC::GetTextMetrics(lpMetrics);
        lpMetrics->tmHeight = 0;
        lpMetrics->tmExternalLeading = 0;
        return ok;
    }
};

} // namespace

TEST(GXDrawingTextZeroHeight, LaysOutOneLine)
{
    CGridLibraryScope library;
    CZeroHeightDC dc;
    int starts[kGXMaxTextLines];
    int lengths[kGXMaxTextLines];
    CRect rect(0, 0, 200, 20);
    EXPECT_EQ(GetDrawingAndFormatting()->BreakTextLines(&dc, "abc", -1, &rect, DT_WORDBREAK,
                                                        starts, lengths, kGXMaxTextLines),
              1);
    EXPECT_EQ(lengths[0], 3);
}

// Lines are drawn one line step apart, placed by the alignment flags.
TEST_F(GXDrawingText, DrawsEachLineAtItsAlignment)
{
    const int width = 100;
    struct Case
    {
        const char* name;
        UINT flags;
        int x;
    };
    const Case cases[] = {
        {"Left", DT_WORDBREAK, 10},
        {"Right", DT_WORDBREAK | DT_RIGHT, 10 + width - Width("ab")},
        {"Center", DT_WORDBREAK | DT_CENTER, 10 + (width - Width("ab")) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dc.ClearLog();
        GetDrawingAndFormatting()->DrawText(&m_dc, "ab\r\nab", -1, 10, 5, 10 + width, 200,
                                            c.flags);
        const int step = m_lineHeight > 19 ? m_lineHeight - 1 : m_lineHeight;
        EXPECT_THAT(m_dc.Log(),
                    ElementsAre("TextOut " + std::to_string(c.x) + ",5 \"ab\"",
                                "TextOut " + std::to_string(c.x) + "," +
                                    std::to_string(5 + step) + " \"ab\""));
    }
}

// Overflow mode 1 ends the last line that fits with dots; when one character is left the dots
// shrink until the line fits. Mode 2 shows a cut number as "#" signs.
TEST_F(GXDrawingText, OverflowMarksTheCutText)
{
    struct Case
    {
        const char* name;
        const char* text;
        int width;
        UINT flags;
        int mode;
        const char* shown;
    };
    const Case cases[] = {
        {"Ellipsis", "one\r\ntwo\r\nthree", Width("one...") + 1, DT_WORDBREAK, 1, "one..."},
        {"TwoDots", "ii\r\ntwo\r\nthree", Width("i.."), DT_WORDBREAK, 1, "i.."},
        {"OneDot", "ii\r\ntwo\r\nthree", Width("i."), DT_WORDBREAK, 1, "i."},
        {"NumberSigns", "123456789", Width("123"), DT_SINGLELINE, 2, "###"},
        {"FitsUnmarked", "123", Width("123") + 1, DT_SINGLELINE, 2, "123"},
    };
    ASSERT_LE(Width("ii"), Width("i."));          // both "i" fit where the dots go
    ASSERT_GT(Width("i..."), Width("i.."));
    ASSERT_EQ(Width("123") / Width("#"), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dc.ClearLog();
        GetDrawingAndFormatting()->DrawTextWithOverflow(&m_dc, c.text, -1, 0, 0, c.width,
                                                        m_lineHeight, c.flags, nullptr, c.mode);
        ASSERT_EQ(m_dc.Log().size(), 1u);
        EXPECT_EQ(m_dc.Log()[0], std::string("TextOut 0,0 \"") + c.shown + "\"");
    }
}

// The character under a point, by byte index; -1 beside the text or below the last line.
TEST_F(GXDrawingText, FindsTheCharacterUnderAPoint)
{
    const CRect rect(0, 0, 200, 10 * m_lineHeight);
    const char* text = "ab\r\n\xC3\xA9x";    // the second line starts at byte 4
    struct Case
    {
        const char* name;
        int x, y, index;
    };
    const Case cases[] = {
        {"FirstChar", 0, 1, 0},
        {"SecondChar", Width("a"), 1, 1},
        {"JustPastTheEnd", Width("ab") + 1, 1, 2},
        {"FarRight", 150, 1, -1},
        {"AfterTwoBytes", Width("\xC3\xA9"), m_lineHeight + 1, 6},
        {"BelowLastLine", 0, 3 * m_lineHeight, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetDrawingAndFormatting()->GetTextPosFromPoint(&m_dc, text, -1, &rect,
                                                                 DT_WORDBREAK, c.x, c.y),
                  c.index);
    }
}

TEST(GXDrawingFrames, Draws3dFrameAsNestedOnePixelLines)
{
    CGridLibraryScope library;
    CRecordingDC dc;
    GetDrawingAndFormatting()->Draw3dFrame(&dc, 10, 10, 19, 19, 2, RGB(255, 0, 0),
                                           RGB(0, 0, 255));
    EXPECT_THAT(dc.Log(), ElementsAre("FillSolidRect 10,10,19,11 #FF0000",
                                      "FillSolidRect 10,10,11,19 #FF0000",
                                      "FillSolidRect 10,19,20,20 #0000FF",
                                      "FillSolidRect 19,10,20,19 #0000FF",
                                      "FillSolidRect 11,11,18,12 #FF0000",
                                      "FillSolidRect 11,11,12,18 #FF0000",
                                      "FillSolidRect 11,18,19,19 #0000FF",
                                      "FillSolidRect 18,11,19,18 #0000FF"));
}

TEST(GXDrawingFrames, EdgeFramesByOuterAndSunkenFlags)
{
    struct Case
    {
        const char* name;
        BOOL outer, sunken;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"OuterRaised", TRUE, FALSE, {"DrawEdge 0,0,40,20 0x0003 0xA00F"}},
        {"OuterSunken", TRUE, TRUE,
         {"DrawEdge 0,0,40,20 0x000C 0x600F", "DrawEdge 1,1,39,19 0x000A 0x200F"}},
        {"Sunken", FALSE, TRUE, {"DrawEdge 0,0,40,20 0x000A 0x200F"}},
        {"Neither", FALSE, FALSE, {}},
    };
    CGridLibraryScope library;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingDC dc;
        CRect rect(0, 0, 40, 20);
        GetDrawingAndFormatting()->DrawEdgeFrame(&dc, &rect, c.outer, c.sunken);
        EXPECT_EQ(dc.Log(), c.log);
    }
}

TEST(GXDrawingBitmaps, CountsPaletteEntries)
{
    struct Case
    {
        WORD bitCount;
        DWORD used;
        int colors;
    };
    const Case cases[] = {{1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {8, 20, 20}, {24, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitCount);
        BITMAPINFOHEADER header{};
        header.biBitCount = c.bitCount;
        header.biClrUsed = c.used;
        EXPECT_EQ(GetDIBColorCount(&header), c.colors);
    }
}

// A pattern brush is made from its bitmap: the rows of pattern 34 (0x55 each) alternate
// pixels, so a row of the fill alternates between the brush's two colours.
TEST(GXDrawingBitmaps, PatternBrushesUseThePatternBitmap)
{
    CGridLibraryScope library;
    CBitmap* bitmap = GetDrawingAndFormatting()->GetPatternBitmap(34);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(GetDrawingAndFormatting()->GetPatternBitmap(34), bitmap);
    EXPECT_EQ(GetDrawingAndFormatting()->GetPatternBitmap(kGXPatternCount), nullptr);

    CGXBrush brush;
    brush.SetPattern(34);
    EXPECT_EQ(brush.GetLogBrush().lbHatch,
              reinterpret_cast<ULONG_PTR>(bitmap->GetSafeHandle()));

    BYTE bits[16] = {};
    ASSERT_EQ(bitmap->GetBitmapBits(sizeof bits, bits), static_cast<LONG>(sizeof bits));
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(bits[row * 2], 0x55) << row;
}

// The library's termination frees the pattern bitmaps.
TEST(GXDrawingBitmaps, TerminationFreesThePatternBitmaps)
{
    HGDIOBJ handle = nullptr;
    {
        CGridLibraryScope library;
        handle = GetDrawingAndFormatting()->GetPatternBitmap(3)->GetSafeHandle();
        BITMAP bm{};
        ASSERT_NE(::GetObject(handle, sizeof bm, &bm), 0);
    }
    BITMAP bm{};
    EXPECT_EQ(::GetObject(handle, sizeof bm, &bm), 0);
}

TEST(GXChoiceList, FindsItemsByFieldPrefixOrExactly)
{
    const char* list = "Name\tKind\r\nApple\tfruit\nApricot\tfruit\r\nBean\tpod";
    struct Case
    {
        const char* name;
        const char* value;
        int field;
        BOOL skipFirst, exact;
        int index;
        const char* item;
    };
    const Case cases[] = {
        {"Prefix", "ap", 0, TRUE, FALSE, 0, "Apple\tfruit"},
        {"ExactIsCaseSensitive", "ap", 0, TRUE, TRUE, -1, ""},
        {"Exact", "Apricot", 0, TRUE, TRUE, 1, "Apricot\tfruit"},
        {"SecondField", "POD", 1, TRUE, FALSE, 2, "Bean\tpod"},
        {"HeaderCounted", "name", 0, FALSE, FALSE, 0, "Name\tKind"},
        {"HeaderSkipped", "name", 0, TRUE, FALSE, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString item = "stale";
        EXPECT_EQ(FindChoiceIndex(c.value, c.field, list, c.skipFirst, item, c.exact), c.index);
        EXPECT_STREQ(item, c.item);
    }
}

TEST(GXChoiceList, TabFieldCutKeepsWholeCharacters)
{
    struct Case
    {
        const char* name;
        int field, size;
        const char* text;
    };
    const Case cases[] = {
        {"First", 0, 16, "a"},
        {"Second", 1, 16, "\xC3\xA9t\xC3\xA9"},    // "été"
        {"CutBeforeHalf", 1, 3, "\xC3\xA9"},       // 2 bytes fit, the third would split "é"
        {"CutInsideSecond", 1, 5, "\xC3\xA9t"},
        {"Missing", 3, 16, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[16];
        GetTabField("a\t\xC3\xA9t\xC3\xA9\tz", c.field, buffer, c.size);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(GXChoiceList, SplitsAndSortsItems)
{
    CString list = "one\r\ntwo\nthree";
    CString item;
    EXPECT_EQ(SplitNextItem(list, item), 3);
    EXPECT_STREQ(item, "one");
    EXPECT_STREQ(list, "two\nthree");

    struct Case
    {
        const char* name;
        int field;
        BOOL header;
        const char* sorted;
    };
    const Case cases[] = {
        {"Whole", 0, FALSE, "b\t1\r\nB\t3\r\nc\t2\r\nhead\t0\r\n"},
        {"Header", 0, TRUE, "head\t0\r\nb\t1\r\nB\t3\r\nc\t2\r\n"},
        {"SecondField", 1, TRUE, "head\t0\r\nb\t1\r\nc\t2\r\nB\t3\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString items = "head\t0\r\nc\t2\nb\t1\r\nB\t3";
        SortChoiceList(items, c.field, c.header);
        EXPECT_STREQ(items, c.sorted);
    }
}

namespace {

// The start of rotated text in the cell (10, 20, 110, 220): the font carries the escapement,
// the feature only places the first character. w and h are the text's extent.
class GXRotatedText : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_font.CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH, "Liberation Sans"));
        m_dc.SelectObject(&m_font);
        const CSize extent = m_dc.GetTextExtent(CString("Rotated"));
        m_w = extent.cx;
        m_h = extent.cy;
        ASSERT_EQ(m_h % 2, 0);    // h / 2 is then exact
        m_dc.ClearLog();
    }
    std::string Drawn(int orientation, UINT flags)
    {
        m_dc.ClearLog();
        GetDrawingAndFormatting()->DrawRotatedText(&m_dc, "Rotated", -1, 10, 20, 110, 220, flags,
                                                   orientation);
        for (const std::string& line : m_dc.Log())
            if (line.rfind("TextOut ", 0) == 0)
                return line.substr(8, line.find(' ', 8) - 8);
        return "none";
    }
    static std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

    CGridLibraryScope m_library;
    CRecordingDC m_dc;
    CFont m_font;
    int m_w = 0;
    int m_h = 0;
};

} // namespace

TEST_F(GXRotatedText, StartsWhereTheRotatedLineFitsTheCell)
{
    struct Case
    {
        const char* name;
        int orientation;
        UINT flags;
        std::string at;
    };
    const Case cases[] = {
        // 90 degrees: first quadrant, phi 90: the text rises from w + h / 2 below the top.
        {"Up", 900, 0, At(10, 20 + m_w + m_h / 2)},
        // -90 is 270: third quadrant, phi 90: x moves right by h.
        {"Down", -900, 0, At(10 + m_h, 20)},
        // 360 degrees is 0: unrotated, half a line down.
        {"FullTurn", 3600, 0, At(10, 20 + m_h / 2)},
        // Right alignment wins over centring: x + W - w - h.
        {"RightNotCentre", 0, DT_RIGHT | DT_CENTER, At(10 + 100 - m_w - m_h, 20 + m_h / 2)},
        // Bottom at 0 degrees: y + H - h.
        {"Bottom", 0, DT_BOTTOM, At(10, 20 + m_h / 2 + 200 - m_h)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Drawn(c.orientation, c.flags), c.at);
    }
}

TEST(GXRotatedTextAbsent, DrawsNothingWithoutTheFeature)
{
    CGridLibraryScope library(nullptr);    // no factory: no application features
    CRecordingDC dc;
    EXPECT_EQ(GetDrawingAndFormatting()->DrawRotatedText(&dc, "x", -1, 0, 0, 50, 50, 0, 900), 0);
    EXPECT_TRUE(dc.Log().empty());
}
