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
// compiles again to the same written form.
TORVELLAN_FUZZ_TARGET(formula)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CString first;
    if (!Written(text.c_str(), first))
        return 0;
    CString second;
    FUZZ_CHECK(Written(first, second));
    FUZZ_CHECK(second == first);
    return 0;
}
