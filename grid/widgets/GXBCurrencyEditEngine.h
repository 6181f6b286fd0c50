#pragma once

#include "grid/widgets/GXBCurrencyFormat.h"

#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/ui/gdi/Point.h"
#include "platform/ui/gdi/Rect.h"

#include <memory>

class IGXBCurrencyEditHost;

// The editing model of the currency edit, free of any window: the amount and its sign, the
// format, the displayed text, caret and selection, insert or overwrite, one level of undo,
// and the rules by which keys and pastes rebuild the text. An edit never changes the text in
// place: it builds a new text, commits it (parsed into the value and formatted again, or
// refused), then places the caret by rules of its own. The currency edit window owns one and
// serves as its host; measures and window effects go through the host.
//
// Selection: (-1, 0) none, (0, -1) everything, otherwise the range between the two indexes in
// either order. Positions are byte indexes into the text.
class CGXBCurrencyEditEngine
{
public:
    // Takes a new format from the user's locale, or the given one (owned from then on).
    explicit CGXBCurrencyEditEngine(IGXBCurrencyEditHost& host);
    CGXBCurrencyEditEngine(IGXBCurrencyEditHost& host, CGXBCurrencyFormat* pFormat);
    CGXBCurrencyEditEngine(const CGXBCurrencyEditEngine&) = delete;
    CGXBCurrencyEditEngine& operator=(const CGXBCurrencyEditEngine&) = delete;
    virtual ~CGXBCurrencyEditEngine();

    // Value and text.
    void GetValue(double* pdValue) const;
    double GetAmount() const { return m_dValue; }
    BOOL IsNegative() const { return m_bNegative; }
    // A new magnitude or sign is stored and, once the window exists, shown (the old text and
    // caret kept for undo); bRedraw repaints. An equal value changes nothing.
    void SetValue(double dMagnitude, BOOL bNegative, BOOL bRedraw);
    void SetValue(double dValue, BOOL bRedraw);
    void SetFormat(const CGXBCurrencyFormat& format);
    void GetFormat(CGXBCurrencyFormat& format) const;
    const CGXBCurrencyFormat& Format() const { return *m_pFormat; }
    const CString& GetText() const { return m_strText; }
    // WM_SETTEXT: with parsing on, a text that parses becomes the value (TRUE) and any other
    // is refused (FALSE, nothing changes); with it off the text is kept as given.
    BOOL SetWindowText(LPCSTR pszText);
    // Sets the text as given, parsing off for the call.
    void SetWindowTextDirect(LPCSTR pszText);
    // Shows the value formatted, as the window's first text when it is created.
    void RefreshText();
    void SetParseOnSetText(BOOL bParse) { m_bParseOnSetText = bParse; }
    BOOL GetParseOnSetText() const { return m_bParseOnSetText; }
    // Repaints are requested only while on.
    void SetRedraw(BOOL bRedraw) { m_bRedraw = bRedraw; }
    BOOL GetRedraw() const { return m_bRedraw; }
    void InvalidateIfRedraw(BOOL bErase);
    void SetMargins(int nLeft, int nRight);
    int GetLeftMargin() const { return m_nLeftMargin; }
    int GetRightMargin() const { return m_nRightMargin; }

    // Caret and selection.
    int GetCaret() const { return m_nCaret; }
    void GetSel(int& nStart, int& nEnd) const;
    BOOL SetSel(int nStart, int nEnd);
    BOOL ClearSel() { return SetSel(-1, 0); }
    BOOL SelectAll() { return SetSel(0, -1); }
    BOOL HasSelection() const;
    void GetSelText(CString& strText) const;
    // Whether the selection covers the number (its end reaching the last digit's index);
    // pbExtends: it also reaches beyond the number.
    BOOL IsSelectionOverNumber(BOOL* pbExtends = nullptr) const;
    // Moves the caret; with bSelect, Shift or a mouse selection extends the selection to the
    // position, else the selection is cleared. A position outside the text moves nothing.
    void SetCaretPosition(int nPosition, BOOL bSelect);
    void GetTextRect(CRect& rect) const;
    // Index of the first character whose middle lies right of the point; the text length
    // when none does.
    int CharFromPoint(CPoint point) const;
    void EnsureCaretInNumber();
    void CreateAndShowCaret(int nPosition);
    void HideCaretAndSelection();
    void SetMouseSelecting(BOOL bSelecting) { m_bMouseSelecting = bSelecting; }
    BOOL IsMouseSelecting() const { return m_bMouseSelecting; }

    // Editing; the first four do nothing while the window is read-only.
    virtual void DoInsertText(LPCSTR pszText);
    virtual void DoBackspace();
    virtual void DoDelete();
    virtual void ToggleSign();
    virtual void ToggleInsertMode();
    BOOL IsOverwriteMode() const { return m_bOverwrite; }
    // The text with the selection replaced (everything for (0, -1); without a selection the
    // text goes in at the caret).
    void BuildReplacedText(LPCSTR pszText, CString& strResult) const;
    // A paste into part of the number keeps only its digits; one over the whole number may
    // bring symbol, sign and separators. TRUE.
    virtual BOOL FilterPasteText(CString& strText) const;

    // Keys (WM_KEYDOWN) and typed characters (WM_CHAR) of the edit.
    void OnKeyDown(UINT nChar);
    void OnChar(UINT nChar);

    // Undo: the state SaveUndoState stored (text, caret, selection) comes back, and the
    // replaced state becomes the undo state, so a second undo returns to it.
    virtual void SaveUndoState(LPCSTR pszText = nullptr, int nCaret = -1);
    BOOL CanUndo() const { return m_bCanUndo; }
    void EmptyUndoBuffer() { m_bCanUndo = FALSE; }
    void Undo();

private:
    struct CUndoState
    {
        CString text;
        int caret = -1;
        int selStart = -1;
        int selEnd = 0;
    };

    IGXBCurrencyEditHost& m_host;
    std::unique_ptr<CGXBCurrencyFormat> m_pFormat;

    // Sets a rebuilt text without repainting on the way and returns what the edit shows now.
    CString Commit(const CString& text);
    // Places the caret at the end of an edit, within the text.
    void PlaceCaretAfterEdit(int nPosition);
    // After an edit that changed the text: undo state, EN_UPDATE, repaint, EN_CHANGE.
    void NotifyChange(const CString& oldText, int oldCaret, BOOL bClearSelection);
    BOOL IsReadOnly() const;
    // The caret position one character left or right, stepping over whole UTF-8 characters.
    int PreviousCharPosition(int nPosition) const;
    int NextCharPosition(int nPosition) const;

    BOOL m_bNegative = FALSE;
    BOOL m_bCanUndo = FALSE;
    BOOL m_bParseOnSetText = TRUE;
    BOOL m_bRedraw = TRUE;
    BOOL m_bMouseSelecting = FALSE;
    BOOL m_bOverwrite = FALSE;
    CUndoState m_undo;
    double m_dValue = 0.0;
    CString m_strText;
    int m_nCaret = 0;
    int m_nSelStart = -1;
    int m_nSelEnd = 0;
    int m_nRightMargin = 0;
    int m_nLeftMargin = 0;
};
