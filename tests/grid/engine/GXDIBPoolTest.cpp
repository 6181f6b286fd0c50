#include "grid/engine/GXDIBPool.h"

#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/RecordingDC.h"

#include "platform/core/GlobalMemory.h"
#include "platform/ui/gdi/WinGdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using grid_test::CGridLibraryScope;

namespace {

// A packed 24-bit DIB of one colour: a 40-byte BITMAPINFOHEADER, no palette, then rows of
// 3 bytes per pixel (blue, green, red) padded to 4 bytes.
HGLOBAL MakeDib(int width, int height, BYTE red)
{
    const int stride = (width * 3 + 3) / 4 * 4;
    std::vector<BYTE> bytes = {
        40, 0, 0, 0,                                        // biSize
        static_cast<BYTE>(width), 0, 0, 0,                  // biWidth (below 256)
        static_cast<BYTE>(height), 0, 0, 0,                 // biHeight: bottom-up rows
        1, 0,                                               // biPlanes
        24, 0,                                              // biBitCount
        0, 0, 0, 0,                                         // biCompression: BI_RGB
        0, 0, 0, 0,                                         // biSizeImage: may be 0 for BI_RGB
        0, 0, 0, 0, 0, 0, 0, 0,                             // pixels per metre
        0, 0, 0, 0,                                         // biClrUsed: no palette
        0, 0, 0, 0,                                         // biClrImportant
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bytes.push_back(0);      // blue
            bytes.push_back(0);      // green
            bytes.push_back(red);    // red
        }
        bytes.resize(bytes.size() + static_cast<std::size_t>(stride - width * 3), 0);
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// A pool whose resources are counted instead of looked up: id 12 is a 2 x 2 DIB, every other
// key is missing.
class CCountingPool : public CGXDIBPool
{
public:
    HGLOBAL LoadDIB(LPCTSTR lpszKey) override
    {
        ++m_loads;
        return IS_INTRESOURCE(lpszKey) && reinterpret_cast<ULONG_PTR>(lpszKey) == 12
                   ? MakeDib(2, 2, 255)
                   : nullptr;
    }
    int m_loads = 0;
};

} // namespace

TEST(GXDIBPool, ParsesBitmapValues)
{
    struct Case
    {
        const char* value;
        bool reference;
        const char* name;
    };
    const Case cases[] = {
        {"#BMP(12)", true, "#12"},
        {"#bmp(12)", true, "#12"},          // the prefix in any case
        {"#BMP(7", true, "#7"},             // no closing parenthesis needed
        {"#BMP(\"logo\")", true, "logo"},
        {"#BMP(0)", false, ""},
        {"#BMP(abc)", false, ""},
        {"#BMP( +12)", true, "#12"},        // blanks and a sign, as atoi reads them
        {"#BMP(65535)", true, "#65535"},    // the largest resource id
        {"#BMP(65536)", false, ""},         // past a WORD: would be bitmap 0
        {"#BMP(65537)", false, ""},         // would be bitmap 1
        {"#BMP(4294967297)", false, ""},    // 2^32 + 1: would wrap to bitmap 1
        {"#BMP(99999999999999999999)", false, ""},
        {"#BMP(-1)", false, ""},
        {"#BMP(\"logo)", false, ""},        // the second quote is missing
        {"12", false, ""},
    };
    CGXDIBPool pool;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CString name;
        EXPECT_EQ(pool.ParseBitmapValue(c.value, name) != nullptr, c.reference);
        EXPECT_STREQ(name, c.name);
    }
    CString value;
    pool.FormatIdValue(12, value);
    EXPECT_STREQ(value, "#BMP(12)");
    pool.FormatQuotedValue("logo", value);
    EXPECT_STREQ(value, "#BMP(\"logo\")");
}

// One entry per name, whatever the prefix's case; a missing resource is looked up once too.
TEST(GXDIBPool, LoadsEachNameOnce)
{
    CCountingPool pool;
    HGLOBAL first = pool.GetDIB("#bmp(12)");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.GetDIB("#BMP(12)"), first);
    EXPECT_EQ(pool.m_loads, 1);

    EXPECT_EQ(pool.GetDIB("#BMP(\"missing\")"), nullptr);
    EXPECT_EQ(pool.GetDIB("#BMP(\"missing\")"), nullptr);
    EXPECT_EQ(pool.m_loads, 2);
    EXPECT_EQ(pool.GetDIB("#BMP(abc)"), nullptr);
    EXPECT_EQ(pool.m_loads, 2);
}

// A DIB attached by its owner stays the owner's; one the object loaded itself is freed.
TEST(GXDIBPool, ReleaseFlagDecidesWhoFreesTheBlock)
{
    HGLOBAL owned = MakeDib(4, 2, 255);
    {
        CGXDIB dib;
        ASSERT_TRUE(dib.Attach(owned));
        EXPECT_EQ(dib.m_nWidth, 4);
        EXPECT_EQ(dib.m_nHeight, 2);
        EXPECT_EQ(dib.m_nPaletteSize, 0);
    }
    EXPECT_NE(GlobalSize(owned), 0u);

    HGLOBAL loaded = MakeDib(4, 2, 255);
    {
        CGXDIB dib;
        ASSERT_TRUE(dib.Attach(loaded));
        dib.m_bRelease = FALSE;    // as after LoadFromResource
    }
    EXPECT_EQ(GlobalSize(loaded), 0u);
    GlobalFree(owned);

    CGXDIB empty;
    EXPECT_FALSE(empty.Attach(nullptr));
}

// Mode 2 keeps the proportions: 40 x 20 in 30 x 30 is drawn 30 x 15 from the top-left corner.
// Pixels are probed just inside and just outside that area.
TEST(GXDIBPool, ScaledModeKeepsTheProportions)
{
    CRecordingDC dc(64, 64);
    dc.FillSolidRect(0, 0, 64, 64, RGB(255, 255, 255));
    HGLOBAL dib = MakeDib(40, 20, 255);
    StretchDIBToDC(&dc, dib, CRect(0, 0, 30, 30), 2, 0);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(29, 14), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(29, 15), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(30, 0), RGB(255, 255, 255));
    GlobalFree(dib);
}

// The library's termination frees the cached DIBs.
TEST(GXDIBPool, TerminationFreesTheCachedDibs)
{
    HGLOBAL cached = nullptr;
    {
        CGridLibraryScope library;
        cached = MakeDib(2, 2, 255);
        GetDIBPool()->m_mapDIB.SetAt("#12", cached);
    }
    EXPECT_EQ(GlobalSize(cached), 0u);
    EXPECT_TRUE(GetDIBPool()->m_mapDIB.IsEmpty());
}
