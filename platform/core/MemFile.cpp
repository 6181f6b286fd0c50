/*
 * Keeps a file's bytes in one block, its own or a caller's, and serves the file interface from it.
 * Write and SetLength go through GrowFile, which replaces a block that is too small; Read and Seek
 * never allocate. The block's capacity, the file's length and the position are separate, and the
 * position may lie past the length. m_bAutoDelete records who frees the block, so it has to change
 * whenever the block changes hands.
 */
#include "platform/core/MemFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0),
      m_lpBuffer(nullptr), m_bAutoDelete(TRUE)
{
}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : CMemFile(0)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    ASSERT(m_lpBuffer == nullptr);
    m_lpBuffer = lpBuffer;
    m_nBufferSize = lpBuffer != nullptr ? nBufferSize : 0;
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    // With no growth step a 100-byte buffer is a 100-byte file; with a step of 64 the same buffer
    // is only room to write in, and the length starts at 0.
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach()
{
    BYTE* buffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return buffer;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes)
{
    return static_cast<BYTE*>(std::malloc(nBytes));
}

BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes)
{
    return static_cast<BYTE*>(std::realloc(lpMem, nBytes));
}

void CMemFile::Free(BYTE* lpMem)
{
    std::free(lpMem);
}

void CMemFile::GrowFile(SIZE_T dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();    // a fixed buffer cannot grow

    // At least half again the present size: growing by a fixed step alone copies the whole
    // file again every few kilobytes, quadratic for a large clipboard block.
    const SIZE_T wanted = std::max(dwNewLen, m_nBufferSize + m_nBufferSize / 2);
    // Rounds up to whole steps: a full 1024-byte buffer with a step of 1024 that needs 1025 bytes
    // wants 1536, which makes 2 steps or 2048 bytes.
    const SIZE_T steps = (wanted + m_nGrowBytes - 1) / m_nGrowBytes;
    const SIZE_T newSize = steps * m_nGrowBytes;
    BYTE* buffer = nullptr;
    if (m_lpBuffer != nullptr && m_bAutoDelete) {
        buffer = Realloc(m_lpBuffer, newSize);
    } else {
        // A caller's buffer stays where it is; the file moves to one of its own.
        buffer = Alloc(newSize);
        if (buffer != nullptr && m_lpBuffer != nullptr)
            std::memcpy(buffer, m_lpBuffer, m_nBufferSize);
    }
    // No member has changed yet, so after a failed allocation the file still has its old buffer
    // and contents.
    if (buffer == nullptr)
        AfxThrowMemoryException();
    std::memset(buffer + m_nBufferSize, 0, newSize - m_nBufferSize);
    m_lpBuffer = buffer;
    m_nBufferSize = newSize;
    m_bAutoDelete = TRUE;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // The position test also keeps the subtraction below from wrapping after a seek past the end.
    if (nCount == 0 || m_nPosition >= m_nFileSize)
        return 0;
    const auto count = static_cast<UINT>(std::min<SIZE_T>(nCount, m_nFileSize - m_nPosition));
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, count);
    m_nPosition += count;
    return count;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    GrowFile(m_nPosition + nCount);
    // A write after a seek past the end leaves zeros in the gap, not old bytes.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition += nCount;
    m_nFileSize = std::max(m_nFileSize, m_nPosition);
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG origin = 0;
    if (nFrom == current)
        origin = static_cast<LONGLONG>(m_nPosition);
    else if (nFrom == end)
        origin = static_cast<LONGLONG>(m_nFileSize);
    // A position past the end is allowed and leaves the length alone until a Write. An nFrom other
    // than current or end counts from the start.
    const LONGLONG position = origin + lOff;
    if (position < 0)
        AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    m_nPosition = static_cast<SIZE_T>(position);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CMemFile::GetPosition() const
{
    return m_nPosition;
}

ULONGLONG CMemFile::GetLength() const
{
    return m_nFileSize;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    const auto length = static_cast<SIZE_T>(dwNewLen);
    GrowFile(length);
    // Shrinking keeps the buffer, so old bytes stay behind the new end and must be cleared when
    // the file is lengthened again.
    if (length > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, length - m_nFileSize);
    m_nFileSize = length;
    m_nPosition = std::min(m_nPosition, m_nFileSize);
}

void CMemFile::Flush()
{
    // Memory needs no flushing.
}

void CMemFile::Close()
{
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
    // Back to the empty state, so that the destructor or a second Close does not free the block
    // again.
    m_lpBuffer = nullptr;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
    m_bAutoDelete = TRUE;
}

void CMemFile::Abort()
{
    Close();
}
