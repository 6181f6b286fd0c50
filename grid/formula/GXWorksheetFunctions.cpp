/*
 * Gives worksheet functions their common support: error texts, function lookup, matching of
 * arguments to parameter descriptors, and conversion of arguments and cells to numbers or text.
 * The evaluation state supplies the current sheet, cell and function, so the helpers that read it
 * belong inside an evaluation. Errors travel in three ways: argument matching returns a code,
 * EngineReportError records one and may mark a value, and the other helpers raise one. A function
 * table has to be sorted before it is searched.
 */
#include "grid/formula/GXWorksheetFunctions.h"

#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXFormulaEval.h"
#include "platform/core/LocaleInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CGXWorksheetFunctions, CObject)

namespace {

struct ErrorText
{
    int code;
    const char* text;
};

// Codes have gaps, for example between 7 and 20, and are found by a linear scan, so the order of
// entries does not matter. The highest code is repeated as a limit in EngineErrorText; an entry
// above 381 needs that limit raised or it will read as "unknown error".
const ErrorText kErrorTexts[] = {
    {0, "unknown error"},
    {5, "out of memory"},
    {6, "illegal range specification"},
    {7, "illegal cell address specification"},
    {20, "invalid range name"},
    {39, "F must be >= 0"},
    {40, "IEEE Floating Exception (Infinity or NaN)"},
    {41, "\"#\" in primary expression"},
    {42, "\"Life\" and \"Period\" must be integers"},
    {43, "\"Life\" must be > 0"},
    {44, "\"PV\" and \"FV\" must be non-zero"},
    {45, "\"PV\" and \"FV\" must have the same sign"},
    {46, "\"Payment\" and \"FV\" must have the same sign"},
    {47, "\"Payment\" must be non-zero"},
    {48, "\"Period\" must be >= 0"},
    {49, "\"Period\" must be an integer > 0"},
    {50, "\"Rate\" must be greater than -1"},
    {51, "\"Rate\" must be non-zero"},
    {52, "argument is negative"},
    {53, "argument must be an integer"},
    {54, "argument not a cell or range"},
    {55, "argument out of range"},
    {56, "arguments must be numeric"},
    {57, "can not parse condition string"},
    {58, "cash flow series must be a range"},
    {59, "cash flow series must be single column or row"},
    {60, "cell operand contains error condition"},
    {61, "coefficient matrix has linearly dependent columns"},
    {62, "column offset out of range"},
    {63, "could not find real root"},
    {64, "count less than zero"},
    {65, "data set size must be >= 3"},
    {66, "data set size must be >= polynomial degree + 2"},
    {67, "decimal places out of range"},
    {68, "degrees of freedom must be > 0"},
    {69, "dimension must be power of 2"},
    {70, "divide by zero"},
    {71, "does not accept arguments"},
    {72, "domain is -1 < x < 1"},
    {73, "domain is -1 <= x <= 1"},
    {74, "domain is 0 <= x <= 170"},
    {75, "domain is 0 <= x <= 33"},
    {76, "domain is x > 0"},
    {77, "domain is x >= 1"},
    {78, "error executing alarm action"},
    {79, "error in regular expression"},
    {80, "expecting a function"},
    {81, "expecting an operand"},
    {82, "expecting an operator"},
    {83, "extraneous operands"},
    {84, "first argument (\"Rate\") must be numeric"},
    {85, "first argument must be numeric"},
    {86, "floating exception"},
    {87, "function stack overflow"},
    {88, "hex number greater than 32 bits"},
    {89, "illegal cell or range reference"},
    {90, "illegal operand of \"!=\""},
    {91, "illegal operand of \"&\""},
    {92, "illegal operand of \"<=\""},
    {93, "illegal operand of \"<\""},
    {94, "illegal operand of \"==\""},
    {95, "illegal operand of \">=\""},
    {96, "illegal operand of \">\""},
    {97, "improper argument value"},
    {98, "improper argument type"},
    {99, "improper argument 1 type"},
    {100, "improper argument 2 type"},
    {101, "improper argument 3 type"},
    {102, "improper coefficient type"},
    {103, "improper dimensions"},
    {104, "incompatible matrix dimensions"},
    {105, "incompatible range dimensions"},
    {106, "index column contains empty cell"},
    {107, "index out of range"},
    {108, "index row contains empty cell"},
    {109, "integer parameter out of range"},
    {110, "invalid cell reference"},
    {111, "invalid date"},
    {112, "invalid range reference"},
    {113, "invalid time"},
    {114, "less than 2 arguments"},
    {115, "lookup failed to produce a match"},
    {116, "magnitude too large"},
    {117, "matrix is singular"},
    {118, "matrix must be square"},
    {119, "matrix must be symmetric"},
    {120, "missing condition string"},
    {121, "incomplete or improper conditional operator (?:)"},
    {122, "modulo divide by zero"},
    {123, "must be -15 to +15 places"},
    {124, "must have \"Cost\" >= \"Salvage\" >= 0"},
    {125, "must have \"Life\" >= \"Period\" >= 1"},
    {126, "need at least 2 cash flow values"},
    {127, "non hex digits in string"},
    {128, "non-numeric operand"},
    {129, "non-numeric value in cash flow series"},
    {130, "non-numeric value in matrix"},
    {131, "non-numeric value in vector"},
    {132, "one argument must be non-zero"},
    {133, "operand contains error condition"},
    {134, "operand equal to 0"},
    {135, "both index operands equal to 0"},
    {136, "operand larger than 32 bits"},
    {137, "operand less than or equal to 0"},
    {138, "operand out of range"},
    {139, "operand stack overflow"},
    {140, "operands of \"&\" must be same type"},
    {141, "operands of \"..\" must be cell references"},
    {142, "operator stack overflow"},
    {143, "polynomial degree must be between 1 and 10"},
    {144, "pooled sample size less than 3"},
    {145, "population less than 1"},
    {146, "ranges must be same dimensions"},
    {147, "rate found is less than -1"},
    {148, "recursion too deep"},
    {149, "result of expression is a range"},
    {150, "resultant string too long"},
    {151, "row offset out of range"},
    {152, "sample missing from pair"},
    {153, "sample size less than 1"},
    {154, "sample size less than 2"},
    {155, "selector out of range"},
    {156, "string result"},
    {157, "substring longer than string"},
    {158, "substring not found"},
    {159, "too few arguments"},
    {160, "too many arguments"},
    {161, "unexpected question mark"},
    {162, "unknown format"},
    {163, "unmatched left parenthesis"},
    {164, "unmatched right parenthesis"},
    {165, "wrong number of arguments"},
    {166, "function not installed"},
    {186, "label missing opening quote"},
    {187, "label missing closing quote"},
    {205, "illegal combination of source/destination range"},
    {209, "constraint check not supported with \"As Needed\""},
    {210, "iterative calculcation not supported with \"As Needed\""},
    {213, "unable to parse search condition"},
    {214, "unable to parse extract filter"},
    {223, "invalid character in formula"},
    {225, "found something unexpected here"},
    {226, "cell reference out of range"},
    {227, "undefined function"},
    {228, "internal error freeing node"},
    {229, "too many arguments to function"},
    {230, "not enough arguments to function"},
    {231, "expected to find \";\" here"},
    {232, "expected to find \":\" here"},
    {233, "expected to find \",\" here"},
    {234, "expected to find \"?\" here"},
    {235, "expected to find \"#\" here"},
    {236, "expected to find \"\\\" here"},
    {237, "expected to find \"+\" here"},
    {238, "expected to find \"-\" here"},
    {239, "expected to find \"*\" here"},
    {240, "expected to find \"/\" here"},
    {241, "expected to find \"%\" here"},
    {242, "expected to find \"|\" here"},
    {243, "expected to find \"^\" here"},
    {244, "expected to find \"&\" here"},
    {245, "expected to find \"!\" here"},
    {246, "expected to find \"~\" here"},
    {247, "expected to find \"<\" here"},
    {248, "expected to find \">\" here"},
    {249, "expected to find \"(\" here"},
    {250, "expected to find \")\" here"},
    {251, "expected to find \"{\" here"},
    {252, "expected to find \"}\" here"},
    {253, "expected to find \"=\" here"},
    {254, "expected to find \"**\" here"},
    {255, "expected to find \"&&\" here"},
    {256, "expected to find \"||\" here"},
    {257, "expected to find \"<<\" here"},
    {258, "expected to find \">>\" here"},
    {259, "expected to find \"<=\" here"},
    {260, "expected to find \">=\" here"},
    {261, "expected to find \"!=\" here"},
    {262, "expected to find \"==\" here"},
    {263, "expected to find \"..\" here"},
    {264, "expected to find a cell name here"},
    {265, "expected to find a cell or range name here"},
    {266, "expected to find a function name here"},
    {267, "expected to find a string here"},
    {268, "expected to find a number here"},
    {269, "expected to find a hex number here"},
    {270, "expected to find a comment here"},
    {271, "expected to find the end of formula here"},
    {272, "expected to find an error here"},
    {273, "expected to find a \".\" here"},
    {274, "expected to find an operand here"},
    {275, "expected the right hand side of a range here"},
    {276, "constraint expression not allowed"},
    {277, "invalid offset specifier"},
    {278, "invalid operator"},
    {279, "operator not allowed"},
    {280, "token buffer overflow"},
    {281, "undefined symbolic name"},
    {282, "unrepresentable number"},
    {283, "unresolved name in expression"},
    {284, "internal error---unconsumed operands"},
    {285, "\"Start Period\" must be >= 1"},
    {286, "\"End Period\" must be >= 1"},
    {287, "\"End Period\" must be >= \"Start Period\""},
    {288, "Invalid \"Period\""},
    {289, "\"Fraction\" must be >= 1"},
    {290, "interest rate should be > 0"},
    {291, "number of compounding periods should be >= 1"},
    {292, "settlement date should be < maturity date"},
    {293, "settlement date should be >= issue date"},
    {294, "invalid day count basis"},
    {295, "\"Frequency\" must be 1, 2 or 4"},
    {296, "date series must be single column or row"},
    {297, "\"values\" \"dates\" series must have same dimentions"},
    {298, "must have issue < first coupon < maturity"},
    {299, "must have issue < last coupon < maturity"},
    {300, "no duplicate number found"},
    {301, "\"Number\" is not in the reference list"},
    {302, "\"Match Type\" must be 0 for string match"},
    {303, "no match was found"},
    {304, "\"Values\" must have at least one inflow and one outflow"},
    {305, "Treasury Bill should not be outstanding more than 1 year"},
    {306, "invalid table"},
    {307, "can not find interpolation"},
    {308, "starting date should be at beginning of \"Dates\""},
    {309, "interest schedule must be single column or row"},
    {310, "\"Lower limit\" must be >= 0"},
    {311, "\"Upper limit\" must be >= 0"},
    {312, "must have N > 0, K > 0 and N < K"},
    {313, "arguments must be positive"},
    {314, "non-existent object"},
    {315, "unknown object command"},
    {316, "odd character in numeric string"},
    {317, "found number where string should be"},
    {321, "unspecified or invalid"},
    {322, "range should not be a row"},
    {323, "range should not be a column"},
    {324, "range should not be a block"},
    {330, "stacking different types of data"},
    {331, "cannot stack non-numeric data"},
    {332, "allocating negative-dimensional matrix"},
    {333, "freeing negative-dimensional matrix"},
    {334, "freeing data pointed to by NULL"},
    {352, "beginning line with subscript command"},
    {353, "ending line with subscript command"},
    {354, "ending line with a superscript command"},
    {355, "ending line with a \\"},
    {356, "mismatched {}'s"},
    {357, "misplaced }"},
    {358, "misplaced newline"},
    {363, "normalizing zero-length vector"},
    {364, "making null list"},
    {365, "removing NULL list"},
    {366, "removing NULL item"},
    {367, "searching NULL list"},
    {368, "searching list with a NULL function"},
    {369, "showing NULL list"},
    {370, "showing list with a NULL function"},
    {371, "unknown type of graph data"},
    {372, "number is too large"},
    {373, "number is too small"},
    {377, "contains an error indicator"},
    {379, "skewing is always ignored"},
    {380, "skewing is always enforced"},
    {381, "precompiled regular expression is invalid"},
};

// The flags word also carries GX_PARAM_UNEVALUATED, so a kind is compared only after masking.
DWORD ParamKind(const GX_PARAM_DESC& d) { return d.dwFlags & GX_PARAM_KIND_MASK; }

} // namespace

// A code outside 0 to 381 is treated as 0 and gives "unknown error". A gap inside the range, such
// as 8, gives an empty string, so callers get a valid pointer either way.
const char* EngineErrorText(int code)
{
    if (code < 0 || code > 381)
        code = 0;
    for (const ErrorText& e : kErrorTexts)
        if (e.code == code)
            return e.text;
    return "";
}

GX_FUNCTION_ENTRY* LookupWorksheetFunction(const char* pszUpperName)
{
    CGXWorksheetFunctions* functions = GetEngineState()->m_pFunctions;
    return functions == nullptr ? nullptr : functions->LookupFunction(pszUpperName);
}

// Takes the size in bytes, as FindFunction does, and divides by the entry size. Sorting uses
// strcmp order because the binary search compares the same way; changing one without the other
// would make existing names impossible to find.
void SortFunctionTable(GX_FUNCTION_ENTRY* table, std::size_t sizeInBytes)
{
    const std::size_t count = sizeInBytes / sizeof(GX_FUNCTION_ENTRY);
    std::sort(table, table + count, [](const GX_FUNCTION_ENTRY& a, const GX_FUNCTION_ENTRY& b) {
        return std::strcmp(a.pszName, b.pszName) < 0;
    });
}

// Binary search over the half-open span lo to hi; the comparison is case-sensitive. With ABS, MAX
// and SUM, a search for SUM tests index 1, moves lo to 2 and finds it there. When lo meets hi the
// name is absent and the result is null.
GX_FUNCTION_ENTRY* FindFunction(const char* name, GX_FUNCTION_ENTRY* table, std::size_t sizeInBytes)
{
    std::size_t lo = 0, hi = sizeInBytes / sizeof(GX_FUNCTION_ENTRY);
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int c = std::strcmp(name, table[mid].pszName);
        if (c == 0)
            return &table[mid];
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return nullptr;
}

// Returns 0 or an error code, and fills match with the conversion and the unevaluated flag for
// each argument that has a descriptor. The match array needs room for nArgs entries. The count
// checks at the end come after the filling, so entries may have been written even when a code is
// returned.
int MatchFunctionArguments(const GX_FUNCTION_ENTRY* entry, int nArgs, GX_ARG_MATCH* match)
{
    // Tested before anything is written, so an oversized call leaves match untouched.
    if (nArgs > GX_MAX_ARGUMENTS)
        return 229;
    const int nParams = std::min<int>(entry->nParams, GX_MAX_PARAMS);
    auto assign = [&](int arg, const GX_PARAM_DESC& d) {
        if (arg >= 0 && arg < nArgs) {
            match[arg].nConversion = d.nConversion;
            match[arg].bUnevaluated = (d.dwFlags & GX_PARAM_UNEVALUATED) != 0;
        }
    };
    BOOL repeating = FALSE;
    int optional = 0;
    for (int d = 0; d < nParams; ++d) {
        if (ParamKind(entry->params[d]) == GX_PARAM_OPTIONAL) ++optional;
        if (ParamKind(entry->params[d]) == GX_PARAM_REPEATING) repeating = TRUE;
    }
    int arg = 0;
    for (int d = 0; d < nParams && arg < nArgs; ++d) {
        const GX_PARAM_DESC& desc = entry->params[d];
        const DWORD kind = ParamKind(desc);
        if (kind == GX_PARAM_IGNORED)
            continue;
        if (kind != GX_PARAM_REPEATING) {
            assign(arg++, desc);
            continue;
        }
        // The descriptors after a repeating one take the last arguments, from the end.
        int last = nArgs - 1;
        // With descriptors A, repeating B, C and five arguments, argument 0 takes A, argument 4
        // takes C, and 1 to 3 take B. The test against arg stops this loop from reassigning
        // arguments already matched from the front.
        for (int after = nParams - 1; after > d && last >= arg; --after, --last)
            assign(last, entry->params[after]);
        for (; arg <= last; ++arg)
            assign(arg, desc);
        break;
    }
    // A repeating descriptor counts as one required argument here: A, repeating B, C needs at
    // least three arguments, and two return 230.
    if (nArgs < nParams - optional)
        return 230;
    if (nArgs > nParams && !repeating)
        return 229;
    return 0;
}

// Records the code in the engine state even when value is null or suppression is on; suppression
// only keeps value from being turned into an error. The context is stored as a pointer, so its
// text must live as long as the value does.
void EngineReportError(GX_EVAL_VALUE* value, const char* context, int code, const char*)
{
    GX_ENGINE_STATE* st = GetEngineState();
    st->m_bReported = TRUE;
    st->m_nReportedCode = code;
    if (!st->m_bReportSuppressed && value != nullptr) {
        value->nKind = GX_EVAL_ERROR;
        value->u.error.nCode = code;
        value->u.error.pszContext = context;
    }
}

// Clears the recorded error both when switching on and when switching off. A caller that wants the
// result of a suppressed stretch must read GetReportedErrorCode before ending the suppression.
void SetErrorReportSuppression(BOOL suppress)
{
    GX_ENGINE_STATE* st = GetEngineState();
    st->m_bReportSuppressed = suppress;
    st->m_bReported = FALSE;
    st->m_nReportedCode = 0;
}

BOOL GetReportedError() { return GetEngineState()->m_bReported; }
int GetReportedErrorCode() { return GetEngineState()->m_nReportedCode; }

void RaiseFunctionError(int code)
{
    GX_EVAL_STATE* st = GetEvalState();
    // Text arguments are evaluation temporaries: they go with the evaluation.
    EngineRaiseError(code, st->m_pszFunction);
}

// Resolves a cell reference in place and returns TRUE for single values, FALSE for ranges and
// other kinds. An error passed directly is raised with its own code and context, while an error
// found in a referenced cell is raised as 60. A referenced cell that yields GX_EVAL_NA leaves
// value a reference and still returns TRUE, so callers must look at the kind as well.
BOOL ArgumentValue(GX_EVAL_VALUE* value)
{
    switch (value->nKind) {
    case GX_EVAL_NUMBER:
    case GX_EVAL_TEXT:
        return TRUE;
    case GX_EVAL_ERROR:
        EngineRaiseError(value->u.error.nCode, value->u.error.pszContext);
        return TRUE;
    case GX_EVAL_CELLREF: {
        GX_EVAL_STATE* st = GetEvalState();
        GX_EVAL_VALUE v;
        GX_ENGINE_CELL* cell = GetEngineCellValue(st->m_hSheet, RangeRow1(value->u.range),
                                                  RangeCol1(value->u.range), &v);
        // A missing or empty cell counts as the number 0.
        if (cell == nullptr || v.nKind == GX_EVAL_EMPTY) {
            value->nKind = GX_EVAL_NUMBER;
            value->u.dNumber = 0;
        } else if (v.nKind == GX_EVAL_ERROR) {
            RaiseFunctionError(60);
        } else if (v.nKind != GX_EVAL_NA) {
            *value = v;
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Drops the fraction, so -3.7 gives -3. Values up to 4294967295 are accepted and wrap through
// DWORD, which lets 32-bit patterns through: 4294967295 becomes -1.
int NumberToInt(double number)
{
    // Written as a negated condition so that NaN, for which both comparisons are false, also
    // raises 109.
    if (!(number < 4294967296.0 && number > -2147483649.0))
        RaiseFunctionError(109);
    return static_cast<int>(static_cast<DWORD>(static_cast<LONGLONG>(std::trunc(number))));
}

// Returns FALSE without touching number when the cell is missing or holds nothing numeric, so
// callers can skip such cells. A cell with an error raises 60.
BOOL GetCellNumber(int row, int col, double* number)
{
    GX_EVAL_STATE* st = GetEvalState();
    GX_EVAL_VALUE v;
    GX_ENGINE_CELL* cell = GetEngineCellValue(st->m_hSheet, row, col, &v);
    if (cell == nullptr)
        return FALSE;
    if (v.nKind == GX_EVAL_ERROR)
        RaiseFunctionError(60);
    if (v.nKind == GX_EVAL_NUMBER) {
        *number = v.u.dNumber;
        return TRUE;
    }
    if (v.nKind == GX_EVAL_TEXT) {
        const char* p = v.u.pszText;
        while (*p == ' ') ++p;
        if (*p == '-') ++p;
        // The converter returns 0 for text that is not a number, so this test is what separates
        // "abc" from "0". It is narrower than the converter: "-5" passes, but "+5" and ".5" do
        // not.
        if (*p >= '0' && *p <= '9') {
            *number = DecimalTextToNumber(v.u.pszText);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL GetCellText(int row, int col, char* buffer, std::size_t size)
{
    GX_EVAL_STATE* st = GetEvalState();
    GX_EVAL_VALUE v;
    GX_ENGINE_CELL* cell = GetEngineCellValue(st->m_hSheet, row, col, &v);
    if (cell == nullptr)
        return FALSE;
    if (v.nKind == GX_EVAL_ERROR)
        RaiseFunctionError(60);
    // Both the value and the cell itself must be text. A text value from a cell of another kind
    // returns FALSE and leaves the buffer as it was.
    if (v.nKind != GX_EVAL_TEXT || CellKind(cell) != GX_CELL_TEXT)
        return FALSE;
    BoundedCopy(buffer, v.u.pszText, size);
    return TRUE;
}

// Starts from an empty string and lets BoundedAppend check the length. A limit of 0 is caught
// first because even the empty string needs one byte.
void BoundedCopy(char* destination, const char* source, std::size_t limit)
{
    if (limit == 0)
        RaiseFunctionError(150);
    destination[0] = '\0';
    BoundedAppend(destination, source, limit);
}

// The limit covers the whole buffer with its terminator: appending 4 characters to 3 needs a limit
// of 8. Text that does not fit raises 150 and is not cut short. The destination must already be
// terminated.
void BoundedAppend(char* destination, const char* source, std::size_t limit)
{
    const std::size_t have = std::strlen(destination), add = std::strlen(source);
    if (have + add + 1 > limit)
        RaiseFunctionError(150);
    std::memcpy(destination + have, source, add + 1);
}

// Text counts as 0, and so does a referenced cell holding anything but a number, even an error.
// That is more lenient than ArgumentValue, which raises 60 for an error in a cell.
double SingleArgumentToNumber(GX_ARG_FRAME* frame)
{
    if (frame->nArgs != 1)
        RaiseFunctionError(165);
    GX_EVAL_VALUE& v = frame->args[0];
    switch (v.nKind) {
    case GX_EVAL_NUMBER:
        return v.u.dNumber;
    case GX_EVAL_TEXT:
        return 0;
    case GX_EVAL_CELLREF: {
        GX_EVAL_STATE* st = GetEvalState();
        GX_EVAL_VALUE c;
        GetEngineCellValue(st->m_hSheet, RangeRow1(v.u.range), RangeCol1(v.u.range), &c);
        return c.nKind == GX_EVAL_NUMBER ? c.u.dNumber : 0;
    }
    case GX_EVAL_ERROR:
        EngineRaiseError(v.u.error.nCode, v.u.error.pszContext);
        return 0;
    default:
        RaiseFunctionError(98);
        return 0;
    }
}

// The block is an evaluation temporary, and FreeTemporary can give it back early. A negative
// dimension raises 332.
double* AllocNumberMatrix(int rows, int cols)
{
    if (rows < 0 || cols < 0) {
        RaiseFunctionError(332);
        return nullptr;
    }
    return static_cast<double*>(
        AllocEvalTemporary(sizeof(double) * static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols)));
}

double* AllocNumbers(int count)
{
    return AllocNumberMatrix(1, count);
}

void FreeTemporary(void* block)
{
    GX_EVAL_STATE* st = GetEvalState();
    auto it = std::find(st->m_temporaries.begin(), st->m_temporaries.end(), block);
    if (it == st->m_temporaries.end())
        return;
    // Taken off the list before it is freed, so the list holds no pointer to released memory. A
    // block that is not listed is left alone.
    st->m_temporaries.erase(it);
    EngineFree(block);
}

// Evaluates an argument from its node, in the context of the current cell. A text result is copied
// into an evaluation temporary before the original is freed, so the calling function can use it
// without having to release it.
GX_EVAL_VALUE EvaluateArgument(const GX_NODE* nodes, int index)
{
    GX_EVAL_STATE* st = GetEvalState();
    GX_EVAL_VALUE v = EvaluateCellFormula(st->m_hSheet, st->m_nRow, st->m_nCol, nodes, index);
    if (v.nKind == GX_EVAL_TEXT) {
        char* temp = DupEvalText(v.u.pszText);
        EngineFree(v.u.pszText);
        v.u.pszText = temp;
    }
    return v;
}

// A number is true when it is not zero. For any other result the outcome depends on the caller:
// inside a function call it raises an error, outside one the condition is simply FALSE.
BOOL EvaluateCondition(int hSheet, int row, int col, const GX_NODE* nodes, int root)
{
    GX_EVAL_STATE* st = GetEvalState();
    GX_EVAL_VALUE v = EvaluateCellFormula(hSheet, row, col, nodes, root);
    const bool inCall = st->m_pFrame != nullptr;
    if (v.nKind == GX_EVAL_NUMBER)
        return v.u.dNumber != 0.0;
    // The value is released before an error is raised, so its text is not left behind. The raised
    // code is then taken from the evaluation state.
    FreeEvalValue(v);
    if (inCall) {
        if (v.nKind == GX_EVAL_ERROR)
            EngineRaiseError(st->m_nErrorCode, st->m_pszFunction);
        EngineRaiseError(128, st->m_pszFunction);
    }
    return FALSE;
}

// Acts only for conversions 0 to 2 and leaves numbers, ranges and unevaluated arguments alone. The
// dereferencing works on a copy, so value keeps its old contents if it fails. Text goes through
// DecimalTextToNumber and so becomes 0 when it has no leading number; the remaining kinds raise
// 128.
void ArgumentToNumber(GX_EVAL_VALUE* value, int conversion)
{
    if (conversion < 0 || conversion > 2 || value->nKind == GX_EVAL_NUMBER)
        return;
    if (value->nKind == GX_EVAL_RANGE || value->nKind == GX_EVAL_UNEVALUATED)
        return;
    GX_EVAL_VALUE v = *value;
    if (!DereferenceValue(v))
        return;
    if (v.nKind == GX_EVAL_NUMBER) {
        *value = v;
    } else if (v.nKind == GX_EVAL_TEXT) {
        value->nKind = GX_EVAL_NUMBER;
        value->u.dNumber = DecimalTextToNumber(v.u.pszText);
    } else {
        EngineRaiseError(128, nullptr);
    }
}

// Scans the longest valid prefix by hand and converts only that, so the text after it has no
// influence: " -12.5e3abc" passes "-12.5e3" on and gives -12500. Null, empty and non-numeric text
// all give 0, which callers cannot tell from a real zero.
double DecimalTextToNumber(const char* text)
{
    // Only the decimal form counts: [space][sign]digits[.digits][e[sign]digits].
    const char* p = text == nullptr ? "" : text;
    std::string prefix;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    bool any = p != digits;
    if (*p == '.') {
        ++p;
        const char* frac = p;
        while (*p >= '0' && *p <= '9') ++p;
        any = any || p != frac;
    }
    // One digit on either side of the point is enough: "5." and ".5" count, a lone "." does not.
    if (!any)
        return 0;
    if (*p == 'e' || *p == 'E') {
        // The exponent is looked at through a second pointer and accepted only if it has a digit,
        // so "1e+" is read as 1.
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9') ++e;
            p = e;
        }
    }
    prefix.assign(start, p);
    // digits points past the sign, so "-0x1F" gives 0 just as "0x1F" does.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return 0;
    const double d = AtofC(prefix.c_str());
    // An infinite result, as a huge exponent like 1e999 can produce, is turned into 0 so that it
    // does not enter later arithmetic.
    return std::isfinite(d) ? d : 0;
}
