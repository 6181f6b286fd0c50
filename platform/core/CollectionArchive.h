#pragma once

#include "platform/core/Archive.h"
#include "platform/core/Types.h"

#include <type_traits>

// How the collections archive their elements. Every collection writes its count in the
// archive's count form and then its elements: numbers little-endian at their own width, texts
// in the archive's string form, objects through the archive's object form. An element type
// without such a form gets its own SerializeElements overload next to it (found when the
// collection is archived); archiving one that has none is a bug.
template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
    if constexpr (requires(CArchive& a, TYPE& e) { a << e; a >> e; }) {
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    } else {
        ASSERT(nCount == 0 && "this element type has no archive form");
    }
}

// The fewest bytes an archived element can take, for checking a count against the bytes left.
template <class TYPE>
constexpr UINT AfxMinArchivedSize()
{
    if constexpr (std::is_arithmetic_v<TYPE> && !std::is_same_v<TYPE, bool>)
        return sizeof(TYPE);
    else
        return 1;
}

// Loading: how many of count elements may be allocated before they are read. When the archive
// knows the bytes that remain, a count they cannot hold (each element taking at least
// minBytesEach) throws CArchiveException endOfFile, and all may be allocated; otherwise a
// first batch, the collection then growing as elements arrive. A damaged count thus never
// allocates more than the archive could fill.
INT_PTR AfxLoadReserve(CArchive& ar, DWORD_PTR count, UINT minBytesEach);
