#pragma once

#include "grid/formula/GXEngineMemObjState.h"
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXFormulaSheet.h"
#include "grid/formula/GXGridCoreFormula.h"
#include "tests/grid/engine/GridLibraryScope.h"
#include "tests/support/UserLocaleScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace formula_test {

// A started grid library with the formula library registered, released engine states and one
// standalone formula sheet (no grid). The C runtime runs in the environment's locale, so the
// German run shows a conversion that followed it. Ends with no engine block left.
// The seed of the randomised sheet tests: fixed, or TORVELLAN_FORMULA_SEED=<seed shown>.
inline unsigned SheetTestSeed()
{
    const char* env = std::getenv("TORVELLAN_FORMULA_SEED");
    return env != nullptr ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) : 20261212u;
}

class SheetTest : public ::testing::Test
{
protected:
    SheetTest()
    {
        ReleaseFormulaEngine();
        GXRegisterFormulaEngine();
        m_library = std::make_unique<grid_test::CGridLibraryScope>();
        m_sheet = std::make_unique<CGXFormulaSheet>();
        m_sheet->SetRowCount(20);
        m_sheet->SetColCount(10);
    }

    ~SheetTest() override
    {
        m_sheet.reset();
        EXPECT_EQ(GetEngineAllocationCount(), 0u) << "engine blocks left after the test";
        m_library.reset();
        ReleaseFormulaEngine();
    }

    CGXFormulaSheet& Sheet() { return *m_sheet; }

    // Grid coordinates from a cell name: "B3" is row 3, column 2.
    static void Pos(const char* name, ROWCOL& row, ROWCOL& col)
    {
        CGXRange range;
        ASSERT_TRUE(ParseRangeText(name, range)) << name;
        row = range.top;
        col = range.left;
    }

    BOOL Type(const char* name, const char* text)
    {
        ROWCOL row = 0, col = 0;
        Pos(name, row, col);
        return Sheet().SetValueText(row, col, text);
    }

    std::string Value(const char* name)
    {
        ROWCOL row = 0, col = 0;
        Pos(name, row, col);
        CString text;
        Sheet().GetValueTextRowCol(row, col, text);
        return text.GetString();
    }

    std::string Formula(const char* name)
    {
        ROWCOL row = 0, col = 0;
        Pos(name, row, col);
        CString text;
        Sheet().GetFormulaTextRowCol(row, col, text);
        return text.GetString();
    }

    std::string Message()
    {
        CString text;
        return Sheet().GetLastMessage(text) ? std::string(text.GetString()) : "<none>";
    }

    CUserLocaleScope m_userLocale;
    std::unique_ptr<grid_test::CGridLibraryScope> m_library;
    std::unique_ptr<CGXFormulaSheet> m_sheet;
};

} // namespace formula_test
