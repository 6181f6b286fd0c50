/*
 * Runs engine operations again and again, each time with a later allocation made to fail, until
 * one run meets no failure. Exhaust drives this: it prepares the sheet, arms the failure, runs the
 * operation, disarms, lets the test check the sheet, then empties it and compares the block count
 * with the one SetUp took. The first test also checks the cells that a failed store leaves behind;
 * the second is about the kind of exception and leaks.
 */
#include "tests/grid/formula/EngineFixture.h"

#include "grid/formula/GXEngineMoves.h"
#include "grid/formula/GXEngineNames.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

using formula_test::EngineTest;

// Each operation runs with the n-th engine allocation failing, for every n until it succeeds:
// a failure raises CMemoryException, leaves nothing half-entered and leaks nothing (the fixture
// ends with an empty registry).
class EngineMemoryTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Sheet()->nRecalcMethod = 1;
        // Taken while the sheet has no cells, since Exhaust compares against this count after
        // emptying the sheet.
        m_emptySheetBlocks = GetEngineAllocationCount();
    }

    std::size_t m_emptySheetBlocks = 0;

    // Runs op with failures injected; returns the number of failures met.
    int Exhaust(const std::function<void()>& reset, const std::function<void()>& op,
                const std::function<void()>& check)
    {
        // If the operation throws at n = 0, 1 and 2 and completes at n = 3, the result is 3.
        int failures = 0;
        for (std::size_t n = 0; n < 1000; ++n) {
            // Must come before the failure is armed, or the preparation would use up allocations
            // meant for the operation.
            reset();
            SetEngineAllocationFailure(n);
            bool failed = false;
            try {
                op();
            } catch (CException* e) {
                failed = e->IsKindOf(RUNTIME_CLASS(CMemoryException)) != FALSE;
                EXPECT_TRUE(failed) << "allocation " << n;
                // A framework exception caught by pointer belongs to the catcher, which has to
                // delete it.
                e->Delete();
            }
            // Puts the failure out of reach, so that the check and the cleanup can allocate.
            SetEngineAllocationFailure(SIZE_MAX);
            check();
            ResetEngineSheetCells(m_hSheet);
            EXPECT_EQ(GetEngineAllocationCount(), m_emptySheetBlocks) << "leak at allocation " << n;
            if (!failed)
                return failures;
            ++failures;
        }
        ADD_FAILURE() << "the operation never succeeded";
        return failures;
    }
};

TEST_F(EngineMemoryTest, StoresAreAllOrNothing)
{
    struct Case { const char* what; std::function<void()> op; };
    const Case cases[] = {
        {"number", [&] { SetEngineCellNumber(m_hSheet, 300, 60, 7); }},
        {"text", [&] { SetEngineCellText(m_hSheet, 300, 60, "a text longer than eight bytes"); }},
        {"formula", [&] { SetEngineCellFormula(m_hSheet, 300, 60, "=\"a long string\"&B1//c", nullptr); }},
        {"constant", [&] { SetEngineCellFormula(m_hSheet, 300, 60, "=\"ab\"&\"cdefghijk\"", nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int failures = Exhaust(
            [&] {
                ResetEngineSheetCells(m_hSheet);
                SetNumber("A1", 1);
            },
            c.op,
            [&] {
                // A1 stays; the new cell is there whole or not at all.
                EXPECT_EQ(ValueOf("A1"), "1");
                const GX_ENGINE_CELL* added = FindEngineCell(m_hSheet, 300, 60);
                // A1 counts as one, so the two lists hold 2 cells with the new one and 1 without
                // it.
                EXPECT_EQ(Sheet()->lists[0].nCount + Sheet()->lists[1].nCount, added ? 2 : 1);
                if (added != nullptr && CellKind(added) == GX_CELL_FORMULA) {
                    EXPECT_NE(added->pFormula, nullptr);
                }
            });
        // Zero failures would mean that nothing was injected and the checks above proved nothing.
        EXPECT_GT(failures, 0);
    }
}

TEST_F(EngineMemoryTest, RecalculationAndStructureChangesRaiseAndLeakNothing)
{
    auto fill = [&] {
        ResetEngineSheetCells(m_hSheet);
        SetNumber("A1", 1);
        ASSERT_TRUE(SetFormula("B1", "=A1&\"x\""));
        ASSERT_TRUE(SetFormula("B2", "=\"long text \"&B1"));
        ASSERT_TRUE(SetFormula("C1", "=A1..B2"));
        ASSERT_TRUE(DefineRangeName(m_hSheet, "nm", Ref("A1")));
    };
    struct Case { const char* what; std::function<void()> op; };
    const Case cases[] = {
        {"recalc", [&] { AddChangedRange(m_hSheet, Ref("A1")); RecalcSheet(m_hSheet); }},
        {"copy", [&] { CopyEngineCells(m_hSheet, Ref("A1:C2"), 5, 0); }},
        {"move", [&] { MoveEngineCells(m_hSheet, Ref("A1:B2"), 5, 3); }},
        {"insert", [&] { InsertEngineRows(m_hSheet, 1, 3); }},
        {"remove name", [&] { Sheet()->bUndoRecording = TRUE; RemoveRangeNameEntry(m_hSheet, "nm"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The failure count is ignored here. The flag is cleared because "remove name" sets it,
        // and the next fill has to start without it.
        Exhaust(fill, c.op, [&] { Sheet()->bUndoRecording = FALSE; });
    }
}

} // namespace
