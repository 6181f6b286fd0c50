#pragma once

// Whether a command target (a window, view, frame or document) has ended, and a pointer that
// reads null once it has. A target ends when it is deleted, when its window is destroyed, or
// (a document) when it is closed; its release may then still wait for a handler under way
// (CHandlerScope), but no program code is to reach it as a live object any more.

#include "platform/ui/gdi/WinDef.h"

#include <memory>

class CCmdTarget;

// The life record of one target, shared by the guarded pointers to it.
struct CTargetLife
{
    bool ended = false;
};

// The target's life record, made on first ask and kept until the target is deleted.
std::shared_ptr<const CTargetLife> AfxTargetLife(const CCmdTarget* pTarget);
// Marks the target as ended, or (a window object given a new window) as live again.
void AfxSetTargetEnded(const CCmdTarget* pTarget, bool bEnded = true);
BOOL AfxIsTargetEnded(const CCmdTarget* pTarget);

// Whether any target's handler is under way on the calling thread: idle work that frees what
// a handler may hold (temporary objects) waits for the outermost loop.
BOOL AfxIsAnyHandlerUnderWay();

// A pointer to a window, view or document that reads null once the object has ended. Program
// code that holds such an object across a nested loop (a box, a dialog, a pump) reads it again
// through one of these after the loop. UI thread only.
template <typename T>
class CGuardedPtr
{
public:
    CGuardedPtr() = default;
    CGuardedPtr(T* p) : m_p(p), m_life(p != nullptr ? AfxTargetLife(p) : nullptr) {}

    T* Get() const { return m_life != nullptr && !m_life->ended ? m_p : nullptr; }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }

private:
    T* m_p = nullptr;
    std::shared_ptr<const CTargetLife> m_life;
};
