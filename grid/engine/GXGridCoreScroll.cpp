// Scrolling: moving the grid by rows and columns, making cells visible, keeping the scroll
// bars in step and starting the auto-scroll timer.

#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractGridExcelLikeFillImp.h"
#include "grid/engine/GXAbstractGridUpdateHintImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <vector>

namespace {

// Windows scroll bars take 16-bit positions.
constexpr int kMaxBarPos = 32767;

// Up and left both lead to lower indexes, so ScrollAlong treats them alike as backward moves.
BOOL IsUp(int direction) { return direction == kGXUp || direction == kGXLeft; }

} // namespace

// Makes the next MakeCellVisible call do nothing. That call clears the flag, so one setting
// suppresses one call.
BOOL CGXGridCore::SetSkipScrollInView(BOOL bSkip)
{
    const BOOL old = m_bSkipScrollInView;
    m_bSkipScrollInView = bSkip;
    return old;
}

BOOL CGXGridCore::GetSkipScrollInView()
{
    return m_bSkipScrollInView;
}

// --- scroll bars

void CGXGridCore::ShowScrollBar(UINT nBar, BOOL bShow)
{
    if (m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr)
        m_pGridWnd->ShowScrollBar(nBar, bShow);
}

// Fits the range into what a bar can hold by dividing it by a factor kept for each bar.
// SetScrollPos, GetScrollPos and OnScrollBarMessage convert with that factor, so the range has to
// be set before the position.
void CGXGridCore::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    if (GetScrollBarMode(nBar) == 0 || m_pGridWnd == nullptr ||
        m_pGridWnd->GetSafeHwnd() == nullptr)
        return;
    m_bScrollRangeSet = TRUE;
    int& factor = ScrollFactor(nBar);
    // An nMaxPos of 100000 gives 100000 / 32767 + 1 = 4, so that maximum becomes 25000. Up to
    // 32766 the factor is 1 and positions are exact.
    factor = nMaxPos / kMaxBarPos + 1;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    const BOOL haveInfo = m_pGridWnd->GetScrollInfo(nBar, &info, SIF_ALL);
    int page = 0;
    if ((GetScrollBarMode(nBar) & 8) && haveInfo) {
        const int count = static_cast<int>(nBar == SB_VERT ? GetRowCount() : GetColCount());
        // The maximum becomes the full count and the page makes up the difference: with 100 rows
        // and a largest top row of 91 the page is 10, and Windows stops the thumb at 100 - 10 + 1
        // = 91.
        page = (count - nMaxPos + 1) / factor;
        nMaxPos = count;
    }
    nMaxPos /= factor;
    if (haveInfo) {
        info.fMask = SIF_RANGE | SIF_PAGE;
        // A maximum below the minimum becomes a range of one position.
        if (nMaxPos < nMinPos) {
            info.nMin = nMaxPos;
            info.nPage = 1;
        } else {
            info.nMin = nMinPos;
            info.nPage = static_cast<UINT>(std::max(page, 0));
        }
        info.nMax = nMaxPos;
        if (m_pGridWnd->SetScrollInfo(nBar, &info, bRedraw))
            return;
    }
    // Reached when the scroll info could not be read or setting it returned zero; this call
    // carries no page size.
    m_pGridWnd->SetScrollRange(nBar, nMinPos, nMaxPos, bRedraw);
}

// Positions are rounded down to a multiple of the factor: with factor 4, position 1003 is stored
// as 250 and reads back as 1000. The exact origin is in the grid's top row and left column, not in
// the bar.
int CGXGridCore::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    if (m_pGridWnd == nullptr || m_pGridWnd->GetSafeHwnd() == nullptr)
        return 0;
    const int factor = ScrollFactor(nBar);
    const int previous = m_pGridWnd->SetScrollPos(nBar, nPos < factor ? 0 : nPos / factor,
                                                  bRedraw);
    return previous * factor;
}

int CGXGridCore::GetScrollPos(int nBar)
{
    if (m_pGridWnd == nullptr || m_pGridWnd->GetSafeHwnd() == nullptr)
        return 0;
    return m_pGridWnd->GetScrollPos(nBar) * ScrollFactor(nBar);
}

void CGXGridCore::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos)
{
    *lpMinPos = 0;
    *lpMaxPos = 0;
    if (m_pGridWnd == nullptr || m_pGridWnd->GetSafeHwnd() == nullptr)
        return;
    m_pGridWnd->GetScrollRange(nBar, lpMinPos, lpMaxPos);
    *lpMinPos *= ScrollFactor(nBar);
    *lpMaxPos *= ScrollFactor(nBar);
}

// Mode 0 hides the bar, 1 shows it at once and 2 leaves the choice to RecalcScrollBars. Bit 8 goes
// with one of these and makes the thumb proportional. Without bUpdate the mode is only stored.
void CGXGridCore::SetScrollBarPolicy(int nBar, int nMode, BOOL bUpdate)
{
    if (nBar == SB_VERT || nBar == SB_BOTH)
        m_nVScrollMode = nMode;
    if (nBar == SB_HORZ || nBar == SB_BOTH)
        m_nHScrollMode = nMode;
    if (!bUpdate)
        return;
    if (nMode == 0)
        ShowScrollBar(static_cast<UINT>(nBar), FALSE);
    else if (nMode & 1)
        ShowScrollBar(static_cast<UINT>(nBar), TRUE);
    else if (nMode & 2)
        RecalcScrollBars(TRUE, FALSE);
}

// While locked, RecalcScrollBars returns at once. Unlocking calls it with the count test on, so it
// works only if the row or column count differs from its last completed run.
BOOL CGXGridCore::SetScrollBarsLock(BOOL bLock)
{
    const BOOL old = m_bLockScrollBars;
    m_bLockScrollBars = bLock;
    if (!bLock)
        RecalcScrollBars(FALSE, TRUE);
    return old;
}

// The smallest top row from which the last rows fill the height; one row further down when
// they fill it exactly or more, so the last row is never cut.
ROWCOL CGXGridCore::LargestUsefulTopRow(int nHeight)
{
    const ROWCOL first = GetFrozenRows() + 1;
    ROWCOL row = GetRowCount();
    // No room beside the frozen rows: any top row is as useful as another.
    if (row <= first || nHeight <= 0)
        return std::max(first, row);
    // With 100 rows of 20 pixels and a height of 190, the sum reaches 200 at row 91, which would
    // cut row 100. The step down gives 92, and its nine rows take 180.
    int sum = GetRowHeight(row);
    while (sum < nHeight && row > first)
        sum += GetRowHeight(--row);
    // If the last row alone is taller than the height there is no step down, so the result never
    // passes the row count.
    if (sum >= nHeight && row < GetRowCount())
        ++row;
    return row;
}

// The same search over columns. With 10 columns of 50 pixels, none frozen, and a width of 120, the
// sum reaches 150 at column 8 and the result is 9.
ROWCOL CGXGridCore::LargestUsefulLeftCol(int nWidth)
{
    const ROWCOL first = GetFrozenCols() + 1;
    ROWCOL col = GetColCount();
    if (col <= first || nWidth <= 0)
        return std::max(first, col);
    int sum = GetColWidth(col);
    while (sum < nWidth && col > first)
        sum += GetColWidth(--col);
    if (sum >= nWidth && col < GetColCount())
        ++col;
    return col;
}

namespace {

// The grid rectangle less the header and frozen rows (vertical) or columns (horizontal).
CRect ScrollArea(CGXGridCore* grid, BOOL bVertical)
{
    CRect area;
    grid->GetGridRect(&area);
    if (bVertical) {
        // Row 0 is the header, so it is taken off even when nothing is frozen.
        for (ROWCOL row = 0; row <= grid->GetFrozenRows(); ++row)
            area.top += grid->GetRowHeight(row);
        // Frozen rows taller than the grid give an empty area instead of a negative height.
        area.top = std::min(area.top, area.bottom);
    } else {
        for (ROWCOL col = 0; col <= grid->GetFrozenCols(); ++col)
            area.left += grid->GetColWidth(col);
        area.left = std::min(area.left, area.right);
    }
    return area;
}

} // namespace

// Works out how far the grid can scroll, pulls back an origin that is too far on, then sets, shows
// or hides each bar by its mode. bNoRepaint leaves out the painting after a bar comes or goes.
void CGXGridCore::RecalcScrollBars(BOOL bNoRepaint, BOOL bOnlyIfCountChanged)
{
    // Showing or hiding a bar changes the client size, and what follows from that may lead back
    // here; m_bInRecalcScrollBars turns such nested calls away.
    if (!IsInitialized() || m_bInRecalcScrollBars || m_bLockScrollBars ||
        (m_pParam != nullptr && m_pParam->m_bLockUpdate) || m_pGridWnd == nullptr ||
        m_pGridWnd->GetSafeHwnd() == nullptr)
        return;
    // An inactive sheet hidden in the tab window is recalculated when it is shown.
    if (!m_pGridWnd->IsWindowVisible() && !m_bActiveFrame &&
        m_pAppData->FindRegisteredParent(m_pGridWnd) != nullptr)
        return;
    if (IsPrinting()) {
        ShowScrollBar(SB_BOTH, FALSE);
        return;
    }
    if (m_nVScrollMode == 0 && m_nHScrollMode == 0)
        return;
    CRect client;
    m_pGridWnd->GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    // A direction without a bar counts as 0, so changes in it do not pass the count test below.
    const ROWCOL rows = m_nVScrollMode == 0 ? 0 : GetRowCount();
    const ROWCOL cols = m_nHScrollMode == 0 ? 0 : GetColCount();
    if (bOnlyIfCountChanged && rows == m_nLastRecalcRows && cols == m_nLastRecalcCols)
        return;

    const ROWCOL firstRow = GetFrozenRows() + 1;
    const ROWCOL firstCol = GetFrozenCols() + 1;
    const ROWCOL maxLeft = LargestUsefulLeftCol(ScrollArea(this, FALSE).Width());
    const ROWCOL maxTop = LargestUsefulTopRow(ScrollArea(this, TRUE).Height());

    // A proportional bar never leaves empty space after the last row or column.
    if ((m_nVScrollMode & 8) && GetTopRow() > firstRow && maxTop < GetTopRow()) {
        // With 100 rows, a top row of 95 and a largest useful one of 92, the grid goes back to 92.
        // This comes before the bars are set, so they get the corrected origin.
        SetTopRow(maxTop, kGXUpdateNow, TRUE);
        m_pGridWnd->UpdateWindow();
    }
    if ((m_nHScrollMode & 8) && GetLeftCol() > firstCol && maxLeft < GetLeftCol()) {
        SetLeftCol(maxLeft, kGXUpdateNow, TRUE);
        m_pGridWnd->UpdateWindow();
    }

    m_bInRecalcScrollBars = TRUE;
    // Returns whether the bar appeared or disappeared.
    auto updateBar = [this](int nBar, int nMode, DWORD styleBit, ROWCOL first, ROWCOL maxPos,
                            ROWCOL pos) {
        // Read before the bar is touched, as the result tells whether its visibility changed.
        const BOOL hadBar = (m_pGridWnd->GetStyle() & styleBit) != 0;
        auto show = [&] {
            SetScrollRange(nBar, static_cast<int>(first), static_cast<int>(maxPos), FALSE);
            SetScrollPos(nBar, static_cast<int>(pos), FALSE);
            ShowScrollBar(static_cast<UINT>(nBar), TRUE);
            return !hadBar;
        };
        switch (nMode & ~8) {
        case 0:
            if (hadBar) {
                ShowScrollBar(static_cast<UINT>(nBar), FALSE);
                return true;
            }
            return false;
        case 1:
            return show();
        case 2:
            // The first test keeps the bar when the grid is scrolled but maxPos is no larger than
            // first; without it there would be no bar to scroll back with.
            if (first < pos || first < maxPos)
                return show();
            if (hadBar) {
                ShowScrollBar(static_cast<UINT>(nBar), FALSE);
                return true;
            }
            return false;
        case 4:
            // Mode 4 keeps range and position up to date but does not ask for the bar to be shown
            // or hidden.
            SetScrollRange(nBar, static_cast<int>(first), static_cast<int>(maxPos), FALSE);
            SetScrollPos(nBar, static_cast<int>(pos), TRUE);
            return false;
        default:
            return false;
        }
    };
    const bool vertChanged =
        updateBar(SB_VERT, m_nVScrollMode, WS_VSCROLL, firstRow, maxTop, GetTopRow());
    const bool horzChanged =
        updateBar(SB_HORZ, m_nHScrollMode, WS_HSCROLL, firstCol, maxLeft, GetLeftCol());

    if (!bNoRepaint) {
        // A grid whose window is not shown yet (a view made in a hidden frame) keeps what is
        // invalid for the paint that showing it brings: painted now, it would be painted twice.
        const BOOL shown = m_pGridWnd->IsWindowVisible();
        if (vertChanged || horzChanged)
            m_sizeLastClient = CSize(0, 0);
        if (shown)
            m_pGridWnd->UpdateWindow();
        m_bInRecalcScrollBars = FALSE;
        // The band a bar left or took is repainted whole, not as the size change's strip.
        m_pGridWnd->GetClientRect(&client);
        if (horzChanged) {
            // With a bar 17 pixels high, this is the lowest 34 pixels of the client area as it is
            // after the change.
            CRect band(client.left, client.bottom - 2 * GetSystemMetrics(SM_CYHSCROLL),
                       client.right, client.bottom);
            m_pGridWnd->InvalidateRect(&band, TRUE);
            if (shown)
                m_pGridWnd->UpdateWindow();
        }
        if (vertChanged) {
            CRect band(client.right - 2 * GetSystemMetrics(SM_CXVSCROLL), client.top,
                       client.right, client.bottom);
            m_pGridWnd->InvalidateRect(&band, TRUE);
            if (shown)
                m_pGridWnd->UpdateWindow();
        }
    }
    // Sets the thumb again with redraw on, because show() placed it without.
    if (m_nVScrollMode != 0)
        SetScrollPos(SB_VERT, static_cast<int>(GetTopRow()), TRUE);
    if (m_nHScrollMode != 0)
        SetScrollPos(SB_HORZ, static_cast<int>(GetLeftCol()), TRUE);
    // A call turned away by a guard above leaves the old counts, so a later bOnlyIfCountChanged
    // call still sees the difference.
    m_nLastRecalcRows = rows;
    m_nLastRecalcCols = cols;
    m_bInRecalcScrollBars = FALSE;
}

// --- scrolling

BOOL CGXGridCore::CanChangeTopRow(ROWCOL) { return TRUE; }
// ScrollAlong asks this, or CanChangeTopRow for rows, before it stores a new origin; FALSE leaves
// the grid where it is.
BOOL CGXGridCore::CanChangeLeftCol(ROWCOL) { return TRUE; }
// Called once origin, pixels and bar have moved, but before ScrollAlong updates the window.
void CGXGridCore::OnTopRowChanged() {}
void CGXGridCore::OnLeftColChanged() {}

// The hint goes out only after a real move. OnScrollBarMessage calls DoScroll directly and so
// sends none from here.
BOOL CGXGridCore::Scroll(GXDirection direction, ROWCOL nCell)
{
    const BOOL scrolled = DoScroll(direction, nCell);
    if (scrolled) {
        if (CGXAbstractGridUpdateHintImp* hints = HintSender(TRUE))
            hints->HintScroll(this, direction);
    }
    return scrolled;
}

void CGXGridCore::ScrollForCurrentCell(GXDirection direction, ROWCOL nCell)
{
    Scroll(direction, nCell);
}

BOOL CGXGridCore::DoScroll(GXDirection direction, ROWCOL nCell)
{
    if (direction < kGXUp || direction > kGXRight || m_pGridWnd == nullptr ||
        m_pGridWnd->GetSafeHwnd() == nullptr)
        return FALSE;
    return ScrollAlong(direction == kGXUp || direction == kGXDown, IsUp(direction), nCell);
}

// Moves the origin by nCount cells and returns whether it changed. It finds the new origin and the
// distance delta in pixels, stores the origin, shifts the pixels that can be kept, invalidates the
// rest and paints at once. Whatever depends on the old layout has to be worked out before the
// origin is stored.
BOOL CGXGridCore::ScrollAlong(BOOL bVertical, BOOL bBack, ROWCOL nCount)
{
    auto size = [&](ROWCOL i) { return bVertical ? GetRowHeight(i) : GetColWidth(i); };
    auto extent = [&](const CRect& r) { return bVertical ? r.Height() : r.Width(); };
    const ROWCOL first = (bVertical ? GetFrozenRows() : GetFrozenCols()) + 1;
    const ROWCOL count = bVertical ? GetRowCount() : GetColCount();
    const ROWCOL origin = bVertical ? GetTopRow() : GetLeftCol();

    ROWCOL curRow = 0, curCol = 0;
    CGXControl* control = nullptr;
    CRect cellRect;
    if (GetCurrentCell(curRow, curCol)) {
        control = GetCellControl(curRow, curCol);
        cellRect = CalcSpanRectFromCell(curRow, curCol);
    }
    // Until this is cleared at the end, OnScrollBarMessage ignores messages, so no second scroll
    // starts through it.
    m_bScrolling = TRUE;
    if (bVertical)
        m_nLastVisibleRow = kNotComputed;
    else
        m_nLastVisibleCol = kNotComputed;
    const CRect area = ScrollArea(this, bVertical);
    const int areaExtent = extent(area);

    BOOL scrolled = FALSE;
    std::vector<CGXRange> mergedBlocks;
    ROWCOL newOrigin = origin;
    int delta = 0;
    if (bBack) {
        // Comparing the difference keeps a large nCount from going below first: origin 10, first 3
        // and nCount 20 give 3.
        const ROWCOL allowed = origin > first && origin - first > nCount ? origin - nCount : first;
        ROWCOL row = origin;
        // Hidden rows above the allowed one are passed over too.
        while (row > first && (row > allowed || size(row - 1) == 0)) {
            // With origin 10, nCount 2 and row 7 hidden, the walk passes 9 and 8 and goes on to 7,
            // which becomes the top row.
            --row;
            // Once delta reaches the area's extent no pixel can be kept, so the exact distance no
            // longer matters.
            if (delta < areaExtent)
                delta += size(row);
        }
        newOrigin = std::max<ROWCOL>(1, std::min(row, allowed));
    } else {
        CGXRange preload = bVertical ? CGXRange(GetRowCount(), 0) : CGXRange(0, GetColCount());
        PreloadCells(preload);
        const ROWCOL maxOrigin = bVertical ? LargestUsefulTopRow(areaExtent)
                                           : LargestUsefulLeftCol(areaExtent);
        // An origin at or past the largest useful one gives 0, and nothing moves forward.
        const ROWCOL limit = maxOrigin > origin ? maxOrigin - origin : 0;
        // A move whose last passed row is hidden is lengthened. With origin 5, nCount 2 and row 6
        // hidden, nCount becomes 3 and the new origin 8, if limit allows.
        for (ROWCOL i = origin + nCount - 1; nCount > 0 && nCount < limit && size(i) == 0; ++i)
            ++nCount;
        nCount = std::min(nCount, limit);
        for (ROWCOL i = origin; i < origin + nCount && delta < areaExtent; ++i)
            delta += size(i);
        newOrigin = origin + nCount;
    }

    if (newOrigin != origin && (bVertical ? CanChangeTopRow(newOrigin)
                                          : CanChangeLeftCol(newOrigin))) {
        // Merged blocks across the area's leading edge, before or after the move, would show
        // two halves drawn at different times: they are repainted whole afterwards.
        if (m_pParam != nullptr && (m_pParam->m_wMergeCellsMode & kGXSpanModeMask) != kGXSpanOff &&
            delta < areaExtent) {
            const ROWCOL crossFrozen = bVertical ? GetFrozenCols() : GetFrozenRows();
            const ROWCOL crossFirst = bVertical ? GetLeftCol() : GetTopRow();
            const ROWCOL crossLast = bVertical ? GetLastVisibleCol() : GetLastVisibleRow();
            // Either edge may split a block, and one block can turn up at several cells, hence the
            // comparison before it is added.
            for (ROWCOL edge : {origin, newOrigin}) {
                for (ROWCOL i = 1; i <= crossLast; ++i) {
                    // Jumps from the frozen cells to the first scrolled one, as those between are
                    // out of view.
                    if (i > crossFrozen && i < crossFirst)
                        i = crossFirst;
                    CGXRange block;
                    const ROWCOL row = bVertical ? edge : i;
                    const ROWCOL col = bVertical ? i : edge;
                    if (GetMergedCellRange(row, col, block, -1) == nullptr)
                        continue;
                    const auto same = [&](const CGXRange& r) {
                        return r.top == block.top && r.left == block.left &&
                               r.bottom == block.bottom && r.right == block.right;
                    };
                    if ((bVertical ? block.top : block.left) < edge &&
                        std::none_of(mergedBlocks.begin(), mergedBlocks.end(), same))
                        mergedBlocks.push_back(block);
                }
            }
        }
        SelectionFrameOp3();
        // The row (column) at the area's far edge, or the origin, keeps its composed styles.
        ROWCOL hint = origin;
        if (!bBack)
            hint = bVertical ? CalcLastRowInRect(area) : CalcLastColInRect(area);
        (bVertical ? m_nHintRow : m_nHintCol) = hint;

        // The start of the last, partly visible row (column) before the move: scrolling
        // forward leaves it out of the moved pixels and repaints it whole.
        int cutEdge = bVertical ? area.top : area.left;
        const int areaEnd = bVertical ? area.bottom : area.right;
        // With an area from 0 to 100 and rows of 30 this stops at 90; the last 10 pixels show only
        // part of a row.
        for (ROWCOL i = origin; i <= count && cutEdge + size(i) <= areaEnd; ++i)
            cutEdge += size(i);

        if (bVertical)
            m_nTopRow = newOrigin;
        else
            m_nLeftCol = newOrigin;
        // Drops both values, as the search for merged blocks may have worked them out for the old
        // origin.
        m_nLastVisibleRow = m_nLastVisibleCol = kNotComputed;

        // An editing window whose cell leaves the area goes, unless it asks to stay.
        const BOOL curFrozen = bVertical ? IsFrozenRow(curRow) : IsFrozenCol(curCol);
        if (control != nullptr && control->IsActive() && !curFrozen) {
            // The part of the area whose cells remain after the move, in old coordinates like
            // cellRect. For an area from 20 to 120 and a forward delta of 30 it is 50 to 120, so a
            // cell starting at 40 leaves.
            CRect stays = area;
            if (bVertical)
                (bBack ? stays.bottom : stays.top) += bBack ? -delta : delta;
            else
                (bBack ? stays.right : stays.left) += bBack ? -delta : delta;
            if (!stays.PtInRect(cellRect.TopLeft()) && !control->KeepWindowOnScroll())
                control->Hide();
        }

        if (delta < areaExtent) {
            if (bBack) {
                if (bVertical)
                    ScrollGridWindow(0, delta, &area, &area);
                else
                    ScrollGridWindow(delta, 0, &area, &area);
                CGXProperties* props = m_pParam != nullptr ? m_pParam->GetProperties() : nullptr;
                const BOOL lines = props != nullptr && (bVertical ? props->GetDisplayHorzLines()
                                                                  : props->GetDisplayVertLines());
                if (lines && m_pParam->m_nGridLineStyle == 0) {
                    CRect band = area;
                    if (bVertical)
                        band.bottom = band.top + delta;
                    else
                        band.right = band.left + delta;
                    m_pGridWnd->InvalidateRect(&band, TRUE);
                }
            } else {
                // With cutEdge 90 and delta 30 the whole rows end at 60 after the shift, and
                // everything from there to the end of the grid rectangle is repainted.
                CRect moved = area;
                CRect rest;
                GetGridRect(&rest);
                if (bVertical) {
                    moved.bottom = cutEdge;
                    ScrollGridWindow(0, -delta, &moved, &moved);
                    rest.left = area.left;
                    rest.right = area.right;
                    rest.top = cutEdge - delta;
                } else {
                    moved.right = cutEdge;
                    ScrollGridWindow(-delta, 0, &moved, &moved);
                    rest.top = area.top;
                    rest.bottom = area.bottom;
                    rest.left = cutEdge - delta;
                }
                m_pGridWnd->InvalidateRect(&rest, TRUE);
            }
        } else {
            m_pGridWnd->InvalidateRect(&area, TRUE);
        }

        const int bar = bVertical ? SB_VERT : SB_HORZ;
        SetScrollPos(bar, static_cast<int>(newOrigin), TRUE);
        // Back at the first row, a bar shown only when needed may have to go; RecalcScrollBars
        // decides.
        if (bBack && (GetScrollBarMode(bar) & 2) && newOrigin == first)
            RecalcScrollBars(TRUE, FALSE);
        SelectionFrameOp3();
        if (bVertical)
            OnTopRowChanged();
        else
            OnLeftColChanged();
        scrolled = TRUE;
    }

    // Paints while m_bScrolling and the hints are still set; they are reset only after the merged
    // blocks are painted too.
    m_pGridWnd->UpdateWindow();
    for (const CGXRange& block : mergedBlocks) {
        // Worked out from the new origin, so this is the block's place after the move. Cutting it
        // with area leaves out the header and frozen part.
        CRect rect = CalcRectFromRange(block.top, block.left, block.bottom, block.right);
        rect &= area;
        if (rect.IsRectEmpty())
            continue;
        m_pGridWnd->InvalidateRect(&rect, TRUE);
        m_pGridWnd->UpdateWindow();
    }
    m_bScrolling = FALSE;
    m_nHintRow = m_nHintCol = 0;
    return scrolled;
}

// ScrollAlong passes one rectangle as both scroll area and clip, so moved pixels do not run into
// the frozen cells.
void CGXGridCore::ScrollGridWindow(int dx, int dy, const RECT* lpRectScroll,
                                   const RECT* lpRectClip)
{
    if (m_pGridWnd == nullptr || m_pGridWnd->GetSafeHwnd() == nullptr)
        return;
    // The fill outline is drawn by inversion: it goes before the pixels under it move.
    if ((dx != 0 || dy != 0) && (m_nTrackingFlags & 0x200) && m_pParam != nullptr &&
        m_pParam->m_nSpreadsheetFillMode != 0 && m_pExcelLikeFillImp != nullptr)
        m_pExcelLikeFillImp->HideFillOutline(this);
    // 7: children move with the contents; the uncovered part is invalidated and erased.
    m_pGridWnd->ScrollWindowEx(dx, dy, lpRectScroll, lpRectClip, nullptr, nullptr,
                               SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

// --- making a cell visible

BOOL CGXGridCore::MakeCellVisible(ROWCOL nRow, ROWCOL nCol, UINT flags, BOOL bFloat)
{
    if (m_bSkipScrollInView) {
        m_bSkipScrollInView = FALSE;
        return FALSE;
    }
    // A span reaching out of the frozen part is shown from its first scrolling row (column).
    auto fromSpan = [&](CGXRange* span) {
        if (span == nullptr)
            return;
        // With two frozen rows, a span over rows 1 to 5 is sought at row 3. Its frozen start would
        // need no scrolling, and the rest could stay out of view.
        if (IsFrozenRow(nRow) && span->bottom > GetFrozenRows())
            nRow = GetFrozenRows() + 1;
        if (IsFrozenCol(nCol) && span->right > GetFrozenCols())
            nCol = GetFrozenCols() + 1;
    };
    CGXRange range;
    fromSpan(GetCoveredRange(nRow, nCol, range));
    if (bFloat)
        fromSpan(GetFloatedCellRange(nRow, nCol, range));

    CRect rect;
    GetGridRect(&rect);
    BOOL lastRowIsLast = FALSE;
    BOOL lastColIsLast = FALSE;
    const ROWCOL lastRow = CalcLastVisibleRow(rect, lastRowIsLast);
    const ROWCOL lastCol = CalcLastVisibleCol(rect, lastColIsLast);
    BOOL scrolled = FALSE;

    // Tells the current cell's control that the grid is about to scroll.
    auto tellControl = [&](UINT message) {
        ROWCOL row = 0, col = 0;
        if (!GetCurrentCell(row, col))
            return;
        MSG msg{};
        msg.hwnd = m_pGridWnd != nullptr ? m_pGridWnd->GetSafeHwnd() : nullptr;
        msg.message = message;
        GetCellControl(row, col)->OnGridScroll(msg);
    };

    const ROWCOL top = GetTopRow();
    // Frozen rows need no scrolling; a row above the top one becomes the top row itself.
    if (nRow > GetFrozenRows() && nRow < top) {
        SetTopRow(nRow, flags, TRUE);
        scrolled = TRUE;
    } else if (nRow > top && nRow >= lastRow && nRow <= GetRowCount() &&
               !(lastRow == GetRowCount() && lastRowIsLast)) {
        // A target equal to the last visible row comes here too, since that row may be cut.
        tellControl(WM_VSCROLL);
        int sum = GetRowHeight(nRow);
        for (ROWCOL row = 0; row <= GetFrozenRows(); ++row)
            sum += GetRowHeight(row);
        // Walks up from the target while there is room, to bring it to the bottom. With a height
        // of 110, a header and rows of 20 and target 50, the sum passes 110 at row 46, so 47
        // becomes the top row; header and rows 47 to 50 take 100.
        ROWCOL candidate = nRow;
        while (sum < rect.Height() && candidate > 1 && candidate - 1 > GetFrozenRows())
            sum += GetRowHeight(--candidate);
        // If the target alone fills the space, candidate is still nRow, which then becomes the top
        // row.
        if (sum >= rect.Height() && candidate < nRow)
            ++candidate;
        candidate = std::min(candidate, GetRowCount());
        SetTopRow(candidate, flags, TRUE);
        if ((flags & (kGXUpdateNow | kGXUpdateScroll)) && m_pGridWnd != nullptr)
            m_pGridWnd->UpdateWindow();
        scrolled = TRUE;
    }

    // Columns follow the same reckoning after the rows, so one call can scroll both ways.
    const ROWCOL left = GetLeftCol();
    if (nCol > GetFrozenCols() && nCol < left) {
        SetLeftCol(nCol, flags, TRUE);
        scrolled = TRUE;
    } else if (nCol > left && nCol >= lastCol && nCol <= GetColCount() &&
               !(lastCol == GetColCount() && lastColIsLast)) {
        tellControl(WM_HSCROLL);
        int sum = GetColWidth(nCol);
        for (ROWCOL col = 0; col <= GetFrozenCols(); ++col)
            sum += GetColWidth(col);
        ROWCOL candidate = nCol;
        while (sum < rect.Width() && candidate > 1 && candidate - 1 > GetFrozenCols())
            sum += GetColWidth(--candidate);
        if (sum >= rect.Width() && candidate < nCol)
            ++candidate;
        candidate = std::min(candidate, GetColCount());
        SetLeftCol(candidate, flags, TRUE);
        scrolled = TRUE;
    }
    if ((flags & (kGXUpdateNow | kGXUpdateScroll)) && m_pGridWnd != nullptr &&
        m_pGridWnd->GetSafeHwnd() != nullptr)
        m_pGridWnd->UpdateWindow();
    // TRUE means that SetTopRow or SetLeftCol was called, not that the origin was checked
    // afterwards.
    return scrolled;
}

// --- scroll-bar messages

BOOL CGXGridCore::OnGridVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    return OnScrollBarMessage(SB_VERT, nSBCode, nPos);
}

BOOL CGXGridCore::OnGridHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    return OnScrollBarMessage(SB_HORZ, nSBCode, nPos);
}

// Serves both bars. FALSE means the grid is not initialised, is already scrolling or has nothing
// to scroll; otherwise the result is TRUE, even if the origin stays.
BOOL CGXGridCore::OnScrollBarMessage(int nBar, UINT nSBCode, UINT nPos)
{
    if (!IsInitialized() || m_bScrolling)
        return FALSE;
    const BOOL vertical = nBar == SB_VERT;
    ROWCOL row = 0, col = 0;
    if (GetCurrentCell(row, col)) {
        MSG msg{};
        msg.hwnd = m_pGridWnd != nullptr ? m_pGridWnd->GetSafeHwnd() : nullptr;
        msg.message = vertical ? WM_VSCROLL : WM_HSCROLL;
        msg.wParam = MAKEWPARAM(nSBCode, nPos);
        GetCellControl(row, col)->OnGridScroll(msg);
    }
    const ROWCOL count = vertical ? GetRowCount() : GetColCount();
    const ROWCOL first = (vertical ? GetFrozenRows() : GetFrozenCols()) + 1;
    if (count == 0 || first >= count)
        return FALSE;
    const ROWCOL origin = vertical ? GetTopRow() : GetLeftCol();
    // Turns a bar position into a row or column: first 1, factor 4 and nPos 2501 give 1 + 2500 * 4
    // = 10001. Raising nPos to first keeps the difference from going below zero.
    const ROWCOL target =
        first + (std::max<ROWCOL>(nPos, first) - first) * static_cast<ROWCOL>(ScrollFactor(nBar));
    const GXDirection back = vertical ? kGXUp : kGXLeft;
    const GXDirection forward = vertical ? kGXDown : kGXRight;
    auto size = [&](ROWCOL i) { return vertical ? GetRowHeight(i) : GetColWidth(i); };

    switch (nSBCode) {
    case SB_LINEUP:
        DoScroll(back, 1);
        break;
    case SB_LINEDOWN:
        DoScroll(forward, 1);
        break;
    case SB_PAGEUP: {
        if (origin == 1)
            break;
        const CRect area = ScrollArea(this, vertical);
        const int free = vertical ? area.Height() : area.Width();
        ROWCOL n = 0;
        int sum = 0;
        // Counts the rows that fit whole: with 100 pixels free and rows of 30, the fourth brings
        // the sum to 120 and n stays 3. The minimum of 1 below still gets past a row taller than
        // the area.
        for (ROWCOL i = origin; i > first; ++n) {
            sum += size(--i);
            if (sum > free)
                break;
        }
        DoScroll(back, std::max<ROWCOL>(n, 1));
        break;
    }
    case SB_PAGEDOWN:
        if (origin < count) {
            const ROWCOL last = vertical ? GetLastVisibleRow() : GetLastVisibleCol();
            // The last visible row becomes the top one: from origin 10 with last 19 the move is 9.
            DoScroll(forward, last > origin ? last - origin : 1);
        }
        break;
    case SB_THUMBTRACK:
        if (m_pParam == nullptr || !m_pParam->GetThumbTrack())
            break;
        [[fallthrough]];
    case SB_THUMBPOSITION: {
        // Only across rows (columns) with a height (width): hidden ones are no target.
        const ROWCOL to = std::min(target, count);
        const ROWCOL from = std::min(to, origin);
        const ROWCOL upto = std::max(to, origin);
        ROWCOL shown = from;
        while (shown < upto && size(shown) == 0)
            ++shown;
        // Also true when the target is the origin, as the range is then empty.
        if (shown == upto)
            break;
        if (to < origin)
            DoScroll(back, origin - to);
        else
            DoScroll(forward, to - origin);
        break;
    }
    case SB_TOP:
        // Asks for the way to row 1; ScrollAlong stops at the first row after the frozen ones.
        if (origin > 1)
            DoScroll(back, origin - 1);
        break;
    case SB_BOTTOM:
        // ScrollAlong cuts this down to the largest useful origin.
        if (count > origin)
            DoScroll(forward, count - origin);
        break;
    case SB_ENDSCROLL:
    default:
        break;
    }

    // A held arrow goes on scrolling through the autoscroll until the bar's end of scrolling.
    if (m_bScrollBarAutoScroll && m_bAutoScrollOnPress) {
        if (nSBCode == SB_LINEUP || nSBCode == SB_LINEDOWN) {
            const int direction = nSBCode == SB_LINEUP ? back : forward;
            // Repeats of the same arrow leave the timer alone; only a new direction starts it
            // again.
            if (m_nAutoScrollDirection != direction) {
                m_nAutoScrollDirection = direction;
                StartAutoScroll(FALSE, vertical, !vertical);
            }
        } else if (nSBCode == SB_ENDSCROLL && m_nAutoScrollDirection != -1) {
            // Only raises the stop flag; the timer is not ended here.
            m_bAutoScrollStop = TRUE;
        }
    }
    return TRUE;
}

// --- auto-scroll

void CGXGridCore::StartAutoScroll(BOOL bCapture, BOOL bVertical, BOOL bHorizontal)
{
    if (m_pGridWnd == nullptr || m_pGridWnd->GetSafeHwnd() == nullptr)
        return;
    // Set before the timer starts, so the first tick finds this run's directions and no earlier
    // stop request.
    m_bAutoScroll = TRUE;
    m_bAutoScrollVert = bVertical;
    m_bAutoScrollHorz = bHorizontal;
    m_bAutoScrollStop = FALSE;
    m_nAutoScrollStep = 0;
    if (bCapture)
        m_pGridWnd->SetCapture();
    m_nAutoScrollTimer = m_pGridWnd->SetTimer(kAutoScrollTimer, 10, nullptr);
    // A tick is posted at once, so the first one does not wait for the 10 ms interval. Without a
    // timer the auto-scroll is marked as off again.
    if (m_nAutoScrollTimer != 0)
        m_pGridWnd->PostMessage(WM_TIMER, kAutoScrollTimer, 0);
    else
        m_bAutoScroll = FALSE;
}
