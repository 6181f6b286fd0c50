/*
 * Turns cell styles and grid settings into painted backgrounds, borders and lines, and looks after
 * the GDI objects and the device context this needs. For a paint, DrawRowBackgrounds,
 * DrawColumnLines and DrawRowLines read the styles, positions and flag words in a DrawStruct, join
 * equal neighbours and clear the flag bits they have dealt with, so each changes shared state.
 * LinePass hands its joined bands to DrawBorder or DrawGridLines, and those take brushes and pens
 * from two caches that own them until FreeBrushAndPenCaches runs. Outside a paint, GetGridDC lends
 * one client DC that is kept until ReleaseGridDC or DeleteGridDC lets it go.
 */
#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXProperties.h"
#include "platform/ui/framework/Bitmap.h"
#include "platform/ui/framework/Brush.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Pen.h"
#include "platform/ui/framework/Wnd.h"

#include <algorithm>
#include <memory>

// Grid lines, cell borders, brush fills and the GDI objects cached for them. Lines are filled
// rectangles rather than pen strokes, except hairlines and dashed lines without an interior.

namespace {

COLORREF Resolved(COLORREF color)
{
    return GXColorResolved(GXEncodeColor(color));
}

} // namespace

// The cache owns the returned brush: callers must not delete it or use it after
// FreeBrushAndPenCaches. Null means GDI could not create the brush, and callers then draw nothing.
CBrush* CGXGridCore::LookupBrush(const CGXBrush& brush)
{
    // Deliberate: the style word is part of the key. A solid and a pattern brush can share
    // the first two words (setting a colour keeps an old pattern index), and sharing one GDI
    // brush would draw the solid interior as the pattern.
    const GXBrushKey key{{brush.GetWord(0), brush.GetWord(1), brush.GetWord(2)}};
    const UINT hash = key.dw[0] ^ key.dw[1] ^ key.dw[2];
    CBrush* cached = nullptr;
    if (m_brushCache.Lookup(key, hash, cached) && cached != nullptr &&
        cached->GetSafeHandle() != nullptr)
        return cached;
    // An entry that has lost its GDI handle keeps its CBrush object and gets a new handle below;
    // only a missing entry is allocated.
    if (cached == nullptr)
        cached = new CBrush;
    // The entry is stored before the handle is created, so after a failure the object still has an
    // owner and the next lookup tries again with it.
    m_brushCache.FindOrAdd(key, hash)->value = cached;
    return cached->CreateBrushIndirect(&brush.GetLogBrush()) ? cached : nullptr;
}

// Works like LookupBrush, with the same ownership, but a pen enters the cache only after it was
// created.
CPen* CGXGridCore::LookupPen(const CGXPen& pen)
{
    const GXBYTE8 key{pen.GetWord(0), pen.GetWord(1)};
    void* cached = nullptr;
    if (m_penCache.Lookup(key, cached) && cached != nullptr &&
        static_cast<CPen*>(cached)->GetSafeHandle() != nullptr)
        return static_cast<CPen*>(cached);
    // Geometric pens with square caps, so a dashed line ends where a filled band would.
    const LOGPEN& lp = pen.GetLogPen();
    LOGBRUSH lb{};
    lb.lbStyle = BS_SOLID;
    lb.lbColor = lp.lopnColor;
    auto made = std::make_unique<CPen>();
    // A width of 0 becomes 1, because a geometric pen is measured by its width and the thinnest
    // line wanted here is one unit.
    if (!made->CreatePen(static_cast<int>(PS_GEOMETRIC | PS_ENDCAP_SQUARE | lp.lopnStyle),
                         std::max(1, static_cast<int>(lp.lopnWidth.x)), &lb))
        return nullptr;    // not cached: the pen draws nothing
    // SetAt overwrites the stored pointer, so a pen left there without a handle is deleted first.
    // This happens after the new pen exists, so a failed creation leaves the entry untouched.
    delete static_cast<CPen*>(cached);
    m_penCache.SetAt(key, made.get());
    return made.release();
}

// Every pointer handed out by LookupBrush and LookupPen dangles after this call, so none of them
// may still be selected into a DC or held by a caller.
void CGXGridCore::FreeBrushAndPenCaches()
{
    if (m_brushCache.GetCount() == 0 && m_penCache.IsEmpty())
        return;
    for (POSITION pos = m_brushCache.GetStartPosition(); pos != nullptr;)
        delete m_brushCache.GetNext(pos)->value;
    // RemoveAll only drops the entries; the objects behind the pointers had to be deleted in the
    // loop above.
    m_brushCache.RemoveAll();
    for (POSITION pos = m_penCache.GetStartPosition(); pos != nullptr;) {
        GXBYTE8 key;
        void* pen = nullptr;
        m_penCache.GetNextAssoc(pos, key, pen);
        delete static_cast<CPen*>(pen);
    }
    m_penCache.RemoveAll();
}

// Fills the rectangle in one of three ways: a plain fill for a hollow brush, a detour over a
// memory bitmap for a pattern on a printer, and a direct fill for the rest. If the GDI brush
// cannot be had, the rectangle stays as it was.
void CGXGridCore::DrawBrushRect(CDC* pDC, const CRect& rect, const CGXBrush& brush)
{
    // Hollow does not mean unpainted here: the area is filled with the brush's background colour,
    // and no GDI brush is looked up.
    if (brush.GetStyle() == BS_HOLLOW) {
        GridFillRect(pDC, &rect, brush.GetBkColor());
        return;
    }
    CBrush* gdiBrush = LookupBrush(brush);
    if (gdiBrush == nullptr)
        return;
    if (brush.GetStyle() == BS_PATTERN && pDC->IsPrinting()) {
        // Printer drivers disagree on pattern brushes: the pattern is drawn on a bitmap first.
        CDC memDC;
        CBitmap bitmap;
        // An empty rectangle or a lack of resources can end the drawing here, before anything has
        // been selected that would need restoring.
        if (!memDC.CreateCompatibleDC(pDC) ||
            !bitmap.CreateCompatibleBitmap(pDC, rect.Width(), rect.Height()))
            return;
        CBitmap* oldBitmap = memDC.SelectObject(&bitmap);
        // A monochrome pattern takes its two colours from the DC it is painted on, so they are set
        // on the memory DC; the colours of pDC play no part in this branch.
        memDC.SetTextColor(brush.GetColor());
        memDC.SetBkColor(brush.GetBkColor());
        memDC.SetBkMode(OPAQUE);
        const CRect local(0, 0, rect.Width(), rect.Height());
        memDC.FillRect(&local, gdiBrush);
        pDC->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memDC, 0, 0,
                        rect.Width(), rect.Height(), SRCCOPY);
        // The bitmap is declared after memDC and so is destroyed first; it must be out of the DC
        // by then, since GDI does not delete a selected bitmap.
        memDC.SelectObject(oldBitmap);
        return;
    }
    // The caller's colours and mode are saved and put back after the fill, because pDC is shared
    // with the rest of the painting.
    const COLORREF oldBack = pDC->SetBkColor(brush.GetBkColor());
    const COLORREF oldText = pDC->SetTextColor(brush.GetColor());
    const int oldMode = pDC->SetBkMode(OPAQUE);
    pDC->FillRect(&rect, gdiBrush);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldText);
    pDC->SetBkColor(oldBack);
}

// Shrinks a cell's rectangle to what its frame, borders and grid lines leave free, and returns
// rectResult itself. A border takes the place of the grid line on its side, so the two are never
// both subtracted. Example: in a 50 by 20 cell at 0,0 without a frame, with both line directions
// shown, m_nGridLineStyle 0 and a right border of width 2, left and top become 1, right becomes 48
// and bottom stays 20.
CRect& CGXGridCore::SubtractBorders(CRect& rectResult, const CRect& rect, const CGXStyle& style,
                                    BOOL bGridLines)
{
    rectResult = rect;
    if (bGridLines && style.GetIncludeDraw3dFrame() && style.GetDraw3dFrame() != 0)
        rectResult.DeflateRect(1, 1);
    const CGXProperties* properties = GetParamProperties();
    const BOOL vertLines = properties != nullptr && properties->GetDisplayVertLines();
    const BOOL horzLines = properties != nullptr && properties->GetDisplayHorzLines();
    // With style 0, or without parameters, a cell owns the lines on its left and top; with another
    // style it owns those on its right and bottom. The drawing functions below use the same test,
    // and the two must agree or contents would cover the lines.
    const BOOL leftTop = m_pParam == nullptr || m_pParam->m_nGridLineStyle == 0;
    struct Side
    {
        int side;
        // A pointer to the RECT member lets one loop treat all four sides alike.
        LONG RECT::*edge;
        int direction;    // +1 moves the edge inwards by growing it
        BOOL lines;
        BOOL owns;
    };
    const Side sides[] = {
        {CGXStyle::sideLeft, &RECT::left, 1, vertLines, leftTop},
        {CGXStyle::sideRight, &RECT::right, -1, vertLines, !leftTop},
        {CGXStyle::sideTop, &RECT::top, 1, horzLines, leftTop},
        {CGXStyle::sideBottom, &RECT::bottom, -1, horzLines, !leftTop},
    };
    for (const Side& s : sides) {
        if (style.HasBorder(s.side)) {
            // A null-style border neither draws nor leaves a grid line: the side stays.
            const CGXPen pen = style.GetBorders(s.side);
            // A border of width 0 still draws one pixel, as in DrawBorder, so at least one is
            // taken off.
            if (pen.GetStyle() != PS_NULL)
                rectResult.*s.edge += s.direction * std::max(1, pen.GetWidth());
        } else if (bGridLines && s.lines && s.owns) {
            rectResult.*s.edge += s.direction;
        }
    }
    return rectResult;
}

// Paints one line as a filled band dx by dy. The flags are tested in a fixed order, so invert wins
// over print and print over the second colour; with none of them set the line gets colour 0.
void CGXGridCore::DrawGridLines(CDC* pDC, int x, int y, int dx, int dy, int nDirection,
                                ROWCOL /*nIndex*/, UINT flags)
{
    const CGXProperties* properties = GetParamProperties();
    const BOOL blackWhite = IsPrintingBlackWhite();
    auto color = [&](int index) {
        if (blackWhite)
            return RGB(0, 0, 0);
        return properties != nullptr ? Resolved(properties->GetColor(index)) : RGB(0, 0, 0);
    };
    const CRect band(x, y, x + dx, y + dy);
    // Inverting the same band a second time restores the pixels, so a line drawn this way can be
    // removed without a repaint.
    if (flags & kGXLineInvert) {
        pDC->InvertRect(&band);
    } else if (flags & kGXLinePrint) {
        // The band is filled with colour 0 first, and a one-pixel line in the user's print style
        // is then drawn over it in colour 3.
        GridFillRect(pDC, &band, color(0));
        pDC->SetBkMode(OPAQUE);
        CPen pen;
        if (pen.CreatePen(static_cast<int>(m_nPrintLineStyle), 1,
                          blackWhite ? RGB(0, 0, 0) : color(3))) {
            // The pen is local, so it must be deselected before it goes out of scope.
            CPen* oldPen = pDC->SelectObject(&pen);
            pDC->MoveTo(x, y);
            if (nDirection == kGXLineVert)
                pDC->LineTo(x, y + dy);
            else
                pDC->LineTo(x + dx, y);
            pDC->SelectObject(oldPen);
        }
    } else if (flags & kGXLineColor2) {
        GridFillRect(pDC, &band, color(2));
    } else if (pDC->IsPrinting()) {
        if (CBrush* brush = LookupBrush(CGXBrush(BS_SOLID, color(0), 0)))
            pDC->FillRect(&band, brush);
    } else {
        GridFillRectBySize(pDC, x, y, dx, dy, color(0));
    }
}

// Gives the one-pixel band of the line before display position nIndex, running across the grid.
// The result goes into rect and is returned as a copy too.
CRect CGXGridCore::CalcLinesRect(CRect& rect, int nDirection, ROWCOL nIndex)
{
    CRect grid;
    GetGridRect(&grid);
    // With lines at each cell's right and bottom the line before a position is the previous
    // cell's last pixel; with lines at the left and top the band reaches one pixel further,
    // to close the last cell.
    const BOOL leftTop = m_pParam == nullptr || m_pParam->m_nGridLineStyle == 0;
    // Position 0 has nothing before it and is handled apart, since nIndex - 1 would not be a valid
    // position.
    const int before = nIndex == 0                 ? 0
                       : nDirection == kGXLineHorz ? SumVisibleRowHeights(0, nIndex - 1)
                                                   : SumVisibleColWidths(0, nIndex - 1);
    // With rows 20 high and nIndex 3, positions 0 to 2 add up to 60: the line lies 60 pixels below
    // the grid's top when cells own their top lines, and 59 below it when they own their bottom
    // lines.
    const int at = before - (leftTop ? 0 : 1);
    if (nDirection == kGXLineHorz) {
        // The band stops at the last column or at the grid's edge, whichever is nearer. Columns
        // totalling 300 in a grid 400 wide give 300, or 301 with left and top lines.
        const int width = std::min(SumVisibleColWidths(0, GetIndexFromCol(GetColCount()),
                                                       grid.Width()),
                                   grid.Width()) +
                          (leftTop ? 1 : 0);
        rect.SetRect(grid.left, grid.top + at, grid.left + width, grid.top + at + 1);
    } else {
        const int height = std::min(SumVisibleRowHeights(0, GetIndexFromRow(GetRowCount()),
                                                         grid.Height()),
                                    grid.Height()) +
                           (leftTop ? 1 : 0);
        rect.SetRect(grid.left + at, grid.top, grid.left + at + 1, grid.top + height);
    }
    return rect;
}

// nIndex is a display position as in CalcLinesRect, not a row or column number; the flags go on to
// DrawGridLines unchanged.
void CGXGridCore::DrawLinesInRange(CDC* pDC, int nDirection, ROWCOL nIndex, UINT flags)
{
    CRect band;
    CalcLinesRect(band, nDirection, nIndex);
    DrawGridLines(pDC, band.left, band.top, band.Width(), band.Height(), nDirection, nIndex,
                  flags);
}

// Draws one side of a cell inside rect. The cases are tried in order: hairline on paper, one-pixel
// dashed line on paper, pattern fill, solid band, cached pen. A dashed pen can become a pattern
// only if pInterior is given, because the gaps depend on the interior.
void CGXGridCore::DrawBorder(const CGXPen& pen, const CRect& rect, int side, CDC* pDC,
                             const CGXBrush* pInterior)
{
    if (pen.GetStyle() == PS_NULL)
        return;
    const int a = std::max(1, pen.GetWidth());
    const BOOL blackWhite = IsPrintingBlackWhite();
    const COLORREF penColor = blackWhite ? RGB(0, 0, 0) : pen.GetColor();
    const LONG l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;

    if (pDC->IsPrinting() && pen.GetStyle() == PS_SOLID && pen.GetWidth() == 0) {
        // A hairline on paper: a cosmetic pen line along the side.
        CPen hairline;
        if (!hairline.CreatePen(PS_SOLID, 0, penColor))
            return;
        CPen* oldPen = pDC->SelectObject(&hairline);
        // These tables are indexed by side, as is bands below, so the order left, right, top,
        // bottom must match the values of CGXStyle's side constants.
        const POINT from[] = {{l, t}, {r - 1, t}, {l, t}, {l, b - 1}};
        // LineTo leaves out its end point, so the line runs to b or r in order to cover the last
        // pixel.
        const POINT to[] = {{l, b}, {r - 1, b}, {r, t}, {r, b - 1}};
        pDC->MoveTo(from[side]);
        pDC->LineTo(to[side]);
        pDC->SelectObject(oldPen);
        return;
    }

    // The bands lie within the cell: for a cell 50 wide at 0 and a pen of width 2, the right band
    // covers 48 to 50.
    const CRect bands[] = {CRect(l, t, l + a, b), CRect(r - a, t, r, b), CRect(l, t, r, t + a),
                           CRect(l, b - a, r, b)};
    const CRect& band = bands[side];
    CGXBrush patternBrush;
    const BOOL horizontal = side == CGXStyle::sideTop || side == CGXStyle::sideBottom;
    const UINT style = pen.GetStyle();
    // GetPatternBrush comes last because it also fills patternBrush, which the branch needs for
    // the colour of the gaps.
    if (pDC->IsPrinting() && a == 1 && style >= PS_DASH && style <= PS_DASHDOTDOT &&
        pInterior != nullptr &&
        pen.GetPatternBrush(patternBrush, *pInterior, horizontal, blackWhite)) {
        // A dotted or dashed line on paper: a styled pen along the side, its gaps in the
        // pattern's background, which reaches the page as one dashed stroke. Drawn through
        // the pattern's bitmap, every grid line went onto the page as a picture of its own.
        CPen styled;
        // Width 0 gives a cosmetic pen one device pixel wide at whatever mapping; CreatePen draws
        // dashed styles solid when the pen is wider than that.
        if (!styled.CreatePen(static_cast<int>(style), 0, penColor))
            return;
        CPen* oldPen = pDC->SelectObject(&styled);
        // OPAQUE makes GDI paint the gaps between the dashes with the background colour set next.
        const int oldMode = pDC->SetBkMode(OPAQUE);
        const COLORREF oldBack = pDC->SetBkColor(patternBrush.GetBkColor());
        const POINT from[] = {{l, t}, {r - 1, t}, {l, t}, {l, b - 1}};
        const POINT to[] = {{l, b}, {r - 1, b}, {r, t}, {r, b - 1}};
        pDC->MoveTo(from[side]);
        pDC->LineTo(to[side]);
        pDC->SetBkColor(oldBack);
        pDC->SetBkMode(oldMode);
        pDC->SelectObject(oldPen);
    } else if (pInterior != nullptr &&
               pen.GetPatternBrush(patternBrush, *pInterior, horizontal, blackWhite)) {
        DrawBrushRect(pDC, band, patternBrush);
    } else if (a > 1 || pen.GetStyle() == PS_SOLID) {
        // Reached by solid pens, and by wide dashed ones that have no pattern, which therefore
        // come out as a solid band.
        if (pDC->IsPrinting()) {
            if (CBrush* brush = LookupBrush(CGXBrush(BS_SOLID, penColor, 0)))
                pDC->FillRect(&band, brush);
        } else {
            GridFillRectBySize(pDC, band.left, band.top, band.Width(), band.Height(), penColor);
        }
    } else {
        // What is left is a one-pixel dashed pen without a pattern. It is recoloured in a copy, so
        // that the cache is asked for the pen actually drawn and the style's own pen stays
        // unchanged.
        CGXPen drawn = pen;
        if (blackWhite)
            drawn.SetColor(RGB(0, 0, 0));
        CPen* gdiPen = LookupPen(drawn);
        if (gdiPen == nullptr)
            return;
        // The pen belongs to the cache, so it is only selected and deselected here and never
        // deleted.
        CPen* oldPen = pDC->SelectObject(gdiPen);
        const POINT from[] = {{l, t}, {r - 1, t}, {l, t}, {l, b - 1}};
        // These end points are one pixel short of those above, because the square caps of
        // LookupPen's geometric pens reach past the end of the line.
        const POINT to[] = {{l, b - 1}, {r - 1, b - 1}, {r - 1, t}, {r - 1, b - 1}};
        pDC->MoveTo(from[side]);
        pDC->LineTo(to[side]);
        pDC->SelectObject(oldPen);
    }
}

void CGXGridCore::DrawCellBorders(CDC* pDC, const CRect& rect, const CGXStyle& style)
{
    if (!style.GetIncludeBorders())
        return;
    // Without an interior of its own the style passes null, and dashed borders then skip the
    // pattern branches of DrawBorder.
    const CGXBrush* interior = style.GetIncludeInterior() ? &style.GetInterior() : nullptr;
    // The order decides the corners: the left and right borders are drawn last and cover the ends
    // of the top and bottom ones.
    for (int side : {CGXStyle::sideTop, CGXStyle::sideBottom, CGXStyle::sideLeft,
                     CGXStyle::sideRight})
        if (style.HasBorder(side))
            DrawBorder(style.GetBorders(side), rect, side, pDC, interior);
}

namespace {

// Compares the same three words that LookupBrush uses as its key, so brushes that count as equal
// here also share one GDI brush.
bool SameBrush(const CGXBrush& a, const CGXBrush& b)
{
    return a.GetWord(0) == b.GetWord(0) && a.GetWord(1) == b.GetWord(1) &&
           a.GetWord(2) == b.GetWord(2);
}

// One side of every cell along a row (bVert FALSE: cells (k, m)) or a column (cells (m, k)):
// cells with a border on the side or owning a grid line there (lineFlags) are walked in order,
// equal neighbours joined into one band and drawn once.
struct LinePass
{
    CGXGridCore& grid;
    CGXGridCore::DrawStruct& ds;
    BOOL bVert;
    int k;
    int side;
    WORD borderFlag;
    WORD lineFlags;    // the cell's grid-line bits that count in this pass; 0 when lines are off
    // Held by reference: DrawColumnLines and DrawRowLines recolour this pen between their two
    // passes, and it must outlive the pass.
    const CGXPen& gridPen;
    BOOL blackWhite;

    // Returns a reference into the DrawStruct, so Consume changes flags that later drawing steps
    // see.
    WORD& Flags(int m) { return bVert ? ds.Flags(m, k) : ds.Flags(k, m); }
    const CGXStyle* Style(int m) const
    {
        // The styles are stored row by row: with nCols 5, row 2 and column 3 are at index 13. The
        // entry can be null.
        const int i = bVert ? m : k;
        const int j = bVert ? k : m;
        return ds.apStyles[static_cast<size_t>(i * ds.nCols + j)];
    }
    int Extent(int m) const
    {
        return bVert ? ds.anHeights[static_cast<size_t>(m)] : ds.anWidths[static_cast<size_t>(m)];
    }
    BOOL HasBorder(int m)
    {
        const CGXStyle* style = Style(m);
        return (Flags(m) & borderFlag) != 0 && style != nullptr && style->GetIncludeBorders();
    }
    // A cell without a style never takes part, which is why Run can use Style(m) unchecked once
    // this has returned true.
    BOOL TakesPart(int m)
    {
        return Style(m) != nullptr && (HasBorder(m) || (Flags(m) & lineFlags) != 0);
    }
    // A cell's own border goes before the grid line on the same side.
    CGXPen PenOf(int m) { return HasBorder(m) ? Style(m)->GetBorders(side) : gridPen; }
    // Clears the border bit, or the line bits if there is no border. It must run once per cell:
    // with the border bit gone HasBorder is false, and a second call would clear the line bits as
    // well.
    void Consume(int m)
    {
        Flags(m) &= static_cast<WORD>(~(HasBorder(m) ? borderFlag : lineFlags));
    }

    // Walks the cells once; each run takes as many equal neighbours as it can, and m is left at
    // the first cell that did not fit. Three equal cells 40, 40 and 60 wide are drawn as one band
    // of 140.
    void Run()
    {
        const int count = bVert ? ds.nRows : ds.nCols;
        const BOOL horizontal = !bVert;
        for (int m = 0; m < count;) {
            if (!TakesPart(m)) {
                ++m;
                continue;
            }
            // Border and pen are read before Consume, which clears the bits that both depend on.
            const BOOL border = HasBorder(m);
            const CGXPen pen = PenOf(m);
            const CGXBrush& interior = Style(m)->GetInterior();
            CGXBrush brush;
            // If the pen turns into a pattern, the interior affects the look too, so neighbours
            // are then compared by the resulting brush and otherwise by the pen.
            const BOOL converts = pen.GetPatternBrush(brush, interior, horizontal, blackWhite);
            const int start = m;
            int extent = Extent(m);
            Consume(m);
            for (++m; m < count && TakesPart(m); ++m) {
                // A run begun by a border ends at the first cell without one, even if the grid
                // line there has an equal pen.
                if (border && !HasBorder(m))
                    break;
                const CGXPen next = PenOf(m);
                if (converts) {
                    CGXBrush nextBrush;
                    if (!next.GetPatternBrush(nextBrush, Style(m)->GetInterior(), horizontal,
                                              blackWhite) ||
                        !SameBrush(nextBrush, brush))
                        break;
                } else if (!(next == pen)) {
                    break;
                }
                extent += Extent(m);
                Consume(m);
            }
            // Borders and patterned lines need DrawBorder; only plain grid lines take the simpler
            // way through DrawGridLines.
            Draw(start, extent, pen, border || converts, interior);
        }
    }

    // Builds the rectangle of the whole run, with the extent along the line and the full width or
    // height of column or row k across it, as if the run were a single cell.
    void Draw(int start, int extent, const CGXPen& pen, BOOL asBorder, const CGXBrush& interior)
    {
        CRect rect;
        if (bVert) {
            const int left = ds.anXPos[static_cast<size_t>(k)];
            const int top = ds.anYPos[static_cast<size_t>(start)];
            rect.SetRect(left, top, left + ds.anWidths[static_cast<size_t>(k)], top + extent);
        } else {
            const int left = ds.anXPos[static_cast<size_t>(start)];
            const int top = ds.anYPos[static_cast<size_t>(k)];
            rect.SetRect(left, top, left + extent, top + ds.anHeights[static_cast<size_t>(k)]);
        }
        if (asBorder) {
            grid.DrawBorder(pen, rect, side, ds.pDC, &interior);
            return;
        }
        // Deliberate: a solid line lies on the side of its pass. The line after the last
        // frozen column is a right side even where cells own their left lines, so it does not
        // repeat the line at the column's left edge.
        const ROWCOL index = bVert ? ds.anCols[static_cast<size_t>(k)]
                                   : ds.anRows[static_cast<size_t>(k)];
        if (bVert) {
            const int x = side == CGXStyle::sideLeft ? rect.left : rect.right - 1;
            grid.DrawGridLines(ds.pDC, x, rect.top, 1, rect.Height(), kGXLineVert, index, 0);
        } else {
            const int y = side == CGXStyle::sideTop ? rect.top : rect.bottom - 1;
            grid.DrawGridLines(ds.pDC, rect.left, y, rect.Width(), 1, kGXLineHorz, index, 0);
        }
    }
};

} // namespace

// Fills runs of two or more neighbours with the same interior in one go and clears their
// kGXPaintOwnInterior bit. A cell that stands alone keeps the bit and is not painted here. With
// interiors A, A, B the first two are filled together and the third keeps its bit.
void CGXGridCore::DrawRowBackgrounds(DrawStruct& ds, int i)
{
    // Leaves before any flag is touched, so the bits stay as the caller set them.
    if (m_pParam != nullptr && m_pParam->m_bNoFillBeyondLastCell)
        return;
    const auto style = [&](int j) { return ds.apStyles[static_cast<size_t>(i * ds.nCols + j)]; };
    for (int j = 0; j < ds.nCols; ++j)
        ds.Flags(i, j) |= kGXPaintOwnInterior;
    const BOOL blackWhite = IsPrintingBlackWhite();
    for (int j = 0; j < ds.nCols;) {
        const WORD flags = ds.Flags(i, j);
        // Spanned cells and cells without a style cannot start a run; a spanned cell also ends
        // one, so a fill never crosses it.
        if ((flags & kGXPaintSpanned) != 0 || (flags & kGXPaintOwnInterior) == 0 ||
            style(j) == nullptr) {
            ++j;
            continue;
        }
        const CGXBrush& interior = style(j)->GetInterior();
        int end = j + 1;
        // Cells without a style (not prepared) join a run: they have nothing of their own.
        for (; end < ds.nCols; ++end) {
            const WORD next = ds.Flags(i, end);
            if ((next & kGXPaintSpanned) != 0)
                break;
            if (style(end) != nullptr &&
                ((next & kGXPaintOwnInterior) == 0 ||
                 !SameBrush(style(end)->GetInterior(), interior)))
                break;
            // Cells that join lose the bit at once; the first cell loses it below, when it is
            // known that the run has at least two cells.
            ds.Flags(i, end) &= static_cast<WORD>(~kGXPaintOwnInterior);
        }
        if (end - j >= 2) {
            ds.Flags(i, j) &= static_cast<WORD>(~kGXPaintOwnInterior);
            const size_t last = static_cast<size_t>(end - 1);
            const CRect rect(ds.anXPos[static_cast<size_t>(j)], ds.anYPos[static_cast<size_t>(i)],
                             ds.anXPos[last] + ds.anWidths[last],
                             ds.anYPos[static_cast<size_t>(i)] +
                                 ds.anHeights[static_cast<size_t>(i)]);
            // Works on a copy, because interior refers to the cell's style, which black and white
            // printing must not alter.
            CGXBrush brush = interior;
            if (blackWhite) {
                // A solid brush shows its foreground colour, so that becomes white. A pattern gets
                // a white background with the pattern in black.
                if (brush.GetStyle() == BS_SOLID)
                    brush.SetColor(RGB(255, 255, 255)).SetBkColor(RGB(0, 0, 0));
                else
                    brush.SetBkColor(RGB(255, 255, 255)).SetColor(RGB(0, 0, 0));
            }
            DrawBrushRect(ds.pDC, rect, brush);
        }
        j = end;
    }
}

// Draws the left side of the column's cells and then the right. With vertical lines switched off
// the line flags are 0, but borders are still drawn.
void CGXGridCore::DrawColumnLines(DrawStruct& ds, int j)
{
    const CGXProperties* properties = GetParamProperties();
    const BOOL shown = properties != nullptr && properties->GetDisplayVertLines();
    const BOOL leftTop = m_pParam == nullptr || m_pParam->m_nGridLineStyle == 0;
    const ROWCOL col = ds.anCols[static_cast<size_t>(j)];
    // Frozen columns count only beyond the headers: with one header column and three frozen,
    // column 3 is the last frozen one, while with one frozen there is none.
    const BOOL lastFrozen = col > GetHeaderCols() && col == GetFrozenCols();
    CGXPen gridPen(m_pParam != nullptr ? m_pParam->m_wLookAndFeel2 : PS_SOLID, 1,
                   properties != nullptr ? Resolved(properties->GetColor(0)) : RGB(0, 0, 0));
    const BOOL blackWhite = IsPrintingBlackWhite();
    LinePass left{*this, ds, TRUE, j, CGXStyle::sideLeft, kGXPaintBorderLeft,
                  static_cast<WORD>(shown && leftTop ? kGXPaintLineVert : 0), gridPen,
                  blackWhite};
    // Must run before the pen is recoloured, since both passes refer to the same gridPen.
    left.Run();
    // The line after the last frozen column shows colour 1 where lines are pattern fills.
    if (lastFrozen && properties != nullptr)
        gridPen.SetColor(Resolved(properties->GetColor(1)));
    // Where cells own their left lines, the right pass draws only the line after the frozen
    // columns; otherwise it draws the ordinary lines too.
    const WORD rightLines = (leftTop ? 0 : kGXPaintLineVert) | kGXPaintLineFrozenCol;
    LinePass right{*this, ds, TRUE, j, CGXStyle::sideRight, kGXPaintBorderRight,
                   static_cast<WORD>(shown ? rightLines : 0), gridPen, blackWhite};
    right.Run();
}

// The counterpart of DrawColumnLines for a row: the top sides first, then the bottom ones with the
// pen recoloured after the last frozen row.
void CGXGridCore::DrawRowLines(DrawStruct& ds, int i)
{
    // A row of height 0 has no pixels of its own, and its bottom line would land on the last pixel
    // of the row above.
    if (ds.anHeights[static_cast<size_t>(i)] == 0)
        return;
    const CGXProperties* properties = GetParamProperties();
    const BOOL shown = properties != nullptr && properties->GetDisplayHorzLines();
    const BOOL leftTop = m_pParam == nullptr || m_pParam->m_nGridLineStyle == 0;
    const ROWCOL row = ds.anRows[static_cast<size_t>(i)];
    const BOOL lastFrozen = row > GetHeaderRows() && row == GetFrozenRows();
    CGXPen gridPen(m_pParam != nullptr ? m_pParam->m_wLookAndFeel2 : PS_SOLID, 1,
                   properties != nullptr ? Resolved(properties->GetColor(0)) : RGB(0, 0, 0));
    const BOOL blackWhite = IsPrintingBlackWhite();
    LinePass top{*this, ds, FALSE, i, CGXStyle::sideTop, kGXPaintBorderTop,
                 static_cast<WORD>(shown && leftTop ? kGXPaintLineHorz : 0), gridPen,
                 blackWhite};
    top.Run();
    if (lastFrozen && properties != nullptr)
        gridPen.SetColor(Resolved(properties->GetColor(1)));
    const WORD bottomLines = (leftTop ? 0 : kGXPaintLineHorz) | kGXPaintLineFrozenRow;
    LinePass bottom{*this, ds, FALSE, i, CGXStyle::sideBottom, kGXPaintBorderBottom,
                    static_cast<WORD>(shown ? bottomLines : 0), gridPen, blackWhite};
    bottom.Run();
}

// During a paint this is the DC being painted on. Otherwise it is a client DC made on first use
// and reused until released; null means the grid has no window. Callers never delete it.
CDC* CGXGridCore::GetGridDC()
{
    if (m_nDrawNesting > 0) {
        if (DrawStruct* ds = m_drawStack.Top(); ds != nullptr && ds->pDC != nullptr)
            return ds->pDC;
    }
    if (m_pGridDC == nullptr) {
        if (m_pGridWnd == nullptr || m_pGridWnd->GetSafeHwnd() == nullptr)
            return nullptr;
        m_pGridDC = new CClientDC(m_pGridWnd);
        PrepareDC(m_pGridDC);
        m_hOldGridFont = nullptr;
        m_bGridDCFontSelected = FALSE;
    }
    // Tested on each call and not only for a new DC, so a standard style that gains a font later
    // still gets it selected.
    if (!m_bGridDCFontSelected) {
        const CGXStyle* standard = GetStandardStyle();
        if (standard != nullptr && standard->GetIncludeFont()) {
            // The handle, not the wrapper: a temporary wrapper may not live as long as the DC.
            // A DC that had no font of its own goes back to the system font.
            CFont* previous = GetZoomedFont(m_pGridDC, standard->GetFont());
            // Only the first previous font is kept. After a later reselection the previous font
            // would be one the grid had put in itself, not the one to restore.
            if (m_hOldGridFont == nullptr)
                m_hOldGridFont = previous != nullptr ? previous->GetSafeHandle()
                                                     : ::GetStockObject(SYSTEM_FONT);
            m_bGridDCFontSelected = TRUE;
        }
    }
    return m_pGridDC;
}

// Does nothing during a paint or a long operation, so that nested calls keep sharing one DC; it
// stays until a later release outside both.
void CGXGridCore::ReleaseGridDC()
{
    // GetLevel counts from 0 for the outermost operation; -1 when none runs.
    if (m_nDrawNesting > 0 || CGXLongOperation::GetLevel() >= 0)
        return;
    DeleteGridDC();
}

// Deletes the DC at once, without the checks of ReleaseGridDC. It can be called when there is
// none.
void CGXGridCore::DeleteGridDC()
{
    if (m_pGridDC == nullptr)
        return;
    // The grid's font is taken out before the DC goes, so that it is not still selected when its
    // owner deletes it.
    if (m_bGridDCFontSelected && m_hOldGridFont != nullptr)
        m_pGridDC->SelectGdiObject(m_hOldGridFont);
    delete m_pGridDC;
    m_pGridDC = nullptr;
    // Cleared so that the next GetGridDC does not take this DC's old font for that of the new one.
    m_hOldGridFont = nullptr;
    m_bGridDCFontSelected = FALSE;
}
