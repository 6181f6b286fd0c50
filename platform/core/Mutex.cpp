#include "platform/core/Mutex.h"

#include "platform/core/WinThread.h"

#include <mutex>

namespace {

// The object behind a mutex handle: the owning thread's id (0: free) and how often it took it.
// A mutex whose owner ends without releasing it stays owned (no abandoned state): the program
// never leaves one so.
class CMutexObject final : public CHandleObject
{
public:
    explicit CMutexObject(bool initialOwner)
    {
        if (initialOwner) {
            m_owner = GetCurrentThreadId();
            m_count = 1;
        }
    }

    DWORD Wait(DWORD timeoutMs) override
    {
        const DWORD self = GetCurrentThreadId();
        const bool acquired = GetClock()->Wait(
            [&] {
                std::lock_guard lock(m_mutex);
                if (m_owner != 0 && m_owner != self)
                    return false;
                m_owner = self;
                ++m_count;
                return true;
            },
            timeoutMs);
        return acquired ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }

    bool Release()
    {
        const DWORD self = GetCurrentThreadId();
        bool released = false;
        GetClock()->Signal([&] {
            std::lock_guard lock(m_mutex);
            if (m_owner != self)
                return;
            if (--m_count == 0)
                m_owner = 0;
            released = true;
        });
        return released;
    }

private:
    std::mutex m_mutex;
    DWORD m_owner = 0;
    DWORD m_count = 0;
};

}    // namespace

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES /*lpMutexAttributes*/, BOOL bInitialOwner,
                   LPCSTR lpName)
{
    // Named mutexes reach other processes; the single-instance service stands in for that.
    ASSERT(lpName == nullptr);
    return RegisterHandleObject(std::make_shared<CMutexObject>(bInitialOwner != FALSE));
}

BOOL ReleaseMutex(HANDLE hMutex)
{
    const auto mutex = LookupHandleObjectAs<CMutexObject>(hMutex);
    return mutex && mutex->Release() ? TRUE : FALSE;
}

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute)
    : CSyncObject(lpszName)
{
    m_hObject = ::CreateMutex(lpsaAttribute, bInitiallyOwn, nullptr);
}

BOOL CMutex::Unlock()
{
    return ::ReleaseMutex(m_hObject);
}
