#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Types.h"

class CCmdUI;
class CGXGridCore;
class CGXProperties;
class CGXStyle;
class CGXStylesMap;
class CObArray;
class CObject;

// The interface of the undo feature (grid slot m_pUndoImp): makes the commands that undo a
// change and keeps them in the parameter object's lists. Commands are objects of the
// framework's class tree, deleted through their virtual destructor.
// TODO(grid features issue): the block command and the creators the engine does not call
// (rows, columns, sizes, covered cells, moves) join this interface in slot order.
class CGXAbstractCommandFactory
{
public:
    virtual ~CGXAbstractCommandFactory() = default;

    // Creators: each takes ownership of the arrays handed in, copies the objects.
    virtual CObject* CreateSetStyleRangeCmd(const CGXRange& range, int nType,
                                            CObArray* pOldStyles) = 0;
    virtual CObject* CreateChangeStylesMapCmd(const CGXStylesMap& oldStylesMap) = 0;
    virtual CObject* CreateChangePropertiesCmd(const CGXProperties& oldProperties) = 0;
    virtual CObject* CreateChangeBaseStyleCmd(const CGXStyle& oldStyle, LPCTSTR pszName,
                                              WORD wStyleId) = 0;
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
};
