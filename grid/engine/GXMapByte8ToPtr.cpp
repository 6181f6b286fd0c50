/*
 * Hashes each eight-byte key by dw1 alone, so keys differing just in dw2 share a bucket and are
 * told apart by the full comparison.
 */
#include "grid/engine/GXMapByte8ToPtr.h"

IMPLEMENT_DYNAMIC(CGXMapByte8ToPtr, CObject)

namespace {

constexpr UINT kByte8MapTableSize = 17;

}    // namespace

CGXMapByte8ToPtr::CGXMapByte8ToPtr(INT_PTR nBlockSize) : m_map(kByte8MapTableSize, nBlockSize)
{
}

CGXMapByte8ToPtr::~CGXMapByte8ToPtr() = default;

void CGXMapByte8ToPtr::InitHashTable(UINT hashSize, BOOL bAllocNow)
{
    m_map.InitHashTable(hashSize, bAllocNow != FALSE);
}

BOOL CGXMapByte8ToPtr::Lookup(const GXBYTE8& key, void*& rValue) const
{
    return m_map.Lookup(key, key.dw1, rValue) ? TRUE : FALSE;
}

void*& CGXMapByte8ToPtr::operator[](const GXBYTE8& key)
{
    // An absent key is added with a null pointer, so even reading through this operator can grow
    // the map.
    return m_map.FindOrAdd(key, key.dw1)->value;
}

BOOL CGXMapByte8ToPtr::RemoveKey(const GXBYTE8& key)
{
    if (!m_map.Remove(key, key.dw1))
        return FALSE;
    if (m_map.GetCount() == 0)
        m_map.RemoveAll();
    return TRUE;
}

void CGXMapByte8ToPtr::GetNextAssoc(POSITION& rNextPosition, GXBYTE8& rKey, void*& rValue) const
{
    m_map.GetNext(rNextPosition, rKey, rValue);
}
