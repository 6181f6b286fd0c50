#include "platform/core/LastError.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/window/PaintQt.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

using case_print::PrintTo;

// The strings users copy from dialogs and lists: runs of digits, a time, a file name, and the
// widest and narrowest letters side by side.
const char* const kStrings[] = {"SIM000101", "00:00", "sim500.log", "WWWiii"};

enum class FontKind { Dialog, Point };

struct FontCase
{
    const char* name;
    FontKind kind;
    const char* face;    // FontKind::Point only
    int tenthsOfPoint;
};

// The dialogs' own font (a template naming none: the 8-point default face), that face asked
// for by name, Liberation Sans 10 (the face the Windows sans faces map to) and DejaVu Sans 9
// (where a face is missing, fontconfig falls back to it).
const FontCase kFonts[] = {
    {"DialogFont", FontKind::Dialog, nullptr, 0},
    {"MsSansSerif8", FontKind::Point, "MS Sans Serif", 80},
    {"LiberationSans10", FontKind::Point, "Liberation Sans", 100},
    {"DejaVuSans9", FontKind::Point, "DejaVu Sans", 90},
};

constexpr int kLeft = 10, kTop = 5;

// A 32-bit memory DC, white, black text without background, the case's font selected.
struct CTextCanvas
{
    explicit CTextCanvas(const FontCase& c)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(160, 30, 1, 32, nullptr);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 160, 30, RGB(255, 255, 255));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        if (c.kind == FontKind::Dialog) {
            ::SelectObject(dc.m_hDC, AfxGetDialogTemplateFont(CDialogTemplate{}));
        } else {
            font.CreatePointFont(c.tenthsOfPoint, c.face, &dc);
            dc.SelectObject(&font);
        }
    }
    QImage Image() { return *ImageOfDC(dc); }
    CDC dc;
    CBitmap bitmap;
    CFont font;
};

// The first and last columns holding a pixel that is not white; {0, -1} for none.
std::pair<int, int> InkColumns(const QImage& image)
{
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return last < 0 ? std::pair(0, -1) : std::pair(first, last);
}

class TextPlacement : public testing::TestWithParam<FontCase> {};

// Each glyph's ink is found by drawing its character alone, at the sum of GetCharWidth32's
// advances before it, on a canvas of its own; all of them drawn on one canvas must give the
// whole string's pixels, so those inks are the string's. Then:
// - the glyph's ink spills at most one column into either neighbour's advance: its columns
//   lie in [x + sum − 1, x + sum + advance] (its right edge at most advance + 1 past x + sum);
// - neighbouring glyphs keep a clear column between their inks, except W beside W, whose
//   strokes reach both edges of the advance by design: touching zeros read as "∞" or "X";
// - the ink of the whole string starts and ends within 2 pixels of the measured extent's
//   ends (the side bearings of the first and last glyph).
TEST_P(TextPlacement, GlyphsKeepToTheirAdvances)
{
    const FontCase& c = GetParam();
    for (const char* text : kStrings) {
        SCOPED_TRACE(text);
        const int n = static_cast<int>(std::strlen(text));
        CTextCanvas whole(c), assembled(c);
        ASSERT_TRUE(whole.dc.TextOut(kLeft, kTop, text, n));
        int sum = 0;
        int previousLast = -1;
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(std::string(1, text[i]) + " at " + std::to_string(i));
            const auto ch = static_cast<unsigned char>(text[i]);
            INT advance = 0;
            ASSERT_TRUE(GetCharWidth32(whole.dc.m_hDC, ch, ch, &advance));
            CTextCanvas alone(c);
            alone.dc.TextOut(kLeft + sum, kTop, text + i, 1);
            assembled.dc.TextOut(kLeft + sum, kTop, text + i, 1);
            const auto [first, last] = InkColumns(alone.Image());
            ASSERT_LE(first, last);
            EXPECT_GE(first, kLeft + sum - 1);
            EXPECT_LE(last, kLeft + sum + advance);
            if (i > 0 && !(text[i] == 'W' && text[i - 1] == 'W')) {
                EXPECT_GE(first, previousLast + 2) << "touches the glyph before it";
            }
            previousLast = last;
            sum += advance;
        }
        EXPECT_EQ(whole.Image(), assembled.Image());
        const CSize extent = whole.dc.GetTextExtent(text, n);
        EXPECT_EQ(extent.cx, sum);
        const auto [first, last] = InkColumns(whole.Image());
        EXPECT_LE(std::abs(first - kLeft), 2);
        EXPECT_LE(std::abs(last + 1 - (kLeft + extent.cx)), 2);
    }
}

// DrawText measures as GetTextExtent does (DT_CALCRECT: the extent's width, one line's height)
// and puts the ink where TextOut does from the rectangle's top left.
TEST_P(TextPlacement, DrawTextMeasuresAndDrawsAsTextOut)
{
    const FontCase& c = GetParam();
    for (const char* text : kStrings) {
        SCOPED_TRACE(text);
        const int n = static_cast<int>(std::strlen(text));
        CTextCanvas byTextOut(c), byDrawText(c);
        byTextOut.dc.TextOut(kLeft, kTop, text, n);
        constexpr UINT kFormat = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;
        CRect calc(kLeft, kTop, kLeft, kTop);
        TEXTMETRIC tm{};
        ASSERT_TRUE(byDrawText.dc.GetTextMetrics(&tm));
        EXPECT_EQ(byDrawText.dc.DrawText(text, n, &calc, kFormat | DT_CALCRECT), tm.tmHeight);
        EXPECT_EQ(calc.Width(), byDrawText.dc.GetTextExtent(text, n).cx);
        EXPECT_EQ(calc.Height(), tm.tmHeight);
        CRect box(kLeft, kTop, 150, 28);
        byDrawText.dc.DrawText(text, n, &box, kFormat);
        EXPECT_EQ(byDrawText.Image(), byTextOut.Image());
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextPlacement, testing::ValuesIn(kFonts),
                         [](const auto& info) { return std::string(info.param.name); });

// GetCharWidth32 answers, per character of the range, the advance TextOut moves by: one
// character's extent without the character extra, in logical units, also for a character
// Qt's layout places (Hebrew alef). A range gives what single calls give.
TEST(GetCharWidth32, AdvancesOfARange)
{
    CTextCanvas canvas(kFonts[2]);
    HDC dc = canvas.dc.m_hDC;
    INT range[26] = {};
    ASSERT_TRUE(GetCharWidth32(dc, 'a', 'z', range));
    for (UINT ch = 'a'; ch <= 'z'; ++ch) {
        INT one = 0;
        ASSERT_TRUE(GetCharWidth32(dc, ch, ch, &one));
        EXPECT_EQ(range[ch - 'a'], one);
        const char s[] = {static_cast<char>(ch), '\0'};
        EXPECT_EQ(one, canvas.dc.GetTextExtent(s, 1).cx) << s;
    }
    INT alef = 0;
    ASSERT_TRUE(GetCharWidth32(dc, 0x05D0, 0x05D0, &alef));
    EXPECT_EQ(alef, canvas.dc.GetTextExtent("\xD7\x90", 2).cx);
    EXPECT_GT(alef, 0);

    // The character extra widens the text, not the characters.
    canvas.dc.SetTextCharacterExtra(3);
    INT m = 0;
    ASSERT_TRUE(GetCharWidth32(dc, 'm', 'm', &m));
    EXPECT_EQ(m, range['m' - 'a']);
    EXPECT_EQ(canvas.dc.GetTextExtent("m", 1).cx, m + 3);
}

// Two logical units a pixel (MM_ANISOTROPIC, window twice the viewport) double the answers
// of a font made at the pixel height the MM_TEXT one has.
TEST(GetCharWidth32, LogicalUnitsFollowTheMapping)
{
    CTextCanvas pixels(kFonts[2]), logical(kFonts[2]);
    LOGFONT lf{};
    pixels.font.GetLogFont(&lf);
    lf.lfHeight *= 2;
    CFont doubled;
    doubled.CreateFontIndirect(&lf);
    logical.dc.SetMapMode(MM_ANISOTROPIC);
    logical.dc.SetWindowExt(2, 2);
    logical.dc.SetViewportExt(1, 1);
    logical.dc.SelectObject(&doubled);
    INT inPixels[3] = {}, inUnits[3] = {};
    ASSERT_TRUE(GetCharWidth32(pixels.dc.m_hDC, '0', '2', inPixels));
    ASSERT_TRUE(GetCharWidth32(logical.dc.m_hDC, '0', '2', inUnits));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(inUnits[i], 2 * inPixels[i]);
}

// A range that runs backwards or no buffer: FALSE with ERROR_INVALID_PARAMETER; no DC: FALSE.
TEST(GetCharWidth32, RefusesWhatItCannotAnswer)
{
    CTextCanvas canvas(kFonts[2]);
    INT widths[2] = {-7, -7};
    SetLastError(0);
    EXPECT_FALSE(GetCharWidth32(canvas.dc.m_hDC, 'b', 'a', widths));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(widths[0], -7);
    SetLastError(0);
    EXPECT_FALSE(GetCharWidth32(canvas.dc.m_hDC, 'a', 'b', nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetCharWidth32(nullptr, 'a', 'b', widths));
}

} // namespace
