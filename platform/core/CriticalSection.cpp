#include "platform/core/CriticalSection.h"

CCriticalSection::CCriticalSection() : CSyncObject(nullptr) {}

BOOL CCriticalSection::Lock()
{
    m_sect.lock();
    return TRUE;
}

BOOL CCriticalSection::Lock(DWORD /*dwTimeout*/)
{
    return Lock();
}

BOOL CCriticalSection::Unlock()
{
    m_sect.unlock();
    return TRUE;
}
