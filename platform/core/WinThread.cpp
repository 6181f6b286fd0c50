#include "platform/core/WinThread.h"

#include "platform/core/LastError.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

// The shared state of one thread, behind its handle: it outlives both the CWinThread object
// and the thread itself as long as either or a handle holder needs it.
class CThreadControl final : public CHandleObject
{
public:
    DWORD Wait(DWORD timeoutMs) override
    {
        const bool ended = GetClock()->Wait(
            [this] {
                std::lock_guard lock(mutex);
                return finished;
            },
            timeoutMs);
        return ended ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }

    std::mutex mutex;
    std::condition_variable resumed;    // the start gate; resuming is not a matter of time
    std::condition_variable running;    // tid is known: the thread can take a priority
    pid_t tid = 0;
    DWORD suspendCount = 1;             // every thread is made suspended, then resumed
    bool started = false;
    bool abandoned = false;             // the object went before the thread was ever resumed
    bool finished = false;
    DWORD exitCode = STILL_ACTIVE;
    CWinThread* object = nullptr;       // nullptr once the object is deleted
    AFX_THREADPROC proc = nullptr;
    LPVOID param = nullptr;
    DWORD id = 0;
};

namespace {

std::atomic<DWORD> g_lastThreadId{0};
thread_local DWORD t_threadId = 0;
thread_local CThreadControl* t_control = nullptr;

// Carries AfxEndThread's exit code up to the thread's entry.
struct CThreadExit
{
    UINT exitCode;
    bool deleteObject;
};

void RunThread(std::shared_ptr<CThreadControl> control)
{
    t_threadId = control->id;
    t_control = control.get();
    {
        std::unique_lock lock(control->mutex);
        control->tid = ::gettid();
        control->running.notify_all();
        control->resumed.wait(lock, [&] { return control->started || control->abandoned; });
        if (!control->started)
            return;
    }

    UINT exitCode = 0;
    bool deleteObject = true;
    try {
        exitCode = control->proc(control->param);
    } catch (const CThreadExit& exit) {
        exitCode = exit.exitCode;
        deleteObject = exit.deleteObject;
    }

    CWinThread* doomed = nullptr;
    {
        std::lock_guard lock(control->mutex);
        if (deleteObject && control->object != nullptr && control->object->m_bAutoDelete)
            doomed = control->object;
    }
    if (doomed != nullptr)
        doomed->Delete();

    // Published under the clock's lock: a waiter that sees the end may at once destroy the
    // clock, and nothing here touches it afterwards.
    GetClock()->Signal([&] {
        std::lock_guard lock(control->mutex);
        control->exitCode = exitCode;
        control->finished = true;
    });
    t_control = nullptr;
}

}    // namespace

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam)
{
}

CWinThread::~CWinThread()
{
    if (m_control) {
        std::lock_guard lock(m_control->mutex);
        m_control->object = nullptr;
        if (!m_control->started) {
            m_control->abandoned = true;
            m_control->resumed.notify_all();
        }
    }
    if (m_hThread != nullptr)
        VERIFY(CloseHandle(m_hThread));    // only a bug closes the handle we own
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT /*nStackSize*/,
                              LPSECURITY_ATTRIBUTES /*lpSecurityAttrs*/)
{
    ASSERT(!m_control);    // one thread per object
    ASSERT(m_pfnThreadProc != nullptr);
    auto control = std::make_shared<CThreadControl>();
    control->object = this;
    control->proc = m_pfnThreadProc;
    control->param = m_pThreadParams;
    control->id = ++g_lastThreadId;
    try {
        std::thread(RunThread, control).detach();
    } catch (const std::system_error&) {
        return FALSE;    // no thread resources left; the caller reports it
    }
    {
        // The thread's priority is set on its kernel id, which only the thread can tell.
        std::unique_lock lock(control->mutex);
        control->running.wait(lock, [&] { return control->tid != 0; });
    }
    m_control = control;
    m_nThreadID = control->id;
    m_hThread = RegisterHandleObject(std::move(control));
    if ((dwCreateFlags & CREATE_SUSPENDED) == 0)
        ResumeThread();    // cannot fail: the thread exists and waits for it
    return TRUE;
}

DWORD CWinThread::ResumeThread()
{
    const std::shared_ptr<CThreadControl> control = m_control;    // the thread may delete us
    if (!control)
        return 0xFFFFFFFF;
    std::lock_guard lock(control->mutex);
    const DWORD previous = control->suspendCount;
    if (previous > 0 && --control->suspendCount == 0) {
        control->started = true;
        control->resumed.notify_all();
    }
    return previous;
}

BOOL CWinThread::SetThreadPriority(int nPriority)
{
    // Each level becomes the thread's nice value, relative to the process's own as the levels
    // are relative to the priority class; idle and time-critical are the ends of the range.
    int nice = 0;
    const int base = ::getpriority(PRIO_PROCESS, 0);
    switch (nPriority) {
    case THREAD_PRIORITY_IDLE: nice = 19; break;
    case THREAD_PRIORITY_LOWEST: nice = base + 10; break;
    case THREAD_PRIORITY_BELOW_NORMAL: nice = base + 5; break;
    case THREAD_PRIORITY_NORMAL: nice = base; break;
    case THREAD_PRIORITY_ABOVE_NORMAL: nice = base - 5; break;
    case THREAD_PRIORITY_HIGHEST: nice = base - 10; break;
    case THREAD_PRIORITY_TIME_CRITICAL: nice = -20; break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::shared_ptr<CThreadControl> control = m_control;
    if (!control) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(control->mutex);
    // An ended thread has nothing left to run at any priority.
    const auto tid = static_cast<id_t>(control->tid);
    if (!control->finished && ::setpriority(PRIO_PROCESS, tid, std::clamp(nice, -20, 19)) != 0) {
        SetLastError(errno == EPERM || errno == EACCES ? ERROR_ACCESS_DENIED
                                                       : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    m_nPriority = nPriority;
    return TRUE;
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority,
                           UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    auto* thread = new CWinThread(pfnThreadProc, pParam);
    if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        thread->Delete();
        return nullptr;
    }
    // A priority the system refuses (a higher one without the privilege) leaves the thread
    // at the process's own; the work is the same, only scheduled less eagerly.
    thread->SetThreadPriority(nPriority);
    if ((dwCreateFlags & CREATE_SUSPENDED) == 0)
        thread->ResumeThread();              // cannot fail: the thread exists
    // An auto-deleting thread may already have ended and deleted itself here, as in the
    // framework: the caller must not touch it unless it was made suspended.
    return thread;
}

void AfxEndThread(UINT nExitCode, BOOL bDelete)
{
    ASSERT(t_control != nullptr);    // only a thread that CWinThread started can end so
    throw CThreadExit{nExitCode, bDelete != FALSE};
}

CWinThread* AfxGetThread()
{
    if (t_control == nullptr)
        return nullptr;
    std::lock_guard lock(t_control->mutex);
    return t_control->object;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode)
{
    const auto control = LookupHandleObjectAs<CThreadControl>(hThread);
    if (!control || lpExitCode == nullptr)
        return FALSE;
    std::lock_guard lock(control->mutex);
    *lpExitCode = control->exitCode;
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    if (t_threadId == 0)
        t_threadId = ++g_lastThreadId;
    return t_threadId;
}
