#pragma once

#include "platform/core/WinThread.h"
#include "platform/ui/framework/MessageLoop.h"

#include <memory>

// A worker thread with a message loop of its own, the framework's user-interface thread form:
// InitInstance, then Run takes the thread's messages until WM_QUIT, then ExitInstance gives
// the exit code. Messages posted to the thread (PostThreadMessage to m_nThreadID, hwnd NULL)
// go through the ON_THREAD_MESSAGE entries of the derived class's map, on this thread; thread
// timers (SetTimer(NULL, ...)) set here fire here. It owns no windows: UI objects stay on the
// UI thread.
class CMessageThread : public CWinThread, public CMessageLoopHost
{
public:
    CMessageThread();
    ~CMessageThread() override;

    // Starts the thread. Unless it is made suspended, returns once the thread has its message
    // queue, so a PostThreadMessage right after reaches it; a suspended thread has one only
    // after it was resumed and ran.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                      LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);

    // FALSE ends the thread at once, with ExitInstance's code.
    virtual BOOL InitInstance();
    // The loop: thread messages through the map, the rest translated and dispatched.
    virtual int Run();
    // The exit code: by default the WM_QUIT code.
    virtual int ExitInstance();
    // Only thread messages are filtered here: a worker has no windows to walk.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    MSG m_msgCur{};    // the message being handled

private:
    struct CStartup;
    static UINT ThreadEntry(LPVOID pParam);

    std::shared_ptr<CStartup> m_startup;
};
