// The rich text cell's drawing and sizes: the editing window laid over the active cell, the
// RTF rendered into every other cell, the measured size and the row that grows with the text.

#include "grid/controls/GXRichEditCtrl.h"

#include "grid/controls/GXEditorSupport.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/MulDiv.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>

namespace {

// The screen's resolution, read once: every inactive cell's rendering needs it.
int ScreenLogPixels(int nIndex)
{
    // Falls back to 96 when no screen DC is available or the reported value is not positive, so
    // callers can divide by the result. The two statics are filled on the first call, so a
    // resolution changed later is not noticed.
    static const auto read = [](int index) {
        HDC screen = ::GetDC(nullptr);
        const int value = screen != nullptr ? ::GetDeviceCaps(screen, index) : 96;
        if (screen != nullptr)
            ::ReleaseDC(nullptr, screen);
        return value > 0 ? value : 96;
    };
    static const int x = read(LOGPIXELSX);
    static const int y = read(LOGPIXELSY);
    return nIndex == LOGPIXELSX ? x : y;
}

// Rich edit line widths and page rectangles are given in twips, 1440 to the inch. At 96 pixels per
// inch, 10 pixels become 10 * 1440 / 96 = 150 twips.
LONG ToTwips(int pixels, int logPixels)
{
    return static_cast<LONG>(MulDiv(pixels, 1440, logPixels));
}

RECT TwipsRect(const CRect& rect, int dpiX, int dpiY)
{
    return RECT{ToTwips(rect.left, dpiX), ToTwips(rect.top, dpiY), ToTwips(rect.right, dpiX),
                ToTwips(rect.bottom, dpiY)};
}

} // namespace

// The single editing window is laid over a cell only when it is initialised there, active, and the
// cell is the grid's current one. Printing takes the other path even for that cell, because the
// output then goes to the printer's DC and not to a window on the screen.
void CGXRichEditCtrl::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol,
                           const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    if (IsInitAt(nRow, nCol) && m_bActive && !m_pGrid->IsPrinting() &&
        GetSafeHwnd() != nullptr && m_pGrid->IsCurrentCell(nRow, nCol))
        DrawActive(pDC, rect, nRow, nCol, style, pStandardStyle);
    else
        DrawInactive(pDC, rect, nRow, nCol, style, pStandardStyle);
}

// Brings the live window in line with the cell's style at each draw: colour, wrapping, options,
// read-only state, text limit and position. A change of style therefore reaches an open editor
// with the next paint.
void CGXRichEditCtrl::DrawActive(CDC* pDC, const CRect& rect, ROWCOL nRow, ROWCOL nCol,
                                 const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    const COLORREF back = m_pGrid->IsPrintingBlackWhite() ? RGB(255, 255, 255)
                                                          : style.GetInterior().GetColor();
    SetBackgroundColor(FALSE, back);
    const CRect r = GetCellRect(nRow, nCol, &rect, &style);
    if (style.GetWrapText())
        SetTargetDevice(nullptr, ToTwips(r.Width(), ScreenLogPixels(LOGPIXELSX)));
    else
        SetTargetDevice(nullptr, 0);

    // OnRequestResize checks this flag, so a cell without auto size ignores the window's size
    // reports.
    m_bAutoGrowRow = style.GetAutoSize();
    SetEventMask(m_dwEventMask);
    // ECOOP_SET replaces the whole option set, so the base options have to be passed again along
    // with the style's Enter option. OnEditKeyDown later reads ECO_WANTRETURN back to route the
    // Enter key.
    SetOptions(ECOOP_SET, m_dwEditOptions | (style.GetAllowEnter() ? ECO_WANTRETURN : 0));
    SetReadOnly(m_pGrid->IsReadOnly() || style.GetReadOnly());
    SetActive(TRUE);
    DrawBackground(pDC, rect, style, TRUE);
    CWnd* grid = GridWnd();
    // Focus moves to the editor only when the grid window itself holds it, so a repaint does not
    // pull it away from some other window.
    if (grid != nullptr && ::GetFocus() == grid->GetSafeHwnd()) {
        CGXFocusChangeGuard guard(m_pGrid);
        SetFocus();
    }

    SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
    SendMessage(EM_SCROLLCARET, 0, 0);
    LimitText(style.GetIncludeMaxLength() ? style.GetMaxLength() : 0);
    MoveWindow(&r, FALSE);
    if (!IsWindowVisible())
        ShowWindow(SW_SHOW);

    // Only the part of the cell inside the paint's clip box is painted now.
    if (nRow > m_pGrid->GetFrozenRows() && nCol > m_pGrid->GetFrozenCols()) {
        // Validating the whole window first and then invalidating just the overlap limits the
        // paint that UpdateWindow forces below. The overlap is shifted into window coordinates:
        // with the cell's left at 100, a visible strip from 120 to 160 becomes 20 to 60.
        CRect clip;
        pDC->GetClipBox(&clip);
        CRect visible;
        if (visible.IntersectRect(&clip, &r)) {
            visible.OffsetRect(-r.left, -r.top);
            ValidateRect(nullptr);
            InvalidateRect(&visible, TRUE);
        }
    }
    UpdateWindow();
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    AddGridRect(r);
}

// Renders the value through m_wndText, a helper window shared by the inactive cells. Its text and
// background are cached, so neighbouring cells with equal values do not parse the same RTF again.
void CGXRichEditCtrl::DrawInactive(CDC* pDC, const CRect& rect, ROWCOL nRow, ROWCOL nCol,
                                   const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    if (rect.Width() <= 1 || rect.Height() <= 1)
        return;
    COLORREF back = style.GetInterior().GetColor();
    // Black and white printing overrides the style with black on white. The chosen back colour is
    // also handed to the helper window below, so text and cell background agree.
    if (m_pGrid->IsPrintingBlackWhite()) {
        pDC->SetTextColor(RGB(0, 0, 0));
        back = RGB(255, 255, 255);
    } else {
        pDC->SetTextColor(style.GetTextColorValue());
    }
    pDC->SetBkColor(back);
    DrawBackground(pDC, rect, style);
    pDC->SetBkMode(TRANSPARENT);

    const CString value = style.GetIncludeValue() ? style.GetValue() : CString();
    if (!value.IsEmpty() && m_wndText.GetSafeHwnd() != nullptr) {
        if (back != m_rgbTextBack) {
            m_wndText.SetBackgroundColor(FALSE, back);
            m_rgbTextBack = back;
        }
        // The cache must change together with the window's content; anything else that loads
        // m_wndText has to update m_strTextCache too.
        if (value != m_strTextCache) {
            GXStreamInRtf(m_wndText, value);
            m_strTextCache = value;
        }
        if (m_wndText.GetTextLength() > 0) {
            const CRect text = GetCellRect(nRow, nCol, &rect, &style);
            // A DC in MM_TEXT on the screen uses the stored screen resolution; printing or another
            // mapping mode asks the DC itself, since a printer's resolution differs.
            const bool screen = !m_pGrid->IsPrinting() && pDC->GetMapMode() == MM_TEXT;
            const int dpiX = screen ? ScreenLogPixels(LOGPIXELSX)
                                    : pDC->GetDeviceCaps(LOGPIXELSX);
            const int dpiY = screen ? ScreenLogPixels(LOGPIXELSY)
                                    : pDC->GetDeviceCaps(LOGPIXELSY);
            const int oldMode = pDC->GetMapMode();
            CSize oldWindow;
            CSize oldViewport;
            // Equal window and viewport extents make one logical unit as large as one device unit,
            // the scale that the twips conversion with the DC's resolution expects.
            if (oldMode != MM_TEXT) {
                pDC->SetMapMode(MM_ANISOTROPIC);
                oldWindow = pDC->SetWindowExt(dpiX, dpiY);
                oldViewport = pDC->SetViewportExt(dpiX, dpiY);
            }
            // The control renders only lines that fit the rectangle, so one font height is added
            // below to let a last, partly visible line still appear.
            CRect area = text;
            area.bottom += m_pGrid->GetFontHeight();
            FORMATRANGE fr{};
            fr.hdc = pDC->GetSafeHdc();
            fr.hdcTarget = pDC->GetSafeHdc();
            fr.rcPage = TwipsRect(rect, dpiX, dpiY);
            fr.rc = TwipsRect(area, dpiX, dpiY);
            fr.chrg.cpMin = 0;
            fr.chrg.cpMax = -1;
            // What the window kept from an earlier rendering is freed before and after.
            m_wndText.FormatRange(nullptr, FALSE);
            m_wndText.FormatRange(&fr, TRUE);
            m_wndText.FormatRange(nullptr, FALSE);
            if (oldMode != MM_TEXT) {
                // The extents go back before the mapping mode, because GDI ignores extent changes
                // in the fixed modes.
                pDC->SetWindowExt(oldWindow);
                pDC->SetViewportExt(oldViewport);
                pDC->SetMapMode(oldMode);
            }
        }
    }
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
}

// Measures the text in the hidden m_wndMeasure window, which reports its needs through
// EN_REQUESTRESIZE. WindowProc stores that report in m_rectRequested before RequestResize returns.
CSize CGXRichEditCtrl::CalcSize(CDC* /*pDC*/, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                const CGXStyle* /*pStandardStyle*/, BOOL bVert)
{
    if (m_wndMeasure.GetSafeHwnd() == nullptr)
        return AddBorders(CSize(0, 0), style);
    CRect cell = m_pGrid->CalcCellRectNoSpan(nRow, nCol);
    CGXRange span;
    // A spanned cell is measured over the summed widths and heights of its columns and rows,
    // starting from the corner of the cell's own rectangle.
    if (m_pGrid->GetCellSpanRange(nRow, nCol, span) != nullptr) {
        int width = 0;
        for (ROWCOL col = span.left; col <= span.right; ++col)
            width += m_pGrid->GetColWidth(col);
        int height = 0;
        for (ROWCOL row = span.top; row <= span.bottom; ++row)
            height += m_pGrid->GetRowHeight(row);
        cell = CRect(cell.left, cell.top, cell.left + width, cell.top + height);
    }
    const CRect text = GetCellRect(nRow, nCol, &cell, &style);
    CRect at = text;
    at.OffsetRect(kHiddenAt, kHiddenAt);
    m_wndMeasure.MoveWindow(&at, FALSE);
    // Heights are measured at the cell's width; widths with lines unbroken.
    if (bVert)
        m_wndMeasure.SetTargetDevice(nullptr, ToTwips(text.Width(), ScreenLogPixels(LOGPIXELSX)));
    else
        m_wndMeasure.SetTargetDevice(nullptr, 1);
    const CString value = style.GetIncludeValue() ? style.GetValue() : CString();
    // WindowProc accepts the helper's report only while this flag is set. The rectangle is emptied
    // first, so a missing report gives the minimum size and not the previous cell's.
    m_bMeasuring = TRUE;
    m_rectRequested.SetRectEmpty();
    if (value != m_strMeasureCache) {
        GXStreamInRtf(m_wndMeasure, value);
        m_strMeasureCache = value;
    }
    m_wndMeasure.ShowWindow(SW_SHOWNA);
    m_wndMeasure.RequestResize();
    m_wndMeasure.ShowWindow(SW_HIDE);
    m_bMeasuring = FALSE;
    return AddBorders(CSize(m_rectRequested.Width() + 1, m_rectRequested.Height() + 1), style);
}

// Grows or shrinks the current cell's row to the height that the editing window asks for. It runs
// from OnChildNotify and acts only on an active cell with auto size.
void CGXRichEditCtrl::OnRequestResize(const RECT& rcNeeded)
{
    if (m_bResizeGuard || !m_bInit || !m_bActive || !m_bAutoGrowRow ||
        !m_pGrid->IsCurrentCell(m_nRow, m_nCol))
        return;
    const CGXStyle* style = LoadStyle();
    if (style == nullptr)
        return;
    int needed = m_pGrid->AddBorders(CSize(0, rcNeeded.bottom - rcNeeded.top), *style).cy;
    CGXRange span;
    // The other rows of a span already supply part of the height, so only the remainder is asked
    // of this row. Needing 60 with another row of 25 leaves 35.
    if (m_pGrid->GetCellSpanRange(m_nRow, m_nCol, span) != nullptr)
        for (ROWCOL row = span.top; row <= span.bottom; ++row)
            if (row != m_nRow)
                needed -= m_pGrid->GetRowHeight(row);
    const int current = m_pGrid->GetRowHeight(m_nRow);
    int height = current;
    if (needed > current) {
        CRect grid;
        m_pGrid->GetGridRect(&grid);
        const int top = m_pGrid->CalcCellRectNoSpan(m_nRow, m_nCol).top;
        // Growth stops at the grid's lower edge but never makes the row smaller. With needed 50,
        // current 20, top 100 and grid bottom 140, the result is min(50, max(20, 40)) = 40.
        height = std::min(needed, std::max(current, static_cast<int>(grid.bottom) - top));
    } else if (needed < current && m_bRestoreRowHeight) {
        // Shrinking stops at m_nInitRowHeight, so deleting text cannot take the row below that
        // height.
        height = std::max(m_nInitRowHeight, needed);
    }
    if (height == current)
        return;
    // Size reports raised while the row changes return at the top of this method, which keeps it
    // from calling itself through the window.
    m_bResizeGuard = TRUE;
    m_pGrid->SetRowHeight(m_nRow, m_nRow, height);
    m_pGrid->MakeCellVisible(m_nRow, m_nCol);
    m_bResizeGuard = FALSE;
}
