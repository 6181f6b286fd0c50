#include "platform/ui/gdi/GdiQt.h"

#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands in for the window system: every window DC draws on one image, with the DC origin at
// (5, 4) and a visible region of 20 × 10; what GDI asks of it is recorded.
class CFakeSurfaces : public IGdiWindowSurfaces
{
public:
    CFakeSurfaces() { image.fill(Qt::white); }

    QRegion BaseVisible(CDcData&, QImage** pImage, QPoint* offset) override
    {
        *pImage = &image;
        *offset = QPoint(5, 4);
        return QRegion(0, 0, 20, 10);
    }
    Gdi::Target DrawTarget(CDcData&, Gdi::Target t) override
    {
        ++drawTargets;
        return t;
    }
    void Touch(CDcData&, const Gdi::Target&, const QRect& deviceArea) override
    {
        touched.push_back(deviceArea);
    }
    QSize ScreenSize() override { return QSize(1234, 567); }

    QImage image{40, 30, QImage::Format_RGB32};
    int drawTargets = 0;
    std::vector<QRect> touched;
};

class WindowSurfaces : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = Gdi::SetWindowSurfaces(&m_fake);
        m_hwnd = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_NE(m_hwnd, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(m_hwnd);
        Gdi::SetWindowSurfaces(m_previous);
    }

    CFakeSurfaces m_fake;
    IGdiWindowSurfaces* m_previous = nullptr;
    HWND m_hwnd = nullptr;
};

// A window DC draws where the window system's surfaces say: their image, at their offset,
// within their region narrowed by the user clip; the drawing is reported back.
TEST_F(WindowSurfaces, WindowDcDrawsOnTheInstalledSurface)
{
    struct Row
    {
        const char* name;
        RECT clip;    // empty: none
        QRect black;  // in image coordinates
    };
    const Row rows[] = {
        {"WholeRegion", {0, 0, 0, 0}, QRect(5, 4, 20, 10)},
        {"UserClip", {2, 1, 6, 4}, QRect(7, 5, 4, 3)},
        {"ClipBeyondTheRegion", {15, 8, 40, 40}, QRect(20, 12, 5, 2)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m_fake.image.fill(Qt::white);
        m_fake.touched.clear();
        m_fake.drawTargets = 0;
        const HDC hdc = GetDC(m_hwnd);
        ASSERT_NE(hdc, nullptr);
        if (!IsRectEmpty(&r.clip))
            IntersectClipRect(hdc, r.clip.left, r.clip.top, r.clip.right, r.clip.bottom);
        const RECT all{-10, -10, 100, 100};
        FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(m_hwnd, hdc);

        for (int y = 0; y < m_fake.image.height(); ++y)
            for (int x = 0; x < m_fake.image.width(); ++x) {
                const bool black = (m_fake.image.pixel(x, y) & 0xFFFFFF) == 0;
                ASSERT_EQ(black, r.black.contains(x, y)) << "at " << x << "," << y;
            }
        EXPECT_GE(m_fake.drawTargets, 1);
        EXPECT_FALSE(m_fake.touched.empty()) << "the window system hears of the drawing";
    }
}

TEST_F(WindowSurfaces, ScreenSizeComesFromTheInstalledSurfaces)
{
    const HDC hdc = CreateCompatibleDC(nullptr);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 1234);
    EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), 567);
    DeleteDC(hdc);
}

} // namespace
