#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CGXGridCore;
class CObArray;

// An undoable change as the undo feature keeps it: what replaying it needs, the current cell
// when it was recorded and the data store's own undo record (owned). The command factory makes
// and records commands; the parameter object's undo and redo lists own them.
class CGXCommand : public CObject
{
    DECLARE_DYNAMIC(CGXCommand)
public:
    CGXCommand() = default;
    ~CGXCommand() override;

    void Serialize(CArchive& ar) override;
    // Replays the change on the grid with the context (0 a change, 1 a rollback, 2 an undo,
    // 3 a redo), which the grid operation passes on to record the opposite command.
    virtual BOOL Execute(CGXGridCore* pGrid, int ctCmd);
    // The name in the Undo and Redo menu texts.
    virtual CString GetName();
    // Hands the styles this command keeps to the grid's free styles, once it was executed and
    // is about to be deleted: the opposite record of the next undo or redo takes them.
    virtual void GiveStylesBack(CGXGridCore* pGrid);

    ROWCOL m_nRow = 0;
    ROWCOL m_nCol = 0;
    BOOL m_bCell = FALSE;
    CObject* m_pDataUndoInfo = nullptr;

protected:
    // The library's text nId; a single blank when the resources do not have it.
    static CString LoadName(UINT nId);
    // Deletes a style array and its styles. An element may be a list of objects (the data
    // store's records after the styles): its objects go first.
    static void DeleteStyleArray(CObArray* pArray);
};
