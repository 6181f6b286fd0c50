/*
 * Offers defining, finding, removing and restoring a sheet's range names, of which the first 31
 * characters count and the rest is cut.
 */
#pragma once

#include "grid/formula/GXEngineTypes.h"

constexpr int GX_MAX_RANGE_NAME = 31;

BOOL IsValidRangeName(const char* text);
BOOL DefineRangeName(int hSheet, const char* name, const GX_ENGINE_RANGE& range);
GX_RANGE_NAME* FindRangeNameEntry(int hSheet, const char* name, GX_ENGINE_RANGE* range);
BOOL RemoveRangeNameEntry(int hSheet, const char* name);
void RestoreRangeNameEntry(int hSheet, GX_RANGE_NAME* entry);
void FreeRangeNames(int hSheet);
