#include "platform/core/CriticalSection.h"

CCriticalSection::CCriticalSection() : CSyncObject(nullptr) {}

BOOL CCriticalSection::Lock()
{
    m_sect.lock();
    return TRUE;
}

BOOL CCriticalSection::Lock(DWORD dwTimeout)
{
    // A time-out would be waited out in full and then reported as taken.
    ASSERT(dwTimeout == INFINITE);
    return Lock();
}

BOOL CCriticalSection::Unlock()
{
    m_sect.unlock();
    return TRUE;
}
