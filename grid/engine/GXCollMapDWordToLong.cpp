/*
 * Maps row or column numbers to 32-bit values by passing a key with its hash to the inner hash
 * map. Inserting, removing and moving rows or columns go through Rekey, which lets GXKeyMoves work
 * out the new keys. The hash handed to the inner map must be HashKey throughout, or an entry would
 * be sought in the wrong bucket.
 */
#include "grid/engine/GXCollMapDWordToLong.h"

#include "grid/engine/GXKeyMoves.h"

#include "platform/core/Archive.h"

IMPLEMENT_SERIAL(CGXCollMapDWordToLong, CObject, 0)

namespace {

constexpr UINT kDefaultTableSize = 17;

}    // namespace

CGXCollMapDWordToLong::CGXCollMapDWordToLong(INT_PTR nBlockSize)
    : m_map(kDefaultTableSize, nBlockSize)
{
}

CGXCollMapDWordToLong::~CGXCollMapDWordToLong() = default;

void CGXCollMapDWordToLong::InitHashTable(UINT hashSize, BOOL bAllocNow)
{
    UNUSED_ALWAYS(bAllocNow);
    m_map.InitHashTable(hashSize, true);
}

BOOL CGXCollMapDWordToLong::Lookup(DWORD key, LONG& rValue) const
{
    return m_map.Lookup(key, HashKey(key), rValue) ? TRUE : FALSE;
}

LONG& CGXCollMapDWordToLong::operator[](DWORD key)
{
    // Adds the key when it is missing, so even reading through this operator can make the map
    // grow.
    return m_map.FindOrAdd(key, HashKey(key))->value;
}

BOOL CGXCollMapDWordToLong::RemoveKey(DWORD key)
{
    return m_map.Remove(key, HashKey(key)) ? TRUE : FALSE;
}

void CGXCollMapDWordToLong::GetNextAssoc(POSITION& rNextPosition, DWORD& rKey,
                                         LONG& rValue) const
{
    m_map.GetNext(rNextPosition, rKey, rValue);
}

template <class Change>
void CGXCollMapDWordToLong::Rekey(Change change)
{
    m_map.Rekey(HashKey, [&](DWORD& key, LONG) { return change(key); });
}

void CGXCollMapDWordToLong::InsertKeys(DWORD nFrom, DWORD nCount)
{
    Rekey([&](DWORD& key) { return GXKeyMoves::Insert(key, nFrom, nCount); });
}

void CGXCollMapDWordToLong::RemoveKeys(DWORD nFrom, DWORD nTo)
{
    Rekey([&](DWORD& key) { return GXKeyMoves::Remove(key, nFrom, nTo); });
}

void CGXCollMapDWordToLong::MoveKeys(DWORD nFrom, DWORD nTo, DWORD nDest)
{
    // The block is already in place, so no key changes.
    if (nDest == nFrom)
        return;
    Rekey([&](DWORD& key) { return GXKeyMoves::MoveToStart(key, nFrom, nTo, nDest); });
}

void CGXCollMapDWordToLong::Serialize(CArchive& ar)
{
    GXSerializeDWordMap<LONG>(ar, *this);
}
