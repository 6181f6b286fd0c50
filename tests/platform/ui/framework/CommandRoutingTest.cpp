/*
 * Tests how an MDI program passes commands, menu notices, view updates and activation between its
 * parts. Minimal document, view, child frame, template, application and main frame classes carry
 * message maps whose command ranges all start at kIdView, so the name that lands in the shared
 * g_log tells which part took a command first. The CommandRouting fixture registers the resources,
 * opens two documents with one view each, leaves the second active and clears g_log. A test then
 * sends a message or calls the framework and compares g_log, or the notices kept by the main
 * frame, with what it expects.
 */
#include "platform/ui/framework/CmdTarget.h"

#include "platform/core/StringTable.h"
#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/MDIChildWnd.h"
#include "platform/ui/framework/MDIFrameWnd.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/framework/MultiDocTemplate.h"
#include "tests/support/ScriptedUiServices.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/WndQt.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The legs of a command's route in a multiple-document program, one command per leg: the
// active view handles only kIdView; the document kIdView..kIdDoc; the template up to
// kIdTemplate; and so on, so that each command stops at the first leg that has it.
namespace {

// Values run on from kIdView = 0x8301, so kIdMain is 0x8306 and kIdNobody 0x8307. Their order is
// the order of the route: the ranges in the message maps and the offsets in the log both depend on
// it, so a new leg has to go in at its place in the route.
enum : UINT {
    kIdMainFrame = 7300, kIdDocType = 7301,
    kIdView = 0x8301, kIdDoc, kIdTemplate, kIdChild, kIdApp, kIdMain, kIdNobody,
};

std::vector<std::string> g_log;

// Stores the id as its distance from kIdView: kIdChild is 0x8304, so a child frame that handles it
// logs "child:3".
void Log(const char* leg, UINT id)
{
    g_log.push_back(std::string(leg) + ":" + std::to_string(id - kIdView));
}

const StringResource kStrings[] = {
    {kIdMainFrame, "Routing"},
    {kIdDocType, "\nRoute\nRoute\nRoutes (*.rte)\n.rte\n\n"},
};

// MF_END closes a level: Route is the last entry of the bar, Nobody the last of the popup.
const MenuItemResource kDocMenu[] = {
    {MF_POPUP | MF_END, 0, "&Route"},
    {MF_STRING, kIdView, "&View"},
    {MF_STRING | MF_END, kIdNobody, "&Nobody"},
};
const MenuResource kMenus[] = {{kIdDocType, kDocMenu}};

} // namespace

class CRouteDoc : public CDocument
{
    // The template is given only RUNTIME_CLASS values and makes the document, frame and view from
    // them, so these classes need run-time creation.
    DECLARE_DYNCREATE(CRouteDoc)

public:
    // Returning TRUE ends the routing; FALSE would pass the command on to the next leg, which
    // accepts it too and would add a second log entry.
    BOOL OnCommandLeg(UINT id) { Log("doc", id); return TRUE; }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteDoc, CDocument)
BEGIN_MESSAGE_MAP(CRouteDoc, CDocument)
    ON_COMMAND_EX_RANGE(kIdView, kIdDoc, OnCommandLeg)
END_MESSAGE_MAP()

// Logs activation, updates and the commands it handles.
class CRouteView : public CView
{
    DECLARE_DYNCREATE(CRouteView)

public:
    std::string name = "view";
    void OnDraw(CDC*) override {}
    void OnActivateView(BOOL bActivate, CView* pActivate, CView* pDeactive) override
    {
        // Calls that name this view in neither argument are not logged. The entry is written
        // before the base class acts, so it precedes whatever that call sets off.
        if (pActivate == this || pDeactive == this)
            g_log.push_back(name + (bActivate ? ":activate" : ":deactivate"));
        CView::OnActivateView(bActivate, pActivate, pDeactive);
    }
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override
    {
        // The cast holds because the senders in these tests are CRouteView objects or null; null
        // is logged as "-".
        const std::string from = pSender == nullptr ? "-" : static_cast<CRouteView*>(pSender)->name;
        g_log.push_back(name + ":update from " + from + " hint " + std::to_string(lHint) +
                        (pHint != nullptr ? " object" : ""));
    }
    BOOL OnCommandLeg(UINT id) { Log(name.c_str(), id); return TRUE; }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteView, CView)
BEGIN_MESSAGE_MAP(CRouteView, CView)
    ON_COMMAND_EX_RANGE(kIdView, kIdView, OnCommandLeg)
END_MESSAGE_MAP()

class CRouteChild : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CRouteChild)

public:
    BOOL OnCommandLeg(UINT id) { Log("child", id); return TRUE; }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CRouteChild, CMDIChildWnd)
    ON_COMMAND_EX_RANGE(kIdView, kIdChild, OnCommandLeg)
END_MESSAGE_MAP()

namespace {

class CRouteTemplate : public CMultiDocTemplate
{
public:
    CRouteTemplate()
        : CMultiDocTemplate(kIdDocType, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteChild),
                            RUNTIME_CLASS(CRouteView))
    {
    }
    BOOL OnCommandLeg(UINT id) { Log("template", id); return TRUE; }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRouteTemplate, CMultiDocTemplate)
    ON_COMMAND_EX_RANGE(kIdView, kIdTemplate, OnCommandLeg)
END_MESSAGE_MAP()

class CRouteApp : public CWinApp
{
public:
    CRouteApp() : CWinApp("RoutingTest") {}
    BOOL OnCommandLeg(UINT id) { Log("app", id); return TRUE; }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRouteApp, CWinApp)
    ON_COMMAND_EX_RANGE(kIdView, kIdApp, OnCommandLeg)
END_MESSAGE_MAP()

// Also records the menu notices it receives, with the menu they name.
class CRouteMain : public CMDIFrameWnd
{
public:
    BOOL OnCommandLeg(UINT id) { Log("main", id); return TRUE; }
    std::vector<std::pair<UINT, HMENU>> menuNotices;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // In both messages wParam carries the menu handle: the bar for WM_INITMENU, the popup for
        // WM_INITMENUPOPUP.
        if (message == WM_INITMENU || message == WM_INITMENUPOPUP)
            menuNotices.emplace_back(message, reinterpret_cast<HMENU>(wParam));
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }

protected:
    DECLARE_MESSAGE_MAP()
};
// Accepts offsets 0 to 5, so a command that an earlier leg failed to take would show up as "main"
// in the log.
BEGIN_MESSAGE_MAP(CRouteMain, CMDIFrameWnd)
    ON_COMMAND_EX_RANGE(kIdView, kIdMain, OnCommandLeg)
END_MESSAGE_MAP()

class CommandRouting : public testing::Test
{
protected:
    // The resource tables come first because the template and LoadFrame are given only ids.
    // Likewise m_pMainWnd is set before the documents open, since OpenDocumentFile is not told
    // which main frame to use.
    void SetUp() override
    {
        AfxRegisterStringResources(kStrings);
        AfxRegisterMenuResources(kMenus);
        g_log.clear();
        m_template = new CRouteTemplate;
        m_app.AddDocTemplate(m_template);
        m_frame = new CRouteMain;
        ASSERT_TRUE(m_frame->LoadFrame(kIdMainFrame));
        m_app.m_pMainWnd = m_frame;
        m_frame->MoveWindow(20, 20, 600, 400);
        m_frame->ShowWindow(SW_SHOW);
        m_frame->SetActiveWindow();
        m_doc1 = m_template->OpenDocumentFile(nullptr);
        m_doc2 = m_template->OpenDocumentFile(nullptr);
        ASSERT_NE(m_doc1, nullptr);
        ASSERT_NE(m_doc2, nullptr);
        m_view1 = FirstView(m_doc1);
        m_view2 = FirstView(m_doc2);
        // The views can be named only once they exist, so what they logged while opening carries
        // the default name "view"; the second clear drops those entries.
        m_view1->name = "one";
        m_view2->name = "two";
        AfxPumpPendingMessages();
        g_log.clear();
    }

    void TearDown() override
    {
        // Null when LoadFrame failed in SetUp, as TearDown runs even then.
        if (m_app.m_pMainWnd != nullptr)
            m_app.m_pMainWnd->DestroyWindow();
        AfxPumpPendingMessages();
    }

    // GetNextView returns the view at pos and moves pos on, so one call gives the first view. The
    // document must have one, and it must be a CRouteView, as the template makes.
    static CRouteView* FirstView(CDocument* doc)
    {
        POSITION pos = doc->GetFirstViewPosition();
        return static_cast<CRouteView*>(doc->GetNextView(pos));
    }

    // Members are destroyed in reverse order, so m_ui outlives m_app.
    CScriptedUiServices m_ui;
    CRouteApp m_app;
    CRouteTemplate* m_template = nullptr;
    CRouteMain* m_frame = nullptr;
    CDocument* m_doc1 = nullptr;
    CDocument* m_doc2 = nullptr;
    CRouteView* m_view1 = nullptr;
    CRouteView* m_view2 = nullptr;
};

struct LegCase
{
    const char* name;
    UINT id;
    std::vector<std::string> expected;
};

// Trace for kIdTemplate (0x8303): the view takes only 0x8301 and the document stops at 0x8302, so
// the template logs "template:2". The child frame, application and main frame would accept it too,
// but must not be reached.
const LegCase kLegCases[] = {
    {"ActiveView", kIdView, {"two:0"}},
    {"Document", kIdDoc, {"doc:1"}},
    {"DocumentTemplate", kIdTemplate, {"template:2"}},
    {"ChildFrame", kIdChild, {"child:3"}},
    {"Application", kIdApp, {"app:4"}},
    {"MainFrame", kIdMain, {"main:5"}},
    {"Nobody", kIdNobody, {}},
};

TEST_F(CommandRouting, EachLegIsReachedWhenTheEarlierOnesHaveNoHandler)
{
    for (const LegCase& c : kLegCases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        // SendMessage returns after the command has been handled, so the log is complete. The zero
        // high word and lParam mark a command from a menu, not from a control.
        m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        EXPECT_EQ(g_log, c.expected);

        // A command some leg handles is enabled; one nobody handles is disabled.
        BOOL enabled = -1;
        // Catches the Enable call that DoUpdate makes. As enabled starts at -1, neither TRUE nor
        // FALSE, a missing call fails the comparison as well.
        struct CProbe : CCmdUI
        {
            BOOL* out;
            void Enable(BOOL bOn) override { *out = bOn; }
        } probe;
        probe.m_nID = c.id;
        probe.out = &enabled;
        g_log.clear();
        // TRUE asks for the item to be disabled when no handler is found, which is how kIdNobody
        // gets its Enable(FALSE).
        probe.DoUpdate(m_frame, TRUE);
        EXPECT_EQ(enabled, c.id == kIdNobody ? FALSE : TRUE);
        EXPECT_TRUE(g_log.empty());    // asking runs no handler
    }
}

TEST_F(CommandRouting, OpeningAMenuBarPopupSendsInitMenuThenInitMenuPopup)
{
    QWidget* widget = WidgetFromHandle(m_frame->m_hWnd);
    auto* bar = widget->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->actions().isEmpty());
    QAction* first = bar->actions().front();
    ASSERT_NE(first->menu(), nullptr);
    const HMENU hBar = ::GetMenu(m_frame->m_hWnd);
    // Position 0 is the Route popup. Its Nobody item is enabled by hand next, so that the grey
    // state checked below has to come from the update on opening.
    const HMENU hPopup = ::GetSubMenu(hBar, 0);
    ::EnableMenuItem(hPopup, kIdNobody, MF_BYCOMMAND | MF_ENABLED);
    m_frame->menuNotices.clear();

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(first).center());
    AfxPumpPendingMessages();
    const std::vector<std::pair<UINT, HMENU>> expected = {
        {static_cast<UINT>(WM_INITMENU), hBar}, {static_cast<UINT>(WM_INITMENUPOPUP), hPopup}};
    EXPECT_EQ(m_frame->menuNotices, expected);
    // The popup's items were brought up to date before it showed.
    EXPECT_TRUE(::GetMenuState(hPopup, kIdNobody, MF_BYCOMMAND) & MF_GRAYED);
    // Closed here so that the popup is not still open when TearDown destroys the frame.
    first->menu()->hide();
    AfxPumpPendingMessages();
}

TEST_F(CommandRouting, UpdateAllViewsSkipsTheSenderAndPassesTheHint)
{
    // A second frame on the second document gives it two views.
    CFrameWnd* second = m_template->CreateNewFrame(m_doc2, nullptr);
    ASSERT_NE(second, nullptr);
    m_template->InitialUpdateFrame(second, m_doc2);
    POSITION pos = m_doc2->GetFirstViewPosition();
    // The first view is m_view2; this call steps past it to the view just added.
    m_doc2->GetNextView(pos);
    auto* other = static_cast<CRouteView*>(m_doc2->GetNextView(pos));
    ASSERT_NE(other, nullptr);
    other->name = "other";
    // OnUpdate looks only at whether the pointer is null, so the hint needs no content.
    struct CHint : CObject {} hint;

    struct Case
    {
        const char* name;
        CView* sender;
        LPARAM lHint;
        CObject* pHint;
        std::vector<std::string> expected;
    };
    // With m_view2 as sender only the other view is told; with no sender both are, in the order in
    // which they joined the document.
    const Case cases[] = {
        {"FromAView", m_view2, 7, &hint, {"other:update from two hint 7 object"}},
        {"FromTheOther", other, 3, nullptr, {"two:update from other hint 3"}},
        {"FromNoView", nullptr, 0, nullptr,
         {"two:update from - hint 0", "other:update from - hint 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        m_doc2->UpdateAllViews(c.sender, c.lHint, c.pHint);
        EXPECT_EQ(g_log, c.expected);
    }
}

TEST_F(CommandRouting, SwitchingChildFramesDeactivatesTheOldViewFirst)
{
    // The document opened last has the active child frame, and the expected log depends on
    // starting there.
    ASSERT_EQ(m_frame->MDIGetActive(), m_view2->GetParentFrame());
    m_frame->MDIActivate(m_view1->GetParentFrame());
    EXPECT_EQ(g_log, (std::vector<std::string>{"two:deactivate", "one:activate"}));
    EXPECT_EQ(CWnd::GetFocus(), m_view1);
    g_log.clear();
    // With two child frames, the one after the first is the second again, so this runs the switch
    // the other way.
    m_frame->MDINext();
    EXPECT_EQ(g_log, (std::vector<std::string>{"one:deactivate", "two:activate"}));
}

TEST_F(CommandRouting, ClickInTheActiveViewTakesTheFocusBack)
{
    // The focus went elsewhere in the same top-level window (the frame itself).
    m_frame->SetFocus();
    ASSERT_NE(CWnd::GetFocus(), m_view2);
    // wParam is the top-level window; lParam joins the hit-test code and the mouse message, as for
    // a left press in the client area.
    m_view2->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_frame->m_hWnd),
                         MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(CWnd::GetFocus(), m_view2);
    // No deactivate is expected: the view had lost the focus but not its place as the active view.
    EXPECT_EQ(g_log, (std::vector<std::string>{"two:activate"}));
}

} // namespace
