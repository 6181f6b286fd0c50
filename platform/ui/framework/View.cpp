/*
 * Ties a window to a document and to the frame around it. OnCreate joins the document named in the
 * creation context, and the destructor leaves it again. Changes arrive through OnUpdate, which
 * invalidates the window, and OnPaint then leads to OnDraw. Activation is agreed with the parent
 * frame, and commands the view does not handle go on to its document.
 */
#include "platform/ui/framework/View.h"

#include "platform/ui/framework/CreateContext.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/window/FrameworkIds.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView()
{
    // Takes the view off the document's list, which would otherwise keep a pointer to a deleted
    // object.
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
    // The framework draws a view's border as a sunken edge.
    if (cs.style & WS_BORDER) {
        // The default view style 0x50800000 thus becomes 0x50000000 plus the extended edge style.
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~static_cast<LONG>(WS_BORDER);
    }
    return TRUE;
}

void CView::PostNcDestroy()
{
    // Views must therefore be made with new, and nothing may touch the object after its window is
    // gone.
    delete this;
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // Whoever creates a view must pass a CCreateContext or null here, since the cast cannot check
    // it.
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (pContext != nullptr && pContext->m_pCurrentDoc != nullptr)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    CFrameWnd* pFrame = GetParentFrame();
    // The frame must drop its active view before the window goes, or it would keep sending to it.
    if (pFrame != nullptr && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr);
    CWnd::OnDestroy();
}

void CView::OnPaint()
{
    PAINTSTRUCT ps{};
    CDC* pDC = BeginPaint(&ps);
    if (pDC != nullptr) {
        // Comes before OnDraw so that a derived view can set the mapping or origin it draws with.
        OnPrepareDC(pDC, nullptr);
        OnDraw(pDC);
    }
    EndPaint(&ps);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    const int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // A refused activation leaves both the focus and the active view alone.
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    CFrameWnd* pParentFrame = GetParentFrame();
    if (pParentFrame != nullptr) {
        // A click in the active view takes the focus back; in another view it activates it.
        CView* pView = pParentFrame->GetActiveView();
        const HWND hWndFocus = ::GetFocus();
        if (pView == this && m_hWnd != hWndFocus && !::IsChild(m_hWnd, hWndFocus))
            OnActivateView(TRUE, this, this);
        else
            pParentFrame->SetActiveView(this);
    }
    return nResult;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

BOOL CView::IsSelected(const CObject*) const
{
    return FALSE;
}

void CView::OnInitialUpdate()
{
    // No sender and no hint mean that everything may have changed.
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView*, CView*)
{
    if (!bActivate)
        return;
    // The view takes the focus when its top-level window is the active one.
    CWnd* pTop = GetTopLevelParent();
    // Checked so that activating a view in a background window does not take the focus from the
    // window in use.
    if (pTop != nullptr && pTop == CWnd::GetActiveWindow()) {
        const HWND hWndFocus = ::GetFocus();
        // A child that already has the focus, such as an edit field in the view, keeps it.
        if (hWndFocus != m_hWnd && !::IsChild(m_hWnd, hWndFocus))
            SetFocus();
    }
}

void CView::OnActivateFrame(UINT, CFrameWnd*)
{
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view gets the first chance at a command; its document sees only what the view left
    // unhandled.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
