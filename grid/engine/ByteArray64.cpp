#include "grid/engine/ByteArray64.h"

#include "platform/core/Archive.h"

#include <algorithm>

IMPLEMENT_SERIAL(CByteArray64, CByteArray, 0)

namespace {

// Bytes go through the archive in chunks that a signed 32-bit length can state.
constexpr INT_PTR kChunk = 0x7FFFFFFF;

}    // namespace

CByteArray64::~CByteArray64() = default;

void CByteArray64::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
        for (INT_PTR done = 0; done < GetSize();) {
            const INT_PTR chunk = std::min(kChunk, GetSize() - done);
            ar.Write(GetData() + done, static_cast<UINT>(chunk));
            done += chunk;
        }
        return;
    }
    const DWORD_PTR count = ar.ReadCount();
    // A damaged count allocates no more than the archive could fill: when its length is
    // unknown, the array grows as the bytes arrive.
    INT_PTR size = AfxLoadReserve(ar, count, 1);
    SetSize(0);
    SetSize(size);
    for (INT_PTR done = 0; done < static_cast<INT_PTR>(count);) {
        if (done == size) {
            size = std::min(static_cast<INT_PTR>(count), size * 2);
            SetSize(size);
        }
        const INT_PTR chunk = std::min(kChunk, size - done);
        if (ar.Read(GetData() + done, static_cast<UINT>(chunk)) != static_cast<UINT>(chunk))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        done += chunk;
    }
}
