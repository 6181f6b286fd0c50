/*
 * Translates between row and column numbers and display positions, and uses that for hit-testing,
 * cursor choice and the pixel rectangles of ranges. A display position counts what is shown from 0
 * on: the frozen rows or columns first, then those from the current top row or left column.
 * UpdateCursorShape passes a point to HitTest, which finds the positions under it, turns them into
 * numbers and asks HitTestRangeEdge about selection borders. The rectangle methods go the other
 * way, from numbers to positions to summed sizes. Results depend on the current scroll position,
 * so they go stale when it changes.
 */
#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractGridExcelLikeFillImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXRangeList.h"
#include "platform/core/DWordArray.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/View.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/InstanceHandle.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kEdgePixels = 4;    // how far inside a block's edge still counts as the edge

// Both ends count, so with a limit of 4 the distances 0 to 4 pass. A negative distance means the
// point lies beyond that side and fails.
bool Within(int distance, int limit)
{
    return distance >= 0 && distance <= limit;
}

} // namespace

// --- display positions

ROWCOL CGXGridCore::GetIndexFromRow(ROWCOL nRow)
{
    const ROWCOL frozen = GetFrozenRows();
    const ROWCOL top = GetTopRow();
    // Frozen rows keep their own number as position, and so does every row while nothing is
    // scrolled, that is while the top row directly follows the frozen ones.
    if (nRow == kGXNoRowCol || nRow <= frozen || top - frozen <= 1)
        return nRow;
    if (nRow < top)
        return 0;    // scrolled out
    // With 2 frozen rows and top row 10, row 10 gets position 3 and row 12 gets position 5, while
    // rows 3 to 9 give 0. Row 0 also has position 0, so a caller that must tell the two apart has
    // to compare the row with the frozen count, as CalcRectFromRange does.
    return nRow - top + frozen + 1;
}

ROWCOL CGXGridCore::GetIndexFromCol(ROWCOL nCol)
{
    const ROWCOL frozen = GetFrozenCols();
    const ROWCOL left = GetLeftCol();
    if (nCol == kGXNoRowCol || nCol <= frozen || left - frozen <= 1)
        return nCol;
    if (nCol < left)
        return 0;
    return nCol - left + frozen + 1;
}

// Inverse of GetIndexFromRow for rows that are shown: with 2 frozen rows and top row 10, position
// 3 gives 3 + 10 - 2 - 1 = 10. The result is not checked against the row count, so a loop over
// positions has to do that itself.
ROWCOL CGXGridCore::GetRowFromIndex(ROWCOL nIndex)
{
    const ROWCOL frozen = GetFrozenRows();
    const ROWCOL top = GetTopRow();
    if (nIndex == kGXNoRowCol || nIndex <= frozen || top - frozen <= 1)
        return nIndex;
    return nIndex + top - frozen - 1;
}

ROWCOL CGXGridCore::GetColFromIndex(ROWCOL nIndex)
{
    const ROWCOL frozen = GetFrozenCols();
    const ROWCOL left = GetLeftCol();
    if (nIndex == kGXNoRowCol || nIndex <= frozen || left - frozen <= 1)
        return nIndex;
    return nIndex + left - frozen - 1;
}

// Walks down from the grid's top, adding row heights until the sum passes point.y, and returns the
// display position, not the row number. pTop receives the top edge of the last row walked, even
// when the point lies below all rows.
ROWCOL CGXGridCore::GetRowIndexAtY(CPoint point, int* pTop)
{
    CRect rect;
    GetGridRect(&rect);
    const ROWCOL rows = GetRowCount();
    int y0 = rect.top;
    int top = y0;
    ROWCOL index = 0;
    // A point exactly on a border belongs to the next row: with heights of 20, y = 20 gives
    // position 1 and top 20. For the same reason a zero-height row is stepped over when a visible
    // row follows it.
    while (y0 <= point.y) {
        const ROWCOL row = GetRowFromIndex(index);
        if (row > rows)
            break;
        top = y0;
        y0 += GetRowHeight(row);
        ++index;
    }
    if (pTop != nullptr)
        *pTop = top;
    // The point is above the grid and the loop never ran. Without this return, index - 1 would be
    // computed from 0.
    if (y0 == rect.top && GetRowFromIndex(index) <= rows)
        return 0;
    // The sum stays below point.y only when the rows ran out first. A point exactly on the bottom
    // edge of the last row still counts as that row.
    return y0 < point.y ? kGXNoRowCol : index - 1;
}

ROWCOL CGXGridCore::GetColIndexAtX(CPoint point, int* pLeft)
{
    CRect rect;
    GetGridRect(&rect);
    const ROWCOL cols = GetColCount();
    int x0 = rect.left;
    int left = x0;
    ROWCOL index = 0;
    while (x0 <= point.x) {
        const ROWCOL col = GetColFromIndex(index);
        if (col > cols)
            break;
        left = x0;
        x0 += GetColWidth(col);
        ++index;
    }
    if (pLeft != nullptr)
        *pLeft = left;
    if (x0 == rect.left && GetColFromIndex(index) <= cols)
        return 0;
    return x0 < point.x ? kGXNoRowCol : index - 1;
}

// Sums the heights of an inclusive range of display positions. A limit of 0 means none; otherwise
// adding stops once the sum exceeds nLimit, so the result tells that the limit was passed, not the
// full height. A start after the end gives 0.
int CGXGridCore::SumVisibleRowHeights(ROWCOL nFromIndex, ROWCOL nToIndex, int nLimit)
{
    int sum = 0;
    for (ROWCOL i = nFromIndex; i <= nToIndex && (nLimit == 0 || sum <= nLimit); ++i) {
        sum += GetRowHeight(GetRowFromIndex(i));
        // Leaves before the increment, so an end position at the top of the ROWCOL range cannot
        // wrap i round and restart the loop.
        if (i == nToIndex)
            break;
    }
    return sum;
}

int CGXGridCore::SumVisibleColWidths(ROWCOL nFromIndex, ROWCOL nToIndex, int nLimit)
{
    int sum = 0;
    for (ROWCOL i = nFromIndex; i <= nToIndex && (nLimit == 0 || sum <= nLimit); ++i) {
        sum += GetColWidth(GetColFromIndex(i));
        if (i == nToIndex)
            break;
    }
    return sum;
}

int CGXGridCore::GetRowTop(ROWCOL nIndex)
{
    CRect rect;
    GetGridRect(&rect);
    // Position 0 is handled apart because nIndex - 1 would otherwise leave the valid range.
    return nIndex == 0 ? rect.top : rect.top + SumVisibleRowHeights(0, nIndex - 1);
}

int CGXGridCore::GetColLeft(ROWCOL nIndex)
{
    CRect rect;
    GetGridRect(&rect);
    return nIndex == 0 ? rect.left : rect.left + SumVisibleColWidths(0, nIndex - 1);
}

// --- hit-testing

BOOL CGXGridCore::CanResizeCols(ROWCOL)
{
    return m_pUserResizeCellsImp != nullptr;
}

BOOL CGXGridCore::CanResizeRows(ROWCOL)
{
    return m_pUserResizeCellsImp != nullptr;
}

// Tests in a fixed order: column boundary, row boundary, selection edge or fill handle, then plain
// cell or header. The first match wins, so near a crossing of grid lines the column boundary is
// preferred to the row boundary.
int CGXGridCore::HitTest(CPoint point, ROWCOL* pnRow, ROWCOL* pnCol, CRect* pRectHit)
{
    const CPoint p(std::max(0, point.x), std::max(0, point.y));
    int top = 0;
    int left = 0;
    const ROWCOL rowIndex = GetRowIndexAtY(p, &top);
    const ROWCOL colIndex = GetColIndexAtX(p, &left);
    CRect grid;
    GetGridRect(&grid);
    // On this return the output arguments are left untouched, so a caller has to preset them, as
    // UpdateCursorShape does with 0.
    if (!grid.PtInRect(p) || !grid.PtInRect(point))
        return kGXHitNothing;

    const bool haveCell = rowIndex != kGXNoRowCol && colIndex != kGXNoRowCol;
    ROWCOL row = GetRowFromIndex(rowIndex);
    ROWCOL col = GetColFromIndex(colIndex);
    CRect cell;
    if (haveCell)
        cell.SetRect(left, top, left + GetColWidth(col), top + GetRowHeight(row));

    const WORD colWord = m_pParam != nullptr ? m_pParam->m_wAllowTrackColWidth : 0;
    const WORD rowWord = m_pParam != nullptr ? m_pParam->m_wAllowTrackRowHeight : 0;
    const ROWCOL headerRows = GetHeaderRows();
    const ROWCOL headerCols = GetHeaderCols();
    // Half the frame counts on either side of a grid line: a frame of 8 makes points up to 4
    // pixels from the line hit the boundary.
    const int t = m_nHitTestFrame / 2;
    int code = kGXHitNothing;

    // Boundaries react in the header rows only, unless kGXTrackInside extends them to the whole
    // grid.
    if (haveCell && (colWord & kGXTrackAllowed) != 0 &&
        (rowIndex <= headerRows || (colWord & kGXTrackInside) != 0)) {
        if (std::abs(cell.right - p.x) <= t) {
            // When this flag rejects the right edge, the left edge is not tried any more, and the
            // hit goes on to the row tests.
            if (!(colIndex <= headerCols && (colWord & kGXTrackNoHeaders) != 0))
                code = kGXHitColBoundary;
        } else if (std::abs(cell.left - p.x) <= t && colIndex > 0 &&
                   !(colIndex <= headerCols + 1 && (colWord & kGXTrackNoHeaders) != 0)) {
            // Just right of a hidden column there are two targets. With a frame of 8 and a cell
            // starting at x = 100, x = 103 reports the hidden column, while x = 101 reports the
            // boundary of the nearest visible column to the left.
            if (p.x - cell.left > m_nHitTestFrame / 4 &&
                GetColWidth(GetColFromIndex(colIndex - 1)) == 0) {
                code = kGXHitHiddenCol;
                col = GetColFromIndex(colIndex - 1);
            } else {
                ROWCOL index = colIndex - 1;
                // Skips a run of zero-width columns so that the reported column is the one whose
                // edge is seen. The search ends at position 0, whatever its width.
                while (index > 0 && GetColWidth(GetColFromIndex(index)) == 0)
                    --index;
                code = kGXHitColBoundary;
                col = GetColFromIndex(index);
            }
        }
    }
    // Mirrors the column test with the axes swapped. It runs only if no column boundary was hit,
    // so row and col are never both moved to a neighbour.
    if (haveCell && code == kGXHitNothing && (rowWord & kGXTrackAllowed) != 0 &&
        (colIndex <= headerCols || (rowWord & kGXTrackInside) != 0)) {
        if (std::abs(cell.bottom - p.y) <= t) {
            if (!(rowIndex <= headerRows && (rowWord & kGXTrackNoHeaders) != 0))
                code = kGXHitRowBoundary;
        } else if (std::abs(cell.top - p.y) <= t && rowIndex > 0 &&
                   !(rowIndex <= headerRows + 1 && (rowWord & kGXTrackNoHeaders) != 0)) {
            if (p.y - cell.top > m_nHitTestFrame / 4 &&
                GetRowHeight(GetRowFromIndex(rowIndex - 1)) == 0) {
                code = kGXHitHiddenRow;
                row = GetRowFromIndex(rowIndex - 1);
            } else {
                ROWCOL index = rowIndex - 1;
                while (index > 0 && GetRowHeight(GetRowFromIndex(index)) == 0)
                    --index;
                code = kGXHitRowBoundary;
                row = GetRowFromIndex(index);
            }
        }
    }
    if (haveCell && code == kGXHitNothing) {
        code = HitTestRangeEdge(row, col, p, cell);
        if (code == kGXHitNothing)
            code = colIndex > headerCols && rowIndex > headerRows ? kGXHitCell : kGXHitHeader;
    }

    // Below the last row the reported row is one past the row count, though the code remains
    // kGXHitNothing. Close to the top, up to t + 1 pixels, the caller gets kGXNoRowCol instead.
    if (pnRow != nullptr)
        *pnRow = rowIndex == kGXNoRowCol && p.y > t + 1 ? GetRowCount() + 1 : row;
    if (pnCol != nullptr)
        *pnCol = colIndex == kGXNoRowCol && p.x > t + 1 ? GetColCount() + 1 : col;
    // This is the rectangle of the cell under the point, even when row or col was changed to the
    // neighbour that owns the boundary.
    if (pRectHit != nullptr)
        *pRectHit = cell;
    return code;
}

int CGXGridCore::HitTestRangeEdge(ROWCOL nRow, ROWCOL nCol, CPoint point, const CRect& rect)
{
    if (m_pParam == nullptr || (!m_bHitTestSelEdge && m_pParam->m_nSpreadsheetFillMode == 0))
        return kGXHitNothing;
    const CGXRangeList& selection = m_pParam->m_SelRects;
    const bool fill = m_pParam->m_nSpreadsheetFillMode != 0;
    const int dxLeft = point.x - rect.left;
    const int dxRight = rect.right - point.x;
    const int dyTop = point.y - rect.top;
    const int dyBottom = rect.bottom - point.y;

    bool edge = false;
    if (selection.ContainsCell(0, 0)) {
        // The whole table is selected: only the corner header cell has an edge.
        if (nRow != 0 || nCol != 0)
            return kGXHitNothing;
        edge = Within(dxLeft, kEdgePixels) || Within(dyTop, kEdgePixels);
    } else {
        CGXRange block;
        bool found = false;
        if (selection.IsEmpty()) {
            ROWCOL currentRow = 0;
            ROWCOL currentCol = 0;
            CGXRange covered;
            // With no selection the current cell acts as the block. The hit cell must belong to a
            // covered range that starts at the current cell, so the edges of a cell covering
            // several others are found too.
            if (GetCurrentCell(currentRow, currentCol) &&
                GetCoveredRange(nRow, nCol, covered) != nullptr &&
                covered.top == currentRow && covered.left == currentCol) {
                block = covered;
                found = true;
            }
        } else if (POSITION pos = selection.FindRangeWithCell(nRow, nCol); pos != nullptr) {
            block = *selection.GetAt(pos);
            found = true;
        }
        if (!found)
            return kGXHitNothing;
        const bool wholeRows = block.rtType == CGXRange::rtRows;
        const bool wholeCols = block.rtType == CGXRange::rtCols;
        // An edge counts only in the cells along the block's border and only from inside: with
        // rect.right at 200, x from 196 to 200 is near the right edge. Whole rows have no left or
        // right edge here, and whole columns no top or bottom edge.
        edge = (!wholeRows && nCol == block.left && Within(dxLeft, kEdgePixels)) ||
               (!wholeRows && nCol == block.right && Within(dxRight, kEdgePixels)) ||
               (!wholeCols && nRow == block.top && Within(dyTop, kEdgePixels)) ||
               (!wholeCols && nRow == block.bottom && Within(dyBottom, kEdgePixels));
    }
    if (fill && std::abs(dxRight) <= kEdgePixels && std::abs(dyBottom) <= kEdgePixels)
        return kGXHitFillHandle;
    return edge ? kGXHitRangeEdge : kGXHitNothing;
}

// --- cursor

namespace {

// A whole-column (whole-row) selection holds the column (row).
bool IsColSelected(const CGXRangeList& selection, ROWCOL nCol)
{
    for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;) {
        const CGXRange* range = selection.GetNext(pos);
        // A table range holds every column, so its left and right are not compared.
        if ((range->IsCols() || range->IsTable()) &&
            (range->IsTable() || (range->left <= nCol && nCol <= range->right)))
            return true;
    }
    return false;
}

bool IsRowSelected(const CGXRangeList& selection, ROWCOL nRow)
{
    for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;) {
        const CGXRange* range = selection.GetNext(pos);
        if ((range->IsRows() || range->IsTable()) &&
            (range->IsTable() || (range->top <= nRow && nRow <= range->bottom)))
            return true;
    }
    return false;
}

} // namespace

// Picks a cursor id from the hit code and leaves loading to SetGridCursor. A nonzero
// m_nCursorState overrides the hit test entirely; an id still 0 at the end gives the plain arrow.
BOOL CGXGridCore::UpdateCursorShape(CPoint point)
{
    if (m_nCursorState != 0)
        return SetGridCursor(m_nCursorState, IDC_ARROW);

    // A view that eats its activating click shows special cursors only while it is the active
    // view of a focused frame.
    bool special = true;
    if (m_pParam != nullptr && m_pParam->m_bEatFirstMouseClick && m_bIsViewContext) {
        const HWND focus = GetFocus();
        special = focus != nullptr && m_pGridWnd != nullptr &&
                  CWnd::FromHandle(focus)->GetParentFrame() == m_pGridWnd->GetParentFrame() &&
                  static_cast<CWnd*>(GetMainFrameActiveView()) == m_pGridWnd;
    }
    UINT id = 0;
    LPCTSTR system = IDC_ARROW;
    if (special && m_pParam != nullptr) {
        ROWCOL row = 0;
        ROWCOL col = 0;
        const CGXGridParam& param = *m_pParam;
        switch (HitTest(point, &row, &col)) {
        case kGXHitColBoundary:
            // The hit alone is not enough: if CanResizeCols refuses this column, id stays 0 and
            // the arrow is shown, so the cursor does not promise a resize.
            if ((param.m_wAllowTrackColWidth & kGXTrackAllowed) != 0 && CanResizeCols(col)) {
                id = 20190;
                system = IDC_SIZEWE;
            }
            break;
        case kGXHitRowBoundary:
            if ((param.m_wAllowTrackRowHeight & kGXTrackAllowed) != 0 && CanResizeRows(row)) {
                id = 20191;
                system = IDC_SIZENS;
            }
            break;
        case kGXHitHiddenCol: id = 20192; break;
        case kGXHitHiddenRow: id = 20193; break;
        case kGXHitRangeEdge: id = 20194; break;
        case kGXHitFillHandle: id = 20209; break;
        case kGXHitHeader:
            // A selected header that can be dragged keeps the arrow: dragging takes over.
            if (row == 0 && col > 0 && param.TestSelectionFlags(kGXSelectCols) &&
                !(IsColSelected(param.m_SelRects, col) && param.GetAllowDragCols()))
                id = 20195;
            else if (col == 0 && row > 0 && param.TestSelectionFlags(kGXSelectRows) &&
                     !(IsRowSelected(param.m_SelRects, row) && param.GetAllowDragRows()))
                id = 20196;
            break;
        default: break;
        }
    }
    return SetGridCursor(id, system);
}

// Remembers the last id and handle so that repeated mouse moves over the same kind of spot skip
// LoadCursor. The id alone is the key, so idcSystem matters only when the id is loaded afresh.
BOOL CGXGridCore::SetGridCursor(UINT idcCursor, LPCTSTR idcSystem)
{
    if (idcCursor == 0) {
        m_nLastCursorId = 0;
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    if (idcCursor == m_nLastCursorId && m_hLastCursor != nullptr) {
        SetCursor(m_hLastCursor);
        return TRUE;
    }
    // The module carries no cursor images of its own, so the system cursors stand in; they
    // are shared and never destroyed.
    HCURSOR cursor = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(idcCursor));
    if (cursor == nullptr && idcSystem != nullptr)
        cursor = LoadCursor(nullptr, idcSystem);
    // Neither cursor could be loaded: the cursor on screen and the remembered pair stay as they
    // were.
    if (cursor == nullptr)
        return FALSE;
    m_nLastCursorId = idcCursor;
    m_hLastCursor = cursor;
    SetCursor(cursor);
    return TRUE;
}

// A nonzero id pins the cursor until the state is set back to 0. The point passed on matters only
// for 0, since a pinned cursor returns before the hit test.
void CGXGridCore::SetCursorState(UINT idcCursor)
{
    m_nCursorState = idcCursor;
    UpdateCursorShape(CPoint(0, 0));
}

// --- rectangles of ranges

namespace {

// Adds sizes from position `from` on, starting at `start`, while the position is at or below
// `to`; with a limit, stops once the sum has passed it.
template <class Size>
int SumFrom(int start, ROWCOL from, ROWCOL to, Size size, bool limited, int limit)
{
    int pos = start;
    for (ROWCOL i = from; i <= to; ++i) {
        // The limit is compared with the absolute coordinate, start included, not with the summed
        // size.
        if (limited && pos > limit)
            break;
        pos += size(i);
        // Prevents i from wrapping past the largest ROWCOL value when `to` is that value.
        if (i == to)
            break;
    }
    return pos;
}

} // namespace

// Turns a range of row and column numbers into the pixels it occupies at the current scroll
// position. Corners may come in either order. A range that lies wholly in the scrolled-out part
// gives an empty rectangle.
CRect CGXGridCore::CalcRectFromRange(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight,
                                     BOOL bNoLimit)
{
    if (nTop > nBottom)
        std::swap(nTop, nBottom);
    if (nLeft > nRight)
        std::swap(nLeft, nRight);
    const ROWCOL frozenRows = GetFrozenRows();
    const ROWCOL frozenCols = GetFrozenCols();
    if ((nLeft > frozenCols && nRight < GetLeftCol()) ||
        (nTop > frozenRows && nBottom < GetTopRow()))
        return CRect(0, 0, 0, 0);

    // A first row or column scrolled out starts the block at the first one shown.
    ROWCOL topIndex = GetIndexFromRow(nTop);
    if (topIndex == 0 && nTop > frozenRows)
        topIndex = GetIndexFromRow(GetTopRow());
    ROWCOL leftIndex = GetIndexFromCol(nLeft);
    if (leftIndex == 0 && nLeft > frozenCols)
        leftIndex = GetIndexFromCol(GetLeftCol());
    // The last visible values are compared with display positions, not row or column numbers. They
    // are ignored while not yet computed and when printing.
    if (!m_bPrint && ((m_nLastVisibleRow != kNotComputed && topIndex > m_nLastVisibleRow) ||
                      (m_nLastVisibleCol != kNotComputed && leftIndex > m_nLastVisibleCol)))
        return CRect(0, 0, 0, 0);
    // A last row that is scrolled out has position 0, so the block is cut at the last frozen row.
    // With 2 frozen rows and top row 10, rows 1 to 5 become positions 1 to 2, and rows 5 to 12
    // become positions 3 to 5.
    const ROWCOL bottomIndex =
        nBottom > frozenRows ? std::max(GetIndexFromRow(nBottom), frozenRows) : nBottom;
    const ROWCOL rightIndex =
        nRight > frozenCols ? std::max(GetIndexFromCol(nRight), frozenCols) : nRight;

    CRect grid;
    GetGridRect(&grid);
    // Limited sums stop after passing twice the grid's right or bottom coordinate, which spares
    // adding up thousands of columns or rows. An edge that far out is then only a lower bound;
    // pass bNoLimit to get the true one.
    const bool limited = !bNoLimit;
    auto width = [this](ROWCOL i) { return GetColWidth(GetColFromIndex(i)); };
    auto height = [this](ROWCOL i) { return GetRowHeight(GetRowFromIndex(i)); };
    CRect rect;
    rect.left = leftIndex == 0 ? grid.left
                               : SumFrom(grid.left, 0, leftIndex - 1, width, limited,
                                         2 * grid.right);
    rect.right = SumFrom(rect.left, leftIndex, rightIndex, width, limited, 2 * grid.right);
    rect.top = topIndex == 0 ? grid.top
                             : SumFrom(grid.top, 0, topIndex - 1, height, limited,
                                       2 * grid.bottom);
    rect.bottom = SumFrom(rect.top, topIndex, bottomIndex, height, limited, 2 * grid.bottom);
    return rect;
}

CRect CGXGridCore::CalcRectFromRangeCovered(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom,
                                            ROWCOL nRight)
{
    CGXRange range(nTop, nLeft, nBottom, nRight);
    ExpandRangeToCoveredCells(range);
    return CalcRectFromRange(range.top, range.left, range.bottom, range.right, FALSE);
}

// Widens the range in steps, each working on the result of the one before: floated cells, then
// merged cells, then covered cells. CalcCellRectNoSpan takes only the covered step.
CRect CGXGridCore::CalcSpanRectFromRange(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom,
                                         ROWCOL nRight)
{
    CGXRange range(nTop, nLeft, nBottom, nRight);
    ExpandRangeToFloatedCells(range);
    ExpandRangeToMergedCells(range);
    return CalcRectFromRangeCovered(range.top, range.left, range.bottom, range.right);
}

CRect CGXGridCore::CalcCellRectNoSpan(ROWCOL nRow, ROWCOL nCol)
{
    return CalcRectFromRangeCovered(nRow, nCol, nRow, nCol);
}

CRect CGXGridCore::CalcSpanRectFromCell(ROWCOL nRow, ROWCOL nCol)
{
    return CalcSpanRectFromRange(nRow, nCol, nRow, nCol);
}

// Leaves the part of the grid rectangle that starts under nRow. The result is written to rect and
// also returned.
CRect CGXGridCore::CalcRectBelowRow(CRect& rect, ROWCOL nRow)
{
    GetGridRect(&rect);
    if (nRow == 0)
        rect.top += GetRowHeight(0);
    else
        rect.top = GetRowTop(GetIndexFromRow(nRow)) + GetRowHeight(nRow);
    return rect;
}

CRect CGXGridCore::CalcRectRightOfCol(CRect& rect, ROWCOL nCol)
{
    GetGridRect(&rect);
    if (nCol == 0)
        rect.left += GetColWidth(0);
    else
        rect.left = GetColLeft(GetIndexFromCol(nCol)) + GetColWidth(nCol);
    return rect;
}

// Looks up the row at the bottom edge of rect. bLast becomes TRUE only if that edge lies below the
// last row; when it falls exactly on the last row's bottom, the same row is returned with bLast
// FALSE.
ROWCOL CGXGridCore::CalcLastVisibleRow(const CRect& rect, BOOL& bLast)
{
    const ROWCOL index = GetRowIndexAtY(rect.BottomRight());
    bLast = index == kGXNoRowCol;
    return bLast ? GetRowCount() : GetRowFromIndex(index);
}

ROWCOL CGXGridCore::CalcLastVisibleCol(const CRect& rect, BOOL& bLast)
{
    const ROWCOL index = GetColIndexAtX(rect.BottomRight());
    bLast = index == kGXNoRowCol;
    return bLast ? GetColCount() : GetColFromIndex(index);
}

ROWCOL CGXGridCore::CalcLastRowInRect(const CRect& rect)
{
    BOOL last = FALSE;
    return CalcLastVisibleRow(rect, last);
}

ROWCOL CGXGridCore::CalcLastColInRect(const CRect& rect)
{
    BOOL last = FALSE;
    return CalcLastVisibleCol(rect, last);
}

void CGXGridCore::CalcLastRowCol(const CRect& rect, ROWCOL& nRow, ROWCOL& nCol)
{
    nRow = CalcLastRowInRect(rect);
    nCol = CalcLastColInRect(rect);
}

// --- selection

BOOL CGXGridCore::FindCellInRangeList(ROWCOL nRow, ROWCOL nCol, const CGXRangeList& list)
{
    return list.ContainsCell(nRow, nCol, nullptr);
}

// Fills two parallel arrays, where awFirst[i] and awLast[i] bound one interval of columns. The
// current cell's column is used only when the selection yields none, and FALSE means there is
// nothing to work on.
BOOL CGXGridCore::GetSelectedCols(CDWordArray& awFirst, CDWordArray& awLast,
                                  BOOL bWholeColsOnly, BOOL bAddCurrentCell)
{
    awFirst.RemoveAll();
    awLast.RemoveAll();
    if (m_pParam != nullptr &&
        m_pParam->m_SelRects.GetColIntervals(GetColCount(), awFirst, awLast, bWholeColsOnly))
        return TRUE;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (bAddCurrentCell && GetCurrentCell(row, col)) {
        awFirst.SetAtGrow(0, col);
        awLast.SetAtGrow(0, col);
        return TRUE;
    }
    return FALSE;
}

// Expands the intervals of GetSelectedCols into single column numbers: the intervals 2 to 3 and 6
// to 8 become 2, 3, 6, 7, 8, and the return value is 5.
ROWCOL CGXGridCore::GetSelectedColList(CDWordArray& awCols, BOOL bWholeColsOnly,
                                       BOOL bAddCurrentCell)
{
    awCols.RemoveAll();
    CDWordArray first;
    CDWordArray last;
    GetSelectedCols(first, last, bWholeColsOnly, bAddCurrentCell);
    for (INT_PTR i = 0; i < first.GetSize(); ++i)
        for (DWORD col = first[i]; col <= last[i]; ++col)
            awCols.Add(col);
    return static_cast<ROWCOL>(awCols.GetSize());
}

BOOL CGXGridCore::CallSelectionHook(CGXRange* pRange, BOOL bIsDragging, BOOL bKey)
{
    OnSelectionHook(pRange, bIsDragging, bKey);
    return TRUE;
}

void CGXGridCore::RedrawSelectionChange(const CGXRange*, BOOL, BOOL)
{
    if (m_pParam == nullptr || !m_pParam->GetHighlightSelectedHeaders())
        return;
    // The highlighted headers follow the selection wherever it went, so all of them repaint.
    const ROWCOL headerRows = GetHeaderRows();
    const ROWCOL headerCols = GetHeaderCols();
    // The two strips leave out the corner where header rows and header columns meet.
    RedrawCellRange(headerRows + 1, 0, GetRowCount(), headerCols, 2, TRUE);
    RedrawCellRange(0, headerCols + 1, headerRows, GetColCount(), 2, TRUE);
}

// Replaces only the pointer and does not delete an earlier object. With bOwn set, pImp also goes
// on the delete list; otherwise its lifetime is not managed here.
void CGXGridCore::SetExcelLikeFillImp(CGXAbstractGridExcelLikeFillImp* pImp, BOOL bOwn)
{
    m_pExcelLikeFillImp = pImp;
    if (bOwn)
        AddToDeleteList(pImp);
}
