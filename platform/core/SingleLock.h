#pragma once

#include "platform/core/SyncObject.h"

// Takes one synchronisation object for a scope: Lock and Unlock pair up, and an object still
// locked when the CSingleLock goes is unlocked then, whatever way the scope is left.
class CSingleLock
{
public:
    explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    // TRUE when the object was taken within the time-out. Locking twice is a bug.
    BOOL Lock(DWORD dwTimeOut = INFINITE);
    // TRUE when nothing is held any more.
    BOOL Unlock();
    BOOL IsLocked() const { return m_bAcquired; }

protected:
    CSyncObject* m_pObject;
    BOOL m_bAcquired = FALSE;
};
