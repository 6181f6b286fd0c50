/*
 * Paints backgrounds, borders and grid lines for a block of cells held in a DrawStruct, with as
 * few drawing calls as it can. Bits in each cell's flag word carry the state: a background, border
 * or line bit asks for drawing, and a cell that joins a neighbour's run loses it.
 * DrawRowBackgrounds handles one row of interiors. DrawColumnLines and DrawRowLines pass a column
 * or row to DrawLineWalk, which sees both directions through LineWalk. Positions, sizes, styles
 * and line bits must be in the structure before these run.
 */
#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXColorEncoding.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"

// The background and line passes over a block's draw structure: equal neighbours are joined
// into one fill.

namespace {

// One direction of lines: vertical lines walk a column downwards, horizontal ones a row to the
// right. Index k runs along the walk; the cell is (i, j) of the structure.
struct LineWalk
{
    CGXGridCore::DrawStruct* ds;
    BOOL vertical;
    int fixed;    // the column (vertical) or row (horizontal)
    int count;    // cells along the walk

    int Row(int k) const { return vertical ? k : fixed; }
    int Col(int k) const { return vertical ? fixed : k; }
    // Returns a reference, so clearing a bit here changes the block's own flag word.
    WORD& Flags(int k) const { return ds->Flags(Row(k), Col(k)); }
    // Null for a cell without a style; DrawLineWalk tests for that before it asks for borders or
    // the interior. Entries lie row by row: with nCols 5, cell (2, 3) is entry 13.
    const CGXStyle* Style(int k) const
    {
        return ds->apStyles[static_cast<size_t>(Row(k) * ds->nCols + Col(k))];
    }
    int Size(int k) const
    {
        return vertical ? ds->anHeights[static_cast<size_t>(k)]
                        : ds->anWidths[static_cast<size_t>(k)];
    }
    int Across() const
    {
        return vertical ? ds->anWidths[static_cast<size_t>(fixed)]
                        : ds->anHeights[static_cast<size_t>(fixed)];
    }
};

} // namespace

// Sets 0x0020 on the whole row, then clears it on cells covered by a shared fill, so a cell that
// still has the bit was not filled here. With interiors A, A, B and no 0x0040, the first two get
// one rectangle and the third keeps its bit.
void CGXGridCore::DrawRowBackgrounds(DrawStruct& ds, int i)
{
    if (m_pParam != nullptr && m_pParam->m_bNoFillBeyondLastCell)
        return;
    const int m = ds.nCols;
    for (int j = 0; j < m; ++j)
        ds.Flags(i, j) |= 0x0020;
    const size_t ii = static_cast<size_t>(i);
    auto style = [&](int j) {
        return ds.apStyles[ii * static_cast<size_t>(m) + static_cast<size_t>(j)];
    };
    for (int j = 0; j < m;) {
        WORD& first = ds.Flags(i, j);
        if ((first & 0x0040) || !(first & 0x0020) || style(j) == nullptr) {
            ++j;
            continue;
        }
        const CGXBrush& interior = style(j)->GetInterior();
        int k = j + 1;
        for (; k < m; ++k) {
            WORD& next = ds.Flags(i, k);
            if (next & 0x0040)
                break;
            const CGXStyle* s = style(k);
            // A cell without a style does not end the run: it is painted with the run's interior
            // and loses its bit. A different interior ends it.
            if (s != nullptr && (!(next & 0x0020) || !(s->GetInterior() == interior)))
                break;
            next &= static_cast<WORD>(~0x0020);
        }
        // k is one past the last joined cell. A run of one cell draws nothing and keeps 0x0020.
        if (k - j >= 2) {
            first &= static_cast<WORD>(~0x0020);
            const size_t jj = static_cast<size_t>(j);
            const size_t kk = static_cast<size_t>(k - 1);
            const CRect run(ds.anXPos[jj], ds.anYPos[ii], ds.anXPos[kk] + ds.anWidths[kk],
                            ds.anYPos[ii] + ds.anHeights[ii]);
            CGXBrush brush = interior;
            // Without colour a solid interior becomes plain white, while a patterned one is drawn
            // black on white.
            if (!ds.bColorPrint) {
                if (brush.GetStyle() == BS_SOLID)
                    brush.SetColor(RGB(255, 255, 255)).SetBkColor(RGB(0, 0, 0));
                else
                    brush.SetBkColor(RGB(255, 255, 255)).SetColor(RGB(0, 0, 0));
            }
            DrawBrushRect(ds.pDC, run, brush);
        }
        j = k;
    }
}

namespace {

// Draws the lines of one walk: both passes, joining equal neighbours.
void DrawLineWalk(CGXGridCore& grid, CGXGridParam* param, const CGXProperties* properties,
                  const LineWalk& walk, BOOL lastFrozen, ROWCOL position)
{
    CGXGridCore::DrawStruct& ds = *walk.ds;
    const BOOL vertical = walk.vertical;
    // Without properties only borders can be drawn, as takesPart then turns down grid and frozen
    // lines.
    const BOOL shown = properties != nullptr && (vertical ? properties->GetDisplayVertLines()
                                                          : properties->GetDisplayHorzLines());
    const BOOL leftTop = param == nullptr || param->m_nGridLineStyle == 0;
    const BOOL blackWhite = !ds.bColorPrint;
    CGXPen linePen;
    if (shown) {
        linePen.SetStyle(param != nullptr ? param->m_wLookAndFeel2 : PS_SOLID);
        linePen.SetWidth(1);
        linePen.SetColor(GXColorResolved(GXEncodeColor(properties->GetColor(0))));
    }
    const WORD gridFlag = vertical ? 0x0400 : 0x0200;
    const WORD frozenFlag = vertical ? 0x0800 : 0x1000;
    struct Pass
    {
        WORD flag;
        int side;
        BOOL ownsLines;    // this pass's side owns the grid lines
    };
    const Pass passes[2] = {
        {static_cast<WORD>(vertical ? 0x0001 : 0x0004),
         vertical ? CGXStyle::sideLeft : CGXStyle::sideTop, leftTop},
        {static_cast<WORD>(vertical ? 0x0002 : 0x0008),
         vertical ? CGXStyle::sideRight : CGXStyle::sideBottom, !leftTop},
    };
    const BOOL horizontalSide = !vertical;
    for (int p = 0; p < 2; ++p) {
        const Pass& pass = passes[p];
        // The second colour is set after the first pass, so it affects only the right or bottom
        // side of the last frozen column or row.
        if (p == 1 && lastFrozen && shown)
            linePen.SetColor(GXColorResolved(GXEncodeColor(properties->GetColor(1))));
        // A cell's own border goes before a grid line: if its bit is set, the line bits are not
        // looked at. The frozen bit counts in the second pass, whichever side owns the lines.
        auto takesPart = [&](int k, BOOL& border) -> BOOL {
            const WORD f = walk.Flags(k);
            border = (f & pass.flag) != 0;
            if (border)
                return TRUE;
            return shown && (((f & gridFlag) && pass.ownsLines) ||
                             ((f & frozenFlag) && p == 1));
        };
        auto penOf = [&](int k, BOOL border) {
            return border ? walk.Style(k)->GetBorders(pass.side) : linePen;
        };
        auto brushOf = [&](int k, const CGXPen& pen, CGXBrush& brush) -> BOOL {
            const CGXStyle* style = walk.Style(k);
            return style != nullptr &&
                   pen.GetPatternBrush(brush, style->GetInterior(), horizontalSide, blackWhite);
        };
        for (int k = 0; k < walk.count;) {
            BOOL border = FALSE;
            // A cell of no size cannot start a run, though a later one may join and adds nothing
            // to the length. The style test comes before takesPart because penOf uses the style of
            // a border cell.
            if (walk.Size(k) <= 0 || walk.Style(k) == nullptr || !takesPart(k, border)) {
                ++k;
                continue;
            }
            const CGXPen pen = penOf(k, border);
            CGXBrush brush;
            const BOOL converts = brushOf(k, pen, brush);
            int length = walk.Size(k);
            int next = k + 1;
            for (; next < walk.count; ++next) {
                BOOL nextBorder = FALSE;
                if (walk.Style(next) == nullptr || !takesPart(next, nextBorder))
                    break;
                // A border run takes in no grid lines, but a grid line run may take in a border
                // whose pen or brush is equal.
                if (border && !nextBorder)
                    break;
                const CGXPen nextPen = penOf(next, nextBorder);
                if (converts) {
                    CGXBrush nextBrush;
                    if (!brushOf(next, nextPen, nextBrush) || !(nextBrush == brush))
                        break;
                } else if (!(nextPen == pen)) {
                    break;
                }
                walk.Flags(next) &= static_cast<WORD>(nextBorder ? ~pass.flag : ~gridFlag);
                length += walk.Size(next);
            }
            const size_t kk = static_cast<size_t>(k);
            const size_t fx = static_cast<size_t>(walk.fixed);
            CRect rect;
            if (vertical)
                rect.SetRect(ds.anXPos[fx], ds.anYPos[kk], ds.anXPos[fx] + walk.Across(),
                             ds.anYPos[kk] + length);
            else
                rect.SetRect(ds.anXPos[kk], ds.anYPos[fx], ds.anXPos[kk] + length,
                             ds.anYPos[fx] + walk.Across());
            if (border || converts) {
                grid.DrawBorder(pen, rect, pass.side, ds.pDC, &walk.Style(k)->GetInterior());
            } else if (vertical) {
                // The right edge lies one past the last pixel: a column at 100 with width 50 has
                // its right line at 149.
                grid.DrawGridLines(ds.pDC, leftTop ? rect.left : rect.right - 1, rect.top, 1,
                                   rect.Height(), 1, position, 0);
            } else {
                grid.DrawGridLines(ds.pDC, rect.left, leftTop ? rect.top : rect.bottom - 1,
                                   rect.Width(), 1, 2, position, 0);
            }
            k = next;
        }
    }
}

} // namespace

void CGXGridCore::DrawColumnLines(DrawStruct& ds, int j)
{
    const ROWCOL col = ds.anCols[static_cast<size_t>(j)];
    // Only a column beyond the headers qualifies: with one header column and nFrozenCols 3 it is
    // column 3, with nFrozenCols 1 there is none.
    const BOOL lastFrozen = col > ds.nHeaderCols && col == ds.nFrozenCols;
    DrawLineWalk(*this, m_pParam, GetParamProperties(), LineWalk{&ds, TRUE, j, ds.nRows},
                 lastFrozen, ds.nFirstColIndex + static_cast<ROWCOL>(j));
}

void CGXGridCore::DrawRowLines(DrawStruct& ds, int i)
{
    const ROWCOL row = ds.anRows[static_cast<size_t>(i)];
    const BOOL lastFrozen = row > ds.nHeaderRows && row == ds.nFrozenRows;
    DrawLineWalk(*this, m_pParam, GetParamProperties(), LineWalk{&ds, FALSE, i, ds.nCols},
                 lastFrozen, ds.nFirstRowIndex + static_cast<ROWCOL>(i));
}
