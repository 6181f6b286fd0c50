#pragma once

#include "platform/core/Types.h"

// A row or column number of the grid: row 0 is the column-header row, column 0 the row-header
// column; data starts at 1. Always compared unsigned.
using ROWCOL = DWORD;

// The largest row or column number, in two meanings kept apart. A bound that limits nothing:
// every row or column up to the last.
inline constexpr ROWCOL kGXNoLimit = static_cast<ROWCOL>(-1);
// No row or column at all: a position that finds none, a current cell that is not there.
inline constexpr ROWCOL kGXNoRowCol = static_cast<ROWCOL>(-1);

// A block of cells, whole rows, whole columns or the whole table: the address of every grid
// operation that concerns more than one cell (selections, covered cells, redraws, moves).
// A plain value of six 32-bit fields; the setters store it normalised.
class CGXRange
{
public:
    enum RangeType { rtCells = 0, rtRows = 1, rtCols = 2, rtTable = 3 };

    CGXRange() = default;
    CGXRange(const CGXRange& src) = default;
    explicit CGXRange(const CGXRange* pSrc);
    CGXRange(ROWCOL row1, ROWCOL col1, ROWCOL row2, ROWCOL col2);
    // One cell: top = bottom = row, left = right = col.
    CGXRange(ROWCOL row, ROWCOL col) : CGXRange(row, col, row, col) {}
    CGXRange& operator=(const CGXRange& src) = default;

    CGXRange& SetCellRange(ROWCOL row1, ROWCOL col1, ROWCOL row2, ROWCOL col2);
    CGXRange& SetCell(ROWCOL row, ROWCOL col);
    CGXRange& SetCells(ROWCOL row, ROWCOL col) { return SetCell(row, col); }
    CGXRange& SetWholeRows(ROWCOL row1, ROWCOL row2);
    CGXRange& SetWholeCols(ROWCOL col1, ROWCOL col2);
    CGXRange& SetWholeTable();
    CGXRange& ToCellRange(ROWCOL firstRow, ROWCOL firstCol, ROWCOL lastRow, ROWCOL lastCol);

    BOOL IsValid() const { return m_bValid; }
    BOOL IsCells() const { return rtType == rtCells; }
    BOOL IsRows() const { return rtType == rtRows; }
    BOOL IsCols() const { return rtType == rtCols; }
    BOOL IsTable() const { return rtType == rtTable; }
    ROWCOL GetHeight() const { return bottom - top + 1; }
    ROWCOL GetWidth() const { return right - left + 1; }

    BOOL operator==(const CGXRange& other) const;
    BOOL operator!=(const CGXRange& other) const;

    BOOL ContainsCell(ROWCOL row, ROWCOL col) const;
    BOOL GetFirstCell(ROWCOL& row, ROWCOL& col) const;
    BOOL GetNextCell(ROWCOL& row, ROWCOL& col, BOOL bByRows = TRUE) const;

    BOOL SetIntersection(const CGXRange& a, const CGXRange& b);
    BOOL SetUnion(const CGXRange& a, const CGXRange& b);

    int rtType = rtCells;
    ROWCOL top = 0;
    ROWCOL left = 0;
    ROWCOL bottom = 0;
    ROWCOL right = 0;
    BOOL m_bValid = FALSE;
};

class CArchive;

// The range's 18-byte archive form: four DWORD bounds, then type and valid flag as one byte each.
CArchive& operator<<(CArchive& ar, const CGXRange& range);
CArchive& operator>>(CArchive& ar, CGXRange& range);
