/*
 * Draws the cells of a grid that fall within the clip of a device context, for a window or a
 * printed page. A window paint passes from OnGridDraw to PaintGrid, which draws either straight
 * onto the target or into a memory bitmap; both ways meet in PaintClippedCells, which turns the
 * clip into a block of cells for DrawCellRange. DrawCellRange collects rows, sizes, styles and
 * flags in one DrawStruct before the drawing steps use them. Cells are addressed there by index,
 * which GetRowFromIndex and GetColFromIndex turn into row and column numbers. Rectangles that a
 * partial paint leaves out gather in m_skippedRects until the paint path clears them.
 */
#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractDrawSpannedCellsImp.h"
#include "grid/engine/GXColorEncoding.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/printing/PrintInfo.h"

#include <algorithm>

// Painting: the window's paint goes through OnGridDraw to DrawCellRange, which draws a block of
// cells in passes (backgrounds, cells, lines, inversion) over one draw structure.

namespace {

// Converts to the largest ROWCOL, so it can't be mistaken for a small index. GetCellAtPoint
// compares against it to see that a point hit no row or column.
constexpr ROWCOL kNoIndex = static_cast<ROWCOL>(-1);

// 0..7 for any x: the brush origin that puts pattern pixel (0, 0) on a multiple of 8.
int PatternPhase(int x)
{
    // The remainder of a negative number is negative in C++, so 8 is added before the second
    // remainder. For a clip that starts at 13, x is -13: -13 % 8 is -5, plus 8 gives 3, and the
    // window's pixel 16 does lie at 16 - 13 = 3 in the bitmap.
    return ((x % 8) + 8) % 8;
}

// Pushes a draw structure for the lifetime of a pass, also when a control throws.
class CDrawPass
{
public:
    // The stack keeps the address of ds, not a copy. The draw structure must therefore be declared
    // before the pass object, as DrawCellRange does, so that it is destroyed after the destructor
    // has popped it.
    CDrawPass(CGXGridCore& grid, CGXGridCore::DrawStruct& ds) : m_grid(grid)
    {
        ++m_grid.m_nDrawNesting;
        m_grid.m_drawStack.Push(&ds);
    }
    ~CDrawPass()
    {
        m_grid.m_drawStack.Pop();
        --m_grid.m_nDrawNesting;
    }
    // A copied pass would pop the stack and lower the nesting count a second time.
    CDrawPass(const CDrawPass&) = delete;
    CDrawPass& operator=(const CDrawPass&) = delete;

private:
    CGXGridCore& m_grid;
};

} // namespace

// Returns the former setting, so a caller can switch the mode for one paint and put it back
// afterwards.
BOOL CGXGridCore::SetOffscreenDrawing(BOOL bOffscreen)
{
    const BOOL old = m_nPaintMode == 1;
    m_nPaintMode = bOffscreen ? 1 : 0;
    return old;
}

// The answer is kept until the top row changes or m_nLastVisibleRow is reset to kNotComputed. A
// change of heights or of the row count need not move the top row, so code that makes such a
// change has to do the reset itself.
ROWCOL CGXGridCore::GetLastVisibleRow()
{
    if (m_nLastVisibleRow == kNotComputed || m_nLastVisibleTopRow != GetTopRow()) {
        CRect rect;
        GetGridRect(&rect);
        BOOL last = FALSE;
        m_nLastVisibleRow = CalcLastVisibleRow(rect, last);
        m_nLastVisibleTopRow = GetTopRow();
    }
    return m_nLastVisibleRow;
}

// Works as GetLastVisibleRow does, with the left column as the sign that the kept answer is out of
// date.
ROWCOL CGXGridCore::GetLastVisibleCol()
{
    if (m_nLastVisibleCol == kNotComputed || m_nLastVisibleLeftCol != GetLeftCol()) {
        CRect rect;
        GetGridRect(&rect);
        BOOL last = FALSE;
        m_nLastVisibleCol = CalcLastVisibleCol(rect, last);
        m_nLastVisibleLeftCol = GetLeftCol();
    }
    return m_nLastVisibleCol;
}

// Adds up row heights and column widths from a starting index whose offset is already known, up to
// the wanted index. The start must not lie beyond the wanted index, because the walk only goes
// forward.
CRect CGXGridCore::CalcCellRectFrom(ROWCOL nRowIndex, ROWCOL nColIndex, ROWCOL nFromRow,
                                    int y0, ROWCOL nFromCol, int x0, BOOL bRemember)
{
    CRect grid;
    GetGridRect(&grid);
    // Offsets from the grid's corner; past twice its extent nothing more is added, so a far
    // cell is answered quickly with a rectangle that lies outside anyway.
    const int limitY = 2 * grid.bottom - grid.top;
    // With left 10 and right 110 the limit is 210, so the walk goes on while the offset x is at
    // most 200, twice the width of 100.
    const int limitX = 2 * grid.right - grid.left;
    ROWCOL row = nFromRow;
    int y = y0;
    for (; row < nRowIndex && grid.top + y <= limitY; ++row)
        y += GetRowHeight(GetRowFromIndex(row));
    ROWCOL col = nFromCol;
    int x = x0;
    for (; col < nColIndex && grid.left + x <= limitX; ++col)
        x += GetColWidth(GetColFromIndex(col));
    // The walk may have stopped early at the limit, so the index it reached is kept, not the index
    // asked for. Index and offset then still belong together, and a later walk can go on from
    // them.
    if (bRemember) {
        m_nRectCacheRow = row;
        m_nRectCacheY = y;
        m_nRectCacheCol = col;
        m_nRectCacheX = x;
    }
    const int left = grid.left + x;
    const int top = grid.top + y;
    return CRect(left, top, left + GetColWidth(GetColFromIndex(nColIndex)),
                 top + GetRowHeight(GetRowFromIndex(nRowIndex)));
}

// Starts at index 0 on both axes and leaves the remembered position alone, so it can be called
// between two cached walks without disturbing them.
CRect CGXGridCore::CalcCellRectFromIndex(ROWCOL nRowIndex, ROWCOL nColIndex)
{
    return CalcCellRectFrom(nRowIndex, nColIndex, 0, 0, 0, 0, FALSE);
}

CRect CGXGridCore::CalcCellRectFromIndexCached(ROWCOL nRowIndex, ROWCOL nColIndex)
{
    // Successive cells of a row or column continue where the last one ended.
    const BOOL rowAhead = nRowIndex >= m_nRectCacheRow;
    const BOOL colAhead = nColIndex >= m_nRectCacheCol;
    // An index before the remembered one can't be reached by adding, so that axis starts again
    // from 0. The axes are decided separately: going from the end of one row to the start of the
    // next restarts the columns but continues the rows. The remembered offsets hold only while the
    // sizes and the index mapping before them stay the same.
    return CalcCellRectFrom(nRowIndex, nColIndex, rowAhead ? m_nRectCacheRow : 0,
                            rowAhead ? m_nRectCacheY : 0, colAhead ? m_nRectCacheCol : 0,
                            colAhead ? m_nRectCacheX : 0, TRUE);
}

// Decides whether a window paint may draw now, has the cells in reach preloaded, and hands over to
// PaintGrid. With no parameter object, a locked update or an empty clip it returns without
// painting a cell.
void CGXGridCore::OnGridDraw(CDC* pDC)
{
    // Drag feedback drawn by XOR would be painted over; hide it first.
    DrawDropMarker(CPoint(0, 0), TRUE, FALSE);
    if (m_pParam == nullptr || m_pParam->m_bLockUpdate)
        return;
    CRect clip;
    pDC->GetClipBox(&clip);
    if (clip.IsRectEmpty())
        return;
    // While m_bPrint is set, PaintClippedCells writes the text metrics into the printer's members.
    // A window paint let through here would overwrite them with screen values in the middle of a
    // page.
    if (m_bPrint) {
        // The printing feature redraws once the page is done.
        m_bRepaintAfterPrint = TRUE;
        return;
    }

    CRect grid;
    GetGridRect(&grid);
    ROWCOL lastRow = CalcLastRowInRect(clip);
    ROWCOL lastCol = CalcLastColInRect(clip);
    // Preloads about one more grid height below the clip. With a grid 400 pixels high and a
    // default row height of 20, 20 rows are added. A default size of 0, which is also the answer
    // without a parameter object, is skipped because it would divide by zero.
    if (GetDefaultRowHeight() > 0)
        lastRow += static_cast<ROWCOL>(grid.Height() / GetDefaultRowHeight());
    if (GetDefaultColWidth() > 0)
        lastCol += static_cast<ROWCOL>(grid.Width() / GetDefaultColWidth());
    CGXRange preload(0, 0, lastRow, lastCol);
    PreloadCells(preload);

    RecalcScrollBars(TRUE, TRUE);
    PaintGrid(pDC, m_nPaintMode == 1);
}

// The base styles are looked up and the GDI cache is emptied before either path starts, because
// PaintClippedCells asks for the standard style and its font first of all.
void CGXGridCore::PaintGrid(CDC* pDC, BOOL bOffscreen)
{
    LookupBaseStyles();
    FreeGdiCache();
    if (bOffscreen)
        PaintThroughBitmap(pDC);
    else
        PaintDirect(pDC);
}

void CGXGridCore::PaintDirect(CDC* pDC)
{
    // Drawing straight onto the target leaves skipped cells untouched by itself, so their
    // rectangles aren't needed here. They are still cleared, or the next paint through a bitmap
    // would exclude places it has just drawn.
    PaintClippedCells(pDC, TRUE);
    m_skippedRects.clear();
}

// Draws into a bitmap the size of the clip and copies it to the target in one step, so the stages
// of drawing don't show. If the memory device context or the bitmap can't be created, it returns
// with the target unchanged.
void CGXGridCore::PaintThroughBitmap(CDC* pDC)
{
    CRect clip;
    pDC->GetClipBox(&clip);
    if (clip.Width() <= 0 || clip.Height() <= 0)
        return;

    CDC memDC;
    CBitmap bitmap;
    if (!memDC.CreateCompatibleDC(pDC))
        return;
    PrepareDC(&memDC);
    // The bitmap is made to match pDC, not memDC: a new memory device context holds a monochrome
    // bitmap, and one made to match it would have no colours.
    if (!bitmap.CreateCompatibleBitmap(pDC, clip.Width(), clip.Height()))
        return;
    CBitmap* oldBitmap = memDC.SelectObject(&bitmap);
    // Logical coordinates stay the window's: the bitmap's first pixel is the clip's corner.
    memDC.OffsetViewportOrg(-clip.left, -clip.top);
    // The brush origin is the device pixel where a pattern starts. The window's patterns
    // start on multiples of 8, which lie at -clip.left (mod 8) in the bitmap.
    memDC.SetBrushOrg(PatternPhase(-clip.left), PatternPhase(-clip.top));

    PaintClippedCells(&memDC, FALSE);
    // Drawn after the cells, because the right and bottom lines lie on the last pixels inside the
    // grid, where the cells would cover them.
    if (m_bGridRect) {
        CRect grid;
        GetGridRect(&grid);
        const int w = grid.Width() + 2;
        const int h = grid.Height() + 2;
        GridFillRectBySize(&memDC, grid.left - 1, grid.top - 1, 1, h, RGB(0, 0, 0));
        GridFillRectBySize(&memDC, grid.right - 1, grid.top - 1, 1, h, RGB(0, 0, 0));
        GridFillRectBySize(&memDC, grid.left - 1, grid.top - 1, w, 1, RGB(0, 0, 0));
        GridFillRectBySize(&memDC, grid.left - 1, grid.bottom - 1, w, 1, RGB(0, 0, 0));
    }

    // Cells a partial paint left out keep what the window shows.
    for (const CRect& skipped : m_skippedRects)
        pDC->ExcludeClipRect(&skipped);
    m_skippedRects.clear();
    // Source and target use the same coordinates, because the viewport shift above maps the clip's
    // corner to the bitmap's first pixel.
    pDC->BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &memDC, clip.left, clip.top,
                SRCCOPY);
    // A bitmap can't be deleted while it is selected, and bitmap is destroyed before memDC because
    // it was declared later. The old one must therefore go back in first.
    memDC.SelectObject(oldBitmap);
}

// Both indexes are written even when the result is FALSE, and one of them may then be valid;
// GetCellAtPointClamped relies on this. The rectangle is set only when a cell was hit.
BOOL CGXGridCore::GetCellAtPoint(CPoint point, ROWCOL& nRowIndex, ROWCOL& nColIndex,
                                 CRect* pRect)
{
    nRowIndex = GetRowIndexAtY(point);
    nColIndex = GetColIndexAtX(point);
    if (nRowIndex == kNoIndex || nColIndex == kNoIndex)
        return FALSE;
    if (pRect != nullptr)
        *pRect = CalcCellRectFromIndex(nRowIndex, nColIndex);
    return TRUE;
}

// Ignores the result of GetCellAtPoint and repairs each axis on its own. If the last row has index
// 12, a point below it that gives kNoIndex or 15 gives 12, while a valid column index is kept.
void CGXGridCore::GetCellAtPointClamped(CPoint point, ROWCOL& nRowIndex, ROWCOL& nColIndex)
{
    GetCellAtPoint(point, nRowIndex, nColIndex);
    const ROWCOL lastRowIndex = GetIndexFromRow(GetRowCount());
    const ROWCOL lastColIndex = GetIndexFromCol(GetColCount());
    if (nRowIndex == kNoIndex || nRowIndex > lastRowIndex)
        nRowIndex = lastRowIndex;
    if (nColIndex == kNoIndex || nColIndex > lastColIndex)
        nColIndex = lastColIndex;
}

// Selects the standard font, measures it, limits the clip to the grid and draws the cells under
// what is left. The measuring comes first because row heights and column widths are worked out
// from these metrics.
void CGXGridCore::PaintClippedCells(CDC* pDC, BOOL bDirectFrame)
{
    const CGXStyle* standard = GetStandardStyle();
    CFont* oldFont = LoadFont(pDC, *standard);
    if (m_bPrint)
        GetFontMetrics(pDC, m_dxPrintWidth, m_dyPrintHeight);
    else
        GetFontMetrics(pDC, m_dxWidth, m_dyHeight);

    CRect grid;
    GetGridRect(&grid);
    CRect clip;
    // If the clip box can't be read, the whole grid is drawn rather than nothing.
    if (pDC->GetClipBox(&clip) == ERROR)
        clip = grid;
    else
        clip.IntersectRect(&clip, &grid);
    if (!clip.IsRectEmpty()) {
        // This frame lies one pixel outside the grid, so it has to be drawn before the clip is
        // narrowed to the grid.
        if (bDirectFrame && m_bGridRect) {
            const int w = grid.Width() + 2;
            const int h = grid.Height() + 2;
            GridFillRectBySize(pDC, grid.left - 1, grid.top - 1, 1, h, RGB(0, 0, 0));
            GridFillRectBySize(pDC, grid.right, grid.top - 1, 1, h, RGB(0, 0, 0));
            GridFillRectBySize(pDC, grid.left - 1, grid.top - 1, w, 1, RGB(0, 0, 0));
            GridFillRectBySize(pDC, grid.left - 1, grid.bottom, w, 1, RGB(0, 0, 0));
        }
        pDC->IntersectClipRect(&grid);

        // The cells under the clip's corners; past the last row or column, the last one.
        ROWCOL r0 = 0, c0 = 0, r1 = 0, c1 = 0;
        GetCellAtPointClamped(clip.TopLeft(), r0, c0);
        // The right and bottom edges of a rectangle don't belong to it, so the last pixel inside
        // is one less. Without the subtraction, a clip ending exactly on a cell border would take
        // in one more row and column.
        GetCellAtPointClamped(CPoint(clip.right - 1, clip.bottom - 1), r1, c1);

        if (m_bDrawUpdatedCellsOnly)
            DrawSelectionFrame(pDC, TRUE, nullptr);
        DrawCellRange(r0, c0, r1, c1, pDC);
        DrawSelectionFrame(pDC, TRUE, nullptr);
    }
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
}

// Draws the block between two index pairs, both ends included. It fills the draw structure,
// prepares flags and styles for the cells, and then paints row by row, with column lines and
// inversion at the end. An inverted range or a null device context draws nothing.
void CGXGridCore::DrawCellRange(ROWCOL nFromRowIndex, ROWCOL nFromColIndex, ROWCOL nToRowIndex,
                                ROWCOL nToColIndex, CDC* pDC)
{
    if (nToRowIndex < nFromRowIndex || nToColIndex < nFromColIndex || pDC == nullptr)
        return;
    DrawStruct ds;
    CDrawPass pass(*this, ds);
    ds.pDC = pDC;
    // Kept for the whole pass: a partial paint narrows the clip for a row and comes back to this
    // rectangle afterwards.
    pDC->GetClipBox(&ds.rectClip);
    const int n = static_cast<int>(nToRowIndex - nFromRowIndex + 1);
    const int m = static_cast<int>(nToColIndex - nFromColIndex + 1);
    ds.Allocate(n, m);
    ds.nFirstRowIndex = nFromRowIndex;
    ds.nFirstColIndex = nFromColIndex;
    ds.nLastRowIndex = nToRowIndex;
    ds.nLastColIndex = nToColIndex;
    ds.nTopRow = GetTopRow();
    ds.nLeftCol = GetLeftCol();
    ds.nFrozenRows = GetFrozenRows();
    ds.nFrozenCols = GetFrozenCols();
    ds.nHeaderRows = GetHeaderRows();
    ds.nHeaderCols = GetHeaderCols();
    ds.ptOrigin = CalcCellRectFromIndex(nFromRowIndex, nFromColIndex).TopLeft();
    // Inversion shows the selection on screen; a printer gets the cells without it.
    ds.bInvert = !pDC->IsPrinting();
    ds.bColorPrint = !IsPrintingBlackWhite();
    const CGXStyle* standard = GetStandardStyle();
    ds.rgbDefaultBack = ds.bColorPrint ? standard->GetInterior().GetColor() : RGB(255, 255, 255);

    const ROWCOL rowCount = GetRowCount();
    const ROWCOL colCount = GetColCount();
    for (int i = 0; i < n; ++i) {
        const ROWCOL row = GetRowFromIndex(nFromRowIndex + static_cast<ROWCOL>(i));
        ds.anRows[static_cast<size_t>(i)] = row;
        ds.anHeights[static_cast<size_t>(i)] = GetRowHeight(row);
    }
    // One entry beyond the block names the row that follows it, so anRows needs n + 1 places. Row
    // 0 comes before the others and can't follow a block, so 0 can stand for no row: with 50 rows
    // and a block ending at row 50, the entry 51 becomes 0.
    const ROWCOL rowAfter = GetRowFromIndex(nFromRowIndex + static_cast<ROWCOL>(n));
    ds.anRows[static_cast<size_t>(n)] = rowAfter > rowCount ? 0 : rowAfter;
    for (int j = 0; j < m; ++j) {
        const ROWCOL col = GetColFromIndex(nFromColIndex + static_cast<ROWCOL>(j));
        ds.anCols[static_cast<size_t>(j)] = col;
        ds.anWidths[static_cast<size_t>(j)] = GetColWidth(col);
    }
    const ROWCOL colAfter = GetColFromIndex(nFromColIndex + static_cast<ROWCOL>(m));
    ds.anCols[static_cast<size_t>(m)] = colAfter > colCount ? 0 : colAfter;
    CalcDrawPositions(ds);    // no cell is flagged yet: positions only

    // The current cell in the block is composed afresh (its control may have changed it).
    ROWCOL curRow = 0;
    ROWCOL curCol = 0;
    BOOL currentInBlock = FALSE;
    if (GetCurrentCell(curRow, curCol)) {
        const ROWCOL ri = GetIndexFromRow(curRow);
        const ROWCOL ci = GetIndexFromCol(curCol);
        // An index inside the block isn't proof enough, since it may belong to another row or
        // column than the current one. Turning it back into a row and a column and comparing
        // settles this.
        currentInBlock = ri >= nFromRowIndex && ri <= nToRowIndex && ci >= nFromColIndex &&
                         ci <= nToColIndex && GetRowFromIndex(ri) == curRow &&
                         GetColFromIndex(ci) == curCol;
        if (currentInBlock && !m_bKeepCurrentCellStyle) {
            if (m_pStyleEdit != nullptr)
                m_pStyleEdit->Free();
            m_pCurrentCellControl = nullptr;
        }
    }

    // Composes the whole block column by column before anything is drawn; in other modes
    // PrepareDrawCell fills each empty slot when it gets there. A slot is found at i * m + j, so
    // with 4 columns the cell (2, 1) is number 9. The slots hold addresses, so the composed styles
    // must stay in place until the pass ends.
    if (m_pParam != nullptr && m_pParam->m_wDrawOrder == kGXDrawComposeFirst) {
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < n; ++i)
                ds.apStyles[static_cast<size_t>(i * m + j)] =
                    &GetComposedStyle(ds.anRows[static_cast<size_t>(i)],
                                      ds.anCols[static_cast<size_t>(j)]);
    }

    // A cell marked for updating may have changed how far it floats, so its span is put up for
    // recalculation before the spans are drawn. Headers, with row or column 0, are left out.
    if (m_pFloatCellsImp != nullptr) {
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < m; ++j) {
                const ROWCOL row = ds.anRows[static_cast<size_t>(i)];
                const ROWCOL col = ds.anCols[static_cast<size_t>(j)];
                if (row != 0 && col != 0 && GetCellUpdateFlag(row, col))
                    DeferFloatCellsUpdate(CGXRange(row, col), kNoIndex);
            }
        }
    }

    DrawSpannedCellsOfStruct(ds);

    // The result isn't used. The call comes after the current control was dropped above and before
    // cells are prepared and drawn.
    if (currentInBlock)
        GetCellControl(curRow, curCol);
    // Which cells of each row are drawn: all, or in a partial paint those from the first
    // marked one on (-1 in a row without marks); the others keep their pixels.
    std::vector<int> firstDrawn(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const size_t ii = static_cast<size_t>(i);
        // With 5 columns and marks on 2 and 4, first becomes 2: cells 0 and 1 go to the skipped
        // rectangles, while 2, 3 and 4 are drawn, although 3 has no mark. A row without marks is
        // skipped over its full width.
        if (m_bDrawUpdatedCellsOnly) {
            int first = -1;
            for (int j = 0; j < m && first < 0; ++j)
                if (GetCellUpdateFlag(ds.anRows[ii], ds.anCols[static_cast<size_t>(j)]))
                    first = j;
            firstDrawn[ii] = first;
            const int skipped = first < 0 ? m : first;
            for (int j = 0; j < skipped; ++j) {
                const size_t jj = static_cast<size_t>(j);
                m_skippedRects.emplace_back(ds.anXPos[jj], ds.anYPos[ii],
                                            ds.anXPos[jj] + ds.anWidths[jj],
                                            ds.anYPos[ii] + ds.anHeights[ii]);
            }
        }
        if (firstDrawn[ii] < 0)
            continue;
        for (int j = firstDrawn[ii]; j < m; ++j)
            PrepareDrawCell(ds, i, j);
    }

    // The compatibility-drawing feature may paint the prepared block its own way.
    if (OldDrawingImpDraw(ds))
        return;

    BOOL frameDrawn = FALSE;
    for (int i = 0; i < n; ++i) {
        const size_t ii = static_cast<size_t>(i);
        if (firstDrawn[ii] < 0)
            continue;
        const ROWCOL row = ds.anRows[ii];
        if (!m_bDrawUpdatedCellsOnly) {
            DrawRowBackgrounds(ds, i);
            for (int j = 0; j < m; ++j) {
                DrawPreparedCell(ds, i, j);
                SetCellUpdateFlag(row, ds.anCols[static_cast<size_t>(j)], FALSE);
            }
        } else {
            // The marks are cleared once the whole pass is done.
            for (int j = firstDrawn[ii]; j < m; ++j)
                m_pParam->m_DelayedCellUpdates.AddTail(
                    new CGXRange(row, ds.anCols[static_cast<size_t>(j)]));
            DrawRowBackgrounds(ds, i);
            // Keeps the cells of this row from drawing into neighbouring rows, which may be
            // keeping their old pixels.
            pDC->IntersectClipRect(ds.rectClip.left, ds.anYPos[ii], ds.rectClip.right,
                                   ds.anYPos[ii] + ds.anHeights[ii]);
            for (int j = firstDrawn[ii]; j < m; ++j)
                DrawPreparedCell(ds, i, j);
            // IntersectClipRect can only make the clip smaller. The strip of this row is therefore
            // dropped completely and the clip of the pass set again, or the next row would have
            // nothing left to draw in.
            pDC->SelectClipRgn(nullptr);
            pDC->IntersectClipRect(&ds.rectClip);
        }
        // Called after each drawn row, it takes effect once the current cell's row has set
        // ds.pCurrentControl; frameDrawn stops the later rows from drawing the frame again.
        DrawCurrentCellFrame(ds, frameDrawn);
        DrawRowLines(ds, i);
    }

    FillBeyondLastCell(ds);

    for (int j = 0; j < m; ++j)
        DrawColumnLines(ds, j);
    // Inverting twice gives back the first picture, so this must happen once per pass, and after
    // the cells and lines are in place.
    if (ds.bInvert)
        CalcDrawPositions(ds);    // inverts the flagged cells
}

// Works out what DrawPreparedCell and the line and background steps need for one cell: its style
// and its flags. Nothing is drawn here, and cells taken by a span keep what the span feature put
// in the structure.
void CGXGridCore::PrepareDrawCell(DrawStruct& ds, int i, int j)
{
    WORD& flags = ds.Flags(i, j);
    if (flags & kGXPaintSpanned)
        return;    // a span took it over
    if (m_pDrawSpannedCellsImp != nullptr && m_pDrawSpannedCellsImp->PrepareSpan(this, ds, i, j))
        return;
    const size_t ii = static_cast<size_t>(i);
    const size_t jj = static_cast<size_t>(j);
    const ROWCOL row = ds.anRows[ii];
    const ROWCOL col = ds.anCols[jj];
    // A reference to the slot itself, so a style composed here is still there when the cell is
    // drawn.
    const CGXStyle*& style = ds.apStyles[ii * static_cast<size_t>(ds.nCols) + jj];
    if (style == nullptr)
        style = &GetComposedStyle(row, col);

    // A hidden row or column gets no interior, border or line flags. The inversion flag further
    // down is set regardless of size.
    if (ds.anHeights[ii] > 0 && ds.anWidths[jj] > 0) {
        if (!(style->GetInterior() == GetStandardStyle()->GetInterior()))
            flags |= kGXPaintOwnInterior;
        if (style->GetIncludeBorders()) {
            const struct
            {
                int side;
                WORD flag;
            } sides[] = {{CGXStyle::sideLeft, kGXPaintBorderLeft},
                         {CGXStyle::sideRight, kGXPaintBorderRight},
                         {CGXStyle::sideTop, kGXPaintBorderTop},
                         {CGXStyle::sideBottom, kGXPaintBorderBottom}};
            for (const auto& s : sides)
                if (style->HasBorder(s.side))
                    flags |= s.flag;
        }
        // The side that owns the grid line: left and top with position 0, else right and
        // bottom. A border there replaces the line.
        const BOOL leftTop = m_pParam == nullptr || m_pParam->m_nGridLineStyle == 0;
        if (!style->HasBorder(leftTop ? CGXStyle::sideLeft : CGXStyle::sideRight)) {
            flags |= kGXPaintLineVert;
            // The frozen line is for frozen columns beyond the headers. With 1 header and 3 frozen
            // columns, column 3 gets it; with 1 header and 1 frozen column, 1 > 1 fails and the
            // line stays ordinary.
            if (col > ds.nHeaderCols && col == ds.nFrozenCols)
                flags |= kGXPaintLineFrozenCol;
        }
        if (!style->HasBorder(leftTop ? CGXStyle::sideTop : CGXStyle::sideBottom)) {
            flags |= kGXPaintLineHorz;
            if (row > ds.nHeaderRows && row == ds.nFrozenRows)
                flags |= kGXPaintLineFrozenRow;
        }
    }
    if (ds.bInvert && m_pParam != nullptr &&
        m_pParam->m_SelRects.FindRangeWithCell(row, col) != nullptr)
        flags |= kGXPaintInverted;
}

// Draws one cell from its prepared style and remembers the current cell's control, so that
// DrawCurrentCellFrame can add the frame after the row.
void CGXGridCore::DrawPreparedCell(DrawStruct& ds, int i, int j)
{
    // A span is drawn whole by its feature, not cell by cell.
    if ((ds.Flags(i, j) & kGXPaintSpanned) && m_pDrawSpannedCellsImp != nullptr &&
        m_pDrawSpannedCellsImp->DrawSpan(this, ds, i, j))
        return;
    const size_t ii = static_cast<size_t>(i);
    const size_t jj = static_cast<size_t>(j);
    const CGXStyle* style = ds.apStyles[ii * static_cast<size_t>(ds.nCols) + jj];
    const CRect rect(ds.anXPos[jj], ds.anYPos[ii], ds.anXPos[jj] + ds.anWidths[jj],
                     ds.anYPos[ii] + ds.anHeights[ii]);
    // The style may still be missing when PrepareDrawCell left the cell to a span, and the
    // rectangle is empty for a hidden row or column.
    if (style == nullptr || rect.IsRectEmpty())
        return;
    const ROWCOL row = ds.anRows[ii];
    const ROWCOL col = ds.anCols[jj];
    const BOOL current = IsCurrentCell(row, col);
    CGXControl* control = current ? GetRegisteredControl(style->GetControl()) : nullptr;

    // Cells whose interior the row's run did not fill fill their own.
    m_bDrawCellBackground = (ds.Flags(i, j) & kGXPaintOwnInterior) != 0;
    // The background flag is a member and is meant for this one DrawCell call. It is switched off
    // when an exception passes through too, or it would still be set for the next cell.
    try {
        DrawCell(ds.pDC, row, col, rect, *style);
    } catch (...) {
        m_bDrawCellBackground = FALSE;
        throw;
    }
    m_bDrawCellBackground = FALSE;

    // An editing control shows its own window instead of the frame.
    if (control != nullptr && !control->IsActive()) {
        ds.pCurrentControl = control;
        SubtractBorders(ds.rectFrame, rect, *style);
    }
}

void CGXGridCore::DrawCurrentCellFrame(DrawStruct& ds, BOOL& bFrameDrawn)
{
    if (bFrameDrawn || ds.pCurrentControl == nullptr || ds.rectFrame.IsRectEmpty())
        return;
    ds.pCurrentControl->DrawCellFrame(ds.pDC, ds.rectFrame);
    bFrameDrawn = TRUE;
}

// Fills the area right of the last column and below the last row, but only on a side where the
// block reaches the grid's end. The colour is white when printing or without properties.
void CGXGridCore::FillBeyondLastCell(DrawStruct& ds)
{
    if (m_pParam == nullptr || m_pParam->m_bNoFillBeyondLastCell)
        return;
    const CGXProperties* properties = GetParamProperties();
    COLORREF color = RGB(255, 255, 255);
    if (!m_bPrint && properties != nullptr)
        color = GXColorResolved(GXEncodeColor(properties->GetColor(4)));
    const BOOL leftTop = m_pParam->m_nGridLineStyle == 0;
    const ROWCOL colCount = GetColCount();
    const ROWCOL rowCount = GetRowCount();

    if (ds.anCols[static_cast<size_t>(ds.nCols - 1)] == colCount) {
        CRect right;
        CalcRectRightOfCol(right, colCount);
        right.bottom += 5;
        if (!right.IsRectEmpty())
            GridFillRect(ds.pDC, &right, color);
        // When cells own their left line, the last column has nobody to draw the line that closes
        // it, so it is drawn here as the line of the next index. When cells own their right line,
        // the last cell has drawn it already.
        if (properties != nullptr && properties->GetDisplayVertLines() && leftTop)
            DrawLinesInRange(ds.pDC, kGXLineVert, GetIndexFromCol(colCount) + 1, 0);
    }
    if (ds.anRows[static_cast<size_t>(ds.nRows - 1)] == rowCount) {
        CRect below;
        CalcRectBelowRow(below, rowCount);
        if (!below.IsRectEmpty())
            GridFillRect(ds.pDC, &below, color);
        if (properties != nullptr && properties->GetDisplayHorzLines() && leftTop)
            DrawLinesInRange(ds.pDC, kGXLineHorz, GetIndexFromRow(rowCount) + 1, 0);
    }
}

// Returns 1 when a control drew the cell and 0 when none is registered for the style.
int CGXGridCore::DrawCell(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CRect& rect,
                          const CGXStyle& style)
{
    CGXControl* control = GetRegisteredControl(style.GetControl());
    if (control == nullptr)
        return 0;
    // A control already set up for this cell isn't set up again, so repainting doesn't start it
    // afresh.
    if (IsCurrentCell(nRow, nCol) && !control->IsInitAt(nRow, nCol))
        control->Init(nRow, nCol);
    control->Draw(pDC, rect, nRow, nCol, style, GetStandardStyle());
    return 1;
}

// Without the spreadsheet-like frame, selected cells are inverted whole, and the current cell is
// left alone unless m_bInvertCurrentCellOnce or the frame setting asks for it. With that frame,
// only the current cell changes.
void CGXGridCore::DrawInvertCell(CDC* pDC, ROWCOL nRow, ROWCOL nCol, CRect rectItem)
{
    const BOOL current = IsCurrentCell(nRow, nCol);
    if (m_pParam == nullptr || !m_pParam->m_bSpreadsheetLikeFrame) {
        if (!current || m_bInvertCurrentCellOnce ||
            (m_pParam != nullptr && m_pParam->m_wHideCurrentCell == kGXFrameNever))
            pDC->InvertRect(&rectItem);
    } else if (current) {
        // Other selected cells stay as drawn; the current cell gets an inverted frame round
        // its covered block, thicker on the sides away from its own grid lines.
        CGXRange covered;
        if (GetCoveredRange(nRow, nCol, covered) != nullptr)
            rectItem = CalcRectFromRange(covered.top, covered.left, covered.bottom,
                                         covered.right);
        const LONG l = rectItem.left, t = rectItem.top, r = rectItem.right,
                   b = rectItem.bottom;
        const BOOL leftTop = m_pParam->m_nGridLineStyle == 0;
        // The strips of a set don't overlap, because a pixel inverted twice would look untouched.
        // For a cell from (0, 0) to (20, 10) the first set gives (0, 0, 18, 3), (0, 3, 3, 8), (0,
        // 8, 18, 10) and (18, 0, 20, 10).
        const CRect strips[2][4] = {
            {CRect(l, t, r - 2, t + 3), CRect(l, t + 3, l + 3, b - 2), CRect(l, b - 2, r - 2, b),
             CRect(r - 2, t, r, b)},
            {CRect(l, t, r, t + 2), CRect(l, t + 2, l + 2, b), CRect(r - 3, t + 2, r, b - 3),
             CRect(l + 2, b - 3, r, b)},
        };
        for (const CRect& strip : strips[leftTop ? 0 : 1])
            pDC->InvertRect(&strip);
    }
    // Cleared by any call, whichever cell it was for, so the request has to be made directly
    // before the cell it is meant for.
    m_bInvertCurrentCellOnce = FALSE;
}

// Moves the four sides of the drawing rectangle inwards. The margins are subtracted as they are,
// so they must be in the same units as m_rectDraw.
void CGXGridCore::SubtractPrintMargins(CDC* /*pDC*/, CPrintInfo* pInfo)
{
    const CGXProperties* properties = GetParamProperties();
    if (pInfo == nullptr || properties == nullptr)
        return;
    int top = 0, left = 0, bottom = 0, right = 0;
    // The order here is top, left, bottom, right, unlike that of a rectangle. All four are int, so
    // a swap would compile unnoticed.
    properties->GetMargins(top, left, bottom, right);
    pInfo->m_rectDraw.left += left;
    pInfo->m_rectDraw.top += top;
    pInfo->m_rectDraw.right -= right;
    pInfo->m_rectDraw.bottom -= bottom;
}

// A document is passed on only when the grid runs in a view; otherwise the properties get a null
// pointer for it.
void CGXGridCore::PrintHeaderAndFooter(CDC* pDC, CPrintInfo* pInfo)
{
    CGXProperties* properties = GetParamProperties();
    if (properties == nullptr)
        return;
    CDocument* document = nullptr;
    if (m_bIsViewContext)
        document = m_pGridDoc;
    properties->PrintHeaderAndFooter(pDC, pInfo, document, m_pParam);
}

// Leaves *phDib as it was, so a caller has to set it to a known value first.
void CGXGridCore::GetCachedDib(ROWCOL /*nRow*/, ROWCOL /*nCol*/, HGLOBAL* /*phDib*/)
{
}

BOOL CGXGridCore::CacheDib(ROWCOL /*nRow*/, ROWCOL /*nCol*/, HGLOBAL /*hDib*/)
{
    return TRUE;
}

void CGXGridCore::BrowserHook(ROWCOL /*nRow*/, ROWCOL /*nCol*/, LONG /*nKey*/,
                              CGXOleViewer** /*ppViewer*/)
{
}
