/*
 * Supplies a small set of worksheet functions through which tests exercise argument passing, cell
 * access and error raising in the formula engine. Install sorts the shared table and then hands
 * the engine state a new CTestFunctions, whose LookupFunction searches that same table. Each
 * function takes its input from the argument frame and returns the result slot it was given,
 * normally filled through Number or by copying an argument.
 */
#include "tests/grid/formula/TestFunctions.h"

#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXFormulaEval.h"

#include <cstring>

namespace formula_test {

namespace {

GX_EVAL_VALUE* Number(GX_EVAL_VALUE* result, double d)
{
    result->nKind = GX_EVAL_NUMBER;
    result->u.dNumber = d;
    return result;
}

GX_EVAL_VALUE* Sum(GX_EVAL_VALUE* result, GX_ARG_FRAME* frame)
{
    // No arguments at all give 0, since the loop does not run.
    double total = 0;
    for (int i = 0; i < frame->nArgs; ++i) {
        GX_EVAL_VALUE& v = frame->args[i];
        // The reference is resolved in the frame itself, so the kind tests below see the cell's
        // value instead of the reference.
        if (v.nKind == GX_EVAL_CELLREF)
            ArgumentValue(&v);
        if (v.nKind == GX_EVAL_NUMBER) {
            total += v.u.dNumber;
        } else if (v.nKind == GX_EVAL_RANGE) {
            // Both bounds are inclusive; a cell for which GetCellNumber fails adds nothing and
            // raises nothing here.
            for (int c = RangeCol1(v.u.range); c <= RangeCol2(v.u.range); ++c)
                for (int r = RangeRow1(v.u.range); r <= RangeRow2(v.u.range); ++r) {
                    double d = 0;
                    if (GetCellNumber(r, c, &d))
                        total += d;
                }
        } else {
            RaiseFunctionError(56);
        }
    }
    return Number(result, total);
}

GX_EVAL_VALUE* Two(GX_EVAL_VALUE* result, GX_ARG_FRAME* frame)
{
    return Number(result, frame->args[0].u.dNumber + frame->args[1].u.dNumber);
}

// Indexing from nArgs finds c however many values the repeating parameter took: RRR(1, 2, 3, 4)
// has nArgs 4 and returns args[3], which is 4.
GX_EVAL_VALUE* Last(GX_EVAL_VALUE* result, GX_ARG_FRAME* frame)
{
    *result = frame->args[frame->nArgs - 1];
    return result;
}

GX_EVAL_VALUE* First(GX_EVAL_VALUE* result, GX_ARG_FRAME* frame)
{
    *result = frame->args[0];
    return result;
}

GX_EVAL_VALUE* Unev(GX_EVAL_VALUE* result, GX_ARG_FRAME* frame)
{
    // The negative results tell the failures apart: -1 for an argument that arrived already
    // evaluated, -2 for one that did not evaluate to a number. UNEV(4) gives 5.
    if (frame->args[0].nKind != GX_EVAL_UNEVALUATED)
        return Number(result, -1);
    GX_EVAL_VALUE v = EvaluateArgument(frame->args[0].u.unevaluated.pNodes,
                                       frame->args[0].u.unevaluated.nIndex);
    if (v.nKind != GX_EVAL_NUMBER)
        return Number(result, -2);
    return Number(result, v.u.dNumber + 1);
}

GX_EVAL_VALUE* CellVal(GX_EVAL_VALUE* result, GX_ARG_FRAME* frame)
{
    const GX_EVAL_VALUE& ref = frame->args[0];
    if (ref.nKind != GX_EVAL_CELLREF) {
        RaiseFunctionError(54);
        return result;
    }
    GX_EVAL_VALUE v;
    GetEngineCellValue(GetEvalState()->m_hSheet, RangeRow1(ref.u.range), RangeCol1(ref.u.range), &v);
    // An error in the referenced cell is raised again with its own code and context, so it is not
    // returned as an ordinary value.
    if (v.nKind == GX_EVAL_ERROR)
        EngineRaiseError(v.u.error.nCode, v.u.error.pszContext);
    if (v.nKind == GX_EVAL_EMPTY)
        return Number(result, 0);
    *result = v;
    return result;
}

GX_EVAL_VALUE* Temps(GX_EVAL_VALUE* result, GX_ARG_FRAME*)
{
    // Writing index 99 touches the last element of each block of 100.
    for (int i = 0; i < 20; ++i)
        AllocNumbers(100)[99] = i;
    return Number(result, 20);
}

GX_EVAL_VALUE* Text(GX_EVAL_VALUE* result, GX_ARG_FRAME*)
{
    // Static storage keeps the text valid after the return, because the result carries only a
    // pointer to it.
    static char text[] = "a text of many bytes";
    result->nKind = GX_EVAL_TEXT;
    result->u.pszText = text;
    return result;
}

// SVC(n, ...): runs service n so that its raising can be seen in the cell.
GX_EVAL_VALUE* Services(GX_EVAL_VALUE* result, GX_ARG_FRAME* frame)
{
    // Four bytes hold "abc" and its terminator exactly, so in service 2 the appended "d" finds no
    // room.
    char small[4];
    double d = 0;
    switch (static_cast<int>(frame->args[0].u.dNumber)) {
    case 1: return Number(result, NumberToInt(4294967296.0));
    case 2: BoundedCopy(small, "abc", sizeof small); BoundedAppend(small, "d", sizeof small); break;
    case 3: return Number(result, SingleArgumentToNumber(frame));
    case 4: return Number(result, GetCellNumber(4, 0, &d) ? d : -1);
    case 5: return Number(result, GetCellText(4, 1, small, sizeof small) ? 1 : 0);
    case 6: return Number(result, NumberToInt(-1.5));
    default: break;
    }
    return Number(result, 0);
}

constexpr DWORD REQ = GX_PARAM_REQUIRED;
constexpr DWORD REP = GX_PARAM_REPEATING;

GX_FUNCTION_ENTRY g_table[] = {
    {"TWO", Two, 0, 2, {{0, REQ}, {0, REQ}}},
    {"SUM", Sum, 0, 1, {{5, REP}}},
    {"RRR", Last, 0, 3, {{1, REQ}, {2, REP}, {3, REQ}}},
    {"UNEV", Unev, 0, 1, {{0, REQ | GX_PARAM_UNEVALUATED}}},
    {"XVALUE", First, 0, 2, {{0, REQ}, {3, REQ}}},
    {"CELLVAL", CellVal, 0, 1, {{3, REQ}}},
    {"TEMPS", Temps, 0, 0, {}},
    {"F1", First, 0, 1, {{0, REQ}}},
    {"TEXT", Text, 0, 0, {}},
    {"SVC", Services, 0, 1, {{0, REP}}},
};

} // namespace

void CTestFunctions::Install()
{
    // The size is passed in bytes, not entries, here and in LookupFunction. Sorting works in
    // place, which is why the table is not const.
    SortFunctionTable(g_table, sizeof g_table);
    GetEngineState()->SetWorksheetFunctions(new CTestFunctions);
}

GX_FUNCTION_ENTRY* CTestFunctions::LookupFunction(const char* pszUpperName)
{
    return FindFunction(pszUpperName, g_table, sizeof g_table);
}

} // namespace formula_test
