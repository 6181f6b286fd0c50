#include "platform/ui/DC.h"
#include "platform/ui/GdiQt.h"

#include <gtest/gtest.h>

#include <cstring>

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

TEST(TextMetrics, PitchBitHasTheInvertedMeaning)
{
    struct Row { const char* face; bool bitSet; };
    // Set means variable pitch: clear for the mono face, set for the proportional ones.
    const Row rows[] = {{"Courier New", false}, {"Arial", true}, {"Times New Roman", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.face);
        CTextCanvas canvas(r.face, 16);
        TEXTMETRIC tm{};
        ASSERT_TRUE(canvas.dc.GetTextMetrics(&tm));
        EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0, r.bitSet);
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
