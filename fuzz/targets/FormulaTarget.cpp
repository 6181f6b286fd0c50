#include "fuzz/FuzzTarget.h"

#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXFormulaParser.h"

#include <string>

namespace {

constexpr int kTooManyNodes = 280;

int FuzzSheet()
{
    static const int sheet = CreateEngineSheet();
    return sheet;
}

// The written form of text, or false when it does not compile.
bool Written(const char* text, CString& out)
{
    GX_COMPILED_FORMULA f;
    if (!CompileExpression(FuzzSheet(), text, &f))
        return false;
    FormulaToText(FuzzSheet(), &f, out);
    FreeCompiledFormulaContents(&f);
    return true;
}

} // namespace

// Formula text up to its first NUL: refused, or compiled; the written form of what compiled
// compiles again to the same written form, unless it had to be cut or needs more nodes.
TORVELLAN_FUZZ_TARGET(formula)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CString first;
    if (!Written(text.c_str(), first))
        return 0;
    CString second;
    const bool again = Written(first, second);
    // The written form is cut at the engine's text size, as the cell editor shows it; a cut
    // form (a long text, or escapes that outgrow the text they stand for) need not compile.
    FUZZ_CHECK(first.GetLength() < GX_FORMULA_TEXT_SIZE);
    if (first.GetLength() >= GX_FORMULA_TEXT_SIZE - 4)
        return 0;
    if (!again) {
        // A hexadecimal literal past 0x7FFFFFFF comes back as a negative decimal, a negation
        // and a number: a formula at the node limit may not fit it (error 280).
        FUZZ_CHECK(GetEngineState()->m_nErrorCode == kTooManyNodes);
        return 0;
    }
    FUZZ_CHECK(second == first);
    return 0;
}
