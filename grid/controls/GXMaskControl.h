#pragma once

#include "grid/controls/GXEditControl.h"

class CGXMaskData;
class CGXStylesMap;

// The masked edit cell (id 52535): the cell stores only the typed characters of an input mask
// (user attribute 51023, prompt 51024) and shows them with the mask's literals. It edits in an
// "EDIT" window like the edit cell, but every change goes through a working CGXMaskData and
// the window text is rewritten from it; a second mask data formats the cells not edited.
// Its class record names CGXStatic as the base, its window class CEdit: it is no edit cell.
class CGXMaskControl : public CGXEditControl
{
    DECLARE_DYNAMIC(CGXMaskControl)

public:
    // pMaskDataClass makes both mask data objects (the factory passes CGXMaskData).
    CGXMaskControl(CGXGridCore* pGrid, UINT nID, CRuntimeClass* pMaskDataClass);
    ~CGXMaskControl() override;

    static const GXControlClass ctrlClassCGXMaskControl;
    const GXControlClass* GetControlClass() const override { return &ctrlClassCGXMaskControl; }
    CRuntimeClass* GetWndRuntimeClass() override;

    // Deletes the mask data objects and makes both anew from the class; FALSE, keeping the
    // ones it has, when the class makes no CGXMaskData.
    BOOL SetMaskDataClass(CRuntimeClass* pMaskDataClass);
    CGXMaskData* GetMaskData() const { return m_pMask; }
    BOOL IsInsertMode() const { return m_bInsertMode; }

    void Init(ROWCOL nRow, ROWCOL nCol) override;
    void SetValue(LPCTSTR pszRawValue) override;
    BOOL GetValue(CString& strResult) override;
    BOOL GetCurrentText(CString& strResult) override;
    void SetCurrentText(const CString& str) override;
    BOOL GetControlText(CString& strResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszRawValue,
                        const CGXStyle& style) override;
    BOOL ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                   const CGXStyle* pOldStyle) override;
    BOOL Store() override;
    BOOL Validate() override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    BOOL CanPaste() override;
    BOOL Paste() override;
    BOOL Copy() override;
    void ReplaceSel(LPCTSTR pszReplaceText) override;
    BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override;
    BOOL OnCharString(const CString& sChar, UINT nRepCnt, UINT flags) override;
    BOOL LButtonUp(UINT nFlags, CPoint point, UINT nHitState) override;
    BOOL LButtonDblClk(UINT nFlags, CPoint point) override;
    // Replaces every match in the displayed text, position by position through the mask, and
    // stores the typed characters of the result; TRUE when anything was replaced.
    BOOL ReplaceTextInCell(const CString& sFind, const CString& sReplace, BOOL bMatchCase,
                           const CGXStyle* pStyle, ROWCOL nRow, ROWCOL nCol) override;

    // The typed characters are stored as they are: a mask has no numeric form.
    BOOL ConvertEditTextToValue(const CString& sText, const CGXStyle& style,
                                CString& sValue) override;
    // Clears the mask data and sets prompt (51024), mask (51023) and the free-text limit
    // (MaxLength when above 0) from the style; a mask built from the same three is kept.
    virtual void SetupMask(CGXMaskData* pMask, const CGXStyle& style);
    DWORD CalcEditRect(CRect& rect, int& dyHeight) override;

    // Registers the mask (51023, edited wrapping and auto-sizing) and the prompt (51024).
    static void AddUserAttributes(CGXStylesMap* pStylesMap);

    static constexpr WORD kMaskAttribute = 51023;
    static constexpr WORD kPromptAttribute = 51024;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnEditKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override;
    void OnEditChar(UINT nChar, UINT nRepCnt, UINT flags) override;

    // The editor's selection in mask positions.
    void GetSelPos(int& nStart, int& nEnd);
    void SetSelPos(int nStart, int nEnd);
    // Rewrites the window text from the working data, marks it modified, tells the grid
    // (EN_CHANGE) and puts the caret at a position.
    void ShowData(int nCaretPos);
    // The input position at or after a position; -1 when none.
    int InputPosAtOrAfter(int nPos) const;
    // The input position at or before a position; -1 when none.
    int InputPosAtOrBefore(int nPos) const;
    // The end of the typed data (GetEndOfInput of the end).
    int EndOfData() const;
    // Takes one typed character at the selection; FALSE when the mask refused it.
    BOOL TypeChar(const CString& sChar);
    // The working data set back to what the editor shows.
    void RestoreFromWindow();

    CGXMaskData* m_pMask = nullptr;          // the bound cell's text
    CGXMaskData* m_pFormatMask = nullptr;    // formats every other cell
    BOOL m_bInsertMode = TRUE;
    BOOL m_bRawPaste = FALSE;                // set while "GX_MASKDATA" is pasted

private:
    // What an any-character mask shows, made from the style without setting the formatting
    // data up, when that data already has the style's prompt (so the next set-up, which
    // rebuilds from the style, finds what it would have found). A row's cells take turns
    // between their columns' masks, and each turn rebuilt the mask. FALSE: not such a cell.
    BOOL FormatAnyCharsAtOnce(const CGXStyle& style, const CString& value, CString& strResult);

    // The last mask found to be of "&" positions only.
    CString m_anyCharsMask;
    // The last texts the formatting data gave, with the mask, prompt and limit they were made
    // under: a column shows the same few values (a day, a state) cell after cell.
    struct CFormatMemo
    {
        static constexpr int kEntries = 2;
        CString mask;
        CString prompt;
        int maxLength = 0;
        CString values[kEntries];
        CString texts[kEntries];
        int count = 0;
        int next = 0;
    };
    CFormatMemo m_formatMemo;
};
