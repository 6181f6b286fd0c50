#include "grid/formula/GXFormulaSheet.h"

#include "grid/engine/GXStyle.h"
#include "grid/formula/GXEngineCells.h"
#include "grid/formula/GXEngineMemObjState.h"
#include "grid/formula/GXEngineRecalc.h"
#include "grid/formula/GXEngineState.h"
#include "grid/formula/GXFormulaEval.h"
#include "grid/formula/GXFormulaParser.h"
#include "platform/core/Archive.h"
#include "platform/core/ArchiveException.h"
#include "platform/core/Endian.h"
#include "platform/core/StringArray.h"
#include "platform/core/TextCodec.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

// The archive form: WORD schema 1, the CGXData base, five WORD settings, the names as a
// CStringArray, then per entered cell BYTE 1, BYTE cell kind, BYTE value kind, BYTE state
// bits, DWORD row, DWORD engine column, the own style as an object reference and, for cell
// kinds 1 to 4, the formula text (kinds 3 and 4) and the value; BYTE 0 ends the cells.

namespace {

constexpr WORD kSchema = 1;
constexpr int kStateShift = 15;         // the state byte holds the cell flags 15 to 20
constexpr DWORD kStateBits = 0x3Fu;

class CSheetListLock
{
public:
    explicit CSheetListLock(int hSheet)
        : m_hSheet(hSheet), m_locked(LockEngineLists(hSheet, GX_LIST_ALL))
    {
    }
    ~CSheetListLock() { UnlockEngineLists(m_hSheet, m_locked); }
    CSheetListLock(const CSheetListLock&) = delete;
    CSheetListLock& operator=(const CSheetListLock&) = delete;

private:
    int m_hSheet;
    int m_locked;
};

// A cell's fixed fields come in one read rather than one call per field: loading spent a
// third of its time in the archive's per-field calls, more than compiling the formulas left.
// A cut archive ends the load as the field reads would.
void ReadFields(CArchive& ar, BYTE* bytes, UINT count)
{
    if (ar.Read(bytes, count) != count)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
}

// Texts and formula texts longer than the engine holds are cut between characters.
void CutText(CString& text)
{
    if (text.GetLength() > GX_ENGINE_MAX_TEXT)
        text = Utf8CutToBytes(text, GX_ENGINE_MAX_TEXT);
}

// One cell record as the archive holds it, read before its cell is made.
struct CCellRecord
{
    BYTE kind = 0;
    BYTE value = 0;
    BYTE state = 0;
    DWORD row = 0;
    DWORD col = 0;
    std::unique_ptr<CGXStyle> style;
    CString formula;            // kinds 3 and 4
    CString text;               // text values
    WORD errorCode = 0;
    double number = 0.0;
};

// Reads the next cell record; false at the end of the cells.
bool ReadCellRecord(CArchive& ar, CCellRecord& r)
{
    BYTE more = 0;
    ar >> more;
    if (more == 0)
        return false;
    BYTE fields[11];            // kind, value, state, DWORD row, DWORD column
    ReadFields(ar, fields, sizeof(fields));
    r.kind = fields[0];
    r.value = fields[1];
    r.state = fields[2];
    r.row = ReadU32LE(fields + 3);
    r.col = ReadU32LE(fields + 7);
    // Bytes from a file are checked, never trusted: a position outside the sheet or an
    // unknown kind would corrupt the cell table.
    if (r.kind > GX_CELL_CONSTFORMULA || r.value > GX_VALUE_SHORTTEXT || r.row < 1 ||
        r.row > GX_ENGINE_MAX_ROW || r.col > GX_ENGINE_MAX_COL)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    r.style.reset(static_cast<CGXStyle*>(ar.ReadObjectToOwn(RUNTIME_CLASS(CGXStyle))));
    if (r.kind == GX_CELL_MARK)
        return true;
    if (r.kind == GX_CELL_FORMULA || r.kind == GX_CELL_CONSTFORMULA) {
        ar >> r.formula;
        CutText(r.formula);
    }
    switch (r.value) {
    case GX_VALUE_ERROR:
        ar >> r.errorCode;
        break;
    case GX_VALUE_NUMBER: {
        BYTE number[8];
        ReadFields(ar, number, sizeof(number));
        r.number = std::bit_cast<double>(std::uint64_t{ReadU32LE(number)} |
                                         std::uint64_t{ReadU32LE(number + 4)} << 32);
        break;
    }
    case GX_VALUE_TEXT:
    case GX_VALUE_SHORTTEXT:
        ar >> r.text;
        CutText(r.text);
        break;
    default:
        break;
    }
    return true;
}

// Makes the record's cell and enters it in the sheet, in place of a cell already there.
void EnterLoadedCell(int hSheet, CCellRecord& r)
{
    GX_ENGINE_SHEET* sheet = ::GetEngineSheet(hSheet);
    GX_CELL_LIST* list = &sheet->lists[r.kind == GX_CELL_MARK      ? 2
                                       : r.kind == GX_CELL_FORMULA ? 1
                                                                   : 0];
    GX_ENGINE_CELL* cell = AllocEngineCell(list);
    cell->nRow = static_cast<std::int32_t>(r.row);
    cell->nCol = static_cast<std::int32_t>(r.col);
    cell->pStyle = r.style.release();
    cell->dwFlags = (cell->dwFlags & GX_CELL_SLOT_MASK) | r.kind |
                    (static_cast<DWORD>(r.state & kStateBits) << kStateShift);
    BOOL compiled = TRUE;
    try {
        if (r.kind == GX_CELL_FORMULA || r.kind == GX_CELL_CONSTFORMULA) {
            auto* record =
                static_cast<GX_COMPILED_FORMULA*>(EngineAlloc(sizeof(GX_COMPILED_FORMULA)));
            *record = GX_COMPILED_FORMULA{};
            compiled = CompileExpression(hSheet, r.formula, record);
            if (compiled)
                cell->pFormula = record;
            else
                EngineFree(record);
        }
        if (r.kind != GX_CELL_MARK) {
            GX_EVAL_VALUE v;
            switch (r.value) {
            case GX_VALUE_NA:
                v.nKind = GX_EVAL_NA;
                break;
            case GX_VALUE_ERROR:
                v.nKind = GX_EVAL_ERROR;
                v.u.error.nCode = r.errorCode;
                v.u.error.pszContext = nullptr;
                break;
            case GX_VALUE_NUMBER:
                v.nKind = GX_EVAL_NUMBER;
                v.u.dNumber = r.number;
                break;
            case GX_VALUE_TEXT:
            case GX_VALUE_SHORTTEXT:
                v.nKind = GX_EVAL_TEXT;
                v.u.pszText = const_cast<char*>(r.text.GetString());
                break;
            default:
                break;
            }
            if (v.nKind != GX_EVAL_EMPTY)
                SetEngineCellValue(cell, &v);
        }
        if (!compiled) {
            // A formula that no longer compiles is kept as its text rather than lost.
            cell->dwFlags = (cell->dwFlags & ~GX_CELL_KIND_MASK) | GX_CELL_TEXT;
            GX_EVAL_VALUE v;
            v.nKind = GX_EVAL_TEXT;
            v.u.pszText = const_cast<char*>(r.formula.GetString());
            SetEngineCellValue(cell, &v);
            if (list != &sheet->lists[0])
                cell = MoveEngineCellRecord(&sheet->lists[0], cell);
        }
    } catch (...) {
        FreeEngineCell(cell);
        throw;
    }
    if (GX_ENGINE_CELL* old = FindEngineCell(hSheet, cell->nRow, cell->nCol)) {
        if (CellKind(cell) == GX_CELL_MARK) {
            FreeEngineCell(cell);
            return;
        }
        DeleteEngineCell(hSheet, old);
    }
    InsertEngineCell(hSheet, cell);
}

} // namespace

void CGXFormulaSheet::Serialize(CArchive& ar)
{
    CSheetListLock lock(m_hEngineSheet);
    if (ar.IsStoring()) {
        ar << kSchema;
        CGXData::Serialize(ar);
        ar << static_cast<WORD>(GetIterationLimit()) << static_cast<WORD>(GetBlanksAreZeros())
           << static_cast<WORD>(GetManualRecalc()) << static_cast<WORD>(GetRecalcMethod())
           << static_cast<WORD>(GetConstraintCheck());
        CStringArray names;
        GetRangeNameList(names);
        names.Serialize(ar);
        StoreCells(ar);
        return;
    }
    WORD schema = 0;
    ar >> schema;
    if (schema != kSchema)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    CGXData::Serialize(ar);
    ResetEngineSheet();
    // A refused or cut archive leaves an empty engine sheet, never a half-read one.
    try {
        WORD settings[5] = {};
        for (WORD& setting : settings)
            ar >> setting;
        SetIterationLimit(settings[0]);
        SetBlanksAreZeros(settings[1]);
        SetManualRecalc(settings[2]);
        SetRecalcMethod(settings[3]);
        // Directly: a sheet being read has no grid to register the constraint style with.
        if (settings[4] <= 1)
            ::GetEngineSheet(m_hEngineSheet)->nConstraintCheck = settings[4];
        CStringArray names;
        names.Serialize(ar);
        SetRangeNameList(names);
        LoadCells(ar);
    } catch (...) {
        ResetEngineSheet();
        throw;
    }
}

void CGXFormulaSheet::StoreCells(CArchive& ar)
{
    GX_ENGINE_SHEET* sheet = ::GetEngineSheet(m_hEngineSheet);
    for (GX_CELL_LIST& list : sheet->lists) {
        GX_LIST_ITERATOR it;
        BeginListIteration(&list, it);
        while (GX_ENGINE_CELL* cell = NextListCell(it)) {
            if ((cell->dwFlags & GX_CELL_ENTERED) == 0)
                continue;
            const DWORD kind = CellKind(cell);
            // The stored value must be current.
            if (kind == GX_CELL_FORMULA && (cell->dwFlags & GX_CELL_COMPUTED) == 0)
                EvaluateEngineCell(m_hEngineSheet, cell);
            const DWORD value = ValueKind(cell);
            ar << BYTE{1} << static_cast<BYTE>(kind) << static_cast<BYTE>(value)
               << static_cast<BYTE>((cell->dwFlags >> kStateShift) & kStateBits)
               << static_cast<DWORD>(cell->nRow) << static_cast<DWORD>(cell->nCol);
            ar.WriteObject(cell->pStyle);
            if (kind == GX_CELL_MARK)
                continue;
            if (kind == GX_CELL_FORMULA || kind == GX_CELL_CONSTFORMULA) {
                CString text;
                if (cell->pFormula != nullptr)
                    FormulaToText(m_hEngineSheet, cell->pFormula, text);
                ar << text;
            }
            switch (value) {
            case GX_VALUE_ERROR:
                ar << static_cast<WORD>(cell->value.error.nCode);
                break;
            case GX_VALUE_NUMBER:
                ar << cell->value.dNumber;
                break;
            case GX_VALUE_TEXT:
            case GX_VALUE_SHORTTEXT: {
                char buffer[9];
                ar << CString(EngineCellText(cell, buffer));
                break;
            }
            default:
                break;
            }
        }
    }
    ar << BYTE{0};
}

void CGXFormulaSheet::LoadCells(CArchive& ar)
{
    // A batch of records is read, then made into cells: reading and compiling in turn for every
    // cell, neither kept its code in the processor's instruction cache, and loading took half
    // as long again as typing the same formulas in.
    constexpr std::size_t kBatch = 256;
    std::vector<CCellRecord> batch(kBatch);
    for (bool more = true; more;) {
        std::size_t count = 0;
        while (count < kBatch && (more = ReadCellRecord(ar, batch[count])))
            ++count;
        for (std::size_t i = 0; i < count; ++i)
            EnterLoadedCell(m_hEngineSheet, batch[i]);
    }
}

CGXData& CGXFormulaSheet::operator=(const CGXData& src)
{
    if (this == &src)
        return *this;
    ResetEngineSheet();
    if (src.IsKindOf(RUNTIME_CLASS(CGXFormulaSheet)))
        AssignFromSheet(static_cast<const CGXFormulaSheet&>(src));
    else
        AssignFromData(src);
    return *this;
}

void CGXFormulaSheet::AssignFromSheet(const CGXFormulaSheet& src)
{
    {
        CSheetListLock lock(m_hEngineSheet);
        GX_ENGINE_SHEET* from = ::GetEngineSheet(src.m_hEngineSheet);
        GX_ENGINE_SHEET* to = ::GetEngineSheet(m_hEngineSheet);
        for (int i = 0; i < 3; ++i) {
            GX_LIST_ITERATOR it;
            BeginListIteration(&from->lists[i], it);
            while (GX_ENGINE_CELL* cell = NextListCell(it)) {
                if ((cell->dwFlags & GX_CELL_ENTERED) == 0)
                    continue;
                GX_ENGINE_CELL* clone = CloneEngineCellWithStyle(&to->lists[i], cell);
                InsertEngineCell(m_hEngineSheet, clone);
            }
        }
        to->nIterationLimit = from->nIterationLimit;
        to->nBlanksAreZeros = from->nBlanksAreZeros;
        to->nManualRecalc = from->nManualRecalc;
        to->nRecalcMethod = from->nRecalcMethod;
        SetConstraintCheck(from->nConstraintCheck);
        CStringArray names;
        const_cast<CGXFormulaSheet&>(src).GetRangeNameList(names);
        SetRangeNameList(names);
    }
    CGXData::operator=(src);
}

void CGXFormulaSheet::AssignFromData(const CGXData& src)
{
    CGXData::operator=(src);
    // Both walks go from stored entry to stored entry: a sparse table costs its entries, not
    // its range.
    const CGXStylePtrArrayPtrArray& rows = m_apapCellStyle;
    for (INT_PTR row = rows.FindNextSet(1); row < rows.GetSize(); row = rows.FindNextSet(row + 1)) {
        CGXStylePtrArray* cells = m_apapCellStyle.GetRow(row);
        const CGXStylePtrArray& stored = *cells;
        for (INT_PTR col = stored.FindNextSet(1); col < stored.GetSize();
             col = stored.FindNextSet(col + 1)) {
            CGXStyle* style = cells->GetStyle(col);
            cells->SetAt(col, nullptr);
            const ROWCOL r = static_cast<ROWCOL>(row);
            const ROWCOL c = static_cast<ROWCOL>(col);
            int engineCol = static_cast<int>(col - 1);
            if (r > GX_ENGINE_MAX_ROW || engineCol > GX_ENGINE_MAX_COL) {
                delete style;
                continue;
            }
            if (style->GetIncludeValue()) {
                if (!style->GetValue().IsEmpty())
                    SetValueText(r, c, style->GetValue());
                else
                    SetText(r, c, "");
                style->SetIncludeValue(FALSE);
            }
            if (style->IsEmpty()) {
                delete style;
                continue;
            }
            GX_ENGINE_CELL* cell = FindEngineCell(m_hEngineSheet, static_cast<int>(r), engineCol);
            if (cell == nullptr) {
                SetText(r, c, "");
                cell = FindEngineCell(m_hEngineSheet, static_cast<int>(r), engineCol);
            }
            delete cell->pStyle;
            cell->pStyle = style;
        }
    }
    // Only the header cells stay in the base: row 0 (column headers) whole, and of every
    // other row its column-0 entry.
    INT_PTR lastKept = m_apapCellStyle.GetRow(0) != nullptr ? 0 : -1;
    for (INT_PTR row = rows.FindNextSet(1); row < rows.GetSize(); row = rows.FindNextSet(row + 1)) {
        CGXStylePtrArray* cells = m_apapCellStyle.GetRow(row);
        if (cells->GetStyle(0) == nullptr) {
            delete cells;
            m_apapCellStyle.SetAt(row, nullptr);
            continue;
        }
        cells->SetSize(1);
        lastKept = row;
    }
    m_apapCellStyle.SetSize(lastKept + 1);
}
