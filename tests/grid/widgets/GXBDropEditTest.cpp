#include "grid/widgets/GXBDropEdit.h"

#include "grid/widgets/GXInputWidgets.h"
#include "grid/widgets/VisualStyles.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/win32/SysColors.h"
#include "resources/Bitmaps.h"
#include "resources/resource.h"
#include "tests/support/FakeThemeModule.h"
#include "tests/support/UserInput.h"

#include <QApplication>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr UINT kEditId = 401;

// The parent: a borderless window at (100, 100) on the screen, so that screen, parent and edit
// coordinates all differ. It records the commands its children send.
class CCommandParent : public CWnd
{
public:
    struct CCommand
    {
        UINT id;
        UINT code;
        HWND from;
    };
    std::vector<CCommand> m_commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_commands.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        return TRUE;
    }
};

// Shows its state and button rectangle, and counts the clicks it runs.
class CTestDropEdit : public CGXBDropEdit
{
public:
    int m_clicks = 0;
    WORD State() const { return m_wState; }
    CRect ButtonRect() const { return m_rcButton; }

    void OnButtonClicked() override
    {
        ++m_clicks;
        CGXBDropEdit::OnButtonClicked();
    }
};

// The edit at (20, 30) in its parent, 120 x 24 with a one-pixel border: its text area without
// a button is (21, 31) to (139, 53) in the parent. The drop button's image (7 x 4) makes the
// button 1 + 1 + 7 + 4 = 13 wide.
class DropEditTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(RegisterResourceBitmaps());
        GXRegisterInputWidgets();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP | WS_VISIBLE,
                                      100, 100, 300, 200, nullptr, nullptr));
        ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(20, 30, 140, 54),
                                  &m_parent, kEditId));
        Settle();
    }

    void TearDown() override
    {
        m_edit.DestroyWindow();
        m_parent.DestroyWindow();
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            AfxPumpPendingMessages();
        }
    }

    // The text area in the parent's coordinates.
    CRect TextArea()
    {
        CRect client;
        m_edit.GetClientRect(&client);
        m_edit.MapWindowPoints(&m_parent, &client);
        return client;
    }

    // A point of the parent's client area on the screen.
    static CPoint Screen(CPoint inParent) { return inParent + CPoint(100, 100); }

    CCommandParent m_parent;
    CTestDropEdit m_edit;
};

TEST_F(DropEditTest, WithoutAButtonTheFrameIsAPlainEdit)
{
    EXPECT_EQ(m_edit.GetButtonBitmap(), nullptr);
    EXPECT_EQ(TextArea(), CRect(21, 31, 139, 53));
    EXPECT_EQ(m_edit.GetButtonMargins(), 0x00010001u) << "one pixel on either side";
    EXPECT_TRUE(m_edit.IsButtonOnRight());
    // Where a button would lie is text: no hit, no button.
    const CPoint rightEdge = Screen(CPoint(135, 40));
    EXPECT_EQ(m_edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rightEdge.x, rightEdge.y)),
              HTCLIENT);
    EXPECT_FALSE(m_edit.HitTestButton(rightEdge, FALSE));

    // A missing image leaves no button either, and a frame repaint adds nothing.
    ASSERT_TRUE(m_edit.SetButtonBitmap(static_cast<WORD>(65000)));
    EXPECT_EQ(m_edit.GetButtonBitmap(), nullptr);
    EXPECT_EQ(TextArea(), CRect(21, 31, 139, 53));
    std::filesystem::create_directories("artefacts");
    ASSERT_TRUE(user_input::SaveWindowPng(m_edit.m_hWnd, "artefacts/drop-edit-plain-a.png"));
    m_edit.SendMessage(WM_NCPAINT, 1, 0);
    ASSERT_TRUE(user_input::SaveWindowPng(m_edit.m_hWnd, "artefacts/drop-edit-plain-b.png"));
    EXPECT_EQ(QImage("artefacts/drop-edit-plain-a.png"), QImage("artefacts/drop-edit-plain-b.png"));
}

TEST_F(DropEditTest, SideAndMarginsMoveTheTextAreaAtOnce)
{
    ASSERT_TRUE(m_edit.SetButtonBitmap(static_cast<WORD>(IDB_GX_DROP_BUTTON)));
    ASSERT_NE(m_edit.GetButtonBitmap(), nullptr);
    struct LayoutCase
    {
        const char* name;
        BOOL onRight;
        WORD leading, trailing;
        CRect text;
        CRect button;
    };
    const LayoutCase cases[] = {
        {"RightDefault", TRUE, 1, 1, CRect(21, 31, 126, 53), CRect(126, 31, 139, 53)},
        {"Left", FALSE, 1, 1, CRect(34, 31, 139, 53), CRect(21, 31, 34, 53)},
        // 3 + 5 + 7 + 4 = 19
        {"LeftWideMargins", FALSE, 3, 5, CRect(40, 31, 139, 53), CRect(21, 31, 40, 53)},
        {"RightWideMargins", TRUE, 3, 5, CRect(21, 31, 120, 53), CRect(120, 31, 139, 53)},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_edit.SetButtonOnRight(c.onRight);
        m_edit.SetButtonMargins(c.leading, c.trailing);
        EXPECT_EQ(TextArea(), c.text);
        EXPECT_EQ(m_edit.ButtonRect(), c.button);
        EXPECT_EQ(m_edit.GetButtonMargins(), static_cast<DWORD>(MAKELONG(c.leading, c.trailing)));
    }
    // Removing the button gives the text its place back.
    m_edit.SetButtonBitmap();
    EXPECT_EQ(m_edit.GetButtonBitmap(), nullptr);
    EXPECT_EQ(TextArea(), CRect(21, 31, 139, 53));
}

// An edit of a dialog taken over with its button already chosen gets the button at once.
TEST_F(DropEditTest, SubclassedEditLaysOutItsButton)
{
    constexpr UINT kOtherId = 402;
    const HWND plain = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 80,
                                      120, 24, m_parent.m_hWnd,
                                      reinterpret_cast<HMENU>(std::uintptr_t{kOtherId}), nullptr,
                                      nullptr);
    ASSERT_NE(plain, nullptr);
    CTestDropEdit taken;
    ASSERT_TRUE(taken.SetButtonBitmap(static_cast<WORD>(IDB_GX_DROP_BUTTON)));
    ASSERT_TRUE(taken.SubclassDlgItem(kOtherId, &m_parent));
    CRect client;
    taken.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 118 - 13);
    EXPECT_EQ(taken.ButtonRect(), CRect(126, 81, 139, 103));
    taken.DestroyWindow();
}

// The image is loaded again in the new button colours: the arrow's black is the button text.
TEST_F(DropEditTest, SystemColourChangeRecoloursTheImage)
{
    ASSERT_TRUE(m_edit.SetButtonBitmap(static_cast<WORD>(IDB_GX_DROP_BUTTON)));
    const INT which[] = {COLOR_BTNTEXT};
    const COLORREF red[] = {RGB(255, 0, 0)};
    ASSERT_TRUE(SetSysColorsTable(1, which, red));
    m_edit.SendMessage(WM_SYSCOLORCHANGE);
    m_edit.SendMessage(WM_NCPAINT, 1, 0);
    CWindowDC dc(&m_edit);
    const COLORREF arrow = dc.GetPixel(115, 10);    // the arrow's top-right pixel, as below
    ResetSysColors();
    m_edit.SendMessage(WM_SYSCOLORCHANGE);
    EXPECT_EQ(arrow, RGB(255, 0, 0));
}

// A click is a press and a release on the button; a release off it clicks nothing, and the
// pressed look follows the mouse while the button holds it.
TEST_F(DropEditTest, MouseClicksTheButtonOnlyWhenReleasedOverIt)
{
    ASSERT_TRUE(m_edit.SetButtonBitmap(static_cast<WORD>(IDB_GX_DROP_BUTTON)));
    Settle();
    const HWND hwnd = m_edit.m_hWnd;
    const CPoint on = Screen(CPoint(132, 42));
    const CPoint off = Screen(CPoint(60, 42));    // on the text
    const CPoint onScreen = Screen(CPoint(132, 42));
    EXPECT_EQ(m_edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(onScreen.x, onScreen.y)), HTBORDER);

    user_input::LeftPress(hwnd, on);
    EXPECT_EQ(m_edit.State() & 0x03, 0x03) << "pressed and tracking";
    EXPECT_EQ(CWnd::GetCapture(), &m_edit);
    user_input::MouseMove(hwnd, off, true);
    EXPECT_EQ(m_edit.State() & 0x03, 0x02) << "drawn up while the mouse is off it";
    user_input::LeftRelease(hwnd, off);
    Settle();
    EXPECT_EQ(m_edit.State() & 0x03, 0);
    EXPECT_EQ(m_edit.m_clicks, 0);
    EXPECT_TRUE(m_parent.m_commands.empty());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // Pressed elsewhere on the button: a second press at the same spot would be a double
    // click.
    const CPoint onAgain = Screen(CPoint(127, 34));
    user_input::LeftPress(hwnd, onAgain);
    user_input::MouseMove(hwnd, off, true);
    user_input::MouseMove(hwnd, on, true);
    EXPECT_EQ(m_edit.State() & 0x03, 0x03) << "pressed again once back on it";
    user_input::LeftRelease(hwnd, on);
    Settle();
    EXPECT_EQ(m_edit.m_clicks, 1);
    ASSERT_EQ(m_parent.m_commands.size(), 1u);
    EXPECT_EQ(m_parent.m_commands[0].id, kEditId);
    EXPECT_EQ(m_parent.m_commands[0].code, static_cast<UINT>(BN_CLICKED));
    EXPECT_EQ(m_parent.m_commands[0].from, hwnd);
    EXPECT_EQ(m_edit.State() & 0x03, 0);
}

// The button's face follows a press at once, whether or not the parent's painting clips its
// children (then the parent's invalid area does not reach the edit's frame).
TEST_F(DropEditTest, PressedFaceShowsAtOnce)
{
    ASSERT_TRUE(m_edit.SetButtonBitmap(static_cast<WORD>(IDB_GX_DROP_BUTTON)));
    Settle();
    const HWND hwnd = m_edit.m_hWnd;
    // The button's top-left pixel in the edit's window: the face colour of the raised frame,
    // the shadow of the pressed one.
    const auto corner = [this] {
        CWindowDC dc(&m_edit);
        return dc.GetPixel(106, 1);
    };
    for (const bool clips : {false, true}) {
        SCOPED_TRACE(clips ? "ParentClipsChildren" : "ParentPaintsOverChildren");
        m_parent.ModifyStyle(clips ? 0 : WS_CLIPCHILDREN, clips ? WS_CLIPCHILDREN : 0);
        const CPoint on = Screen(CPoint(clips ? 130 : 133, clips ? 38 : 44));
        EXPECT_EQ(corner(), GetSysColor(COLOR_BTNFACE));
        user_input::LeftPress(hwnd, on);
        EXPECT_EQ(corner(), GetSysColor(COLOR_BTNSHADOW));
        user_input::LeftRelease(hwnd, on);
        Settle();
        EXPECT_EQ(corner(), GetSysColor(COLOR_BTNFACE));
    }
}

// The hot look lasts from the first move over the button to the frame's leave notice.
TEST_F(DropEditTest, HotWhileTheMouseIsOverTheButton)
{
    ASSERT_TRUE(m_edit.SetButtonBitmap(static_cast<WORD>(IDB_GX_DROP_BUTTON)));
    Settle();
    user_input::MouseMove(m_edit.m_hWnd, Screen(CPoint(132, 42)));
    Settle();
    EXPECT_EQ(m_edit.State() & CGXBDropEdit::kHot, CGXBDropEdit::kHot);
    user_input::MouseMove(m_edit.m_hWnd, Screen(CPoint(250, 150)));    // on the parent
    Settle();
    EXPECT_EQ(m_edit.State() & CGXBDropEdit::kHot, 0);
}

TEST_F(DropEditTest, KeysClickWithOrWithoutAButton)
{
    for (const bool withButton : {false, true}) {
        SCOPED_TRACE(withButton ? "WithButton" : "WithoutButton");
        if (withButton) {
            ASSERT_TRUE(m_edit.SetButtonBitmap(static_cast<WORD>(IDB_GX_DROP_BUTTON)));
        }
        m_edit.m_clicks = 0;
        m_parent.m_commands.clear();
        m_edit.SetFocus();
        user_input::Type(m_edit.m_hWnd, "F4");
        EXPECT_EQ(m_edit.m_clicks, 1) << "F4";
        user_input::Type(m_edit.m_hWnd, "Alt+Down");
        EXPECT_EQ(m_edit.m_clicks, 2) << "Alt+Down";
        user_input::Type(m_edit.m_hWnd, "Down x");
        EXPECT_EQ(m_edit.m_clicks, 2) << "other keys edit";
        CString text;
        m_edit.GetWindowText(text);
        EXPECT_EQ(text, CString("x"));
        int clicked = 0;
        for (const auto& command : m_parent.m_commands)
            clicked += command.code == BN_CLICKED ? 1 : 0;
        EXPECT_EQ(clicked, 2);
        m_edit.SetWindowText("");
    }
}

COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// The button lies at (106, 1) of the edit's window, 13 x 22. Its classic face takes two
// pixels on each side; the image sits one pixel further in, centred in the 18 rows left:
// (109, 10) to (116, 14). The arrow's top row covers its 7 columns, each row below one fewer
// on either side.
TEST_F(DropEditTest, DisabledButtonShowsItsImageEmbossed)
{
    ASSERT_TRUE(m_edit.SetButtonBitmap(static_cast<WORD>(IDB_GX_DROP_BUTTON)));
    Settle();
    std::filesystem::create_directories("artefacts");
    ASSERT_TRUE(user_input::SaveWindowPng(m_edit.m_hWnd, "artefacts/drop-edit-enabled.png"));
    m_edit.EnableWindow(FALSE);
    Settle();
    ASSERT_TRUE(user_input::SaveWindowPng(m_edit.m_hWnd, "artefacts/drop-edit-disabled.png"));
    const QImage enabled("artefacts/drop-edit-enabled.png");
    const QImage disabled("artefacts/drop-edit-disabled.png");
    ASSERT_FALSE(enabled.isNull());
    ASSERT_FALSE(disabled.isNull());

    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The arrow's top-right pixel: black when enabled, shadow when embossed.
    EXPECT_EQ(PixelAt(enabled, 115, 10), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(disabled, 115, 10), shadow);
    // One pixel right and down of it lies face beside the arrow; embossed, the highlight copy.
    EXPECT_EQ(PixelAt(enabled, 116, 11), face);
    EXPECT_EQ(PixelAt(disabled, 116, 11), highlight);
    // Inside the arrow the shadow covers the highlight copy.
    EXPECT_EQ(PixelAt(disabled, 112, 11), shadow);
    // The face's frame is no part of the image: left alone (highlight at the top left).
    EXPECT_EQ(PixelAt(enabled, 107, 2), PixelAt(disabled, 107, 2));
    EXPECT_EQ(PixelAt(disabled, 107, 2), highlight);
}

// With a visual-styles module the face of a button drawn on a window's DC is the theme's
// push button; the frame's own paint goes through a memory DC and stays classic.
TEST_F(DropEditTest, ThemedFaceOnlyOnAWindowsDC)
{
    CFakeThemeModule fake;
    ASSERT_TRUE(fake.Installed());
    VsEnableVisualStyles(1);
    ASSERT_TRUE(m_edit.SetButtonBitmap(static_cast<WORD>(IDB_GX_DROP_BUTTON)));
    Settle();
    m_edit.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_TRUE(fake.m_drawn.empty());

    CClientDC dc(&m_edit);
    m_edit.DrawButton(&dc, CRect(0, 0, 13, 22));
    ASSERT_EQ(fake.m_drawn.size(), 1u);
    EXPECT_EQ(fake.m_drawn[0], (CFakeThemeModule::CDrawn{"BUTTON", BP_PUSHBUTTON, PBS_NORMAL}));
    EXPECT_EQ(fake.m_closed, 1);
    // The theme's face lies under the image: the marker shows at its corner.
    EXPECT_EQ(dc.GetPixel(0, 0), CFakeThemeModule::kMarker);

    VsEnableVisualStyles(0);
    m_edit.DrawButton(&dc, CRect(0, 0, 13, 22));
    EXPECT_EQ(fake.m_drawn.size(), 1u) << "the switch is off: classic";
    VsEnableVisualStyles(1);
}

} // namespace
