#pragma once

#include "grid/engine/GXHashMap.h"
#include "grid/engine/GXMapByte8ToPtr.h"

#include "platform/core/Object.h"

// The face table's LOGFONT cache: a font descriptor (two DWORDs) to the 68 bytes the font code
// keeps for it (a reference count, the LOGFONT and a built flag). The map stores the bytes
// inside the association and knows nothing of their layout; the font code copies its record
// in and out. Emptying the map by removals frees its table as well.
class CGXMapFontData : public CObject
{
    DECLARE_DYNAMIC(CGXMapFontData)
public:
    static constexpr UINT kDataSize = 68;

    explicit CGXMapFontData(INT_PTR nBlockSize = 10);
    ~CGXMapFontData() override;

    INT_PTR GetCount() const { return m_map.GetCount(); }
    BOOL IsEmpty() const { return m_map.GetCount() == 0; }
    UINT GetHashTableSize() const { return m_map.GetHashTableSize(); }
    BOOL HasHashTable() const { return m_map.HasTable() ? TRUE : FALSE; }
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

    // Copies the key's kDataSize bytes to pData.
    BOOL Lookup(const GXBYTE8& key, void* pData) const;
    // The address of the key's bytes, NULL when the key is absent; valid until it is removed.
    void* Find(const GXBYTE8& key);
    // The address of the key's bytes (zeroed when the key is new); valid until it is removed.
    void* operator[](const GXBYTE8& key);
    BOOL RemoveKey(const GXBYTE8& key);
    void RemoveAll() { m_map.RemoveAll(); }

    POSITION GetStartPosition() const { return m_map.GetStartPosition(); }
    // pData receives the kDataSize bytes.
    void GetNextAssoc(POSITION& rNextPosition, GXBYTE8& rKey, void* pData) const;

private:
    struct CData
    {
        alignas(8) BYTE bytes[kDataSize];
    };
    CGXHashMap<GXBYTE8, CData> m_map;
};
