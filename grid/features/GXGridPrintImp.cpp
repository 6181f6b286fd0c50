/*
 * Splits a grid into printed pages and draws them one at a time, with header and footer text
 * around the cells. Begin-printing measures rows and columns in print mode and stores the page
 * starts in the grid's two page arrays; each page print turns the page number into a row page and
 * a column page, looks up its range there and draws it. It therefore has to run first, and
 * end-printing releases the pools it made. Header and footer lines are measured, then drawn with
 * their tokens replaced from a value array filled for the page.
 */
#include "grid/features/GXGridPrintImp.h"

#include "grid/engine/GXAbstractCellPoolImps.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/Time.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/gdi/WinGdi.h"
#include "platform/ui/gdi/WinPrint.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrintInfo.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr ROWCOL kAll = static_cast<ROWCOL>(-2);
// Index into the token array of the one token whose value is worked out during expansion instead
// of being read from the stored values.
constexpr int kTokenDate = 4;
constexpr size_t kMaxDateText = 255;

// Print mode and the standard font for one printing step; both restored on every way out.
class CPrintScope
{
public:
    // PrepareDC runs here so that the DC's mapping is in place before PageRect or a font
    // measurement uses it.
    CPrintScope(CGXGridCore* pGrid, CDC* pDC) : m_pGrid(pGrid), m_pDC(pDC)
    {
        m_pGrid->SetPrintMode(TRUE);
        m_pGrid->PrepareDC(pDC);
    }
    ~CPrintScope()
    {
        // The font goes back first, while the DC is still set up for this step; a scope that never
        // selected a font has nothing to undo.
        if (m_pOldFont != nullptr)
            m_pDC->SelectObject(m_pOldFont);
        m_pGrid->SetPrintMode(FALSE);
    }
    CPrintScope(const CPrintScope&) = delete;
    CPrintScope& operator=(const CPrintScope&) = delete;

    void SelectStandardFont()
    {
        // The cache is emptied before LoadFont so that the font is made for this DC, not taken
        // from one cached for another.
        m_pGrid->FreeGdiCache();
        CFont* old = m_pGrid->LoadFont(m_pDC, *m_pGrid->GetStandardStyle());
        // Only the first call keeps the DC's font. A second call would get back the standard font
        // itself, and the original would be lost.
        if (m_pOldFont == nullptr)
            m_pOldFont = old;
        // The metrics are read from the DC, so this must follow the font selection.
        m_pGrid->TakePrintFontMetrics(m_pDC);
    }

private:
    CGXGridCore* m_pGrid;
    CDC* m_pDC;
    // Null until SelectStandardFont has replaced the DC's own font.
    CFont* m_pOldFont = nullptr;
};

// The whole page in logical units.
CRect PageRect(CDC* pDC)
{
    CRect page(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
    // HORZRES and VERTRES are in device pixels; the conversion uses the mapping the DC has now, so
    // a CPrintScope must already exist.
    pDC->DPtoLP(&page);
    return page;
}

// Appends the starts of the pages of first..last: a page takes items while their sizes fit
// `avail` (at least one item) and ends earlier at the next unused user break; closes the list
// with one past the last. The page holding `current` goes to nCurrentPage.
void AddPages(CDWordArray& starts, ROWCOL first, ROWCOL last, int avail,
              const CDWordArray& breaks, const std::function<int(ROWCOL)>& size,
              ROWCOL current, int& nCurrentPage)
{
    // The breaks are walked once, forwards, so they must be in ascending order. With items 1..5 of
    // size 20 and avail 50 the list becomes 1, 3, 5, 6; a break at 4 makes it 1, 3, 4, 6.
    INT_PTR nextBreak = 0;
    ROWCOL start = first;
    // The body runs once even when first is greater than last. That gives the list first, first:
    // one empty page, which PrintPage prints with headers and frozen cells only.
    do {
        ROWCOL end = start;
        int used = 0;
        while (end <= last) {
            const int next = size(end);
            // The test on end lets the first item in whatever its size; without it an item larger
            // than avail would leave start where it is and the loop would not end.
            if (end > start && used + next > avail)
                break;
            used += next;
            ++end;
        }
        // A break at or before the page's start is already met by the page starting there.
        while (nextBreak < breaks.GetSize() && breaks[nextBreak] <= start)
            ++nextBreak;
        // A break is the first item of a new page, so it becomes this page's exclusive end.
        if (nextBreak < breaks.GetSize() && breaks[nextBreak] <= end)
            end = breaks[nextBreak++];
        // The page's index is the list size before its start is added. When current lies outside
        // first..last, nCurrentPage keeps the caller's value.
        if (current >= start && current < end)
            nCurrentPage = static_cast<int>(starts.GetSize());
        starts.Add(start);
        start = end;
    } while (start <= last);
    starts.Add(std::max(start, first));
}

int PageCount(const CDWordArray& starts)
{
    // The closing entry is not a page, so the starts 1, 3, 5, 6 mean three pages; an empty list
    // gives 0 instead of -1.
    return std::max<int>(0, static_cast<int>(starts.GetSize()) - 1);
}

// The range the pages cover: the first selection when one is printed, else the whole table,
// without the frozen rows and columns (they repeat on every page).
CGXRange PrintRange(CGXGridCore* pGrid, BOOL bSelection)
{
    const ROWCOL rows = pGrid->GetRowCount();
    const ROWCOL cols = pGrid->GetColCount();
    CGXRange range(1, 1, rows, cols);
    const CGXRangeList& selection = pGrid->GetParam()->m_SelRects;
    if (bSelection && !selection.IsEmpty()) {
        const CGXRange* first = selection.GetHead();
        // A row selection narrows only the rows and a column selection only the columns; other
        // range types leave the whole table.
        if (first->rtType == CGXRange::rtCells || first->rtType == CGXRange::rtRows) {
            range.top = first->top;
            range.bottom = first->bottom;
        }
        if (first->rtType == CGXRange::rtCells || first->rtType == CGXRange::rtCols) {
            range.left = first->left;
            range.right = first->right;
        }
    }
    // A selection lying wholly in the frozen rows ends with top past bottom, which AddPages turns
    // into one empty page.
    range.top = std::max(range.top, pGrid->GetFrozenRows() + 1);
    range.left = std::max(range.left, pGrid->GetFrozenCols() + 1);
    range.bottom = std::min(range.bottom, rows);
    range.right = std::min(range.right, cols);
    return range;
}

void BuildRowPages(CGXGridCore* pGrid, ROWCOL first, ROWCOL last, int height, ROWCOL top,
                   const CDWordArray& breaks)
{
    // Row 0 and the frozen rows are drawn on each page, so their height is taken off first: 1000
    // units with 60 of them leave 940 for the page's own rows.
    const int avail = height - pGrid->SumRowHeights(0, pGrid->GetFrozenRows());
    AddPages(pGrid->m_awPageFirstRow, first, last, avail, breaks,
             [pGrid](ROWCOL row) { return pGrid->GetRowHeight(row); }, top,
             pGrid->m_nTopRowPage);
}

void BuildColPages(CGXGridCore* pGrid, ROWCOL first, ROWCOL last, int width, ROWCOL left,
                   const CDWordArray& breaks)
{
    const int avail = width - pGrid->SumColWidths(0, pGrid->GetFrozenCols());
    AddPages(pGrid->m_awPageFirstCol, first, last, avail, breaks,
             [pGrid](ROWCOL col) { return pGrid->GetColWidth(col); }, left,
             pGrid->m_nLeftColPage);
}

// Row and column page of a page number (1-based).
void PageToIndexes(const CGXProperties* pProperties, const CGXGridCore* pGrid, UINT nPage,
                   int& nRowPage, int& nColPage)
{
    const int rowPages = std::max(1, PageCount(pGrid->m_awPageFirstRow));
    const int colPages = std::max(1, PageCount(pGrid->m_awPageFirstCol));
    const int n = static_cast<int>(std::max<UINT>(nPage, 1)) - 1;
    // A nonzero page order goes down the rows first. With 3 row pages and 2 column pages, page 4
    // (n = 3) is row page 0, column page 1 in that order, and row page 1, column page 1 in the
    // other.
    if (pProperties != nullptr && pProperties->GetPageOrder() != 0) {
        nRowPage = n % rowPages;
        nColPage = n / rowPages;
    } else {
        nColPage = n % colPages;
        nRowPage = n / colPages;
    }
    // The remainder is in range already; the clamp is for the quotient when the page number lies
    // past the end.
    nRowPage = std::min(nRowPage, rowPages - 1);
    nColPage = std::min(nColPage, colPages - 1);
}

void SetPageCount(CGXGridCore* pGrid, CPrintInfo* pInfo)
{
    const UINT pages = static_cast<UINT>(PageCount(pGrid->m_awPageFirstRow) *
                                         PageCount(pGrid->m_awPageFirstCol));
    pInfo->SetMaxPage(std::max<UINT>(pages, 1));
}

// The font of a header or footer cell: its own merged over the standard style's.
CGXFont CellFont(const CGXStyle& cell, CGXStylesMap* pStylesMap)
{
    CGXStyle merged(cell);
    CGXStyle* standard = nullptr;
    if (pStylesMap != nullptr && pStylesMap->FindBaseStyle(pStylesMap->m_wStyleStandard, standard))
        merged.MergeStyle(*standard, CGXStyle::mergeFill);
    return merged.GetFont();
}

// The height of "X" in the font, selected for the measurement when it differs from the DC's.
int TextHeight(CDC* pDC, const CGXFont& font)
{
    CFont made;
    CFont* old = nullptr;
    if (made.CreateFontIndirect(&font.GetLogFont()))
        old = pDC->SelectObject(&made);
    const int height = pDC->GetTextExtent(CString("X")).cy;
    // The old font must return to the DC before the local font is destroyed, since GDI does not
    // delete an object that is still selected.
    if (old != nullptr)
        pDC->SelectObject(old);
    return height;
}

} // namespace

void CGXGridPrintImp::OnGridBeginPrinting(CGXGridCore* pGrid, CDC* pDC, CPrintInfo* pInfo)
{
    CWaitCursor wait;
    const int probe = pGrid->m_nProbeDimensionOnPrint;
    // Mode 1 probes for preview and print, mode 2 only for a real print. It comes before the row
    // and column counts are read, because probing may change them.
    if (probe == 1 || (probe == 2 && !pInfo->m_bPreview))
        pGrid->ProbeGridDimension(kAll, kAll);

    // Read before CPrintScope turns print mode on: these are the window's position, used to find
    // the page it shows.
    const ROWCOL screenTop = pGrid->GetTopRow();
    const ROWCOL screenLeft = pGrid->GetLeftCol();
    // AddPages only appends, so starts left from an earlier job have to go.
    pGrid->m_awPageFirstRow.RemoveAll();
    pGrid->m_awPageFirstCol.RemoveAll();
    // -1 means that no page holds the window's top row or left column; the preview step at the end
    // tests for it.
    pGrid->m_nTopRowPage = pGrid->m_nLeftColPage = -1;
    pGrid->m_bRepaintAfterPrint = FALSE;

    CGXGridParam* param = pGrid->GetParam();
    CGXAppData* appData = GXGetAppData();
    // The pools last for the whole job, not one page, and OnGridEndPrinting deletes them. Without
    // an installed pool maker the pointer stays null.
    if (param->m_pPrintFloatSpanPool == nullptr && appData->m_pSpanCellPoolImp != nullptr)
        param->m_pPrintFloatSpanPool = appData->m_pSpanCellPoolImp->CreatePool();
    if (param->m_pPrintFloatDelayedPool == nullptr && appData->m_pDelayedRangePoolImp != nullptr)
        param->m_pPrintFloatDelayedPool = appData->m_pDelayedRangePoolImp->CreatePool();

    // From here to the end of the method sizes are taken in print mode. The page rectangle, the
    // margins and the standard font have to be set before the page lists are built from the sizes.
    CPrintScope scope(pGrid, pDC);
    pInfo->m_rectDraw = PageRect(pDC);
    pGrid->SubtractPrintMargins(pDC, pInfo);
    const CRect print = pInfo->m_rectDraw;
    pGrid->SetPrintRect(print);
    scope.SelectStandardFont();

    CGXProperties* properties = pGrid->GetParamProperties();
    // Stands in for the break lists when the grid has no properties, so it must outlive the
    // references below.
    const CDWordArray noBreaks;
    const CDWordArray& colBreaks =
        properties != nullptr ? properties->GetColBreakArray() : noBreaks;
    const CDWordArray& rowBreaks =
        properties != nullptr ? properties->GetRowBreakArray() : noBreaks;
    const BOOL selection = (pInfo->m_pPD->m_pd.Flags & PD_SELECTION) != 0;
    if (selection && param->m_SelRects.IsEmpty()) {
        // What the window shows from its top row and left column: one page.
        const ROWCOL rows = pGrid->GetRowCount();
        const ROWCOL cols = pGrid->GetColCount();
        BuildRowPages(pGrid, screenTop, rows, print.Height(), screenTop, noBreaks);
        BuildColPages(pGrid, screenLeft, cols, print.Width(), screenLeft, noBreaks);
        // Two entries are one page: starts of 40, 85, 130, 151 are cut to 40, 85, which prints
        // rows 40 to 84.
        pGrid->m_awPageFirstRow.SetSize(std::min<INT_PTR>(2, pGrid->m_awPageFirstRow.GetSize()));
        pGrid->m_awPageFirstCol.SetSize(std::min<INT_PTR>(2, pGrid->m_awPageFirstCol.GetSize()));
        pGrid->m_nTopRowPage = pGrid->m_nLeftColPage = 0;
    } else {
        const CGXRange range = PrintRange(pGrid, selection);
        BuildColPages(pGrid, range.left, range.right, print.Width(), screenLeft, colBreaks);
        BuildRowPages(pGrid, range.top, range.bottom, print.Height(), screenTop, rowBreaks);
    }
    SetPageCount(pGrid, pInfo);
    CString pages;
    pages.Format(" / %u", pInfo->GetMaxPage());
    // The count goes at the end of the first line: with 12 pages, "Page %u\nPages %u-%u\n" becomes
    // "Page %u / 12\nPages %u-%u\n".
    const int lineEnd = pInfo->m_strPageDesc.Find('\n');
    if (lineEnd < 0)
        pInfo->m_strPageDesc += pages;
    else
        pInfo->m_strPageDesc.Insert(lineEnd, pages);

    if (pInfo->m_bPreview && pGrid->m_nTopRowPage >= 0 && pGrid->m_nLeftColPage >= 0) {
        const UINT rowPages = static_cast<UINT>(PageCount(pGrid->m_awPageFirstRow));
        const UINT colPages = static_cast<UINT>(PageCount(pGrid->m_awPageFirstCol));
        const UINT r = static_cast<UINT>(pGrid->m_nTopRowPage);
        const UINT c = static_cast<UINT>(pGrid->m_nLeftColPage);
        const BOOL downFirst = properties != nullptr && properties->GetPageOrder() != 0;
        // Opens the preview on the page the window shows, by the reverse of PageToIndexes. With 3
        // row pages, 2 column pages, r = 0 and c = 1, this is page 4 down first and page 2 across
        // first.
        pInfo->m_nCurPage = downFirst ? rowPages * c + r + 1 : colPages * r + c + 1;
    }
}

namespace {

// One page; print mode and the font end with it.
void PrintPage(CGXGridCore* pGrid, CDC* pDC, CPrintInfo* pInfo)
{
    // Both lists need a start and a closing entry, or the lookups below would read outside them.
    if (pGrid->m_awPageFirstRow.GetSize() < 2 || pGrid->m_awPageFirstCol.GetSize() < 2)
        return;
    CPrintScope scope(pGrid, pDC);
    scope.SelectStandardFont();
    pGrid->SubtractPrintMargins(pDC, pInfo);
    const CRect print = pInfo->m_rectDraw;
    pGrid->SetPrintRect(print);
    CGXProperties* properties = pGrid->GetParamProperties();

    int r = 0, c = 0;
    PageToIndexes(properties, pGrid, pInfo->m_nCurPage, r, c);
    const CDWordArray noBreaks;
    const CDWordArray& rowBreaks =
        properties != nullptr ? properties->GetRowBreakArray() : noBreaks;
    const CDWordArray& colBreaks =
        properties != nullptr ? properties->GetColBreakArray() : noBreaks;
    CDWordArray& rowStarts = pGrid->m_awPageFirstRow;
    CDWordArray& colStarts = pGrid->m_awPageFirstCol;

    const BOOL selection = (pInfo->m_pPD->m_pd.Flags & PD_SELECTION) != 0;
    const INT_PTR lastRowPage = rowStarts.GetSize() - 2;
    const INT_PTR lastColPage = colStarts.GetSize() - 2;
    // A selection's range is fixed, so only a whole-table print looks for rows or columns that
    // turned up since the lists were built.
    if (!selection && (r == lastRowPage || c == lastColPage)) {
        // A grid that loads rows on demand gets them now; the last pages follow its counts.
        pGrid->ProbeGridDimension(rowStarts[lastRowPage + 1], colStarts[lastColPage + 1]);
        const ROWCOL rows = pGrid->GetRowCount();
        const ROWCOL cols = pGrid->GetColCount();
        BOOL changed = FALSE;
        // The closing entry should be one past the last row. If it is not, and the last page still
        // starts inside the grid, the list is rebuilt from that page on; earlier pages stay as
        // they were.
        if (rowStarts[lastRowPage + 1] != rows + 1 && rowStarts[lastRowPage] <= rows) {
            const ROWCOL from = rowStarts[lastRowPage];
            // Drops the last page's start and the closing entry, and AddPages adds both again.
            // With 40 rows a page, 1, 41, 81 is cut to 1 and, if the grid now has 100 rows,
            // becomes 1, 41, 81, 101.
            rowStarts.SetSize(lastRowPage);
            int ignored = -1;
            AddPages(rowStarts, from, rows,
                     print.Height() - pGrid->SumRowHeights(0, pGrid->GetFrozenRows()),
                     rowBreaks,
                     [pGrid](ROWCOL row) { return pGrid->GetRowHeight(row); }, 0, ignored);
            changed = TRUE;
        }
        if (colStarts[lastColPage + 1] != cols + 1 && colStarts[lastColPage] <= cols) {
            const ROWCOL from = colStarts[lastColPage];
            colStarts.SetSize(lastColPage);
            int ignored = -1;
            AddPages(colStarts, from, cols,
                     print.Width() - pGrid->SumColWidths(0, pGrid->GetFrozenCols()),
                     colBreaks,
                     [pGrid](ROWCOL col) { return pGrid->GetColWidth(col); }, 0, ignored);
            changed = TRUE;
        }
        if (changed) {
            SetPageCount(pGrid, pInfo);
            // More column pages shift the numbering: across first, page 4 is row page 1, column
            // page 1 with two column pages, but row page 1, column page 0 with three.
            PageToIndexes(properties, pGrid, pInfo->m_nCurPage, r, c);
        }
    }

    const ROWCOL firstRow = rowStarts[r];
    const ROWCOL firstCol = colStarts[c];
    // An empty page has equal starts, so its last row is one before its first; the comparisons
    // below catch that before anything is summed.
    const ROWCOL lastRow = rowStarts[r + 1] - 1;
    const ROWCOL lastCol = colStarts[c + 1] - 1;
    pGrid->SetTopRow(firstRow, kGXUpdateNone);
    pGrid->SetLeftCol(firstCol, kGXUpdateNone);

    const ROWCOL frozenRows = pGrid->GetFrozenRows();
    const ROWCOL frozenCols = pGrid->GetFrozenCols();
    const int width = pGrid->SumColWidths(0, frozenCols) +
                      (lastCol >= firstCol ? pGrid->SumColWidths(firstCol, lastCol) : 0);
    const int height = pGrid->SumRowHeights(0, frozenRows) +
                       (lastRow >= firstRow ? pGrid->SumRowHeights(firstRow, lastRow) : 0);
    CRect cells(print.left, print.top, print.left + width, print.top + height);
    // The shift is half the spare width: 500 units of cells in 700 move by 100. A single column
    // wider than the page gives no spare width and stays at the left margin.
    if (properties != nullptr && properties->GetCenterHorizontal())
        cells.OffsetRect(std::max(0, print.Width() - width) / 2, 0);
    if (properties != nullptr && properties->GetCenterVertical())
        cells.OffsetRect(0, std::max(0, print.Height() - height) / 2);

    pGrid->PrintHeaderAndFooter(pDC, pInfo);

    if (properties != nullptr && properties->GetPrintFrame()) {
        const COLORREF ink = RGB(0, 0, 0);
        // The frame is four bars 2 units thick just outside the cells, so it must be drawn before
        // the clip to the cells is set.
        pDC->FillSolidRect(cells.left - 2, cells.top - 2, cells.Width() + 4, 2, ink);
        pDC->FillSolidRect(cells.left - 2, cells.bottom, cells.Width() + 4, 2, ink);
        pDC->FillSolidRect(cells.left - 2, cells.top, 2, cells.Height(), ink);
        pDC->FillSolidRect(cells.right, cells.top, 2, cells.Height(), ink);
    }

    pGrid->SetPrintRect(cells);
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&cells);
    // These are positions on the page, not row numbers: with 2 frozen rows and rows 41 to 80,
    // positions 0 to 2 are the header and frozen rows, and 3 to 42 the page's own, counted from
    // the top row set above.
    const ROWCOL lastRowIndex = frozenRows + (lastRow >= firstRow ? lastRow - firstRow + 1 : 0);
    const ROWCOL lastColIndex = frozenCols + (lastCol >= firstCol ? lastCol - firstCol + 1 : 0);
    pGrid->DrawCellRange(0, 0, lastRowIndex, lastColIndex, pDC);
    pDC->RestoreDC(saved);

    // Turns FALSE on the page that reaches both the last row and the last column of the grid; a
    // selection ending earlier leaves it TRUE.
    pInfo->m_bContinuePrinting =
        !(lastRow >= pGrid->GetRowCount() && lastCol >= pGrid->GetColCount());
    pGrid->SetPrintRect(print);
}

} // namespace

void CGXGridPrintImp::OnGridPrint(CGXGridCore* pGrid, CDC* pDC, CPrintInfo* pInfo)
{
    // Print mode ends when PrintPage returns and its scope is destroyed, so the redraw below
    // paints for the screen.
    PrintPage(pGrid, pDC, pInfo);
    // A paint asked for while the page printed was put off until now.
    if (pGrid->m_bRepaintAfterPrint) {
        pGrid->m_bRepaintAfterPrint = FALSE;
        pGrid->Redraw();
    }
}

void CGXGridPrintImp::OnGridEndPrinting(CGXGridCore* pGrid, CDC* /*pDC*/,
                                        CPrintInfo* /*pInfo*/)
{
    if (pGrid->m_pGridWnd != nullptr && pGrid->m_pGridWnd->GetSafeHwnd() != nullptr)
        pGrid->m_pGridWnd->Invalidate();
    CGXGridParam* param = pGrid->GetParam();
    delete param->m_pPrintFloatSpanPool;
    delete param->m_pPrintFloatDelayedPool;
    // Cleared so that the next OnGridBeginPrinting makes new pools.
    param->m_pPrintFloatSpanPool = nullptr;
    param->m_pPrintFloatDelayedPool = nullptr;
}

void CGXGridPrintImp::PrintHeaderFooter(CGXProperties* pProperties, CDC* pDC,
                                        CPrintInfo* pInfo, CDocument* pDocument,
                                        CGXGridParam* pParam)
{
    // The slots follow the token indexes: title, application name, page number, page count, date,
    // sheet name. Slot 4 is not filled, as GetTokenValue makes the date itself.
    CStringArray& values = pProperties->m_sTokenValueArray;
    if (values.GetSize() < 6)
        values.SetSize(6);
    values[0] = pDocument != nullptr ? pDocument->GetTitle() : CString();
    values[1] = AfxGetAppName() != nullptr ? CString(AfxGetAppName()) : CString();
    values[3].Format("%d", static_cast<int>(pInfo->GetMaxPage()));
    // -1 keeps the job's own numbering. Otherwise the first page gets this number: with 5, and a
    // job starting at page 1, the third page shows 5 + 3 - 1 = 7.
    const int first = pProperties->GetFirstPage();
    const int page = first == -1 ? static_cast<int>(pInfo->m_nCurPage)
                                 : first + static_cast<int>(pInfo->m_nCurPage) -
                                       static_cast<int>(pInfo->GetMinPage());
    values[2].Format("%d", page);
    values[5] = pParam != nullptr ? pParam->m_sSheetName : CString();

    CGXStylesMap* stylesMap = pParam != nullptr ? pParam->GetStylesMap() : nullptr;
    int distTop = 0, distBottom = 0;
    pProperties->GetDistances(distTop, distBottom);
    const CRect& draw = pInfo->m_rectDraw;
    CGXData& header = pProperties->GetDataHeader();
    CGXData& footer = pProperties->GetDataFooter();

    const int headerHeight = CalcHeaderFooterHeight(pDC, &header, stylesMap);
    DrawHeaderFooter(pProperties, pDC, CRect(draw.left, distTop, draw.right, distTop + headerHeight),
                     &header, stylesMap);

    const CRect paper = PageRect(pDC);
    const int footerHeight = CalcHeaderFooterHeight(pDC, &footer, stylesMap);
    // Placed up from the paper's bottom edge, but not above the end of the print area: paper 1000,
    // distance 40 and height 30 give 930, yet a print area ending at 950 moves it to 950.
    const int footerTop = std::max<int>(paper.bottom - distBottom - footerHeight, draw.bottom);
    DrawHeaderFooter(pProperties, pDC,
                     CRect(draw.left, footerTop, draw.right, footerTop + footerHeight), &footer,
                     stylesMap);
}

int CGXGridPrintImp::CalcHeaderFooterHeight(CDC* pDC, CGXData* pData, CGXStylesMap* pStylesMap)
{
    int tallest = 0;
    for (ROWCOL col = 1; col <= 3; ++col) {
        int sum = 0;
        for (ROWCOL row = 1; row <= 10; ++row) {
            CGXStyle cell;
            // Empty lines take no height. DrawHeaderFooter skips lines by the same test, and the
            // two must agree or the measured height will not fit the drawn text.
            if (!pData->GetCellStyle(row, col, cell, CGXStyle::mergeOverride, 0) ||
                !cell.GetIncludeValue() || cell.GetValue().IsEmpty())
                continue;
            sum += TextHeight(pDC, CellFont(cell, pStylesMap));
        }
        // The columns stand side by side, so the tallest sets the height: 2, 0 and 1 lines of 16
        // units give 32.
        tallest = std::max(tallest, sum);
    }
    return tallest;
}

void CGXGridPrintImp::DrawHeaderFooter(CGXProperties* pProperties, CDC* pDC, const CRect& rect,
                                       CGXData* pData, CGXStylesMap* pStylesMap)
{
    static constexpr UINT kAlign[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    for (ROWCOL col = 1; col <= 3; ++col) {
        // Each column gets the full width and differs only in alignment, so long texts on the same
        // line can run into each other.
        CRect line(rect.left + 8, rect.top, rect.right - 8, rect.bottom);
        for (ROWCOL row = 1; row <= 10; ++row) {
            CGXStyle cell;
            if (!pData->GetCellStyle(row, col, cell, CGXStyle::mergeOverride, 0) ||
                !cell.GetIncludeValue() || cell.GetValue().IsEmpty())
                continue;
            CFont font;
            CFont* old = nullptr;
            if (font.CreateFontIndirect(&CellFont(cell, pStylesMap).GetLogFont()))
                old = pDC->SelectObject(&font);
            const int height = pDC->GetTextExtent(CString("X")).cy;
            const CString text = ExpandTokens(pProperties, cell.GetValue());
            const int oldMode = pDC->SetBkMode(TRANSPARENT);
            const COLORREF oldColor = pDC->SetTextColor(RGB(0, 0, 0));
            CRect textRect(line.left, line.top, line.right, line.top + height);
            GetDrawingAndFormatting()->DrawText(
                pDC, text, text.GetLength(), textRect.left, textRect.top, textRect.right,
                textRect.bottom, DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | kAlign[col - 1]);
            pDC->SetTextColor(oldColor);
            pDC->SetBkMode(oldMode);
            // Must come before the end of the loop body, where the line's font is destroyed.
            if (old != nullptr)
                pDC->SelectObject(old);
            line.top += height;
        }
    }
}

CString CGXGridPrintImp::ExpandTokens(CGXProperties* pProperties, LPCTSTR pszText)
{
    CString rest(pszText != nullptr ? pszText : "");
    CString result;
    const CStringArray& tokens = pProperties->GetTokenArray();
    while (!rest.IsEmpty()) {
        int found = -1;
        // The first match in array order wins, so a token that begins another one must stand after
        // it. Case is ignored.
        for (INT_PTR i = 0; i < tokens.GetSize(); ++i) {
            const CString& token = tokens[i];
            if (!token.IsEmpty() && rest.GetLength() >= token.GetLength() &&
                rest.Left(token.GetLength()).CompareNoCase(token) == 0) {
                found = static_cast<int>(i);
                break;
            }
        }
        if (found < 0) {
            result += rest.Left(1);
            rest = rest.Mid(1);
            continue;
        }
        rest = rest.Mid(tokens[found].GetLength());
        // The value goes straight to the result and is not scanned again, so a title containing a
        // token's text prints as it is. The rest is passed by reference because the date token may
        // also take a format from it.
        result += GetTokenValue(pProperties, found, rest);
    }
    return result;
}

CString CGXGridPrintImp::GetTokenValue(CGXProperties* pProperties, int nToken, CString& strRest)
{
    if (nToken == kTokenDate) {
        CString format = GetHeaderFooterDateFormat(strRest);
        if (format.IsEmpty())
            format = "%c";
        // The PC's own clock: converted in the program's current zone, the page showed the
        // loggers' fixed zone (UTC-5), hours away from the clock beside the printer.
        CString text = CTime::GetCurrentTime().Format(format, TimeZone::PC);
        // A date text over the limit is dropped whole, not cut.
        if (static_cast<size_t>(text.GetLength()) > kMaxDateText)
            text.Empty();
        return text;
    }
    const CStringArray& values = pProperties->m_sTokenValueArray;
    if (nToken < 0 || nToken >= values.GetSize())
        return CString();
    return values[nToken];
}

CString CGXGridPrintImp::GetHeaderFooterDateFormat(CString& strRest)
{
    // For "{%d.%m.%Y} end" this returns "%d.%m.%Y" and leaves " end". Without a closing brace
    // nothing is taken and the brace prints as text; "{}" is taken, and its empty format makes the
    // caller use "%c".
    if (strRest.IsEmpty() || strRest[0] != '{')
        return CString();
    const int close = strRest.Find('}');
    if (close < 0)
        return CString();
    const CString format = strRest.Mid(1, close - 1);
    strRest = strRest.Mid(close + 1);
    return format;
}

void GXInstallPrintImp(CGXGridCore* pGrid)
{
    // A second call changes nothing. The grid's delete list owns the object, and m_pPrintImp only
    // points to it.
    if (pGrid->m_pPrintImp == nullptr) {
        auto* imp = new CGXGridPrintImp;
        pGrid->m_pPrintImp = imp;
        pGrid->AddToDeleteList(imp);
    }
}
