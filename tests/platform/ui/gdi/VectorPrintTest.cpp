// A printer page drawn as vectors, text and images: what a PDF "printed" from the program
// holds, and that the page's painter gets every operation where its raster puts it.

#include "platform/ui/gdi/GdiQt.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/gdi/WinPrint.h"
#include "platform/ui/window/WinPaint.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

namespace {

constexpr char kText[] = "Peak Load kWh 123.45";

// A 32×32 picture whose quarters are red, green, blue and yellow.
HBITMAP QuarteredBitmap(HDC reference)
{
    HBITMAP bitmap = CreateBitmap(32, 32, 1, 32, nullptr);
    HDC memory = CreateCompatibleDC(reference);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                 RGB(255, 255, 0)};
    for (int i = 0; i < 4; ++i) {
        const RECT quarter{(i % 2) * 16, (i / 2) * 16, (i % 2) * 16 + 16, (i / 2) * 16 + 16};
        HBRUSH brush = CreateSolidBrush(colours[i]);
        FillRect(memory, &quarter, brush);
        DeleteObject(brush);
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    return bitmap;
}

// The page's drawing, in 300-dpi units: the text, a 1-pixel line, a hatched fill, the picture
// and an inverted rectangle half over a black bar.
void DrawSample(HDC hdc)
{
    HFONT font = CreateFont(-50, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_SWISS, "Arial");
    HGDIOBJ oldFont = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    TextOut(hdc, 100, 100, kText, static_cast<int>(sizeof kText - 1));
    SelectObject(hdc, oldFont);
    DeleteObject(font);

    MoveToEx(hdc, 100, 400, nullptr);
    LineTo(hdc, 1300, 400);

    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
    const RECT hatched{100, 500, 600, 800};
    SetBkMode(hdc, OPAQUE);
    FillRect(hdc, &hatched, hatch);
    DeleteObject(hatch);

    HBITMAP picture = QuarteredBitmap(hdc);
    HDC memory = CreateCompatibleDC(hdc);
    HGDIOBJ oldPicture = SelectObject(memory, picture);
    BitBlt(hdc, 800, 500, 32, 32, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldPicture);
    DeleteDC(memory);
    DeleteObject(picture);

    const RECT bar{100, 1000, 700, 1100};
    FillRect(hdc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const RECT inverted{400, 1000, 1000, 1100};
    InvertRect(hdc, &inverted);
}

int Luma(QRgb c)
{
    return (qRed(c) * 30 + qGreen(c) * 59 + qBlue(c) * 11) / 100;
}

double MeanLuma(const QImage& image, const QRect& area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += Luma(image.pixel(x, y));
    return sum / (static_cast<double>(area.width()) * area.height());
}

// The row of the darkest pixel of column x between rows `from` and `to`.
int DarkestRow(const QImage& image, int x, int from, int to)
{
    int best = from;
    for (int y = from; y <= to; ++y)
        if (Luma(image.pixel(x, y)) < Luma(image.pixel(x, best)))
            best = y;
    return best;
}

// The first column from `from` on whose pixels between rows `top` and `bottom` hold ink.
int FirstInkColumn(const QImage& image, int from, int top, int bottom)
{
    for (int x = from; x < image.width(); ++x)
        for (int y = top; y <= bottom; ++y)
            if (Luma(image.pixel(x, y)) < 128)
                return x;
    return -1;
}

bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::string PrintSampleToPdf(const CTempDir& dir)
{
    const std::string file = dir.File("sample.pdf");
    HDC hdc = CreateDC(kPrinterDriverName, kPdfPrinterName, file.c_str(), nullptr);
    EXPECT_NE(hdc, nullptr);
    if (hdc == nullptr)
        return file;
    EXPECT_GT(StartDoc(hdc, nullptr), 0);
    EXPECT_GT(StartPage(hdc), 0);
    DrawSample(hdc);
    EXPECT_GT(EndPage(hdc), 0);
    EXPECT_GT(EndDoc(hdc), 0);
    DeleteDC(hdc);
    return file;
}

} // namespace

TEST(VectorPage, PdfHoldsTheTextAndThePictureAsTheyAre)
{
    CTestPrinters printers;
    CTempDir dir;
    const std::string file = PrintSampleToPdf(dir);

    EXPECT_NE(PdfText(file).find(kText), std::string::npos)
        << "pdftotext (poppler-utils) found: " << PdfText(file);

    std::string list;
    ASSERT_TRUE(RunPdfTool("pdfimages", {"-list", file}, &list)) << "pdfimages must be installed";
    // "page num type width height …" after two heading lines.
    std::istringstream lines(list);
    std::string line;
    bool picture = false;
    for (int n = 0; std::getline(lines, line); ++n) {
        if (n < 2)
            continue;
        std::istringstream fields(line);
        int page = 0, num = 0, width = 0, height = 0;
        std::string type;
        fields >> page >> num >> type >> width >> height;
        picture = picture || (width == 32 && height == 32);
        EXPECT_LT(width, 1000) << "no picture of the page: " << line;
    }
    EXPECT_TRUE(picture) << list;
    EXPECT_LT(std::filesystem::file_size(file), 64u * 1024u);
}

// The PDF at 150 dpi against the same drawing on a memory DC mapped to 150 dpi.
TEST(VectorPage, PdfLooksAsTheScreenDrawsTheSamePage)
{
    CTestPrinters printers;
    CTempDir dir;
    const QImage pdf = RasterisePdf(PrintSampleToPdf(dir), 150);
    ASSERT_EQ(pdf.size(), QSize(1275, 1650)) << "pdftoppm (poppler-utils) must be installed";

    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(1275, 1650, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(screen, bitmap);
    PatBlt(screen, 0, 0, 1275, 1650, WHITENESS);
    SetMapMode(screen, MM_ANISOTROPIC);
    SetWindowExtEx(screen, 2, 2, nullptr);
    SetViewportExtEx(screen, 1, 1, nullptr);
    DrawSample(screen);
    const QImage drawn = ImageOfDC(screen)->convertToFormat(QImage::Format_RGB32);

    // The line's centre: the same row, dark in both (the PDF's half-pixel line is grey).
    EXPECT_NEAR(DarkestRow(pdf, 300, 190, 210), DarkestRow(drawn, 300, 190, 210), 1);
    EXPECT_LT(Luma(pdf.pixel(300, DarkestRow(pdf, 300, 190, 210))), 200);
    // The hatch: a cross every 8 device pixels covers as much of the area at either size.
    const QRect hatch(60, 260, 180, 130);
    EXPECT_NEAR(MeanLuma(pdf, hatch), MeanLuma(drawn, hatch), 25);
    EXPECT_LT(MeanLuma(pdf, hatch), 240);    // the hatch is there, not white
    // The picture's quarters, each probed in its middle, away from its edges.
    for (const QPoint& at : {QPoint(404, 254), QPoint(412, 254), QPoint(404, 262),
                             QPoint(412, 262)})
        EXPECT_TRUE(Near(pdf.pixel(at), drawn.pixel(at), 40))
            << at.x() << "," << at.y() << ": " << std::hex << pdf.pixel(at) << " vs "
            << drawn.pixel(at);
    // A glyph's stem: the text starts in the same column.
    EXPECT_NEAR(FirstInkColumn(pdf, 40, 55, 75), FirstInkColumn(drawn, 40, 55, 75), 1);
    // The inversion: the bar's left part stays black, its inverted part turns white, and the
    // inverted white beyond the bar turns black; nothing outside changes.
    for (const auto& [at, luma] : {std::pair{QPoint(100, 525), 0}, std::pair{QPoint(300, 525), 255},
                                   std::pair{QPoint(425, 525), 0},
                                   std::pair{QPoint(550, 525), 255}}) {
        EXPECT_NEAR(Luma(pdf.pixel(at)), luma, 30) << at.x();
        EXPECT_NEAR(Luma(drawn.pixel(at)), luma, 30) << at.x();
    }

    SelectObject(screen, old);
    DeleteObject(bitmap);
    DeleteDC(screen);
}

// The page's painter gets each drawing where the page's raster has it: the DC's state is one,
// mapping, origins, saved states and clipping apply to both.
TEST(VectorPage, PainterAndRasterPlaceEveryDrawingAlike)
{
    struct Case
    {
        const char* name;
        std::function<void(HDC)> draw;
    };
    const auto box = [](HDC hdc, int l, int t, int r, int b) {
        const RECT rc{l, t, r, b};
        FillRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    };
    const Case cases[] = {
        {"fill and line", [&](HDC hdc) {
             box(hdc, 10, 10, 60, 40);
             MoveToEx(hdc, 20, 80, nullptr);
             LineTo(hdc, 150, 120);
         }},
        {"saved viewport origin", [&](HDC hdc) {
             const int saved = SaveDC(hdc);
             SetViewportOrgEx(hdc, 70, 30, nullptr);
             box(hdc, 0, 0, 20, 20);
             RestoreDC(hdc, saved);
             box(hdc, 0, 0, 20, 20);
         }},
        {"MM_LOENGLISH", [&](HDC hdc) {
             SetMapMode(hdc, MM_LOENGLISH);
             Rectangle(hdc, 10, -10, 50, -40);
             Ellipse(hdc, 52, -10, 64, -60);
         }},
        {"window and viewport origins", [&](HDC hdc) {
             SetWindowOrgEx(hdc, 100, 100, nullptr);
             SetViewportOrgEx(hdc, 20, 10, nullptr);
             const POINT triangle[] = {{110, 110}, {190, 120}, {130, 170}};
             Polygon(hdc, triangle, 3);
         }},
        {"clip region", [&](HDC hdc) {
             IntersectClipRect(hdc, 30, 20, 90, 70);
             ExcludeClipRect(hdc, 40, 30, 50, 40);
             box(hdc, 0, 0, 200, 200);
         }},
        {"text", [&](HDC hdc) {
             SetBkMode(hdc, TRANSPARENT);
             TextOut(hdc, 20, 30, "Load 42", 7);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HDC hdc = CreateDeviceDC(200, 200, 300, 300, TRUE);
        QImage vector(200, 200, QImage::Format_RGB32);
        vector.fill(Qt::white);
        {
            QPainter painter(&vector);
            SetVectorPainterOfDC(hdc, &painter);
            c.draw(hdc);
            SetVectorPainterOfDC(hdc, nullptr);
        }
        const QImage& raster = *ImageOfDC(hdc);
        int differ = 0, ink = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool inRaster = Luma(raster.pixel(x, y)) < 128;
                ink += inRaster ? 1 : 0;
                if (inRaster == (Luma(vector.pixel(x, y)) < 128))
                    continue;
                // An edge may fall a pixel either way; anything further is misplaced.
                bool nearby = false;
                for (int dy = -1; dy <= 1 && !nearby; ++dy)
                    for (int dx = -1; dx <= 1 && !nearby; ++dx) {
                        const QPoint p(x + dx, y + dy);
                        nearby = raster.rect().contains(p) &&
                                 (Luma(raster.pixel(p)) < 128) != inRaster;
                    }
                differ += nearby ? 0 : 1;
            }
        EXPECT_GT(ink, 0);
        EXPECT_EQ(differ, 0);
        DeleteDC(hdc);
    }
}

TEST(VectorPage, PageIsNotReadBack)
{
    CTestPrinters printers;
    CTempDir dir;
    HDC hdc = CreateDC(kPrinterDriverName, kPdfPrinterName, dir.File("p.pdf").c_str(), nullptr);
    ASSERT_NE(hdc, nullptr);
    ASSERT_GT(StartDoc(hdc, nullptr), 0);
    ASSERT_GT(StartPage(hdc), 0);
    EXPECT_EQ(SetPixel(hdc, 5, 5, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(hdc, 5, 5), CLR_INVALID);
    // A bitmap made for the printer is an ordinary bitmap: it reads back.
    HDC memory = CreateCompatibleDC(hdc);
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, 4, 4);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SetPixel(memory, 1, 1, RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(memory, 1, 1), RGB(10, 20, 30));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_GT(EndDoc(hdc), 0);
    DeleteDC(hdc);
}
