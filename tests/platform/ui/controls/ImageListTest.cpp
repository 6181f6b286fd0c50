#include "platform/ui/framework/ImageList.h"

#include "platform/ui/framework/Bitmap.h"
#include "tests/support/RecordingDC.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// 4 × 1, 24 bits: two images of 2 × 1, magenta marking the transparent pixels.
const Bytes kTwoIcons = {
    0x28, 0x00, 0x00, 0x00,    // biSize 40
    0x04, 0x00, 0x00, 0x00,    // biWidth 4
    0x01, 0x00, 0x00, 0x00,    // biHeight 1
    0x01, 0x00,                // biPlanes 1
    0x18, 0x00,                // biBitCount 24
    0x00, 0x00, 0x00, 0x00,    // biCompression BI_RGB
    0x00, 0x00, 0x00, 0x00,    // biSizeImage
    0x00, 0x00, 0x00, 0x00,    // biXPelsPerMeter
    0x00, 0x00, 0x00, 0x00,    // biYPelsPerMeter
    0x00, 0x00, 0x00, 0x00,    // biClrUsed
    0x00, 0x00, 0x00, 0x00,    // biClrImportant
    0x00, 0x00, 0xFF,          // red
    0xFF, 0x00, 0xFF,          // magenta
    0x00, 0xFF, 0x00,          // green
    0xFF, 0x00, 0xFF,          // magenta; 12 bytes, already a multiple of 4
};

// Resources are registered once per process; the id is this file's own.
constexpr UINT kIconsId = 9102;

void RegisterFixtures()
{
    static const bool done = AfxRegisterBitmapResource(
        MAKEINTRESOURCE(kIconsId), kTwoIcons.data(), static_cast<DWORD>(kTwoIcons.size()));
    (void)done;
}

TEST(ImageList, MaskColourMakesPixelsTransparent)
{
    RegisterFixtures();
    CImageList list;
    ASSERT_TRUE(list.Create(kIconsId, 2, 0, kMagenta));
    ASSERT_EQ(list.GetImageCount(), 2);

    struct Row { const char* name; UINT style; COLORREF bk; COLORREF drawn; COLORREF masked; };
    // Image 1 is green, then a transparent pixel over a blue destination. ILD_MASK draws the
    // mask through the DC's colours: 0 (drawn) text black, 1 (transparent) background white.
    const Row rows[] = {
        {"Transparent", ILD_TRANSPARENT, RGB(255, 255, 0), kGreen, kBlue},
        {"NormalWithoutBackground", ILD_NORMAL, CLR_NONE, kGreen, kBlue},
        {"NormalOverBackground", ILD_NORMAL, RGB(255, 255, 0), kGreen, RGB(255, 255, 0)},
        {"Mask", ILD_MASK, CLR_NONE, kBlack, kWhite},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CRecordingDC dc(4, 4);
        dc.FillSolidRect(0, 0, 4, 4, kBlue);
        dc.SetTextColor(kBlack);
        dc.SetBkColor(kWhite);
        list.SetBkColor(r.bk);
        ASSERT_TRUE(list.Draw(&dc, 1, CPoint(0, 0), r.style));
        EXPECT_EQ(dc.GetPixel(0, 0), r.drawn);
        EXPECT_EQ(dc.GetPixel(1, 0), r.masked);
        EXPECT_EQ(dc.GetBkColor(), kWhite) << "the DC's colours come back";
    }

    // The transparent draw is GDI's on the DC's handle (AND the mask, then OR the image), so it
    // lands at the point given, whatever the DC object's own overrides record.
    CRecordingDC dc(4, 4);
    dc.FillSolidRect(0, 0, 4, 4, kBlue);
    list.SetBkColor(CLR_NONE);
    ASSERT_TRUE(list.Draw(&dc, 0, CPoint(1, 2), ILD_TRANSPARENT));
    EXPECT_EQ(dc.GetPixel(1, 2), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(2, 2), kBlue) << "the magenta pixel is transparent";
    EXPECT_EQ(dc.GetPixel(0, 2), kBlue);
    EXPECT_EQ(dc.GetPixel(1, 1), kBlue);

    ASSERT_TRUE(list.Remove(0));
    CRecordingDC after(4, 4);
    list.Draw(&after, 0, CPoint(0, 0), ILD_TRANSPARENT);
    EXPECT_EQ(after.GetPixel(0, 0), kGreen) << "the second image moved to index 0";
    EXPECT_FALSE(list.Draw(&after, 1, CPoint(0, 0), ILD_NORMAL));
}

// The tree control keeps only the handle: the list works on handles and plain DCs alone, and
// once destroyed its handle fails everywhere.
TEST(ImageList, HandleDrawsOnAPlainDeviceContextAndDiesWithDestroy)
{
    RegisterFixtures();
    CBitmap icons;
    ASSERT_TRUE(icons.LoadBitmap(kIconsId));
    const HIMAGELIST himl = ImageList_Create(2, 1, ILC_MASK, 0, 0);
    ASSERT_NE(himl, nullptr);
    ASSERT_EQ(ImageList_AddMasked(himl, icons, kMagenta), 0);
    ASSERT_EQ(ImageList_GetImageCount(himl), 2);

    const HDC hdc = CreateCompatibleDC(nullptr);
    const HBITMAP target = CreateBitmap(4, 1, 1, 32, nullptr);
    const HGDIOBJ old = SelectObject(hdc, target);
    const RECT all{0, 0, 4, 1};
    SetBkColor(hdc, kBlue);
    ExtTextOut(hdc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    EXPECT_TRUE(ImageList_Draw(himl, 1, hdc, 2, 0, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(hdc, 2, 0), kGreen);
    EXPECT_EQ(GetPixel(hdc, 3, 0), kBlue) << "the magenta pixel is transparent";
    EXPECT_EQ(GetPixel(hdc, 1, 0), kBlue);

    ASSERT_TRUE(ImageList_Destroy(himl));
    EXPECT_FALSE(ImageList_Destroy(himl));
    EXPECT_EQ(ImageList_GetImageCount(himl), 0);
    EXPECT_EQ(ImageList_AddMasked(himl, icons, kMagenta), -1);
    EXPECT_EQ(ImageList_Add(himl, icons, nullptr), -1);
    EXPECT_FALSE(ImageList_Replace(himl, 0, icons, nullptr));
    EXPECT_FALSE(ImageList_Remove(himl, -1));
    EXPECT_EQ(ImageList_SetBkColor(himl, kBlue), CLR_NONE);
    EXPECT_EQ(ImageList_GetBkColor(himl), CLR_NONE);
    EXPECT_FALSE(ImageList_Draw(himl, 0, hdc, 0, 0, ILD_NORMAL));
    SelectObject(hdc, old);
    DeleteObject(target);
    DeleteDC(hdc);
}

} // namespace
