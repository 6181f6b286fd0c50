/*
 * Stores font data by value inside the hash table's associations, with the key's dw1 as hash.
 * Callers get either a copy of the bytes or a pointer to them in place.
 */
#include "grid/engine/GXMapFontData.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CGXMapFontData, CObject)

namespace {

constexpr UINT kDefaultTableSize = 257;

}    // namespace

CGXMapFontData::CGXMapFontData(INT_PTR nBlockSize) : m_map(kDefaultTableSize, nBlockSize)
{
}

CGXMapFontData::~CGXMapFontData() = default;

void CGXMapFontData::InitHashTable(UINT hashSize, BOOL bAllocNow)
{
    m_map.InitHashTable(hashSize, bAllocNow != FALSE);
}

BOOL CGXMapFontData::Lookup(const GXBYTE8& key, void* pData) const
{
    const auto* a = m_map.Find(key, key.dw1);
    if (a == nullptr)
        return FALSE;
    std::memcpy(pData, a->value.bytes, kDataSize);
    return TRUE;
}

void* CGXMapFontData::Find(const GXBYTE8& key)
{
    auto* a = m_map.Find(key, key.dw1);
    // Points into the association, so it holds until the key is removed or the map emptied; adding
    // other keys moves nothing.
    return a != nullptr ? a->value.bytes : nullptr;
}

void* CGXMapFontData::operator[](const GXBYTE8& key)
{
    return m_map.FindOrAdd(key, key.dw1)->value.bytes;
}

BOOL CGXMapFontData::RemoveKey(const GXBYTE8& key)
{
    if (!m_map.Remove(key, key.dw1))
        return FALSE;
    if (m_map.GetCount() == 0)
        m_map.RemoveAll();
    return TRUE;
}

void CGXMapFontData::GetNextAssoc(POSITION& rNextPosition, GXBYTE8& rKey, void* pData) const
{
    // The position has already moved past this pair, so the caller may remove its key before the
    // next call.
    const auto* a = m_map.GetNext(rNextPosition);
    rKey = a->key;
    std::memcpy(pData, a->value.bytes, kDataSize);
}
