/*
 * Puts a typed face on an untyped pointer list without adding any data of its own. Pointers
 * convert implicitly to the base element type on the way in and are cast back to TYPE on the way
 * out. On a non-const list the element getters return a Ref bound to the stored element, so
 * assigning to it changes the list; on a const list they return a plain pointer.
 */
#pragma once

#include "platform/core/TypedPtrRef.h"
#include "platform/core/Types.h"

// A pointer list (CPtrList or CObList) that hands its elements out as TYPE, a pointer to the
// class the caller stores; positions and searches are those of the base list.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS
{
    using Base = typename BASE_CLASS::BASE_TYPE;

public:
    using Ref = CTypedPtrRef<Base, TYPE>;

    explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    Ref GetHead() { return Ref(BASE_CLASS::GetHead()); }
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    Ref GetTail() { return Ref(BASE_CLASS::GetTail()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    // Returns the pointer by value, not as a Ref, because the element it came from has left the
    // list.
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }

    // The Ref is bound to the element the base call returns, not to the position that call leaves
    // in rPosition.
    Ref GetNext(POSITION& rPosition) { return Ref(BASE_CLASS::GetNext(rPosition)); }
    TYPE GetNext(POSITION& rPosition) const
    {
        return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition));
    }
    Ref GetPrev(POSITION& rPosition) { return Ref(BASE_CLASS::GetPrev(rPosition)); }
    TYPE GetPrev(POSITION& rPosition) const
    {
        return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition));
    }
    Ref GetAt(POSITION position) { return Ref(BASE_CLASS::GetAt(position)); }
    // The static_cast checks nothing at run time, so an element added through the base class must
    // really be a TYPE.
    TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
    void SetAt(POSITION position, TYPE newElement) { BASE_CLASS::SetAt(position, newElement); }

    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    // Takes a list of the same instantiation only, which keeps elements of another type out.
    void AddHead(const CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
    void AddTail(const CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
    POSITION InsertBefore(POSITION position, TYPE newElement)
    {
        return BASE_CLASS::InsertBefore(position, newElement);
    }
    POSITION InsertAfter(POSITION position, TYPE newElement)
    {
        return BASE_CLASS::InsertAfter(position, newElement);
    }
};
