#include "platform/core/SharedFile.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes)
    : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags)
{
}

CSharedFile::~CSharedFile()
{
    // The base destructor would free through CMemFile::Free, which knows no global blocks.
    Close();
}

BYTE* CSharedFile::Alloc(SIZE_T nBytes)
{
    ASSERT(m_hGlobalMemory == nullptr);
    const HGLOBAL block = ::GlobalAlloc(m_nAllocFlags, nBytes);
    if (block == nullptr)
        return nullptr;
    m_hGlobalMemory = block;
    return static_cast<BYTE*>(::GlobalLock(block));
}

BYTE* CSharedFile::Realloc(BYTE*, SIZE_T nBytes)
{
    ASSERT(m_hGlobalMemory != nullptr);
    ::GlobalUnlock(m_hGlobalMemory);
    // On failure the block stays as it was; lock it again so the file remains usable.
    const HGLOBAL block = ::GlobalReAlloc(m_hGlobalMemory, nBytes, GMEM_MOVEABLE);
    BYTE* data = static_cast<BYTE*>(::GlobalLock(m_hGlobalMemory));
    return block != nullptr ? data : nullptr;
}

void CSharedFile::Free(BYTE*)
{
    ASSERT(m_hGlobalMemory != nullptr);
    ::GlobalUnlock(m_hGlobalMemory);
    ::GlobalFree(m_hGlobalMemory);
    m_hGlobalMemory = nullptr;
}

void CSharedFile::Close()
{
    CMemFile::Close();    // frees an owned block through Free
}

HGLOBAL CSharedFile::Detach()
{
    const SIZE_T length = m_nFileSize;
    HGLOBAL block = m_hGlobalMemory;
    if (block == nullptr && m_lpBuffer != nullptr) {
        // An attached caller's buffer stays the caller's: the block gets a copy.
        block = ::GlobalAlloc(m_nAllocFlags, length);
        BYTE* data = block != nullptr ? static_cast<BYTE*>(::GlobalLock(block)) : nullptr;
        if (data == nullptr) {
            ::GlobalFree(block);
            AfxThrowMemoryException();
        }
        std::memcpy(data, m_lpBuffer, length);
    }
    if (block == nullptr)
        return nullptr;
    ::GlobalUnlock(block);
    m_hGlobalMemory = nullptr;
    CMemFile::Detach();
    // Deliberate: the block is cut to the file's length, not left at the growth step's size,
    // so GlobalSize tells a reader exactly how many bytes were written. Shrinking never fails
    // for an unlocked block; if it did, the longer block still holds the bytes.
    ::GlobalReAlloc(block, length, GMEM_MOVEABLE);
    return block;
}

void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow)
{
    ASSERT(m_lpBuffer == nullptr && m_hGlobalMemory == nullptr);
    BYTE* data = static_cast<BYTE*>(::GlobalLock(hGlobalMemory));
    if (data == nullptr)
        return;
    m_hGlobalMemory = hGlobalMemory;
    m_lpBuffer = data;
    m_nBufferSize = ::GlobalSize(hGlobalMemory);
    m_nFileSize = m_nBufferSize;
    m_nPosition = 0;
    m_bAutoDelete = TRUE;
    if (!bAllowGrow)
        m_nGrowBytes = 0;
}
