/*
 * Keeps a bitmap over a pointer array's block and answers which stretches a walk has to visit.
 * MarkRange and MarkCopied set bits after writes and moves, Resized builds the bitmap for a new
 * block, and NextMarked and PrevMarkedEnd skip unmarked stretches forwards and backwards. All of
 * them treat a null m_bits as marked throughout.
 */
#include "platform/core/StretchIndex.h"

#include <algorithm>
#include <bit>
#include <vector>

CStretchIndex CStretchIndex::Resized(INT_PTR capacity, INT_PTR used) const
{
    CStretchIndex next;
    if (capacity <= kStretch)
        return next;
    // Rounds up to whole words of 32768 entries: a capacity of 40000 takes 2 words.
    next.m_words = (capacity + kWordSpan - 1) / kWordSpan;
    next.m_bits = std::make_unique<std::uint64_t[]>(static_cast<std::size_t>(next.m_words));
    if (m_bits != nullptr)
        std::copy_n(m_bits.get(), std::min(m_words, next.m_words), next.m_bits.get());
    else
        next.MarkRange(0, used);    // a block without bits counts as marked throughout
    return next;
}

void CStretchIndex::MarkRange(INT_PTR from, INT_PTR to)
{
    if (m_bits == nullptr || from >= to)
        return;
    // Whole words at a time: a non-const GetData marks a table of millions of entries.
    const INT_PTR first = from / kStretch;
    const INT_PTR last = (to - 1) / kStretch;
    for (INT_PTR word = first / 64; word <= last / 64; ++word) {
        const INT_PTR lo = std::max(first, word * 64) - word * 64;
        const INT_PTR hi = std::min(last, word * 64 + 63) - word * 64;
        // The first mask keeps bits 0 to hi, the second bits lo and up. Stretches 3 to 5 give 0x3F
        // & ~0x7, which is 0x38.
        m_bits[word] |= (~std::uint64_t{0} >> (63 - hi)) & (~std::uint64_t{0} << lo);
    }
}

void CStretchIndex::MarkCopied(const CStretchIndex& source, INT_PTR from, INT_PTR to,
                               INT_PTR dest)
{
    if (m_bits == nullptr || from >= to)
        return;
    if (source.m_bits == nullptr) {
        MarkRange(dest, dest + (to - from));
        return;
    }
    const INT_PTR first = from / kStretch;
    const INT_PTR last = (to - 1) / kStretch;
    // Within one block the marks made here must not be read back as the source's.
    std::vector<std::uint64_t> marks(source.m_bits.get() + first / 64,
                                     source.m_bits.get() + std::min(source.m_words, last / 64 + 1));
    for (INT_PTR stretch = first; stretch <= last; ++stretch) {
        const auto word = static_cast<std::size_t>(stretch / 64 - first / 64);
        if (word < marks.size() && ((marks[word] >> (stretch % 64)) & 1) == 0)
            continue;
        // Clipped to the copied range, then shifted. One source stretch may touch two at the
        // destination: entries 512 to 1023 copied to 700 mark stretches 1 and 2.
        const INT_PTR lo = std::max(stretch * kStretch, from);
        const INT_PTR hi = std::min((stretch + 1) * kStretch, to);
        MarkRange(lo - from + dest, hi - from + dest);
    }
}

INT_PTR CStretchIndex::NextMarked(INT_PTR from, INT_PTR end) const
{
    if (from >= end || m_bits == nullptr)
        return std::min(from, end);
    const INT_PTR stretch = from / kStretch;
    INT_PTR word = stretch / 64;
    if (word >= m_words)
        return end;
    std::uint64_t bits = m_bits[word] & (~std::uint64_t{0} << (stretch % 64));
    while (bits == 0) {
        if (++word >= m_words || word * kWordSpan >= end)
            return end;
        bits = m_bits[word];
    }
    const INT_PTR marked = word * 64 + std::countr_zero(bits);
    // The marked stretch may begin before from: starting at 700 with stretch 1 marked gives 700,
    // not 512.
    return std::min(end, std::max(from, marked * kStretch));
}

INT_PTR CStretchIndex::PrevMarkedEnd(INT_PTR before) const
{
    if (before <= 0 || m_bits == nullptr)
        return std::max<INT_PTR>(before, 0);
    INT_PTR stretch = (before - 1) / kStretch;
    INT_PTR word = stretch / 64;
    if (word >= m_words) {
        // Past the last word there are no bits to read, so the search starts at the top bit of
        // that word.
        word = m_words - 1;
        stretch = word * 64 + 63;
    }
    const int bit = static_cast<int>(stretch % 64);
    std::uint64_t bits = m_bits[word] & (~std::uint64_t{0} >> (63 - bit));
    while (bits == 0) {
        if (word == 0)
            return 0;
        bits = m_bits[--word];
    }
    const INT_PTR marked = word * 64 + 63 - std::countl_zero(bits);
    // With before at 1000 and only stretch 0 marked, this gives 512.
    return std::min(before, (marked + 1) * kStretch);
}
