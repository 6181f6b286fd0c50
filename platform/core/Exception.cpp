/*
 * Implements the simple framework exceptions: throwing them, reading their text and reporting it.
 * The AfxThrow functions go through ThrowSimple, which throws a pointer that the catcher ends with
 * Delete. GetErrorMessage and ReportError both take their text from the virtual GetMessageText, so
 * a new exception class needs just that override. ReportError passes the result to one
 * process-wide handler.
 */
#include "platform/core/Exception.h"

#include "platform/core/TextCodec.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)

namespace {

constexpr int kIdOk = 1;

int ReportToStandardError(const CString& message, UINT /*nType*/)
{
    std::fprintf(stderr, "%s\n", message.GetString());
    return kIdOk;
}

// Atomic because a handler may be installed while another thread reports an error.
std::atomic<AfxReportErrorHandler> g_reportErrorHandler{&ReportToStandardError};

// Throws a new exception of type T; when not even that can be allocated, a static one that
// Delete leaves alone.
template <typename T>
[[noreturn]] void ThrowSimple()
{
    // The nothrow form returns null on failure, so running out of memory leads to the fallback and
    // not to std::bad_alloc.
    T* exception = new (std::nothrow) T;
    if (exception == nullptr) {
        static T fallback(FALSE);
        exception = &fallback;
    }
    throw exception;
}

} // namespace

void AfxSetReportErrorHandler(AfxReportErrorHandler handler)
{
    // Null restores the standard error output, so the stored pointer can be called without a
    // check.
    g_reportErrorHandler = handler != nullptr ? handler : &ReportToStandardError;
}

void AfxCopyErrorText(const CString& text, LPTSTR lpszError, UINT nMax)
{
    if (lpszError == nullptr || nMax == 0)
        return;
    // One byte is kept for the NUL: with nMax 5, "ab€" has 4 bytes for text, the 3-byte sign does
    // not fit, and "ab" is copied.
    const CString cut = Utf8CutToBytes(text, nMax - 1);
    std::memcpy(lpszError, cut.GetString(), static_cast<std::size_t>(cut.GetLength()));
    lpszError[cut.GetLength()] = '\0';
}

void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

CString CException::GetMessageText() const
{
    return CString();
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    const CString text = GetMessageText();
    // Runs for an empty text too, which leaves the buffer as "". A null buffer is skipped, and the
    // result still tells whether a message exists.
    AfxCopyErrorText(text, lpszError, nMaxError);
    return text.IsEmpty() ? FALSE : TRUE;
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    CString message = GetMessageText();
    // The exception's own text wins; nMessageID is looked up when that is empty, and ID 0 means no
    // such string.
    if (message.IsEmpty() && (nMessageID == 0 || !message.LoadString(nMessageID)))
        message = "No error message is available.";
    return g_reportErrorHandler.load()(message, nType);
}

CString CMemoryException::GetMessageText() const
{
    return "Out of memory.";
}

CString CNotSupportedException::GetMessageText() const
{
    return "An unsupported operation was attempted.";
}

CString CResourceException::GetMessageText() const
{
    return "A required resource was unavailable.";
}

CString CUserException::GetMessageText() const
{
    return "The operation was stopped.";
}

CString CInvalidArgException::GetMessageText() const
{
    return "An invalid argument was encountered.";
}

void AfxThrowMemoryException()
{
    ThrowSimple<CMemoryException>();
}

void AfxThrowNotSupportedException()
{
    ThrowSimple<CNotSupportedException>();
}

void AfxThrowResourceException()
{
    ThrowSimple<CResourceException>();
}

void AfxThrowUserException()
{
    ThrowSimple<CUserException>();
}

void AfxThrowInvalidArgException()
{
    ThrowSimple<CInvalidArgException>();
}
