#pragma once

#include "platform/core/PtrArray.h"

class CArchive;
class CGXStyle;

// An array of owned cell styles indexed by row or column number, NULL where nothing is
// stored: the row and column styles of the data store and one row of its cells.
class CGXStylePtrArray : public CPtrArray
{
    DECLARE_DYNAMIC(CGXStylePtrArray)
public:
    CGXStylePtrArray() = default;
    CGXStylePtrArray(const CGXStylePtrArray& src);
    ~CGXStylePtrArray() override;
    CGXStylePtrArray& operator=(const CGXStylePtrArray& src);

    CGXStyle* GetStyle(INT_PTR index) const
    {
        return index >= 0 && index < GetSize() ? static_cast<CGXStyle*>(GetAt(index)) : nullptr;
    }

    void DeleteAll();
    // Deletes the styles of start..start + count - 1 (as far as stored) and drops the entries.
    void DeleteRange(INT_PTR start, INT_PTR count);
    // Moves count entries from 'from' so that the block starts at dest in the final numbering.
    void Move(INT_PTR from, INT_PTR count, INT_PTR dest);
    void Serialize(CArchive& ar) override;
};

// Moves count entries of a pointer array (see CGXStylePtrArray::Move); shared by the style
// arrays and the arrays of rows.
void GXMovePtrArrayEntries(CPtrArray& array, INT_PTR from, INT_PTR count, INT_PTR dest);
