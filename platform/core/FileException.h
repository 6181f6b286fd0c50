#pragma once

#include "platform/core/Exception.h"

// A failure of file work: the cause in the framework's terms, the operating system's error
// number (an errno value here; -1 when there is none) and the file's name.
class CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)
public:
    enum
    {
        none = 0,
        genericException = 1,
        generic = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
        // Ours: a save through a temporary beside the file could not make it, because the
        // folder takes no new files (read-only, immutable, no write permission). The file
        // itself may well be writable, so "access denied" sent the user to the wrong place.
        folderRefusesNewFiles = 15,
        // Ours: the file would grow past what the file system (or the size limit set for
        // the process) takes. The disk may have room: "Disk full" sent the user freeing it.
        fileTooLarge = 16,
        // Ours: the name is a folder's. Windows calls that "access denied", which sent the
        // user looking at permissions rather than at the name.
        isFolder = 17,
    };

    explicit CFileException(int cause = none, LONG lOsError = -1,
                            LPCTSTR lpszArchiveName = nullptr);

    // Fills the exception again, as Open does with the caller's exception object.
    void SetCause(int cause, LONG lOsError, LPCTSTR lpszFileName);

    // The cause for an operating-system error; the system's errors are errno values.
    static int OsErrorToException(LONG lOsError);
    static int ErrnoToException(int nErrno);
    // The cause when the temporary of a save beside the file cannot be made: a refusal of
    // the folder is folderRefusesNewFiles, anything else as ErrnoToException.
    static int TemporaryErrnoToException(int nErrno);
    [[noreturn]] static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
    [[noreturn]] static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;

protected:
    CString GetMessageText() const override;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1,
                                        LPCTSTR lpszFileName = nullptr);
