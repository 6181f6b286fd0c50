/*
 * Runs a frame window around a view and its control bars: creation, layout, activation, command
 * routing, title, menu states and status text. LoadFrame calls Create, and OnCreate then makes the
 * view and lays it out while the window is still being created. The active view is the pivot for
 * the rest, since the document, the accelerators and the first stop of a command are found through
 * it. Changes of size, menu or bars lead to RecalcLayout, at once or at the next idle pass.
 * Closing asks the documents first, and the frame deletes itself after its window has gone. The
 * CWnd searches for frames and descendants are defined here as well.
 */
#include "platform/ui/framework/FrameWnd.h"

#include "platform/ui/window/Accelerator.h"
#include "platform/ui/framework/ControlBar.h"
#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/DocTemplate.h"
#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/framework/WinApp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
    AFX_MSG_ENTRY(WM_DROPFILES, p_->OnDropFiles(reinterpret_cast<HDROP>(c_.wParam)); return TRUE;)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUIMessage)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
END_MESSAGE_MAP()

namespace {

// OnCreate installs this as the status text hook. The message is sent, not posted, so the text's
// pointer is still valid when the frame reads it; without a main window the text is dropped.
void ShowStatusText(const CString& text)
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != nullptr && pMain->m_hWnd != nullptr)
        pMain->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

// The first part of a frame's resource string (up to '\n') is its title.
CString TitleOf(UINT nIDResource)
{
    CString full;
    full.LoadString(nIDResource);
    const int newline = full.Find('\n');
    return newline < 0 ? full : full.Left(newline);
}

} // namespace

CFrameWnd* CWnd::GetParentFrame() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    // The search starts at the parent, so a frame never finds itself. GetTopLevelFrame needs that
    // to climb.
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hWnd)))
            return pFrame;
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    // The window itself counts if it is a frame. From there the loop climbs until a frame has no
    // parent frame, so a view in a child frame inside a main frame yields the main frame.
    auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(m_hWnd));
    if (pFrame == nullptr)
        pFrame = GetParentFrame();
    while (pFrame != nullptr) {
        CFrameWnd* pParent = pFrame->GetParentFrame();
        if (pParent == nullptr)
            break;
        pFrame = pParent;
    }
    return pFrame;
}

namespace {

CWnd* DescendantOf(HWND hWnd, int nID, BOOL bOnlyPerm)
{
    // One level by id first (a child sharing its parent's id wins), then depth first.
    if (HWND hChild = ::GetDlgItem(hWnd, nID); hChild != nullptr) {
        // A child that has children of its own is searched first, so a deeper window with the id
        // is preferred to the child itself.
        if (::GetTopWindow(hChild) != nullptr) {
            if (CWnd* pDeeper = DescendantOf(hChild, nID, bOnlyPerm))
                return pDeeper;
        }
        // FromHandle can give a temporary object for a window that has none. With bOnlyPerm a
        // match without a permanent object is passed over and the search goes on.
        if (!bOnlyPerm)
            return CWnd::FromHandle(hChild);
        if (CWnd* pPerm = CWnd::FromHandlePermanent(hChild))
            return pPerm;
    }
    for (HWND hChild = ::GetTopWindow(hWnd); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (CWnd* pFound = DescendantOf(hChild, nID, bOnlyPerm))
            return pFound;
    }
    return nullptr;
}

} // namespace

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    return m_hWnd != nullptr ? DescendantOf(m_hWnd, nID, bOnlyPerm) : nullptr;
}

// Offers the free rectangle to each bar in turn by WM_SIZEPARENT; the bars cut their strips from
// layout.rect, and the window nIDLeftOver gets the rest. Because the rectangle shrinks as the loop
// runs, the z-order of the children decides which bar lies outermost.
void AfxRepositionBars(CWnd* pParent, UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag,
                       LPRECT lpRectParam, LPCRECT lpRectClient, BOOL bStretch)
{
    AFX_SIZEPARENTPARAMS layout{};
    layout.bStretch = bStretch;
    // The bars move together once all have taken their strips; a query moves nothing.
    layout.hDWP = nFlag == reposQuery ? nullptr : ::BeginDeferWindowPos(8);
    // RecalcLayout passes its own rectangle here to keep the menu bar's strip away from the bars.
    if (lpRectClient != nullptr)
        layout.rect = *lpRectClient;
    else
        pParent->GetClientRect(&layout.rect);
    HWND hWndLeftOver = nullptr;
    for (HWND hChild = ::GetTopWindow(pParent->m_hWnd); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        const auto id = static_cast<UINT>(::GetDlgCtrlID(hChild));
        // Tested before the range, because the left-over window's id may lie inside it:
        // RecalcLayout passes 0 to 0xFFFF. Treated as a bar, the view would be asked for a strip
        // and not receive the rest.
        if (id == nIDLeftOver)
            hWndLeftOver = hChild;
        else if (id >= nIDFirst && id <= nIDLast && CWnd::FromHandlePermanent(hChild) != nullptr)
            ::SendMessage(hChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    // For a query lpRectParam is the output, the space the bars would leave. For reposExtra the
    // same parameter is an input, the border to keep free.
    if (nFlag == reposQuery) {
        if (lpRectParam != nullptr)
            *lpRectParam = layout.rect;
        return;
    }
    // The handle is read back from layout, since DeferWindowPos may return a different one with
    // each window added.
    if (layout.hDWP != nullptr)
        ::EndDeferWindowPos(layout.hDWP);
    if (nIDLeftOver != 0 && hWndLeftOver != nullptr) {
        CRect rect(layout.rect);
        // The border is taken off on each side: a rest of (0, 28, 800, 580) with a border of 2 all
        // round becomes (2, 30, 798, 578).
        if (nFlag == reposExtra && lpRectParam != nullptr) {
            rect.left += lpRectParam->left;
            rect.top += lpRectParam->top;
            rect.right -= lpRectParam->right;
            rect.bottom -= lpRectParam->bottom;
        }
        // Bars and border can need more than there is. The size then stops at zero: left 10 and
        // right 6 give right 10.
        if (rect.right < rect.left)
            rect.right = rect.left;
        if (rect.bottom < rect.top)
            rect.bottom = rect.top;
        ::SetWindowPos(hWndLeftOver, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    // OnDestroy has taken the menu off the window, so the frame destroys it here. IsMenu passes
    // over a handle that has already been destroyed.
    if (m_hMenuDefault != nullptr && ::IsMenu(m_hMenuDefault))
        ::DestroyMenu(m_hMenuDefault);
    if (m_hAccelTable != nullptr)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // Without a class name the frame gets one that reports double clicks and shows the arrow
    // cursor.
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
    // Keeps the frame's own painting off the bars and the view.
    cs.style |= static_cast<LONG>(WS_CLIPCHILDREN);
    return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle,
                       CCreateContext* pContext)
{
    HMENU hMenu = nullptr;
    if (lpszMenuName != nullptr) {
        hMenu = ::LoadMenu(nullptr, lpszMenuName);
        if (hMenu == nullptr)
            return FALSE;
    }
    m_strTitle = lpszWindowName != nullptr ? lpszWindowName : "";
    // The menu is set after creation; a window's HMENU argument is its id for children.
    int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    // rectDefault carries no real size, so a fixed position and size replace it. Only left is
    // tested for the marker.
    if (rect.left == CW_USEDEFAULT) {
        x = y = 40;
        cx = 800;
        cy = 600;
    }
    // Must be set before CreateEx, because OnCreate runs inside that call and puts this menu on
    // the window.
    m_hMenuDefault = hMenu;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                  pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr, nullptr, pContext)) {
        if (hMenu != nullptr && ::IsMenu(hMenu))
            ::DestroyMenu(hMenu);
        m_hMenuDefault = nullptr;
        return FALSE;
    }
    return TRUE;
}

// The menu is not passed to Create but loaded afterwards, which is why the layout is done again
// once it is set. Without a context the views get WM_INITIALUPDATE here; with one that is left to
// InitialUpdateFrame.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    const CString title = TitleOf(nIDResource);
    // Held in a local until the window exists, so a failed creation can free the table without
    // touching a member.
    HACCEL hAccel = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDResource));
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext)) {
        if (hAccel != nullptr)
            ::DestroyAcceleratorTable(hAccel);
        return FALSE;
    }
    m_hAccelTable = hAccel;
    if (HMENU hMenu = ::LoadMenu(nullptr, MAKEINTRESOURCE(nIDResource)); hMenu != nullptr) {
        m_hMenuDefault = hMenu;
        ::SetMenu(m_hWnd, hMenu);
        RecalcLayout();
    }
    // Titles are decided once the document is known.
    if (pContext == nullptr)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // Only a frame that is not a child takes a menu.
    if (m_hMenuDefault != nullptr && (GetStyle() & WS_CHILD) == 0)
        ::SetMenu(m_hWnd, m_hMenuDefault);
    // The view must exist before RecalcLayout below, which gives it its size. Returning -1 makes
    // the creation of the window fail.
    if (!OnCreateClient(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams)))
        return -1;
    AfxSetStatusTextHook(&ShowStatusText);
    // Posted, not sent, so that a status bar a derived class makes after this handler returns
    // still gets the idle text.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // A frame without a view class is valid, so the lack of one counts as success.
    if (pContext != nullptr && pContext->m_pNewViewClass != nullptr)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr)
        return nullptr;
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    auto* pView = dynamic_cast<CWnd*>(object);
    // The class may create something that is not a window, or nothing at all. Such an object is
    // deleted here, as no window will do it.
    if (pView == nullptr) {
        delete object;
        return nullptr;
    }
    // The empty rectangle is enough, since the layout sizes the pane whose id is
    // AFX_IDW_PANE_FIRST.
    if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID,
                       pContext))
        return nullptr;    // a view that failed to be made has deleted itself
    return pView;
}

void CFrameWnd::OnDestroy()
{
    // The frame's menu goes with it; a shared menu (the template's) stays.
    if (::GetMenu(m_hWnd) != nullptr)
        ::SetMenu(m_hWnd, nullptr);
    CWinApp* pApp = AfxGetApp();
    // Clearing m_pMainWnd also tells OnClose, which may still be running further up the stack,
    // that the frame's window has gone. The hook is removed because it sends to the main window,
    // and the quit message ends the message loop.
    if (pApp != nullptr && pApp->m_pMainWnd == this) {
        pApp->m_pMainWnd = nullptr;
        AfxSetStatusTextHook(nullptr);
        ::PostQuitMessage(0);
    }
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy()
{
    // The object must therefore come from new, and nothing may use it once its window has been
    // destroyed.
    delete this;
}

namespace {

bool AnyDocumentHasAView(const CWinApp& app)
{
    POSITION templatePos = app.GetFirstDocTemplatePosition();
    while (templatePos != nullptr) {
        const CDocTemplate* pTemplate = app.GetNextDocTemplate(templatePos);
        POSITION docPos = pTemplate->GetFirstDocPosition();
        while (docPos != nullptr) {
            if (pTemplate->GetNextDoc(docPos)->GetFirstViewPosition() != nullptr)
                return true;
        }
    }
    return false;
}

} // namespace

// Asks first, then closes: the main window closes the application's documents, and the last frame
// of an auto-deleting document closes that document. Either step can destroy this frame on the
// way, so the code returns where the window is already gone and calls DestroyWindow only at the
// end.
void CFrameWnd::OnClose()
{
    // Only the active document is asked here; a main frame asks all of them.
    CDocument* pDocument = GetActiveDocument();
    if (pDocument != nullptr && !pDocument->CanCloseFrame(this))
        return;
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this) {
        // Without an active document nothing has been asked yet, so the application asks about all
        // of them.
        if (pDocument == nullptr && !pApp->SaveAllModified())
            return;
        pApp->CloseAllDocuments(FALSE);
        // Closing the documents may have destroyed this frame, and OnDestroy then cleared the
        // pointer. The test goes through pApp because a deleted frame's members could not be read.
        if (pApp->m_pMainWnd == nullptr)
            return;
        // A document that refused to close (its own question was cancelled) keeps its views,
        // and the main window stays. Before, the window went anyway: its frames asked again
        // as they went, and a second Cancel left the document open without a view.
        if (AnyDocumentHasAView(*pApp))
            return;
    }
    // The last frame of an auto-deleting document closes the document, frames included.
    if (pDocument != nullptr && pDocument->m_bAutoDelete) {
        // Looks for a view of the document under a different frame. Two panes of one splitter have
        // the same parent frame, so they do not count and the document is closed.
        bool otherFrame = false;
        POSITION pos = pDocument->GetFirstViewPosition();
        while (pos != nullptr && !otherFrame) {
            CView* pView = pDocument->GetNextView(pos);
            // A view whose window went (its release waits for a handler) shows nothing.
            otherFrame = !AfxIsTargetEnded(pView) && pView->GetParentFrame() != this;
        }
        if (!otherFrame) {
            // This takes the document's frames with it, this one included, so DestroyWindow must
            // not follow.
            pDocument->OnCloseDocument();
            return;
        }
        // Another frame still shows the document, so it stays open and is only told that this
        // frame is leaving.
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimised frame has no room to share out, and the children keep their places until it is
    // restored.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

// The window manager keeps the normal rectangle of a maximised or minimised window, so the
// placement of a frame is the window's own.
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    return ::GetWindowPlacement(m_hWnd, lpwndpl);
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    return ::SetWindowPlacement(m_hWnd, lpwndpl);
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    // Only the alignment bits are kept; DockControlBar matches them against the bar's own.
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return;
    DWORD align = 0;
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: align = CBRS_ALIGN_TOP; break;
    case AFX_IDW_DOCKBAR_BOTTOM: align = CBRS_ALIGN_BOTTOM; break;
    case AFX_IDW_DOCKBAR_LEFT: align = CBRS_ALIGN_LEFT; break;
    case AFX_IDW_DOCKBAR_RIGHT: align = CBRS_ALIGN_RIGHT; break;
    default: {
        // The first edge both sides allow; a bar that allows none keeps its place.
        const DWORD allowed = pBar->m_dwDockStyle & m_dwDockStyle;
        // Tried in the order top, bottom, left, right: a bar that allows left and right, in a
        // frame that allows all four, goes left.
        for (DWORD edge : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT}) {
            if (allowed & edge) {
                align = edge;
                break;
            }
        }
        break;
    }
    }
    pBar->m_pDockSite = this;
    // Docked bars are outermost: the layout takes children from the top of the z-order.
    ::SetWindowPos(pBar->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (align != 0) {
        // The border goes on the edge that faces the client area.
        DWORD border = CBRS_BORDER_BOTTOM;
        if (align == CBRS_ALIGN_BOTTOM)
            border = CBRS_BORDER_TOP;
        else if (align == CBRS_ALIGN_LEFT)
            border = CBRS_BORDER_RIGHT;
        else if (align == CBRS_ALIGN_RIGHT)
            border = CBRS_BORDER_LEFT;
        // The old edge and borders are removed first, otherwise a bar moved from top to left would
        // claim both edges.
        DWORD style = pBar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY);
        pBar->SetBarStyle(style | align | border);
    }
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return;
    pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    // The delayed form only sets a flag, so several bars can be shown or hidden for one layout at
    // idle time.
    if (bDelay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != nullptr) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (pBar->m_hWnd != nullptr && static_cast<UINT>(pBar->GetDlgCtrlID()) == nID)
            return pBar;
    }
    return nullptr;
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // The frame hands the focus on, so that keys reach the view. The base class handles it when
    // there is no view with a window.
    if (m_pViewActive != nullptr && m_pViewActive->m_hWnd != nullptr)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    CView* pActiveView = GetActiveView();
    // GetActiveFrame returns this frame here, so the second lookup finds a view only where a
    // derived frame names another one.
    if (pActiveView == nullptr) {
        CFrameWnd* pActiveFrame = GetActiveFrame();
        if (pActiveFrame != nullptr)
            pActiveView = pActiveFrame->GetActiveView();
    }
    if (pActiveView != nullptr) {
        // The view is told it is active only when the frame is being activated and is not
        // minimised, while OnActivateFrame below follows each change of state.
        if (nState != WA_INACTIVE && !bMinimized)
            pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
        pActiveView->OnActivateFrame(nState, this);
    }
}

CView* CFrameWnd::GetActiveView() const
{
    return m_pViewActive;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // Left null while the old view's handler runs, so that a SetActiveView call made from it shows
    // up as a non-null value afterwards.
    m_pViewActive = nullptr;
    if (pViewOld != nullptr)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    // The old view's handler may have activated another one; that choice stands.
    if (m_pViewActive != nullptr)
        return;
    m_pViewActive = pViewNew;
    // bNotify silences only the new view; the old one has been told in either case. The member is
    // set before the call, so the handler already sees itself as the active view.
    if (pViewNew != nullptr && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView != nullptr ? pView->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame()
{
    return this;
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // With -1 the frame chooses: hidden becomes SW_SHOWNORMAL and minimised SW_RESTORE. In other
    // states -1 remains and ShowWindow is skipped, so a maximised frame stays maximised.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    if ((GetStyle() & WS_CHILD) == 0)
        SetActiveWindow();
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    // A view's first update may raise a box whose loop closes this frame, the document or the
    // view: each is read again after the updates.
    const CGuardedPtr<CFrameWnd> self(this);
    const CGuardedPtr<CDocument> doc(pDoc);
    CGuardedPtr<CView> firstView;
    if (GetActiveView() == nullptr) {
        // The view becomes active without a notice, because the frame may still be hidden;
        // OnActivateView is called below once it has been shown.
        firstView = dynamic_cast<CView*>(GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        if (firstView != nullptr)
            SetActiveView(firstView, FALSE);
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        // self is tested first, since m_hWnd can be read only while the frame still exists.
        if (self == nullptr || m_hWnd == nullptr)
            return;
        CView* pView = firstView;
        if (pView != nullptr)
            pView->OnActivateFrame(WA_INACTIVE, this);
        int nCmdShow = -1;
        CWinApp* pApp = AfxGetApp();
        // The application's start-up show command is used for one frame and then set to -1, so
        // later frames choose for themselves in ActivateFrame.
        if (pApp != nullptr && pApp->m_pMainWnd == nullptr) {
            nCmdShow = pApp->m_nCmdShow;
            pApp->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
        if (pView != nullptr)
            pView->OnActivateView(TRUE, pView, pView);
    }
    // Copied out of the guard because the document may have closed during the updates.
    if (CDocument* live = doc; live != nullptr)
        live->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // Moving the children can send messages that lead back here; the flag stops that recursion.
    if (m_bInRecalcLayout || m_hWnd == nullptr)
        return;
    m_bInRecalcLayout = TRUE;
    CRect client;
    GetClientRect(&client);
    // The menu bar takes the top of the client area, across it, before the control bars.
    client.top += AfxLayoutMenuBar(m_hWnd);
    // A window lower than its menu bar leaves an empty area, not a negative one.
    if (client.bottom < client.top)
        client.bottom = client.top;
    // The id range takes in every bar, and the first pane receives the rest less m_rectBorder.
    AfxRepositionBars(this, 0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder, &client);
    // A layout still waiting for idle time has just been done, so it is struck off.
    m_nIdleFlags &= ~static_cast<UINT>(idleLayout);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::DelayRecalcLayout(BOOL)
{
    // OnIdleUpdateCmdUI carries the layout out.
    m_nIdleFlags |= idleLayout;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // A frame without this style keeps whatever title it was given.
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument != nullptr)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

// With the title "App", the document "Notes" and m_nWindow 2, the text is "Notes:2 - App" under
// FWS_PREFIXTITLE and "App - Notes:2" otherwise. A window number of 0 or less is not shown, and a
// null name leaves the title alone.
void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR lpszDocName)
{
    CString docPart;
    if (lpszDocName != nullptr) {
        docPart = lpszDocName;
        if (m_nWindow > 0)
            docPart.AppendFormat(":%d", m_nWindow);
    }
    // A title may end in a blank (an application keeps one before a tag it may add): shown,
    // it trailed the window's text or doubled the blank before " - ".
    CString title = m_strTitle;
    title.TrimRight();
    CString text;
    if (GetStyle() & FWS_PREFIXTITLE) {
        if (lpszDocName != nullptr)
            text = docPart + " - ";
        text += title;
    } else {
        text = title;
        if (lpszDocName != nullptr)
            text += " - " + docPart;
    }
    CString current;
    GetWindowText(current);
    // An unchanged text is not set again, which spares a repaint of the caption.
    if (current != text)
        SetWindowText(text);
}

HACCEL CFrameWnd::GetDefaultAccelerator()
{
    // A document's own table wins over the frame's.
    CDocument* pDoc = GetActiveDocument();
    if (pDoc != nullptr) {
        if (HACCEL hAccel = pDoc->GetDefaultAccelerator(); hAccel != nullptr)
            return hAccel;
    }
    return m_hAccelTable;
}

// The base class has the first say, then key messages are tried against the accelerators. The
// table is looked up for each key, so a change of active document takes effect at once. TRUE means
// the message is used up and must not be dispatched.
BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        HACCEL hAccel = GetDefaultAccelerator();
        return hAccel != nullptr && ::TranslateAccelerator(m_hWnd, hAccel, pMsg);
    }
    return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active view first (it passes on to its document and template), then the frame,
    // then the application.
    CView* pView = GetActiveView();
    if (pView != nullptr && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Brings a popup's items up to date just before it opens, by sending each one's id along the
// command route through CCmdUI. The system menu is left alone.
void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || pMenu == nullptr)
        return;
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0)
            continue;    // a separator
        if (state.m_nID == static_cast<UINT>(-1)) {
            // A popup: updated through its first item, and never disabled for want of one.
            state.m_pSubMenu = pMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (state.m_pSubMenu == nullptr)
                continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            // A popup that starts with a separator or another popup has no command to stand for
            // it, so its state is left as it is.
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
                continue;
            state.DoUpdate(this, TRUE);
        } else {
            state.m_pSubMenu = nullptr;
            // Items without a handler are greyed only if m_bAutoMenuEnable is set and their id is
            // below 0xF000.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // A handler may have inserted or deleted items (the recent-file list does).
        const UINT nCount = pMenu->GetMenuItemCount();
        // The index moves back by the number of items removed: from index 5 of 10 items, with 2
        // removed, to 3 of 8. The loop then steps over items that still bear the id just handled.
        if (nCount < state.m_nIndexMax) {
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount &&
                   pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = nCount;
    }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // The status bar shows the prompt of the highlighted command, nothing for a separator or a
    // popup, and the idle text once the menu has closed.
    UINT nID = nItemID;
    if (nFlags == 0xFFFF && hSysMenu == nullptr)
        nID = AFX_IDS_IDLEMESSAGE;
    else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP)) != 0)
        nID = 0;
    // The ids are kept in the top-level frame, so a child frame's menus and the main frame's
    // compare against the same last message.
    CFrameWnd* pFrame = GetTopLevelFrame();
    if (pFrame == nullptr)
        pFrame = this;
    pFrame->m_nIDTracking = nID;
    // A repeated id is not sent again, but 0 is: a literal text is also recorded as 0, so a last
    // message of 0 does not mean the bar is blank.
    if (nID != pFrame->m_nIDLastMessage || nID == 0)
        pFrame->SendMessage(WM_SETMESSAGESTRING, nID);
}

void CFrameWnd::OnSysColorChange()
{
    CWnd::OnSysColorChange();
    // Passed on because the system sends this message to top-level windows only.
    SendMessageToDescendants(WM_SYSCOLORCHANGE, 0, 0, TRUE, TRUE);
}

void CFrameWnd::OnSettingChange(UINT uFlags, LPCSTR lpszSection)
{
    CWnd::OnSettingChange(uFlags, lpszSection);
    // The raw parameters of the current message are forwarded, since the handler receives them
    // already unpacked.
    const MSG* pMsg = GetCurrentMessage();
    SendMessageToDescendants(WM_SETTINGCHANGE, pMsg->wParam, pMsg->lParam, TRUE, TRUE);
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo)
{
    SetActiveWindow();
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT nFiles = ::DragQueryFile(hDropInfo, 0xFFFFFFFFu, nullptr, 0);
    CWinApp* pApp = AfxGetApp();
    // Without an application no file is opened, but DragFinish after the loop still frees the
    // drop's memory.
    for (UINT i = 0; i < nFiles && pApp != nullptr; ++i) {
        // The length leaves out the terminator, so a path of 11 characters needs a buffer of 12,
        // and ReleaseBuffer gets 11.
        const UINT length = ::DragQueryFile(hDropInfo, i, nullptr, 0);
        CString path;
        char* buffer = path.GetBuffer(static_cast<int>(length) + 1);
        ::DragQueryFile(hDropInfo, i, buffer, length + 1);
        path.ReleaseBuffer(static_cast<int>(length));
        pApp->OpenDocumentFile(path);
    }
    ::DragFinish(hDropInfo);
}

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    // The prompt is the part of the command's string before '\n' (the tooltip follows).
    CString full;
    full.LoadString(nID);
    const int newline = full.Find('\n');
    rMessage = newline < 0 ? full : full.Left(newline);
}

void CFrameWnd::SetMessageText(LPCSTR lpszText)
{
    // A null text arrives as two zeros, which empties the bar.
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText));
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SendMessage(WM_SETMESSAGESTRING, nID, 0);
}

// A text in lParam wins over the id in wParam, and two zeros give an empty text. The result is the
// id shown before, and the new one is recorded even when there is no status bar.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    const UINT nIDLast = m_nIDLastMessage;
    CString text;
    if (lParam != 0) {
        text = reinterpret_cast<LPCSTR>(lParam);
    } else if (wParam == AFX_IDS_IDLEMESSAGE) {
        text.LoadString(AFX_IDS_IDLEMESSAGE);
    } else if (wParam != 0) {
        GetMessageString(static_cast<UINT>(wParam), text);
    }
    if (CWnd* pMessageBar = GetMessageBar()) {
        pMessageBar->SetWindowText(text);
        // The frame that holds the bar may be a nested one, so its record is kept in step with
        // this frame's.
        if (CFrameWnd* pFrame = pMessageBar->GetParentFrame()) {
            pFrame->m_nIDLastMessage = static_cast<UINT>(wParam);
            pFrame->m_nIDTracking = static_cast<UINT>(wParam);
        }
    }
    m_nIDLastMessage = static_cast<UINT>(wParam);
    m_nIDTracking = static_cast<UINT>(wParam);
    return nIDLast;
}

// Does the work that was put off since the last idle pass, layout before title, and then clears
// the flags so that the next pass has nothing to repeat.
void CFrameWnd::OnIdleUpdateCmdUI()
{
    if (m_nIdleFlags & idleLayout)
        RecalcLayout(m_nIdleFlags & idleNotify);
    if (m_nIdleFlags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    m_nIdleFlags = 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUIMessage(WPARAM, LPARAM)
{
    OnIdleUpdateCmdUI();
    return 0;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    // The command's id doubles as the bar's control id, so one handler serves the toolbar and the
    // status bar.
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (pBar == nullptr) {
        // With no such bar here, the update goes on to other handlers instead of counting as done.
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(pBar->IsVisible() ? 1 : 0);
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* pBar = GetControlBar(nID);
    // FALSE lets the command travel on to another handler.
    if (pBar == nullptr)
        return FALSE;
    // Toggles the bar and lays out at once, so the view takes up or gives back the space without
    // waiting for idle time.
    ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
    return TRUE;
}
