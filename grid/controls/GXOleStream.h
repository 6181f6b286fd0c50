#pragma once

#include "platform/core/OleInterfaces.h"

// An OLE 1 stream over a stream: Get reads within a byte budget (the object's length, so a
// conversion never reads past the object), Put writes and counts what was written. Made and
// freed through Create and Free; freeing releases the stream.
class CGXOleStream : public OLESTREAM
{
public:
    // Holds a reference to pStream.
    static CGXOleStream* Create(IStream* pStream, DWORD nBudget);
    static void Free(CGXOleStream* pOleStream);

    DWORD GetBudget() const { return m_nBudget; }
    DWORD GetWritten() const { return m_nWritten; }

private:
    CGXOleStream(IStream* pStream, DWORD nBudget);
    ~CGXOleStream();
    CGXOleStream(const CGXOleStream&) = delete;
    CGXOleStream& operator=(const CGXOleStream&) = delete;

    static DWORD Get(OLESTREAM* lpoleStr, void* pv, DWORD cb);
    static DWORD Put(OLESTREAM* lpoleStr, const void* pv, DWORD cb);

    OLESTREAMVTBL* m_pMethods;
    IStream* m_pStream;
    DWORD m_nBudget;
    DWORD m_nWritten = 0;
};
