/*
 * Builds, combines, walks and archives blocks of grid cells. The setters order their arguments and
 * mark the range valid, and the range type decides which bounds count: whole rows use top and
 * bottom, whole columns left and right. Set operations write into the object they are called on,
 * which may also be one of the operands. A walk starts with GetFirstCell and goes on with
 * GetNextCell until that returns FALSE.
 */
#include "grid/engine/GXRange.h"

#include "platform/core/Archive.h"

#include <algorithm>

CGXRange::CGXRange(const CGXRange* pSrc)
{
    // A null pointer leaves the default range: zero bounds and not valid.
    if (pSrc != nullptr)
        *this = *pSrc;
}

CGXRange::CGXRange(ROWCOL row1, ROWCOL col1, ROWCOL row2, ROWCOL col2)
{
    SetCellRange(row1, col1, row2, col2);
}

CGXRange& CGXRange::SetCellRange(ROWCOL row1, ROWCOL col1, ROWCOL row2, ROWCOL col2)
{
    rtType = rtCells;
    // Corners may come in either order: SetCellRange(5, 3, 2, 7) stores top 2, left 3, bottom 5,
    // right 7.
    top = std::min(row1, row2);
    left = std::min(col1, col2);
    bottom = std::max(row1, row2);
    right = std::max(col1, col2);
    m_bValid = TRUE;
    return *this;
}

CGXRange& CGXRange::SetCell(ROWCOL row, ROWCOL col)
{
    return SetCellRange(row, col, row, col);
}

CGXRange& CGXRange::SetWholeRows(ROWCOL row1, ROWCOL row2)
{
    rtType = rtRows;
    top = std::min(row1, row2);
    bottom = std::max(row1, row2);
    // The unused bounds are zeroed so that two ranges over the same rows compare equal, since
    // operator== looks at every field.
    left = right = 0;
    m_bValid = TRUE;
    return *this;
}

CGXRange& CGXRange::SetWholeCols(ROWCOL col1, ROWCOL col2)
{
    rtType = rtCols;
    left = std::min(col1, col2);
    right = std::max(col1, col2);
    top = bottom = 0;
    m_bValid = TRUE;
    return *this;
}

CGXRange& CGXRange::SetWholeTable()
{
    // The bounds keep what they held: ContainsCell ignores them for a table and ToCellRange
    // replaces them.
    rtType = rtTable;
    m_bValid = TRUE;
    return *this;
}

CGXRange& CGXRange::ToCellRange(ROWCOL firstRow, ROWCOL firstCol, ROWCOL lastRow,
                                ROWCOL lastCol)
{
    // Only the open bounds are filled in, so rows 3 to 5 with columns 1 to 8 become the cells 3,1
    // to 5,8. The type changes last because both tests read it.
    if (rtType == rtRows || rtType == rtTable) {
        left = firstCol;
        right = lastCol;
    }
    if (rtType == rtCols || rtType == rtTable) {
        top = firstRow;
        bottom = lastRow;
    }
    rtType = rtCells;
    return *this;
}

BOOL CGXRange::operator==(const CGXRange& other) const
{
    return rtType == other.rtType && top == other.top && left == other.left &&
           bottom == other.bottom && right == other.right && m_bValid == other.m_bValid;
}

BOOL CGXRange::operator!=(const CGXRange& other) const
{
    return !(*this == other);
}

BOOL CGXRange::ContainsCell(ROWCOL row, ROWCOL col) const
{
    if (!m_bValid)
        return FALSE;
    if (rtType == rtTable)
        return TRUE;
    const bool rowInside = rtType == rtCols || (top <= row && row <= bottom);
    const bool colInside = rtType == rtRows || (left <= col && col <= right);
    return rowInside && colInside;
}

BOOL CGXRange::GetFirstCell(ROWCOL& row, ROWCOL& col) const
{
    if (!m_bValid)
        return FALSE;
    row = top;
    col = left;
    return TRUE;
}

BOOL CGXRange::GetNextCell(ROWCOL& row, ROWCOL& col, BOOL bByRows) const
{
    // The walk uses the bounds as they stand: whole rows, columns or table are turned into
    // cell ranges by the caller first.
    if (bByRows) {
        // The cells 2,3 to 3,4 are visited in the order 2,3 then 2,4 then 3,3 then 3,4; the next
        // step sets both numbers to 0.
        if (++col > right) {
            col = left;
            if (++row > bottom)
                row = col = 0;
        }
    } else {
        if (++row > bottom) {
            row = top;
            if (++col > right)
                row = col = 0;
        }
    }
    // A step within the range leaves at least one number above 0, so 0,0 can only mean the end.
    return row != 0 || col != 0;
}

BOOL CGXRange::SetIntersection(const CGXRange& a, const CGXRange& b)
{
    // The valid flags of a and b are deliberately not consulted: callers intersect with
    // ranges they just built, and an empty result keeps its crossed bounds for them to see.
    if (a.rtType == rtTable) {
        *this = b;
        m_bValid = TRUE;
        return TRUE;
    }
    if (b.rtType == rtTable) {
        *this = a;
        m_bValid = TRUE;
        return TRUE;
    }
    if ((a.rtType == rtRows && b.rtType == rtCols) || (a.rtType == rtCols && b.rtType == rtRows)) {
        const CGXRange& rows = a.rtType == rtRows ? a : b;
        const CGXRange& cols = a.rtType == rtCols ? a : b;
        // Whole rows and whole columns each bring the pair of bounds the other lacks, so they meet
        // in a block of cells.
        rtType = rtCells;
        top = rows.top;
        bottom = rows.bottom;
        left = cols.left;
        right = cols.right;
        m_bValid = TRUE;
        return TRUE;
    }
    if (a.rtType == rtCols || b.rtType == rtCols) {
        // The rows and the type come from the other range; from b when both are columns.
        const CGXRange& other = b.rtType == rtCols ? a.rtType == rtCols ? b : a : b;
        // Computed before any field is written, because this object may be a or b.
        const ROWCOL newLeft = std::max(a.left, b.left);
        const ROWCOL newRight = std::min(a.right, b.right);
        // Columns 2 to 5 with the cells 3,4 to 6,9 give the cells 3,4 to 6,5.
        rtType = other.rtType;
        top = other.top;
        bottom = other.bottom;
        left = newLeft;
        right = newRight;
        m_bValid = right >= left;
        return m_bValid;
    }
    if (a.rtType == rtRows || b.rtType == rtRows) {
        const CGXRange& other = b.rtType == rtRows ? a.rtType == rtRows ? b : a : b;
        const ROWCOL newTop = std::max(a.top, b.top);
        const ROWCOL newBottom = std::min(a.bottom, b.bottom);
        rtType = other.rtType;
        left = other.left;
        right = other.right;
        top = newTop;
        bottom = newBottom;
        m_bValid = bottom >= top;
        return m_bValid;
    }
    const ROWCOL newTop = std::max(a.top, b.top);
    const ROWCOL newLeft = std::max(a.left, b.left);
    const ROWCOL newBottom = std::min(a.bottom, b.bottom);
    const ROWCOL newRight = std::min(a.right, b.right);
    rtType = rtCells;
    top = newTop;
    left = newLeft;
    bottom = newBottom;
    right = newRight;
    // Rows 1 to 2 against rows 4 to 5 give top 4 and bottom 2: crossed bounds mean no common cell.
    m_bValid = left <= right && top <= bottom;
    return m_bValid;
}

// Finds one range that covers both operands, so it can hold cells that lie in neither: 1,1 with
// 3,4 gives a block of 12 cells. The operands' valid flags are not looked at.
BOOL CGXRange::SetUnion(const CGXRange& a, const CGXRange& b)
{
    const bool anyRows = a.rtType == rtRows || b.rtType == rtRows;
    const bool anyCols = a.rtType == rtCols || b.rtType == rtCols;
    if (a.rtType == rtTable || b.rtType == rtTable || (anyRows && anyCols)) {
        SetWholeTable();
    } else if (anyCols) {
        SetWholeCols(std::min(a.left, b.left), std::max(a.right, b.right));
    } else if (anyRows) {
        SetWholeRows(std::min(a.top, b.top), std::max(a.bottom, b.bottom));
    } else {
        SetCellRange(std::min(a.top, b.top), std::min(a.left, b.left),
                     std::max(a.bottom, b.bottom), std::max(a.right, b.right));
    }
    return m_bValid;
}

CArchive& operator<<(CArchive& ar, const CGXRange& range)
{
    // operator>> must read these items in the same order and widths.
    ar << static_cast<DWORD>(range.top) << static_cast<DWORD>(range.left)
       << static_cast<DWORD>(range.bottom) << static_cast<DWORD>(range.right);
    ar << static_cast<BYTE>(range.rtType) << static_cast<BYTE>(range.m_bValid);
    return ar;
}

CArchive& operator>>(CArchive& ar, CGXRange& range)
{
    DWORD top = 0, left = 0, bottom = 0, right = 0;
    BYTE type = 0, valid = 0;
    ar >> top >> left >> bottom >> right >> type >> valid;
    range.top = top;
    range.left = left;
    range.bottom = bottom;
    range.right = right;
    range.rtType = type;
    range.m_bValid = valid;
    return ar;
}
