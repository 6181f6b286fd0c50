#include "grid/engine/GXGridWnd.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXClassProcWindow.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXView.h"
#include "platform/core/Exception.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/DataExchange.h"
#include "platform/ui/framework/FindReplaceDialog.h"
#include "platform/ui/window/InstanceHandle.h"
#include "platform/ui/window/WinUserConstants.h"

namespace {

constexpr char kClassName[] = "CGXGridWnd";
// The library's own grid window class ("GXWND"; class names ignore case).
constexpr char kCreateClassName[] = "GxWnd";

// The scroll-bar policy of a sheet of a registered grid parent (the tab window), whose bars
// the parent lends, of a window with its own bar, and of a window without.
constexpr int kLentBarsPolicy = 12;
constexpr int kOwnBarPolicy = 10;
constexpr int kNoBarPolicy = 0;

// The window style bit that asks for the sunken edge as the frame flag does.
constexpr DWORD kFrameStyleBit = 0x200;

// What the find and replace dialog sends its owner.
const UINT s_nWndFindReplaceMsg = RegisterWindowMessage(FINDMSGSTRING);

} // namespace

IMPLEMENT_DYNCREATE(CGXGridWnd, CWnd)

BEGIN_MESSAGE_MAP(CGXGridWnd, CWnd)
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_SYSKEYDOWN()
    ON_WM_SYSKEYUP()
    ON_WM_SYSCHAR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MBUTTONDBLCLK()
    ON_WM_MBUTTONUP()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_MESSAGE(kGXTabWndActivate, OnTabWndActivateMsg)
    ON_MESSAGE(kGXTabWndCanActivate, OnTabWndCanActivateMsg)
    ON_MESSAGE(kGXTabWndCanDeactivate, OnTabWndCanDeactivateMsg)
    ON_MESSAGE(kGXLockPaint, OnLockPaintMsg)
    ON_MESSAGE(WM_DESTROYCLIPBOARD, OnDestroyClipboardMsg)
    ON_MESSAGE(kGXTabWndNotify, OnTabWndNotifyMsg)
    ON_WM_KILLFOCUS()
    ON_WM_CANCELMODE()
    ON_WM_SHOWWINDOW()
    ON_WM_MOUSEACTIVATE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_NCPAINT()
    ON_WM_TIMER()
    ON_REGISTERED_MESSAGE(s_nWndFindReplaceMsg, OnFindReplaceMsg)
    ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

CGXGridWnd::CGXGridWnd() : CGXGridCore(nullptr, nullptr, FALSE)
{
    m_pGridWnd = this;
    m_pGridDoc = nullptr;
    m_bIsViewContext = FALSE;
    m_bDisplayFrame = 0;
}

CGXGridWnd::~CGXGridWnd() = default;

BOOL CGXGridWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(kCreateClassName, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CGXGridWnd::Initialize()
{
    // Deliberate: no redraw here; the owner shows the window when it is ready.
    if (GXGetAppData()->FindRegisteredParent(this) != nullptr) {
        SetScrollBarPolicy(SB_VERT, kLentBarsPolicy, FALSE);
        SetScrollBarPolicy(SB_HORZ, kLentBarsPolicy, FALSE);
    } else {
        const DWORD style = GetStyle();
        SetScrollBarPolicy(SB_VERT, (style & WS_VSCROLL) ? kOwnBarPolicy : kNoBarPolicy, FALSE);
        SetScrollBarPolicy(SB_HORZ, (style & WS_HSCROLL) ? kOwnBarPolicy : kNoBarPolicy, FALSE);
    }
    OnInitialUpdate();
}

void CGXGridWnd::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    OnGridBeginPrinting(pDC, pInfo);
}

void CGXGridWnd::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    OnGridEndPrinting(pDC, pInfo);
}

void CGXGridWnd::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    OnGridPrint(pDC, pInfo);
}

void CGXGridWnd::OnInitialUpdate()
{
    OnGridInitialUpdate();
}

CScrollBar* CGXGridWnd::GetScrollBarCtrl(int nBar) const
{
    // A plain window has no shared bars of a splitter to fall back on.
    return CGXGridCore::GetScrollBarCtrl(nBar);
}

BOOL CGXGridWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return OnGridCommand(wParam, lParam) || CWnd::OnCommand(wParam, lParam);
}

BOOL CGXGridWnd::PreTranslateMessage(MSG* pMsg)
{
    return OnGridPreTranslateMessage(pMsg) || CWnd::PreTranslateMessage(pMsg);
}

LRESULT CGXGridWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Plug-ins see every message first.
    LRESULT result = 0;
    if (OnGridWndMsg(message, wParam, lParam, &result))
        return result;
    return CWnd::WindowProc(message, wParam, lParam);
}

void CGXGridWnd::ShowScrollBar(UINT nBar, BOOL bShow)
{
    CWnd::ShowScrollBar(nBar, bShow);
}

void CGXGridWnd::PostNcDestroy()
{
    GXDeleteIfMadeByClassProc(this);
}

LPCTSTR CGXGridWnd::RegisterWndClass(HINSTANCE hInstance)
{
    return GXRegisterClassProcWndClass(hInstance, kClassName, &GXGridWndClassProc);
}

LPCTSTR CGXGridWnd::RegisterWndClass()
{
    return RegisterWndClass(AfxGetInstanceHandle());
}

BOOL CGXGridWnd::UnregisterWndClass(HINSTANCE hInstance)
{
    return ::UnregisterClass(kClassName, hInstance);
}

BOOL CGXGridWnd::UnregisterWndClass()
{
    return UnregisterWndClass(AfxGetInstanceHandle());
}

LRESULT GXGridWndClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GXAttachClassProcObject<CGXGridWnd>(hWnd, message, wParam, lParam);
}

void GXDDX_GridWnd(CDataExchange* pDX, CGXGridCore* pGrid)
{
    if (pDX->m_bSaveAndValidate) {
        pDX->PrepareCtrl(pGrid->GridWnd()->GetDlgCtrlID());
        // The grid refuses to be left while its current cell cannot be stored (the user has
        // been told why); the exchange stops at the grid, which keeps the focus.
        if (!pGrid->OnTabWndCanDeactivate(FALSE))
            pDX->Fail();
        return;
    }
    // Loading the dialog's controls: a pending edit is kept, stored, before the rest reloads.
    pGrid->SaveCurrentCell(TRUE, kGXUpdateNow, TRUE);
}

HBRUSH CGXGridWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return OnGridCtlColor(pDC, pWnd, nCtlColor);
}

void CGXGridWnd::OnDestroy()
{
    if (OnGridDestroy() == 0)
        CWnd::OnDestroy();
}

BOOL CGXGridWnd::OnEraseBkgnd(CDC*)
{
    // The grid paints every pixel of its window; erasing first would only flicker.
    return TRUE;
}

void CGXGridWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (!OnGridHScroll(nSBCode, nPos, pScrollBar))
        CWnd::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CGXGridWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (!OnGridVScroll(nSBCode, nPos, pScrollBar))
        CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CGXGridWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!ProcessKeyMessage(this, WM_KEYDOWN, nChar, nRepCnt, nFlags))
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGXGridWnd::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!ProcessKeyMessage(this, WM_KEYUP, nChar, nRepCnt, nFlags))
        CWnd::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CGXGridWnd::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!ProcessKeyMessage(this, WM_CHAR, nChar, nRepCnt, nFlags))
        CWnd::OnChar(nChar, nRepCnt, nFlags);
}

void CGXGridWnd::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!ProcessKeyMessage(this, WM_SYSKEYDOWN, nChar, nRepCnt, nFlags))
        CWnd::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CGXGridWnd::OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!ProcessKeyMessage(this, WM_SYSKEYUP, nChar, nRepCnt, nFlags))
        CWnd::OnSysKeyUp(nChar, nRepCnt, nFlags);
}

void CGXGridWnd::OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!ProcessKeyMessage(this, WM_SYSCHAR, nChar, nRepCnt, nFlags))
        CWnd::OnSysChar(nChar, nRepCnt, nFlags);
}

namespace {

// A press in the grid takes the focus, but not from the grid's own editor windows (its
// children): the press then belongs to the editor.
void TakeFocusOnPress(CWnd* wnd)
{
    const HWND focus = ::GetFocus();
    if (focus != wnd->m_hWnd && !::IsChild(wnd->m_hWnd, focus))
        wnd->SetFocus();
}

} // namespace

void CGXGridWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    TakeFocusOnPress(this);
    if (!OnGridLButtonDown(nFlags, point))
        CWnd::OnLButtonDown(nFlags, point);
}

void CGXGridWnd::OnMButtonDown(UINT nFlags, CPoint point)
{
    TakeFocusOnPress(this);
    if (!OnGridMButtonDown(nFlags, point))
        CWnd::OnMButtonDown(nFlags, point);
}

void CGXGridWnd::OnRButtonDown(UINT nFlags, CPoint point)
{
    TakeFocusOnPress(this);
    if (!OnGridRButtonDown(nFlags, point))
        CWnd::OnRButtonDown(nFlags, point);
}

void CGXGridWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!OnGridLButtonUp(nFlags, point))
        CWnd::OnLButtonUp(nFlags, point);
}

void CGXGridWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!OnGridMouseMove(nFlags, point))
        CWnd::OnMouseMove(nFlags, point);
}

void CGXGridWnd::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (!OnGridLButtonDblClk(nFlags, point))
        CWnd::OnLButtonDblClk(nFlags, point);
}

void CGXGridWnd::OnMButtonDblClk(UINT nFlags, CPoint point)
{
    if (!OnGridMButtonDblClk(nFlags, point))
        CWnd::OnMButtonDblClk(nFlags, point);
}

void CGXGridWnd::OnMButtonUp(UINT nFlags, CPoint point)
{
    if (!OnGridMButtonUp(nFlags, point))
        CWnd::OnMButtonUp(nFlags, point);
}

void CGXGridWnd::OnRButtonDblClk(UINT nFlags, CPoint point)
{
    if (!OnGridRButtonDblClk(nFlags, point))
        CWnd::OnRButtonDblClk(nFlags, point);
}

void CGXGridWnd::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (!OnGridRButtonUp(nFlags, point))
        CWnd::OnRButtonUp(nFlags, point);
}

void CGXGridWnd::OnPaint()
{
    // A grid whose core has no parameter object, styles or controls yet cannot draw; the
    // window procedure's barrier reports this once and validates the window.
    if (!IsInitialized())
        AfxThrowNotSupportedException();
    CPaintDC dc(this);
    PrepareDC(&dc, nullptr);
    OnGridDraw(&dc);
}

BOOL CGXGridWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (OnGridSetCursor(pWnd, nHitTest, message))
        return TRUE;
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CGXGridWnd::OnSize(UINT nType, int cx, int cy)
{
    if (!OnGridSize(nType, cx, cy))
        CWnd::OnSize(nType, cx, cy);
}

UINT CGXGridWnd::OnGetDlgCode()
{
    return OnGridGetDlgCode(CWnd::OnGetDlgCode());
}

void CGXGridWnd::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    OnGridSetFocus(pOldWnd);
}

LRESULT CGXGridWnd::OnTabWndActivateMsg(WPARAM wParam, LPARAM)
{
    OnTabWndActivate(static_cast<BOOL>(wParam));
    return 0;
}

LRESULT CGXGridWnd::OnTabWndCanActivateMsg(WPARAM, LPARAM)
{
    return OnTabWndCanActivate();
}

LRESULT CGXGridWnd::OnTabWndCanDeactivateMsg(WPARAM wParam, LPARAM)
{
    return OnTabWndCanDeactivate(static_cast<BOOL>(wParam)) ? FALSE : TRUE;
}

LRESULT CGXGridWnd::OnLockPaintMsg(WPARAM wParam, LPARAM)
{
    m_nLockPaint = wParam;
    if (wParam == 0)
        CWnd::Invalidate(TRUE);
    return 0;
}

LRESULT CGXGridWnd::OnTabWndNotifyMsg(WPARAM wParam, LPARAM lParam)
{
    // The tab window moves among its sheets by keyboard: the sheet it reached takes the keys.
    SetFocus();
    OnTabWndNotify(wParam, lParam);
    return 0;
}

void CGXGridWnd::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    OnGridKillFocus(pNewWnd);
}

void CGXGridWnd::OnCancelMode()
{
    OnGridCancelMode();
}

void CGXGridWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
    OnGridShowWindow(bShow, nStatus);
}

int CGXGridWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int result = 0;
    if (OnGridMouseActivate(pDesktopWnd, nHitTest, message, result))
        return result;
    return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

LRESULT CGXGridWnd::OnDestroyClipboardMsg(WPARAM, LPARAM)
{
    OnGridDestroyClipboard();
    return 0;
}

void CGXGridWnd::OnSysColorChange()
{
    OnGridSysColorChange();
    CWnd::OnSysColorChange();
}

void CGXGridWnd::OnNcPaint()
{
    CWnd::OnNcPaint();
    if (!m_bDisplayFrame && !(GetStyle() & kFrameStyleBit))
        return;
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    // The edge lies outside the window, on the parent's pixels around it.
    CRect rect;
    GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    rect.left -= 2;
    rect.top -= 2;
    rect.right += 3;
    rect.bottom += 3;
    CClientDC dc(parent);
    GetDrawingAndFormatting()->DrawEdgeFrame(&dc, &rect, FALSE, TRUE);
}

void CGXGridWnd::OnTimer(UINT_PTR nIDEvent)
{
    OnGridTimer(nIDEvent);
    CWnd::OnTimer(nIDEvent);
}

LRESULT CGXGridWnd::OnFindReplaceMsg(WPARAM, LPARAM lParam)
{
    OnFindReplace(CFindReplaceDialog::GetNotifier(lParam));
    return 0;
}

void CGXGridWnd::OnSettingChange(UINT uFlags, LPCSTR lpszSection)
{
    OnGridSettingChange(lpszSection);
    CWnd::OnSettingChange(uFlags, lpszSection);
}
