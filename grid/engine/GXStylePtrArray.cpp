#include "grid/engine/GXStylePtrArray.h"

#include "grid/engine/GXAbstractGridDocSerializeImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXStyle.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGXStylePtrArray, CPtrArray)

CGXStylePtrArray::CGXStylePtrArray(const CGXStylePtrArray& src) : CPtrArray()
{
    *this = src;
}

CGXStylePtrArray::~CGXStylePtrArray()
{
    DeleteAll();
}

CGXStylePtrArray& CGXStylePtrArray::operator=(const CGXStylePtrArray& src)
{
    if (this == &src)
        return *this;
    DeleteAll();
    SetSize(src.GetSize());
    for (INT_PTR i = src.FindNextSet(0); i < src.GetSize(); i = src.FindNextSet(i + 1))
        SetAt(i, src.GetStyle(i)->Clone());
    return *this;
}

void CGXStylePtrArray::DeleteAll()
{
    // From set entry to set entry: a sparse array of millions of entries is mostly empty.
    for (INT_PTR i = FindNextSet(0); i < GetSize(); i = FindNextSet(i + 1))
        delete GetStyle(i);
    RemoveAll();
}

void CGXStylePtrArray::DeleteRange(INT_PTR start, INT_PTR count)
{
    if (start < 0 || start >= GetSize() || count <= 0)
        return;
    const INT_PTR n = std::min(count, GetSize() - start);
    for (INT_PTR i = FindNextSet(start); i < start + n; i = FindNextSet(i + 1))
        delete GetStyle(i);
    RemoveAt(start, n);
}

void CGXStylePtrArray::Move(INT_PTR from, INT_PTR count, INT_PTR dest)
{
    GXMovePtrArrayEntries(*this, from, count, dest);
}

void CGXStylePtrArray::Serialize(CArchive& ar)
{
    if (CGXAbstractGridDocSerializeImp* imp = GXGetAppData()->m_pDocSerializeImp)
        imp->SerializeStyleArray(*this, ar);
}

void GXMovePtrArrayEntries(CPtrArray& array, INT_PTR from, INT_PTR count, INT_PTR dest)
{
    const INT_PTR size = array.GetSize();
    if (from == dest || count <= 0 || (from >= size && dest >= size))
        return;
    // The block's entries are inserted before they are removed, so the index that shifts by
    // the insertion is advanced first.
    if (dest < from)
        from += count;
    else
        dest += count;
    array.InsertAt(dest, nullptr, count);    // past the end, the array grows to dest + count
    for (INT_PTR i = 0; i < count && from + i < array.GetSize(); ++i)
        if (void* p = array.GetAt(from + i))
            array.SetAt(dest + i, p);
    if (from < array.GetSize())
        array.RemoveAt(from, std::min(count, array.GetSize() - from));
}
