#include "platform/ui/framework/Edit.h"

#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/Static.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/CasePrinter.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

// A control's default processing is the native widget's: what a handler keeps from the
// default (WM_PAINT, WM_ERASEBKGND, the mouse messages) the widget does not do either.

namespace {

using case_print::PrintTo;

constexpr UINT kIdEdit = 301;
constexpr UINT kIdOther = 302;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

enum class Painting { Default, OwnPaint, OwnErase, DefaultThenCorner };

// An edit whose WM_PAINT / WM_ERASEBKGND handlers do what the row asks.
class CPaintingEdit : public CEdit
{
public:
    Painting m_mode = Painting::Default;
    int m_paints = 0;

protected:
    afx_msg void OnPaint()
    {
        ++m_paints;
        switch (m_mode) {
        case Painting::OwnPaint: {
            CPaintDC dc(this);
            CRect client;
            GetClientRect(&client);
            dc.FillSolidRect(&client, kRed);
            return;
        }
        case Painting::DefaultThenCorner: {
            Default();
            CClientDC dc(this);
            dc.FillSolidRect(0, 0, 4, 4, kBlue);
            return;
        }
        default:
            Default();
            return;
        }
    }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        if (m_mode != Painting::OwnErase)
            return static_cast<BOOL>(Default());
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(&client, kGreen);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintingEdit, CEdit)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// An edit that may keep the left button's messages from the default processing, and records
// the ones it sees.
class CMouseEdit : public CEdit
{
public:
    bool m_eat = false;
    int m_downs = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
            m_downs += message == WM_LBUTTONDOWN ? 1 : 0;
            if (m_eat)
                return 0;
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

class ControlDefault : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Controls",
                                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 250, 100, 270), &m_parent,
                                   kIdOther));
    }
    // Lets Qt paint and the window system deliver what that caused, until both are quiet.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            AfxPumpPendingMessages();
        }
    }
    static QImage Shot(const CWnd& wnd)
    {
        return WidgetFromHandle(wnd.m_hWnd)->grab().toImage().convertToFormat(
            QImage::Format_RGB32);
    }
    static int Count(const QImage& image, const QRect& area, COLORREF colour)
    {
        const QRgb want = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += image.pixel(x, y) == want ? 1 : 0;
        return n;
    }
    static COLORREF At(const QImage& image, int x, int y)
    {
        const QRgb c = image.pixel(x, y);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    }

    CWnd m_parent;
    CEdit m_other;
};

struct PaintCase
{
    const char* name;
    Painting mode;
    bool handlerColourFillsClient;    // red: the handler's paint covers the native widget
    bool greenBackground;             // the handler's erase shows under the native text
    bool blueCorner;                  // drawing after the default shows over it
};

// The edit is 200 × 30 with no border; its client area is all widget. A native edit draws a
// light base, its text dark: "WWWW" leaves dark pixels in the left half.
const PaintCase kPaintCases[] = {
    {"DefaultShowsNativeWidget", Painting::Default, false, false, false},
    {"HandledPaintReplacesWidget", Painting::OwnPaint, true, false, false},
    {"HandledEraseShowsUnderText", Painting::OwnErase, false, true, false},
    {"DrawingAfterDefaultShowsOverIt", Painting::DefaultThenCorner, false, false, true},
};

class ControlPaint : public ControlDefault, public testing::WithParamInterface<PaintCase> {};

TEST_P(ControlPaint, HandledMessagesReplaceNativeDrawing)
{
    const PaintCase& c = GetParam();
    CPaintingEdit edit;
    edit.m_mode = c.mode;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 40), &m_parent, kIdEdit));
    edit.SetWindowText("WWWW");
    edit.Invalidate();
    Settle();
    const int paintsBefore = edit.m_paints;
    EXPECT_GT(paintsBefore, 0);

    QImage shot = Shot(edit);
    const QRect client(0, 0, 200, 30);
    const QRect left(0, 0, 100, 30);
    const int all = client.width() * client.height();
    EXPECT_EQ(Count(shot, client, kRed) == all, c.handlerColourFillsClient);
    // The erase colour stays where the native edit draws no text.
    EXPECT_EQ(At(shot, 190, 15) == kGreen, c.greenBackground);
    EXPECT_EQ(At(shot, 1, 1) == kBlue, c.blueCorner);
    if (!c.handlerColourFillsClient) {
        EXPECT_GT(left.width() * left.height() - Count(shot, left, At(shot, 190, 15)), 0)
            << "the native text shows";
    }

    // A change of the widget's own reaches the window's handlers as an invalid area.
    edit.SetWindowText("");
    Settle();
    shot = Shot(edit);
    if (c.mode != Painting::Default) {
        EXPECT_GT(edit.m_paints, paintsBefore);
    }
    EXPECT_EQ(Count(shot, client, kRed) == all, c.handlerColourFillsClient);
    if (c.greenBackground) {
        EXPECT_EQ(Count(shot, left, kGreen), left.width() * left.height()) << "text gone";
    }
    if (c.blueCorner) {
        EXPECT_EQ(At(shot, 1, 1), kBlue);
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, ControlPaint, testing::ValuesIn(kPaintCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct MouseCase
{
    const char* name;
    bool eat;          // the subclass keeps WM_LBUTTONDOWN/UP from the default processing
    bool byCode;       // the messages are sent by code instead of coming from Qt
    bool cursorMoves;  // the native edit puts its cursor where the click was
    bool takesFocus;
};

const MouseCase kMouseCases[] = {
    {"DefaultMovesCursorAndFocuses", false, false, true, true},
    {"EatenClickDoesNothingNative", true, false, false, false},
    {"ClickSentByCodeIsHandledNatively", false, true, true, true},
};

class ControlMouse : public ControlDefault, public testing::WithParamInterface<MouseCase> {};

TEST_P(ControlMouse, HandlerDecidesNativeClick)
{
    const MouseCase& c = GetParam();
    CMouseEdit edit;
    edit.m_eat = c.eat;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 40), &m_parent, kIdEdit));
    edit.SetWindowText("abcdef");
    m_other.SetFocus();
    edit.SetSel(0, 0);
    Settle();

    // Far right of the field: past the text, so a native click puts the cursor at its end.
    const QPoint at(190, 15);
    if (c.byCode) {
        edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x(), at.y()));
        edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x(), at.y()));
    } else {
        auto* line = WidgetFromHandle(edit.m_hWnd)->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier,
                          line->mapFrom(WidgetFromHandle(edit.m_hWnd), at));
    }
    AfxPumpPendingMessages();

    EXPECT_EQ(edit.m_downs, 1);
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, c.cursorMoves ? 6 : 0);
    EXPECT_EQ(end, start);
    EXPECT_EQ(::GetFocus() == edit.m_hWnd, c.takesFocus);
}

INSTANTIATE_TEST_SUITE_P(Edits, ControlMouse, testing::ValuesIn(kMouseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A native label leaves clicks unused; handed on by the default processing, such a click must
// not come back as a second message: one click, one STN_CLICKED.
class CStaticParent : public CWnd
{
public:
    int m_clicks = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kIdOther + 1 && HIWORD(wParam) == STN_CLICKED)
            ++m_clicks;
        return CWnd::OnCommand(wParam, lParam);
    }
};

TEST(ControlDefaultMouse, UnusedClickOnLabelIsOneMessage)
{
    CStaticParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Label", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                0, 0, 300, 200, nullptr, nullptr));
    CStatic label;
    ASSERT_TRUE(label.Create("Click", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 110, 30),
                             &parent, kIdOther + 1));
    auto* native = WidgetFromHandle(label.m_hWnd)->findChild<QLabel*>();
    ASSERT_NE(native, nullptr);
    QTest::mouseClick(native, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    AfxPumpPendingMessages();
    EXPECT_EQ(parent.m_clicks, 1);
}

} // namespace
