/*
 * Tests toolbars, status bars and dialog bars inside real frame windows, from their layout to the
 * pixels on the screen. The ControlBars fixture shows a CBarFrame, whose OnCreate builds the bars
 * and a pane for the rest of the client area; its command handlers write to g_log, which the click
 * tests read back. Button, pane and control states are brought up to date by the application's
 * OnIdle(0), so tests that depend on them call it first. Two tests stand apart from the fixture:
 * one asks for resources that are not registered, the other shows a dialog bar late in an MDI
 * child and counts dark pixels.
 */
#include "platform/ui/framework/ControlBar.h"

#include "platform/core/StringTable.h"
#include "platform/ui/framework/DialogBar.h"
#include "platform/ui/window/DialogTemplate.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/MDIChildWnd.h"
#include "platform/ui/framework/MDIFrameWnd.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/framework/StatusBar.h"
#include "platform/ui/framework/ToolBar.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WndQt.h"

#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kIdOpen = 0x8301;       // handled by the frame
constexpr UINT kIdNobody = 0x8302;     // handled by nobody
constexpr UINT kIdChecked = 0x8303;    // handled, and its update handler checks it
constexpr UINT kIdIndicator = 0x8310;  // a status-bar indicator disabled by its handler
constexpr UINT kIdBarTemplate = 0x8320;
constexpr UINT kIdBarButtonHandled = 1011;
constexpr UINT kIdBarButtonNobody = 1010;
constexpr UINT kIdBarCombo = 1002;
constexpr UINT kIdDialogBar = 0xE8FF;

std::vector<std::string> g_log;

// In a command's string the text before the newline is the prompt for the message pane, the text
// after it the tooltip. The status bar takes its indicator text from the same table.
const StringResource kStrings[] = {
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {kIdOpen, "Open an existing file\nOpen"},
    {kIdIndicator, "CAPS"},
};

// A bar of a combo box and two push buttons, 200 x 14 dialog units.
const CDialogTemplate kBarTemplate = {
    kIdBarTemplate, WS_CHILD, 0, 0, 0, 200, 14, nullptr, nullptr, 0,
    {
        {"combobox", nullptr, kIdBarCombo, 4, 2, 80, 60, CBS_DROPDOWNLIST | WS_TABSTOP},
        {"button", "Nobody", kIdBarButtonNobody, 90, 1, 50, 12, BS_PUSHBUTTON | WS_TABSTOP},
        {"button", "Handled", kIdBarButtonHandled, 144, 1, 50, 12, BS_PUSHBUTTON | WS_TABSTOP},
    }};

class CBarFrame : public CFrameWnd
{
public:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    CDialogBar m_wndDialogBar;
    // Takes the place of a view: it receives what the bars leave of the client area.
    CWnd m_client;

protected:
    // Returning -1 makes the creation of the window fail, which SetUp sees as a false result of
    // Create.
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        // The tests rely on these positions: the separator is button 1, and in the status bar pane
        // 0 is the message pane and pane 1 the indicator.
        const UINT buttons[] = {kIdOpen, ID_SEPARATOR, kIdNobody, kIdChecked};
        const UINT indicators[] = {ID_SEPARATOR, kIdIndicator};
        // The chain stops at the first step that fails. Each bar is created before its contents
        // are set. The client starts with an empty rectangle because the layout sizes it;
        // AFX_IDW_PANE_FIRST is the id by which the frame finds the window that fills the
        // remaining space.
        if (!m_wndToolBar.Create(this) || !m_wndToolBar.SetButtons(buttons, 4) ||
            !m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 2) ||
            !m_wndDialogBar.Create(this, kIdBarTemplate, CBRS_TOP, kIdDialogBar) ||
            !m_client.Create(AfxRegisterWndClass(0), nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                             AFX_IDW_PANE_FIRST))
            return -1;
        // CBRS_FLYBY makes the prompt follow the mouse without a click. The flags are added to the
        // current style so that its other bits survive.
        m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_FLYBY | CBRS_TOOLTIPS);
        // Both the bar and the frame have to allow docking before DockControlBar is called.
        m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_wndToolBar);
        return 0;
    }
    void OnOpen() { g_log.push_back("open"); }
    void OnChecked() { g_log.push_back("checked"); }
    // Sets only the check mark and does not touch the enabled state, so the button stays enabled.
    void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    void OnUpdateIndicator(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnBarButton() { g_log.push_back("bar-button"); }
    DECLARE_MESSAGE_MAP()
};

// kIdNobody and kIdBarButtonNobody have no entry here, so the idle update disables their buttons.
// The combo box has none either, yet stays enabled.
BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(kIdOpen, OnOpen)
    ON_COMMAND(kIdChecked, OnChecked)
    ON_UPDATE_COMMAND_UI(kIdChecked, OnUpdateChecked)
    ON_UPDATE_COMMAND_UI(kIdIndicator, OnUpdateIndicator)
    ON_COMMAND(kIdBarButtonHandled, OnBarButton)
END_MESSAGE_MAP()

class ControlBars : public testing::Test
{
protected:
    // The dialog template must be registered before Create, because OnCreate builds the dialog bar
    // from it and would otherwise fail. OnIdle and TearDown reach the frame through m_pMainWnd.
    void SetUp() override
    {
        AfxRegisterStringResources(kStrings);
        AfxRegisterDialogTemplate(&kBarTemplate);
        g_log.clear();
        m_frame = new CBarFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW, CRect(30, 30, 530, 430)));
        m_app.m_pMainWnd = m_frame;
        m_frame->ShowWindow(SW_SHOW);
        m_frame->RecalcLayout();
        AfxPumpPendingMessages();
    }
    void TearDown() override
    {
        if (m_app.m_pMainWnd != nullptr)
            m_app.m_pMainWnd->DestroyWindow();
        AfxPumpPendingMessages();
    }

    // Window rectangles are in screen coordinates; converted to the frame's client area they can
    // be compared with fixed numbers wherever the frame stands.
    CRect ChildRect(CWnd& wnd)
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        m_frame->ScreenToClient(&rect);
        return rect;
    }

    // Clicks (or only moves to) a point of the toolbar, through the frame's native window.
    void MouseAtToolBar(CPoint point, bool click)
    {
        CRect bar, frame;
        m_frame->m_wndToolBar.GetWindowRect(&bar);
        m_frame->GetWindowRect(&frame);
        QWindow* window = WidgetFromHandle(m_frame->m_hWnd)->windowHandle();
        // The point is relative to the toolbar but the event to the top-level window, so the
        // distance between their top-left corners is added. Sending to the native window leaves it
        // to Qt to find the widget under the mouse.
        const QPoint at(bar.left + point.x - frame.left, bar.top + point.y - frame.top);
        // The move is handled before any press, so that hovering has taken effect by then; the
        // fly-by test uses the move alone.
        QTest::mouseMove(window, at);
        AfxPumpPendingMessages();
        if (click) {
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
            AfxPumpPendingMessages();
        }
    }

    CWinApp m_app{"BarTest"};
    CBarFrame* m_frame = nullptr;
};

TEST_F(ControlBars, LayoutStacksBarsAlongTheirEdgesAndGivesTheRestToThePane)
{
    CRect client;
    m_frame->GetClientRect(&client);
    const CRect tool = ChildRect(m_frame->m_wndToolBar);
    const CRect dialog = ChildRect(m_frame->m_wndDialogBar);
    const CRect status = ChildRect(m_frame->m_wndStatusBar);
    const CRect pane = ChildRect(m_frame->m_client);
    // The docked toolbar is outermost: 22-pixel buttons, 2 + 2 margins and the bottom border
    // line.
    EXPECT_EQ(tool, CRect(0, 0, client.right, 27));
    // The dialog bar below it takes its template's height.
    const CSize templateSize = AfxGetDialogTemplateSize(kBarTemplate);
    // The toolbar takes 2 + 22 + 2 + 1 = 27 pixels, so the dialog bar starts at y = 27.
    EXPECT_EQ(dialog, CRect(0, 27, client.right, 27 + templateSize.cy));
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(status.left, 0);
    EXPECT_EQ(status.right, client.right);
    // Only a positive height is asked of the status bar; the pane is then checked against its
    // measured top.
    EXPECT_GT(status.Height(), 0);
    EXPECT_EQ(pane, CRect(0, dialog.bottom, client.right, status.top));
}

TEST_F(ControlBars, HiddenBarsGiveBackTheirSpace)
{
    struct Case
    {
        const char* name;
        UINT command;      // the View menu's show/hide command, 0: ShowControlBar
        int expectedTop;   // of the pane once the bar is hidden
    };
    // Measured while the bar is still shown. The cases build on each other: without the toolbar
    // the dialog bar moves to the top and the pane starts at its height; with both hidden the pane
    // starts at 0.
    const CRect dialog = ChildRect(m_frame->m_wndDialogBar);
    const Case cases[] = {
        {"ToolBarByCommand", ID_VIEW_TOOLBAR, dialog.Height()},
        {"DialogBarAsWell", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.command != 0)
            m_frame->SendMessage(WM_COMMAND, c.command);
        else
            m_frame->ShowControlBar(&m_frame->m_wndDialogBar, FALSE, FALSE);
        EXPECT_EQ(ChildRect(m_frame->m_client).top, c.expectedTop);
    }
    EXPECT_FALSE(m_frame->m_wndToolBar.IsVisible());
    // A delayed show waits for the idle layout.
    m_frame->ShowControlBar(&m_frame->m_wndToolBar, TRUE, TRUE);
    // The show has been requested but no layout has run, so the pane has not moved yet.
    EXPECT_EQ(ChildRect(m_frame->m_client).top, 0);
    m_app.OnIdle(0);
    // The dialog bar is still hidden, so the toolbar's 27 pixels are all that lies above the pane.
    EXPECT_EQ(ChildRect(m_frame->m_client).top, 27);
}

TEST_F(ControlBars, IdleUpdateSetsButtonsPanesAndDialogControls)
{
    CToolBar& tool = m_frame->m_wndToolBar;
    // The count 0 marks the first idle round, the one that updates command states.
    m_app.OnIdle(0);
    struct Case
    {
        const char* name;
        UINT id;
        UINT set;       // state bits expected set
        UINT clear;     // state bits expected clear
    };
    const Case cases[] = {
        {"HandledEnabled", kIdOpen, 0, TBBS_DISABLED | TBBS_CHECKED},
        {"UnhandledDisabled", kIdNobody, TBBS_DISABLED, TBBS_CHECKED},
        {"CheckedByHandler", kIdChecked, TBBS_CHECKED, TBBS_DISABLED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UINT style = tool.GetButtonStyle(tool.CommandToIndex(c.id));
        // Every bit in set must be on and none of those in clear. For kIdOpen set is 0, so this
        // check passes by itself and the next one decides.
        EXPECT_EQ(style & c.set, c.set);
        EXPECT_EQ(style & c.clear, 0u);
    }
    // The indicator's handler disabled its pane; the message pane is never updated.
    CStatusBar& status = m_frame->m_wndStatusBar;
    EXPECT_TRUE(status.GetPaneStyle(1) & SBPS_DISABLED);
    EXPECT_FALSE(status.GetPaneStyle(0) & SBPS_DISABLED);
    // In the dialog bar only push buttons are disabled for want of a handler.
    CDialogBar& bar = m_frame->m_wndDialogBar;
    EXPECT_FALSE(bar.GetDlgItem(kIdBarButtonNobody)->IsWindowEnabled());
    EXPECT_TRUE(bar.GetDlgItem(kIdBarButtonHandled)->IsWindowEnabled());
    EXPECT_TRUE(bar.GetDlgItem(kIdBarCombo)->IsWindowEnabled());
}

TEST_F(ControlBars, ClickOnEnabledButtonSendsItsCommandOnly)
{
    CToolBar& tool = m_frame->m_wndToolBar;
    // The disabled state comes from the idle update, so it has to run before the clicks.
    m_app.OnIdle(0);
    struct Case
    {
        const char* name;
        UINT id;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Enabled", kIdOpen, {"open"}},
        {"Disabled", kIdNobody, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        CRect rect;
        // The rectangle is in the toolbar's own coordinates, which is what MouseAtToolBar expects.
        tool.GetItemRect(tool.CommandToIndex(c.id), &rect);
        MouseAtToolBar(rect.CenterPoint(), true);
        EXPECT_EQ(g_log, c.expected);
        // No button may stay pressed after the release, whether or not it sent a command.
        EXPECT_FALSE(tool.GetButtonStyle(tool.CommandToIndex(c.id)) & TBBS_PRESSED);
    }
}

TEST_F(ControlBars, FlyByShowsThePromptInTheMessagePane)
{
    CToolBar& tool = m_frame->m_wndToolBar;
    CStatusBar& status = m_frame->m_wndStatusBar;
    CRect open, separator;
    tool.GetItemRect(tool.CommandToIndex(kIdOpen), &open);
    // Taken by index, since a separator has no command to look it up by.
    tool.GetItemRect(1, &separator);
    MouseAtToolBar(open.CenterPoint(), false);
    // Only the part of the string before the newline is shown.
    EXPECT_EQ(status.GetPaneText(0), "Open an existing file");
    // Over a separator the idle text comes back.
    MouseAtToolBar(separator.CenterPoint(), false);
    EXPECT_EQ(status.GetPaneText(0), "Ready");
}

TEST_F(ControlBars, WindowTextOfStatusBarIsTheMessagePane)
{
    m_frame->SetMessageText("Reading logger status ... please wait");
    CStatusBar& status = m_frame->m_wndStatusBar;
    EXPECT_EQ(status.GetPaneText(0), "Reading logger status ... please wait");
    CString text;
    status.GetWindowText(text);
    EXPECT_EQ(text, "Reading logger status ... please wait");
    // Given an id instead of text, SetMessageText shows the string registered for it. The
    // indicator pane keeps its own text through both calls.
    m_frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(status.GetPaneText(0), "Ready");
    EXPECT_EQ(status.GetPaneText(1), "CAPS");
}

TEST_F(ControlBars, DialogBarPassesUnhandledNotificationsToItsFrame)
{
    CWnd* button = m_frame->m_wndDialogBar.GetDlgItem(kIdBarButtonHandled);
    // The message a button sends its parent on a click: id and notification code in wParam, its
    // window in lParam. The bar has no handler for it, so it goes on to CBarFrame::OnBarButton.
    m_frame->m_wndDialogBar.SendMessage(WM_COMMAND, MAKEWPARAM(kIdBarButtonHandled, BN_CLICKED),
                                        reinterpret_cast<LPARAM>(button->m_hWnd));
    EXPECT_EQ(g_log, std::vector<std::string>{"bar-button"});
}

TEST(ControlBarCreation, MissingResourcesFail)
{
    CWinApp app("BarFail");
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Bars"));
    CDialogBar bar;
    EXPECT_FALSE(bar.Create(frame, 0x7FF1, CBRS_TOP, kIdDialogBar));
    CToolBar tool;
    // The toolbar and the status bar are themselves created successfully, so the failures that
    // follow come from their contents.
    ASSERT_TRUE(tool.Create(frame));
    EXPECT_FALSE(tool.LoadToolBar(0x7FF2));
    CStatusBar status;
    ASSERT_TRUE(status.Create(frame));
    // ID_SEPARATOR needs no string, but 0x7FF3 does, and one missing string makes the whole call
    // fail.
    const UINT missing[] = {ID_SEPARATOR, 0x7FF3};
    EXPECT_FALSE(status.SetIndicators(missing, 2));
    // The frame is destroyed before the local bars leave scope, so their windows are gone by the
    // time their destructors run.
    frame->DestroyWindow();
}

// A bar as a document window's analysis bars are: made hidden with its frame, an MDI child
// (whose client area starts below its caption), and shown later with a choice already made
// in each of its two boxes.
constexpr UINT kIdLateBarTemplate = 0x8321;
constexpr UINT kIdLateBar = 0xE8F0;
// First of two consecutive ids; the second box uses kIdLateBox + 1.
constexpr UINT kIdLateBox = 1020;
// Without CBS_SORT the strings keep the order in which they are added, which the selection by
// index in the test relies on.
constexpr DWORD kBarList = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
const CDialogTemplate kLateBarTemplate = {
    kIdLateBarTemplate, DS_SETFONT | DS_CONTROL | WS_CHILD, 0, 0, 0, 300, 18, nullptr,
    "MS Sans Serif", 8,
    {
        {"combobox", nullptr, kIdLateBox, 4, 3, 100, 120, kBarList},
        {"combobox", nullptr, kIdLateBox + 1, 112, 3, 100, 120, kBarList},
    }};

class CLateBarChild : public CMDIChildWnd
{
public:
    CDialogBar m_bar;

protected:
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CMDIChildWnd::OnCreate(lpcs) == -1 ||
            !m_bar.Create(this, kIdLateBarTemplate, CBRS_TOP, kIdLateBar))
            return -1;
        // The last argument delays the hiding until a later layout, since the frame is still being
        // created here.
        ShowControlBar(&m_bar, FALSE, TRUE);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLateBarChild, CMDIChildWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// Messages and Qt's events as the program's loop takes them: the bar is shown, Qt handles the
// showing while the bar has no size yet, and the idle layout then gives it its place.
void Settle()
{
    // Work done in one queue can leave more in the other, so the two are emptied in turn, for a
    // fixed number of rounds.
    for (int round = 0; round < 3; ++round) {
        AfxPumpPendingMessages();
        QCoreApplication::processEvents();
    }
}

// Dark pixels of a combo box's item area on the screen (the flushed image of its top-level
// window, not a fresh render): the text of its choice.
int InkOnScreen(CWnd& combo)
{
    CWnd* top = combo.GetTopLevelParent();
    QWidget* widget = WidgetFromHandle(top->m_hWnd);
    const QImage screen = widget->screen()->grabWindow(widget->winId()).toImage();
    COMBOBOXINFO info{};
    // GetComboBoxInfo requires the size to be filled in before the call.
    info.cbSize = sizeof info;
    // A failed measurement gives -1, which differs from finding no dark pixels and still fails the
    // caller's check for more than 20.
    if (screen.isNull() || !::GetComboBoxInfo(combo.m_hWnd, &info))
        return -1;
    // rcItem is relative to the combo box. It is taken to screen coordinates and then, less the
    // window's top-left corner, to positions in the image.
    CRect item(info.rcItem);
    combo.ClientToScreen(&item);
    CRect window;
    top->GetWindowRect(&window);
    item.OffsetRect(-window.left, -window.top);
    int ink = 0;
    // Grey runs from 0 for black to 255 for white, so a limit of 96 counts dark text and leaves
    // out the white field. The right and bottom edges lie outside the rectangle.
    for (int y = item.top; y < item.bottom; ++y)
        for (int x = item.left; x < item.right; ++x)
            if (qGray(screen.pixel(x, y)) < 96)
                ++ink;
    return ink;
}

TEST(DialogBarFirstShow, BoxesShowTheirChoiceBeforeAnyInput)
{
    AfxRegisterDialogTemplate(&kLateBarTemplate);
    CWinApp app("LateBar");
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(30, 30, 630, 330)));
    app.m_pMainWnd = main;
    main->ShowWindow(SW_SHOW);
    auto* child = new CLateBarChild;
    ASSERT_TRUE(child->Create(nullptr, "Document", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              CRect(10, 10, 460, 210), main));
    Settle();
    for (UINT id : {kIdLateBox, kIdLateBox + 1}) {
        CWnd* box = child->m_bar.GetDlgItem(id);
        ASSERT_NE(box, nullptr);
        box->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Fifteen Minute Data"));
        box->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Show a Week"));
        // Indexes start at 0, so this picks "Show a Week". It is done before the bar is shown, so
        // the box must draw a choice it already had.
        box->SendMessage(CB_SETCURSEL, 1);
    }
    // The show is delayed: the first Settle lets Qt handle it, OnIdle then runs the layout that
    // gives the bar its size, and the last Settle gets the result painted before the screen is
    // read.
    child->ShowControlBar(&child->m_bar, TRUE, TRUE);
    Settle();
    app.OnIdle(0);
    Settle();
    for (UINT id : {kIdLateBox, kIdLateBox + 1}) {
        SCOPED_TRACE(id);
        // "Show a Week" in black on the field's white; a box the screen never showed has none.
        EXPECT_GT(InkOnScreen(*child->m_bar.GetDlgItem(id)), 20);
    }
    // Takes the child frame and its bar with it; the pump then handles what is left while app
    // still exists.
    main->DestroyWindow();
    AfxPumpPendingMessages();
}

} // namespace
