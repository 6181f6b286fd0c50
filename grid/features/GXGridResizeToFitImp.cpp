#include "grid/features/GXGridResizeToFitImp.h"

#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/Exception.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"

#include <algorithm>

namespace {

// The library's text for the fitting's progress and its undo step.
constexpr UINT kResizeTextId = 20157;

// The size along the fitted axis of rect.
int Extent(const CRect& rect, BOOL bRows)
{
    return bRows ? rect.Height() : rect.Width();
}

// The room the grid shows rows (or columns) in. A window not sized yet has none: its parent's,
// else the desktop's, stands in.
int AvailableExtent(CGXGridCore* pGrid, BOOL bRows)
{
    CRect rect;
    pGrid->GetGridRect(&rect);
    if (Extent(rect, bRows) != 0)
        return Extent(rect, bRows);
    CWnd* gridWnd = pGrid->GridWnd();
    CWnd* parent = gridWnd != nullptr && gridWnd->GetSafeHwnd() != nullptr
                       ? gridWnd->GetParent()
                       : nullptr;
    for (CWnd* wnd : {parent, CWnd::GetDesktopWindow()}) {
        if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr)
            continue;
        wnd->GetClientRect(&rect);
        if (Extent(rect, bRows) > 0)
            return Extent(rect, bRows);
    }
    return 32767;
}

// The composed style of a cell, given back to the grid's pool on every path.
class CComposedStyle
{
public:
    CComposedStyle(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol)
        : m_pGrid(pGrid), m_pStyle(pGrid->AllocStyle())
    {
        pGrid->ComposeCellStyle(nRow, nCol, *m_pStyle);
    }
    ~CComposedStyle() { m_pGrid->FreeStyle(m_pStyle); }
    CComposedStyle(const CComposedStyle&) = delete;
    CComposedStyle& operator=(const CComposedStyle&) = delete;
    CGXStyle& Get() { return *m_pStyle; }

private:
    CGXGridCore* m_pGrid;
    CGXStyle* m_pStyle;
};

// Raised inside the fitting when the user cancels, so that one path rolls back.
struct CFitCanceled
{
};

} // namespace

BOOL CGXGridResizeToFitImp::ResizeRowHeightsToFit(CGXGridCore* pGrid, CGXRange range,
                                                  BOOL bResizeCoveredCells, UINT flags)
{
    return Fit(pGrid, range, bResizeCoveredCells, flags, TRUE);
}

BOOL CGXGridResizeToFitImp::ResizeColWidthsToFit(CGXGridCore* pGrid, CGXRange range,
                                                 BOOL bResizeCoveredCells, UINT flags)
{
    return Fit(pGrid, range, bResizeCoveredCells, flags, FALSE);
}

// Rows and columns are fitted alike with the roles swapped: "outer" is the fitted axis (rows
// for heights), "inner" the cells across it.
BOOL CGXGridResizeToFitImp::Fit(CGXGridCore* pGrid, CGXRange range, BOOL bResizeCoveredCells,
                                UINT flags, BOOL bRows)
{
    CWnd* gridWnd = pGrid->GridWnd();
    if (gridWnd == nullptr || gridWnd->GetSafeHwnd() == nullptr)
        return FALSE;
    CClientDC dc(gridWnd);
    pGrid->PrepareDC(&dc);
    const CGXStyle* standard = pGrid->GetStandardStyle();
    CFont* oldFont = pGrid->LoadFont(&dc, *standard);

    range.ToCellRange(0, 0, pGrid->GetRowCount(), pGrid->GetColCount());
    CGXRange changed;
    pGrid->EvaluateMergeCells(range, changed, FALSE, FALSE);
    pGrid->EvaluateFloatCells(range, changed, FALSE, FALSE);

    CString text;
    text.LoadString(kResizeTextId);    // absent in this program: an empty text
    CGXLongOperation theOp;
    theOp.SetStatusText(text, TRUE);
    pGrid->BeginTrans(text);

    const ROWCOL outerFirst = bRows ? range.top : range.left;
    const ROWCOL outerLast = bRows ? range.bottom : range.right;
    const ROWCOL innerFirst = bRows ? range.left : range.top;
    const ROWCOL innerLast = bRows ? range.right : range.bottom;
    auto sizeOf = [&](ROWCOL n) { return bRows ? pGrid->GetRowHeight(n) : pGrid->GetColWidth(n); };
    auto sumOf = [&](ROWCOL first, ROWCOL last) {
        return bRows ? pGrid->SumRowHeights(first, last) : pGrid->SumColWidths(first, last);
    };
    auto innerSizeOf = [&](ROWCOL n) {
        return bRows ? pGrid->GetColWidth(n) : pGrid->GetRowHeight(n);
    };

    BOOL completed = TRUE;
    try {
        const int available = AvailableExtent(pGrid, bRows);
        const ROWCOL frozen = bRows ? pGrid->GetFrozenRows() : pGrid->GetFrozenCols();
        for (ROWCOL outer = outerFirst; outer <= outerLast; ++outer) {
            // What stays visible for this row: the headers and frozen rows above it scroll
            // never, so a row may take the rest of the grid but no more.
            int limit = available - 1;
            if (outer > 0 && outer <= frozen)
                limit -= sumOf(0, outer - 1);
            else if (outer > 0)
                limit -= sumOf(0, frozen);
            limit = std::max(limit, 0);

            int needed = 0;
            for (ROWCOL inner = innerFirst; inner <= innerLast; ++inner) {
                const ROWCOL row = bRows ? outer : inner;
                const ROWCOL col = bRows ? inner : outer;
                CGXRange span;
                const BOOL spanned = pGrid->GetCellSpanRange(row, col, span) != nullptr;
                if (spanned) {
                    // A span counts once: at its last fitted row (column) and first cell across,
                    // and only when it lies in the range.
                    const ROWCOL spanInnerLast = bRows ? span.right : span.bottom;
                    const BOOL counted = bResizeCoveredCells &&
                                         outer == (bRows ? span.bottom : span.right) &&
                                         inner == (bRows ? span.left : span.top) &&
                                         (bRows ? span.top : span.left) >= outerFirst &&
                                         spanInnerLast <= innerLast;
                    if (!counted) {
                        inner = std::max(inner, spanInnerLast);
                        continue;
                    }
                } else if (innerSizeOf(inner) == 0) {
                    continue;    // hidden
                }

                const ROWCOL styleRow = spanned ? span.top : row;
                const ROWCOL styleCol = spanned ? span.left : col;
                CComposedStyle style(pGrid, styleRow, styleCol);
                CGXControl* control = pGrid->GetRegisteredControl(style.Get().GetControl());
                control->StoreValueToStyle(styleRow, styleCol, style.Get());
                const CSize size =
                    control->CalcSize(&dc, styleRow, styleCol, style.Get(), standard, bRows);
                int need = bRows ? size.cy : size.cx;
                // Only what the span's earlier rows (columns) leave over falls to this one.
                const ROWCOL spanOuterFirst = bRows ? span.top : span.left;
                if (spanned && spanOuterFirst < outer)
                    need -= sumOf(spanOuterFirst, outer - 1);
                needed = std::max(needed, need);

                if (CGXLongOperation::IsWaitTimeOver(&theOp)) {
                    BOOL canceled = FALSE;
                    theOp.DoMessages(canceled);
                    if (canceled)
                        throw CFitCanceled{};
                }
                if (spanned)
                    inner = std::max(inner, bRows ? span.right : span.bottom);
            }
            needed = std::min(needed, limit);

            const int current = sizeOf(outer);
            const BOOL grow = (flags & kGXResizeNoShrink) != 0;
            if ((grow && needed > current) || (!grow && needed != current && needed > 0)) {
                if (bRows)
                    pGrid->SetRowHeight(outer, outer, needed, nullptr, flags, kGXCmdDo);
                else
                    pGrid->SetColWidth(outer, outer, needed, nullptr, flags, kGXCmdDo);
            }
            if (outer == outerLast)
                break;    // the last row number would wrap the counter
        }
    } catch (CFitCanceled&) {
        completed = FALSE;
    } catch (CException* e) {
        e->Delete();
        completed = FALSE;
    }

    if (oldFont != nullptr)
        dc.SelectObject(oldFont);
    if (completed)
        pGrid->CommitTrans();
    else
        pGrid->Rollback();
    return completed;
}

void GXInstallResizeToFitImp(CGXGridCore* pGrid)
{
    if (pGrid->m_pResizeToFitImp == nullptr) {
        auto* imp = new CGXGridResizeToFitImp;
        pGrid->m_pResizeToFitImp = imp;
        pGrid->AddToDeleteList(imp);
    }
    pGrid->InstallCalcSize();
}
