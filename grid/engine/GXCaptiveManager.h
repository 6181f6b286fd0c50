#pragma once

#include <memory>
#include <vector>

// A pool of reusable holders: Borrow hands out a free one (a new one when none is free),
// Return takes one back without clearing it. Every holder the pool made is deleted with it.
template <class T>
class CGXCaptiveManager
{
public:
    T* Borrow()
    {
        if (m_free.empty()) {
            m_all.push_back(std::make_unique<T>());
            return m_all.back().get();
        }
        T* holder = m_free.back();
        m_free.pop_back();
        return holder;
    }

    void Return(T* holder)
    {
        if (holder != nullptr)
            m_free.push_back(holder);
    }

    std::size_t GetFreeCount() const { return m_free.size(); }

private:
    std::vector<std::unique_ptr<T>> m_all;
    std::vector<T*> m_free;
};
