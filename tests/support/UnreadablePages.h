#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

// Makes the whole pages of a block unreadable while it lives, except those that overlap the
// readable byte ranges given, so that a read anywhere else ends the process with SIGSEGV.
// Tests of walks that must cost what is set, not the range, run under it in a death test's
// child; the pages are readable and writable again when it goes.
class CUnreadablePages
{
public:
    using Range = std::pair<std::size_t, std::size_t>;    // [first, last) byte of the block

    CUnreadablePages(const void* block, std::size_t bytes, const std::vector<Range>& readable);
    ~CUnreadablePages();
    CUnreadablePages(const CUnreadablePages&) = delete;
    CUnreadablePages& operator=(const CUnreadablePages&) = delete;

    // The byte ranges of a pointer array's block that its walks read for these set entries:
    // the whole stretch of its index (CStretchIndex) that holds each.
    static std::vector<Range> StretchesOf(std::initializer_list<std::size_t> entries);

    // How many pages were made unreadable; 0 when mprotect refused.
    std::size_t Pages() const;

private:
    std::vector<Range> m_protected;    // address ranges
};
