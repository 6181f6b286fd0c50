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
#include "tests/support/UserInput.h"
#include "platform/ui/framework/SplitterWnd.h"
#include "platform/ui/framework/ToolBar.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/WndQt.h"
#include "platform/ui/gdi/GdiQt.h"

#include <QImage>
#include <QMenuBar>
#include <QToolButton>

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

// The document type's menu: a popup with the commands under test and a Window popup.
const MenuItemResource kDocMenu[] = {
    {MF_POPUP, 0, "&Edit"},
    {MF_STRING, kIdRouted, "&Routed"},
    {MF_STRING, kIdDocOnly, "&Document"},
    {MF_STRING, ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {MF_STRING | MF_END, kIdNobody, "&Nobody"},
    {MF_POPUP | MF_END, 0, "&Window"},
    {MF_STRING | MF_END, ID_WINDOW_CASCADE, "&Cascade"},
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
    // A document that asks its own question on closing and is told to stay open.
    void OnCloseDocument() override
    {
        if (refuseClose) {
            ++refusedCloses;
            return;
        }
        CDocument::OnCloseDocument();
    }
    bool refuseClose = false;
    int refusedCloses = 0;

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

// A document may refuse its close itself, past the save prompt: the main window stays, and
// its frames are not destroyed under the document to have it refuse a second time.
TEST_F(MDIApplication, DocumentRefusingItsCloseKeepsTheMainWindow)
{
    auto* kept = static_cast<CMdiTestDoc*>(m_doc2);
    kept->refuseClose = true;
    m_frame->SendMessage(WM_CLOSE);
    AfxPumpPendingMessages();
    EXPECT_EQ(kept->refusedCloses, 1);
    ASSERT_EQ(m_app.m_pMainWnd, m_frame);
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 1);
    EXPECT_NE(kept->GetFirstViewPosition(), nullptr);
    kept->refuseClose = false;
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

// The Window popup ends with the open children, numbered in the order they were opened, the
// active one checked; choosing one activates it, and a closed one leaves the list.
TEST_F(MDIApplication, WindowMenuListsTheChildrenAndActivatesTheChosenOne)
{
    const HMENU hWindow = ::GetSubMenu(::GetMenu(m_frame->m_hWnd), 1);
    ASSERT_NE(hWindow, nullptr);
    CMDIChildWnd* second = ActiveChild();
    struct Entry
    {
        const char* text;
        UINT id;
        bool checked;
    };
    const auto expectList = [&](std::vector<Entry> entries) {
        ASSERT_EQ(::GetMenuItemCount(hWindow), static_cast<int>(2 + entries.size()));
        EXPECT_EQ(::GetMenuItemID(hWindow, 0), static_cast<UINT>(ID_WINDOW_CASCADE));
        EXPECT_NE(::GetMenuState(hWindow, 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(entries[i].text);
            const UINT pos = static_cast<UINT>(2 + i);
            char text[64] = {};
            ::GetMenuString(hWindow, pos, text, sizeof(text), MF_BYPOSITION);
            EXPECT_STREQ(text, entries[i].text);
            EXPECT_EQ(::GetMenuItemID(hWindow, static_cast<int>(pos)), entries[i].id);
            EXPECT_EQ((::GetMenuState(hWindow, pos, MF_BYPOSITION) & MF_CHECKED) != 0,
                      entries[i].checked);
        }
    };
    expectList({{"&1 Doc1", 0xFF00, false}, {"&2 Doc2", 0xFF01, true}});

    m_frame->SendMessage(WM_COMMAND, 0xFF00);
    AfxPumpPendingMessages();
    ASSERT_NE(ActiveChild(), second);
    EXPECT_EQ(ActiveChild()->GetActiveDocument(), m_doc1);
    expectList({{"&1 Doc1", 0xFF00, true}, {"&2 Doc2", 0xFF01, false}});

    second->MDIDestroy();
    AfxPumpPendingMessages();
    expectList({{"&1 Doc1", 0xFF00, true}});

    // The last child gone, the list and its separator go too.
    ActiveChild()->MDIDestroy();
    AfxPumpPendingMessages();
    EXPECT_EQ(::GetMenuItemCount(hWindow), 1);
}

// Where a restored child's caption lies, in the main frame window's coordinates: the band
// between the child's frame border and its client edge.
CRect CaptionOnFrame(CMDIFrameWnd* frame, CWnd* child)
{
    CRect window;
    child->GetWindowRect(&window);
    CRect client;
    child->GetClientRect(&client);
    child->ClientToScreen(&client);
    const int edge = (child->GetExStyle() & WS_EX_CLIENTEDGE) ? ::GetSystemMetrics(SM_CXEDGE) : 0;
    CRect frameRect;
    frame->GetWindowRect(&frameRect);
    CRect caption(client.left - edge, client.top - edge - ::GetSystemMetrics(SM_CYCAPTION),
                  client.right + edge, client.top - edge);
    caption.OffsetRect(-frameRect.left, -frameRect.top);
    return caption;
}

// A restored child draws its caption in the active or inactive colours, its title in the
// matching text colour, and the active colours follow activation.
TEST_F(MDIApplication, RestoredChildrenDrawTheirCaptionsByActivation)
{
    m_frame->SendMessage(WM_COMMAND, ID_WINDOW_TILE_HORZ);
    AfxPumpPendingMessages();
    CMDIChildWnd* second = ActiveChild();
    m_frame->MDINext();
    AfxPumpPendingMessages();
    CMDIChildWnd* first = ActiveChild();
    ASSERT_NE(first, second);
    m_frame->MDIActivate(second);
    AfxPumpPendingMessages();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const QImage image = WidgetFromHandle(m_frame->m_hWnd)->grab().toImage();
        for (CMDIChildWnd* child : {first, second}) {
            const bool active = child == ActiveChild();
            SCOPED_TRACE(active ? "active" : "inactive");
            const CRect caption = CaptionOnFrame(m_frame, child);
            const COLORREF band = ::GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
            const COLORREF text = ::GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
            // Past the title, before the buttons: only the band.
            EXPECT_EQ(Gdi::ToColorRef(image.pixel(caption.CenterPoint().x, caption.top + 1)), band);
            // The title starts at the left: some of its pixels are the text colour.
            bool titleDrawn = false;
            for (int x = caption.left; x < caption.left + 60 && !titleDrawn; ++x) {
                for (int y = caption.top; y < caption.bottom && !titleDrawn; ++y)
                    titleDrawn = Gdi::ToColorRef(image.pixel(x, y)) == text;
            }
            EXPECT_TRUE(titleDrawn);
        }
        m_frame->MDIActivate(first);
        AfxPumpPendingMessages();
    }
}

// A click on a caption button is that button's system command; a double click on the caption
// maximises.
TEST_F(MDIApplication, CaptionButtonsAndDoubleClickActOnTheirChild)
{
    struct Case
    {
        const char* name;
        LRESULT hit;
        bool doubleClick;
        bool (*done)(CMDIFrameWnd* frame, HWND child);
    };
    const Case cases[] = {
        {"maximise", HTMAXBUTTON, false, [](CMDIFrameWnd*, HWND h) { return ::IsZoomed(h) != FALSE; }},
        {"minimise", HTMINBUTTON, false, [](CMDIFrameWnd*, HWND h) { return ::IsIconic(h) != FALSE; }},
        {"caption", HTCAPTION, true, [](CMDIFrameWnd*, HWND h) { return ::IsZoomed(h) != FALSE; }},
        {"close", HTCLOSE, false,
         [](CMDIFrameWnd* f, HWND h) { return !::IsWindow(h) && f->MDIGetActive() != nullptr; }},
    };
    QWindow* window = WidgetFromHandle(m_frame->m_hWnd)->windowHandle();
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_frame->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE);
        AfxPumpPendingMessages();
        CMDIChildWnd* child = ActiveChild();
        ASSERT_NE(child, nullptr);
        const CRect caption = CaptionOnFrame(m_frame, child);
        // The buttons from the right: close, then maximise and minimise.
        const int size = ::GetSystemMetrics(SM_CXSIZE);
        const int right = caption.right - 2 - size / 2;
        const int x = c.hit == HTCLOSE       ? right
                      : c.hit == HTMAXBUTTON ? right - size
                      : c.hit == HTMINBUTTON ? right - 2 * size + 2
                                             : caption.CenterPoint().x;
        const QPoint at(x, caption.CenterPoint().y);
        CRect frameRect;
        m_frame->GetWindowRect(&frameRect);
        EXPECT_EQ(child->SendMessage(WM_NCHITTEST, 0,
                                     MAKELPARAM(at.x() + frameRect.left, at.y() + frameRect.top)),
                  c.hit);
        const HWND hChild = child->m_hWnd;
        QTest::mouseMove(window, at);
        AfxPumpPendingMessages();
        if (c.doubleClick) {
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
            QTest::mouseDClick(window, Qt::LeftButton, {}, at);
        } else {
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
        }
        AfxPumpPendingMessages();
        EXPECT_TRUE(c.done(m_frame, hChild));
        if (::IsWindow(hChild))
            ::ShowWindow(hChild, SW_RESTORE);
        AfxPumpPendingMessages();
    }
}

// A maximised child's controls sit on the main frame's menu bar, which names its document;
// each button acts on the child and the controls go once it is no longer maximised.
TEST_F(MDIApplication, MaximisedChildControlsSitOnTheMenuBar)
{
    struct Case
    {
        const char* button;
        bool (*done)(HWND child);
    };
    const Case cases[] = {
        {"restore", [](HWND h) { return ::IsWindow(h) && !::IsZoomed(h) && !::IsIconic(h); }},
        {"minimize", [](HWND h) { return ::IsIconic(h) != FALSE; }},
        {"close", [](HWND h) { return !::IsWindow(h); }},
    };
    QMenuBar* bar = WidgetFromHandle(m_frame->m_hWnd)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        CMDIChildWnd* child = ActiveChild();
        ASSERT_NE(child, nullptr);
        const HWND hChild = child->m_hWnd;
        EXPECT_EQ(bar->cornerWidget(Qt::TopRightCorner), nullptr);
        m_frame->MDIMaximize(child);
        AfxPumpPendingMessages();
        CString title;
        m_frame->GetWindowText(title);
        CString document;
        child->GetWindowText(document);
        EXPECT_EQ(title, "Test App - " + document);
        EXPECT_NE(bar->cornerWidget(Qt::TopLeftCorner), nullptr);
        QWidget* row = bar->cornerWidget(Qt::TopRightCorner);
        ASSERT_NE(row, nullptr);
        auto* button = row->findChild<QToolButton*>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        button->click();
        AfxPumpPendingMessages();
        EXPECT_TRUE(c.done(hChild));
        EXPECT_EQ(bar->cornerWidget(Qt::TopRightCorner), nullptr);
        m_frame->GetWindowText(title);
        EXPECT_EQ(title, "Test App");
        if (::IsIconic(hChild)) {
            ::ShowWindow(hChild, SW_RESTORE);
            m_frame->MDIActivate(CWnd::FromHandle(hChild));
        }
        AfxPumpPendingMessages();
    }
}

// Dragging a restored child's caption moves the child inside the MDI client by as much.
TEST_F(MDIApplication, DraggingTheCaptionMovesTheChild)
{
    m_frame->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE);
    AfxPumpPendingMessages();
    CMDIChildWnd* child = ActiveChild();
    ASSERT_NE(child, nullptr);
    CRect before;
    child->GetWindowRect(&before);
    const CRect caption = CaptionOnFrame(m_frame, child);
    const QPoint from(caption.left + 80, caption.CenterPoint().y);
    const QPoint to = from + QPoint(30, 20);
    QWindow* window = WidgetFromHandle(m_frame->m_hWnd)->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseMove(window, from);
    AfxPumpPendingMessages();
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    AfxPumpPendingMessages();
    QTest::mouseMove(window, to);
    AfxPumpPendingMessages();
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    AfxPumpPendingMessages();
    CRect after;
    child->GetWindowRect(&after);
    EXPECT_EQ(after, before + CPoint(30, 20));
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(child->IsZoomed());
}

} // namespace

namespace {

// A maximised child's frame lies above the MDI client, under the toolbar: the child is clipped
// to the client, so none of its drawing lands on the toolbar.
TEST_F(MDIApplication, MaximisedChildLeavesTheToolbarAsItWas)
{
    CToolBar toolbar;
    const UINT buttons[] = {ID_FILE_OPEN, ID_SEPARATOR, ID_EDIT_COPY};
    ASSERT_TRUE(toolbar.Create(m_frame));
    ASSERT_TRUE(toolbar.SetButtons(buttons, 3));
    m_frame->RecalcLayout();
    AfxPumpPendingMessages();
    QWidget* widget = WidgetFromHandle(toolbar.m_hWnd);
    const QImage before = widget->grab().toImage();
    CMDIChildWnd* child = ActiveChild();
    ASSERT_NE(child, nullptr);
    m_frame->MDIMaximize(child);
    AfxPumpPendingMessages();
    CRect childRect;
    child->GetWindowRect(&childRect);
    CRect toolbarRect;
    toolbar.GetWindowRect(&toolbarRect);
    // The case that matters: the child's frame starts beside the toolbar.
    ASSERT_GT(childRect.top, toolbarRect.top);
    ASSERT_LT(childRect.top, toolbarRect.bottom);
    EXPECT_TRUE(widget->grab().toImage() == before);
    toolbar.DestroyWindow();
}

// With a menu font smaller than the child's buttons the menu row grows when a maximised
// child's controls join it, and shrinks again when they go; the toolbar follows it each time.
TEST_F(MDIApplication, ToolbarFollowsTheMenuRowHeight)
{
    CToolBar toolbar;
    const UINT buttons[] = {ID_FILE_OPEN, ID_SEPARATOR, ID_EDIT_COPY};
    ASSERT_TRUE(toolbar.Create(m_frame));
    ASSERT_TRUE(toolbar.SetButtons(buttons, 3));
    QMenuBar* bar = WidgetFromHandle(m_frame->m_hWnd)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QFont small = bar->font();
    small.setPixelSize(6);
    bar->setFont(small);
    m_frame->RecalcLayout();
    AfxPumpPendingMessages();
    const auto rowBottom = [&]() {
        POINT origin{0, 0};
        ::ClientToScreen(m_frame->m_hWnd, &origin);
        return bar->mapToGlobal(QPoint(0, 0)).y() - origin.y + bar->height();
    };
    const auto toolbarTop = [&]() {
        CRect rect;
        toolbar.GetWindowRect(&rect);
        m_frame->ScreenToClient(&rect);
        return rect.top;
    };
    const int plainHeight = bar->height();
    EXPECT_EQ(toolbarTop(), rowBottom());

    CMDIChildWnd* child = ActiveChild();
    ASSERT_NE(child, nullptr);
    m_frame->MDIMaximize(child);
    AfxPumpPendingMessages();
    QWidget* controls = bar->cornerWidget(Qt::TopRightCorner);
    ASSERT_NE(controls, nullptr);
    // The case that matters: the buttons are taller than the row was.
    ASSERT_GT(controls->sizeHint().height(), plainHeight);
    EXPECT_GE(bar->height(), controls->sizeHint().height());
    EXPECT_EQ(toolbarTop(), rowBottom());

    m_frame->MDIRestore(child);
    AfxPumpPendingMessages();
    EXPECT_EQ(bar->height(), plainHeight);
    EXPECT_EQ(toolbarTop(), rowBottom());
    toolbar.DestroyWindow();
}

// With three children, Ctrl+F6 and Ctrl+Tab give each its turn, the one left going to the
// back; with Shift they go the other way. Ctrl+F4 closes the active child as its close button
// does, asking about a modified document first.
TEST_F(MDIApplication, CtrlKeysStepThroughTheChildrenAndCloseTheActiveOne)
{
    ASSERT_NE(m_template->OpenDocumentFile(nullptr), nullptr);
    AfxPumpPendingMessages();
    const auto activeTitle = [&]() {
        CString title;
        if (ActiveChild() != nullptr)
            ActiveChild()->GetWindowText(title);
        return std::string(title.GetString());
    };
    ASSERT_EQ(activeTitle(), "Doc3");
    struct Step
    {
        const char* keys;
        const char* active;
    };
    // The children front to back: 3 2 1, then 2 1 3, 1 3 2, 3 2 1, 1 3 2, 2 1 3.
    const Step steps[] = {
        {"Ctrl+F6", "Doc2"},       {"Ctrl+F6", "Doc1"},        {"Ctrl+Tab", "Doc3"},
        {"Ctrl+Shift+F6", "Doc1"}, {"Ctrl+Shift+Tab", "Doc2"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        user_input::Type(m_frame->m_hWnd, step.keys);
        EXPECT_EQ(activeTitle(), step.active);
    }

    CDocument* document = ActiveChild()->GetActiveDocument();
    document->SetModifiedFlag(TRUE);
    m_ui.Answer(IDCANCEL);
    user_input::Type(m_frame->m_hWnd, "Ctrl+F4");
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, "Save changes to Doc2?");
    EXPECT_EQ(activeTitle(), "Doc2");
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 3);

    m_ui.Answer(IDNO);
    user_input::Type(m_frame->m_hWnd, "Ctrl+F4");
    ASSERT_EQ(m_ui.Shown().size(), 2u);
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 2);
    EXPECT_EQ(activeTitle(), "Doc1");
}

} // namespace
