#include "platform/ui/window/WindowManagerQt.h"

#include "platform/core/Clock.h"
#include "platform/core/WinThread.h"
#include "platform/ui/window/WndProcException.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <set>
#include <unordered_map>

namespace {

// Windows refuses shorter periods too; a zero period would keep a loop busy for ever.
constexpr UINT kMinTimerMs = 10;

std::mutex g_queuesMutex;
std::unordered_map<DWORD, std::weak_ptr<CThreadQueue>> g_queues;
std::shared_ptr<CThreadQueue> g_uiQueue;

std::mutex g_threadTimerIdMutex;
std::set<UINT_PTR> g_threadTimerIds;
// Windows whose next SetTimer fails, for tests of what code does without its timer.
std::mutex g_failTimerMutex;
std::multiset<HWND> g_failNextTimer;
UINT_PTR g_nextThreadTimerId = 0x8000;

thread_local MSG t_lastMessage{};
// The queued message DispatchMessage is delivering (the innermost one).
thread_local const MSG* t_dispatching = nullptr;
thread_local int t_inCrossThreadSend = 0;

BOOL (*g_loopFilter)(MSG*) = nullptr;
UiState::EntryHook g_entryHook = nullptr;
void (*g_quitHandler)(int) = nullptr;

// While PeekMessage lets Qt hand over its pending events, the pumps the native widgets start
// wait for the caller's own loop; a pump put off so is asked for again afterwards.
int g_collectingQtInput = 0;
bool g_pumpDeferred = false;

// The UI thread's timer wake-up runs in real time, but timers fall due on the clock in use.
// When the wake-up fired and a test's virtual clock has not reached the timer yet, the UI
// thread waits the rest on that clock (see WaitMessage); posts and sends from other threads
// then signal the clock to end that wait.
bool g_timerWakeFired = false;
std::atomic<bool> g_uiWaitingOnClock{false};

// Forgets a thread's queue when the thread ends, so PostThreadMessage to it fails.
struct CQueueHolder
{
    std::shared_ptr<CThreadQueue> queue;
    ~CQueueHolder()
    {
        if (queue == nullptr)
            return;
        std::lock_guard lock(g_queuesMutex);
        g_queues.erase(queue->threadId);
        if (queue->eventFd >= 0)
            ::close(queue->eventFd);    // the UI thread's queue ends with the process
    }
};
thread_local CQueueHolder t_queue;

void SetUpUiWakeUp(CThreadQueue& q)
{
    q.eventFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (q.eventFd < 0)
        return;    // without it posted messages still arrive with the next Qt event
    auto* notifier = new QSocketNotifier(q.eventFd, QSocketNotifier::Read,
                                         QCoreApplication::instance());
    const int fd = q.eventFd;
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd]() {
        std::uint64_t count = 0;
        // Non-blocking: a second read after a drained counter just fails with EAGAIN.
        if (::read(fd, &count, sizeof count) < 0 && errno != EAGAIN)
            return;
        AfxCallGuarded(MSG{}, []() -> LRESULT {
            UiState::PumpPending();
            return 0;
        });
    });
}

bool InRange(UINT message, UINT min, UINT max)
{
    if (min == 0 && max == 0)
        return true;
    return message >= min && message <= max;
}

bool MatchesWindow(HWND filter, HWND target)
{
    if (filter == nullptr)
        return true;
    if (filter == reinterpret_cast<HWND>(-1))
        return target == nullptr;
    return target == filter || IsChild(filter, target);
}

void ProcessSentMessages(CThreadQueue& q)
{
    for (;;) {
        std::shared_ptr<CSentRequest> request;
        {
            std::lock_guard lock(q.mutex);
            if (q.sent.empty())
                return;
            request = q.sent.front();
            q.sent.pop_front();
        }
        LRESULT result = 0;
        if (request->task) {
            // The waiting worker gets 0 when the task fails.
            ++t_inCrossThreadSend;
            result = AfxCallGuarded(MSG{}, [&request]() { return request->task(); });
            --t_inCrossThreadSend;
        } else if (CWindowRecord* rec = UiState::Find(request->hwnd)) {
            ++t_inCrossThreadSend;
            result = CallWindowProc(rec->wndProc, request->hwnd, request->message,
                                    request->wParam, request->lParam);
            --t_inCrossThreadSend;
        }
        std::lock_guard lock(q.mutex);
        request->result = result;
        request->done = true;
        q.changed.notify_all();
    }
}

ULONGLONG NextTimerDue(const CThreadQueue& q)
{
    ULONGLONG next = ~ULONGLONG{0};
    for (const CTimer& t : q.timers)
        next = std::min(next, t.dueMs);
    return next;
}

bool FindTimer(CThreadQueue& q, const MSG& msg)
{
    return std::any_of(q.timers.begin(), q.timers.end(), [&](const CTimer& t) {
        return t.hwnd == msg.hwnd && t.id == msg.wParam &&
               reinterpret_cast<LPARAM>(t.proc) == msg.lParam;
    });
}

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{hwnd, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
    GetCursorPos(&msg.pt);
    return msg;
}

bool IsUserInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

// Keys and clicks that came while the UI thread was busy are still in Qt's queue, where no
// PeekMessage could see or discard them. Qt delivers them here; the native widgets turn them
// into queued input messages and none is dispatched. Posted messages and timers do not need
// Qt (socket notifiers and Qt's timers are left for its own loop).
void CollectQtInput(CThreadQueue& q)
{
    if (g_collectingQtInput > 0)
        return;
    ++g_collectingQtInput;
    ++q.waitingInGetMessage;
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    --q.waitingInGetMessage;
    --g_collectingQtInput;
    if (g_pumpDeferred) {
        // Input the caller leaves in the queue is still handled once Qt's loop runs again.
        g_pumpDeferred = false;
        q.Wake();
    }
}

// Queued keyboard and mouse input goes without being dispatched (characters already posted
// go with the posted messages); the key state follows it, so a key released meanwhile does not
// stay down.
void DropQueuedInput(CThreadQueue& q)
{
    for (const CQueuedMessage& m : q.input)
        UiState::UpdateKeyStateOnRemove(m.msg);
    q.input.clear();
}

BOOL PeekQueue(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg,
               bool dropInput);

} // namespace

void CThreadQueue::Wake()
{
    {
        std::lock_guard lock(mutex);
        changed.notify_all();
    }
    if (eventFd < 0) {
        // A worker's queue: its WaitMessage waits on the clock.
        GetClock()->Signal([]() {});
        return;
    }
    if (g_uiWaitingOnClock.load())
        GetClock()->Signal([]() {});
    const std::uint64_t one = 1;
    // A full counter already means "wake up"; nothing is lost when this write fails.
    if (::write(eventFd, &one, sizeof one) < 0 && errno != EAGAIN)
        return;
}

namespace UiState {

bool IsUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

CThreadQueue& CurrentQueue()
{
    if (t_queue.queue == nullptr) {
        auto q = std::make_shared<CThreadQueue>();
        q->threadId = GetCurrentThreadId();
        if (IsUiThread()) {
            SetUpUiWakeUp(*q);
            std::lock_guard lock(g_queuesMutex);
            g_uiQueue = q;
        }
        std::lock_guard lock(g_queuesMutex);
        g_queues[q->threadId] = q;
        t_queue.queue = q;
    }
    return *t_queue.queue;
}

void ForgetCurrentQueue()
{
    CQueueHolder gone;
    std::swap(gone.queue, t_queue.queue);
}    // gone takes the queue out of the registry

CThreadQueue& UiQueue()
{
    if (IsUiThread())
        return CurrentQueue();
    std::lock_guard lock(g_queuesMutex);
    // Windows exist only after the UI thread made its queue, so a worker finds it here.
    ASSERT(g_uiQueue != nullptr);
    return *g_uiQueue;
}

std::shared_ptr<CThreadQueue> QueueOf(DWORD threadId)
{
    std::lock_guard lock(g_queuesMutex);
    const auto it = g_queues.find(threadId);
    return it == g_queues.end() ? nullptr : it->second.lock();
}

void PurgeWindow(HWND hwnd)
{
    CThreadQueue& q = UiQueue();
    {
        std::lock_guard lock(q.mutex);
        q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(),
                                      [hwnd](const CQueuedMessage& m) { return m.msg.hwnd == hwnd; }),
                       q.posted.end());
        for (auto& request : q.sent) {
            if (!request->task && request->hwnd == hwnd)
                request->done = true;
        }
        q.sent.erase(std::remove_if(q.sent.begin(), q.sent.end(),
                                    [](const auto& r) { return r->done; }),
                     q.sent.end());
        q.changed.notify_all();
    }
    q.input.erase(std::remove_if(q.input.begin(), q.input.end(),
                                 [hwnd](const CQueuedMessage& m) { return m.msg.hwnd == hwnd; }),
                  q.input.end());
    q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(),
                                  [hwnd](const CTimer& t) { return t.hwnd == hwnd; }),
                   q.timers.end());
}

LRESULT CallOnUiThread(const std::function<LRESULT()>& task)
{
    if (IsUiThread())
        return task();
    CThreadQueue& q = UiQueue();
    auto request = std::make_shared<CSentRequest>();
    request->task = task;
    {
        std::lock_guard lock(q.mutex);
        q.sent.push_back(request);
    }
    q.Wake();
    std::unique_lock lock(q.mutex);
    q.changed.wait(lock, [&request]() { return request->done; });
    return request->result;
}

void SetLoopFilter(BOOL (*filter)(MSG*))
{
    g_loopFilter = filter;
}

void SetEntryHook(EntryHook hook)
{
    g_entryHook = hook;
}

LRESULT CallAsEntryOf(HWND hwnd, LRESULT (*call)(void* context), void* context)
{
    return g_entryHook != nullptr ? g_entryHook(hwnd, call, context) : call(context);
}

void SetQuitHandler(void (*handler)(int))
{
    g_quitHandler = handler;
}

const MSG* DispatchedMessage()
{
    return t_dispatching;
}

namespace {

// A quit met outside the program's own loop (in a pump, or while a Qt dialog or menu runs) is
// that loop's: it stays queued, unannounced, for its GetMessage, and a Qt dialog or menu up now
// closes, as a modal loop ends on WM_QUIT. QCoreApplication::exit was used before: it left
// Qt's quit flag set for good, so every later dialog of the process closed at once, and the
// program's loop never saw the quit.
void LeaveQuitForTheLoop(CThreadQueue& q, int code)
{
    {
        std::lock_guard lock(q.mutex);
        q.quitPosted = true;
        q.quitCode = code;
    }
    for (auto active : {&QApplication::activePopupWidget, &QApplication::activeModalWidget}) {
        QWidget* last = nullptr;
        while (QWidget* widget = active()) {
            if (widget == last)
                break;    // it kept itself open; its own loop meets the quit later
            last = widget;
            widget->close();
        }
    }
}

} // namespace

void PumpPending(bool dropInput)
{
    if (!IsUiThread())
        return;
    CThreadQueue& q = CurrentQueue();
    if (q.waitingInGetMessage > 0) {
        if (g_collectingQtInput > 0)
            g_pumpDeferred = true;
        return;
    }
    MSG msg;
    while (PeekQueue(&msg, nullptr, 0, 0, PM_REMOVE, dropInput)) {
        if (msg.message == WM_QUIT) {
            if (g_quitHandler != nullptr)
                g_quitHandler(static_cast<int>(msg.wParam));
            else
                LeaveQuitForTheLoop(q, static_cast<int>(msg.wParam));
            break;
        }
        if (g_loopFilter != nullptr && g_loopFilter(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    ScheduleTimerWake();
}

void PumpPaintOnly()
{
    if (!IsUiThread())
        return;
    CThreadQueue& q = CurrentQueue();
    // Qt's events are handled as if a GetMessage waited: the notifiers and timers that pump the
    // queue put that off until the caller's loop runs, and input Qt hands over is queued only.
    const auto handQtEvents = [&q]() {
        ++g_collectingQtInput;
        ++q.waitingInGetMessage;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::X11ExcludeTimers);
        --q.waitingInGetMessage;
        --g_collectingQtInput;
    };
    handQtEvents();    // expose events mark windows that owe a paint
    for (HWND w : AllWindows()) {
        CWindowRecord* rec = Find(w);
        if (rec == nullptr || !rec->dirty || !IsWindowVisible(w))
            continue;
        const MSG paint = MakeMessage(w, WM_PAINT, 0, 0);
        DispatchMessage(&paint);
    }
    handQtEvents();    // the update requests the paints made reach the screen
    if (g_pumpDeferred) {
        g_pumpDeferred = false;
        q.Wake();
    }
}

void ScheduleTimerWake()
{
    if (!IsUiThread())
        return;
    static QTimer* timer = nullptr;
    if (timer == nullptr) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        // Precise: a coarse timer may fire early, and the wait would then block on the clock.
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, []() {
            g_timerWakeFired = true;
            AfxCallGuarded(MSG{}, []() -> LRESULT {
                PumpPending();
                return 0;
            });
        });
    }
    CThreadQueue& q = CurrentQueue();
    if (q.timers.empty()) {
        timer->stop();
        return;
    }
    const ULONGLONG now = GetClock()->Now();
    const ULONGLONG due = NextTimerDue(q);
    const ULONGLONG wait = due > now ? due - now : 0;
    timer->start(static_cast<int>(std::min<ULONGLONG>(wait, 0x7FFFFFFF)));
}

} // namespace UiState

DWORD GetCurrentThreadIdForMessages()
{
    return GetCurrentThreadId();
}

// Every call of a window procedure passes here (dispatch, sends from this or another thread,
// subclass chains), so what a procedure throws ends with the message it was handling.
LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    const MSG msg{hWnd, Msg, wParam, lParam, GetMessageTime(), POINT{0, 0}};
    return AfxCallGuarded(msg, [&]() {
        if (lpPrevWndFunc == nullptr)
            return DefWindowProc(hWnd, Msg, wParam, lParam);
        return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
    });
}

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (UiState::IsUiThread()) {
        CWindowRecord* rec = UiState::Find(hWnd);
        if (rec == nullptr)
            return 0;
        return CallWindowProc(rec->wndProc, hWnd, Msg, wParam, lParam);
    }
    // From a worker: the UI thread runs the procedure while this thread waits for the result.
    CThreadQueue& q = UiState::UiQueue();
    auto request = std::make_shared<CSentRequest>();
    request->hwnd = hWnd;
    request->message = Msg;
    request->wParam = wParam;
    request->lParam = lParam;
    {
        std::lock_guard lock(q.mutex);
        q.sent.push_back(request);
    }
    q.Wake();
    std::unique_lock lock(q.mutex);
    q.changed.wait(lock, [&request]() { return request->done; });
    return request->result;
}

BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (idThread == GetCurrentThreadId())
        UiState::CurrentQueue();    // a thread's first window-system call gives it its queue
    const std::shared_ptr<CThreadQueue> q = UiState::QueueOf(idThread);
    if (q == nullptr) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    CQueuedMessage m;
    m.msg = MakeMessage(nullptr, Msg, wParam, lParam);
    {
        std::lock_guard lock(q->mutex);
        q->posted.push_back(m);
    }
    q->Wake();
    return TRUE;
}

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (hWnd == nullptr) {
        UiState::CurrentQueue();    // a thread that posts to itself has a queue
        return PostThreadMessage(GetCurrentThreadId(), Msg, wParam, lParam);
    }
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    CThreadQueue& q = UiState::UiQueue();
    CQueuedMessage m;
    m.msg = MakeMessage(hWnd, Msg, wParam, lParam);
    {
        std::lock_guard lock(q.mutex);
        q.posted.push_back(m);
    }
    q.Wake();
    return TRUE;
}

void PostQuitMessage(int nExitCode)
{
    CThreadQueue& q = UiState::CurrentQueue();
    {
        std::lock_guard lock(q.mutex);
        q.quitPosted = true;
        q.quitCode = nExitCode;
    }
    q.Wake();
}

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    return PeekQueue(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg, false);
}

namespace {

BOOL PeekQueue(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg,
               bool dropInput)
{
    if (lpMsg == nullptr)
        return FALSE;
    CThreadQueue& q = UiState::CurrentQueue();
    const bool ui = UiState::IsUiThread();
    const bool remove = (wRemoveMsg & PM_REMOVE) != 0;
    if (ui)
        CollectQtInput(q);
    for (;;) {
        if (ui)
            ProcessSentMessages(q);
        if (dropInput)
            DropQueuedInput(q);

        // Posted messages first; those for windows that died meanwhile are dropped.
        {
            std::unique_lock lock(q.mutex);
            bool found = false;
            for (auto it = q.posted.begin(); it != q.posted.end();) {
                if ((it->msg.hwnd != nullptr && !IsWindow(it->msg.hwnd)) ||
                    (dropInput && IsUserInput(it->msg.message))) {
                    it = q.posted.erase(it);
                    continue;
                }
                if (MatchesWindow(hWnd, it->msg.hwnd) &&
                    InRange(it->msg.message, wMsgFilterMin, wMsgFilterMax)) {
                    *lpMsg = it->msg;
                    if (remove)
                        q.posted.erase(it);
                    found = true;
                    break;
                }
                ++it;
            }
            if (found) {
                if (remove)
                    t_lastMessage = *lpMsg;
                return TRUE;
            }
        }

        // Then keyboard and mouse input, with its hit test and activation on removal.
        bool eaten = false;
        for (auto it = q.input.begin(); it != q.input.end(); ++it) {
            if (!MatchesWindow(hWnd, it->msg.hwnd) ||
                !InRange(it->msg.message, wMsgFilterMin, wMsgFilterMax))
                continue;
            const CQueuedMessage taken = *it;
            *lpMsg = taken.msg;
            if (!remove)
                return TRUE;
            q.input.erase(it);
            if (!IsWindow(lpMsg->hwnd)) {
                eaten = true;
                break;
            }
            if (!UiState::PrepareInputMessage(*lpMsg)) {
                UiState::UpdateKeyStateOnRemove(*lpMsg);
                eaten = true;
                break;
            }
            UiState::UpdateKeyStateOnRemove(*lpMsg);
            UiState::NoteRetrievedKey(CQueuedMessage{*lpMsg, taken.chars});
            t_lastMessage = *lpMsg;
            return TRUE;
        }
        if (eaten)
            continue;
        break;
    }

    {
        // The message is made outside the queue's lock: its time comes from the clock, whose
        // lock is taken before the queue's (a wait on the clock tests the queue).
        bool quit = false;
        int quitCode = 0;
        {
            std::lock_guard lock(q.mutex);
            if (q.quitPosted && InRange(WM_QUIT, wMsgFilterMin, wMsgFilterMax)) {
                quit = true;
                quitCode = q.quitCode;
                if (remove)
                    q.quitPosted = false;
            }
        }
        if (quit) {
            *lpMsg = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0);
            return TRUE;
        }
    }

    // WM_PAINT and WM_TIMER only when nothing else waits.
    if (ui && InRange(WM_PAINT, wMsgFilterMin, wMsgFilterMax)) {
        for (HWND w : UiState::AllWindows()) {
            CWindowRecord* rec = UiState::Find(w);
            if (rec != nullptr && rec->dirty && IsWindowVisible(w) && MatchesWindow(hWnd, w)) {
                *lpMsg = MakeMessage(w, WM_PAINT, 0, 0);
                if (remove)
                    t_lastMessage = *lpMsg;
                return TRUE;
            }
        }
    }
    if (InRange(WM_TIMER, wMsgFilterMin, wMsgFilterMax)) {
        const ULONGLONG now = GetClock()->Now();
        for (CTimer& t : q.timers) {
            if (t.dueMs > now || !MatchesWindow(hWnd, t.hwnd))
                continue;
            *lpMsg = MakeMessage(t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc));
            if (remove) {
                // One WM_TIMER however long the timer waited: missed periods coalesce.
                t.dueMs = now + t.elapseMs;
                t_lastMessage = *lpMsg;
            }
            return TRUE;
        }
    }
    return FALSE;
}

} // namespace

BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    for (;;) {
        if (PeekMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE))
            return lpMsg->message == WM_QUIT ? FALSE : TRUE;
        WaitMessage();
    }
}

BOOL WaitMessage()
{
    CThreadQueue& q = UiState::CurrentQueue();
    if (UiState::IsUiThread()) {
        UiState::ScheduleTimerWake();
        ++q.waitingInGetMessage;
        g_timerWakeFired = false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        --q.waitingInGetMessage;
        // The real-time wake-up for the next timer came, yet the clock says it is not due: a
        // virtual clock that no one advances in real time. Waiting in real time again would
        // spin for ever (a nested loop, such as scroll-bar tracking, never returned); the rest
        // of the wait belongs to the clock, which auto-advance or another thread moves.
        const ULONGLONG now = GetClock()->Now();
        const ULONGLONG due = NextTimerDue(q);
        if (g_timerWakeFired && !q.timers.empty() && due > now && q.input.empty()) {
            g_uiWaitingOnClock.store(true);
            GetClock()->Wait(
                [&q]() {
                    std::lock_guard lock(q.mutex);
                    return !q.posted.empty() || !q.sent.empty() || q.quitPosted;
                },
                static_cast<DWORD>(std::min<ULONGLONG>(due - now, INFINITE - 1)));
            g_uiWaitingOnClock.store(false);
        }
        return TRUE;
    }
    // A worker waits on the clock, so that a thread timer falls due when a test's virtual
    // clock passes it; a post to this queue signals the clock (see Wake).
    const auto ready = [&q]() {
        std::lock_guard lock(q.mutex);
        return !q.posted.empty() || q.quitPosted;
    };
    if (q.timers.empty()) {
        GetClock()->Wait(ready, INFINITE);
    } else {
        const ULONGLONG now = GetClock()->Now();
        const ULONGLONG due = NextTimerDue(q);
        if (due > now)
            GetClock()->Wait(ready, static_cast<DWORD>(std::min<ULONGLONG>(due - now,
                                                                           INFINITE - 1)));
    }
    return TRUE;
}

LRESULT DispatchMessage(const MSG* lpMsg)
{
    if (lpMsg == nullptr)
        return 0;
    // Restored however the procedure ends, so an outer dispatch sees its own message again.
    struct CDispatching
    {
        const MSG* outer = t_dispatching;
        ~CDispatching() { t_dispatching = outer; }
    } dispatching;
    t_dispatching = lpMsg;
    if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
        // Only a live timer's procedure is called: an lParam posted by anyone is not code.
        if (!FindTimer(UiState::CurrentQueue(), *lpMsg))
            return 0;
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        return AfxCallGuarded(*lpMsg, [&]() -> LRESULT {
            auto run = [&]() {
                proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
            };
            return UiState::CallAsEntryOf(
                lpMsg->hwnd,
                [](void* context) -> LRESULT {
                    (*static_cast<decltype(run)*>(context))();
                    return 0;
                },
                &run);
        });
    }
    CWindowRecord* rec = UiState::Find(lpMsg->hwnd);
    if (rec == nullptr)
        return 0;
    if (lpMsg->message == WM_PAINT) {
        const unsigned before = rec->validations;
        const LRESULT result =
            CallWindowProc(rec->wndProc, lpMsg->hwnd, WM_PAINT, lpMsg->wParam, lpMsg->lParam);
        // Deliberate: a procedure that neither paints nor passes WM_PAINT on would be sent it
        // for ever and hang the loop; its window counts as painted.
        if (CWindowRecord* again = UiState::Find(lpMsg->hwnd);
            again != nullptr && again->dirty && again->validations == before)
            ValidateRect(lpMsg->hwnd, nullptr);
        return result;
    }
    return CallWindowProc(rec->wndProc, lpMsg->hwnd, lpMsg->message, lpMsg->wParam,
                          lpMsg->lParam);
}

DWORD GetMessageTime()
{
    return t_lastMessage.time;
}

DWORD GetMessagePos()
{
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(t_lastMessage.pt.x),
                                       static_cast<WORD>(t_lastMessage.pt.y)));
}

BOOL InSendMessage()
{
    return t_inCrossThreadSend > 0 ? TRUE : FALSE;
}

void FailNextSetTimer(HWND hWnd)
{
    std::lock_guard lock(g_failTimerMutex);
    g_failNextTimer.insert(hWnd);
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    if (hWnd != nullptr && UiState::Find(hWnd) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (hWnd != nullptr) {
        std::lock_guard lock(g_failTimerMutex);
        if (const auto it = g_failNextTimer.find(hWnd); it != g_failNextTimer.end()) {
            g_failNextTimer.erase(it);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
    }
    CThreadQueue& q = hWnd != nullptr ? UiState::UiQueue() : UiState::CurrentQueue();
    const UINT elapse = std::clamp<UINT>(uElapse, kMinTimerMs, 0x7FFFFFFF);
    const ULONGLONG due = GetClock()->Now() + elapse;
    // A repeated id replaces the timer, for windows and for live thread timers alike.
    for (CTimer& t : q.timers) {
        if (t.hwnd == hWnd && t.id == nIDEvent) {
            t.elapseMs = elapse;
            t.dueMs = due;
            t.proc = lpTimerFunc;
            UiState::ScheduleTimerWake();
            return hWnd != nullptr && nIDEvent == 0 ? 1 : nIDEvent;
        }
    }
    UINT_PTR id = nIDEvent;
    if (hWnd == nullptr) {
        std::lock_guard lock(g_threadTimerIdMutex);
        if (g_threadTimerIds.size() >= 0x8000) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        do {
            id = g_nextThreadTimerId;
            g_nextThreadTimerId = g_nextThreadTimerId == 0xFFFF ? 0x8000 : g_nextThreadTimerId + 1;
        } while (g_threadTimerIds.count(id) != 0);
        g_threadTimerIds.insert(id);
    }
    q.timers.push_back(CTimer{hWnd, id, elapse, due, lpTimerFunc});
    UiState::ScheduleTimerWake();
    return hWnd != nullptr && id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    CThreadQueue& q = hWnd != nullptr ? UiState::UiQueue() : UiState::CurrentQueue();
    const auto it = std::find_if(q.timers.begin(), q.timers.end(), [&](const CTimer& t) {
        return t.hwnd == hWnd && t.id == uIDEvent;
    });
    if (it == q.timers.end())
        return FALSE;
    q.timers.erase(it);
    if (hWnd == nullptr) {
        std::lock_guard lock(g_threadTimerIdMutex);
        g_threadTimerIds.erase(uIDEvent);
    }
    // A WM_TIMER already taken for it is not sent any more.
    std::lock_guard lock(q.mutex);
    q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(),
                                  [&](const CQueuedMessage& m) {
                                      return m.msg.message == WM_TIMER && m.msg.hwnd == hWnd &&
                                             m.msg.wParam == uIDEvent;
                                  }),
                   q.posted.end());
    return TRUE;
}
