/*
 * Adapts an IStream to the OLESTREAM callbacks. OLE code calls through lpstbl with the base
 * pointer, and Get and Put cast it back to reach the stream and the counters; a failed stream call
 * is answered with 0.
 */
#include "grid/controls/GXOleStream.h"

#include <new>

CGXOleStream* CGXOleStream::Create(IStream* pStream, DWORD nBudget)
{
    return new (std::nothrow) CGXOleStream(pStream, nBudget);
}

void CGXOleStream::Free(CGXOleStream* pOleStream)
{
    delete pOleStream;
}

CGXOleStream::CGXOleStream(IStream* pStream, DWORD nBudget)
    : OLESTREAM{nullptr}, m_pMethods(new OLESTREAMVTBL{&Get, &Put}), m_pStream(pStream),
      m_nBudget(nBudget)
{
    lpstbl = m_pMethods;
    if (m_pStream != nullptr)
        m_pStream->AddRef();
}

CGXOleStream::~CGXOleStream()
{
    delete m_pMethods;
    if (m_pStream != nullptr)
        m_pStream->Release();
}

DWORD CGXOleStream::Get(OLESTREAM* lpoleStr, void* pv, DWORD cb)
{
    auto* self = static_cast<CGXOleStream*>(lpoleStr);
    if (self == nullptr || self->m_pStream == nullptr || pv == nullptr || cb > self->m_nBudget)
        return 0;
    ULONG read = 0;
    if (FAILED(self->m_pStream->Read(pv, cb, &read)))
        return 0;
    // The budget falls by what was really read: with 10 left, a request for 8 that gets 5 leaves 5
    // and returns 0, as a short read counts as failure.
    self->m_nBudget -= read;
    return read == cb ? cb : 0;
}

DWORD CGXOleStream::Put(OLESTREAM* lpoleStr, const void* pv, DWORD cb)
{
    auto* self = static_cast<CGXOleStream*>(lpoleStr);
    if (self == nullptr || self->m_pStream == nullptr || pv == nullptr)
        return 0;
    ULONG written = 0;
    if (FAILED(self->m_pStream->Write(pv, cb, &written)))
        return 0;
    self->m_nWritten += written;
    return cb;
}
