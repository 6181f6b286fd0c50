#pragma once

#include "platform/core/OleInterfaces.h"

// A stream over a global memory block (CreateStreamOnHGlobal): the stream's size is the
// block's, writing past the end grows the block. Counts its references; the last Release
// deletes the stream and, when asked at creation, frees the block.
class CHGlobalStream final : public IStream
{
public:
    CHGlobalStream(HGLOBAL hGlobal, BOOL bDeleteOnRelease);
    virtual ~CHGlobalStream();
    CHGlobalStream(const CHGlobalStream&) = delete;
    CHGlobalStream& operator=(const CHGlobalStream&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // Fewer bytes than asked at the end of the stream (S_OK all the same, as the system does).
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    // E_OUTOFMEMORY, nothing written, when the block cannot grow.
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    // STG_E_INVALIDFUNCTION for a position before the start or an unknown origin.
    HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin,
                 ULARGE_INTEGER* plibNewPosition) override;
    HRESULT SetSize(ULARGE_INTEGER libNewSize) override;

    HGLOBAL GetHGlobal() const { return m_hGlobal; }

private:
    HRESULT Grow(ULONGLONG nSize);

    ULONG m_nRef = 1;
    HGLOBAL m_hGlobal;
    BOOL m_bDeleteOnRelease;
    ULONGLONG m_nPosition = 0;
};
