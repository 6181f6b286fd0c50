#pragma once

#include "grid/controls/GXStatic.h"
#include "platform/ui/framework/Edit.h"

class CFont;

// The grid's default cell control (id 52512, and every id the factory does not know): draws
// its cells like CGXStatic and edits the current cell in an "EDIT" child of the grid window,
// made on the first Init, laid over the cell while active and hidden when the cell is left.
// One object is both parts: the factory hands out the CGXControl part, GetWndPtr the CEdit.
// The masked, password, scroll, hot-spot and spin edits derive from it through the protected
// hooks below.
class CGXEditControl : public CEdit, public CGXStatic
{
    DECLARE_DYNAMIC(CGXEditControl)

public:
    CGXEditControl(CGXGridCore* pGrid, UINT nID);
    ~CGXEditControl() override;

    static const GXControlClass ctrlClassCGXEditControl;
    const GXControlClass* GetControlClass() const override { return &ctrlClassCGXEditControl; }
    CRuntimeClass* GetWndRuntimeClass() override;
    CWnd* GetWndPtr() const override;

    void SetActive(BOOL bActive) override;
    BOOL IsActive() override { return m_bIsActive; }
    void SetModify(BOOL bModified) override;
    BOOL GetModify() override;
    void Init(ROWCOL nRow, ROWCOL nCol) override;
    BOOL Store() override;
    BOOL OnValidate() override;
    // bFloatOrFlood TRUE: a cell with a value may float; FALSE: an empty one may be floated
    // over.
    BOOL CanFloatCell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                      BOOL bFloatOrFlood) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    BOOL GetCurrentText(CString& strResult) override;
    void SetCurrentText(const CString& str) override;
    BOOL GetValue(CString& strResult) override;
    void SetValue(LPCTSTR pszRawValue) override;
    BOOL SetControlText(ROWCOL nRow, ROWCOL nCol, const CString& str, UINT nFlags = kGXInvalidate,
                        const CGXStyle* pOldStyle = nullptr) override;
    void Hide() override;
    BOOL LButtonUp(UINT nFlags, CPoint point, UINT nHitState) override;
    BOOL LButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override;
    BOOL OnChar(UINT nChar, UINT nRepCnt, UINT flags) override;
    BOOL OnCharString(const CString& sChar, UINT nRepCnt, UINT flags) override;
    // The find-and-replace feature's search and replace in this control's cells: by the
    // state's find text, replacement, case and current cell style, through the two below.
    BOOL FindText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos,
                  BOOL bSetCell) override;
    BOOL ReplaceText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol) override;
    // Find and replace in the cell's text, for the find-and-replace feature: the active bound
    // cell searches its editor from the selection, any other cell its control text (under
    // pStyle, or the composed style). TRUE when found; bSetCell makes the hit current and
    // selects it. sFind is the text as compared: without bMatchCase in the locale's upper case
    // (the find state's strFindUpper), so that "ÉTÉ" finds "été".
    BOOL FindTextInCell(const CString& sFind, BOOL bMatchCase, const CGXStyle* pStyle,
                        ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos, BOOL bSetCell);
    // Replaces every match at or after the selection start (active bound cell) or in the
    // whole text and stores the result; TRUE when anything was replaced. sFind as above.
    virtual BOOL ReplaceTextInCell(const CString& sFind, const CString& sReplace,
                                   BOOL bMatchCase, const CGXStyle* pStyle, ROWCOL nRow,
                                   ROWCOL nCol);
    void ReplaceSel(LPCTSTR pszReplaceText) override;
    BOOL GetSelectedText(CString& strResult) override;
    // One override serves both parts: the grid hands the editor's notifications to the
    // control, and the window part's command handling takes them.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL ValidateReplaceSel(const CString& sEdit) override;

    // The window part's operations.
    // Numeric formats: the edited text parsed and printed with "%.14g" in the C form.
    virtual BOOL ConvertEditTextToValue(const CString& sText, const CGXStyle& style,
                                        CString& sValue);
    // Numeric formats: the first '.' becomes the locale's decimal separator.
    virtual BOOL ConvertValueToEditText(CString& sText, const CGXStyle& style);
    // Format codes 1 to 5, 23 and 28.
    virtual BOOL HasNumericFormat(const CGXStyle& style);
    // The character filter of the editor: TRUE lets the editor and then the grid take the
    // character; FALSE means it was dealt with (m_strTextToInsert may hold what to insert).
    virtual BOOL ProcessChar(UINT nChar, UINT nRepCnt, UINT flags);
    virtual BOOL CreateControl(DWORD dwStyle, const RECT& rect);
    // The editor's window style for the current text and settings; rect gets the client
    // rectangle with room for at least one line.
    virtual DWORD CalcEditRect(CRect& rect, int& dyHeight);

    // Re-creates the editor when its style must change; TRUE when it did.
    BOOL UpdateEditStyle();

    // The IME-composition flag shared by every edit control of the process.
    static BOOL IsImeComposing() { return s_bImeComposition; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The editor window's own messages (see WindowProc); each falls back to DefaultEdit.
    virtual void OnEditKeyDown(UINT nChar, UINT nRepCnt, UINT flags);
    virtual void OnEditKeyUp(UINT nChar, UINT nRepCnt, UINT flags);
    virtual void OnEditChar(UINT nChar, UINT nRepCnt, UINT flags);
    virtual void OnEditLButtonDown(UINT nFlags, CPoint point);
    virtual void OnEditStyleChanged(int nStyleType, const STYLESTRUCT* pStyle);
    virtual BOOL OnEditEraseBkgnd(CDC* pDC);
    // EN_CHANGE while active: the grid hears of the modification, floating text and auto
    // size follow.
    virtual void OnEditChange();
    // The message's default handling by the "EDIT" procedure.
    LRESULT DefaultEdit(UINT message, WPARAM wParam, LPARAM lParam);

    // The character position under a point of the grid window, laid out as the static cell
    // draws the text; -1 when the point is on no character.
    virtual int CharFromPoint(CPoint point);
    // Puts the caret at a character position (-1 selects the whole text).
    void SetCaretAt(int nPos);
    // Floating text of the bound cell is queued and evaluated again; TRUE when the floated
    // range changed.
    BOOL EvaluateFloatingText();
    // Replaces the selection with m_strTextToInsert as typed text.
    void InsertPendingText();
    // The text that replacing the current selection with sInsert would give.
    CString TextAfterReplace(const CString& sInsert);

    BOOL m_bAutoSize = FALSE;
    BOOL m_bVertScrollBar = FALSE;
    UINT m_nID;
    BOOL m_bIsActive = FALSE;
    CFont* m_pFont = nullptr;
    DWORD m_dwEditStyle = 0;
    int m_nHorzAlign = 0;              // 0 left, 1 centre, 2 right
    BOOL m_bUpdateEditStyle = FALSE;   // set while UpdateEditStyle re-creates the window
    int m_dyHeight = 0;                // one line of the editor font
    int m_dxMaxCharWidth = 0;
    COLORREF m_rgbBackColor = RGB(255, 255, 255);
    BOOL m_bAllowEnter = FALSE;
    BOOL m_bWordWrap = FALSE;
    BOOL m_bRTL = FALSE;
    CString m_strTextToInsert;
    BOOL m_bInsertingChar = FALSE;
    int m_nLimitText = 0;
    BOOL m_bFloatChanged = FALSE;

    // User attribute: right-to-left reading ("1" or "0").
    static constexpr WORD kRtlReadingAttribute = 52570;

private:
    static BOOL s_bImeComposition;

    DECLARE_MESSAGE_MAP()
};
