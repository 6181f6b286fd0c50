#include "grid/features/GXGridExcelLikeFillImp.h"

#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXGridClientDC.h"
#include "platform/ui/framework/DC.h"

#include <algorithm>

namespace {

constexpr WORD kFilling = 0x200;
constexpr int kFillValues = 1;
constexpr int kFillStyles = 2;

int FillFlags(CGXGridCore* pGrid)
{
    const CGXGridParam* param = pGrid->GetParam();
    return param != nullptr ? param->m_nSpreadsheetFillMode : 0;
}

BOOL Filling(CGXGridCore* pGrid)
{
    return (pGrid->m_nTrackingFlags & kFilling) != 0;
}

// Where the whole starting block would lie in client coordinates: its visible part, extended
// by the rows and columns scrolled out above and on the left.
CRect StartRect(CGXGridCore* pGrid, const CGXRange& range)
{
    const ROWCOL topRow = pGrid->GetTopRow();
    const ROWCOL leftCol = pGrid->GetLeftCol();
    CRect rect = pGrid->CalcRectFromRange(std::max(range.top, topRow),
                                          std::max(range.left, leftCol), range.bottom,
                                          range.right, TRUE);
    if (range.top < topRow)
        rect.top -= pGrid->SumRowHeights(range.top, topRow - 1);
    if (range.left < leftCol)
        rect.left -= pGrid->SumColWidths(range.left, leftCol - 1);
    return rect;
}

// The pointer's half of its cell: TRUE when it lies past the middle in that direction.
BOOL PastMiddle(int from, int to, int at)
{
    return at >= (from + to) / 2;
}

// Copies one cell of the starting block into a new cell, styles or values as the flags ask.
void CopyCell(CGXGridCore* pGrid, CGXStyle* pStyle, int nFlags, ROWCOL nSrcRow, ROWCOL nSrcCol,
              ROWCOL nRow, ROWCOL nCol)
{
    if (nFlags & kFillStyles) {
        pStyle->Free();
        pGrid->ComposeCellStyle(nSrcRow, nSrcCol, *pStyle);
        pGrid->SetStyleRange(CGXRange(nRow, nCol), pStyle, CGXStyle::mergeOverride, 0, nullptr,
                             kGXUpdateNow);
        return;
    }
    CString text;
    pGrid->GetCellCopyText(text, nSrcRow, nSrcCol);
    pGrid->SetCellTextViaControl(nRow, nCol, text, 2, nullptr);
}

} // namespace

int CGXGridExcelLikeFillImp::GetFillDirection(const CRect& rect, CPoint point)
{
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    const int x = point.x;
    const int y = point.y;
    int direction = fillInside;
    // Each test that applies replaces what an earlier one found.
    if (y < rect.top) {
        if (x > cx)
            direction = x - rect.right >= rect.top - y ? fillRight : fillUp;
        else
            direction = rect.left - x >= rect.top - y ? fillLeft : fillUp;
    }
    if (y > rect.bottom) {
        if (x > cx)
            direction = x - rect.right >= y - rect.bottom ? fillRight : fillDown;
        else
            direction = y - rect.bottom > rect.left - x ? fillDown : fillLeft;
    }
    if (x > rect.right) {
        if (y > cy)
            direction = x - rect.right > y - rect.bottom ? fillRight : fillDown;
        else
            direction = x - rect.right > rect.top - y ? fillRight : fillUp;
    }
    if (x < rect.left) {
        // Deliberate: on the left the distance counts from the block's right edge, so the
        // block grows leftwards unless the pointer is farther below or above than that.
        if (y > cy)
            direction = rect.right - x <= y - rect.bottom ? fillDown : fillLeft;
        else
            direction = rect.right - x > rect.top - y ? fillLeft : fillUp;
    }
    return direction;
}

void CGXGridExcelLikeFillImp::StartFill(CGXGridCore* pGrid, UINT /*nFlags*/, CPoint /*point*/,
                                        int /*nHit*/, ROWCOL& nRow, ROWCOL& nCol)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return;
    const POSITION pos = param->m_SelRects.FindRangeWithCell(nRow, nCol);
    if (pos == nullptr)
        return;
    const CGXRange range(*param->m_SelRects.GetAt(pos));
    if (nRow < pGrid->GetTopRow() || nCol < pGrid->GetLeftCol() || !range.IsCells() ||
        !pGrid->CanStartFill(range))
        return;
    // A refused edit stays in the current cell's editor, which says why; the fill copies what
    // is stored.
    pGrid->SaveCurrentCell();
    pGrid->m_nTrackingFlags |= kFilling;
    m_rgStart = range;
    m_rectOutline.SetRectEmpty();
    m_rgProposed = CGXRange();
}

BOOL CGXGridExcelLikeFillImp::TrackFill(CGXGridCore* pGrid, CPoint point, UINT /*nFlags*/,
                                        ROWCOL& nRow, ROWCOL& nCol)
{
    if (!Filling(pGrid))
        return FALSE;
    const CRect start = StartRect(pGrid, m_rgStart);
    const CRect cell = pGrid->CalcRectFromRange(nRow, nCol, nRow, nCol, TRUE);
    CGXRange proposed(m_rgStart);
    // The cell under the pointer counts once the pointer passes its middle; a pointer not yet
    // past the middle of the first cell beyond the block proposes the block itself.
    switch (GetFillDirection(start, point)) {
    case fillUp: {
        const ROWCOL top = PastMiddle(cell.top, cell.bottom, point.y) ? nRow + 1 : nRow;
        proposed.top = std::max(std::min(top, m_rgStart.top), pGrid->GetHeaderRows() + 1);
        break;
    }
    case fillLeft: {
        const ROWCOL left = PastMiddle(cell.left, cell.right, point.x) ? nCol + 1 : nCol;
        proposed.left = std::max(std::min(left, m_rgStart.left), pGrid->GetHeaderCols() + 1);
        break;
    }
    case fillDown: {
        const BOOL past = PastMiddle(cell.top, cell.bottom, point.y);
        if (past || nRow > m_rgStart.bottom + 1)
            proposed.bottom = std::max(past ? nRow : nRow - 1, m_rgStart.bottom);
        break;
    }
    case fillRight: {
        const BOOL past = PastMiddle(cell.left, cell.right, point.x);
        if (past || nCol > m_rgStart.right + 1)
            proposed.right = std::max(past ? nCol : nCol - 1, m_rgStart.right);
        break;
    }
    default: {
        // The pointer may sit on the block's last pixel line while the hit test already
        // names the cell beyond: the block only shrinks, down to its first row or column.
        const ROWCOL row = std::clamp(nRow, m_rgStart.top, m_rgStart.bottom);
        const ROWCOL col = std::clamp(nCol, m_rgStart.left, m_rgStart.right);
        if (m_rgStart.bottom - row > m_rgStart.right - col)
            proposed.bottom = row;
        else
            proposed.right = col;
        break;
    }
    }
    DrawFillOutline(pGrid, proposed, TRUE, TRUE);
    return TRUE;
}

void CGXGridExcelLikeFillImp::EndFill(CGXGridCore* pGrid, CPoint /*point*/, UINT /*nFlags*/)
{
    if (!Filling(pGrid))
        return;
    const CGXRange proposed(m_rgProposed);
    HideFillOutline(pGrid);
    pGrid->m_nTrackingFlags &= static_cast<WORD>(~kFilling);
    if (proposed == CGXRange())
        return;
    pGrid->SelectRange(nullptr, 0, 0, 0, 0);
    pGrid->FillRange(proposed, m_rgStart);
    pGrid->SelectFilledRange(proposed);
    pGrid->RefreshUpdatedCells(TRUE, nullptr, TRUE);
}

void CGXGridExcelLikeFillImp::HideFillOutline(CGXGridCore* pGrid)
{
    DrawFillOutline(pGrid, CGXRange(), TRUE, FALSE);
}

void CGXGridExcelLikeFillImp::DrawFillOutline(CGXGridCore* pGrid, const CGXRange& range,
                                              BOOL bErase, BOOL bDraw)
{
    if (bErase && bDraw && range == m_rgProposed)
        return;
    if (bDraw && !pGrid->CanEndFill(range)) {
        DrawFillOutline(pGrid, range, TRUE, FALSE);
        return;
    }
    const CRect erase = bErase ? m_rectOutline : CRect();
    if (bErase) {
        m_rectOutline.SetRectEmpty();
        m_rgProposed = CGXRange();
    }
    CRect draw;
    if (bDraw) {
        m_rgProposed = range;
        // Only the part in the scrolling pane that the window shows.
        const ROWCOL top = std::max(range.top, pGrid->GetTopRow());
        const ROWCOL left = std::max(range.left, pGrid->GetLeftCol());
        const ROWCOL bottom = std::min(range.bottom, pGrid->GetLastVisibleRow());
        const ROWCOL right = std::min(range.right, pGrid->GetLastVisibleCol());
        if (top <= bottom && left <= right) {
            draw = pGrid->CalcRectFromRange(top, left, bottom, right);
            // Keep the outline off the grid line that belongs to the cell beside it.
            const CGXGridParam* param = pGrid->GetParam();
            const CGXProperties* properties = pGrid->GetParamProperties();
            const BOOL linesAfter = param != nullptr && param->m_nGridLineStyle != 0;
            if (properties != nullptr && properties->GetDisplayVertLines()) {
                if (linesAfter)
                    --draw.right;
                else
                    ++draw.left;
            }
            if (properties != nullptr && properties->GetDisplayHorzLines()) {
                if (linesAfter)
                    --draw.bottom;
                else
                    ++draw.top;
            }
        }
        m_rectOutline = draw;
    }
    if (erase.IsRectEmpty() && draw.IsRectEmpty())
        return;
    // Dotted frames drawn by inversion: the same two frames drawn again remove them.
    auto outline = [](CDC* dc, CRect rect) {
        dc->DrawFocusRect(&rect);
        rect.DeflateRect(1, 1);
        dc->DrawFocusRect(&rect);
    };
    GXWithGridClientDC(pGrid, [&](CDC* dc) {
        if (!erase.IsRectEmpty())
            outline(dc, erase);
        if (!draw.IsRectEmpty())
            outline(dc, draw);
    });
}

void CGXGridExcelLikeFillImp::FillRange(CGXGridCore* pGrid, const CGXRange& rgStart,
                                        const CGXRange& rgProposed)
{
    const int flags = FillFlags(pGrid);
    if (rgStart == rgProposed || (flags & (kFillValues | kFillStyles)) == 0)
        return;
    // Everything the fill changes gathers in one block, one undo step. A transaction rather
    // than a bare block: the clearing opens its own transaction, which then nests in this one
    // instead of standing beside it as a second step.
    pGrid->BeginTrans(nullptr);
    const BOOL styles = (flags & kFillStyles) != 0;

    // A refused clearing stops by itself; what it emptied stays emptied, within this step.
    if (rgProposed.GetHeight() < rgStart.GetHeight()) {
        pGrid->ClearRangeOnly(CGXRange(rgProposed.bottom + 1, rgProposed.left, rgStart.bottom,
                                       rgProposed.right),
                              styles);
    } else if (rgProposed.GetWidth() < rgStart.GetWidth()) {
        pGrid->ClearRangeOnly(CGXRange(rgProposed.top, rgProposed.right + 1, rgStart.bottom,
                                       rgStart.right),
                              styles);
    } else {
        CGXStyle* style = pGrid->AllocStyle();
        // A cell that refuses its copy (read-only) keeps what it had; the others are filled.
        if (rgProposed.GetWidth() == rgStart.GetWidth()) {
            // Down or up: the block's rows repeat from the first new row on.
            const ROWCOL first =
                rgProposed.bottom > rgStart.bottom ? rgStart.bottom + 1 : rgProposed.top;
            const ROWCOL last =
                rgProposed.bottom > rgStart.bottom ? rgProposed.bottom : rgStart.top - 1;
            ROWCOL source = rgStart.top;
            for (ROWCOL row = first; row <= last; ++row) {
                for (ROWCOL col = rgStart.left; col <= rgStart.right; ++col)
                    CopyCell(pGrid, style, flags, source, col, row, col);
                source = source == rgStart.bottom ? rgStart.top : source + 1;
            }
        } else {
            const ROWCOL first =
                rgProposed.right > rgStart.right ? rgStart.right + 1 : rgProposed.left;
            const ROWCOL last =
                rgProposed.right > rgStart.right ? rgProposed.right : rgStart.left - 1;
            ROWCOL source = rgStart.left;
            for (ROWCOL col = first; col <= last; ++col) {
                for (ROWCOL row = rgStart.top; row <= rgStart.bottom; ++row)
                    CopyCell(pGrid, style, flags, row, source, row, col);
                source = source == rgStart.right ? rgStart.left : source + 1;
            }
        }
        pGrid->FreeStyle(style);
    }
    pGrid->CommitTrans();
}

void CGXGridExcelLikeFillImp::SelectFilledRange(CGXGridCore* pGrid, const CGXRange& range)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return;
    const POSITION pos = param->m_SelRects.AddTail(new CGXRange);
    pGrid->SelectRange(pos, range.top, range.left, range.bottom, range.right);
}

void GXInstallExcelLikeFillImp(CGXGridCore* pGrid)
{
    if (pGrid->m_pExcelLikeFillImp == nullptr)
        pGrid->SetExcelLikeFillImp(new CGXGridExcelLikeFillImp, TRUE);
    pGrid->InstallExcelLikeFrame();
}
