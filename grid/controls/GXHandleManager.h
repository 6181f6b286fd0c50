#pragma once

#include "platform/core/GlobalMemory.h"
#include "platform/core/Types.h"

#include <set>

// Keeps global memory handles and frees those still held when it goes, so an operation that
// allocates blocks frees them on every way out (an exception included). A block handed to a
// stream or another owner is removed without freeing first.
template <class T>
class CGXHandleManager
{
public:
    CGXHandleManager() = default;
    virtual ~CGXHandleManager()
    {
        for (T h : m_handles)
            Free(h);
    }
    CGXHandleManager(const CGXHandleManager&) = delete;
    CGXHandleManager& operator=(const CGXHandleManager&) = delete;

    void Add(T h)
    {
        if (h != nullptr)
            m_handles.insert(h);
    }
    void Remove(T h, BOOL bFree)
    {
        if (m_handles.erase(h) != 0 && bFree)
            Free(h);
    }
    virtual void Free(T h) { GlobalFree(static_cast<HGLOBAL>(h)); }
    int GetCount() const { return static_cast<int>(m_handles.size()); }

private:
    std::set<T> m_handles;
};
