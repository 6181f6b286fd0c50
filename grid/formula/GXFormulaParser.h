#pragma once

#include "grid/formula/GXEngineTypes.h"
#include "platform/core/String.h"

constexpr int GX_MAX_NODES = 200;
constexpr int GX_MAX_NESTING = 256;
constexpr int GX_FORMULA_TEXT_SIZE = 512;

// Compiles text into record (indices -1, no nodes on failure); the outcome goes to the engine
// state's failed flag, error code and error position.
BOOL CompileExpression(int hSheet, const char* text, GX_COMPILED_FORMULA* record);
void FormulaToText(int hSheet, const GX_COMPILED_FORMULA* record, CString& out);
void ExpressionToText(int hSheet, const GX_NODE* nodes, int index, CString& out);
GX_COMPILED_FORMULA* CopyCompiledFormula(const GX_COMPILED_FORMULA* record);
// Frees the record's contents and the record itself.
void FreeCompiledFormula(GX_COMPILED_FORMULA* record);
// Frees only the contents (string texts, nodes, comment) and empties the record.
void FreeCompiledFormulaContents(GX_COMPILED_FORMULA* record);
