/*
 * Catches what a guarded call throws and turns it into an LRESULT for the message being handled.
 * AfxCallGuardedThunk reduces every kind of exception to one CException pointer, hands it to the
 * handler in g_handler and calls Delete on it afterwards. The default handler picks the answer by
 * message, then reports through ReportError, having first made sure that its text goes to a
 * message box.
 */
#include "platform/ui/window/WndProcException.h"

#include "platform/core/Exception.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinUser.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <new>

namespace {

std::atomic<AfxWndProcExceptionHandler> g_handler{&AfxInternalProcessWndProcException};

// A C++ exception from outside the framework: the user learns only that something failed.
class CForeignException : public CException
{
public:
    explicit CForeignException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}

protected:
    CString GetMessageText() const override
    {
        CString text;
        text.LoadString(AFX_IDP_INTERNAL_FAILURE);
        return text;
    }
};

int ReportInBox(const CString& message, UINT nType)
{
    return AfxMessageBox(message, nType);
}

// Out of memory is reported with an object that needs none.
CException* MemoryException()
{
    // Built with FALSE for auto-delete, because the thunk calls Delete on whatever it caught and
    // this object is static.
    static CMemoryException exception(FALSE);
    return &exception;
}

CException* ForeignException()
{
    if (auto* e = new (std::nothrow) CForeignException)
        return e;
    // Reached when the nothrow allocation returns null, so reporting can go on without heap memory
    // for the exception object.
    static CForeignException fallback(FALSE);
    return &fallback;
}

} // namespace

LRESULT AfxInternalProcessWndProcException(CException* e, const MSG* pMsg)
{
    // A null pMsg becomes a zeroed message, which takes the default branch and answers 0.
    const MSG msg = pMsg != nullptr ? *pMsg : MSG{};
    LRESULT answer = 0;
    UINT nIDP = AFX_IDP_INTERNAL_FAILURE;
    switch (msg.message) {
    case WM_CREATE:
        answer = -1;
        break;
    case WM_PAINT:
        ValidateRect(msg.hwnd, nullptr);
        break;
    case WM_COMMAND:
        if (msg.lParam == 0)
            nIDP = AFX_IDP_COMMAND_FAILURE;
        answer = TRUE;
        break;
    default:
        break;
    }
    // The answer is settled before this test, so a silent exception during WM_CREATE still returns
    // -1.
    if (e == nullptr || e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return answer;
    AfxInstallReportErrorBox();
    if (e->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        e->ReportError(MB_ICONEXCLAMATION, nIDP);
    else
        e->ReportError(MB_ICONSTOP, nIDP);
    return answer;
}

void AfxSetWndProcExceptionHandler(AfxWndProcExceptionHandler handler)
{
    g_handler = handler != nullptr ? handler : &AfxInternalProcessWndProcException;
}

void AfxInstallReportErrorBox()
{
    static std::once_flag installed;
    // Later calls do nothing, so a report handler set after the first one is not overwritten by
    // the next exception.
    std::call_once(installed, []() { AfxSetReportErrorHandler(&ReportInBox); });
}

LRESULT AfxCallGuardedThunk(const MSG& msg, LRESULT (*call)(void* context), void* context)
{
    CException* e = nullptr;
    try {
        return call(context);
    } catch (CException* thrown) {
        e = thrown;
    } catch (const std::bad_alloc&) {
        e = MemoryException();
    } catch (const std::exception& thrown) {
        std::fprintf(stderr, "Unhandled exception: %s\n", thrown.what());
        e = ForeignException();
    } catch (...) {
        std::fprintf(stderr, "Unhandled exception of unknown type\n");
        e = ForeignException();
    }
    LRESULT answer = 0;
    try {
        // Runs after the catch clauses have ended; if the handler itself throws, the answer stays
        // 0, even for WM_CREATE.
        answer = g_handler.load()(e, &msg);
    } catch (...) {
        // Reporting failed too (no memory for the box, say); the loop still goes on.
        std::fprintf(stderr, "An exception was thrown while reporting an exception\n");
    }
    // Also reached when the handler threw; the test covers a thrown null CException pointer.
    if (e != nullptr)
        e->Delete();
    return answer;
}
