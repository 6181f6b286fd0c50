#pragma once

#include "platform/core/Types.h"

#include <cstdint>

class CGXStyle;
class CGXFormulaSheet;
struct GX_FUNCTION_ENTRY;
struct GX_RANGE_NAME;

// Limits of the engine's sheet: rows 1..8388607, columns 0..4095.
constexpr int GX_ENGINE_MAX_ROW = 8388607;
constexpr int GX_ENGINE_MAX_COL = 4095;
constexpr int GX_ENGINE_BUCKETS = 32749;
constexpr int GX_ENGINE_MAX_TEXT = 511;      // characters of a cell text, a string, a result

// The engine's form of a cell or range reference: three 32-bit words.
//   w0: bits 0-23 first row (bit 23 marks a row that went below 1)
//   w1: bits 0-23 last row
//   w2: bits 0-12 first column (bit 12 marks a column beyond 4095), 13 first row absolute,
//       14 first column absolute, 15-27 last column, 28 last row absolute,
//       29 last column absolute, 30 single cell
struct GX_ENGINE_RANGE
{
    DWORD w0 = 0;
    DWORD w1 = 0;
    DWORD w2 = 0;
};

constexpr DWORD GX_RANGE_ROW1_ABS = 1u << 13;
constexpr DWORD GX_RANGE_COL1_ABS = 1u << 14;
constexpr DWORD GX_RANGE_ROW2_ABS = 1u << 28;
constexpr DWORD GX_RANGE_COL2_ABS = 1u << 29;
constexpr DWORD GX_RANGE_SINGLE = 1u << 30;

inline int RangeRow1(const GX_ENGINE_RANGE& r) { return static_cast<int>(r.w0 & 0xFFFFFFu); }
inline int RangeRow2(const GX_ENGINE_RANGE& r) { return static_cast<int>(r.w1 & 0xFFFFFFu); }
inline int RangeCol1(const GX_ENGINE_RANGE& r) { return static_cast<int>(r.w2 & 0x1FFFu); }
inline int RangeCol2(const GX_ENGINE_RANGE& r) { return static_cast<int>((r.w2 >> 15) & 0x1FFFu); }
// Stores the low 24 (rows) or 13 (columns) bits, so a value out of the sheet stays invalid.
inline void SetRangeRow1(GX_ENGINE_RANGE& r, LONGLONG row)
{
    r.w0 = (r.w0 & 0xFF000000u) | (static_cast<DWORD>(row) & 0xFFFFFFu);
}
inline void SetRangeRow2(GX_ENGINE_RANGE& r, LONGLONG row)
{
    r.w1 = (r.w1 & 0xFF000000u) | (static_cast<DWORD>(row) & 0xFFFFFFu);
}
inline void SetRangeCol1(GX_ENGINE_RANGE& r, LONGLONG col)
{
    r.w2 = (r.w2 & ~0x1FFFu) | (static_cast<DWORD>(col) & 0x1FFFu);
}
inline void SetRangeCol2(GX_ENGINE_RANGE& r, LONGLONG col)
{
    r.w2 = (r.w2 & ~(0x1FFFu << 15)) | ((static_cast<DWORD>(col) & 0x1FFFu) << 15);
}
// A range of one cell (single-cell flag set, second corner repeating the first).
GX_ENGINE_RANGE MakeEngineCell(int row, int col, DWORD absFlags = 0);
GX_ENGINE_RANGE MakeEngineRange(int row1, int col1, int row2, int col2);

// Cell record flags.
constexpr DWORD GX_CELL_KIND_MASK = 0x0Fu;
constexpr DWORD GX_CELL_MARK = 0;
constexpr DWORD GX_CELL_NUMBER = 1;
constexpr DWORD GX_CELL_TEXT = 2;
constexpr DWORD GX_CELL_FORMULA = 3;
constexpr DWORD GX_CELL_CONSTFORMULA = 4;
constexpr DWORD GX_VALUE_KIND_MASK = 0xF0u;
constexpr DWORD GX_VALUE_EMPTY = 0;
constexpr DWORD GX_VALUE_NA = 1;
constexpr DWORD GX_VALUE_ERROR = 2;
constexpr DWORD GX_VALUE_NUMBER = 3;
constexpr DWORD GX_VALUE_TEXT = 4;
constexpr DWORD GX_VALUE_SHORTTEXT = 5;
constexpr DWORD GX_CELL_ENTERED = 1u << 8;
constexpr DWORD GX_CELL_SLOT_SHIFT = 9;
constexpr DWORD GX_CELL_SLOT_MASK = 0x3Fu << 9;
constexpr DWORD GX_CELL_DIRTY = 1u << 15;
constexpr DWORD GX_CELL_COMPUTED = 1u << 16;
constexpr DWORD GX_CELL_EVALUATING = 1u << 17;
constexpr DWORD GX_CELL_UPDATE = 1u << 18;
constexpr DWORD GX_CELL_CYCLE = 1u << 19;
constexpr DWORD GX_CELL_CONSTRAINT = 1u << 20;

// Node kinds and node flags of a compiled formula.
enum : int {
    GX_NODE_OPERATOR = 0, GX_NODE_NUMBER, GX_NODE_STRING, GX_NODE_CELL, GX_NODE_RANGE,
    GX_NODE_NAME, GX_NODE_NAMED_CELL, GX_NODE_NAMED_RANGE, GX_NODE_FUNCTION, GX_NODE_ARG,
    GX_NODE_RELATIVE, GX_NODE_EXTENSION
};
constexpr DWORD GX_NODE_KIND_MASK = 0xFFu;
constexpr DWORD GX_NODE_PAREN = 1u << 8;
constexpr DWORD GX_NODE_HEX = 1u << 9;
constexpr DWORD GX_NODE_UNEVALUATED = 1u << 10;
constexpr DWORD GX_NODE_NOT_INPUT = 1u << 12;

// Operator codes.
enum : int {
    GX_OP_ADD = 0, GX_OP_SUB, GX_OP_PLUS, GX_OP_NEG, GX_OP_MUL, GX_OP_DIV, GX_OP_POW, GX_OP_MOD,
    GX_OP_AND, GX_OP_OR, GX_OP_NOT, GX_OP_CONCAT, GX_OP_BITOR, GX_OP_BITXOR, GX_OP_BITNOT,
    GX_OP_SHL, GX_OP_SHR, GX_OP_EQ, GX_OP_NE, GX_OP_LT, GX_OP_GT, GX_OP_LE, GX_OP_GE,
    GX_OP_COND, GX_OP_RANGE, GX_OP_PERCENT, GX_OP_ERROR
};

struct GX_NODE
{
    DWORD dwFlags = 0;
    SHORT nLink1 = -1;
    SHORT nLink2 = -1;
    union {
        std::int32_t nOperator;
        double dNumber;
        char* pszText;                      // STRING (escapes processed), NAME
        GX_ENGINE_RANGE range;              // CELL, RANGE
        GX_RANGE_NAME* pName;               // NAMED_CELL, NAMED_RANGE
        GX_FUNCTION_ENTRY* pFunction;       // FUNCTION
        struct { SHORT nPrev; SHORT nConversion; } arg;      // ARG
        struct { SHORT nRowExpr; SHORT nColExpr; } rel;      // RELATIVE
        SHORT nCondOperator;                // EXTENSION
        BYTE raw[16];
    } u{};
};

inline int NodeKind(const GX_NODE& node) { return static_cast<int>(node.dwFlags & GX_NODE_KIND_MASK); }

// A compiled formula.
struct GX_COMPILED_FORMULA
{
    SHORT nRoot = -1;
    SHORT nConstraint = -1;
    SHORT nExtension = -1;
    SHORT nNodes = 0;
    GX_NODE* pNodes = nullptr;
    char* pszComment = nullptr;
};

// A cell record.
struct GX_ENGINE_CELL
{
    GX_ENGINE_CELL* pNext;
    std::int32_t nRow;
    std::int32_t nCol;
    union {
        double dNumber;
        char* pszText;                      // value kind 4: separate copy
        char szText[8];                     // value kind 5: not terminated when 8 bytes long
        struct { std::int32_t nCode; const char* pszContext; } error;
    } value;
    GX_COMPILED_FORMULA* pFormula;
    int nStamp;
    DWORD dwFlags;
    CGXStyle* pStyle;
};

inline DWORD CellKind(const GX_ENGINE_CELL* c) { return c->dwFlags & GX_CELL_KIND_MASK; }
inline DWORD ValueKind(const GX_ENGINE_CELL* c) { return (c->dwFlags & GX_VALUE_KIND_MASK) >> 4; }
inline void SetValueKind(GX_ENGINE_CELL* c, DWORD kind)
{
    c->dwFlags = (c->dwFlags & ~GX_VALUE_KIND_MASK) | (kind << 4);
}

struct GX_CELL_LIST;

// 32 records at a time.
struct GX_CELL_BLOCK
{
    DWORD dwMask;
    BOOL bCleanup;
    GX_CELL_BLOCK* pNext;
    GX_CELL_BLOCK* pPrev;
    GX_CELL_LIST* pList;
    GX_ENGINE_CELL cells[32];
};

struct GX_CELL_LIST
{
    GX_CELL_BLOCK* pFirst;
    GX_CELL_BLOCK* pLast;
    int nCount;
    BOOL bLocked;
    BOOL bCleanup;
};

constexpr int GX_LIST_VALUE = 1;
constexpr int GX_LIST_FORMULA = 2;
constexpr int GX_LIST_MARK = 4;
constexpr int GX_LIST_ALL = 7;

// A range name.
struct GX_RANGE_NAME
{
    GX_RANGE_NAME* pNext;
    char* pszName;
    GX_ENGINE_RANGE range;
};

// A record of the changed-range list.
struct GX_CHANGED_RANGE
{
    GX_CHANGED_RANGE* pNext;
    GX_ENGINE_RANGE range;
};

class CGXChangedRangeIndex;

// An engine sheet, reached through its handle.
struct GX_ENGINE_SHEET
{
    GX_ENGINE_CELL* buckets[GX_ENGINE_BUCKETS];
    // A sheet that holds far more cells than chains moves them to a larger table (same hash,
    // a larger modulus); null while the buckets above serve.
    GX_ENGINE_CELL** pGrownBuckets;
    DWORD nGrownBuckets;
    int nEntered;
    GX_CELL_LIST lists[3];                  // value, formula, mark
    GX_RANGE_NAME* pNames;
    GX_RANGE_NAME* pLastDeletedName;
    std::int32_t nManualRecalc;
    std::int32_t nRecalcMethod;
    std::int32_t nConstraintCheck;
    std::int32_t nIterationLimit;
    std::int32_t nBlanksAreZeros;
    int nGeneration;
    int* pRowCounts;
    int nRowCounts;
    int* pColCounts;
    int nColCounts;
    GX_ENGINE_RANGE usedRange;
    BOOL bUsedRangeValid;
    GX_CHANGED_RANGE* pChangedRanges;
    CGXChangedRangeIndex* pChangedIndex;    // answers the list's questions without a walk
    BOOL bMessageSlotFree;
    BOOL bUndoRecording;
    GX_ENGINE_CELL* pUndoList;              // chained through pNext; outside the cell table
    BOOL bCycleMet;
    char szMessage[256];
    CGXFormulaSheet* pFormulaSheet;
    // Counts the resets, so that an undo record made before one knows its cells are gone.
    DWORD nResetCount;
};

// Evaluation values.
enum : int {
    GX_EVAL_NUMBER = 0, GX_EVAL_TEXT, GX_EVAL_RANGE, GX_EVAL_CELLREF, GX_EVAL_UNEVALUATED,
    GX_EVAL_NA, GX_EVAL_ERROR
};
// GetEngineCellValue's kinds for an empty cell (cleared value).
constexpr int GX_EVAL_EMPTY = -1;

struct GX_EVAL_VALUE
{
    int nKind = GX_EVAL_EMPTY;
    union {
        double dNumber;
        char* pszText;
        GX_ENGINE_RANGE range;
        struct { const GX_NODE* pNodes; int nIndex; } unevaluated;
        struct { int nCode; const char* pszContext; } error;
    } u{};
};
