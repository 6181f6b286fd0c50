#pragma once

#include "grid/formula/GXEngineTypes.h"
#include "platform/core/Object.h"

#include <cstddef>

constexpr int GX_MAX_ARGUMENTS = 100;
constexpr int GX_MAX_PARAMS = 9;

// Parameter descriptor flags: bit 0 unevaluated; bits 1-2 the kind.
constexpr DWORD GX_PARAM_UNEVALUATED = 1u;
constexpr DWORD GX_PARAM_KIND_MASK = 6u;
constexpr DWORD GX_PARAM_REQUIRED = 0u << 1;
constexpr DWORD GX_PARAM_OPTIONAL = 1u << 1;
constexpr DWORD GX_PARAM_REPEATING = 2u << 1;
constexpr DWORD GX_PARAM_IGNORED = 3u << 1;

struct GX_PARAM_DESC
{
    SHORT nConversion;
    DWORD dwFlags;
};

struct GX_ARG_FRAME
{
    int nArgs;
    GX_EVAL_VALUE args[GX_MAX_ARGUMENTS];
};

using GX_FUNCTION_IMPL = GX_EVAL_VALUE* (*)(GX_EVAL_VALUE* result, GX_ARG_FRAME* frame);

struct GX_FUNCTION_ENTRY
{
    const char* pszName;                    // upper case
    GX_FUNCTION_IMPL pfnImpl;
    int bNoCall;
    SHORT nParams;
    GX_PARAM_DESC params[GX_MAX_PARAMS];
};

// A set of worksheet functions; the engine defines none of its own.
class CGXWorksheetFunctions : public CObject
{
    DECLARE_DYNAMIC(CGXWorksheetFunctions)
public:
    virtual GX_FUNCTION_ENTRY* LookupFunction(const char* pszUpperName) = 0;
};

GX_FUNCTION_ENTRY* LookupWorksheetFunction(const char* pszUpperName);
void SortFunctionTable(GX_FUNCTION_ENTRY* table, std::size_t sizeInBytes);
GX_FUNCTION_ENTRY* FindFunction(const char* name, GX_FUNCTION_ENTRY* table, std::size_t sizeInBytes);

// What a call's argument takes from the entry's descriptors.
struct GX_ARG_MATCH
{
    SHORT nConversion = 0;
    BOOL bUnevaluated = FALSE;
};
// 0, or 229 (too many) or 230 (not enough); match receives nArgs entries.
int MatchFunctionArguments(const GX_FUNCTION_ENTRY* entry, int nArgs, GX_ARG_MATCH* match);

const char* EngineErrorText(int code);

void EngineReportError(GX_EVAL_VALUE* value, const char* context, int code, const char* extra);
void SetErrorReportSuppression(BOOL suppress);
BOOL GetReportedError();
int GetReportedErrorCode();

// Services for implementations; errors raise through the evaluator.
void RaiseFunctionError(int code);
BOOL ArgumentValue(GX_EVAL_VALUE* value);
int NumberToInt(double number);
BOOL GetCellNumber(int row, int col, double* number);
BOOL GetCellText(int row, int col, char* buffer, std::size_t size);
void BoundedCopy(char* destination, const char* source, std::size_t limit);
void BoundedAppend(char* destination, const char* source, std::size_t limit);
double SingleArgumentToNumber(GX_ARG_FRAME* frame);
double* AllocNumberMatrix(int rows, int cols);
double* AllocNumbers(int count);
void FreeTemporary(void* block);
GX_EVAL_VALUE EvaluateArgument(const GX_NODE* nodes, int index);
BOOL EvaluateCondition(int hSheet, int row, int col, const GX_NODE* nodes, int root);
void ArgumentToNumber(GX_EVAL_VALUE* value, int conversion);
// atof of the decimal form only: "inf", "nan" and hexadecimal texts read as 0.
double DecimalTextToNumber(const char* text);
