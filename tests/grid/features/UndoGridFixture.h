#pragma once

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/features/GXCommand.h"
#include "tests/support/GridTestControl.h"
#include "tests/support/GridTestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace grid_features_test {

// A grid started by the library with its default control factory, so it gets the real undo
// feature through the registered maker; cells (1..rows, 1..cols) hold "r,c". The library is
// shut down after each test so that no grid object outlives it.
template <class Grid = CGridTestHost>
class CUndoGridFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        InitGridLibrary();
        m_grid = std::make_unique<Grid>();
        Prepare(*m_grid);
        ASSERT_TRUE(m_grid->Initialize());
        CGridTestControl::RegisterOn(*m_grid);
        ASSERT_NE(m_grid->m_pUndoImp, nullptr);
        Fill(5, 4);
    }
    void TearDown() override
    {
        m_grid.reset();
        TerminateGridLibrary();
    }
    // Before the initial update (a formula grid enables its engine here).
    virtual void Prepare(Grid& /*grid*/) {}

    // Fills the grid with undo off, so the lists start empty.
    void Fill(ROWCOL rows, ROWCOL cols)
    {
        CGXGridParam* param = m_grid->GetParam();
        param->EnableUndo(FALSE);
        m_grid->SetRowCount(rows);
        m_grid->SetColCount(cols);
        for (ROWCOL r = 1; r <= rows; ++r)
            for (ROWCOL c = 1; c <= cols; ++c)
                m_grid->SetValueRowCol(r, c, Cell(r, c).c_str());
        param->EnableUndo(TRUE);
    }
    static std::string Cell(ROWCOL r, ROWCOL c)
    {
        return std::to_string(r) + ',' + std::to_string(c);
    }
    std::string Value(ROWCOL r, ROWCOL c)
    {
        return m_grid->GetStoredCellValue(r, c).GetString();
    }
    CObList& UndoList() { return m_grid->GetParam()->m_UndoList; }
    CObList& RedoList() { return m_grid->GetParam()->m_RedoList; }

    std::unique_ptr<Grid> m_grid;
};

} // namespace grid_features_test
