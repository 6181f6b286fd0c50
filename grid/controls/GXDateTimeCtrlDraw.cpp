/*
 * Paints and measures the date-time cell. Draw either places the live editing window over the cell
 * or, for any other cell and for printing, has DrawInactive paint a picture of the fields from the
 * gadgets of m_pDrawer. CalcSize measures with a second widget, m_pFormatter, so sizing does not
 * disturb the drawer. Both widgets serve one cell after another and are loaded in a fixed order:
 * format, value, UpdateGadgets, then gadget sizes, with the cell's font already in the DC.
 */
#include "grid/controls/GXDateTimeCtrl.h"

#include "grid/controls/GXEditorSupport.h"
#include "grid/controls/GXFrozenPaneClip.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXSysColors.h"
#include "grid/widgets/GXBDTButtonGadget.h"
#include "grid/widgets/GXBDTListGadget.h"
#include "grid/widgets/GXBDTNumericGadget.h"
#include "grid/widgets/GXBDTSpinGadget.h"
#include "grid/widgets/GXBDTStaticGadget.h"
#include "grid/widgets/GXCaptiveDateTimeCtrl.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <memory>

namespace {

// DT_CENTER | DT_SINGLELINE | DT_EXTERNALLEADING | DT_NOPREFIX: one field, centred in its box.
constexpr UINT kFieldFormat = 0xA21;

// The left and right text margins the static cell keeps are left to the fields.
constexpr int kExtraWidth = 5;

// A style that includes no value reads as an empty text, which DrawInactive takes as a cell
// without fields to show.
CString StyleValue(const CGXStyle& style)
{
    return style.GetIncludeValue() ? CString(style.GetValue()) : CString();
}

// Lays the widget's gadgets out in rect as its window would: fields from the left, a pixel
// in, along the top; the buttons from the right edge; full-height gadgets span rect.
void LayoutInCell(CDC* pDC, CGXBDateTimeCtrl& widget, const CRect& rect)
{
    int x = rect.left + 1;
    int right = rect.right;
    // With rect from 10 to 100, fields 14 and 6 wide get 11 to 25 and 25 to 31, and a
    // right-aligned button 16 wide gets 84 to 100. Nothing stops x at the buttons or at the edge,
    // so boxes may overlap or leave rect; the drawing helpers clip them.
    for (int i = 0; i < widget.GetGadgetCount(); ++i) {
        CGXBDTGadget* gadget = widget.GetGadget(i);
        gadget->CalcSize(pDC);
        CRect rc = gadget->GetRect();
        // A bottom of -1 marks a gadget that fills the height, so it is tested before the height
        // is used as a real one.
        const bool fullHeight = rc.bottom == -1;
        const int width = rc.Width();
        const int height = fullHeight ? rect.Height() : rc.Height();
        if ((gadget->GetStyle() & CGXBDTGadget::kRightAligned) != 0) {
            rc.SetRect(right - width, rect.top, right, rect.top + height);
            right -= width;
        } else {
            rc.SetRect(x, rect.top, x + width, rect.top + height);
            x += width;
        }
        gadget->SetRect(rc);
    }
}

// A field's text in its box, clipped to the cell; the focused field in the highlight colours.
void DrawFieldText(CDC* pDC, const CGXBDTGadget& gadget, const CString& text, const CRect& rect)
{
    const CRect& box = gadget.GetRect();
    CRect clip;
    // A field wholly beyond the cell's edge has no intersection and is skipped.
    if (text.IsEmpty() || !clip.IntersectRect(&box, &rect))
        return;
    COLORREF oldText = 0;
    COLORREF oldBk = 0;
    int oldMode = 0;
    if (gadget.IsFocused()) {
        const CGXSysColors* colors = GXGetSysColors();
        oldText = pDC->SetTextColor(colors->m_clrHighlightText);
        oldBk = pDC->SetBkColor(colors->m_clrHighlight);
        // DrawInactive sets the mode to TRANSPARENT, in which the highlight background would not
        // show behind the text.
        oldMode = pDC->SetBkMode(OPAQUE);
    }
    // The text is placed by the whole box and only cut by clip: a field from 90 to 120 in a cell
    // ending at 100 stays centred on 105 instead of being squeezed into the visible part.
    GetDrawingAndFormatting()->DrawText(pDC, text, text.GetLength(), box.left, box.top,
                                        box.right, box.bottom, kFieldFormat, &clip);
    if (gadget.IsFocused()) {
        pDC->SetBkMode(oldMode);
        pDC->SetBkColor(oldBk);
        pDC->SetTextColor(oldText);
    }
}

// A button gadget draws itself; the DC's clip keeps it inside the cell.
void DrawClipped(CDC* pDC, CGXBDTGadget& gadget, const CRect& rect)
{
    CRect clip;
    if (!clip.IntersectRect(&gadget.GetRect(), &rect))
        return;
    // IntersectClipRect can only narrow the clip, so the saved state is the way back to the former
    // one; it also undoes colours and objects the gadget leaves selected.
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&clip);
    gadget.Draw(pDC);
    pDC->RestoreDC(saved);
}

} // namespace

// Goes to CGXControl directly, past CGXStatic. Draw and DrawInactive both take their inner
// rectangle from here, so the fields keep their place when the cell changes between window and
// picture.
CRect CGXDateTimeCtrl::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem,
                                   const CGXStyle* pStyle)
{
    return CGXControl::GetCellRect(nRow, nCol, rectItem, pStyle);
}

// Fields 68 wide are passed on as 73, to which the grid adds the borders of the style.
CSize CGXDateTimeCtrl::AddBorders(CSize size, const CGXStyle& style)
{
    return m_pGrid->AddBorders(CSize(size.cx + kExtraWidth, size.cy), style);
}

CSize CGXDateTimeCtrl::CalcSize(CDC* pDC, ROWCOL /*nRow*/, ROWCOL /*nCol*/,
                                const CGXStyle& style, const CGXStyle* pStandardStyle,
                                BOOL bVert)
{
    const CString value = StyleValue(style);
    if (m_pFormatter == nullptr)
        return CSize(0, 0);
    if (!value.IsEmpty())
        ApplyStyleFormat(m_pFormatter, style);
    // Selected before the gadgets measure themselves, since they are given only this DC to measure
    // with.
    CFont* oldFont = LoadFont(pDC, style, pStandardStyle);
    COleDateTime dateTime;
    const BOOL parsed = ParseValue(value, FALSE, dateTime);
    CSize size(0, 0);
    if (parsed) {
        m_pFormatter->SetDateTime(dateTime);
        m_pFormatter->UpdateGadgets(0xFFFF);
        int width = 0;
        int height = 0;
        for (int i = 0; i < m_pFormatter->GetGadgetCount(); ++i) {
            CGXBDTGadget* gadget = m_pFormatter->GetGadget(i);
            gadget->CalcSize(pDC);
            width += gadget->GetRect().Width();
            // Widths add up while heights compete. A full-height gadget with top 0 and bottom -1
            // has a height of -1, so it never raises the maximum.
            height = std::max(height, static_cast<int>(gadget->GetRect().Height()));
        }
        if (bVert) {
            TEXTMETRIC tm{};
            pDC->GetTextMetrics(&tm);
            // At least one text line and a pixel: a font 16 high with no external leading gives
            // 17, even if the gadgets are lower.
            size.cy = std::max(height, static_cast<int>(tm.tmHeight + tm.tmExternalLeading + 1));
        } else {
            size.cx = width;
        }
    }
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
    // An unreadable value returns 0 x 0 without borders; otherwise the dimension not asked for
    // enters AddBorders as 0.
    return parsed ? AddBorders(size, style) : size;
}

void CGXDateTimeCtrl::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol,
                           const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    // The window is used only when all of this holds: the control is bound to this cell, active,
    // has a window, and the output is not a print, which a window on screen could not serve.
    if (!IsInitAt(nRow, nCol) || !m_bActive || m_pGrid->IsPrinting()
        || GetSafeHwnd() == nullptr) {
        DrawInactive(pDC, rect, nRow, nCol, style, pStandardStyle);
        return;
    }
    // The window keeps the cell's font afterwards: it lays out and paints its fields in the
    // font it holds, and would show them in another size at its next paint of its own.
    ApplyCellLook(style, pStandardStyle);
    DrawBackground(pDC, rect, style, TRUE);
    const CRect inner = GetCellRect(nRow, nCol, &rect, &style);
    // Moved without a repaint; UpdateWindow below paints once the font, place and clipping are
    // settled.
    MoveWindow(&inner, FALSE);
    ShowWindow(SW_SHOW);
    CWnd* grid = GridWnd();
    // Focus is taken over only from the grid itself, never from another window. The lock is held
    // while the grid loses it, then returns to its former value rather than FALSE, so an outer
    // holder keeps its lock.
    if (grid != nullptr && ::GetFocus() == grid->GetSafeHwnd()) {
        const BOOL guard = m_pGrid->m_bLockKillFocus;
        m_pGrid->m_bLockKillFocus = TRUE;
        SetFocus();
        m_pGrid->m_bLockKillFocus = guard;
    }
    GXClipEditorToVisiblePart(m_pGrid, pDC, this, nRow, nCol, inner);
    UpdateWindow();
    AddGridRect(inner);
}

void CGXDateTimeCtrl::ApplyCellLook(const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    // The window lets go of the old font before it is deleted.
    const std::unique_ptr<CFont> made(GXCreateEditorFont(m_pGrid, style, pStandardStyle));
    if (made != nullptr) {
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(made->GetSafeHandle()), FALSE);
        m_cellFont.DeleteObject();
        // Detach passes the handle to m_cellFont; otherwise the temporary CFont would delete the
        // font the window now uses.
        m_cellFont.Attach(made->Detach());
    }
    const BOOL blackWhite = m_pGrid->IsPrintingBlackWhite();
    m_clrText = blackWhite ? RGB(0, 0, 0) : style.GetTextColorValue();
    m_clrWindow = blackWhite ? RGB(255, 255, 255) : style.GetInterior().GetColor();
}

void CGXDateTimeCtrl::DrawInactive(CDC* pDC, const CRect& rect, ROWCOL nRow, ROWCOL nCol,
                                   const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    CFont* oldFont = LoadFont(pDC, style, pStandardStyle);
    DrawBackground(pDC, rect, style, TRUE);
    const CRect inner = GetCellRect(nRow, nCol, &rect, &style);
    // The background is already painted, so a cell without a usable drawer shows up blank. This
    // early exit must put the font back too.
    if (m_pDrawer == nullptr || m_pDrawer->GetSafeHwnd() == nullptr || inner.IsRectEmpty()) {
        if (oldFont != nullptr)
            pDC->SelectObject(oldFont);
        return;
    }
    // The buttons belong to the current cell on screen; a cell that cannot change has no spin.
    const BOOL current = !m_pGrid->IsPrinting() && m_pGrid->IsCurrentCell(nRow, nCol);
    const CGXGridParam* param = m_pGrid->GetParam();
    // Read-only counts only while the grid enforces it: with m_bLockReadOnly off, a current cell
    // with a read-only style still shows its spin.
    const BOOL readOnly = param != nullptr && param->m_bLockReadOnly
                          && (m_pGrid->IsReadOnly()
                              || (style.GetIncludeReadOnly() && style.GetReadOnly()));
    const BOOL showSpin = current && !readOnly;

    const CString value = StyleValue(style);
    // Set for each cell, because the drawer still holds the last cell's setting; a missing
    // attribute or a 0 turns it off.
    m_pDrawer->SetNumberOnly(style.HasUserAttribute(kNumberOnlyAttribute)
                             && ReadLongText(style.GetUserAttribute(kNumberOnlyAttribute).GetValue())
                                    != 0);
    // The format first: a text that is no date-time takes this cell's default, not that of
    // the cell drawn before.
    ApplyStyleFormat(m_pDrawer, style);
    m_pDrawer->SetValue(value);
    m_pDrawer->UpdateGadgets(0xFFFF);
    LayoutInCell(pDC, *m_pDrawer, inner);

    COLORREF text = style.GetTextColorValue();
    COLORREF back = style.GetInterior().GetColor();
    if (m_pGrid->IsPrintingBlackWhite()) {
        text = RGB(0, 0, 0);
        back = RGB(255, 255, 255);
    }
    // Transparent, so that unfocused fields keep the background painted above.
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldText = pDC->SetTextColor(text);
    const COLORREF oldBk = pDC->SetBkColor(back);
    // From the last to the first: the buttons come last and stay on top of long fields.
    for (int i = m_pDrawer->GetGadgetCount() - 1; i >= 0; --i) {
        CGXBDTGadget* gadget = m_pDrawer->GetGadget(i);
        // Fields and literals need a value, buttons only the current cell. An empty current cell
        // therefore shows just its buttons, and a read-only one keeps the drop button but loses
        // the spin.
        if (auto* numeric = dynamic_cast<CGXBDTNumericGadget*>(gadget)) {
            if (!value.IsEmpty())
                DrawNumericGadget(pDC, numeric, inner);
        } else if (auto* list = dynamic_cast<CGXBDTListGadget*>(gadget)) {
            if (!value.IsEmpty())
                DrawListGadget(pDC, list, inner);
        } else if (auto* literal = dynamic_cast<CGXBDTStaticGadget*>(gadget)) {
            if (!value.IsEmpty())
                DrawStaticGadget(pDC, literal, inner);
        } else if (auto* button = dynamic_cast<CGXBDTButtonGadget*>(gadget)) {
            if (current)
                DrawButtonGadget(pDC, button, inner);
        } else if (auto* spin = dynamic_cast<CGXBDTSpinGadget*>(gadget)) {
            if (showSpin)
                DrawSpinGadget(pDC, spin, inner);
        }
    }
    pDC->SetBkColor(oldBk);
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(oldMode);
    if (oldFont != nullptr)
        pDC->SelectObject(oldFont);
}

void CGXDateTimeCtrl::DrawNumericGadget(CDC* pDC, CGXBDTNumericGadget* pGadget,
                                        const CRect& rect)
{
    CString text;
    if (pGadget->IsZeroPad()) {
        CString format;
        // The doubled percent sign survives the first Format: width 2 builds "%02d", which turns 7
        // into "07".
        format.Format("%%0%dd", pGadget->GetWidth());
        text.Format(format, pGadget->GetValue());
    } else {
        text.Format("%d", pGadget->GetValue());
    }
    DrawFieldText(pDC, *pGadget, text, rect);
}

void CGXDateTimeCtrl::DrawListGadget(CDC* pDC, CGXBDTListGadget* pGadget, const CRect& rect)
{
    DrawFieldText(pDC, *pGadget, pGadget->GetItemText(pGadget->GetValue()), rect);
}

void CGXDateTimeCtrl::DrawStaticGadget(CDC* pDC, CGXBDTStaticGadget* pGadget,
                                       const CRect& rect)
{
    // Literals share the fields' helper, so separators are centred and clipped just as the numbers
    // beside them.
    DrawFieldText(pDC, *pGadget, pGadget->GetText(), rect);
}

void CGXDateTimeCtrl::DrawButtonGadget(CDC* pDC, CGXBDTButtonGadget* pGadget,
                                       const CRect& rect)
{
    DrawClipped(pDC, *pGadget, rect);
}

void CGXDateTimeCtrl::DrawSpinGadget(CDC* pDC, CGXBDTSpinGadget* pGadget, const CRect& rect)
{
    DrawClipped(pDC, *pGadget, rect);
}
