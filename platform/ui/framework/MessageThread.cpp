#include "platform/ui/framework/MessageThread.h"

#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WindowManagerQt.h"
#include "platform/ui/window/WndProcException.h"

#include <condition_variable>
#include <mutex>

// Tells the creator that the new thread has its queue. Shared: an auto-deleting thread may be
// gone before its creator looks.
struct CMessageThread::CStartup
{
    std::mutex mutex;
    std::condition_variable ready;    // a hand-over between threads, not a matter of time
    bool hasQueue = false;
};

CMessageThread::CMessageThread()
    : CWinThread(&CMessageThread::ThreadEntry, nullptr), m_startup(std::make_shared<CStartup>())
{
    m_pThreadParams = this;
}

CMessageThread::~CMessageThread() = default;

BOOL CMessageThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    const std::shared_ptr<CStartup> startup = m_startup;    // the thread may delete us
    if (!CWinThread::CreateThread(dwCreateFlags, nStackSize, lpSecurityAttrs))
        return FALSE;
    if ((dwCreateFlags & CREATE_SUSPENDED) == 0) {
        std::unique_lock lock(startup->mutex);
        startup->ready.wait(lock, [&startup] { return startup->hasQueue; });
    }
    return TRUE;
}

UINT CMessageThread::ThreadEntry(LPVOID pParam)
{
    auto* self = static_cast<CMessageThread*>(pParam);
    MSG msg;
    ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);    // makes the thread's queue
    {
        std::lock_guard lock(self->m_startup->mutex);
        self->m_startup->hasQueue = true;
        self->m_startup->ready.notify_all();
    }
    const int code = self->InitInstance() ? self->Run() : self->ExitInstance();
    // Before the thread's end is announced: a post after that must fail, not be lost.
    UiState::ForgetCurrentQueue();
    return static_cast<UINT>(code);
}

BOOL CMessageThread::InitInstance()
{
    return TRUE;
}

int CMessageThread::Run()
{
    while (::GetMessage(&m_msgCur, nullptr, 0, 0)) {
        // A thread-message handler that throws is reported; the thread goes on.
        const auto taken = static_cast<BOOL>(AfxCallGuarded(
            m_msgCur, [this]() -> LRESULT { return PreTranslateMessage(&m_msgCur); }));
        if (!taken) {
            ::TranslateMessage(&m_msgCur);
            ::DispatchMessage(&m_msgCur);
        }
    }
    return ExitInstance();
}

int CMessageThread::ExitInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}

BOOL CMessageThread::PreTranslateMessage(MSG* pMsg)
{
    return pMsg->hwnd == nullptr && DispatchThreadMessageEx(pMsg);
}
