#pragma once

#include "platform/win32/HidBackend.h"

#include <cstddef>

// Reads a HID report descriptor for what the capabilities record needs: the first top-level
// collection's usage page and usage and the longest input, output and feature report (id byte
// counted; 0 when the kind has none). `numbered` tells whether reports carry an id. FALSE for a
// descriptor that ends inside an item or leaves its collections unbalanced.
BOOL ParseHidReportDescriptor(const BYTE* data, size_t size, HIDP_CAPS* caps, BOOL* numbered);

// The record used when a descriptor cannot be read: 65-byte input and output reports, the
// cable's own size.
HIDP_CAPS UnreadableHidCaps();
