#pragma once

#include "grid/controls/GXStatic.h"
#include "grid/widgets/GXBCurrencyEdit.h"

class CGXCaptiveCurEdit;

// The currency cell (id 52545): stores a number as plain "%.Nf" text and edits it in a
// currency edit over the current cell; other cells are drawn as static text in the full
// currency form, made by a second, hidden currency edit. The cell's user attributes set the
// format. One object is both parts: the factory hands out the CGXControl part.
class CGXCurrencyEdit : public CGXBCurrencyEdit, public CGXStatic
{
    DECLARE_DYNAMIC(CGXCurrencyEdit)

public:
    CGXCurrencyEdit(CGXGridCore* pGrid, UINT nID);
    ~CGXCurrencyEdit() override;

    static const GXControlClass ctrlClassCGXCurrencyEdit;
    const GXControlClass* GetControlClass() const override { return &ctrlClassCGXCurrencyEdit; }
    CRuntimeClass* GetWndRuntimeClass() override;
    CWnd* GetWndPtr() const override;

    void SetActive(BOOL bActive) override;
    BOOL IsActive() override { return m_bIsActive; }
    void SetModify(BOOL bModified) override { m_bModified = bModified; }
    BOOL GetModify() override { return m_bModified; }
    void Init(ROWCOL nRow, ROWCOL nCol) override;
    BOOL Store() override;
    // The amount never floats and is never floated over.
    BOOL CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL) override { return FALSE; }
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    BOOL GetCurrentText(CString& strResult) override;
    BOOL GetValue(CString& strResult) override;
    void SetValue(LPCTSTR pszRawValue) override;
    BOOL GetControlText(CString& strResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszRawValue,
                        const CGXStyle& style) override;
    BOOL ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                   const CGXStyle* pOldStyle) override;
    BOOL StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode, int nType,
                    const CGXStyle* pOldStyle) override;
    void GetSortKey(ROWCOL nRow, ROWCOL nCol, int nType, const CGXStyle& style,
                    CString& sKey) override;
    void Hide() override;
    // A click released on the current cell starts editing by the grid's activation word, with
    // the caret at the clicked character (the whole text selected beside it).
    BOOL LButtonUp(UINT nFlags, CPoint point, UINT nHitState) override;
    // Activation word 8: a double click starts editing.
    BOOL LButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override;
    // A printable character on an inactive cell starts editing with it.
    BOOL OnChar(UINT nChar, UINT nRepCnt, UINT flags) override;
    BOOL OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override;
    void SetCurrentText(const CString& str) override;
    void ReplaceSel(LPCTSTR pszReplaceText) override;
    BOOL GetSelectedText(CString& strResult) override;
    // The find-and-replace feature's search and replace: the active current cell searches
    // its editor from the selection, any other cell its display text. A replacement is
    // stored in the plain form.
    BOOL FindText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos,
                  BOOL bSetCell) override;
    BOOL ReplaceText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol) override;
    // EN_CHANGE from the editor while active: the user changed the amount.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Multi-byte character strings are swallowed.
    BOOL OnCharString(const CString&, UINT, UINT) override { return TRUE; }

    // The format of pTarget (the editing widget when NULL) from the style's user attributes.
    virtual void ApplyStyleFormat(CGXBCurrencyEdit* pTarget, const CGXStyle& style);
    // Makes the editing window and, once, the hidden formatting window (id + 1).
    virtual BOOL CreateControl(DWORD dwStyle);

    // A stored value's number under a format: the plain "%.Nf" form has its '.' read as the
    // format's decimal separator; any other text (a display text stored earlier) is read as
    // display text. FALSE when it holds no number.
    static BOOL ParseStoredValue(const Format& format, const CString& value, double* pdValue,
                                 BOOL* pbNegative);
    // The stored form of a signed number: "%.Nf" with the format's decimal places.
    static CString StoredForm(const Format& format, double dValue);

    static void AddUserAttributes(CGXStylesMap* pStylesMap);

    static constexpr WORD kFlagsAttribute = 51046;
    static constexpr WORD kPositivePatternAttribute = 51047;
    static constexpr WORD kNegativePatternAttribute = 51048;
    static constexpr WORD kDigitLimitAttribute = 51049;
    static constexpr WORD kDecimalPlacesAttribute = 51050;
    static constexpr WORD kSymbolAttribute = 51054;
    static constexpr WORD kSeparatorsAttribute = 51045;

protected:
    // Key-up and system keys of the editor go to the grid first; what it leaves goes on to
    // the widget.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCalculatorResult(WPARAM wParam, LPARAM lParam);
    afx_msg void OnEditChange();
    // WM_KEYDOWN and WM_CHAR of the editor (the cell side has its own OnKeyDown and OnChar).
    afx_msg LRESULT OnEditorKeyDown(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEditorChar(WPARAM wParam, LPARAM lParam);
    afx_msg UINT OnGetDlgCode();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    // The widget's signed number cut to the format's digit limit, as the widget shows it.
    double LimitedValue() const;
    // The character of the cell's text under a point, laid out as the static cell draws it;
    // -1 beside the text, and for an empty cell the user has not edited.
    int CharFromPoint(CPoint point);
    // Whether the widget does something with a key pressed in the editor; the grid gets the
    // others.
    BOOL WidgetTakesKey(UINT nChar, BOOL bCtrl) const;
    // The caret at a position; a negative one selects the whole text.
    void SetCaretAt(int nPos);

    UINT m_nID;
    BOOL m_bIsActive = FALSE;
    CFont* m_pFont = nullptr;
    int m_dyHeight = 0;
    int m_dxMaxCharWidth = 0;
    ROWCOL m_nLastFoundRow = 0;
    BOOL m_bUpdating = FALSE;
    BOOL m_bModified = FALSE;
    CGXCaptiveCurEdit* m_pFormatter;
};
