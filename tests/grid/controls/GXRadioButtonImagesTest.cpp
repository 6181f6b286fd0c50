#include "grid/controls/GXRadioButtonImages.h"

#include "tests/support/RecordingDC.h"

#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/window/WinPaint.h"

#include <gtest/gtest.h>

namespace {

// A copy of the images must be what drawing the ellipses there gives, on every background
// the images are asked for in turn (one set of images serves them all).
TEST(GXRadioButtonImages, CopiesAreTheEllipsesPixelForPixel)
{
    struct Case
    {
        const char* name;
        COLORREF back;
        BOOL chosen;
    };
    const Case cases[] = {
        {"GreenNotChosen", RGB(0, 255, 0), FALSE},
        {"GreenChosen", RGB(0, 255, 0), TRUE},
        {"RedChosen", RGB(255, 0, 0), TRUE},
        {"RedNotChosen", RGB(255, 0, 0), FALSE},
        {"GreenAgain", RGB(0, 255, 0), TRUE},
    };
    CGXRadioButtonImages images;
    const CRect box(5, 4, 5 + CGXRadioButtonImages::kSize, 4 + CGXRadioButtonImages::kSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingDC copied(24, 20);
        CRecordingDC drawn(24, 20);
        copied.FillSolidRect(0, 0, 24, 20, c.back);
        drawn.FillSolidRect(0, 0, 24, 20, c.back);
        ASSERT_TRUE(images.Draw(&copied, box.left, box.top, c.chosen, c.back));
        CGXRadioButtonImages::DrawPlain(&drawn, box, c.chosen);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(copied.GetPixel(x, y), drawn.GetPixel(x, y)) << x << "," << y;
        // The corner outside the circle keeps the background, the centre shows the choice.
        EXPECT_EQ(copied.GetPixel(box.left, box.top), c.back);
        EXPECT_EQ(copied.GetPixel(box.left + 6, box.top + 6),
                  c.chosen ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }
}

// Paper, a scaling mapping mode and a mixing drawing mode draw the ellipses themselves.
TEST(GXRadioButtonImages, ServesScreenPixelsOnly)
{
    struct Case
    {
        const char* name;
        bool printing;
        int mapMode;
        int rop2;
        BOOL served;
    };
    const Case cases[] = {
        {"Screen", false, MM_TEXT, R2_COPYPEN, TRUE},
        {"Printing", true, MM_TEXT, R2_COPYPEN, FALSE},
        {"Scaled", false, MM_LOMETRIC, R2_COPYPEN, FALSE},
        {"XorPen", false, MM_TEXT, R2_XORPEN, FALSE},
    };
    CGXRadioButtonImages images;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingDC dc(24, 20);
        dc.FillSolidRect(0, 0, 24, 20, RGB(0, 0, 255));
        dc.m_bPrinting = c.printing;
        dc.SetMapMode(c.mapMode);
        dc.SetROP2(c.rop2);
        EXPECT_EQ(images.Draw(&dc, 0, 0, TRUE, RGB(0, 0, 255)), c.served);
        dc.SetMapMode(MM_TEXT);
        if (!c.served) {
            EXPECT_EQ(dc.GetPixel(6, 6), RGB(0, 0, 255));
        }
    }
}

} // namespace
