#pragma once

#include "platform/core/Guid.h"
#include "platform/core/Types.h"

#include <map>

// Keeps interfaces by interface id: each stored pointer is an owned reference, released when
// it is replaced, removed with release, or left over when the keeper goes.
template <class T>
class CGXInterfaceManager
{
public:
    CGXInterfaceManager() = default;
    virtual ~CGXInterfaceManager() { ReleaseAll(); }
    CGXInterfaceManager(const CGXInterfaceManager&) = delete;
    CGXInterfaceManager& operator=(const CGXInterfaceManager&) = delete;

    // The stored pointer without a new reference; NULL when none.
    T* Get(REFGUID id) const
    {
        const auto it = m_map.find(id);
        return it != m_map.end() ? it->second : nullptr;
    }
    // Takes p's reference; an interface already stored under id is released.
    void Set(T* p, REFGUID id)
    {
        T*& slot = m_map[id];
        T* old = slot;
        slot = p;
        if (old != nullptr)
            old->Release();
    }
    void Remove(REFGUID id, BOOL bRelease)
    {
        const auto it = m_map.find(id);
        if (it == m_map.end())
            return;
        T* p = it->second;
        m_map.erase(it);
        if (bRelease && p != nullptr)
            p->Release();
    }
    void ReleaseAll()
    {
        // Taken out first: a release may reach back into this keeper.
        std::map<GUID, T*> held;
        held.swap(m_map);
        for (auto& entry : held) {
            if (entry.second != nullptr)
                entry.second->Release();
        }
    }
    int GetCount() const { return static_cast<int>(m_map.size()); }

private:
    std::map<GUID, T*> m_map;
};
