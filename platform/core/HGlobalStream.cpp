/*
 * Reads and writes a global memory block at a position of its own, locking the block just for each
 * copy. The block's size is asked for when needed instead of being kept, so a resize made through
 * the handle elsewhere is seen. Seek may leave the position past the end: Read then returns no
 * bytes, and the next non-empty Write grows the block to reach it.
 */
#include "platform/core/HGlobalStream.h"

#include <algorithm>
#include <cstring>

CHGlobalStream::CHGlobalStream(HGLOBAL hGlobal, BOOL bDeleteOnRelease)
    : m_hGlobal(hGlobal), m_bDeleteOnRelease(bDeleteOnRelease)
{
}

CHGlobalStream::~CHGlobalStream()
{
    if (m_bDeleteOnRelease)
        GlobalFree(m_hGlobal);
}

HRESULT CHGlobalStream::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IStream)) {
        *ppvObject = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG CHGlobalStream::AddRef()
{
    return ++m_nRef;
}

ULONG CHGlobalStream::Release()
{
    // Kept in a local because the member is gone once the object has deleted itself.
    const ULONG count = --m_nRef;
    if (count == 0)
        delete this;
    return count;
}

HRESULT CHGlobalStream::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    if (pv == nullptr && cb != 0)
        return E_POINTER;
    const ULONGLONG size = GlobalSize(m_hGlobal);
    ULONG count = 0;
    if (m_nPosition < size && cb != 0) {
        // At position 8 of a 10-byte block, a request for 5 copies min(5, 2) = 2 bytes. The test
        // above keeps the subtraction from wrapping below zero.
        count = static_cast<ULONG>(std::min<ULONGLONG>(cb, size - m_nPosition));
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(m_hGlobal));
        if (bytes == nullptr)
            return E_FAIL;
        std::memcpy(pv, bytes + m_nPosition, count);
        GlobalUnlock(m_hGlobal);
        m_nPosition += count;
    }
    if (pcbRead != nullptr)
        *pcbRead = count;
    return S_OK;
}

// Never shrinks: a write inside the block leaves its size alone. GMEM_MOVEABLE lets a block that
// someone holds locked be resized too.
HRESULT CHGlobalStream::Grow(ULONGLONG nSize)
{
    if (nSize <= GlobalSize(m_hGlobal))
        return S_OK;
    if (nSize > 0xFFFFFFFFu ||
        GlobalReAlloc(m_hGlobal, static_cast<SIZE_T>(nSize), GMEM_MOVEABLE) == nullptr)
        return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT CHGlobalStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    if (pcbWritten != nullptr)
        *pcbWritten = 0;
    if (pv == nullptr && cb != 0)
        return E_POINTER;
    if (cb == 0)
        return S_OK;
    // Must come before GlobalLock: resizing may move the bytes and leave an earlier pointer stale.
    const HRESULT grown = Grow(m_nPosition + cb);
    if (FAILED(grown))
        return grown;
    auto* bytes = static_cast<BYTE*>(GlobalLock(m_hGlobal));
    if (bytes == nullptr)
        return E_FAIL;
    std::memcpy(bytes + m_nPosition, pv, cb);
    GlobalUnlock(m_hGlobal);
    m_nPosition += cb;
    if (pcbWritten != nullptr)
        *pcbWritten = cb;
    return S_OK;
}

HRESULT CHGlobalStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin,
                             ULARGE_INTEGER* plibNewPosition)
{
    LONGLONG base = 0;
    switch (dwOrigin) {
    case STREAM_SEEK_SET:
        break;
    case STREAM_SEEK_CUR:
        base = static_cast<LONGLONG>(m_nPosition);
        break;
    case STREAM_SEEK_END:
        base = static_cast<LONGLONG>(GlobalSize(m_hGlobal));
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    // With a size of 10, STREAM_SEEK_END and a move of -4 give 6; a refused move leaves the old
    // position.
    const LONGLONG position = base + dlibMove.QuadPart;
    if (position < 0)
        return STG_E_INVALIDFUNCTION;
    m_nPosition = static_cast<ULONGLONG>(position);
    if (plibNewPosition != nullptr)
        plibNewPosition->QuadPart = m_nPosition;
    return S_OK;
}

// Shrinks as well as grows, and leaves the position where it was, even past the new end.
HRESULT CHGlobalStream::SetSize(ULARGE_INTEGER libNewSize)
{
    if (libNewSize.QuadPart > 0xFFFFFFFFu)
        return E_OUTOFMEMORY;
    if (GlobalReAlloc(m_hGlobal, static_cast<SIZE_T>(libNewSize.QuadPart), GMEM_MOVEABLE) ==
        nullptr)
        return E_OUTOFMEMORY;
    return S_OK;
}
