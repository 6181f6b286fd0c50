/*
 * Implements an unbuffered file over a POSIX descriptor, held in m_hFile as a handle, with
 * hFileNull meaning closed. Open takes a descriptor from OpenDescriptor and, on success, stores it
 * with the full path. Reading, writing, seeking and the length calls then need that open
 * descriptor, and reads and writes move the kernel's file position. Failures become CFileException
 * objects carrying the errno value and a file name. Close and Abort put the object back in the
 * closed state, ready for another Open.
 */
#include "platform/core/File.h"

#include "platform/core/FileSystemCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CFile()
{
    // The delegated constructor has finished by now, so a throw from here still runs ~CFile, which
    // finds hFileNull and closes nothing.
    OpenOrThrow(lpszFileName, nOpenFlags);
}

// Called from a constructor's body, so Open is the one of the class that constructor builds.
void CFile::OpenOrThrow(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    // Open fills this local object; its contents are copied to a heap exception, because the
    // catcher ends what it gets with Delete.
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();    // a destructor cannot report; callers that need the outcome call Close
}

// Going through INT_PTR keeps the sign, so descriptor 0 stays a valid handle distinct from
// hFileNull, which is -1.
HANDLE CFile::HandleFromDescriptor(int fd)
{
    return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(fd));
}

int CFile::Descriptor() const
{
    return static_cast<int>(reinterpret_cast<INT_PTR>(m_hFile));
}

CString CFile::FullPath(LPCTSTR lpszFileName)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(lpszFileName, error);
    if (error)
        return CString(lpszFileName);
    // Normalizes the text without resolving symbolic links: "/a/b/../c.dat" becomes "/a/c.dat".
    return CString(full.lexically_normal().string());
}

int CFile::OpenDescriptor(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (lpszFileName == nullptr || *lpszFileName == '\0') {
        if (pError != nullptr)
            pError->SetCause(CFileException::fileNotFound, ENOENT, lpszFileName);
        return -1;
    }
    // Keeps the descriptor from passing to a program started with exec.
    int flags = O_CLOEXEC;
    // The low two bits hold the access mode, and 3 is refused. For example, 0x1011 gives O_WRONLY,
    // O_CREAT and O_TRUNC, while its share bit 0x0010 is ignored.
    switch (nOpenFlags & 3u) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default:
        if (pError != nullptr)
            pError->SetCause(CFileException::genericException, EINVAL, lpszFileName);
        return -1;
    }
    if (nOpenFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(nOpenFlags & modeNoTruncate))
            flags |= O_TRUNC;
    }

    int fd = FileSystemCalls().Open(lpszFileName, flags, 0666);
    // Saved at once, since the calls that follow may overwrite errno.
    int error = fd < 0 ? errno : 0;

    // A folder opens for reading on Linux; as a file it is refused, as the design expects.
    struct stat status {};
    if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        fd = -1;
        error = EISDIR;
    }
    if (fd < 0 && pError != nullptr)
        pError->SetCause(CFileException::ErrnoToException(error), error, lpszFileName);
    return fd;
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    ASSERT(m_hFile == hFileNull);
    // Members change only after this succeeds, so a failed Open leaves the object closed with its
    // previous name.
    const int fd = OpenDescriptor(lpszFileName, nOpenFlags, pError);
    if (fd < 0)
        return FALSE;
    m_hFile = HandleFromDescriptor(fd);
    m_bCloseOnDelete = TRUE;
    m_strFileName = FullPath(lpszFileName);
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    ASSERT(m_hFile != hFileNull);
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    // The kernel may deliver less than asked: for 10 bytes it can return 6 and then 4. A signal
    // restarts the call, and 0 bytes means the end of the file. An error throws even if earlier
    // rounds filled part of the buffer.
    while (done < nCount) {
        const ssize_t n = FileSystemCalls().Read(Descriptor(), out + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            CFileException::ThrowErrno(errno, m_strFileName);
        }
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    ASSERT(m_hFile != hFileNull);
    const auto* in = static_cast<const BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        const ssize_t n = FileSystemCalls().Write(Descriptor(), in + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            CFileException::ThrowErrno(errno, m_strFileName);
        }
        // Without progress the loop would not end, so a write of 0 bytes is reported as a full
        // disk.
        if (n == 0)
            AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        done += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    ASSERT(m_hFile != hFileNull);
    // Values other than begin and current count from the end.
    const int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
    const off_t position = ::lseek(Descriptor(), static_cast<off_t>(lOff), whence);
    if (position < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetPosition() const
{
    ASSERT(m_hFile != hFileNull);
    // Moving by 0 from the current position reports it without changing it.
    const off_t position = ::lseek(Descriptor(), 0, SEEK_CUR);
    if (position < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetLength() const
{
    ASSERT(m_hFile != hFileNull);
    struct stat status {};
    if (::fstat(Descriptor(), &status) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
    // st_size is meaningful as a length for regular files; pipes and devices are refused as not
    // seekable.
    if (!S_ISREG(status.st_mode))
        AfxThrowFileException(CFileException::badSeek, ESPIPE, m_strFileName);
    return static_cast<ULONGLONG>(status.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    ASSERT(m_hFile != hFileNull);
    // The file position does not move, so after a cut it may lie beyond the new end.
    if (::ftruncate(Descriptor(), static_cast<off_t>(dwNewLen)) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    // Terminals and pipes cannot be synchronised; there is nothing to wait for there.
    if (FileSystemCalls().Sync(Descriptor()) != 0 && errno != EINVAL && errno != EROFS)
        CFileException::ThrowErrno(errno, m_strFileName);
}

void CFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    // The object is marked closed before the descriptor is released, so a throw below cannot lead
    // the destructor to close the same number again. The file name is kept for the message.
    const int fd = Descriptor();
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    // The descriptor is gone after close whatever it answers; EINTR must not be retried.
    if (FileSystemCalls().Close(fd) != 0 && errno != EINTR)
        CFileException::ThrowErrno(errno, m_strFileName);
}

void CFile::Abort()
{
    if (m_hFile == hFileNull)
        return;
    const int fd = Descriptor();
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    // Deliberate: Abort is the clean-up after a failure; a second error adds nothing.
    static_cast<void>(FileSystemCalls().Close(fd));
}

CString CFile::GetFileName() const
{
    const std::string& path = m_strFileName.str();
    const std::size_t slash = path.find_last_of('/');
    return CString(slash == std::string::npos ? path : path.substr(slash + 1));
}

CString CFile::GetFileTitle() const
{
    const CString name = GetFileName();
    const std::string& text = name.str();
    const std::size_t dot = text.find_last_of('.');
    // A leading dot does not start an extension: ".profile" stays whole, while "a.tar.gz" gives
    // "a.tar".
    return dot == std::string::npos || dot == 0 ? name : CString(text.substr(0, dot));
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

void CFile::SetFilePath(LPCTSTR lpszNewName)
{
    // Changes the remembered name as given; the file on disk is not touched, nor is the name made
    // absolute.
    m_strFileName = lpszNewName;
}

void CFile::Remove(LPCTSTR lpszFileName)
{
    if (FileSystemCalls().Remove(lpszFileName) != 0)
        CFileException::ThrowErrno(errno, lpszFileName);
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    // The kernel checks for an existing target and renames in one step, failing with EEXIST if the
    // new name is taken.
    if (::renameat2(AT_FDCWD, lpszOldName, AT_FDCWD, lpszNewName, RENAME_NOREPLACE) == 0)
        return;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without the no-replace rename: check first, then rename.
        struct stat status {};
        // lstat does not follow links, so even a dangling symbolic link counts as an existing
        // target.
        if (::lstat(lpszNewName, &status) == 0)
            error = EEXIST;
        else if (::rename(lpszOldName, lpszNewName) == 0)
            return;
        else
            error = errno;
    }
    // The exception names the old file, also when the new name was the obstacle.
    CFileException::ThrowErrno(error, lpszOldName);
}
