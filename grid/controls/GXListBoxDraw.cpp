// The list cell's drawing: the list window laid over the active cell, and the entries drawn
// into every other cell.

#include "grid/controls/GXListBox.h"

#include "grid/controls/GXChoiceList.h"
#include "grid/controls/GXEditorSupport.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <memory>

void CGXListBox::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                      const CGXStyle* pStandardStyle)
{
    if (IsInitAt(nRow, nCol) && m_bIsActive && !m_pGrid->IsPrinting() &&
        GetSafeHwnd() != nullptr)
        DrawActive(pDC, rect, nRow, nCol, style, pStandardStyle);
    else
        DrawInactive(pDC, rect, nRow, nCol, style, pStandardStyle);
}

void CGXListBox::DrawActive(CDC* pDC, const CRect& rect, ROWCOL nRow, ROWCOL nCol,
                            const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    // A choice made in the list, or set as the current text, outlives a repaint, which fills
    // the list afresh from the stored value. Modified is cleared at every Init, so a modified
    // list holds this cell's entries.
    const BOOL keepChoice = m_bModified;
    const int keptIndex = keepChoice ? GetCurSel() : LB_ERR;
    CString chosen;
    if (keptIndex >= 0)
        GetText(keptIndex, chosen);
    Hide();
    // Deliberate: no Modified here. Marking every shown list modified stored its selection on
    // leaving: a value the list does not hold was emptied, a prefix or another case replaced
    // by an entry, by merely passing through the cell.

    delete m_pFont;
    m_pFont = GXCreateEditorFont(m_pGrid, style, pStandardStyle);
    const COLORREF back = m_pGrid->IsPrintingBlackWhite() ? RGB(255, 255, 255)
                                                          : style.GetInterior().GetColor();

    DrawBackground(pDC, rect, style, TRUE);
    const CRect r = GetCellRect(nRow, nCol, &rect, &style);
    MoveWindow(&r, FALSE);
    m_rgbBackColor = back;
    SendMessage(WM_SETFONT,
                m_pFont != nullptr ? reinterpret_cast<WPARAM>(m_pFont->GetSafeHandle()) : 0,
                FALSE);
    SetActive(TRUE);
    FillList();
    if (keepChoice)
        SetCurSel(keptIndex >= 0 ? FindStringExact(-1, chosen) : -1);
    MoveWindow(&r, FALSE);
    ShowWindow(SW_SHOW);

    // Only the part of the cell inside the paint's clip box is painted now.
    if (nRow > m_pGrid->GetFrozenRows() && nCol > m_pGrid->GetFrozenCols()) {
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
    CWnd* grid = GridWnd();
    if (grid != nullptr && ::GetFocus() == grid->GetSafeHwnd()) {
        const BOOL old = m_pGrid->m_bLockKillFocus;
        m_pGrid->m_bLockKillFocus = TRUE;
        SetFocus();
        m_pGrid->m_bLockKillFocus = old;
    }
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    AddGridRect(r);
}

void CGXListBox::DrawInactive(CDC* pDC, const CRect& rect, ROWCOL nRow, ROWCOL nCol,
                              const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    if (rect.Width() <= 1 || rect.Height() <= 1)
        return;
    CFont* old = LoadFont(pDC, style, pStandardStyle);
    if (m_pGrid->IsPrintingBlackWhite()) {
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->SetBkColor(RGB(255, 255, 255));
    } else {
        pDC->SetTextColor(style.GetTextColorValue());
        pDC->SetBkColor(style.GetInterior().GetColor());
    }
    DrawBackground(pDC, rect, style);
    pDC->SetBkMode(TRANSPARENT);

    CRect text = GetCellRect(nRow, nCol, &rect, &style);
    text.left += 2;
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const int lineHeight = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));

    if (style.GetIncludeChoicesList()) {
        const std::vector<CString> entries = GXSplitChoiceList(style.GetChoicesList());
        const CString value = style.GetValue();
        // The marked entry must show: skip as many entries at the top as there are lines,
        // up to and including the marked one, that would end below the cell.
        int marked = -1;
        int skipped = 0;
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            if (text.top + (i + 1) * lineHeight > text.bottom)
                ++skipped;
            if (entries[i] == value) {
                marked = i;
                break;
            }
        }
        if (marked < 0)
            skipped = 0;

        const UINT format = style.GetHorizontalAlignment() | style.GetVerticalAlignment() |
                            DT_SINGLELINE | DT_NOPREFIX;
        int top = text.top;
        for (int i = skipped; i < static_cast<int>(entries.size()); ++i) {
            CRect line(text.left, top, text.right, top + lineHeight);
            line.bottom = std::min(line.bottom, text.bottom);
            if (line.bottom > line.top) {
                pDC->DrawText(entries[i], &line, format);
                if (i == marked)
                    pDC->InvertRect(&line);
            }
            top += lineHeight;
            if (top > text.bottom)
                break;
        }
    }
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    if (old != nullptr)
        pDC->SelectObject(old);
}
