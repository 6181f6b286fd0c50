#pragma once

#include "platform/core/Types.h"

#include <atomic>

// The interlocked operations of the Windows API on 32-bit LONG values that other threads read
// and write only through these functions too. Each is a full barrier, as on Windows. The
// logger interface's running-command id and cancel counter, and the grid's font cache counts,
// change through them.

// Returns the incremented value; the largest LONG wraps to the smallest, as on Windows (the
// result is worked out unsigned, where wrapping is defined).
inline LONG InterlockedIncrement(LONG* lpAddend)
{
    const LONG before = std::atomic_ref<LONG>(*lpAddend).fetch_add(1);
    return static_cast<LONG>(static_cast<ULONG>(before) + 1u);
}

// Returns the decremented value; wraps like InterlockedIncrement.
inline LONG InterlockedDecrement(LONG* lpAddend)
{
    const LONG before = std::atomic_ref<LONG>(*lpAddend).fetch_sub(1);
    return static_cast<LONG>(static_cast<ULONG>(before) - 1u);
}

// Stores `Value` and returns the value before.
inline LONG InterlockedExchange(LONG* Target, LONG Value)
{
    return std::atomic_ref<LONG>(*Target).exchange(Value);
}

// Stores `Exchange` when the value equals `Comperand`; returns the value before either way.
inline LONG InterlockedCompareExchange(LONG* Destination, LONG Exchange, LONG Comperand)
{
    std::atomic_ref<LONG>(*Destination).compare_exchange_strong(Comperand, Exchange);
    return Comperand;
}
