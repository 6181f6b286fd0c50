#pragma once

// A writable reference to one element of a typed pointer collection. The base collection
// stores void* or CObject*; handing out a `TYPE&` to that storage would read a pointer through
// the wrong type (and the wrong address for a class whose CObject base is not first), so the
// typed wrappers return this instead: it reads with a cast and stores the converted pointer.
template <class BASE_TYPE, class TYPE>
class CTypedPtrRef
{
public:
    explicit CTypedPtrRef(BASE_TYPE& element) : m_element(element) {}
    CTypedPtrRef(const CTypedPtrRef&) = default;

    operator TYPE() const { return static_cast<TYPE>(m_element); }
    TYPE operator->() const { return static_cast<TYPE>(m_element); }

    CTypedPtrRef& operator=(TYPE value)
    {
        m_element = value;
        return *this;
    }
    // Assigns the element, as `list.GetAt(a) = list.GetAt(b)` would with references.
    CTypedPtrRef& operator=(const CTypedPtrRef& other)
    {
        m_element = other.m_element;
        return *this;
    }

private:
    BASE_TYPE& m_element;
};
