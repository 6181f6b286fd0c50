#pragma once

#include "grid/engine/GXData.h"
#include "grid/formula/GXEngineTypes.h"

class CStringArray;
class CGXGridCore;
class CGXFormula;
class CGXUndoEngineCellsInfo;

// The data object of a formula grid: every cell's value and own style live in one engine
// sheet, while row and column styles, header cells and the counts stay in the CGXData base.
// The grid's parameter object owns it; the grid reaches it through the CGXData slots, and
// callers that know it use the value, formula and number-format operations added here.
// Row and column arguments are grid coordinates: grid column c is engine column c - 1.
class CGXFormulaSheet : public CGXData
{
    DECLARE_SERIAL(CGXFormulaSheet)
public:
    CGXFormulaSheet();
    ~CGXFormulaSheet() override;

    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    CGXData& operator=(const CGXData& src) override;
    CGXFormulaSheet& operator=(const CGXFormulaSheet& src)
    {
        operator=(static_cast<const CGXData&>(src));
        return *this;
    }
    void InitParam(CGXGridParam* pParam) override;

    BOOL InsertRows(ROWCOL nRow, ROWCOL nCount) override;
    BOOL InsertCols(ROWCOL nCol, ROWCOL nCount) override;
    BOOL RemoveRows(ROWCOL nFromRow, ROWCOL nToRow) override;
    BOOL RemoveCols(ROWCOL nFromCol, ROWCOL nToCol) override;
    BOOL MoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow) override;
    BOOL MoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol) override;
    BOOL CopyCells(const CGXRange& range, ROWCOL nRow, ROWCOL nCol) override;
    BOOL MoveCells(const CGXRange& range, ROWCOL nRow, ROWCOL nCol,
                   CObject** ppUndoInfo = nullptr, BOOL bCreateUndoInfo = FALSE,
                   int nCtxt = kGXCmdDo) override;
    BOOL SetCellStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                      int nType) override;
    BOOL GetCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode, int nType) override;
    BOOL ApplyRowOrder(const CGXRange& range, const CDWordArray& order) override;
    BOOL ApplyColOrder(const CGXRange& range, const CDWordArray& order) override;
    BOOL GetUpdateFlag(ROWCOL nRow, ROWCOL nCol) override;
    void SetUpdateFlag(ROWCOL nRow, ROWCOL nCol, BOOL bToggle) override;
    void AddRecalcRange(const CGXRange& range) override;
    void Recalc(BOOL bForceRecalc = FALSE) override;
    void ClearLastMessage() override;
    BOOL GetLastMessage(CString& strMessage) override;
    CObject* TakeUndoInfo() override;
    BOOL ApplyUndoInfo(CObject* pUndoInfo, BOOL bCreateRedoInfo, BOOL bOnlyRecalc) override;
    BOOL EnableUndoInfo(BOOL bEnable) override;
    BOOL SetRangeName(LPCTSTR pszName, const CGXRange& range, CObject* pUndoInfo) override;
    BOOL GetRangeName(LPCTSTR pszName, CGXRange& range) override;
    BOOL DeleteRangeName(LPCTSTR pszName, CObject** ppUndoInfo, BOOL bCreateUndoInfo) override;

    virtual BOOL SetFormula(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszFormula);
    virtual BOOL SetText(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszText);
    virtual BOOL SetNumber(ROWCOL nRow, ROWCOL nCol, double number);
    virtual BOOL SetNumberFormat(ROWCOL nRow, ROWCOL nCol, unsigned nFormat, unsigned nPlaces);
    virtual unsigned GetNumberFormat(ROWCOL nRow, ROWCOL nCol, unsigned* pnPlaces = nullptr);
    // Typed input: number, "#N/A", 'text, =formula, date or time, else text.
    virtual BOOL SetValueText(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszText);
    virtual BOOL GetNumber(ROWCOL nRow, ROWCOL nCol, double& number);
    virtual int GetValueTextRowCol(ROWCOL nRow, ROWCOL nCol, CString& strValue);
    virtual int GetFormulaTextRowCol(ROWCOL nRow, ROWCOL nCol, CString& strFormula);
    virtual BOOL EvaluateFormula(CString& strValue, CGXFormula& formula);
    virtual BOOL EvaluateText(CString& strValue, LPCTSTR pszText);
    virtual BOOL CompileFormula(LPCTSTR pszText, CGXFormula& formula);
    virtual int GetValueText(GX_ENGINE_CELL* pCell, CString& strValue);
    virtual int GetFormulaText(GX_ENGINE_CELL* pCell, CString& strFormula);

    BOOL SetIterationLimit(int nLimit);
    int GetIterationLimit();
    BOOL SetBlanksAreZeros(int nValue);
    int GetBlanksAreZeros();
    BOOL SetManualRecalc(int nValue);
    int GetManualRecalc();
    BOOL SetRecalcMethod(int nValue);
    int GetRecalcMethod();
    BOOL SetConstraintCheck(int nValue);
    int GetConstraintCheck();
    BOOL SetUndoRecording(BOOL bRecord);

    void GetRangeNameList(CStringArray& names);
    void SetRangeNameList(const CStringArray& names);

    void RegisterConstraintStyle();
    // Empties the engine sheet (cells, names, changes, undo list); the settings stay.
    void ResetEngineSheet();
    int GetEngineSheet() const { return m_hEngineSheet; }

    WORD m_nConstraintStyleId = 0;
    int m_hEngineSheet = 0;
    int m_nRecalcUndoMode = 0;
    CGXUndoEngineCellsInfo* m_pUndoInfo = nullptr;

protected:
    // Ends a change: recalculates when asked and gathers the engine's undo list.
    void EndEngineChange(BOOL bRecalc);
    // The grid that uses this sheet, or NULL (a sheet read from an archive, or not attached).
    CGXGridCore* Grid() const;

private:
    void LoadCells(CArchive& ar);
    void StoreCells(CArchive& ar);
    void AssignFromSheet(const CGXFormulaSheet& src);
    void AssignFromData(const CGXData& src);
};
