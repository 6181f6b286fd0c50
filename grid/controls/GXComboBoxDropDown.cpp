// The combo cell's pop-up: dropping the list down, filling it, taking the choice and closing
// it again, and the editor window's messages that go with it.

#include "grid/controls/GXComboBox.h"

#include "grid/controls/GXComboListBox.h"
#include "grid/controls/GXGridCombo.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXFont.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "platform/core/IntegerText.h"
#include "platform/ui/framework/Font.h"
#include "platform/ui/window/Environment.h"
#include "platform/ui/window/WinUserConstants.h"

#include <cstdio>
#include <memory>

namespace {

// Sets a flag for a scope and puts the old value back.
class CFlagScope
{
public:
    // The old value is read before the new one is written, so nested scopes on one flag unwind
    // correctly. The flag is held by reference and must outlive the scope.
    CFlagScope(BOOL& flag, BOOL value) : m_flag(flag), m_old(flag) { flag = value; }
    ~CFlagScope() { m_flag = m_old; }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

private:
    BOOL& m_flag;
    BOOL m_old;
};

// The library's drop-down transition flag for a scope.
class CTransitionScope
{
public:
    // Remembers the earlier state instead of clearing it at the end, so a transition inside
    // another leaves the outer one in force.
    CTransitionScope() : m_old(IsGridPopupActive()) { GXSetGridPopupActive(TRUE); }
    ~CTransitionScope() { GXSetGridPopupActive(m_old); }
    CTransitionScope(const CTransitionScope&) = delete;
    CTransitionScope& operator=(const CTransitionScope&) = delete;

private:
    BOOL m_old;
};

// Null handles give false, so a thread without focus never counts as being inside the pop-up or
// the grid. IsChild also accepts windows nested deeper than direct children.
bool IsWindowOrChildOf(HWND hParent, HWND hWnd)
{
    return hParent != nullptr && hWnd != nullptr && (hWnd == hParent || ::IsChild(hParent, hWnd));
}

} // namespace

CGXComboBox::~CGXComboBox()
{
    // The member is cleared before the window goes, so messages sent during destruction find no
    // open list. The call is qualified because a destructor can't reach a derived class's version.
    if (m_pDropDownWnd != nullptr) {
        CTransitionScope transition;
        CGXGridCombo* dropDown = m_pDropDownWnd;
        m_pDropDownWnd = nullptr;
        CGXComboBox::DestroyDropDownWnd(dropDown);
    }
    // DestroyDropDownWnd has already deleted the font and nulled the pointer if a list was open,
    // so this second delete is then harmless.
    delete m_pListFont;
    m_pListFont = nullptr;
}

// Returns null when the window can't be created; the smart pointer then frees the object. On
// success the raw pointer belongs to the caller, which gives it back through DestroyDropDownWnd.
CGXGridCombo* CGXComboBox::CreateDropDownWnd(CWnd* /*pParent*/, const CRect& rect)
{
    auto dropDown = std::make_unique<CGXGridCombo>(this, m_nListBoxID);
    if (!dropDown->Create(rect))
        return nullptr;
    return dropDown.release();
}

CListBox* CGXComboBox::CreateListBox(CGXGridCombo* pDropDownWnd, UINT nID)
{
    if (pDropDownWnd == nullptr)
        return nullptr;
    // The default goes into the member, so it also holds for every list this combo opens later.
    if (m_dwListBoxStyle == 0)
        m_dwListBoxStyle = WS_VSCROLL | LBS_NOTIFY;
    CRect client;
    pDropDownWnd->GetClientRect(&client);
    // Leaves one pixel free around the list at creation; ShowDropDown later stretches it over the
    // whole client area.
    client.DeflateRect(1, 1);
    // The platform's "COMBOLBOX" belongs to its combo box; a plain list box stands alone.
    auto list = std::make_unique<CGXComboListBox>(this);
    if (!list->Create(WS_CHILD | m_dwListBoxStyle | WS_VISIBLE | WS_BORDER, client,
                      pDropDownWnd, nID))
        return nullptr;
    return list.release();
}

// The font is deleted after the window because the list was given its handle and doesn't own it.
// Callers null m_pDropDownWnd before calling; a null argument frees just the font.
void CGXComboBox::DestroyDropDownWnd(CGXGridCombo* pDropDownWnd)
{
    if (pDropDownWnd != nullptr) {
        if (pDropDownWnd->GetSafeHwnd() != nullptr)
            pDropDownWnd->DestroyWindow();
        delete pDropDownWnd;
    }
    delete m_pListFont;
    m_pListFont = nullptr;
}

// The result is in the same coordinates as the cell and has its width. A cell from 10 to 110 with
// its bottom at 40 and a height of 100 gives left 10, top 40, right 110, bottom 140. ShowDropDown
// then converts, shrinks and shifts it.
void CGXComboBox::GetDropDownRect(CRect& rect, const CRect& rectCell)
{
    const CGXGridParam* param = m_pGrid->GetParam();
    const int height = param != nullptr ? param->m_nDropDownHeight : 100;
    rect.SetRect(rectCell.left, rectCell.bottom, rectCell.right, rectCell.bottom + height);
}

void CGXComboBox::FillListBox(CListBox* pListBox)
{
    // Adds the entries first and then selects the one that stands for the cell's present value,
    // since a selection needs the items in place.
    if (pListBox == nullptr || !m_bInit)
        return;
    CGXStyle* style = m_pGrid->AllocStyle();
    m_pGrid->ComposeCellStyle(m_nRow, m_nCol, *style, TRUE);
    if (UsesChoices(*style))
        for (const CString& entry : GXSplitChoiceList(style->GetChoicesList()))
            pListBox->AddString(entry);
    CString text;
    // An active editor may hold text that isn't stored yet, so its window text is preferred over
    // the style's value.
    if (m_bIsActive && GetSafeHwnd() != nullptr)
        GetWindowText(text);
    else
        text = style->GetValue();
    m_pGrid->FreeStyle(style);

    // In these cases the text is itself an entry, so a full match is tried before a match on the
    // beginning. Otherwise an earlier "Redwood" could win over "Red".
    const BOOL exact = (m_nComboFlags & kTextFromList) != 0 ||
                       ((m_nComboFlags & kDisplayEntry) != 0 && m_bIsActive);
    if (exact) {
        const int found = pListBox->FindStringExact(-1, text);
        if (found != LB_ERR)
            pListBox->SetCurSel(found);
        else
            pListBox->SelectString(-1, text);
    } else if ((m_nComboFlags & kZeroBasedIndex) != 0) {
        // The stored text is the item number: "2" selects the third entry.
        pListBox->SetCurSel(static_cast<int>(ReadLongText(text)));
    } else if ((m_nComboFlags & kOneBasedIndex) != 0) {
        // "1" selects item 0. Zero and negative numbers stand for no item, so the list stays
        // without a selection.
        const LONG index = ReadLongText(text);
        if (index > 0)
            pListBox->SetCurSel(static_cast<int>(index - 1));
    } else {
        pListBox->SelectString(-1, text);
    }
}

// The reverse of FillListBox: turns the selected item into the cell's value and puts it into the
// editor. Without a selection the value stays as it was.
void CGXComboBox::OnListBoxSelection(CListBox* pListBox)
{
    if (pListBox == nullptr)
        return;
    const int selected = pListBox->GetCurSel();
    if (selected == LB_ERR)
        return;
    CString value;
    // Item 2 becomes "2" when counting from zero and "3" when counting from one. If both flags are
    // set, zero wins, as it does in FillListBox.
    if ((m_nComboFlags & (kZeroBasedIndex | kOneBasedIndex)) != 0) {
        const int base = (m_nComboFlags & kZeroBasedIndex) != 0 ? 0 : 1;
        // Sixteen bytes hold any 32-bit number: at most eleven characters with the sign, plus the
        // terminator.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d", selected + base);
        value = buffer;
    } else {
        pListBox->GetText(selected, value);
    }
    SetActive(TRUE);
    CGXEditControl::SetValue(value);
    if (GetSafeHwnd() != nullptr)
        CEdit::SetSel(0, -1);
    // Set after the value is in place; OnListBoxClose reads this flag to decide whether the change
    // must be reported.
    SetModify(TRUE);
    if (m_bDisplayAsStatic)
        Refresh();
    else if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void CGXComboBox::ShowDropDown(BOOL bShow)
{
    // Closing goes through the same message the list uses, so OnListBoxClose does the work on both
    // ways. An active cell keeps editing.
    if (!bShow) {
        if (m_pDropDownWnd != nullptr && GetSafeHwnd() != nullptr)
            SendMessage(GXM_LISTBOX_CLOSE, 0, IsActive());
        return;
    }
    CWnd* grid = GridWnd();
    if (m_pDropDownWnd != nullptr || !m_bInit || grid == nullptr || grid->GetSafeHwnd() == nullptr)
        return;
    // Stays TRUE while the list is open; OnListBoxChosen and OnListBoxClose clear it. The failure
    // exit below has to clear it itself.
    m_pGrid->m_bDropDownPending = TRUE;
    // Every exit from here on must give this style back with FreeStyle.
    CGXStyle* style = m_pGrid->AllocStyle();
    m_pGrid->ComposeCellStyle(m_nRow, m_nCol, *style, TRUE);
    const CRect cell = CGXControl::GetCellRect(m_nRow, m_nCol, nullptr, style);

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // The editor may have no window yet, and then the grid decides which monitor counts. If the
    // monitor can't be read, the rectangle is used without correction.
    const HWND placed = GetSafeHwnd() != nullptr ? GetSafeHwnd() : grid->GetSafeHwnd();
    const BOOL knownWork =
        ::GetMonitorInfo(::MonitorFromWindow(placed, MONITOR_DEFAULTTONEAREST), &monitor);
    const CRect work = monitor.rcWork;

    // While the pop-up comes up the grid keeps its cell active when it loses activation.
    const BOOL activationLock = m_pGrid->m_bLockActivateGrid;
    m_pGrid->m_bLockActivateGrid = TRUE;
    CListBox* list = nullptr;
    {
        CFlagScope focusLock(m_pGrid->m_bLockKillFocus, TRUE);
        // Created at one pixel, since the final height depends on the number of entries, which are
        // added further down.
        m_pDropDownWnd = CreateDropDownWnd(grid, CRect(0, 0, 1, 1));
        if (m_pDropDownWnd != nullptr)
            list = CreateListBox(m_pDropDownWnd, m_nListBoxID);
    }
    if (list == nullptr) {
        // No pop-up can be made: the cell stays as it was, with the list closed.
        if (m_pDropDownWnd != nullptr) {
            CTransitionScope transition;
            CGXGridCombo* dropDown = m_pDropDownWnd;
            m_pDropDownWnd = nullptr;
            DestroyDropDownWnd(dropDown);
        }
        m_pGrid->m_bLockActivateGrid = activationLock;
        m_pGrid->m_bDropDownPending = FALSE;
        m_pGrid->FreeStyle(style);
        return;
    }
    m_pDropDownWnd->SetListBox(list);

    // The new font goes into the member because the list uses its handle for as long as it exists.
    // If the font can't be made, the list keeps its default one.
    delete m_pListFont;
    m_pListFont = nullptr;
    LOGFONT lf{};
    style->GetFont().GetZoomedLogFont(&lf, m_pGrid->GetZoom());
    auto font = std::make_unique<CFont>();
    if (font->CreateFontIndirect(&lf)) {
        m_pListFont = font.release();
        list->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pListFont->GetSafeHandle()), TRUE);
    }

    const CGXProperties* properties = m_pGrid->GetParamProperties();
    if (properties != nullptr && properties->GetBlackWhite())
        m_pDropDownWnd->SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
    else
        m_pDropDownWnd->SetColors(style->GetTextColorValue(), style->GetInterior().GetColor());
    m_pGrid->FreeStyle(style);

    FillListBox(list);

    CRect rect;
    GetDropDownRect(rect, cell);
    grid->ClientToScreen(&rect);
    const int count = list->GetCount();
    const int itemHeight = list->GetItemHeight(0);
    // Room for all entries plus half an item. Three entries with a text height of 16 and an item
    // height of 18 need 48 + 9 = 57, so a rectangle of 100 shrinks to 57. It is never enlarged; a
    // longer list scrolls.
    const int fitted = count * m_nTextHeight + itemHeight / 2;
    if (fitted < rect.Height())
        rect.bottom = rect.top + fitted;
    if (knownWork) {
        // A rectangle wider than the cell is moved left until its right edge meets the cell's. One
        // of equal width doesn't move and is trimmed to the work area below.
        if (rect.right > work.right)
            rect.OffsetRect(-(rect.Width() - cell.Width()), 0);
        // Flips the list above the cell. With a cell from 700 to 720 and a list from 720 to 777,
        // moving up by 57 + 20 puts it at 643 to 700.
        if (rect.bottom > work.bottom)
            rect.OffsetRect(0, -(rect.Height() + cell.Height()));
    }

    {
        CTransitionScope transition;
        if (knownWork)
            rect.IntersectRect(&rect, &work);
        ::SetWindowPos(m_pDropDownWnd->GetSafeHwnd(), HWND_TOPMOST, rect.left, rect.top,
                       rect.Width(), rect.Height(), SWP_SHOWWINDOW);
        CRect client;
        m_pDropDownWnd->GetClientRect(&client);
        list->MoveWindow(&client);
        list->SetFocus();
        // Gives the keyboard a starting item. An empty list still reports LB_ERR afterwards, which
        // is why the selection is read again.
        if (list->GetCurSel() == LB_ERR)
            list->SetCurSel(0);
        list->UpdateWindow();
        const int selected = list->GetCurSel();
        if (m_bSelectionToTop) {
            list->SetTopIndex(selected);
        } else {
            list->SetTopIndex(0);
            if (selected != LB_ERR)
                list->SetCurSel(selected);    // scrolls it into view, no further
        }
    }
    m_pGrid->m_bLockActivateGrid = activationLock;
}

// --- the list's messages

void CGXComboBox::FocusEditor()
{
    // Focus goes to the editor window if it is on screen, and otherwise to the grid, so the
    // keyboard stays with the control.
    if (GetSafeHwnd() != nullptr && IsWindowVisible())
        SetFocus();
    else if (CWnd* grid = GridWnd(); grid != nullptr && grid->GetSafeHwnd() != nullptr)
        grid->SetFocus();
}

// Takes the choice and closes the list. The selection must be read before the pop-up is destroyed,
// and the change is reported once the list is gone and the transition flag is back.
void CGXComboBox::OnListBoxChosen()
{
    CFlagScope focusLock(m_pGrid->m_bLockKillFocus, TRUE);
    m_pGrid->m_bDropDownPending = FALSE;
    if (m_pDropDownWnd == nullptr)
        return;
    BOOL focusBack = FALSE;
    {
        CTransitionScope transition;
        LoadStyle();
        if (!IsReadOnly())
            OnListBoxSelection(m_pDropDownWnd->GetListBox());
        // Focus is examined while the pop-up still exists; after its destruction there would be no
        // telling that the keyboard was in the list.
        const HWND focus = ::GetFocus();
        focusBack = focus != nullptr && (focus == GetSafeHwnd() ||
                                         IsWindowOrChildOf(m_pDropDownWnd->GetSafeHwnd(), focus));
        // With the member already null, focus messages from the dying list make OnListBoxKillFocus
        // return at once.
        CGXGridCombo* dropDown = m_pDropDownWnd;
        m_pDropDownWnd = nullptr;
        DestroyDropDownWnd(dropDown);
    }
    OnModifyCell();
    CWnd* grid = GridWnd();
    // The second test catches focus that landed on the grid itself while the pop-up was being
    // destroyed.
    if (focusBack || (grid != nullptr && ::GetFocus() == grid->GetSafeHwnd()))
        FocusEditor();
}

// Closes the list without reading its selection. Either the cell goes on being edited, or it is
// deactivated and its modified flag dropped.
void CGXComboBox::OnListBoxClose(BOOL bKeepEditing)
{
    m_pGrid->m_bDropDownPending = FALSE;
    if (m_pDropDownWnd == nullptr)
        return;
    CFlagScope focusLock(m_pGrid->m_bLockKillFocus, TRUE);
    BOOL keep = bKeepEditing;
    BOOL focusInList = FALSE;
    {
        CTransitionScope transition;
        const HWND focus = ::GetFocus();
        focusInList = IsWindowOrChildOf(m_pDropDownWnd->GetSafeHwnd(), focus);
        CWnd* grid = GridWnd();
        const HWND gridTop = grid != nullptr && grid->GetSafeHwnd() != nullptr
                                 ? ::GetAncestor(grid->GetSafeHwnd(), GA_ROOT)
                                 : nullptr;
        // The user is still in the grid's own top-level window, so editing goes on even if the
        // caller asked for an end.
        if (focusInList && gridTop != nullptr && ::GetActiveWindow() == gridTop)
            keep = TRUE;
        CGXGridCombo* dropDown = m_pDropDownWnd;
        m_pDropDownWnd = nullptr;
        DestroyDropDownWnd(dropDown);
    }
    if (keep) {
        FocusEditor();
        if (GetModify())
            OnModifyCell();
        return;
    }
    SetActive(FALSE);
    SetModify(FALSE);
    Refresh();
    // The keyboard was in the list that is gone: the grid takes it.
    if (CWnd* grid = GridWnd(); focusInList && grid != nullptr && grid->GetSafeHwnd() != nullptr)
        grid->SetFocus();
}

// The list stays open here; the cell's value just follows the selection as it moves.
void CGXComboBox::OnListBoxChanged()
{
    if (m_pDropDownWnd == nullptr || IsReadOnly())
        return;
    OnListBoxSelection(m_pDropDownWnd->GetListBox());
    OnModifyCell();
}

// Focus moving to the grid, the pop-up or a window inside them leaves the list open. Focus going
// anywhere else closes it and ends editing.
void CGXComboBox::OnListBoxKillFocus()
{
    if (m_pDropDownWnd == nullptr)
        return;
    CWnd* grid = GridWnd();
    const HWND hGrid = grid != nullptr ? grid->GetSafeHwnd() : nullptr;
    const HWND focus = ::GetFocus();
    if (IsWindowOrChildOf(hGrid, focus) || IsWindowOrChildOf(m_pDropDownWnd->GetSafeHwnd(), focus))
        return;
    if (focus == nullptr) {
        SendMessage(GXM_LISTBOX_CLOSE, 0, 0);
        return;
    }
    // The grid holds the focus while the list is destroyed, and then it returns to the window that
    // had taken it. The lock spans all three steps, so these moves don't count as the cell losing
    // focus.
    CFlagScope focusLock(m_pGrid->m_bLockKillFocus, TRUE);
    if (hGrid != nullptr)
        ::SetFocus(hGrid);
    SendMessage(GXM_LISTBOX_CLOSE, 0, 0);
    ::SetFocus(focus);
}

// The list reports to the combo through the GXM_LISTBOX messages. For GXM_LISTBOX_CLOSE a non-zero
// lParam means that editing continues.
LRESULT CGXComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case GXM_LISTBOX_CHOSEN:
        OnListBoxChosen();
        return 0;
    case GXM_LISTBOX_CLOSE:
        OnListBoxClose(lParam != 0);
        return 0;
    case GXM_LISTBOX_CHANGED:
        OnListBoxChanged();
        return 0;
    case GXM_LISTBOX_KILLFOCUS:
        OnListBoxKillFocus();
        return 0;
    case WM_SETFOCUS:
        // Focus coming back to the editor closes an open list but keeps editing; the message then
        // still reaches the edit control.
        if (m_pDropDownWnd != nullptr)
            SendMessage(GXM_LISTBOX_CLOSE, 0, 1);
        break;
    case WM_SYSKEYDOWN:
        // Alt+Down opens the list. The cell is scrolled into view and painted first, because
        // ShowDropDown places the pop-up by the cell's position. The key is consumed even if
        // editing can't start.
        if (wParam == VK_DOWN) {
            if (m_bInit && OnStartEditing()) {
                if (!m_pGrid->MakeCellVisible(m_nRow, m_nCol))
                    Refresh();
                if (CWnd* grid = GridWnd())
                    grid->UpdateWindow();
                ShowDropDown(TRUE);
            }
            return 0;
        }
        break;
    default:
        break;
    }
    return CGXEditControl::WindowProc(message, wParam, lParam);
}
