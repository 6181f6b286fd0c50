#pragma once

#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <map>

// Keeps one node per key, made on first demand from a run-time class; owns and deletes them.
template <class T>
class CGXNodeManager
{
public:
    explicit CGXNodeManager(CRuntimeClass* pNodeClass) : m_pNodeClass(pNodeClass) {}
    virtual ~CGXNodeManager()
    {
        for (auto& entry : m_nodes)
            delete entry.second;
    }
    CGXNodeManager(const CGXNodeManager&) = delete;
    CGXNodeManager& operator=(const CGXNodeManager&) = delete;

    // The node under the key; a new one when there is none. NULL when none can be made.
    virtual T* GetNode(DWORD key)
    {
        if (T* node = Find(key))
            return node;
        CObject* made = m_pNodeClass != nullptr ? m_pNodeClass->CreateObject() : nullptr;
        T* node = dynamic_cast<T*>(made);
        if (node == nullptr) {
            delete made;
            return nullptr;
        }
        return Keep(key, node);
    }
    int GetCount() const { return static_cast<int>(m_nodes.size()); }

protected:
    T* Find(DWORD key) const
    {
        const auto it = m_nodes.find(key);
        return it != m_nodes.end() ? it->second : nullptr;
    }
    T* Keep(DWORD key, T* node)
    {
        m_nodes[key] = node;
        return node;
    }

private:
    std::map<DWORD, T*> m_nodes;
    CRuntimeClass* m_pNodeClass;
};
