#pragma once

#include "grid/engine/GXHashMap.h"

#include "platform/core/Object.h"

// The grid's sparse map from a row or column number to a 32-bit value (row heights, column
// widths): a hash map whose keys drop their low 4 bits, so neighbouring rows share a bucket,
// with operations that re-key the whole map when rows or columns are inserted, removed or
// moved. Archived as a WORD count and the pairs in iteration order.
class CGXCollMapDWordToLong : public CObject
{
    DECLARE_SERIAL(CGXCollMapDWordToLong)
public:
    explicit CGXCollMapDWordToLong(INT_PTR nBlockSize = 10);
    ~CGXCollMapDWordToLong() override;

    INT_PTR GetCount() const { return m_map.GetCount(); }
    BOOL IsEmpty() const { return m_map.GetCount() == 0; }
    UINT GetHashTableSize() const { return m_map.GetHashTableSize(); }
    // The table is always made at once here, whatever bAllocNow says.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

    BOOL Lookup(DWORD key, LONG& rValue) const;
    LONG& operator[](DWORD key);
    void SetAt(DWORD key, LONG newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(DWORD key);
    void RemoveAll() { m_map.RemoveAll(); }

    POSITION GetStartPosition() const { return m_map.GetStartPosition(); }
    void GetNextAssoc(POSITION& rNextPosition, DWORD& rKey, LONG& rValue) const;

    // Keys at or after nFrom grow by nCount.
    void InsertKeys(DWORD nFrom, DWORD nCount);
    // Keys in nFrom..nTo are dropped, later ones shrink by the block length.
    void RemoveKeys(DWORD nFrom, DWORD nTo);
    // Keys nFrom..nTo become nDest, nDest + 1, ... (nDest counted after the move); the keys
    // in between close up.
    void MoveKeys(DWORD nFrom, DWORD nTo, DWORD nDest);

    void Serialize(CArchive& ar) override;

    static DWORD HashKey(DWORD key) { return key >> 4; }

protected:
    template <class Change>
    void Rekey(Change change);

    CGXHashMap<DWORD, LONG> m_map;
};
