#pragma once

#include "grid/controls/GXComboBoxWnd.h"
#include "grid/controls/GXTabbedCBEditWnd.h"

#include <vector>

class CGXStylesMap;
class CGXTabbedLBoxHeader;

// The multi-column combo on a platform combo box (ids 52539, editable, and 52540, list only):
// the combo is owner-drawn, each item a row of the choice list drawn in columns; its list is
// widened to all columns when it drops, with the title line in a header above the rows. The
// cell stores the value column and shows the display column.
class CGXTabbedComboBoxWnd : public CGXComboBoxWnd
{
    DECLARE_DYNAMIC(CGXTabbedComboBoxWnd)

public:
    explicit CGXTabbedComboBoxWnd(CGXGridCore* pGrid);
    ~CGXTabbedComboBoxWnd() override;

    static const GXControlClass ctrlClassCGXTabbedComboBoxWnd;
    const GXControlClass* GetControlClass() const override
    {
        return &ctrlClassCGXTabbedComboBoxWnd;
    }
    CRuntimeClass* GetWndRuntimeClass() override;

    static void AddUserAttributes(CGXStylesMap* pStylesMap);

    // The style is always owner-drawn with variable heights and strings.
    BOOL CreateComboWindow(DWORD dwStyle, UINT nID) override;

    void Init(ROWCOL nRow, ROWCOL nCol) override;
    BOOL Validate() override;
    CSize CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                   const CGXStyle* pStandardStyle, BOOL bVert) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    BOOL GetCurrentText(CString& strResult) override;
    // The value column of the first row beginning with the shown text; FALSE when none does.
    BOOL GetValue(CString& strResult) override;
    void SetValue(LPCTSTR pszRawValue) override;
    BOOL GetControlText(CString& strResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszRawValue,
                        const CGXStyle& style) override;
    BOOL ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                   const CGXStyle* pOldStyle) override;
    BOOL StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode, int nType,
                    const CGXStyle* pOldStyle) override;
    void Hide() override;
    BOOL LButtonUp(UINT nFlags, CPoint point, UINT nHitState) override;
    void OnClickedButton(CGXChild* pChild) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnGridCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    BOOL ValidateString(const CString& sEdit) override;
    BOOL FilterKey(UINT nChar, UINT nRepCnt, UINT flags) override;
    // The list part is sized for rows one text line high (plus 2), not for framed items.
    void MoveComboWindow(const CRect& rect) override;

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;

    // A combo item's row, without the display-text prefix.
    CString ItemRow(const CString& sItem) const;
    int GetTotalWidth() const { return m_nTotalWidth; }
    int GetColumnCount() const { return m_nColumnCount; }
    const std::vector<int>& GetColumnEdges() const { return m_anColumnEdges; }
    const CRect& GetDropDownRect() const { return m_rectDropDown; }
    CGXTabbedLBoxHeader* GetHeader() const { return m_pHeader; }
    CGXTabbedCBEditWnd& GetTabbedEdit() { return m_wndTabbedEdit; }

    COLORREF m_rgbGridLine = RGB(0xC0, 0xC0, 0xC0);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void ReadAttributes(const CGXStyle& style);
    void FillCombo(const CGXStyle& style);
    // Widens, moves and clips the dropped list, with the header at its top or above it.
    void PlaceDropDown(CWnd* pList);
    void HideHeader();

    int m_nValueColumn = 0;
    int m_nDisplayColumn = 0;
    BOOL m_bShowAllColumns = TRUE;
    BOOL m_bHasTitleLine = TRUE;
    int m_nSortColumn = -1;
    CString m_strColumnWidths;
    COLORREF m_rgbListBack = RGB(255, 255, 255);
    COLORREF m_rgbListText = RGB(0, 0, 0);
    CRect m_rectDropDown;
    int m_nTotalWidth = 0;
    int m_nColumnCount = 0;
    std::vector<int> m_anColumnEdges;
    CGXTabbedLBoxHeader* m_pHeader;
    CGXTabbedCBEditWnd m_wndTabbedEdit;
    BOOL m_bSkipNextDraw = FALSE;
    BOOL m_bMeasuring = FALSE;
    CString m_strItemForMeasure;
    int m_nItemHeight = 10;
    BOOL m_bPlacing = FALSE;
};
