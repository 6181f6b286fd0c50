#pragma once

#include "platform/core/DWordArray.h"
#include "platform/core/PtrArray.h"

// An array of DWORD arrays that owns them: one index of a span pool (per row an array by
// column, or per column an array by row). Emptying or destroying it deletes every element;
// copying copies them. Archived as WORD version 1, DWORD element count, then per non-null
// element its DWORD index and the DWORD array's own form, and DWORD 0xFFFFFFFF as end mark.
class CGXDWordArrayPtrArray : public CPtrArray
{
    DECLARE_DYNAMIC(CGXDWordArrayPtrArray)
public:
    static constexpr WORD kVersion = 1;
    // A larger count is not an index of a table this library shows; refusing it keeps a
    // damaged archive from allocating gigabytes of empty slots.
    static constexpr DWORD kMaxLoadCount = 0x01000000;

    CGXDWordArrayPtrArray() = default;
    CGXDWordArrayPtrArray(const CGXDWordArrayPtrArray& src);
    CGXDWordArrayPtrArray& operator=(const CGXDWordArrayPtrArray& src);
    ~CGXDWordArrayPtrArray() override;

    void DeleteAll();
    // The element at nIndex, NULL when missing or beyond the end.
    CDWordArray* GetLine(INT_PTR nIndex) const;
    // The element at nIndex, made (and the array grown) when missing.
    CDWordArray* GetOrCreateLine(INT_PTR nIndex);

    void Serialize(CArchive& ar) override;
};
