#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Types.h"

#include <memory>

struct _SECURITY_ATTRIBUTES;    // never defined: callers pass nullptr
using LPSECURITY_ATTRIBUTES = _SECURITY_ATTRIBUTES*;

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// What a HANDLE stands for: an event, a thread, a mutex, or a kind that another part of the
// platform registers (a serial port, say). A HANDLE is an id in one process-wide table, so a
// closed or made-up handle is recognised and refused instead of dereferenced. The table keeps
// one reference; a wait in progress keeps another, so closing a handle under a waiter is safe.
class CHandleObject
{
public:
    virtual ~CHandleObject();

    // The wait of WaitForSingleObject: WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_ABANDONED on the
    // clock in use. A kind that cannot be waited for keeps this default, WAIT_FAILED.
    virtual DWORD Wait(DWORD timeoutMs);
};

// Enters `object` in the handle table and returns its new handle (never null, never
// INVALID_HANDLE_VALUE); nullptr for a null object.
HANDLE RegisterHandleObject(std::shared_ptr<CHandleObject> object);

// The object behind a handle, or nullptr for a handle that is closed or was never given.
std::shared_ptr<CHandleObject> LookupHandleObject(HANDLE handle);

template <class T>
std::shared_ptr<T> LookupHandleObjectAs(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(LookupHandleObject(handle));
}

// Removes a handle from the table; FALSE for a handle that is not in it.
BOOL CloseHandle(HANDLE hObject);

// WAIT_OBJECT_0 when the object is (or becomes) signalled within the time-out, WAIT_TIMEOUT
// when not, WAIT_FAILED for a handle that is closed or cannot be waited for.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);

// The framework's base of the synchronisation objects that CSingleLock takes. It owns its
// handle (m_hObject, closed by the destructor) when the kind has one; a critical section has
// none.
class CSyncObject
{
public:
    explicit CSyncObject(LPCTSTR pstrName);
    virtual ~CSyncObject();
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    operator HANDLE() const { return m_hObject; }

    // TRUE when the object was acquired within the time-out.
    virtual BOOL Lock(DWORD dwTimeout = INFINITE);
    virtual BOOL Unlock() = 0;
    virtual BOOL Unlock(LONG lCount, LPLONG lpPrevCount = nullptr);

    HANDLE m_hObject = nullptr;
};
