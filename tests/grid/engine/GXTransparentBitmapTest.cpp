#include "grid/engine/GXDrawingAndFormatting.h"

#include "tests/support/RecordingDC.h"

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/gdi/WinGdi.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBackground = RGB(0, 0, 200);

// A 4 x 2 bitmap, set pixel by pixel:
//   row 0: red, magenta, green, magenta
//   row 1: magenta, white, magenta, black
constexpr COLORREF kImage[2][4] = {{kRed, kMagenta, kGreen, kMagenta},
                                   {kMagenta, kWhite, kMagenta, kBlack}};

class GXTransparentBitmap : public testing::Test
{
protected:
    void SetUp() override
    {
        m_target.FillSolidRect(0, 0, 20, 10, kBackground);
        ASSERT_TRUE(m_imageDC.CreateCompatibleDC(&m_target));
        ASSERT_TRUE(m_bitmap.CreateCompatibleBitmap(&m_target, 4, 2));
        m_oldBitmap = m_imageDC.SelectObject(&m_bitmap);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                m_imageDC.SetPixel(x, y, kImage[y][x]);
        // The function selects the bitmap itself.
        m_imageDC.SelectObject(m_oldBitmap);
    }
    void TearDown() override { m_imageDC.DeleteDC(); }

    CRecordingDC m_target{20, 10};
    CDC m_imageDC;
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
};

} // namespace

// Pixels of the transparent colour show the background, all others the bitmap's colour; the
// pixels round the bitmap stay as they were. Drawing twice gives the same: the bitmap itself
// is left as it was.
TEST_F(GXTransparentBitmap, TransparentPixelsShowTheBackground)
{
    struct Case
    {
        const char* name;
        COLORREF transparent;
    };
    const Case cases[] = {
        {"magenta", kMagenta},
        {"black", kBlack},
        {"a colour the bitmap lacks", RGB(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            m_target.FillSolidRect(0, 0, 20, 10, kBackground);
            ASSERT_TRUE(DrawTransparentBitmap(&m_target, &m_bitmap, 5, 3, c.transparent));
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 4; ++x) {
                    const COLORREF expected =
                        kImage[y][x] == c.transparent ? kBackground : kImage[y][x];
                    EXPECT_EQ(m_target.GetPixel(5 + x, 3 + y), expected) << x << ',' << y;
                }
            }
            for (const POINT outside : {POINT{4, 3}, POINT{9, 3}, POINT{5, 2}, POINT{8, 5}})
                EXPECT_EQ(m_target.GetPixel(outside.x, outside.y), kBackground)
                    << outside.x << ',' << outside.y;
        }
    }
}

TEST_F(GXTransparentBitmap, RefusesAMissingBitmap)
{
    CBitmap empty;
    EXPECT_FALSE(DrawTransparentBitmap(&m_target, nullptr, 0, 0, kMagenta));
    EXPECT_FALSE(DrawTransparentBitmap(&m_target, &empty, 0, 0, kMagenta));
    EXPECT_FALSE(DrawTransparentBitmap(nullptr, &m_bitmap, 0, 0, kMagenta));
    EXPECT_EQ(m_target.GetPixel(0, 0), kBackground);
}
