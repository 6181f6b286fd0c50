#pragma once

#include "grid/controls/GXComboBox.h"

#include <cstdint>
#include <vector>

class CGXStylesMap;
class CGXTabbedComboLBox;
class CGXTabbedLBoxHeader;
class CMapStringToString;

// The multi-column combo cell (id 52541): every choice-list line is a row whose columns are
// separated by TAB. The cell stores the text of the value column and shows and edits the
// text of the display column; typing completes the text from the display column. The
// drop-down shows the rows in columns with grid lines, with the first line as a title header
// when asked. Rows may be looked up through caches the grid parameter keeps per cache number,
// shared by every cell with that number.
class CGXTabbedComboBox : public CGXComboBox
{
    DECLARE_DYNAMIC(CGXTabbedComboBox)

public:
    // The cell's settings.
    static constexpr WORD kValueColumnAttribute = 51028;
    static constexpr WORD kDisplayColumnAttribute = 51029;
    static constexpr WORD kShowAllColumnsAttribute = 51030;
    static constexpr WORD kHasTitleLineAttribute = 51031;
    static constexpr WORD kColumnWidthsAttribute = 51032;
    static constexpr WORD kSortColumnAttribute = 51033;
    static constexpr WORD kLookupCacheAttribute = 51055;
    // Columns measured and drawn; longer column texts are cut.
    static constexpr int kMaxColumns = 10;
    static constexpr int kMaxColumnText = 127;

    CGXTabbedComboBox(CGXGridCore* pGrid, UINT nEditID, UINT nListBoxID);
    ~CGXTabbedComboBox() override;

    static const GXControlClass ctrlClassCGXTabbedComboBox;
    const GXControlClass* GetControlClass() const override
    {
        return &ctrlClassCGXTabbedComboBox;
    }
    CRuntimeClass* GetWndRuntimeClass() override;

    static void AddUserAttributes(CGXStylesMap* pStylesMap);

    // The text of one column of a row (empty when the row has fewer), cut at 127 characters.
    static CString GetColumnText(const CString& sRow, int nColumn);
    // The number of the first row whose column matches (exact: equal with case; else a
    // case-insensitive prefix), counted without the title line, and the whole row; -1 and an
    // empty row when none does.
    static int FindInColumn(const CString& sText, int nColumn, LPCTSTR pszChoiceList,
                            BOOL bTitleLine, CString& sRow, BOOL bExact);
    // The rows sorted by a column's text without regard to case (the whole row for column 0),
    // the title line kept first; every line ends with "\r\n".
    static CString SortByColumn(LPCTSTR pszChoiceList, int nColumn, BOOL bTitleLine);
    // A column text that names a bitmap of the grid's bitmap pool ("#BMP(...)"): its DIB and
    // size. FALSE for any other text; such texts are drawn as text.
    static BOOL GetPoolBitmap(const CString& sText, HGLOBAL& hDIB, CSize& size);
    // The tallest pool bitmap among a row's first columns; 0 without one.
    static int TallestBitmap(const CString& sRow);

    void Init(ROWCOL nRow, ROWCOL nCol) override;
    BOOL Validate() override;
    CSize CalcSize(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                   const CGXStyle* pStandardStyle, BOOL bVert) override;
    void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
              const CGXStyle* pStandardStyle) override;
    // The value column of the row whose display column is the shown text; FALSE when no row
    // has it. An empty text is an empty value.
    BOOL GetValue(CString& strResult) override;
    // Shows the display column of the row whose value column is the value (nothing when none).
    void SetValue(LPCTSTR pszRawValue) override;
    BOOL GetControlText(CString& strResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszRawValue,
                        const CGXStyle& style) override;
    // A display text becomes its row's value; FALSE, text unchanged, when no row has it.
    BOOL ConvertControlTextToValue(CString& str, ROWCOL nRow, ROWCOL nCol,
                                   const CGXStyle* pOldStyle) override;
    BOOL StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode, int nType,
                    const CGXStyle* pOldStyle) override;
    BOOL KeyPressed(UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;
    // Only texts that are, or begin, a row's display text.
    BOOL ValidateString(const CString& sEdit) override;

    CGXGridCombo* CreateDropDownWnd(CWnd* pParent, const CRect& rect) override;
    CListBox* CreateListBox(CGXGridCombo* pDropDownWnd, UINT nID) override;
    void ShowDropDown(BOOL bShow) override;
    void OnListBoxSelection(CListBox* pListBox) override;
    void FillListBox(CListBox* pListBox) override;
    void GetDropDownRect(CRect& rect, const CRect& rectCell) override;
    // The pop-up is kept for the next drop: it is only hidden.
    void DestroyDropDownWnd(CGXGridCombo* pDropDownWnd) override;
    // Completes the typed text (left of a selection that runs to the end) from the display
    // column, selecting what was added.
    virtual void AutoCompleteText();

    // The layout the list and its header draw with.
    int GetValueColumn() const { return m_nValueColumn; }
    int GetDisplayColumn() const { return m_nDisplayColumn; }
    BOOL GetShowAllColumns() const { return m_bShowAllColumns; }
    BOOL GetHasTitleLine() const { return m_bHasTitleLine; }
    int GetSortColumn() const { return m_nSortColumn; }
    int GetColumnCount() const { return m_nColumnCount; }
    const std::vector<int>& GetColumnEdges() const { return m_anColumnEdges; }
    int GetTotalWidth() const { return m_nTotalWidth; }
    int GetItemHeight() const { return m_nItemHeight; }
    COLORREF GetGridLineColor() const { return m_rgbGridLine; }
    COLORREF GetListBackColor() const { return m_rgbListBack; }
    COLORREF GetListTextColor() const { return m_rgbListText; }
    CGXTabbedLBoxHeader* GetHeader() const { return m_pHeader; }
    BOOL IsListFilled() const { return m_bListFilled; }
    // A list item's row, without the display-text prefix the list puts in front of it.
    CString ItemRow(const CString& sItem) const;
    // The item being added to the list, which the list measures before it holds its text.
    const CString& GetItemTextForMeasure() const { return m_strItemForMeasure; }

    BOOL m_bAutoComplete = TRUE;
    COLORREF m_rgbGridLine = RGB(0xC0, 0xC0, 0xC0);

protected:
    void OnEditChar(UINT nChar, UINT nRepCnt, UINT flags) override;

    // The row settings of a style.
    struct CColumns
    {
        int nValue = 0;
        int nDisplay = 0;
        BOOL bTitleLine = FALSE;
        int nCacheId = 0;
    };
    static CColumns ReadColumns(const CGXStyle& style);
    // The row whose column holds the text exactly, through the style's cache when it has one.
    BOOL FindRow(const CString& sText, BOOL bDisplay, const CGXStyle& style, CString& sRow);
    // The cache of a kind for the style, filled from its choice list on first use; NULL when
    // the style names no cache.
    CMapStringToString* LookupCache(const CGXStyle& style, BOOL bDisplay);
    // The active cell's font height, the height of a list row.
    void MeasureItemHeight();
    // Puts the header over or under the open list.
    void PlaceHeader();

    int m_nValueColumn = 0;
    int m_nDisplayColumn = 0;
    BOOL m_bShowAllColumns = TRUE;
    BOOL m_bHasTitleLine = FALSE;
    int m_nSortColumn = -1;
    CString m_strColumnWidths;
    COLORREF m_rgbListBack = RGB(255, 255, 255);
    COLORREF m_rgbListText = RGB(0, 0, 0);
    int m_nItemHeight = 10;
    int m_nFilledCacheId = 0;
    int m_nFilledVersion = -1;
    int m_nTotalWidth = 0;
    int m_nColumnCount = 0;
    std::vector<int> m_anColumnEdges;
    CGXTabbedLBoxHeader* m_pHeader;
    BOOL m_bListFilled = FALSE;
    CGXTabbedComboLBox* m_pKeptList = nullptr;
    CGXGridCombo* m_pKeptDropDown = nullptr;
    CString m_strItemForMeasure;
};
