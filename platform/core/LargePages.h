#pragma once

#include <cstddef>

// The size of a huge page.
constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// A fresh zeroed block for memory that is written whole soon after it is made (a window's
// image, an analysis' buckets): a mapping that starts on a huge page's boundary and is offered
// huge pages, so the first pass over it takes a fault per 2 MiB instead of one per 4 KiB; the
// tail past its last whole huge page has small ones. Only for such memory: a huge page is
// resident whole once any byte of it is touched, so a sparse block would cost up to 512 times
// what it uses. Where the system has no huge pages for it, the block has small ones. nullptr,
// with errno set, when no mapping can be made.
void* MapLargePageBlock(std::size_t bytes);
// Gives back a block of MapLargePageBlock; `bytes` as it was asked for.
void UnmapLargePageBlock(void* block, std::size_t bytes);
