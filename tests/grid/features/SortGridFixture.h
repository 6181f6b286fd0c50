#pragma once

#include "grid/engine/GXSortInfoArray.h"
#include "platform/core/LocaleInfo.h"
#include "platform/win32/LocaleInformation.h"
#include "tests/grid/features/UndoGridFixture.h"

#include <string>
#include <vector>

namespace grid_features_test {

// An undo grid with the real sort features and the program's en-US collation, dates and
// numbers, holding columns of texts a test sets.
class CSortGridFixture : public CUndoGridFixture<>
{
protected:
    CSortGridFixture() : m_scope(&m_locale) {}

    void SetUp() override
    {
        CUndoGridFixture::SetUp();
        ASSERT_NE(m_grid->m_pSortImp, nullptr);
        ASSERT_NE(m_grid->m_pAppData->m_pSortMoveDataImp, nullptr);
    }

    // Rows 1..n of the given columns (1, 2, ...), undo off so the lists start empty.
    void SetColumns(const std::vector<std::vector<std::string>>& columns)
    {
        CGXGridParam* param = m_grid->GetParam();
        param->EnableUndo(FALSE);
        const ROWCOL rows = columns.empty() ? 0 : static_cast<ROWCOL>(columns[0].size());
        m_grid->SetRowCount(rows);
        m_grid->SetColCount(static_cast<ROWCOL>(columns.size()));
        for (ROWCOL c = 1; c <= columns.size(); ++c)
            for (ROWCOL r = 1; r <= rows; ++r)
                m_grid->SetValueRowCol(r, c, columns[c - 1][r - 1].c_str());
        param->EnableUndo(TRUE);
    }

    std::vector<std::string> Column(ROWCOL col)
    {
        std::vector<std::string> texts;
        for (ROWCOL r = 1; r <= m_grid->GetRowCount(); ++r)
            texts.push_back(Value(r, col));
        return texts;
    }

    static CGXSortInfo Key(ROWCOL col, int order = CGXSortInfo::ascending,
                           int type = CGXSortInfo::autodetect, BOOL bCase = FALSE)
    {
        CGXSortInfo key;
        key.nRC = col;
        key.sortOrder = order;
        key.sortType = type;
        key.bCase = bCase;
        return key;
    }

    void SortRows(CGXSortInfoArray& keys)
    {
        m_grid->SortRows(CGXRange().SetWholeTable(), keys);
    }

    CLocaleInformation m_locale;
    CLocaleInfoScope m_scope;
};

} // namespace grid_features_test
