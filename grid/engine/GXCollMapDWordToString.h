#pragma once

#include "grid/engine/GXHashMap.h"

#include "platform/core/Object.h"
#include "platform/core/String.h"

// A hashed map from DWORD keys to texts; the oldest style archives keep a style's user
// attributes in one (id to value text). Bucket = (key >> 4) modulo the table size. Archived as
// a WORD count and the pairs in iteration order.
class CGXCollMapDWordToString : public CObject
{
    DECLARE_SERIAL(CGXCollMapDWordToString)
public:
    explicit CGXCollMapDWordToString(INT_PTR nBlockSize = 10);
    ~CGXCollMapDWordToString() override;

    INT_PTR GetCount() const { return m_map.GetCount(); }
    BOOL IsEmpty() const { return m_map.GetCount() == 0; }
    UINT GetHashTableSize() const { return m_map.GetHashTableSize(); }
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

    BOOL Lookup(DWORD key, CString& rValue) const;
    CString& operator[](DWORD key);
    void SetAt(DWORD key, LPCTSTR newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(DWORD key);
    void RemoveAll() { m_map.RemoveAll(); }

    POSITION GetStartPosition() const { return m_map.GetStartPosition(); }
    void GetNextAssoc(POSITION& rNextPosition, DWORD& rKey, CString& rValue) const;

    void Serialize(CArchive& ar) override;

    static DWORD HashKey(DWORD key) { return key >> 4; }

private:
    CGXHashMap<DWORD, CString> m_map;
};
