#pragma once

#include "grid/engine/GXAbstractCommandFactory.h"
#include "platform/core/String.h"

class CGXBlockCmd;
class CGXCommand;
class CGXGridParam;
class CObList;

// The grid's undo feature: makes the commands that undo each change, keeps them in the
// parameter object's undo and redo lists (shared by all views of that parameter object), runs
// Undo and Redo, groups changes into transactions and answers the Edit menu's Undo and Redo
// items. Holds no state of its own: one per grid, in its undo slot, freed with the grid.
class CGXCommandFactory : public CGXAbstractCommandFactory
{
public:
    CObject* CreateBlockCmd(LPCTSTR pszName) override;
    CObject* CreateSetRowHeightCmd(ROWCOL nFromRow, ROWCOL nToRow, int* anOldHeights) override;
    CObject* CreateHideRowsCmd(ROWCOL nFromRow, ROWCOL nToRow, BOOL* abOldHidden) override;
    CObject* CreateSetDefaultRowHeightCmd(int nOldHeight) override;
    CObject* CreateSetColWidthCmd(ROWCOL nFromCol, ROWCOL nToCol, int* anOldWidths) override;
    CObject* CreateHideColsCmd(ROWCOL nFromCol, ROWCOL nToCol, BOOL* abOldHidden) override;
    CObject* CreateSetDefaultColWidthCmd(int nOldWidth) override;
    CObject* CreateMoveRowsCmd(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow) override;
    CObject* CreateMoveColsCmd(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol) override;
    CObject* CreateRemoveRowsCmd(ROWCOL nFromRow, ROWCOL nToRow) override;
    CObject* CreateRemoveColsCmd(ROWCOL nFromCol, ROWCOL nToCol) override;
    CObject* CreateInsertRowsCmd(ROWCOL nRow, ROWCOL nCount, int* anHeights,
                                 CObArray* pCellsArray, CObArray* pRowsArray,
                                 ROWCOL nColCount) override;
    CObject* CreateInsertColsCmd(ROWCOL nCol, ROWCOL nCount, int* anWidths,
                                 CObArray* pCellsArray, CObArray* pColsArray,
                                 ROWCOL nRowCount) override;
    CObject* CreateSetCoveredCellsCmd(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                      ROWCOL nToCol) override;
    CObject* CreateSetStyleRangeCmd(const CGXRange& range, int nType,
                                    CObArray* pOldStyles) override;
    CObject* CreateSetFrozenRowsCmd(ROWCOL nFrozenRows, ROWCOL nHeaderRows) override;
    CObject* CreateSetFrozenColsCmd(ROWCOL nFrozenCols, ROWCOL nHeaderCols) override;
    CObject* CreateMoveDataRowsCmd(CDWordArray* pawRowIndex, const CGXRange& range) override;
    CObject* CreateMoveDataColsCmd(CDWordArray* pawColIndex, const CGXRange& range) override;
    CObject* CreateChangeStylesMapCmd(const CGXStylesMap& oldStylesMap) override;
    CObject* CreateChangePropertiesCmd(const CGXProperties& oldProperties) override;
    CObject* CreateChangeBaseStyleCmd(const CGXStyle& oldStyle, LPCTSTR pszName,
                                      WORD wStyleId) override;
    CObject* CreateMoveCellsCmd(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol,
                                CObject* pUndoInfo) override;
    CObject* CreateSetRangeNameCmd(LPCTSTR pszName, BOOL bSet, const CGXRange& range,
                                   int ctCmd) override;
    CObject* CreateDeleteRangeNameCmd(LPCTSTR pszName, const CGXRange& range,
                                      CObject* pUndoInfo, int ctCmd) override;

    BOOL EnableDataUndoInfo(CGXGridCore* pGrid, BOOL bEnable) override;
    CObject* TakeDataUndoInfo(CGXGridCore* pGrid) override;
    BOOL ApplyDataUndoInfo(CGXGridCore* pGrid, CObject* pInfo, BOOL bCreateRedo,
                           BOOL bOnlyRecalc) override;
    void DiscardDataUndoInfo(CGXGridCore* pGrid) override;
    BOOL ExecuteCommand(CObject* pCmd, CGXGridCore* pGrid, int ctCmd) override;
    void AddCommand(CGXGridCore* pGrid, CObject* pCmd, int ctCmd) override;
    void RemoveCommand(CGXGridCore* pGrid, int ctCmd) override;
    BOOL Undo(CGXGridCore* pGrid) override;
    BOOL Redo(CGXGridCore* pGrid) override;
    void BeginTrans(CGXGridCore* pGrid, LPCTSTR pszDescription) override;
    void CommitTrans(CGXGridCore* pGrid) override;
    void Rollback(CGXGridCore* pGrid) override;
    void SetCurrentCellAfterUndo(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                 BOOL bFlag) override;
    BOOL OnUpdateEditUndo(CGXGridCore* pGrid, CCmdUI* pCmdUI) override;
    BOOL OnUpdateEditRedo(CGXGridCore* pGrid, CCmdUI* pCmdUI) override;
    BOOL GetRemoveRowsUndoInfo(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nCount,
                               ROWCOL nColCount, CObArray*& pCellsArray, CObArray*& pRowsArray,
                               CGXLongOperation& theOp) override;
    BOOL GetRemoveColsUndoInfo(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nCount,
                               ROWCOL nRowCount, CObArray*& pCellsArray, CObArray*& pColsArray,
                               CGXLongOperation& theOp) override;

private:
    // The list a command of this context goes to: the undo list (contexts 0 and 3) or the redo
    // list, or the command list of the block at its head while a transaction is open or a
    // block executes. bInBlock tells which.
    static CObList* TargetList(CGXGridCore* pGrid, CGXGridParam* pParam, int ctCmd,
                               BOOL& bInBlock);
    static void RecordCurrentCell(CGXGridCore* pGrid, CGXCommand* pCmd);
    static BOOL UpdateMenuItem(CGXGridCore* pGrid, CCmdUI* pCmdUI, BOOL bPossible,
                               CString& strFormat, LPCTSTR pszDefault, const CString& strName);
    BOOL CollectRemoveUndoInfo(CGXGridCore* pGrid, BOOL bRows, ROWCOL nFrom, ROWCOL nCount,
                               ROWCOL nOther, CObArray*& pCellsArray, CObArray*& pBaseArray,
                               CGXLongOperation& theOp);
};

// The grid maker "UndoRedo": puts a command factory in the grid's empty undo slot.
void InstallCommandFactory(CGXGridCore* pGrid);
