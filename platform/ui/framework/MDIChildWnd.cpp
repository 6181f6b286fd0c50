/*
 * Runs one document window of an MDI program: it creates and places the child, and turns
 * activation into view, title and menu changes. Requests to activate, maximise, restore or destroy
 * go to the main frame, which sends them to the MDI client. For activation the client answers with
 * WM_MDIACTIVATE to the old and the new child, and OnMDIActivate then does the work here. The main
 * frame is looked up afresh through the window's parents, so the window must exist before such a
 * request is made.
 */
#include "platform/ui/framework/MDIChildWnd.h"

#include "platform/ui/window/Accelerator.h"
#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/framework/MDIFrameWnd.h"
#include "platform/ui/framework/Menu.h"
#include "platform/ui/framework/MultiDocTemplate.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/framework/WinApp.h"

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_MOUSEACTIVATE()
    ON_WM_GETMINMAXINFO()
    ON_WM_SIZE()
    ON_WM_SYSCOMMAND()
    ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivateMessage)
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

CMDIChildWnd::~CMDIChildWnd()
{
    // The menu and accelerators are the template's.
    m_hAccelTable = nullptr;
    m_hMenuDefault = nullptr;
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Added after the base call, so the bits hold whatever style the base leaves.
    cs.style |= static_cast<LONG>(WS_CHILD | WS_CLIPSIBLINGS);
    return TRUE;
}

BOOL CMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    // Without a given parent the application's main window serves, provided it is an MDI frame;
    // otherwise the cast gives null and creation fails.
    if (pParentWnd == nullptr)
        pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (pParentWnd == nullptr || pParentWnd->m_hWndMDIClient == nullptr)
        return FALSE;
    // The layout is settled first, because the default size below is taken from the client's
    // current area.
    pParentWnd->RecalcLayout();
    m_strTitle = lpszWindowName != nullptr ? lpszWindowName : "";
    // A new child starts cascaded from the client's corner, at three quarters of its size.
    CRect client;
    ::GetClientRect(pParentWnd->m_hWndMDIClient, &client);
    int x = rect.left, y = rect.top, cx = 0, cy = 0;
    if (rect.left != CW_USEDEFAULT) {    // CW_USEDEFAULT is INT_MIN: no width from it
        cx = rect.right - rect.left;
        cy = rect.bottom - rect.top;
    } else {
        // Counts the siblings already there, hidden ones too. With nine of them x and y are (9 %
        // 8) * 24 = 24, so the cascade starts again after eight; a 1000 by 800 client gives a 750
        // by 600 child.
        int count = 0;
        for (HWND h = ::GetTopWindow(pParentWnd->m_hWndMDIClient); h != nullptr;
             h = ::GetWindow(h, GW_HWNDNEXT))
            ++count;
        x = y = (count % 8) * 24;
        cx = std::max(client.Width() * 3 / 4, 100);
        cy = std::max(client.Height() * 3 / 4, 80);
    }
    // Created hidden; showing it makes it the active child.
    const DWORD visible = dwStyle & WS_VISIBLE;
    if (!CreateEx(0, lpszClassName, lpszWindowName, (dwStyle & ~WS_VISIBLE) | WS_CHILD, x, y, cx,
                  cy, pParentWnd->m_hWndMDIClient, nullptr, pContext))
        return FALSE;
    // A child created without WS_VISIBLE is neither shown nor activated here; ActivateFrame can do
    // both later.
    if (visible != 0) {
        ShowWindow((dwStyle & WS_MAXIMIZE) ? SW_MAXIMIZE : SW_SHOWNORMAL);
        pParentWnd->MDIActivate(this);
    }
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString title;
    title.LoadString(nIDResource);
    // Only the part before the first newline becomes the caption: "Chart\nData" gives "Chart".
    if (const int newline = title.Find('\n'); newline >= 0)
        title = title.Left(newline);
    // The template's menu and accelerators serve all its frames.
    if (pContext != nullptr) {
        // Set before Create, because a visible child is activated during that call and
        // OnUpdateFrameMenu already needs m_hMenuShared.
        if (auto* pTemplate = dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate)) {
            m_hMenuShared = pTemplate->m_hMenuShared;
            m_hAccelTable = pTemplate->m_hAccelTable;
        }
    }
    return Create(nullptr, title, dwDefaultStyle, rectDefault,
                  dynamic_cast<CMDIFrameWnd*>(pParentWnd), pContext);
}

// Climbs two levels, from the child to the MDI client to the main frame. The result is null when
// the window above is not wrapped by a CMDIFrameWnd, so callers must test it.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    const HWND hClient = ::GetParent(m_hWnd);
    const HWND hFrame = hClient != nullptr ? ::GetParent(hClient) : nullptr;
    return dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(hFrame));
}

void CMDIChildWnd::MDIActivate()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->MDIActivate(this);
}

// Goes through the client when there is one, so that the next child is activated before this
// window is destroyed.
void CMDIChildWnd::MDIDestroy()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->MDIDestroy(this);
    else
        ::DestroyWindow(m_hWnd);
}

void CMDIChildWnd::MDIMaximize()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore()
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->MDIRestore(this);
}

BOOL CMDIChildWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    // Fetched before the window goes, since GetMDIFrame needs a live m_hWnd to climb from.
    CMDIFrameWnd* pFrame = GetMDIFrame();
    MDIDestroy();
    if (pFrame != nullptr && pFrame->m_hWnd != nullptr)
        pFrame->OnUpdateFrameTitle(TRUE);
    return TRUE;
}

// The value -1 leaves the choice to this method: maximised if the active child or this one is,
// normal if the window is hidden, and otherwise no change to how it is shown.
void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (nCmdShow == -1 && pFrame != nullptr) {
        // A new child opens maximised when the active one is.
        BOOL maximized = FALSE;
        pFrame->MDIGetActive(&maximized);
        if (maximized || (GetStyle() & WS_MAXIMIZE))
            nCmdShow = SW_MAXIMIZE;
    }
    if (nCmdShow == -1 && !IsWindowVisible())
        nCmdShow = SW_SHOWNORMAL;
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    if (nCmdShow == SW_MAXIMIZE && pFrame != nullptr)
        MoveWindow(MaximizedRect());
    // Activation follows showing, because it rebuilds the Window list, which holds only visible
    // children.
    if (pFrame != nullptr)
        pFrame->MDIActivate(this);
}

// The client sends both children the same pair, old in wParam and new in lParam. When A gives way
// to B, A finds a foreign handle in lParam and is deactivated, while B finds its own and is
// activated.
LRESULT CMDIChildWnd::OnMDIActivateMessage(WPARAM wParam, LPARAM lParam)
{
    const auto hDeactivate = reinterpret_cast<HWND>(wParam);
    const auto hActivate = reinterpret_cast<HWND>(lParam);
    OnMDIActivate(hActivate == m_hWnd, CWnd::FromHandle(hActivate), CWnd::FromHandle(hDeactivate));
    return 0;
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*)
{
    CView* pActiveView = GetActiveView();
    if (!bActivate && pActiveView != nullptr)
        pActiveView->OnActivateView(FALSE, pActiveView, pActiveView);
    OnUpdateFrameTitle(bActivate || pActivateWnd != nullptr);
    if (bActivate && pActiveView != nullptr) {
        CMDIFrameWnd* pFrame = GetMDIFrame();
        // The view is activated only while the main frame is the active window; a child change
        // made in the background leaves that step out.
        if (pFrame != nullptr && pFrame == CWnd::GetActiveWindow())
            pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
    }
    OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
}

// An activated child puts up the given menu, or its shared one when none is given. A deactivated
// child does nothing if another follows, as that one brings its own menu; without a successor the
// main frame's default menu returns.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == nullptr)
        return;
    if (hMenuAlt == nullptr)
        hMenuAlt = m_hMenuShared;
    if (hMenuAlt != nullptr && bActivate)
        pFrame->MDISetMenu(hMenuAlt, nullptr);
    else if (!bActivate && pActivateWnd == nullptr && pFrame->m_hMenuDefault != nullptr)
        pFrame->MDISetMenu(pFrame->m_hMenuDefault, nullptr);    // the last child went
}

// Works outwards from the client area. With an 800 by 600 client, a border of 4 and a caption of
// 20, the rectangle runs from (-4, -24) to (804, 604), which is 808 by 628.
CRect CMDIChildWnd::MaximizedRect() const
{
    // The caption and border lie outside the MDI client, so only the client area shows.
    CRect rect;
    ::GetClientRect(::GetParent(m_hWnd), &rect);
    ::AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetExStyle());
    return rect;
}

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
    // Maximising or restoring changes the main frame's title and menu bar.
    if (CMDIFrameWnd* pFrame = GetMDIFrame(); pFrame != nullptr && pFrame->MDIGetActive() == this)
        pFrame->OnUpdateFrameTitle(TRUE);
}

// A child's next and previous window commands (Ctrl+F6 and its kin) step through its MDI
// client's children; the rest are any window's.
void CMDIChildWnd::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The system uses the low four bits of a system command itself, so they are masked off before
    // comparing.
    const UINT command = nID & 0xFFF0;
    if (command == SC_NEXTWINDOW || command == SC_PREVWINDOW) {
        ::SendMessage(::GetParent(m_hWnd), WM_MDINEXT, reinterpret_cast<WPARAM>(m_hWnd),
                      command == SC_PREVWINDOW ? 1 : 0);
        return;
    }
    CFrameWnd::OnSysCommand(nID, lParam);
}

void CMDIChildWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CFrameWnd::OnGetMinMaxInfo(lpMMI);
    // Overrides the base's answer; the client's WM_SIZE handling asks for these same values to
    // refit a maximised child.
    const CRect rect = MaximizedRect();
    lpMMI->ptMaxPosition = POINT{rect.left, rect.top};
    lpMMI->ptMaxSize = POINT{rect.Width(), rect.Height()};
}

int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    const int nResult = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // A refusal to activate is passed on before the child could be made active.
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != nullptr && pFrame->MDIGetActive() != this)
        MDIActivate();
    return nResult;
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* pDocument = GetActiveDocument();
    // The child's own caption changes only with FWS_ADDTOTITLE, but the main frame is told in
    // either case. Window number 2 of "Report" reads "Report:2".
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) != 0) {
        CString text = pDocument != nullptr ? pDocument->GetTitle() : m_strTitle;
        if (m_nWindow > 0)
            text.AppendFormat(":%d", m_nWindow);
        // Comparing first spares a caption that is already right from being set again.
        CString current;
        GetWindowText(current);
        if (current != text)
            SetWindowText(text);
    }
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->OnUpdateFrameTitle(bAddToTitle);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // A child has no menu of its own: its accelerators are translated for the main frame.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        HACCEL hAccel = GetDefaultAccelerator();
        CMDIFrameWnd* pFrame = GetMDIFrame();
        // The command is sent to the main frame, whose OnCommand offers it to the active child
        // first. FALSE leaves the key for the main frame's own table.
        return hAccel != nullptr && pFrame != nullptr &&
               ::TranslateAccelerator(pFrame->m_hWnd, hAccel, pMsg);
    }
    return FALSE;
}
