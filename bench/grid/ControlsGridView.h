#pragma once

#include "bench/grid/GridSession.h"

#include <string>
#include <vector>

namespace bench {

// The controls figure: 65,535 rows whose cells are windowless and windowed cell controls
// (a check box, a progress bar of 0 to 100, a currency cell, a date-time cell of short date
// and time, a radio group of two and a push button), the values given on demand as the table
// views give theirs, against a QTableView showing the texts the cells show. With six columns
// of one kind the cost of that kind's cells is measured; static cells showing the same texts
// are the reference for the grid's own part of a step.
enum class ControlKind
{
    Check,
    Progress,
    Currency,
    DateTime,
    Radio,
    Button,
    Tabbed,
    Static,
    RichText,    // the rich-text figure's alone, not among the kinds above
};

constexpr ROWCOL kControlRows = 65535;
constexpr int kControlColumnWidth = 150;

// The value of a cell of the kind in row (from 1): what a data source would hand the grid.
std::string ControlValue(ControlKind kind, ROWCOL row);
// The column style of a kind, set once as a program sets its table's columns.
CGXStyle ControlColumnStyle(ControlKind kind);

// The grid side: columns of the given kinds, their styles set once, each cell's value from
// values made before (row-major), so that neither side formats while it is timed; the static
// reference shows the Qt side's texts.
class CControlsGridView : public CBenchGridView
{
public:
    CControlsGridView(std::vector<ControlKind> kinds, const std::vector<std::string>& values)
        : m_kinds(std::move(kinds)), m_values(values)
    {
    }
    ROWCOL GetRowCount() override { return kControlRows; }
    ROWCOL GetColCount() override { return static_cast<ROWCOL>(m_kinds.size()); }
    void OnInitialUpdate() override
    {
        CBenchGridView::OnInitialUpdate();
        CGXGridParam* param = GetParam();
        const BOOL lockReadOnly = param->m_bLockReadOnly;
        param->m_bLockReadOnly = FALSE;
        param->EnableUndo(FALSE);
        for (ROWCOL col = 1; col <= GetColCount(); ++col) {
            const CGXStyle style = ControlColumnStyle(m_kinds[col - 1]);
            SetStyleRange(CGXRange().SetWholeCols(col, col), &style, 0, 0, nullptr, 0);
            SetColWidth(col, col, kControlColumnWidth, nullptr, 0);
        }
        param->m_bLockReadOnly = lockReadOnly;
    }
    BOOL QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode, int nType) override
    {
        const BOOL stored = CGXGridCore::QueryCellStyle(nRow, nCol, style, mode, nType);
        if (nRow == 0 || nCol == 0 || nType < 0 || nRow > GetRowCount() || nCol > GetColCount())
            return stored;
        const std::size_t i = (nRow - 1) * m_kinds.size() + (nCol - 1);
        style.SetValue(m_values[i].c_str());
        return TRUE;
    }

private:
    std::vector<ControlKind> m_kinds;
    const std::vector<std::string>& m_values;
};

} // namespace bench
