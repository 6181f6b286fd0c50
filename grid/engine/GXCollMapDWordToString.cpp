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
    const auto* a = m_map.Find(key, HashKey(key));
    if (a == nullptr)
        return FALSE;
    rValue = a->value;
    return TRUE;
}

CString& CGXCollMapDWordToString::operator[](DWORD key)
{
    return m_map.FindOrAdd(key, HashKey(key))->value;
}

BOOL CGXCollMapDWordToString::RemoveKey(DWORD key)
{
    return m_map.Remove(key, HashKey(key)) ? TRUE : FALSE;
}

void CGXCollMapDWordToString::GetNextAssoc(POSITION& rNextPosition, DWORD& rKey,
                                           CString& rValue) const
{
    const auto* a = m_map.GetNext(rNextPosition);
    rKey = a->key;
    rValue = a->value;
}

void CGXCollMapDWordToString::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // A count past 65,535 would wrap the 16-bit field; refuse instead.
        if (GetCount() > 0xFFFF)
            AfxThrowArchiveException(CArchiveException::genericException);
        ar << static_cast<WORD>(GetCount());
        for (POSITION pos = GetStartPosition(); pos != nullptr;) {
            DWORD key = 0;
            CString value;
            GetNextAssoc(pos, key, value);
            ar << key << value;
        }
        return;
    }
    WORD count = 0;
    ar >> count;
    for (WORD i = 0; i < count; ++i) {
        DWORD key = 0;
        CString value;
        ar >> key >> value;
        SetAt(key, value);
    }
}
