/*
 * Keeps a grid's row and column counts together with three style tables: one for single cells,
 * held as rows of cells, one for whole rows and one for whole columns. SetCellStyle raises the
 * counts to cover the address, makes room on demand and then merges or stores a clone;
 * GetCellStyle reads the same tables. Inserting, removing and moving must treat base styles and
 * cells alike, or styles would drift away from their rows and columns. Serializing, block copies
 * and sorting go to optional features reached through m_pAppData.
 */
#include "grid/engine/GXData.h"

#include "grid/engine/GXAbstractDataCopyMoveCellsImp.h"
#include "grid/engine/GXAbstractGridDocSerializeImp.h"
#include "grid/engine/GXAbstractGridSortMoveDataImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXDrawingAndFormatting.h"

#include <algorithm>
#include <utility>

IMPLEMENT_SERIAL(CGXData, CObject, 0)

namespace {

// Runs `f` on each stored row of cells, from set entry to set entry: rows without cells
// cost nothing, however far apart the stored ones lie.
template <class F>
void ForEachRow(CGXStylePtrArrayPtrArray& rows, F f)
{
    // FindNextSet has to answer GetSize() or more once nothing is left, which ends the loop. An
    // index below that is a set entry, so GetRow's result is dereferenced without a test.
    for (INT_PTR row = rows.FindNextSet(0); row < rows.GetSize(); row = rows.FindNextSet(row + 1))
        f(*rows.GetRow(row));
}

} // namespace

// The pointer is fetched once and later dereferenced without a test, so the application data must
// exist before the first data object is made.
CGXData::CGXData() : m_pAppData(GXGetAppData()) {}

CGXData::~CGXData() = default;

// Without the serialization feature the archive is neither read nor written, and no error is
// raised.
void CGXData::Serialize(CArchive& ar)
{
    if (CGXAbstractGridDocSerializeImp* imp = m_pAppData->m_pDocSerializeImp)
        imp->SerializeData(*this, ar);
}

// Drops the styles but leaves m_nRows and m_nCols, so the grid keeps its size.
void CGXData::DeleteContents()
{
    m_apapCellStyle.DeleteAll();
    m_apRowBaseStyles.DeleteAll();
    m_apColBaseStyles.DeleteAll();
}

// Only the counts and tables are assigned; the scratch styles, m_bRestoringStyles and m_pAppData
// stay this object's own.
CGXData& CGXData::operator=(const CGXData& src)
{
    if (this == &src)
        return *this;
    m_nRows = src.m_nRows;
    m_nCols = src.m_nCols;
    m_apRowBaseStyles = src.m_apRowBaseStyles;
    m_apColBaseStyles = src.m_apColBaseStyles;
    m_apapCellStyle = src.m_apapCellStyle;
    return *this;
}

void CGXData::TakeFrom(CGXData& source)
{
    // Taking from itself would delete the tables first and leave nothing to take.
    if (&source == this)
        return;
    // Only what this class holds: a derived data object keeps the rest of its own.
    CGXData::DeleteContents();
    m_nRows = std::exchange(source.m_nRows, 0);
    m_nCols = std::exchange(source.m_nCols, 0);
    m_apapCellStyle.TakeFrom(source.m_apapCellStyle);
    m_apRowBaseStyles.TakeFrom(source.m_apRowBaseStyles);
    m_apColBaseStyles.TakeFrom(source.m_apColBaseStyles);
}

void CGXData::InitParam(CGXGridParam* /*pParam*/) {}

ROWCOL CGXData::GetRowCount()
{
    return m_nRows;
}

ROWCOL CGXData::GetColCount()
{
    return m_nCols;
}

// Turns the new count into a change at the end: going from 5 to 8 inserts 3 rows at 6, going from
// 5 to 3 removes rows 4 to 5. The calls are virtual, so a derived class's own insert and remove do
// the work.
BOOL CGXData::SetRowCount(ROWCOL nRows)
{
    const ROWCOL old = GetRowCount();
    if (nRows < old)
        return RemoveRows(nRows + 1, old);
    if (nRows > old)
        return InsertRows(old + 1, nRows - old);
    return TRUE;
}

BOOL CGXData::SetColCount(ROWCOL nCols)
{
    const ROWCOL old = GetColCount();
    if (nCols < old)
        return RemoveCols(nCols + 1, old);
    if (nCols > old)
        return InsertCols(old + 1, nCols - old);
    return TRUE;
}

BOOL CGXData::InsertRows(ROWCOL nRow, ROWCOL nCount)
{
    // Entries past the arrays' end need nothing: the arrays only hold what was stored.
    if (static_cast<INT_PTR>(nRow) < m_apRowBaseStyles.GetSize())
        m_apRowBaseStyles.InsertAt(nRow, nullptr, nCount);
    // The two arrays grow independently, so each is tested against its own size. With entries 0 to
    // 2 stored, inserting at 5 changes only the count.
    if (static_cast<INT_PTR>(nRow) < m_apapCellStyle.GetSize())
        m_apapCellStyle.InsertAt(nRow, nullptr, nCount);
    m_nRows += nCount;
    return TRUE;
}

BOOL CGXData::InsertCols(ROWCOL nCol, ROWCOL nCount)
{
    if (static_cast<INT_PTR>(nCol) < m_apColBaseStyles.GetSize())
        m_apColBaseStyles.InsertAt(nCol, nullptr, nCount);
    // Stored rows differ in length, so the test is made for each; a row that ends before nCol has
    // no cell to shift.
    ForEachRow(m_apapCellStyle, [&](CGXStylePtrArray& cells) {
        if (static_cast<INT_PTR>(nCol) < cells.GetSize())
            cells.InsertAt(nCol, nullptr, nCount);
    });
    m_nCols += nCount;
    return TRUE;
}

BOOL CGXData::RemoveRows(ROWCOL nFromRow, ROWCOL nToRow)
{
    // A range that starts past the last row, or is reversed, removes nothing and still counts as
    // success.
    if (nFromRow > m_nRows || nToRow < nFromRow)
        return TRUE;
    // Widened before the subtraction, so the length is computed in the arrays' signed index type;
    // 3..10 gives 8.
    const INT_PTR count = INT_PTR{nToRow} - nFromRow + 1;
    m_apRowBaseStyles.DeleteRange(nFromRow, count);
    m_apapCellStyle.DeleteRange(nFromRow, count);
    // Only rows that exist go: removing 3..10 of 5 rows leaves 2, not 0.
    m_nRows -= std::min(nToRow, m_nRows) - nFromRow + 1;
    return TRUE;
}

BOOL CGXData::RemoveCols(ROWCOL nFromCol, ROWCOL nToCol)
{
    if (nFromCol > m_nCols || nToCol < nFromCol)
        return TRUE;
    const INT_PTR count = INT_PTR{nToCol} - nFromCol + 1;
    m_apColBaseStyles.DeleteRange(nFromCol, count);
    ForEachRow(m_apapCellStyle,
               [&](CGXStylePtrArray& cells) { cells.DeleteRange(nFromCol, count); });
    // Of 5 columns, removing 4..9 takes away min(9, 5) - 4 + 1 = 2 and leaves 3.
    m_nCols -= std::min(nToCol, m_nCols) - nFromCol + 1;
    return TRUE;
}

// Rows only change places, so the counts stay as they are. Both tables get the same arguments,
// which keeps a row's base style with its cells.
BOOL CGXData::MoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow)
{
    if (nToRow < nFromRow)
        return TRUE;
    const INT_PTR count = INT_PTR{nToRow} - nFromRow + 1;
    m_apRowBaseStyles.Move(nFromRow, count, nDestRow);
    m_apapCellStyle.Move(nFromRow, count, nDestRow);
    return TRUE;
}

BOOL CGXData::MoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol)
{
    if (nToCol < nFromCol)
        return TRUE;
    const INT_PTR count = INT_PTR{nToCol} - nFromCol + 1;
    m_apColBaseStyles.Move(nFromCol, count, nDestCol);
    // Cells are stored by row, so a column move has to be repeated inside each stored row.
    ForEachRow(m_apapCellStyle,
               [&](CGXStylePtrArray& cells) { cells.Move(nFromCol, count, nDestCol); });
    return TRUE;
}

BOOL CGXData::CopyCells(const CGXRange& range, ROWCOL nRow, ROWCOL nCol)
{
    CGXAbstractDataCopyMoveCellsImp* imp = m_pAppData->m_pDataCopyMoveCellsImp;
    return imp != nullptr ? imp->CopyCells(*this, range, nRow, nCol) : FALSE;
}

BOOL CGXData::MoveCells(const CGXRange& range, ROWCOL nRow, ROWCOL nCol, CObject** ppUndoInfo,
                        BOOL bCreateUndoInfo, int nCtxt)
{
    // Without the feature *ppUndoInfo is not written, so a caller that reads it must have set it
    // beforehand.
    CGXAbstractDataCopyMoveCellsImp* imp = m_pAppData->m_pDataCopyMoveCellsImp;
    return imp != nullptr
               ? imp->MoveCells(*this, range, nRow, nCol, ppUndoInfo, bCreateUndoInfo, nCtxt)
               : FALSE;
}

namespace {

// Stores pStyle at index of an owned style array: merged into what is there, else a clone
// (nothing for the remove mode). Returns the stored style or NULL.
CGXStyle* StoreStyle(CGXStylePtrArray& array, INT_PTR index, const CGXStyle& style, int mode)
{
    if (CGXStyle* stored = array.GetStyle(index)) {
        stored->MergeStyle(style, mode);
        return stored;
    }
    // Nothing is stored here, so there is nothing to remove from and no entry is made.
    if (mode == CGXStyle::mergeRemove)
        return nullptr;
    // The array gets its own clone and the caller keeps the style it passed. SetAtGrow matters for
    // the row and column base arrays, which are not sized beforehand.
    CGXStyle* clone = style.Clone();
    array.SetAtGrow(index, clone);
    return clone;
}

void DeleteStyle(CGXStylePtrArray& array, INT_PTR index)
{
    if (CGXStyle* stored = array.GetStyle(index)) {
        delete stored;
        // The entry is cleared rather than cut out, so later indexes do not shift and no deleted
        // pointer stays behind.
        array.SetAt(index, nullptr);
    }
}

} // namespace

BOOL CGXData::SetCellStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                           int nType)
{
    // The counts must be raised first, because the table sizes below are taken from them. Storing
    // at row 12 of a 10-row grid makes it 12 rows.
    m_nRows = std::max(m_nRows, nRow);
    m_nCols = std::max(m_nCols, nCol);

    if (nType == kGXStoreRowColStyle) {
        // The row decides the table: (4, 0) addresses the style of row 4, (0, 4) that of column 4.
        CGXStylePtrArray& array = nRow != 0 ? m_apRowBaseStyles : m_apColBaseStyles;
        const INT_PTR index = nRow != 0 ? nRow : nCol;
        if (pStyle != nullptr)
            StoreStyle(array, index, *pStyle, mode);
        else
            DeleteStyle(array, index);
        return TRUE;
    }

    if (pStyle == nullptr) {
        if (CGXStylePtrArray* cells = m_apapCellStyle.GetRow(nRow))
            DeleteStyle(*cells, nCol);
        return TRUE;
    }

    // Growth goes straight to the full row count plus one, since index 0 is an entry too; filling
    // a grid downwards then does not resize at each row.
    if (m_apapCellStyle.GetSize() < INT_PTR{nRow} + 1)
        m_apapCellStyle.SetSize(INT_PTR{m_nRows} + 1);
    auto* cells = m_apapCellStyle.GetRow(nRow);
    if (cells == nullptr) {
        cells = new CGXStylePtrArray;
        m_apapCellStyle.SetAt(nRow, cells);
    }
    if (cells->GetSize() < INT_PTR{nCol} + 1)
        cells->SetSize(INT_PTR{m_nCols} + 1);

    // A value the user typed is marked numeric when it reads as a number, so formats apply.
    BOOL numeric = FALSE;
    // Skipped when styles are being restored, when attributes are being removed, and when the
    // style carries no value or is already numeric.
    if (!m_bRestoringStyles && m_pAppData->m_pNumberFormattingImp != nullptr &&
        mode != CGXStyle::mergeRemove &&
        nType == kGXStoreCellValue && pStyle->GetIncludeValue() &&
        pStyle->GetValueType() != CGXStyle::valueNumber) {
        double d = 0.0;
        numeric = GetDrawingAndFormatting()->ParseNumber(pStyle->GetValue(), d);
    }
    // The type is set on the stored style, as pStyle is const and belongs to the caller.
    if (CGXStyle* stored = StoreStyle(*cells, nCol, *pStyle, mode); stored != nullptr && numeric)
        stored->SetValueType(CGXStyle::valueNumber);
    return TRUE;
}

BOOL CGXData::GetCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode, int nType)
{
    // Outside the counts the answer is FALSE and the caller's style is left untouched, as it is
    // when nothing is stored.
    if (nRow > GetRowCount() || nCol > GetColCount())
        return FALSE;
    const CGXStyle* stored = nullptr;
    if (nType == kGXStoreRowColStyle) {
        stored = nRow != 0 ? m_apRowBaseStyles.GetStyle(nRow) : m_apColBaseStyles.GetStyle(nCol);
    } else if (const CGXStylePtrArray* cells = m_apapCellStyle.GetRow(nRow)) {
        stored = cells->GetStyle(nCol);
    }
    if (stored == nullptr)
        return FALSE;
    // Copying replaces the caller's style entirely; the other modes merge into what it already
    // holds.
    if (mode == CGXStyle::mergeCopy)
        style = *stored;
    else
        style.MergeStyle(*stored, mode);
    return TRUE;
}

BOOL CGXData::ApplyRowOrder(const CGXRange& range, const CDWordArray& order)
{
    // FALSE without the sorting feature, with the rows left in their order.
    CGXAbstractGridSortMoveDataImp* imp = m_pAppData->m_pSortMoveDataImp;
    return imp != nullptr ? imp->ApplyRowOrder(*this, range, order) : FALSE;
}

BOOL CGXData::ApplyColOrder(const CGXRange& range, const CDWordArray& order)
{
    CGXAbstractGridSortMoveDataImp* imp = m_pAppData->m_pSortMoveDataImp;
    return imp != nullptr ? imp->ApplyColOrder(*this, range, order) : FALSE;
}

BOOL CGXData::GetUpdateFlag(ROWCOL /*nRow*/, ROWCOL /*nCol*/)
{
    // The grid's refresh after a recalculation draws from the work style; without a formula
    // engine it must find no stale value there.
    m_styleWork.SetValue("");
    return FALSE;
}

void CGXData::SetUpdateFlag(ROWCOL /*nRow*/, ROWCOL /*nCol*/, BOOL /*bToggle*/) {}

void CGXData::AddRecalcRange(const CGXRange& /*range*/) {}

void CGXData::Recalc(BOOL /*bForceRecalc*/) {}

void CGXData::ClearLastMessage() {}

BOOL CGXData::GetLastMessage(CString& /*strMessage*/)
{
    return FALSE;
}

// There is no undo record to hand over, so callers must accept a null pointer.
CObject* CGXData::TakeUndoInfo()
{
    return nullptr;
}

BOOL CGXData::ApplyUndoInfo(CObject* /*pUndoInfo*/, BOOL /*bCreateRedoInfo*/,
                            BOOL /*bOnlyRecalc*/)
{
    return FALSE;
}

BOOL CGXData::EnableUndoInfo(BOOL /*bEnable*/)
{
    return FALSE;
}

BOOL CGXData::SetRangeName(LPCTSTR /*pszName*/, const CGXRange& /*range*/,
                           CObject* /*pUndoInfo*/)
{
    return FALSE;
}

BOOL CGXData::GetRangeName(LPCTSTR /*pszName*/, CGXRange& /*range*/)
{
    return FALSE;
}

BOOL CGXData::DeleteRangeName(LPCTSTR /*pszName*/, CObject** /*ppUndoInfo*/,
                              BOOL /*bCreateUndoInfo*/)
{
    return FALSE;
}

BOOL CGXData::SetCellValue(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, int mode, int nType,
                           CGXStyle* pStyle)
{
    // The text may be GetCellValue's answer, held by the very style about to be emptied.
    const CString value(pszValue);
    CGXStyle& style = pStyle != nullptr ? *pStyle : m_styleValue;
    // The style serves only as a buffer here: whatever else a passed pStyle held is dropped, so
    // that nothing but the value reaches the cell.
    style.Free();
    style.SetValue(value);
    return SetCellStyle(nRow, nCol, &style, mode, nType);
}

// The reference points into pStyle, or into m_styleValue when none is given. SetCellValue uses the
// same scratch style, so it also ends the text's life.
const CString& CGXData::GetCellValue(ROWCOL nRow, ROWCOL nCol, int nType, CGXStyle* pStyle)
{
    CGXStyle& style = pStyle != nullptr ? *pStyle : m_styleValue;
    // Emptied first, because GetCellStyle leaves the style alone when it finds nothing and the
    // previous cell's text would be returned.
    style.Free();
    GetCellStyle(nRow, nCol, style, CGXStyle::mergeOverride, nType);
    return style.GetValue();
}
