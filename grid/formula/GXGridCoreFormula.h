#pragma once

#include "grid/engine/GXRange.h"
#include "grid/formula/GXEngineTypes.h"
#include "platform/core/Types.h"

// The grid side of the formula engine: reference text of grid ranges and the display text of
// an engine cell. Grid columns are the engine's plus one.

// Writes the range as reference text ("B3", or "B3..C4"; a one-cell range as a range when
// bNoSingle is set). nLength -1 copies without a limit; otherwise at most nLength - 1
// characters and a terminator, and nothing at all for 0.
void FormatRangeText(const CGXRange& range, LPTSTR pszBuffer, int nLength, BOOL bNoSingle);
// Reads reference text into a cell range; FALSE when it is not a reference.
BOOL ParseRangeText(LPCTSTR pszText, CGXRange& range);
// The display text of an engine cell: its value text, and for a number whose own style has
// a number format the formatted number. Lives in the engine state until the next call.
const char* FormatEngineCellValue(int hSheet, GX_ENGINE_CELL* pCell);

// Registers the formula sheet's range-name maker and the engine's release hook, so that
// CGXGridCore::EnableFormulaEngine and TerminateGridLibrary reach this library. Call at
// start-up (tests: before InitGridLibrary).
void GXRegisterFormulaEngine();
