#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"
#include "platform/core/LastError.h"
#include "tests/support/RecordingDC.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);    // a colour no fixture pixel has

// 2 × 2, 24 bits, bottom-up: the first stored row is the bottom one.
const Bytes kBottomUp24 = {
    0x28, 0x00, 0x00, 0x00,    // biSize 40
    0x02, 0x00, 0x00, 0x00,    // biWidth 2
    0x02, 0x00, 0x00, 0x00,    // biHeight 2: positive, bottom-up
    0x01, 0x00,                // biPlanes 1
    0x18, 0x00,                // biBitCount 24
    0x00, 0x00, 0x00, 0x00,    // biCompression BI_RGB
    0x10, 0x00, 0x00, 0x00,    // biSizeImage 16 (2 rows of 8)
    0x00, 0x00, 0x00, 0x00,    // biXPelsPerMeter
    0x00, 0x00, 0x00, 0x00,    // biYPelsPerMeter
    0x00, 0x00, 0x00, 0x00,    // biClrUsed
    0x00, 0x00, 0x00, 0x00,    // biClrImportant
    // Rows of 2 × 3 bytes padded to 8; pixels are blue, green, red.
    0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,    // bottom row: blue, green
    0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,    // top row: red, white
};

// 3 × 1, 4 bits, top-down, a colour table of two entries; the third pixel's index 5 lies past
// the table.
const Bytes kTopDown4 = {
    0x28, 0x00, 0x00, 0x00,    // biSize 40
    0x03, 0x00, 0x00, 0x00,    // biWidth 3
    0xFF, 0xFF, 0xFF, 0xFF,    // biHeight -1: top-down
    0x01, 0x00,                // biPlanes 1
    0x04, 0x00,                // biBitCount 4
    0x00, 0x00, 0x00, 0x00,    // biCompression BI_RGB
    0x00, 0x00, 0x00, 0x00,    // biSizeImage 0 (allowed for BI_RGB)
    0x00, 0x00, 0x00, 0x00,    // biXPelsPerMeter
    0x00, 0x00, 0x00, 0x00,    // biYPelsPerMeter
    0x02, 0x00, 0x00, 0x00,    // biClrUsed 2
    0x00, 0x00, 0x00, 0x00,    // biClrImportant
    0x00, 0x80, 0xFF, 0x00,    // colour 0: blue 0, green 0x80, red 0xFF (orange)
    0xFF, 0x00, 0x00, 0x00,    // colour 1: blue
    0x01, 0x50, 0x00, 0x00,    // indexes 0, 1, 5 (high nibble first), padded to 4 bytes
};

// 8 × 1, 1 bit, black and white: a monochrome bitmap.
const Bytes kMono = {
    0x28, 0x00, 0x00, 0x00,    // biSize 40
    0x08, 0x00, 0x00, 0x00,    // biWidth 8
    0x01, 0x00, 0x00, 0x00,    // biHeight 1
    0x01, 0x00,                // biPlanes 1
    0x01, 0x00,                // biBitCount 1
    0x00, 0x00, 0x00, 0x00,    // biCompression BI_RGB
    0x00, 0x00, 0x00, 0x00,    // biSizeImage
    0x00, 0x00, 0x00, 0x00,    // biXPelsPerMeter
    0x00, 0x00, 0x00, 0x00,    // biYPelsPerMeter
    0x00, 0x00, 0x00, 0x00,    // biClrUsed 0: all 2 colours
    0x00, 0x00, 0x00, 0x00,    // biClrImportant
    0x00, 0x00, 0x00, 0x00,    // colour 0: black
    0xFF, 0xFF, 0xFF, 0x00,    // colour 1: white
    0xA5, 0x00, 0x00, 0x00,    // 1010 0101, most significant bit leftmost
};

// 4 × 1, 4 bits, the four toolbar greys: black, dark grey, light grey, white.
const Bytes kToolbarGreys = {
    0x28, 0x00, 0x00, 0x00,    // biSize 40
    0x04, 0x00, 0x00, 0x00,    // biWidth 4
    0x01, 0x00, 0x00, 0x00,    // biHeight 1
    0x01, 0x00,                // biPlanes 1
    0x04, 0x00,                // biBitCount 4
    0x00, 0x00, 0x00, 0x00,    // biCompression BI_RGB
    0x00, 0x00, 0x00, 0x00,    // biSizeImage
    0x00, 0x00, 0x00, 0x00,    // biXPelsPerMeter
    0x00, 0x00, 0x00, 0x00,    // biYPelsPerMeter
    0x04, 0x00, 0x00, 0x00,    // biClrUsed 4
    0x00, 0x00, 0x00, 0x00,    // biClrImportant
    0x00, 0x00, 0x00, 0x00,    // 0: black
    0x80, 0x80, 0x80, 0x00,    // 1: dark grey
    0xC0, 0xC0, 0xC0, 0x00,    // 2: light grey
    0xFF, 0xFF, 0xFF, 0x00,    // 3: white
    0x01, 0x23, 0x00, 0x00,    // indexes 0, 1, 2, 3
};

// 1 × 1, 24 bits, with a one-entry palette hint (biClrUsed 1) between the header and the row.
// The row follows the hint; the hint itself, read as a pixel, would be blue.
const Bytes kDeep24WithHint = {
    0x28, 0x00, 0x00, 0x00,    // biSize 40
    0x01, 0x00, 0x00, 0x00,    // biWidth 1
    0x01, 0x00, 0x00, 0x00,    // biHeight 1
    0x01, 0x00,                // biPlanes 1
    0x18, 0x00,                // biBitCount 24
    0x00, 0x00, 0x00, 0x00,    // biCompression BI_RGB
    0x00, 0x00, 0x00, 0x00,    // biSizeImage
    0x00, 0x00, 0x00, 0x00,    // biXPelsPerMeter
    0x00, 0x00, 0x00, 0x00,    // biYPelsPerMeter
    0x01, 0x00, 0x00, 0x00,    // biClrUsed 1
    0x00, 0x00, 0x00, 0x00,    // biClrImportant
    0xFF, 0x00, 0x00, 0x00,    // the hint: blue
    0x00, 0x00, 0xFF, 0x00,    // the row: red (blue, green, red), padded to 4 bytes
};

COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, bitmap);
    const COLORREF c = dc.GetPixel(x, y);
    ::SelectObject(dc.m_hDC, old);
    return c;
}

struct DecodeCase
{
    const char* name;
    const Bytes* bytes;
    std::vector<std::pair<POINT, COLORREF>> pixels;
    WORD bitsPixel;
};

const DecodeCase kDecodes[] = {
    {"BottomUp24", &kBottomUp24,
     {{{0, 0}, kRed}, {{1, 0}, kWhite}, {{0, 1}, kBlue}, {{1, 1}, kGreen}}, 32},
    {"TopDown4WithShortTable", &kTopDown4,
     {{{0, 0}, RGB(255, 0x80, 0)}, {{1, 0}, kBlue}, {{2, 0}, kBlack}}, 32},
    {"BlackAndWhiteIsMonochrome", &kMono,
     {{{0, 0}, kWhite}, {{1, 0}, kBlack}, {{4, 0}, kBlack}, {{5, 0}, kWhite}, {{7, 0}, kWhite}},
     1},
    {"Deep24RowsFollowThePaletteHint", &kDeep24WithHint, {{{0, 0}, kRed}}, 32},
};

TEST(PackedDib, DecodesRowsColourTablesAndOrientation)
{
    for (const DecodeCase& c : kDecodes) {
        SCOPED_TRACE(c.name);
        HBITMAP bitmap =
            CreateBitmapFromPackedDib(c.bytes->data(), static_cast<DWORD>(c.bytes->size()));
        ASSERT_NE(bitmap, nullptr);
        for (const auto& [at, colour] : c.pixels)
            EXPECT_EQ(PixelOf(bitmap, at.x, at.y), colour) << at.x << "," << at.y;
        BITMAP bm{};
        ASSERT_NE(GetObject(bitmap, sizeof bm, &bm), 0);
        EXPECT_EQ(bm.bmBitsPixel, c.bitsPixel);
        DeleteObject(bitmap);
    }
}

// Each row breaks one rule of the format; the reader refuses instead of reading past the bytes.
struct BadCase
{
    const char* name;
    std::size_t offset;    // a field to overwrite in kBottomUp24 (or the length to cut to)
    std::vector<std::uint8_t> value;
};

const BadCase kBad[] = {
    {"LastRowCutShort", 0, {}},
    {"HeaderShorterThan40", 0, {0x0C, 0x00, 0x00, 0x00}},
    {"ZeroWidth", 4, {0x00, 0x00, 0x00, 0x00}},
    {"ThreeBitsPerPixel", 14, {0x03, 0x00}},
    {"RunLengthCompressed", 16, {0x01, 0x00, 0x00, 0x00}},
    {"TwoPlanes", 12, {0x02, 0x00}},
    {"HeaderLongerThanTheBytes", 0, {0x00, 0x01, 0x00, 0x00}},    // biSize 256
};

TEST(PackedDib, RefusesMalformedBytes)
{
    for (const BadCase& c : kBad) {
        SCOPED_TRACE(c.name);
        Bytes bytes = kBottomUp24;
        if (c.value.empty())
            bytes.pop_back();
        else
            std::copy(c.value.begin(), c.value.end(), bytes.begin() + static_cast<long>(c.offset));
        EXPECT_EQ(CreateBitmapFromPackedDib(bytes.data(), static_cast<DWORD>(bytes.size())),
                  nullptr);
    }
    // An 8-bit table that claims more than 256 colours.
    Bytes eight = kTopDown4;
    eight[14] = 8;                               // biBitCount 8
    eight[33] = 0x01;                            // biClrUsed 0x0102 = 258
    eight[32] = 0x02;
    EXPECT_EQ(CreateBitmapFromPackedDib(eight.data(), static_cast<DWORD>(eight.size())), nullptr);
}

BITMAPINFO InfoOf(const Bytes& dib)
{
    // The caller's in-memory BITMAPINFO, filled field by field from the fixture.
    auto u32 = [&](std::size_t at) {
        return std::uint32_t{dib[at]} | std::uint32_t{dib[at + 1]} << 8 |
               std::uint32_t{dib[at + 2]} << 16 | std::uint32_t{dib[at + 3]} << 24;
    };
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = u32(0);
    bi.bmiHeader.biWidth = static_cast<LONG>(u32(4));
    bi.bmiHeader.biHeight = static_cast<LONG>(u32(8));
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = static_cast<WORD>(dib[14]);
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

TEST(DibToDevice, StretchDIBitsScalesTheWholeImage)
{
    CRecordingDC dc(8, 8);
    const BITMAPINFO bi = InfoOf(kBottomUp24);
    const BYTE* bits = kBottomUp24.data() + 40;
    EXPECT_EQ(StretchDIBits(dc.m_hDC, 0, 0, 4, 4, 0, 0, 2, 2, bits, &bi, DIB_RGB_COLORS, SRCCOPY),
              2);
    // Each pixel becomes a 2 × 2 block.
    EXPECT_EQ(dc.GetPixel(1, 1), kRed);
    EXPECT_EQ(dc.GetPixel(2, 1), kWhite);
    EXPECT_EQ(dc.GetPixel(1, 2), kBlue);
    EXPECT_EQ(dc.GetPixel(3, 3), kGreen);
    EXPECT_EQ(dc.GetPixel(4, 4), kWhite) << "nothing outside the destination";
}

TEST(DibToDevice, SetDIBitsToDeviceCountsSourceRowsFromTheBottom)
{
    CRecordingDC dc(8, 8);
    dc.FillSolidRect(0, 0, 8, 8, kMagenta);
    const BITMAPINFO bi = InfoOf(kBottomUp24);
    // One row from source y 0: in a bottom-up DIB that is the bottom row, blue and green.
    EXPECT_EQ(SetDIBitsToDevice(dc.m_hDC, 0, 0, 2, 1, 0, 0, 0, 2, kBottomUp24.data() + 40, &bi,
                                DIB_RGB_COLORS),
              2);
    EXPECT_EQ(dc.GetPixel(0, 0), kBlue);
    EXPECT_EQ(dc.GetPixel(1, 0), kGreen);
    EXPECT_EQ(dc.GetPixel(0, 1), kMagenta);
}

// Resources are registered once per process; ids are this file's own.
constexpr UINT kGreysId = 9101;

void RegisterFixtures()
{
    static const bool done = AfxRegisterBitmapResource(
        MAKEINTRESOURCE(kGreysId), kToolbarGreys.data(), static_cast<DWORD>(kToolbarGreys.size()));
    static const bool named = AfxRegisterBitmapResource(
        "GREYS", kToolbarGreys.data(), static_cast<DWORD>(kToolbarGreys.size()));
    (void)done;
    (void)named;
}

// The resource calls hand out the registered bytes themselves, under an id or a name.
TEST(BitmapResource, FoundResourceLocksToTheRegisteredBytes)
{
    RegisterFixtures();
    const LPCSTR names[] = {MAKEINTRESOURCE(kGreysId), "GREYS"};
    for (LPCSTR name : names) {
        HRSRC found = FindResource(nullptr, name, RT_BITMAP);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(SizeofResource(nullptr, found), kToolbarGreys.size());
        HGLOBAL loaded = LoadResource(nullptr, found);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(LockResource(loaded), static_cast<const void*>(kToolbarGreys.data()));
    }
}

TEST(BitmapResource, AbsentResourceAnswersNullWithTheReason)
{
    RegisterFixtures();
    struct CCase
    {
        const char* what;
        LPCSTR name;
        LPCSTR type;
        DWORD error;
    };
    const CCase cases[] = {
        {"unregistered id", MAKEINTRESOURCE(9999), RT_BITMAP, 1814},
        {"unregistered name", "NOSUCHBITMAP", RT_BITMAP, 1814},
        {"another type", MAKEINTRESOURCE(kGreysId), MAKEINTRESOURCE(3), 1813},
        {"no name", nullptr, RT_BITMAP, 1813},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_EQ(FindResource(nullptr, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // Handles that are no resource give nothing back.
    int notOne = 0;
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(&notOne)), 0u);
    EXPECT_EQ(LoadResource(nullptr, reinterpret_cast<HRSRC>(&notOne)), nullptr);
    EXPECT_EQ(LockResource(&notOne), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

TEST(BitmapResource, MappedBitmapTakesTheButtonColours)
{
    RegisterFixtures();
    const INT which[] = {COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
    const COLORREF scheme[] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12)};
    ASSERT_TRUE(SetSysColorsTable(4, which, scheme));
    CBitmap mapped, plain;
    const BOOL loadedMapped = mapped.LoadMappedBitmap(kGreysId);
    const BOOL loadedPlain = plain.LoadBitmap(kGreysId);
    ResetSysColors();
    ASSERT_TRUE(loadedMapped);
    ASSERT_TRUE(loadedPlain);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(PixelOf(mapped, x, 0), scheme[x]) << x;
    }
    EXPECT_EQ(PixelOf(plain, 1, 0), RGB(128, 128, 128)) << "LoadBitmap maps nothing";
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(9999));
}

} // namespace

namespace {

// The menus' check mark: a system bitmap, there without any resource of the program.
TEST(BitmapResource, SystemCheckMarkIsAMonochromeMark)
{
    CBitmap check;
    ASSERT_TRUE(check.Attach(::LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECK))));
    BITMAP info{};
    ASSERT_NE(check.GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, 13);
    EXPECT_EQ(info.bmHeight, 13);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // One WORD per row, most significant bit leftmost, 1 = white: the border is white, the
    // mark black.
    std::vector<BYTE> bits(26);
    ASSERT_EQ(check.GetBitmapBits(26, bits.data()), 26u);
    int black = 0;
    for (int y = 0; y < 13; ++y) {
        const int row = (bits[2 * y] << 8) | bits[2 * y + 1];
        for (int x = 0; x < 13; ++x) {
            const bool isBlack = (row & (0x8000 >> x)) == 0;
            black += isBlack ? 1 : 0;
            if (y < 2 || y > 10 || x < 2 || x > 10) {
                EXPECT_FALSE(isBlack) << x << "," << y;
            }
        }
    }
    EXPECT_GE(black, 15);
    // Another name that nothing registered is still missing.
    EXPECT_EQ(::LoadBitmap(nullptr, MAKEINTRESOURCE(32761)), nullptr);
}

} // namespace
