// The core's side of the host windows' messages (the view and window hosts ask these first):
// activation and focus, sizing, colours, commands and keys routed to the current cell's
// control, settings and colour changes, and the tab window's messages.

#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractGridUpdateHintImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXBrush.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXGridListener.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXSysColors.h"
#include "grid/engine/GXTabNameListener.h"
#include "platform/ui/framework/Brush.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/FindReplaceDialog.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/ScrollBar.h"
#include "platform/ui/framework/SplitterWnd.h"
#include "platform/ui/framework/ToolTipCtrl.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/WinDialog.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>

namespace {

// The last keyboard message a typeahead flush removes (WM_KEYFIRST is the first).
constexpr UINT kLastKeyMessage = 0x109;

// The direction codes of MoveCurrentCellOrSelection for the tab window's codes 0 to 3: the
// first row, up, down, the last row.
constexpr GXDirection kTabNotifyDirections[4] = {kGXFirstRow, kGXUp, kGXDown, kGXLastRow};

// The tab window's notification that jumps to a row (counted from the first data row).
constexpr WPARAM kTabNotifyGotoRow = 4;

BOOL IsWindowOrChild(const CWnd* pWindow, HWND hWnd)
{
    return hWnd != nullptr && pWindow != nullptr && pWindow->GetSafeHwnd() != nullptr &&
           (hWnd == pWindow->GetSafeHwnd() || ::IsChild(pWindow->GetSafeHwnd(), hWnd));
}

} // namespace

CGXGridCore::FindReplaceState& CGXGridCore::GetFindReplaceState()
{
    static FindReplaceState state;
    return state;
}

CScrollBar* CGXGridCore::GetScrollBarCtrl(int nBar) const
{
    if (m_pGridWnd == nullptr || m_pGridWnd->GetSafeHwnd() == nullptr)
        return nullptr;
    const DWORD ownBar = nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (m_pGridWnd->GetStyle() & ownBar)
        return nullptr;
    CWnd* parent = m_pAppData->FindRegisteredParent(m_pGridWnd);
    if (parent == nullptr)
        return nullptr;
    CWnd* bar = parent->GetDlgItem(nBar == SB_VERT ? AFX_IDW_VSCROLL_FIRST
                                                     : AFX_IDW_HSCROLL_FIRST);
    return DYNAMIC_DOWNCAST(CScrollBar, bar);
}

// --- activation and focus

BOOL CGXGridCore::OnActivateGrid(BOOL bActivate)
{
    const BOOL hasWindow = m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr;
    // Mouse tracking never survives a change of activation.
    if (hasWindow)
        m_pGridWnd->SendMessage(WM_CANCELMODE);
    if (bActivate)
        GetFindReplaceState().pLastActivatedGrid = this;
    else if (m_bNoDeactivate)
        return FALSE;

    m_bActiveFrame = bActivate;
    if (m_bNoDeactivate || m_bLockActivateGrid || !IsInitialized() || m_pParam == nullptr)
        return FALSE;
    if (!bActivate && hasWindow)
        m_pGridWnd->SendMessage(WM_CANCELMODE);

    BOOL result = TRUE;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col) && !IsGridPopupActive()) {
        CGXControl* control = GetCellControl(row, col);
        if (bActivate) {
            if (m_pParam->m_wActivateCell & kGXActivateInit)
                control->SetActive(TRUE);
            control->Refresh();
            ComputeTextMetrics(m_dxWidth, m_dyHeight);
            RecalcScrollBars(FALSE);
        } else if (!control->IsActive()) {
            RedrawRowCol(row, col);
        } else if (ValidateCurrentCell(FALSE, row, col, row, col)) {
            const BOOL modified = control->GetModify();
            const BOOL stored = modified ? control->Store() : FALSE;
            if ((!modified || stored) && control->OnValidate()) {
                control->SetActive(FALSE);
                control->SetModify(FALSE);
                control->Refresh();
            }
            if (stored) {
                Recalc(FALSE);
                RefreshUpdatedCells(FALSE, nullptr, TRUE);
            }
        } else {
            result = FALSE;
        }
    } else if (bActivate) {
        ComputeTextMetrics(m_dxWidth, m_dyHeight);
        RecalcScrollBars(FALSE);
    }

    m_sizeLastClient = CSize(0, 0);
    if (result && bActivate)
        NotifyGridListeners();
    return result;
}

void CGXGridCore::OnGridSetFocus(CWnd* pOldWnd)
{
    if (m_bLockKillFocus)
        return;
    const HWND old = pOldWnd != nullptr ? pOldWnd->GetSafeHwnd() : nullptr;
    // The focus coming back from the grid's own editor is no new activation.
    if (old == nullptr || !::IsChild(m_pGridWnd->GetSafeHwnd(), old))
        OnActivateGrid(TRUE);
    m_hWndLastFocus = old;
    if (m_bRefreshOnSetFocus) {
        if (CGXControl* control = GetCurrentCellControl())
            control->Refresh();
        m_bRefreshOnSetFocus = FALSE;
    }
}

void CGXGridCore::OnGridKillFocus(CWnd* pNewWnd)
{
    m_bFocusLost = TRUE;
    if (m_bLockKillFocus)
        return;
    if (pNewWnd != nullptr && IsWindowOrChild(m_pGridWnd, pNewWnd->GetSafeHwnd()))
        return;
    OnActivateGrid(FALSE);
}

// --- sizing

namespace {

// The end of the last column (row) that fits whole between the grid rectangle's start and
// limit, counted through the display positions; the start when none fits.
int LastWholeColEdge(CGXGridCore* grid, int nLimit)
{
    CRect rect;
    grid->GetGridRect(&rect);
    const ROWCOL count = grid->GetColCount();
    int x = rect.left;
    for (ROWCOL index = 0;; ++index) {
        const ROWCOL col = grid->GetColFromIndex(index);
        if (col > count)
            break;
        const int width = grid->GetColWidth(col);
        if (x + width > nLimit)
            break;
        x += width;
    }
    return x;
}

int LastWholeRowEdge(CGXGridCore* grid, int nLimit)
{
    CRect rect;
    grid->GetGridRect(&rect);
    const ROWCOL count = grid->GetRowCount();
    int y = rect.top;
    for (ROWCOL index = 0;; ++index) {
        const ROWCOL row = grid->GetRowFromIndex(index);
        if (row > count)
            break;
        const int height = grid->GetRowHeight(row);
        if (y + height > nLimit)
            break;
        y += height;
    }
    return y;
}

} // namespace

BOOL CGXGridCore::OnGridSize(UINT nType, int cx, int cy)
{
    if (m_pGridWnd == nullptr || m_pGridWnd->GetSafeHwnd() == nullptr)
        return FALSE;
    m_nLastVisibleRow = kNotComputed;
    m_nLastVisibleCol = kNotComputed;
    CFrameWnd* frame = m_pGridWnd->GetParentFrame();
    const BOOL zoomed = frame != nullptr && frame->IsZoomed();
    if (nType == SIZE_MAXIMIZED)
        RecalcScrollBars();
    if (nType != SIZE_RESTORED) {
        m_bParentZoomed = zoomed;
        return FALSE;
    }
    if (m_nLockPaint != 0 && zoomed == m_bParentZoomed) {
        // The tab window repaints its sheets itself once it lifts the lock.
        m_pGridWnd->ValidateRect(nullptr);
        return TRUE;
    }

    if (auto* splitter = dynamic_cast<CSplitterWnd*>(m_pSplitterWnd)) {
        int paneRow = 0;
        int paneCol = 0;
        if (splitter->IsChildPane(m_pGridWnd, &paneRow, &paneCol)) {
            m_bFirstRowPane = paneRow == 0;
            m_bFirstColPane = paneCol == 0;
        }
    }

    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    CRect window;
    m_pGridWnd->GetWindowRect(&window);
    const BOOL partial = m_pParam != nullptr && m_pParam->m_bSmartResize && !m_bGridRect &&
                         frame != nullptr && m_sizeLastClient != CSize(0, 0) &&
                         window.TopLeft() == m_rectLastWindow.TopLeft() && !m_bLockScrollBars;
    if (partial && zoomed == m_bParentZoomed) {
        // The platform invalidated the whole window; only what the old size did not show
        // whole needs painting. The remembered size leaves room for a scroll bar that may
        // have come or gone, so the column or row under it is repainted too.
        const CSize old = m_sizeLastClient;
        const CSize now(cx - barWidth, cy - barHeight);
        m_pGridWnd->ValidateRect(nullptr);
        const CRect right(LastWholeColEdge(this, old.cx), 0, cx,
                          std::min(old.cy + barHeight, cy));
        const CRect bottom(0, LastWholeRowEdge(this, old.cy), cx, cy);
        if (now.cx != old.cx && !right.IsRectEmpty())
            m_pGridWnd->InvalidateRect(&right, TRUE);
        if (now.cy != old.cy && !bottom.IsRectEmpty())
            m_pGridWnd->InvalidateRect(&bottom, TRUE);
        m_pGridWnd->UpdateWindow();
    } else if (partial) {
        m_pGridWnd->Invalidate(TRUE);
        m_pGridWnd->UpdateWindow();
    }

    if (IsInitialized() && !m_bLockScrollBars) {
        // Tool tips are never enabled in this program, so no tool rectangles follow the size.
        ComputeTextMetrics(m_dxWidth, m_dyHeight);
        if (partial)
            m_pGridWnd->UpdateWindow();
        RecalcScrollBars(FALSE);
    }

    if (m_pGridWnd->IsWindowVisible()) {
        m_sizeLastClient = CSize(cx - barWidth, cy - barHeight);
        m_rectLastWindow = window;
    } else {
        m_sizeLastClient = CSize(0, 0);
    }
    m_bParentZoomed = zoomed;
    return TRUE;
}

BOOL CGXGridCore::OnGridShowWindow(BOOL bShow, UINT)
{
    if (!bShow) {
        m_nLastVisibleRow = kNotComputed;
        m_nLastVisibleCol = kNotComputed;
        m_sizeLastClient = CSize(0, 0);
    }
    return TRUE;
}

// --- colours, commands and keys for the current cell's control

HBRUSH CGXGridCore::OnGridCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetCurrentCell(row, col))
        return nullptr;
    const CGXStyle& style = GetComposedStyle(row, col);
    CGXControl* control = GetRegisteredControl(style.GetControl());
    if (control != nullptr && control->OnGridCtlColor(pDC, pWnd, nCtlColor))
        return nullptr;
    const CGXBrush& interior = style.GetInterior();
    pDC->SetTextColor(style.GetTextColorValue());
    // A solid interior shows its foreground colour; a pattern shows on its background colour.
    pDC->SetBkColor(interior.GetStyle() == BS_PATTERN ? interior.GetBkColor()
                                                      : interior.GetColor());
    CBrush* brush = LookupBrush(interior);
    return brush != nullptr ? static_cast<HBRUSH>(*brush) : nullptr;
}

BOOL CGXGridCore::OnGridCommand(WPARAM wParam, LPARAM lParam)
{
    // Edit and list controls in a cell send their notifications to the grid window.
    CGXControl* control = GetCurrentCellControl();
    return control != nullptr && control->OnCommand(wParam, lParam);
}

BOOL CGXGridCore::OnGridPreTranslateMessage(MSG* pMsg)
{
    if (!IsInitialized() || m_pGridWnd == nullptr || !m_pGridWnd->IsWindowVisible())
        return FALSE;
    if (m_nTooltipEnabled != 0 && m_pTooltipProxy != nullptr &&
        m_pTooltipProxy->GetSafeHwnd() != nullptr)
        m_pTooltipProxy->RelayEvent(pMsg);
    CGXControl* control = GetCurrentCellControl();
    return control != nullptr && control->PreTranslateMessage(pMsg);
}

UINT CGXGridCore::OnGridGetDlgCode(UINT nDefaultCode)
{
    return nDefaultCode | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

// --- settings and colours

void CGXGridCore::OnGridSettingChange(LPCTSTR lpszSection)
{
    GXGetDateOrder(TRUE);
    GXGetTimeSeparator(TRUE);
    // A cell shown with the old separators would keep them until it is entered again.
    if (m_pAppData->m_bUseLocaleSeparators && !IsCurrentCellActive())
        TransferCurrentCell(FALSE);
    m_pAppData->ReadLocaleSeparators();
    for (POSITION pos = m_mapControls.GetStartPosition(); pos != nullptr;) {
        WORD id = 0;
        CGXControl* control = nullptr;
        m_mapControls.GetNextAssoc(pos, id, control);
        control->OnGridWinIniChange(lpszSection);
    }
    if (m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr)
        m_pGridWnd->Invalidate(TRUE);
}

void CGXGridCore::OnGridSysColorChange()
{
    GXGetSysColors()->UpdateSysColors();
    for (POSITION pos = m_mapControls.GetStartPosition(); pos != nullptr;) {
        WORD id = 0;
        CGXControl* control = nullptr;
        m_mapControls.GetNextAssoc(pos, id, control);
        control->OnGridSysColorChange();
    }
}

void CGXGridCore::OnGridDestroyClipboard()
{
    // A paste would otherwise move the marked cells instead of taking what the clipboard
    // holds now.
    if (m_pParam == nullptr ||
        (m_pParam->m_anClipboardState[1] == 0 && m_pParam->m_anClipboardState[3] == 0))
        return;
    m_pParam->m_anClipboardState[1] = 0;
    m_pParam->m_anClipboardState[3] = 0;
    Redraw(kGXUpdateNow, TRUE);
}

// --- lifetime

int CGXGridCore::OnGridDestroy()
{
    FindReplaceState& find = GetFindReplaceState();
    if (find.pDialog != nullptr && find.pDialogOwner != nullptr &&
        find.pDialogOwner == m_pGridWnd) {
        CFindReplaceDialog* dialog = find.pDialog;
        find.pDialog = nullptr;
        find.pDialogOwner = nullptr;
        if (dialog->GetSafeHwnd() != nullptr)
            dialog->SendMessage(WM_CLOSE);
    }
    return 0;
}

void CGXGridCore::NotifyGridListeners()
{
    for (CObject* object : {m_pAppData->m_pCurrentCellListener,
                            m_pAppData->m_pActivateGridListener}) {
        if (auto* listener = dynamic_cast<CGXGridListener*>(object))
            listener->OnGridNotify(this);
    }
}

// --- the tab window's messages

BOOL CGXGridCore::OnTabWndCanActivate()
{
    return m_pParam == nullptr || m_pParam->m_bAllowTabActivation;
}

void CGXGridCore::OnTabWndActivate(BOOL bActivate)
{
    if (m_pParam == nullptr)
        return;
    if (CGXTabNameListener* names = m_pAppData->m_pTabNameListener) {
        names->SetSheetName(m_pGridWnd, m_pParam->m_sSheetName, FALSE);
        CString name;
        names->GetSheetName(name, m_pGridWnd, bActivate);
        m_pParam->m_sSheetName = name;
    }
    if (m_pUpdateHintImp != nullptr && m_bHintsEnabled)
        m_pUpdateHintImp->HintTabWndActivate(this);
}

BOOL CGXGridCore::OnTabWndCanDeactivate(BOOL bFlag)
{
    if (bFlag)
        return TRUE;
    CGXControl* control = GetCurrentCellControl();
    if (control == nullptr || !control->IsActive())
        return TRUE;

    // The focus may move while the cell is checked (a message box); that must not deactivate
    // the grid behind the tab window's back.
    m_bNoDeactivate = TRUE;
    const HWND focus = ::GetFocus();
    const HWND typing = IsWindowOrChild(m_pGridWnd, focus) ? focus : nullptr;
    if (typing != nullptr) {
        // Keys typed ahead belong to the sheet being left, not to the next one.
        MSG msg;
        while (::PeekMessage(&msg, typing, WM_KEYFIRST, kLastKeyMessage, PM_REMOVE)) {
        }
    }
    BOOL valid = FALSE;
    try {
        valid = control->Validate();
    } catch (...) {
        m_bNoDeactivate = FALSE;
        throw;
    }
    if (!valid) {
        if (m_sWarningText.IsEmpty() && focus != nullptr && ::IsWindow(focus) &&
            ::IsWindowVisible(focus)) {
            ::SetFocus(focus);
            if (IsWindowOrChild(m_pGridWnd, focus))
                m_bActiveFrame = TRUE;
        }
        DisplayWarningText();
        m_bRefreshOnSetFocus = TRUE;
    }
    m_bNoDeactivate = FALSE;
    return valid;
}

void CGXGridCore::OnTabWndNotify(WPARAM nCode, LPARAM lValue)
{
    if (nCode < std::size(kTabNotifyDirections)) {
        MoveCurrentCellOrSelection(kTabNotifyDirections[nCode], 1);
        return;
    }
    if (nCode != kTabNotifyGotoRow)
        return;
    const ROWCOL rows = GetRowCount();
    const ROWCOL cols = GetColCount();
    const ROWCOL first = GetHeaderRows() + static_cast<ROWCOL>(lValue);
    CGXRange range;
    range.SetWholeRows(first, rows);
    PreloadCells(range);
    SetCurrentCell(std::min(first, rows), std::min(GetHeaderCols() + 1, cols), kGXCCDefault);
    if (m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr)
        m_pGridWnd->SetFocus();
}
