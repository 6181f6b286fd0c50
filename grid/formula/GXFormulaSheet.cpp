/*
 * Connects the grid's data interface to the formula engine: cell values, formulas and cell styles
 * live in an engine sheet addressed by handle, while row, column and header styles go to the base
 * class. Calls convert one-based grid columns to the engine's zero-based ones, change the engine
 * cells and, for structural changes, recalculate before the base class follows. Replaced cells
 * gather in the engine sheet's undo list while recording is on; EndEngineChange moves them into
 * the pending undo object, which TakeUndoInfo hands out and ApplyUndoInfo plays back. Typed text
 * enters through SetValueText, and GetFormulaText produces text meant to be entered that way
 * again.
 */
#include "grid/formula/GXFormulaSheet.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXDrawingAndFormatting.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXEngineMoves.h"
#include "grid/formula/GXEngineNames.h"
#include "grid/formula/GXEngineRecalc.h"
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXFormula.h"
#include "grid/formula/GXFormulaEval.h"
#include "grid/formula/GXFormulaParser.h"
#include "grid/formula/GXFormulaScanner.h"
#include "grid/formula/GXGridCoreFormula.h"
#include "grid/formula/GXUndoEngineCellsInfo.h"
#include "grid/formula/GXWorksheetFunctions.h"
#include "platform/core/DWordArray.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/StringArray.h"
#include "platform/core/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

IMPLEMENT_SERIAL(CGXFormulaSheet, CGXData, 1)

namespace {

// RegisterConstraintStyle files the style under this id and GetCellStyle looks it up by the same
// one, so both must keep using this constant.
constexpr UINT kConstraintStyleResource = 52780;

// Grid rows 1..8388607 and columns 1..4096 after rows and columns below 1 are taken as 1.
bool ToEngineCell(ROWCOL nRow, ROWCOL nCol, int& row, int& col)
{
    const ROWCOL r = std::max<ROWCOL>(nRow, 1);
    const ROWCOL c = std::max<ROWCOL>(nCol, 1);
    if (r > GX_ENGINE_MAX_ROW || c > GX_ENGINE_MAX_COL + 1)
        return false;
    row = static_cast<int>(r);
    // Rows stay one-based and columns become zero-based: grid cell (5, 3) is engine row 5, column
    // 2. The column limit above is therefore one higher than GX_ENGINE_MAX_COL.
    col = static_cast<int>(c - 1);
    return true;
}

// The cell range of a grid range in engine form (rows below 1 as 1, columns minus one),
// clamped to the sheet.
GX_ENGINE_RANGE ToEngineRange(const CGXRange& range)
{
    auto row = [](ROWCOL r) {
        return static_cast<int>(std::clamp<ROWCOL>(r, 1, GX_ENGINE_MAX_ROW));
    };
    auto col = [](ROWCOL c) {
        return static_cast<int>(std::clamp<ROWCOL>(c, 1, GX_ENGINE_MAX_COL + 1) - 1);
    };
    // Clamping comes before the narrowing to int, so very large grid bounds end at the sheet's
    // edge. Columns 0 to 3 become 0 to 2.
    return MakeEngineRange(row(range.top), col(range.left), row(range.bottom), col(range.right));
}

// Format 13 is the one SetValueText picks for a value with a fraction but no whole part. Callers
// decide whether it counts as a date format for their purpose.
bool IsDateFormat(unsigned format, bool withTime13)
{
    switch (format) {
    case 8: case 9: case 10: case 11: case 18:
        return true;
    case 13:
        return withTime13;
    default:
        return false;
    }
}

// Puts saved records back into the cell table: each replaces the cell at its position and gets
// the update mark. The cells it displaces are freed, or chained into displaced when asked.
void PutBackCells(int hSheet, GX_ENGINE_CELL*& chain, GX_ENGINE_CELL** displaced)
{
    GX_ENGINE_CELL* cell = chain;
    // The chain is emptied at once because its records now belong to the cell table; the undo
    // object that held them must not free them.
    chain = nullptr;
    while (cell != nullptr) {
        // The link has to be read before it is cleared, since the record enters the table as a
        // single cell.
        GX_ENGINE_CELL* next = cell->pNext;
        cell->pNext = nullptr;
        if (GX_ENGINE_CELL* old = FindEngineCell(hSheet, cell->nRow, cell->nCol)) {
            // The old cell leaves the table before the new one enters, so the position never holds
            // two. If a chain names one position twice, the later record stays.
            UnlinkEngineCell(hSheet, old);
            if (displaced != nullptr) {
                // Prepending puts the cell displaced first at the end. When this chain is put back
                // in turn, that cell is inserted last and so is the one that remains.
                old->pNext = *displaced;
                *displaced = old;
            } else {
                FreeEngineCell(old);
            }
        }
        cell->dwFlags |= GX_CELL_UPDATE;
        InsertEngineCell(hSheet, cell);
        cell = next;
    }
}

// Gives null for null and for undo objects of another class, so callers can pass on whatever the
// grid hands them.
CGXUndoEngineCellsInfo* AsEngineUndo(CObject* object)
{
    return object != nullptr && object->IsKindOf(RUNTIME_CLASS(CGXUndoEngineCellsInfo))
               ? static_cast<CGXUndoEngineCellsInfo*>(object)
               : nullptr;
}

} // namespace

CGXFormulaSheet::CGXFormulaSheet()
{
    m_hEngineSheet = CreateEngineSheet();
    GX_ENGINE_SHEET* sheet = ::GetEngineSheet(m_hEngineSheet);
    // The back link lets engine code that knows just the handle find this object.
    sheet->pFormulaSheet = this;
    sheet->bMessageSlotFree = TRUE;
}

CGXFormulaSheet::~CGXFormulaSheet()
{
    // The undo object refers to the engine sheet by handle, so it goes while that sheet still
    // exists.
    delete m_pUndoInfo;
    m_pUndoInfo = nullptr;
    DestroyEngineSheet(m_hEngineSheet);
}

CGXGridCore* CGXFormulaSheet::Grid() const
{
    // The result can be null when the sheet is used without a grid, and callers here test for
    // that.
    return m_pAppData->GetFirstGridForObject(this);
}

void CGXFormulaSheet::ResetEngineSheet()
{
    // Pending undo records describe the contents about to be dropped and could not be applied to
    // the emptied sheet.
    delete m_pUndoInfo;
    m_pUndoInfo = nullptr;
    ResetEngineSheetCells(m_hEngineSheet);
    GX_ENGINE_SHEET* sheet = ::GetEngineSheet(m_hEngineSheet);
    sheet->pUndoList = nullptr;
    sheet->bMessageSlotFree = TRUE;
}

void CGXFormulaSheet::DeleteContents()
{
    CGXData::DeleteContents();
    ResetEngineSheet();
}

void CGXFormulaSheet::InitParam(CGXGridParam* pParam)
{
    if (pParam == nullptr)
        return;
    pParam->m_bDirectCopyPaste = TRUE;
    pParam->m_bDirectCutPaste = TRUE;
    pParam->m_bDirectDragDrop = TRUE;
    pParam->m_wDisplayOptions = kGXDisplayStoredInEdit;
}

// Settings.

BOOL CGXFormulaSheet::SetIterationLimit(int nLimit)
{
    // Values out of range are refused and the old limit stays. Zero has a meaning of its own:
    // GetValueText then shows Cycle! for a cell in a cycle instead of its value.
    if (nLimit < 0 || nLimit > 100)
        return FALSE;
    ::GetEngineSheet(m_hEngineSheet)->nIterationLimit = nLimit;
    return TRUE;
}

int CGXFormulaSheet::GetIterationLimit()
{
    return ::GetEngineSheet(m_hEngineSheet)->nIterationLimit;
}

BOOL CGXFormulaSheet::SetBlanksAreZeros(int nValue)
{
    if (nValue != 0 && nValue != 1)
        return FALSE;
    ::GetEngineSheet(m_hEngineSheet)->nBlanksAreZeros = nValue;
    return TRUE;
}

int CGXFormulaSheet::GetBlanksAreZeros()
{
    return ::GetEngineSheet(m_hEngineSheet)->nBlanksAreZeros;
}

BOOL CGXFormulaSheet::SetManualRecalc(int nValue)
{
    if (nValue != 0 && nValue != 1)
        return FALSE;
    ::GetEngineSheet(m_hEngineSheet)->nManualRecalc = nValue;
    return TRUE;
}

int CGXFormulaSheet::GetManualRecalc()
{
    return ::GetEngineSheet(m_hEngineSheet)->nManualRecalc;
}

// Stores the method for ordinary recalculation; EndEngineChange and MoveCells switch to 1 for
// their own run and put this value back.
BOOL CGXFormulaSheet::SetRecalcMethod(int nValue)
{
    if (nValue != 0 && nValue != 1)
        return FALSE;
    ::GetEngineSheet(m_hEngineSheet)->nRecalcMethod = nValue;
    return TRUE;
}

int CGXFormulaSheet::GetRecalcMethod()
{
    return ::GetEngineSheet(m_hEngineSheet)->nRecalcMethod;
}

BOOL CGXFormulaSheet::SetConstraintCheck(int nValue)
{
    if (nValue != 0 && nValue != 1)
        return FALSE;
    CGXGridCore* grid = Grid();
    // The style is registered early when a styles map is at hand. Without one the setting is still
    // stored, and GetCellStyle registers the style when it first needs it.
    if (grid != nullptr && grid->GetParam() != nullptr && grid->GetParam()->GetStylesMap() != nullptr)
        RegisterConstraintStyle();
    ::GetEngineSheet(m_hEngineSheet)->nConstraintCheck = nValue;
    return TRUE;
}

int CGXFormulaSheet::GetConstraintCheck()
{
    return ::GetEngineSheet(m_hEngineSheet)->nConstraintCheck;
}

// Returns the previous setting so that a caller can restore it after a temporary change.
BOOL CGXFormulaSheet::SetUndoRecording(BOOL bRecord)
{
    GX_ENGINE_SHEET* sheet = ::GetEngineSheet(m_hEngineSheet);
    const BOOL old = sheet->bUndoRecording;
    sheet->bUndoRecording = bRecord;
    return old;
}

void CGXFormulaSheet::RegisterConstraintStyle()
{
    CGXGridCore* grid = Grid();
    CGXStylesMap* map = grid != nullptr && grid->GetParam() != nullptr
                            ? grid->GetParam()->GetStylesMap()
                            : nullptr;
    // The id keeps its old value here, so a later call with a map can still fill it in.
    if (map == nullptr)
        return;
    CGXStyle style;
    style.SetInterior(RGB(255, 0, 0));
    m_nConstraintStyleId = map->AddBaseStyleFromResource(kConstraintStyleResource, style, TRUE);
}

// Values and formulas.

BOOL CGXFormulaSheet::SetFormula(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszFormula)
{
    int row = 0, col = 0;
    // Text without a leading equals sign is refused without leaving a message; the message slot is
    // filled for formulas that the engine rejects.
    if (pszFormula == nullptr || pszFormula[0] != '=' || !ToEngineCell(nRow, nCol, row, col))
        return FALSE;
    GX_ENGINE_SHEET* sheet = ::GetEngineSheet(m_hEngineSheet);
    if (!SetEngineCellFormula(m_hEngineSheet, row, col, pszFormula, nullptr)) {
        GX_ENGINE_STATE* state = GetEngineState();
        char letters[8];
        std::snprintf(letters, sizeof letters, "%s", ColumnLetters(col));
        CString error;
        // The engine state holds the outcome of the latest compilation, so it is read right after
        // the failure. A message has the shape "Cell B5: ERROR: ... (Pos 3)".
        error.Format("ERROR: %s (Pos %d)", EngineErrorText(state->m_nErrorCode),
                     state->m_nErrorPos);
        CString message;
        message.Format("Cell %s%d: %s", letters, row, error.GetString());
        // The slot has a fixed size. Cutting to one byte less leaves room for the terminating
        // zero, which the copy below includes.
        const CString cut = Utf8CutToBytes(message, sizeof(sheet->szMessage) - 1);
        std::memcpy(sheet->szMessage, cut.GetString(), static_cast<std::size_t>(cut.GetLength()) + 1);
        sheet->bMessageSlotFree = FALSE;
        return FALSE;
    }
    const BOOL oldRecording = sheet->bUndoRecording;
    // Values replaced by the evaluation are recorded according to EnableUndoInfo, not according to
    // the setting that applied to storing the formula. The old setting returns at the end.
    sheet->bUndoRecording = m_nRecalcUndoMode;
    // A formula may also be stored as GX_CELL_CONSTFORMULA, which is not evaluated here.
    if (GX_ENGINE_CELL* cell = FindEngineCell(m_hEngineSheet, row, col);
        cell != nullptr && CellKind(cell) == GX_CELL_FORMULA) {
        // A new formula has no value yet: it is computed now, its inputs first.
        cell->dwFlags = (cell->dwFlags | GX_CELL_DIRTY) & ~GX_CELL_COMPUTED;
        CEngineListLock lock(m_hEngineSheet);
        EvaluateEngineCell(m_hEngineSheet, cell);
    }
    // Collects the records of storing and of evaluating in one go. FALSE means that no
    // recalculation is started.
    EndEngineChange(FALSE);
    sheet->bUndoRecording = oldRecording;
    return TRUE;
}

// Creates the cell if needed, even for empty text. SetNumberFormat and SetCellStyle depend on this
// effect to get a cell that can carry a style.
BOOL CGXFormulaSheet::SetText(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszText)
{
    int row = 0, col = 0;
    if (!ToEngineCell(nRow, nCol, row, col))
        return FALSE;
    const char* text = pszText == nullptr ? "" : pszText;
    if (!SetEngineCellText(m_hEngineSheet, row, col, text))
        return FALSE;
    // An empty text is no text: the cell stays, with an empty value. Kept as a text of no
    // characters it read back as a lone apostrophe in the editor and the formula text.
    if (*text == '\0')
        FreeEngineCellValue(FindEngineCell(m_hEngineSheet, row, col));
    return TRUE;
}

BOOL CGXFormulaSheet::SetNumber(ROWCOL nRow, ROWCOL nCol, double number)
{
    int row = 0, col = 0;
    if (!ToEngineCell(nRow, nCol, row, col))
        return FALSE;
    return SetEngineCellNumber(m_hEngineSheet, row, col, number);
}

BOOL CGXFormulaSheet::SetNumberFormat(ROWCOL nRow, ROWCOL nCol, unsigned nFormat,
                                      unsigned nPlaces)
{
    int row = 0, col = 0;
    if (!ToEngineCell(nRow, nCol, row, col))
        return FALSE;
    // A sheet without a grid has no style pool: it uses a style of its own. Asking a missing
    // grid for one would dereference nothing.
    CGXGridCore* grid = Grid();
    CGXStyle* style = grid != nullptr ? grid->AllocStyle() : new CGXStyle;
    // A style from the pool may still carry attributes of an earlier use, which would end up in
    // the cell.
    style->Free();
    // The masks keep the format in 0 to 31 and the places in 0 to 15; 16 places would become 0.
    style->SetFormat(nFormat & 0x1F).SetPlaces(nPlaces & 0x0F);
    GX_ENGINE_CELL* cell = FindEngineCell(m_hEngineSheet, row, col);
    // A format needs a cell to hang on, so an empty one is made. If that throws, the style goes
    // back to the pool or is deleted before the exception travels on.
    if (cell == nullptr) {
        try {
            SetEngineCellText(m_hEngineSheet, row, col, "");
        } catch (...) {
            if (grid != nullptr)
                grid->FreeStyle(style);
            else
                delete style;
            throw;
        }
        cell = FindEngineCell(m_hEngineSheet, row, col);
    }
    if (cell->pStyle != nullptr) {
        // Overriding changes the format and the places and leaves the cell's other attributes as
        // they were.
        cell->pStyle->MergeStyle(*style, CGXStyle::mergeOverride);
        if (grid != nullptr)
            grid->FreeStyle(style);
        else
            delete style;
    } else if (grid != nullptr) {
        // The pool's style stays the pool's: the cell keeps a copy.
        cell->pStyle = style->Clone();
        grid->FreeStyle(style);
    } else {
        // Without a pool the new style was allocated for this call, so the cell takes ownership
        // and nothing is freed.
        cell->pStyle = style;
    }
    return TRUE;
}

unsigned CGXFormulaSheet::GetNumberFormat(ROWCOL nRow, ROWCOL nCol, unsigned* pnPlaces)
{
    int row = 0, col = 0;
    GX_ENGINE_CELL* cell =
        ToEngineCell(nRow, nCol, row, col) ? FindEngineCell(m_hEngineSheet, row, col) : nullptr;
    // No cell, no style and no stored format all read as format 0 with 0 places, so the caller
    // cannot tell them apart from a stored 0.
    if (cell == nullptr || cell->pStyle == nullptr || !cell->pStyle->GetIncludeFormat()) {
        if (pnPlaces != nullptr)
            *pnPlaces = 0;
        return 0;
    }
    if (pnPlaces != nullptr)
        *pnPlaces = cell->pStyle->GetIncludePlaces() ? cell->pStyle->GetPlaces() : 0;
    return cell->pStyle->GetFormat();
}

// Decides what typed text means by trying the forms in a fixed order: empty, number, #N/A,
// apostrophe, formula, date, plain text. The order matters, because the first form that fits wins.
BOOL CGXFormulaSheet::SetValueText(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszText)
{
    const CString text = pszText == nullptr ? "" : pszText;
    if (text.IsEmpty())
        return SetText(nRow, nCol, "");
    double number = 0.0;
    if (GetDrawingAndFormatting()->ParseNumber(text, number)) {
        if (!SetNumber(nRow, nCol, number))
            return FALSE;
        // A plain number typed over a date would still be shown as a date, so the date format is
        // replaced.
        if (IsDateFormat(GetNumberFormat(nRow, nCol), true))
            SetNumberFormat(nRow, nCol, 3, 15);
        return TRUE;
    }
    // Stored as a formula so that the cell holds a real not-available value, not text that looks
    // like one.
    if (text.CompareNoCase("#N/A") == 0)
        return SetFormula(nRow, nCol, "=NA()");
    // The apostrophe forces text and is not stored: '12 becomes the text 12 instead of a number.
    // GetFormulaText adds it again for editing.
    if (text[0] == '\'')
        return SetText(nRow, nCol, text.Mid(1));
    // A formula that does not compile makes the call fail with a message; it is not stored as text
    // instead.
    if (text[0] == '=')
        return SetFormula(nRow, nCol, text);
    COleDateTime date;
    if (date.ParseDateTime(text, 0, LANG_USER_DEFAULT) && date.GetStatus() == COleDateTime::valid) {
        const double value = static_cast<double>(date);
        if (!SetNumber(nRow, nCol, value))
            return FALSE;
        // A date format already on the cell is kept. Format 13 does not count here, so it is
        // chosen again from the new value.
        if (!IsDateFormat(GetNumberFormat(nRow, nCol), false)) {
            double whole = 0.0;
            const double fraction = std::modf(value, &whole);
            // The whole part is the day and the fraction the time of day: 45000.5 takes format 18,
            // 0.25 takes 13, and 45000 takes 11.
            const unsigned format = whole != 0.0 && fraction != 0.0 ? 18
                                    : whole == 0.0 && fraction != 0.0 ? 13
                                                                      : 11;
            SetNumberFormat(nRow, nCol, format, 0);
        }
        return TRUE;
    }
    return SetText(nRow, nCol, text);
}

BOOL CGXFormulaSheet::GetNumber(ROWCOL nRow, ROWCOL nCol, double& number)
{
    // Set before any test, so the caller gets 0 together with each FALSE.
    number = 0.0;
    int row = 0, col = 0;
    GX_ENGINE_CELL* cell =
        ToEngineCell(nRow, nCol, row, col) ? FindEngineCell(m_hEngineSheet, row, col) : nullptr;
    if (cell == nullptr)
        return FALSE;
    // A formula not yet computed is evaluated on demand; otherwise its value would be missing or
    // stale.
    if (CellKind(cell) == GX_CELL_FORMULA && (cell->dwFlags & GX_CELL_COMPUTED) == 0) {
        CEngineListLock lock(m_hEngineSheet);
        EvaluateEngineCell(m_hEngineSheet, cell);
    }
    // Answering FALSE for a number too would make every success look like a failure.
    if (ValueKind(cell) != GX_VALUE_NUMBER)
        return FALSE;
    number = cell->value.dNumber;
    return TRUE;
}

// A position outside the sheet and an absent cell both become a null cell, which GetValueText
// answers with empty text.
int CGXFormulaSheet::GetValueTextRowCol(ROWCOL nRow, ROWCOL nCol, CString& strValue)
{
    int row = 0, col = 0;
    GX_ENGINE_CELL* cell =
        ToEngineCell(nRow, nCol, row, col) ? FindEngineCell(m_hEngineSheet, row, col) : nullptr;
    return GetValueText(cell, strValue);
}

int CGXFormulaSheet::GetFormulaTextRowCol(ROWCOL nRow, ROWCOL nCol, CString& strFormula)
{
    int row = 0, col = 0;
    GX_ENGINE_CELL* cell =
        ToEngineCell(nRow, nCol, row, col) ? FindEngineCell(m_hEngineSheet, row, col) : nullptr;
    return GetFormulaText(cell, strFormula);
}

namespace {

void ValueToText(const GX_ENGINE_CELL* cell, CString& out)
{
    switch (ValueKind(cell)) {
    case GX_VALUE_EMPTY:
        out.Empty();
        break;
    case GX_VALUE_NA:
        out = "#N/A";
        break;
    case GX_VALUE_ERROR:
        out = "Error!";
        break;
    case GX_VALUE_NUMBER:
        // Fourteen significant digits hide binary rounding, so 0.1 + 0.2 reads 0.3.
        out = FormatDoubleC('g', 14, cell->value.dNumber);
        break;
    default: {
        // EngineCellText may hand back this local buffer, so the text is copied into out before
        // the block ends.
        char buffer[9];
        const char* text = EngineCellText(cell, buffer);
        out = text != nullptr ? text : "";
        break;
    }
    }
}

} // namespace

int CGXFormulaSheet::GetValueText(GX_ENGINE_CELL* pCell, CString& strValue)
{
    strValue.Empty();
    if (pCell == nullptr)
        return 0;
    if (CellKind(pCell) == GX_CELL_FORMULA && (pCell->dwFlags & GX_CELL_COMPUTED) == 0) {
        CEngineListLock lock(m_hEngineSheet);
        EvaluateEngineCell(m_hEngineSheet, pCell);
    }
    // Tested after the evaluation, which is what can find the cycle. With an iteration limit above
    // 0 the cell's value is shown instead.
    if ((pCell->dwFlags & GX_CELL_CYCLE) != 0 && GetIterationLimit() == 0) {
        strValue = "Cycle!";
        return 0;
    }
    ValueToText(pCell, strValue);
    return 0;
}

// Produces the text to edit, chosen so that SetValueText gives back the same kind of cell.
int CGXFormulaSheet::GetFormulaText(GX_ENGINE_CELL* pCell, CString& strFormula)
{
    strFormula.Empty();
    if (pCell == nullptr)
        return 0;
    const DWORD kind = CellKind(pCell);
    if (kind == GX_CELL_FORMULA || kind == GX_CELL_CONSTFORMULA) {
        if (pCell->pFormula != nullptr)
            FormulaToText(m_hEngineSheet, pCell->pFormula, strFormula);
        return 0;
    }
    const DWORD value = ValueKind(pCell);
    // A date is shown through its format. Shown as 45000 it would be read back as a plain number,
    // and SetValueText would then take the date format away.
    if (value == GX_VALUE_NUMBER && pCell->pStyle != nullptr && pCell->pStyle->GetIncludeFormat()
        && IsDateFormat(pCell->pStyle->GetFormat(), true)) {
        const CString number = FormatDoubleC('g', 14, pCell->value.dNumber);
        GetDrawingAndFormatting()->FormatValue(strFormula, *pCell->pStyle, number,
                                               CGXStyle::valueNumber);
        return 0;
    }
    if (value == GX_VALUE_TEXT || value == GX_VALUE_SHORTTEXT) {
        // The stored text went through escape processing: show it escaped, so that storing
        // what is shown keeps the text (a backslash would otherwise start an escape again).
        char buffer[9];
        CString escaped;
        EscapeStringLiteral(escaped, EngineCellText(pCell, buffer), FALSE);
        // The apostrophe keeps text as text: the stored text 12 is shown as '12, whereas a bare 12
        // would come back as a number.
        strFormula = "'" + escaped;
        return 0;
    }
    ValueToText(pCell, strFormula);
    return 0;
}

BOOL CGXFormulaSheet::CompileFormula(LPCTSTR pszText, CGXFormula& formula)
{
    // The formula object can be reused, so what an earlier compilation left is freed before the
    // record is filled again.
    FreeCompiledFormulaContents(formula.m_pFormula);
    return CompileExpression(m_hEngineSheet, pszText == nullptr ? "" : pszText,
                             formula.m_pFormula);
}

BOOL CGXFormulaSheet::EvaluateFormula(CString& strValue, CGXFormula& formula)
{
    const GX_COMPILED_FORMULA* f = formula.m_pFormula;
    strValue.Empty();
    if (f->nRoot < 0)
        return FALSE;
    // The formula belongs to no cell, so it is evaluated at row 0, column 0; row 0 lies outside
    // the sheet's rows.
    GX_EVAL_VALUE raw = EvaluateCellFormula(m_hEngineSheet, 0, 0, f->pNodes, f->nRoot);
    GX_EVAL_VALUE value = EvalResultToCellValue(m_hEngineSheet, raw);
    BOOL ok = TRUE;
    switch (value.nKind) {
    case GX_EVAL_NUMBER:
        strValue = FormatDoubleC('g', 14, value.u.dNumber);
        break;
    case GX_EVAL_TEXT:
        strValue = value.u.pszText != nullptr ? value.u.pszText : "";
        break;
    case GX_EVAL_NA:
        strValue = "#N/A";
        break;
    case GX_EVAL_ERROR:
        strValue = "Error!";
        // An error fails the call although strValue is filled, while #N/A counts as a valid
        // result.
        ok = FALSE;
        break;
    default:
        break;
    }
    // The conversion can pass on the same text pointer. Freeing both values would then release
    // that text twice.
    const bool sameText = raw.nKind == GX_EVAL_TEXT && value.nKind == GX_EVAL_TEXT &&
                          raw.u.pszText == value.u.pszText;
    FreeEvalValue(raw);
    if (!sameText)
        FreeEvalValue(value);
    return ok;
}

BOOL CGXFormulaSheet::EvaluateText(CString& strValue, LPCTSTR pszText)
{
    // Clearing first makes sure that a message found after a failed compilation belongs to this
    // text and not to an earlier call.
    ClearLastMessage();
    CGXFormula formula;
    if (!CompileFormula(pszText, formula)) {
        GX_ENGINE_STATE* state = GetEngineState();
        strValue.Format("ERROR: %s (Pos %d)", EngineErrorText(state->m_nErrorCode),
                        state->m_nErrorPos);
        // Replaces the text built above if the message slot was filled meanwhile; otherwise
        // strValue stays as it is.
        GetLastMessage(strValue);
        return FALSE;
    }
    return EvaluateFormula(strValue, formula);
}

// The grid's hooks.

BOOL CGXFormulaSheet::GetUpdateFlag(ROWCOL nRow, ROWCOL nCol)
{
    // Row 0 and column 0 are refused here, unlike in ToEngineCell, which would take them as 1 and
    // report the flag of a real cell.
    if (nRow < 1 || nRow > GX_ENGINE_MAX_ROW || nCol < 1 || nCol > GX_ENGINE_MAX_COL + 1)
        return FALSE;
    GX_ENGINE_CELL* cell =
        FindEngineCell(m_hEngineSheet, static_cast<int>(nRow), static_cast<int>(nCol - 1));
    if (cell == nullptr)
        return FALSE;
    // A formula that still has to be computed counts as needing an update even without the mark,
    // because its shown value is about to change.
    return (CellKind(cell) == GX_CELL_FORMULA && (cell->dwFlags & GX_CELL_COMPUTED) == 0) ||
           (cell->dwFlags & GX_CELL_UPDATE) != 0;
}

void CGXFormulaSheet::SetUpdateFlag(ROWCOL nRow, ROWCOL nCol, BOOL bToggle)
{
    if (nRow < 1 || nRow > GX_ENGINE_MAX_ROW || nCol < 1 || nCol > GX_ENGINE_MAX_COL + 1)
        return;
    GX_ENGINE_CELL* cell =
        FindEngineCell(m_hEngineSheet, static_cast<int>(nRow), static_cast<int>(nCol - 1));
    if (cell == nullptr)
        return;
    // The argument is the new state of the mark, not a request to flip it. Clearing it does not
    // hide a formula that is still uncomputed from GetUpdateFlag.
    if (bToggle)
        cell->dwFlags |= GX_CELL_UPDATE;
    else
        cell->dwFlags &= ~GX_CELL_UPDATE;
}

void CGXFormulaSheet::AddRecalcRange(const CGXRange& range)
{
    CGXRange cells(range);
    // Whole rows, columns or tables become plain cell bounds first. The lower limit of 1 keeps the
    // bounds valid in an empty grid. The range is just noted; Recalc does the work.
    cells.ToCellRange(1, 1, std::max<ROWCOL>(GetRowCount(), 1), std::max<ROWCOL>(GetColCount(), 1));
    AddChangedRange(m_hEngineSheet, ToEngineRange(cells));
}

void CGXFormulaSheet::Recalc(BOOL bForceRecalc)
{
    CEngineListLock lock(m_hEngineSheet);
    if (bForceRecalc)
        RecalcSheetAll(m_hEngineSheet);
    else
        RecalcSheet(m_hEngineSheet);
}

// Marks the slot as free and leaves the old characters in place, so readers must go through
// GetLastMessage.
void CGXFormulaSheet::ClearLastMessage()
{
    ::GetEngineSheet(m_hEngineSheet)->bMessageSlotFree = TRUE;
}

BOOL CGXFormulaSheet::GetLastMessage(CString& strMessage)
{
    GX_ENGINE_SHEET* sheet = ::GetEngineSheet(m_hEngineSheet);
    // On FALSE strMessage keeps its contents, which EvaluateText relies on. Reading a message does
    // not free the slot.
    if (sheet->bMessageSlotFree)
        return FALSE;
    strMessage = sheet->szMessage;
    return TRUE;
}

// Styles.

BOOL CGXFormulaSheet::SetCellStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                                   int nType)
{
    // Row, column and table styles and everything in row 0 or column 0 belong to the base class;
    // ToEngineCell would otherwise place a header's style in the first row or column.
    if (nType <= kGXStoreRowColStyle || nRow == 0 || nCol == 0)
        return CGXData::SetCellStyle(nRow, nCol, pStyle, mode, nType);
    int row = 0, col = 0;
    if (!ToEngineCell(nRow, nCol, row, col))
        return FALSE;
    GX_ENGINE_CELL* cell = FindEngineCell(m_hEngineSheet, row, col);
    const DWORD valueBit = 1u << CGXStyle::ibValue;
    // True when the style has nothing to store beyond a value. Null counts as bare, which protects
    // the later code that reads the style.
    const bool bare = pStyle == nullptr || (pStyle->GetStoredMask() & ~valueBit) == 0;

    // Copying an empty style means leaving nothing behind, so the value goes together with the
    // attributes.
    if (mode == CGXStyle::mergeCopy && (pStyle == nullptr || pStyle->IsEmpty())) {
        if (cell != nullptr)
            DeleteEngineCell(m_hEngineSheet, cell);
        return TRUE;
    }
    // A copy replaces all attributes. If the new style brings just a value, the old ones have to
    // be dropped here, since the merge at the end is not reached.
    if (mode == CGXStyle::mergeCopy && bare && cell != nullptr && cell->pStyle != nullptr) {
        delete cell->pStyle;
        cell->pStyle = nullptr;
    }
    const bool hasValue = pStyle != nullptr && pStyle->GetIncludeValue();
    BOOL result = TRUE;
    if (mode == CGXStyle::mergeRemove) {
        if (cell == nullptr)
            return TRUE;
        // With no attributes left to keep, removing the value removes the cell. A cell that has a
        // style is emptied instead, so that its attributes survive.
        if (hasValue && cell->pStyle == nullptr) {
            DeleteEngineCell(m_hEngineSheet, cell);
            return TRUE;
        }
        if (hasValue)
            result = SetText(nRow, nCol, "");
    } else if (mode == CGXStyle::mergeDelete) {
        if (cell != nullptr)
            DeleteEngineCell(m_hEngineSheet, cell);
        return TRUE;
    } else if (hasValue) {
        const CString& value = pStyle->GetValue();
        // Numbers are converted directly. Other text is interpreted like typed input for
        // kGXStoreCellValue, so =A1 becomes a formula; for other types it is stored as text.
        if (pStyle->GetValueType() == CGXStyle::valueNumber)
            result = SetNumber(nRow, nCol, AtofC(value));
        else if (!value.IsEmpty() && nType == kGXStoreCellValue)
            result = SetValueText(nRow, nCol, value);
        else
            result = SetText(nRow, nCol, value);
    }
    if (bare)
        return result;
    // Looked up again because storing the value may have created the cell since the first search.
    cell = FindEngineCell(m_hEngineSheet, row, col);
    if (cell == nullptr) {
        SetText(nRow, nCol, "");
        cell = FindEngineCell(m_hEngineSheet, row, col);
    }
    CGXStyle attributes(*pStyle);
    // The value lives in the engine cell, not in its own style.
    attributes.SetIncludeValue(FALSE);
    if (cell->pStyle != nullptr)
        cell->pStyle->MergeStyle(attributes, mode);
    else if (mode != CGXStyle::mergeRemove)
        cell->pStyle = attributes.Clone();
    return TRUE;
}

BOOL CGXFormulaSheet::GetCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode,
                                   int nType)
{
    if (nType <= kGXStoreRowColStyle || nRow == 0 || nCol == 0)
        return CGXData::GetCellStyle(nRow, nCol, style, mode, nType);
    int row = 0, col = 0;
    GX_ENGINE_CELL* cell =
        ToEngineCell(nRow, nCol, row, col) ? FindEngineCell(m_hEngineSheet, row, col) : nullptr;
    if (cell == nullptr)
        return FALSE;
    if (cell->pStyle != nullptr) {
        if (mode == CGXStyle::mergeCopy)
            style = *cell->pStyle;
        else
            style.MergeStyle(*cell->pStyle, mode);
    }
    CString text;
    // An editor asks for kGXStoreCellValue and gets the formula text; other callers get the
    // computed value together with its type.
    if (nType == kGXStoreCellValue) {
        GetFormulaText(cell, text);
        style.SetValue(text);
        style.SetValueType(CGXStyle::valueFormula);
    } else {
        GetValueText(cell, text);
        style.SetValue(text);
        const DWORD kind = ValueKind(cell);
        // Depends on the order of the value kinds: those numbered after GX_VALUE_SHORTTEXT are
        // reported as errors.
        style.SetValueType(kind == GX_VALUE_ERROR || kind > GX_VALUE_SHORTTEXT ? CGXStyle::valueError
                           : kind == GX_VALUE_NUMBER                          ? CGXStyle::valueNumber
                                                                              : CGXStyle::valueText);
    }
    if (GetConstraintCheck() && (cell->dwFlags & GX_CELL_CONSTRAINT) != 0) {
        // A sheet without a grid has no styles map to paint with; it still marks the cell.
        CGXGridCore* grid = Grid();
        CGXStylesMap* map = grid != nullptr && grid->GetParam() != nullptr
                                ? grid->GetParam()->GetStylesMap()
                                : nullptr;
        if (map != nullptr) {
            // An id of 0 means that the style has not been looked up yet. An existing entry in the
            // map is preferred, and one is registered if none is found.
            if (m_nConstraintStyleId == 0) {
                m_nConstraintStyleId = map->GetBaseStyleIdByResource(kConstraintStyleResource);
                CGXStyle* found = nullptr;
                if (!map->FindBaseStyle(m_nConstraintStyleId, found) || found == nullptr)
                    RegisterConstraintStyle();
            }
            CGXStyle* base = nullptr;
            // Merged last and overriding, so that the warning colour wins over the cell's own
            // interior.
            if (map->FindBaseStyle(m_nConstraintStyleId, base) && base != nullptr)
                style.MergeStyle(*base, CGXStyle::mergeOverride);
        }
        // Marks the cell for another update, so that GetUpdateFlag keeps reporting it while the
        // constraint flag is set.
        cell->dwFlags |= GX_CELL_UPDATE;
    }
    return TRUE;
}

// Undo.

void CGXFormulaSheet::EndEngineChange(BOOL bRecalc)
{
    GX_ENGINE_SHEET* sheet = ::GetEngineSheet(m_hEngineSheet);
    if (bRecalc) {
        const BOOL recording = sheet->bUndoRecording;
        const std::int32_t method = sheet->nRecalcMethod;
        sheet->bUndoRecording = m_nRecalcUndoMode;
        // Method 1 applies for this run whatever the sheet is set to; the saved settings return
        // right after it.
        sheet->nRecalcMethod = 1;
        RecalcSheet(m_hEngineSheet);
        sheet->bUndoRecording = recording;
        sheet->nRecalcMethod = method;
    }
    if (sheet->pUndoList != nullptr) {
        // Created when there is something to record, so TakeUndoInfo gives null for a change
        // without records. The reset count tells which generation of the sheet the records belong
        // to.
        if (m_pUndoInfo == nullptr) {
            m_pUndoInfo = new CGXUndoEngineCellsInfo;
            m_pUndoInfo->m_hSheet = m_hEngineSheet;
            m_pUndoInfo->m_nSheetResets = sheet->nResetCount;
        }
        PrependEngineCellChain(bRecalc ? m_pUndoInfo->m_pRecalcCells : m_pUndoInfo->m_pCells,
                               sheet->pUndoList);
        m_pUndoInfo->m_range = GX_ENGINE_RANGE{};
        // The records now belong to the undo object; leaving the pointer would give them two
        // owners.
        sheet->pUndoList = nullptr;
    }
}

CObject* CGXFormulaSheet::TakeUndoInfo()
{
    // Ownership passes to the caller, and the next change starts a new undo object.
    CObject* info = m_pUndoInfo;
    m_pUndoInfo = nullptr;
    return info;
}

BOOL CGXFormulaSheet::ApplyUndoInfo(CObject* pUndoInfo, BOOL bCreateRedoInfo, BOOL bOnlyRecalc)
{
    CGXUndoEngineCellsInfo* info = AsEngineUndo(pUndoInfo);
    if (info == nullptr)
        return FALSE;
    GX_ENGINE_SHEET* sheet = ::GetEngineSheet(m_hEngineSheet);
    CEngineListLock lock(m_hEngineSheet);
    sheet->bUndoRecording = bCreateRedoInfo;
    // The records this application displaces are what a redo puts back.
    GX_ENGINE_CELL* displaced = nullptr;
    GX_ENGINE_CELL** collect = bCreateRedoInfo ? &displaced : nullptr;
    // Recalculated values go back first and contents after them, so where both lists hold a
    // position the record of the contents is the one that stays.
    PutBackCells(m_hEngineSheet, info->m_pRecalcCells, collect);
    if (!bOnlyRecalc)
        PutBackCells(m_hEngineSheet, info->m_pCells, collect);
    AddChangedRange(m_hEngineSheet, info->m_range);
    // PutBackCells has emptied the lists it used, so the same object now carries the displaced
    // cells and can be applied again as the redo.
    if (bCreateRedoInfo)
        PrependEngineCellChain(bOnlyRecalc ? info->m_pRecalcCells : info->m_pCells, displaced);
    // Recording ends switched off, whatever it was before the call.
    sheet->bUndoRecording = FALSE;
    return TRUE;
}

// Governs just the records made by evaluation and recalculation; SetUndoRecording controls the
// others. Returns the earlier setting.
BOOL CGXFormulaSheet::EnableUndoInfo(BOOL bEnable)
{
    const int old = m_nRecalcUndoMode;
    m_nRecalcUndoMode = bEnable;
    return old;
}

// Structure.

BOOL CGXFormulaSheet::InsertRows(ROWCOL nRow, ROWCOL nCount)
{
    // A position outside the engine sheet skips the engine, but the base class is still called.
    // The count is limited before it is narrowed to int.
    if (nRow >= 1 && nRow <= GX_ENGINE_MAX_ROW && nCount > 0)
        InsertEngineRows(m_hEngineSheet, static_cast<int>(nRow),
                         static_cast<int>(std::min<ROWCOL>(nCount, GX_ENGINE_MAX_ROW)));
    EndEngineChange(TRUE);
    return CGXData::InsertRows(nRow, nCount);
}

BOOL CGXFormulaSheet::InsertCols(ROWCOL nCol, ROWCOL nCount)
{
    if (nCol >= 1 && nCol <= GX_ENGINE_MAX_COL + 1 && nCount > 0)
        InsertEngineCols(m_hEngineSheet, static_cast<int>(nCol - 1),
                         static_cast<int>(std::min<ROWCOL>(nCount, GX_ENGINE_MAX_COL + 1)));
    EndEngineChange(TRUE);
    return CGXData::InsertCols(nCol, nCount);
}

BOOL CGXFormulaSheet::RemoveRows(ROWCOL nFromRow, ROWCOL nToRow)
{
    if (nFromRow >= 1 && nFromRow <= GX_ENGINE_MAX_ROW && nToRow >= nFromRow) {
        // The end is cut to the sheet while the start has to be valid: rows 10 to 9000000 remove
        // 8388607 - 10 + 1 = 8388598 rows.
        const ROWCOL last = std::min<ROWCOL>(nToRow, GX_ENGINE_MAX_ROW);
        RemoveEngineRows(m_hEngineSheet, static_cast<int>(nFromRow),
                         static_cast<int>(last - nFromRow + 1));
    }
    // Two calls keep the records apart: the first files the removed cells as contents, the second
    // recalculates and files what that changes. A single call with TRUE would put both into the
    // recalculation list.
    EndEngineChange(FALSE);
    EndEngineChange(TRUE);
    return CGXData::RemoveRows(nFromRow, nToRow);
}

BOOL CGXFormulaSheet::RemoveCols(ROWCOL nFromCol, ROWCOL nToCol)
{
    if (nFromCol >= 1 && nFromCol <= GX_ENGINE_MAX_COL + 1 && nToCol >= nFromCol) {
        const ROWCOL last = std::min<ROWCOL>(nToCol, GX_ENGINE_MAX_COL + 1);
        // Columns 3 to 5 become start 2 and count 3; the count is the same in both numberings.
        RemoveEngineCols(m_hEngineSheet, static_cast<int>(nFromCol - 1),
                         static_cast<int>(last - nFromCol + 1));
    }
    EndEngineChange(FALSE);
    EndEngineChange(TRUE);
    return CGXData::RemoveCols(nFromCol, nToCol);
}

BOOL CGXFormulaSheet::MoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow)
{
    // Unlike a removal, a move is not cut to the sheet: if any bound is outside, the engine cells
    // stay where they are.
    if (nFromRow >= 1 && nToRow >= nFromRow && nToRow <= GX_ENGINE_MAX_ROW && nDestRow >= 1 &&
        nDestRow <= GX_ENGINE_MAX_ROW)
        MoveEngineRowsOrCols(m_hEngineSheet, TRUE, static_cast<int>(nFromRow),
                             static_cast<int>(nToRow), static_cast<int>(nDestRow));
    EndEngineChange(FALSE);
    EndEngineChange(TRUE);
    return CGXData::MoveRows(nFromRow, nToRow, nDestRow);
}

BOOL CGXFormulaSheet::MoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol)
{
    if (nFromCol >= 1 && nToCol >= nFromCol && nToCol <= GX_ENGINE_MAX_COL + 1 && nDestCol >= 1 &&
        nDestCol <= GX_ENGINE_MAX_COL + 1)
        MoveEngineRowsOrCols(m_hEngineSheet, FALSE, static_cast<int>(nFromCol - 1),
                             static_cast<int>(nToCol - 1), static_cast<int>(nDestCol - 1));
    EndEngineChange(FALSE);
    EndEngineChange(TRUE);
    return CGXData::MoveCols(nFromCol, nToCol, nDestCol);
}

BOOL CGXFormulaSheet::CopyCells(const CGXRange& range, ROWCOL nRow, ROWCOL nCol)
{
    int row = 0, col = 0;
    if (!ToEngineCell(nRow, nCol, row, col))
        return FALSE;
    const GX_ENGINE_RANGE source = ToEngineRange(range);
    CopyEngineCells(m_hEngineSheet, source, row, col);
    // The target has the size of the source, cut at the sheet's edge: rows 2 to 4 copied to row 10
    // change rows 10 to 12. Marking it lets formulas that read these cells be recalculated.
    const GX_ENGINE_RANGE dest = MakeEngineRange(
        row, col,
        std::min(GX_ENGINE_MAX_ROW, row + RangeRow2(source) - RangeRow1(source)),
        std::min(GX_ENGINE_MAX_COL, col + RangeCol2(source) - RangeCol1(source)));
    AddChangedRange(m_hEngineSheet, dest);
    EndEngineChange(TRUE);
    return TRUE;
}

BOOL CGXFormulaSheet::MoveCells(const CGXRange& range, ROWCOL nRow, ROWCOL nCol,
                                CObject** ppUndoInfo, BOOL bCreateUndoInfo, int nCtxt)
{
    int row = 0, col = 0;
    if (!ToEngineCell(nRow, nCol, row, col))
        return FALSE;
    GX_ENGINE_SHEET* sheet = ::GetEngineSheet(m_hEngineSheet);
    sheet->bUndoRecording = bCreateUndoInfo;
    // Leftover records would otherwise be taken for cells overwritten by this move.
    FreeEngineCellChain(sheet->pUndoList);
    CGXUndoEngineCellsInfo* info = ppUndoInfo != nullptr ? AsEngineUndo(*ppUndoInfo) : nullptr;
    // These records were made after the earlier move, with cells in their moved places, so they
    // must go back before the cells move again.
    if (info != nullptr)
        PutBackCells(m_hEngineSheet, info->m_pRecalcCells, nullptr);
    const GX_ENGINE_RANGE source = ToEngineRange(range);
    MoveEngineCells(m_hEngineSheet, source, row, col);
    // Cells overwritten by the earlier move return last, when this move has vacated their places;
    // put back sooner, they would be in its way.
    if (info != nullptr)
        PutBackCells(m_hEngineSheet, info->m_pCells, nullptr);
    if (bCreateUndoInfo && ppUndoInfo != nullptr) {
        // A first move creates the undo object for the caller. An undo or redo reuses the given
        // one, which then carries the records for the opposite direction.
        if (*ppUndoInfo == nullptr) {
            info = new CGXUndoEngineCellsInfo;
            info->m_hSheet = m_hEngineSheet;
            info->m_nSheetResets = sheet->nResetCount;
            *ppUndoInfo = info;
        }
        if (info != nullptr) {
            FreeEngineCellChain(info->m_pCells);
            // Taken before the recalculation so that this list holds the move's own records and
            // nothing else.
            info->m_pCells = sheet->pUndoList;
            sheet->pUndoList = nullptr;
        }
    }
    // Recalculation is recorded when doing and redoing; in other contexts it runs without records.
    sheet->bUndoRecording = bCreateUndoInfo && (nCtxt == kGXCmdDo || nCtxt == kGXCmdRedo);
    const GX_ENGINE_RANGE dest = MakeEngineRange(
        row, col,
        std::min(GX_ENGINE_MAX_ROW, row + RangeRow2(source) - RangeRow1(source)),
        std::min(GX_ENGINE_MAX_COL, col + RangeCol2(source) - RangeCol1(source)));
    AddChangedRange(m_hEngineSheet, dest);
    const std::int32_t method = sheet->nRecalcMethod;
    sheet->nRecalcMethod = 1;
    RecalcSheet(m_hEngineSheet);
    sheet->nRecalcMethod = method;
    if (bCreateUndoInfo && info != nullptr) {
        FreeEngineCellChain(info->m_pRecalcCells);
        info->m_pRecalcCells = sheet->pUndoList;
        sheet->pUndoList = nullptr;
    }
    // Records nobody asked for are not kept.
    FreeEngineCellChain(sheet->pUndoList);
    sheet->bUndoRecording = FALSE;
    return TRUE;
}

BOOL CGXFormulaSheet::ApplyRowOrder(const CGXRange& range, const CDWordArray& order)
{
    const GX_ENGINE_RANGE r = ToEngineRange(range);
    ApplyEngineRowOrder(m_hEngineSheet, r, range.IsRows(), order.GetData(),
                        static_cast<int>(order.GetSize()));
    // The base class gets the range as the caller gave it, because r has been cut to engine limits
    // and no longer tells whole rows from cells.
    return CGXData::ApplyRowOrder(range, order);
}

BOOL CGXFormulaSheet::ApplyColOrder(const CGXRange& range, const CDWordArray& order)
{
    const GX_ENGINE_RANGE r = ToEngineRange(range);
    ApplyEngineColOrder(m_hEngineSheet, r, range.IsCols(), order.GetData(),
                        static_cast<int>(order.GetSize()));
    return CGXData::ApplyColOrder(range, order);
}

// Range names.

BOOL CGXFormulaSheet::SetRangeName(LPCTSTR pszName, const CGXRange& range, CObject* pUndoInfo)
{
    CGXUndoEngineCellsInfo* info = AsEngineUndo(pUndoInfo);
    // An undo object that holds a deleted name restores that entry, and the name and range
    // arguments are then ignored.
    if (info != nullptr && info->m_pRangeName != nullptr) {
        RestoreRangeNameEntry(m_hEngineSheet, info->m_pRangeName);
        // The entry belongs to the sheet again, so the undo object must let go of it.
        info->m_pRangeName = nullptr;
    } else {
        if (!DefineRangeName(m_hEngineSheet, pszName, ToEngineRange(range)))
            return FALSE;
        // Formulas anywhere on the sheet may use the name, so all of them are recalculated.
        RecalcSheetAll(m_hEngineSheet);
    }
    if (info != nullptr) {
        PutBackCells(m_hEngineSheet, info->m_pRecalcCells, nullptr);
        PutBackCells(m_hEngineSheet, info->m_pCells, nullptr);
    }
    return TRUE;
}

BOOL CGXFormulaSheet::GetRangeName(LPCTSTR pszName, CGXRange& range)
{
    GX_ENGINE_RANGE r;
    if (FindRangeNameEntry(m_hEngineSheet, pszName, &r) == nullptr)
        return FALSE;
    // Engine columns are zero-based, so each gets one added; rows carry over unchanged. An unknown
    // name leaves the caller's range untouched.
    range.SetCellRange(static_cast<ROWCOL>(RangeRow1(r)), static_cast<ROWCOL>(RangeCol1(r)) + 1,
                       static_cast<ROWCOL>(RangeRow2(r)), static_cast<ROWCOL>(RangeCol2(r)) + 1);
    return TRUE;
}

BOOL CGXFormulaSheet::DeleteRangeName(LPCTSTR pszName, CObject** ppUndoInfo,
                                      BOOL bCreateUndoInfo)
{
    GX_ENGINE_SHEET* sheet = ::GetEngineSheet(m_hEngineSheet);
    // Starts from an empty list, so that the records collected below come from this deletion.
    FreeEngineCellChain(sheet->pUndoList);
    const BOOL recording = sheet->bUndoRecording;
    sheet->bUndoRecording = bCreateUndoInfo;
    const BOOL removed = RemoveRangeNameEntry(m_hEngineSheet, pszName);
    sheet->bUndoRecording = recording;
    CGXUndoEngineCellsInfo* info = nullptr;
    if (bCreateUndoInfo && ppUndoInfo != nullptr) {
        if (*ppUndoInfo == nullptr) {
            info = new CGXUndoEngineCellsInfo;
            info->m_hSheet = m_hEngineSheet;
            info->m_nSheetResets = sheet->nResetCount;
            *ppUndoInfo = info;
        } else {
            info = AsEngineUndo(*ppUndoInfo);
        }
    }
    if (info != nullptr) {
        PrependEngineCellChain(info->m_pCells, sheet->pUndoList);
        sheet->pUndoList = nullptr;
        if (removed && sheet->pLastDeletedName != nullptr) {
            // The deleted entry moves from the sheet into the undo object, where SetRangeName
            // finds it when the deletion is undone.
            info->m_pRangeName = sheet->pLastDeletedName;
            sheet->pLastDeletedName = nullptr;
        }
    }
    // Frees records that no undo object has taken.
    FreeEngineCellChain(sheet->pUndoList);
    return removed;
}

void CGXFormulaSheet::GetRangeNameList(CStringArray& names)
{
    names.RemoveAll();
    for (GX_RANGE_NAME* entry = ::GetEngineSheet(m_hEngineSheet)->pNames; entry != nullptr;
         entry = entry->pNext) {
        CString text;
        // Name, equals sign and range form the text that SetRangeNameList splits again.
        text.Format("%s=%s", entry->pszName, FormatCellReference(entry->range));
        names.Add(text);
    }
}

void CGXFormulaSheet::SetRangeNameList(const CStringArray& names)
{
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const CString& text = names[i];
        // The search starts at the second character, so a text such as =A1 with no name in front
        // is skipped.
        const int equals = text.Find('=', 1);
        if (equals < 1)
            continue;
        CGXRange range;
        // Entries whose range cannot be read are passed over. Names already defined but absent
        // from the list stay, because nothing is removed first.
        if (ParseRangeText(text.Mid(equals + 1), range))
            SetRangeName(text.Left(equals), range, nullptr);
    }
}
