/*
 * Ties together the edited text, the stored value and the choice list of a drop-down cell. On the
 * way to the grid, GetValue and ConvertControlTextToValue pass the text through LookUpChoice; on
 * the way to the screen, GetControlText turns a stored index back into its entry. GetCellRect and
 * AddBorders keep room free for the button that OnInitChildren places. Button clicks and Alt+Down
 * make the cell active before they call ShowDropDown, while scrolling, resetting, deactivating or
 * clicking elsewhere closes the list. A non-null m_pDropDownWnd marks the list as open.
 */
#include "grid/controls/GXComboBox.h"

#include "grid/controls/GXComboBoxButton.h"
#include "grid/controls/GXEditorSupport.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGXComboBox, CGXEditControl)

const GXControlClass CGXComboBox::ctrlClassCGXComboBox = {
    "CGXComboBox", &CGXEditControl::ctrlClassCGXEditControl};

CGXComboBox::CGXComboBox(CGXGridCore* pGrid, UINT nEditID, UINT nListBoxID, uint32_t nFlags)
    : CGXEditControl(pGrid, nEditID),
      m_nComboFlags(nFlags),
      m_pDropDownButton(new CGXComboBoxButton(this)),
      m_nListBoxID(nListBoxID)
{
    AddChild(m_pDropDownButton);
    // The button shows on the current cell only: entering a cell redraws it.
    m_bRefreshOnSetCurrentCell = TRUE;
}

CRuntimeClass* CGXComboBox::GetWndRuntimeClass()
{
    return RUNTIME_CLASS(CGXComboBox);
}

BOOL CGXComboBox::UsesChoices(const CGXStyle& style) const
{
    return m_bUseChoiceList && style.GetIncludeChoicesList() &&
           !style.GetChoicesList().IsEmpty();
}

// With the entries "Red" and "Green", the text "Green" has index 1: under kDisplayEntry it becomes
// "1", or "2" with kOneBasedIndex too. With kTextFromList alone it becomes the matched entry's
// text.
BOOL CGXComboBox::LookUpChoice(CString& sText, const CGXStyle& style)
{
    if ((m_nComboFlags & (kTextFromList | kDisplayEntry)) == 0 || !UsesChoices(style))
        return FALSE;
    CString match;
    const int index = FindStringInChoiceList(match, sText, style.GetChoicesList(), FALSE);
    if ((m_nComboFlags & kDisplayEntry) != 0) {
        const int base = (m_nComboFlags & kOneBasedIndex) != 0 ? 1 : 0;
        sText = index >= 0 ? GXDecimalText(index + base) : CString();
    } else {
        sText = index >= 0 ? match : CString();
    }
    return TRUE;
}

// --- values

BOOL CGXComboBox::GetValue(CString& strResult)
{
    if (!CGXEditControl::GetValue(strResult))
        return FALSE;
    // The result can be ignored: FALSE means the text is to be stored as typed.
    LookUpChoice(strResult, *LoadStyle());
    return TRUE;
}

BOOL CGXComboBox::ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                            const CGXStyle* pOldStyle)
{
    CGXStyle* composed = nullptr;
    // composed stays null when the caller supplies a style, so the caller's own style is never the
    // one freed.
    if (pOldStyle == nullptr) {
        composed = m_pGrid->AllocStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *composed, TRUE);
        pOldStyle = composed;
    }
    LookUpChoice(str, *pOldStyle);
    m_pGrid->FreeStyle(composed);
    return TRUE;
}

BOOL CGXComboBox::GetControlText(CString& strResult, ROWCOL nRow, ROWCOL nCol,
                                 LPCTSTR pszRawValue, const CGXStyle& style)
{
    if ((m_nComboFlags & kDisplayEntry) == 0 || !UsesChoices(style))
        return CGXEditControl::GetControlText(strResult, nRow, nCol, pszRawValue, style);
    const CString value = pszRawValue != nullptr ? CString(pszRawValue) : style.GetValue();
    if (value.IsEmpty()) {
        strResult.Empty();
        return FALSE;
    }
    // The whole 32-bit number: "65536" is no entry 0.
    LONG index = ReadLongText(value);
    // One-based "2" becomes index 1, the second entry. A stored "0" becomes -1 and so shows no
    // entry, just like a number past the end of the list.
    if ((m_nComboFlags & kOneBasedIndex) != 0 && index != -1)
        --index;
    CString entry;
    if (index >= 0) {
        const std::vector<CString> entries = GXSplitChoiceList(style.GetChoicesList());
        if (static_cast<size_t>(index) < entries.size())
            entry = entries[static_cast<size_t>(index)];
    }
    return CGXEditControl::GetControlText(strResult, nRow, nCol, entry, style);
}

BOOL CGXComboBox::ValidateString(const CString& sEdit)
{
    if (sEdit.IsEmpty() || !m_bUseChoiceList || !m_bInit)
        return TRUE;
    if ((m_nComboFlags & (kTextFromList | kDisplayEntry)) == 0)
        return TRUE;
    const CGXStyle* style = LoadStyle();
    // The flags demand a list entry here, so a cell without a list refuses any text but the empty
    // one, which was accepted above.
    if (!style->GetIncludeChoicesList() || style->GetChoicesList().IsEmpty())
        return FALSE;
    CString match;
    return FindStringInChoiceList(match, sEdit, style->GetChoicesList(), FALSE) >= 0;
}

void CGXComboBox::ReplaceSel(LPCTSTR pszReplaceText)
{
    if (!m_bIsActive || GetSafeHwnd() == nullptr) {
        CGXEditControl::ReplaceSel(pszReplaceText);
        return;
    }
    if (IsReadOnly())
        return;
    // This goes past the grid editor's own ReplaceSel straight to the edit window, so the modified
    // mark and the grid's notification have to follow here.
    CEdit::ReplaceSel(pszReplaceText);
    SetModify(TRUE);
    OnModifyCell();
}

// --- layout and drawing

CRect CGXComboBox::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem,
                               const CGXStyle* pStyle)
{
    CRect rect = CGXStatic::GetCellRect(nRow, nCol, rectItem, pStyle);
    // With the button reserved for the current cell, other cells give their text the full width. A
    // right edge of 100 thus becomes 85 on the current cell and stays 100 elsewhere.
    const BOOL keepWidth = m_bReserveButtonOnlyWhenCurrent && !m_bShowButtonInAllCells &&
                           !m_pGrid->IsCurrentCell(nRow, nCol);
    if (!keepWidth)
        rect.right -= kButtonRoom;
    return rect;
}

CSize CGXComboBox::AddBorders(CSize size, const CGXStyle& style)
{
    // Adds back the room GetCellRect takes away, so that a size computed from the text still fits
    // the text once the button is there.
    return CGXStatic::AddBorders(CSize(size.cx + kButtonRoom, size.cy), style);
}

CSize CGXComboBox::CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                            const CGXStyle* pStandardStyle, BOOL bVert)
{
    const CSize base = CGXStatic::CalcSize(pDC, nRow, nCol, style, pStandardStyle, bVert);
    if (pDC == nullptr)
        return base;
    CFont* old = LoadFont(pDC, style, pStandardStyle);
    CSize needed(0, 0);
    // Only the asked direction is measured; the other stays 0 and the base size wins there. An
    // entry 60 wide needs 75 with the button, before the static cell's borders are added.
    if (bVert) {
        TEXTMETRIC tm{};
        pDC->GetTextMetrics(&tm);
        needed.cy = tm.tmHeight + tm.tmExternalLeading + 1;
    } else if (UsesChoices(style)) {
        for (const CString& entry : GXSplitChoiceList(style.GetChoicesList()))
            needed.cx = std::max(needed.cx, pDC->GetTextExtent(entry).cx);
    }
    // The caller's font goes back into the device context before returning, since the context
    // outlives this call.
    if (old != nullptr)
        pDC->SelectObject(old);
    const CSize bordered = AddBorders(needed, style);
    return CSize(std::max(base.cx, bordered.cx), std::max(base.cy, bordered.cy));
}

BOOL CGXComboBox::CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL)
{
    return FALSE;
}

void CGXComboBox::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                       const CGXStyle* pStandardStyle)
{
    // While the active cell is shown as static text, the style still holds the stored value. A
    // clone carrying the current value is drawn instead, which leaves the caller's style
    // untouched.
    if (IsInitAt(nRow, nCol) && m_bIsActive && !m_pGrid->IsPrinting() && m_bDisplayAsStatic) {
        CString value;
        GetValue(value);
        CGXStyle* shown = style.Clone();
        shown->SetValue(value);
        CGXStatic::Draw(pDC, rect, nRow, nCol, *shown, pStandardStyle);
        delete shown;
        return;
    }
    CGXEditControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
}

void CGXComboBox::OnInitChildren(ROWCOL nRow, ROWCOL nCol, const CRect& rect)
{
    if (m_pDropDownButton == nullptr)
        return;
    // The button is 15 wide and ends one short of the cell's right edge: a cell from 0 to 100 gets
    // 84 to 99. In a cell only 10 wide the maximum keeps its left edge at 1, inside the cell.
    CRect button(std::max(rect.right - 16, rect.left + 1), rect.top, rect.right - 1,
                 rect.bottom - 1);
    const CGXStyle* style = nullptr;
    if (IsInitAt(nRow, nCol))
        style = LoadStyle();
    else if (m_bShowButtonInAllCells)
        style = &m_pGrid->GetComposedStyle(nRow, nCol);
    CWnd* grid = GridWnd();
    // The first cell that has a style and a grid window sets the height; later calls reuse it and
    // need no device context.
    if (style != nullptr && m_nTextHeight == 0 && grid != nullptr &&
        grid->GetSafeHwnd() != nullptr) {
        if (CDC* dc = grid->GetDC()) {
            CFont* old = LoadFont(dc, *style);
            TEXTMETRIC tm{};
            dc->GetTextMetrics(&tm);
            m_nTextHeight = tm.tmHeight;
            if (old != nullptr)
                dc->SelectObject(old);
            grid->ReleaseDC(dc);
        }
    }
    if (m_bFitButtonToFont) {
        const int margin = m_nButtonMargin;
        const int height =
            style != nullptr
                ? std::min(m_nTextHeight + 2, static_cast<int>(rect.bottom - 2 * margin - rect.top))
                : rect.Height();
        // For a cell from 0 to 40 with text height 16 and margin 1, height is 18. Centred, the
        // button runs from 10 to 29; at the bottom, from 20 to 39; otherwise it starts at 0 and
        // ends at 19.
        if (style != nullptr && style->GetIncludeVerticalAlignment()) {
            const DWORD vert = style->GetVerticalAlignment();
            if (vert == DT_VCENTER)
                button.top += (rect.Height() - height) / 2 - margin;
            else if (vert == DT_BOTTOM)
                button.top = rect.bottom - 2 * margin - height;
        }
        button.bottom = button.top + 2 * margin + height - 1;
    }
    m_pDropDownButton->SetRect(button);
}

// --- the control's events

void CGXComboBox::Init(ROWCOL nRow, ROWCOL nCol)
{
    CGXEditControl::Init(nRow, nCol);
    if (CWnd* grid = GridWnd(); grid != nullptr && grid->GetSafeHwnd() != nullptr) {
        const CRect button = m_pDropDownButton->GetRect();
        grid->InvalidateRect(&button);
    }
}

void CGXComboBox::Reset()
{
    // The list closes before the base class resets the cell state it was opened for.
    ShowDropDown(FALSE);
    CGXEditControl::Reset();
}

void CGXComboBox::SetActive(BOOL bActive)
{
    // Posted, so the list closes after the current call has finished; the zero lParam says that
    // editing is not kept.
    if (!bActive && m_pDropDownWnd != nullptr && GetSafeHwnd() != nullptr)
        PostMessage(GXM_LISTBOX_CLOSE, 0, 0);
    CGXEditControl::SetActive(bActive);
}

BOOL CGXComboBox::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    if (m_pDropDownWnd == nullptr || GetSafeHwnd() == nullptr)
        return CGXStatic::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // The non-zero lParam closes the list but keeps the editing. The returned code activates the
    // window and discards the click, so the click that closes the list does nothing else.
    SendMessage(GXM_LISTBOX_CLOSE, 0, 1);
    return MA_ACTIVATEANDEAT;
}

BOOL CGXComboBox::OnChar(UINT nChar, UINT nRepCnt, UINT flags)
{
    // In static display "(" jumps to the entry looked up for it, such as "(none)". Without a
    // choice list match stays empty, and the key clears the text.
    if (!m_bDisplayAsStatic || nChar != '(')
        return CGXEditControl::OnChar(nChar, nRepCnt, flags);
    if (!m_bInit || GetSafeHwnd() == nullptr)
        return FALSE;
    const CGXStyle* style = LoadStyle();
    CString match;
    if (style->GetIncludeChoicesList())
        FindStringInChoiceList(match, "(", style->GetChoicesList(), FALSE);
    SetCurrentText(match);
    Refresh();
    return TRUE;
}

BOOL CGXComboBox::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT flags)
{
    if (nChar != VK_DOWN)
        return CGXStatic::OnSysKeyDown(nChar, nRepCnt, flags);
    // Editing has to be granted before the cell turns active; a refusal leaves the list closed.
    if (!m_bInit || GetSafeHwnd() == nullptr || !OnStartEditing())
        return FALSE;
    SetActive(TRUE);
    if (!m_pGrid->MakeCellVisible(m_nRow, m_nCol))
        Refresh();
    // Pending painting is done now, so the cell is up to date before the list opens over the grid.
    if (CWnd* grid = GridWnd())
        grid->UpdateWindow();
    ShowDropDown(TRUE);
    return TRUE;
}

void CGXComboBox::OnClickedButton(CGXChild* pChild)
{
    if (!m_bIsActive) {
        if (!OnStartEditing())
            return;
        SetActive(TRUE);
        Refresh();
    }
    if (CWnd* grid = GridWnd())
        grid->UpdateWindow();
    // The same button opens and closes: the list drops only if none is open.
    ShowDropDown(m_pDropDownWnd == nullptr);
    CGXEditControl::OnClickedButton(pChild);
}

void CGXComboBox::OnGridScroll(const MSG& msg)
{
    // The pop-up is a window of its own and would stay behind when its cell scrolls away.
    if (msg.message == WM_HSCROLL || msg.message == WM_VSCROLL)
        ShowDropDown(FALSE);
    CGXEditControl::OnGridScroll(msg);
}
