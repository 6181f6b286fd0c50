#include "platform/ui/framework/DC.h"
#include "platform/ui/window/PaintQt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A memory DC on a white 32-bit bitmap with a font of the given face and character height.
struct CTextCanvas
{
    CTextCanvas(const char* face, int height, int w = 300, int h = 100)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
        LOGFONT lf{};
        lf.lfHeight = -height;
        lf.lfWeight = FW_NORMAL;
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        font.CreateFontIndirect(&lf);
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
    }
    QImage Image() { return *ImageOfDC(dc); }
    CDC dc;
    CBitmap bitmap;
    CFont font;
};

TEST(TextMetrics, PitchBitHasTheInvertedMeaningAndTheFamilyFollowsTheFace)
{
    struct Row { const char* face; bool bitSet; BYTE family; };
    // Set means variable pitch: clear for the mono face, set for the proportional ones. The
    // family: modern for fixed pitch, roman for a serif face, swiss for the others.
    const Row rows[] = {{"Courier New", false, FF_MODERN},
                        {"Arial", true, FF_SWISS},
                        {"Times New Roman", true, FF_ROMAN}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.face);
        CTextCanvas canvas(r.face, 16);
        TEXTMETRIC tm{};
        ASSERT_TRUE(canvas.dc.GetTextMetrics(&tm));
        EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0, r.bitSet);
        EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, r.family);
    }
}

TEST(TextMetrics, NegativeHeightIsTheCharacterHeight)
{
    CTextCanvas canvas("Arial", 20);
    TEXTMETRIC tm{};
    ASSERT_TRUE(canvas.dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
    EXPECT_EQ(canvas.dc.GetTextExtent("Wg", 2).cy, tm.tmHeight);
}

TEST(DrawText, WordBreakCalcRectStacksWrappedLines)
{
    CTextCanvas canvas("Arial", 13);
    TEXTMETRIC tm{};
    canvas.dc.GetTextMetrics(&tm);
    // Derive the wrapping by hand: lines hold whole words while "word word" fits the width.
    const int oneWord = canvas.dc.GetTextExtent("alpha", 5).cx;
    const int twoWords = canvas.dc.GetTextExtent("alpha beta", 10).cx;
    const int width = (oneWord + twoWords) / 2 + 1;    // fits "alpha", not "alpha beta"
    ASSERT_LT(canvas.dc.GetTextExtent("gamma", 5).cx, width);
    CRect r(0, 0, width, 0);
    const int height = canvas.dc.DrawText("alpha beta gamma", -1, &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(height, 3 * tm.tmHeight);
    EXPECT_EQ(r.Height(), 3 * tm.tmHeight);

    // A word wider than the line overflows on its own line instead of breaking.
    CRect narrow(0, 0, 5, 0);
    EXPECT_EQ(canvas.dc.DrawText("alpha beta", -1, &narrow, DT_WORDBREAK | DT_CALCRECT),
              2 * tm.tmHeight);
    EXPECT_EQ(narrow.Width(), canvas.dc.GetTextExtent("alpha", 5).cx);
}

TEST(DrawText, VerticalCentringNeedsSingleLine)
{
    CTextCanvas top("Arial", 13), centred("Arial", 13);
    CRect r(0, 0, 200, 80);
    const int plain = top.dc.DrawText("Text", -1, &r, DT_LEFT);
    const int vcenter = centred.dc.DrawText("Text", -1, &r, DT_LEFT | DT_VCENTER);
    EXPECT_EQ(top.Image(), centred.Image());
    EXPECT_NE(top.Image(), CTextCanvas("Arial", 13).Image()) << "the text was drawn";
    EXPECT_EQ(plain, vcenter);

    CTextCanvas single("Arial", 13);
    TEXTMETRIC tm{};
    single.dc.GetTextMetrics(&tm);
    // With DT_SINGLELINE the result is the offset of the text's bottom from the top.
    EXPECT_EQ(single.dc.DrawText("Text", -1, &r, DT_SINGLELINE | DT_VCENTER),
              (80 - tm.tmHeight) / 2 + tm.tmHeight);
}

TEST(DrawText, PrefixUnderlinesTheMarkedCharacter)
{
    CTextCanvas prefixed("Arial", 13), plain("Arial", 13);
    CRect r(0, 0, 200, 40);
    prefixed.dc.DrawText("&File", -1, &r, DT_LEFT);
    plain.dc.DrawText("File", -1, &r, DT_LEFT | DT_NOPREFIX);
    TEXTMETRIC tm{};
    plain.dc.GetTextMetrics(&tm);
    const int fWidth = plain.dc.GetTextExtent("F", 1).cx;
    const int underlineY = tm.tmAscent + 1;
    const QImage a = prefixed.Image(), b = plain.Image();
    // The underline lies under "F" only; everything else is the same as plain "File".
    EXPECT_EQ(Gdi::ToColorRef(a.pixel(fWidth / 2, underlineY)), RGB(0, 0, 0));
    EXPECT_EQ(a.copy(fWidth + 1, 0, 150, 40), b.copy(fWidth + 1, 0, 150, 40));
    CRect calc(0, 0, 200, 0);
    EXPECT_EQ(prefixed.dc.DrawText("a&&b", -1, &calc, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    EXPECT_EQ(calc.Width(), plain.dc.GetTextExtent("a&b", 3).cx);
}

TEST(Mapping, AnisotropicMapsByTheExtents)
{
    CTextCanvas canvas("Arial", 10);
    canvas.dc.SetMapMode(MM_ANISOTROPIC);
    canvas.dc.SetWindowOrg(100, 200);
    canvas.dc.SetWindowExt(1000, 1000);
    canvas.dc.SetViewportOrg(10, 20);
    canvas.dc.SetViewportExt(100, -50);
    struct Row { POINT logical; POINT device; };
    // device = (logical − window origin) × viewport extent / window extent + viewport origin
    const Row rows[] = {
        {{100, 200}, {10, 20}},
        {{1100, 200}, {110, 20}},
        {{100, 1200}, {10, -30}},
        {{600, 700}, {60, -5}},
    };
    for (const Row& r : rows) {
        POINT p = r.logical;
        canvas.dc.LPtoDP(&p);
        EXPECT_EQ(p.x, r.device.x);
        EXPECT_EQ(p.y, r.device.y);
        canvas.dc.DPtoLP(&p);
        EXPECT_EQ(p.x, r.logical.x);
        EXPECT_EQ(p.y, r.logical.y);
    }
}

TEST(Objects, SelectObjectReturnsThePreviousOne)
{
    CTextCanvas canvas("Arial", 10);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0)), blue(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* stock = canvas.dc.SelectObject(&red);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->m_hObject, GetStockObject(BLACK_PEN));
    EXPECT_EQ(canvas.dc.SelectObject(&blue), &red);
    EXPECT_EQ(canvas.dc.SelectObject(stock), &blue);
    // A bitmap goes into one memory DC at a time.
    CDC other;
    other.CreateCompatibleDC(nullptr);
    EXPECT_EQ(other.SelectObject(&canvas.bitmap), nullptr);
}

} // namespace

namespace {

// The bounding box of the black pixels inside `area` (the whole image when empty).
QRect Ink(const QImage& image, QRect area = QRect())
{
    if (area.isEmpty())
        area = image.rect();
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Gdi::ToColorRef(image.pixel(x, y)) == RGB(0, 0, 0))
                box |= QRect(x, y, 1, 1);
    return box;
}

enum class Across { Left, Centre, Right };

// "H" drawn at (150, 50) with Liberation Sans 20: its ink starts a bearing of at most 3 pixels
// right of the left edge of its advance and ends at most 4 left of its right edge; its flat
// foot sits on the row above the baseline. The baseline lies at y + tmAscent for TA_TOP, at y
// for TA_BASELINE and at y − tmDescent for TA_BOTTOM.
struct AlignCase { const char* name; UINT align; Across across; int baselineFromTop; };

const AlignCase kAlignCases[] = {
    {"LeftTop", TA_LEFT | TA_TOP, Across::Left, 0},
    {"RightBaseline", TA_RIGHT | TA_BASELINE, Across::Right, 1},
    {"CentreBottom", TA_CENTER | TA_BOTTOM, Across::Centre, 2},
};

} // namespace

TEST(TextAlign, ReferencePointPlacesTheText)
{
    for (const AlignCase& c : kAlignCases) {
        SCOPED_TRACE(c.name);
        CTextCanvas canvas("Arial", 20);
        TEXTMETRIC tm{};
        ASSERT_TRUE(canvas.dc.GetTextMetrics(&tm));
        const int w = canvas.dc.GetTextExtent("H", 1).cx;
        canvas.dc.SetTextAlign(c.align);
        canvas.dc.TextOut(150, 50, CString("H"));
        const QRect ink = Ink(canvas.Image());
        ASSERT_FALSE(ink.isEmpty());
        const int baseline = c.baselineFromTop == 0   ? 50 + tm.tmAscent
                             : c.baselineFromTop == 1 ? 50
                                                      : 50 - tm.tmDescent;
        EXPECT_EQ(ink.bottom(), baseline - 1);
        const int left = c.across == Across::Left    ? 150
                         : c.across == Across::Right ? 150 - w
                                                     : 150 - w / 2;
        EXPECT_GE(ink.left(), left);
        EXPECT_LE(ink.left(), left + 3);
        EXPECT_LE(ink.right(), left + w - 1);
        EXPECT_GE(ink.right(), left + w - 5);
    }
}

// Right-to-left reading is kept as asked, and Latin text draws as it does without it.
TEST(TextAlign, RightToLeftReadingKeepsLatinTextAsIs)
{
    for (const UINT align : {UINT(TA_LEFT | TA_TOP), UINT(TA_RIGHT | TA_BASELINE),
                             UINT(TA_CENTER | TA_BOTTOM)}) {
        SCOPED_TRACE(align);
        CTextCanvas plain("Arial", 16), rtl("Arial", 16);
        plain.dc.SetTextAlign(align);
        rtl.dc.SetTextAlign(align | TA_RTLREADING);
        EXPECT_EQ(rtl.dc.GetTextAlign(), align | TA_RTLREADING);
        plain.dc.TextOut(150, 50, CString("Grid 12.5"));
        rtl.dc.TextOut(150, 50, CString("Grid 12.5"));
        EXPECT_FALSE(Ink(plain.Image()).isEmpty());
        EXPECT_EQ(rtl.Image(), plain.Image());
    }
}

// With TA_UPDATECP the current position is the reference point (the coordinates passed are
// ignored) and moves: past left-aligned text, back to the start of right-aligned text, not at
// all for centred text. Two "H" in a row then cover twice the advance.
TEST(TextAlign, UpdateCurrentPositionFollowsTheAlignment)
{
    struct Row { const char* name; UINT align; int start; int advances; };
    const Row rows[] = {
        {"Left", TA_LEFT, 20, +2},
        {"Right", TA_RIGHT, 200, -2},
        {"Centre", TA_CENTER, 100, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CTextCanvas canvas("Arial", 20);
        const int w = canvas.dc.GetTextExtent("H", 1).cx;
        canvas.dc.SetTextAlign(r.align | TA_TOP | TA_UPDATECP);
        canvas.dc.MoveTo(r.start, 40);
        canvas.dc.TextOut(0, 0, CString("H"));
        canvas.dc.TextOut(0, 0, CString("H"));
        EXPECT_EQ(canvas.dc.GetCurrentPosition(), CPoint(r.start + r.advances * w, 40));
        const QRect ink = Ink(canvas.Image());
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.top(), 40) << "drawn at the current position, not at (0, 0)";
        if (r.advances != 0) {
            const int from = std::min(r.start, r.start + r.advances * w);
            EXPECT_GE(ink.left(), from);
            EXPECT_LE(ink.right(), from + 2 * w - 1);
            EXPECT_GT(ink.width(), w) << "the second H beside the first";
        }
    }
}

// ExtTextOut of a line much wider than the 30-pixel rectangle (100,30)–(130,70), text at
// (100, 40), background green, TRANSPARENT mode: ETO_OPAQUE fills the rectangle with the
// background colour whatever the mode (probe (101, 31), above the text); ETO_CLIPPED keeps
// the glyphs inside it (no black right of x = 129).
TEST(ExtTextOut, OpaqueFillsAndClippedCutsToTheRectangle)
{
    struct Row { const char* name; UINT options; bool filled; bool cut; };
    const Row rows[] = {
        {"Neither", 0, false, false},
        {"Opaque", ETO_OPAQUE, true, false},
        {"Clipped", ETO_CLIPPED, false, true},
        {"Both", ETO_OPAQUE | ETO_CLIPPED, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CTextCanvas canvas("Arial", 20);
        canvas.dc.SetBkColor(RGB(0, 255, 0));
        const CRect rect(100, 30, 130, 70);
        canvas.dc.ExtTextOut(100, 40, r.options, &rect, CString("HHHHHH"), nullptr);
        const QImage image = canvas.Image();
        const COLORREF inside = Gdi::ToColorRef(image.pixel(101, 31));
        EXPECT_EQ(inside, r.filled ? RGB(0, 255, 0) : RGB(255, 255, 255));
        EXPECT_EQ(Gdi::ToColorRef(image.pixel(99, 31)), RGB(255, 255, 255)) << "left of it";
        EXPECT_FALSE(Ink(image, QRect(100, 30, 30, 40)).isEmpty()) << "text inside";
        EXPECT_EQ(Ink(image, QRect(130, 0, 170, 100)).isEmpty(), r.cut);
    }
}

// DrawText of "H" in (0,0)–(300,100) with Liberation Sans 20. Horizontal: DT_CENTER starts
// the line at (300 − w) / 2, DT_RIGHT at 300 − w. Vertical: DT_BOTTOM puts the line's top at
// 100 − tmHeight with DT_SINGLELINE and returns 100 (the offset of the text's bottom); without
// DT_SINGLELINE it is ignored and the height comes back.
TEST(DrawText, AlignmentFlagsAndTheirReturnValue)
{
    struct Row { const char* name; UINT format; Across across; bool atBottom; };
    const Row rows[] = {
        {"Left", DT_LEFT | DT_SINGLELINE, Across::Left, false},
        {"Centre", DT_CENTER | DT_SINGLELINE, Across::Centre, false},
        {"Right", DT_RIGHT | DT_SINGLELINE, Across::Right, false},
        {"BottomSingle", DT_BOTTOM | DT_SINGLELINE, Across::Left, true},
        {"BottomMultiLine", DT_BOTTOM, Across::Left, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CTextCanvas canvas("Arial", 20);
        TEXTMETRIC tm{};
        ASSERT_TRUE(canvas.dc.GetTextMetrics(&tm));
        const int w = canvas.dc.GetTextExtent("H", 1).cx;
        CRect rect(0, 0, 300, 100);
        const int result = canvas.dc.DrawText(CString("H"), &rect, r.format);
        EXPECT_EQ(result, r.atBottom ? 100 : tm.tmHeight);
        const QRect ink = Ink(canvas.Image());
        ASSERT_FALSE(ink.isEmpty());
        const int top = r.atBottom ? 100 - tm.tmHeight : 0;
        EXPECT_EQ(ink.bottom(), top + tm.tmAscent - 1);
        const int left = r.across == Across::Left    ? 0
                         : r.across == Across::Right ? 300 - w
                                                     : (300 - w) / 2;
        EXPECT_GE(ink.left(), left);
        EXPECT_LE(ink.left(), left + 3);
        EXPECT_LE(ink.right(), left + w - 1);
    }
}

// DT_EXTERNALLEADING adds tmExternalLeading between lines: three lines measure
// 3 × (tmHeight + tmExternalLeading), and the second line is drawn that much lower.
TEST(DrawText, ExternalLeadingSpacesTheLines)
{
    CTextCanvas canvas("Times New Roman", 40, 300, 200);
    TEXTMETRIC tm{};
    ASSERT_TRUE(canvas.dc.GetTextMetrics(&tm));
    ASSERT_GT(tm.tmExternalLeading, 0) << "this face and size has a leading";
    for (const UINT extra : {0u, static_cast<UINT>(DT_EXTERNALLEADING)}) {
        SCOPED_TRACE(extra);
        const int line = tm.tmHeight + (extra ? tm.tmExternalLeading : 0);
        CRect calc(0, 0, 300, 0);
        EXPECT_EQ(canvas.dc.DrawText(CString("H\nH\nH"), &calc, DT_CALCRECT | extra), 3 * line);
        EXPECT_EQ(calc.Height(), 3 * line);
        CTextCanvas drawn("Times New Roman", 40, 300, 200);
        CRect rect(0, 0, 300, 200);
        drawn.dc.DrawText(CString("H\nH"), &rect, extra);
        // The second H's foot, on the row above the second line's baseline.
        EXPECT_EQ(Ink(drawn.Image()).bottom(), line + tm.tmAscent - 1);
    }
}

// Text metrics are logical lengths: under MM_ANISOTROPIC with a viewport twice the window,
// a font of lfHeight −20 draws 40-pixel characters and reports the metrics of a 20-unit one.
TEST(Mapping, FontHeightAndMetricsFollowTheExtents)
{
    CTextCanvas plain("Arial", 20), scaled("Arial", 40);
    TEXTMETRIC small{}, large{};
    ASSERT_TRUE(plain.dc.GetTextMetrics(&small));
    ASSERT_TRUE(scaled.dc.GetTextMetrics(&large));

    CTextCanvas mapped("Arial", 20);
    mapped.dc.SetMapMode(MM_ANISOTROPIC);
    mapped.dc.SetWindowExt(100, 100);
    mapped.dc.SetViewportExt(200, 200);
    TEXTMETRIC tm{};
    ASSERT_TRUE(mapped.dc.GetTextMetrics(&tm));
    // Halved device values of the 40-pixel font, up to rounding.
    EXPECT_NEAR(tm.tmHeight, large.tmHeight / 2.0, 1);
    EXPECT_NEAR(tm.tmAscent, large.tmAscent / 2.0, 1);
    EXPECT_NEAR(tm.tmAveCharWidth, large.tmAveCharWidth / 2.0, 1);
    EXPECT_EQ(mapped.dc.GetTextExtent("H", 1).cy, tm.tmHeight);
    // The glyphs are those of the 40-pixel font: same ink height.
    mapped.dc.TextOut(10, 10, CString("H"));
    scaled.dc.TextOut(20, 20, CString("H"));
    EXPECT_EQ(Ink(mapped.Image()).height(), Ink(scaled.Image()).height());
    EXPECT_GT(Ink(mapped.Image()).height(), small.tmAscent);
}

// The remaining metric fields: widths from the font, leading never negative, and a monospaced
// face whose average and widest characters are equally wide.
TEST(TextMetrics, WidthFieldsAndLeading)
{
    struct Row { const char* face; bool mono; };
    const Row rows[] = {{"Courier New", true}, {"Arial", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.face);
        CTextCanvas canvas(r.face, 20);
        TEXTMETRIC tm{};
        ASSERT_TRUE(canvas.dc.GetTextMetrics(&tm));
        EXPECT_GE(tm.tmExternalLeading, 0);
        EXPECT_GT(tm.tmAveCharWidth, 0);
        EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
        const int wWidth = canvas.dc.GetTextExtent("W", 1).cx;
        EXPECT_GE(tm.tmMaxCharWidth, wWidth);
        if (r.mono) {
            EXPECT_EQ(tm.tmAveCharWidth, canvas.dc.GetTextExtent("i", 1).cx);
            EXPECT_EQ(tm.tmAveCharWidth, wWidth);
        } else {
            EXPECT_LT(canvas.dc.GetTextExtent("i", 1).cx, tm.tmAveCharWidth);
        }
    }
}

namespace {

// A font and a string, as a table row of the placement tests.
struct CPlacedCase
{
    const char* face;
    LONG height;          // LOGFONT height: negative for the character height, positive the cell
    LONG weight;
    bool italic;
    int charExtra;
    bool scaled;          // two logical units a device pixel (MM_ANISOTROPIC)
    const char* text;     // UTF-8
};

const CPlacedCase kPlacedCases[] = {
    {"Arial", -13, FW_NORMAL, false, 0, false, "AVAWAY To. 12.345,67"},
    {"Arial", -13, FW_BOLD, false, 0, false, "ffi fl Wolf \xC3\xA9t\xC3\xA9"},    // "été"
    {"Times New Roman", -16, FW_NORMAL, true, 0, false, "Yard LTA 0.25"},
    {"Courier New", -12, FW_NORMAL, false, 0, false, "mono 1234 iiWW"},
    {"Arial", 18, FW_NORMAL, false, 0, false, "Cell height 18"},
    // Greek "αβγ Ωμέγα", Cyrillic "Журнал".
    {"Arial", -15, FW_NORMAL, false, 0, false,
     "\xCE\xB1\xCE\xB2\xCE\xB3 \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 "
     "\xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB"},
    {"Arial", -13, FW_NORMAL, false, 3, false, "Extra 7.5"},
    {"Arial", -26, FW_NORMAL, false, 0, true, "Zoomed 50 %"},
};

// Text that keeps Qt's layout: a combining mark, Hebrew (drawn right to left), a tab.
const CPlacedCase kShapedCases[] = {
    {"Arial", -13, FW_NORMAL, false, 0, false, "Cafe\xCC\x81 12"},
    {"Arial", -15, FW_NORMAL, false, 0, false, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 7"},
    {"Arial", -13, FW_NORMAL, false, 0, false, "a\tb"},
};

// A 32-bit memory DC with the case's font and mapping; text in black without a background.
struct CPlacedCanvas
{
    explicit CPlacedCanvas(const CPlacedCase& c)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(420, 60, 1, 32, nullptr);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 420, 60, RGB(255, 255, 255));
        if (c.scaled) {
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(2, 2);
            dc.SetViewportExt(1, 1);
        }
        LOGFONT lf{};
        lf.lfHeight = c.height;
        lf.lfWeight = c.weight;
        lf.lfItalic = c.italic ? 1 : 0;
        std::strncpy(lf.lfFaceName, c.face, LF_FACESIZE - 1);
        font.CreateFontIndirect(&lf);
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextCharacterExtra(c.charExtra);
    }
    QImage Image() { return *ImageOfDC(dc); }
    CDC dc;
    CBitmap bitmap;
    CFont font;
};

// The byte lengths of the UTF-8 characters of `text`.
std::vector<int> CharacterLengths(const char* text)
{
    std::vector<int> lengths;
    for (const char* p = text; *p != '\0';) {
        const auto lead = static_cast<unsigned char>(*p);
        const int n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
        lengths.push_back(n);
        p += n;
    }
    return lengths;
}

} // namespace

// Text is placed glyph by glyph at the advances GetTextExtent sums: the whole string drawn at
// once gives the same pixels as each character drawn alone where the measured width of the
// characters before it ends, and the width is the sum of the characters' widths (no kerning).
TEST(PlacedText, DrawnWhereMeasured)
{
    for (const CPlacedCase& c : kPlacedCases) {
        SCOPED_TRACE(std::string(c.face) + " " + c.text);
        CPlacedCanvas whole(c), pieces(c);
        const int length = static_cast<int>(std::strlen(c.text));
        whole.dc.TextOut(4, 4, c.text, length);
        int offset = 0, sum = 0;
        for (const int n : CharacterLengths(c.text)) {
            const int before = pieces.dc.GetTextExtent(c.text, offset).cx;
            pieces.dc.TextOut(4 + before, 4, c.text + offset, n);
            sum += pieces.dc.GetTextExtent(c.text + offset, n).cx;
            offset += n;
        }
        EXPECT_EQ(whole.dc.GetTextExtent(c.text, length).cx, sum);
        ASSERT_FALSE(Ink(whole.Image()).isEmpty());
        EXPECT_EQ(whole.Image(), pieces.Image());
    }
}

// Right-aligned text ends at the reference point, a measured width after where left-aligned
// text would start; the current position moves by the same width. Placed or laid out by Qt.
TEST(PlacedText, AlignmentUsesTheMeasuredWidth)
{
    std::vector<CPlacedCase> cases(std::begin(kPlacedCases), std::end(kPlacedCases));
    cases.insert(cases.end(), std::begin(kShapedCases), std::end(kShapedCases));
    for (const CPlacedCase& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + c.text);
        CPlacedCanvas left(c), right(c);
        const int length = static_cast<int>(std::strlen(c.text));
        const int width = left.dc.GetTextExtent(c.text, length).cx;
        left.dc.TextOut(4, 4, c.text, length);
        right.dc.SetTextAlign(TA_RIGHT | TA_TOP);
        right.dc.TextOut(4 + width, 4, c.text, length);
        EXPECT_EQ(left.Image(), right.Image());

        CPlacedCanvas moving(c);
        moving.dc.SetTextAlign(TA_UPDATECP);
        moving.dc.MoveTo(4, 4);
        moving.dc.TextOut(0, 0, c.text, length);
        EXPECT_EQ(moving.dc.GetCurrentPosition().x, 4 + width);
    }
}
