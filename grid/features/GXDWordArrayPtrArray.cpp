/*
 * Keeps a sparse array of separately allocated DWORD arrays, in which a null slot means that no
 * line was made. The base class holds plain pointers, so copying, emptying and loading manage the
 * lines' lifetime here. Serialize writes only the lines that exist, each with its index, and
 * loading puts them back in the same slots.
 */
#include "grid/features/GXDWordArrayPtrArray.h"

#include "platform/core/Archive.h"

#include <memory>

IMPLEMENT_DYNAMIC(CGXDWordArrayPtrArray, CPtrArray)

CGXDWordArrayPtrArray::CGXDWordArrayPtrArray(const CGXDWordArrayPtrArray& src) : CPtrArray()
{
    *this = src;
}

CGXDWordArrayPtrArray& CGXDWordArrayPtrArray::operator=(const CGXDWordArrayPtrArray& src)
{
    if (this == &src)
        return *this;
    // The old lines go first, as resizing alone would not free them. Null slots of the source stay
    // null, so the copy keeps its size and gaps.
    DeleteAll();
    SetSize(src.GetSize());
    for (INT_PTR i = 0; i < src.GetSize(); ++i) {
        if (const CDWordArray* line = src.GetLine(i)) {
            auto copy = std::make_unique<CDWordArray>();
            copy->Copy(*line);
            SetAt(i, copy.release());
        }
    }
    return *this;
}

CGXDWordArrayPtrArray::~CGXDWordArrayPtrArray()
{
    DeleteAll();
}

void CGXDWordArrayPtrArray::DeleteAll()
{
    for (INT_PTR i = 0; i < GetSize(); ++i)
        delete static_cast<CDWordArray*>(GetAt(i));
    // Removing the slots frees no lines, so this has to follow the deletes.
    RemoveAll();
}

CDWordArray* CGXDWordArrayPtrArray::GetLine(INT_PTR nIndex) const
{
    return nIndex >= 0 && nIndex < GetSize() ? static_cast<CDWordArray*>(GetAt(nIndex))
                                             : nullptr;
}

// nIndex must not be negative, since only the upper end is checked. The array keeps ownership of
// the returned line.
CDWordArray* CGXDWordArrayPtrArray::GetOrCreateLine(INT_PTR nIndex)
{
    if (nIndex >= GetSize())
        SetSize(nIndex + 1);
    auto* line = static_cast<CDWordArray*>(GetAt(nIndex));
    if (line == nullptr) {
        line = new CDWordArray;
        SetAt(nIndex, line);
    }
    return line;
}

void CGXDWordArrayPtrArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kVersion;
        ar << static_cast<DWORD>(GetSize());
        // With three slots and only slot 1 filled, the archive holds version, 3, 1, that line,
        // then the end mark.
        for (INT_PTR i = 0; i < GetSize(); ++i) {
            if (CDWordArray* line = GetLine(i)) {
                ar << static_cast<DWORD>(i);
                line->Serialize(ar);
            }
        }
        ar << static_cast<DWORD>(0xFFFFFFFF);
        return;
    }
    WORD version = 0;
    ar >> version;
    if (version != kVersion)
        AfxThrowArchiveException(CArchiveException::badSchema);
    DWORD count = 0;
    ar >> count;
    // Checked before the current lines are deleted, so a refused version or count leaves the array
    // as it was.
    if (count > kMaxLoadCount)
        AfxThrowArchiveException(CArchiveException::generic);
    DeleteAll();
    SetSize(static_cast<INT_PTR>(count));
    for (;;) {
        DWORD index = 0;
        ar >> index;
        if (index == 0xFFFFFFFF)
            break;
        // Each index names a slot of the stated count, once.
        if (index >= count || GetAt(static_cast<INT_PTR>(index)) != nullptr)
            AfxThrowArchiveException(CArchiveException::generic);
        // Owned locally until it is fully read, so an exception while reading frees the line.
        auto line = std::make_unique<CDWordArray>();
        line->Serialize(ar);
        SetAt(static_cast<INT_PTR>(index), line.release());
    }
}
