#include "platform/core/Object.h"

#include "platform/core/Archive.h"
#include "platform/core/ArchiveException.h"

#include <cstring>
#include <mutex>

namespace {

// The registry of named classes: a chain through m_pNextClass, filled while static objects
// are initialised and read by archives on any thread afterwards.
struct ClassRegistry
{
    std::mutex lock;
    CRuntimeClass* first = nullptr;
};

ClassRegistry& Registry()
{
    static ClassRegistry registry;
    return registry;
}

// A class name in an archive is at most this long; longer names are not ours.
constexpr WORD kMaxClassNameLength = 63;

} // namespace

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFFu,
                                       nullptr, nullptr, nullptr};

CRuntimeClass* CObject::GetThisClass()
{
    return &classCObject;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFFu;
}

void CObject::Serialize(CArchive& /*ar*/)
{
    // A CObject has no data of its own.
}

void CObject::AssertValid() const
{
    // The root keeps no invariant of its own; classes with state check theirs.
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass)
{
    ClassRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    pNewClass->m_pNextClass = registry.first;
    registry.first = pNewClass;
}

CObject* CRuntimeClass::CreateObject()
{
    return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* pClass = this; pClass != nullptr; pClass = pClass->m_pBaseClass) {
        if (pClass == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    ClassRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    for (CRuntimeClass* pClass = registry.first; pClass != nullptr;
         pClass = pClass->m_pNextClass) {
        if (std::strcmp(pClass->m_lpszClassName, lpszClassName) == 0)
            return pClass;
    }
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* pClass = FromName(lpszClassName);
    return pClass != nullptr ? pClass->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const
{
    const auto length = static_cast<WORD>(std::strlen(m_lpszClassName));
    // The schema field is 16 bits wide; the versionable mark is not written.
    ar << static_cast<WORD>(m_wSchema);
    ar << length;
    ar.Write(m_lpszClassName, length);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD schema = 0;
    WORD length = 0;
    ar >> schema;
    ar >> length;
    *pwSchemaNum = schema;
    if (length > kMaxClassNameLength)
        return nullptr;
    char name[kMaxClassNameLength + 1] = {};
    if (ar.Read(name, length) != length)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    name[length] = '\0';

    // Only classes that can be written can be read: a name that matches a class without a
    // schema does not make such an object appear.
    CRuntimeClass* pClass = FromName(name);
    if (pClass == nullptr || pClass->m_wSchema == 0xFFFFu)
        return nullptr;
    return pClass;
}

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    return pObject != nullptr && pObject->IsKindOf(pClass) ? pObject : nullptr;
}
