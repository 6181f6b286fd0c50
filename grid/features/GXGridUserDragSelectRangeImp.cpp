/*
 * Lets the user drag a selected block of whole rows or columns by its header to another place.
 * OnLButtonDown checks the selection and starts the drag through the grid's SetDragMoveBounds;
 * mouse moves turn the point into a target with TargetAt and draw the line; the release drops the
 * block. The state is split: the kind, last target and line window live here, while
 * m_bDragMoveRunning and m_posSelecting, the position of the dragged range, live in the grid.
 * DropDraggedRange reads both sides, so they are cleared after the drop and not before.
 */
#include "grid/features/GXGridUserDragSelectRangeImp.h"

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/features/GXDragLineWnd.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>

namespace {

constexpr ROWCOL kNoIndex = static_cast<ROWCOL>(-1);
// The drag and no-drop cursors: the library's resources are not in the program, so the
// system's cursors stand in.
constexpr UINT kDragCursor = 20194;
constexpr UINT kNoDropCursor = 20208;
// The properties' colour of the line that shows where a dragged block lands.
constexpr int kDragLineColor = 3;

bool HasTableRange(const CGXRangeList& list)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        if (const CGXRange* r = list.GetNext(pos); r->IsValid() && r->IsTable())
            return true;
    return false;
}

// The selected range of whole rows (bRows) or columns that holds row (column) n.
POSITION FindWholeRange(const CGXRangeList& list, BOOL bRows, ROWCOL n)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on to the following entry, so the position of the range being looked
        // at is kept first.
        const POSITION current = pos;
        const CGXRange* r = list.GetNext(pos);
        if (!r->IsValid())
            continue;
        if (bRows ? r->IsRows() && r->top <= n && n <= r->bottom
                  : r->IsCols() && r->left <= n && n <= r->right)
            return current;
    }
    return nullptr;
}

} // namespace

CGXGridUserDragSelectRangeImp::CGXGridUserDragSelectRangeImp() = default;

CGXGridUserDragSelectRangeImp::~CGXGridUserDragSelectRangeImp()
{
    if (m_pLineWnd != nullptr && m_pLineWnd->GetSafeHwnd() != nullptr)
        m_pLineWnd->DestroyWindow();
}

CWnd* CGXGridUserDragSelectRangeImp::GetLineWnd() const
{
    return m_pLineWnd != nullptr && m_pLineWnd->GetSafeHwnd() != nullptr &&
                   m_pLineWnd->IsWindowVisible()
               ? m_pLineWnd.get()
               : nullptr;
}

BOOL CGXGridUserDragSelectRangeImp::OnLButtonDown(CGXGridCore* pGrid, CPoint /*point*/,
                                                  UINT /*nFlags*/, int /*nHit*/, ROWCOL nRow,
                                                  ROWCOL nCol)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || pGrid->m_pMoveRowsColsImp == nullptr)
        return FALSE;
    const CGXRangeList& selection = param->m_SelRects;
    if (HasTableRange(selection) || selection.FindRangeWithCell(nRow, nCol) == nullptr)
        return FALSE;
    // The corner, where both kinds of header meet, starts no drag: with both header counts 0, cell
    // (0, 3) is a column header, (3, 0) a row header and (0, 0) neither.
    const BOOL colHeader = nRow <= pGrid->GetHeaderRows() && nCol > pGrid->GetHeaderCols();
    const BOOL rowHeader = nCol <= pGrid->GetHeaderCols() && nRow > pGrid->GetHeaderRows();
    const BOOL dragCols = colHeader && param->GetAllowDragCols() &&
                          FindWholeRange(selection, FALSE, nCol) != nullptr;
    const BOOL dragRows = !dragCols && rowHeader && param->GetAllowDragRows() &&
                          FindWholeRange(selection, TRUE, nRow) != nullptr;
    if (!dragCols && !dragRows)
        return FALSE;

    pGrid->m_bDragMoveRunning = TRUE;
    // The direction not dragged goes in as 0, which is how SetDragMoveBounds tells rows from
    // columns. Whether the drag was granted is then read from m_nDragWhat.
    pGrid->SetDragMoveBounds(dragRows ? nRow : 0, dragCols ? nCol : 0);
    if (m_nDragWhat == kNone) {
        // Refused (Ctrl or Shift held, by default): the press is the selection's.
        pGrid->m_bDragMoveRunning = FALSE;
        // SetDragMoveBounds sets m_posSelecting before it asks whether the drag may begin, so a
        // refusal has to clear it here.
        pGrid->m_posSelecting = nullptr;
        CWnd* wnd = pGrid->GridWnd();
        if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr)
            wnd->SendMessage(WM_CANCELMODE);
        return FALSE;
    }
    CWnd* wnd = pGrid->GridWnd();
    const BOOL captured = wnd != nullptr && wnd->GetSafeHwnd() != nullptr &&
                          ::GetCapture() == wnd->GetSafeHwnd();
    if (!captured) {
        // Frozen rows (columns) never scroll.
        if (pGrid->m_bAutoScrollOnPress)
            pGrid->StartAutoScroll(FALSE, dragRows && !pGrid->IsFrozenRow(nRow),
                                   dragCols && !pGrid->IsFrozenCol(nCol));
        pGrid->SetCapture();
    }
    return TRUE;
}

void CGXGridUserDragSelectRangeImp::SetDragMoveBounds(CGXGridCore* pGrid, ROWCOL nRow,
                                                      ROWCOL nCol)
{
    // The pressed header is the first target, so DrawDragMoveLine shows nothing until the mouse
    // reaches another one.
    m_nLastRow = std::max<ROWCOL>(nRow, 1);
    m_nLastCol = std::max<ROWCOL>(nCol, 1);
    // kNone stands until the checks are passed, so each early return below reads as a refusal to
    // the caller.
    m_nDragWhat = kNone;
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return;
    const BOOL rows = nRow != 0;
    const POSITION pos = FindWholeRange(param->m_SelRects, rows, rows ? nRow : nCol);
    if (pos == nullptr)
        return;
    pGrid->m_posSelecting = pos;
    if (!(rows ? pGrid->CanBeginDragRows() : pGrid->CanBeginDragCols()))
        return;
    m_nDragWhat = rows ? kRows : kCols;
    pGrid->SetGridCursor(kDragCursor, IDC_SIZEALL);
    m_bOldFrameLock = pGrid->LockSelectionFrame(TRUE, FALSE);
}

void CGXGridUserDragSelectRangeImp::TargetAt(CGXGridCore* pGrid, CPoint point, ROWCOL& nRow,
                                             ROWCOL& nCol)
{
    nRow = m_nLastRow;
    nCol = m_nLastCol;
    if (m_nDragWhat == kRows) {
        const ROWCOL index = pGrid->GetRowIndexAtY(point);
        // In a grid of 10 rows a point past the last one gives 11, a drop after row 10. A point on
        // header row 0 is raised to 1, so nothing lands among the headers through row 0.
        nRow = index == kNoIndex ? pGrid->GetRowCount() + 1
                                 : std::max<ROWCOL>(pGrid->GetRowFromIndex(index), 1);
    } else {
        const ROWCOL index = pGrid->GetColIndexAtX(point);
        nCol = index == kNoIndex ? pGrid->GetColCount() + 1
                                 : std::max<ROWCOL>(pGrid->GetColFromIndex(index), 1);
    }
}

BOOL CGXGridUserDragSelectRangeImp::OnMouseMove(CGXGridCore* pGrid, CPoint point)
{
    if (!pGrid->m_bDragMoveRunning || m_nDragWhat == kNone)
        return FALSE;
    ROWCOL row = 0;
    ROWCOL col = 0;
    TargetAt(pGrid, point, row, col);
    // DrawDragMoveLine compares the last target with the new one and stores the new one itself, so
    // nothing is updated here.
    pGrid->DrawDragMoveLine(m_nLastRow, m_nLastCol, row, col);
    return TRUE;
}

void CGXGridUserDragSelectRangeImp::DrawDragMoveLine(CGXGridCore* pGrid, ROWCOL nLastRow,
                                                     ROWCOL nLastCol, ROWCOL nRow, ROWCOL nCol)
{
    const BOOL rows = m_nDragWhat == kRows;
    // An unchanged target returns before the window is touched, so moving inside one row does not
    // hide and show the line again.
    if (m_nDragWhat == kNone || (rows ? nRow == nLastRow : nCol == nLastCol))
        return;
    if (m_pLineWnd != nullptr && m_pLineWnd->GetSafeHwnd() != nullptr)
        m_pLineWnd->ShowWindow(SW_HIDE);
    m_nLastRow = nRow;
    m_nLastCol = nCol;
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || pGrid->m_posSelecting == nullptr)
        return;
    const CGXRange& block = *param->m_SelRects.GetAt(pGrid->m_posSelecting);
    const ROWCOL target = rows ? nRow : nCol;
    // The no-drop cursor shows exactly where a release would be refused.
    const BOOL allowed = rows ? pGrid->CanDragMoveRows(block) && pGrid->CanDropMovedRows(target)
                              : pGrid->CanDragMoveCols(block) && pGrid->CanDropMovedCols(target);
    if (!allowed) {
        pGrid->SetGridCursor(kNoDropCursor, IDC_NO);
        return;
    }
    pGrid->SetGridCursor(kDragCursor, IDC_SIZEALL);
    CWnd* wnd = pGrid->GridWnd();
    if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr)
        return;
    wnd->UpdateWindow();
    if (m_pLineWnd == nullptr || m_pLineWnd->GetSafeHwnd() == nullptr) {
        const CGXProperties* properties = param->GetProperties();
        // A window of its own over the grid line, so showing and hiding it never disturbs
        // the cells: a solid line in the line colour.
        m_pLineWnd = std::make_unique<CGXDragLineWnd>(pGrid);
        // Colour and orientation are set when the window is made. EndDrag destroys it, so a later
        // drag of the other kind gets a fresh one.
        m_pLineWnd->m_logPen.lopnColor =
            properties != nullptr ? properties->GetColor(kDragLineColor) : RGB(0, 0, 0);
        m_pLineWnd->m_nOrientation = rows ? 2 : 1;
        if (!m_pLineWnd->CreateDragLineWnd()) {
            m_pLineWnd.reset();
            return;
        }
    }
    // Over the grid line before the target: the last pixel of the row (column) before it.
    CRect gridRect;
    pGrid->GetGridRect(&gridRect);
    const ROWCOL count = rows ? pGrid->GetRowCount() : pGrid->GetColCount();
    int edge = 0;
    if (rows) {
        // A target past the end has no row of its own, so the far edge of the last row is used:
        // with 10 rows, target 11 and row 10 at top 180 and 20 high, the line is at 180 + 20 - 1 =
        // 199. Target 10 gives 179.
        const ROWCOL index = pGrid->GetIndexFromRow(std::min(target, count));
        edge = pGrid->GetRowTop(index) +
               (target > count ? pGrid->GetRowHeight(count) : 0) - 1;
        // Keeps the line inside the grid rectangle: with the grid's top at 0, a row top of 0 gives
        // -1, which becomes 0.
        edge = std::clamp(edge, static_cast<int>(gridRect.top), static_cast<int>(gridRect.bottom) - 1);
        m_pLineWnd->MoveWindow(gridRect.left, edge, gridRect.Width(), 1, FALSE);
    } else {
        const ROWCOL index = pGrid->GetIndexFromCol(std::min(target, count));
        edge = pGrid->GetColLeft(index) + (target > count ? pGrid->GetColWidth(count) : 0) - 1;
        edge = std::clamp(edge, static_cast<int>(gridRect.left), static_cast<int>(gridRect.right) - 1);
        m_pLineWnd->MoveWindow(edge, gridRect.top, 1, gridRect.Height(), FALSE);
    }
    m_pLineWnd->ShowWindow(SW_SHOWNA);
    m_pLineWnd->UpdateWindow();
}

BOOL CGXGridUserDragSelectRangeImp::OnLButtonUp(CGXGridCore* pGrid, CPoint point)
{
    if (!pGrid->m_bDragMoveRunning || m_nDragWhat == kNone)
        return FALSE;
    ::ReleaseCapture();
    ROWCOL row = 0;
    ROWCOL col = 0;
    TargetAt(pGrid, point, row, col);
    ROWCOL top = 0;
    ROWCOL left = 0;
    if (CGXGridParam* param = pGrid->GetParam();
        param != nullptr && pGrid->m_posSelecting != nullptr) {
        const CGXRange& block = *param->m_SelRects.GetAt(pGrid->m_posSelecting);
        top = block.top;
        left = block.left;
    }
    if (m_nDragWhat == kRows)
        col = 0;
    else
        row = 0;
    pGrid->DropDraggedRange(top, left, row, col);
    // Cleared after the drop, which still needs the kind and the position. The release counts as
    // used even when the drop is refused or moves nothing.
    pGrid->m_bDragMoveRunning = FALSE;
    pGrid->m_posSelecting = nullptr;    // no gesture extends the moved range
    m_nDragWhat = kNone;
    return TRUE;
}

void CGXGridUserDragSelectRangeImp::EndDrag(CGXGridCore* pGrid)
{
    // Undoes what SetDragMoveBounds set up. It must run just while a drag is on, since
    // m_bOldFrameLock holds that drag's saved setting. m_nDragWhat is left for OnLButtonUp and
    // CancelDragMove to reset.
    pGrid->LockSelectionFrame(m_bOldFrameLock, FALSE);
    pGrid->SetGridCursor(0);
    if (m_pLineWnd != nullptr && m_pLineWnd->GetSafeHwnd() != nullptr)
        m_pLineWnd->DestroyWindow();
    m_pLineWnd.reset();
}

BOOL CGXGridUserDragSelectRangeImp::DropDraggedRange(CGXGridCore* pGrid, ROWCOL /*nTop*/,
                                                     ROWCOL /*nLeft*/, ROWCOL nRow, ROWCOL nCol)
{
    const BOOL rows = m_nDragWhat == kRows;
    const BOOL dragging = m_nDragWhat != kNone;
    // Done before the checks below, so a refused drop also takes away the line and puts back the
    // cursor and frame lock.
    if (dragging)
        EndDrag(pGrid);
    CGXGridParam* param = pGrid->GetParam();
    const ROWCOL target = rows ? nRow : nCol;
    if (!dragging || target == 0 || param == nullptr || pGrid->m_posSelecting == nullptr)
        return FALSE;
    // A copy, unlike the reference in DrawDragMoveLine: the block's bounds then do not depend on
    // the list entry while the grid is asked and the move runs.
    const CGXRange block = *param->m_SelRects.GetAt(pGrid->m_posSelecting);
    const ROWCOL first = rows ? block.top : block.left;
    const ROWCOL last = rows ? block.bottom : block.right;
    if (!(rows ? pGrid->CanDragMoveRows(block) && pGrid->CanDropMovedRows(target)
               : pGrid->CanDragMoveCols(block) && pGrid->CanDropMovedCols(target)))
        return FALSE;
    // Dropped inside the block or just after it: it would land where it is.
    if (target >= first && target <= last + 1)
        return FALSE;
    // The destination counts as if the block were already taken out: rows 3 to 5 dropped before
    // row 9 go to 9 - 3 = 6 and end as 6 to 8. Moving towards the start needs no correction.
    const ROWCOL dest = target > last ? target - (last - first + 1) : target;
    return rows ? pGrid->MoveRows(first, last, dest, kGXUpdateNow)
                : pGrid->MoveCols(first, last, dest, kGXUpdateNow);
}

void CGXGridUserDragSelectRangeImp::CancelDragMove(CGXGridCore* pGrid)
{
    // With no drag running there is no saved frame lock to put back, so just the state is cleared.
    if (m_nDragWhat != kNone)
        EndDrag(pGrid);
    m_nDragWhat = kNone;
    pGrid->m_bDragMoveRunning = FALSE;
    pGrid->m_posSelecting = nullptr;
}

void GXInstallUserDragSelectRangeImp(CGXGridCore* pGrid)
{
    // A slot already filled is kept, so calling this again adds nothing to the delete list.
    if (pGrid->m_pUserDragSelectRangeImp == nullptr) {
        auto* imp = new CGXGridUserDragSelectRangeImp;
        pGrid->m_pUserDragSelectRangeImp = imp;
        pGrid->AddToDeleteList(imp);
    }
    if (pGrid->m_pUserSelectRangeImp == nullptr)
        pGrid->InstallUserSelectRange();
}
