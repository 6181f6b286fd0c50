#pragma once

#include "grid/controls/GXComboEditPart.h"
#include "grid/controls/GXStatic.h"
#include "platform/ui/framework/ComboBox.h"

class CFont;
class CGXComboBoxWndButton;

// The combo cell that edits through a real "COMBOBOX" child of the grid window (control ids
// 52528, editable, and 52529, list only). One object is both the window and the cell control:
// the window lies over the active current cell, filled from the style's choice list; every
// other cell is drawn as static text with a drop button. The cell holds the chosen text, or
// the chosen item's index plus IndexBase when that is 0 or 1.
class CGXComboBoxWnd : public CComboBox, public CGXStatic
{
    DECLARE_DYNAMIC(CGXComboBoxWnd)

public:
    explicit CGXComboBoxWnd(CGXGridCore* pGrid);
    ~CGXComboBoxWnd() override;

    static const GXControlClass ctrlClassCGXComboBoxWnd;
    const GXControlClass* GetControlClass() const override { return &ctrlClassCGXComboBoxWnd; }
    CRuntimeClass* GetWndRuntimeClass() override;

    // The drop button, then the combo window with an empty rectangle and the grid window as
    // parent; the edit part of an editable combo is subclassed. FALSE without a grid window.
    virtual BOOL CreateComboWindow(DWORD dwStyle, UINT nID);

    CWnd* GetWndPtr() const override;
    void SetActive(BOOL bActive) override;
    BOOL IsActive() override { return m_bIsActive; }
    void SetModify(BOOL bModified) override { m_bModified = bModified; }
    BOOL GetModify() override { return m_bModified; }
    void Init(ROWCOL nRow, ROWCOL nCol) override;
    BOOL Store() override;
    CRect GetCellRect(ROWCOL nRow, ROWCOL nCol, LPCRECT rectItem = nullptr,
                      const CGXStyle* pStyle = nullptr) override;
    CSize AddBorders(CSize size, const CGXStyle& style) override;
    CSize CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                   const CGXStyle* pStandardStyle, BOOL bVert) override;
    BOOL CanFloatCell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                      BOOL bFloatOrFlood) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    BOOL GetCurrentText(CString& strResult) override;
    void SetCurrentText(const CString& str) override;
    BOOL GetValue(CString& strResult) override;
    void SetValue(LPCTSTR pszRawValue) override;
    // In index mode with ShowChoiceText the stored index shows as its entry; the whole
    // 32-bit number is read, so an index beyond the list shows nothing.
    BOOL GetControlText(CString& strResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszRawValue,
                        const CGXStyle& style) override;
    BOOL SetControlText(ROWCOL nRow, ROWCOL nCol, const CString& str, UINT nFlags = kGXInvalidate,
                        const CGXStyle* pOldStyle = nullptr) override;
    BOOL ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                   const CGXStyle* pOldStyle) override;
    void Hide() override;
    BOOL LButtonUp(UINT nFlags, CPoint point, UINT nHitState) override;
    BOOL LButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override;
    BOOL OnChar(UINT nChar, UINT nRepCnt, UINT flags) override;
    BOOL OnCharString(const CString& sChar, UINT nRepCnt, UINT flags) override;
    BOOL OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override;
    BOOL FindText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos,
                  BOOL bSetCell) override;
    void ReplaceSel(LPCTSTR pszReplaceText) override;
    BOOL ReplaceText(GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol) override;
    BOOL GetSelectedText(CString& strResult) override;
    void OnClickedButton(CGXChild* pChild) override;
    // One override serves both parts: the grid hands the combo's notifications to the control.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnInitChildren(ROWCOL nRow, ROWCOL nCol, const CRect& rect) override;
    BOOL ValidateString(const CString& sEdit) override;

    // The window part's operations.
    virtual void MoveComboWindow(const CRect& rect);
    // TRUE: the key was handled (mostly by the grid) and the combo must not see it.
    virtual BOOL FilterKey(UINT nChar, UINT nRepCnt, UINT flags);
    virtual void OpenPendingDropDown();

    BOOL IsListOnly() const;
    BOOL IsIndexMode() const { return m_nIndexBase >= 0; }
    CGXComboBoxWndButton* GetDropButton() const { return m_pDropButton; }
    CGXComboEditPart& GetEditPart() { return m_wndEdit; }

    int m_nItemMargin;
    BOOL m_bUseChoiceList = TRUE;
    BOOL m_bArrowKeysStayInCombo = FALSE;
    BOOL m_bFitButtonToFont = FALSE;
    int m_nIndexBase = -1;
    BOOL m_bShowChoiceText = FALSE;
    BOOL m_bDropOnButtonClick = TRUE;
    BOOL m_bShowButtonInAllCells = FALSE;
    BOOL m_bHideButtonWhenInactive = TRUE;
    BOOL m_bNoExtraHeight = FALSE;
    BOOL m_bHasStrings = TRUE;
    BOOL m_bFrameOwnerDrawn = TRUE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void DrawActive(CDC* pDC, const CRect& rect, ROWCOL nRow, ROWCOL nCol,
                    const CGXStyle& style, const CGXStyle* pStandardStyle);
    void DrawInactive(CDC* pDC, const CRect& rect, ROWCOL nRow, ROWCOL nCol,
                      const CGXStyle& style, const CGXStyle* pStandardStyle);
    // Activates through OnStartEditing when needed; FALSE when refused.
    BOOL ActivateForEditing();
    // Asks the combo to open its list once it is shown over the cell.
    void RequestDropDown();
    // The selection and text kept for a read-only cell, and putting them back.
    void KeepSelection();
    void RestoreKeptSelection();
    // The text height of a style's font, measured on the grid window.
    int MeasureTextHeight(const CGXStyle& style);
    BOOL IsOldPlatform() const;

    CGXComboEditPart m_wndEdit;
    CGXComboBoxWndButton* m_pDropButton;    // owned through the child list
    BOOL m_bIsActive = FALSE;
    BOOL m_bModified = FALSE;
    CFont* m_pComboFont = nullptr;
    COLORREF m_rgbHighlightText;
    COLORREF m_rgbBackColor = 0;
    int m_nSavedSelStart = 0;
    int m_nSavedSelEnd = 0;
    BOOL m_bDropPending = FALSE;
    int m_nTextHeight = 0;
    CString m_sSavedText;
    int m_nSavedSelection = -1;
};
