/*
 * Drives a native combo box window: the list and edit calls pack their arguments into a message,
 * send it and cast the result back. No list state is kept here, so indexes and error codes such as
 * CB_ERR are the window's own. Owner-drawing comes the other way, as reflected messages that
 * OnChildNotify turns into calls to the virtual DrawItem, MeasureItem and CompareItem.
 */
#include "platform/ui/framework/ComboBox.h"

#include "platform/ui/window/DialogManager.h"
#include "platform/ui/window/WndQt.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Must come before CWnd::Create, which looks the window class up by its name.
    UiDialogs::EnsureClasses();
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int nSelect)
{
    // An nSelect of -1 clears the selection, and CB_ERR then comes back although nothing failed.
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect)));
}
// The low word is the start of the selection and the high word its end.
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
BOOL CComboBox::LimitText(int nMaxChars)
{
    return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars)));
}
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar)
{
    // Both positions are cut to 16 bits. With 0 and -1 the packed value is 0xFFFF0000, which
    // selects the whole text.
    return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELONG(nStartChar, nEndChar)));
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex),
                                        static_cast<LPARAM>(dwItemData)));
}
void* CComboBox::GetItemDataPtr(int nIndex) const
{
    // A failed lookup gives CB_ERR, which turns into a pointer with all bits set, not null.
    return reinterpret_cast<void*>(GetItemData(nIndex));
}
int CComboBox::SetItemDataPtr(int nIndex, void* pData)
{
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
// The caller's buffer must have room for GetLBTextLen plus the terminating zero, as no size is
// passed.
int CComboBox::GetLBText(int nIndex, LPSTR lpszText) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex),
                                        reinterpret_cast<LPARAM>(lpszText)));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    const int length = GetLBTextLen(nIndex);
    // A bad index reports CB_ERR, which is negative; stopping here keeps it from reaching
    // GetBuffer as a size.
    if (length < 0) {
        rString.Empty();
        return;
    }
    GetLBText(nIndex, rString.GetBuffer(length));
    // The text was written straight into the buffer, so the string has to take its new length from
    // the terminating zero.
    rString.ReleaseBuffer();
}
int CComboBox::GetLBTextLen(int nIndex) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)));
}
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    // An nIndex of -1 addresses the selection field instead of a list item; the cast through
    // INT_PTR keeps its sign when widened.
    return static_cast<int>(SendMessage(CB_SETITEMHEIGHT,
                                        static_cast<WPARAM>(static_cast<INT_PTR>(nIndex)),
                                        static_cast<LPARAM>(cyItemHeight)));
}
int CComboBox::GetItemHeight(int nIndex) const
{
    return static_cast<int>(
        SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(static_cast<INT_PTR>(nIndex))));
}
void CComboBox::GetDroppedControlRect(LPRECT lprect) const
{
    SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(lprect));
}
BOOL CComboBox::GetDroppedState() const
{
    return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE));
}
void CComboBox::ShowDropDown(BOOL bShowIt)
{
    SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt));
}
int CComboBox::AddString(LPCSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::DeleteString(UINT nIndex)
{
    return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex));
}
int CComboBox::InsertString(int nIndex, LPCSTR lpszString)
{
    // An nIndex of -1 appends. Unlike CB_ADDSTRING, this message doesn't sort the list.
    return static_cast<int>(SendMessage(CB_INSERTSTRING,
                                        static_cast<WPARAM>(static_cast<INT_PTR>(nIndex)),
                                        reinterpret_cast<LPARAM>(lpszString)));
}
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::FindString(int nStartAfter, LPCSTR lpszString) const
{
    // Finds an item that begins with the text, ignoring case. The search starts after nStartAfter
    // and wraps round, so -1 covers the list from the top.
    return static_cast<int>(SendMessage(CB_FINDSTRING,
                                        static_cast<WPARAM>(static_cast<INT_PTR>(nStartAfter)),
                                        reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const
{
    // Here the whole item must match, not just its beginning; case is still ignored.
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT,
                                        static_cast<WPARAM>(static_cast<INT_PTR>(nIndexStart)),
                                        reinterpret_cast<LPARAM>(lpszFind)));
}
int CComboBox::SelectString(int nStartAfter, LPCSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_SELECTSTRING,
                                        static_cast<WPARAM>(static_cast<INT_PTR>(nStartAfter)),
                                        reinterpret_cast<LPARAM>(lpszString)));
}
void CComboBox::Clear() { SendMessage(WM_CLEAR); }
void CComboBox::Copy() { SendMessage(WM_COPY); }
void CComboBox::Cut() { SendMessage(WM_CUT); }
void CComboBox::Paste() { SendMessage(WM_PASTE); }

void CComboBox::DrawItem(LPDRAWITEMSTRUCT)
{
    // An owner-drawn combo box's class draws its items.
    ASSERT(FALSE);
}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT)
{
    ASSERT(FALSE);
}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    ASSERT(FALSE);
    // Zero ranks the two items as equal.
    return 0;
}
BOOL CComboBox::GetComboBoxInfo(PCOMBOBOXINFO pcbi) const
{
    return ::GetComboBoxInfo(m_hWnd, pcbi);
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    case WM_COMPAREITEM:
        // The order of the two items is the whole answer, so without pResult the comparison is
        // skipped. Returning here keeps the TRUE below from overwriting it.
        if (pResult != nullptr)
            *pResult = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        return TRUE;
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult != nullptr)
        *pResult = TRUE;
    return TRUE;
}
