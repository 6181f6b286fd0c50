#pragma once

// Inside platform/ui only: the records behind window handles, the threads' message queues and
// the native widget that turns Qt events into window messages. Everything here runs on the UI
// thread except the parts guarded by a mutex (handle liveness, queues).

#include "platform/core/String.h"
#include "platform/ui/window/WinUser.h"

#include <QPointer>
#include <QWidget>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CNativeWidget;
class QInputMethodEvent;

struct CWindowClassInfo
{
    std::string name;
    WNDCLASS wc{};
    ATOM atom = 0;
};

// One window: what Win32 keeps for a handle. The rectangle of a child is in its parent's
// client coordinates, of a top-level window in screen coordinates; the client rectangle is
// relative to the window's own top-left corner.
struct CWindowRecord
{
    HWND hwnd = nullptr;
    std::shared_ptr<const CWindowClassInfo> cls;
    WNDPROC wndProc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    HINSTANCE hInstance = nullptr;
    HWND parent = nullptr;
    HWND owner = nullptr;
    CString text;
    CRect rect;
    CRect client;
    std::vector<HWND> children;    // z-order, topmost first
    QPointer<CNativeWidget> widget;
    bool destroying = false;
    bool minimized = false;
    bool maximized = false;
    bool restoreMaximized = false;    // minimised from maximised: SW_RESTORE maximises again
    CRect normalRect;              // where a maximised or minimised window is restored to
    bool dirty = false;            // owes a WM_PAINT
    bool erase = false;
    CRect updateRect;              // client coordinates
    unsigned validations = 0;      // counts ValidateRect calls, see DispatchMessage
    bool trackLeave = false;
    bool trackNcLeave = false;
    bool ncActive = false;         // the caption shows active (WM_NCACTIVATE)
    LRESULT ncPressed = 0;         // the caption button a click went down on
    bool captionDrag = false;      // the caption is being dragged (with the capture)
    CPoint dragStart;              // screen point the drag began at
    CPoint dragOrigin;             // the window's position then, in its parent's coordinates
    std::map<std::string, HANDLE> props;
    bool composing = false;        // an input method's pre-edit text is open
    bool shownBeforeOwner = false; // put on the screen while its owner was not
};

// A message waiting in a queue. Key messages keep the text Qt gave with the key, which
// TranslateMessage turns into character messages.
struct CQueuedMessage
{
    MSG msg{};
    std::string chars;
};

// A SendMessage from another thread, answered on the UI thread.
struct CSentRequest
{
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::function<LRESULT()> task;    // a service call marshalled from a worker instead
    LRESULT result = 0;
    bool done = false;
};

struct CTimer
{
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapseMs = 0;
    ULONGLONG dueMs = 0;
    TIMERPROC proc = nullptr;
};

// The message queue of one thread. Posted and sent messages arrive from any thread under
// `mutex`; input, timers and the rest belong to the owning thread.
struct CThreadQueue
{
    DWORD threadId = 0;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<CQueuedMessage> posted;
    std::deque<std::shared_ptr<CSentRequest>> sent;
    bool quitPosted = false;
    int quitCode = 0;
    int eventFd = -1;              // UI thread only: wakes the Qt loop (eventfd)

    std::deque<CQueuedMessage> input;    // owner thread only
    std::vector<CTimer> timers;          // owner thread only
    int waitingInGetMessage = 0;         // owner thread only

    void Wake();
};

// The process-wide state of the window system.
namespace UiState {

// Handles: liveness is readable from any thread.
HWND NewHandle();
void ForgetHandle(HWND hwnd);
bool IsLive(HWND hwnd);

// Records and tree (UI thread).
CWindowRecord* Find(HWND hwnd);
std::vector<HWND>& TopLevels();
// Keeps the windows `owner` owns (directly or through others) above it in the top-level order
// and on the screen, as the design's platform does whenever the owner is raised or shown.
void KeepOwnedAbove(HWND owner);
// The owner has just been put on the screen: each window it owns that went there first is put
// there again. The desktop keeps a window above the one it belongs to only when that one was
// on the screen as the window came: without this, a start-up splash stays below the frame
// that owns it.
void ShowOwnedAgain(HWND owner);
CWindowRecord* Add(std::unique_ptr<CWindowRecord> record);
void Remove(HWND hwnd);
std::vector<HWND> AllWindows();    // in creation order

// Queues.
bool IsUiThread();
CThreadQueue& UiQueue();
CThreadQueue& CurrentQueue();
// Ends the calling thread's queue now (PostThreadMessage to it fails from here on), rather than
// when the thread's storage goes, which may be after its end was announced.
void ForgetCurrentQueue();
std::shared_ptr<CThreadQueue> QueueOf(DWORD threadId);
void PurgeWindow(HWND hwnd);    // drops queued messages and timers of a window that dies

// The thread's PreTranslateMessage step of the loop (set by the window classes) and what a
// WM_QUIT that a pump meets does (by default: it stays queued for the program's GetMessage
// loop, and a Qt dialog or menu that is up closes).
void SetLoopFilter(BOOL (*filter)(MSG*));
void SetQuitHandler(void (*handler)(int));

// Called by CreateWindowEx before WM_NCCREATE, so the framework can attach its object.
void SetCreateHook(void (*hook)(HWND hwnd));

// Runs program code that a loop calls on behalf of a window outside its window procedure (a
// timer procedure): the framework counts it as one of the window's handlers.
using EntryHook = LRESULT (*)(HWND hwnd, LRESULT (*call)(void* context), void* context);
void SetEntryHook(EntryHook hook);
LRESULT CallAsEntryOf(HWND hwnd, LRESULT (*call)(void* context), void* context);

// Runs `task` on the UI thread and returns its result: directly there, else by a blocking
// hand-over from the calling worker.
LRESULT CallOnUiThread(const std::function<LRESULT()>& task);

// Runs what waits in the UI queue through the thread's message loop step, unless a
// GetMessage already waits for it. With dropInput, keyboard and mouse messages are discarded
// and the rest (sent, posted, paint, timers) is handled.
void PumpPending(bool dropInput = false);
// Brings the shown windows' pending paints to the screen and nothing else: Qt's expose and
// update requests are handled and each visible window that owes a WM_PAINT gets it, while
// input, posted and sent messages and timers stay queued for the thread's loop.
void PumpPaintOnly();
// The queued message DispatchMessage is delivering on this thread (the innermost one), else
// nullptr: what tells a posted message from a sent one inside a window procedure.
const MSG* DispatchedMessage();
// Arms the real-time wake-up for the next due timer.
void ScheduleTimerWake();

// Geometry helpers (UI thread).
RECT NonClientInsets(DWORD style, DWORD exStyle);
// The caption band a child window with WS_CAPTION draws itself, in window coordinates (empty
// for other windows), and the rectangle of its HTMINBUTTON, HTMAXBUTTON or HTCLOSE button.
CRect CaptionRect(const CWindowRecord& rec);
CRect CaptionButtonRect(const CWindowRecord& rec, LRESULT hit);
CPoint WindowOriginOnScreen(const CWindowRecord& rec);
CPoint ClientOriginOnScreen(const CWindowRecord& rec);
void ApplyQtGeometry(CWindowRecord& rec);
// A top-level window's state as the desktop reports it (its window manager granted a request
// or the user changed it from the title bar): the record, the normal rectangle and WM_SIZE
// follow. The size the window manager gives arrives as a resize of the native widget.
void FollowWindowState(HWND hwnd, bool minimized, bool maximized);
HWND RootOf(HWND hwnd);
HWND DeepestWindowAt(HWND root, POINT screen);

// One id at 0xC000 or above per registered window message or clipboard format name.
UINT NextRegisteredAtom();

// Defaults of DefWindowProc that depend on input state.
LRESULT DefaultHitTest(const CWindowRecord& rec, POINT screen);
LRESULT DefaultSetCursor(const CWindowRecord& rec, WPARAM wParam, LPARAM lParam);

// Focus, activation and capture (UI thread).
void ActivateTopLevel(HWND hwnd, int state);
// What a click on a disabled top-level window, or the desktop activating one, does instead:
// the pop-up last active over it (its modal dialog) takes the activation.
void ActivatePopupOf(HWND top);
// Asks the desktop's window manager to activate (raise, restore and focus) a top-level window
// as a pager does on the user's behalf: a request of the program's own, which is what
// QWidget::activateWindow sends, is refused by focus-stealing prevention while the user works
// in another program. False where no X11 window manager takes such a request.
bool AskDesktopToActivate(QWidget* window);
void OnWindowDying(HWND hwnd);

// Input (UI thread): the native widget hands over its events here.
void QueueInput(const CQueuedMessage& message);
// Called as an input message leaves the queue: hit test, activation and WM_SETCURSOR;
// false when the message is eaten.
bool PrepareInputMessage(MSG& msg);
void UpdateKeyStateOnRemove(const MSG& msg);
void NoteCursorPos(POINT screen);
void NoteRetrievedKey(const CQueuedMessage& message);
// An input method event for the window: a pre-edit text that begins sends
// WM_IME_STARTCOMPOSITION before `deliver` hands the event to the widget, one that ends sends
// WM_IME_ENDCOMPOSITION after it. An event that only commits text sends neither.
void DeliverInputMethod(HWND hwnd, const QInputMethodEvent& event,
                        const std::function<void()>& deliver);

} // namespace UiState

// The QWidget behind every window: translates Qt's events into window messages and shows the
// window's backing image when Qt paints.
class CNativeWidget : public QWidget
{
public:
    CNativeWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags);
    HWND Handle() const { return m_hwnd; }
    bool m_applyingGeometry = false;
    bool m_applyingState = false;    // ShowWindow asks Qt for a state and keeps the books itself

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool HandleEvent(QEvent* event);

    HWND m_hwnd;
};
