#include "platform/ui/framework/Button.h"

#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/WndQt.h"
#include "tests/support/CasePrinter.h"

#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

constexpr UINT kIdButton = 41;

// Draws its owner-drawn button from the state it is given: green when pushed, grey when
// disabled, else red; a blue corner pixel marks the focus. Records every item state.
class COwnerParent : public CWnd
{
public:
    std::vector<UINT> m_states;
    std::vector<UINT> m_types;

protected:
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
    {
        if (nIDCtl != static_cast<int>(kIdButton))
            return;
        const UINT state = lpDrawItemStruct->itemState;
        m_states.push_back(state);
        m_types.push_back(lpDrawItemStruct->CtlType);
        CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
        const COLORREF fill = (state & ODS_SELECTED)   ? RGB(0, 255, 0)
                              : (state & ODS_DISABLED) ? RGB(128, 128, 128)
                                                       : RGB(255, 0, 0);
        pDC->FillSolidRect(&lpDrawItemStruct->rcItem, fill);
        if (state & ODS_FOCUS)
            pDC->FillSolidRect(0, 0, 4, 4, RGB(0, 0, 255));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerParent, CWnd)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

struct OwnerCase
{
    const char* name;
    enum Action { None, Focus, Press, Disable } action;
    UINT state;      // the last WM_DRAWITEM's itemState
    QRgb centre;     // the button as it shows
    QRgb corner;
};

const OwnerCase kOwnerCases[] = {
    {"Idle", OwnerCase::None, 0, qRgb(255, 0, 0), qRgb(255, 0, 0)},
    {"Focused", OwnerCase::Focus, ODS_FOCUS, qRgb(255, 0, 0), qRgb(0, 0, 255)},
    // A press takes the focus too.
    {"Pressed", OwnerCase::Press, ODS_SELECTED | ODS_FOCUS, qRgb(0, 255, 0), qRgb(0, 0, 255)},
    {"Disabled", OwnerCase::Disable, ODS_DISABLED, qRgb(128, 128, 128), qRgb(128, 128, 128)},
};

class OwnerDrawButton : public testing::TestWithParam<OwnerCase> {};

TEST_P(OwnerDrawButton, ParentDrawsTheStateIntoTheButtonsImage)
{
    const OwnerCase& c = GetParam();
    COwnerParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW, 0, 0,
                                300, 200, nullptr, nullptr));
    parent.ShowWindow(SW_SHOW);
    CButton button;
    ASSERT_TRUE(button.Create("Go", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 90, 40),
                              &parent, kIdButton));
    button.UpdateWindow();
    switch (c.action) {
    case OwnerCase::None:
        break;
    case OwnerCase::Focus:
        button.SetFocus();
        break;
    case OwnerCase::Press:
        button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
        break;
    case OwnerCase::Disable:
        button.EnableWindow(FALSE);
        button.Invalidate();
        break;
    }
    AfxPumpPendingMessages();
    button.UpdateWindow();
    ASSERT_FALSE(parent.m_states.empty());
    EXPECT_EQ(parent.m_states.back(), c.state);
    EXPECT_EQ(parent.m_types.back(), static_cast<UINT>(ODT_BUTTON));
    const QImage shot = WidgetFromHandle(button.m_hWnd)->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(80, 30));
    EXPECT_EQ(shot.pixel(40, 15) & 0xFFFFFF, c.centre & 0xFFFFFF);
    EXPECT_EQ(shot.pixel(1, 1) & 0xFFFFFF, c.corner & 0xFFFFFF);
    if (c.action == OwnerCase::Press)
        button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
}

INSTANTIATE_TEST_SUITE_P(States, OwnerDrawButton, testing::ValuesIn(kOwnerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The commands a parent of buttons gets.
class CCommandParent : public CWnd
{
public:
    std::vector<std::string> m_commands;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
            m_commands.push_back("clicked " + std::to_string(LOWORD(wParam)));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A group box is transparent to the mouse: a click on a button inside it is the button's, even
// where the box lies above the button.
TEST(GroupBoxMouse, ClickGoesThroughToTheButtonInside)
{
    CCommandParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Group", WS_POPUP | WS_VISIBLE, 0, 0,
                                200, 120, nullptr, nullptr));
    CButton button;
    ASSERT_TRUE(button.Create("Add", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 30, 90, 55),
                              &parent, 5));
    CButton group;
    ASSERT_TRUE(group.Create("Periods", WS_CHILD | WS_VISIBLE | BS_GROUPBOX,
                             CRect(10, 10, 180, 100), &parent, 6));
    ::SetWindowPos(group.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    QWindow* native = WidgetFromHandle(parent.m_hWnd)->windowHandle();
    ASSERT_NE(native, nullptr);
    QTest::mouseMove(native, QPoint(40, 40));
    QTest::mouseClick(native, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    AfxPumpPendingMessages();
    EXPECT_EQ(parent.m_commands, std::vector<std::string>{"clicked 5"});
    group.DestroyWindow();
    button.DestroyWindow();
    parent.DestroyWindow();
}

// A check box or radio button takes a click anywhere in its window, also right of its short
// text, as the window system's buttons do: each 160 pixels wide with a one-letter text, clicked
// 10 pixels from its right edge.
TEST(CheckAndRadioMouse, ClickRightOfTheTextIsTheButtons)
{
    for (const DWORD kind : {DWORD{BS_AUTOCHECKBOX}, DWORD{BS_AUTORADIOBUTTON}}) {
        SCOPED_TRACE(kind);
        CCommandParent parent;
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Marks", WS_POPUP | WS_VISIBLE, 0,
                                    0, 200, 60, nullptr, nullptr));
        CButton button;
        ASSERT_TRUE(button.Create("A", WS_CHILD | WS_VISIBLE | kind, CRect(10, 10, 170, 30),
                                  &parent, 7));
        AfxPumpPendingMessages();
        QTest::mouseClick(WidgetFromHandle(button.m_hWnd), Qt::LeftButton, Qt::NoModifier,
                          QPoint(150, 10));
        AfxPumpPendingMessages();
        EXPECT_EQ(parent.m_commands, std::vector<std::string>{"clicked 7"});
        EXPECT_EQ(button.GetCheck(), BST_CHECKED);
        button.DestroyWindow();
        parent.DestroyWindow();
    }
}

// Pixels that differ between two shots of one control.
int Differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// Every control that takes the focus shows it, however the focus came (here SetFocus, as the
// dialog's Tab gives it): radio buttons and combo boxes showed nothing. Losing the focus takes
// the mark away again.
TEST(FocusMark, FocusedControlShowsItAndUnfocusedDoesNot)
{
    struct Case { const char* name; const char* cls; DWORD style; };
    const Case cases[] = {
        {"RadioButton", "Button", BS_AUTORADIOBUTTON},
        {"CheckBox", "Button", BS_AUTOCHECKBOX},
        {"PushButton", "Button", BS_PUSHBUTTON},
        {"DropDownList", "ComboBox", CBS_DROPDOWNLIST},
    };
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Focus", WS_POPUP | WS_VISIBLE, 0, 0,
                                300, 160, nullptr, nullptr));
    CButton other;
    ASSERT_TRUE(other.Create("Other", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                             CRect(10, 100, 110, 130), &parent, 8));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd control;
        ASSERT_TRUE(control.CreateEx(0, c.cls, "Mark", WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.style,
                                     CRect(10, 10, 170, 34), &parent, 7));
        if (std::string(c.cls) == "ComboBox") {
            control.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Summary"));
            control.SendMessage(CB_SETCURSEL, 0, 0);
        }
        QWidget* widget = WidgetFromHandle(control.m_hWnd);
        ASSERT_NE(widget, nullptr);
        other.SetFocus();
        AfxPumpPendingMessages();
        const QImage unfocused = widget->grab().toImage();
        control.SetFocus();
        AfxPumpPendingMessages();
        const QImage focused = widget->grab().toImage();
        other.SetFocus();
        AfxPumpPendingMessages();
        const QImage again = widget->grab().toImage();
        EXPECT_GT(Differing(unfocused, focused), 20);
        EXPECT_EQ(Differing(unfocused, again), 0);
        control.DestroyWindow();
    }
    other.DestroyWindow();
    parent.DestroyWindow();
}

// How many rows, from the first to the last, hold the text's dark pixels.
int TextHeight(const QImage& shot)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 4; x < shot.width() - 4; ++x) {
            if (qGray(shot.pixel(x, y)) < 80) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// A push button with the multi-line style breaks a text wider than itself at words; without
// the style the text stays on one line.
TEST(MultiLineButton, BreaksATextWiderThanItselfIntoLines)
{
    struct Case { const char* name; DWORD style; bool severalLines; };
    const Case cases[] = {{"SingleLine", 0, false}, {"MultiLine", BS_MULTILINE, true}};
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Buttons", WS_POPUP | WS_VISIBLE, 0,
                                0, 300, 120, nullptr, nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CButton button;
        ASSERT_TRUE(button.Create("Do Not Use This &File In The Combined File",
                                  WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | c.style,
                                  CRect(10, 10, 170, 54), &parent, 7));
        AfxPumpPendingMessages();
        QWidget* widget = WidgetFromHandle(button.m_hWnd);
        const int lineHeight = QFontMetrics(widget->font()).height();
        const int height = TextHeight(widget->grab().toImage());
        // One line with its mnemonic's underline stays within a line and a little.
        if (c.severalLines)
            EXPECT_GT(height, lineHeight + 4);
        else
            EXPECT_LE(height, lineHeight + 4);
        button.DestroyWindow();
    }
    parent.DestroyWindow();
}

// The darkest pixel inside a button's frame: its text's colour.
int DarkestInside(const QImage& shot)
{
    int darkest = 255;
    for (int y = 6; y < shot.height() - 6; ++y)
        for (int x = 6; x < shot.width() - 6; ++x)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    return darkest;
}

// A disabled push button shows its text greyed, with the multi-line style as without it: the
// text of either was as dark as an enabled button's.
TEST(DisabledPushButton, ShowsItsTextGreyed)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Buttons", WS_POPUP | WS_VISIBLE, 0,
                                0, 300, 120, nullptr, nullptr));
    int disabledPlain = -1;
    for (const DWORD style : {DWORD{0}, DWORD{BS_MULTILINE}}) {
        SCOPED_TRACE(style);
        CButton button;
        ASSERT_TRUE(button.Create("View the List of Data Errors in the File",
                                  WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | style,
                                  CRect(10, 10, 170, 54), &parent, 7));
        AfxPumpPendingMessages();
        QWidget* widget = WidgetFromHandle(button.m_hWnd);
        const int enabled = DarkestInside(widget->grab().toImage());
        button.EnableWindow(FALSE);
        AfxPumpPendingMessages();
        const int disabled = DarkestInside(widget->grab().toImage());
        EXPECT_GT(disabled, enabled + 40);
        // As light as the style's own disabled push button.
        if (style == 0)
            disabledPlain = disabled;
        else
            EXPECT_EQ(disabled, disabledPlain);
        button.DestroyWindow();
    }
    parent.DestroyWindow();
}

// A 12 x 12 picture of one colour (32-bit pixels are 0x00RRGGBB).
void MakeSolidBitmap(CBitmap& bitmap, QRgb colour)
{
    std::vector<std::uint32_t> bits(12 * 12, colour & 0xFFFFFFu);
    ASSERT_TRUE(bitmap.CreateBitmap(12, 12, 1, 32, bits.data()));
}

bool ShowsColour(const QImage& shot, QRgb colour)
{
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu))
                return true;
    return false;
}

// A BS_BITMAP push button shows the picture it is given in place of its text and answers the
// one it showed before; the window keeps its text. Without the style the text shows.
TEST(BitmapButton, ShowsItsPictureInPlaceOfItsText)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Pictures", WS_POPUP | WS_VISIBLE, 0,
                                0, 200, 80, nullptr, nullptr));
    CBitmap magenta;
    CBitmap green;
    MakeSolidBitmap(magenta, qRgb(255, 0, 255));
    MakeSolidBitmap(green, qRgb(0, 255, 0));

    CButton pictured;
    ASSERT_TRUE(pictured.Create("Update", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_BITMAP,
                                CRect(10, 10, 70, 40), &parent, 7));
    CButton plain;
    ASSERT_TRUE(plain.Create("Update", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                             CRect(100, 10, 160, 40), &parent, 8));
    EXPECT_EQ(pictured.SetBitmap(magenta), nullptr);
    EXPECT_EQ(plain.SetBitmap(magenta), nullptr);
    AfxPumpPendingMessages();
    auto shot = [](const CButton& b) { return WidgetFromHandle(b.m_hWnd)->grab().toImage(); };
    EXPECT_TRUE(ShowsColour(shot(pictured), qRgb(255, 0, 255)));
    EXPECT_FALSE(ShowsColour(shot(plain), qRgb(255, 0, 255)));
    EXPECT_GT(TextHeight(shot(plain)), 0);
    EXPECT_EQ(TextHeight(shot(pictured)), 0);

    EXPECT_EQ(pictured.SetBitmap(green), static_cast<HBITMAP>(magenta));
    EXPECT_EQ(pictured.GetBitmap(), static_cast<HBITMAP>(green));
    AfxPumpPendingMessages();
    EXPECT_TRUE(ShowsColour(shot(pictured), qRgb(0, 255, 0)));
    EXPECT_FALSE(ShowsColour(shot(pictured), qRgb(255, 0, 255)));
    CString text;
    pictured.GetWindowText(text);
    EXPECT_EQ(text, "Update");

    pictured.DestroyWindow();
    plain.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace
