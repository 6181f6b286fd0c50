#include "fuzz/FuzzTarget.h"

#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXFormulaParser.h"

#include <string>

namespace {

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
// compiles again to the same written form unless it had to be cut.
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
    FUZZ_CHECK(again);
    FUZZ_CHECK(second == first);
    return 0;
}
