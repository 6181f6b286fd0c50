#pragma once

#include "platform/ui/window/WinDialog.h"
#include "platform/ui/framework/Wnd.h"

// An edit control ("EDIT" window) on a native text field: single line, or multi-line with
// ES_MULTILINE. Positions are byte offsets of the UTF-8 text, as the narrow API counts them.
// Sends EN_CHANGE, EN_UPDATE, EN_SETFOCUS, EN_KILLFOCUS and EN_MAXTEXT to its parent.
class CEdit : public CWnd
{
    DECLARE_DYNAMIC(CEdit)

public:
    CEdit() = default;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL CanUndo() const;
    int GetLineCount() const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    void GetRect(LPRECT lpRect) const;
    DWORD GetSel() const;
    void GetSel(int& nStartChar, int& nEndChar) const;
    int GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const;
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax);
    UINT GetLimitText() const;
    int LineFromChar(int nIndex = -1) const;
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    void LineScroll(int nLines, int nChars = 0);
    void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE);
    void SetPasswordChar(char ch);
    char GetPasswordChar() const;
    void SetRect(LPCRECT lpRect);
    void SetRectNP(LPCRECT lpRect);
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void SetMargins(UINT nLeft, UINT nRight);
    DWORD GetMargins() const;
    int GetFirstVisibleLine() const;
    void EmptyUndoBuffer();
    int CharFromPos(CPoint pt) const;
    CPoint PosFromChar(UINT nChar) const;
    BOOL Undo();
    void Clear();
    void Copy();
    void Cut();
    void Paste();

private:
    // Made by its own Create; the plain window's overloads stay out of reach.
    using CWnd::Create;
};
