/*
 * Joins the framework's view class and the grid core in one object, which is both the window and
 * the grid. A message passes WindowProc, where plug-ins may take it, then the message map, whose
 * handlers mostly offer it to the core and fall back on the view base when the core declines.
 * OnInitialUpdate has to come before the first paint: it sets the document and splitter links and
 * starts the core, and OnPaint throws while the core is not initialized. Painting runs from
 * OnPaint through OnPrepareDC to OnDraw; printing has its own chain from OnPreparePrinting to
 * OnEndPrinting.
 */
#include "grid/engine/GXGridView.h"

#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXPrintDevice.h"
#include "platform/core/Exception.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/FindReplaceDialog.h"
#include "platform/ui/framework/ScrollBar.h"
#include "platform/ui/framework/SplitterWnd.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/InstanceHandle.h"
#include "platform/ui/window/WinUserConstants.h"

namespace {

// Edit > Repeat (find the last text again); the framework names no constant for it here.
constexpr UINT kIdEditRepeat = 0xE128;

// The scroll-bar policy of a pane in a dynamic splitter or of a sheet of the tab window, whose
// bars are shared, and of a view with bars of its own.
constexpr int kSharedBarsPolicy = 12;
constexpr int kOwnBarsPolicy = 10;

// What the find and replace dialog sends its owner.
const UINT s_nFindReplaceMsg = RegisterWindowMessage(FINDMSGSTRING);

} // namespace

// Run-time creation, as a document template does it, needs the constructor without arguments.
IMPLEMENT_DYNCREATE(CGXGridView, CGXView)

BEGIN_MESSAGE_MAP(CGXGridView, CGXView)
    ON_WM_DESTROY()
    ON_WM_SETCURSOR()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_KEYDOWN()
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndoCmd)
    ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedoCmd)
    ON_COMMAND(ID_EDIT_FIND, OnEditFind)
    ON_COMMAND(ID_EDIT_REPLACE, OnEditReplace)
    ON_COMMAND(kIdEditRepeat, OnEditRepeat)
    ON_REGISTERED_MESSAGE(s_nFindReplaceMsg, OnFindReplaceMsg)
    ON_WM_SETFOCUS()
    ON_MESSAGE(kGXTabWndCanActivate, OnTabWndCanActivateMsg)
    ON_MESSAGE(kGXTabWndActivate, OnTabWndActivateMsg)
    ON_MESSAGE(kGXTabWndCanDeactivate, OnTabWndCanDeactivateMsg)
    ON_MESSAGE(kGXTabWndNotify, OnTabWndNotifyMsg)
    ON_MESSAGE(kGXLockPaint, OnLockPaintMsg)
    ON_MESSAGE(WM_DESTROYCLIPBOARD, OnDestroyClipboardMsg)
    ON_WM_CHAR()
    ON_WM_SYSKEYDOWN()
    ON_WM_KEYUP()
    ON_WM_SYSKEYUP()
    ON_WM_SYSCHAR()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_MBUTTONDBLCLK()
    ON_WM_CANCELMODE()
    ON_WM_SHOWWINDOW()
    ON_WM_MOUSEACTIVATE()
    ON_WM_PAINT()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_TIMER()
    ON_WM_KILLFOCUS()
    ON_WM_SETTINGCHANGE()
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

CGXGridView::CGXGridView() : CGXGridCore(nullptr, nullptr, FALSE)
{
    // The core base was built with null links because this object did not exist as a view yet. The
    // window link can be set now, but the document is attached only after construction, so it
    // stays null until OnInitialUpdate.
    m_pGridWnd = this;
    m_pGridDoc = nullptr;
    m_bIsViewContext = FALSE;
}

CGXGridView::~CGXGridView() = default;

// The order matters here: links first, then the scroll-bar policy, the core's start, the print
// device, and last the scroll position with the bars that show it.
void CGXGridView::OnInitialUpdate()
{
    m_pGridWnd = this;
    m_bIsViewContext = TRUE;
    m_pGridDoc = GetDocument();
    // Only a splitter that splits on demand is the grid's: its panes show one table and
    // scroll their frozen rows and columns. A static splitter's panes are separate tables (the
    // table beside the tree keeps its frozen columns).
    m_pSplitterWnd = GetParentDynamicSplitter(this, TRUE);

    // Either case is enough: a dynamic splitter around the view, or a parent registered with the
    // application data. In both, the bars do not belong to this window.
    const BOOL sharedBars = m_pSplitterWnd != nullptr ||
                            GXGetAppData()->FindRegisteredParent(this) != nullptr;
    const int policy = sharedBars ? kSharedBarsPolicy : kOwnBarsPolicy;
    SetScrollBarPolicy(SB_VERT, policy, TRUE);
    SetScrollBarPolicy(SB_HORZ, policy, TRUE);

    // The core starts before the framework's initial update, because that one calls OnUpdate,
    // which goes straight to OnGridUpdate and needs a grid that is already set up.
    OnGridInitialUpdate();
    CGXView::OnInitialUpdate();

    // Every view of one parameter object prints with the same settings.
    if (GetPrintDevice() == nullptr) {
        CGXGridParam* param = GetParam();
        // The first view of a parameter object creates the device and leaves it there; a later
        // view with the same object finds it and takes the same pointer. A view that already has a
        // device skips all of this.
        if (param->GetPrintDevice() == nullptr)
            param->SetPrintDevice(new CGXPrintDevice, TRUE);
        SetPrintDevice(param->GetPrintDevice(), FALSE);
    }

    AlignWithSplitterPanes();
    // Runs after the alignment, so that the bars are computed from the final top row and left
    // column.
    RecalcScrollBars(FALSE, FALSE);
}

// Copies the scroll position from the neighbouring panes: the left column from the pane above, the
// top row from the pane to the left. Does nothing outside a splitter, in the top-left pane, or
// when the top-left pane holds something other than a grid view.
void CGXGridView::AlignWithSplitterPanes()
{
    CSplitterWnd* splitter = GetParentSplitter(this, TRUE);
    if (splitter == nullptr)
        return;
    const int index = GetPaneIndex(this);
    // The index is read as row * 16 + column: 1 is row 0, column 1; 16 is row 1, column 0; 17 is
    // row 1, column 1.
    const int row = index / 16;
    const int col = index % 16;
    if (index <= 0 || dynamic_cast<CGXGridView*>(splitter->GetPane(0, 0)) == nullptr)
        return;
    // Flags 0: this pane is not shown yet; its first paint shows the new position.
    if (row > 0) {
        if (auto* above = dynamic_cast<CGXGridView*>(splitter->GetPane(0, col))) {
            SetTopRow(above->GetTopRow(), kGXUpdateNone);
            SetLeftCol(above->GetLeftCol(), kGXUpdateNone);
        }
        // Set even when the pane above is not a grid: the flag depends on the pane's place, not on
        // whether a position could be copied.
        m_bFirstRowPane = FALSE;
        m_sizeLastClient = CSize(0, 0);
    }
    if (col > 0) {
        if (auto* left = dynamic_cast<CGXGridView*>(splitter->GetPane(row, 0))) {
            // For pane (1,1) this replaces the top row just taken from (0,1) with that of (1,0),
            // its neighbour in the same row. The left column from (0,1) must stay, so it is copied
            // here only in row 0, where no pane lies above.
            SetTopRow(left->GetTopRow(), kGXUpdateNone);
            if (row == 0)
                SetLeftCol(left->GetLeftCol(), kGXUpdateNone);
        }
        m_bFirstColPane = FALSE;
        m_sizeLastClient = CSize(0, 0);
    }
}

void CGXGridView::OnDraw(CDC* pDC)
{
    // Reached for the screen only through the framework's paint handling; printed pages go through
    // OnPrint instead.
    OnGridDraw(pDC);
}

void CGXGridView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // Both bases declare OnPrepareDC: the view's is the framework's hook, the core's is the
    // one its PrepareDC ends with. The first call prepares the grid's mapping; the core's
    // call back gets the framework's handling.
    if (m_bInPrepareDC) {
        // The nested call leaves the flag alone; the outer call, still running, clears it.
        CGXView::OnPrepareDC(pDC, pInfo);
        return;
    }
    m_bInPrepareDC = TRUE;
    // The flag must be cleared on an exception too. If it stayed set, later calls would take the
    // nested branch and the grid's mapping would no longer be prepared.
    try {
        PrepareDC(pDC, pInfo);
    } catch (...) {
        m_bInPrepareDC = FALSE;
        throw;
    }
    m_bInPrepareDC = FALSE;
}

void CGXGridView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // The framework's default, which invalidates the whole view, is not called, so what gets
    // repainted is up to the core.
    OnGridUpdate(pSender, lHint, pHint);
}

void CGXGridView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    // The core is told only of a change: activating while m_bActiveFrame is already set does
    // nothing. Comparing with FALSE first makes any two nonzero values count as equal. While a
    // grid popup is active the core is not told at all, but the framework still is.
    if ((bActivate != FALSE) != (m_bActiveFrame != FALSE) && !IsGridPopupActive())
        OnActivateGrid(bActivate);
    CGXView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

BOOL CGXGridView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // The number of pages is not known before a printer is chosen, so the upper limit is the
    // largest value the dialog's 16-bit page field holds.
    pInfo->SetMaxPage(65535);
    // The selection may be printed.
    pInfo->m_pPD->m_pd.Flags &= ~static_cast<DWORD>(PD_NOSELECTION);
    pInfo->m_pPD->m_pd.hInstance = AfxGetInstanceHandle();
    // The settings above must be in place by now, since this call shows the print dialog from
    // them. It returns FALSE when the user cancels, which ends the job before OnBeginPrinting.
    return CGXView::DoPreparePrinting(pInfo);
}

void CGXGridView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // Called once per job, before the pages; OnGridEndPrinting is its counterpart after the last
    // one.
    OnGridBeginPrinting(pDC, pInfo);
}

void CGXGridView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    // Replaces the framework's default, which would print a page by calling OnDraw.
    OnGridPrint(pDC, pInfo);
}

void CGXGridView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    OnGridEndPrinting(pDC, pInfo);
}

CScrollBar* CGXGridView::GetScrollBarCtrl(int nBar) const
{
    // A bar the core knows of wins; otherwise the view base looks for one, such as the shared bar
    // of a splitter.
    if (CScrollBar* bar = CGXGridCore::GetScrollBarCtrl(nBar))
        return bar;
    return CGXView::GetScrollBarCtrl(nBar);
}

BOOL CGXGridView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A command the core takes stops here and does not reach the ON_COMMAND entries of the map.
    return OnGridCommand(wParam, lParam) || CGXView::OnCommand(wParam, lParam);
}

BOOL CGXGridView::PreTranslateMessage(MSG* pMsg)
{
    // TRUE means the message is used up and will not be dispatched. The view is asked before its
    // parent frame, so the core can take a key before the frame's accelerators do.
    return OnGridPreTranslateMessage(pMsg) || CGXView::PreTranslateMessage(pMsg);
}

LRESULT CGXGridView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Plug-ins see every message first.
    LRESULT result = 0;
    // When a plug-in takes the message, its result is returned and no handler of the message map
    // runs.
    if (OnGridWndMsg(message, wParam, lParam, &result))
        return result;
    return CGXView::WindowProc(message, wParam, lParam);
}

void CGXGridView::ShowScrollBar(UINT nBar, BOOL bShow)
{
    // The qualification is needed: an unqualified call would reach this override again and recurse
    // without end.
    CWnd::ShowScrollBar(nBar, bShow);
}

void CGXGridView::OnDestroy()
{
    // A nonzero answer from the core keeps the framework's destroy handling from running.
    if (OnGridDestroy() == 0)
        CGXView::OnDestroy();
}

BOOL CGXGridView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (OnGridSetCursor(pWnd, nHitTest, message))
        return TRUE;
    return CGXView::OnSetCursor(pWnd, nHitTest, message);
}

void CGXGridView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The scroll, size and mouse button handlers share this pattern: a nonzero answer from the
    // core ends the handling, zero passes the unchanged arguments to the view base.
    if (!OnGridVScroll(nSBCode, nPos, pScrollBar))
        CGXView::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CGXGridView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (!OnGridHScroll(nSBCode, nPos, pScrollBar))
        CGXView::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CGXGridView::OnSize(UINT nType, int cx, int cy)
{
    if (!OnGridSize(nType, cx, cy))
        CGXView::OnSize(nType, cx, cy);
}

void CGXGridView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!OnGridMouseMove(nFlags, point))
        CGXView::OnMouseMove(nFlags, point);
}

void CGXGridView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!OnGridLButtonDown(nFlags, point))
        CGXView::OnLButtonDown(nFlags, point);
}

void CGXGridView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!OnGridLButtonUp(nFlags, point))
        CGXView::OnLButtonUp(nFlags, point);
}

BOOL CGXGridView::OnEraseBkgnd(CDC*)
{
    // The grid paints every pixel of its window; erasing first would only flicker.
    return TRUE;
}

HBRUSH CGXGridView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // There is no fallback here: the core's brush is the answer for every child control.
    return OnGridCtlColor(pDC, pWnd, nCtlColor);
}

void CGXGridView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The six key handlers share one core entry and differ only in the message number they pass,
    // by which the core tells a press from a release or a character.
    if (!ProcessKeyMessage(this, WM_KEYDOWN, nChar, nRepCnt, nFlags))
        CGXView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGXGridView::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    // Runs whenever the framework refreshes menus and toolbars, also in idle time, so the test is
    // made often.
    pCmdUI->Enable(CanCopy());
}

void CGXGridView::OnEditCopy()
{
    Copy();
}

void CGXGridView::OnEditPaste()
{
    Paste();
}

void CGXGridView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanPaste());
}

void CGXGridView::OnEditCut()
{
    Cut();
}

void CGXGridView::OnUpdateEditCut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanCut());
}

void CGXGridView::OnEditUndo()
{
    Undo();
}

void CGXGridView::OnUpdateEditUndoCmd(CCmdUI* pCmdUI)
{
    // The handler's name differs from the core's on purpose of the call: with the same name it
    // would hide the core's method and call itself.
    OnUpdateEditUndo(pCmdUI);
}

void CGXGridView::OnEditRedo()
{
    Redo();
}

void CGXGridView::OnUpdateEditRedoCmd(CCmdUI* pCmdUI)
{
    OnUpdateEditRedo(pCmdUI);
}

void CGXGridView::OnEditFind()
{
    // TRUE opens the dialog for finding, FALSE for replacing. What the user does in it comes back
    // later through OnFindReplaceMsg.
    ShowFindReplaceDialog(TRUE);
}

void CGXGridView::OnEditReplace()
{
    ShowFindReplaceDialog(FALSE);
}

void CGXGridView::OnEditRepeat()
{
    // The qualified call skips an override of RepeatLastFind in a derived view. The text reported
    // on failure comes from the find state held outside this view.
    if (!CGXGridCore::RepeatLastFind(TRUE))
        OnTextNotFound(GXGetFindReplaceState().strFind);
}

LRESULT CGXGridView::OnFindReplaceMsg(WPARAM, LPARAM lParam)
{
    // The message carries a pointer to the dialog's data in lParam; GetNotifier turns it into the
    // dialog object.
    OnFindReplace(CFindReplaceDialog::GetNotifier(lParam));
    return 0;
}

void CGXGridView::OnSetFocus(CWnd* pOldWnd)
{
    CGXView::OnSetFocus(pOldWnd);
    // The core comes after the framework's default handling, so what it does with the focus has
    // the last word.
    OnGridSetFocus(pOldWnd);
}

LRESULT CGXGridView::OnTabWndCanActivateMsg(WPARAM, LPARAM)
{
    return OnTabWndCanActivate();
}

LRESULT CGXGridView::OnTabWndActivateMsg(WPARAM wParam, LPARAM)
{
    OnTabWndActivate(static_cast<BOOL>(wParam));
    return 0;
}

LRESULT CGXGridView::OnTabWndCanDeactivateMsg(WPARAM wParam, LPARAM)
{
    // The answer is inverted: TRUE means the grid refuses to be left. A window that does not know
    // the message returns 0 and so counts as willing. OnTabWndCanActivateMsg passes its answer on
    // uninverted.
    return OnTabWndCanDeactivate(static_cast<BOOL>(wParam)) ? FALSE : TRUE;
}

LRESULT CGXGridView::OnTabWndNotifyMsg(WPARAM wParam, LPARAM lParam)
{
    OnTabWndNotify(wParam, lParam);
    return 0;
}

LRESULT CGXGridView::OnLockPaintMsg(WPARAM wParam, LPARAM)
{
    // The lock is a value, not a count: after two messages with 1, a single 0 unlocks. Unlocking
    // invalidates the whole window, so it is drawn afresh.
    m_nLockPaint = wParam;
    if (wParam == 0)
        CWnd::Invalidate(TRUE);
    return 0;
}

void CGXGridView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!ProcessKeyMessage(this, WM_CHAR, nChar, nRepCnt, nFlags))
        CGXView::OnChar(nChar, nRepCnt, nFlags);
}

void CGXGridView::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!ProcessKeyMessage(this, WM_SYSKEYDOWN, nChar, nRepCnt, nFlags))
        CGXView::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CGXGridView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!ProcessKeyMessage(this, WM_KEYUP, nChar, nRepCnt, nFlags))
        CGXView::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CGXGridView::OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!ProcessKeyMessage(this, WM_SYSKEYUP, nChar, nRepCnt, nFlags))
        CGXView::OnSysKeyUp(nChar, nRepCnt, nFlags);
}

void CGXGridView::OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!ProcessKeyMessage(this, WM_SYSCHAR, nChar, nRepCnt, nFlags))
        CGXView::OnSysChar(nChar, nRepCnt, nFlags);
}

void CGXGridView::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (!OnGridRButtonDown(nFlags, point))
        CGXView::OnRButtonDown(nFlags, point);
}

void CGXGridView::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (!OnGridRButtonUp(nFlags, point))
        CGXView::OnRButtonUp(nFlags, point);
}

void CGXGridView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (!OnGridLButtonDblClk(nFlags, point))
        CGXView::OnLButtonDblClk(nFlags, point);
}

void CGXGridView::OnRButtonDblClk(UINT nFlags, CPoint point)
{
    if (!OnGridRButtonDblClk(nFlags, point))
        CGXView::OnRButtonDblClk(nFlags, point);
}

void CGXGridView::OnMButtonDown(UINT nFlags, CPoint point)
{
    if (!OnGridMButtonDown(nFlags, point))
        CGXView::OnMButtonDown(nFlags, point);
}

void CGXGridView::OnMButtonUp(UINT nFlags, CPoint point)
{
    if (!OnGridMButtonUp(nFlags, point))
        CGXView::OnMButtonUp(nFlags, point);
}

void CGXGridView::OnMButtonDblClk(UINT nFlags, CPoint point)
{
    if (!OnGridMButtonDblClk(nFlags, point))
        CGXView::OnMButtonDblClk(nFlags, point);
}

void CGXGridView::OnCancelMode()
{
    // Both sides always run, since each may have a capture or a tracking operation of its own to
    // give up.
    OnGridCancelMode();
    CGXView::OnCancelMode();
}

void CGXGridView::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CGXView::OnShowWindow(bShow, nStatus);
    OnGridShowWindow(bShow, nStatus);
}

int CGXGridView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int result = 0;
    if (OnGridMouseActivate(pDesktopWnd, nHitTest, message, result))
        return result;
    // The framework's answer also makes the clicked view the active one of its frame. The button
    // handlers here do not set the focus themselves, so that step is left out when the core
    // answers.
    return CGXView::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void CGXGridView::OnPaint()
{
    // A grid whose core has no parameter object, styles or controls yet cannot draw; the
    // window procedure's barrier reports this once and validates the window.
    if (!IsInitialized())
        AfxThrowNotSupportedException();
    // Creates the paint DC, then calls OnPrepareDC and OnDraw, which lead back into the core.
    CGXView::OnPaint();
}

LRESULT CGXGridView::OnDestroyClipboardMsg(WPARAM, LPARAM)
{
    // Windows sends this to the clipboard owner when the clipboard is emptied, also when this
    // program empties it.
    OnGridDestroyClipboard();
    return 0;
}

void CGXGridView::OnSysColorChange()
{
    OnGridSysColorChange();
    CGXView::OnSysColorChange();
}

void CGXGridView::OnTimer(UINT_PTR nIDEvent)
{
    // The core gets every timer of the window, including those it did not start, and the framework
    // gets them as well.
    OnGridTimer(nIDEvent);
    CGXView::OnTimer(nIDEvent);
}

void CGXGridView::OnKillFocus(CWnd* pNewWnd)
{
    CGXView::OnKillFocus(pNewWnd);
    // Marks the time in which the core handles the loss of focus, for code called from within it.
    // It is cleared on an exception as well, or the view would stay marked after the handling had
    // ended.
    m_bLockKillFocus = TRUE;
    try {
        OnGridKillFocus(pNewWnd);
    } catch (...) {
        m_bLockKillFocus = FALSE;
        throw;
    }
    m_bLockKillFocus = FALSE;
}

void CGXGridView::OnSettingChange(UINT uFlags, LPCSTR lpszSection)
{
    // Only the section name reaches the core; the flags go to the framework alone.
    OnGridSettingChange(lpszSection);
    CGXView::OnSettingChange(uFlags, lpszSection);
}
