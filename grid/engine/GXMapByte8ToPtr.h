#pragma once

#include "grid/engine/GXHashMap.h"

#include "platform/core/Object.h"

#include <cstring>

// An eight-byte key: the packed description of a brush, pen or font, read as two DWORDs.
struct GXBYTE8
{
    DWORD dw1 = 0;
    DWORD dw2 = 0;

    bool operator==(const GXBYTE8& other) const = default;

    // The key of eight bytes of a description, the first four the low word.
    static GXBYTE8 FromBytes(const void* p8)
    {
        BYTE b[8];
        std::memcpy(b, p8, sizeof b);
        return {DWORD{b[0]} | DWORD{b[1]} << 8 | DWORD{b[2]} << 16 | DWORD{b[3]} << 24,
                DWORD{b[4]} | DWORD{b[5]} << 8 | DWORD{b[6]} << 16 | DWORD{b[7]} << 24};
    }
};

// The grid core's GDI object caches: the eight-byte description of a brush, pen or font to the
// object made for it. The objects belong to the cache's user. Emptying the map by removals
// frees its table as well, so an idle cache holds no memory.
class CGXMapByte8ToPtr : public CObject
{
    DECLARE_DYNAMIC(CGXMapByte8ToPtr)
public:
    explicit CGXMapByte8ToPtr(INT_PTR nBlockSize = 10);
    ~CGXMapByte8ToPtr() override;

    INT_PTR GetCount() const { return m_map.GetCount(); }
    BOOL IsEmpty() const { return m_map.GetCount() == 0; }
    UINT GetHashTableSize() const { return m_map.GetHashTableSize(); }
    // Whether the bucket table is allocated now.
    BOOL HasHashTable() const { return m_map.HasTable() ? TRUE : FALSE; }
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

    BOOL Lookup(const GXBYTE8& key, void*& rValue) const;
    void*& operator[](const GXBYTE8& key);
    void SetAt(const GXBYTE8& key, void* newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(const GXBYTE8& key);
    void RemoveAll() { m_map.RemoveAll(); }

    POSITION GetStartPosition() const { return m_map.GetStartPosition(); }
    void GetNextAssoc(POSITION& rNextPosition, GXBYTE8& rKey, void*& rValue) const;

private:
    CGXHashMap<GXBYTE8, void*> m_map;
};
