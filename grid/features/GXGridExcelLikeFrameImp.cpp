#include "grid/features/GXGridExcelLikeFrameImp.h"

#include "grid/engine/GXAbstractGridUpdateHintImp.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRangeList.h"
#include "grid/features/GXGridClientDC.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kKindCells = 0;
constexpr int kKindRows = 2;
constexpr int kKindCols = 7;

// Where an edge that lies beyond a pane is put: far enough out that its strips and the handle
// (3 pixels either side) all fall outside the pane's clip.
constexpr int kBeyond = 8;

// One pane's part of the frame along one axis: the piece's extent, whether the range begins
// in this pane (its top or left edge shows) and the pane's extent for the clip.
struct CFramePart
{
    int from;
    int to;
    BOOL edge;
    int clipFrom;
    int clipTo;
};

// The parts of [first, last] in the frozen and in the scrolled pane along one axis.
std::vector<CFramePart> FrameParts(CGXGridCore* pGrid, ROWCOL first, ROWCOL last, BOOL bRows)
{
    CRect grid;
    pGrid->GetGridRect(&grid);
    const int start = bRows ? grid.top : grid.left;
    const int end = bRows ? grid.bottom : grid.right;
    const ROWCOL frozen = bRows ? pGrid->GetFrozenRows() : pGrid->GetFrozenCols();
    const ROWCOL scrolledFirst = std::max(bRows ? pGrid->GetTopRow() : pGrid->GetLeftCol(),
                                          frozen + 1);
    auto sum = [&](ROWCOL a, ROWCOL b, int limit) {
        return bRows ? pGrid->SumRowHeights(a, b, limit) : pGrid->SumColWidths(a, b, limit);
    };
    const int room = end - start + kBeyond;
    const int frozenEnd = std::min(start + sum(0, frozen, room), end);
    std::vector<CFramePart> parts;

    if (first <= frozen) {
        const int from = start + (first == 0 ? 0 : sum(0, first - 1, room));
        const int to = last <= frozen ? start + sum(0, last, room) : frozenEnd + kBeyond;
        parts.push_back({from, to, TRUE, start, frozenEnd});
    }
    if (last > frozen && last + 1 == scrolledFirst && frozenEnd < end) {
        // The range ends on the pane's leading line: its far edge, which straddles that line,
        // reaches into the pane, as it does when a scroll moves it there.
        parts.push_back({frozenEnd - kBeyond, frozenEnd, FALSE, frozenEnd, end});
    } else if (last > frozen && last >= scrolledFirst && frozenEnd < end) {
        const ROWCOL begin = std::max(first, frozen + 1);
        // Lines of size 0 between the frozen ones and the first shown do not count as a gap.
        const BOOL edge = first > frozen &&
                          (begin >= scrolledFirst || sum(begin, scrolledFirst - 1, 1) == 0);
        int from = frozenEnd;
        if (edge && begin > scrolledFirst)
            from += sum(scrolledFirst, begin - 1, room);
        const int length = sum(scrolledFirst, last, room);
        const int to = length > end - frozenEnd ? end + kBeyond : frozenEnd + length;
        if (from < end)
            parts.push_back({from, to, edge, frozenEnd, end});
    }
    return parts;
}

// Runs `draw` with pDC, or without one with a client DC of the grid window clipped to the grid
// rectangle; nothing without a window.
template <class Draw>
void WithDC(CGXGridCore* pGrid, CDC* pDC, Draw draw)
{
    if (pDC != nullptr)
        draw(pDC);
    else
        GXWithGridClientDC(pGrid, draw);
}

BOOL FrameOn(CGXGridCore* pGrid)
{
    const CGXGridParam* param = pGrid->GetParam();
    return param != nullptr && param->m_bSpreadsheetLikeFrame;
}

} // namespace

CGXRange CGXGridExcelLikeFrameImp::FrameRangeOf(CGXGridCore* pGrid, const CGXRange& range,
                                                int& nKind)
{
    CGXRange cells(range);
    if (cells.top > cells.bottom)
        std::swap(cells.top, cells.bottom);
    if (cells.left > cells.right)
        std::swap(cells.left, cells.right);
    nKind = range.IsRows() ? kKindRows : range.IsCols() ? kKindCols : kKindCells;
    cells.ToCellRange(pGrid->GetHeaderRows() + 1, pGrid->GetHeaderCols() + 1,
                      pGrid->GetRowCount(), pGrid->GetColCount());
    return cells;
}

void CGXGridExcelLikeFrameImp::DrawFramePiece(CGXGridCore* pGrid, CDC* pDC,
                                              const CRect& rectPiece, const CRect& rectClip,
                                              BOOL bDrawTop, BOOL bDrawLeft, int nKind,
                                              BOOL bHandleOnly)
{
    const CGXGridParam* param = pGrid->GetParam();
    // Lines at the right and bottom of each cell: the frame moves a pixel up and left so it
    // covers them.
    const BOOL offset = param != nullptr && param->m_nGridLineStyle != 0;
    CRect piece(rectPiece);
    if (offset)
        piece.OffsetRect(-1, -1);
    const int l = piece.left, t = piece.top, r = piece.right, b = piece.bottom;
    std::vector<CRect> strips;
    if (!bHandleOnly) {
        if (bDrawTop) {
            strips.emplace_back(l - 1, t - 1, r + 2, offset ? t + 1 : t);
            strips.emplace_back(l + 2, t + 2, r - 2, t + 3);
        }
        if (bDrawLeft) {
            strips.push_back(offset ? CRect(l - 1, t + 1, l + 1, b + 2)
                                    : CRect(l - 1, t, l, b + 2));
            strips.emplace_back(l + 2, t + 3, l + 3, b - 2);
        }
        strips.push_back(offset ? CRect(l + 1, b + 1, r + 1, b + 2) : CRect(l, b, r, b + 2));
        strips.emplace_back(l + 2, b - 2, r - 2, b - 1);
        strips.push_back(offset ? CRect(r + 1, t + 1, r + 2, b + 2) : CRect(r, t, r + 2, b + 2));
        strips.emplace_back(r - 2, bDrawTop ? t + 2 : t + 1, r - 1, b - 1);
        // The inner lines run on to the piece's open sides.
        if (bDrawTop && !bDrawLeft && r > l) {
            strips.emplace_back(l, t + 2, l + 2, t + 3);
            strips.emplace_back(l, b - 2, l + 2, b - 1);
        }
        if (bDrawLeft && !bDrawTop && t < b) {
            strips.emplace_back(l + 2, t, l + 3, t + 3);
            strips.emplace_back(r - 2, t, r - 1, t + 1);
        }
    }
    switch (nKind) {
    case kKindRows:    // at the bottom-left corner
        strips.emplace_back(l + 2, b - 1, l + 7, b + 2);
        strips.emplace_back(l + 3, b - 3, l + 7, b - 2);
        strips.emplace_back(l + 1, b - 2, l + 6, b + 3);
        strips.emplace_back(l + 1, b + 2, l + 2, b + 3);
        break;
    case kKindCols:    // at the top-right corner
        strips.emplace_back(r - 1, t + 2, r + 2, t + 7);
        strips.emplace_back(r - 3, t + 3, r - 2, t + 7);
        strips.emplace_back(r - 2, t + 1, r + 3, t + 6);
        strips.emplace_back(r + 2, t + 1, r + 3, t + 2);
        break;
    default:           // at the bottom-right corner
        strips.emplace_back(r - 1, b - 2, r + 2, b + 3);
        strips.emplace_back(r - 2, b - 1, r + 3, b + 2);
        strips.emplace_back(r + 2, b + 2, r + 3, b + 3);
        break;
    }
    for (CRect strip : strips) {
        if (strip.IntersectRect(&strip, &rectClip))
            pDC->InvertRect(&strip);
    }
}

void CGXGridExcelLikeFrameImp::RefreshSelectionFrame(CGXGridCore* pGrid, CDC* pDC,
                                                     const CGXRange& range, int nKind,
                                                     BOOL bHandleOnly)
{
    const CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || param->m_bLockUpdate || pDC == nullptr || !range.IsValid())
        return;
    for (const CFramePart& rows : FrameParts(pGrid, range.top, range.bottom, TRUE)) {
        for (const CFramePart& cols : FrameParts(pGrid, range.left, range.right, FALSE)) {
            const CRect clip(cols.clipFrom, rows.clipFrom, cols.clipTo, rows.clipTo);
            if (clip.IsRectEmpty())
                continue;
            // A side the range does not begin on starts at the pane's edge, so the inner
            // lines reach it.
            const CRect piece(cols.from, rows.from, cols.to, rows.to);
            pGrid->SelectionFrameOp0(pDC, piece, clip, rows.edge, cols.edge, nKind,
                                     bHandleOnly);
        }
    }
}

void CGXGridExcelLikeFrameImp::DrawSelectionFrame(CGXGridCore* pGrid, CDC* pDC, BOOL bHide,
                                                  const CGXRange* pRange)
{
    if (!FrameOn(pGrid) || pGrid->m_bFrameLocked)
        return;
    if (pGrid->GetParam()->m_bLockUpdate) {
        // Nothing is drawn now: the frame only remembers where it belongs.
        pGrid->m_bFrameShown = FALSE;
        if (pRange != nullptr && pRange->IsValid())
            pGrid->m_rgFrame = FrameRangeOf(pGrid, *pRange, pGrid->m_nFrameKind);
        return;
    }
    WithDC(pGrid, pDC, [&](CDC* dc) {
        if (pRange == nullptr) {
            if (pGrid->m_bFrameShown)
                pGrid->RefreshSelectionFrame(dc, pGrid->m_rgFrame, pGrid->m_nFrameKind, FALSE);
            return;
        }
        if (bHide && pGrid->m_bFrameShown) {
            pGrid->RefreshSelectionFrame(dc, pGrid->m_rgFrame, pGrid->m_nFrameKind, FALSE);
            pGrid->m_bFrameShown = FALSE;
        }
        if (!pRange->IsValid())
            return;
        pGrid->m_rgFrame = FrameRangeOf(pGrid, *pRange, pGrid->m_nFrameKind);
        pGrid->RefreshSelectionFrame(dc, pGrid->m_rgFrame, pGrid->m_nFrameKind, FALSE);
        pGrid->m_bFrameShown = TRUE;
    });
}

void CGXGridExcelLikeFrameImp::RedrawSelectionFrame(CGXGridCore* pGrid)
{
    if (!FrameOn(pGrid) || pGrid->m_bFrameLocked || !pGrid->m_bFrameShown)
        return;
    WithDC(pGrid, nullptr, [&](CDC* dc) {
        pGrid->RefreshSelectionFrame(dc, pGrid->m_rgFrame, pGrid->m_nFrameKind, TRUE);
    });
}

BOOL CGXGridExcelLikeFrameImp::LockSelectionFrame(CGXGridCore* pGrid, BOOL bLock,
                                                  BOOL bCreateHint)
{
    const BOOL old = pGrid->m_bFrameLocked;
    CGXGridParam* param = pGrid->GetParam();
    CWnd* wnd = pGrid->GridWnd();
    const BOOL draw = (old != FALSE) != (bLock != FALSE) && param != nullptr &&
                      !param->m_bLockUpdate && wnd != nullptr && wnd->GetSafeHwnd() != nullptr &&
                      wnd->IsWindowVisible();
    if (draw && bLock) {
        const CGXRange none;
        DrawSelectionFrame(pGrid, nullptr, TRUE, &none);
    }
    pGrid->m_bFrameLocked = bLock;
    if (draw && !bLock && !param->m_SelRects.IsEmpty())
        DrawSelectionFrame(pGrid, nullptr, TRUE, param->m_SelRects.GetTail());
    if (bCreateHint && pGrid->m_bHintsEnabled && pGrid->m_pUpdateHintImp != nullptr)
        pGrid->m_pUpdateHintImp->HintLockSelectionFrame(pGrid, static_cast<UINT>(bLock));
    return old;
}

void GXInstallExcelLikeFrameImp(CGXGridCore* pGrid)
{
    if (pGrid->m_pExcelLikeFrameImp == nullptr) {
        auto* imp = new CGXGridExcelLikeFrameImp;
        pGrid->m_pExcelLikeFrameImp = imp;
        pGrid->AddToDeleteList(imp);
    }
    pGrid->InstallUserSelectRange();
}
