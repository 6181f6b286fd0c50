/*
 * Keeps one engine sheet alive for the length of a test and lets the test address it by cell
 * names, reading results back as text. SetUp releases the engine before creating the sheet, so
 * each test begins from the same state. The helpers turn a name into a range through Ref and pass
 * its first row and column to the engine together with m_hSheet, so they work only between SetUp
 * and TearDown.
 */
#pragma once

#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXEngineRecalc.h"
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXFormulaEval.h"
#include "grid/formula/GXFormulaParser.h"

#include <gtest/gtest.h>

#include <string>

namespace formula_test {

// Starts from released engine states with one sheet; ends with an empty allocation registry.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReleaseFormulaEngine();
        m_hSheet = CreateEngineSheet();
    }

    void TearDown() override
    {
        // The sheet goes before the count, so its own blocks are not taken for leaks; the last
        // release comes after the count, so it cannot hide any.
        DestroyEngineSheet(m_hSheet);
        GetEngineState()->SetWorksheetFunctions(nullptr);
        EXPECT_EQ(GetEngineAllocationCount(), 0u) << "engine blocks left after the test";
        ReleaseFormulaEngine();
    }

    GX_ENGINE_SHEET* Sheet() const { return GetEngineSheet(m_hSheet); }

    // Cell position from a cell name ("B3" is row 3, column 1).
    static GX_ENGINE_RANGE Ref(const char* name)
    {
        GX_ENGINE_RANGE r;
        EXPECT_TRUE(ParseCellReference(name, r)) << name;
        return r;
    }

    GX_ENGINE_CELL* Cell(const char* name) const
    {
        const GX_ENGINE_RANGE r = Ref(name);
        return FindEngineCell(m_hSheet, RangeRow1(r), RangeCol1(r));
    }

    bool SetFormula(const char* name, const char* text)
    {
        const GX_ENGINE_RANGE r = Ref(name);
        return SetEngineCellFormula(m_hSheet, RangeRow1(r), RangeCol1(r), text, nullptr) != FALSE;
    }

    void SetNumber(const char* name, double value)
    {
        const GX_ENGINE_RANGE r = Ref(name);
        // ASSERT_TRUE leaves only this method: the calling test goes on, though marked as failed.
        ASSERT_TRUE(SetEngineCellNumber(m_hSheet, RangeRow1(r), RangeCol1(r), value));
    }

    // The cell's value as text: a number in "%.14g", a text in quotes, "#N/A", "error N",
    // "empty" or "none".
    std::string ValueOf(const char* name) const
    {
        const GX_ENGINE_CELL* c = Cell(name);
        // "none" means that no cell is stored, while "empty" is a stored cell without a listed
        // value kind.
        if (c == nullptr)
            return "none";
        return Describe(c);
    }

    static std::string Describe(const GX_ENGINE_CELL* c)
    {
        char buffer[64];
        switch (ValueKind(c)) {
        case GX_VALUE_NUMBER:
            std::snprintf(buffer, sizeof buffer, "%.14g", c->value.dNumber);
            return buffer;
        case GX_VALUE_TEXT:
        case GX_VALUE_SHORTTEXT: {
            // Holds eight characters and the ending zero, and must outlive the building of the
            // string below.
            char shortText[9];
            return std::string("\"") + EngineCellText(c, shortText) + "\"";
        }
        case GX_VALUE_NA:
            return "#N/A";
        case GX_VALUE_ERROR:
            return "error " + std::to_string(c->value.error.nCode);
        default:
            return "empty";
        }
    }

    std::string FormulaText(const char* name) const
    {
        const GX_ENGINE_CELL* c = Cell(name);
        if (c == nullptr || c->pFormula == nullptr)
            return "";
        CString text;
        FormulaToText(m_hSheet, c->pFormula, text);
        return text.GetString();
    }

    int m_hSheet = 0;
};

} // namespace formula_test
