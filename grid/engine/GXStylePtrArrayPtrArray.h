#pragma once

#include "platform/core/PtrArray.h"

class CArchive;
class CGXStylePtrArray;

// The data store's rows of cell styles: index = row number, element = that row's owned
// CGXStylePtrArray or NULL for a row without stored cells.
class CGXStylePtrArrayPtrArray : public CPtrArray
{
    DECLARE_DYNAMIC(CGXStylePtrArrayPtrArray)
public:
    CGXStylePtrArrayPtrArray() = default;
    CGXStylePtrArrayPtrArray(const CGXStylePtrArrayPtrArray& src);
    ~CGXStylePtrArrayPtrArray() override;
    CGXStylePtrArrayPtrArray& operator=(const CGXStylePtrArrayPtrArray& src);

    CGXStylePtrArray* GetRow(INT_PTR index) const
    {
        return index >= 0 && index < GetSize() ? static_cast<CGXStylePtrArray*>(GetAt(index))
                                               : nullptr;
    }

    void DeleteAll();
    void DeleteRange(INT_PTR start, INT_PTR count);
    void Move(INT_PTR from, INT_PTR count, INT_PTR dest);
    void Serialize(CArchive& ar) override;
};
