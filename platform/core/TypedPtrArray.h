#pragma once

#include "platform/core/TypedPtrRef.h"
#include "platform/core/Types.h"

// A pointer array (CPtrArray or CObArray) that hands its elements out as TYPE, a pointer to
// the class the caller stores. The array is still its base class for archives and for code
// that takes the base.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS
{
    using Base = typename BASE_CLASS::BASE_TYPE;

public:
    using Ref = CTypedPtrRef<Base, TYPE>;

    TYPE GetAt(INT_PTR nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
    Ref ElementAt(INT_PTR nIndex) { return Ref(BASE_CLASS::ElementAt(nIndex)); }
    TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    Ref operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

    void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
    void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
    void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1)
    {
        BASE_CLASS::InsertAt(nIndex, newElement, nCount);
    }
    void InsertAt(INT_PTR nStartIndex, const CTypedPtrArray* pNewArray)
    {
        BASE_CLASS::InsertAt(nStartIndex, pNewArray);
    }
};
