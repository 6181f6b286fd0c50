#pragma once

#include "grid/controls/GXEditControl.h"

// The password cell (control id 52537): an edit cell whose text shows as one '*' per
// character, in the cell and in its single-line editor, and never reaches the clipboard.
class CGXPasswordControl : public CGXEditControl
{
    DECLARE_DYNAMIC(CGXPasswordControl)

public:
    CGXPasswordControl(CGXGridCore* pGrid, UINT nID);
    ~CGXPasswordControl() override;

    static const GXControlClass ctrlClassCGXPasswordControl;
    const GXControlClass* GetControlClass() const override
    {
        return &ctrlClassCGXPasswordControl;
    }
    CRuntimeClass* GetWndRuntimeClass() override;

    // A single-line editor with ES_PASSWORD.
    DWORD CalcEditRect(CRect& rect, int& dyHeight) override;
    BOOL CanFloatCell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                      BOOL bFloatOrFlood) override;
    // The editor gets the real text and masks it itself.
    void SetValue(LPCTSTR pszRawValue) override;
    // The edit cell's text, each character replaced by the password character while hidden.
    BOOL GetControlText(CString& strResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszRawValue,
                        const CGXStyle& style) override;
    // Do nothing and answer TRUE: the text is not to be copied anywhere.
    BOOL Copy() override;
    BOOL Cut() override;
    BOOL ProcessChar(UINT nChar, UINT nRepCnt, UINT flags) override;

    static constexpr char kPasswordChar = '*';

protected:
    void OnEditKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override;
    // The editor's own click only: no selection kept for a text drag.
    void OnEditLButtonDown(UINT nFlags, CPoint point) override;

    BOOL m_bHide = TRUE;
    char m_chPassword = kPasswordChar;
};
