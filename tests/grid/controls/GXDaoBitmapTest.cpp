#include "grid/controls/GXDaoBitmap.h"

#include "grid/controls/GXCellControls.h"
#include "grid/controls/GXDataDib.h"
#include "grid/engine/GXOleVarUserAttribute.h"
#include "grid/engine/GXStyle.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/GridTestHost.h"
#include "tests/support/RecordingDC.h"

#include "platform/core/GlobalMemory.h"
#include "platform/core/OleVariant.h"
#include "platform/ui/window/WinUser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr COLORREF kInterior = RGB(192, 192, 192);
constexpr COLORREF kUntouched = RGB(255, 0, 255);
constexpr COLORREF kCorner = RGB(255, 0, 0);
constexpr COLORREF kBody = RGB(0, 0, 255);

void PutU16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(Bytes& b, std::size_t at, std::uint32_t v)
{
    PutU16(b, at, v & 0xFFFF);
    PutU16(b, at + 2, v >> 16);
}

// A 16 x 16 24-bit bitmap file (822 bytes): blue, with a red top-left pixel.
Bytes BitmapFile()
{
    constexpr std::size_t kBits = 16 * 16 * 3;
    Bytes b(14 + 40 + kBits, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 2, static_cast<std::uint32_t>(b.size()));
    PutU32(b, 10, 54);
    PutU32(b, 14, 40);
    PutU32(b, 18, 16);
    PutU32(b, 22, 16);
    PutU16(b, 26, 1);
    PutU16(b, 28, 24);
    PutU32(b, 34, static_cast<std::uint32_t>(kBits));
    for (std::size_t row = 0; row < 16; ++row) {
        for (std::size_t x = 0; x < 16; ++x) {
            // Rows are stored bottom-up, pixels as blue, green, red.
            const bool corner = row == 15 && x == 0;
            std::uint8_t* p = &b[54 + row * 48 + x * 3];
            p[0] = corner ? 0 : 255;
            p[2] = corner ? 255 : 0;
        }
    }
    return b;
}

Bytes Join(const Bytes& a, const Bytes& b)
{
    Bytes joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

COleVariant ByteVector(const Bytes& bytes)
{
    COleVariant var;
    var.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    var.vt = VT_ARRAY | VT_UI1;
    if (!bytes.empty())
        std::memcpy(var.parray->pvData, bytes.data(), bytes.size());
    return var;
}

// The block's bytes, and the block freed; empty for NULL.
Bytes TakeBlock(HGLOBAL hDib)
{
    if (hDib == nullptr)
        return {};
    const auto* p = static_cast<const std::uint8_t*>(GlobalLock(hDib));
    Bytes bytes(p, p + GlobalSize(hDib));
    GlobalUnlock(hDib);
    GlobalFree(hDib);
    return bytes;
}

// A grid whose picture cache the test watches: it records what the control offers and keeps
// the handle when asked to.
class CCachingHost : public CGridTestHost
{
public:
    void GetCachedDib(ROWCOL, ROWCOL, HGLOBAL* phDib) override
    {
        ++m_asked;
        m_askedWithNull = *phDib == nullptr;
    }
    BOOL CacheDib(ROWCOL, ROWCOL, HGLOBAL hDib) override
    {
        m_offered.push_back(hDib);
        return m_keep ? FALSE : TRUE;
    }
    int m_asked = 0;
    bool m_askedWithNull = false;
    std::vector<HGLOBAL> m_offered;
    bool m_keep = false;
};

class GXDaoBitmapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_grid.Initialize());
        ASSERT_TRUE(m_grid.SetRowCount(5));
        ASSERT_TRUE(m_grid.SetColCount(5));
        m_control = m_grid.GetRegisteredControl(20128);
        ASSERT_NE(m_control, nullptr);
        m_style.SetInterior(kInterior);
        // A paint leaves the cell's background to its control.
        m_grid.m_nDrawNesting = 1;
        m_grid.m_bDrawCellBackground = TRUE;
    }
    void TearDown() override
    {
        m_grid.m_nDrawNesting = 0;
        m_grid.m_bDrawCellBackground = FALSE;
        for (HGLOBAL kept : m_kept)
            GlobalFree(kept);
    }

    void SetPicture(const Bytes& bytes)
    {
        m_style.SetUserAttribute(CGXDaoBitmap::kPictureAttribute,
                                 CGXOleVarUserAttribute(ByteVector(bytes)));
    }

    void Draw(CGXControl* control, CRecordingDC& dc, const CRect& rect)
    {
        dc.FillSolidRect(0, 0, 80, 60, kUntouched);
        control->Draw(&dc, rect, 2, 2, m_style, nullptr);
    }

    // The cell rectangle whose base inner rectangle is `size`, and that inner rectangle.
    CRect CellWithInner(CSize size, CRect& inner)
    {
        const CRect probe(0, 0, 60, 40);
        const CRect probeInner = m_control->CGXControl::GetCellRect(2, 2, probe, &m_style);
        const CRect cell(0, 0, size.cx + probe.Width() - probeInner.Width(),
                         size.cy + probe.Height() - probeInner.Height());
        inner = m_control->CGXControl::GetCellRect(2, 2, cell, &m_style);
        return cell;
    }

private:
    struct CRegistration
    {
        CRegistration() { GXRegisterCellControls(); }
    };
    CRegistration m_registration;
    grid_test::CGridLibraryScope m_library;

protected:
    CCachingHost m_grid;
    CGXControl* m_control = nullptr;
    CGXStyle m_style;
    std::vector<HGLOBAL> m_kept;
};

} // namespace

TEST_F(GXDaoBitmapTest, FactoryMakesThePictureCell)
{
    const GXControlClass* record = m_control->GetControlClass();
    EXPECT_STREQ(record->m_lpszClassName, "CGXDaoBitmap");
    ASSERT_NE(record->m_pBaseClass, nullptr);
    EXPECT_STREQ(record->m_pBaseClass->m_lpszClassName, "CGXStatic");
}

// The bitmap file is found behind foreign bytes and loses its file header unless asked to
// keep it; anything without room for a file and information header after 'B' 'M' gives none.
TEST(DibFromVariant, FindsTheBitmapFileInTheBytes)
{
    const Bytes file = BitmapFile();
    ASSERT_EQ(file.size(), 822u);
    const Bytes dib(file.begin() + 14, file.end());
    const Bytes foreign(78, 0x11);
    Bytes nearEnd = {'B', 'M'};
    nearEnd.resize(32, 0);

    struct Case
    {
        const char* name;
        Bytes bytes;
        BOOL keep;
        Bytes expected;
    };
    const Case cases[] = {
        {"file", file, FALSE, dib},
        {"78 foreign bytes in front", Join(foreign, file), FALSE, dib},
        {"a B not followed by M", Join({'x', 'B'}, file), FALSE, dib},
        {"file header kept", Join(foreign, file), TRUE, file},
        {"no pair", Bytes(822, 'B'), FALSE, {}},
        {"a B at the very end", {'x', 'x', 'B'}, FALSE, {}},
        {"BM with 30 bytes after it", nearEnd, FALSE, {}},
        {"BM with 30 bytes after it, header kept", nearEnd, TRUE, {}},
        {"BM alone", {'B', 'M'}, FALSE, {}},
        {"nothing", {}, FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const COleVariant var = ByteVector(c.bytes);
        const Bytes got = TakeBlock(DibFromVariant(&var, c.keep));
        EXPECT_EQ(got.size(), c.expected.size());
        EXPECT_TRUE(got == c.expected);
    }

    const COleVariant number(LONG{0x4D42});
    EXPECT_EQ(DibFromVariant(&number, FALSE), nullptr);
    const COleVariant empty;
    EXPECT_EQ(DibFromVariant(&empty, FALSE), nullptr);
}

// The picture sits at its natural size in the base inner rectangle, placed by the style's
// alignment: a 16 x 16 picture in a 40 x 20 rectangle.
TEST_F(GXDaoBitmapTest, PictureIsPlacedByTheAlignment)
{
    SetPicture(Join(Bytes(78, 0x42), BitmapFile()));
    struct Case
    {
        DWORD horizontal, vertical;
        CPoint corner;    // of the picture, from the inner rectangle's top-left
    };
    const Case cases[] = {
        {DT_LEFT, DT_TOP, {0, 0}},
        {DT_CENTER, DT_VCENTER, {12, 2}},
        {DT_RIGHT, DT_BOTTOM, {24, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << "/" << c.vertical);
        m_style.SetHorizontalAlignment(c.horizontal).SetVerticalAlignment(c.vertical);
        CRect inner;
        const CRect cell = CellWithInner(CSize(40, 20), inner);
        ASSERT_EQ(inner.Size(), CSize(40, 20));
        CRecordingDC dc(80, 60);
        Draw(m_control, dc, cell);
        const CPoint at = inner.TopLeft() + c.corner;
        EXPECT_EQ(dc.GetPixel(at.x, at.y), kCorner);
        EXPECT_EQ(dc.GetPixel(at.x + 15, at.y + 15), kBody);
        EXPECT_EQ(dc.GetPixel(at.x + 1, at.y), kBody);
        if (c.corner.x > 0) {
            EXPECT_EQ(dc.GetPixel(at.x - 1, at.y), kInterior);
        }
        if (c.corner.y > 0) {
            EXPECT_EQ(dc.GetPixel(at.x, at.y - 1), kInterior);
        }
        if (c.corner.x + 16 < 40) {
            EXPECT_EQ(dc.GetPixel(at.x + 16, at.y), kInterior);
        }
    }
}

// A picture larger than the cell is cut at the cell: its top-left part shows, nothing spills.
TEST_F(GXDaoBitmapTest, LargerPictureIsCut)
{
    SetPicture(BitmapFile());
    m_style.SetHorizontalAlignment(DT_LEFT).SetVerticalAlignment(DT_TOP);
    CRect inner;
    const CRect cell = CellWithInner(CSize(10, 8), inner);
    CRecordingDC dc(80, 60);
    Draw(m_control, dc, cell);
    EXPECT_EQ(dc.GetPixel(inner.left, inner.top), kCorner);
    EXPECT_EQ(dc.GetPixel(inner.right - 1, inner.bottom - 1), kBody);
    EXPECT_EQ(dc.GetPixel(inner.right + 2, inner.top), kUntouched);
    EXPECT_EQ(dc.GetPixel(inner.left, inner.bottom + 2), kUntouched);
}

// Without a picture the cell is a static cell, and a cell one pixel wide or high shows only
// its background, picture or not.
TEST_F(GXDaoBitmapTest, WithoutPictureOrRoomItIsAStaticCell)
{
    CGXControl* statik = m_grid.GetRegisteredControl(52513);
    ASSERT_NE(statik, nullptr);
    m_style.SetValue("Hi").SetTextColor(RGB(0, 0, 0));
    struct Case
    {
        const char* name;
        bool picture;
        CRect rect;
        bool backgroundOnly;
    };
    const Case cases[] = {
        {"no picture", false, {0, 0, 40, 20}, false},
        {"one pixel wide", true, {0, 0, 1, 20}, true},
        {"one pixel high", true, {0, 0, 40, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_style.SetIncludeUserAttribute(CGXDaoBitmap::kPictureAttribute, FALSE);
        if (c.picture)
            SetPicture(BitmapFile());
        CRecordingDC got(80, 60);
        Draw(m_control, got, c.rect);
        CRecordingDC expected(80, 60);
        expected.FillSolidRect(0, 0, 80, 60, kUntouched);
        if (c.backgroundOnly)
            m_control->CGXControl::DrawBackground(&expected, c.rect, m_style);
        else
            statik->Draw(&expected, c.rect, 2, 2, m_style, nullptr);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_EQ(got.GetPixel(x, y), expected.GetPixel(x, y)) << x << ", " << y;
    }
}

// Bytes that are no picture, or a header that promises more rows than the bytes hold, draw
// only the background.
TEST_F(GXDaoBitmapTest, BrokenPictureDrawsOnlyTheBackground)
{
    Bytes cut = BitmapFile();
    cut.resize(14 + 40 + 100);
    Bytes huge = BitmapFile();
    PutU32(huge, 18, 4000);
    PutU32(huge, 22, 4000);
    const Bytes cases[] = {cut, huge, Bytes(100, 'x')};
    m_style.SetHorizontalAlignment(DT_LEFT).SetVerticalAlignment(DT_TOP);
    for (const Bytes& bytes : cases) {
        SetPicture(bytes);
        CRect inner;
        const CRect cell = CellWithInner(CSize(40, 20), inner);
        CRecordingDC dc(80, 60);
        Draw(m_control, dc, cell);
        for (int y = inner.top; y < inner.bottom; ++y)
            for (int x = inner.left; x < inner.right; ++x)
                ASSERT_EQ(dc.GetPixel(x, y), kInterior) << x << ", " << y;
    }
}

// Every draw converts the data anew, asks the grid's cache first (with NULL) and offers it the
// handle drawn: freed when the grid answers TRUE, the grid's when it answers FALSE; data
// without a picture offers NULL.
TEST_F(GXDaoBitmapTest, ConvertedPictureIsOfferedToTheGrid)
{
    SetPicture(BitmapFile());
    CRecordingDC dc(80, 60);
    Draw(m_control, dc, CRect(0, 0, 40, 20));
    ASSERT_EQ(m_grid.m_offered.size(), 1u);
    EXPECT_EQ(m_grid.m_asked, 1);
    EXPECT_TRUE(m_grid.m_askedWithNull);
    ASSERT_NE(m_grid.m_offered[0], nullptr);
    EXPECT_EQ(GlobalSize(m_grid.m_offered[0]), 0u) << "freed after drawing";

    m_grid.m_keep = true;
    Draw(m_control, dc, CRect(0, 0, 40, 20));
    ASSERT_EQ(m_grid.m_offered.size(), 2u);
    HGLOBAL kept = m_grid.m_offered[1];
    ASSERT_NE(kept, nullptr);
    m_kept.push_back(kept);
    EXPECT_EQ(GlobalSize(kept), 808u);

    SetPicture(Bytes(50, 'x'));
    Draw(m_control, dc, CRect(0, 0, 40, 20));
    ASSERT_EQ(m_grid.m_offered.size(), 3u);
    EXPECT_EQ(m_grid.m_offered[2], nullptr);
}

// A grid without a cache answers NULL and TRUE.
TEST_F(GXDaoBitmapTest, PlainGridKeepsNoPictures)
{
    CGridTestHost plain;
    HGLOBAL cached = nullptr;
    plain.CGXGridCore::GetCachedDib(1, 1, &cached);
    EXPECT_EQ(cached, nullptr);
    EXPECT_TRUE(plain.CGXGridCore::CacheDib(1, 1, nullptr));
}
