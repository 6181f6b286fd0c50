/*
 * Runs a combo box cell whose drop-down is a list of check boxes and whose value is a bit mask
 * written as a decimal number. The first entry of the choices list is the text shown in the cell;
 * the others become the rows, row i standing for bit i. FillListBox turns the value into checks
 * when the list is filled. The list's messages arrive in WindowProc, and closing leads to
 * OnCheckListClose, which has OnListBoxSelection store the checks before the window is destroyed.
 * The edit field takes no typing, and the focus is passed on to the grid.
 */
#include "grid/controls/GXCheckListComboBox.h"

#include "grid/controls/GXCheckListComboLBox.h"
#include "grid/controls/GXGridCombo.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <cstdio>
#include <memory>

IMPLEMENT_DYNAMIC(CGXCheckListComboBox, CGXComboBox)

const GXControlClass CGXCheckListComboBox::ctrlClassCGXCheckListComboBox = {
    "CGXCheckListComboBox", &CGXComboBox::ctrlClassCGXComboBox};

CGXCheckListComboBox::CGXCheckListComboBox(CGXGridCore* pGrid, UINT nEditID, UINT nListBoxID)
    : CGXComboBox(pGrid, nEditID, nListBoxID, kPlain)
{
}

CRuntimeClass* CGXCheckListComboBox::GetWndRuntimeClass()
{
    return RUNTIME_CLASS(CGXCheckListComboBox);
}

// Requests to change the state are ignored; OnCheckListClose clears m_bIsActive directly.
void CGXCheckListComboBox::SetActive(BOOL /*bActive*/) {}

void CGXCheckListComboBox::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol,
                                const CGXStyle& style, const CGXStyle* pStandardStyle)
{
    // For the active cell on the screen the control is hidden and the cell painted in its place,
    // with a frame inside the cell's borders to mark it. Printed output gets no frame.
    if (IsInitAt(nRow, nCol) && m_bIsActive && !m_pGrid->IsPrinting()) {
        Hide();
        CGXComboBox::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
        CRect frame;
        m_pGrid->SubtractBorders(frame, rect, style);
        DrawCellFrame(pDC, frame);
        return;
    }
    CGXComboBox::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
}

// The text does not depend on the value: with the entries "Days", "Mon" and "Tue" the cell reads
// "Days" whatever is checked. Without a choices list it is empty.
BOOL CGXCheckListComboBox::GetControlText(CString& strResult, ROWCOL, ROWCOL, LPCTSTR,
                                          const CGXStyle& style)
{
    strResult.Empty();
    if (style.GetIncludeChoicesList()) {
        const std::vector<CString> lines = GXSplitChoiceList(style.GetChoicesList());
        if (!lines.empty())
            strResult = lines.front();
    }
    return TRUE;
}

BOOL CGXCheckListComboBox::LButtonUp(UINT nFlags, CPoint point, UINT nHitState)
{
    // Calls CGXControl directly, leaving out the combo box's own handling of the release.
    return CGXControl::LButtonUp(nFlags, point, nHitState);
}

// Only system keys, such as Alt+Down, reach the combo box; other keys are reported as not handled.
BOOL CGXCheckListComboBox::KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags)
{
    if (nMessage != WM_SYSKEYDOWN)
        return FALSE;
    return CGXComboBox::KeyPressed(nMessage, nChar, nRepCnt, flags);
}

BOOL CGXCheckListComboBox::ProcessChar(UINT, UINT, UINT)
{
    // Text waiting to be inserted is discarded, so a typed character cannot end up in the edit
    // field.
    m_strTextToInsert.Empty();
    return FALSE;
}

BOOL CGXCheckListComboBox::CreateControl(DWORD dwStyle, const RECT& rect)
{
    return CGXComboBox::CreateControl(dwStyle | ES_READONLY, rect);
}

// Returns null without a drop-down window or when creation fails, in which case the unique_ptr
// deletes the list. On success the caller gets the raw pointer. A zero style is replaced once and
// the default is then kept in the member.
CListBox* CGXCheckListComboBox::CreateListBox(CGXGridCombo* pDropDownWnd, UINT nID)
{
    if (pDropDownWnd == nullptr)
        return nullptr;
    if (m_dwListBoxStyle == 0)
        m_dwListBoxStyle = WS_VSCROLL | LBS_NOTIFY;
    CRect client;
    pDropDownWnd->GetClientRect(&client);
    client.DeflateRect(1, 0);
    auto list = std::make_unique<CGXCheckListComboLBox>(this);
    if (!list->Create(WS_CHILD | m_dwListBoxStyle | WS_VISIBLE | WS_BORDER | LBS_HASSTRINGS,
                      client, pDropDownWnd, nID))
        return nullptr;
    return list.release();
}

// Needs a CCheckListBox and a bound cell; otherwise the list is left as it is.
void CGXCheckListComboBox::FillListBox(CListBox* pListBox)
{
    auto* list = dynamic_cast<CCheckListBox*>(pListBox);
    if (list == nullptr || !m_bInit)
        return;
    CGXStyle* style = m_pGrid->AllocStyle();
    m_pGrid->ComposeCellStyle(m_nRow, m_nCol, *style, TRUE);
    m_nItemCount = 0;
    if (style->GetIncludeChoicesList()) {
        const std::vector<CString> lines = GXSplitChoiceList(style->GetChoicesList());
        // Starts at 1 because entry 0 is the cell's text, so entry 1 becomes row 0.
        for (size_t i = 1; i < lines.size(); ++i) {
            list->AddString(lines[i]);
            ++m_nItemCount;
        }
    }
    if (style->GetIncludeValue()) {
        const DWORD mask = ReadDWordText(style->GetValue());
        // Rows beyond the mask's width are listed but get no check from the value, as there is no
        // bit for them. A value of "5", binary 101, checks rows 0 and 2.
        const int bits = std::min(m_nItemCount, kMaxMaskEntries);
        for (int i = 0; i < bits; ++i)
            list->SetCheck(i, (mask >> i) & 1u ? 1 : 0);
    }
    m_pGrid->FreeStyle(style);
}

void CGXCheckListComboBox::OnListBoxSelection(CListBox* pListBox)
{
    auto* list = dynamic_cast<CCheckListBox*>(pListBox);
    if (list == nullptr || !m_bInit)
        return;
    CGXStyle* style = m_pGrid->AllocStyle();
    m_pGrid->ComposeCellStyle(m_nRow, m_nCol, *style, TRUE);
    // The old mask is read from the cell itself, so the comparison below is against what the grid
    // holds now.
    const DWORD oldMask = ReadDWordText(style->GetValue());
    m_pGrid->FreeStyle(style);
    // Bits 0 to 31 only: a 33rd entry would overflow the mask.
    DWORD mask = 0;
    const int bits = std::min(list->GetCount(), kMaxMaskEntries);
    for (int i = 0; i < bits; ++i)
        if (list->GetCheck(i) == 1)
            mask |= DWORD{1} << i;
    // An unchanged mask is not written, so opening and closing the list leaves the cell
    // unmodified.
    if (mask == oldMask)
        return;
    SetModify(TRUE);
    CString value;
    // No checks at all are stored as an empty value and not as "0". Rows 0 and 2 give 1 + 4 = 5,
    // stored as "5". The largest mask, 4294967295, has ten digits and fits the buffer.
    if (mask != 0) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(mask));
        value = buffer;
    }
    m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), value);
}

void CGXCheckListComboBox::OnCheckListClose()
{
    // The earlier state is saved and put back at the end, instead of being set to FALSE, so that a
    // lock already held by a caller survives.
    const BOOL focusLock = m_pGrid->m_bLockKillFocus;
    m_pGrid->m_bLockKillFocus = TRUE;
    m_pGrid->m_bDropDownPending = FALSE;
    BOOL focusInList = FALSE;
    if (m_pDropDownWnd != nullptr) {
        const int transition = IsGridPopupActive();
        GXSetGridPopupActive(TRUE);
        LoadStyle();
        // On a read-only cell the checks made in the list are dropped with the window.
        if (!IsReadOnly())
            OnListBoxSelection(m_pDropDownWnd->GetListBox());
        // The focus has to be examined before the window is destroyed, because destroying it moves
        // the focus elsewhere.
        const HWND focus = ::GetFocus();
        const HWND dropDownWnd = m_pDropDownWnd->GetSafeHwnd();
        focusInList = focus != nullptr && (focus == dropDownWnd || ::IsChild(dropDownWnd, focus));
        CGXGridCombo* dropDown = m_pDropDownWnd;
        // Cleared before the destruction, so that a kill-focus message sent meanwhile finds no
        // drop-down and does not start a second close.
        m_pDropDownWnd = nullptr;
        DestroyDropDownWnd(dropDown);
        GXSetGridPopupActive(transition);
        OnModifyCell();
    }
    // The keyboard goes back to the grid: this cell never edits text.
    CWnd* grid = GridWnd();
    // The focus is taken only if it was in the list or is already on the grid; a user who has
    // moved to another window is not pulled back.
    if (grid != nullptr && grid->GetSafeHwnd() != nullptr &&
        (focusInList || ::GetFocus() == grid->GetSafeHwnd()))
        grid->SetFocus();
    m_pGrid->m_bLockKillFocus = focusLock;
    // OnListBoxSelection has already stored any change, so nothing is left for a later store.
    SetModify(FALSE);
    m_bIsActive = FALSE;
    Refresh();
}

LRESULT CGXCheckListComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case GXM_LISTBOX_CHOSEN:
    case GXM_LISTBOX_CLOSE:
        OnCheckListClose();
        return 0;
    case GXM_LISTBOX_CHANGED:
        return 0;    // the checks are taken when the list closes
    case GXM_LISTBOX_KILLFOCUS: {
        CWnd* grid = GridWnd();
        const HWND hGrid = grid != nullptr ? grid->GetSafeHwnd() : nullptr;
        const HWND focus = ::GetFocus();
        // Moving within the grid or its child windows keeps the list open. GetFocus returns null
        // when another application has the focus, and then the list closes too.
        if (m_pDropDownWnd != nullptr && focus != hGrid && !::IsChild(hGrid, focus))
            SendMessage(GXM_LISTBOX_CLOSE, 0, 0);
        return 0;
    }
    case WM_SETFOCUS: {
        // The combo box handles the message first, and then the focus goes on to the parent, so
        // the edit field does not keep it.
        const LRESULT result = CGXComboBox::WindowProc(message, wParam, lParam);
        if (CWnd* parent = GetParent())
            parent->SetFocus();
        return result;
    }
    default:
        return CGXComboBox::WindowProc(message, wParam, lParam);
    }
}
