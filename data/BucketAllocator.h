#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include <sys/mman.h>

// Memory for bucket arrays. Arrays of 2 MiB and more (a year of 1-minute intervals is 16.8 MB)
// get their own mapping aligned to 2 MiB and marked for huge pages, so the first series of a
// process takes a few faults instead of one per 4 KiB page. Where the kernel gives no huge
// pages the mapping is plain memory; smaller arrays come from the heap.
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
        if (bytes < kHugePage)
            return std::allocator<T>().allocate(n);
        const std::size_t mapped = Rounded(bytes) + kHugePage;
        void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1,
                       0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        // Keep only the aligned part of the mapping.
        const auto base = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t aligned = (base + kHugePage - 1) & ~(kHugePage - 1);
        if (aligned > base)
            munmap(p, aligned - base);
        const std::uintptr_t end = aligned + Rounded(bytes);
        if (base + mapped > end)
            munmap(reinterpret_cast<void*>(end), base + mapped - end);
#ifdef MADV_HUGEPAGE
        madvise(reinterpret_cast<void*>(aligned), Rounded(bytes), MADV_HUGEPAGE);
#endif
        return reinterpret_cast<T*>(aligned);
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kHugePage)
            std::allocator<T>().deallocate(p, n);
        else
            munmap(p, Rounded(bytes));
    }

    template <class U>
    bool operator==(const CBucketAllocator<U>&) const noexcept
    {
        return true;
    }

private:
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;

    static std::size_t Rounded(std::size_t bytes)
    {
        return (bytes + kHugePage - 1) & ~(kHugePage - 1);
    }
};
