#pragma once

#include "platform/core/SyncObject.h"

#include <mutex>

// A critical section: a lock within the process that the thread holding it may take again
// (each Lock needs its Unlock). It has no handle and no time-out. The logger interface guards
// its status buffer and destination with one.
class CCriticalSection : public CSyncObject
{
public:
    CCriticalSection();

    BOOL Lock();
    // A critical section cannot time out: dwTimeout must be INFINITE (asserted, as in the
    // framework).
    BOOL Lock(DWORD dwTimeout) override;
    using CSyncObject::Unlock;
    BOOL Unlock() override;

private:
    std::recursive_mutex m_sect;
};
