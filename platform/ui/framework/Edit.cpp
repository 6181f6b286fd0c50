/*
 * Drives an edit control through window messages. Text, selection, limits and undo state stay in
 * the control, as the class has no fields of its own, so the window must exist before anything but
 * Create is useful. What is done here is conversion: arguments are packed into WPARAM and LPARAM,
 * and results are cast or unpacked, with care for sign where a value travels in 16 bits.
 */
#include "platform/ui/framework/Edit.h"

#include "platform/ui/window/DialogManager.h"
#include "platform/ui/window/UiServices.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Comes first because the window is then made by class name.
    UiDialogs::EnsureClasses();
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CEdit::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }
void CEdit::GetRect(LPRECT lpRect) const
{
    SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}
// Start and end come back packed in 16 bits each; the overload below receives them as full 32-bit
// values.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD start = 0, end = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}
int CEdit::GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const
{
    // The buffer doubles as input: its first two bytes carry its size to the control, so it must
    // hold at least a WORD.
    if (lpszBuffer == nullptr || nMaxLength < 2)
        return 0;
    *reinterpret_cast<WORD*>(lpszBuffer) = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
    // The size was capped at 0xFFFF because a plain cast would wrap: 65536 would arrive as 0. The
    // return value is the number of characters copied; do not count on a terminating NUL.
    return static_cast<int>(
        SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
void CEdit::SetLimitText(UINT nMax) { SendMessage(EM_LIMITTEXT, nMax); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
int CEdit::LineFromChar(int nIndex) const
{
    return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex)));
}
int CEdit::LineIndex(int nLine) const
{
    return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
}
int CEdit::LineLength(int nLine) const
{
    return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine)));
}
void CEdit::LineScroll(int nLines, int nChars)
{
    // The order flips: characters go in WPARAM, lines in LPARAM.
    SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines);
}
void CEdit::ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo)
{
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}
// The BYTE cast prevents sign extension where char is signed: 0xE9 is sent as 0xE9, not as a huge
// WPARAM.
void CEdit::SetPasswordChar(char ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<BYTE>(ch)); }
char CEdit::GetPasswordChar() const { return static_cast<char>(SendMessage(EM_GETPASSWORDCHAR)); }
void CEdit::SetRect(LPCRECT lpRect) { SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(lpRect)); }
void CEdit::SetRectNP(LPCRECT lpRect)
{
    SendMessage(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(lpRect));
}
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    // Each half is widened as a signed number so that 0xFFFF arrives as -1. A selection of
    // 0xFFFF0000 thus becomes start 0 and end -1, which selects all the text. Offsets above 32767
    // need the int overload.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(dwSelection))),
                static_cast<SHORT>(HIWORD(dwSelection)));
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET);
}
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    // Going through INT_PTR keeps the sign, so a start of -1, which clears the selection, is still
    // -1 in a 64-bit WPARAM.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(nStartChar)), nEndChar);
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET);
}
BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}
void CEdit::SetMargins(UINT nLeft, UINT nRight)
{
    // Both flags are given, so both margins change together: left 4 and right 6 travel as
    // 0x00060004.
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight));
}
DWORD CEdit::GetMargins() const { return static_cast<DWORD>(SendMessage(EM_GETMARGINS)); }
int CEdit::GetFirstVisibleLine() const
{
    return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE));
}
void CEdit::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
int CEdit::CharFromPos(CPoint pt) const
{
    // The result is handed on as the control packs it, not split here.
    return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y)));
}
CPoint CEdit::PosFromChar(UINT nChar) const
{
    const auto r = static_cast<DWORD>(SendMessage(EM_POSFROMCHAR, nChar));
    // A character scrolled out to the left or top has negative coordinates, hence the signed
    // halves: a low word of 0xFFF6 is x = -10.
    return CPoint(static_cast<SHORT>(LOWORD(r)), static_cast<SHORT>(HIWORD(r)));
}
BOOL CEdit::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
void CEdit::Clear() { SendMessage(WM_CLEAR); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Paste() { SendMessage(WM_PASTE); }
