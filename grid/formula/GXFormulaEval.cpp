/*
 * Evaluates compiled formula trees and stores the results in cells. ComputeEngineCell runs
 * EvaluateCellFormula, which walks the nodes through EvaluateNode, turns the outcome into a
 * storable value and writes it back if it changed. Reading a cell that is not computed yet
 * evaluates that cell first, so evaluations can nest; the shared evaluation state is saved before
 * each one and restored after it. In error mode 255 EngineRaiseError throws to the innermost
 * EvaluateCellFormula; in other modes it records the error and returns. Text made during an
 * evaluation is temporary and freed at its end, while text handed to callers is an engine heap
 * copy that they free.
 */
#include "grid/formula/GXFormulaEval.h"

#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXEngineRecalc.h"
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXFormulaParser.h"
#include "grid/formula/GXWorksheetFunctions.h"
#include "platform/core/Exception.h"
#include "platform/core/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <utility>

IMPLEMENT_DYNAMIC(GX_EVAL_STATE, CObject)

namespace {

// Created by GetEvalState on first use and shared by every evaluation, nested ones included.
GX_EVAL_STATE* g_evalState = nullptr;

// Unwinds an evaluation to EvaluateCellFormula.
struct EvalRaise
{
};

GX_ENGINE_SHEET* CurrentSheet()
{
    return GetEngineSheet(GetEvalState()->m_hSheet);
}

GX_EVAL_VALUE MakeNumber(double d)
{
    GX_EVAL_VALUE v;
    v.nKind = GX_EVAL_NUMBER;
    v.u.dNumber = d;
    return v;
}

// Keeps the context pointer rather than a copy, so the context text must outlive the value and any
// cell it is stored in.
GX_EVAL_VALUE MakeError(int code, const char* context)
{
    GX_EVAL_VALUE v;
    v.nKind = GX_EVAL_ERROR;
    v.u.error.nCode = code;
    v.u.error.pszContext = context;
    return v;
}

GX_EVAL_VALUE MakeText(char* text)
{
    GX_EVAL_VALUE v;
    v.nKind = GX_EVAL_TEXT;
    v.u.pszText = text;
    return v;
}

// Turns an overflowed or undefined result into error 86, so infinities and NaN do not travel on
// through the formula. For example, 1e308 * 10 is infinite and raises.
double CheckFinite(double d)
{
    if (!std::isfinite(d))
        EngineRaiseError(86, nullptr);
    return d;
}

// Trailing white space off; the first character stays.
std::string TrimTrailing(const char* text)
{
    std::string s(text == nullptr ? "" : text);
    while (s.size() > 1 && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'
                            || s.back() == '\r' || s.back() == '\v' || s.back() == '\f'))
        s.pop_back();
    return s;
}

// Yields 1 or 0. Numbers compare by value and texts by bytes after trailing white space is
// trimmed, so "a " equals "a". A text and a number are never equal, and the text is always the
// lesser: "5" < 3 gives 1 and "5" = 3 gives 0.
GX_EVAL_VALUE Compare(int op, GX_EVAL_VALUE left, GX_EVAL_VALUE right)
{
    // Error code for each operator, indexed by its distance from GX_OP_EQ. The six comparison
    // constants must stay consecutive and in the order of this table.
    static const int codes[] = {94, 90, 93, 96, 92, 95};
    const int code = codes[op - GX_OP_EQ];
    if (!DereferenceValue(left) || !DereferenceValue(right))
        EngineRaiseError(code, nullptr);
    // DereferenceValue also returns TRUE for error values and for cells holding NA, so those kinds
    // are turned away here with the operator's own code.
    auto rank = [&](const GX_EVAL_VALUE& v) {
        if (v.nKind == GX_EVAL_NUMBER) return 1;
        if (v.nKind == GX_EVAL_TEXT) return 0;
        EngineRaiseError(code, nullptr);
        return -1;
    };
    const int rl = rank(left), rr = rank(right);
    int cmp = 0;
    if (rl != rr) {
        cmp = rl < rr ? -1 : 1;
    } else if (rl == 1) {
        cmp = left.u.dNumber < right.u.dNumber ? -1 : (left.u.dNumber > right.u.dNumber ? 1 : 0);
    } else {
        const std::string a = TrimTrailing(left.u.pszText), b = TrimTrailing(right.u.pszText);
        const int c = std::strcmp(a.c_str(), b.c_str());      // unsigned bytes, as strcmp does
        cmp = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    bool result = false;
    const bool mixed = rl != rr;
    switch (op) {
    case GX_OP_EQ: result = !mixed && cmp == 0; break;
    case GX_OP_NE: result = mixed || cmp != 0; break;
    case GX_OP_LT: result = cmp < 0; break;
    case GX_OP_GT: result = cmp > 0; break;
    case GX_OP_LE: result = cmp <= 0; break;
    case GX_OP_GE: result = cmp >= 0; break;
    default: break;
    }
    return MakeNumber(result ? 1.0 : 0.0);
}

GX_EVAL_VALUE CallFunction(const GX_NODE* nodes, const GX_NODE& fn);

// AND, OR and the conditional come first because they must not evaluate an operand they do not
// need; the unary operators follow, and the rest evaluate both operands. Operands arrive
// undereferenced, and the conversion helpers follow cell references.
GX_EVAL_VALUE EvaluateOperator(const GX_NODE* nodes, const GX_NODE& n)
{
    const int op = n.u.nOperator;
    switch (op) {
    // Returned as a value, not raised: an operator that converts it to a number raises 89, while a
    // formula made of nothing else ends with 89 as its result.
    case GX_OP_ERROR:
        return MakeError(89, nullptr);
    // The right side is skipped when the left is zero, so an error there goes unnoticed. The
    // result is normalized: 5 and 3 give 1, not 3.
    case GX_OP_AND: {
        GX_EVAL_VALUE l = EvaluateNode(nodes, n.nLink1, TRUE);
        if (ValueToNumber(l) == 0.0) return MakeNumber(0);
        GX_EVAL_VALUE r = EvaluateNode(nodes, n.nLink2, TRUE);
        return MakeNumber(ValueToNumber(r) != 0.0 ? 1 : 0);
    }
    case GX_OP_OR: {
        GX_EVAL_VALUE l = EvaluateNode(nodes, n.nLink1, TRUE);
        if (ValueToNumber(l) != 0.0) return MakeNumber(1);
        GX_EVAL_VALUE r = EvaluateNode(nodes, n.nLink2, TRUE);
        return MakeNumber(ValueToNumber(r) != 0.0 ? 1 : 0);
    }
    case GX_OP_COND: {
        GX_EVAL_VALUE c = EvaluateNode(nodes, n.nLink1, TRUE);
        // A node has two links and a conditional needs three operands, so nLink2 leads to an
        // extension node holding the true and false branches. Only the chosen branch is evaluated.
        const GX_NODE& ext = nodes[n.nLink2];
        return EvaluateNode(nodes, ValueToNumber(c) != 0.0 ? ext.nLink1 : ext.nLink2, TRUE);
    }
    // Unary operators keep their operand in nLink2; nLink1 is not read.
    case GX_OP_PLUS: case GX_OP_NEG: case GX_OP_NOT: case GX_OP_BITNOT: case GX_OP_PERCENT: {
        GX_EVAL_VALUE v = EvaluateNode(nodes, n.nLink2, TRUE);
        switch (op) {
        case GX_OP_PLUS: return MakeNumber(ValueToNumber(v));
        case GX_OP_NEG: return MakeNumber(-ValueToNumber(v));
        case GX_OP_NOT: return MakeNumber(ValueToNumber(v) == 0.0 ? 1 : 0);
        // Works on the 32-bit integer form, so 5 becomes -6.
        case GX_OP_BITNOT: return MakeNumber(~ValueToInteger(v));
        default: return MakeNumber(ValueToNumber(v) / 100.0);
        }
    }
    default:
        break;
    }
    GX_EVAL_VALUE l = EvaluateNode(nodes, n.nLink1, TRUE);
    GX_EVAL_VALUE r = EvaluateNode(nodes, n.nLink2, TRUE);
    switch (op) {
    // The left operand is converted in its own statement because C++ does not fix the order in
    // which the two sides of + are evaluated. When both conversions fail, the left one's error is
    // thus the one raised. The other arithmetic and bit operators do the same.
    case GX_OP_ADD: { const double a = ValueToNumber(l); return MakeNumber(CheckFinite(a + ValueToNumber(r))); }
    case GX_OP_SUB: { const double a = ValueToNumber(l); return MakeNumber(CheckFinite(a - ValueToNumber(r))); }
    case GX_OP_MUL: { const double a = ValueToNumber(l); return MakeNumber(CheckFinite(a * ValueToNumber(r))); }
    case GX_OP_DIV: {
        const double a = ValueToNumber(l), b = ValueToNumber(r);
        if (b == 0.0) EngineRaiseError(70, nullptr);
        return MakeNumber(CheckFinite(a / b));
    }
    case GX_OP_POW: {
        const double a = ValueToNumber(l), b = ValueToNumber(r);
        // std::pow can report domain and range errors through errno and does not clear it on
        // success, so a leftover value would fail a good result. A negative base with a fractional
        // exponent, such as (-8)^0.5, gives NaN and raises 70.
        errno = 0;
        const double p = std::pow(a, b);
        if (errno != 0 || !std::isfinite(p)) EngineRaiseError(70, nullptr);
        return MakeNumber(p);
    }
    case GX_OP_MOD: {
        // Both sides are truncated to integers first, and the result takes the sign of the left
        // one: -7 mod 3 is -1. A divisor of 0.5 truncates to 0 and raises 122.
        const std::int32_t a = ValueToInteger(l), b = ValueToInteger(r);
        if (b == 0) EngineRaiseError(122, nullptr);
        if (b == -1) return MakeNumber(0);          // INT_MIN % -1 would trap
        return MakeNumber(a % b);
    }
    // One operator with two meanings, chosen by operand kind after dereferencing: two texts are
    // joined, two numbers give their bitwise AND (6 and 3 give 2). A text with a number raises
    // 140, and any other kind raises 91.
    case GX_OP_CONCAT: {
        if (!DereferenceValue(l) || !DereferenceValue(r)) EngineRaiseError(91, nullptr);
        if (l.nKind == GX_EVAL_TEXT && r.nKind == GX_EVAL_TEXT) {
            const std::size_t a = std::strlen(l.u.pszText), b = std::strlen(r.u.pszText);
            // Checked before allocating; the limit does not count the terminator, for which one
            // more byte is requested.
            if (a + b > static_cast<std::size_t>(GX_ENGINE_MAX_TEXT)) EngineRaiseError(150, nullptr);
            char* joined = static_cast<char*>(AllocEvalTemporary(a + b + 1));
            std::memcpy(joined, l.u.pszText, a);
            // The extra byte copies the right text's terminator, which ends the joined text.
            std::memcpy(joined + a, r.u.pszText, b + 1);
            return MakeText(joined);
        }
        if (l.nKind == GX_EVAL_NUMBER && r.nKind == GX_EVAL_NUMBER)
            return MakeNumber(ValueToInteger(l) & ValueToInteger(r));
        if ((l.nKind == GX_EVAL_TEXT || l.nKind == GX_EVAL_NUMBER)
            && (r.nKind == GX_EVAL_TEXT || r.nKind == GX_EVAL_NUMBER))
            EngineRaiseError(140, nullptr);
        EngineRaiseError(91, nullptr);
        return MakeNumber(0);
    }
    case GX_OP_BITOR: { const std::int32_t a = ValueToInteger(l); return MakeNumber(a | ValueToInteger(r)); }
    case GX_OP_BITXOR: { const std::int32_t a = ValueToInteger(l); return MakeNumber(a ^ ValueToInteger(r)); }
    case GX_OP_SHL: {
        const std::int32_t a = ValueToInteger(l);
        // Only the low five bits of the count are used, since shifting a 32-bit value by 32 or
        // more is undefined in C++. A count of 33 therefore shifts by 1.
        const int s = ValueToInteger(r) & 31;
        // Shifted as unsigned so that bits moving into or past the sign bit do not overflow a
        // signed type.
        return MakeNumber(static_cast<std::int32_t>(static_cast<DWORD>(a) << s));
    }
    case GX_OP_SHR: {
        const std::int32_t a = ValueToInteger(l);
        return MakeNumber(a >> (ValueToInteger(r) & 31));
    }
    case GX_OP_EQ: case GX_OP_NE: case GX_OP_LT: case GX_OP_GT: case GX_OP_LE: case GX_OP_GE:
        return Compare(op, l, r);
    case GX_OP_RANGE: {
        // The operands must be cell references themselves, so they are tested without
        // dereferencing; a number or an existing range raises 141.
        if (l.nKind != GX_EVAL_CELLREF || r.nKind != GX_EVAL_CELLREF) EngineRaiseError(141, nullptr);
        GX_ENGINE_RANGE range = l.u.range;
        SetRangeRow2(range, RangeRow2(r.u.range));
        SetRangeCol2(range, RangeCol2(r.u.range));
        // The left reference supplies the first corner and the right one the second. The left's
        // flags for its own second corner no longer apply, so they are cleared and the absolute
        // flags are taken from the right reference.
        range.w2 &= ~(GX_RANGE_SINGLE | GX_RANGE_ROW2_ABS | GX_RANGE_COL2_ABS);
        range.w2 |= r.u.range.w2 & (GX_RANGE_ROW2_ABS | GX_RANGE_COL2_ABS);
        NormalizeRange(range);
        GX_EVAL_VALUE v;
        v.nKind = GX_EVAL_RANGE;
        v.u.range = range;
        return v;
    }
    default:
        EngineRaiseError(284, nullptr);
        return MakeNumber(0);
    }
}

// Evaluates one offset of a relative reference. A negative index means that no expression was
// given and counts as 0. Fractions are cut toward zero, so -2.7 becomes -2, and values outside the
// 32-bit range raise 110, which keeps the caller's integer casts defined.
double RelativeOffset(const GX_NODE* nodes, int index)
{
    if (index < 0)
        return 0;
    GX_EVAL_VALUE v = EvaluateNode(nodes, index, TRUE);
    const double d = std::trunc(ValueToNumber(v));
    if (!std::isfinite(d) || d <= -2147483648.0 || d >= 2147483648.0)
        EngineRaiseError(110, nullptr);
    return d;
}

} // namespace

GX_EVAL_STATE* GetEvalState()
{
    if (g_evalState == nullptr)
        g_evalState = new GX_EVAL_STATE;
    return g_evalState;
}

// A later GetEvalState call builds a fresh state, so pointers to the old one must not be kept
// across this call.
void ReleaseEvalState()
{
    delete g_evalState;
    g_evalState = nullptr;
}

// Allocates a block that lives until the current evaluation ends, when FreeTemporaries releases
// it. Callers must not free it themselves.
void* AllocEvalTemporary(std::size_t size)
{
    GX_EVAL_STATE* st = GetEvalState();
    try {
        // Room in the list is secured before the block is allocated, so push_back cannot throw and
        // leave a block that nothing would free.
        st->m_temporaries.reserve(st->m_temporaries.size() + 1);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    void* p = EngineAlloc(size);
    st->m_temporaries.push_back(p);
    return p;
}

// One buffer per evaluation, allocated on first request. Later requests in the same evaluation
// return the same memory, so contents that must last have to be copied out.
char* GetEvalWorkArea()
{
    GX_EVAL_STATE* st = GetEvalState();
    if (st->m_pWorkArea == nullptr)
        st->m_pWorkArea = static_cast<char*>(AllocEvalTemporary(GX_FORMULA_TEXT_SIZE));
    return st->m_pWorkArea;
}

char* DupEvalText(const char* text)
{
    const std::size_t n = std::strlen(text == nullptr ? "" : text);
    char* copy = static_cast<char*>(AllocEvalTemporary(n + 1));
    if (n > 0)
        std::memcpy(copy, text, n);
    return copy;
}

// For text on the engine heap that the caller owns. Text from AllocEvalTemporary must not come
// here, as it would be freed a second time when the evaluation ends.
void FreeEvalValue(GX_EVAL_VALUE& value)
{
    if (value.nKind == GX_EVAL_TEXT)
        EngineFree(value.u.pszText);
    value = GX_EVAL_VALUE{};
}

// Does not return in error mode 255. In other modes it does return, so callers still need a value
// to give back after calling it.
void EngineRaiseError(int code, const char* context)
{
    GX_EVAL_STATE* st = GetEvalState();
    st->m_nErrorCode = code;
    st->m_pszErrorContext = context;
    if (st->m_nErrorMode == 255)
        throw EvalRaise{};
}

namespace {

// The state of one evaluation, swapped in and out as evaluations nest.
struct SavedEvalState
{
    int hSheet;
    const char* pszFunction;
    char* pWorkArea;
    int nRow, nCol, nErrorCode;
    const char* pszErrorContext;
    GX_ARG_FRAME* pFrame;
    std::vector<void*> temporaries;
    int nErrorMode;

    // Takes the outer evaluation's temporaries out of the state, so the nested one starts with an
    // empty list and frees only its own blocks.
    explicit SavedEvalState(GX_EVAL_STATE* st)
        : hSheet(st->m_hSheet), pszFunction(st->m_pszFunction), pWorkArea(st->m_pWorkArea),
          nRow(st->m_nRow), nCol(st->m_nCol), nErrorCode(st->m_nErrorCode),
          pszErrorContext(st->m_pszErrorContext), pFrame(st->m_pFrame),
          temporaries(std::move(st->m_temporaries)), nErrorMode(st->m_nErrorMode)
    {
        // A moved-from vector is valid but its contents are unspecified, so it is emptied
        // explicitly.
        st->m_temporaries.clear();
    }
    // Call after FreeTemporaries: the move assignment replaces the list, and blocks still in it
    // would be lost. It can be done once, because the saved list is moved out.
    void Restore(GX_EVAL_STATE* st)
    {
        st->m_hSheet = hSheet;
        st->m_pszFunction = pszFunction;
        st->m_pWorkArea = pWorkArea;
        st->m_nRow = nRow;
        st->m_nCol = nCol;
        st->m_nErrorCode = nErrorCode;
        st->m_pszErrorContext = pszErrorContext;
        st->m_pFrame = pFrame;
        st->m_temporaries = std::move(temporaries);
        st->m_nErrorMode = nErrorMode;
    }
};

void FreeTemporaries(GX_EVAL_STATE* st)
{
    for (void* p : st->m_temporaries)
        EngineFree(p);
    st->m_temporaries.clear();
}

} // namespace

// Runs one tree for one cell in a fresh state. A raised error comes back as an error value; other
// exceptions pass through after cleanup. A text result is an engine heap copy that the caller must
// free, and a cell reference or range is returned undereferenced.
GX_EVAL_VALUE EvaluateCellFormula(int hSheet, int row, int col, const GX_NODE* nodes, int root)
{
    GX_EVAL_STATE* st = GetEvalState();
    GX_ENGINE_STATE* engine = GetEngineState();
    if (st->m_nDepth >= GX_MAX_EVAL_NESTING) {
        // The evaluation that would go deeper fails in its own cell.
        EngineRaiseError(148, nullptr);
        engine->m_bFailed = 1;
        return MakeError(148, nullptr);
    }
    SavedEvalState saved(st);
    engine->m_bFailed = 0;
    st->m_hSheet = hSheet;
    st->m_nRow = row;
    st->m_nCol = col;
    st->m_nErrorCode = 0;
    st->m_pszErrorContext = nullptr;
    st->m_pszFunction = nullptr;
    st->m_pFrame = nullptr;
    // The work area is itself a temporary of the evaluation that asked for it, so each evaluation
    // starts without one.
    st->m_pWorkArea = nullptr;
    st->m_nErrorMode = 255;
    ++st->m_nDepth;
    GX_EVAL_VALUE result;
    try {
        result = EvaluateNode(nodes, root, TRUE);
        if (result.nKind == GX_EVAL_TEXT)
            result.u.pszText = EngineStrDup(result.u.pszText);     // outlives the temporaries
    } catch (const EvalRaise&) {
        result = MakeError(st->m_nErrorCode, st->m_pszErrorContext);
        engine->m_bFailed = 1;
    } catch (...) {
        // The same unwinding as on the normal path. Without it the outer evaluation would lose its
        // temporaries, and the nesting depth would stay one too high.
        --st->m_nDepth;
        FreeTemporaries(st);
        saved.Restore(st);
        throw;
    }
    --st->m_nDepth;
    FreeTemporaries(st);
    // Copied out before Restore puts the outer evaluation's error code back.
    engine->m_nErrorCode = st->m_nErrorCode;
    saved.Restore(st);
    return result;
}

// Returns references and ranges as they are, leaving it to the consumer to read the cells.
// bTemporary matters only for string constants: TRUE gives text freed with the evaluation, FALSE a
// heap copy that the caller owns.
GX_EVAL_VALUE EvaluateNode(const GX_NODE* nodes, int index, BOOL bTemporary)
{
    if (index < 0) {
        EngineRaiseError(284, nullptr);
        return MakeNumber(0);
    }
    const GX_NODE& n = nodes[index];
    GX_EVAL_VALUE v;
    switch (NodeKind(n)) {
    case GX_NODE_OPERATOR:
        return EvaluateOperator(nodes, n);
    case GX_NODE_NUMBER:
        return MakeNumber(n.u.dNumber);
    case GX_NODE_STRING:
        return MakeText(bTemporary ? DupEvalText(n.u.pszText) : EngineStrDup(n.u.pszText));
    case GX_NODE_CELL:
        v.nKind = GX_EVAL_CELLREF;
        v.u.range = n.u.range;
        return v;
    case GX_NODE_RANGE:
        v.nKind = GX_EVAL_RANGE;
        v.u.range = n.u.range;
        return v;
    case GX_NODE_NAMED_CELL:
        v.nKind = GX_EVAL_CELLREF;
        // A named cell is reduced to the first corner of the name's range.
        v.u.range = MakeEngineCell(RangeRow1(n.u.pName->range), RangeCol1(n.u.pName->range));
        return v;
    case GX_NODE_NAMED_RANGE:
        v.nKind = GX_EVAL_RANGE;
        v.u.range = n.u.pName->range;
        return v;
    case GX_NODE_FUNCTION:
        return CallFunction(nodes, n);
    case GX_NODE_NAME:
        EngineRaiseError(283, nullptr);
        return MakeNumber(0);
    case GX_NODE_RELATIVE: {
        GX_EVAL_STATE* st = GetEvalState();
        const double colOffset = RelativeOffset(nodes, n.u.rel.nColExpr);
        const double rowOffset = RelativeOffset(nodes, n.u.rel.nRowExpr);
        // Offsets count from the cell being evaluated. Masking to 24 and 13 bits makes a negative
        // result show up as a set top bit: row 5 with offset -7 gives 0xFFFFFE, which has bit
        // 0x800000 and raises 110. Accepted rows run from 1 to 0x7FFFFF and columns from 0 to
        // 0xFFF.
        const DWORD row = static_cast<DWORD>(st->m_nRow + static_cast<LONGLONG>(rowOffset)) & 0xFFFFFFu;
        const DWORD col = static_cast<DWORD>(st->m_nCol + static_cast<LONGLONG>(colOffset)) & 0x1FFFu;
        if (row == 0 || (row & 0x800000u) != 0 || (col & 0x1000u) != 0)
            EngineRaiseError(110, nullptr);
        v.nKind = GX_EVAL_CELLREF;
        v.u.range = MakeEngineCell(static_cast<int>(row), static_cast<int>(col));
        return v;
    }
    default:
        EngineRaiseError(284, nullptr);
        return MakeNumber(0);
    }
}

// Replaces a cell reference with the cell's value, in place. Returns FALSE, with the value
// unchanged, for kinds that have no single value, such as ranges and unevaluated arguments. TRUE
// does not promise a number or text: the value may be an error or NA.
BOOL DereferenceValue(GX_EVAL_VALUE& value)
{
    GX_EVAL_STATE* st = GetEvalState();
    switch (value.nKind) {
    case GX_EVAL_NUMBER:
    case GX_EVAL_TEXT:
        return TRUE;
    case GX_EVAL_ERROR:
        if (st->m_nErrorMode == 255)
            EngineRaiseError(value.u.error.nCode, value.u.error.pszContext);
        return TRUE;
    case GX_EVAL_CELLREF: {
        GX_ENGINE_SHEET* sheet = GetEngineSheet(st->m_hSheet);
        GX_EVAL_VALUE cellValue;
        GX_ENGINE_CELL* cell = GetEngineCellValue(st->m_hSheet, RangeRow1(value.u.range),
                                                  RangeCol1(value.u.range), &cellValue);
        // The referenced cell's own code is not passed on: the reader gets 133 when errors are
        // thrown, or error value 60 otherwise.
        if (cell != nullptr && cellValue.nKind == GX_EVAL_ERROR) {
            if (st->m_nErrorMode == 255)
                EngineRaiseError(133, nullptr);
            value = MakeError(60, nullptr);
            return TRUE;
        }
        // A missing cell and a cell without a value both arrive here as empty. The error value is
        // not raised at this point; whoever uses the value does that.
        if (cellValue.nKind == GX_EVAL_EMPTY) {
            value = sheet->nBlanksAreZeros ? MakeNumber(0) : MakeError(60, nullptr);
            return TRUE;
        }
        value = cellValue;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Text is not parsed, so "12" raises 128; only an empty text counts as 0, and only when the sheet
// treats blanks as zeros.
double ValueToNumber(GX_EVAL_VALUE& value)
{
    switch (value.nKind) {
    case GX_EVAL_NUMBER:
        return value.u.dNumber;
    case GX_EVAL_TEXT:
        if (value.u.pszText[0] == '\0' && CurrentSheet()->nBlanksAreZeros)
            return 0;
        EngineRaiseError(128, nullptr);
        return 0;
    case GX_EVAL_CELLREF: {
        // Works on a copy, so the caller's value stays a reference.
        GX_EVAL_VALUE v = value;
        DereferenceValue(v);
        if (v.nKind == GX_EVAL_NUMBER)
            return v.u.dNumber;
        if (v.nKind == GX_EVAL_TEXT)
            return ValueToNumber(v);
        EngineRaiseError(128, nullptr);
        return 0;
    }
    case GX_EVAL_ERROR:
        EngineRaiseError(value.u.error.nCode, value.u.error.pszContext);
        return 0;
    default:
        EngineRaiseError(128, nullptr);
        return 0;
    }
}

// Unlike ValueToNumber, a reference to a cell that holds no number, be it blank, text or an error,
// gives 0 instead of raising.
std::int32_t ValueToInteger(GX_EVAL_VALUE& value)
{
    double d = 0;
    switch (value.nKind) {
    case GX_EVAL_NUMBER:
        d = value.u.dNumber;
        break;
    case GX_EVAL_CELLREF: {
        GX_EVAL_STATE* st = GetEvalState();
        GX_EVAL_VALUE v;
        GX_ENGINE_CELL* cell = GetEngineCellValue(st->m_hSheet, RangeRow1(value.u.range),
                                                  RangeCol1(value.u.range), &v);
        if (cell == nullptr || v.nKind != GX_EVAL_NUMBER)
            return 0;
        d = v.u.dNumber;
        break;
    }
    case GX_EVAL_ERROR:
        EngineRaiseError(value.u.error.nCode, value.u.error.pszContext);
        return 0;
    default:
        EngineRaiseError(128, nullptr);
        return 0;
    }
    // Admits the signed and the unsigned 32-bit range, and the negated form rejects NaN too. The
    // cast below wraps the upper half: 4294967295 becomes -1 and 3000000000 becomes -1294967296.
    if (!(d < 4294967296.0 && d > -2147483649.0))
        EngineRaiseError(136, nullptr);
    const LONGLONG truncated = static_cast<LONGLONG>(std::trunc(d));
    return static_cast<std::int32_t>(static_cast<DWORD>(truncated));
}

// Reduces a result to a kind a cell can hold; ranges and other kinds become error 149. Text that
// was already in the value keeps its pointer, while text read through a reference is a new heap
// copy, so callers compare pointers to avoid freeing twice.
GX_EVAL_VALUE EvalResultToCellValue(int hSheet, const GX_EVAL_VALUE& value)
{
    GX_EVAL_STATE* st = GetEvalState();
    GX_EVAL_VALUE v = value;
    if (v.nKind == GX_EVAL_CELLREF) {
        const int savedSheet = st->m_hSheet, savedMode = st->m_nErrorMode;
        st->m_hSheet = hSheet;
        // With mode 0 a failing cell comes back as an error value instead of a thrown EvalRaise,
        // which nothing here would catch. It also makes GetEngineCellValue return heap text rather
        // than a temporary.
        st->m_nErrorMode = 0;
        DereferenceValue(v);
        st->m_hSheet = savedSheet;
        st->m_nErrorMode = savedMode;
    }
    switch (v.nKind) {
    case GX_EVAL_NUMBER:
        return std::isfinite(v.u.dNumber) ? v : MakeError(86, nullptr);
    case GX_EVAL_TEXT:
    case GX_EVAL_NA:
    case GX_EVAL_ERROR:
        return v;
    default:
        return MakeError(149, nullptr);
    }
}

namespace {

void WriteCellMessage(GX_ENGINE_SHEET* sheet, const GX_ENGINE_CELL* cell, int code,
                      const char* context)
{
    // A copy: the error text below comes through the same shared buffer.
    const CString letters = ColumnLetters(cell->nCol);
    CString message;
    message.Format("Cell %s%d: ERROR: %s %s ", letters.GetString(), cell->nRow,
                   context != nullptr ? context : "", EngineErrorText(code));
    // The limit leaves one byte of szMessage for the terminator, which the copy below includes.
    const CString cut = Utf8CutToBytes(message, sizeof(sheet->szMessage) - 1);
    std::memcpy(sheet->szMessage, cut.GetString(), static_cast<std::size_t>(cut.GetLength()) + 1);
    // Keeps this message: StoreResult writes a new one only while the slot is marked free.
    sheet->bMessageSlotFree = FALSE;
}

} // namespace

namespace {

// Stores a cell result, marking the cell for redrawing only when its value changes.
void StoreResult(GX_ENGINE_SHEET* sheet, GX_ENGINE_CELL* cell, const GX_EVAL_VALUE& result)
{
    const DWORD kind = ValueKind(cell);
    switch (result.nKind) {
    case GX_EVAL_NA:
        if (kind != GX_VALUE_NA) {
            FreeEngineCellValue(cell);
            SetValueKind(cell, GX_VALUE_NA);
            cell->dwFlags |= GX_CELL_UPDATE;
        }
        break;
    case GX_EVAL_ERROR:
        // Contexts are compared by address, so the same wording at another address counts as a
        // change.
        if (!(kind == GX_VALUE_ERROR && cell->value.error.nCode == result.u.error.nCode
              && cell->value.error.pszContext == result.u.error.pszContext)) {
            SetEngineCellValue(cell, &result);
            cell->dwFlags |= GX_CELL_UPDATE;
            if (sheet->bMessageSlotFree)
                WriteCellMessage(sheet, cell, result.u.error.nCode, result.u.error.pszContext);
        }
        break;
    case GX_EVAL_NUMBER:
        if (!(kind == GX_VALUE_NUMBER && cell->value.dNumber == result.u.dNumber)) {
            SetEngineCellValue(cell, &result);
            cell->dwFlags |= GX_CELL_UPDATE;
        }
        break;
    case GX_EVAL_TEXT: {
        char buffer[9];
        const char* old = EngineCellText(cell, buffer);
        // A null old text also counts as a change.
        if (old == nullptr || std::strcmp(old, result.u.pszText) != 0) {
            SetEngineCellValue(cell, &result);
            cell->dwFlags |= GX_CELL_UPDATE;
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

// Evaluates the cell's formula and stores the result; a cell without a formula is left alone.
void ComputeEngineCell(int hSheet, GX_ENGINE_CELL* cell)
{
    if (cell->pFormula == nullptr)
        return;
    GX_ENGINE_SHEET* sheet = GetEngineSheet(hSheet);
    GX_EVAL_VALUE raw = EvaluateCellFormula(hSheet, cell->nRow, cell->nCol, cell->pFormula->pNodes,
                                            cell->pFormula->nRoot);
    GX_EVAL_VALUE result = EvalResultToCellValue(hSheet, raw);
    // A text result read from a referenced cell is a copy that this call owns.
    const bool ownsResultText = result.nKind == GX_EVAL_TEXT;
    // When the result shares the raw text's pointer, the block is freed once, after storing.
    if (raw.nKind == GX_EVAL_TEXT && !(ownsResultText && result.u.pszText == raw.u.pszText))
        EngineFree(raw.u.pszText);
    try {
        StoreResult(sheet, cell, result);
    } catch (...) {
        if (ownsResultText)
            EngineFree(result.u.pszText);
        throw;
    }
    // The text is freed right after storing, so SetEngineCellValue has to keep its own copy.
    if (ownsResultText)
        EngineFree(result.u.pszText);
}

// The constraint is a second root in the formula's own node array; a negative index means there is
// none. Only a numeric 0 violates it, so an error or text result counts as met.
BOOL CheckCellConstraint(int hSheet, GX_ENGINE_CELL* cell)
{
    if (cell->pFormula == nullptr || cell->pFormula->nConstraint < 0)
        return TRUE;
    GX_EVAL_VALUE raw = EvaluateCellFormula(hSheet, cell->nRow, cell->nCol, cell->pFormula->pNodes,
                                            cell->pFormula->nConstraint);
    GX_EVAL_VALUE result = EvalResultToCellValue(hSheet, raw);
    const BOOL violated = result.nKind == GX_EVAL_NUMBER && result.u.dNumber == 0.0;
    if (raw.nKind == GX_EVAL_TEXT) EngineFree(raw.u.pszText);
    if (result.nKind == GX_EVAL_TEXT && (raw.nKind != GX_EVAL_TEXT || result.u.pszText != raw.u.pszText))
        EngineFree(result.u.pszText);
    const BOOL was = (cell->dwFlags & GX_CELL_CONSTRAINT) != 0;
    // The flag is flipped and the cell marked for redrawing only when the outcome differs from the
    // last check.
    if (was != violated) {
        cell->dwFlags ^= GX_CELL_CONSTRAINT;
        cell->dwFlags |= GX_CELL_UPDATE;
    }
    return !violated;
}

void InstallFloatingPointHandler()
{
}

// Evaluates free text as if it stood in the given cell, adding the leading "=" if needed, so
// "A1+1" runs as "=A1+1". FALSE means it did not compile; an evaluation error still returns TRUE
// with an error value. The caller must free a text result.
BOOL EvaluateExpressionText(int hSheet, const char* text, int row, int col, GX_EVAL_VALUE* value)
{
    CString formula(text == nullptr ? "" : text);
    if (formula.GetLength() == 0 || formula[0] != '=')
        formula = "=" + formula;
    GX_COMPILED_FORMULA compiled;
    *value = GX_EVAL_VALUE{};
    if (!CompileExpression(hSheet, formula.GetString(), &compiled))
        return FALSE;
    const int locked = LockEngineLists(hSheet, GX_LIST_ALL);
    try {
        *value = EvaluateCellFormula(hSheet, row, col, compiled.pNodes, compiled.nRoot);
    } catch (...) {
        UnlockEngineLists(hSheet, locked);
        FreeCompiledFormulaContents(&compiled);
        throw;
    }
    UnlockEngineLists(hSheet, locked);
    // The nodes can go now because a text result is already a separate heap copy.
    FreeCompiledFormulaContents(&compiled);
    return TRUE;
}

// Returns null with an empty value when the cell does not exist; an existing cell without a value
// also gives an empty value but a non-null pointer.
GX_ENGINE_CELL* GetEngineCellValue(int hSheet, int row, int col, GX_EVAL_VALUE* value)
{
    *value = GX_EVAL_VALUE{};
    GX_ENGINE_CELL* cell = FindEngineCell(hSheet, row, col);
    if (cell == nullptr)
        return nullptr;
    // A formula cell not yet computed is evaluated now, so the reader does not get an outdated
    // value. The lists stay locked meanwhile and are unlocked on the exception path too.
    if (CellKind(cell) == GX_CELL_FORMULA && (cell->dwFlags & GX_CELL_COMPUTED) == 0) {
        const int locked = LockEngineLists(hSheet, GX_LIST_ALL);
        try {
            EvaluateEngineCell(hSheet, cell);
        } catch (...) {
            UnlockEngineLists(hSheet, locked);
            throw;
        }
        UnlockEngineLists(hSheet, locked);
    }
    switch (ValueKind(cell)) {
    case GX_VALUE_NUMBER:
        *value = MakeNumber(cell->value.dNumber);
        break;
    case GX_VALUE_TEXT:
    case GX_VALUE_SHORTTEXT: {
        // The text may lie in this local buffer, so it is copied before the block ends. The error
        // mode decides who frees the copy: the running evaluation in mode 255, the caller
        // otherwise.
        char buffer[9];
        const char* text = EngineCellText(cell, buffer);
        *value = MakeText(GetEvalState()->m_nErrorMode == 255 ? DupEvalText(text) : EngineStrDup(text));
        break;
    }
    case GX_VALUE_NA:
        value->nKind = GX_EVAL_NA;
        break;
    case GX_VALUE_ERROR:
        *value = MakeError(cell->value.error.nCode, cell->value.error.pszContext);
        break;
    default:
        break;
    }
    return cell;
}

namespace {

// Arguments form a chain through nLink2, each with its expression in nLink1. They are evaluated
// before the new frame is installed, so calls inside them still see the outer frame.
GX_EVAL_VALUE CallFunction(const GX_NODE* nodes, const GX_NODE& fn)
{
    GX_EVAL_STATE* st = GetEvalState();
    GX_FUNCTION_ENTRY* entry = fn.u.pFunction;
    // A temporary, so it needs no cleanup when an argument or the function raises.
    auto* frame = static_cast<GX_ARG_FRAME*>(AllocEvalTemporary(sizeof(GX_ARG_FRAME)));
    int count = 0;
    for (int arg = fn.nLink2; arg >= 0 && count < GX_MAX_ARGUMENTS; arg = nodes[arg].nLink2) {
        const GX_NODE& a = nodes[arg];
        GX_EVAL_VALUE v;
        // Such an argument is passed as a node position, leaving it to the function whether and
        // when to evaluate it.
        if (a.dwFlags & GX_NODE_UNEVALUATED) {
            v.nKind = GX_EVAL_UNEVALUATED;
            v.u.unevaluated.pNodes = nodes;
            v.u.unevaluated.nIndex = a.nLink1;
        } else {
            v = EvaluateNode(nodes, a.nLink1, TRUE);
            ArgumentToNumber(&v, a.u.arg.nConversion);
        }
        frame->args[count++] = v;
    }
    frame->nArgs = count;
    GX_ARG_FRAME* savedFrame = st->m_pFrame;
    const char* savedName = st->m_pszFunction;
    st->m_pFrame = frame;
    st->m_pszFunction = entry->pszName;
    // This 0 stands as the result when the entry is marked not to be called or has no
    // implementation.
    GX_EVAL_VALUE result = MakeNumber(0);
    try {
        if (!entry->bNoCall && entry->pfnImpl != nullptr) {
            GX_EVAL_VALUE* r = entry->pfnImpl(&result, frame);
            // An implementation may fill the supplied result or return a pointer to a value of its
            // own.
            if (r != nullptr && r != &result)
                result = *r;
        }
    } catch (...) {
        st->m_pFrame = savedFrame;
        st->m_pszFunction = savedName;
        throw;
    }
    st->m_pFrame = savedFrame;
    st->m_pszFunction = savedName;
    // A call that returns normally leaves no error code behind for EvaluateCellFormula to report.
    st->m_nErrorCode = 0;
    // The function may have built its text in the shared work area, which a later call could
    // overwrite, so the result gets its own temporary copy.
    if (result.nKind == GX_EVAL_TEXT)
        result.u.pszText = DupEvalText(result.u.pszText);
    return result;
}

} // namespace
