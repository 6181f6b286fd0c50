#pragma once

#include "platform/core/SyncObject.h"

#include <memory>

using AFX_THREADPROC = UINT (*)(LPVOID);

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

constexpr DWORD CREATE_SUSPENDED = 0x4;
constexpr DWORD STILL_ACTIVE = 259;    // the exit code of a thread that has not ended

class CThreadControl;

// A worker thread of the framework over std::thread: runs a thread procedure with its
// parameter, may be created suspended, and leaves an exit code that its handle (m_hThread)
// reports through GetExitCodeThread and WaitForSingleObject. With m_bAutoDelete (the default)
// the object deletes itself when the thread ends; otherwise its owner deletes it, which is safe
// while the thread still runs (the handle is closed; the thread runs on), and a thread deleted
// before it was ever resumed never runs. The logger command workers, the USB transfer and HID
// reading threads and the firmware programming thread are CWinThreads. The form with a message
// loop and a message map of thread messages (InitInstance, Run, ExitInstance) is the window
// layer's CMessageThread, which derives from this class.
class CWinThread
{
public:
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // FALSE when the system cannot start another thread. The stack size is the system's
    // default whatever is asked: the program's threads need no other.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                      LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
    // Returns the suspend count before the call (0: it was running already), or 0xFFFFFFFF
    // when there is no thread; the thread starts when the count reaches 0.
    DWORD ResumeThread();
    // Sets the thread's scheduling priority (a THREAD_PRIORITY_ level, as its nice value).
    // FALSE with ERROR_INVALID_PARAMETER for another level, ERROR_INVALID_HANDLE without a
    // thread, ERROR_ACCESS_DENIED when the system refuses a higher priority (Linux grants it
    // only with the privilege to raise priorities); the level read back is then unchanged.
    BOOL SetThreadPriority(int nPriority);
    int GetThreadPriority() const { return m_nPriority; }

    // Deletes the object when m_bAutoDelete is set; called when the thread ends.
    virtual void Delete();

    operator HANDLE() const { return m_hThread; }

    BOOL m_bAutoDelete = TRUE;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;

private:
    std::shared_ptr<CThreadControl> m_control;
    int m_nPriority = THREAD_PRIORITY_NORMAL;
};

// Creates a CWinThread for a worker procedure and starts it (unless CREATE_SUSPENDED is in
// the flags); nullptr when the thread cannot be created.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                           int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                           DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);

// Ends the calling worker thread with an exit code, unwinding its stack (destructors run) up
// to the thread procedure; with bDelete an auto-deleting thread object is deleted as usual.
// Only for threads started by CWinThread; a catch (...) between here and the procedure must
// rethrow.
[[noreturn]] void AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);

// The CWinThread running the calling thread, or nullptr for a thread it did not start (or
// whose object is gone).
CWinThread* AfxGetThread();

// STILL_ACTIVE until the thread has ended, then its exit code; FALSE for a handle that is not
// an open thread handle.
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);

// A number for the calling thread, unique in the process for its life and never 0.
DWORD GetCurrentThreadId();
