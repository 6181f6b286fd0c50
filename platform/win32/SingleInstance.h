#pragma once

// One running instance of the program per user and instance name. The first instance listens on
// a local socket in the user's private runtime folder; a later start finds it there, learns that
// it is not first and hands the first instance a message (a window message's three words and a
// text, such as its command-line argument), which the first instance passes to its receiver on
// the UI thread: the application posts it to its main window. The application object owns one.

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <functional>
#include <memory>

#ifndef ERROR_ALREADY_EXISTS
#define ERROR_ALREADY_EXISTS 183
#endif

// What a later instance sent.
struct CInstanceMessage
{
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    CString text;
};

class CSingleInstance
{
public:
    CSingleInstance();
    ~CSingleInstance();    // stops listening; the socket file goes
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // Claims the name for this process. TRUE when this is now the first instance, or when
    // another instance of the same user holds the name (then AlreadyExists() is TRUE and the
    // last error ERROR_ALREADY_EXISTS); FALSE with the last error set when no socket could be
    // made, and the caller goes on without protection. Names are plain text; characters that a
    // file name cannot hold are replaced.
    BOOL Create(const CString& name);
    BOOL AlreadyExists() const;

    // A later instance: sends a message to the first and waits until the first has taken it
    // (timeoutMs of real time at most). FALSE when it did not arrive.
    BOOL SendToFirst(const CInstanceMessage& message, DWORD timeoutMs = 5000);

    // The first instance: messages are handed to the receiver on the thread that called Create,
    // from its event loop; those that came before a receiver was set are handed over then.
    void SetReceiver(std::function<void(const CInstanceMessage&)> receiver);

    // The socket's path for a name (the first instance listens there).
    static CString SocketPath(const CString& name);

private:
    struct Listener;    // the listening socket, its notifiers and the open connections
    std::unique_ptr<Listener> m_listener;
    CString m_path;
    BOOL m_alreadyExists = FALSE;
};
