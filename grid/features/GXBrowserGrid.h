#pragma once

#include "grid/engine/GXGridCore.h"
#include "platform/core/DWordArray.h"
#include "platform/core/String.h"

class CCmdUI;
class CGXBrowseParam;

// A grid that shows the records of a record source as rows and its fields as columns. A
// record is edited in place: the first change puts the grid into edit mode for its row (or
// append mode on the extra row after the records), changed fields wait in the parameter
// object's field buffer, and leaving the row writes the record through WriteRecord. The base
// keeps the records in the grid's data object; a record source derives and overrides the
// record operations. The grid is the second base of a host window, as any grid core.
class CGXBrowserGrid : public CGXGridCore
{
public:
    static constexpr WORD kArrowRowHeaderId = 52533;
    static constexpr LONG kUnknownCount = 0x7FFFFFFF;
    static constexpr ROWCOL kNoRow = static_cast<ROWCOL>(-1);
    // The record commands the host routes to the grid.
    static constexpr UINT kFirstRecord = 0xE900;
    static constexpr UINT kLastRecord = 0xE901;
    static constexpr UINT kNextRecord = 0xE902;
    static constexpr UINT kPrevRecord = 0xE903;

    explicit CGXBrowserGrid(CWnd* pGridWnd = nullptr, CDocument* pDocument = nullptr,
                            BOOL bIsViewContext = FALSE);
    ~CGXBrowserGrid() override;

    CGXBrowseParam* GetBrowseParam() const;

    // --- the record operations
    virtual BOOL CanUpdate();
    virtual BOOL CanAppend();
    // kUnknownCount while the source has not said.
    virtual LONG GetRecordCount();
    // kNoRow when nothing can be appended or the count is unknown.
    virtual ROWCOL GetAppendRow();
    virtual ROWCOL GetBrowserRowCount();
    virtual void DeleteSelectedRecords();
    virtual void DeleteRows(const CDWordArray& awFirst, const CDWordArray& awLast,
                            BOOL* pbDone);
    virtual void CancelRecord();
    virtual BOOL IsRecordRow(ROWCOL nRow);
    virtual void Edit(ROWCOL nRow);
    // Throws CNotSupportedException when appending is not allowed.
    virtual void AddNew();
    virtual BOOL Update(CString* pErrorText = nullptr);
    virtual void CancelRecordChanges();
    virtual void CancelEdit();
    virtual ROWCOL GetRecordFromRow(ROWCOL nRow);
    virtual ROWCOL GetFieldFromCol(ROWCOL nCol);
    void BrowserHook(ROWCOL nRow, ROWCOL nCol, LONG nKey, CGXOleViewer** ppViewer) override;
    virtual void OnAddedNewRecord();
    virtual void OnDrawBrowser();
    virtual void InitBrowserSettings();
    // pszBuffered: the field's buffered text while it is modified, else NULL.
    virtual BOOL OnLoadCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, LPCTSTR pszBuffered);
    virtual void StoreFieldValue(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue);
    virtual void StoreBinaryField(ROWCOL nRow, ROWCOL nCol, CObject* pObject);
    virtual BOOL WriteRecord(ROWCOL nRow, CString* pErrorText);
    virtual BOOL StoreFieldToBuffer(const CGXStyle& style, short nField);

    void DeleteRows(ROWCOL nFirst, ROWCOL nLast);
    void DeleteRows(const CGXRange& range);

    // Field index of a column and record index of a row (negative: none), the first record row.
    short GetFieldIndex(ROWCOL nCol);
    LONG GetRecordIndex(ROWCOL nRow);
    ROWCOL GetFirstRecordRow();
    int GetEditMode() const;
    ROWCOL GetEditRow() const;

    // Narrows every column wider than the given number of characters.
    void SetMaxColWidth(int nChars);

    // --- command handlers for the host window, and their state handlers
    void OnRecordMove(UINT nID);
    void OnRecordDelete();
    void OnRecordCancelChanges();
    void OnUpdateRecordFirstPrev(CCmdUI* pCmdUI);
    void OnUpdateRecordNextLast(CCmdUI* pCmdUI);
    void OnUpdateRecordDelete(CCmdUI* pCmdUI);
    void OnUpdateRecordCancelChanges(CCmdUI* pCmdUI);

    // --- engine operations the browser shapes
    void OnGridInitialUpdate() override;
    ROWCOL GetRowCount() override;
    BOOL StoreCellStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                        int nType) override;
    BOOL QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode, int nType) override;
    BOOL SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags = kGXCCDefault) override;
    BOOL ValidateCurrentCell(BOOL bEnter, ROWCOL nRow, ROWCOL nCol, ROWCOL nOldRow,
                             ROWCOL nOldCol) override;
    BOOL OnModifyCell(ROWCOL nRow, ROWCOL nCol) override;
    void OnEndEditing(ROWCOL nRow, ROWCOL nCol) override;
    BOOL OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT flags) override;
    BOOL Undo() override;
    void OnGridDraw(CDC* pDC) override;

    // Rows, columns, records and fields stay together through these.
    BOOL StoreInsertRows(ROWCOL nRow, ROWCOL nCount, BOOL bForce = FALSE) override;
    BOOL StoreInsertCols(ROWCOL nCol, ROWCOL nCount, BOOL bForce = FALSE) override;
    BOOL StoreRemoveRows(ROWCOL nFromRow, ROWCOL nToRow, BOOL bForce = FALSE) override;
    BOOL StoreRemoveCols(ROWCOL nFromCol, ROWCOL nToCol, BOOL bForce = FALSE) override;
    BOOL StoreMoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow,
                       BOOL bAlreadyMoved = FALSE) override;
    BOOL StoreMoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol,
                       BOOL bAlreadyMoved = FALSE) override;
    BOOL RemoveRows(ROWCOL nFromRow, ROWCOL nToRow, UINT flags = kGXInvalidate,
                    int ctCmd = kGXCmdDo) override;
    BOOL RemoveCols(ROWCOL nFromCol, ROWCOL nToCol, UINT flags = kGXInvalidate,
                    int ctCmd = kGXCmdDo) override;
    void SortRows(CGXRange sortRange, CGXSortInfoArray& sortInfo,
                  UINT flags = kGXInvalidate) override;
    void SortCols(CGXRange sortRange, CGXSortInfoArray& sortInfo,
                  UINT flags = kGXInvalidate) override;
    BOOL StoreMoveDataRows(const CGXRange& sortRange, const CDWordArray& awRowIndex) override;
    BOOL StoreMoveDataCols(const CGXRange& sortRange, const CDWordArray& awColIndex) override;
    BOOL CanCut() override;
    BOOL Cut() override;
    BOOL CanPaste() override;
    BOOL Paste() override;
    BOOL ClearRange(const CGXRangeList& selList, BOOL bStyleOrValue = TRUE) override;
    BOOL PasteTextRange(LPCTSTR pszText, size_t size, const CGXRange& range) override;
    BOOL DropData(COleDataObject* pDataObject, ROWCOL nRow, ROWCOL nCol) override;
    void ReplaceText(LPCTSTR pszFind, BOOL bNext, BOOL bCase, LPCTSTR pszReplace) override;
    void ReplaceAll(LPCTSTR pszFind, LPCTSTR pszReplace, BOOL bCase) override;
    BOOL SetStyleRange(const CGXRange& range, const CGXStyle* pStyle, int mode, int nType = 0,
                       const CObArray* pCellsArray = nullptr, UINT flags = kGXInvalidate,
                       int ctCmd = kGXCmdDo) override;
    BOOL SetCellTextViaControl(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszText, UINT flags,
                               const CGXStyle* pOldStyle) override;
    BOOL CallSelectionHook(CGXRange* pRange, BOOL bIsDragging, BOOL bKey) override;

    // Set by Update after a record was written; the next leave of the row redraws it.
    BOOL m_bRecordJustWritten = FALSE;

protected:
    // Writes the edited record when a field is modified; FALSE (nothing changed) when that
    // fails.
    BOOL WritePendingRecord();
    // The single-cell clipboard rule: no selection, or one cell of a spreadsheet-style grid.
    BOOL SingleCellClipboard();

private:
    // Before another record is edited: writes the pending one when a field is modified, else
    // drops its edit; FALSE when the write failed and the edit stays.
    BOOL EndPendingEdit(CGXBrowseParam& param);
    void ResetFieldBuffer();
    void RedrawRowHeader(ROWCOL nRow);
    // After the current cell moved from nOldRow to another row.
    void OnRecordRowChanged(ROWCOL nOldRow, ROWCOL nNewRow);
    void MoveTo(ROWCOL nRow);
    void RecomputeModifiedFields(const CGXRange& range);
    BOOL WriteAtOnce(const CGXRange& range, int ctCmd);
    // Tab past the last column (bForward) or before the first: the next row's first cell.
    BOOL TabToNextRow(BOOL bForward);
    ROWCOL MappedIndex(const CDWordArray& map, ROWCOL n) const;
    void MakeExplicit(CDWordArray& map, ROWCOL nFirst, ROWCOL nLast);
    static void MoveMapBlock(CDWordArray& map, ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest);

    BOOL m_bInitBrowseDone = FALSE;
    BOOL m_bUpdating = FALSE;       // Update runs: stores inside it write nothing
    int m_nStoreDepth = 0;          // SetStyleRange calls in progress
};
