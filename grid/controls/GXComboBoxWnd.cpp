/*
 * Edits a grid cell with a real combo box window, created once and reused for whichever cell is
 * current. Init fills the window from the cell's style and leaves it inactive unless the grid asks
 * otherwise; a click or key then activates it if OnStartEditing agrees. Edits set m_bModified, and
 * Store writes the result of GetValue back to the grid. In index mode the stored value is an item
 * number counted from m_nIndexBase, and the conversion methods translate between that number and
 * the entry's text. List-only combos have no edit part, so their caret is kept in m_nSavedSelStart
 * and m_nSavedSelEnd.
 */
#include "grid/controls/GXComboBoxWnd.h"

#include "grid/controls/GXChoiceList.h"
#include "grid/controls/GXComboBoxWndButton.h"
#include "grid/controls/GXEditorSupport.h"
#include "grid/engine/GXAbstractGridFindReplaceImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFindText.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/IntegerText.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/win32/SysColors.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGXComboBoxWnd, CComboBox)

const GXControlClass CGXComboBoxWnd::ctrlClassCGXComboBoxWnd = {"CGXComboBoxWnd",
                                                                &CGXStatic::classCGXStatic};

namespace {

// A grid without parameters behaves as if a click on the text activates the cell.
WORD ActivationOptions(CGXGridCore* pGrid)
{
    const CGXGridParam* param = pGrid->GetParam();
    return param != nullptr ? param->m_wActivateCell : kGXActivateClickText;
}

} // namespace

CGXComboBoxWnd::CGXComboBoxWnd(CGXGridCore* pGrid)
    : CGXStatic(pGrid),
      m_pDropButton(new CGXComboBoxWndButton(this)),
      m_rgbHighlightText(static_cast<COLORREF>(::GetSysColor(COLOR_HIGHLIGHTTEXT)))
{
    // The margin is counted twice, above and below the text, when OnInitChildren fits the button
    // to the font.
    m_nItemMargin = IsOldPlatform() ? 2 : 3;
    m_wndEdit.SetCombo(this);
    AddChild(m_pDropButton);
}

CGXComboBoxWnd::~CGXComboBoxWnd()
{
    // The edit part is released while its window still exists, then the combo is destroyed, and
    // the font goes last because the windows may still be using it.
    if (m_wndEdit.GetSafeHwnd() != nullptr)
        m_wndEdit.UnsubclassWindow();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    delete m_pComboFont;
}

CRuntimeClass* CGXComboBoxWnd::GetWndRuntimeClass()
{
    return RUNTIME_CLASS(CGXComboBoxWnd);
}

CWnd* CGXComboBoxWnd::GetWndPtr() const
{
    return const_cast<CGXComboBoxWnd*>(this);
}

BOOL CGXComboBoxWnd::IsOldPlatform() const
{
    // A missing application record or a version of 0 counts as a current platform.
    const CGXAppData* app = GXGetAppData();
    return app != nullptr && app->m_nWindowsVersion != 0 && app->m_nWindowsVersion < 0x400;
}

BOOL CGXComboBoxWnd::IsListOnly() const
{
    // The two lowest style bits hold the combo type as a number, and CBS_DROPDOWNLIST has both
    // set. Testing single bits would also match the simple and the editable drop-down types.
    // Without a window the answer is FALSE.
    return GetSafeHwnd() != nullptr &&
           (static_cast<DWORD>(GetStyle()) & 3u) == static_cast<DWORD>(CBS_DROPDOWNLIST);
}

// Must run before Init can load a cell, since Init stops early without a window. The window starts
// with no size and is placed later by MoveComboWindow.
BOOL CGXComboBoxWnd::CreateComboWindow(DWORD dwStyle, UINT nID)
{
    CWnd* grid = GridWnd();
    if (grid == nullptr || grid->GetSafeHwnd() == nullptr)
        return FALSE;
    if (!CComboBox::Create(dwStyle, CRect(0, 0, 0, 0), grid, nID))
        return FALSE;
    // A list-only combo has no edit child, and m_wndEdit then stays without a window.
    if (CWnd* edit = GetWindow(GW_CHILD); edit != nullptr && edit->GetSafeHwnd() != nullptr)
        m_wndEdit.SubclassWindow(edit->GetSafeHwnd());
    // An owner-drawn combo may hold items that aren't text, so measuring, searching and replacing
    // are turned off for it.
    m_bHasStrings = (dwStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) == 0;
    return TRUE;
}

void CGXComboBoxWnd::SetActive(BOOL bActive)
{
    // Without a window the cell can't become active, whatever is asked.
    const BOOL wasActive = m_bIsActive;
    m_bIsActive = bActive && GetSafeHwnd() != nullptr;
    // The style may have changed while the cell was shown: the combo starts from a fresh one.
    if (!wasActive && m_bIsActive) {
        FreeStyle(FALSE);
        LoadStyle();
    }
}

void CGXComboBoxWnd::Init(ROWCOL nRow, ROWCOL nCol)
{
    // Zero makes OnInitChildren measure the text height again, as the new cell may use another
    // font.
    m_nTextHeight = 0;
    CGXStatic::Init(nRow, nCol);
    m_bDropPending = FALSE;
    if (GetSafeHwnd() == nullptr)
        return;
    if (IsListOnly()) {
        // An end of -1 stands for the end of the text, so the first character typed into an active
        // cell replaces all of it.
        m_nSavedSelStart = 0;
        m_nSavedSelEnd = -1;
    }
    SetActive(FALSE);
    const CGXStyle* style = LoadStyle();
    // Without the choice list, the items already in the window are left alone.
    if (m_bUseChoiceList) {
        ResetContent();
        if (style->GetIncludeChoicesList())
            for (const CString& entry : GXSplitChoiceList(style->GetChoicesList()))
                AddString(entry);
    }
    // The items must be in the list by now, because SetValue looks the value up among them.
    SetValue(style->GetIncludeValue() ? static_cast<LPCTSTR>(style->GetValue()) : "");
    if (!IsListOnly())
        SetEditSel(0, -1);
    // Remembers the loaded state, which RestoreKeptSelection brings back if the user changes a
    // read-only cell.
    KeepSelection();
    if ((ActivationOptions(m_pGrid) & kGXActivateInit) != 0 && OnStartEditing())
        SetActive(TRUE);
    // Loading a cell is no edit, so the flag is cleared after the steps above have run.
    m_bModified = FALSE;
    if (!m_bIsActive) {
        if (CWnd* grid = GridWnd(); grid != nullptr && grid->GetSafeHwnd() != nullptr) {
            const CRect button = m_pDropButton->GetRect();
            grid->InvalidateRect(&button);
        }
    }
}

// TRUE also means there was nothing to write: no cell loaded, no change made or no value to be
// had. Just a failed write to the grid gives FALSE.
BOOL CGXComboBoxWnd::Store()
{
    if (!m_bInit)
        return TRUE;
    // Reloading the cell throws away whatever the window shows; with the modified flag cleared,
    // the test below then leaves without writing.
    if (IsReadOnly()) {
        Init(m_nRow, m_nCol);
        m_bModified = FALSE;
        Refresh();
    }
    CString value;
    if (m_pStyle == nullptr || !m_bModified || !GetValue(value))
        return TRUE;
    SetActive(FALSE);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), value, CGXStyle::mergeOverride);
}

// --- values

BOOL CGXComboBoxWnd::GetCurrentText(CString& strResult)
{
    // A list-only combo with nothing selected gives an empty text but still TRUE. FALSE is kept
    // for a cell that isn't loaded or has no window.
    strResult.Empty();
    if (!m_bInit || GetSafeHwnd() == nullptr)
        return FALSE;
    // An editable combo's text is its edit part's: a text the user cleared stays cleared even
    // while an item is still selected.
    if (!IsListOnly()) {
        GetWindowText(strResult);
    } else {
        const int selected = GetCurSel();
        if (selected >= 0)
            GetLBText(selected, strResult);
    }
    return TRUE;
}

void CGXComboBoxWnd::SetCurrentText(const CString& str)
{
    // Typing and replacing both come through here. It activates the cell, checks the text and
    // reports the change; a refused text goes to OnInvalidText and the window stays as it was.
    if (!m_bInit || GetSafeHwnd() == nullptr)
        return;
    if (!m_bIsActive)
        SetActive(TRUE);
    if (!ValidateString(str)) {
        OnInvalidText(str);
        return;
    }
    if (!IsListOnly()) {
        SetWindowText(str);
    } else if (str.IsEmpty()) {
        SetCurSel(-1);
    } else if (SelectString(-1, str) == CB_ERR) {
        // No item begins with the text: nothing changed.
        return;
    }
    m_bModified = TRUE;
    OnModifyCell();
}

BOOL CGXComboBoxWnd::GetValue(CString& strResult)
{
    // In index mode the value is the item number: item 2 with a base of 1 gives "3", and no
    // selection gives an empty value. Otherwise it is the text shown.
    if (!m_bInit || GetSafeHwnd() == nullptr)
        return FALSE;
    if (!IsIndexMode())
        return GetCurrentText(strResult);
    const int selected = GetCurSel();
    strResult = selected >= 0 ? GXDecimalText(selected + m_nIndexBase) : CString();
    return TRUE;
}

void CGXComboBoxWnd::SetValue(LPCTSTR pszRawValue)
{
    // The reverse of GetValue: "3" with a base of 1 selects item 2. Nothing is marked as modified
    // here, so Init can use it to load a cell.
    if (GetSafeHwnd() == nullptr)
        return;
    const CString value = pszRawValue != nullptr ? CString(pszRawValue) : CString();
    int selected = CB_ERR;
    if (value.IsEmpty()) {
        SetCurSel(-1);
    } else if (IsIndexMode()) {
        // The whole 32-bit number: "65536" is no item 0.
        const LONG index = ReadLongText(value) - m_nIndexBase;
        // A number past the last item makes SetCurSel return an error, and an editable combo then
        // shows the raw number.
        selected = SetCurSel(index >= 0 ? static_cast<int>(index) : -1);
    } else {
        // The whole text is tried before its beginning, so "10" doesn't pick an earlier "100".
        selected = FindStringExact(-1, value);
        if (selected >= 0)
            SetCurSel(selected);
        else
            selected = SelectString(-1, value);
    }
    // No item fits, so an editable combo shows the value as it is, with all of it selected. This
    // also clears the edit part for an empty value.
    if (selected < 0 && !IsListOnly()) {
        SetWindowText(value);
        SetEditSel(0, -1);
    }
}

BOOL CGXComboBoxWnd::GetControlText(CString& strResult, ROWCOL nRow, ROWCOL nCol,
                                    LPCTSTR pszRawValue, const CGXStyle& style)
{
    // Entry text replaces the number just when all these conditions hold; every other cell shows
    // its value as a static cell does.
    if (!IsIndexMode() || !m_bShowChoiceText || !m_bUseChoiceList ||
        !style.GetIncludeChoicesList() || style.GetChoicesList().IsEmpty())
        return CGXStatic::GetControlText(strResult, nRow, nCol, pszRawValue, style);
    const CString value = pszRawValue != nullptr ? CString(pszRawValue) : style.GetValue();
    if (value.IsEmpty()) {
        // An empty value isn't read as a number, which could otherwise display an entry for a cell
        // that has none.
        strResult.Empty();
        return FALSE;
    }
    // Read whole: a 16-bit reading made "65536" show entry 0.
    LONG index = ReadLongText(value);
    if (index != -1)
        index -= m_nIndexBase;
    CString entry;
    // With a base of 1, "2" gives index 1 and shows the second entry. An index below zero or past
    // the list leaves the entry empty.
    if (index >= 0) {
        const std::vector<CString> entries = GXSplitChoiceList(style.GetChoicesList());
        if (static_cast<size_t>(index) < entries.size())
            entry = entries[static_cast<size_t>(index)];
    }
    return CGXStatic::GetControlText(strResult, nRow, nCol, entry, style);
}

BOOL CGXComboBoxWnd::SetControlText(ROWCOL nRow, ROWCOL nCol, const CString& str, UINT nFlags,
                                    const CGXStyle* pOldStyle)
{
    // A list-only combo has no empty item to choose: the selection stays.
    if (IsListOnly() && str.IsEmpty())
        return TRUE;
    return CGXStatic::SetControlText(nRow, nCol, str, nFlags, pOldStyle);
}

BOOL CGXComboBoxWnd::ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                               const CGXStyle* pOldStyle)
{
    // Turns displayed text into the value to store. Without a choice list, or with neither index
    // mode nor entry text in use, the text is stored unchanged.
    if (!m_bUseChoiceList || (!IsIndexMode() && !m_bShowChoiceText))
        return TRUE;
    // A style is composed here when the caller brings none; the caller's own style is never freed.
    CGXStyle* composed = nullptr;
    if (pOldStyle == nullptr) {
        composed = m_pGrid->AllocStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *composed, TRUE);
        pOldStyle = composed;
    }
    CString match;
    const int index = pOldStyle->GetIncludeChoicesList()
                          ? FindStringInChoiceList(match, str, pOldStyle->GetChoicesList(), FALSE)
                          : -1;
    // A match at index 2 is stored as "3" with a base of 1; a negative base counts as 0. In the
    // other mode the list's entry replaces what was typed. Text that matches nothing becomes an
    // empty value.
    if (m_bShowChoiceText)
        str = index >= 0 ? GXDecimalText(index + std::max(0, m_nIndexBase)) : CString();
    else
        str = index >= 0 ? match : CString();
    m_pGrid->FreeStyle(composed);
    return TRUE;
}

BOOL CGXComboBoxWnd::ValidateString(const CString& sEdit)
{
    // Text is checked where it must be turned back into an item number, as a text outside the list
    // has none. Empty text passes, since it clears the cell.
    if (sEdit.IsEmpty() || !m_bUseChoiceList || !IsIndexMode() || !m_bShowChoiceText)
        return TRUE;
    if (!m_bInit)
        return TRUE;
    const CGXStyle* style = LoadStyle();
    // Without any choices no text can be turned into a number, so all of it is refused.
    if (!style->GetIncludeChoicesList() || style->GetChoicesList().IsEmpty())
        return FALSE;
    CString match;
    return FindStringInChoiceList(match, sEdit, style->GetChoicesList(), FALSE) >= 0;
}

// --- layout

CRect CGXComboBoxWnd::GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem,
                                  const CGXStyle* pStyle)
{
    // The active cell gives the window its full rectangle. Otherwise the text is inset to leave
    // room for the button: a cell from 0 to 100 has its text from 2 to 85.
    CRect rect = CGXControl::GetCellRect(nRow, nCol, rectItem, pStyle);
    if (IsInitAt(nRow, nCol) && m_bIsActive)
        return rect;
    rect.left += 2;
    // The current cell gets room for its button in any case. Other cells do without it if the
    // button is hidden there and isn't shown in all cells.
    const BOOL noButton = !m_pGrid->IsCurrentCell(nRow, nCol) && m_bHideButtonWhenInactive &&
                          !m_bShowButtonInAllCells;
    if (!noButton)
        rect.right -= 15;
    return rect;
}

CSize CGXComboBoxWnd::AddBorders(CSize size, const CGXStyle& style)
{
    // Covers the 2 and 15 pixels that GetCellRect takes away, with 2 to spare, so text measured
    // this way fits beside the button.
    return CGXStatic::AddBorders(CSize(size.cx + 19, size.cy), style);
}

CSize CGXComboBoxWnd::CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                               const CGXStyle* pStandardStyle, BOOL bVert)
{
    if (!m_bHasStrings)
        return CSize(0, 0);
    // The static cell's size is the lower limit, and it is the whole answer when there is no
    // device context to measure with.
    const CSize base = CGXStatic::CalcSize(pDC, nRow, nCol, style, pStandardStyle, bVert);
    if (pDC == nullptr)
        return base;
    CFont* old = LoadFont(pDC, style, pStandardStyle);
    CSize needed(0, 0);
    if (bVert) {
        TEXTMETRIC tm{};
        pDC->GetTextMetrics(&tm);
        // A font 16 pixels high without external leading needs 18 pixels here, before borders.
        needed.cy = tm.tmHeight + tm.tmExternalLeading + 2;
        if (m_bNoExtraHeight)
            needed.cy += 2 * m_nItemMargin;
    } else if (m_bUseChoiceList && style.GetIncludeChoicesList()) {
        // The widest entry counts and not just the current one, so the column fits whatever is
        // chosen later.
        for (const CString& entry : GXSplitChoiceList(style.GetChoicesList()))
            needed.cx = std::max(needed.cx, pDC->GetTextExtent(entry).cx);
    }
    // The caller's font goes back into the device context before it is used again.
    if (old != nullptr)
        pDC->SelectObject(old);
    const CSize bordered = AddBorders(needed, style);
    return CSize(std::max(base.cx, bordered.cx), std::max(base.cy, bordered.cy));
}

BOOL CGXComboBoxWnd::CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL)
{
    // Text in a combo cell never spreads over its neighbours, whatever the cell holds.
    return FALSE;
}

int CGXComboBoxWnd::MeasureTextHeight(const CGXStyle& style)
{
    // Zero means the text couldn't be measured. OnInitChildren treats zero as not measured yet and
    // tries again next time.
    CWnd* grid = GridWnd();
    if (grid == nullptr || grid->GetSafeHwnd() == nullptr)
        return 0;
    CDC* dc = grid->GetDC();
    if (dc == nullptr)
        return 0;
    CFont* old = LoadFont(dc, style);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    // The old font must be back in the device context before it is released, as the selected one
    // belongs to the control.
    if (old != nullptr)
        dc->SelectObject(old);
    grid->ReleaseDC(dc);
    return tm.tmHeight;
}

void CGXComboBoxWnd::OnInitChildren(ROWCOL nRow, ROWCOL nCol, const CRect& rect)
{
    // A button 15 pixels wide at the right edge: a cell from 0 to 100 gets it from 84 to 99, the
    // width GetCellRect keeps free. In a very narrow cell it starts one pixel inside the left
    // edge.
    CRect button(std::max(rect.right - 16, rect.left + 1), rect.top, rect.right - 1,
                 rect.bottom - 1);
    // Stays null for a cell that is neither loaded nor due to show a button; neither the font nor
    // the alignment then plays a part.
    const CGXStyle* style = nullptr;
    if (IsInitAt(nRow, nCol))
        style = LoadStyle();
    else if (m_bShowButtonInAllCells)
        style = &m_pGrid->GetComposedStyle(nRow, nCol);
    if (style != nullptr && m_nTextHeight == 0)
        m_nTextHeight = MeasureTextHeight(*style);
    if (m_bFitButtonToFont) {
        const int margin = m_nItemMargin;
        // A cell 40 high with text of 16 and a margin of 3 gives 18, the smaller of 18 and 34.
        // Centred, the button runs from 8 to 31; at the bottom, from 16 to 39. The limit keeps
        // tall text from pushing the button out of the cell.
        const int height =
            style != nullptr
                ? std::min(m_nTextHeight + 2, static_cast<int>(rect.bottom - 2 * margin - rect.top))
                : rect.Height();
        if (style != nullptr && style->GetIncludeVerticalAlignment()) {
            const DWORD vert = style->GetVerticalAlignment();
            if (vert == DT_VCENTER)
                button.top += (rect.Height() - height) / 2 - margin;
            else if (vert == DT_BOTTOM)
                button.top = rect.bottom - 2 * margin - height;
        }
        button.bottom = button.top + 2 * margin + height - 1;
    }
    m_pDropButton->SetRect(button);
}

void CGXComboBoxWnd::MoveComboWindow(const CRect& rect)
{
    // FALSE holds back the repaint that MoveWindow would otherwise ask for.
    if (GetSafeHwnd() != nullptr)
        MoveWindow(&rect, FALSE);
}

void CGXComboBoxWnd::Hide()
{
    if (GetSafeHwnd() == nullptr || !IsWindowVisible())
        return;
    CGXFocusChangeGuard guard(m_pGrid);
    // Read before hiding, which would take the focus away. It may be in the combo or in its edit
    // part, and in both cases the grid gets it afterwards.
    const HWND focus = ::GetFocus();
    const bool hadFocus = focus != nullptr && (focus == GetSafeHwnd() ||
                                               focus == m_wndEdit.GetSafeHwnd());
    // The list is a window of its own and is closed before the combo disappears.
    if (GetDroppedState())
        ShowDropDown(FALSE);
    HideCaret();
    ShowWindow(SW_HIDE);
    if (hadFocus)
        if (CWnd* grid = GridWnd())
            grid->SetFocus();
}

// --- read-only cells

void CGXComboBoxWnd::KeepSelection()
{
    if (GetSafeHwnd() == nullptr)
        return;
    // Both the item and the text are kept, since an editable combo may show text that belongs to
    // no item.
    m_nSavedSelection = GetCurSel();
    GetWindowText(m_sSavedText);
}

void CGXComboBoxWnd::RestoreKeptSelection()
{
    // In an editable combo the text is set after the selection, because selecting an item
    // overwrites the edit part.
    if (IsListOnly()) {
        SetCurSel(m_nSavedSelection);
    } else {
        SetCurSel(m_nSavedSelection);
        SetWindowText(m_sSavedText);
        SetEditSel(0, -1);
    }
}

BOOL CGXComboBoxWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Handles just this combo's own notifications, known by the window handle in lParam, and those
    // only once a cell is loaded.
    if (GetSafeHwnd() == nullptr || reinterpret_cast<HWND>(lParam) != GetSafeHwnd() || !m_bInit)
        return CComboBox::OnCommand(wParam, lParam);
    switch (HIWORD(wParam)) {
    case CBN_SELCHANGE:
    case CBN_EDITCHANGE:
        // A change reported while the cell is inactive isn't counted as an edit.
        if (!m_bIsActive)
            return TRUE;
        // The platform reports a change after it has happened, so in a read-only cell it is undone
        // instead of prevented.
        if (IsReadOnly()) {
            RestoreKeptSelection();
        } else {
            m_bModified = TRUE;
            OnModifyCell();
        }
        return TRUE;
    case CBN_SETFOCUS:
        OpenPendingDropDown();
        return TRUE;
    case CBN_DROPDOWN:
        // The flag covers the time from dropping the list to CBN_CLOSEUP. The state is kept again
        // here so that closing a read-only cell's list restores what was shown before.
        m_pGrid->m_bDropDownPending = TRUE;
        KeepSelection();
        return TRUE;
    case CBN_CLOSEUP:
        m_pGrid->m_bDropDownPending = FALSE;
        if (IsReadOnly())
            RestoreKeptSelection();
        else if (m_bModified)
            OnModifyCell();
        return TRUE;
    default:
        return CComboBox::OnCommand(wParam, lParam);
    }
}

// --- mouse

BOOL CGXComboBoxWnd::ActivateForEditing()
{
    // All mouse handlers go through here. TRUE means the cell is active, whether it was before or
    // has just become so; OnStartEditing may refuse.
    if (m_bIsActive)
        return TRUE;
    if (!m_bInit || GetSafeHwnd() == nullptr || !OnStartEditing())
        return FALSE;
    SetActive(TRUE);
    Refresh();
    return TRUE;
}

void CGXComboBoxWnd::RequestDropDown()
{
    // On the old platform the request is just noted, and OpenPendingDropDown carries it out when
    // the combo receives the focus.
    if (IsOldPlatform()) {
        m_bDropPending = TRUE;
        return;
    }
    // Posted: the combo opens once the paint has laid it over the cell.
    if (GetSafeHwnd() != nullptr)
        PostMessage(CB_SHOWDROPDOWN, TRUE, 0);
}

void CGXComboBoxWnd::OnClickedButton(CGXChild* pChild)
{
    // Read before ActivateForEditing, which would make it TRUE in any case where the code goes on.
    const BOOL wasActive = m_bIsActive;
    if (!ActivateForEditing())
        return;
    // An active list-only combo opens its list on the click itself.
    if (!(wasActive && IsListOnly() && m_bDropOnButtonClick) && !GetDroppedState() &&
        m_bDropOnButtonClick) {
        if (CWnd* grid = GridWnd())
            grid->UpdateWindow();
        RequestDropDown();
    }
    CGXStatic::OnClickedButton(pChild);
}

BOOL CGXComboBoxWnd::LButtonUp(UINT nFlags, CPoint point, UINT nHitState)
{
    // Without kGXActivateAnyClick the release stays with the static cell. Otherwise it activates
    // the cell, and a list-only combo also drops its list, having no text to place a caret in.
    if ((nHitState & 0x02) != 0 || (ActivationOptions(m_pGrid) & kGXActivateAnyClick) == 0)
        return CGXStatic::LButtonUp(nFlags, point, nHitState);
    if (!ActivateForEditing())
        return FALSE;
    if (IsListOnly() && !GetDroppedState() && m_bDropOnButtonClick)
        RequestDropDown();
    CGXStatic::LButtonUp(nFlags, point, nHitState);
    return TRUE;
}

BOOL CGXComboBoxWnd::LButtonDblClk(UINT nFlags, CPoint point)
{
    // An active cell leaves the double click to the base class; an inactive one is activated by it
    // if the grid's options say so.
    if (m_bIsActive || (ActivationOptions(m_pGrid) & kGXActivateDblClk) == 0)
        return CGXStatic::LButtonDblClk(nFlags, point);
    if (!ActivateForEditing())
        return FALSE;
    if (IsListOnly() && !GetDroppedState() && m_bDropOnButtonClick)
        RequestDropDown();
    return TRUE;
}

void CGXComboBoxWnd::OpenPendingDropDown()
{
    // The request is cleared even if there is no window, so one click opens the list at most once.
    if (m_bDropPending && GetSafeHwnd() != nullptr)
        ShowDropDown(TRUE);
    m_bDropPending = FALSE;
}

// --- keys

BOOL CGXComboBoxWnd::FilterKey(UINT nChar, UINT nRepCnt, UINT flags)
{
    // TRUE means the key is used up; FALSE hands it to the combo window. Typing or moving also
    // brings a cell that was scrolled away back into view.
    if (m_bInit)
        m_pGrid->MakeCellVisible(m_nRow, m_nCol);
    const auto toGrid = [&]() {
        return m_pGrid->ProcessKeyMessage(this, WM_KEYDOWN, nChar, nRepCnt, flags);
    };
    // These keys belong to the grid even while the list is open.
    if (KeyDown(VK_CONTROL) || nChar == VK_TAB || nChar == VK_ESCAPE ||
        (nChar >= VK_F1 && nChar <= VK_F24))
        return toGrid();
    // With the list open the arrow and page keys move through its items, so the grid must not take
    // them.
    const BOOL stays = m_bArrowKeysStayInCombo || GetDroppedState();
    switch (nChar) {
    case VK_RETURN:
        // The first Enter just closes the list; the next one reaches the grid.
        if (GetDroppedState()) {
            ShowDropDown(FALSE);
            return TRUE;
        }
        return toGrid();
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        return stays ? FALSE : toGrid();
    case VK_LEFT:
    case VK_RIGHT: {
        if (stays)
            return FALSE;
        if (IsListOnly())
            return toGrid();
        // An editable combo leaves the grid the key only where the caret can go no further.
        const DWORD sel = GetEditSel();
        const int start = LOWORD(sel);
        const int end = HIWORD(sel);
        const int length = GetWindowTextLength();
        // With five characters, Right goes to the grid just when the caret is at 5 with nothing
        // selected. If 0 to 5 is selected, the combo keeps the key and drops the selection first.
        if (nChar == VK_LEFT ? (start == 0 && end == 0) : (start == length && end == length))
            return toGrid();
        return FALSE;
    }
    default:
        return FALSE;
    }
}

BOOL CGXComboBoxWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT flags)
{
    if (GetSafeHwnd() == nullptr || !m_bInit)
        return FALSE;
    // Home and End start editing with the caret at that end of the text; other keys, and both of
    // these with Ctrl, go to the static cell.
    if (KeyDown(VK_CONTROL) || (nChar != VK_END && nChar != VK_HOME))
        return CGXStatic::OnKeyDown(nChar, nRepCnt, flags);
    if (!OnStartEditing())
        return FALSE;
    SetActive(TRUE);
    LoadStyle();
    const int at = nChar == VK_END ? GetWindowTextLength() : 0;
    // A list-only combo has no caret of its own, so the position is kept for OnCharString.
    if (IsListOnly()) {
        m_nSavedSelStart = at;
        m_nSavedSelEnd = at;
    } else {
        SetEditSel(at, at);
    }
    if (!m_pGrid->MakeCellVisible(m_nRow, m_nCol))
        Refresh();
    return TRUE;
}

BOOL CGXComboBoxWnd::OnChar(UINT nChar, UINT nRepCnt, UINT flags)
{
    // Control characters and 127 are no text and go to the base class.
    if (nChar < 32 || nChar == 127)
        return CGXStatic::OnChar(nChar, nRepCnt, flags);
    CString text;
    if (GetMultiByteChar(nChar, text, &m_bLeadByte, m_nLeadByte) && text.IsEmpty())
        return TRUE;    // the rest of the character is still to come
    return OnCharString(text, nRepCnt, flags);
}

BOOL CGXComboBoxWnd::OnCharString(const CString& sChar, UINT, UINT)
{
    // In an active cell the character replaces the selection; in an inactive one it starts editing
    // and replaces the whole value.
    if (!m_bInit || GetSafeHwnd() == nullptr || sChar.IsEmpty() || IsReadOnly())
        return FALSE;
    if (m_bIsActive) {
        CString current;
        GetCurrentText(current);
        int start = m_nSavedSelStart;
        int end = m_nSavedSelEnd;
        if (!IsListOnly()) {
            const DWORD sel = GetEditSel();
            start = LOWORD(sel);
            end = HIWORD(sel);
        }
        const int length = current.GetLength();
        // The positions may not fit the present text, so they are limited to it. The saved range 0
        // to -1 on "Red" becomes 0 to 3, and the character replaces the whole word.
        start = std::clamp(start, 0, length);
        end = end < 0 ? length : std::clamp(end, start, length);
        SetCurrentText(current.Left(start) + sChar + current.Mid(end));
        // Counted in bytes, so the caret lands behind a character made of several bytes.
        const int caret = start + sChar.GetLength();
        if (IsListOnly()) {
            m_nSavedSelStart = caret;
            m_nSavedSelEnd = caret;
        } else {
            SetEditSel(caret, caret);
        }
        return TRUE;
    }
    if (!OnStartEditing())
        return FALSE;
    SetActive(TRUE);
    if (IsListOnly()) {
        // Typing steps through the items beginning with the character.
        CString current;
        GetCurrentText(current);
        // The search begins after the current item and wraps round. With Bar, Blue and Red listed
        // and Bar shown, typing B selects Blue.
        const int from = current.IsEmpty() ? -1 : FindString(-1, current);
        int found = FindString(from, sChar);
        if (found == from)
            found = FindString(-1, sChar);
        if (found >= 0)
            SetCurSel(found);
    } else {
        // The old text goes entirely, and the caret stands behind the new character for further
        // typing.
        SetWindowText(sChar);
        SetEditSel(sChar.GetLength(), sChar.GetLength());
    }
    m_bModified = TRUE;
    OnModifyCell();
    Refresh();
    return TRUE;
}

BOOL CGXComboBoxWnd::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT flags)
{
    // Alt+Down activates the cell, brings it into view and has the grid painted before the list
    // drops, so the combo is in place by then.
    if (nChar != VK_DOWN)
        return CGXStatic::OnSysKeyDown(nChar, nRepCnt, flags);
    if (!m_bInit || GetSafeHwnd() == nullptr || !OnStartEditing())
        return FALSE;
    SetActive(TRUE);
    if (!m_pGrid->MakeCellVisible(m_nRow, m_nCol))
        Refresh();
    if (CWnd* grid = GridWnd())
        grid->UpdateWindow();
    ShowDropDown(TRUE);
    return TRUE;
}

// --- text operations

BOOL CGXComboBoxWnd::GetSelectedText(CString& strResult)
{
    if (!m_bHasStrings || !m_bInit)
        return FALSE;
    // An inactive cell has no selection, so its whole displayed text is returned.
    if (!m_bIsActive) {
        CString text;
        GetControlText(text, m_nRow, m_nCol, nullptr, *LoadStyle());
        strResult = text;
        return TRUE;
    }
    // The number is what this cell shows, so it is also what is copied, without regard to any
    // selection.
    if (IsIndexMode() && !m_bShowChoiceText)
        return GetValue(strResult);
    CString current;
    GetCurrentText(current);
    int start = 0;
    int end = current.GetLength();
    if (!IsListOnly()) {
        const DWORD sel = GetEditSel();
        // An empty selection means the whole text: in "Green" a caret at 2 gives "Green", while a
        // selection from 1 to 3 gives "re".
        if (LOWORD(sel) != HIWORD(sel)) {
            start = LOWORD(sel);
            end = std::min(static_cast<int>(HIWORD(sel)), current.GetLength());
        }
    }
    strResult = current.Mid(start, std::max(0, end - start));
    return TRUE;
}

BOOL CGXComboBoxWnd::FindText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos,
                              BOOL bSetCell)
{
    // An empty search text matches, as in the static cells.
    if (!m_bHasStrings || GetSafeHwnd() == nullptr)
        return FALSE;
    const CString& sFind = find.strFindUpper;
    int length = 0;
    // The active cell is searched in its live text, which may not be stored yet; any other cell in
    // the text it displays.
    if (m_bIsActive && IsInitAt(nRow, nCol)) {
        CString current;
        GetCurrentText(current);
        int from = 0;
        if (!IsListOnly())
            from = LOWORD(GetEditSel());
        // Searching on moves one whole UTF-8 character past the start of the last match, so the
        // same match isn't found again and no character is split. At the end of a five-byte text
        // the position becomes 6, and the test below gives up.
        if (!bCurrentPos && from < current.GetLength())
            from += Utf8SequenceLength(static_cast<BYTE>(current[from]));
        else if (!bCurrentPos)
            ++from;
        if (from > current.GetLength())
            return FALSE;
        const int at = GXFindTextIn(current, sFind, find.bCase, from, length);
        if (at < 0)
            return FALSE;
        if (bSetCell) {
            m_pGrid->MakeCellVisible(nRow, nCol);
            if (!IsListOnly())
                SetEditSel(at, at + length);
        }
        return TRUE;
    }
    CGXStyle* composed = m_pGrid->AllocStyle();
    m_pGrid->ComposeCellStyle(nRow, nCol, *composed);
    CString text;
    GetControlText(text, nRow, nCol, nullptr, *composed);
    // The style can go back already, as the text has been copied out of it.
    m_pGrid->FreeStyle(composed);
    const int at = GXFindTextIn(text, sFind, find.bCase, 0, length);
    if (at < 0)
        return FALSE;
    if (bSetCell) {
        m_pGrid->MakeCellVisible(nRow, nCol);
        // The cell may refuse to become current or be served by another control. The match is
        // selected just when this combo now holds it and editing may start.
        if (m_pGrid->SetCurrentCell(nRow, nCol, kGXUpdateScroll | kGXCCKeepFocus) &&
            m_pGrid->GetCurrentCellControl() == this && OnStartEditing()) {
            SetActive(TRUE);
            if (!IsListOnly())
                SetEditSel(at, at + length);
            m_pGrid->RedrawCellRange(nRow, nCol, nRow, nCol);
        }
    }
    return TRUE;
}

void CGXComboBoxWnd::ReplaceSel(LPCTSTR pszReplaceText)
{
    if (!m_bIsActive || GetSafeHwnd() == nullptr) {
        CGXStatic::ReplaceSel(pszReplaceText);
        return;
    }
    if (!m_bHasStrings || IsReadOnly())
        return;
    const CString text = pszReplaceText != nullptr ? CString(pszReplaceText) : CString();
    // With no edit part there is no selection to replace, so the text is taken as a whole and has
    // to match an item.
    if (IsListOnly()) {
        SetCurrentText(text);
        return;
    }
    CString current;
    GetWindowText(current);
    const DWORD sel = GetEditSel();
    // Limits the range to the text, so the pieces before and after it can't overlap.
    const int start = std::min(static_cast<int>(LOWORD(sel)), current.GetLength());
    const int end = std::clamp(static_cast<int>(HIWORD(sel)), start, current.GetLength());
    // Going through SetCurrentText has the text checked and the change reported; afterwards the
    // inserted part is selected.
    SetCurrentText(current.Left(start) + text + current.Mid(end));
    SetEditSel(start, start + text.GetLength());
}

BOOL CGXComboBoxWnd::ReplaceText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol)
{
    // An empty search text would match without moving on, and the loop below would never end.
    if (!m_bHasStrings || find.strFindUpper.IsEmpty() || GetSafeHwnd() == nullptr)
        return FALSE;
    const bool active = m_bIsActive && IsInitAt(nRow, nCol);
    CString text;
    int from = 0;
    if (active) {
        if (IsReadOnly())
            return FALSE;
        GetCurrentText(text);
        // In an active cell replacing starts at the selection; the text before it is kept as it
        // is.
        if (!IsListOnly())
            from = LOWORD(GetEditSel());
    } else {
        CGXStyle* composed = m_pGrid->AllocStyle();
        m_pGrid->ComposeCellStyle(nRow, nCol, *composed);
        GetControlText(text, nRow, nCol, nullptr, *composed);
        m_pGrid->FreeStyle(composed);
    }
    CString result = text.Left(std::min(from, text.GetLength()));
    int pos = static_cast<int>(result.GetLength());
    bool replaced = false;
    int length = 0;
    // The search runs on in the original text behind each match, so inserted text isn't searched
    // again. Replacing "a" with "aa" in "banana" ends with "baanaanaa".
    for (int at = GXFindTextIn(text, find.strFindUpper, find.bCase, pos, length); at >= 0;
         at = GXFindTextIn(text, find.strFindUpper, find.bCase, pos, length)) {
        result += text.Mid(pos, at - pos);
        result += find.strReplace;
        pos = at + length;
        replaced = true;
    }
    if (!replaced)
        return FALSE;
    result += text.Mid(pos);
    // Editing ends first, because the result is written to the cell and not to the combo window.
    if (active)
        SetActive(FALSE);
    return m_pGrid->SetCellTextViaControl(nRow, nCol, result, 1, nullptr);
}

// --- window messages

LRESULT CGXComboBoxWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        // A key that FilterKey has used up must not reach the combo, which would act on it a
        // second time.
        if (FilterKey(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))
            return 0;
        return CComboBox::WindowProc(message, wParam, lParam);
    case WM_KILLFOCUS: {
        // The combo handles the loss of focus itself before the grid hears of it; its result is
        // returned in either case.
        const LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
        // May be null. That is tested on its own below, because a list-only combo's edit part has
        // a null handle too and would compare equal.
        const auto next = reinterpret_cast<HWND>(wParam);
        // The edit part taking the focus from its combo is no focus leaving the cell.
        if (next == nullptr || next != m_wndEdit.GetSafeHwnd())
            SendKillFocus(CWnd::FromHandle(next));
        return result;
    }
    case WM_ERASEBKGND:
        return GXEraseEditorBackground(m_pGrid, this, CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                       m_pStyle);
    default:
        return CComboBox::WindowProc(message, wParam, lParam);
    }
}
