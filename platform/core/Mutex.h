#pragma once

#include "platform/core/SyncObject.h"

// A Windows mutex within this process: owned by one thread at a time, which may take it again
// (each Lock needs its Unlock); a thread that does not own it cannot release it. Lock waits
// with a time-out on the clock in use.
class CMutex : public CSyncObject
{
public:
    explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = nullptr,
                    LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);

    using CSyncObject::Unlock;
    // FALSE when the calling thread does not own the mutex.
    BOOL Unlock() override;
};

// The mutex functions of the Windows API; nullptr or FALSE for a handle that is not a mutex,
// FALSE when the calling thread does not own it.
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);
BOOL ReleaseMutex(HANDLE hMutex);
