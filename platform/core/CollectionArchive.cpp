#include "platform/core/CollectionArchive.h"

namespace {

// Elements allocated ahead when the archive cannot tell how many bytes remain.
constexpr INT_PTR kLoadBatch = 4096;

} // namespace

INT_PTR AfxLoadReserve(CArchive& ar, DWORD_PTR count, UINT minBytesEach)
{
    ULONGLONG remaining = 0;
    if (!ar.GetRemainingBytes(remaining))
        return count < static_cast<DWORD_PTR>(kLoadBatch) ? static_cast<INT_PTR>(count)
                                                           : kLoadBatch;
    if (minBytesEach > 0 && count > remaining / minBytesEach)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    return static_cast<INT_PTR>(count);
}
