#include "grid/features/GXGridOptimizedUpdateImp.h"

#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXRangeList.h"
#include "platform/ui/framework/Wnd.h"

#include <algorithm>

namespace {

// One direction of the grid: rows (positions along y) or columns (along x). The strategies are
// written once, in row terms, and run on either.
class CUpdateAxis
{
public:
    CUpdateAxis(CGXGridCore* pGrid, bool rows) : m_grid(*pGrid), m_rows(rows)
    {
        pGrid->GetGridRect(&m_rect);
    }

    ROWCOL Count() { return m_rows ? m_grid.GetRowCount() : m_grid.GetColCount(); }
    ROWCOL Frozen() { return m_rows ? m_grid.GetFrozenRows() : m_grid.GetFrozenCols(); }
    ROWCOL Headers() { return m_rows ? m_grid.GetHeaderRows() : m_grid.GetHeaderCols(); }
    ROWCOL Top() const { return m_rows ? m_grid.GetTopRow() : m_grid.GetLeftCol(); }
    // Moves the scroll origin without painting: the pixels on screen stay valid.
    void SetTop(ROWCOL n)
    {
        if (m_rows)
            m_grid.SetTopRow(n, kGXUpdateNone);
        else
            m_grid.SetLeftCol(n, kGXUpdateNone);
    }
    int Size(ROWCOL n) { return m_rows ? m_grid.GetRowHeight(n) : m_grid.GetColWidth(n); }
    // The grid rectangle's start and end along the axis.
    int Lo() const { return m_rows ? m_rect.top : m_rect.left; }
    int Hi() const { return m_rows ? m_rect.bottom : m_rect.right; }
    // The row at the grid rectangle's far edge (shown at least in part); bLast: the rows end
    // before that edge (the row count is answered then).
    ROWCOL LastFit(BOOL& bLast)
    {
        return m_rows ? m_grid.CalcLastVisibleRow(m_rect, bLast)
                      : m_grid.CalcLastVisibleCol(m_rect, bLast);
    }
    // The screen start of a row that is shown: a frozen one or one from the top row on.
    int Start(ROWCOL n)
    {
        const ROWCOL index = n <= Frozen() ? n : n - Top() + Frozen() + 1;
        return m_rows ? m_grid.GetRowTop(index) : m_grid.GetColLeft(index);
    }
    // The start of the row the screen position lies in; the position itself past the rows.
    int StartOfRowAt(int pos)
    {
        int start = 0;
        const ROWCOL index = m_rows ? m_grid.GetRowIndexAtY(CPoint(m_rect.left, pos), &start)
                                    : m_grid.GetColIndexAtX(CPoint(pos, m_rect.top), &start);
        return index == kGXNoRowCol ? pos : start;
    }
    // The band from..to along the axis across the whole grid rectangle.
    CRect Band(int from, int to) const
    {
        CRect rect = m_rect;
        if (m_rows) {
            rect.top = from;
            rect.bottom = to;
        } else {
            rect.left = from;
            rect.right = to;
        }
        return rect;
    }
    const CRect& GridRect() const { return m_rect; }
    void Scroll(int delta, const CRect& scroll, const CRect& clip)
    {
        if (m_rows)
            m_grid.ScrollGridWindow(0, delta, &scroll, &clip);
        else
            m_grid.ScrollGridWindow(delta, 0, &scroll, &clip);
    }
    // Rows first..last with all their cells, headers included.
    CGXRange Cells(ROWCOL first, ROWCOL last)
    {
        CGXRange range;
        if (m_rows)
            range.SetCellRange(first, 0, last, m_grid.GetColCount());
        else
            range.SetCellRange(0, first, m_grid.GetRowCount(), last);
        return range;
    }
    ROWCOL First(const CGXRange& range) const { return m_rows ? range.top : range.left; }
    ROWCOL Last(const CGXRange& range) const { return m_rows ? range.bottom : range.right; }
    BOOL Numbered() const
    {
        const CGXGridParam* param = m_grid.GetParam();
        return param != nullptr &&
               (m_rows ? param->m_bNumberedRowHeaders : param->m_bNumberedColHeaders);
    }
    // The header cells of rows first..last (their numbers changed).
    void RedrawHeaders(ROWCOL first, ROWCOL last, UINT flags)
    {
        if (m_rows)
            m_grid.RedrawCellRange(first, 0, last, 0, flags);
        else
            m_grid.RedrawCellRange(0, first, 0, last, flags);
    }
    // Splitter panes after the first show no frozen or header rows (columns).
    BOOL HeaderlessPane() const
    {
        return m_grid.m_pSplitterWnd != nullptr && !m_grid.IsPrinting() &&
               !(m_rows ? m_grid.m_bFirstRowPane : m_grid.m_bFirstColPane);
    }
    BOOL CurrentIn(ROWCOL first, ROWCOL last)
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        if (!m_grid.GetCurrentCell(row, col))
            return FALSE;
        const ROWCOL n = m_rows ? row : col;
        return first <= n && n <= last;
    }

private:
    CGXGridCore& m_grid;
    bool m_rows;
    CRect m_rect;
};

CWnd* PaintableWnd(CGXGridCore* pGrid)
{
    CWnd* wnd = pGrid->GridWnd();
    return wnd != nullptr && wnd->GetSafeHwnd() != nullptr ? wnd : nullptr;
}

void InvalidateGridRect(CGXGridCore* pGrid, const CRect& rect)
{
    if (CWnd* wnd = PaintableWnd(pGrid); wnd != nullptr && !rect.IsRectEmpty())
        wnd->InvalidateRect(&rect, TRUE);
}

void UpdateGridNow(CGXGridCore* pGrid)
{
    if (CWnd* wnd = PaintableWnd(pGrid))
        wnd->UpdateWindow();
}

// Floating and merged cells follow their neighbours' contents: after an insertion or removal
// the spans on screen cannot be trusted, so the grid repaints whole.
BOOL SpansFollowContents(CGXGridCore* pGrid)
{
    const CGXGridParam* param = pGrid->GetParam();
    return param != nullptr && (param->m_wFloatCellsMode != 0 || param->m_wMergeCellsMode != 0);
}

void InsertLines(CGXGridCore* pGrid, CUpdateAxis axis, ROWCOL nFirst, ROWCOL nCount, UINT flags)
{
    // A grid without columns (rows) draws no header cells of the other direction: its first
    // ones bring those on screen as well, so nothing shown before can be kept.
    const BOOL wasEmpty = axis.Count() <= nCount;
    if (nFirst <= axis.Frozen() || SpansFollowContents(pGrid) || wasEmpty) {
        pGrid->Redraw(flags, FALSE);
        return;
    }
    const ROWCOL top = axis.Top();
    if (nFirst < top) {
        // Wholly above the shown rows: they keep their place on screen under new numbers.
        axis.SetTop(top + nCount);
    } else {
        BOOL last = FALSE;
        const ROWCOL lastFit = axis.LastFit(last);
        if (nFirst <= lastFit && flags != 0) {
            const int y = axis.Start(nFirst);
            const int space = axis.Hi() - y;
            int added = 0;
            for (ROWCOL i = 0; i < nCount && added <= space; ++i)
                added += axis.Size(nFirst + i);
            if ((flags & kGXInvalidate) != 0 || added >= space || nFirst + nCount >= axis.Count()) {
                CRect rect = axis.Band(y, axis.Hi() + 1);
                rect.right = std::max(rect.right, axis.GridRect().right + 1);
                rect.bottom = std::max(rect.bottom, axis.GridRect().bottom + 1);
                InvalidateGridRect(pGrid, rect);
            } else if ((flags & (kGXUpdateNow | kGXUpdateScroll)) != 0) {
                const CRect moved = axis.Band(y, axis.Hi());
                axis.Scroll(added, moved, moved);
                InvalidateGridRect(pGrid, axis.Band(y, std::min(axis.Hi(),
                                                        y + added + axis.Size(nFirst + nCount))));
            }
        }
    }
    if ((flags & kGXUpdateNow) != 0)
        UpdateGridNow(pGrid);
    if (flags != 0 && axis.Numbered()) {
        BOOL last = FALSE;
        const ROWCOL from = std::max(nFirst + nCount, axis.Top());
        const ROWCOL to = axis.LastFit(last);
        if (from <= to)
            axis.RedrawHeaders(from, to, flags);
    }
}

void RemoveLines(CGXGridCore* pGrid, CUpdateAxis axis, ROWCOL nFirst, ROWCOL nLast,
                 const int* anOld, UINT flags)
{
    if (nFirst <= axis.Frozen() || SpansFollowContents(pGrid) || flags == kGXInvalidate) {
        pGrid->Redraw(flags, FALSE);
        return;
    }
    const ROWCOL removed = nLast - nFirst + 1;
    const ROWCOL count = axis.Count();
    const ROWCOL top = axis.Top();
    if (count == 0) {
        axis.SetTop(1);
        if (flags != 0)
            InvalidateGridRect(pGrid, axis.GridRect());
    } else if (top > count) {
        axis.SetTop(count);
        if (flags != 0)
            InvalidateGridRect(pGrid, axis.GridRect());
    } else if (nLast < top) {
        axis.SetTop(top - removed);
    } else {
        BOOL last = FALSE;
        const ROWCOL lastFit = axis.LastFit(last);
        if (nFirst > lastFit) {
            // The removed rows were the last ones shown: what they covered is empty now.
            if (last && flags != 0)
                InvalidateGridRect(pGrid,
                           axis.Band(axis.Start(lastFit) + axis.Size(lastFit), axis.Hi()));
        } else {
            ROWCOL firstShown = 0;    // the first removed row that was on screen
            if (nFirst < top) {
                axis.SetTop(std::max<ROWCOL>(nFirst, 1));
                firstShown = top - nFirst;
            }
            const int y = axis.Start(nFirst < top ? axis.Top() : nFirst);
            const int space = axis.Hi() - y;
            BOOL scrolled = FALSE;
            if (anOld != nullptr && (flags & kGXInvalidate) == 0) {
                int sum = 0;
                for (ROWCOL i = firstShown; i < removed && sum < space; ++i)
                    sum += anOld[i];
                if (sum <= space) {
                    scrolled = TRUE;
                    if (flags != 0) {
                        axis.Scroll(-sum, axis.Band(y + sum, axis.Hi()), axis.Band(y, axis.Hi()));
                        // The row cut off at the bottom before is now shown further up.
                        const int strip = std::max(y, axis.StartOfRowAt(axis.Hi() - sum));
                        InvalidateGridRect(pGrid, axis.Band(strip, axis.Hi()));
                        UpdateGridNow(pGrid);
                    }
                }
            }
            if (!scrolled)
                InvalidateGridRect(pGrid, axis.Band(y, axis.Hi()));
        }
    }
    // A covered block that began above the removed rows and reached into them got shorter.
    if (flags != 0 && pGrid->GetParam() != nullptr) {
        const CGXRangeList& covered = pGrid->GetParam()->m_CoveredCellsList;
        for (POSITION pos = covered.GetHeadPosition(); pos != nullptr;) {
            const CGXRange* range = covered.GetNext(pos);
            if (axis.First(*range) < nFirst && axis.Last(*range) >= nFirst)
                InvalidateGridRect(pGrid, pGrid->CalcRectFromRange(range->top, range->left,
                                                           range->bottom, range->right));
        }
    }
    if ((flags & kGXUpdateNow) != 0)
        UpdateGridNow(pGrid);
    if (flags != 0 && axis.Numbered()) {
        BOOL last = FALSE;
        const ROWCOL from = std::max(nFirst, axis.Top());
        const ROWCOL to = axis.LastFit(last);
        if (count > 0 && from <= to)
            axis.RedrawHeaders(from, to, flags);
    }
}

void ResizeLines(CGXGridCore* pGrid, CUpdateAxis axis, ROWCOL nFirst, ROWCOL nLast,
                 const int* anOld, UINT flags)
{
    // A span reaching beyond the changed rows moves in part: only a full repaint is right.
    CGXRange cells = axis.Cells(nFirst, nLast);
    if (pGrid->ExpandRangeToSpans(cells)) {
        pGrid->Redraw(flags, FALSE);
        return;
    }
    BOOL finalOnly = FALSE;
    if (axis.HeaderlessPane()) {
        if (nLast <= axis.Headers())
            finalOnly = TRUE;
        else if (nFirst <= axis.Headers())
            anOld = nullptr;
    }
    // An active control moved or resized with its cell: placed again when painted.
    if (axis.CurrentIn(nFirst, nLast)) {
        CGXControl* control = pGrid->GetCurrentCellControl();
        if (control != nullptr && control->IsActive())
            control->Hide();
    }

    CRect area;
    if (!finalOnly) {
        BOOL last = FALSE;
        const ROWCOL lastFit = axis.LastFit(last);
        const ROWCOL top = axis.Top();
        const ROWCOL frozen = axis.Frozen();
        if (nFirst > lastFit || (nFirst > frozen && nLast < top)) {
            // Nothing shown changed.
        } else if (nFirst <= frozen || nFirst > top) {
            const int y = axis.Start(nFirst);
            const int space = axis.Hi() - y;
            area = axis.Band(y, axis.Hi());
            if (anOld != nullptr && (flags & kGXInvalidate) == 0) {
                int before = 0;
                int now = 0;
                for (ROWCOL n = nFirst; n <= lastFit; ++n) {
                    if (n <= frozen || n >= top) {
                        before += anOld[n - nFirst];
                        now += axis.Size(n);
                    }
                    if (n == nLast || (before >= space && now >= space))
                        break;
                }
                if (flags == 0)
                    return;
                if (before < space) {
                    const int delta = now - before;
                    if (delta != 0) {
                        axis.Scroll(delta, axis.Band(y + before, axis.Hi()),
                                    axis.Band(y, axis.Hi()));
                        if (delta < 0 && -delta < axis.Hi() - axis.Lo()) {
                            const int strip = std::max(y, axis.StartOfRowAt(axis.Hi() + delta));
                            InvalidateGridRect(pGrid, axis.Band(strip, axis.Hi()));
                            UpdateGridNow(pGrid);
                        }
                    }
                    area = axis.Band(y, std::min(axis.Hi(), y + now));
                }
            }
        } else {
            // The top row itself (or one scrolled above it) changed: every row moved.
            area = axis.GridRect();
        }
    }
    if (flags != 0)
        InvalidateGridRect(pGrid, area);
    if ((flags & kGXUpdateNow) != 0) {
        UpdateGridNow(pGrid);
        pGrid->RecalcScrollBars();
    }
}

} // namespace

void CGXGridOptimizedUpdateImp::UpdateInsertRows(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCount,
                                                 UINT flags)
{
    InsertLines(pGrid, CUpdateAxis(pGrid, true), nRow, nCount, flags & kGXUpdateMask);
}

void CGXGridOptimizedUpdateImp::UpdateInsertCols(CGXGridCore* pGrid, ROWCOL nCol, ROWCOL nCount,
                                                 UINT flags)
{
    InsertLines(pGrid, CUpdateAxis(pGrid, false), nCol, nCount, flags & kGXUpdateMask);
}

void CGXGridOptimizedUpdateImp::UpdateRemoveRows(CGXGridCore* pGrid, ROWCOL nFromRow,
                                                 ROWCOL nToRow, int* anOldHeights, UINT flags)
{
    RemoveLines(pGrid, CUpdateAxis(pGrid, true), nFromRow, nToRow, anOldHeights,
                flags & kGXUpdateMask);
}

void CGXGridOptimizedUpdateImp::UpdateRemoveCols(CGXGridCore* pGrid, ROWCOL nFromCol,
                                                 ROWCOL nToCol, int* anOldWidths, UINT flags)
{
    RemoveLines(pGrid, CUpdateAxis(pGrid, false), nFromCol, nToCol, anOldWidths,
                flags & kGXUpdateMask);
}

void CGXGridOptimizedUpdateImp::UpdateRowHeights(CGXGridCore* pGrid, ROWCOL nFromRow,
                                                 ROWCOL nToRow, int* anOldHeights, UINT flags)
{
    ResizeLines(pGrid, CUpdateAxis(pGrid, true), nFromRow, nToRow, anOldHeights,
                flags & kGXUpdateMask);
}

void CGXGridOptimizedUpdateImp::UpdateColWidths(CGXGridCore* pGrid, ROWCOL nFromCol,
                                                ROWCOL nToCol, int* anOldWidths, UINT flags)
{
    ResizeLines(pGrid, CUpdateAxis(pGrid, false), nFromCol, nToCol, anOldWidths,
                flags & kGXUpdateMask);
}

void GXInstallOptimizedUpdateImp(CGXGridCore* pGrid)
{
    if (pGrid->m_pOptimizedUpdateImp != nullptr)
        return;
    auto* imp = new CGXGridOptimizedUpdateImp;
    pGrid->m_pOptimizedUpdateImp = imp;
    pGrid->AddToDeleteList(imp);
}
