// The record-browsing grid: the model, the edit and append modes, the field buffer and the
// navigation between records.

#include "grid/features/GXBrowserGrid.h"

#include "grid/engine/GXControl.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXBrowseGridArrowRowHeader.h"
#include "grid/features/GXBrowseParam.h"
#include "grid/features/GXParamUpdateLock.h"
#include "platform/core/Exception.h"
#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>

namespace {

// One below the largest ROWCOL value. AddNew passes it to ProbeGridDimension in place of a row
// number, before it asks for the append row.
constexpr ROWCOL kAllRows = static_cast<ROWCOL>(-2);
constexpr const char* kNoModeError = "Error: must enter Edit or AddNew mode before updating.";

// Undo recording off for a scope.
class CNoUndo
{
public:
    // The old setting is read before recording is switched off, so nested scopes put back what
    // they found instead of switching recording on too early.
    explicit CNoUndo(CGXGridParam* param) : m_param(param), m_old(param->IsUndoEnabled())
    {
        m_param->EnableUndo(FALSE);
    }
    ~CNoUndo() { m_param->EnableUndo(m_old); }
    CNoUndo(const CNoUndo&) = delete;
    CNoUndo& operator=(const CNoUndo&) = delete;

private:
    CGXGridParam* m_param;
    BOOL m_old;
};

} // namespace

CGXBrowserGrid::CGXBrowserGrid(CWnd* pGridWnd, CDocument* pDocument, BOOL bIsViewContext)
    : CGXGridCore(pGridWnd, pDocument, bIsViewContext)
{
    // A printout loads every record first.
    m_nProbeDimensionOnPrint = 1;
}

CGXBrowserGrid::~CGXBrowserGrid() = default;

// Gives NULL when the grid has no parameter object or one of another class, so callers test the
// result before they use it.
CGXBrowseParam* CGXBrowserGrid::GetBrowseParam() const
{
    return dynamic_cast<CGXBrowseParam*>(GetParam());
}

void CGXBrowserGrid::OnGridInitialUpdate()
{
    // A parameter object set earlier is kept. A new one is made just for a grid without one,
    // because the browser settings below need it.
    if (GetParam() == nullptr)
        SetParam(new CGXBrowseParam, TRUE);
    CGXGridCore::OnGridInitialUpdate();
    // This flag guards the set-up of the grid. The parameter object has a flag of its own,
    // m_bSettingsApplied, so a second grid on the same parameters registers its control but leaves
    // the settings alone.
    if (!m_bInitBrowseDone) {
        m_bInitBrowseDone = TRUE;
        // Columns may be dragged to other places, which needs the move feature.
        InstallMoveRowsCols();
        InitBrowserSettings();
        ResetFieldBuffer();
    }
}

// --- the record operations

BOOL CGXBrowserGrid::CanUpdate()
{
    return !IsReadOnly();
}

BOOL CGXBrowserGrid::CanAppend()
{
    const CGXBrowseParam* param = GetBrowseParam();
    return param != nullptr && param->m_bCanAppend && !IsReadOnly();
}

// Counts the data rows below the header rows: 12 data rows with 2 header rows give 10 records. The
// cap at kUnknownCount - 1 keeps a very large count from being taken for an unknown one.
LONG CGXBrowserGrid::GetRecordCount()
{
    CGXData* data = GetParamData();
    if (data == nullptr)
        return 0;
    const ROWCOL rows = data->GetRowCount();
    const ROWCOL headers = GetHeaderRows();
    if (rows <= headers)
        return 0;
    return static_cast<LONG>(std::min<ROWCOL>(rows - headers, kUnknownCount - 1));
}

// The row just below the last record: 10 records give row 11 without header rows and row 12 with
// one. It is kNoRow when appending is not possible or the count is unknown, so callers compare
// with kNoRow before using it.
ROWCOL CGXBrowserGrid::GetAppendRow()
{
    if (!CanAppend())
        return kNoRow;
    const LONG count = GetRecordCount();
    if (count == kUnknownCount)
        return kNoRow;
    return static_cast<ROWCOL>(count) + GetHeaderRows() + 1;
}

// Works out the rows from the records instead of asking the data. With 10 records, no header rows
// and the append row shown, the result is 11, and 12 while a record is being added, since the new
// record takes row 11 and a further append row follows it. A printout gets the 10 records alone.
ROWCOL CGXBrowserGrid::GetBrowserRowCount()
{
    const CGXBrowseParam* param = GetBrowseParam();
    const LONG count = GetRecordCount();
    ROWCOL rows = 0;
    // With an unknown count the last known record stands in for it. That number starts from zero,
    // so its initial -1 gives no rows.
    if (count != kUnknownCount)
        rows = static_cast<ROWCOL>(count);
    else if (param != nullptr)
        rows = static_cast<ROWCOL>(param->m_nLastKnownRecord + 1);
    if (param != nullptr && param->m_bShowAppendRow && !IsPrinting() && CanAppend()) {
        ++rows;
        if (param->m_nEditMode == CGXBrowseParam::addNew)
            ++rows;
    }
    return rows + GetHeaderRows();
}

ROWCOL CGXBrowserGrid::GetRowCount()
{
    return GetBrowserRowCount();
}

void CGXBrowserGrid::CancelRecord()
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col))
        TransferCurrentCell(FALSE);
    // While the record count is unknown, GetBrowserRowCount and IsRecordRow work from this number,
    // and -1 makes them start again from no records.
    if (CGXBrowseParam* param = GetBrowseParam())
        param->m_nLastKnownRecord = -1;
}

// Tests the upper bound alone: with 10 records and no header rows, row 10 passes and the append
// row 11 does not, while row 0 and header rows pass too.
BOOL CGXBrowserGrid::IsRecordRow(ROWCOL nRow)
{
    const LONG count = GetRecordCount();
    ROWCOL records = static_cast<ROWCOL>(count);
    if (count == kUnknownCount) {
        const CGXBrowseParam* param = GetBrowseParam();
        records = param != nullptr ? static_cast<ROWCOL>(param->m_nLastKnownRecord + 1) : 0;
    }
    return nRow <= records + GetHeaderRows();
}

// Keeps the current column when there is one beyond the header columns, and otherwise takes the
// first such column. A refused move is not reported, so Edit and AddNew look at the current cell
// afterwards.
void CGXBrowserGrid::MoveTo(ROWCOL nRow)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    const BOOL hasCurrent = GetCurrentCell(row, col);
    if (hasCurrent && row == nRow)
        return;
    const ROWCOL firstCol = GetHeaderCols() + 1;
    if (!hasCurrent || col <= GetHeaderCols())
        col = firstCol;
    SetCurrentCell(nRow, col, kGXCCDefault);
}

// Settles a running edit before another one starts. An edit without changes is cancelled, and one
// with changes is written. FALSE means that the record could not be written; Edit and AddNew then
// give up and leave it pending.
BOOL CGXBrowserGrid::EndPendingEdit(CGXBrowseParam& param)
{
    if (param.m_nEditMode == CGXBrowseParam::noMode)
        return TRUE;
    if (!param.IsAnyFieldModified()) {
        CancelEdit();
        return TRUE;
    }
    return Update(nullptr);
}

void CGXBrowserGrid::Edit(ROWCOL nRow)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr)
        return;
    if (!EndPendingEdit(*param))
        return;
    ProbeGridDimension(nRow, 0);
    MoveTo(nRow);
    ROWCOL row = 0;
    ROWCOL col = 0;
    // The move can fail, for instance when the cell left behind does not validate. Edit mode
    // starts just when the current cell really reached the row; otherwise typed text would be
    // buffered for a row the user is not on.
    if (GetCurrentCell(row, col) && row == nRow) {
        param->m_nEditRow = nRow;
        param->m_nEditMode = CGXBrowseParam::edit;
        RedrawRowHeader(nRow);
    }
}

// Starts a new record on the append row. Unlike Edit, which returns quietly without a browse
// parameter object, it throws when appending is switched off, so OnModifyCell calls it just for a
// row that GetAppendRow named.
void CGXBrowserGrid::AddNew()
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr || !param->m_bCanAppend)
        AfxThrowNotSupportedException();
    if (!EndPendingEdit(*param))
        return;
    ProbeGridDimension(kAllRows, 0);
    // Asked for after the pending edit has ended and the grid has been probed, because both may
    // change the record count and with it the append row.
    const ROWCOL appendRow = GetAppendRow();
    if (appendRow == kNoRow)
        return;
    MoveTo(appendRow);
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetCurrentCell(row, col) || row != appendRow)
        return;
    param->m_nEditRow = appendRow;
    param->m_nEditMode = CGXBrowseParam::addNew;
    // The grid grew by a further append row below this one.
    RecalcScrollBars();
    RedrawRowHeader(appendRow);
    // GetRowCount already counts the further append row here, as the mode is set: with append row
    // 11 this redraws rows 11 and 12.
    RedrawRange(CGXRange().SetWholeRows(appendRow, GetRowCount()), kGXUpdateNow);
}

// Writes the record being edited. The current cell is saved first, which puts its text into the
// field buffer through StoreCellStyle; WriteRecord then takes the changed fields to the data, and
// the mode ends. When saving or writing fails, the mode and the buffer stay, so the values can be
// corrected and written again. Without pErrorText a write error goes on as an exception.
BOOL CGXBrowserGrid::Update(CString* pErrorText)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr || param->m_nEditMode == CGXBrowseParam::noMode) {
        if (pErrorText != nullptr)
            *pErrorText = kNoModeError;
        return FALSE;
    }
    // Saving the cell and writing the record can lead back here, for instance through a row
    // change. The inner call answers FALSE and leaves the work to the outer one.
    if (m_bUpdating)
        return FALSE;
    // Clears the flag on every way out, exceptions included. A flag left set would make later
    // updates fail.
    struct CUpdating
    {
        BOOL& flag;
        explicit CUpdating(BOOL& f) : flag(f) { flag = TRUE; }
        ~CUpdating() { flag = FALSE; }
    } updating(m_bUpdating);

    // A store that runs already (the record is written from inside it) has its value.
    if (m_nStoreDepth == 0 && !SaveCurrentCell(TRUE, kGXUpdateNow, TRUE))
        return FALSE;
    const ROWCOL editRow = param->m_nEditRow;
    if (param->IsAnyFieldModified()) {
        if (!WriteRecord(editRow, pErrorText))
            return FALSE;
        ResetFieldBuffer();
        // The mode ends before OnAddedNewRecord is called, so a row count taken in there no longer
        // includes the second append row.
        if (param->m_nEditMode == CGXBrowseParam::addNew) {
            param->m_nEditMode = CGXBrowseParam::noMode;
            OnAddedNewRecord();
        }
        // Read by ValidateCurrentCell at the next move to another row, and cleared there or in
        // OnRecordRowChanged.
        m_bRecordJustWritten = TRUE;
    }
    param->m_nEditMode = CGXBrowseParam::noMode;
    RedrawRange(CGXRange().SetWholeRows(editRow, editRow), kGXUpdateNow);
    return TRUE;
}

void CGXBrowserGrid::CancelRecordChanges()
{
    CancelEdit();
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr || !param->IsUndoEnabled())
        return;
    // The undo list has to be counted before it is emptied. With a single step in it the redo list
    // is left as it is; with two or more, both lists go.
    if (param->GetUndoList().GetCount() > 1)
        param->EmptyRedoList();
    param->EmptyUndoList();
}

void CGXBrowserGrid::CancelEdit()
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr)
        return;
    // Mode and row are copied first, because the mode is cleared next and the repainting below
    // still depends on both. Clearing mode and buffer before the control is set up again matters
    // too: QueryCellStyle would otherwise still answer with the typed text.
    const int mode = param->m_nEditMode;
    const ROWCOL editRow = param->m_nEditRow;
    param->m_nEditMode = CGXBrowseParam::noMode;
    ResetFieldBuffer();
    if (mode == CGXBrowseParam::noMode)
        return;
    // The typed text of the current cell goes too.
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col) && row == editRow) {
        if (CGXControl* control = GetCurrentCellControl()) {
            control->Init(row, col);
            control->Refresh();
        }
    }
    if (mode == CGXBrowseParam::edit) {
        RedrawRange(CGXRange().SetWholeRows(editRow, editRow), kGXUpdateNow);
    } else {
        // The append row below the cancelled record goes away.
        RecalcScrollBars();
        Redraw(kGXUpdateNow);
    }
}

// Looks up where a moved row or column comes from. A zero entry or a number beyond the map stands
// for itself: with the map 0, 3, 0, number 1 gives 3, while 2 and 5 stay 2 and 5. The first test
// keeps a huge number from turning negative in the cast where INT_PTR has 32 bits.
ROWCOL CGXBrowserGrid::MappedIndex(const CDWordArray& map, ROWCOL n) const
{
    if (n >= 0x7FFFFFFF || static_cast<INT_PTR>(n) >= map.GetSize())
        return n;
    const DWORD mapped = map[static_cast<INT_PTR>(n)];
    return mapped != 0 ? mapped : n;
}

ROWCOL CGXBrowserGrid::GetRecordFromRow(ROWCOL nRow)
{
    const CGXBrowseParam* param = GetBrowseParam();
    return param != nullptr ? MappedIndex(param->m_awRowIndex, nRow) : nRow;
}

ROWCOL CGXBrowserGrid::GetFieldFromCol(ROWCOL nCol)
{
    const CGXBrowseParam* param = GetBrowseParam();
    return param != nullptr ? MappedIndex(param->m_awColIndex, nCol) : nCol;
}

// The zero-based field a column shows, after column moves. Without header columns, column 1 gives
// 0 and column 0 gives -1; callers take a negative result as no field.
short CGXBrowserGrid::GetFieldIndex(ROWCOL nCol)
{
    const LONG field = static_cast<LONG>(GetFieldFromCol(nCol)) -
                       static_cast<LONG>(GetHeaderCols()) - 1;
    return static_cast<short>(field);
}

// Zero-based like GetFieldIndex: without header rows, row 5 gives 4, or 7 when the row map sends
// it to 8.
LONG CGXBrowserGrid::GetRecordIndex(ROWCOL nRow)
{
    return static_cast<LONG>(GetRecordFromRow(nRow)) - static_cast<LONG>(GetHeaderRows()) - 1;
}

ROWCOL CGXBrowserGrid::GetFirstRecordRow()
{
    return GetHeaderRows() + 1;
}

int CGXBrowserGrid::GetEditMode() const
{
    const CGXBrowseParam* param = GetBrowseParam();
    return param != nullptr ? param->m_nEditMode : CGXBrowseParam::noMode;
}

ROWCOL CGXBrowserGrid::GetEditRow() const
{
    const CGXBrowseParam* param = GetBrowseParam();
    return param != nullptr ? param->m_nEditRow : 0;
}

void CGXBrowserGrid::BrowserHook(ROWCOL, ROWCOL, LONG, CGXOleViewer**) {}

// Called by Update once a new record is written, with the field buffer already emptied and the
// mode off.
void CGXBrowserGrid::OnAddedNewRecord()
{
    FreeGdiCache();
}

void CGXBrowserGrid::OnDrawBrowser() {}

void CGXBrowserGrid::InitBrowserSettings()
{
    // Registered for each grid, even when the parameters are already set up, because the control
    // belongs to this grid while the row header style that names its id lives with the parameters.
    RegisterControl(kArrowRowHeaderId, new CGXBrowseGridArrowRowHeader(this));
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr || param->m_bSettingsApplied)
        return;
    // The flag is archived with the parameters, so a loaded layout is not overwritten by the
    // defaults below.
    param->m_bSettingsApplied = TRUE;
    // Keeps the set-up out of the undo list, so that a user's first undo does not take the header
    // styles or the column width back.
    CNoUndo noUndo(param);
    CGXStyle colHeader;
    colHeader.SetReadOnly(FALSE).SetEnabled(FALSE);
    ChangeColHeaderStyle(colHeader, CGXStyle::mergeOverride);
    CGXStyle rowHeader;
    rowHeader.SetEnabled(FALSE).SetControl(kArrowRowHeaderId);
    ChangeRowHeaderStyle(rowHeader, CGXStyle::mergeOverride);
    param->SetAllowDragRows(FALSE);
    param->SetAllowDragCols(TRUE);
    param->SetRowResizeFlags(kGXTrackSetsDefault);
    param->SetThumbTrack(FALSE);
    param->m_bNumberedRowHeaders = FALSE;
    param->m_bNumberedColHeaders = FALSE;
    param->m_nHeaderRows = 0;
    param->m_nHeaderCols = 0;
    if (CGXProperties* properties = param->GetProperties()) {
        properties->SetMarkColHeader(FALSE);
        properties->SetPrintRowHeaders(FALSE);
    }
    SetColWidth(0, 0, 22, nullptr, kGXUpdateNow);
}

// Called last by QueryCellStyle, which takes TRUE to mean that the style was filled in. This one
// adds nothing.
BOOL CGXBrowserGrid::OnLoadCellStyle(ROWCOL, ROWCOL, CGXStyle&, LPCTSTR)
{
    return FALSE;
}

// Writes straight to the data and not through StoreCellStyle. The mode is still on while
// WriteRecord runs, so StoreCellStyle would put the value back into the field buffer. A null text
// is stored as an empty one.
void CGXBrowserGrid::StoreFieldValue(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue)
{
    CGXData* data = GetParamData();
    if (data == nullptr)
        AfxThrowNotSupportedException();
    CGXStyle style;
    style.SetValue(pszValue != nullptr ? pszValue : "");
    data->SetCellStyle(nRow, nCol, &style, CGXStyle::mergeOverride, kGXStoreCellStyle);
}

void CGXBrowserGrid::StoreBinaryField(ROWCOL, ROWCOL, CObject*) {}

// Goes through the columns as displayed and finds the field of each, so a moved column still
// writes its own field. In edit mode unchanged fields are left alone; in a new record they take
// the column's default, if it has one. An exception is turned into text for a caller that passed
// pErrorText and goes on otherwise.
BOOL CGXBrowserGrid::WriteRecord(ROWCOL nRow, CString* pErrorText)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr)
        return FALSE;
    const BOOL appending = param->m_nEditMode == CGXBrowseParam::addNew;
    const ROWCOL cols = GetColCount();
    try {
        for (ROWCOL col = 0; col <= cols; ++col) {
            const short field = GetFieldIndex(col);
            // Header columns have a negative field, and a field may lie past the end of the
            // buffer; neither has an entry.
            const CGXBrowseField* entry =
                field >= 0 && static_cast<size_t>(field) < param->m_fields.size()
                    ? &param->m_fields[static_cast<size_t>(field)]
                    : nullptr;
            if (entry != nullptr && entry->bModified) {
                if (entry->pBinary != nullptr)
                    StoreBinaryField(nRow, col, entry->pBinary);
                else
                    StoreFieldValue(nRow, col, entry->sValue);
            } else if (appending && field >= 0) {
                // A new record takes the column's default value.
                CGXStyle base;
                // The default is read from the column's own style, kept at row 0. A style that
                // includes no value stores nothing, so the field stays unset.
                CGXData* data = GetParamData();
                if (data != nullptr &&
                    data->GetCellStyle(0, col, base, CGXStyle::mergeCopy,
                                       kGXStoreRowColStyle) &&
                    base.GetIncludeValue())
                    StoreFieldValue(nRow, col, base.GetValue());
            }
        }
    } catch (CException* e) {
        if (pErrorText == nullptr)
            throw;
        char message[512] = {};
        e->GetErrorMessage(message, sizeof message);
        *pErrorText = message;
        // The exception ends here, so it has to be deleted here; the rethrow above leaves that to
        // whoever catches it.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// FALSE tells StoreCellStyle that the value was not taken, and it then buffers the value as text
// itself.
BOOL CGXBrowserGrid::StoreFieldToBuffer(const CGXStyle&, short)
{
    return FALSE;
}

void CGXBrowserGrid::ResetFieldBuffer()
{
    if (CGXBrowseParam* param = GetBrowseParam())
        param->ResetFieldBuffer(GetColCount());
}

void CGXBrowserGrid::RedrawRowHeader(ROWCOL nRow)
{
    // Row 0 stands for no previous row in OnRecordRowChanged, and kNoRow for an absent append row;
    // neither has a row header to redraw.
    if (nRow != 0 && nRow != kNoRow)
        RedrawRowCol(nRow, 0, kGXUpdateNow);
}

// Narrows the columns that are wider than the new limit and leaves the others, so raising the
// limit later does not widen them again. The limit is characters times font width: 20 characters
// at width 7 give 140. A font width of 0 counts as 1.
void CGXBrowserGrid::SetMaxColWidth(int nChars)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr || nChars <= 0)
        return;
    param->m_nMaxColWidth = nChars;
    const int limit = nChars * std::max(1, GetFontWidth());
    CNoUndo noUndo(param);
    CGXParamUpdateLock lock(param);
    for (ROWCOL col = 1; col <= GetColCount(); ++col)
        if (GetColWidth(col) > limit)
            SetColWidth(col, col, limit, nullptr, kGXUpdateNow);
}

// --- commands

void CGXBrowserGrid::OnRecordMove(UINT nID)
{
    switch (nID) {
    case kFirstRecord:
        MoveCurrentCell(kGXFirstRow, 1, TRUE);
        break;
    case kLastRecord:
        MoveCurrentCell(kGXLastRow, 1, TRUE);
        break;
    case kNextRecord:
        MoveCurrentCell(kGXDown, 1, TRUE);
        break;
    case kPrevRecord:
        MoveCurrentCell(kGXUp, 1, TRUE);
        break;
    default:
        break;
    }
}

void CGXBrowserGrid::OnRecordDelete()
{
    DeleteSelectedRecords();
}

void CGXBrowserGrid::OnRecordCancelChanges()
{
    // Outside a mode nothing may be called, since CancelRecordChanges would still empty the undo
    // list.
    if (GetEditMode() != CGXBrowseParam::noMode)
        CancelRecordChanges();
}

void CGXBrowserGrid::OnUpdateRecordFirstPrev(CCmdUI* pCmdUI)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    const BOOL current = GetCurrentCell(row, col);
    // Without a current cell the commands stay enabled; they are disabled when it is on the first
    // record or above.
    pCmdUI->Enable(GetParam() != nullptr && !(current && row <= GetFirstRecordRow()));
}

void CGXBrowserGrid::OnUpdateRecordNextLast(CCmdUI* pCmdUI)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    const BOOL current = GetCurrentCell(row, col);
    // The row count includes a visible append row: with 10 records, row 10 still allows Next, and
    // row 11 does not.
    pCmdUI->Enable(GetParam() != nullptr && !(current && row >= GetRowCount()));
}

void CGXBrowserGrid::OnUpdateRecordDelete(CCmdUI* pCmdUI)
{
    CGXGridParam* param = GetParam();
    BOOL enable = FALSE;
    if (param != nullptr && CanUpdate()) {
        const ROWCOL appendRow = GetAppendRow();
        // The selection has to include cells of column 0, the row header. One that touches the
        // append row is refused, because there is no record there to delete.
        enable = param->m_SelRects.IsAnyCellInCol(0) &&
                 !(appendRow != kNoRow && param->m_SelRects.IsAnyCellInRow(appendRow));
    }
    pCmdUI->Enable(enable);
}

void CGXBrowserGrid::OnUpdateRecordCancelChanges(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetParam() != nullptr && GetEditMode() != CGXBrowseParam::noMode);
}

// --- cells

BOOL CGXBrowserGrid::StoreCellStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                                    int nType)
{
    // A style takes one of three ways. Row and column styles, and cells outside the records, go to
    // the base grid. Cells of the row being edited go to the field buffer and reach the data when
    // Update runs. Other record cells are refused unless direct changes are allowed.
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr || nType == kGXStoreRowColStyle)
        return CGXGridCore::StoreCellStyle(nRow, nCol, pStyle, mode, nType);
    const BOOL recordCell = nRow > GetHeaderRows() && nCol > GetHeaderCols();
    // Header cells get -1 and so miss the buffer, even on the row being edited.
    const short field = recordCell ? GetFieldIndex(nCol) : -1;
    if (param->m_nEditMode != CGXBrowseParam::noMode && nRow == param->m_nEditRow &&
        field >= 0 && pStyle != nullptr) {
        // When StoreFieldToBuffer takes the value, the buffer entry is left to it, including the
        // modified flag by which Update and OnEndEditing tell a changed record.
        if (!StoreFieldToBuffer(*pStyle, field)) {
            if (param->m_fields.size() <= static_cast<size_t>(field))
                param->m_fields.resize(static_cast<size_t>(field) + 1);
            CGXBrowseField& entry = param->m_fields[static_cast<size_t>(field)];
            // Just the value is buffered, not the other attributes of the style; a style without a
            // value empties the field.
            entry.sValue = pStyle->GetIncludeValue() ? pStyle->GetValue() : CString();
            entry.pBinary = nullptr;
            entry.bModified = TRUE;
        }
        // The style and control held for the current cell date from before the store. Dropping
        // them makes the next use load the cell again, now with the buffered value.
        if (IsCurrentCell(nRow, nCol)) {
            if (m_pStyleEdit != nullptr)
                m_pStyleEdit->Free();
            m_pCurrentCellControl = nullptr;
        }
        m_bKeepCurrentCellStyle = FALSE;
        return TRUE;
    }
    if (recordCell && !param->m_bAllowDirectChanges)
        return FALSE;
    return CGXGridCore::StoreCellStyle(nRow, nCol, pStyle, mode, nType);
}

// Builds the cell in layers: the stored style first, then the typed value if the cell belongs to
// the record being edited, and last whatever OnLoadCellStyle adds. It answers TRUE when one of
// them supplied something.
BOOL CGXBrowserGrid::QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode,
                                    int nType)
{
    BOOL found = FALSE;
    CGXData* data = GetParamData();
    // The append row lies beyond the data's rows, so the data is not asked about it; what was
    // typed there comes from the buffer alone.
    if (data != nullptr && nRow <= data->GetRowCount() && nCol <= data->GetColCount())
        found = data->GetCellStyle(nRow, nCol, style, mode, nType);
    if (nType == kGXStoreRowColStyle)
        return found;
    const CGXBrowseParam* param = GetBrowseParam();
    // Points into the buffer entry's string, so it holds just as long as that entry is unchanged.
    // It stays NULL when nothing was typed into the cell.
    LPCTSTR buffered = nullptr;
    if (param != nullptr && param->m_nEditMode != CGXBrowseParam::noMode &&
        nRow == param->m_nEditRow && nRow > GetHeaderRows() && nCol > GetHeaderCols()) {
        const short field = GetFieldIndex(nCol);
        if (field >= 0 && static_cast<size_t>(field) < param->m_fields.size() &&
            param->m_fields[static_cast<size_t>(field)].bModified) {
            const CGXBrowseField& entry = param->m_fields[static_cast<size_t>(field)];
            // A binary field has no text to show, so this word stands in for its object.
            buffered = entry.pBinary != nullptr ? "Binary" : entry.sValue.GetString();
            style.SetValue(buffered);
            found = TRUE;
        }
    }
    if (OnLoadCellStyle(nRow, nCol, style, buffered))
        found = TRUE;
    return found;
}

// --- the current cell

BOOL CGXBrowserGrid::SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags)
{
    const ROWCOL headerCols = GetHeaderCols();
    // A header column is replaced by the first column after the headers: without header columns,
    // column 0 becomes 1. In a grid with no such column the last one is taken.
    if (nCol <= headerCols) {
        const ROWCOL cols = GetColCount();
        nCol = headerCols + 1 <= cols ? headerCols + 1 : cols;
    }
    ROWCOL oldRow = 0;
    ROWCOL oldCol = 0;
    const BOOL hadCell = GetCurrentCell(oldRow, oldCol);
    const BOOL result = CGXGridCore::SetCurrentCell(nRow, nCol, flags);
    ROWCOL row = 0;
    ROWCOL col = 0;
    // Compares the rows before and after the base call and does not go by its result or by nRow,
    // since the cell may have ended up elsewhere. Old row 0 means there was no current cell.
    if (GetCurrentCell(row, col) && (!hadCell || row != oldRow))
        OnRecordRowChanged(hadCell ? oldRow : 0, row);
    return result;
}

BOOL CGXBrowserGrid::ValidateCurrentCell(BOOL bEnter, ROWCOL nRow, ROWCOL nCol, ROWCOL nOldRow,
                                         ROWCOL nOldCol)
{
    CGXBrowseParam* param = GetBrowseParam();
    // Entering a cell is left to the base grid; the code below deals with leaving one.
    if (bEnter || param == nullptr)
        return CGXGridCore::ValidateCurrentCell(bEnter, nRow, nCol, nOldRow, nOldCol);
    param->m_bUpdateRequested = FALSE;
    if (nRow != nOldRow && m_bRecordJustWritten) {
        // The row shows what was written. The move goes on: refusing it would swallow the
        // user's next move and stop a paste or a replace that writes record after record.
        m_bRecordJustWritten = FALSE;
        RedrawRange(CGXRange().SetWholeRows(nOldRow, nOldRow), kGXUpdateNow);
    }
    // Moving within the row keeps the edit open; leaving the row writes the record.
    if (param->m_nEditMode != CGXBrowseParam::noMode && nRow != nOldRow) {
        CGXControl* control = GetCurrentCellControl();
        if (control != nullptr && control->GetModify()) {
            // The control's store writes the record as soon as it has the value.
            param->m_bUpdateRequested = TRUE;
        } else {
            CString error;
            // A write that fails keeps the user on the record, with the reason as warning text.
            // Handing over the string also makes WriteRecord return its error instead of throwing
            // it.
            if (!Update(&error)) {
                SetWarningText(error);
                return FALSE;
            }
        }
    }
    return CGXGridCore::ValidateCurrentCell(bEnter, nRow, nCol, nOldRow, nOldCol);
}

void CGXBrowserGrid::OnRecordRowChanged(ROWCOL nOldRow, ROWCOL nNewRow)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param == nullptr)
        return;
    const CGXProperties* properties = param->GetProperties();
    if (nOldRow != 0 && (properties == nullptr || !properties->GetMarkRowHeader()))
        RedrawRowHeader(nOldRow);
    // Catches an edit still open on another row, for example after a move that did not pass
    // through the validation.
    if (param->m_nEditMode != CGXBrowseParam::noMode && param->m_nEditRow != nNewRow)
        Update(nullptr);
    // Has to come after the update above, which sets the flag again.
    m_bRecordJustWritten = FALSE;
    // Outside a mode the edit row follows the current record. If the update failed, the mode is
    // still on and the row must stay with the unsaved record.
    if (param->m_nEditMode == CGXBrowseParam::noMode)
        param->m_nEditRow = nNewRow;
    RedrawRowHeader(nNewRow);
}

// The first change to a cell opens its record: the append row starts a new one, and another row is
// put into edit mode. Neither call reports failure, so the mode is looked at again, and FALSE
// refuses the change when no mode was entered.
BOOL CGXBrowserGrid::OnModifyCell(ROWCOL nRow, ROWCOL nCol)
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param != nullptr && param->m_nEditMode == CGXBrowseParam::noMode) {
        if (nRow == GetAppendRow())
            AddNew();
        else
            Edit(nRow);
        if (param->m_nEditMode == CGXBrowseParam::noMode)
            return FALSE;
    }
    return CGXGridCore::OnModifyCell(nRow, nCol);
}

void CGXBrowserGrid::OnEndEditing(ROWCOL nRow, ROWCOL nCol)
{
    // The base grid finishes first, so that a value it stores can mark its field. An edit that
    // still has no modified field is then dropped, and for a new record the extra append row goes
    // with it.
    CGXGridCore::OnEndEditing(nRow, nCol);
    CGXBrowseParam* param = GetBrowseParam();
    if (param != nullptr && param->m_nEditMode != CGXBrowseParam::noMode &&
        !param->IsAnyFieldModified())
        CancelEdit();
}

// Goes to the first cell of the next row or the last cell of the previous one, and wraps at the
// ends. With 10 records, a visible append row and no header rows, forward from row 11 leads to row
// 1, and backward from row 1 to row 11.
BOOL CGXBrowserGrid::TabToNextRow(BOOL bForward)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetCurrentCell(row, col))
        return FALSE;
    const ROWCOL rows = GetRowCount();
    const ROWCOL cols = GetColCount();
    const ROWCOL first = GetFirstRecordRow();
    const ROWCOL firstCol = GetHeaderCols() + 1;
    if (bForward) {
        if (row < rows)
            return SetCurrentCell(row + 1, firstCol);
        return SetCurrentCell(first, firstCol);
    }
    if (row > first)
        return SetCurrentCell(row - 1, cols);
    return SetCurrentCell(rows, cols);
}

BOOL CGXBrowserGrid::OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT flags)
{
    CWnd* gridWnd = GridWnd();
    const BOOL captured = gridWnd != nullptr && gridWnd->GetSafeHwnd() != nullptr &&
                          ::GetCapture() == gridWnd->GetSafeHwnd();
    const BOOL ctrl = KeyDown(VK_CONTROL);
    const BOOL shift = KeyDown(VK_SHIFT);
    const BOOL alt = KeyDown(VK_MENU);
    CGXGridParam* param = GetParam();
    switch (nChar) {
    case VK_ESCAPE:
        // While the grid has the mouse captured, Escape belongs to the drag and undoes nothing.
        // The base grid gets the key in both cases.
        if (!captured)
            Undo();
        return CGXGridCore::OnGridKeyDown(nChar, nRepCnt, flags);
    case VK_DELETE:
        // Without a selection, or with Shift held, the key keeps its usual meaning in the base
        // grid.
        if (!shift && param != nullptr && !param->m_SelRects.IsEmpty()) {
            DeleteSelectedRecords();
            return TRUE;
        }
        return CGXGridCore::OnGridKeyDown(nChar, nRepCnt, flags);
    case VK_RETURN:
        // Enter acts like Tab just when it is set to move right and no modifier is held.
        if (alt || ctrl || shift || param == nullptr || param->m_wEnterKeyAction != kGXRight)
            return CGXGridCore::OnGridKeyDown(nChar, nRepCnt, flags);
        [[fallthrough]];
    case VK_TAB: {
        // If the cell cannot be saved, the key is used up and the cell stays current, so its text
        // is not lost.
        if (!SaveCurrentCell(TRUE, kGXInvalidate, TRUE))
            return TRUE;
        const BOOL forward = nChar == VK_RETURN || !shift;
        ROWCOL row = 0;
        ROWCOL col = 0;
        if (GetCurrentCell(row, col)) {
            // With 8 columns and no header columns, the row changes from column 8 going forward
            // and from column 1 going back. A move refused inside the row goes on to the
            // neighbouring row as well.
            const BOOL atEdge = forward ? col >= GetColCount() : col <= GetHeaderCols() + 1;
            if (atEdge || !MoveCurrentCell(forward ? kGXRight : kGXLeft, 1, TRUE))
                TabToNextRow(forward);
        }
        if (gridWnd != nullptr && gridWnd->GetSafeHwnd() != nullptr)
            gridWnd->UpdateWindow();
        return TRUE;
    }
    default:
        return CGXGridCore::OnGridKeyDown(nChar, nRepCnt, flags);
    }
}

BOOL CGXBrowserGrid::Undo()
{
    CGXBrowseParam* param = GetBrowseParam();
    if (param != nullptr) {
        const int mode = param->m_nEditMode;
        // Two cases have no step to take back: a new record with an empty undo list, and a running
        // edit with recording off. Undo then drops the whole edit; otherwise the base grid undoes
        // one step.
        if ((mode == CGXBrowseParam::addNew && param->GetUndoList().IsEmpty()) ||
            (mode != CGXBrowseParam::noMode && !param->IsUndoEnabled())) {
            CancelEdit();
            return TRUE;
        }
    }
    return CGXGridCore::Undo();
}

void CGXBrowserGrid::OnGridDraw(CDC* pDC)
{
    // Gives OnDrawBrowser its turn before the base grid paints, so what it prepares is there for
    // this drawing.
    OnDrawBrowser();
    CGXGridCore::OnGridDraw(pDC);
}
