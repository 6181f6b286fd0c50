#include "platform/ui/framework/Static.h"

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/window/PaintQt.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/CasePrinter.h"

#include <QImage>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

// For the case structs at file scope; the unnamed namespace brings the printer in too.
using case_print::PrintTo;

static void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << '(' << p.x() << ',' << p.y() << ')';
}

namespace {

using case_print::PrintTo;

struct ShapeCase
{
    const char* name;
    DWORD style;
    QPoint at;
    bool exact;      // the pixel is exactly `colour`; else only unlike the parent's white
    QRgb colour;
};

// Statics of 60 × 30 on a white parent : the filled kinds fill their whole
// client area; the framed kinds draw an edge in neither white nor black.
const ShapeCase kShapeCases[] = {
    {"BlackRectCentre", SS_BLACKRECT, {30, 15}, true, qRgb(0, 0, 0)},
    {"BlackRectCorner", SS_BLACKRECT, {0, 0}, true, qRgb(0, 0, 0)},
    {"WhiteRectCentre", SS_WHITERECT, {30, 15}, true, qRgb(255, 255, 255)},
    {"GrayRectIsGray", SS_GRAYRECT, {30, 15}, false, 0},
    {"EtchedFrameEdge", SS_ETCHEDFRAME, {0, 15}, false, 0},
    {"SunkenEdge", SS_LEFT | SS_SUNKEN, {0, 15}, false, 0},
};

class StaticShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(StaticShapes, ShowsItsKind)
{
    const ShapeCase& c = GetParam();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, nullptr,
                                                       static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))),
                                "Statics", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    parent.ShowWindow(SW_SHOW);
    CStatic shape;
    ASSERT_TRUE(shape.Create("", WS_CHILD | WS_VISIBLE | c.style, CRect(10, 10, 70, 40), &parent,
                             51));
    AfxPumpPendingMessages();
    const QImage shot = WidgetFromHandle(shape.m_hWnd)->grab().toImage();
    ASSERT_TRUE(shot.rect().contains(c.at));
    const QRgb pixel = shot.pixel(c.at) & 0xFFFFFF;
    if (c.exact) {
        EXPECT_EQ(pixel, c.colour & 0xFFFFFF);
    } else {
        EXPECT_NE(pixel, 0xFFFFFFu);
        EXPECT_NE(pixel, 0x000000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StaticShapes, testing::ValuesIn(kShapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An SS_BITMAP static shows its bitmap from the top left and takes its size; the pixels are
// the bitmap's: a 6 × 4 bitmap, red on its left half and blue on its right.
TEST(StaticBitmap, ShowsTheBitmapAndTakesItsSize)
{
    std::vector<DWORD> bits(6 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            bits[static_cast<std::size_t>(y * 6 + x)] = x < 3 ? 0xFF0000u : 0x0000FFu;    // 0x00RRGGBB
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(6, 4, 1, 32, bits.data()));
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Bitmap", WS_OVERLAPPEDWINDOW, 0, 0,
                                300, 200, nullptr, nullptr));
    parent.ShowWindow(SW_SHOW);
    CStatic picture;
    ASSERT_TRUE(picture.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP, CRect(10, 10, 60, 60),
                               &parent, 52));
    EXPECT_EQ(picture.SetBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle())), nullptr);
    EXPECT_EQ(picture.GetBitmap(), static_cast<HBITMAP>(bitmap.GetSafeHandle()));
    AfxPumpPendingMessages();
    CRect client;
    picture.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 6);
    EXPECT_EQ(client.Height(), 4);
    const QImage shot = WidgetFromHandle(picture.m_hWnd)->grab().toImage();
    ASSERT_GE(shot.width(), 6);
    ASSERT_GE(shot.height(), 4);
    EXPECT_EQ(shot.pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shot.pixel(4, 2) & 0xFFFFFF, 0x0000FFu);
}

// The parent of the labels: records the button presses and commands its own procedure gets.
class CLabelParent : public CWnd
{
public:
    std::vector<std::string> m_seen;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN)
            m_seen.push_back("down " + std::to_string(GET_X_LPARAM(lParam)) + "," +
                             std::to_string(GET_Y_LPARAM(lParam)));
        if (message == WM_COMMAND && HIWORD(wParam) == STN_CLICKED)
            m_seen.push_back("clicked " + std::to_string(LOWORD(wParam)));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct LabelClickCase
{
    const char* name;
    DWORD style;
    std::vector<std::string> parentSaw;
};

// A plain label is transparent to the mouse: the press is its parent's, at the parent's client
// point (label at 20, 10; click at its 5, 5). A label with SS_NOTIFY takes it and reports it.
const LabelClickCase kLabelClicks[] = {
    {"PlainGoesToParent", SS_LEFT, {"down 25,15"}},
    {"NotifyReportsClick", SS_LEFT | SS_NOTIFY, {"clicked 77"}},
};

class StaticMouse : public testing::TestWithParam<LabelClickCase> {};

TEST_P(StaticMouse, ClickOnLabel)
{
    const LabelClickCase& c = GetParam();
    CLabelParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Labels", WS_POPUP | WS_VISIBLE, 0, 0,
                                200, 100, nullptr, nullptr));
    CStatic label;
    ASSERT_TRUE(label.Create("Message 1", WS_CHILD | WS_VISIBLE | c.style,
                             CRect(20, 10, 120, 30), &parent, 77));
    QWindow* native = WidgetFromHandle(parent.m_hWnd)->windowHandle();
    ASSERT_NE(native, nullptr);
    QTest::mouseMove(native, QPoint(25, 15));
    QTest::mouseClick(native, Qt::LeftButton, Qt::NoModifier, QPoint(25, 15));
    AfxPumpPendingMessages();
    EXPECT_EQ(parent.m_seen, c.parentSaw);
    label.DestroyWindow();
    parent.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Labels, StaticMouse, testing::ValuesIn(kLabelClicks),
                         [](const auto& info) { return std::string(info.param.name); });

// Per column from the first that holds a dark pixel to the last: whether it holds one.
std::vector<bool> InkProfile(const QImage& image)
{
    std::vector<bool> columns(static_cast<std::size_t>(image.width()), false);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 80)
                columns[static_cast<std::size_t>(x)] = true;
    const auto first = std::find(columns.begin(), columns.end(), true);
    const auto last = std::find(columns.rbegin(), columns.rend(), true).base();
    return first < last ? std::vector<bool>(first, last) : std::vector<bool>{};
}

// A static shows its text in the font WM_SETFONT gave it as the GDI draws and measures that
// font: the same columns hold ink as in TextOut of the text into a memory DC, so a clear
// column parts neighbouring digits there as it does in GDI text, and a text measured with
// GetTextExtent fits the control it sizes.
TEST(StaticText, DrawsItsFontAsTheGdiDoes)
{
    const char kText[] = "SIM000101 00:00 sim500.log";
    const HFONT font = AfxGetDialogTemplateFont(CDialogTemplate{});
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, nullptr,
                                                       static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))),
                                "Statics", WS_POPUP | WS_VISIBLE, 0, 0, 300, 60, nullptr, nullptr));
    CStatic label;
    ASSERT_TRUE(label.Create(kText, WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 290, 40),
                             &parent, 52));
    label.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    AfxPumpPendingMessages();
    const std::vector<bool> shown = InkProfile(WidgetFromHandle(label.m_hWnd)->grab().toImage());

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(300, 30, 1, 32, nullptr);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 300, 30, RGB(255, 255, 255));
    ::SelectObject(dc.m_hDC, font);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(0, 0, kText, static_cast<int>(std::strlen(kText)));
    const std::vector<bool> drawn = InkProfile(*ImageOfDC(dc));
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(shown, drawn);
    parent.DestroyWindow();
}

} // namespace
