#include "platform/core/Event.h"

#include <list>
#include <mutex>

namespace {

// The object behind an event handle. Waiters register while they wait, so that a pulse can
// release exactly the threads waiting at that moment although it leaves the event reset.
class CEventObject final : public CHandleObject
{
public:
    CEventObject(bool manualReset, bool initialState)
        : m_manualReset(manualReset), m_signalled(initialState)
    {
    }

    DWORD Wait(DWORD timeoutMs) override
    {
        Waiter self;
        std::list<Waiter*>::iterator entry;
        {
            std::lock_guard lock(m_mutex);
            entry = m_waiters.insert(m_waiters.end(), &self);
        }
        bool acquired = GetClock()->Wait(
            [&] {
                std::lock_guard lock(m_mutex);
                if (self.released)
                    return true;
                if (!m_signalled)
                    return false;
                if (!m_manualReset)
                    m_signalled = false;
                return true;
            },
            timeoutMs);
        std::lock_guard lock(m_mutex);
        m_waiters.erase(entry);
        // A pulse that chose this waiter just as its time ran out still counts: the pulse
        // released no one else.
        return acquired || self.released ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }

    void Set()
    {
        GetClock()->Signal([this] {
            std::lock_guard lock(m_mutex);
            m_signalled = true;
        });
    }

    void Reset()
    {
        std::lock_guard lock(m_mutex);
        m_signalled = false;
    }

    void Pulse()
    {
        GetClock()->Signal([this] {
            std::lock_guard lock(m_mutex);
            for (Waiter* waiter : m_waiters) {
                if (waiter->released)
                    continue;
                waiter->released = true;
                if (!m_manualReset)
                    break;
            }
            m_signalled = false;
        });
    }

private:
    struct Waiter
    {
        bool released = false;    // by a pulse
    };

    std::mutex m_mutex;
    const bool m_manualReset;
    bool m_signalled;
    std::list<Waiter*> m_waiters;    // oldest first
};

std::shared_ptr<CEventObject> EventOf(HANDLE hEvent)
{
    return LookupHandleObjectAs<CEventObject>(hEvent);
}

}    // namespace

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES /*lpEventAttributes*/, BOOL bManualReset,
                   BOOL bInitialState, LPCSTR lpName)
{
    // Named events reach other processes; the single-instance service stands in for that.
    ASSERT(lpName == nullptr);
    return RegisterHandleObject(std::make_shared<CEventObject>(bManualReset != FALSE,
                                                               bInitialState != FALSE));
}

BOOL SetEvent(HANDLE hEvent)
{
    const auto event = EventOf(hEvent);
    if (!event)
        return FALSE;
    event->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE hEvent)
{
    const auto event = EventOf(hEvent);
    if (!event)
        return FALSE;
    event->Reset();
    return TRUE;
}

BOOL PulseEvent(HANDLE hEvent)
{
    const auto event = EventOf(hEvent);
    if (!event)
        return FALSE;
    event->Pulse();
    return TRUE;
}

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR lpszName,
               LPSECURITY_ATTRIBUTES lpsaAttribute)
    : CSyncObject(lpszName)
{
    m_hObject = ::CreateEvent(lpsaAttribute, bManualReset, bInitiallyOwn, nullptr);
}

BOOL CEvent::SetEvent()
{
    return ::SetEvent(m_hObject);
}

BOOL CEvent::ResetEvent()
{
    return ::ResetEvent(m_hObject);
}

BOOL CEvent::PulseEvent()
{
    return ::PulseEvent(m_hObject);
}

BOOL CEvent::Unlock()
{
    return TRUE;
}
