// The combo cell's drawing: the combo window laid over the active cell, and static text (or
// the combo's own item drawing) in every other cell.

#include "grid/controls/GXComboBoxWnd.h"

#include "grid/controls/GXComboBoxWndButton.h"
#include "grid/controls/GXEditorSupport.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <memory>

namespace {

// Where a field of height h sits in the cell: at the top, centred or at the bottom.
int FieldTop(const CRect& rect, int h, const CGXStyle& style)
{
    // The alignment decides only when the style carries one. With a cell from 10 to 40 and a field
    // 16 high, centring gives 10 + (30 - 16) / 2 = 17 and bottom gives 40 - 16 - 2 = 22.
    if (!style.GetIncludeVerticalAlignment())
        return rect.top;
    const DWORD vert = style.GetVerticalAlignment();
    if (vert == DT_VCENTER)
        return rect.top + (rect.Height() - h) / 2;
    if (vert == DT_BOTTOM)
        return rect.bottom - h - 2;
    return rect.top;
}

} // namespace

// The combo window can stand in only for the initialised, active cell on the screen. Printing
// takes the static path even for that cell, as a child window does not appear on the printer's
// device context.
void CGXComboBoxWnd::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                          const CGXStyle* pStandardStyle)
{
    if (IsInitAt(nRow, nCol) && m_bIsActive && !m_pGrid->IsPrinting() && GetSafeHwnd() != nullptr)
        DrawActive(pDC, rect, nRow, nCol, style, pStandardStyle);
    else
        DrawInactive(pDC, rect, nRow, nCol, style, pStandardStyle);
}

void CGXComboBoxWnd::DrawActive(CDC* pDC, const CRect& rect, ROWCOL nRow, ROWCOL nCol,
                                const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    const BOOL listOnly = IsListOnly();
    if (!listOnly) {
        // Only an editable combo has an edit part with a selection; it is kept here and put back
        // near the end because the font, size and focus steps between may change it.
        const DWORD sel = GetEditSel();
        m_nSavedSelStart = LOWORD(sel);
        m_nSavedSelEnd = HIWORD(sel);
    }
    m_pDropButton->SetRect(CRect(0, 0, 0, 0));
    Hide();

    // The font stays a member because WM_SETFONT leaves ownership with the sender: it must live as
    // long as the window uses it.
    delete m_pComboFont;
    m_pComboFont = GXCreateEditorFont(m_pGrid, style, pStandardStyle);
    const COLORREF back = m_pGrid->IsPrintingBlackWhite() ? RGB(255, 255, 255)
                                                          : style.GetInterior().GetColor();

    DrawBackground(pDC, rect, style, TRUE);
    CRect r = GetCellRect(nRow, nCol, &rect, &style);

    CFont* old = m_pComboFont != nullptr ? pDC->SelectObject(m_pComboFont) : nullptr;
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    if (old != nullptr)
        pDC->SelectObject(old);
    m_rgbBackColor = back;
    SendMessage(WM_SETFONT,
                m_pComboFont != nullptr ? reinterpret_cast<WPARAM>(m_pComboFont->GetSafeHandle())
                                        : 0,
                FALSE);

    int h = r.Height();
    // The field is shrunk to one line: text 13 high gives 15 in a cell of 20, while a cell of 12
    // keeps 12.
    if (m_bFitButtonToFont) {
        h = std::min(static_cast<int>(tm.tmHeight) + 2, h);
        const int top = FieldTop(r, h, style);
        r.top = top;
        r.bottom = top + h;
    }
    const BOOL old32 = IsOldPlatform();
    // With h 20 and a margin of 2, the field drops to 16 when no extra height is wanted; otherwise
    // h stays 20 and the rectangle grows by 2 above and below.
    if (!old32 || r.Height() < h + 2 * m_nItemMargin) {
        if (m_bNoExtraHeight)
            h -= 2 * m_nItemMargin;
        else
            r.InflateRect(0, m_nItemMargin);
    }
    // The window's height includes the list it drops: at most 8 items show at once.
    const int items = std::min(CComboBox::GetCount(), 8);
    // Twelve entries with text 13 high and a margin of 2 give 8 * (13 + 4 + 2) = 152 pixels of
    // list.
    const int listHeight = items * (tm.tmHeight + 2 * m_nItemMargin + 2);
    MoveComboWindow(CRect(r.left, r.top, r.right, r.bottom + listHeight));
    m_bIsActive = TRUE;
    // Index -1 addresses the selection field, not the list entries. The clamp keeps a negative
    // height from turning into a huge unsigned one.
    SetItemHeight(-1, static_cast<UINT>(std::max(0, old32 ? h + m_nItemMargin : h)));

    CWnd* grid = GridWnd();
    // The focus moves only when the grid has it, so a repaint does not take it from another
    // window; the flag is raised because the grid loses it here to its own editor.
    if (grid != nullptr && ::GetFocus() == grid->GetSafeHwnd()) {
        const BOOL lock = m_pGrid->m_bLockKillFocus;
        m_pGrid->m_bLockKillFocus = TRUE;
        SetFocus();
        m_pGrid->m_bLockKillFocus = lock;
    }
    if (style.GetIncludeMaxLength() && style.GetMaxLength() != 0)
        LimitText(style.GetMaxLength());

    if (!listOnly)
        SetEditSel(m_nSavedSelStart, m_nSavedSelEnd);
    ShowWindow(SW_SHOW);
    // Only the part of the cell inside the paint's clip box is painted now.
    if (nRow > m_pGrid->GetFrozenRows() && nCol > m_pGrid->GetFrozenCols()) {
        CRect clip;
        pDC->GetClipBox(&clip);
        CRect window;
        GetWindowRect(&window);
        if (grid != nullptr)
            grid->ScreenToClient(&window);
        CRect visible;
        if (visible.IntersectRect(&clip, &window)) {
            // The visible part is moved into the window's own coordinates: a part from 60 to 90 of
            // a window at 50 becomes 10 to 40. ValidateRect then drops any pending paint of the
            // whole window before that part is marked.
            visible.OffsetRect(-window.left, -window.top);
            ValidateRect(nullptr);
            InvalidateRect(&visible, TRUE);
        }
    }
    UpdateWindow();
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    AddGridRect(r);
}

void CGXComboBoxWnd::DrawInactive(CDC* pDC, const CRect& rect, ROWCOL nRow, ROWCOL nCol,
                                  const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    if (m_bFitButtonToFont)
        m_nTextHeight = MeasureTextHeight(style);
    if (m_bHasStrings || GetSafeHwnd() == nullptr) {
        CGXStatic::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
        return;
    }
    // An owner-drawn combo draws the cell's item itself.
    DrawBackground(pDC, rect, style);
    CRect item = GetCellRect(nRow, nCol, &rect, &style);
    if (m_bFitButtonToFont && m_nTextHeight > 0) {
        const int h = std::min(m_nTextHeight + 2, static_cast<int>(item.Height()));
        item.top = FieldTop(item, h, style);
        item.bottom = item.top + h;
    }
    const BOOL framed = !m_pGrid->IsPrinting() && m_bFrameOwnerDrawn &&
                        !(style.GetIncludeDraw3dFrame() && style.GetDraw3dFrame() != 0);
    if (framed) {
        pDC->Draw3dRect(&item, RGB(255, 255, 255), RGB(255, 255, 255));
        item.DeflateRect(2, 2);
    }
    const CString value = style.GetIncludeValue() ? style.GetValue() : CString();
    const int index = value.IsEmpty() ? 0 : static_cast<int>(ReadLongText(value));
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_SELECTED;
    dis.hwndItem = GetSafeHwnd();
    dis.hDC = pDC->GetSafeHdc();
    dis.rcItem = item;
    // An index outside the list still reaches DrawItem, with item data 0 instead of a lookup that
    // has no entry.
    dis.itemData = index >= 0 && index < CComboBox::GetCount() ? GetItemData(index) : 0;
    DrawItem(&dis);
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
}
