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
    const auto* a = m_map.Find(key, HashKey(key));
    if (a == nullptr)
        return FALSE;
    rValue = a->value;
    return TRUE;
}

LONG& CGXCollMapDWordToLong::operator[](DWORD key)
{
    return m_map.FindOrAdd(key, HashKey(key))->value;
}

BOOL CGXCollMapDWordToLong::RemoveKey(DWORD key)
{
    return m_map.Remove(key, HashKey(key)) ? TRUE : FALSE;
}

void CGXCollMapDWordToLong::GetNextAssoc(POSITION& rNextPosition, DWORD& rKey,
                                         LONG& rValue) const
{
    const auto* a = m_map.GetNext(rNextPosition);
    rKey = a->key;
    rValue = a->value;
}

// Builds the re-keyed pairs in a second table, empties this map and copies them back, so the
// cost is linear in the count.
template <class Change>
void CGXCollMapDWordToLong::Rekey(Change change)
{
    CGXHashMap<DWORD, LONG> moved(m_map.GetHashTableSize(), 10);
    for (POSITION pos = m_map.GetStartPosition(); pos != nullptr;) {
        const auto* a = m_map.GetNext(pos);
        DWORD key = a->key;
        if (change(key))
            moved.FindOrAdd(key, HashKey(key))->value = a->value;
    }
    m_map.RemoveAll();
    for (POSITION pos = moved.GetStartPosition(); pos != nullptr;) {
        const auto* a = moved.GetNext(pos);
        m_map.FindOrAdd(a->key, HashKey(a->key))->value = a->value;
    }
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
    if (nDest == nFrom)
        return;
    Rekey([&](DWORD& key) { return GXKeyMoves::MoveToStart(key, nFrom, nTo, nDest); });
}

void CGXCollMapDWordToLong::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // A count past 65,535 would wrap the 16-bit field and write a map that reads back
        // as a different one; refuse instead.
        if (GetCount() > 0xFFFF)
            AfxThrowArchiveException(CArchiveException::genericException);
        ar << static_cast<WORD>(GetCount());
        for (POSITION pos = GetStartPosition(); pos != nullptr;) {
            DWORD key = 0;
            LONG value = 0;
            GetNextAssoc(pos, key, value);
            ar << key << value;
        }
        return;
    }
    WORD count = 0;
    ar >> count;
    for (WORD i = 0; i < count; ++i) {
        DWORD key = 0;
        LONG value = 0;
        ar >> key >> value;
        (*this)[key] = value;
    }
}
