/*
 * Exercises the frame window through its messages and its Qt widgets: maximising and stored
 * placements, notices passed down to children, prompts in the status bar, the menu bar, ownership
 * and the title. The fixture registers a few strings and creates a frame whose status bar has one
 * pane, then makes it the application's main window. Posted messages are delivered only when a
 * test pumps them, so several checks depend on a pump just before them. Teardown destroys the
 * frame, which frees itself.
 */
#include "platform/ui/framework/FrameWnd.h"

#include "platform/core/StringTable.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/framework/StatusBar.h"
#include "platform/ui/framework/WinApp.h"

#include "platform/ui/window/WndQt.h"
#include "tests/support/CasePrinter.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

constexpr UINT kIdPrompt = 0x8401;
constexpr UINT kIdGrayedPrompt = 0x8402;

// The text before the line break is the status bar prompt, the text after it the short tip.
const StringResource kStrings[] = {
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {kIdPrompt, "Retrieve the logger's data\nRetrieve"},
    {kIdGrayedPrompt, "Update the cable's firmware\nUpdate"},
};

// A child that records the system-wide notices it receives.
class CNoticeChild : public CWnd
{
public:
    std::vector<std::string> notices;

protected:
    LRESULT OnSysColor(WPARAM, LPARAM)
    {
        notices.emplace_back("syscolor");
        return 0;
    }
    LRESULT OnSetting(WPARAM wParam, LPARAM lParam)
    {
        // The text is copied because the pointer is only good during the call. A zero parameter
        // with "intl" is recorded as "setting 0 intl", and a null text as a dash.
        notices.push_back("setting " + std::to_string(wParam) + " " +
                          (lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "-"));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNoticeChild, CWnd)
    ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColor)
    ON_MESSAGE(WM_WININICHANGE, OnSetting)
END_MESSAGE_MAP()

// A main frame with a status bar whose first pane is the message pane; counts the grayed
// command that reaches it.
class CStatusFrame : public CFrameWnd
{
public:
    CStatusBar m_wndStatusBar;
    int m_grayedCommands = 0;

protected:
    void OnGrayed() { ++m_grayedCommands; }
    // The base class has to succeed first, as the status bar becomes a child of this window. Any
    // -1 makes the frame's creation fail, which the fixture's assertion catches.
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        // A single separator gives one pane at index 0, where the frame puts its messages.
        const UINT indicators[] = {ID_SEPARATOR};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 1))
            return -1;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// Only the grayed id has a handler. The other prompt id has none, so automatic menu updating would
// gray it.
BEGIN_MESSAGE_MAP(CStatusFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(kIdGrayedPrompt, OnGrayed)
END_MESSAGE_MAP()

class FrameWnd : public testing::Test
{
protected:
    void SetUp() override
    {
        AfxRegisterStringResources(kStrings);
        // Not deleted by the fixture: the frame frees itself when its window is destroyed.
        m_frame = new CStatusFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, kNormal));
        m_app.m_pMainWnd = m_frame;
    }
    // The pointer is null when the main window has already gone. Pumping afterwards delivers what
    // the destruction posted while the application object still exists.
    void TearDown() override
    {
        if (m_app.m_pMainWnd != nullptr)
            m_app.m_pMainWnd->DestroyWindow();
        AfxPumpPendingMessages();
    }

    CRect WindowRect(CWnd& wnd)
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        return rect;
    }

    // Left, top, right, bottom: a frame 400 wide and 300 high, placed away from the origin so that
    // a lost position shows.
    static constexpr RECT kNormal{30, 40, 430, 340};
    CWinApp m_app{"FrameTest"};
    CStatusFrame* m_frame = nullptr;
};

// While maximised, the window covers the work area but its placement must still give the rectangle
// it had before, since that is what a restore goes back to.
TEST_F(FrameWnd, MaximisedFrameReportsAndRestoresItsNormalRectangle)
{
    m_frame->ShowWindow(SW_SHOW);
    m_frame->ShowWindow(SW_MAXIMIZE);
    ASSERT_TRUE(m_frame->IsZoomed());
    RECT work{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(WindowRect(*m_frame), CRect(work));

    WINDOWPLACEMENT placement{};
    ASSERT_TRUE(m_frame->GetWindowPlacement(&placement));
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(CRect(placement.rcNormalPosition), CRect(kNormal));

    // Showing again keeps the state; restoring brings the old rectangle back.
    m_frame->ShowWindow(SW_SHOW);
    EXPECT_TRUE(m_frame->IsZoomed());
    m_frame->ShowWindow(SW_RESTORE);
    EXPECT_FALSE(m_frame->IsZoomed());
    EXPECT_EQ(WindowRect(*m_frame), CRect(kNormal));
}

TEST_F(FrameWnd, ChildMaximisesOverItsParentsClientAreaAndRestores)
{
    // Being local to the test, the child is destroyed before teardown destroys its parent.
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(5, 6, 105, 86), m_frame,
                             1));
    m_frame->ShowWindow(SW_SHOW);
    child.ShowWindow(SW_MAXIMIZE);
    CRect client, rect;
    m_frame->GetClientRect(&client);
    child.GetWindowRect(&rect);
    // GetWindowRect answers in screen coordinates, so the rectangle is converted before it is
    // compared with the parent's client area or with the position given at creation.
    m_frame->ScreenToClient(&rect);
    EXPECT_EQ(rect, client);
    child.ShowWindow(SW_SHOWNORMAL);
    child.GetWindowRect(&rect);
    m_frame->ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(5, 6, 105, 86));
}

struct PlacementCase
{
    const char* name;
    int startShow;     // the state the frame is in before the placement is applied
    UINT showCmd;      // the placement's show command
    RECT normal;
};

// The program stores the placement at exit and applies it at the next start: whatever state the
// frame is in, the state and normal rectangle read back are the ones applied.
const PlacementCase kPlacementCases[] = {
    {"NormalFromNormal", SW_SHOWNORMAL, SW_SHOWNORMAL, {50, 60, 650, 460}},
    {"MaximisedFromNormal", SW_SHOWNORMAL, SW_SHOWMAXIMIZED, {50, 60, 650, 460}},
    {"NormalFromMaximised", SW_MAXIMIZE, SW_SHOWNORMAL, {70, 20, 370, 220}},
    {"MaximisedFromMaximised", SW_MAXIMIZE, SW_SHOWMAXIMIZED, {70, 20, 370, 220}},
    {"MinimisedFromNormal", SW_SHOWNORMAL, SW_SHOWMINIMIZED, {10, 10, 210, 110}},
};

// Adds the table rows as parameters to the fixture, so each row runs as a test with a fresh frame.
class FramePlacement : public FrameWnd, public testing::WithParamInterface<PlacementCase> {};

TEST_P(FramePlacement, SetThenGetRoundTrips)
{
    const PlacementCase& c = GetParam();
    m_frame->ShowWindow(c.startShow);
    WINDOWPLACEMENT in{};
    // The call requires the structure's size to be filled in beforehand.
    in.length = sizeof in;
    in.showCmd = c.showCmd;
    // Each row's rectangle differs from the one the frame was created with, so an ignored
    // placement cannot pass.
    in.rcNormalPosition = c.normal;
    ASSERT_TRUE(m_frame->SetWindowPlacement(&in));
    WINDOWPLACEMENT out{};
    ASSERT_TRUE(m_frame->GetWindowPlacement(&out));
    EXPECT_EQ(out.showCmd, c.showCmd);
    EXPECT_EQ(CRect(out.rcNormalPosition), CRect(c.normal));
    // Only the maximised rows may report zoomed. A minimised frame must not, although it is not in
    // its normal state either.
    EXPECT_EQ(m_frame->IsZoomed() != FALSE, c.showCmd == SW_SHOWMAXIMIZED);
    // Restored, the frame takes the normal rectangle.
    m_frame->ShowWindow(SW_RESTORE);
    // Holds for every row: the minimised one, for instance, comes back at 10, 10 with a size of
    // 200 by 100.
    EXPECT_EQ(WindowRect(*m_frame), CRect(c.normal));
}

// The row's name ends the test's name, as in
// States/FramePlacement.SetThenGetRoundTrips/NormalFromNormal. It must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(States, FramePlacement, testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameWnd, SystemNoticesReachEveryDescendant)
{
    // Declared parent first, so that the inner window is destroyed before the one that holds it.
    CNoticeChild child, grandChild;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 50, 50), m_frame, 1));
    ASSERT_TRUE(grandChild.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 20, 20), &child, 2));
    m_frame->SendMessage(WM_SYSCOLORCHANGE);
    m_frame->SendMessage(WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));
    // The whole list is compared, so a notice that arrives twice fails the test just as a missing
    // one does. The second window shows that notices go deeper than direct children.
    const std::vector<std::string> expected{"syscolor", "setting 0 intl"};
    EXPECT_EQ(child.notices, expected);
    EXPECT_EQ(grandChild.notices, expected);
}

TEST_F(FrameWnd, MessageStringsShowInTheMessagePane)
{
    CStatusBar& status = m_frame->m_wndStatusBar;
    // A new frame posts the idle text to itself.
    AfxPumpPendingMessages();
    EXPECT_EQ(status.GetPaneText(0), "Ready");

    // An id shows its prompt (the part before '\n'); the result is the id shown before.
    EXPECT_EQ(m_frame->SendMessage(WM_SETMESSAGESTRING, kIdPrompt),
              static_cast<LRESULT>(AFX_IDS_IDLEMESSAGE));
    EXPECT_EQ(status.GetPaneText(0), "Retrieve the logger's data");
    // With a zero id the text itself is passed and shown unchanged. The result is still the id
    // that was showing until now.
    EXPECT_EQ(m_frame->SendMessage(WM_SETMESSAGESTRING, 0,
                                   reinterpret_cast<LPARAM>("Reading logger status")),
              static_cast<LRESULT>(kIdPrompt));
    EXPECT_EQ(status.GetPaneText(0), "Reading logger status");
    m_frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(status.GetPaneText(0), "Ready");
}

// What the menu highlights shows in the message pane; the idle text comes back at the close.
TEST_F(FrameWnd, MenuSelectShowsPromptsAndIdleTextAtTheClose)
{
    CStatusBar& status = m_frame->m_wndStatusBar;
    // Never attached to a window, so the test destroys it itself. It can stay empty, since the
    // messages below only need a handle.
    const HMENU menu = ::CreatePopupMenu();
    struct Case
    {
        const char* name;
        // A command id, except for a popup, where the low word is the item's position in the menu.
        UINT id;
        UINT flags;
        HMENU hMenu;
        const char* shown;
    };
    // The order matters: the separator follows a prompt, so text left standing would be seen, and
    // the close follows a prompt for the same reason. Flags of 0xFFFF with a null menu are the
    // Windows sign that the menu has closed.
    const Case cases[] = {
        {"CommandShowsItsPrompt", kIdPrompt, MF_HILITE, menu, "Retrieve the logger's data"},
        {"SeparatorShowsNothing", 0, MF_SEPARATOR | MF_HILITE, menu, ""},
        {"PopupShowsNothing", 2, MF_POPUP | MF_HILITE, menu, ""},
        {"OwnerDrawnCommandToo", kIdPrompt, MF_OWNERDRAW | MF_HILITE, menu,
         "Retrieve the logger's data"},
        {"CloseShowsIdleText", 0, 0xFFFF, nullptr, "Ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(c.id, c.flags),
                             reinterpret_cast<LPARAM>(c.hMenu));
        EXPECT_EQ(status.GetPaneText(0), c.shown);
    }
    ::DestroyMenu(menu);
}

// The same through a popup opened from the menu bar: its highlight shows the prompt, its close
// the idle text.
TEST_F(FrameWnd, PopupHighlightAndCloseReachTheMessagePane)
{
    CStatusBar& status = m_frame->m_wndStatusBar;
    // Automatic enabling is turned off because the frame has no handler for this command and would
    // gray the item.
    m_frame->m_bAutoMenuEnable = FALSE;
    const HMENU popup = ::CreatePopupMenu();
    ::AppendMenu(popup, MF_STRING, kIdPrompt, "&Retrieve");
    const HMENU bar = ::CreateMenu();
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&Logger");
    // From here the window owns the bar and the bar owns the popup, so neither is destroyed by the
    // test.
    ASSERT_TRUE(::SetMenu(m_frame->m_hWnd, bar));
    m_frame->ShowWindow(SW_SHOW);
    AfxPumpPendingMessages();
    QMenu* menu = WidgetFromHandle(m_frame->m_hWnd)->findChild<QMenuBar*>()->actions().at(0)->menu();
    menu->popup(QPoint(0, 0));
    // Highlights the item without a mouse. No pump follows, so the prompt must be in the pane by
    // the time this call returns.
    menu->setActiveAction(menu->actions().at(0));
    EXPECT_EQ(status.GetPaneText(0), "Retrieve the logger's data");
    menu->hide();
    // The idle text is checked only after pumping, as the close may reach the frame through posted
    // messages.
    AfxPumpPendingMessages();
    EXPECT_EQ(status.GetPaneText(0), "Ready");
}

// The mouse over a grayed item shows its prompt as over an enabled one (a menu that showed
// nothing for it left the last prompt standing); a click on it still chooses nothing.
TEST_F(FrameWnd, PointerOverGrayedItemShowsItsPromptToo)
{
    CStatusBar& status = m_frame->m_wndStatusBar;
    // Keeps the gray state exactly as appended. The second command has a handler in the frame, so
    // automatic updating would enable it and spoil the test.
    m_frame->m_bAutoMenuEnable = FALSE;
    const HMENU popup = ::CreatePopupMenu();
    ::AppendMenu(popup, MF_STRING, kIdPrompt, "&Retrieve");
    ::AppendMenu(popup, MF_STRING | MF_GRAYED, kIdGrayedPrompt, "&Update");
    const HMENU bar = ::CreateMenu();
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&Logger");
    ASSERT_TRUE(::SetMenu(m_frame->m_hWnd, bar));
    m_frame->ShowWindow(SW_SHOW);
    AfxPumpPendingMessages();
    QMenuBar* menuBar = WidgetFromHandle(m_frame->m_hWnd)->findChild<QMenuBar*>();
    QMenu* menu = menuBar->actions().at(0)->menu();
    menu->popup(QPoint(200, 200));
    AfxPumpPendingMessages();
    struct Step
    {
        int item;
        const char* shown;
    };
    // Going to the grayed item and back makes each step change the text, so a highlight that is
    // not noticed shows up as the previous prompt.
    const Step steps[] = {
        {0, "Retrieve the logger's data"},
        {1, "Update the cable's firmware"},
        {0, "Retrieve the logger's data"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        // Aims at the centre of the item as the menu has laid it out, which needs the popup to be
        // open.
        QTest::mouseMove(menu, menu->actionGeometry(menu->actions().at(step.item)).center());
        AfxPumpPendingMessages();
        EXPECT_EQ(status.GetPaneText(0), CString(step.shown));
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                      menu->actionGeometry(menu->actions().at(1)).center());
    AfxPumpPendingMessages();
    // The handler for this id is in place, so a zero count means that the click was refused and
    // not that nobody was listening.
    EXPECT_EQ(m_frame->m_grayedCommands, 0);
    menu->hide();
    AfxPumpPendingMessages();
    EXPECT_EQ(status.GetPaneText(0), "Ready");
}

// The bar is laid out when the menu is set; a frame maximised later still has it across.
TEST_F(FrameWnd, MenuBarSpansTheClientAreaAfterResizing)
{
    const HMENU bar = ::CreateMenu();
    ::AppendMenu(bar, MF_STRING, kIdPrompt, "&Logger");
    ASSERT_TRUE(::SetMenu(m_frame->m_hWnd, bar));
    m_frame->ShowWindow(SW_SHOW);
    AfxPumpPendingMessages();
    // The first round needs the bar to grow with the frame and the second needs it to shrink
    // again, so a bar that only ever widens fails.
    for (const int show : {SW_MAXIMIZE, SW_RESTORE}) {
        SCOPED_TRACE(show);
        m_frame->ShowWindow(show);
        AfxPumpPendingMessages();
        CRect client;
        m_frame->GetClientRect(&client);
        const QMenuBar* menuBar = WidgetFromHandle(m_frame->m_hWnd)->findChild<QMenuBar*>();
        ASSERT_NE(menuBar, nullptr);
        EXPECT_EQ(menuBar->width(), client.Width());
    }
}

// No owner is set on the child or on the status bar, so asking for one must give the parent.
TEST_F(FrameWnd, ChildWithoutOwnerIsOwnedByItsParent)
{
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), m_frame, 1));
    EXPECT_EQ(child.GetOwner(), m_frame);
    EXPECT_EQ(m_frame->m_wndStatusBar.GetOwner(), m_frame);
    // A top-level window made with a parent is owned by it.
    auto* popup = new CFrameWnd;
    ASSERT_TRUE(popup->Create(nullptr, "Owned", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100),
                              m_frame));
    EXPECT_EQ(popup->GetOwner(), m_frame);
    // Destroying the window also frees the object, so no delete follows.
    popup->DestroyWindow();
}

// The window's text is the frame's title joined to the document's name, never with the
// blanks that end the title.
TEST(FrameTitle, ShowsTheTitleWithoutItsTrailingBlanks)
{
    struct TitleCase
    {
        const char* name;
        const char* title;
        // Added to the usual frame style at creation. FWS_PREFIXTITLE puts the document name in
        // front of the title.
        DWORD style;
        const char* document;
        const char* shown;
    };
    // Two trailing blanks go as well as one, so "Main  " with a.log reads "Main - a.log". Blanks
    // inside the title are kept, and a null document name leaves no dash.
    const TitleCase cases[] = {
        {"Alone", "Main ", 0, nullptr, "Main"},
        {"WithDocument", "Main  ", 0, "a.log", "Main - a.log"},
        {"DocumentFirst", "Main ", FWS_PREFIXTITLE, "a.log", "a.log - Main"},
        {"InnerBlanksStay", "Main  [tag]", 0, "a.log", "Main  [tag] - a.log"},
    };
    CWinApp app("FrameTitle");
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "", WS_OVERLAPPEDWINDOW | c.style));
        // The title has to be set before the update, which builds the window text from it.
        frame->SetTitle(c.title);
        frame->UpdateFrameTitleForDocument(c.document);
        CString text;
        frame->GetWindowText(text);
        EXPECT_EQ(text, c.shown);
        // Each round destroys its frame, which frees itself, before the next is made and while the
        // application object still exists.
        frame->DestroyWindow();
    }
}

} // namespace
