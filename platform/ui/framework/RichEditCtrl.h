#pragma once

#include "platform/ui/controls/RichEdit.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinDialog.h"

// A rich edit control ("RichEdit20A" window): formatted text that streams in and out as RTF,
// renders into any device context and tells its parent the size its text needs. Positions
// count characters, a paragraph break as one. Sends EN_CHANGE and EN_UPDATE (as their event
// mask bits allow), EN_SETFOCUS, EN_KILLFOCUS and EN_MAXTEXT by WM_COMMAND, EN_REQUESTRESIZE
// and EN_SELCHANGE by WM_NOTIFY.
class CRichEditCtrl : public CWnd
{
    DECLARE_DYNAMIC(CRichEditCtrl)

public:
    CRichEditCtrl() = default;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL CanUndo() const;
    BOOL CanPaste(UINT nFormat = 0) const;
    int GetLineCount() const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    void GetSel(CHARRANGE& cr) const;
    void GetSel(LONG& nStartChar, LONG& nEndChar) const;
    void SetSel(CHARRANGE& cr);
    void SetSel(LONG nStartChar, LONG nEndChar);
    CString GetSelText() const;
    WORD GetSelectionType() const;
    // The text between two positions (paragraph breaks as "\r").
    int GetTextRange(LONG nFirst, LONG nLast, CString& refString) const;
    LONG GetTextLength() const;
    void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE);
    void LimitText(LONG nChars = 0);
    LONG GetLimitText() const;
    LONG LineFromChar(LONG nIndex) const;
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void SetOptions(WORD wOp, DWORD dwFlags);
    UINT GetOptions() const;
    DWORD SetEventMask(DWORD dwEventMask);
    DWORD GetEventMask() const;
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);
    // Lines wrap at lLineWidth twips; NULL and 0: at the window's width; NULL and 1: never.
    BOOL SetTargetDevice(HDC hDC, LONG lLineWidth);
    BOOL SetDefaultCharFormat(CHARFORMAT& cf);
    DWORD GetDefaultCharFormat(CHARFORMAT& cf) const;
    BOOL SetSelectionCharFormat(CHARFORMAT& cf);
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const;
    BOOL SetWordCharFormat(CHARFORMAT& cf);
    BOOL SetParaFormat(PARAFORMAT& pf);
    DWORD GetParaFormat(PARAFORMAT& pf) const;
    LONG StreamIn(int nFormat, EDITSTREAM& es);
    LONG StreamOut(int nFormat, EDITSTREAM& es);
    // Renders (bDisplay) or measures a range into pfr->hdc; NULL frees what it kept.
    LONG FormatRange(FORMATRANGE* pfr, BOOL bDisplay = TRUE);
    void RequestResize();
    LONG FindText(DWORD dwFlags, FINDTEXTEX* pFindText) const;
    void EmptyUndoBuffer();
    BOOL Undo();
    void Clear();
    void Copy();
    void Cut();
    void Paste();

private:
    // Made by its own Create; the plain window's overloads stay out of reach.
    using CWnd::Create;
};
