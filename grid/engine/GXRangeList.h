#pragma once

#include "grid/engine/GXRange.h"

#include "platform/core/PtrList.h"

class CDWordArray;

// An owning list of ranges: selections, covered cells, clipboard blocks, delayed updates.
// Ranges are copied in when added through the list's operations and deleted when removed or
// when the list goes. Keeps them in step with inserted, removed and moved rows and columns.
// Archived as version word 1, a LONG count and the ranges, head first.
class CGXRangeList : public CPtrList
{
    DECLARE_SERIAL(CGXRangeList)
public:
    CGXRangeList() : CPtrList(10) {}
    ~CGXRangeList() override;

    CGXRange* GetHead() { return static_cast<CGXRange*>(CPtrList::GetHead()); }
    CGXRange* GetTail() { return static_cast<CGXRange*>(CPtrList::GetTail()); }
    const CGXRange* GetHead() const { return static_cast<const CGXRange*>(CPtrList::GetHead()); }
    const CGXRange* GetTail() const { return static_cast<const CGXRange*>(CPtrList::GetTail()); }
    CGXRange* GetNext(POSITION& pos) { return static_cast<CGXRange*>(CPtrList::GetNext(pos)); }
    const CGXRange* GetNext(POSITION& pos) const
    {
        return static_cast<const CGXRange*>(CPtrList::GetNext(pos));
    }
    CGXRange* GetAt(POSITION pos) { return static_cast<CGXRange*>(CPtrList::GetAt(pos)); }
    const CGXRange* GetAt(POSITION pos) const
    {
        return static_cast<const CGXRange*>(CPtrList::GetAt(pos));
    }
    // The list takes ownership of a range made with new.
    POSITION AddTail(CGXRange* pRange) { return CPtrList::AddTail(pRange); }
    POSITION AddHead(CGXRange* pRange) { return CPtrList::AddHead(pRange); }

    void DeleteAll();
    void DeleteTail();
    // A null position throws CInvalidArgException.
    void DeleteAt(POSITION pos);
    void RemoveInvalidRanges();

    POSITION FindRangeWithCell(ROWCOL nRow, ROWCOL nCol) const;
    BOOL ContainsCell(ROWCOL nRow, ROWCOL nCol, POSITION posExclude = nullptr) const;
    BOOL IsAnyCellInRow(ROWCOL nRow) const;
    BOOL IsAnyCellInCol(ROWCOL nCol) const;

    // The sorted, merged row intervals the ranges cover; whole columns and the table reach
    // from row 0 to nLastRow. TRUE when any range contributed.
    BOOL GetRowIntervals(ROWCOL nLastRow, CDWordArray& awFirst, CDWordArray& awLast,
                         BOOL bWholeRowsOnly = FALSE) const;
    BOOL GetColIntervals(ROWCOL nLastCol, CDWordArray& awFirst, CDWordArray& awLast,
                         BOOL bWholeColsOnly = FALSE) const;

    void InsertRows(ROWCOL nRow, ROWCOL nCount);
    void InsertCols(ROWCOL nCol, ROWCOL nCount);
    // Ranges inside the removed block become invalid and stay until RemoveInvalidRanges.
    void RemoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nLastRow);
    void RemoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nLastCol);
    void MoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow, ROWCOL nLastRow);
    void MoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol, ROWCOL nLastCol);

    // Copies of the other list's valid ranges, each added at the head (so in reverse order).
    virtual CGXRangeList& operator=(const CGXRangeList& other);

    void Serialize(CArchive& ar) override;
};
