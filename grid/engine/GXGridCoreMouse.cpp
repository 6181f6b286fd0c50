// Mouse input: presses, moves and releases tracked across cells, mouse activation and the
// cursor.

#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractGridExcelLikeFillImp.h"
#include "grid/engine/GXAbstractGridUserDragSelectRangeImp.h"
#include "grid/engine/GXAbstractGridUserResizeCellsImp.h"
#include "grid/engine/GXAbstractGridUserSelectRangeImp.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "platform/core/Exception.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/ToolTipCtrl.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/SystemMetrics.h"

#include <algorithm>

namespace {

// The three buttons, each with the key-flag bit that says it is down.
enum : UINT { kLeft = MK_LBUTTON, kMiddle = MK_MBUTTON, kRight = MK_RBUTTON };

// Hits on a cell or a header. A selected block's edge counts as its cell: the optional cell
// feature that could take it is never installed here.
bool IsCellHit(int nHit)
{
    return nHit == kGXHitCell || nHit == kGXHitHeader || nHit == kGXHitRangeEdge;
}

// Runs a handler's body; a framework exception inside ends the mouse mode through
// WM_CANCELMODE and never reaches the window procedure.
template <class Body>
BOOL CancelOnException(CWnd* pGridWnd, BOOL bResultAfterException, Body body)
{
    // Only CException pointers are caught here, and Delete() releases the object as the framework
    // requires. SendMessage is synchronous, so the cancel has finished before the fallback result
    // goes back to the caller.
    try {
        return body();
    } catch (CException* e) {
        e->Delete();
        if (pGridWnd != nullptr && pGridWnd->GetSafeHwnd() != nullptr)
            pGridWnd->SendMessage(WM_CANCELMODE);
        return bResultAfterException;
    }
}

} // namespace

// --- shared steps

BOOL CGXGridCore::GridHasCapture() const
{
    // GetCapture returns null when no window of this thread holds the capture, so without the
    // handle test a grid whose window is not yet created would compare null with null and seem to
    // hold it.
    return m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr &&
           ::GetCapture() == m_pGridWnd->GetSafeHwnd();
}

void CGXGridCore::SetCapture()
{
    if (m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr)
        m_pGridWnd->SetCapture();
}

void CGXGridCore::SendCancelMode()
{
    if (m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr)
        m_pGridWnd->SendMessage(WM_CANCELMODE);
}

// The common gate for presses and double clicks. FALSE means that the caller must start nothing;
// TRUE means that nHit, nRow and nCol describe the point. For example, a left press with the right
// button already down has nFlags 0x03; masked with the other buttons, 0x12, that leaves 0x02, so
// the press only cancels.
BOOL CGXGridCore::MousePressCheck(UINT nFlags, CPoint point, UINT nOtherButtons, int& nHit,
                                  ROWCOL& nRow, ROWCOL& nCol)
{
    if (!m_bInitDone)
        return FALSE;
    // Kept for the whole drag: TrackMouseMove reads the button from here, not from the flags of
    // each move. It is stored even when the press is then refused.
    m_nMouseFlags = nFlags;
    m_bActiveFrame = TRUE;
    // A release of an earlier press must not stop the auto-scrolling this press may start.
    m_bButtonReleased = FALSE;
    // A second button, or a press while the grid still holds the capture, ends the running
    // mode instead of starting another.
    if (GridHasCapture() || (nFlags & nOtherButtons) != 0) {
        SendCancelMode();
        // Called directly as well, so the cancel steps run even if the message did not lead to
        // them. Modes already ended are skipped, because their state has been reset.
        OnGridCancelMode();
        return FALSE;
    }
    // Pending painting is carried out now, before the hit test and before the press changes
    // anything.
    m_pGridWnd->UpdateWindow();
    nRow = nCol = 0;
    nHit = HitTest(point, &nRow, &nCol);
    return TRUE;
}

// Records the pressed cell and sets m_nTrackingFlags, whose nonzero value tells the move and
// release handlers that a press is being tracked. The last hit cell starts equal to the pressed
// one, which MouseReportFlags needs to notice when the pointer first leaves it.
void CGXGridCore::StartMouseTracking(UINT nFlags, ROWCOL nRow, ROWCOL nCol)
{
    CGXRange covered;
    // The move to the covering cell must come before the current-cell test below, which has to
    // judge the cell that will be recorded. It happens only if that cell's control agrees.
    if (GetCoveredRange(nRow, nCol, covered) != nullptr &&
        GetCellControl(covered.top, covered.left)->RedirectCoveredCellClick()) {
        nRow = covered.top;
        nCol = covered.left;
    }
    // Bit 0x01 is set for every tracked press, so the value cannot be zero. A Ctrl press on the
    // active current cell gives 0x01 | 0x100 | 0x80 = 0x181.
    WORD flags = 0x01;
    if (IsCurrentCell(nRow, nCol) && IsCurrentCellActive())
        flags |= 0x100;
    if (nFlags & MK_CONTROL)
        flags |= 0x80;
    m_nTrackingFlags = flags;
    m_nHitRow = m_nLastHitRow = nRow;
    m_nHitCol = m_nLastHitCol = nCol;
}

// The result is TRUE in every case, so callers can return it directly as "press handled". A press
// at row 0, column 3 asks for no row scrolling, and for column scrolling only if column 3 is not
// frozen.
BOOL CGXGridCore::CaptureMouseForPress(ROWCOL nRow, ROWCOL nCol)
{
    // Frozen rows and columns never scroll, so a press there scrolls the other way only.
    if (m_bAutoScrollOnPress)
        StartAutoScroll(FALSE, nRow != 0 && !IsFrozenRow(nRow), nCol != 0 && !IsFrozenCol(nCol));
    SetCapture();
    return TRUE;
}

// Adds the phase in nWhat and the pointer's relation to the pressed cell. With (3,2) pressed and
// tracking flags 0x01, a move inside it reports 0x49, the first move onto (4,2) reports 0x29, and
// the next one there 0x09. This works only if callers update the last hit cell after composing the
// report, not before.
WORD CGXGridCore::MouseReportFlags(ROWCOL nRow, ROWCOL nCol, WORD nWhat) const
{
    WORD flags = static_cast<WORD>(m_nTrackingFlags | nWhat);
    if (nRow == m_nHitRow && nCol == m_nHitCol)
        flags |= 0x40;
    else if (m_nLastHitRow == m_nHitRow && m_nLastHitCol == m_nHitCol)
        flags |= 0x20;    // the pointer has just left the pressed cell
    return flags;
}

// The upper limit is applied last and therefore wins. With no header rows and 10 rows, row 0
// becomes 1 and row 15 becomes 10; with no rows at all the result is 0, not 1. Without
// bBelowHeaders, header cells stay as they are.
void CGXGridCore::ClampToCellCounts(ROWCOL& nRow, ROWCOL& nCol, BOOL bBelowHeaders)
{
    if (bBelowHeaders) {
        nRow = std::max(nRow, GetHeaderRows() + 1);
        nCol = std::max(nCol, GetHeaderCols() + 1);
    }
    nRow = std::min(nRow, GetRowCount());
    nCol = std::min(nCol, GetColCount());
}

// Passes the pressed cell first and the cell under the pointer second. nHitState carries the
// phase: 0x04 for a press, 0x08 for a move, 0x10 for a release. Only the press code looks at the
// result, where FALSE cancels the mode; moves and releases ignore it.
BOOL CGXGridCore::ButtonHit(UINT nButton, ROWCOL nPointerRow, ROWCOL nPointerCol, CPoint point,
                            UINT nFlags, WORD nHitState)
{
    switch (nButton) {
    case kLeft:
        return OnCellLButtonHit(m_nHitRow, m_nHitCol, nPointerRow, nPointerCol, point, nFlags,
                                nHitState);
    case kMiddle:
        return OnCellMButtonHit(m_nHitRow, m_nHitCol, nPointerRow, nPointerCol, point, nFlags,
                                nHitState);
    default:
        return OnCellRButtonHit(m_nHitRow, m_nHitCol, nPointerRow, nPointerCol, point, nFlags,
                                nHitState);
    }
}

// --- presses

BOOL CGXGridCore::PressLeftButton(UINT nFlags, CPoint point)
{
    // The left press is offered in a fixed order: edge feature, fill handle, resizing, corner,
    // drag selection, then ordinary cell tracking. The first that takes it ends the search.
    int hit = 0;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!MousePressCheck(nFlags, point, MK_RBUTTON | MK_MBUTTON, hit, row, col))
        return FALSE;

    if (hit == kGXHitRangeEdge) {
        if (m_nOptionalCellOption != 0) {
            CGXRange covered;
            const BOOL isCovered = GetCoveredRange(row, col, covered) != nullptr;
            if (OptionalFeatureOp4(isCovered ? covered.top : row, isCovered ? covered.left : col))
                return TRUE;
        }
        hit = kGXHitCell;
    }

    switch (hit) {
    case kGXHitFillHandle:
        // Set by hand rather than through StartMouseTracking, so neither Ctrl nor a covering cell
        // matters here. Tracking and capture begin even when fill mode is off, and no press is
        // reported through ButtonHit.
        m_nTrackingFlags = 0x01;
        m_nHitRow = m_nLastHitRow = row;
        m_nHitCol = m_nLastHitCol = col;
        if (m_pParam != nullptr && m_pParam->m_nSpreadsheetFillMode != 0 &&
            m_pExcelLikeFillImp != nullptr)
            m_pExcelLikeFillImp->StartFill(this, nFlags, point, hit, row, col);
        return CaptureMouseForPress(m_nHitRow, m_nHitCol);
    case kGXHitColBoundary:
    case kGXHitRowBoundary:
    case kGXHitHiddenCol:
    case kGXHitHiddenRow:
        // Tracking flags are not set on this path. The move and release handlers turn to the
        // resize object only while those flags are 0, so setting them here would cut it off from
        // the rest of the drag.
        return m_pUserResizeCellsImp != nullptr &&
               m_pUserResizeCellsImp->OnLButtonDown(this, point, nFlags, hit, row, col);
    case kGXHitCell:
    case kGXHitHeader:
        break;
    default:
        return FALSE;
    }

    if (row == 0 && col == 0) {
        // The corner selects the table: no Ctrl bit, no covered cell, no drag, no scrolling.
        m_nTrackingFlags = IsCurrentCell(0, 0) ? 0x101 : 0x01;
        m_nHitRow = m_nLastHitRow = 0;
        m_nHitCol = m_nLastHitCol = 0;
        if (m_pUserSelectRangeImp != nullptr)
            m_pUserSelectRangeImp->OnLButtonDown(this, point, nFlags, hit, row, col);
        // 0x44 combines the press bit 0x04 with 0x40, the pointer being over the pressed cell. A
        // refusal cancels the mode, yet the press still counts as handled.
        if (!OnCellLButtonHit(0, 0, 0, 0, point, nFlags,
                              static_cast<WORD>(m_nTrackingFlags | 0x44))) {
            SendCancelMode();
            return TRUE;
        }
        // The flags are tested again because the handler may have ended the mode itself, and
        // OnGridCancelMode sets them to 0. Capturing then would hold the mouse with nothing to
        // track.
        if (m_nTrackingFlags != 0 && !GridHasCapture())
            SetCapture();
        return TRUE;
    }

    // Asked before StartMouseTracking, so a press it takes leaves the tracking state alone. The
    // move and release handlers also ask it before they look at the tracking flags.
    if (m_pUserDragSelectRangeImp != nullptr &&
        m_pUserDragSelectRangeImp->OnLButtonDown(this, point, nFlags, hit, row, col))
        return TRUE;

    StartMouseTracking(nFlags, row, col);
    if (m_pUserSelectRangeImp != nullptr) {
        // Local copies of the cell StartMouseTracking settled on, so m_nHitRow and m_nHitCol keep
        // the pressed cell whatever the call does with its arguments.
        ROWCOL selRow = m_nHitRow;
        ROWCOL selCol = m_nHitCol;
        m_pUserSelectRangeImp->OnLButtonDown(this, point, nFlags, hit, selRow, selCol);
    }
    if (!ButtonHit(kLeft, m_nHitRow, m_nHitCol, point, nFlags,
                   static_cast<WORD>(m_nTrackingFlags | 0x44))) {
        SendCancelMode();
        return TRUE;
    }
    // The capture may already have been taken during the calls above, and then neither it nor
    // auto-scrolling is started again.
    if (!GridHasCapture() && m_nTrackingFlags != 0)
        return CaptureMouseForPress(m_nHitRow, m_nHitCol);
    return TRUE;
}

BOOL CGXGridCore::ButtonDown(UINT nButton, UINT nFlags, CPoint point)
{
    // Middle and right presses take the shorter path below: no fill, resizing, drag selection or
    // auto-scrolling, only tracking and the button's own cell handler.
    if (nButton == kLeft)
        return PressLeftButton(nFlags, point);
    int hit = 0;
    ROWCOL row = 0;
    ROWCOL col = 0;
    const UINT others = nButton == kMiddle ? MK_LBUTTON | MK_RBUTTON : MK_LBUTTON | MK_MBUTTON;
    if (!MousePressCheck(nFlags, point, others, hit, row, col))
        return FALSE;
    // Unlike the left button, these do not turn a block's edge into a cell, so a press there is
    // left unhandled.
    if (hit != kGXHitCell && hit != kGXHitHeader)
        return FALSE;
    StartMouseTracking(nFlags, row, col);
    if (!ButtonHit(nButton, m_nHitRow, m_nHitCol, point, nFlags,
                   static_cast<WORD>(m_nTrackingFlags | 0x44))) {
        SendCancelMode();
        return TRUE;
    }
    if (!GridHasCapture() && m_nTrackingFlags != 0)
        SetCapture();
    return TRUE;
}

BOOL CGXGridCore::OnGridLButtonDown(UINT nFlags, CPoint point)
{
    // After an exception the left button still reports the press as handled, while the middle and
    // right buttons report it as not handled.
    return CancelOnException(m_pGridWnd, TRUE, [&] { return ButtonDown(kLeft, nFlags, point); });
}

BOOL CGXGridCore::OnGridMButtonDown(UINT nFlags, CPoint point)
{
    return CancelOnException(m_pGridWnd, FALSE,
                             [&] { return ButtonDown(kMiddle, nFlags, point); });
}

BOOL CGXGridCore::OnGridRButtonDown(UINT nFlags, CPoint point)
{
    return CancelOnException(m_pGridWnd, FALSE,
                             [&] { return ButtonDown(kRight, nFlags, point); });
}

// --- moves

BOOL CGXGridCore::TrackMouseMove(UINT nFlags, CPoint point)
{
    // A move goes to the first taker: drag selection, a tracked press, resizing, then hovering.
    // Tracking works with a point held inside the grid, hovering with the real one.
    if (!m_bInitDone)
        return FALSE;
    // Tooltips receive no moves while the grid holds the capture, so a captured drag does not
    // bring them up.
    if (m_nTooltipEnabled != 0 && m_pTooltipProxy != nullptr && !GridHasCapture()) {
        MSG msg{m_pGridWnd->GetSafeHwnd(), WM_MOUSEMOVE, nFlags,
                MAKELPARAM(point.x, point.y), 0, {point.x, point.y}};
        m_pTooltipProxy->RelayEvent(&msg);
    }

    CRect rect;
    GetGridRect(&rect);
    // The unclamped position is kept because the test for being outside the grid, further down,
    // could not work on a point already forced inside.
    const CPoint pointer = point;
    const int frame = GetSystemMetrics(SM_CYFRAME);
    // Holding the point inside lets a drag beyond the edge still hit a cell near that edge. With a
    // left of 0, a right of 400 and a frame of 4, x = 450 becomes 396 and x = -20 becomes 0.
    point.x = std::max(static_cast<int>(rect.left),
                       std::min(static_cast<int>(point.x), static_cast<int>(rect.right) - frame));
    point.y = std::max(static_cast<int>(rect.top),
                       std::min(static_cast<int>(point.y), static_cast<int>(rect.bottom) - frame));

    if (m_pUserDragSelectRangeImp != nullptr && m_pUserDragSelectRangeImp->OnMouseMove(this, point))
        return TRUE;

    if (m_nTrackingFlags != 0) {
        // Tracking without the capture means that another window or a cancel took the mouse away,
        // so the move is not reported.
        if (!GridHasCapture())
            return FALSE;
        ROWCOL row = 0;
        ROWCOL col = 0;
        HitTest(point, &row, &col);
        // The selection never reaches into the headers or past the data.
        ClampToCellCounts(row, col, TRUE);
        // Must be composed before m_nLastHitRow and m_nLastHitCol change below, or the bit for
        // just having left the pressed cell would be lost.
        const WORD report = MouseReportFlags(row, col, 0x08);
        if (m_nMouseFlags & MK_LBUTTON)
            ButtonHit(kLeft, row, col, point, nFlags, report);
        else if (m_nMouseFlags & MK_MBUTTON)
            ButtonHit(kMiddle, row, col, point, nFlags, report);
        else if (m_nMouseFlags & MK_RBUTTON)
            ButtonHit(kRight, row, col, point, nFlags, report);
        // TrackFill sees every tracked move, even within one cell. When it takes the move, the
        // selection is not extended and the last hit cell stays unchanged.
        const BOOL filling = m_pParam != nullptr && m_pParam->m_nSpreadsheetFillMode != 0 &&
                             m_pExcelLikeFillImp != nullptr &&
                             m_pExcelLikeFillImp->TrackFill(this, point, nFlags, row, col);
        // The selection is told only when the pointer enters another cell, so small movements
        // within a cell cause no repeated work.
        if (!filling && (row != m_nLastHitRow || col != m_nLastHitCol)) {
            if (m_pUserSelectRangeImp != nullptr)
                m_pUserSelectRangeImp->OnMouseMove(this, point, nFlags, row, col);
            m_nLastHitRow = row;
            m_nLastHitCol = col;
        }
        return TRUE;
    }

    if (m_pUserResizeCellsImp != nullptr &&
        m_pUserResizeCellsImp->OnMouseMove(this, point, nFlags))
        return TRUE;
    if (!rect.PtInRect(pointer) || m_bCursorOnlyMove) {
        UpdateCursorShape(pointer);
        return TRUE;
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    HitTest(pointer, &row, &col);
    // Headers stay reachable here, unlike in a drag, so that their controls can answer the pointer
    // too. Only positions past the last row or column are pulled back.
    ClampToCellCounts(row, col, FALSE);
    CGXRange covered;
    if (GetCoveredRange(row, col, covered) != nullptr) {
        row = covered.top;
        col = covered.left;
    }
    // The control under the pointer may take the move and choose the cursor; the grid sets its own
    // shape only when the control declines.
    if (!GetCellControl(row, col)->MouseMoveOver(row, col, nFlags, pointer))
        UpdateCursorShape(pointer);
    return TRUE;
}

BOOL CGXGridCore::OnGridMouseMove(UINT nFlags, CPoint point)
{
    return CancelOnException(m_pGridWnd, TRUE, [&] { return TrackMouseMove(nFlags, point); });
}

// --- releases

BOOL CGXGridCore::ButtonUp(UINT nButton, UINT nFlags, CPoint point)
{
    // A left release is noted even when the grid no longer holds the capture, since auto-scrolling
    // must stop either way. Only then is the release turned down. The other buttons skip this test
    // and depend on the tracking flags alone.
    if (nButton == kLeft) {
        m_bButtonReleased = TRUE;
        if (!GridHasCapture())
            return FALSE;
    }
    CRect rect;
    GetGridRect(&rect);
    const int frame = GetSystemMetrics(SM_CYFRAME);
    point.x =
        std::max(0, std::min(static_cast<int>(point.x), static_cast<int>(rect.right) - frame));
    point.y =
        std::max(0, std::min(static_cast<int>(point.y), static_cast<int>(rect.bottom) - frame));

    if (nButton == kLeft && m_pUserDragSelectRangeImp != nullptr &&
        m_pUserDragSelectRangeImp->OnLButtonUp(this, point))
        return TRUE;

    // With no tracked press, a left release can still finish a resize. A middle or right release
    // has nothing to end.
    if (m_nTrackingFlags == 0) {
        if (nButton != kLeft)
            return FALSE;
        if (m_pUserResizeCellsImp != nullptr)
            m_pUserResizeCellsImp->OnLButtonUp(this, point, nFlags);
        return TRUE;
    }

    ::ReleaseCapture();
    // The fill is ended before the selection object hears of the release, and both run while the
    // tracking flags are still set.
    if (nButton == kLeft) {
        if (m_pParam != nullptr && m_pParam->m_nSpreadsheetFillMode != 0 &&
            m_pExcelLikeFillImp != nullptr)
            m_pExcelLikeFillImp->EndFill(this, point, nFlags);
        if (m_pUserSelectRangeImp != nullptr)
            m_pUserSelectRangeImp->OnLButtonUp(this, point, nFlags);
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    HitTest(point, &row, &col);
    // Composed before the clamp: a release beyond the last row is not over the pressed cell.
    const WORD report = MouseReportFlags(row, col, 0x10);
    // The handler gets a cell that lies within the grid. If row 10 is the last and was pressed, a
    // release at row 12 is passed on as row 10, but the report lacks bit 0x40.
    ClampToCellCounts(row, col, FALSE);
    ButtonHit(nButton, row, col, point, nFlags, report);
    // Cleared last, because the report and the handlers above still depend on the flags of the
    // press.
    m_nTrackingFlags = 0;
    return TRUE;
}

BOOL CGXGridCore::OnGridLButtonUp(UINT nFlags, CPoint point)
{
    return CancelOnException(m_pGridWnd, TRUE, [&] { return ButtonUp(kLeft, nFlags, point); });
}

BOOL CGXGridCore::OnGridMButtonUp(UINT nFlags, CPoint point)
{
    return CancelOnException(m_pGridWnd, FALSE, [&] { return ButtonUp(kMiddle, nFlags, point); });
}

BOOL CGXGridCore::OnGridRButtonUp(UINT nFlags, CPoint point)
{
    return CancelOnException(m_pGridWnd, FALSE, [&] { return ButtonUp(kRight, nFlags, point); });
}

// --- double clicks

BOOL CGXGridCore::ButtonDblClk(UINT nButton, UINT nFlags, CPoint point)
{
    // The system sends this message in place of the second press, so it goes through the same
    // check as a press and may likewise only cancel a running mode.
    int hit = 0;
    ROWCOL row = 0;
    ROWCOL col = 0;
    const UINT others = nButton == kLeft     ? MK_RBUTTON | MK_MBUTTON
                        : nButton == kMiddle ? MK_LBUTTON | MK_RBUTTON
                                             : MK_LBUTTON | MK_MBUTTON;
    if (!MousePressCheck(nFlags, point, others, hit, row, col))
        return FALSE;

    // Off the cells only the left button has a meaning, and the resize object decides what it
    // does. A block's edge passes as a cell here for all three buttons.
    if (!IsCellHit(hit)) {
        return nButton == kLeft && m_pUserResizeCellsImp != nullptr &&
               m_pUserResizeCellsImp->OnLButtonDblClk(this, point, nFlags, hit, row, col);
    }

    CGXRange covered;
    // The covering cell is used without asking its control, unlike in StartMouseTracking.
    if (GetCoveredRange(row, col, covered) != nullptr) {
        row = covered.top;
        col = covered.left;
    }
    // The left button keeps a cell that is already being edited; the others always move.
    if (nButton != kLeft || !IsCurrentCell(row, col) || !IsCurrentCellActive())
        SetCurrentCell(row, col, kGXCCDefault);

    BOOL handled = FALSE;
    CGXControl* control = GetCurrentCellControl();
    // SetCurrentCell may have failed to make the cell active, or may not have been called, so the
    // state is read afresh. An active control gets the double click; otherwise the grid's own
    // handler does.
    if (control != nullptr && IsCurrentCellActive()) {
        handled = nButton == kLeft     ? control->LButtonDblClk(nFlags, point)
                  : nButton == kMiddle ? control->MButtonDblClk(nFlags, point)
                                       : control->RButtonDblClk(nFlags, point);
    } else {
        handled = nButton == kLeft     ? OnCellLDblClick(row, col, nFlags, point)
                  : nButton == kMiddle ? OnCellMDblClick(row, col, nFlags, point)
                                       : OnCellRDblClick(row, col, nFlags, point);
    }
    // A double click nobody wants is a second press.
    if (!handled)
        return ButtonDown(nButton, nFlags, point);
    return TRUE;
}

BOOL CGXGridCore::OnGridLButtonDblClk(UINT nFlags, CPoint point)
{
    return CancelOnException(m_pGridWnd, FALSE,
                             [&] { return ButtonDblClk(kLeft, nFlags, point); });
}

BOOL CGXGridCore::OnGridMButtonDblClk(UINT nFlags, CPoint point)
{
    return CancelOnException(m_pGridWnd, FALSE,
                             [&] { return ButtonDblClk(kMiddle, nFlags, point); });
}

BOOL CGXGridCore::OnGridRButtonDblClk(UINT nFlags, CPoint point)
{
    return CancelOnException(m_pGridWnd, FALSE,
                             [&] { return ButtonDblClk(kRight, nFlags, point); });
}

// --- cancel, cursor and activation

void CGXGridCore::OnGridCancelMode()
{
    if (!m_bInitDone)
        return;
    // At most one mode is ended per call, with resizing first, then a tracked press, then a drag
    // move. The steps after this chain run whichever branch was taken, even none.
    if (m_bResizeRunning) {
        CancelResizeCells();
    } else if (m_nTrackingFlags != 0) {
        SelectRange(nullptr, 0, 0, 0, 0);
        if (m_pParam != nullptr && m_pParam->m_bNoCurrentCellOnCancelMode)
            SetCurrentCell(kGXNoRowCol, kGXNoRowCol, kGXCCDefault);
        m_nTrackingFlags = 0;
    } else if (m_bDragMoveRunning) {
        CancelDragMove();
    }
    if (m_pParam != nullptr && m_pParam->m_bRedrawOnCancelMode) {
        // The request counts once. It is cleared before Redraw, so a cancel arriving during the
        // redraw does not repeat it.
        m_pParam->m_bRedrawOnCancelMode = FALSE;
        Redraw();
    }
    if (m_nCursorState != 0)
        SetCursorState(0);
    if (GridHasCapture())
        ::ReleaseCapture();
    // The current cell's control is told last, after the grid has dropped its own mode and the
    // capture, and also when no mode was running.
    if (CGXControl* control = GetCurrentCellControl())
        control->OnGridCancelMode();
}

// TRUE tells the caller that the cursor is settled. A child window inside the grid, or a hit
// outside the client area such as on a scroll bar, gives FALSE.
BOOL CGXGridCore::OnGridSetCursor(CWnd* pWnd, UINT nHitTest, UINT)
{
    // The cursor UpdateCursorShape set stays; elsewhere the window's class cursor.
    return m_bInitDone && pWnd != nullptr && m_pGridWnd != nullptr &&
           pWnd->GetSafeHwnd() == m_pGridWnd->GetSafeHwnd() && nHitTest == HTCLIENT;
}

// nResult is written only when the method returns TRUE; after FALSE the caller must use its own
// default answer.
BOOL CGXGridCore::OnGridMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message,
                                      int& nResult)
{
    if (m_pParam != nullptr && m_pParam->m_bEatFirstMouseClick && m_bIsViewContext &&
        nHitTest == HTCLIENT && m_pGridWnd != nullptr) {
        const HWND grid = m_pGridWnd->GetSafeHwnd();
        CWnd* focus = CWnd::GetFocus();
        // Focus counts as elsewhere if no window has it, if it is neither on the grid nor on one
        // of its children, or if it lies under a different parent frame.
        const bool focusElsewhere =
            focus == nullptr ||
            (focus->GetSafeHwnd() != grid && !::IsChild(grid, focus->GetSafeHwnd())) ||
            focus->GetParentFrame() != m_pGridWnd->GetParentFrame();
        // The click that activates a view only activates it.
        if (m_pLastFocusWnd != m_pGridWnd && focusElsewhere) {
            m_pGridWnd->SetFocus();
            // Remembering the grid keeps the next click from being swallowed too: while this value
            // stands, the test above fails. MA_ACTIVATEANDEAT makes the system activate the window
            // and discard the click.
            m_pLastFocusWnd = m_pGridWnd;
            nResult = MA_ACTIVATEANDEAT;
            return TRUE;
        }
    }
    if (CGXControl* control = GetCurrentCellControl()) {
        const int answer = control->OnMouseActivate(pDesktopWnd, nHitTest, message);
        // An answer of 0 means that the control has no preference, so the method falls through to
        // FALSE.
        if (answer != 0) {
            nResult = answer;
            return TRUE;
        }
    }
    return FALSE;
}
