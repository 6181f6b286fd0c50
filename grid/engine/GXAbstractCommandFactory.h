#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CCmdUI;
class CDWordArray;
class CGXGridCore;
class CGXLongOperation;
class CGXProperties;
class CGXStyle;
class CGXStylesMap;
class CObArray;
class CObject;

// Deletes a style array handed to or made for a command, with its styles; NULL does nothing.
void GXDeleteStyles(CObArray* styles);

// The interface of the undo feature (grid slot m_pUndoImp): makes the commands that undo a
// change and keeps them in the parameter object's lists. Commands are objects of the
// framework's class tree, deleted through their virtual destructor. The creators are in slot
// order.
class CGXAbstractCommandFactory
{
public:
    virtual ~CGXAbstractCommandFactory() = default;

    // A command that groups others (a transaction); "Block" when pszName is NULL.
    virtual CObject* CreateBlockCmd(LPCTSTR pszName) = 0;
    // Creators: each takes ownership of the arrays handed in (size and flag arrays made with
    // new[], style arrays with their styles, the order array, the move's undo record), copies
    // the objects. NULL when out of memory.
    virtual CObject* CreateSetRowHeightCmd(ROWCOL nFromRow, ROWCOL nToRow,
                                           int* anOldHeights) = 0;
    virtual CObject* CreateHideRowsCmd(ROWCOL nFromRow, ROWCOL nToRow, BOOL* abOldHidden) = 0;
    virtual CObject* CreateSetDefaultRowHeightCmd(int nOldHeight) = 0;
    virtual CObject* CreateSetColWidthCmd(ROWCOL nFromCol, ROWCOL nToCol,
                                          int* anOldWidths) = 0;
    virtual CObject* CreateHideColsCmd(ROWCOL nFromCol, ROWCOL nToCol, BOOL* abOldHidden) = 0;
    virtual CObject* CreateSetDefaultColWidthCmd(int nOldWidth) = 0;
    virtual CObject* CreateMoveRowsCmd(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow) = 0;
    virtual CObject* CreateMoveColsCmd(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol) = 0;
    virtual CObject* CreateRemoveRowsCmd(ROWCOL nFromRow, ROWCOL nToRow) = 0;
    virtual CObject* CreateRemoveColsCmd(ROWCOL nFromCol, ROWCOL nToCol) = 0;
    // The cell-style array holds nCount x nColCount styles row by row (NULL for a cell without
    // one), and may hold the data store's undo record just after them.
    virtual CObject* CreateInsertRowsCmd(ROWCOL nRow, ROWCOL nCount, int* anHeights,
                                         CObArray* pCellsArray, CObArray* pRowsArray,
                                         ROWCOL nColCount) = 0;
    virtual CObject* CreateInsertColsCmd(ROWCOL nCol, ROWCOL nCount, int* anWidths,
                                         CObArray* pCellsArray, CObArray* pColsArray,
                                         ROWCOL nRowCount) = 0;
    virtual CObject* CreateSetCoveredCellsCmd(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                              ROWCOL nToCol) = 0;
    virtual CObject* CreateSetStyleRangeCmd(const CGXRange& range, int nType,
                                            CObArray* pOldStyles) = 0;
    virtual CObject* CreateSetFrozenRowsCmd(ROWCOL nFrozenRows, ROWCOL nHeaderRows) = 0;
    virtual CObject* CreateSetFrozenColsCmd(ROWCOL nFrozenCols, ROWCOL nHeaderCols) = 0;
    // The order puts the data rows (columns) of the range back where they were.
    virtual CObject* CreateMoveDataRowsCmd(CDWordArray* pawRowIndex, const CGXRange& range) = 0;
    virtual CObject* CreateMoveDataColsCmd(CDWordArray* pawColIndex, const CGXRange& range) = 0;
    virtual CObject* CreateChangeStylesMapCmd(const CGXStylesMap& oldStylesMap) = 0;
    virtual CObject* CreateChangePropertiesCmd(const CGXProperties& oldProperties) = 0;
    virtual CObject* CreateChangeBaseStyleCmd(const CGXStyle& oldStyle, LPCTSTR pszName,
                                              WORD wStyleId) = 0;
    // The cells moved from range now lie at (nDestRow, nDestCol).
    virtual CObject* CreateMoveCellsCmd(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol,
                                        CObject* pUndoInfo) = 0;
    // The range-name commands (the formula sheet's names). Not pure: a factory built before
    // names existed makes none.
    virtual CObject* CreateSetRangeNameCmd(LPCTSTR /*pszName*/, BOOL /*bSet*/,
                                           const CGXRange& /*range*/, int /*ctCmd*/)
    {
        return nullptr;
    }
    virtual CObject* CreateDeleteRangeNameCmd(LPCTSTR /*pszName*/, const CGXRange& /*range*/,
                                              CObject* /*pUndoInfo*/, int /*ctCmd*/)
    {
        return nullptr;
    }

    virtual BOOL EnableDataUndoInfo(CGXGridCore* pGrid, BOOL bEnable) = 0;
    virtual CObject* TakeDataUndoInfo(CGXGridCore* pGrid) = 0;
    virtual BOOL ApplyDataUndoInfo(CGXGridCore* pGrid, CObject* pInfo, BOOL bCreateRedo,
                                   BOOL bOnlyRecalc) = 0;
    virtual void DiscardDataUndoInfo(CGXGridCore* pGrid) = 0;
    virtual BOOL ExecuteCommand(CObject* pCmd, CGXGridCore* pGrid, int ctCmd) = 0;
    virtual void AddCommand(CGXGridCore* pGrid, CObject* pCmd, int ctCmd) = 0;
    virtual void RemoveCommand(CGXGridCore* pGrid, int ctCmd) = 0;
    virtual BOOL Undo(CGXGridCore* pGrid) = 0;
    virtual BOOL Redo(CGXGridCore* pGrid) = 0;
    virtual void BeginTrans(CGXGridCore* pGrid, LPCTSTR pszDescription) = 0;
    virtual void CommitTrans(CGXGridCore* pGrid) = 0;
    virtual void Rollback(CGXGridCore* pGrid) = 0;
    virtual void SetCurrentCellAfterUndo(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                         BOOL bFlag) = 0;
    virtual BOOL OnUpdateEditUndo(CGXGridCore* pGrid, CCmdUI* pCmdUI) = 0;
    virtual BOOL OnUpdateEditRedo(CGXGridCore* pGrid, CCmdUI* pCmdUI) = 0;

    // Before rows (columns) are removed: copies of their cells' styles, nColCount (nRowCount)
    // per row (column), and of their own styles, as the parameter object's undo words allow;
    // the caller owns both arrays (either may stay NULL). FALSE: do not remove.
    virtual BOOL GetRemoveRowsUndoInfo(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nCount,
                                       ROWCOL nColCount, CObArray*& pCellsArray,
                                       CObArray*& pRowsArray, CGXLongOperation& theOp) = 0;
    virtual BOOL GetRemoveColsUndoInfo(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nCount,
                                       ROWCOL nRowCount, CObArray*& pCellsArray,
                                       CObArray*& pColsArray, CGXLongOperation& theOp) = 0;
};
