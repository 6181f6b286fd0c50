#pragma once

#include "grid/engine/GXRange.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"

class CGXStyle;

// The cells a move of stored cells overwrote, newest first, each with its owned style. The
// move that made it hands it to the move's undo command; the move back restores the cells
// from it and refills it with what that move overwrote, for the redo.
class CGXDataUndoMoveCellsInfo : public CObject
{
    DECLARE_DYNAMIC(CGXDataUndoMoveCellsInfo)
public:
    struct Entry
    {
        ROWCOL nRow;
        ROWCOL nCol;
        CGXStyle* pStyle;    // owned
        Entry* pNext;
    };

    CGXDataUndoMoveCellsInfo() = default;
    ~CGXDataUndoMoveCellsInfo() override;
    CGXDataUndoMoveCellsInfo(const CGXDataUndoMoveCellsInfo&) = delete;
    CGXDataUndoMoveCellsInfo& operator=(const CGXDataUndoMoveCellsInfo&) = delete;

    // Takes the style over; the entry goes in front.
    void Add(ROWCOL nRow, ROWCOL nCol, CGXStyle* pStyle);
    // Hands the list to the caller (who then owns the entries and styles) and empties this.
    Entry* Detach();
    // Deletes every entry with its style.
    void DeleteAll();
    static void DeleteList(Entry* pList);

    Entry* m_pFirst = nullptr;
};
