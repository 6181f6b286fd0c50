/*
 * Keeps overwritten cells in a singly linked list that owns its entries and their styles. Detach
 * empties the object before handing the list on, so its destructor cannot delete entries that
 * someone else now owns.
 */
#include "grid/features/GXDataUndoMoveCellsInfo.h"

#include "grid/engine/GXStyle.h"

IMPLEMENT_DYNAMIC(CGXDataUndoMoveCellsInfo, CObject)

CGXDataUndoMoveCellsInfo::~CGXDataUndoMoveCellsInfo()
{
    DeleteAll();
}

void CGXDataUndoMoveCellsInfo::Add(ROWCOL nRow, ROWCOL nCol, CGXStyle* pStyle)
{
    m_pFirst = new Entry{nRow, nCol, pStyle, m_pFirst};
}

CGXDataUndoMoveCellsInfo::Entry* CGXDataUndoMoveCellsInfo::Detach()
{
    Entry* list = m_pFirst;
    m_pFirst = nullptr;
    return list;
}

void CGXDataUndoMoveCellsInfo::DeleteAll()
{
    DeleteList(Detach());
}

void CGXDataUndoMoveCellsInfo::DeleteList(Entry* pList)
{
    while (pList != nullptr) {
        // Read before the delete, because the link lies inside the entry being freed.
        Entry* next = pList->pNext;
        delete pList->pStyle;
        delete pList;
        pList = next;
    }
}
