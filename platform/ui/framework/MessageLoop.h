#pragma once

#include "platform/ui/framework/CmdTarget.h"

class CWnd;

// The thread-level step of the framework's message loop, as a user-interface thread runs it:
// PreTranslateMessage (thread messages through the host's message map, then the target window
// and its parents up to the main window), TranslateMessage, DispatchMessage. The application
// installs itself as the host of the UI thread; without one the default walk applies.
class CMessageLoopHost : public CCmdTarget
{
public:
    CMessageLoopHost() = default;
    ~CMessageLoopHost() override = default;

    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Dispatches a message posted to the thread (hwnd NULL) through ON_THREAD_MESSAGE entries.
    virtual BOOL DispatchThreadMessageEx(MSG* pMsg);
    virtual CWnd* GetMainWnd();

    CWnd* m_pMainWnd = nullptr;
};

CMessageLoopHost* AfxGetMessageLoopHost();
// Installs the UI thread's host (nullptr: none) and returns the previous one.
CMessageLoopHost* AfxSetMessageLoopHost(CMessageLoopHost* pHost);
CWnd* AfxGetMainWnd();

// The loop's filter step for one message: TRUE when something consumed it.
BOOL AfxPreTranslateMessage(MSG* pMsg);
// One turn of the loop: waits for a message and handles it; FALSE on WM_QUIT.
BOOL AfxPumpMessage();
// Handles everything that waits now, without waiting (modal loops, pumps in long work, tests).
// A long operation that keeps the window painted passes bDropInput: keys and clicks typed
// meanwhile are discarded, while sent and posted messages, paints and timers are handled.
void AfxPumpPendingMessages(BOOL bDropInput = FALSE);
// Only brings the pending paints of shown windows to the screen: for work that holds the UI
// thread yet must keep a window it showed visible. No input, posted or sent message is handled.
void AfxPumpPaintOnly();
