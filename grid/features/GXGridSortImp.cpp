#include "grid/features/GXGridSortImp.h"

#include "grid/engine/GXAbstractCellPoolImps.h"
#include "grid/engine/GXAbstractCommandFactory.h"
#include "grid/engine/GXAbstractGridUpdateHintImp.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXSortInfoArray.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXGridSortMoveDataImp.h"
#include "grid/features/GXSortEntry.h"
#include "platform/core/DWordArray.h"
#include "platform/core/Exception.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/OleVariant.h"
#include "platform/core/PtrArray.h"
#include "platform/core/SafeArray.h"
#include "platform/ui/window/UiServices.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>
#include <vector>

namespace {

// Indexes of the sort's texts among the application data's strings (20181..20184).
constexpr int kSortRowsText = 30;
constexpr int kSortColsText = 31;
constexpr int kNoMemoryText = 32;
constexpr int kCanceledText = 33;

constexpr ROWCOL kMaxLines = 0x7FFFFFFF;

// A composed cell style borrowed from the grid's pool for one key.
class CComposedStyle
{
public:
    CComposedStyle(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol)
        : m_pGrid(pGrid), m_pStyle(pGrid->AllocStyle())
    {
        pGrid->ComposeCellStyle(nRow, nCol, *m_pStyle);
    }
    ~CComposedStyle() { m_pGrid->FreeStyle(m_pStyle); }
    CComposedStyle(const CComposedStyle&) = delete;
    CComposedStyle& operator=(const CComposedStyle&) = delete;
    CGXStyle& Get() { return *m_pStyle; }

private:
    CGXGridCore* m_pGrid;
    CGXStyle* m_pStyle;
};

bool ParsesAsDate(const CString& text, COleDateTime& date)
{
    return date.ParseDateTime(text.GetString(), 0, LANG_USER_DEFAULT);
}

// Only digits, comma, point, minus, 'e' and blanks, and a minus only in front.
bool CanBeNumber(const CString& text)
{
    const char* p = text.GetString();
    if (p[std::strspn(p, "0123456789,.-e ")] != '\0')
        return false;
    const char* start = p + std::strspn(p, " ");
    const char* minus = std::strchr(start, '-');
    return minus == nullptr || minus == start;
}

// Dates before the base date count their time forward from the day's start, so the value
// orders as time does (-1.25 is 06:00 on the day before, after -1.0).
double ChronologicalValue(DATE date)
{
    if (date >= 0.0)
        return date;
    const double day = std::ceil(date);
    return day + (day - date);
}

double DateKey(const CString& text)
{
    COleDateTime date;
    return ParsesAsDate(text, date) ? ChronologicalValue(date.m_dt) : 0.0;
}

// An empty text and one that does not convert (a comma or 'e' alone) both count as 0.
double NumericKey(const CString& text)
{
    double value = 0.0;
    if (text.IsEmpty() ||
        VarR8FromStr(text.GetString(), LOCALE_USER_DEFAULT, 0, &value) != S_OK ||
        !std::isfinite(value))
        return 0.0;
    return value;
}

int CompareKeyTexts(const CString& a, const CString& b, BOOL bCase)
{
    const DWORD flags = SORT_STRINGSORT | (bCase ? 0u : NORM_IGNORECASE);
    switch (CompareString(LOCALE_USER_DEFAULT, flags, a.GetString(), -1, b.GetString(), -1)) {
    case CSTR_LESS_THAN:
        return -1;
    case CSTR_EQUAL:
        return 0;
    case CSTR_GREATER_THAN:
        return 1;
    default:
        break;
    }
    // Without a collation the bytes still give an order.
    const int order = bCase ? std::strcmp(a.GetString(), b.GetString())
                            : strcasecmp(a.GetString(), b.GetString());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void ReadKeys(CGXGridCore* pGrid, BOOL bRows, ROWCOL nLine, const CGXSortInfoArray& keys,
              CStringArray& texts)
{
    texts.SetSize(keys.GetSize());
    for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
        const ROWCOL row = bRows ? nLine : keys[k].nRC;
        const ROWCOL col = bRows ? keys[k].nRC : nLine;
        CComposedStyle style(pGrid, row, col);
        CGXControl* control = pGrid->GetRegisteredControl(style.Get().GetControl());
        pGrid->GetSortKey(control, row, col, keys[k], style.Get(), texts.ElementAt(k));
    }
}

// Narrows the automatic keys' candidate types by one line's texts.
void DetectTypes(CGXSortInfoArray& keys, const CStringArray& texts)
{
    for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
        CGXSortInfo& info = keys[k];
        const CString& text = texts[k];
        if (info.sortType != CGXSortInfo::autodetect || text.IsEmpty())
            continue;
        COleDateTime date;
        if (info.bCanBeDate && !ParsesAsDate(text, date))
            info.bCanBeDate = FALSE;
        if (info.bCanBeNumeric && !CanBeNumber(text))
            info.bCanBeNumeric = FALSE;
    }
}

void ConvertKeys(CGXSortInfoArray& keys, std::vector<std::unique_ptr<CGXSortEntry>>& entries)
{
    const INT_PTR count = keys.GetSize();
    for (INT_PTR k = 0; k < count; ++k) {
        CGXSortInfo& info = keys[k];
        if (info.sortType == CGXSortInfo::autodetect)
            info.sortType = info.bCanBeDate      ? CGXSortInfo::datetime
                            : info.bCanBeNumeric ? CGXSortInfo::numeric
                                                 : CGXSortInfo::alphanumeric;
        if (info.sortType != CGXSortInfo::numeric && info.sortType != CGXSortInfo::datetime)
            continue;
        const bool date = info.sortType == CGXSortInfo::datetime;
        for (auto& entry : entries) {
            if (!entry->m_adValues)
                entry->m_adValues = std::make_unique<double[]>(static_cast<std::size_t>(count));
            CString& text = entry->m_asKeys.ElementAt(k);
            entry->m_adValues[k] = date ? DateKey(text) : NumericKey(text);
            text.Empty();
        }
    }
}

void SortLines(CGXGridCore* pGrid, BOOL bRows, CGXRange range, CGXSortInfoArray& keys,
               UINT flags)
{
    const ROWCOL rowCount = pGrid->GetRowCount();
    const ROWCOL colCount = pGrid->GetColCount();
    if ((bRows ? rowCount : colCount) < 2 || keys.GetSize() == 0)
        return;
    range.ToCellRange(pGrid->GetHeaderRows() + 1, pGrid->GetHeaderCols() + 1, rowCount, colCount);
    const ROWCOL first = bRows ? range.top : range.left;
    const ROWCOL last = std::min(bRows ? range.bottom : range.right, bRows ? rowCount : colCount);
    if (first > last)
        return;

    pGrid->MoveCurrentCell(bRows ? 7 : 2);    // Ctrl+Up, or Left
    pGrid->TransferCurrentCell(TRUE);

    CGXAppData* appData = pGrid->m_pAppData;
    CGXLongOperation op;
    op.SetStatusText(appData->m_strings[bRows ? kSortRowsText : kSortColsText], FALSE);
    CGXLongOperation::SetRollbackAllowed(FALSE);

    for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
        keys[k].bCanBeNumeric = TRUE;
        keys[k].bCanBeDate = TRUE;
    }

    std::vector<std::unique_ptr<CGXSortEntry>> entries;
    CDWordArray order;
    BOOL sorted = FALSE;
    try {
        if (last - first >= kMaxLines - 1)    // 2^31 - 1 lines or more
            AfxThrowMemoryException();
        const ROWCOL count = last - first + 1;
        entries.reserve(count);
        for (ROWCOL i = 0; i < count; ++i) {
            auto entry = std::make_unique<CGXSortEntry>();
            entry->m_nOldPos = i;
            entry->m_pSortInfo = &keys;
            if (bRows)
                pGrid->GetRowSortKeys(first + i, keys, entry->m_asKeys);
            else
                pGrid->GetColSortKeys(first + i, keys, entry->m_asKeys);
            // A feature that reads fewer texts leaves the rest empty.
            entry->m_asKeys.SetSize(keys.GetSize());
            DetectTypes(keys, entry->m_asKeys);
            entries.push_back(std::move(entry));
            if (CGXLongOperation::IsWaitTimeOver(&op)) {
                BOOL canceled = FALSE;
                op.DoMessages(canceled);
                if (canceled)
                    AfxThrowUserException();
            }
        }
        ConvertKeys(keys, entries);

        CPtrArray sortKeys;
        sortKeys.SetSize(static_cast<INT_PTR>(count));
        for (ROWCOL i = 0; i < count; ++i)
            sortKeys.SetAt(i, entries[i].get());
        pGrid->SortKeyArray(keys, sortKeys);

        order.SetSize(static_cast<INT_PTR>(count));
        for (ROWCOL i = 0; i < count; ++i)
            order.SetAt(i, static_cast<CGXSortEntry*>(sortKeys.GetAt(i))->m_nOldPos);
        sorted = TRUE;
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(appData->m_strings[kNoMemoryText].GetString(), MB_OK);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(appData->m_strings[kNoMemoryText].GetString(), MB_OK);
    } catch (CUserException* e) {
        e->Delete();
        op.SetStatusText(appData->m_strings[kCanceledText], FALSE);
    } catch (CNotSupportedException* e) {
        e->Delete();
    }
    entries.clear();
    entries.shrink_to_fit();

    if (sorted) {
        CGXGridParam* param = pGrid->GetParam();
        const int key = static_cast<int>(keys[0].nRC);
        param->m_anSortPair[0] = bRows ? key : -1;
        param->m_anSortPair[1] = bRows ? -1 : key;
        param->m_nSortState = keys[0].sortOrder == CGXSortInfo::ascending ? 1 : 0;
        if (bRows)
            pGrid->MoveDataRows(range, order, flags, kGXCmdDo);
        else
            pGrid->MoveDataCols(range, order, flags, kGXCmdDo);
    }
    malloc_trim(0);    // give the entries' memory back
}

// Spans of the lines from nFirst on are dropped and the whole table is worked out again.
void ForgetSpans(CGXGridCore* pGrid, BOOL bRows, ROWCOL nFirst)
{
    CGXGridParam* param = pGrid->GetParam();
    CGXAbstractSpanCellPoolImp* pools = pGrid->m_pAppData->m_pSpanCellPoolImp;
    const ROWCOL last = std::max(bRows ? pGrid->GetRowCount() : pGrid->GetColCount(), nFirst);
    auto forget = [&](CObject* pool) {
        if (pools == nullptr || pool == nullptr)
            return;
        if (bRows)
            pools->RemoveRows(pool, nFirst, last);
        else
            pools->RemoveCols(pool, nFirst, last);
    };
    const CGXRange table = CGXRange().SetWholeTable();
    if (param->m_wFloatCellsMode != 0) {
        forget(param->m_pFloatSpanPool);
        forget(param->m_pPrintFloatSpanPool);
        pGrid->DeferFloatCellsUpdate(table, kGXNoLimit);
    }
    if (param->m_wMergeCellsMode != 0) {
        forget(param->m_pMergeRowSpanPool);
        forget(param->m_pMergeColSpanPool);
        pGrid->DeferMergeCellsUpdate(table, kGXNoLimit, kGXNoLimit);
    }
}

BOOL MoveData(CGXGridCore* pGrid, BOOL bRows, const CGXRange& range, const CDWordArray& order,
              UINT flags, int ctCmd)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return FALSE;
    const BOOL stored = bRows ? pGrid->StoreMoveDataRows(range, order)
                              : pGrid->StoreMoveDataCols(range, order);
    if (!stored)
        return FALSE;
    pGrid->SetModifiedFlag(TRUE);
    pGrid->SelectRange(nullptr, 0, 0, 0, 0);
    ForgetSpans(pGrid, bRows, bRows ? range.top : range.left);
    pGrid->Recalc(TRUE);
    if (bRows)
        pGrid->UpdateMoveDataRows(range, flags, TRUE);
    else
        pGrid->UpdateMoveDataCols(range, flags, TRUE);
    if (pGrid->m_pUndoImp != nullptr && ctCmd != kGXCmdRollback && param->IsUndoEnabled()) {
        // Undo applies the inverse order: each line goes back to where it came from.
        auto* inverse = new CDWordArray;
        inverse->SetSize(order.GetSize());
        for (INT_PTR i = 0; i < order.GetSize(); ++i)
            inverse->SetAt(static_cast<INT_PTR>(order.GetAt(i)), static_cast<DWORD>(i));
        CGXAbstractCommandFactory* undo = pGrid->m_pUndoImp;
        pGrid->AddCommand(bRows ? undo->CreateMoveDataRowsCmd(inverse, range)
                                : undo->CreateMoveDataColsCmd(inverse, range),
                          ctCmd);
    }
    return TRUE;
}

BOOL StoreMoveData(CGXGridCore* pGrid, BOOL bRows, const CGXRange& range,
                   const CDWordArray& order)
{
    CGXData* data = pGrid->GetParamData();
    if (data == nullptr)
        return FALSE;
    return bRows ? data->ApplyRowOrder(range, order) : data->ApplyColOrder(range, order);
}

void UpdateMoveData(CGXGridCore* pGrid, BOOL bRows, const CGXRange& range, UINT flags,
                    BOOL bCreateHint)
{
    // The current cell's edit belongs to the text that stood there before.
    pGrid->SaveCurrentCell(FALSE);
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (pGrid->GetCurrentCell(row, col)) {
        pGrid->StoreCurrentCell(TRUE, row, col);
        CGXControl* control = pGrid->GetCellControl(row, col);
        if (control->IsInit())
            control->Init(row, col);
    }
    if (!pGrid->GetParam()->m_bLockUpdate)
        pGrid->Redraw(flags, FALSE);
    if (bCreateHint && pGrid->m_bHintsEnabled && pGrid->m_pUpdateHintImp != nullptr) {
        if (bRows)
            pGrid->m_pUpdateHintImp->HintUpdateMoveDataRows(pGrid, range, flags);
        else
            pGrid->m_pUpdateHintImp->HintUpdateMoveDataCols(pGrid, range, flags);
    }
}

} // namespace

BOOL CGXGridSortImp::IsBefore(const CGXSortInfoArray& sortInfo, const CGXSortEntry& a,
                              const CGXSortEntry& b)
{
    for (INT_PTR k = 0; k < sortInfo.GetSize(); ++k) {
        const CGXSortInfo& info = sortInfo[k];
        int order = 0;
        if ((info.sortType == CGXSortInfo::numeric || info.sortType == CGXSortInfo::datetime) &&
            a.m_adValues && b.m_adValues) {
            const double x = a.m_adValues[k];
            const double y = b.m_adValues[k];
            order = x < y ? -1 : x > y ? 1 : 0;
        } else {
            order = CompareKeyTexts(a.m_asKeys[k], b.m_asKeys[k], info.bCase);
        }
        if (order != 0)
            return info.sortOrder == CGXSortInfo::descending ? order > 0 : order < 0;
    }
    return a.m_nOldPos < b.m_nOldPos;
}

void CGXGridSortImp::SortKeyArray(CGXGridCore* /*pGrid*/, const CGXSortInfoArray& sortInfo,
                                  CPtrArray& sortKeys)
{
    void** begin = sortKeys.GetData();
    std::sort(begin, begin + sortKeys.GetSize(), [&sortInfo](void* a, void* b) {
        return IsBefore(sortInfo, *static_cast<const CGXSortEntry*>(a),
                        *static_cast<const CGXSortEntry*>(b)) != FALSE;
    });
}

void CGXGridSortImp::SortRows(CGXGridCore* pGrid, CGXRange sortRange,
                              CGXSortInfoArray& sortInfo, UINT flags)
{
    SortLines(pGrid, TRUE, sortRange, sortInfo, flags);
}

void CGXGridSortImp::SortCols(CGXGridCore* pGrid, CGXRange sortRange,
                              CGXSortInfoArray& sortInfo, UINT flags)
{
    SortLines(pGrid, FALSE, sortRange, sortInfo, flags);
}

BOOL CGXGridSortImp::MoveDataRows(CGXGridCore* pGrid, const CGXRange& sortRange,
                                  const CDWordArray& awRowIndex, UINT flags, int ctCmd)
{
    return MoveData(pGrid, TRUE, sortRange, awRowIndex, flags, ctCmd);
}

BOOL CGXGridSortImp::MoveDataCols(CGXGridCore* pGrid, const CGXRange& sortRange,
                                  const CDWordArray& awColIndex, UINT flags, int ctCmd)
{
    return MoveData(pGrid, FALSE, sortRange, awColIndex, flags, ctCmd);
}

BOOL CGXGridSortImp::StoreMoveDataRows(CGXGridCore* pGrid, const CGXRange& sortRange,
                                       const CDWordArray& awRowIndex)
{
    return StoreMoveData(pGrid, TRUE, sortRange, awRowIndex);
}

BOOL CGXGridSortImp::StoreMoveDataCols(CGXGridCore* pGrid, const CGXRange& sortRange,
                                       const CDWordArray& awColIndex)
{
    return StoreMoveData(pGrid, FALSE, sortRange, awColIndex);
}

void CGXGridSortImp::UpdateMoveDataRows(CGXGridCore* pGrid, const CGXRange& sortRange,
                                        UINT flags, BOOL bCreateHint)
{
    UpdateMoveData(pGrid, TRUE, sortRange, flags, bCreateHint);
}

void CGXGridSortImp::UpdateMoveDataCols(CGXGridCore* pGrid, const CGXRange& sortRange,
                                        UINT flags, BOOL bCreateHint)
{
    UpdateMoveData(pGrid, FALSE, sortRange, flags, bCreateHint);
}

void CGXGridSortImp::GetRowSortKeys(CGXGridCore* pGrid, ROWCOL nRow,
                                    const CGXSortInfoArray& sortInfo, CStringArray& keys)
{
    ReadKeys(pGrid, TRUE, nRow, sortInfo, keys);
}

void CGXGridSortImp::GetColSortKeys(CGXGridCore* pGrid, ROWCOL nCol,
                                    const CGXSortInfoArray& sortInfo, CStringArray& keys)
{
    ReadKeys(pGrid, FALSE, nCol, sortInfo, keys);
}

BOOL CGXGridSortImp::OnCellLDblClick(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                     UINT /*flags*/, CPoint /*point*/)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return FALSE;
    const BOOL columnHeader = nRow == 0 && nCol > 0 && param->m_anSortState[1] != 0;
    const BOOL rowHeader = nCol == 0 && nRow > 0 && param->m_anSortState[0] != 0;
    if (!columnHeader && !rowHeader)
        return FALSE;
    // Again on the line sorted last, ascending: this time descending.
    const ROWCOL line = columnHeader ? nCol : nRow;
    const int lastKey = param->m_anSortPair[columnHeader ? 0 : 1];
    CGXSortInfoArray keys;
    keys.Add(CGXSortInfo());
    keys[0].nRC = line;
    keys[0].sortOrder = lastKey == static_cast<int>(line) && param->m_nSortState != 0
                            ? CGXSortInfo::descending
                            : CGXSortInfo::ascending;
    const CGXRange table = CGXRange().SetWholeTable();
    if (columnHeader) {
        pGrid->SortRows(table, keys, 2);
        pGrid->MoveCurrentCell(kGXFirstRow);
    } else {
        pGrid->SortCols(table, keys, 2);
        pGrid->MoveCurrentCell(kGXLeft);
    }
    return TRUE;
}

void GXInstallGridSortImp(CGXGridCore* pGrid)
{
    if (pGrid->m_pSortImp == nullptr) {
        auto* imp = new CGXGridSortImp;
        pGrid->m_pSortImp = imp;
        pGrid->AddToDeleteList(imp);
    }
    GXInstallGridSortMoveDataImp();
}
