/*
 * Sorts the rows or columns of a grid by one or more keys and moves the data to match, with rows
 * and columns sharing helpers told apart by bRows. SortLines reads the key texts of each line
 * through the grid, settles each key's type, sorts an array of pointers to entries and turns it
 * into an order of old positions. MoveData then applies that order to the stored data, drops the
 * spans it upset, updates the display and records the inverse order for undo. A double click on a
 * header starts the same path with a single key and flips the direction from the sort state kept
 * in the grid's parameters.
 */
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
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <string_view>
#include <strings.h>
#include <unordered_map>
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
    // Runs as well when reading the key throws, so a sort that is broken off still gives the style
    // back.
    ~CComposedStyle() { m_pGrid->FreeStyle(m_pStyle); }
    // With two copies the same style would be given back to the pool twice.
    CComposedStyle(const CComposedStyle&) = delete;
    CComposedStyle& operator=(const CComposedStyle&) = delete;
    CGXStyle& Get() { return *m_pStyle; }

private:
    CGXGridCore* m_pGrid;
    CGXStyle* m_pStyle;
};

// Detection and conversion both go through here, with the same flags and user locale, so a text
// that counted as a date when the type was chosen also converts when DateKey reads it.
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
    // Leading blanks do not count as something before the minus: "  -7" passes, while "3-4" fails
    // because its first minus is not at the start. Passing is only a check of characters;
    // NumericKey still decides what the text is worth.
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
    // For -1.25, ceil gives day -1 and the remainder 0.25 is added, so the key is -0.75, between
    // -1.0 (midnight of that day) and 0.0. A value such as -0.25 has day 0 and becomes 0.25, the
    // same moment as the positive 0.25.
    const double day = std::ceil(date);
    return day + (day - date);
}

// An empty text, like any the parser refuses, is the base date.
double DateKey(const CString& text)
{
    COleDateTime date;
    return !text.IsEmpty() && ParsesAsDate(text, date) ? ChronologicalValue(date.m_dt) : 0.0;
}

// An empty text and one that does not convert (a comma or 'e' alone) both count as 0.
double NumericKey(const CString& text)
{
    // The text is read by the rules of the user's locale, which decide what comma and point mean.
    // Infinities and NaN are turned into 0 too: a NaN compares as equal to every number, which
    // would break the consistent ordering std::sort depends on.
    double value = 0.0;
    if (text.IsEmpty() ||
        VarR8FromStr(text.GetString(), LOCALE_USER_DEFAULT, 0, &value) != S_OK ||
        !std::isfinite(value))
        return 0.0;
    return value;
}

// Returns -1, 0 or 1 under the user's collation, ignoring case unless bCase is set.
// SORT_STRINGSORT makes hyphen and apostrophe weigh like other symbols instead of being nearly
// passed over as in a word sort. CompareString answers 0 when it fails, which lands in the default
// branch and the byte comparison.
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

// Each entry's place among the distinct texts of key k under the collation; texts the
// collation holds equal share a place. The collation then runs once per pair the sort of the
// distinct texts compares, not once per pair of lines: a key column of few distinct texts
// (states, names) sorts at the price of integers.
std::vector<std::uint32_t> TextRanks(const std::vector<CGXSortEntry*>& entries, INT_PTR k,
                                     BOOL bCase)
{
    // The views and the pointers in distinct refer to the texts inside the entries, so no key text
    // may be changed or freed until the ranks are finished.
    std::unordered_map<std::string_view, std::uint32_t> slots;
    std::vector<const CString*> distinct;
    std::vector<std::uint32_t> ranks(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CString& text = entries[i]->m_asKeys[k];
        // Equality here is byte for byte, so "A" and "a" get separate slots even when case is
        // ignored; the ranking below brings them together. Until then ranks holds slot numbers in
        // order of first appearance. For "b", "A", "a", "b" that is 0, 1, 2, 0.
        const auto [it, added] = slots.try_emplace(
            std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())),
            static_cast<std::uint32_t>(distinct.size()));
        if (added)
            distinct.push_back(&text);
        ranks[i] = it->second;
    }
    std::vector<std::uint32_t> sorted(distinct.size());
    std::iota(sorted.begin(), sorted.end(), 0u);
    std::sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
        return CompareKeyTexts(*distinct[a], *distinct[b], bCase) < 0;
    });
    std::vector<std::uint32_t> rankOfSlot(distinct.size());
    std::uint32_t rank = 0;
    for (std::size_t j = 0; j < sorted.size(); ++j) {
        // The rank rises only where a text differs from its neighbour in sorted order. In the
        // example without case, "A" and "a" both get 0 and "b" gets 1, so the slots 0, 1, 2, 0
        // become the ranks 1, 0, 0, 1.
        if (j > 0 && CompareKeyTexts(*distinct[sorted[j - 1]], *distinct[sorted[j]], bCase) != 0)
            ++rank;
        rankOfSlot[sorted[j]] = rank;
    }
    for (std::uint32_t& r : ranks)
        r = rankOfSlot[r];
    return ranks;
}

// Prepares the keys IsBefore compares: the ranks of each text key (none for a key compared by
// its values). FALSE without keys, and when a number or date key lacks the values of some
// entry, which IsBefore then compares by text pair by pair.
bool RankKeys(const CGXSortInfoArray& keys, const std::vector<CGXSortEntry*>& entries,
              std::vector<std::vector<std::uint32_t>>& ranks)
{
    if (keys.GetSize() == 0)
        return false;
    ranks.assign(static_cast<std::size_t>(keys.GetSize()), {});
    for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
        const CGXSortInfo& info = keys[k];
        if (info.sortType == CGXSortInfo::numeric || info.sortType == CGXSortInfo::datetime) {
            // ConvertKeys gives values to each entry it is handed, so this matters for entries
            // that reach SortKeyArray without that step. One missing value array is enough to give
            // up the prepared keys for the whole sort.
            if (std::any_of(entries.begin(), entries.end(),
                            [](const CGXSortEntry* e) { return !e->m_adValues; }))
                return false;
            continue;
        }
        ranks[static_cast<std::size_t>(k)] = TextRanks(entries, k, info.bCase);
    }
    return true;
}

// Fills texts with one text per key for a single line. When rows are sorted, nLine is the row and
// each key's nRC names a column; when columns are sorted the two swap. The cell's own control
// takes part in producing the text, so the key follows the kind of cell and not just the stored
// value.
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
        // Empty texts say nothing about the type and leave both flags as they are, so a few blank
        // cells do not turn a number column into text. A flag once cleared stays cleared: "12"
        // keeps the number flag, a later "12 apples" clears it, and no further line can bring it
        // back.
        if (info.sortType != CGXSortInfo::autodetect || text.IsEmpty())
            continue;
        COleDateTime date;
        if (info.bCanBeDate && !ParsesAsDate(text, date))
            info.bCanBeDate = FALSE;
        if (info.bCanBeNumeric && !CanBeNumber(text))
            info.bCanBeNumeric = FALSE;
    }
}

// Must run after DetectTypes has seen all the lines, since one late text can still change a type.
// The type found is written into the caller's keys, so an automatic key is no longer automatic
// afterwards.
void ConvertKeys(CGXSortInfoArray& keys, CGXSortEntry* entries, std::size_t lines)
{
    const INT_PTR count = keys.GetSize();
    for (INT_PTR k = 0; k < count; ++k) {
        CGXSortInfo& info = keys[k];
        // A date wins when both types are still possible. If every text of the key is empty, both
        // flags are still set, the key becomes a date and each line gets 0.0, so this key leaves
        // the order to the next key or to the old positions.
        if (info.sortType == CGXSortInfo::autodetect)
            info.sortType = info.bCanBeDate      ? CGXSortInfo::datetime
                            : info.bCanBeNumeric ? CGXSortInfo::numeric
                                                 : CGXSortInfo::alphanumeric;
        if (info.sortType != CGXSortInfo::numeric && info.sortType != CGXSortInfo::datetime)
            continue;
        const bool date = info.sortType == CGXSortInfo::datetime;
        for (CGXSortEntry* entry = entries; entry != entries + lines; ++entry) {
            // The array has a slot for each key, text keys included, so that it can be indexed by
            // the key's own number k. It is allocated at the first number or date key and shared
            // by the later ones.
            if (!entry->m_adValues)
                entry->m_adValues = std::make_unique<double[]>(static_cast<std::size_t>(count));
            CString& text = entry->m_asKeys.ElementAt(k);
            entry->m_adValues[k] = date ? DateKey(text) : NumericKey(text);
            // The number replaces the text and the text's memory is released. From here on such a
            // key has to be compared by its value; compared by text, all lines would tie.
            text.Empty();
        }
    }
}

// Does the whole sort for rows (bRows) or columns. All keys are read and sorted before any data
// moves, so a cancel or a lack of memory in that part leaves the lines where they were.
void SortLines(CGXGridCore* pGrid, BOOL bRows, CGXRange range, CGXSortInfoArray& keys,
               UINT flags)
{
    const ROWCOL rowCount = pGrid->GetRowCount();
    const ROWCOL colCount = pGrid->GetColCount();
    if ((bRows ? rowCount : colCount) < 2 || keys.GetSize() == 0)
        return;
    // The first cell passed lies just past the headers, so a range for the whole table starts at
    // the first data line and the headers stay in place.
    range.ToCellRange(pGrid->GetHeaderRows() + 1, pGrid->GetHeaderCols() + 1, rowCount, colCount);
    const ROWCOL first = bRows ? range.top : range.left;
    const ROWCOL last = std::min(bRows ? range.bottom : range.right, bRows ? rowCount : colCount);
    if (first > last)
        return;

    pGrid->MoveCurrentCell(bRows ? kGXFirstRow : kGXLeft);    // Ctrl+Up, or Left
    pGrid->TransferCurrentCell(TRUE);

    CGXAppData* appData = pGrid->m_pAppData;
    CGXLongOperation op;
    op.SetStatusText(appData->m_strings[bRows ? kSortRowsText : kSortColsText], FALSE);
    CGXLongOperation::SetRollbackAllowed(FALSE);

    // DetectTypes only ever clears these flags, so each sort has to start with both set, whatever
    // an earlier sort left in the same array.
    for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
        keys[k].bCanBeNumeric = TRUE;
        keys[k].bCanBeDate = TRUE;
    }

    // One block of entries: a sort reads and compares them in order.
    std::unique_ptr<CGXSortEntry[]> entries;
    CDWordArray order;
    BOOL sorted = FALSE;
    try {
        // The difference is tested, not the count, so that the + 1 below cannot overflow; first >
        // last has already returned.
        if (last - first >= kMaxLines - 1)    // 2^31 - 1 lines or more
            AfxThrowMemoryException();
        const ROWCOL count = last - first + 1;
        entries = std::make_unique<CGXSortEntry[]>(count);
        for (ROWCOL i = 0; i < count; ++i) {
            CGXSortEntry* entry = &entries[i];
            // Positions count from the start of the range, not of the grid: for a range starting
            // at row 5, row 5 is 0 and row 7 is 2. The order array and its inverse use the same
            // counting.
            entry->m_nOldPos = i;
            entry->m_pSortInfo = &keys;
            if (bRows)
                pGrid->GetRowSortKeys(first + i, keys, entry->m_asKeys);
            else
                pGrid->GetColSortKeys(first + i, keys, entry->m_asKeys);
            // A feature that reads fewer texts leaves the rest empty.
            entry->m_asKeys.SetSize(keys.GetSize());
            DetectTypes(keys, entry->m_asKeys);
            // Messages are handled only once the wait time is over, which keeps the check cheap
            // for each line. A cancel leaves through the CUserException branch with sorted still
            // FALSE, so nothing is moved.
            if (CGXLongOperation::IsWaitTimeOver(&op)) {
                BOOL canceled = FALSE;
                op.DoMessages(canceled);
                if (canceled)
                    AfxThrowUserException();
            }
        }
        ConvertKeys(keys, entries.get(), count);

        // Only pointers are sorted and the entries themselves stay put. The array is local to the
        // try block, so it is gone before entries.reset() frees what it points to.
        CPtrArray sortKeys;
        sortKeys.SetSize(static_cast<INT_PTR>(count));
        for (ROWCOL i = 0; i < count; ++i)
            sortKeys.SetAt(i, &entries[i]);
        pGrid->SortKeyArray(keys, sortKeys);

        // order[i] is the old position of the line that ends up at i. With the keys 30, 10, 20 in
        // rows 5 to 7 the order is 1, 2, 0: row 5 receives what stood in row 6.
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
    // The keys can take far more room than the order, which already holds plain positions, so they
    // are freed before the data is moved.
    entries.reset();

    if (sorted) {
        CGXGridParam* param = pGrid->GetParam();
        const int key = static_cast<int>(keys[0].nRC);
        // Slot 0 holds the column the rows were sorted by, slot 1 the row the columns were sorted
        // by, and the other one is set to -1. Only the first key is remembered. OnCellLDblClick
        // reads this to choose the next direction, and it is set before the move so that a redraw
        // during the move finds it.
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
    // Spans behind the sorted range go too, since the removal runs to the end of the table. The
    // maximum keeps last from falling below nFirst.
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

// Stores the new order, then brings the rest of the grid in line with it. If storing fails it
// returns FALSE before anything else is touched. The spans are dropped before the recalculation
// and the redraw, so neither works with spans of the old arrangement.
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
    // A rollback replays stored commands and must not record new ones.
    if (pGrid->m_pUndoImp != nullptr && ctCmd != kGXCmdRollback && param->IsUndoEnabled()) {
        // Undo applies the inverse order: each line goes back to where it came from.
        auto* inverse = new CDWordArray;
        inverse->SetSize(order.GetSize());
        // order must hold each position from 0 to its size less one exactly once, because its
        // values serve as indexes here. For the order 2, 0, 1 the inverse is 1, 2, 0: lines A, B,
        // C become C, A, B, and the inverse picks items 1, 2 and 0 of those, giving A, B, C again.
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

// Refreshes the current cell and the display after the data has moved. Locked updating suppresses
// only the redraw; the hint is still sent when bCreateHint is set and the grid has hints enabled.
void UpdateMoveData(CGXGridCore* pGrid, BOOL bRows, const CGXRange& range, UINT flags,
                    BOOL bCreateHint)
{
    // The current cell's edit belongs to the text that stood there before.
    pGrid->SaveCurrentCell(FALSE);
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (pGrid->GetCurrentCell(row, col)) {
        pGrid->StoreCurrentCell(TRUE, row, col);
        // A control already initialised for this cell still shows what was there before the move,
        // so it is initialised again; one not yet initialised is left alone.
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

// Gives a strict order with no two different positions equal: keys are tried in turn, and the
// first difference decides. Descending reverses only the key's comparison. Lines equal in all keys
// keep their old order in both directions, which makes the result stable although std::sort is
// not.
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

// Rearranges the pointers in sortKeys in place, which must all point to CGXSortEntry. The prepared
// keys give the same order as IsBefore without running the collation for each pair of lines; when
// they cannot be prepared, IsBefore itself is used.
void CGXGridSortImp::SortKeyArray(CGXGridCore* /*pGrid*/, const CGXSortInfoArray& sortInfo,
                                  CPtrArray& sortKeys)
{
    void** begin = sortKeys.GetData();
    void** end = begin + sortKeys.GetSize();
    std::vector<CGXSortEntry*> entries;
    entries.reserve(static_cast<std::size_t>(sortKeys.GetSize()));
    for (void** p = begin; p != end; ++p)
        entries.push_back(static_cast<CGXSortEntry*>(*p));
    std::vector<std::vector<std::uint32_t>> ranks;
    if (!RankKeys(sortInfo, entries, ranks)) {
        std::sort(begin, end, [&sortInfo](void* a, void* b) {
            return IsBefore(sortInfo, *static_cast<const CGXSortEntry*>(a),
                            *static_cast<const CGXSortEntry*>(b)) != FALSE;
        });
        return;
    }
    // The order IsBefore gives, on the prepared keys laid out line by line: the first key
    // beside the line's old position, the others looked up only on a tie.
    const std::size_t keyCount = ranks.size();
    // One flat table, a row of keyCount values per entry: with 3 keys, key 1 of entry 2 is at 2 *
    // 3 + 1 = 7. Ranks and real values can share it because a double holds any 32-bit integer
    // exactly.
    std::vector<double> values(entries.size() * keyCount);
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (std::size_t k = 0; k < keyCount; ++k)
            values[i * keyCount + k] = ranks[k].empty()
                                           ? entries[i]->m_adValues[static_cast<INT_PTR>(k)]
                                           : static_cast<double>(ranks[k][i]);
    struct Line
    {
        double first;
        DWORD oldPos;
        // The entry's place in entries and values, which stay unsorted while the lines move about.
        std::uint32_t index;
    };
    std::vector<Line> lines(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        lines[i] = {values[i * keyCount], entries[i]->m_nOldPos, static_cast<std::uint32_t>(i)};
    std::vector<bool> descending(keyCount);
    for (std::size_t k = 0; k < keyCount; ++k)
        descending[k] = sortInfo[static_cast<INT_PTR>(k)].sortOrder == CGXSortInfo::descending;
    const auto decided = [&](double x, double y, std::size_t k, bool& before) {
        if (x < y || x > y) {
            before = descending[k] ? x > y : x < y;
            return true;
        }
        return false;    // equal (or not comparable): the next key decides
    };
    std::sort(lines.begin(), lines.end(), [&](const Line& a, const Line& b) {
        bool before = false;
        if (decided(a.first, b.first, 0, before))
            return before;
        for (std::size_t k = 1; k < keyCount; ++k)
            if (decided(values[a.index * keyCount + k], values[b.index * keyCount + k], k, before))
                return before;
        return a.oldPos < b.oldPos;
    });
    // Reads from the copy in entries, so overwriting the caller's array does not lose pointers
    // that are still to be placed.
    for (std::size_t i = 0; i < lines.size(); ++i)
        begin[i] = entries[lines[i].index];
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

// Returns TRUE only when the click was on a header whose sorting is enabled, and then sorts the
// whole table by that one line. The corner cell at row 0, column 0 matches neither test.
BOOL CGXGridSortImp::OnCellLDblClick(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                     UINT /*flags*/, CPoint /*point*/)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return FALSE;
    // The two parameter arrays are indexed opposite ways: a column header is enabled by
    // m_anSortState[1], but its last sort is remembered in m_anSortPair[0].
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
    // With column 3 sorted ascending, the pair holds 3 and the state 1, so a second double click
    // sorts descending. That sets the state to 0, and a third one sorts ascending again. Another
    // column starts ascending.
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
    // A grid that already has a sorter keeps it, so calling this twice neither replaces it nor
    // adds a second one to the delete list, which owns it.
    if (pGrid->m_pSortImp == nullptr) {
        auto* imp = new CGXGridSortImp;
        pGrid->m_pSortImp = imp;
        pGrid->AddToDeleteList(imp);
    }
    GXInstallGridSortMoveDataImp();
}
