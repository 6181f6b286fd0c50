#pragma once

#include "platform/core/FileException.h"

// The framework's unbuffered binary file over a file descriptor. Operations that fail throw
// CFileException; Open reports failure by FALSE and the caller's exception object instead.
// Share flags are accepted and not enforced: Linux has no mandatory share modes.
class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT
    {
        begin = 0,
        current = 1,
        end = 2,
    };

    static const HANDLE hFileNull;

    CFile();
    // Opens the file or throws CFileException.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // The bytes actually read: fewer than nCount only at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual void Flush();
    virtual void Close();
    // Closes without reporting errors: for clean-up after a failure.
    virtual void Abort();

    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const;
    virtual void SetFilePath(LPCTSTR lpszNewName);

    // Throws CFileException when the file cannot be removed or renamed. Rename does not
    // replace an existing file.
    static void Remove(LPCTSTR lpszFileName);
    static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);

    operator HANDLE() const { return m_hFile; }

    HANDLE m_hFile;            // hFileNull while closed
    BOOL m_bCloseOnDelete;

protected:
    // Opens the descriptor for Open's flags and fills pError on failure (an empty name is not
    // found); -1 then.
    static int OpenDescriptor(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
    static HANDLE HandleFromDescriptor(int fd);
    // The full path of a name, as the file remembers it; a name that cannot be made absolute is
    // kept as given.
    static CString FullPath(LPCTSTR lpszFileName);
    int Descriptor() const;
    // For the constructors that open: Open of the class being built, or the exception it filled.
    void OpenOrThrow(LPCTSTR lpszFileName, UINT nOpenFlags);

    CString m_strFileName;     // the full path
};
