/*
 * Maps DWORD keys to texts through a hash map that is handed a key together with its HashKey
 * value. Lookups, additions and removals must use that same hash to reach the same bucket.
 * Serialize leaves reading and writing to a template shared with the map to LONG values.
 */
#include "grid/engine/GXCollMapDWordToString.h"

#include "platform/core/Archive.h"

IMPLEMENT_SERIAL(CGXCollMapDWordToString, CObject, 0)

namespace {

constexpr UINT kDefaultTableSize = 17;

}    // namespace

CGXCollMapDWordToString::CGXCollMapDWordToString(INT_PTR nBlockSize)
    : m_map(kDefaultTableSize, nBlockSize)
{
}

CGXCollMapDWordToString::~CGXCollMapDWordToString() = default;

void CGXCollMapDWordToString::InitHashTable(UINT hashSize, BOOL bAllocNow)
{
    m_map.InitHashTable(hashSize, bAllocNow != FALSE);
}

BOOL CGXCollMapDWordToString::Lookup(DWORD key, CString& rValue) const
{
    return m_map.Lookup(key, HashKey(key), rValue) ? TRUE : FALSE;
}

CString& CGXCollMapDWordToString::operator[](DWORD key)
{
    // A missing key is added, which SetAt relies on.
    return m_map.FindOrAdd(key, HashKey(key))->value;
}

BOOL CGXCollMapDWordToString::RemoveKey(DWORD key)
{
    return m_map.Remove(key, HashKey(key)) ? TRUE : FALSE;
}

void CGXCollMapDWordToString::GetNextAssoc(POSITION& rNextPosition, DWORD& rKey,
                                           CString& rValue) const
{
    m_map.GetNext(rNextPosition, rKey, rValue);
}

void CGXCollMapDWordToString::Serialize(CArchive& ar)
{
    GXSerializeDWordMap<CString>(ar, *this);
}
