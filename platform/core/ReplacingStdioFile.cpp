#include "platform/core/ReplacingStdioFile.h"

#include "platform/core/FileSystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

CReplacingStdioFile::~CReplacingStdioFile()
{
    // The base destructor would only close the stream; the temporary must go too.
    Abort();
}

BOOL CReplacingStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    ASSERT(m_pStream == nullptr);
    auto failAs = [&](int cause, int error) {
        if (pError != nullptr)
            pError->SetCause(cause, error, lpszFileName);
        errno = error;
        return FALSE;
    };
    auto fail = [&](int error) { return failAs(CFileException::ErrnoToException(error), error); };
    if (lpszFileName == nullptr || *lpszFileName == '\0')
        return fail(ENOENT);
    const UINT access = nOpenFlags & 3u;
    if ((access != modeWrite && access != modeReadWrite) || !(nOpenFlags & modeCreate) ||
        (nOpenFlags & modeNoTruncate))
        return fail(EINVAL);
    const CString path = FullPath(lpszFileName);
    // A folder in the file's place or a read-only file is refused here, before any work.
    std::string tempPath;
    CFileException refusal;
    const int fd = CreateTemporaryBeside(path.str(), tempPath, &refusal);
    if (fd < 0)
        return failAs(refusal.m_cause, static_cast<int>(refusal.m_lOsError));
    FILE* stream = ::open_memstream(&m_buffer, &m_size);
    if (stream == nullptr) {
        const int error = errno;
        DiscardTemporary(fd, tempPath);
        return fail(error);
    }
    m_tempFd = fd;
    m_tempPath = std::move(tempPath);
    AttachStream(stream, nOpenFlags, path);
    return TRUE;
}

void CReplacingStdioFile::FreeBuffer()
{
    std::free(m_buffer);
    m_buffer = nullptr;
    m_size = 0;
}

void CReplacingStdioFile::Close()
{
    if (m_pStream == nullptr)
        return;
    const int fd = std::exchange(m_tempFd, -1);
    const CString path = GetFilePath();
    // The memory stream's bytes are complete only once it is closed.
    if (std::fclose(DetachStream()) != 0) {
        const int error = errno;
        FreeBuffer();
        DiscardTemporary(fd, m_tempPath);
        CFileException::ThrowErrno(error, path);
    }
    bool unconfirmed = false;
    const bool committed = CommitTemporary(
        fd, m_tempPath, path.str(), std::string_view(m_buffer, m_size), nullptr, &unconfirmed);
    const int error = errno;
    FreeBuffer();
    if (committed)
        return;
    if (unconfirmed)
        throw new CUnconfirmedFileException(CFileException::ErrnoToException(error), error, path);
    CFileException::ThrowErrno(error, path);
}

void CReplacingStdioFile::Abort()
{
    if (m_pStream == nullptr)
        return;
    // Deliberate: the content is being thrown away; how its memory stream closes does not matter.
    static_cast<void>(std::fclose(DetachStream()));
    FreeBuffer();
    DiscardTemporary(std::exchange(m_tempFd, -1), m_tempPath);
}

ULONGLONG CReplacingStdioFile::GetLength() const
{
    ASSERT(m_pStream != nullptr);
    // The memory stream reports its size after a flush.
    if (std::fflush(m_pStream) != 0)
        CFileException::ThrowErrno(errno, GetFilePath());
    return static_cast<ULONGLONG>(m_size);
}

void CReplacingStdioFile::SetLength(ULONGLONG)
{
    CFileException::ThrowErrno(ENOTSUP, GetFilePath());
}
