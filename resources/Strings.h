#pragma once

#include "platform/core/StringTable.h"

#include <span>

// The program's string table, as data.
std::span<const StringResource> ResourceStrings();

// Hands the table to the string-table service; the program and the test main call it once at
// start-up.
void RegisterResourceStrings();
