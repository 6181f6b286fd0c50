/*
 * Draws one calendar rectangle and keeps the style, state and text it is drawn from. The frame
 * positions are cached insets: a change of style, flags, border width, selection or mark only
 * raises m_bRecalc, and the next Insets() or Draw computes them anew. Draw tries the themed button
 * face first and falls back on the classic frames, then fills the inside, writes the text and lays
 * the mark frame on top. The stored right and bottom are inclusive, so they grow by one wherever a
 * GDI rectangle is built. FitLoop stands apart as a search for a font size, driven by the caller's
 * measuring function.
 */
#include "grid/widgets/GXBPanel.h"

#include "grid/engine/GXSysColors.h"
#include "grid/widgets/GXBCalendar.h"
#include "grid/widgets/VisualStyles.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinUser.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Largest font height the growing step may reach; beyond it doubling would overflow.
constexpr LONG kMostFontHeight = 0x100000;

// The themed button's states.
constexpr int kThemeNormal = 1;
constexpr int kThemePressed = 3;
constexpr int kThemeDisabled = 4;

// One shrinking step of a font size: to `percent` of it or one less, whichever is smaller,
// never below 1 in magnitude. A negative height (character height) shrinks towards -1: before,
// 90 % of a negative value was larger than it, so such a font grew while being "shrunk".
LONG ShrinkSize(LONG value, int percent)
{
    // Zero stays zero: as a font width it lets GDI choose the width from the height.
    if (value == 0)
        return 0;
    const LONG magnitude = std::abs(value);
    // With 90 percent, 13 becomes 11 and -13 becomes -11. The "one less" bound matters from 100
    // percent up, where the percentage alone would make no progress.
    const LONG next = std::max<LONG>(1, std::min<LONG>(magnitude * percent / 100, magnitude - 1));
    return value < 0 ? -next : next;
}

} // namespace

CGXBPanel::CGXBPanel() = default;

CGXBPanel::~CGXBPanel() = default;

BOOL CGXBPanel::SetUp(const RECT& rect, CGXBCalendar* pCalendar, DWORD /*dwWndStyle*/,
                      BOOL bSelected, BOOL bMarked, DWORD dwStyle, DWORD dwFlags,
                      int nBorderWidth)
{
    m_rect = rect;
    m_pCalendar = pCalendar;
    m_bSelected = bSelected;
    m_bMarked = bMarked;
    m_dwStyle = dwStyle;
    m_dwFlags = dwFlags;
    m_nBorderWidth = nBorderWidth;
    // Until this is set, SetSelected and SetMarked change the state without asking the calendar to
    // repaint.
    m_bCreated = TRUE;
    m_bRecalc = TRUE;
    CalcInsets();
    return TRUE;
}

// Each inset builds on the one before, and a frame that the style leaves out for this state adds
// nothing. With style 0x17F, border width 3 and an unselected panel, edge is 1 and mark is 4;
// total is 4 unmarked and 7 marked.
CGXBPanel::CInsets CGXBPanel::ComputeInsets(DWORD dwStyle, BOOL bSelected, BOOL bMarked,
                                            int nBorderWidth)
{
    CInsets in;
    in.outer = 0;
    in.edge = (dwStyle & (bSelected ? kFrameSelected : kFrameUnselected)) ? 1 : 0;
    in.mark = (dwStyle & (bSelected ? kEdgeSelected : kEdgeUnselected)) ? in.edge + nBorderWidth
                                                                         : in.edge;
    in.total = bMarked && (dwStyle & (bSelected ? kMarkSelected : kMarkUnselected))
                   ? in.mark + nBorderWidth
                   : in.mark;
    return in;
}

int CGXBPanel::TotalInset(DWORD dwStyle, BOOL bSelected, BOOL bMarked, int nBorderWidth)
{
    return ComputeInsets(dwStyle, bSelected, bMarked, nBorderWidth).total;
}

void CGXBPanel::CalcInsets()
{
    m_insets = ComputeInsets(m_dwStyle, m_bSelected, m_bMarked, m_nBorderWidth);
    m_bRecalc = FALSE;
}

// Reads go through here so that a raised m_bRecalc is honoured before an inset is used.
const CGXBPanel::CInsets& CGXBPanel::Insets()
{
    if (m_bRecalc)
        CalcInsets();
    return m_insets;
}

// The insets depend on style, state and border width, not on the rectangle, so no recalculation is
// asked for.
CRect CGXBPanel::SetRect(const RECT& rect)
{
    const CRect old = m_rect;
    m_rect = rect;
    return old;
}

DWORD CGXBPanel::SetStyle(DWORD dwStyle)
{
    const DWORD old = m_dwStyle;
    m_dwStyle = dwStyle;
    m_bRecalc = TRUE;
    return old;
}

DWORD CGXBPanel::SetFlags(DWORD dwFlags)
{
    const DWORD old = m_dwFlags;
    m_dwFlags = dwFlags;
    m_bRecalc = TRUE;
    return old;
}

int CGXBPanel::SetBorderWidth(int nWidth)
{
    const int old = m_nBorderWidth;
    m_nBorderWidth = nWidth;
    m_bRecalc = TRUE;
    return old;
}

COLORREF CGXBPanel::SetTextColor(COLORREF color)
{
    const COLORREF old = m_clrText;
    m_clrText = color;
    return old;
}

CString CGXBPanel::SetText(const CString& text)
{
    const CString old = m_strText;
    m_strText = text;
    return old;
}

BOOL CGXBPanel::SetSelected(BOOL bSelected, BOOL bRedraw)
{
    const BOOL allowed = (m_dwFlags & CGXBCalendar::kSelectable) != 0;
    m_bSelected = allowed && bSelected;
    m_bRecalc = TRUE;
    if (bRedraw && m_bCreated && m_pCalendar != nullptr && m_pCalendar->GetSafeHwnd() != nullptr) {
        CRect rc = m_rect;
        // One pixel more on each side: InvalidateRect leaves out the right and bottom edges, which
        // belong to the panel.
        rc.InflateRect(1, 1);
        m_pCalendar->InvalidateRect(&rc, FALSE);
        // Paints now instead of waiting for the next WM_PAINT in the queue.
        m_pCalendar->UpdateWindow();
    }
    return allowed;
}

BOOL CGXBPanel::SetMarked(BOOL bMarked, BOOL bRedraw)
{
    const BOOL allowed = (m_dwFlags & CGXBCalendar::kMarkable) != 0;
    m_bMarked = allowed && bMarked;
    m_bRecalc = TRUE;
    if (bRedraw && m_bCreated && m_pCalendar != nullptr && m_pCalendar->GetSafeHwnd() != nullptr) {
        CRect rc = m_rect;
        rc.InflateRect(1, 1);
        m_pCalendar->InvalidateRect(&rc, FALSE);
        m_pCalendar->UpdateWindow();
    }
    return allowed;
}

CRect CGXBPanel::GetInnerRect()
{
    const int inset = Insets().total;
    CRect rc(m_rect.left + inset, m_rect.top + inset, m_rect.right - inset,
             m_rect.bottom - inset);
    // With inclusive edges, right equal to left is still one column of pixels, so only a crossed
    // pair counts as nothing left.
    if (rc.right < rc.left || rc.bottom < rc.top)
        rc.SetRectEmpty();
    return rc;
}

// A rectangle of 0, 0, 9, 9 contains the point 9, 9, which the Windows function of the same name
// would leave out.
BOOL CGXBPanel::PtInRect(CPoint point) const
{
    // The right and bottom are the panel's own pixels.
    return point.x >= m_rect.left && point.x <= m_rect.right && point.y >= m_rect.top &&
                   point.y <= m_rect.bottom
               ? TRUE
               : FALSE;
}

// Repeats the conditions of DrawThemedFace, so that FillBackground and DrawText come to the same
// answer as the face did. The theme is opened only to learn whether it exists, and closed at once.
BOOL CGXBPanel::Themed(CDC* pDC)
{
    if (!VsIsAppThemed() || !VsIsThemeActive() || pDC->GetWindow() == nullptr)
        return FALSE;
    const HTHEME theme = VsOpenThemeData(pDC->GetWindow()->m_hWnd, u"Button");
    if (theme == nullptr)
        return FALSE;
    VsCloseThemeData(theme);
    return TRUE;
}

BOOL CGXBPanel::DrawThemedFace(CDC* pDC)
{
    if (!VsIsAppThemed() || !VsIsThemeActive() || pDC->GetWindow() == nullptr)
        return FALSE;
    const HTHEME theme = VsOpenThemeData(pDC->GetWindow()->m_hWnd, u"Button");
    if (theme == nullptr)
        return FALSE;
    int state = m_bSelected ? kThemePressed : kThemeNormal;
    // A panel that cannot be selected shows the disabled face, even over a selected state.
    if (!(m_dwFlags & CGXBCalendar::kSelectable))
        state = kThemeDisabled;
    const CRect rc(m_rect.left, m_rect.top, m_rect.right + 1, m_rect.bottom + 1);
    VsDrawThemeBackground(theme, pDC->GetSafeHdc(), BP_PUSHBUTTON, state, &rc, nullptr);
    VsCloseThemeData(theme);
    // Lets the themed face show behind the text; Draw puts the caller's mode back at the end.
    pDC->SetBkMode(TRANSPARENT);
    return TRUE;
}

BOOL CGXBPanel::Draw(CDC* pDC)
{
    if (m_bRecalc)
        CalcInsets();
    const COLORREF oldBack = pDC->SetBkColor(GXGetSysColors()->m_clrBtnFace);
    const COLORREF oldText = pDC->SetTextColor(m_clrText);
    const int oldMode = pDC->SetBkMode(OPAQUE);
    if (!DrawThemedFace(pDC)) {
        DrawOuterFrame(pDC);
        DrawEdge(pDC);
    }
    // The fill covers the innermost ring of the edge, which trims the edge to its nominal width.
    // The mark frame comes last because its own rings would lose their innermost one to the fill.
    FillBackground(pDC);
    DrawText(pDC);
    DrawMarkFrame(pDC);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldText);
    pDC->SetBkColor(oldBack);
    return TRUE;
}

// Both ends are included: from 1 to 4 draws four rings, at insets 1, 2, 3 and 4. Neighbouring
// groups share a ring, and the later one paints over it. Equal ends mean that the frame is absent.
void CGXBPanel::DrawFrames(CDC* pDC, COLORREF clrTopLeft, COLORREF clrBottomRight, int from,
                           int to)
{
    if (from == to)
        return;
    CRect rc(m_rect.left + from, m_rect.top + from, m_rect.right - from + 1,
             m_rect.bottom - from + 1);
    for (int i = from; i <= to; ++i) {
        // A panel smaller than its frames stops here, before the rectangle turns inside out.
        if (rc.IsRectEmpty())
            break;
        pDC->Draw3dRect(&rc, clrTopLeft, clrBottomRight);
        rc.DeflateRect(1, 1);
    }
}

BOOL CGXBPanel::DrawOuterFrame(CDC* pDC)
{
    const CInsets& in = Insets();
    DrawFrames(pDC, m_clrFrame, m_clrFrame, in.outer, in.edge);
    return TRUE;
}

BOOL CGXBPanel::DrawEdge(CDC* pDC)
{
    const CGXSysColors* colors = GXGetSysColors();
    const CInsets& in = Insets();
    // Swapping shadow and highlight makes the selected panel look sunken and the other raised.
    if (m_bSelected)
        DrawFrames(pDC, colors->m_clrBtnShadow, colors->m_clrBtnHilite, in.edge, in.mark);
    else
        DrawFrames(pDC, colors->m_clrBtnHilite, colors->m_clrBtnShadow, in.edge, in.mark);
    return TRUE;
}

BOOL CGXBPanel::DrawMarkFrame(CDC* pDC)
{
    const CInsets& in = Insets();
    DrawFrames(pDC, m_clrMark, m_clrMark, in.mark, in.total);
    return TRUE;
}

BOOL CGXBPanel::FillBackground(CDC* pDC)
{
    if (Themed(pDC))
        return TRUE;
    CRect rc = GetInnerRect();
    // Tests for the all-zero rectangle, not an empty one: an inner area one pixel wide has equal
    // left and right and still needs its fill.
    if (rc.IsRectNull())
        return TRUE;
    rc.right += 1;
    rc.bottom += 1;
    // The frames' fills leave their last colour as the background: the face is set again, or
    // a sunken box would be filled with the highlight and a raised one with the shadow.
    pDC->SetBkColor(GXGetSysColors()->m_clrBtnFace);
    // No characters are passed; ETO_OPAQUE alone paints the rectangle in the background colour.
    pDC->ExtTextOut(rc.left, rc.top, ETO_OPAQUE, &rc, "", 0, nullptr);
    return TRUE;
}

BOOL CGXBPanel::DrawText(CDC* pDC)
{
    const CRect inner = GetInnerRect();
    if (inner.IsRectEmpty() || m_strText.IsEmpty())
        return TRUE;
    // Over a themed face an opaque text rectangle would wipe the face out, so there the text is
    // only clipped.
    const UINT options = ETO_CLIPPED | (Themed(pDC) ? 0u : static_cast<UINT>(ETO_OPAQUE));
    UINT oldAlign = 0;
    int x = 0;
    int y = 0;
    if (m_dwStyle & kCentred) {
        TEXTMETRIC tm{};
        pDC->GetTextMetrics(&tm);
        oldAlign = pDC->SetTextAlign(TA_CENTER | TA_BASELINE);
        x = (inner.left + inner.right) / 2;
        // The baseline sits half an ascent below the middle: for an inner area from 0 to 40 and an
        // ascent of 16 it is 28, so the ascent spans 12 to 28.
        y = (inner.top + inner.bottom) / 2 + tm.tmAscent / 2;
    } else {
        oldAlign = pDC->SetTextAlign(TA_LEFT | TA_TOP);
        x = inner.left + inner.Width() / 10;
        y = inner.top + inner.Height() / 10;
    }
    pDC->ExtTextOut(x, y, options, &inner, m_strText, m_strText.GetLength(), nullptr);
    pDC->SetTextAlign(oldAlign);
    return TRUE;
}

void CGXBPanel::FitLoop(LOGFONT& lf, CSize target,
                        const std::function<CSize(const LOGFONT&)>& measure, int percent,
                        const std::function<bool(const LOGFONT&, CSize)>& stop)
{
    // Doubling overshoots quickly, then small steps come back. If the measured height equals the
    // font height, the target height is 30 and width does not limit, 10 grows to 20 and 40, then
    // 90 percent steps give 36, 32 and 28.
    CSize size = measure(lf);
    while (size.cx < target.cx && size.cy < target.cy && std::abs(lf.lfHeight) < kMostFontHeight) {
        LOGFONT next = lf;
        next.lfHeight *= 2;
        next.lfWidth *= 2;
        const CSize grown = measure(next);
        // The larger font is dropped here, since it measured no larger; a height and width of 0
        // end this way too.
        if (grown == size)
            break;
        lf = next;
        size = grown;
    }
    // One side too large is enough to shrink, while growing needs both sides too small. The stop
    // function is asked before each step and not at all once the size fits.
    while ((size.cx > target.cx || size.cy > target.cy) && !stop(lf, size)) {
        LOGFONT next = lf;
        next.lfHeight = ShrinkSize(lf.lfHeight, percent);
        next.lfWidth = ShrinkSize(lf.lfWidth, percent);
        if (next.lfHeight == lf.lfHeight && next.lfWidth == lf.lfWidth)
            break;
        lf = next;
        size = measure(lf);
    }
}
