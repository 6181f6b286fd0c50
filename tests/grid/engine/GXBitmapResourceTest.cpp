#include "grid/engine/GXDrawingAndFormatting.h"

#include "grid/engine/GXDIBPool.h"
#include "resources/Bitmaps.h"
#include "tests/grid/engine/GridLibraryScope.h"

#include "platform/core/GlobalMemory.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/win32/SysColors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

using grid_test::CGridLibraryScope;

namespace {

// A packed 4-bit DIB of 5 x 1 pixels, one per palette entry: the four colours that take the
// button colours, then red, which keeps its colour.
const BYTE kGreysDib[] = {
    40, 0, 0, 0,                 // biSize: a BITMAPINFOHEADER
    5, 0, 0, 0,                  // biWidth 5
    1, 0, 0, 0,                  // biHeight 1
    1, 0,                        // biPlanes
    4, 0,                        // biBitCount: 4 bits, a palette
    0, 0, 0, 0,                  // BI_RGB
    0, 0, 0, 0,                  // biSizeImage (may be 0 for BI_RGB)
    0, 0, 0, 0, 0, 0, 0, 0,      // pixels per metre, x and y
    5, 0, 0, 0,                  // biClrUsed: 5 entries follow
    0, 0, 0, 0,                  // biClrImportant
    0x00, 0x00, 0x00, 0,         // entry 0: black (RGBQUAD: blue, green, red, reserved)
    0x80, 0x80, 0x80, 0,         // entry 1: dark grey
    0xC0, 0xC0, 0xC0, 0,         // entry 2: light grey
    0xFF, 0xFF, 0xFF, 0,         // entry 3: white
    0x00, 0x00, 0xFF, 0,         // entry 4: red
    0x01, 0x23, 0x40, 0x00,      // the row: indices 0 1 2 3 4, padded to 4 bytes
};
constexpr UINT kGreysId = 31101;
constexpr char kGreysName[] = "GXGREYS";

void RegisterGreys()
{
    static const bool registered =
        AfxRegisterBitmapResource(MAKEINTRESOURCE(kGreysId), kGreysDib, sizeof kGreysDib) &&
        AfxRegisterBitmapResource(kGreysName, kGreysDib, sizeof kGreysDib);
    ASSERT_TRUE(registered);
}

COLORREF PixelOf(CBitmap& bitmap, int x, int y)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    const COLORREF pixel = dc.GetPixel(x, y);
    dc.SelectObject(old);
    return pixel;
}

// The button colours of a test scheme, put back afterwards.
class CButtonColours
{
public:
    static constexpr COLORREF kText = RGB(1, 2, 3);
    static constexpr COLORREF kShadow = RGB(4, 5, 6);
    static constexpr COLORREF kFace = RGB(7, 8, 9);
    static constexpr COLORREF kHighlight = RGB(10, 11, 12);

    CButtonColours()
    {
        const INT which[] = {COLOR_BTNTEXT, COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
        const COLORREF scheme[] = {kText, kShadow, kFace, kHighlight};
        EXPECT_TRUE(SetSysColorsTable(4, which, scheme));
    }
    ~CButtonColours() { ResetSysColors(); }
    CButtonColours(const CButtonColours&) = delete;
    CButtonColours& operator=(const CButtonColours&) = delete;
};

} // namespace

// The DIB of a resource is a copy of its bytes in global memory, by id or by name; the caller
// frees it. A missing resource gives nothing.
TEST(BitmapResourceCopy, CopiesTheRegisteredBytes)
{
    RegisterGreys();
    const LPCTSTR names[] = {MAKEINTRESOURCE(kGreysId), kGreysName};
    for (LPCTSTR name : names) {
        HGLOBAL copy = LoadDIBResource(name);
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(GlobalSize(copy), sizeof kGreysDib);
        const void* bytes = GlobalLock(copy);
        EXPECT_NE(bytes, static_cast<const void*>(kGreysDib));
        EXPECT_EQ(std::memcmp(bytes, kGreysDib, sizeof kGreysDib), 0);
        GlobalUnlock(copy);
        EXPECT_EQ(GlobalFree(copy), nullptr);
    }
    EXPECT_EQ(LoadDIBResource(MAKEINTRESOURCE(31199)), nullptr);
    EXPECT_EQ(FindBitmapResource(nullptr, "GXNONE"), nullptr);
}

// The pool finds real resources: the prefix in either case is one entry, the quoted name
// another.
TEST(BitmapResourceCopy, PoolLoadsResourcesOncePerName)
{
    RegisterGreys();
    CGridLibraryScope library;
    HGLOBAL lower = GetDIBPool()->GetDIB("#bmp(31101)");
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(GetDIBPool()->GetDIB("#BMP(31101)"), lower);
    HGLOBAL named = GetDIBPool()->GetDIB("#BMP(\"GXGREYS\")");
    ASSERT_NE(named, nullptr);
    EXPECT_NE(named, lower);
    EXPECT_EQ(GetDIBPool()->GetDIB("#BMP(31199)"), nullptr);
}

// Black, dark grey, light grey and white take the current button colours; other colours stay.
TEST(LoadResourceBitmap, MapsTheGreysToTheButtonColours)
{
    RegisterGreys();
    CButtonColours colours;
    CBitmap bitmap;
    ASSERT_TRUE(LoadResourceBitmap(bitmap, MAKEINTRESOURCE(kGreysId)));
    BITMAP info{};
    ASSERT_NE(bitmap.GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 1);
    const COLORREF expected[] = {CButtonColours::kText, CButtonColours::kShadow,
                                 CButtonColours::kFace, CButtonColours::kHighlight,
                                 RGB(255, 0, 0)};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(PixelOf(bitmap, x, 0), expected[x]) << "pixel " << x;

    CBitmap missing;
    EXPECT_FALSE(LoadResourceBitmap(missing, MAKEINTRESOURCE(31199)));
}

// A resource whose pixels cannot all be in its block is refused rather than read past its end.
TEST(LoadResourceBitmap, RefusesRowsThatEndEarly)
{
    struct Case
    {
        const char* name;
        UINT id;
        std::size_t size;     // bytes of kGreysDib registered
        std::size_t field;    // a byte changed, or 0
        BYTE value;
        bool loads;
    };
    constexpr std::size_t kPixels = 40 + 5 * 4;    // header and palette before the row
    const Case cases[] = {
        {"Whole", 31110, sizeof kGreysDib, 0, 0, true},
        {"RowCutShort", 31111, sizeof kGreysDib - 1, 0, 0, false},
        {"NoRow", 31112, kPixels, 0, 0, false},
        {"TwoRowsClaimed", 31113, sizeof kGreysDib, 8, 2, false},
        {"TopDownTwoRowsClaimed", 31114, sizeof kGreysDib, 8, 0xFE, false},
        {"NoBitCount", 31115, sizeof kGreysDib, 14, 0, false},
    };
    // The registry keeps the bytes for the process's life.
    static std::vector<BYTE> kept[std::size(cases)];
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        std::vector<BYTE>* bytes = &kept[i];
        bytes->assign(kGreysDib, kGreysDib + c.size);
        if (c.field != 0) {
            (*bytes)[c.field] = c.value;
            if (c.value == 0xFE)
                (*bytes)[9] = (*bytes)[10] = (*bytes)[11] = 0xFF;    // biHeight -2
        }
        ASSERT_TRUE(AfxRegisterBitmapResource(MAKEINTRESOURCE(c.id), bytes->data(),
                                              static_cast<DWORD>(bytes->size())));
        CBitmap bitmap;
        EXPECT_EQ(LoadResourceBitmap(bitmap, MAKEINTRESOURCE(c.id)) != FALSE, c.loads);
    }
}

// 1 x 1, 32 bits with BI_BITFIELDS: the three masks stand between the header and the row. The
// red mask, read as the pixel, would be red.
const BYTE kBitfieldsDib[] = {
    40, 0, 0, 0,                 // biSize: a BITMAPINFOHEADER
    1, 0, 0, 0,                  // biWidth 1
    1, 0, 0, 0,                  // biHeight 1
    1, 0,                        // biPlanes
    32, 0,                       // biBitCount 32
    3, 0, 0, 0,                  // BI_BITFIELDS
    0, 0, 0, 0,                  // biSizeImage
    0, 0, 0, 0, 0, 0, 0, 0,      // pixels per metre, x and y
    0, 0, 0, 0,                  // biClrUsed: no palette
    0, 0, 0, 0,                  // biClrImportant
    0x00, 0x00, 0xFF, 0x00,      // red mask 0x00FF0000
    0x00, 0xFF, 0x00, 0x00,      // green mask 0x0000FF00
    0xFF, 0x00, 0x00, 0x00,      // blue mask 0x000000FF
    0xFF, 0x00, 0x00, 0x00,      // the row: 0x000000FF, blue
};

// The rows of a BI_BITFIELDS resource start after its masks. Before, the grid took them to
// start right after the header and drew the red mask as the first pixel.
TEST(LoadResourceBitmap, DrawsTheRowsAfterTheMasks)
{
    ASSERT_TRUE(AfxRegisterBitmapResource(MAKEINTRESOURCE(31120), kBitfieldsDib,
                                          sizeof kBitfieldsDib));
    CBitmap bitmap;
    ASSERT_TRUE(LoadResourceBitmap(bitmap, MAKEINTRESOURCE(31120)));
    EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(0, 0, 255));
}

// The radio buttons' strip loads once in the button colours and goes with the library.
TEST(ButtonStripBitmap, LoadsTheStripInButtonColours)
{
    ASSERT_TRUE(RegisterResourceBitmaps());
    CButtonColours colours;
    HGDIOBJ handle = nullptr;
    {
        CGridLibraryScope library;
        CBitmap* strip = GXGetButtonStripBitmap();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(GXGetButtonStripBitmap(), strip);
        handle = strip->GetSafeHandle();
        BITMAP info{};
        ASSERT_NE(strip->GetBitmap(&info), 0);
        EXPECT_EQ(info.bmWidth, 28);
        EXPECT_EQ(info.bmHeight, 26);
        // The 3-D row starts at y 13: a corner of the face, the white inside of the unchecked
        // button at x 0 and the black dot of the checked one at x 14.
        EXPECT_EQ(PixelOf(*strip, 0, 13), CButtonColours::kFace);
        EXPECT_EQ(PixelOf(*strip, 6 + 2, 13 + 6), CButtonColours::kHighlight);
        EXPECT_EQ(PixelOf(*strip, 14 + 6, 13 + 6), CButtonColours::kText);
    }
    BITMAP gone{};
    EXPECT_EQ(::GetObject(handle, sizeof gone, &gone), 0);
}
