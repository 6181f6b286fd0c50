#pragma once

// An exception that a window procedure, message handler, timer procedure or step of a message
// loop lets out ends at the place that called it: Qt cannot unwind through its event loop, and
// the program goes on after the user was told. Every place where Qt or a loop calls such code
// runs it through AfxCallGuarded.

#include "platform/ui/gdi/WinDef.h"

#include <memory>
#include <type_traits>

class CException;

// What an exception thrown while handling pMsg does, as the framework has it: WM_CREATE
// answers -1 (creation fails), WM_PAINT validates the window (no endless WM_PAINT), WM_COMMAND
// answers TRUE (handled), anything else 0. A CUserException is silent (the user was told), a
// CMemoryException reports through ReportError(MB_ICONEXCLAMATION), any other through
// ReportError(MB_ICONSTOP); without a text of its own, a menu, toolbar or accelerator command
// (WM_COMMAND from no control) says "Command failed.", the rest "Internal application error.".
// Does not delete e.
LRESULT AfxInternalProcessWndProcException(CException* e, const MSG* pMsg);

// Where AfxCallGuarded hands what it caught: the application object installs its
// ProcessWndProcException; nullptr restores AfxInternalProcessWndProcException.
using AfxWndProcExceptionHandler = LRESULT (*)(CException* e, const MSG* pMsg);
void AfxSetWndProcExceptionHandler(AfxWndProcExceptionHandler handler);

// Sends CException::ReportError's messages to a message box of the UI services instead of
// standard error. Called by the application object and before the first report; once is
// enough.
void AfxInstallReportErrorBox();

// Runs call(context) on behalf of the message msg and returns its result. An exception it
// lets out goes to the handler, which answers for msg, and is deleted; std::bad_alloc counts
// as a CMemoryException, any other C++ exception as an internal error (what() goes to
// standard error).
LRESULT AfxCallGuardedThunk(const MSG& msg, LRESULT (*call)(void* context), void* context);

template <typename F>
LRESULT AfxCallGuarded(const MSG& msg, F&& call)
{
    using Callable = std::remove_reference_t<F>;
    return AfxCallGuardedThunk(
        msg,
        [](void* context) -> LRESULT { return (*static_cast<Callable*>(context))(); },
        const_cast<void*>(static_cast<const void*>(std::addressof(call))));
}
