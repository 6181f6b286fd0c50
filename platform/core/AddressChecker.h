#pragma once

#include <cstddef>

// Lets the address checker of a sanitizer build see memory a pool keeps but nobody may use:
// a poisoned range reads and writes as an error until it is handed out again. Without the
// checker both do nothing.
#if defined(__SANITIZE_ADDRESS__)
#define TORVELLAN_ADDRESS_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVELLAN_ADDRESS_CHECKER 1
#endif
#endif

#if defined(TORVELLAN_ADDRESS_CHECKER)
#include <sanitizer/asan_interface.h>
#endif

inline void PoisonUnusedMemory(const void* pBegin, std::size_t nBytes)
{
#if defined(TORVELLAN_ADDRESS_CHECKER)
    __asan_poison_memory_region(pBegin, nBytes);
#else
    (void)pBegin;
    (void)nBytes;
#endif
}

inline void UnpoisonUsedMemory(const void* pBegin, std::size_t nBytes)
{
#if defined(TORVELLAN_ADDRESS_CHECKER)
    __asan_unpoison_memory_region(pBegin, nBytes);
#else
    (void)pBegin;
    (void)nBytes;
#endif
}

// Whether the checker would report a use of the byte; always false without it.
inline bool IsPoisonedMemory(const void* pAddress)
{
#if defined(TORVELLAN_ADDRESS_CHECKER)
    return __asan_address_is_poisoned(pAddress) != 0;
#else
    (void)pAddress;
    return false;
#endif
}
