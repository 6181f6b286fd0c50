#include "platform/ui/framework/DC.h"
#include "platform/ui/window/PaintQt.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>

#include <cstring>
#include <string>
#include <vector>

namespace {

LOGFONT Logical(const char* face, int height)
{
    LOGFONT lf{};
    lf.lfHeight = -height;
    lf.lfWeight = FW_NORMAL;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// Draws `text` black on white with the font, the reference point at (x, y), TA_LEFT | TA_TOP.
QImage Render(const LOGFONT& lf, const char* text, int x, int y, int w = 300, int h = 300)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(w, h, 1, 32, nullptr);
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(x, y, CString(text));
    const QImage image = *ImageOfDC(dc.m_hDC);
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBitmap);
    return image;
}

bool Black(const QImage& image, int x, int y)
{
    return Gdi::ToColorRef(image.pixel(x, y)) == RGB(0, 0, 0);
}

QRect Ink(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Black(image, x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

int InkCount(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += Black(image, x, y);
    return n;
}

// Rows of the ink box that are black from its left to its right edge. "IIII" has white gaps
// between the stems on every row, so only a decoration line makes a full row.
std::vector<int> FullRows(const QImage& image)
{
    const QRect ink = Ink(image);
    std::vector<int> rows;
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        bool full = true;
        for (int x = ink.left(); x <= ink.right() && full; ++x)
            full = Black(image, x, y);
        if (full)
            rows.push_back(y);
    }
    return rows;
}

TEST(FontFaces, WindowsFacesResolveToTheMetricCompatibleOnes)
{
    struct Row { const char* face; const char* family; };
    const Row rows[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.face);
        const QFontInfo info(Gdi::QtFont(Logical(r.face, 16), -16));
        EXPECT_EQ(info.family().toStdString(), r.family);
    }
}

TEST(FontAttributes, WeightAndItalicChangeTheGlyphs)
{
    const LOGFONT normal = Logical("Arial", 30);
    LOGFONT bold = normal;
    bold.lfWeight = FW_BOLD;
    // Bold stems are thicker: clearly more ink for the same text.
    EXPECT_GT(InkCount(Render(bold, "IIII", 10, 10)),
              InkCount(Render(normal, "IIII", 10, 10)) * 5 / 4);

    // An upright "I" has its stem at the same x on its top and bottom rows; an italic one leans
    // right, so its top row starts further right than its bottom row.
    LOGFONT italic = normal;
    italic.lfItalic = TRUE;
    for (const bool slanted : {false, true}) {
        SCOPED_TRACE(slanted ? "italic" : "upright");
        const QImage image = Render(slanted ? italic : normal, "I", 10, 10);
        const QRect ink = Ink(image);
        ASSERT_FALSE(ink.isEmpty());
        const auto firstBlack = [&](int y) {
            for (int x = ink.left(); x <= ink.right(); ++x)
                if (Black(image, x, y))
                    return x;
            return -1;
        };
        const int shift = firstBlack(ink.top()) - firstBlack(ink.bottom());
        if (slanted)
            EXPECT_GE(shift, 3);
        else
            EXPECT_EQ(shift, 0);
    }
}

// "IIII" at (10, 10) in Liberation Sans 30: the stems stand from the cap height down to the
// baseline (row 10 + tmAscent). An underline is a full row at or below the baseline, a
// strike-out one well above it; the plain text has no full row at all.
TEST(FontAttributes, UnderlineAndStrikeOutDrawFullRows)
{
    CDC probe;
    probe.CreateCompatibleDC(nullptr);
    CFont plainFont;
    const LOGFONT plain = Logical("Arial", 30);
    plainFont.CreateFontIndirect(&plain);
    CFont* old = probe.SelectObject(&plainFont);
    TEXTMETRIC tm{};
    ASSERT_TRUE(probe.GetTextMetrics(&tm));
    probe.SelectObject(old);
    const int baseline = 10 + tm.tmAscent;

    struct Row { const char* name; bool underline, strikeOut; };
    const Row rows[] = {
        {"Plain", false, false},
        {"Underline", true, false},
        {"StrikeOut", false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        LOGFONT lf = plain;
        lf.lfUnderline = r.underline;
        lf.lfStrikeOut = r.strikeOut;
        int below = 0, above = 0;
        for (const int y : FullRows(Render(lf, "IIII", 10, 10))) {
            below += y >= baseline - 1;
            above += y < baseline - 4 && y > baseline - tm.tmAscent;
        }
        EXPECT_EQ(below > 0, r.underline);
        EXPECT_EQ(above > 0, r.strikeOut);
    }
}

// Escapement in tenths of a degree turns the text counter-clockwise about the reference point
// (150, 150). Unturned, the cell spans x 150 … 150 + width and y 150 … 150 + tmHeight; turned
// by 90° the writing direction points up and the cell's top-to-bottom points right, so the
// ink lies in x 150 … 150 + tmHeight, y 150 − width … 150; by 270° the mirror image of that.
TEST(FontAttributes, EscapementTurnsTheTextCounterClockwise)
{
    const char* text = "HHHHHH";
    CDC probe;
    probe.CreateCompatibleDC(nullptr);
    CFont plainFont;
    const LOGFONT plain = Logical("Arial", 20);
    plainFont.CreateFontIndirect(&plain);
    CFont* old = probe.SelectObject(&plainFont);
    TEXTMETRIC tm{};
    ASSERT_TRUE(probe.GetTextMetrics(&tm));
    const int width = probe.GetTextExtent(text, 6).cx;
    probe.SelectObject(old);

    struct Row { const char* name; LONG escapement; QRect cell; };
    const Row rows[] = {
        {"None", 0, QRect(150, 150, width, tm.tmHeight)},
        {"Quarter", 900, QRect(150, 150 - width, tm.tmHeight, width)},
        {"ThreeQuarters", 2700, QRect(150 - tm.tmHeight, 150, tm.tmHeight, width)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        LOGFONT lf = plain;
        lf.lfEscapement = r.escapement;
        lf.lfOrientation = r.escapement;
        const QRect ink = Ink(Render(lf, text, 150, 150));
        ASSERT_FALSE(ink.isEmpty());
        // One pixel of slack for the rounding of a turned glyph's edge.
        EXPECT_TRUE(r.cell.adjusted(-1, -1, 1, 1).contains(ink))
            << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        // Most of the run's length shows along the turned direction.
        const bool upright = r.escapement == 0;
        EXPECT_GT(upright ? ink.width() : ink.height(), width * 3 / 4);
    }
}

} // namespace
