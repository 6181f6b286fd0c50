/*
 * Makes a view's own window the native tree and lends its handle to an embedded CTreeCtrl for the
 * item operations.
 */
#include "platform/ui/framework/TreeView.h"

#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/window/DialogManager.h"

IMPLEMENT_DYNCREATE(CTreeView, CView)

BEGIN_MESSAGE_MAP(CTreeView, CView)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTreeView::CTreeView() = default;

CTreeView::~CTreeView()
{
    m_tree.m_hWnd = nullptr;    // borrowed: the view's window is the view's to destroy
}

BOOL CTreeView::PreCreateWindow(CREATESTRUCT& cs)
{
    UiDialogs::EnsureClasses();
    // Set before the base call, which registers a plain window class only when none is chosen.
    cs.lpszClass = WC_TREEVIEW;
    return CView::PreCreateWindow(cs);
}

CTreeCtrl& CTreeView::GetTreeCtrl() const
{
    // Refreshed on each call, so the handle is right whenever the window exists.
    m_tree.m_hWnd = m_hWnd;
    return m_tree;
}

void CTreeView::OnDraw(CDC*)
{
}

void CTreeView::OnPaint()
{
    // The native tree draws itself.
    Default();
}

void CTreeView::OnDestroy()
{
    CView::OnDestroy();
    m_tree.m_hWnd = nullptr;
}
