/*
 * Carries a failed file operation from an errno value to a sentence for the user. The static
 * mappers reduce an errno to one of the class's causes, the throwers put cause, raw number and
 * file name into a new exception, and GetMessageText turns cause and name into text. The raw
 * number is kept because the mapping loses detail: EACCES and EROFS both become accessDenied.
 */
#include "platform/core/FileException.h"

#include <cerrno>

IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
{
}

// Overwrites all three fields, so nothing of an earlier failure remains in an object that is used
// again.
void CFileException::SetCause(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    m_cause = cause;
    m_lOsError = lOsError;
    m_strFileName = lpszFileName;
}

int CFileException::OsErrorToException(LONG lOsError)
{
    return ErrnoToException(static_cast<int>(lOsError));
}

// A value without a case, such as the -1 that stands for no system error, ends as
// genericException; only 0 gives none.
int CFileException::ErrnoToException(int nErrno)
{
    switch (nErrno) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
        return accessDenied;
    case EISDIR:
        return isFolder;
    case EBADF:
        return invalidFile;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case EDEADLK:
    case ENOLCK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
        return diskFull;
    case EFBIG:
        return fileTooLarge;
    case EIO:
        return hardIO;
    case ESPIPE:
        return badSeek;
    default:
        return genericException;
    }
}

// Only three refusals differ from ErrnoToException: EROFS gives folderRefusesNewFiles here but
// accessDenied there, while ENOSPC is diskFull in both.
int CFileException::TemporaryErrnoToException(int nErrno)
{
    switch (nErrno) {
    case EACCES:
    case EPERM:
    case EROFS:
        return folderRefusesNewFiles;
    default:
        return ErrnoToException(nErrno);
    }
}

// Throws a pointer to a heap object, so a handler must catch a pointer; a catch by reference does
// not match.
void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName)
{
    throw new CFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

CString CFileException::GetMessageText() const
{
    const char* format = nullptr;
    switch (m_cause) {
    case none: format = "No error occurred while accessing %s."; break;
    case fileNotFound: format = "%s was not found."; break;
    case badPath: format = "%s contains an invalid path."; break;
    case tooManyOpenFiles:
        format = "%s could not be opened because there are too many open files.";
        break;
    case accessDenied: format = "Access to %s was denied."; break;
    case invalidFile: format = "An invalid file handle was associated with %s."; break;
    case removeCurrentDir:
        format = "%s could not be removed because it is the current directory.";
        break;
    case directoryFull:
        format = "%s could not be created because the directory is full.";
        break;
    case badSeek: format = "Seek failed on %s."; break;
    case hardIO: format = "A hardware I/O error was reported while accessing %s."; break;
    case sharingViolation: format = "A sharing violation occurred while accessing %s."; break;
    case lockViolation: format = "A locking violation occurred while accessing %s."; break;
    case diskFull: format = "Disk full while accessing %s."; break;
    case endOfFile: format = "An attempt was made to access %s past its end."; break;
    case folderRefusesNewFiles:
        format = "%s could not be saved: its folder cannot take new files.";
        break;
    case fileTooLarge:
        format = "%s could not be written: the file is too large for the file system.";
        break;
    case isFolder: format = "%s is a folder, not a file."; break;
    // Also takes genericException, so format is never null below.
    default: format = "An unexpected error occurred while accessing %s."; break;
    }
    CString text;
    // Each format holds exactly one %s, and the name is its argument, so a percent sign in a file
    // name is printed as it stands.
    text.Format(format, m_strFileName.IsEmpty() ? "an unnamed file" : m_strFileName.GetString());
    return text;
}

// Takes a cause, not an errno, and maps nothing: EACCES is 13 on Linux, which here would read as
// diskFull.
void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}
