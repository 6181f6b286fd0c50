#pragma once

#include "platform/core/LargePages.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include <sys/mman.h>

// Memory for bucket arrays. Arrays of 2 MiB and more (a year of 1-minute intervals is 16.8 MB)
// are large-page blocks (MapLargePageBlock): a series writes every bucket of its range, so the
// first series of a process takes a few faults instead of one per 4 KiB page, at no cost in
// memory. Arrays from 64 KiB (a year of hourly intervals is 280 KB) get a mapping whose pages
// the kernel supplies in the one call, cheaper than a fault each; smaller ones come from the
// heap. Every array starts as zero bytes, which is what an empty bucket holds, so new elements
// need no pass of their own: on a fresh array that pass would be a second walk through memory
// the kernel has just cleared.
template <class T>
class CBucketAllocator
{
public:
    using value_type = T;

    CBucketAllocator() = default;
    template <class U>
    CBucketAllocator(const CBucketAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kPopulated) {
            T* p = std::allocator<T>().allocate(n);
            std::memset(static_cast<void*>(p), 0, bytes);
            return p;
        }
        if (bytes < kLargePageBytes) {
            void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            return static_cast<T*>(p);
        }
        void* p = MapLargePageBlock(bytes);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kPopulated)
            std::allocator<T>().deallocate(p, n);
        else if (bytes < kLargePageBytes)
            munmap(p, bytes);
        else
            UnmapLargePageBlock(p, bytes);
    }

    // A new element is left as the zero bytes the array started with.
    template <class U>
    void construct(U*) noexcept
    {
        static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>);
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const CBucketAllocator<U>&) const noexcept
    {
        return true;
    }

private:
    static constexpr std::size_t kPopulated = std::size_t{64} << 10;
};
