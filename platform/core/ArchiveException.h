#pragma once

#include "platform/core/Exception.h"

// A failure of archive work: a wrong direction, bytes that end early or describe objects that
// cannot be made, and the name of the archive's file.
class CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum
    {
        none = 0,
        genericException = 1,
        generic = 1,
        readOnly = 2,      // written while loading
        endOfFile = 3,
        writeOnly = 4,     // read while storing
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };

    explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr);

    int m_cause;
    CString m_strFileName;

protected:
    CString GetMessageText() const override;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);
