#include "platform/ui/window/PaintQt.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// The scan-line forms of the common raster operations against the per-pixel engine they stand
// in for: every case runs twice on the same seeded pixels, once with the reference forced, and
// the two images must be the same bytes.

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Random bits in every byte, the unused alpha byte too: a scan-line form that copies it where
// the reference sets it shows.
void Scramble(QImage& image, std::mt19937& rng)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = static_cast<std::uint32_t>(rng());
    }
}

// The first pixel where two images differ, or "" when their bytes are the same.
std::string FirstDifference(const QImage& reference, const QImage& fast)
{
    if (reference.size() != fast.size())
        return "sizes differ";
    for (int y = 0; y < reference.height(); ++y) {
        const auto* r = reinterpret_cast<const std::uint32_t*>(reference.constScanLine(y));
        const auto* f = reinterpret_cast<const std::uint32_t*>(fast.constScanLine(y));
        for (int x = 0; x < reference.width(); ++x)
            if (r[x] != f[x]) {
                std::ostringstream out;
                out << "first differing pixel (" << x << ", " << y << "): reference 0x"
                    << std::hex << r[x] << ", fast 0x" << f[x];
                return out.str();
            }
    }
    return {};
}

HDC NewMemoryDc(int w, int h)
{
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateBitmap(w, h, 1, 32, nullptr));
    return dc;
}

// Deletes the DC with the bitmap and the brush it holds (a stock brush ignores the delete).
void FreeMemoryDc(HDC dc)
{
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    HGDIOBJ brush = GetCurrentObject(dc, OBJ_BRUSH);
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteObject(brush);
}

const char* PlainClass()
{
    static const char* name = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "RasterTarget";
        RegisterClass(&wc);
        return "RasterTarget";
    }();
    return name;
}

// A 5 × 3 colour pattern (no power of two, so a wrong phase shows) and an 8 × 8 monochrome one,
// whose 0 bits take the text colour and 1 bits the background colour.
HBRUSH ColourPatternBrush(std::mt19937& rng)
{
    std::vector<BYTE> bits(20 * 3);    // 5 pixels × 4 bytes per row, already WORD-aligned
    for (BYTE& b : bits)
        b = static_cast<BYTE>(rng());
    HBITMAP bitmap = CreateBitmap(5, 3, 1, 32, bits.data());
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    return brush;
}

HBRUSH MonoPatternBrush(std::mt19937& rng)
{
    std::vector<BYTE> bits(2 * 8);    // 8 bits of pixels + 8 bits of padding per row
    for (BYTE& b : bits)
        b = static_cast<BYTE>(rng());
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, bits.data());
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    return brush;
}

enum class Brush { Solid, ColourPattern, MonoPattern };

struct COperation
{
    const char* name;
    Brush brush;
    bool usesSource;
    // Draws on `dc` at the logical rectangle (x, y, w, h); `src` and (sx, sy) for copies.
    std::function<BOOL(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy)> run;
};

std::vector<COperation> Operations()
{
    const auto blt = [](DWORD rop) {
        return [rop](HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy) {
            return BitBlt(dc, x, y, w, h, src, sx, sy, rop);
        };
    };
    const auto pat = [](DWORD rop) {
        return [rop](HDC dc, int x, int y, int w, int h, HDC, int, int) {
            return PatBlt(dc, x, y, w, h, rop);
        };
    };
    const auto fill = [](HDC dc, int x, int y, int w, int h, HDC, int, int) {
        const RECT r{x, y, x + w, y + h};
        return static_cast<BOOL>(
            FillRect(dc, &r, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH))));
    };
    return {
        {"BitBlt SRCCOPY", Brush::Solid, true, blt(SRCCOPY)},
        {"BitBlt SRCAND", Brush::Solid, true, blt(SRCAND)},
        {"BitBlt SRCPAINT", Brush::Solid, true, blt(SRCPAINT)},
        {"BitBlt SRCINVERT", Brush::Solid, true, blt(SRCINVERT)},
        {"PatBlt PATCOPY solid", Brush::Solid, false, pat(PATCOPY)},
        {"PatBlt PATCOPY colour pattern", Brush::ColourPattern, false, pat(PATCOPY)},
        {"PatBlt PATCOPY mono pattern", Brush::MonoPattern, false, pat(PATCOPY)},
        {"PatBlt BLACKNESS", Brush::Solid, false, pat(BLACKNESS)},
        {"PatBlt WHITENESS", Brush::Solid, false, pat(WHITENESS)},
        {"PatBlt DSTINVERT", Brush::Solid, false, pat(DSTINVERT)},
        {"FillRect solid", Brush::Solid, false, fill},
        {"FillRect system colour",
         Brush::Solid, false,
         [](HDC dc, int x, int y, int w, int h, HDC, int, int) {
             const RECT r{x, y, x + w, y + h};
             return static_cast<BOOL>(
                 FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1)));
         }},
        {"InvertRect",
         Brush::Solid, false,
         [](HDC dc, int x, int y, int w, int h, HDC, int, int) {
             const RECT r{x, y, x + w, y + h};
             return InvertRect(dc, &r);
         }},
    };
}

enum class Clip { None, OneRect, TwoDisjoint, PartlyOutside, Empty };
const char* ToString(Clip c)
{
    switch (c) {
    case Clip::None: return "no clip";
    case Clip::OneRect: return "one rectangle";
    case Clip::TwoDisjoint: return "two disjoint";
    case Clip::PartlyOutside: return "partly outside";
    case Clip::Empty: return "empty clip";
    }
    return "";
}

void SelectClip(HDC dc, Clip clip)
{
    // Clip regions are in device coordinates.
    HRGN rgn = nullptr;
    switch (clip) {
    case Clip::None: return;
    case Clip::OneRect: rgn = CreateRectRgn(6, 4, 41, 37); break;
    case Clip::TwoDisjoint: {
        rgn = CreateRectRgn(3, 2, 19, 21);
        HRGN second = CreateRectRgn(27, 25, 58, 44);
        CombineRgn(rgn, rgn, second, RGN_OR);
        DeleteObject(second);
        break;
    }
    case Clip::PartlyOutside: rgn = CreateRectRgn(40, -10, 90, 30); break;
    case Clip::Empty: rgn = CreateRectRgn(0, 0, 0, 0); break;
    }
    SelectClipRgn(dc, rgn);
    DeleteObject(rgn);
}

struct CRow
{
    const COperation* op;
    POINT brushOrg;
    Clip clip;
    bool offImage;       // the destination (and source) run over the images' edges
    bool viewport;       // viewport origin (7, −3) instead of MM_TEXT's identity
    bool sameSource;     // the source is the destination, shifted by (2, 1)

    std::string Describe(unsigned seed) const
    {
        std::ostringstream out;
        out << op->name << ", brush origin (" << brushOrg.x << ", " << brushOrg.y << "), "
            << ToString(clip) << ", " << (offImage ? "partly off the image" : "inside")
            << ", " << (viewport ? "viewport (7, -3)" : "MM_TEXT")
            << (op->usesSource ? (sameSource ? ", source = destination + (2, 1)"
                                             : ", other source")
                               : "")
            << ", seed " << seed;
        return out.str();
    }
};

struct COutcome
{
    BOOL result = FALSE;
    QImage dest, other;    // the image drawn on and one that must be drawn on alike (or kept)
};

// Sets the case up from `seed` and runs it once.
COutcome RunRow(const CRow& row, unsigned seed)
{
    std::mt19937 rng(seed);
    HDC dc = NewMemoryDc(kWidth, kHeight);
    HDC other = NewMemoryDc(kWidth, kHeight);
    Scramble(*ImageOfDC(dc), rng);
    Scramble(*ImageOfDC(other), rng);
    HBRUSH brush = row.op->brush == Brush::ColourPattern ? ColourPatternBrush(rng)
                   : row.op->brush == Brush::MonoPattern ? MonoPatternBrush(rng)
                                                         : CreateSolidBrush(RGB(0x3C, 0xA5, 0x96));
    SelectObject(dc, brush);
    SetTextColor(dc, RGB(0x12, 0x34, 0x56));
    SetBkColor(dc, RGB(0xFE, 0xDC, 0xBA));
    SetBrushOrgEx(dc, row.brushOrg.x, row.brushOrg.y, nullptr);
    if (row.viewport)
        SetViewportOrgEx(dc, 7, -3, nullptr);
    SelectClip(dc, row.clip);

    const int x = row.offImage ? 45 : 4, y = row.offImage ? 33 : 5;
    const int w = row.offImage ? 30 : 40, h = row.offImage ? 25 : 30;
    HDC src = row.sameSource ? dc : other;
    // Off the image, the other source runs over its left and bottom edges: those pixels read 0.
    const int sx = row.sameSource ? x + 2 : (row.offImage ? -6 : 9);
    const int sy = row.sameSource ? y + 1 : (row.offImage ? 30 : 11);

    COutcome outcome;
    outcome.result = row.op->run(dc, x, y, w, h, src, sx, sy);
    outcome.dest = ImageOfDC(dc)->copy();
    outcome.other = ImageOfDC(other)->copy();
    FreeMemoryDc(dc);
    FreeMemoryDc(other);
    return outcome;
}

class CForceReference
{
public:
    explicit CForceReference(bool on) : m_was(Gdi::ReferenceRaster())
    {
        Gdi::SetReferenceRaster(on);
    }
    ~CForceReference() { Gdi::SetReferenceRaster(m_was); }

private:
    bool m_was;
};

template <typename Run>
void ExpectSameBytes(const std::string& row, Run run, const char* other = "source image")
{
    auto reference = [&] {
        CForceReference force(true);
        return run();
    }();
    auto fast = [&] {
        CForceReference force(false);
        return run();
    }();
    EXPECT_EQ(reference.result, fast.result) << row;
    const std::string dest = FirstDifference(reference.dest, fast.dest);
    EXPECT_EQ(dest, "") << row;
    const std::string second = FirstDifference(reference.other, fast.other);
    EXPECT_EQ(second, "") << row << " (" << other << ")";
}

TEST(Raster, ScanLineFormsMatchTheReferenceByteForByte)
{
    const std::vector<COperation> ops = Operations();
    unsigned seed = 20260;
    for (const COperation& op : ops)
        for (const POINT org : {POINT{0, 0}, POINT{3, 5}})
            for (const Clip clip : {Clip::None, Clip::OneRect, Clip::TwoDisjoint,
                                    Clip::PartlyOutside, Clip::Empty})
                for (const bool offImage : {false, true})
                    for (const bool viewport : {false, true})
                        for (const bool sameSource : {false, true}) {
                            if (sameSource && !op.usesSource)
                                continue;
                            const CRow row{&op, org, clip, offImage, viewport, sameSource};
                            ++seed;
                            ExpectSameBytes(row.Describe(seed), [&] { return RunRow(row, seed); });
                        }
}

// Drawing through a window's client DC: the DC origin lies inside the window's image (a frame)
// and a child under a parent without WS_CLIPCHILDREN shares the pixels it covers.
TEST(Raster, ScanLineFormsOnAWindowAndTheChildItCovers)
{
    struct CCase
    {
        const char* name;
        std::function<BOOL(HDC dc, HDC other)> run;
    };
    const CCase cases[] = {
        {"FillRect solid", [](HDC dc, HDC) {
             const RECT r{-3, 4, 70, 50};
             HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
             const BOOL ok = FillRect(dc, &r, b);
             DeleteObject(b);
             return ok;
         }},
        {"PatBlt PATCOPY pattern", [](HDC dc, HDC) {
             std::mt19937 rng(7);
             HBRUSH b = ColourPatternBrush(rng);
             HGDIOBJ old = SelectObject(dc, b);
             SetBrushOrgEx(dc, 3, 5, nullptr);
             const BOOL ok = PatBlt(dc, 5, 2, 80, 60, PATCOPY);
             DeleteObject(SelectObject(dc, old));
             return ok;
         }},
        {"InvertRect", [](HDC dc, HDC) {
             const RECT r{0, 0, 60, 45};
             return InvertRect(dc, &r);
         }},
        {"BitBlt SRCPAINT from memory", [](HDC dc, HDC other) {
             return BitBlt(dc, 4, 3, 70, 50, other, 2, 1, SRCPAINT);
         }},
        {"BitBlt SRCCOPY onto itself", [](HDC dc, HDC) {
             return BitBlt(dc, 4, 3, 70, 50, dc, 6, 4, SRCCOPY);
         }},
        {"TextOut opaque", [](HDC dc, HDC) {
             HFONT font = CreateFont(-15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, 0,
                                     0, 0, 0, "Arial");
             HGDIOBJ old = SelectObject(dc, font);
             SetBkMode(dc, OPAQUE);
             SetBkColor(dc, RGB(0xFE, 0xDC, 0xBA));
             SetTextColor(dc, RGB(0x12, 0x34, 0x56));
             const BOOL ok = TextOut(dc, 6, 9, "Wäge 12:34", 11);
             DeleteObject(SelectObject(dc, old));
             return ok;
         }},
    };
    for (const CCase& c : cases) {
        const auto run = [&] {
            HWND parent = CreateWindowEx(0, PlainClass(), "", WS_POPUP | WS_VISIBLE | WS_BORDER,
                                         0, 0, 120, 90, nullptr, nullptr, nullptr, nullptr);
            HWND child = CreateWindowEx(0, PlainClass(), "", WS_CHILD | WS_VISIBLE, 10, 8, 40, 30,
                                        parent, nullptr, nullptr, nullptr);
            std::mt19937 rng(99);
            Scramble(UiPaint::StateOf(parent)->backing, rng);
            Scramble(UiPaint::StateOf(child)->backing, rng);
            HDC other = NewMemoryDc(kWidth, kHeight);
            Scramble(*ImageOfDC(other), rng);
            HDC dc = GetDC(parent);
            COutcome outcome;
            outcome.result = c.run(dc, other);
            ReleaseDC(parent, dc);
            outcome.dest = UiPaint::StateOf(parent)->backing.copy();
            outcome.other = UiPaint::StateOf(child)->backing.copy();
            FreeMemoryDc(other);
            DestroyWindow(parent);
            return outcome;
        };
        ExpectSameBytes(c.name, run, "the child's image");
    }
}

// A block of one colour of a few thousand pixels or more is filled by Qt rather than line by
// line: the same bytes for every way a block meets the image (the whole of it, as wide as it,
// inside it, over its edges), beside small blocks and thin lines that stay on the loop, under
// clips of several rectangles, and on the image of a window and of the child it covers. The
// inversion and the copy ride along at the same sizes.
TEST(Raster, LargeBlocksMatchTheReferenceByteForByte)
{
    constexpr int kBigWidth = 200, kBigHeight = 150;
    struct CArea
    {
        const char* name;
        RECT r;
    };
    const CArea areas[] = {
        {"the whole image", {0, 0, kBigWidth, kBigHeight}},
        {"as wide as the image", {0, 37, kBigWidth, 101}},
        {"inside", {13, 9, 187, 141}},
        {"over the top-left edges", {-20, -10, 90, 80}},
        {"over the bottom-right edges", {120, 70, 260, 190}},
        {"small", {5, 5, 40, 60}},
        {"a column line", {100, 0, 101, kBigHeight}},
    };
    struct CFill
    {
        const char* name;
        std::function<BOOL(HDC dc, const RECT& r, HDC src)> run;
    };
    const auto pat = [](DWORD rop) {
        return [rop](HDC dc, const RECT& r, HDC) {
            return PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, rop);
        };
    };
    const CFill fills[] = {
        {"FillRect solid",
         [](HDC dc, const RECT& r, HDC) {
             return static_cast<BOOL>(
                 FillRect(dc, &r, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH))));
         }},
        {"PatBlt PATCOPY solid", pat(PATCOPY)},
        {"PatBlt BLACKNESS", pat(BLACKNESS)},
        {"PatBlt WHITENESS", pat(WHITENESS)},
        {"PatBlt DSTINVERT", pat(DSTINVERT)},
        {"BitBlt SRCCOPY",
         [](HDC dc, const RECT& r, HDC src) {
             return BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, src, 3, 2,
                           SRCCOPY);
         }},
        // A back buffer cleared whole and not yet written, copied out: a fill of its colour.
        {"BitBlt SRCCOPY of a cleared bitmap",
         [](HDC dc, const RECT& r, HDC) {
             HDC cleared = NewMemoryDc(kBigWidth + 40, kBigHeight + 40);
             SetDCBrushColor(cleared, RGB(0x21, 0x43, 0x65));
             SelectObject(cleared, GetStockObject(DC_BRUSH));
             PatBlt(cleared, 0, 0, kBigWidth + 40, kBigHeight + 40, PATCOPY);
             const BOOL ok = BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                    cleared, 30, 30, SRCCOPY);
             FreeMemoryDc(cleared);
             return ok;
         }},
    };
    for (const CFill& fill : fills)
        for (const CArea& area : areas)
            for (const bool clipped : {false, true}) {
                const std::string name = std::string(fill.name) + ", " + area.name +
                                         (clipped ? ", clip of three rectangles" : "");
                ExpectSameBytes(name, [&] {
                    std::mt19937 rng(4711);
                    HDC dc = NewMemoryDc(kBigWidth, kBigHeight);
                    HDC src = NewMemoryDc(kBigWidth, kBigHeight);
                    Scramble(*ImageOfDC(dc), rng);
                    Scramble(*ImageOfDC(src), rng);
                    SelectObject(dc, CreateSolidBrush(RGB(0x3C, 0xA5, 0x96)));
                    if (clipped) {
                        HRGN rgn = CreateRectRgn(0, 0, 150, 60);
                        HRGN second = CreateRectRgn(30, 80, 190, 150);
                        HRGN third = CreateRectRgn(160, 10, 170, 20);
                        CombineRgn(rgn, rgn, second, RGN_OR);
                        CombineRgn(rgn, rgn, third, RGN_OR);
                        SelectClipRgn(dc, rgn);
                        DeleteObject(third);
                        DeleteObject(second);
                        DeleteObject(rgn);
                    }
                    COutcome outcome;
                    outcome.result = fill.run(dc, area.r, src);
                    outcome.dest = ImageOfDC(dc)->copy();
                    outcome.other = ImageOfDC(src)->copy();
                    FreeMemoryDc(dc);
                    FreeMemoryDc(src);
                    return outcome;
                });
            }

    // Through a window DC: the parent's image with its frame, and the child under it.
    for (const CFill& fill : fills)
        ExpectSameBytes(std::string(fill.name) + " on a window", [&] {
            HWND parent = CreateWindowEx(0, PlainClass(), "", WS_POPUP | WS_VISIBLE | WS_BORDER, 0,
                                         0, 260, 200, nullptr, nullptr, nullptr, nullptr);
            HWND child = CreateWindowEx(0, PlainClass(), "", WS_CHILD | WS_VISIBLE, 20, 15, 150,
                                        110, parent, nullptr, nullptr, nullptr);
            std::mt19937 rng(815);
            Scramble(UiPaint::StateOf(parent)->backing, rng);
            Scramble(UiPaint::StateOf(child)->backing, rng);
            HDC src = NewMemoryDc(kBigWidth, kBigHeight);
            Scramble(*ImageOfDC(src), rng);
            HDC dc = GetDC(parent);
            HGDIOBJ old = SelectObject(dc, CreateSolidBrush(RGB(0x3C, 0xA5, 0x96)));
            COutcome outcome;
            outcome.result = fill.run(dc, RECT{-4, 6, 240, 170}, src);
            DeleteObject(SelectObject(dc, old));
            ReleaseDC(parent, dc);
            outcome.dest = UiPaint::StateOf(parent)->backing.copy();
            outcome.other = UiPaint::StateOf(child)->backing.copy();
            FreeMemoryDc(src);
            DestroyWindow(parent);
            return outcome;
        }, "the child's image");
}

// Text against the painter that draws it in the reference: glyphs, the opaque box and the
// clip, for faces, sizes, alignments and the characters that take Qt's layout.
TEST(Raster, TextMatchesThePainterByteForByte)
{
    struct CText
    {
        const char* face;
        int height;
        int weight;
        BOOL italic;
        UINT align;
        int x, y;
        const char* text;
        int charExtra;
        bool ext;    // ExtTextOut clipped to (5, 6, 50, 30) with advances of 9 per byte
    };
    const CText texts[] = {
        {"Arial", -13, FW_NORMAL, FALSE, TA_LEFT | TA_TOP, 2, 3, "Record 65535 12:34:56", 0, false},
        {"Arial", -16, FW_BOLD, FALSE, TA_LEFT | TA_TOP, -5, 10, "Wäge Ölfaß", 0, false},
        {"Times New Roman", -20, FW_NORMAL, TRUE, TA_RIGHT | TA_BASELINE, 60, 30, "fjord ÆØÅ", 0,
         false},
        {"Courier New", -11, FW_NORMAL, FALSE, TA_CENTER | TA_BOTTOM, 32, 47, "-1.234,56", 0,
         false},
        {"Arial", -12, FW_NORMAL, FALSE, TA_LEFT | TA_TOP, 1, 20, "spaced out", 2, false},
        {"Arial", -14, FW_NORMAL, FALSE, TA_LEFT | TA_TOP, 3, 8, "Clipped text", 0, true},
        {"Arial", -40, FW_NORMAL, FALSE, TA_LEFT | TA_TOP, 0, 2, "Ag", 0, false},
        {"Arial", -70, FW_NORMAL, FALSE, TA_LEFT | TA_TOP, -4, -6, "W", 0, false},
        {"Arial", -13, FW_NORMAL, FALSE, TA_LEFT | TA_TOP, 4, 4, "cafe\xCC\x81 \xE4\xB8\xAD", 0,
         false},
        {"MS Sans Serif", -8, FW_NORMAL, FALSE, TA_LEFT | TA_TOP, 2, 36, "tiny |", 0, false},
        {"Arial", -13, FW_NORMAL, FALSE, TA_LEFT | TA_TOP, 10, 10, "", 0, false},
    };
    unsigned seed = 4100;
    for (const CText& text : texts)
        for (const Clip clip : {Clip::None, Clip::OneRect, Clip::TwoDisjoint, Clip::PartlyOutside})
            for (const int mode : {OPAQUE, TRANSPARENT}) {
                std::ostringstream name;
                name << text.face << " " << text.height << " \"" << text.text << "\", "
                     << ToString(clip) << (mode == OPAQUE ? ", opaque" : ", transparent");
                ++seed;
                const auto run = [&] {
                    std::mt19937 rng(seed);
                    HDC dc = NewMemoryDc(kWidth, kHeight);
                    Scramble(*ImageOfDC(dc), rng);
                    HFONT font = CreateFont(text.height, 0, 0, 0, text.weight, text.italic, FALSE,
                                            FALSE, ANSI_CHARSET, 0, 0, 0, 0, text.face);
                    HGDIOBJ old = SelectObject(dc, font);
                    SetTextColor(dc, RGB(0x12, 0x34, 0x56));
                    SetBkColor(dc, RGB(0xFE, 0xDC, 0xBA));
                    SetBkMode(dc, mode);
                    SetTextAlign(dc, text.align);
                    SetTextCharacterExtra(dc, text.charExtra);
                    SelectClip(dc, clip);
                    const int n = static_cast<int>(std::strlen(text.text));
                    COutcome outcome;
                    if (text.ext) {
                        const RECT r{5, 6, 50, 30};
                        const std::vector<INT> dx(static_cast<std::size_t>(n), 9);
                        outcome.result = ExtTextOut(dc, text.x, text.y, ETO_CLIPPED, &r, text.text,
                                                    static_cast<UINT>(n), dx.data());
                    } else {
                        outcome.result = TextOut(dc, text.x, text.y, text.text, n);
                    }
                    outcome.dest = ImageOfDC(dc)->copy();
                    DeleteObject(SelectObject(dc, old));
                    FreeMemoryDc(dc);
                    return outcome;
                };
                ExpectSameBytes(name.str(), run);
            }
}

TEST(Raster, ScrollMovesPixelsAsTheReferenceDoes)
{
    struct CCase
    {
        int dx, dy;
        bool scrollRect, clipRect;
    };
    const CCase cases[] = {
        {0, -20, false, false}, {0, 20, false, false}, {7, 0, false, false},
        {-7, 0, false, false}, {5, -9, true, false}, {-6, 11, false, true},
        {3, 4, true, true},    {-130, 0, false, false},
    };
    for (const CCase& c : cases) {
        std::ostringstream name;
        name << "scroll (" << c.dx << ", " << c.dy << ")" << (c.scrollRect ? ", scroll rect" : "")
             << (c.clipRect ? ", clip rect" : "");
        const auto run = [&] {
            HWND hwnd = CreateWindowEx(0, PlainClass(), "", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0,
                                       120, 90, nullptr, nullptr, nullptr, nullptr);
            std::mt19937 rng(31);
            QImage& backing = UiPaint::StateOf(hwnd)->backing;
            Scramble(backing, rng);
            const RECT scroll{10, 5, 90, 70}, clip{0, 12, 100, 60};
            COutcome outcome;
            outcome.result = ScrollWindowEx(hwnd, c.dx, c.dy, c.scrollRect ? &scroll : nullptr,
                                            c.clipRect ? &clip : nullptr, nullptr, nullptr,
                                            SW_INVALIDATE) != ERROR;
            outcome.dest = UiPaint::StateOf(hwnd)->backing.copy();
            DestroyWindow(hwnd);
            return outcome;
        };
        ExpectSameBytes(name.str(), run);
    }
}

// A window that paints through a memory bitmap makes and deletes one per paint, and the next
// may be given the pixels of the last: a new bitmap is black all the same, large or small.
TEST(Raster, ANewBitmapIsBlackWhereADeletedOneLeftItsPixels)
{
    for (const int side : {8, 300}) {
        SCOPED_TRACE(side);
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP first = CreateBitmap(side, side, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(dc, first);
        ASSERT_TRUE(PatBlt(dc, 0, 0, side, side, WHITENESS));
        SelectObject(dc, old);
        ASSERT_TRUE(DeleteObject(first));

        HBITMAP second = CreateBitmap(side, side, 1, 32, nullptr);
        std::vector<BYTE> bits(static_cast<std::size_t>(side) * side * 4, 0xAA);
        ASSERT_EQ(GetBitmapBits(second, static_cast<LONG>(bits.size()), bits.data()),
                  static_cast<LONG>(bits.size()));
        EXPECT_EQ(std::count(bits.begin(), bits.end(), BYTE{0}),
                  static_cast<std::ptrdiff_t>(bits.size()));
        DeleteObject(second);
        DeleteDC(dc);
    }
}

// A new bitmap is black wherever a drawing leaves it, even in memory whose last bitmap was
// white: only a fill of one colour over all of it may skip the blacking.
TEST(Raster, WhatADrawingOnANewBitmapLeavesIsBlack)
{
    constexpr int kSide = 300;    // large enough for its memory to be reused
    constexpr POINT kNone{-1, -1};
    struct CCase
    {
        const char* name;
        std::function<void(HDC)> draw;
        POINT white;    // a pixel the drawing made white, or kNone
        POINT black;    // a pixel it left, or kNone
    };
    const CCase cases[] = {
        {"Nothing", [](HDC) {}, kNone, {kSide - 1, kSide - 1}},
        {"WholeWhite", [](HDC dc) { PatBlt(dc, 0, 0, kSide, kSide, WHITENESS); }, {kSide - 1, 0},
         kNone},
        {"HalfWhite", [](HDC dc) { PatBlt(dc, 0, 0, kSide / 2, kSide, WHITENESS); }, {10, 10},
         {kSide - 1, 10}},
        {"ClippedWhite",
         [](HDC dc) {
             IntersectClipRect(dc, 0, 0, 100, 100);
             PatBlt(dc, 0, 0, kSide, kSide, WHITENESS);
         },
         {10, 10}, {200, 200}},
        {"NullBrushOverAll",
         [](HDC dc) {
             SelectObject(dc, GetStockObject(NULL_BRUSH));
             PatBlt(dc, 0, 0, kSide, kSide, PATCOPY);
         },
         kNone, {10, 10}},
        {"WhiteBrushOverAll",
         [](HDC dc) {
             SelectObject(dc, GetStockObject(WHITE_BRUSH));
             PatBlt(dc, 0, 0, kSide, kSide, PATCOPY);
         },
         {10, 10}, kNone},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, CreateBitmap(kSide, kSide, 1, 32, nullptr));
        PatBlt(dc, 0, 0, kSide, kSide, WHITENESS);
        DeleteObject(SelectObject(dc, old));

        HBITMAP fresh = CreateBitmap(kSide, kSide, 1, 32, nullptr);
        SelectObject(dc, fresh);
        c.draw(dc);
        SelectClipRgn(dc, nullptr);
        if (c.white.x >= 0) {
            EXPECT_EQ(GetPixel(dc, c.white.x, c.white.y), RGB(255, 255, 255));
        }
        if (c.black.x >= 0) {
            EXPECT_EQ(GetPixel(dc, c.black.x, c.black.y), RGB(0, 0, 0));
        }
        SelectObject(dc, old);
        DeleteObject(fresh);
        DeleteDC(dc);
    }
}

// A fill over all of a memory bitmap may be left pending until the pixels are looked at; every
// way of looking at them sees it, and what is drawn after it lands on it.
TEST(Raster, AWholeFillIsSeenByEveryReader)
{
    constexpr int kSide = 64;
    const auto newDc = [] {
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, CreateBitmap(kSide, kSide, 1, 32, nullptr));
        return dc;
    };
    struct CCase
    {
        const char* name;
        // Fills `dc` whole with white (and may draw more); answers the pixel at `at` as seen.
        std::function<QRgb(HDC dc, POINT at)> run;
    };
    const CCase cases[] = {
        {"GetPixel",
         [](HDC dc, POINT at) {
             PatBlt(dc, 0, 0, kSide, kSide, WHITENESS);
             return static_cast<QRgb>(GetPixel(dc, at.x, at.y) | 0xFF000000u);
         }},
        {"ImageHeldBefore",
         [](HDC dc, POINT at) {
             const QImage* image = ImageOfDC(dc);
             PatBlt(dc, 0, 0, kSide, kSide, WHITENESS);
             return image->pixel(at.x, at.y);
         }},
        {"CopiedOut",
         [&](HDC dc, POINT at) {
             PatBlt(dc, 0, 0, kSide, kSide, WHITENESS);
             HDC other = newDc();
             BitBlt(other, 0, 0, kSide, kSide, dc, 0, 0, SRCCOPY);
             const QRgb pixel = ImageOfDC(other)->pixel(at.x, at.y);
             FreeMemoryDc(other);
             return pixel;
         }},
        {"CopiedFromBeyondIt",
         [&](HDC dc, POINT at) {
             PatBlt(dc, 0, 0, kSide, kSide, WHITENESS);
             HDC other = newDc();
             PatBlt(other, 0, 0, kSide, kSide, WHITENESS);
             // The right half of the source lies beyond the bitmap, which copies as black.
             BitBlt(other, 0, 0, kSide, kSide, dc, kSide / 2, 0, SRCCOPY);
             const QRgb pixel = ImageOfDC(other)->pixel(at.x, at.y);    // from beyond
             FreeMemoryDc(other);
             return pixel == 0xFF000000u ? 0xFFFFFFFFu : 0u;    // black where expected: white
         }},
        {"DrawnOnAfter",
         [](HDC dc, POINT at) {
             PatBlt(dc, 0, 0, kSide, kSide, WHITENESS);
             PatBlt(dc, 0, 0, 4, 4, BLACKNESS);
             return ImageOfDC(dc)->pixel(at.x, at.y);
         }},
        {"BitmapBits",
         [](HDC dc, POINT at) {
             PatBlt(dc, 0, 0, kSide, kSide, WHITENESS);
             std::vector<BYTE> bits(static_cast<std::size_t>(kSide) * kSide * 4);
             GetBitmapBits(static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP)),
                           static_cast<LONG>(bits.size()), bits.data());
             const std::size_t i = (static_cast<std::size_t>(at.y) * kSide + at.x) * 4;
             return qRgb(bits[i + 2], bits[i + 1], bits[i]);
         }},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        HDC dc = newDc();
        EXPECT_EQ(c.run(dc, POINT{kSide - 5, 9}), 0xFFFFFFFFu);
        FreeMemoryDc(dc);
    }
}

} // namespace
