// The current cell: which cell it is, entering and leaving it, saving its edit, and the
// presses the mouse tracking hands to it.

#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractGridMarkEditHeaderImp.h"
#include "grid/engine/GXAbstractGridUpdateHintImp.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

namespace {

// Keys typed ahead for a cell that is being left, or while a warning is up, must not reach the
// next cell: every pending key message of the window is dropped.
void RemoveTypeahead(HWND hWnd)
{
    MSG msg;
    while (::PeekMessage(&msg, hWnd, WM_KEYDOWN, 0x109, PM_REMOVE)) {
    }
}

// The focus goes back to a window that still exists; TRUE when it is the grid window or lies
// inside it.
BOOL GiveFocusBack(HWND hWnd, const CWnd* pGridWnd)
{
    if (hWnd == nullptr || !::IsWindow(hWnd))
        return FALSE;
    ::SetFocus(hWnd);
    const HWND grid = pGridWnd != nullptr ? pGridWnd->GetSafeHwnd() : nullptr;
    return grid != nullptr && (hWnd == grid || ::IsChild(grid, hWnd));
}

} // namespace

void CGXGridCore::SetWarningText(LPCTSTR pszWarning)
{
    m_sWarningText = pszWarning != nullptr ? pszWarning : "";
}

BOOL CGXGridCore::GetCurrentCell(ROWCOL& nRow, ROWCOL& nCol, BOOL bIgnorePrint)
{
    nRow = m_nCurrentRow;
    nCol = m_nCurrentCol;
    // The counts may have shrunk below the cell since it became current.
    if (m_bCurrentCellValid && (nRow > GetRowCount() || nCol > GetColCount()))
        m_bCurrentCellValid = FALSE;
    return m_bCurrentCellValid && (!m_bPrint || bIgnorePrint);
}

void CGXGridCore::StoreCurrentCell(BOOL bValid, ROWCOL nRow, ROWCOL nCol)
{
    m_bCurrentCellValid = FALSE;
    if (!bValid)
        return;
    m_pCurrentCellControl = GetCellControl(nRow, nCol);
    m_bCurrentCellValid = TRUE;
    // While the current cell reads (0, 0) the cell's style goes to the per-cell cache.
    m_nCurrentRow = m_nCurrentCol = 0;
    if (m_pStyleEdit != nullptr)
        m_pStyleEdit->Free();
    GetComposedStyle(nRow, nCol);
    m_nCurrentRow = nRow;
    m_nCurrentCol = nCol;
    if (m_pParam != nullptr) {
        m_pParam->m_nCurrentRow = nRow;
        m_pParam->m_nCurrentCol = nCol;
    }
}

void CGXGridCore::TransferCurrentCell(BOOL bStore)
{
    // Not GetCurrentCell: a cell whose row just went must still let its edit go.
    if (!m_bCurrentCellValid)
        return;
    const ROWCOL row = m_nCurrentRow;
    const ROWCOL col = m_nCurrentCol;
    CGXControl* control = m_pCurrentCellControl != nullptr ? m_pCurrentCellControl
                                                           : GetCellControl(row, col);
    if (bStore && ValidateCurrentCell(FALSE, row, col, row, col) && control->GetModify())
        control->Store();
    control->Reset();
}

void CGXGridCore::RefreshCurrentCellControl()
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col))
        GetCellControl(row, col)->Hide();
}

BOOL CGXGridCore::ValidateCurrentCell(BOOL bEnter, ROWCOL nRow, ROWCOL nCol, ROWCOL nOldRow,
                                      ROWCOL nOldCol)
{
    if (!bEnter) {
        CGXControl* control = GetCellControl(nOldRow, nOldCol);
        SetWarningText(nullptr);
        return !control->GetModify() || control->Validate();
    }
    if (nRow > GetRowCount() || nCol > GetColCount())
        return FALSE;
    const CGXStyle& style = GetComposedStyle(nRow, nCol);
    return !style.GetIncludeEnabled() || style.GetEnabled();
}

void CGXGridCore::NotifyCurrentCellChanged(ROWCOL nRow, ROWCOL nCol)
{
    NotifyGridListeners();
    if (nRow != m_nLastNotifiedRow || nCol != m_nLastNotifiedCol)
        OnCurrentCellChanged(nRow, nCol);
    m_nLastNotifiedRow = nRow;
    m_nLastNotifiedCol = nCol;
}

CGXControl* CGXGridCore::GetCurrentCellControl()
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    return GetCurrentCell(row, col) ? GetCellControl(row, col) : nullptr;
}

BOOL CGXGridCore::IsCurrentCell(ROWCOL nRow, ROWCOL nCol, BOOL bIgnorePrint)
{
    constexpr ROWCOL kAny = static_cast<ROWCOL>(-1);
    // Asked for every cell stored or composed: the counts are read only for the current cell.
    return m_bCurrentCellValid && (!m_bPrint || bIgnorePrint) &&
           (nRow == kAny || nRow == m_nCurrentRow) && (nCol == kAny || nCol == m_nCurrentCol) &&
           m_nCurrentRow <= GetRowCount() && m_nCurrentCol <= GetColCount();
}

void CGXGridCore::MarkEditHeader(ROWCOL nRow, ROWCOL nCol, int nWhich, UINT flags)
{
    if (m_pMarkEditHeaderImp != nullptr)
        m_pMarkEditHeaderImp->MarkEditHeader(this, nRow, nCol, nWhich, flags);
}

BOOL CGXGridCore::IsCurrentCellActive()
{
    CGXControl* control = GetCurrentCellControl();
    return !m_bPrint && control != nullptr && control->IsActive();
}

BOOL CGXGridCore::SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags)
{
    CGXRange preload(nRow, nCol);
    PreloadCells(preload);
    CGXRange covered;
    if (GetCoveredRange(nRow, nCol, covered) != nullptr) {
        nRow = covered.top;
        nCol = covered.left;
    }

    ROWCOL oldRow = 0;
    ROWCOL oldCol = 0;
    const BOOL hadOld = GetCurrentCell(oldRow, oldCol, FALSE);
    CGXControl* oldControl = hadOld ? GetCellControl(oldRow, oldCol) : nullptr;
    const BOOL changed = !hadOld || oldRow != nRow || oldCol != nCol;
    // Which headers change their mark: 1 only the column's (the row stays), 2 only the row's,
    // 0 both, -1 none (the cell stays).
    int markMode = 0;
    if (!changed)
        markMode = -1;
    else if (oldControl == nullptr || oldRow <= GetHeaderRows() || oldCol <= GetHeaderCols() ||
             nRow == 0 || nCol == 0)
        markMode = 0;
    else if (oldRow == nRow)
        markMode = 1;
    else if (oldCol == nCol)
        markMode = 2;

    CWnd* gridWnd = m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr ? m_pGridWnd
                                                                                   : nullptr;
    const BOOL updateNow = (flags & (kGXUpdateNow | kGXUpdateScroll)) != 0;
    BOOL result = TRUE;

    if (oldControl != nullptr) {
        CGXControl* control = oldControl;
        CString typed;
        if (control->IsInit())
            control->GetCurrentText(typed);
        const BOOL modified = control->GetModify();
        const BOOL wasActive = control->IsActive();

        m_bNoDeactivate = TRUE;
        m_bFocusLost = FALSE;
        const HWND focus = ::GetFocus();
        if (wasActive && focus != nullptr && gridWnd != nullptr &&
            ::IsChild(gridWnd->GetSafeHwnd(), focus))
            RemoveTypeahead(focus);
        // A refused value keeps the user typing where he was, unless the warning box will
        // give the focus back itself.
        auto refocusAndWarn = [&] {
            if (m_sWarningText.IsEmpty() && control->IsActive() && focus != nullptr &&
                ::IsWindow(focus) && ::IsWindowVisible(focus) &&
                GiveFocusBack(focus, gridWnd))
                m_bActiveFrame = TRUE;
            DisplayWarningText();
        };
        // The grid redraws a cell whose store changed it; else the control repaints it.
        BOOL storeResult = FALSE;
        auto redrawOld = [&] {
            if (storeResult)
                RedrawCellRange(oldRow, oldCol, oldRow, oldCol, flags, TRUE);
            else
                control->Refresh();
        };

        if (!ValidateCurrentCell(FALSE, nRow, nCol, oldRow, oldCol)) {
            refocusAndWarn();
            control->Refresh();
            result = FALSE;
        } else {
            ResetFormulaState();
            BOOL goOn = TRUE;
            if (modified) {
                storeResult = control->Store();
                goOn = (storeResult & 1) != 0;
            }
            if (goOn && control->IsInit()) {
                goOn = control->OnValidate();
                if (modified) {
                    Recalc(FALSE);
                    RefreshUpdatedCells(FALSE, nullptr, TRUE);
                }
            }
            if (m_sWarningText.IsEmpty()) {
                CString message;
                if (GetFormulaErrorText(message))
                    SetWarningText(message);
                ResetFormulaState();
            }
            if (m_bFocusLost)
                m_bWarningShown = TRUE;

            if (!goOn) {
                refocusAndWarn();
                // Back into the old cell with the text as typed.
                StoreCurrentCell(TRUE, oldRow, oldCol);
                control->Hide();
                if (!control->IsInit())
                    control->Init(oldRow, oldCol);
                control->SetActive(TRUE);
                control->SetModify(TRUE);
                control->SetCurrentText(typed);
                redrawOld();
                result = FALSE;
            } else {
                m_bCurrentCellValid = FALSE;
                if (control->IsInit())
                    control->Hide();
                control->SetActive(FALSE);
                const BOOL left = control->OnLeftCell(nRow, nCol);
                const BOOL keepStyle = m_bKeepCurrentCellStyle;
                DisplayWarningText();
                if (left) {
                    // The old cell's style and control must outlive its redraw.
                    m_bKeepCurrentCellStyle = TRUE;
                    if (markMode != -1)
                        MarkEditHeader(oldRow, oldCol, markMode, flags);
                    redrawOld();
                }
                control->Reset();
                if (updateNow && gridWnd != nullptr)
                    gridWnd->UpdateWindow();
                m_bKeepCurrentCellStyle = keepStyle;
            }
        }
        m_bNoDeactivate = FALSE;
    }

    if (result) {
        if (nRow > GetRowCount() || nCol > GetColCount()) {
            result = FALSE;    // the old cell was left: there is no current cell now
        } else if (!changed && oldControl != nullptr && oldControl->IsActive()) {
            if (!MakeCellVisible(nRow, nCol, flags))
                oldControl->Refresh();
        } else if (changed && !ValidateCurrentCell(TRUE, nRow, nCol, oldRow, oldCol)) {
            if (hadOld && ValidateCurrentCell(TRUE, oldRow, oldCol, 0, 0)) {
                StoreCurrentCell(TRUE, oldRow, oldCol);
                MarkEditHeader(oldRow, oldCol, 0, 2);
                CGXControl* control = GetCellControl(oldRow, oldCol);
                control->Init(oldRow, oldCol);
                control->Refresh();
            }
            result = FALSE;
            markMode = -1;    // nothing entered: no header changes
        } else {
            EnterCurrentCell(nRow, nCol, flags, changed);
        }
        if (result || nRow > GetRowCount() || nCol > GetColCount()) {
            if (updateNow && gridWnd != nullptr)
                gridWnd->UpdateWindow();
            if (markMode != -1)
                MarkEditHeader(nRow, nCol, markMode, flags);
        }
    }

    // Other views of the same data follow the current cell.
    if (m_pParam != nullptr && m_pParam->m_bSyncCurrentCell && !(flags & kGXCCNoHint))
        if (CGXAbstractGridUpdateHintImp* hint = HintSender(TRUE))
            hint->HintSetCurrentCell(this, nRow, nCol,
                                     (flags & ~kGXCCMakeVisible) | kGXCCKeepFocus | kGXCCNoHint |
                                         kGXCCKeepSelection);

    if (result && m_pParam != nullptr && m_pParam->m_bSelectionFollowsCurrentCell &&
        !(flags & kGXCCKeepSelection) && !FindCellInRangeList(nRow, nCol, m_pParam->m_SelRects)) {
        SelectRange(nullptr, 0, 0, 0, 0);
        if (nRow > GetHeaderRows() && nCol > GetHeaderCols()) {
            CGXRange cell(nRow, nCol);
            if (GetCoveredRange(nRow, nCol, covered) != nullptr)
                cell = covered;
            SetSelection(cell, TRUE, TRUE);
        }
    }
    return result;
}

void CGXGridCore::EnterCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags, BOOL bChanged)
{
    CGXControl* control = GetCellControl(nRow, nCol);
    if (m_pParam != nullptr && m_pParam->m_bLockUpdate) {
        StoreCurrentCell(TRUE, nRow, nCol);
        control->Init(nRow, nCol);
        return;
    }
    const BOOL selected =
        m_pParam != nullptr && FindCellInRangeList(nRow, nCol, m_pParam->m_SelRects);
    CWnd* gridWnd = m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr ? m_pGridWnd
                                                                                   : nullptr;
    if (!(flags & kGXCCKeepFocus) && gridWnd != nullptr && gridWnd->IsWindowVisible()) {
        // The grid moved the focus itself: its own focus handlers let this change pass.
        const BOOL guard = m_bLockKillFocus;
        m_bLockKillFocus = TRUE;
        gridWnd->SetFocus();
        m_bLockKillFocus = guard;
    }
    StoreCurrentCell(TRUE, nRow, nCol);
    control->Init(nRow, nCol);
    if (flags & kGXCCActivate)
        control->SetActive(TRUE);

    const WORD frameMode = m_pParam != nullptr ? m_pParam->m_wHideCurrentCell : kGXFrameWhileActive;
    const WORD activateMode =
        m_pParam != nullptr ? m_pParam->m_wActivateCell : kGXActivateClickText;
    if (frameMode != kGXFrameNever) {
        // Normally only the frame (and the inversion of a selected cell) is drawn, not the cell.
        if (!control->m_bRefreshOnSetCurrentCell && !m_bRefreshOnSetCurrentCell &&
            !control->IsActive() && bChanged && activateMode != kGXActivateInit &&
            gridWnd != nullptr) {
            CClientDC dc(gridWnd);
            CRect gridRect;
            GetGridRect(&gridRect);
            dc.IntersectClipRect(&gridRect);
            OnPrepareDC(&dc, nullptr);
            if (selected) {
                m_bInvertCurrentCellOnce = TRUE;
                DrawInvertCell(&dc, nRow, nCol, CalcRectFromRange(nRow, nCol, nRow, nCol));
            }
            const CRect cell = CalcCellRectNoSpan(nRow, nCol);
            if (!cell.IsRectEmpty()) {
                CRect frame;
                SubtractBorders(frame, cell, GetComposedStyle(nRow, nCol));
                control->DrawCellFrame(&dc, frame);
            }
        } else {
            control->Refresh();
        }
    }
    if (flags & kGXCCMakeVisible)
        MakeCellVisible(nRow, nCol, flags);
}

BOOL CGXGridCore::SaveCurrentCell(BOOL bStore, UINT flags, BOOL bHint)
{
    BOOL result = TRUE;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col)) {
        CGXControl* control = GetCellControl(row, col);
        auto dropCached = [this] {
            if (m_pStyleEdit != nullptr)
                m_pStyleEdit->Free();
            m_pCurrentCellControl = nullptr;
        };
        if (bStore) {
            // Leaving the cell and entering it again stores the edit.
            if (control->IsActive())
                result = SetCurrentCell(row, col, flags);
            if (!m_bKeepCurrentCellStyle)
                dropCached();
        } else {
            dropCached();
            if (control->IsActive())
                result = control->OnCancelEditing();
            control->Init(row, col);
            control->Refresh();
            control->OnEndEditing();
        }
    }
    if (CGXAbstractGridUpdateHintImp* hint = HintSender(bHint))
        result = hint->HintSaveCurrentCell(this, bStore, flags) && result;
    return result;
}

void CGXGridCore::DisplayWarningText()
{
    if (m_sWarningText.IsEmpty())
        return;
    // Deliberate: the flag is restored, not cleared, so a box shown while a cell is left
    // keeps the grid's activation locked until the leave step ends.
    const BOOL noDeactivate = m_bNoDeactivate;
    m_bNoDeactivate = TRUE;
    const HWND focus = ::GetFocus();
    if (focus != nullptr && ::IsWindow(focus))
        RemoveTypeahead(focus);
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col))
        MakeCellVisible(row, col, kGXUpdateNow);
    AfxMessageBox(m_sWarningText, 0);
    m_bWarningShown = TRUE;
    if (GiveFocusBack(focus, m_pGridWnd))
        m_bActiveFrame = TRUE;
    m_bNoDeactivate = noDeactivate;
    m_sWarningText.Empty();
}

namespace {

// What differs between the three buttons' hits: the control's press and release and the
// grid's click hook.
struct ButtonOps
{
    BOOL (CGXControl::*down)(UINT, CPoint, UINT);
    BOOL (CGXControl::*up)(UINT, CPoint, UINT);
    BOOL (CGXGridCore::*click)(ROWCOL, ROWCOL, UINT, CPoint);
};

} // namespace

BOOL CGXGridCore::OnButtonHit(int nButton, ROWCOL nRow, ROWCOL nCol, ROWCOL nPointerRow,
                              ROWCOL nPointerCol, CPoint point, UINT nFlags, WORD nHitState)
{
    static const ButtonOps kOps[3] = {
        {&CGXControl::LButtonDown, &CGXControl::LButtonUp, &CGXGridCore::OnCellLClick},
        {&CGXControl::MButtonDown, &CGXControl::MButtonUp, &CGXGridCore::OnCellMClick},
        {&CGXControl::RButtonDown, &CGXControl::RButtonUp, &CGXGridCore::OnCellRClick},
    };
    const ButtonOps& ops = kOps[nButton];
    CGXRange covered;
    if (GetCoveredRange(nRow, nCol, covered) != nullptr) {
        nRow = covered.top;
        nCol = covered.left;
    }
    m_bHitOverPressedCell = (nHitState & 0x40) != 0;
    // The pressed cell's control, while it is bound to the current cell.
    auto boundControl = [&]() -> CGXControl* {
        if (!IsCurrentCell(nRow, nCol, FALSE))
            return nullptr;
        CGXControl* control = GetCellControl(nRow, nCol);
        return control != nullptr && control->IsInit() ? control : nullptr;
    };

    if (nHitState & 0x04) {
        // The left button moves a cell whose control is editing only when the selection
        // follows the current cell; Ctrl then keeps the selection.
        const BOOL follows = m_pParam != nullptr && m_pParam->m_bSelectionFollowsCurrentCell;
        if (!(nHitState & 0x100) || (nButton == 0 && follows)) {
            m_bWarningShown = FALSE;
            const UINT setFlags = nButton == 0 && (m_nTrackingFlags & 0x80)
                                      ? kGXUpdateScroll | kGXCCKeepSelection
                                      : kGXUpdateScroll;
            SetCurrentCell(nRow, nCol, setFlags);
            if (m_bWarningShown || nRow > GetRowCount() || nCol > GetColCount())
                return FALSE;
        }
        if (CGXControl* control = boundControl())
            (control->*ops.down)(nFlags, point, nHitState);
        m_bHitMoved = FALSE;
    } else if (nHitState & 0x08) {
        if (CGXControl* control = boundControl())
            control->MouseMove(nFlags, point, nHitState);
        if (nRow != nPointerRow || nCol != nPointerCol)
            m_bHitMoved = TRUE;
    } else if (nHitState & 0x10) {
        if (CGXControl* control = boundControl())
            (control->*ops.up)(nFlags, point, nHitState);
        else
            (this->*ops.click)(nRow, nCol, nFlags, point);
        if (!m_bHitMoved && IsCurrentCell(nRow, nCol, FALSE)) {
            if (MakeCellVisible(nRow, nCol, kGXUpdateNow))
                GetCellControl(nRow, nCol)->Refresh();
        } else if (m_pParam != nullptr && m_pParam->TestCurrentCellSelectFlags(kGXListMode)) {
            // A drag with current-cell selection ends where the button was released.
            if (!SetCurrentCell(nPointerRow, nPointerCol, kGXUpdateScroll))
                return FALSE;
        }
    }
    return TRUE;
}

BOOL CGXGridCore::OnCellLButtonHit(ROWCOL nRow, ROWCOL nCol, ROWCOL nPointerRow,
                                   ROWCOL nPointerCol, CPoint point, UINT nFlags, WORD nHitState)
{
    return OnButtonHit(0, nRow, nCol, nPointerRow, nPointerCol, point, nFlags, nHitState);
}

BOOL CGXGridCore::OnCellMButtonHit(ROWCOL nRow, ROWCOL nCol, ROWCOL nPointerRow,
                                   ROWCOL nPointerCol, CPoint point, UINT nFlags, WORD nHitState)
{
    return OnButtonHit(1, nRow, nCol, nPointerRow, nPointerCol, point, nFlags, nHitState);
}

BOOL CGXGridCore::OnCellRButtonHit(ROWCOL nRow, ROWCOL nCol, ROWCOL nPointerRow,
                                   ROWCOL nPointerCol, CPoint point, UINT nFlags, WORD nHitState)
{
    return OnButtonHit(2, nRow, nCol, nPointerRow, nPointerCol, point, nFlags, nHitState);
}
