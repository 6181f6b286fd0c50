/*
 * Resizes a column or row while its boundary is dragged, and handles double-clicks on that
 * boundary. The mouse handlers turn a point into a size and go through the grid's
 * StartResizeTracking, MoveResizeTracking and EndResizeTracking; StartResize, TrackResize and
 * EndResize do the work. The drag's state is held in the grid's ResizeState, which StartResize
 * fills and the later steps read. Live tracking writes sizes straight into the stored data, so
 * RestoreStart has to run before the final change or a cancel is complete.
 */
#include "grid/features/GXGridUserResizeCellsImp.h"

#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXRangeList.h"
#include "grid/features/GXDragLineWnd.h"
#include "platform/core/DWordArray.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The order is the reverse of the drag class's enum, where columns are 1 and rows are 2, so the
// two sets of values must not be mixed.
constexpr int kRows = 1;
constexpr int kCols = 2;

// The resized direction: columns (sizes along x) or rows (along y). The gesture is written
// once, in column terms, and runs on either.
class CAxis
{
public:
    // Keeps a reference to the grid, so an axis is made on the stack for one call and must not
    // outlive the grid.
    CAxis(CGXGridCore* pGrid, int nWhat) : m_grid(*pGrid), m_cols(nWhat == kCols) {}

    // The tracking option bits of this direction. Without a parameter object it gives 0, so each
    // Test fails and no gesture starts.
    WORD Word() const
    {
        const CGXGridParam* param = m_grid.GetParam();
        return param == nullptr ? 0
                                : (m_cols ? param->m_wAllowTrackColWidth
                                          : param->m_wAllowTrackRowHeight);
    }
    BOOL Test(WORD bits) const { return (Word() & bits) != 0; }
    ROWCOL Of(ROWCOL nRow, ROWCOL nCol) const { return m_cols ? nCol : nRow; }
    ROWCOL Headers() { return m_cols ? m_grid.GetHeaderCols() : m_grid.GetHeaderRows(); }
    BOOL CanResize(ROWCOL n) { return m_cols ? m_grid.CanResizeCols(n) : m_grid.CanResizeRows(n); }
    BOOL OnStart(ROWCOL n, CPoint point)
    {
        return m_cols ? m_grid.OnStartResizeCol(n, point) : m_grid.OnStartResizeRow(n, point);
    }
    BOOL OnMove(ROWCOL n, int size)
    {
        return m_cols ? m_grid.OnMoveResizeCol(n, size) : m_grid.OnMoveResizeRow(n, size);
    }
    BOOL OnEnd(ROWCOL n, int size)
    {
        return m_cols ? m_grid.OnEndResizeCol(n, size) : m_grid.OnEndResizeRow(n, size);
    }
    int Size(ROWCOL n) { return m_cols ? m_grid.GetColWidth(n) : m_grid.GetRowHeight(n); }
    int MinSize() const
    {
        const CGXGridParam* param = m_grid.GetParam();
        return param == nullptr ? 0
                                : (m_cols ? param->m_nMinTrackColWidth
                                          : param->m_nMinTrackRowHeight);
    }
    // The map of explicitly stored sizes. It uses the parameter object unchecked: StartResize
    // refuses to run without one, so this may be called once a resize has started.
    CGXMapDWordToLong& Stored()
    {
        return m_cols ? m_grid.GetParam()->m_ColWidths : m_grid.GetParam()->m_RowHeights;
    }
    BOOL IsHidden(ROWCOL n) { return m_cols ? m_grid.IsColHidden(n) : m_grid.IsRowHidden(n); }
    BOOL StoreHide(ROWCOL n, BOOL bHide)
    {
        return m_cols ? m_grid.StoreHideCol(n, bHide) : m_grid.StoreHideRow(n, bHide);
    }
    BOOL StoreSize(ROWCOL n, int size)
    {
        return m_cols ? m_grid.StoreColWidth(n, size) : m_grid.StoreRowHeight(n, size);
    }
    BOOL Hide(ROWCOL first, ROWCOL last, BOOL bHide, UINT flags)
    {
        return m_cols ? m_grid.HideCols(first, last, bHide, nullptr, flags)
                      : m_grid.HideRows(first, last, bHide, nullptr, flags);
    }
    BOOL SetSize(ROWCOL first, ROWCOL last, int size, UINT flags)
    {
        return m_cols ? m_grid.SetColWidth(first, last, size, nullptr, flags)
                      : m_grid.SetRowHeight(first, last, size, nullptr, flags);
    }
    BOOL SetDefault(int size, UINT flags)
    {
        return m_cols ? m_grid.SetDefaultColWidth(size, flags)
                      : m_grid.SetDefaultRowHeight(size, flags);
    }
    // anOld points to the size before the change, or is null when the caller has none to give.
    void UpdateSize(ROWCOL n, int* anOld, UINT flags)
    {
        if (m_cols)
            m_grid.UpdateColWidths(n, n, anOld, flags, FALSE);
        else
            m_grid.UpdateRowHeights(n, n, anOld, flags, FALSE);
    }
    BOOL GridLinesShown()
    {
        const CGXProperties* properties = m_grid.GetParamProperties();
        return properties != nullptr && (m_cols ? properties->GetDisplayVertLines()
                                                : properties->GetDisplayHorzLines());
    }
    // The thickness of the system's sizing frame, which TrackResize uses as a margin at the grid's
    // far edge.
    int Frame() const { return GetSystemMetrics(m_cols ? SM_CXFRAME : SM_CYFRAME); }
    // Positions along the resized direction.
    int Along(CPoint point) const { return m_cols ? point.x : point.y; }
    int Near(const CRect& rect) const { return m_cols ? rect.left : rect.top; }
    int Far(const CRect& rect) const { return m_cols ? rect.right : rect.bottom; }
    // The one-pixel line at position pos, spanning across..to on the other axis.
    CRect Line(int pos, int across, int to) const
    {
        // For a column at pos 80 spanning 0 to 200 this gives left 80, top 0, right 81, bottom
        // 200; for a row the two axes change places.
        return m_cols ? CRect(pos, across, pos + 1, to) : CRect(across, pos, to, pos + 1);
    }
    // Shifts the line along the resized direction and keeps its length across, so the span worked
    // out in StartResize holds for the whole drag.
    CRect Moved(const CRect& line, int pos) const
    {
        CRect rect = line;
        if (m_cols)
            rect.OffsetRect(pos - rect.left, 0);
        else
            rect.OffsetRect(0, pos - rect.top);
        return rect;
    }
    // A whole column (or the table) of the selection holds n.
    BOOL WholeSelected(ROWCOL n)
    {
        // Needs a parameter object. In the double-click path a passed Test already proves there is
        // one, since Word gives 0 without it.
        const CGXRangeList& selection = m_grid.GetParam()->m_SelRects;
        for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;) {
            const CGXRange* range = selection.GetNext(pos);
            if (range->IsTable())
                return TRUE;
            if (m_cols ? range->IsCols() && range->left <= n && n <= range->right
                       : range->IsRows() && range->top <= n && n <= range->bottom)
                return TRUE;
        }
        return FALSE;
    }
    BOOL TableSelectedFirst()
    {
        const CGXRangeList& selection = m_grid.GetParam()->m_SelRects;
        // The empty test comes first because GetHead needs a list with at least one entry.
        return !selection.IsEmpty() && selection.GetHead()->IsTable();
    }
    // Fills two parallel arrays: interval i runs from first[i] to last[i].
    void WholeIntervals(CDWordArray& first, CDWordArray& last)
    {
        if (m_cols)
            m_grid.GetSelectedCols(first, last, TRUE, FALSE);
        else
            m_grid.GetSelectedRows(first, last, TRUE, FALSE);
    }
    // The header cells of row (column) n on, up to the grid rectangle's far edge.
    CRect HeaderStrip(ROWCOL n)
    {
        CRect grid;
        m_grid.GetGridRect(&grid);
        // The strip reaches to the grid's far edge because a new size for n also shifts the
        // headers that come after it.
        const CRect cell = CellRect(n);
        if (m_cols) {
            const CRect headers = m_grid.CalcRectFromRange(0, n, m_grid.GetHeaderRows(), n);
            return CRect(cell.left, grid.top, grid.right, headers.bottom);
        }
        const CRect headers = m_grid.CalcRectFromRange(n, 0, n, m_grid.GetHeaderCols());
        return CRect(grid.left, cell.top, headers.right, grid.bottom);
    }
    // The resized cell: row 0's cell of a column, column 0's of a row.
    CRect CellRect(ROWCOL n)
    {
        return m_cols ? m_grid.CalcRectFromRange(0, n, 0, n, TRUE)
                      : m_grid.CalcRectFromRange(n, 0, n, 0, TRUE);
    }
    // The other direction gets its current first row or column, so the call asks for no scrolling
    // that way.
    void MakeVisible(ROWCOL n)
    {
        if (m_cols)
            m_grid.MakeCellVisible(m_grid.GetTopRow(), n);
        else
            m_grid.MakeCellVisible(n, m_grid.GetLeftCol());
    }

private:
    CGXGridCore& m_grid;
    bool m_cols;
};

// Gives null unless a real window exists, so the painting helpers below do nothing for a grid
// without one.
CWnd* GridWindow(CGXGridCore* pGrid)
{
    CWnd* wnd = pGrid->GridWnd();
    return wnd != nullptr && wnd->GetSafeHwnd() != nullptr ? wnd : nullptr;
}

// Inverting the same pixels twice brings them back, so a second call with the same rectangle
// erases the line. Callers must pair the calls, with no repaint of those pixels in between.
void InvertLine(CGXGridCore* pGrid, const CRect& rect)
{
    if (CWnd* wnd = GridWindow(pGrid)) {
        CClientDC dc(wnd);
        dc.InvertRect(&rect);
    }
}

void Invalidate(CGXGridCore* pGrid, const CRect& rect)
{
    if (CWnd* wnd = GridWindow(pGrid))
        wnd->InvalidateRect(&rect, TRUE);
}

void PaintNow(CGXGridCore* pGrid)
{
    if (CWnd* wnd = GridWindow(pGrid))
        wnd->UpdateWindow();
}

// The wait cursor over the grid while many intervals change.
class CWaitCursorScope
{
public:
    explicit CWaitCursorScope(CGXGridCore* pGrid) : m_wnd(GridWindow(pGrid))
    {
        if (m_wnd != nullptr)
            m_wnd->BeginWaitCursor();
    }
    ~CWaitCursorScope()
    {
        if (m_wnd != nullptr)
            m_wnd->EndWaitCursor();
    }
    // A copy would end the wait cursor a second time, so copying is ruled out.
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

private:
    CWnd* m_wnd;
};

// The size, hidden bit and stored entry of the resized row (column) as they were at the
// start: live tracking changed them without undo, and the undoable change starts from here.
void RestoreStart(CGXGridCore* pGrid, CAxis& axis, ROWCOL n)
{
    const CGXGridCore::ResizeState& state = pGrid->GetResizeState();
    // The saved units go back into the map as they were read, without passing through StoreSize. A
    // row (column) that had no entry gets its entry removed, so it follows the default size again
    // instead of holding an explicit one.
    if (state.bHadStoredSize)
        axis.Stored().SetAt(n, state.nStoredUnits);
    else
        axis.Stored().RemoveKey(n);
    if (axis.IsHidden(n) != state.bWasHidden)
        axis.StoreHide(n, state.bWasHidden);
}

// The new size stored directly, a hidden row (column) shown for a positive size.
void StoreTracked(CAxis& axis, ROWCOL n, int size)
{
    // A size of 0 or less leaves the hidden bit alone and is stored as 0: -5 becomes 0.
    if (size > 0 && axis.IsHidden(n))
        axis.StoreHide(n, FALSE);
    axis.StoreSize(n, std::max(0, size));
}

void DestroyDragWnd(CGXGridCore::ResizeState& state)
{
    state.pDragLineWnd.reset();
}

// Undoes what live or header-live tracking showed, after the data went back to the start.
void RepaintStart(CGXGridCore* pGrid, CAxis& axis, ROWCOL n)
{
    CGXGridCore::ResizeState& state = pGrid->GetResizeState();
    // Live tracking moved the cells themselves, so the whole size update runs; header-live
    // tracking painted just the header strip, and that is all that needs painting again.
    if (state.bLive) {
        axis.UpdateSize(n, nullptr, 1);
    } else if (state.bHeaderLive) {
        Invalidate(pGrid, axis.HeaderStrip(n));
        PaintNow(pGrid);
    }
}

} // namespace

BOOL CGXGridUserResizeCellsImp::OnMouseMove(CGXGridCore* pGrid, CPoint point, UINT /*nFlags*/)
{
    if (!pGrid->m_bResizeRunning)
        return FALSE;
    const CGXGridCore::ResizeState& state = pGrid->GetResizeState();
    const CAxis axis(pGrid, state.nWhat);
    // The distance from the cell's near edge to the mouse, not the distance moved since the press:
    // with the edge at 100 and the mouse at 180 the size is 80. It can be negative; TrackResize
    // raises it to the minimum.
    const int size = axis.Along(point) - axis.Along(state.ptOrigin);
    pGrid->MoveResizeTracking(state.nRow, state.nCol, state.nWhat, size);
    return TRUE;
}

BOOL CGXGridUserResizeCellsImp::OnLButtonDown(CGXGridCore* pGrid, CPoint point, UINT /*nFlags*/,
                                             int nHit, ROWCOL nRow, ROWCOL nCol)
{
    int what = 0;
    // A boundary beside a hidden column counts as a column boundary too, so a hidden column can be
    // dragged open. The direction's own option bit must allow tracking.
    if ((nHit == kGXHitColBoundary || nHit == kGXHitHiddenCol) &&
        CAxis(pGrid, kCols).Test(kGXTrackAllowed))
        what = kCols;
    else if ((nHit == kGXHitRowBoundary || nHit == kGXHitHiddenRow) &&
             CAxis(pGrid, kRows).Test(kGXTrackAllowed))
        what = kRows;
    else
        return FALSE;
    CAxis axis(pGrid, what);
    const ROWCOL n = axis.Of(nRow, nCol);
    // The grid's OnStartResizeCol or OnStartResizeRow can refuse here, before any tracking state
    // has been set.
    if (!axis.OnStart(n, point))
        return FALSE;
    return pGrid->StartResizeTracking(what == kRows ? n : 0, what == kCols ? n : 0, what);
}

BOOL CGXGridUserResizeCellsImp::OnLButtonUp(CGXGridCore* pGrid, CPoint point, UINT /*nFlags*/)
{
    if (!pGrid->m_bResizeRunning)
        return FALSE;
    const CGXGridCore::ResizeState& state = pGrid->GetResizeState();
    const CAxis axis(pGrid, state.nWhat);
    const int size = axis.Along(point) - axis.Along(state.ptOrigin);
    // The resize ends before the capture is let go, so a cancel that comes with losing the capture
    // finds nothing running.
    pGrid->EndResizeTracking(state.nRow, state.nCol, state.nWhat, size);
    CWnd* wnd = GridWindow(pGrid);
    if (wnd != nullptr && ::GetCapture() == wnd->GetSafeHwnd())
        ::ReleaseCapture();
    return TRUE;
}

BOOL CGXGridUserResizeCellsImp::OnLButtonDblClk(CGXGridCore* pGrid, CPoint /*point*/,
                                               UINT /*nFlags*/, int nHit, ROWCOL nRow,
                                               ROWCOL nCol)
{
    int what = 0;
    if ((nHit == kGXHitColBoundary || nHit == kGXHitHiddenCol) &&
        CAxis(pGrid, kCols).Test(kGXTrackAllowed))
        what = kCols;
    else if ((nHit == kGXHitRowBoundary || nHit == kGXHitHiddenRow) &&
             CAxis(pGrid, kRows).Test(kGXTrackAllowed))
        what = kRows;
    else
        return FALSE;
    CAxis axis(pGrid, what);
    const ROWCOL n = axis.Of(nRow, nCol);
    const ROWCOL count = what == kCols ? pGrid->GetColCount() : pGrid->GetRowCount();
    // When resizing sets the default size, a double-click is taken up for row or column 0 alone.
    if (!axis.CanResize(n) || (axis.Test(kGXTrackSetsDefault) && n != 0))
        return FALSE;

    // Hidden neighbours first: the boundary stands for the run of hidden ones beside it.
    ROWCOL hidden = 0;
    BOOL found = FALSE;
    // The boundary of n may stand for n itself or for a hidden n + 1. With columns 4 to 6 hidden,
    // a double-click on the boundary of column 3 finds 4, and the loops below widen that to 4 to
    // 6.
    if (axis.IsHidden(n)) {
        hidden = n;
        found = TRUE;
    } else if (n < count && axis.IsHidden(n + 1)) {
        hidden = n + 1;
        found = TRUE;
    }
    if (found) {
        ROWCOL first = hidden;
        ROWCOL last = hidden;
        // Stopping at 1 keeps row or column 0 out of the run. A hidden neighbour that may not be
        // resized ends the run as well.
        while (first > 1 && axis.IsHidden(first - 1) && axis.CanResize(first - 1))
            --first;
        while (last < count && axis.IsHidden(last + 1) && axis.CanResize(last + 1))
            ++last;
        axis.Hide(first, last, FALSE, 2);
        return TRUE;
    }

    // Row or column 0, and one outside a whole selected range, is handled alone; otherwise the
    // selected intervals are handled together.
    if (n == 0 || !axis.WholeSelected(n)) {
        axis.SetSize(n, n, -1, 1);
        return TRUE;
    }
    // With the whole table at the head of the selection the double-click is used up and no size
    // changes.
    if (axis.TableSelectedFirst())
        return TRUE;
    CDWordArray first;
    CDWordArray last;
    axis.WholeIntervals(first, last);
    CWaitCursorScope wait(pGrid);
    // Runs from the last interval to the first. The signed index matters: with no intervals it
    // starts at -1 and the loop does not run.
    for (INT_PTR i = first.GetSize() - 1; i >= 0; --i) {
        // The first row or column of an interval decides for the whole interval whether it is
        // shown or given a size.
        if (axis.IsHidden(first[i]))
            axis.Hide(first[i], last[i], FALSE, 1);
        else
            axis.SetSize(first[i], last[i], -1, 1);
    }
    return TRUE;
}

BOOL CGXGridUserResizeCellsImp::StartResize(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                           int nWhat)
{
    // The refusals down to CanResize come before anything is written, so a refused start leaves
    // the ResizeState as it was.
    if (pGrid->m_bResizeRunning || (nWhat != kRows && nWhat != kCols) ||
        pGrid->GetParam() == nullptr)
        return FALSE;
    CAxis axis(pGrid, nWhat);
    const ROWCOL n = axis.Of(nRow, nCol);
    if (n <= axis.Headers() && axis.Test(kGXTrackNoHeaders))
        return FALSE;
    if (!axis.CanResize(n))
        return FALSE;

    CGXGridCore::ResizeState& state = pGrid->GetResizeState();
    state.nWhat = nWhat;
    state.nRow = nWhat == kRows ? n : 0;
    state.nCol = nWhat == kCols ? n : 0;

    CRect cell = axis.CellRect(n);
    // With grid lines on, the cell is moved back by one pixel, and the origin, the start line and
    // the limit below all follow from that moved rectangle.
    if (pGrid->GetParam()->m_nGridLineStyle != 0)
        cell.OffsetRect(-1, -1);
    state.ptOrigin = cell.TopLeft();

    const WORD word = axis.Word();
    // Live tracking shows the result in the cells themselves, so it switches off the header
    // repaint, line window, inverted line and header mark. The line window also needs visible grid
    // lines in this direction.
    state.bLive = (word & kGXTrackLive) != 0;
    state.bHeaderLive = (word & kGXTrackHeaderLive) != 0 && !state.bLive;
    state.bDragWnd = axis.GridLinesShown() && (word & kGXTrackNoDragWnd) == 0 && !state.bLive;
    state.bInvert = (word & kGXTrackNoInvert) == 0 && !state.bLive;
    state.bMarkHeader = (word & kGXTrackNoMarkHeader) == 0 && !state.bLive;

    // The picture RestoreStart goes back to. It must be taken before tracking writes anything.
    // Whether an entry existed is kept apart from its value, since having no entry is not the same
    // as having one equal to the default.
    state.nStartSize = axis.Size(n);
    LONG units = 0;
    state.bHadStoredSize = axis.Stored().Lookup(n, units);
    state.nStoredUnits = units;
    state.bWasHidden = axis.IsHidden(n);

    // The line runs across the shown rows (columns), below the headers when they repaint live.
    CRect grid;
    pGrid->GetGridRect(&grid);
    int across = 0;
    int to = 0;
    // The line ends at the last row or the grid's edge, whichever comes first: in a grid 400 high
    // whose rows end at 240 it stops at 240. With live headers it starts below them, because
    // repainting the strip would wipe inverted pixels and the next inversion would then draw a
    // line instead of erasing one.
    if (nWhat == kCols) {
        across = state.bHeaderLive
                     ? pGrid->CalcRectFromRange(0, 0, pGrid->GetHeaderRows(), 0).bottom
                     : grid.top;
        to = std::min(grid.bottom, pGrid->CalcRectFromRange(0, 0, pGrid->GetRowCount(), 0).bottom);
    } else {
        across = state.bHeaderLive
                     ? pGrid->CalcRectFromRange(0, 0, 0, pGrid->GetHeaderCols()).right
                     : grid.left;
        to = std::min(grid.right, pGrid->CalcRectFromRange(0, 0, 0, pGrid->GetColCount()).right);
    }
    // The start line lies at the cell's far edge and the limit at its near edge: a cell from 100
    // to 180 gives a line at 180 that can go back as far as 100, a size of 0.
    state.rectStartLine = axis.Line(axis.Far(cell), across, to);
    state.rectLimit = axis.Line(axis.Near(cell), across, to);
    state.rectLastLine = state.rectStartLine;
    // A press and release without a move in between therefore changes no size.
    state.bMoved = FALSE;

    if (state.bDragWnd && state.pDragLineWnd == nullptr) {
        auto wnd = std::make_unique<CGXDragLineWnd>(pGrid);
        wnd->m_bGridLine = TRUE;
        wnd->m_nLineStyle = 0;
        wnd->m_nOrientation = nWhat == kRows ? kGXLineHorz : kGXLineVert;
        // If the window cannot be made the pointer stays null and the drag goes on without it.
        if (wnd->CreateDragLineWnd())
            state.pDragLineWnd = std::move(wnd);
    }
    if (state.bDragWnd && state.pDragLineWnd != nullptr) {
        state.pDragLineWnd->MoveWindow(&state.rectStartLine, FALSE);
        state.pDragLineWnd->ShowWindow(SW_SHOWNA);
        state.pDragLineWnd->UpdateWindow();
    }

    pGrid->m_bResizeRunning = TRUE;
    if (state.bMarkHeader)
        Invalidate(pGrid, cell);
    // With the capture, moves and the release still arrive when the mouse leaves the window.
    if (CWnd* wnd = GridWindow(pGrid); wnd != nullptr && ::GetCapture() != wnd->GetSafeHwnd())
        wnd->SetCapture();
    return TRUE;
}

void CGXGridUserResizeCellsImp::TrackResize(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                           int nWhat, int nSize)
{
    if (!pGrid->m_bResizeRunning)
        return;
    CGXGridCore::ResizeState& state = pGrid->GetResizeState();
    CAxis axis(pGrid, nWhat);
    const ROWCOL n = axis.Of(nRow, nCol);
    // Set before the grid is asked, so a move that OnMove refuses still counts as one.
    state.bMoved = TRUE;
    nSize = std::max(nSize, axis.MinSize());
    if (!axis.OnMove(n, nSize))
        return;

    CRect grid;
    pGrid->GetGridRect(&grid);
    // With the origin at 100 a size of 130 puts the line at 230. A grid ending at 500 with a
    // 4-pixel frame sends the line back to its start from position 495 on.
    int pos = std::max(axis.Along(state.ptOrigin) + nSize, axis.Near(state.rectLimit));
    // Past the window's far edge the line goes back: a release there changes nothing.
    if (pos >= axis.Far(grid) - axis.Frame() - 1)
        pos = axis.Near(state.rectStartLine);
    const CRect line = axis.Moved(state.rectStartLine, pos);

    if (line != state.rectLastLine) {
        // The old line is erased by inverting it again before the new one is drawn. The start line
        // is not drawn by inversion, so both steps leave it out; inverting it would leave a stray
        // line.
        if (state.bInvert) {
            if (state.rectLastLine != state.rectStartLine)
                InvertLine(pGrid, state.rectLastLine);
            if (line != state.rectStartLine)
                InvertLine(pGrid, line);
        }
        if (state.pDragLineWnd != nullptr)
            state.pDragLineWnd->MoveWindow(&line, TRUE);
        // The size follows the line and not the mouse: from 80 with the line moved from 180 to 230
        // it is 80 + 50 = 130.
        const int size = state.nStartSize + pos - axis.Near(state.rectStartLine);
        if (state.bLive) {
            // The old size is read before StoreTracked overwrites it, because the update needs it
            // to know what moved.
            int old = axis.Size(n);
            StoreTracked(axis, n, size);
            const BOOL offscreen = pGrid->SetOffscreenDrawing(TRUE);
            axis.UpdateSize(n, &old, 2);
            pGrid->SetOffscreenDrawing(offscreen);
        } else if (state.bHeaderLive) {
            StoreTracked(axis, n, size);
            Invalidate(pGrid, axis.HeaderStrip(n));
            // The headers must be painted between storing and restoring: painted later, they would
            // show the old size. Afterwards the data is back at the start, so the cells keep their
            // sizes during the drag.
            PaintNow(pGrid);
            RestoreStart(pGrid, axis, n);
        }
    }
    state.rectLastLine = line;
}

void CGXGridUserResizeCellsImp::CancelResize(CGXGridCore* pGrid)
{
    if (!pGrid->m_bResizeRunning)
        return;
    CGXGridCore::ResizeState& state = pGrid->GetResizeState();
    CAxis axis(pGrid, state.nWhat);
    const ROWCOL n = axis.Of(state.nRow, state.nCol);
    // From here on a second cancel or a late mouse move does nothing.
    pGrid->m_bResizeRunning = FALSE;
    DestroyDragWnd(state);
    // The line is inverted back before the data is restored and repainted; inverting fresh pixels
    // would leave a line behind.
    if (state.bInvert && state.rectLastLine != state.rectStartLine)
        InvertLine(pGrid, state.rectLastLine);
    state.rectLastLine = state.rectStartLine;
    if (state.bLive || state.bHeaderLive) {
        RestoreStart(pGrid, axis, n);
        RepaintStart(pGrid, axis, n);
    }
    if (state.bMarkHeader)
        Invalidate(pGrid, axis.CellRect(n));
}

void CGXGridUserResizeCellsImp::EndResize(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                         int nWhat, int nSize)
{
    if (!pGrid->m_bResizeRunning)
        return;
    CGXGridCore::ResizeState& state = pGrid->GetResizeState();
    CAxis axis(pGrid, nWhat);
    const ROWCOL n = axis.Of(nRow, nCol);
    // Brings the line to the release point. It has to run while m_bResizeRunning is still set,
    // because TrackResize returns at once otherwise.
    if (state.bMoved)
        TrackResize(pGrid, nRow, nCol, nWhat, nSize);

    DestroyDragWnd(state);
    nSize = std::max(nSize, axis.MinSize());
    pGrid->m_bResizeRunning = FALSE;
    if (state.bInvert && state.rectLastLine != state.rectStartLine)
        InvertLine(pGrid, state.rectLastLine);
    // The undoable change below must start from the sizes before the drag.
    if (state.bLive || state.bHeaderLive)
        RestoreStart(pGrid, axis, n);
    const UINT flags = state.bLive ? 1 : 2;
    // Read before rectLastLine is reset on the next line. A line sent back from the far edge gives
    // 0, so that release changes nothing.
    const int offset = axis.Near(state.rectLastLine) - axis.Near(state.rectStartLine);
    state.rectLastLine = state.rectStartLine;

    // A shift of one pixel is taken as no change. OnEnd comes last, so the grid is asked just when
    // there is a change to make.
    const BOOL change = state.bMoved && std::abs(offset) > 1 && axis.OnEnd(n, nSize);
    if (change) {
        // Size gives the start size again after RestoreStart: 80 with an offset of 50 makes 130,
        // and with -80 makes 0, which hides the row (column) instead of sizing it.
        const int size = axis.Size(n) + offset;
        const BOOL offscreen = state.bLive ? pGrid->SetOffscreenDrawing(TRUE) : FALSE;
        // The cases go from wide to narrow: the default size, then the selected whole intervals,
        // then this one row or column. Row or column 0 does not change the default through the
        // option bit.
        if (n != 0 && axis.Test(kGXTrackSetsDefault)) {
            axis.SetDefault(size, flags);
        } else if (axis.WholeSelected(n)) {
            if (axis.TableSelectedFirst()) {
                axis.SetDefault(size, flags);
            } else {
                CDWordArray first;
                CDWordArray last;
                axis.WholeIntervals(first, last);
                CWaitCursorScope wait(pGrid);
                // The intervals get one common size, worked out from the dragged row or column, or
                // are hidden together when it is below 1.
                for (INT_PTR i = first.GetSize() - 1; i >= 0; --i) {
                    if (size < 1)
                        axis.Hide(first[i], last[i], TRUE, flags);
                    else
                        axis.SetSize(first[i], last[i], size, flags);
                }
            }
        } else if (size < 1) {
            axis.Hide(n, n, TRUE, flags);
        } else {
            if (axis.IsHidden(n)) {
                // Merged spans follow hidden rows and columns: with merging on the row
                // (column) is shown through the undoable call, which brings them up to date.
                const CGXGridParam* param = pGrid->GetParam();
                if (nWhat == kCols && param->m_wMergeCellsMode != 0) {
                    axis.StoreSize(n, 0);
                    axis.Hide(n, n, FALSE, flags);
                } else {
                    // Shown with size 0 first, so the SetSize call below starts from an empty row
                    // (column) and not from the size stored while it was hidden.
                    axis.StoreHide(n, FALSE);
                    axis.StoreSize(n, 0);
                }
            }
            axis.SetSize(n, n, size, flags);
        }
        if (state.bLive)
            pGrid->SetOffscreenDrawing(offscreen);
    } else {
        // Live tracking showed other sizes: paint the row (column) and what follows again.
        Invalidate(pGrid, axis.CellRect(n));
        axis.UpdateSize(n, nullptr, flags);
    }

    // Waiting paints are finished before MakeVisible, which may scroll the grid.
    PaintNow(pGrid);
    axis.MakeVisible(n);
    pGrid->RecalcScrollBars();
    CWnd* wnd = GridWindow(pGrid);
    // The current cell may have moved or changed its size, so its active control is refreshed, but
    // just when the grid window itself has the focus.
    if (wnd != nullptr && ::GetFocus() == wnd->GetSafeHwnd()) {
        CGXControl* control = pGrid->GetCurrentCellControl();
        if (control != nullptr && control->IsActive())
            control->Refresh();
    }
}

void GXInstallUserResizeCellsImp(CGXGridCore* pGrid)
{
    // A second call returns here, so the object goes into the slot and the delete list once.
    if (pGrid->m_pUserResizeCellsImp != nullptr)
        return;
    auto* imp = new CGXGridUserResizeCellsImp;
    pGrid->m_pUserResizeCellsImp = imp;
    pGrid->AddToDeleteList(imp);
}
