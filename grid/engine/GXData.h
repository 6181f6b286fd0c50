#pragma once

#include "grid/engine/GXRange.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylePtrArray.h"
#include "grid/engine/GXStylePtrArrayPtrArray.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CDWordArray;
class CGXAppData;
class CGXGridParam;

// The grid's default data object: the row and column counts and the stored styles of single
// cells, whole rows and whole columns. The parameter object owns one; the formula sheet
// derives from it and overrides nearly every operation, so the virtual interface is fixed.
class CGXData : public CObject
{
    DECLARE_SERIAL(CGXData)
public:
    CGXData();
    ~CGXData() override;
    CGXData(const CGXData&) = delete;

    void Serialize(CArchive& ar) override;
    virtual void DeleteContents();
    virtual CGXData& operator=(const CGXData& src);
    // Deletes this data's styles and takes `source`'s counts and tables as they are, without a
    // copy (a sparse table of millions of entries is not walked again); `source` is left empty.
    void TakeFrom(CGXData& source);
    virtual void InitParam(CGXGridParam* pParam);

    virtual ROWCOL GetRowCount();
    virtual ROWCOL GetColCount();
    virtual BOOL SetRowCount(ROWCOL nRows);
    virtual BOOL SetColCount(ROWCOL nCols);
    virtual BOOL InsertRows(ROWCOL nRow, ROWCOL nCount);
    virtual BOOL InsertCols(ROWCOL nCol, ROWCOL nCount);
    virtual BOOL RemoveRows(ROWCOL nFromRow, ROWCOL nToRow);
    virtual BOOL RemoveCols(ROWCOL nFromCol, ROWCOL nToCol);
    virtual BOOL MoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow);
    virtual BOOL MoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol);
    virtual BOOL CopyCells(const CGXRange& range, ROWCOL nRow, ROWCOL nCol);
    virtual BOOL MoveCells(const CGXRange& range, ROWCOL nRow, ROWCOL nCol,
                           CObject** ppUndoInfo = nullptr, BOOL bCreateUndoInfo = FALSE,
                           int nCtxt = kGXCmdDo);
    // nType -1 addresses a row style (nRow != 0) or a column style (nRow 0); a NULL style
    // deletes what is stored.
    virtual BOOL SetCellStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                              int nType);
    virtual BOOL GetCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode, int nType);
    virtual BOOL ApplyRowOrder(const CGXRange& range, const CDWordArray& order);
    virtual BOOL ApplyColOrder(const CGXRange& range, const CDWordArray& order);

    // The formula engine's hooks; a plain data object answers neutrally.
    virtual BOOL GetUpdateFlag(ROWCOL nRow, ROWCOL nCol);
    virtual void SetUpdateFlag(ROWCOL nRow, ROWCOL nCol, BOOL bToggle);
    virtual void AddRecalcRange(const CGXRange& range);
    virtual void Recalc(BOOL bForceRecalc = FALSE);
    virtual void ClearLastMessage();
    virtual BOOL GetLastMessage(CString& strMessage);
    virtual CObject* TakeUndoInfo();
    virtual BOOL ApplyUndoInfo(CObject* pUndoInfo, BOOL bCreateRedoInfo, BOOL bOnlyRecalc);
    virtual BOOL EnableUndoInfo(BOOL bEnable);
    virtual BOOL SetRangeName(LPCTSTR pszName, const CGXRange& range, CObject* pUndoInfo);
    virtual BOOL GetRangeName(LPCTSTR pszName, CGXRange& range);
    virtual BOOL DeleteRangeName(LPCTSTR pszName, CObject** ppUndoInfo, BOOL bCreateUndoInfo);

    BOOL SetCellValue(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, int mode = 0, int nType = 0,
                      CGXStyle* pStyle = nullptr);
    // The value text stored for the cell (empty when none); valid until the next call.
    const CString& GetCellValue(ROWCOL nRow, ROWCOL nCol, int nType = 0,
                                CGXStyle* pStyle = nullptr);

    ROWCOL m_nRows = 0;
    ROWCOL m_nCols = 0;
    CGXStylePtrArray m_apRowBaseStyles;
    CGXStylePtrArray m_apColBaseStyles;
    CGXStylePtrArrayPtrArray m_apapCellStyle;
    CGXStyle m_styleWork;       // scratch; the grid empties it for RefreshUpdatedCells
    CGXStyle m_styleValue;      // scratch of SetCellValue and GetCellValue
    // Set while undo, redo or a rollback puts recorded styles back: a value keeps the type
    // it had when it was stored instead of being read as typed in again.
    BOOL m_bRestoringStyles = FALSE;
    CGXAppData* m_pAppData;
};
