/*
 * Turns calls on a rich edit window into the EM_ and clipboard messages that do the work, so text,
 * selection and formatting live in the window and this class adds no fields of its own. Create has
 * to succeed before the other methods have a window to send to. Structures are lent to the control
 * by address for the length of one SendMessage, and results come back in them or as the message's
 * return value narrowed to the declared type. The text readers size a char buffer first, let the
 * control fill it, then convert it to a CString.
 */
#include "platform/ui/framework/RichEditCtrl.h"

#include "platform/ui/window/DialogManager.h"

#include <vector>

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Has to come before CWnd::Create, because a window can only be made from a class that is
    // already registered.
    UiDialogs::EnsureClasses();
    return CWnd::Create(RICHEDIT_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CRichEditCtrl::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
BOOL CRichEditCtrl::CanPaste(UINT nFormat) const
{
    return static_cast<BOOL>(SendMessage(EM_CANPASTE, nFormat));
}
int CRichEditCtrl::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
BOOL CRichEditCtrl::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
void CRichEditCtrl::SetModify(BOOL bModified)
{
    SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified));
}
void CRichEditCtrl::GetSel(CHARRANGE& cr) const
{
    SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
}
void CRichEditCtrl::GetSel(LONG& nStartChar, LONG& nEndChar) const
{
    // Starts as an empty range at 0, so both outputs are defined even if the control leaves the
    // structure untouched.
    CHARRANGE cr{0, 0};
    GetSel(cr);
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
}
void CRichEditCtrl::SetSel(CHARRANGE& cr) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
void CRichEditCtrl::SetSel(LONG nStartChar, LONG nEndChar)
{
    CHARRANGE cr{nStartChar, nEndChar};
    SetSel(cr);
}
CString CRichEditCtrl::GetSelText() const
{
    CHARRANGE cr{0, 0};
    GetSel(cr);
    // UTF-8 takes at most three bytes for each character of the range, "\r" one.
    std::vector<char> buffer(static_cast<std::size_t>(cr.cpMax - cr.cpMin) * 3 + 1, '\0');
    // The message carries no buffer size, so the allocation above must already be large enough. A
    // selection from 5 to 9 gets 4 * 3 + 1 = 13 bytes, the last for the terminator; an empty one
    // gets a single zero byte and yields an empty string.
    SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.data());
}
WORD CRichEditCtrl::GetSelectionType() const
{
    return static_cast<WORD>(SendMessage(EM_SELECTIONTYPE));
}
int CRichEditCtrl::GetTextRange(LONG nFirst, LONG nLast, CString& refString) const
{
    // A negative end means the end of the text: with 10 characters, (2, -1) becomes 2 to 10.
    if (nLast < 0)
        nLast = GetTextLength();
    // Tested after the end is filled in, so a start past the end of the text is caught too. It
    // also keeps the difference below from going negative, which the cast to size_t would turn
    // into a huge allocation.
    if (nLast < nFirst || nFirst < 0) {
        refString.Empty();
        return 0;
    }
    std::vector<char> buffer(static_cast<std::size_t>(nLast - nFirst) * 3 + 1, '\0');
    // TEXTRANGE holds only the range and a pointer, so the control relies on the buffer being long
    // enough for the whole range.
    TEXTRANGE tr{CHARRANGE{nFirst, nLast}, buffer.data()};
    const auto n = static_cast<int>(SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)));
    refString = CString(buffer.data());
    return n;
}
LONG CRichEditCtrl::GetTextLength() const
{
    // Asks for characters, not bytes, because GetTextRange uses the result as a position.
    GETTEXTLENGTHEX gtl{GTL_NUMCHARS, 0};
    return static_cast<LONG>(SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl)));
}
void CRichEditCtrl::ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo)
{
    // The declaration defaults bCanUndo to FALSE, so a caller that wants Undo to reverse the
    // replacement must pass TRUE.
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}
void CRichEditCtrl::LimitText(LONG nChars) { SendMessage(EM_EXLIMITTEXT, 0, nChars); }
LONG CRichEditCtrl::GetLimitText() const { return static_cast<LONG>(SendMessage(EM_GETLIMITTEXT)); }
LONG CRichEditCtrl::LineFromChar(LONG nIndex) const
{
    return static_cast<LONG>(SendMessage(EM_EXLINEFROMCHAR, 0, nIndex));
}
int CRichEditCtrl::LineIndex(int nLine) const
{
    return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
}
int CRichEditCtrl::LineLength(int nLine) const
{
    return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine)));
}
BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly)
{
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}
void CRichEditCtrl::SetOptions(WORD wOp, DWORD dwFlags) { SendMessage(EM_SETOPTIONS, wOp, dwFlags); }
UINT CRichEditCtrl::GetOptions() const { return static_cast<UINT>(SendMessage(EM_GETOPTIONS)); }
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask)
{
    // Replaces the whole mask and returns the previous one. To add one event, combine its bit with
    // GetEventMask first.
    return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, dwEventMask));
}
DWORD CRichEditCtrl::GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr)
{
    return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, static_cast<WPARAM>(bSysColor), cr));
}
BOOL CRichEditCtrl::SetTargetDevice(HDC hDC, LONG lLineWidth)
{
    return static_cast<BOOL>(
        SendMessage(EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(hDC), lLineWidth));
}
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf)
{
    // The control recognises the structure's version by cbSize, so the caller's value is
    // overwritten here and in the other format methods. A larger derived structure is therefore
    // handled as a plain CHARFORMAT.
    cf.cbSize = sizeof cf;
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}
DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const
{
    cf.cbSize = sizeof cf;
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf)
{
    cf.cbSize = sizeof cf;
    return static_cast<BOOL>(
        SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const
{
    cf.cbSize = sizeof cf;
    return static_cast<DWORD>(
        SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}
BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT& cf)
{
    cf.cbSize = sizeof cf;
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD,
                                         reinterpret_cast<LPARAM>(&cf)));
}
BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& pf)
{
    pf.cbSize = sizeof pf;
    return static_cast<BOOL>(SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}
DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& pf) const
{
    pf.cbSize = sizeof pf;
    return static_cast<DWORD>(SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}
LONG CRichEditCtrl::StreamIn(int nFormat, EDITSTREAM& es)
{
    // The callback in es runs inside this call, so whatever its cookie points to has to live only
    // until the call returns.
    return static_cast<LONG>(
        SendMessage(EM_STREAMIN, static_cast<WPARAM>(nFormat), reinterpret_cast<LPARAM>(&es)));
}
LONG CRichEditCtrl::StreamOut(int nFormat, EDITSTREAM& es)
{
    return static_cast<LONG>(
        SendMessage(EM_STREAMOUT, static_cast<WPARAM>(nFormat), reinterpret_cast<LPARAM>(&es)));
}
LONG CRichEditCtrl::FormatRange(FORMATRANGE* pfr, BOOL bDisplay)
{
    // Returns the position after the last character that fitted; a caller prints page by page by
    // using it as the next cpMin.
    return static_cast<LONG>(SendMessage(EM_FORMATRANGE, static_cast<WPARAM>(bDisplay),
                                         reinterpret_cast<LPARAM>(pfr)));
}
void CRichEditCtrl::RequestResize() { SendMessage(EM_REQUESTRESIZE); }
LONG CRichEditCtrl::FindText(DWORD dwFlags, FINDTEXTEX* pFindText) const
{
    return static_cast<LONG>(
        SendMessage(EM_FINDTEXTEX, dwFlags, reinterpret_cast<LPARAM>(pFindText)));
}
void CRichEditCtrl::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
BOOL CRichEditCtrl::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
void CRichEditCtrl::Clear() { SendMessage(WM_CLEAR); }
void CRichEditCtrl::Copy() { SendMessage(WM_COPY); }
void CRichEditCtrl::Cut() { SendMessage(WM_CUT); }
void CRichEditCtrl::Paste() { SendMessage(WM_PASTE); }
