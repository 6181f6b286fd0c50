#pragma once

#include "grid/engine/GXHashMap.h"
#include "grid/engine/GXRange.h"

#include "platform/core/Object.h"

class CArchive;

// A (row, column) key of the grid's cell maps.
struct GXNDX
{
    ROWCOL nRow = 0;
    ROWCOL nCol = 0;

    bool operator==(const GXNDX& other) const = default;
};

// The pair hash: the column's low 16 bits high up, the row's upper bits low down, so both
// neighbouring rows and neighbouring columns spread over the buckets.
inline DWORD GXHashNdx(const GXNDX& key)
{
    return ((key.nCol & 0xFFFFu) << 12) | ((key.nRow & 0xFFFFu) >> 4);
}

CArchive& operator<<(CArchive& ar, const GXNDX& key);
CArchive& operator>>(CArchive& ar, GXNDX& key);

// A sparse map from (row, column) to an object: the grid's per-cell caches. The objects belong
// to the map's user, except that removing rows or columns deletes the objects it drops.
// Re-keys itself when rows or columns are inserted, removed or moved.
class CMapNdxToOb : public CObject
{
    DECLARE_SERIAL(CMapNdxToOb)
public:
    explicit CMapNdxToOb(INT_PTR nBlockSize = 10);
    ~CMapNdxToOb() override;

    INT_PTR GetCount() const { return m_map.GetCount(); }
    BOOL IsEmpty() const { return m_map.GetCount() == 0; }
    UINT GetHashTableSize() const { return m_map.GetHashTableSize(); }
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

    BOOL Lookup(ROWCOL nRow, ROWCOL nCol, CObject*& rValue) const;
    CObject*& operator[](const GXNDX& key);
    void SetAt(ROWCOL nRow, ROWCOL nCol, CObject* newValue);
    // Leaves the object to its owner.
    BOOL RemoveKey(ROWCOL nRow, ROWCOL nCol);
    // Leaves the objects to their owner.
    void RemoveAll() { m_map.RemoveAll(); }

    POSITION GetStartPosition() const { return m_map.GetStartPosition(); }
    void GetNextAssoc(POSITION& rNextPosition, ROWCOL& nRow, ROWCOL& nCol,
                      CObject*& rValue) const;

    void InsertRows(ROWCOL nFrom, ROWCOL nCount);
    void InsertCols(ROWCOL nFrom, ROWCOL nCount);
    // Deletes the objects of the removed rows (columns); later ones move up.
    void RemoveRows(ROWCOL nFrom, ROWCOL nTo);
    void RemoveCols(ROWCOL nFrom, ROWCOL nTo);
    // The block nFrom..nTo is placed before nDest, counted before the move: moving down it
    // ends at nDest - 1.
    void MoveRows(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest);
    void MoveCols(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest);

    void Serialize(CArchive& ar) override;

private:
    // change: row or column by reference, false to drop the entry (its object is deleted).
    template <class Change>
    void Rekey(bool rows, Change change);

    CGXHashMap<GXNDX, CObject*> m_map;
};
