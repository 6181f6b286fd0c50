#pragma once

#include "platform/core/SyncObject.h"

// A Windows event: manual-reset (stays signalled until reset, releases every waiter) or
// auto-reset (releases one waiter, then resets itself). Waits run on the clock in use, so a
// time-out passes in virtual time under a test's clock. The HID cable's transfers wait on these
// with a time-out; threads hand over work with them.
class CEvent : public CSyncObject
{
public:
    explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE,
                    LPCTSTR lpszName = nullptr, LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);

    BOOL SetEvent();
    BOOL ResetEvent();
    // Releases the threads waiting at this moment (one for an auto-reset event) and leaves
    // the event reset.
    BOOL PulseEvent();
    using CSyncObject::Unlock;
    BOOL Unlock() override;
};

// The event functions of the Windows API on event handles; FALSE (or nullptr) for a handle
// that is not an open event.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                   LPCSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);
BOOL PulseEvent(HANDLE hEvent);
