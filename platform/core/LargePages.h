#pragma once

#include <cstddef>

// Offers the system huge pages for the part of a large, freshly zeroed block that covers whole
// huge pages. Each first touch of a small page of fresh memory is a page fault of its own: a
// sparse table of millions of entries, read through once when it is stored, took thousands of
// them. Advice only: a system without huge pages for this memory keeps the small ones.
void AdviseLargePages(void* block, std::size_t bytes);
