#pragma once

#include "platform/core/Types.h"

class CArchive;
class CObject;

// A class's record for run-time type questions, creation by name and archives: its name, size,
// schema number, factory and base class. The IMPLEMENT_* macros define one per class as a
// constant-initialised static and register it, so a class can be found by the name an archive
// holds.
struct CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                      // 0xFFFF: not serialisable
    CObject* (*m_pfnCreateObject)();     // nullptr: no creation by name
    CRuntimeClass* m_pBaseClass;         // nullptr only for CObject
    CRuntimeClass* m_pNextClass;         // link of the registry of named classes

    // A new object of the class, or nullptr when the class cannot be created dynamically.
    CObject* CreateObject();
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // The registered class of that name, or nullptr.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
    // A new object of the registered class of that name, or nullptr.
    static CObject* CreateObject(LPCSTR lpszClassName);

    // Writes schema and name as an archive's class record (WORD schema, WORD length, name).
    void Store(CArchive& ar) const;
    // Reads a class record; the serialisable registered class it names, or nullptr for an
    // unknown name or one too long to be a class name.
    static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

// Marks a schema with which objects of older schemas are still readable: the reading Serialize
// asks CArchive::GetObjectSchema which schema the archive holds.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

// Adds a class to the registry of named classes; the IMPLEMENT_* macros make one per class.
struct AFX_CLASSINIT
{
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};

// The root of the framework's class tree: run-time class information, IsKindOf and
// serialisation through archives. Objects are not copyable unless a class says so itself.
class CObject
{
public:
    virtual ~CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;

    static CRuntimeClass classCObject;
    static CRuntimeClass* GetThisClass();

protected:
    CObject() = default;
};

// Reads an object of the requested class (or a derived one) for the >> operator that
// DECLARE_SERIAL declares; defined with CArchive.
CObject* AfxReadObjectForOperator(CArchive& ar, const CRuntimeClass* pClassRefRequested);

// pObject when it is of the class or a derived one, else nullptr.
CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                   \
public:                                               \
    static CRuntimeClass class##class_name;           \
    static CRuntimeClass* GetThisClass();             \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)  \
    DECLARE_DYNCREATE(class_name)   \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                   \
    CRuntimeClass class_name::class##class_name = {                                            \
        #class_name, static_cast<int>(sizeof(class_name)), wSchema, pfnNew,                    \
        RUNTIME_CLASS(base_class_name), nullptr};                                              \
    CRuntimeClass* class_name::GetThisClass() { return RUNTIME_CLASS(class_name); }            \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }   \
    static const AFX_CLASSINIT classInit_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFFu, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                       \
    CObject* class_name::CreateObject() { return new class_name; }             \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFFu, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                               \
    CObject* class_name::CreateObject() { return new class_name; }                           \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)   \
    CArchive& operator>>(CArchive& ar, class_name*& pOb)                                     \
    {                                                                                        \
        pOb = static_cast<class_name*>(                                                      \
            AfxReadObjectForOperator(ar, RUNTIME_CLASS(class_name)));                        \
        return ar;                                                                           \
    }

#define DYNAMIC_DOWNCAST(class_name, object) \
    static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), object))

// For casts that only a bug can get wrong: the object must be of the class.
#define STATIC_DOWNCAST(class_name, object)                                              \
    ([](CObject* pObject) {                                                              \
        ASSERT(pObject == nullptr || pObject->IsKindOf(RUNTIME_CLASS(class_name)));      \
        return static_cast<class_name*>(pObject);                                        \
    }(object))
