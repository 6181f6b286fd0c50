#include "platform/ui/framework/MDIFrameWnd.h"

#include "platform/core/StringTable.h"
#include "platform/ui/window/Accelerator.h"
#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/Edit.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/framework/MDIChildWnd.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/framework/MultiDocTemplate.h"
#include "tests/support/ScriptedUiServices.h"
#include "platform/ui/framework/SplitterWnd.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/WndQt.h"
#include "platform/ui/gdi/GdiQt.h"

#include <QImage>

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kIdMainFrame = 7100;
constexpr UINT kIdDocType = 7200;
constexpr UINT kIdRouted = 0x8101;       // handled by the view and by the document
constexpr UINT kIdDocOnly = 0x8102;      // handled by the document only
constexpr UINT kIdNobody = 0x8103;       // handled by nobody
constexpr UINT kIdEdit = 0x8200;

std::vector<std::string> g_log;

const StringResource kStrings[] = {
    {kIdMainFrame, "Test App"},
    {kIdDocType, "\nDoc\nDoc\nDocs (*.doc)\n.doc\n\n"},
};

// The document type's menu: one popup with the commands under test.
const MenuItemResource kDocMenu[] = {
    {MF_POPUP | MF_END, 0, "&Edit"},
    {MF_STRING, kIdRouted, "&Routed"},
    {MF_STRING, kIdDocOnly, "&Document"},
    {MF_STRING, ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {MF_STRING | MF_END, kIdNobody, "&Nobody"},
};
const MenuResource kMenus[] = {{kIdDocType, kDocMenu}};

const ACCEL kMainAccel[] = {{FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY}};
const AcceleratorResource kAccels[] = {{kIdMainFrame, kMainAccel}};

} // namespace

class CMdiTestDoc : public CDocument
{
    DECLARE_DYNCREATE(CMdiTestDoc)

public:
    void OnRouted() { g_log.push_back("doc:routed"); }
    void OnDocOnly() { g_log.push_back("doc:doc-only"); }

protected:
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CMdiTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CMdiTestDoc, CDocument)
    ON_COMMAND(kIdRouted, OnRouted)
    ON_COMMAND(kIdDocOnly, OnDocOnly)
END_MESSAGE_MAP()

// An edit that records the keys that reach it.
class CMdiKeyEdit : public CEdit
{
public:
    std::vector<std::pair<UINT, WPARAM>> keys;

protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        keys.emplace_back(WM_KEYDOWN, nChar);
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
    }
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        keys.emplace_back(WM_CHAR, nChar);
        CEdit::OnChar(nChar, nRepCnt, nFlags);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMdiKeyEdit, CEdit)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()

// A pane named by its place in the splitter; logs activation and the commands it handles.
class CMdiTestView : public CView
{
    DECLARE_DYNCREATE(CMdiTestView)

public:
    std::string Name() const
    {
        const int id = GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
        return "pane" + std::to_string(id % 16);
    }
    void OnDraw(CDC*) override {}
    void OnActivateView(BOOL bActivate, CView* pActivate, CView* pDeactive) override
    {
        auto name = [](CView* v) { return v == nullptr ? std::string("-") : static_cast<CMdiTestView*>(v)->Name(); };
        g_log.push_back(Name() + (bActivate ? ":activate(" : ":deactivate(") + name(pActivate) +
                        "," + name(pDeactive) + ")");
        CView::OnActivateView(bActivate, pActivate, pDeactive);
    }
    void OnRouted() { g_log.push_back(Name() + ":routed"); }
    void OnCopy() { g_log.push_back(Name() + ":copy"); }

    CMdiKeyEdit m_edit;

protected:
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CView::OnCreate(lpcs) == -1)
            return -1;
        m_edit.Create(WS_CHILD | WS_VISIBLE, CRect(2, 2, 60, 22), this, kIdEdit);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CMdiTestView, CView)
BEGIN_MESSAGE_MAP(CMdiTestView, CView)
    ON_WM_CREATE()
    ON_COMMAND(kIdRouted, OnRouted)
    ON_COMMAND(ID_EDIT_COPY, OnCopy)
END_MESSAGE_MAP()

// A child frame split into two panes side by side.
class CMdiTestChild : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CMdiTestChild)

public:
    CSplitterWnd m_splitter;

    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        return m_splitter.CreateStatic(this, 1, 2) &&
               m_splitter.CreateView(0, 0, RUNTIME_CLASS(CMdiTestView), CSize(150, 100), pContext) &&
               m_splitter.CreateView(0, 1, RUNTIME_CLASS(CMdiTestView), CSize(150, 100), pContext);
    }
};

IMPLEMENT_DYNCREATE(CMdiTestChild, CMDIChildWnd)

namespace {

class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp("MDITest") {}
};

class MDIApplication : public testing::Test
{
protected:
    void SetUp() override
    {
        AfxRegisterStringResources(kStrings);
        AfxRegisterMenuResources(kMenus);
        AfxRegisterAcceleratorResources(kAccels);
        g_log.clear();
        m_app.AddDocTemplate(new CMultiDocTemplate(kIdDocType, RUNTIME_CLASS(CMdiTestDoc),
                                                   RUNTIME_CLASS(CMdiTestChild),
                                                   RUNTIME_CLASS(CMdiTestView)));
        m_frame = new CMDIFrameWnd;
        ASSERT_TRUE(m_frame->LoadFrame(kIdMainFrame));
        m_app.m_pMainWnd = m_frame;
        m_frame->MoveWindow(20, 20, 700, 500);
        m_frame->ShowWindow(SW_SHOW);
        POSITION pos = m_app.GetFirstDocTemplatePosition();
        m_template = m_app.GetNextDocTemplate(pos);
        ASSERT_NE(m_template->OpenDocumentFile(nullptr), nullptr);
        ASSERT_NE(m_template->OpenDocumentFile(nullptr), nullptr);
        POSITION docPos = m_template->GetFirstDocPosition();
        m_doc1 = m_template->GetNextDoc(docPos);
        m_doc2 = m_template->GetNextDoc(docPos);
        AfxPumpPendingMessages();
        g_log.clear();
    }

    void TearDown() override
    {
        if (m_app.m_pMainWnd != nullptr)
            m_app.m_pMainWnd->DestroyWindow();
        AfxPumpPendingMessages();
    }

    CMdiTestChild* ActiveChild() { return static_cast<CMdiTestChild*>(m_frame->MDIGetActive()); }
    CMdiTestView* Pane(int col)
    {
        return static_cast<CMdiTestView*>(ActiveChild()->m_splitter.GetPane(0, col));
    }

    CScriptedUiServices m_ui;
    CTestApp m_app;
    CMDIFrameWnd* m_frame = nullptr;
    CDocTemplate* m_template = nullptr;
    CDocument* m_doc1 = nullptr;
    CDocument* m_doc2 = nullptr;
};

TEST_F(MDIApplication, OpensTwoDocumentsEachInItsChildFrame)
{
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 2);
    ASSERT_NE(ActiveChild(), nullptr);
    EXPECT_EQ(ActiveChild()->GetActiveDocument(), m_doc2);
    CString title;
    ActiveChild()->GetWindowText(title);
    EXPECT_EQ(title, "Doc2");
    // The active child shows the document type's menu on the main frame.
    EXPECT_EQ(::GetMenu(m_frame->m_hWnd), static_cast<CMultiDocTemplate*>(m_template)->m_hMenuShared);
}

TEST_F(MDIApplication, CommandRoutesToActiveViewBeforeDocument)
{
    struct Case
    {
        const char* name;
        UINT id;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"ViewFirst", kIdRouted, {"pane0:routed"}},
        {"DocumentWhenViewHasNone", kIdDocOnly, {"doc:doc-only"}},
        {"NobodyHandles", kIdNobody, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        EXPECT_EQ(g_log, c.expected);
    }
}

TEST_F(MDIApplication, MenuPopupDisablesUnhandledCommand)
{
    const HMENU bar = ::GetMenu(m_frame->m_hWnd);
    const HMENU popup = ::GetSubMenu(bar, 0);
    ASSERT_NE(popup, nullptr);
    // Start from the opposite state, so the update is what sets it.
    ::EnableMenuItem(popup, kIdNobody, MF_BYCOMMAND | MF_ENABLED);
    ::EnableMenuItem(popup, kIdDocOnly, MF_BYCOMMAND | MF_GRAYED);
    AfxInitMenuPopup(m_frame->m_hWnd, popup, 0);
    EXPECT_TRUE(::GetMenuState(popup, kIdNobody, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(::GetMenuState(popup, kIdDocOnly, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(::GetMenuState(popup, kIdRouted, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(MDIApplication, ClickInInactivePaneDeactivatesOldViewFirst)
{
    CMdiTestView* left = Pane(0);
    CMdiTestView* right = Pane(1);
    ASSERT_EQ(ActiveChild()->GetActiveView(), left);
    CRect rect;
    right->GetWindowRect(&rect);
    CRect frameRect;
    m_frame->GetWindowRect(&frameRect);
    QWindow* window = WidgetFromHandle(m_frame->m_hWnd)->windowHandle();
    ASSERT_NE(window, nullptr);
    // A point well inside the right pane, below its edit, in the frame window's coordinates.
    const QPoint at(rect.left + 80 - frameRect.left, rect.top + 60 - frameRect.top);
    QTest::mouseMove(window, at);
    AfxPumpPendingMessages();
    g_log.clear();
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    AfxPumpPendingMessages();
    const std::vector<std::string> expected = {"pane0:deactivate(pane1,pane0)",
                                               "pane1:activate(pane1,pane0)"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(ActiveChild()->GetActiveView(), right);
}

TEST_F(MDIApplication, AcceleratorOverEditBecomesCommandForItsView)
{
    CMdiTestView* view = Pane(0);
    view->m_edit.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &view->m_edit);
    view->m_edit.keys.clear();
    QTest::keyClick(WidgetFromHandle(m_frame->m_hWnd), Qt::Key_C, Qt::ControlModifier);
    AfxPumpPendingMessages();
    EXPECT_EQ(g_log, std::vector<std::string>{"pane0:copy"});
    // The edit did get the keys around the accelerator: Ctrl itself reached it.
    ASSERT_FALSE(view->m_edit.keys.empty());
    EXPECT_EQ(view->m_edit.keys.front(), std::make_pair(static_cast<UINT>(WM_KEYDOWN), WPARAM{VK_CONTROL}));
    for (const auto& [message, key] : view->m_edit.keys) {
        EXPECT_FALSE(message == WM_KEYDOWN && key == 'C');
        EXPECT_FALSE(message == WM_CHAR && key == 3);
    }
}

TEST_F(MDIApplication, ClosingMainFrameAsksToSaveModifiedDocument)
{
    m_doc1->SetModifiedFlag(TRUE);
    m_ui.Answer(IDNO);
    m_frame->SendMessage(WM_CLOSE);
    AfxPumpPendingMessages();
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, "Save changes to Doc1?");
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
}

TEST_F(MDIApplication, CancelledSavePromptKeepsEverythingOpen)
{
    m_doc2->SetModifiedFlag(TRUE);
    m_ui.Answer(IDCANCEL);
    m_frame->SendMessage(WM_CLOSE);
    AfxPumpPendingMessages();
    EXPECT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_app.m_pMainWnd, m_frame);
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 2);
    m_doc2->SetModifiedFlag(FALSE);
}

TEST_F(MDIApplication, SecondFrameOfDocumentNumbersTitles)
{
    CFrameWnd* second = m_template->CreateNewFrame(m_doc2, nullptr);
    ASSERT_NE(second, nullptr);
    m_template->InitialUpdateFrame(second, m_doc2);
    CString first, other;
    POSITION pos = m_doc2->GetFirstViewPosition();
    m_doc2->GetNextView(pos)->GetParentFrame()->GetWindowText(first);
    second->GetWindowText(other);
    EXPECT_EQ(first, "Doc2:1");
    EXPECT_EQ(other, "Doc2:2");
    // With one frame left the number goes.
    second->DestroyWindow();
    AfxPumpPendingMessages();
    pos = m_doc2->GetFirstViewPosition();
    m_doc2->GetNextView(pos)->GetParentFrame()->GetWindowText(first);
    EXPECT_EQ(first, "Doc2");
}

TEST_F(MDIApplication, NewWindowOpensAnotherFrameOnTheActiveDocument)
{
    m_frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    AfxPumpPendingMessages();
    int frames = 0;
    for (POSITION pos = m_doc2->GetFirstViewPosition(); pos != nullptr;) {
        if (m_doc2->GetNextView(pos)->GetParentFrame() != nullptr)
            ++frames;
    }
    // The child frame holds a splitter of two views, so each frame counts twice.
    EXPECT_EQ(frames, 4);
    CString title;
    ActiveChild()->GetWindowText(title);
    EXPECT_EQ(title, "Doc2:2");
    EXPECT_TRUE(m_ui.Shown().empty());

    // Without an active document the command fails with the framework's box.
    while (CMDIChildWnd* child = m_frame->MDIGetActive())
        child->DestroyWindow();
    AfxPumpPendingMessages();
    m_frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    EXPECT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_frame->MDIGetActive(), nullptr);
}

} // namespace

namespace {

// However a child comes to be maximised, only its client area shows: its caption and border
// lie outside the MDI client's client area, hidden, so no strip of an unpainted frame shows.
TEST_F(MDIApplication, MaximisedChildShowsOnlyItsClientArea)
{
    struct Case
    {
        const char* name;
        void (*maximise)(CMDIFrameWnd* frame, CMDIChildWnd* child);
    };
    const Case cases[] = {
        {"MDIMaximize", [](CMDIFrameWnd* f, CMDIChildWnd* c) { f->MDIMaximize(c); }},
        {"ShowWindow", [](CMDIFrameWnd*, CMDIChildWnd* c) { c->ShowWindow(SW_MAXIMIZE); }},
        {"ActivateFrame", [](CMDIFrameWnd*, CMDIChildWnd* c) { c->ActivateFrame(SW_MAXIMIZE); }},
        {"ThenMainFrameGrows",
         [](CMDIFrameWnd* f, CMDIChildWnd* c) {
             f->MDIMaximize(c);
             f->MoveWindow(0, 0, 900, 650);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMDIChildWnd* child = ActiveChild();
        ASSERT_NE(child, nullptr);
        ASSERT_EQ(child->GetStyle() & WS_CAPTION, WS_CAPTION);
        c.maximise(m_frame, child);
        AfxPumpPendingMessages();
        EXPECT_TRUE(child->IsZoomed());
        CRect clientArea;
        ::GetClientRect(m_frame->m_hWndMDIClient, &clientArea);
        ::MapWindowPoints(m_frame->m_hWndMDIClient, nullptr,
                          reinterpret_cast<POINT*>(&clientArea), 2);
        CRect childArea;
        child->GetClientRect(&childArea);
        child->ClientToScreen(&childArea);
        EXPECT_EQ(childArea, clientArea);
        // The client's sunken edge still shows: the child's frame is clipped to the client.
        const QImage image = WidgetFromHandle(m_frame->m_hWndMDIClient)->grab().toImage();
        const int x = image.width() / 2;
        EXPECT_EQ(Gdi::ToColorRef(image.pixel(x, 0)), ::GetSysColor(COLOR_3DSHADOW));
        EXPECT_EQ(Gdi::ToColorRef(image.pixel(x, 1)), ::GetSysColor(COLOR_3DDKSHADOW));
        EXPECT_EQ(Gdi::ToColorRef(image.pixel(0, image.height() / 2)),
                  ::GetSysColor(COLOR_3DSHADOW));
        child->MDIRestore();
        m_frame->MoveWindow(20, 20, 700, 500);
        AfxPumpPendingMessages();
    }
}

// Cascading or tiling arranges normal windows: a maximised child is restored first, so the
// client no longer reports it maximised.
TEST_F(MDIApplication, ArrangingRestoresAMaximisedChild)
{
    for (const UINT command : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ}) {
        SCOPED_TRACE(command);
        CMDIChildWnd* child = ActiveChild();
        ASSERT_NE(child, nullptr);
        m_frame->MDIMaximize(child);
        ASSERT_TRUE(child->IsZoomed());
        m_frame->SendMessage(WM_COMMAND, command);
        AfxPumpPendingMessages();
        EXPECT_FALSE(child->IsZoomed());
        BOOL maximized = TRUE;
        EXPECT_EQ(m_frame->MDIGetActive(&maximized), child);
        EXPECT_FALSE(maximized);
    }
}

} // namespace
