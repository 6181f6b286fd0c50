/*
 * Manages the rows of cell styles as owned pointers, where a null entry is a row without cells.
 * Copying is deep, and deletion visits the set entries only, freeing each row before its pointer
 * is dropped.
 */
#include "grid/engine/GXStylePtrArrayPtrArray.h"

#include "grid/engine/GXAbstractGridDocSerializeImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXStylePtrArray.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGXStylePtrArrayPtrArray, CPtrArray)

CGXStylePtrArrayPtrArray::CGXStylePtrArrayPtrArray(const CGXStylePtrArrayPtrArray& src)
    : CPtrArray()
{
    *this = src;
}

CGXStylePtrArrayPtrArray::~CGXStylePtrArrayPtrArray()
{
    DeleteAll();
}

CGXStylePtrArrayPtrArray& CGXStylePtrArrayPtrArray::operator=(
    const CGXStylePtrArrayPtrArray& src)
{
    if (this == &src)
        return *this;
    DeleteAll();
    SetSize(src.GetSize());
    // The array already has its full size, so rows skipped here stay null and row numbers are
    // kept.
    for (INT_PTR i = src.FindNextSet(0); i < src.GetSize(); i = src.FindNextSet(i + 1))
        SetAt(i, new CGXStylePtrArray(*src.GetRow(i)));
    return *this;
}

void CGXStylePtrArrayPtrArray::DeleteAll()
{
    for (INT_PTR i = FindNextSet(0); i < GetSize(); i = FindNextSet(i + 1))
        delete GetRow(i);
    RemoveAll();
}

void CGXStylePtrArrayPtrArray::DeleteRange(INT_PTR start, INT_PTR count)
{
    if (start < 0 || start >= GetSize() || count <= 0)
        return;
    // Clamps to the stored rows: with 10 entries, start 8 and count 5 give n = 2.
    const INT_PTR n = std::min(count, GetSize() - start);
    for (INT_PTR i = FindNextSet(start); i < start + n; i = FindNextSet(i + 1))
        delete GetRow(i);
    RemoveAt(start, n);
}

void CGXStylePtrArrayPtrArray::Move(INT_PTR from, INT_PTR count, INT_PTR dest)
{
    // Only pointers change place; no row is copied or deleted.
    GXMovePtrArrayEntries(*this, from, count, dest);
}

void CGXStylePtrArrayPtrArray::Serialize(CArchive& ar)
{
    // Without an installed serializer nothing is read or written.
    if (CGXAbstractGridDocSerializeImp* imp = GXGetAppData()->m_pDocSerializeImp)
        imp->SerializeStyleRows(*this, ar);
}
