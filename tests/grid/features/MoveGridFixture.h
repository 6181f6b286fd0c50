/*
 * Supplies the grid and the covered-cell store for tests that move rows and columns and undo the
 * moves. The store holds no ranges itself: its methods read and write the covered list in the
 * grid's parameter object, the list Covered() prints. Tests can therefore compare cell order and
 * covered ranges as plain strings before and after a move.
 */
#pragma once

#include "grid/engine/GXAbstractGridCoveredCellsImp.h"
#include "grid/engine/GXGridParam.h"
#include "tests/grid/features/UndoGridFixture.h"

#include <string>

namespace grid_features_test {

// Covered cells kept in the parameter object's list and nothing else: enough for the move and
// its undo to put ranges back, without the drawing the real feature brings.
class CListCoveredCells : public CGXAbstractGridCoveredCellsImp
{
public:
    BOOL SetCoveredCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                         ROWCOL nToCol, UINT, int) override
    {
        return StoreCoveredCells(pGrid, nRow, nCol, nToRow, nToCol, TRUE);
    }
    CGXRange* GetCoveredRange(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                              CGXRange& range) override
    {
        const CGXRangeList& list = pGrid->GetParam()->m_CoveredCellsList;
        // A hit is copied into the caller's range, so the result points there and not at the list
        // entry; a miss returns null and leaves that range untouched.
        const POSITION pos = list.FindRangeWithCell(nRow, nCol);
        if (pos == nullptr)
            return nullptr;
        range = *list.GetAt(pos);
        return &range;
    }
    // Any entry with the same top-left cell is dropped first, so storing again replaces it. With
    // bSet, 2,2 to 3,2 is then appended, while 2,2 to 2,2 covers a single cell and only removes.
    BOOL StoreCoveredCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                           ROWCOL nToCol, BOOL bSet) override
    {
        CGXRangeList& list = pGrid->GetParam()->m_CoveredCellsList;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            const POSITION current = pos;
            // Moves pos on before the deletion below, which would otherwise remove the entry the
            // loop still stands on.
            const CGXRange* r = list.GetNext(pos);
            if (r->top == nRow && r->left == nCol)
                list.DeleteAt(current);
        }
        if (bSet && (nToRow > nRow || nToCol > nCol))
            list.AddTail(new CGXRange(nRow, nCol, nToRow, nToCol));
        return TRUE;
    }
    void UpdateCoveredCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) override {}
    void ExpandRange(CGXGridCore*, CGXRange&) override {}
    void PrepareRemoveRows(CGXGridCore*, ROWCOL, ROWCOL, UINT&, int) override {}
    void PrepareRemoveCols(CGXGridCore*, ROWCOL, ROWCOL, UINT&, int) override {}
};

// An undo grid of 8 x 4 cells ("r,c") with the move feature and list-kept covered cells.
class CMoveGridFixture : public CUndoGridFixture<>
{
protected:
    void SetUp() override
    {
        CUndoGridFixture::SetUp();
        Fill(8, 4);
        m_grid->InstallMoveRowsCols();
        ASSERT_NE(m_grid->m_pMoveRowsColsImp, nullptr);
        m_grid->m_pCoveredCellsImp = &m_covered;
    }
    void TearDown() override
    {
        // The grid holds a plain pointer to a member of this fixture, so it is detached before the
        // base class tears down.
        m_grid->m_pCoveredCellsImp = nullptr;
        CUndoGridFixture::TearDown();
    }
    // The first column's value of each row, as the rows' original numbers.
    std::string RowOrder()
    {
        std::string order;
        for (ROWCOL r = 1; r <= m_grid->GetRowCount(); ++r)
            order += Value(r, 1).substr(0, Value(r, 1).find(','));
        return order;
    }
    // Reads row 1 and keeps what follows the comma: "1,3" gives "3", so untouched columns read
    // "1234".
    std::string ColOrder()
    {
        std::string order;
        for (ROWCOL c = 1; c <= m_grid->GetColCount(); ++c)
            order += Value(1, c).substr(Value(1, c).find(',') + 1);
        return order;
    }
    // Lists ranges in list order, each with a trailing space, as in "2,2:3,2 "; an empty list
    // gives an empty string.
    std::string Covered()
    {
        std::string text;
        for (POSITION pos = m_grid->GetParam()->m_CoveredCellsList.GetHeadPosition();
             pos != nullptr;) {
            const CGXRange* r = m_grid->GetParam()->m_CoveredCellsList.GetNext(pos);
            text += std::to_string(r->top) + ',' + std::to_string(r->left) + ':' +
                    std::to_string(r->bottom) + ',' + std::to_string(r->right) + ' ';
        }
        return text;
    }

    CListCoveredCells m_covered;
};

} // namespace grid_features_test
