#include "grid/engine/GXUserAttributeMap.h"

#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXUserAttribute.h"

#include "platform/core/Archive.h"
#include "platform/ui/framework/WinApp.h"

#include <memory>

IMPLEMENT_SERIAL(CGXUserAttributeMap, CObArray, 0)

namespace {

// More than any style carries: a caller that keeps replacing attributes it made itself must
// not grow the kept ones without end.
constexpr std::size_t kMaxSpare = 16;

bool IsPlain(const CGXAbstractUserAttribute& attribute)
{
    return attribute.GetRuntimeClass() == RUNTIME_CLASS(CGXUserAttribute);
}

} // namespace

CGXUserAttributeMap::~CGXUserAttributeMap()
{
    DeleteAll();
    for (CGXUserAttribute* spare : m_spare)
        delete spare;
}

CGXUserAttribute* CGXUserAttributeMap::TakeSpare()
{
    if (m_spare.empty())
        return new CGXUserAttribute;
    CGXUserAttribute* spare = m_spare.back();
    m_spare.pop_back();
    return spare;
}

void CGXUserAttributeMap::Release(CGXAbstractUserAttribute* pAttribute)
{
    if (pAttribute != nullptr && IsPlain(*pAttribute) && m_spare.size() < kMaxSpare)
        m_spare.push_back(static_cast<CGXUserAttribute*>(pAttribute));
    else
        delete pAttribute;
}

CGXAbstractUserAttribute* CGXUserAttributeMap::CopyOf(const CGXAbstractUserAttribute& attribute)
{
    if (!IsPlain(attribute))
        return attribute.Clone();
    CGXUserAttribute* copy = TakeSpare();
    *copy = static_cast<const CGXUserAttribute&>(attribute);
    return copy;
}

CGXAbstractUserAttribute* CGXUserAttributeMap::GetAttributeAt(INT_PTR nIndex) const
{
    return static_cast<CGXAbstractUserAttribute*>(GetAt(nIndex));
}

INT_PTR CGXUserAttributeMap::FindIndex(WORD nId) const
{
    return FindIndexBelow(nId, GetSize());
}

INT_PTR CGXUserAttributeMap::FindIndexBelow(WORD nId, INT_PTR nCount) const
{
    INT_PTR low = 0;
    INT_PTR high = nCount - 1;
    while (low <= high) {
        const INT_PTR mid = low + (high - low) / 2;
        const WORD id = GetAttributeAt(mid)->m_nId;
        if (id == nId)
            return mid;
        if (id < nId)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

CGXAbstractUserAttribute* CGXUserAttributeMap::GetAttribute(WORD nId) const
{
    const INT_PTR index = FindIndex(nId);
    return index < 0 ? nullptr : GetAttributeAt(index);
}

void CGXUserAttributeMap::SetAttribute(WORD nId, CGXAbstractUserAttribute* pValue)
{
    ASSERT(pValue != nullptr);
    pValue->m_nId = nId;
    const INT_PTR index = FindIndex(nId);
    if (index >= 0) {
        // Setting the attribute the map already holds must not delete it.
        CGXAbstractUserAttribute* old = GetAttributeAt(index);
        if (old != pValue)
            Release(old);
        SetAt(index, pValue);
        return;
    }
    Add(pValue);
    SortById();
}

void CGXUserAttributeMap::SetAttributeCopy(WORD nId, const CGXAbstractUserAttribute& value)
{
    // The abstract base clones to NULL; maps hold only concrete attributes.
    if (CGXAbstractUserAttribute* copy = value.Clone())
        SetAttribute(nId, copy);
}

void CGXUserAttributeMap::SetAttributeText(WORD nId, LPCTSTR pszValue)
{
    const INT_PTR index = FindIndex(nId);
    if (index >= 0 && IsPlain(*GetAttributeAt(index))) {
        static_cast<CGXUserAttribute*>(GetAttributeAt(index))->SetValue(pszValue);
        return;
    }
    CGXUserAttribute* attribute = TakeSpare();
    attribute->SetValue(pszValue);
    if (index >= 0) {
        SetAttribute(nId, attribute);
        return;
    }
    attribute->m_nId = nId;
    Add(attribute);
    SortById();
}

INT_PTR CGXUserAttributeMap::RemoveAttribute(WORD nId)
{
    const INT_PTR index = FindIndex(nId);
    if (index >= 0) {
        Release(GetAttributeAt(index));
        RemoveAt(index);
    }
    return index;
}

void CGXUserAttributeMap::DeleteAll()
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        delete GetAttributeAt(i);
    RemoveAll();
}

void CGXUserAttributeMap::Recycle()
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        Release(GetAttributeAt(i));
    // The block stays for the next attributes.
    RemoveAt(0, GetSize());
}

void CGXUserAttributeMap::SortById()
{
    // An insertion sort: the map is sorted but for the few attributes just added, and it needs
    // no buffer, where a merge sort takes one from the heap on every call.
    CObject** data = GetData();
    const auto id = [](CObject* o) { return static_cast<CGXAbstractUserAttribute*>(o)->m_nId; };
    for (INT_PTR i = 1; i < GetSize(); ++i) {
        CObject* moving = data[i];
        INT_PTR j = i;
        for (; j > 0 && id(data[j - 1]) > id(moving); --j)
            data[j] = data[j - 1];
        data[j] = moving;
    }
}

void CGXUserAttributeMap::MergeMap(const CGXUserAttributeMap& other, int mode)
{
    if (&other == this)
        return;
    if (mode == mergeRemove) {
        for (INT_PTR i = 0; i < other.GetSize(); ++i)
            RemoveAttribute(other.GetAttributeAt(i)->m_nId);
        return;
    }
    if (mode == mergeCopy)
        Recycle();
    // The added attributes go to the end, unsorted, until all are in: only the attributes
    // held before are searched.
    const INT_PTR held = GetSize();
    for (INT_PTR i = 0; i < other.GetSize(); ++i) {
        const CGXAbstractUserAttribute* attribute = other.GetAttributeAt(i);
        const INT_PTR index = FindIndexBelow(attribute->m_nId, held);
        if (mode == mergeFill && index >= 0)
            continue;
        CGXAbstractUserAttribute* copy = CopyOf(*attribute);
        if (copy == nullptr)
            continue;
        copy->m_nId = attribute->m_nId;
        if (index >= 0) {
            Release(GetAttributeAt(index));
            SetAt(index, copy);
        } else {
            Add(copy);
        }
    }
    if (GetSize() > held)
        SortById();
}

void CGXUserAttributeMap::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // A count past 65,535 would wrap the 16-bit field; refuse instead.
        if (GetSize() > 0xFFFF)
            AfxThrowArchiveException(CArchiveException::genericException);
        ar << static_cast<WORD>(GetSize());
        for (INT_PTR i = 0; i < GetSize(); ++i) {
            const CGXAbstractUserAttribute* attribute = GetAttributeAt(i);
            // Each attribute is this map's own value, never a back-reference.
            ar.WriteNewObject(attribute);
            ar << attribute->m_nId;
        }
        return;
    }
    DeleteAll();
    WORD count = 0;
    ar >> count;
    for (WORD i = 0; i < count; ++i) {
        // The map owns what it reads: an attribute named twice in an archive is refused.
        std::unique_ptr<CObject> object(
            ar.ReadObjectToOwn(RUNTIME_CLASS(CGXAbstractUserAttribute)));
        // A map never holds null entries: an archive with one is damaged.
        if (object == nullptr)
            AfxThrowArchiveException(CArchiveException::genericException);
        auto* attribute = static_cast<CGXAbstractUserAttribute*>(object.get());
        Add(attribute);
        object.release();
        WORD id = 0;
        ar >> id;
        attribute->m_nId = id;
    }
}

void CGXUserAttributeMap::WriteProfile(LPCTSTR pszSection) const
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        const CGXAbstractUserAttribute* attribute = GetAttributeAt(i);
        CString entry;
        entry.Format("UA%u", static_cast<UINT>(attribute->m_nId));
        const CString value = attribute->GetValue();
        // WriteProfile gives no result, as the design has it; a failed entry is not retried.
        static_cast<void>(app->WriteProfileString(pszSection, entry, value));
    }
}
