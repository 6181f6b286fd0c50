/*
 * Turns list box calls into LB_ messages and casts the replies back, so items, selection and caret
 * live in the control's window and not in this object. That window has to exist before the calls
 * are made, and failures show as the control's own negative replies. In the other direction,
 * OnChildNotify receives owner-draw messages and hands them to the virtual DrawItem, MeasureItem,
 * CompareItem and DeleteItem.
 */
#include "platform/ui/framework/ListBox.h"

#include "platform/ui/window/DialogManager.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The LISTBOX window class has to be registered before a window can be made from it.
    UiDialogs::EnsureClasses();
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

namespace {
// Widens an index with its sign kept, so -1 reaches the control as a WPARAM with all bits set, the
// form in which messages expect "none" or "all".
WPARAM W(int i) { return static_cast<WPARAM>(static_cast<INT_PTR>(i)); }
} // namespace

int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
int CListBox::GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int nIndex) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, W(nIndex))); }
DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    // A bad index gives LB_ERR (-1), which looks the same as stored data of -1. GetItemDataPtr
    // passes that on as a non-null pointer.
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, W(nIndex)));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(SendMessage(LB_SETITEMDATA, W(nIndex), static_cast<LPARAM>(dwItemData)));
}
void* CListBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
int CListBox::SetItemDataPtr(int nIndex, void* pData)
{
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return static_cast<int>(SendMessage(LB_GETITEMRECT, W(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
int CListBox::GetSel(int nIndex) const { return static_cast<int>(SendMessage(LB_GETSEL, W(nIndex))); }
int CListBox::GetText(int nIndex, LPSTR lpszBuffer) const
{
    return static_cast<int>(SendMessage(LB_GETTEXT, W(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
void CListBox::GetText(int nIndex, CString& rString) const
{
    // The length excludes the terminator, and so does the argument of GetBuffer. For "Paper" the
    // length is 5, LB_GETTEXT writes five characters and a null, and ReleaseBuffer finds the
    // length again from that null. A bad index gives a negative length and leaves an empty string.
    const int length = GetTextLen(nIndex);
    if (length < 0) {
        rString.Empty();
        return;
    }
    GetText(nIndex, rString.GetBuffer(length));
    rString.ReleaseBuffer();
}
int CListBox::GetTextLen(int nIndex) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, W(nIndex))); }
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int nSelect) { return static_cast<int>(SendMessage(LB_SETCURSEL, W(nSelect))); }
int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    // This message takes its arguments the other way round: the flag in wParam and the index in
    // lParam. An index of -1 applies the flag to every item of a multiple-selection list.
    return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex));
}
int CListBox::GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
int CListBox::GetSelItems(int nMaxItems, int* rgIndex) const
{
    // rgIndex must have room for nMaxItems entries; the reply is the number actually written.
    return static_cast<int>(SendMessage(LB_GETSELITEMS, W(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    // The height travels in the low word, so only its lower 16 bits arrive.
    return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, W(nIndex), MAKELPARAM(cyItemHeight, 0)));
}
int CListBox::GetItemHeight(int nIndex) const
{
    return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, W(nIndex)));
}
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll)
{
    return static_cast<int>(SendMessage(LB_SETCARETINDEX, W(nIndex), MAKELPARAM(bScroll, 0)));
}
int CListBox::GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
int CListBox::AddString(LPCSTR lpszItem)
{
    // In a sorted list the item goes to its sorted place, so use the returned index rather than
    // assuming the end.
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)));
}
// Items after the deleted one move down by one, so a loop that deletes several should run from the
// last index to the first.
int CListBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(LB_DELETESTRING, nIndex)); }
int CListBox::InsertString(int nIndex, LPCSTR lpszItem)
{
    // Inserts at the given place even in a sorted list; -1 appends.
    return static_cast<int>(SendMessage(LB_INSERTSTRING, W(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
}
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::FindString(int nStartAfter, LPCSTR lpszItem) const
{
    // The search starts at the item after nStartAfter and wraps round to the top, so -1 covers the
    // list from its first item.
    return static_cast<int>(SendMessage(LB_FINDSTRING, W(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}
int CListBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const
{
    return static_cast<int>(
        SendMessage(LB_FINDSTRINGEXACT, W(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}
int CListBox::SelectString(int nStartAfter, LPCSTR lpszItem)
{
    return static_cast<int>(
        SendMessage(LB_SELECTSTRING, W(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}

// An owner-drawn list needs a derived class that overrides this, since reaching the base version
// asserts.
void CListBox::DrawItem(LPDRAWITEMSTRUCT) { ASSERT(FALSE); }
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) { ASSERT(FALSE); }
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { ASSERT(FALSE); return 0; }
// Does nothing by default; override it when item data points to memory that has to be freed with
// the item.
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The reply to the message and the return value are separate: if CompareItem gives -1,
    // *pResult becomes -1 while the function still returns TRUE, meaning handled. Messages without
    // a result of their own reply TRUE.
    LRESULT result = TRUE;
    switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    case WM_COMPAREITEM: result = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)); break;
    case WM_DELETEITEM: DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); break;
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult != nullptr)
        *pResult = result;
    return TRUE;
}
