#pragma once

#include "platform/core/Types.h"

#include <cstdint>
#include <memory>

// Which stretches of a pointer array's block may hold a set (non-null) entry: one bit per
// stretch of kStretch entries. A bit is set whenever an entry of its stretch may have been
// written and cleared only when the block goes, so the index may claim too much but never
// too little. A block of one stretch or less keeps no bits and counts as marked throughout:
// walking it whole costs no more than one stretch. CArray keeps one for pointer elements, so
// that a walk over a sparse table's set entries costs those entries' stretches, not the
// table's range, and leaves its untouched pages unread.
class CStretchIndex
{
public:
    static constexpr INT_PTR kStretch = 512;    // entries: one 4 KiB page of pointers

    CStretchIndex() = default;
    CStretchIndex(CStretchIndex&&) noexcept = default;
    CStretchIndex& operator=(CStretchIndex&&) noexcept = default;

    // The index for a block of `capacity` entries that takes over this one's first `used`
    // entries at the same places. Throws std::bad_alloc.
    CStretchIndex Resized(INT_PTR capacity, INT_PTR used) const;
    void Clear() { m_bits.reset(); m_words = 0; }

    void Mark(INT_PTR index)
    {
        if (m_bits != nullptr)
            m_bits[index / kWordSpan] |= std::uint64_t{1} << (index / kStretch % 64);
    }
    // Marks the stretches of [from, to).
    void MarkRange(INT_PTR from, INT_PTR to);
    // Marks what entries [from, to) of the block `source` indexes make, copied to `dest` on.
    // `source` may be this index (entries moved within the block).
    void MarkCopied(const CStretchIndex& source, INT_PTR from, INT_PTR to, INT_PTR dest);

    // The first index in [from, end) whose stretch is marked, or `end`.
    INT_PTR NextMarked(INT_PTR from, INT_PTR end) const;
    // The largest e <= before such that entry e - 1 lies in a marked stretch, or 0.
    INT_PTR PrevMarkedEnd(INT_PTR before) const;

private:
    static constexpr INT_PTR kWordSpan = kStretch * 64;    // entries one word of bits covers

    bool IsMarked(INT_PTR stretch) const
    {
        return m_bits == nullptr || ((m_bits[stretch / 64] >> (stretch % 64)) & 1) != 0;
    }

    std::unique_ptr<std::uint64_t[]> m_bits;
    INT_PTR m_words = 0;
};

// The index of an array whose elements are not pointers: it indexes nothing.
struct CNoStretchIndex
{
    CNoStretchIndex Resized(INT_PTR, INT_PTR) const { return {}; }
    void Clear() {}
    void Mark(INT_PTR) {}
    void MarkRange(INT_PTR, INT_PTR) {}
    void MarkCopied(const CNoStretchIndex&, INT_PTR, INT_PTR, INT_PTR) {}
};
