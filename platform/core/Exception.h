#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"

// The root of the framework's exceptions. They are thrown as pointers (`throw new ...`) and the
// catcher ends them with Delete(), which frees heap objects and leaves static ones alone.
class CException : public CObject
{
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}

    void Delete();

    // Copies the message, cut to nMaxError - 1 bytes without splitting a character, and
    // returns TRUE; FALSE (and an empty text) when the exception has no message.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                                 UINT* pnHelpContext = nullptr) const;
    // Shows the message in a message box of type nType (0 is MB_OK); without a message the
    // string-table text nMessageID, or a general text. Returns the button chosen.
    virtual int ReportError(UINT nType = 0, UINT nMessageID = 0);

    BOOL m_bAutoDelete;

protected:
    // The full message of the exception; an empty text means "none".
    virtual CString GetMessageText() const;
};

// Where ReportError's message boxes go. The UI layer installs its message box at start-up;
// until then the text goes to standard error and the answer is IDOK.
using AfxReportErrorHandler = int (*)(const CString& message, UINT nType);
void AfxSetReportErrorHandler(AfxReportErrorHandler handler);

// An exception that carries only a fixed message: the base of the framework's simple
// exceptions.
class CSimpleException : public CException
{
    DECLARE_DYNAMIC(CSimpleException)
public:
    explicit CSimpleException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
};

// Memory could not be had.
class CMemoryException : public CSimpleException
{
    DECLARE_DYNAMIC(CMemoryException)
public:
    explicit CMemoryException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}

protected:
    CString GetMessageText() const override;
};

// An operation the object does not offer.
class CNotSupportedException : public CSimpleException
{
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    explicit CNotSupportedException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}

protected:
    CString GetMessageText() const override;
};

// A resource (string, window class, template) could not be found or made.
class CResourceException : public CSimpleException
{
    DECLARE_DYNAMIC(CResourceException)
public:
    explicit CResourceException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}

protected:
    CString GetMessageText() const override;
};

// Stops an operation after the user has already been told why.
class CUserException : public CSimpleException
{
    DECLARE_DYNAMIC(CUserException)
public:
    explicit CUserException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}

protected:
    CString GetMessageText() const override;
};

// A function was given an argument it cannot work with.
class CInvalidArgException : public CSimpleException
{
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    explicit CInvalidArgException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}

protected:
    CString GetMessageText() const override;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowInvalidArgException();

// Copies text into a caller's buffer of nMax bytes, NUL included, cutting it without splitting
// a character; shared by the GetErrorMessage overrides.
void AfxCopyErrorText(const CString& text, LPTSTR lpszError, UINT nMax);
