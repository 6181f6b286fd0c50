/*
 * Reads, composes and changes the styles of grid cells, and looks after the caches that depend on
 * them. A cell's style is built in layers by ComposeCellStyle, and GetComposedStyle keeps the
 * results until FreeGdiCache or FreeComposedStyles drops them. Changes to cells go through
 * SetStyleRange, which copies the old styles for undo, stores the new ones cell by cell, then
 * redraws and hands the copy to an undo command. Changes to base styles, the styles map and the
 * properties record the old state first, overwrite it and then call an Update method that redraws
 * and tells the other views. Empty style objects are recycled through two free lists, one for
 * general use and one for the large arrays of undo records.
 */
#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractCommandFactory.h"
#include "grid/engine/GXAbstractGridUpdateHintImp.h"
#include "grid/engine/GXAbstractControlFactory.h"
#include "grid/engine/GXAbstractUserAttribute.h"
#include "grid/engine/GXAppData.h"
#include "grid/engine/GXBrush.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXData.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXPen.h"
#include "platform/ui/gdi/WinGdi.h"
#include "grid/engine/GXProperties.h"
#include "grid/engine/GXStylesMap.h"
#include "platform/core/Exception.h"
#include "platform/core/ObArray.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinUserConstants.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Font.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace {

// The free list never holds more than this many styles.
constexpr INT_PTR kMaxFreeStyles = 500;
// Nor that of executed undo records: an undone change of a whole table gives back one style
// per cell, which the opposite record of the next undo or redo takes again.
constexpr std::size_t kMaxRecordStyles = 16384;

// The status texts of a style change among the library's texts: copying the old styles for
// undo (text 20141), storing a new change (20142), storing an undo or redo (20143).
constexpr int kCopyUndoStylesText = 2;
constexpr int kStoreStylesText = 3;
constexpr int kStoreUndoStylesText = 4;

// Asks whether to go on without undo information; FALSE for Cancel.
bool ContinueWithoutUndo()
{
    return AfxMessageBox(kGXNoUndoQuestionString, MB_OKCANCEL) != IDCANCEL;
}

} // namespace

// Rounds down: index 49 of 200 gives 4900 / 200 = 24. An empty total counts as finished, which
// also keeps the division from dividing by zero.
int CGXGridCore::PercentDone(DWORD index, DWORD total)
{
    // index * 100 passes 2^32 from 42,949,673 on: 32 bits would wrap to a few percent.
    if (total == 0)
        return 100;
    return static_cast<int>(std::uint64_t{index} * 100 / total);
}

// Column letters count from 1 without a zero digit, hence the rest - 1 in both the remainder and
// the division. Column 28 gives 27 % 26 = 1, 'B', then 27 / 26 = 1 gives 'A', and reversing the
// two makes "AB". Column 0 gives an empty text.
CString CGXGridCore::GetColumnLetters(ROWCOL nCol)
{
    // Seven letters cover every 32-bit column number, and the zeroed eighth place ends the string.
    char letters[8] = {};
    int n = 0;
    for (ROWCOL rest = nCol; rest != 0; rest = (rest - 1) / 26)
        letters[n++] = static_cast<char>('A' + (rest - 1) % 26);
    std::reverse(letters, letters + n);
    return CString(letters);
}

// The three pointers refer to styles that belong to the styles map, so they must be looked up
// again whenever the map's contents are replaced. The grid cannot work without these base styles:
// a missing map or a missing one of the three throws.
void CGXGridCore::LookupBaseStyles()
{
    CGXStylesMap* map = GetParamStylesMap();
    if (map == nullptr)
        AfxThrowNotSupportedException();
    CGXStyle* style = nullptr;
    m_pStyleStandard = map->FindBaseStyle(map->m_wStyleStandard, style) ? style : nullptr;
    m_pStyleRowHeader = map->FindBaseStyle(map->m_wStyleRowHeader, style) ? style : nullptr;
    m_pStyleColHeader = map->FindBaseStyle(map->m_wStyleColHeader, style) ? style : nullptr;
    if (m_pStyleStandard == nullptr || m_pStyleRowHeader == nullptr ||
        m_pStyleColHeader == nullptr)
        AfxThrowNotSupportedException();
}

// The first use looks up all three base styles together, so the answer is never null:
// LookupBaseStyles throws instead. The pointer stays the map's property and must not be freed.
const CGXStyle* CGXGridCore::GetStandardStyle()
{
    if (m_pStyleStandard == nullptr)
        LookupBaseStyles();
    return m_pStyleStandard;
}

const CGXStyle* CGXGridCore::GetRowHeaderStyle()
{
    if (m_pStyleRowHeader == nullptr)
        LookupBaseStyles();
    return m_pStyleRowHeader;
}

const CGXStyle* CGXGridCore::GetColHeaderStyle()
{
    if (m_pStyleColHeader == nullptr)
        LookupBaseStyles();
    return m_pStyleColHeader;
}

// The caller owns the style and returns it through FreeStyle or deletes it. Recycled styles come
// from the back of the list and were emptied by FreeStyle when they were put there.
CGXStyle* CGXGridCore::AllocStyle()
{
    if (m_styleFreeList.empty())
        return new CGXStyle;
    CGXStyle* style = m_styleFreeList.back();
    m_styleFreeList.pop_back();
    return style;
}

// Takes the style over whatever happens: it is emptied and kept for AllocStyle, or deleted when
// the list is full. Null is accepted, so callers can pass a pointer that they only filled in some
// cases.
void CGXGridCore::FreeStyle(CGXStyle* pStyle)
{
    if (pStyle == nullptr)
        return;
    if (m_styleFreeList.size() <= static_cast<std::size_t>(kMaxFreeStyles)) {
        // Room for the whole list at once: giving a style back never allocates.
        if (m_styleFreeList.capacity() == 0)
            m_styleFreeList.reserve(static_cast<std::size_t>(kMaxFreeStyles) + 1);
        pStyle->Free();
        m_styleFreeList.push_back(pStyle);
    } else {
        delete pStyle;
    }
}

// The counterpart of FreeStyle for styles coming back from undo records. The separate list lets
// CopyRangeStyles fill the next record without allocating, while the general list stays short. The
// style belongs to this method from the call on.
void CGXGridCore::KeepRecordStyle(CGXStyle* pStyle)
{
    if (pStyle == nullptr)
        return;
    if (m_recordStyleFreeList.size() >= kMaxRecordStyles) {
        delete pStyle;
        return;
    }
    // Its font, borders and attributes go now, not when the style is taken again.
    pStyle->Free();
    try {
        // This list is not reserved in advance, so adding to it may have to allocate. If that
        // fails, only a spare is lost: the style is deleted and the caller notices nothing.
        m_recordStyleFreeList.push_back(pStyle);
    } catch (const std::bad_alloc&) {
        delete pStyle;
    }
}

// References handed out by GetComposedStyle point into these two containers and end here. Styles
// in the map go back to the free list, while those made for the current cell are deleted.
void CGXGridCore::FreeComposedStyles()
{
    // Every store frees the caches: most of the time there is nothing in them.
    if (m_mapComposed.GetCount() == 0 && m_currentCellStyles.IsEmpty())
        return;
    for (POSITION pos = m_mapComposed.GetStartPosition(); pos != nullptr;) {
        ROWCOL row = 0;
        ROWCOL col = 0;
        CObject* style = nullptr;
        // GetNextAssoc moves the position on before the style is released, and the map's own
        // pointers are dropped together by RemoveAll after the loop.
        m_mapComposed.GetNextAssoc(pos, row, col, style);
        FreeStyle(static_cast<CGXStyle*>(style));
    }
    m_mapComposed.RemoveAll();
    while (!m_currentCellStyles.IsEmpty())
        delete static_cast<CGXStyle*>(m_currentCellStyles.RemoveHead());
}

void CGXGridCore::FreeFontCache()
{
    if (m_fontCache.IsEmpty() && m_pLastFont == nullptr)
        return;
    for (POSITION pos = m_fontCache.GetStartPosition(); pos != nullptr;) {
        GXBYTE8 key;
        void* font = nullptr;
        m_fontCache.GetNextAssoc(pos, key, font);
        delete static_cast<CFont*>(font);
    }
    m_fontCache.RemoveAll();
    // The last-font pointer is cleared with the cache, so that no later lookup can answer with a
    // font deleted above.
    m_pLastFont = nullptr;
}

// Drops whatever was derived from styles, so that the next drawing builds it anew. With
// m_bLockGDIObjects set, the DC, fonts, brushes and pens stay, but the composed styles still go.
void CGXGridCore::FreeGdiCache()
{
    // A paint in progress still draws with these objects.
    if (m_nDrawNesting > 0)
        return;
    if (!m_bLockGDIObjects) {
        ReleaseGridDC();
        // A long operation keeps its DC: the cached font it holds must not be freed under it,
        // so the DC gets its own font back until GetGridDC selects the standard one again.
        if (m_pGridDC != nullptr && m_bGridDCFontSelected) {
            if (m_hOldGridFont != nullptr)
                m_pGridDC->SelectGdiObject(m_hOldGridFont);
            m_bGridDCFontSelected = FALSE;
        }
        FreeFontCache();
        FreeBrushAndPenCaches();
    }
    FreeComposedStyles();
    // While the current cell is left or moved its control and style must survive.
    if (!m_bKeepCurrentCellStyle) {
        // Emptying the edit style is what makes GetComposedStyle compose the current cell again,
        // since it answers with that style only while it is not empty.
        if (m_pStyleEdit != nullptr)
            m_pStyleEdit->Free();
        m_pCurrentCellControl = nullptr;
    }
}

// Reads what the data object has stored, without any inheritance. Without a data object the style
// is left as it was and the answer is FALSE.
BOOL CGXGridCore::QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode, int nType)
{
    CGXData* data = GetParamData();
    return data != nullptr ? data->GetCellStyle(nRow, nCol, style, mode, nType) : FALSE;
}

// Stores one cell's entry directly in the data object, without undo or redrawing: those are the
// work of SetStyleRange. A read-only grid refuses the change only while its parameters lock
// read-only cells.
BOOL CGXGridCore::StoreCellStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mode,
                                 int nType)
{
    if (m_pParam != nullptr && m_pParam->m_bLockReadOnly && IsReadOnly())
        return FALSE;
    BOOL result = FALSE;
    if (CGXData* data = GetParamData()) {
        result = data->SetCellStyle(nRow, nCol, pStyle, mode, nType);
        // During a range store the whole range was already reported by SetStyleRange, so only a
        // store made on its own reports its cell.
        if (!m_bInStore)
            NotifyRangeChanged(CGXRange(nRow, nCol));
    }
    // The current cell's copied style and control were derived from the old entry. Clearing them
    // makes the next GetComposedStyle build both from what was just stored.
    if (IsCurrentCell(nRow, nCol)) {
        if (m_pStyleEdit != nullptr)
            m_pStyleEdit->Free();
        m_pCurrentCellControl = nullptr;
    }
    m_bKeepCurrentCellStyle = FALSE;
    return result;
}

// The order of the layers is their precedence: the cell's own style comes first, then its row, its
// column, the table, the base styles it refers to, the header styles and last the standard style.
// The later layers are merged with mergeFill, so moving one up or down changes which setting wins.
void CGXGridCore::ComposeCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style,
                                   BOOL bLoadBaseStyles)
{
    QueryCellStyle(nRow, nCol, style, CGXStyle::mergeCopy, kGXStoreCellStyle);
    // A value reader needs nothing more once the cell itself has a value. Without one the layers
    // below are still needed, because a row, a column, the table or the header numbering can
    // supply it.
    if (m_bValueOnly && style.GetIncludeValue())
        return;
    const ROWCOL headerRows = GetHeaderRows();
    const ROWCOL headerCols = GetHeaderCols();
    // Row styles are stored at column 0, column styles at row 0 and the table's at (0, 0). Header
    // cells skip some of these: a row header takes no row style, a column header no column style,
    // and only cells beyond both kinds of header take the table's.
    if (nCol > headerCols)
        QueryCellStyle(nRow, 0, style, CGXStyle::mergeFill, kGXStoreRowColStyle);
    if (nRow > headerRows) {
        QueryCellStyle(0, nCol, style, CGXStyle::mergeFill, kGXStoreRowColStyle);
        if (nCol > headerCols)
            QueryCellStyle(0, 0, style, CGXStyle::mergeFill, kGXStoreRowColStyle);
    }
    if (CGXStylesMap* map = GetParamStylesMap())
        style.LoadBaseStyles(*map);
    // A corner cell lies in both header areas and gets both styles, the column header's first and
    // therefore with precedence.
    if (nRow <= headerRows)
        style.MergeStyle(*GetColHeaderStyle(), CGXStyle::mergeFill);
    if (nCol <= headerCols)
        style.MergeStyle(*GetRowHeaderStyle(), CGXStyle::mergeFill);

    // Numbering fills in only where no layer has given a value: cell (0, 28) reads "AB" and cell
    // (12, 0) reads 12. It applies to row 0 and column 0 alone, not to further header rows or
    // columns.
    if (!style.GetIncludeValue() && m_pParam != nullptr) {
        if (nRow == 0 && nCol >= 1 && m_pParam->m_bNumberedColHeaders)
            style.SetValue(GetColumnLetters(nCol));
        else if (nCol == 0 && nRow >= 1 && m_pParam->m_bNumberedRowHeaders)
            style.SetValue(static_cast<DWORD>(nRow));
    }
    if (bLoadBaseStyles)
        style.MergeStyle(*GetStandardStyle(), CGXStyle::mergeFill);

    // Cells cut to the clipboard show grey until they are pasted.
    if (m_pParam != nullptr && m_pParam->m_anClipboardState[1] != 0 &&
        m_pParam->m_anClipboardState[3] != 0 &&
        m_pParam->m_ClipboardRanges.ContainsCell(nRow, nCol)) {
        CGXBrush cut;
        cut.SetPattern(17).SetColor(RGB(192, 192, 192));
        style.SetInterior(cut);
    }
    // A cell being edited keeps its colours: the control shows the text as typed.
    if (IsCurrentCell(nRow, nCol) && style.GetIncludeControl()) {
        CGXControl* control = GetRegisteredControl(style.GetControl());
        if (control != nullptr && control->IsActive())
            return;
    }
    // Only a value with a minus sign can read below zero: the others skip the attribute search.
    if (style.GetIncludeValue() && std::strchr(style.GetValue().GetString(), '-') != nullptr &&
        style.HasUserAttribute(kNegativeColorAttribute) &&
        std::atof(style.GetValue().GetString()) < 0.0) {
        style.SetTextColor(static_cast<COLORREF>(
            style.GetUserAttribute(kNegativeColorAttribute).GetDWordValue()));
    }
}

// Returns a reference to a style the grid owns, valid until the caches are freed, so callers copy
// what they need for longer. For the current cell it also has side effects: a newly composed style
// is copied to m_pStyleEdit and its control becomes m_pCurrentCellControl.
const CGXStyle& CGXGridCore::GetComposedStyle(ROWCOL nRow, ROWCOL nCol)
{
    const bool current = IsCurrentCell(nRow, nCol);
    if (current && m_bUseCurrentCellStyle && m_pStyleEdit != nullptr && !m_pStyleEdit->IsEmpty())
        return *m_pStyleEdit;

    CGXStyle* style = nullptr;
    CObject* cached = nullptr;
    // The current cell's style is made afresh, unless it is kept while the cell is left.
    if ((!current || m_bKeepCurrentCellStyle) && m_mapComposed.Lookup(nRow, nCol, cached))
        style = static_cast<CGXStyle*>(cached);
    if (style == nullptr) {
        style = AllocStyle();
        ComposeCellStyle(nRow, nCol, *style, TRUE);
        if (IsReadOnly())
            style->SetReadOnly(TRUE);
        // Styles of the current cell are collected in a list instead of replacing one another, so
        // a reference returned earlier still points to a living style after the cell is composed
        // again.
        if (current)
            m_currentCellStyles.AddTail(style);
        else
            m_mapComposed.SetAt(nRow, nCol, style);
    }
    if (current) {
        m_pCurrentCellControl = GetRegisteredControl(style->GetControl());
        if (m_pStyleEdit != nullptr)
            *m_pStyleEdit = *style;
    }
    return *style;
}

// Stores one style, or an array with one entry per cell, over a range. The steps are: settle which
// cells hold the entries, copy the old ones for undo, free the caches, store cell by cell, then
// either finish, roll back or keep the part done. ctCmd tells whether this is a new change, an
// undo, a redo or a rollback; a rollback records no undo. pCellsArray stays the caller's and is
// only read here.
BOOL CGXGridCore::SetStyleRange(const CGXRange& range, const CGXStyle* pStyle, int mode,
                                int nType, const CObArray* pCellsArray, UINT flags, int ctCmd)
{
    if (!range.IsValid())
        return FALSE;
    if (nType == kGXStoreCellStyle)
        nType = range.IsCells() ? m_nDefaultStoredValueMode : kGXStoreRowColStyle;

    // Whole rows, columns and the table are stored as their own styles.
    CGXRange cells = range;
    // Rows 3 to 5 become the cells (3, 0) to (5, 0), so three entries are stored however wide the
    // grid is. The whole table becomes the single cell (0, 0).
    if (!range.IsCells()) {
        cells.top = range.IsCols() || range.IsTable() ? 0 : range.top;
        cells.bottom = range.IsCols() || range.IsTable() ? 0 : range.bottom;
        cells.left = range.IsRows() || range.IsTable() ? 0 : range.left;
        cells.right = range.IsRows() || range.IsTable() ? 0 : range.right;
    }
    const DWORD rows = cells.bottom - cells.top + 1;
    const DWORD cols = cells.right - cells.left + 1;
    const DWORD total = rows * cols;

    // Inside an executing block a single cell gets no scope of its own: nothing could show or
    // cancel before it is done, and the block's scope reports the progress.
    std::optional<CGXLongOperation> op;
    // Whenever total is above 1 the scope exists. The progress code below relies on this and tests
    // total before it dereferences op.
    if (total > 1 || !m_bBlockCmd)
        op.emplace();
    CGXLongOperation::SetRollbackAllowed(ctCmd == kGXCmdDo);

    const BOOL undoOn = m_pParam != nullptr && m_pParam->m_bUndoEnabled;
    CObArray* undo = nullptr;
    if (m_pUndoImp != nullptr && ctCmd != kGXCmdRollback && undoOn) {
        // Ranges too large to copy can only go on without undo, if the user agrees. In that case
        // undo stays null, and the later steps test for that.
        if (total >= 2147483647u || cols > 32767 || rows > 32767) {
            if (!ContinueWithoutUndo())
                return FALSE;
        } else {
            // Copying one cell is over before any progress could show.
            const BOOL showCopy = !m_bLockLongOperation && total > 1;
            if (showCopy)
                op->SetStatusText(m_pAppData->m_strings[kCopyUndoStylesText], FALSE);
            try {
                undo = CopyRangeStyles(cells, nType, showCopy ? &*op : nullptr);
            } catch (CMemoryException* e) {
                e->Delete();
                if (!ContinueWithoutUndo())
                    return FALSE;
            } catch (CUserException* e) {
                // The user cancelled the copying. Nothing has been stored yet, so returning here
                // leaves the grid unchanged.
                e->Delete();
                return FALSE;
            }
        }
    }
    if (op)
        op->SetStatusText(m_pAppData->m_strings[ctCmd == kGXCmdDo ? kStoreStylesText
                                                                   : kStoreUndoStylesText],
                          FALSE);
    // Rolling back needs the copied styles, so it is offered for a new change only if the copy was
    // made.
    CGXLongOperation::SetRollbackAllowed(ctCmd == kGXCmdDo && undo != nullptr);

    // A block of several commands locks drawing and frees the caches once when it ends.
    if (!m_bBlockCmd || m_pParam == nullptr || !m_pParam->m_bLockUpdate)
        FreeGdiCache();
    const BOOL oldInStore = m_bInStore;
    // The range must be reported before m_bInStore is set, because NotifyRangeChanged does nothing
    // while it is. The old value is kept for nested calls such as the rollback below.
    if (!m_bInStore)
        NotifyRangeChanged(range);
    m_bInStore = TRUE;
    const BOOL oldDataUndo = EnableDataUndoInfo(undoOn && ctCmd != kGXCmdRollback);
    // Undo records hold styles as they were stored: they go back as they were, not as typed.
    CGXData* data = GetParamData();
    const BOOL oldRestoring = data != nullptr && data->m_bRestoringStyles;
    if (data != nullptr && pCellsArray != nullptr && ctCmd != kGXCmdDo)
        data->m_bRestoringStyles = TRUE;
    // An array for 12 cells has its cell entries at 0 to 11 and may have this extra record at 12.
    // It is applied before the cells are stored.
    if (pCellsArray != nullptr && pCellsArray->GetSize() > static_cast<INT_PTR>(total)) {
        // The entry after the last cell is the data object's own undo record.
        if (ApplyDataUndoInfo(pCellsArray->GetAt(total), ctCmd != kGXCmdRollback, FALSE))
            RefreshUpdatedCells(TRUE, nullptr, TRUE);
    }

    BOOL result = FALSE;
    BOOL canceled = FALSE;
    BOOL dataUndoRestored = FALSE;
    ROWCOL lastRow = cells.top;
    for (ROWCOL row = cells.top; row <= cells.bottom && !canceled; ++row) {
        lastRow = row;
        for (ROWCOL col = cells.left; col <= cells.right; ++col) {
            // Entries run row by row: with 10 columns, the fourth cell of the third row has index
            // 2 * 10 + 3 = 23. CopyRangeStyles numbers them the same way, which is what lets its
            // array be played back here.
            const DWORD index = (row - cells.top) * cols + (col - cells.left);
            const CGXStyle* given = pStyle;
            int cellMode = mode;
            if (pCellsArray != nullptr) {
                // A short array ends the change early: the remaining cells keep what they have, as
                // each further row leaves its column loop at once.
                if (static_cast<INT_PTR>(index) >= pCellsArray->GetSize())
                    break;
                given = static_cast<const CGXStyle*>(pCellsArray->GetAt(index));
                if (given == nullptr)
                    cellMode = CGXStyle::mergeDelete;    // a missing entry removes the stored style
            }
            // Types up to kGXStoreRowColStyle go straight to the data object. Higher ones pass
            // through the cell's control, which gets the composed old style and decides how to
            // store the new one.
            if (nType <= kGXStoreRowColStyle) {
                result |= StoreCellStyle(row, col, given, cellMode, nType);
            } else {
                CGXStyle* composed = nullptr;
                // A preset style stands in for the old style of each cell in the range and saves
                // composing it. It is not freed here; only a style composed in this loop is.
                const CGXStyle* old = m_pPresetStyle;
                if (old == nullptr) {
                    composed = AllocStyle();
                    ComposeCellStyle(row, col, *composed, TRUE);
                    old = composed;
                }
                // The control named by the new style has priority, so a change that also switches
                // the control is stored by the new control.
                const WORD id = given != nullptr && given->GetIncludeControl()
                                    ? given->GetControl()
                                    : old->GetControl();
                CGXControl* control = GetRegisteredControl(id);
                result |= control->StoreStyle(row, col, given, cellMode, nType, old);
                FreeStyle(composed);
            }
            // A single cell is done before anything could be shown or cancelled.
            if (total > 1 && !m_bLockLongOperation && CGXLongOperation::IsWaitTimeOver(&*op)) {
                CGXLongOperation::SetPercentDone(PercentDone(index, total));
                op->DoMessages(canceled);
                if (canceled)
                    break;
            }
        }
    }

    if (canceled) {
        // What was stored so far: whole rows up to the one that was running.
        CGXRange part = range;
        CGXRange partCells = cells;
        // For rows 5 to 20 cancelled in row 8, the part becomes rows 5 to 8. Columns and the table
        // have their entries in row 0 alone, so their range is not shortened.
        if (range.IsCells() || range.IsRows())
            part.bottom = partCells.bottom = lastRow;
        if (undo == nullptr) {
            RefreshRange(part, pStyle, mode, nType, flags, TRUE);
        } else {
            // The copy's first rows are the old styles of the part stored.
            const INT_PTR kept = static_cast<INT_PTR>(partCells.bottom - cells.top + 1) * cols;
            // The array does not own its entries: shrinking it would only forget the pointers, so
            // the styles beyond the part are deleted first.
            for (INT_PTR i = kept; i < undo->GetSize(); ++i)
                delete undo->GetAt(i);
            undo->SetSize(kept);
            if (CGXLongOperation::IsRollbackChosen()) {
                EnableDataUndoInfo(oldDataUndo);
                // Plays the copies back over the part. Null entries become mergeDelete, so cells
                // without a style before have none again. The nested call makes no undo record and
                // only reads the array, which is therefore deleted here.
                SetStyleRange(part, nullptr, CGXStyle::mergeCopy, nType, undo, flags,
                              kGXCmdRollback);
                GXDeleteStyles(undo);
            } else {
                // The part stays, and the command built from the shortened array can undo exactly
                // that part. The command takes the array over, so it is not deleted here.
                AddCommand(m_pUndoImp->CreateSetStyleRangeCmd(part, nType, undo), ctCmd);
            }
        }
        // A cancelled change reports FALSE, whether its stored part was rolled back or kept.
        result = FALSE;
    } else if (!result) {
        // No cell accepted the change, so there is nothing to undo: the copies are deleted and
        // neither the modified flag nor the display is touched.
        DiscardDataUndoInfo();
        GXDeleteStyles(undo);
    } else {
        EnableDataUndoInfo(oldDataUndo);
        dataUndoRestored = TRUE;
        DeferFloatCellsUpdate(range, static_cast<ROWCOL>(-1));
        DeferMergeCellsUpdate(range, static_cast<ROWCOL>(-1), static_cast<ROWCOL>(-1));
        RefreshRange(range, pStyle, mode, nType, flags, TRUE);
        SetModifiedFlag(TRUE);
        if (undo != nullptr) {
            // Placed at index total, just after the last cell, where the store above looks for it
            // when the record is played back. Without such a record the array keeps exactly total
            // entries.
            if (CObject* dataUndo = TakeDataUndoInfo())
                undo->SetAtGrow(static_cast<INT_PTR>(total), dataUndo);
            AddCommand(m_pUndoImp->CreateSetStyleRangeCmd(range, nType, undo), ctCmd);
            if (ctCmd == kGXCmdUndo || ctCmd == kGXCmdRedo)
                SetCurrentCellAfterUndo(cells.top, cells.left, TRUE);
        }
    }
    if (!dataUndoRestored)
        EnableDataUndoInfo(oldDataUndo);
    if (data != nullptr)
        data->m_bRestoringStyles = oldRestoring;
    m_bInStore = oldInStore;
    return result;
}

// Returns one entry per cell, row by row, which the caller then owns. A null entry means the cell
// had no stored style, and SetStyleRange turns it into a removal when the array is played back.
// Cancelling throws a CUserException, which SetStyleRange catches.
CObArray* CGXGridCore::CopyRangeStyles(const CGXRange& range, int nType, CGXLongOperation* pTheOp)
{
    const DWORD rows = range.bottom - range.top + 1;
    const DWORD cols = range.right - range.left + 1;
    auto styles = std::make_unique<CObArray>();
    auto deleteAll = [&styles] {
        for (INT_PTR i = 0; i < styles->GetSize(); ++i)
            delete styles->GetAt(i);
    };
    try {
        // SetSize fills the array with nulls, so cells without a style need no entry of their own,
        // and the cleanup can delete each entry even when the copying stopped halfway.
        styles->SetSize(static_cast<INT_PTR>(rows) * cols);
        for (ROWCOL row = range.top; row <= range.bottom; ++row) {
            for (ROWCOL col = range.left; col <= range.right; ++col) {
                const DWORD index = (row - range.top) * cols + (col - range.left);
                CGXStyle* style = nullptr;
                // Styles given back by earlier undo records are used up first; after that they
                // come from the general list or are newly allocated.
                if (m_recordStyleFreeList.empty()) {
                    style = AllocStyle();
                } else {
                    style = m_recordStyleFreeList.back();
                    m_recordStyleFreeList.pop_back();
                }
                if (QueryCellStyle(row, col, *style, CGXStyle::mergeCopy, nType))
                    styles->SetAt(index, style);
                else
                    FreeStyle(style);
                if (pTheOp != nullptr && CGXLongOperation::IsWaitTimeOver(pTheOp)) {
                    CGXLongOperation::SetPercentDone(PercentDone(index, rows * cols));
                    BOOL canceled = FALSE;
                    pTheOp->DoMessages(canceled);
                    if (canceled)
                        AfxThrowUserException();
                }
            }
        }
    } catch (...) {
        // The array's destructor would free only the pointers, so the styles copied so far are
        // deleted before the exception goes on to the caller.
        deleteAll();
        throw;
    }
    return styles.release();
}

// Redraws a range after a change. Nothing is drawn while updates are locked or the window is
// hidden, though the hint to the other views has gone out by then.
void CGXGridCore::RefreshRange(const CGXRange& range, const CGXStyle* pStyle, int mode,
                               int nType, UINT flags, BOOL bCreateHint)
{
    // The other views redraw too, whether or not this one is shown.
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintRefreshRange(this, range, pStyle, mode, nType, flags);
    if (m_pParam != nullptr && m_pParam->m_bLockUpdate)
        return;
    if (m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr &&
        !m_pGridWnd->IsWindowVisible())
        return;
    CGXRange widened = range;
    // A spanned cell is drawn as one block, so a range that touches part of it is widened to take
    // in the whole.
    ExpandRangeToSpans(widened);
    RedrawRange(widened, flags, FALSE);
}

// Replaces the whole styles map. The undo command is created from the old map and so must come
// before the assignment. A grid without parameters or a map, or one locked as read-only, refuses
// with FALSE.
BOOL CGXGridCore::ChangeStylesMap(const CGXStylesMap& stylesMap, UINT flags, int ctCmd)
{
    if (m_pParam == nullptr || (m_pParam->m_bLockReadOnly && IsReadOnly()))
        return FALSE;
    CGXStylesMap* map = GetParamStylesMap();
    if (map == nullptr)
        return FALSE;
    if (m_pUndoImp != nullptr && ctCmd != kGXCmdRollback && m_pParam->m_bUndoEnabled)
        AddCommand(m_pUndoImp->CreateChangeStylesMapCmd(*map), ctCmd);
    *map = stylesMap;
    SetModifiedFlag(TRUE);
    DeferFloatCellsUpdate(CGXRange(), static_cast<ROWCOL>(-1));
    UpdateStylesMap(flags, TRUE);
    return TRUE;
}

void CGXGridCore::UpdateStylesMap(UINT flags, BOOL bCreateHint)
{
    // The map's styles may have been replaced, so the three base pointers are fetched again before
    // anything is composed or drawn with them.
    LookupBaseStyles();
    FreeGdiCache();
    Redraw(flags, FALSE);
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateStylesMap(this, flags);
}

// Works like ChangeStylesMap: the undo command takes the old properties before they are
// overwritten. No style depends on them here, so UpdateProperties redraws without freeing the
// caches.
BOOL CGXGridCore::ChangeProperties(const CGXProperties& properties, UINT flags, int ctCmd)
{
    if (m_pParam == nullptr || (m_pParam->m_bLockReadOnly && IsReadOnly()))
        return FALSE;
    CGXProperties* own = GetParamProperties();
    if (own == nullptr)
        return FALSE;
    if (m_pUndoImp != nullptr && ctCmd != kGXCmdRollback && m_pParam->m_bUndoEnabled)
        AddCommand(m_pUndoImp->CreateChangePropertiesCmd(*own), ctCmd);
    *own = properties;
    SetModifiedFlag(TRUE);
    UpdateProperties(flags, TRUE);
    return TRUE;
}

void CGXGridCore::UpdateProperties(UINT flags, BOOL bCreateHint)
{
    Redraw(flags, FALSE);
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateProperties(this, flags);
}

// Merges a style into one base style of the map according to mode. An unknown id throws, while a
// missing map or a read-only lock only returns FALSE.
BOOL CGXGridCore::ChangeBaseStyle(WORD wStyleId, const CGXStyle& style, int mode, UINT flags,
                                  int ctCmd)
{
    if (m_pParam != nullptr && m_pParam->m_bLockReadOnly && IsReadOnly())
        return FALSE;
    CGXStylesMap* map = GetParamStylesMap();
    if (map == nullptr)
        return FALSE;
    CGXStyle* base = nullptr;
    if (!map->FindBaseStyle(wStyleId, base))
        AfxThrowNotSupportedException();
    if (m_pUndoImp != nullptr && ctCmd != kGXCmdRollback && m_pParam != nullptr &&
        m_pParam->m_bUndoEnabled) {
        UINT resource = 0;
        // The command is built from the base style as it is now, so it has to be created before
        // MergeStyle changes it.
        AddCommand(m_pUndoImp->CreateChangeBaseStyleCmd(
                       *base, map->GetBaseStyleName(wStyleId, resource), wStyleId),
                   ctCmd);
    }
    base->MergeStyle(style, mode);
    SetModifiedFlag(TRUE);
    DeferFloatCellsUpdate(CGXRange(), static_cast<ROWCOL>(-1));
    UpdateBaseStyle(wStyleId, flags, TRUE);
    return TRUE;
}

// Does nothing before the grid is initialised. Afterwards the base pointers and caches are renewed
// before the redraw, so cells that inherit from the changed style are composed again.
void CGXGridCore::UpdateBaseStyle(WORD wStyleId, UINT flags, BOOL bCreateHint)
{
    if (!m_bInitDone)
        return;
    LookupBaseStyles();
    FreeGdiCache();
    // Sizes are kept in units of the standard font: a new font changes every size.
    const CGXStylesMap* map = GetParamStylesMap();
    if (map != nullptr && wStyleId == map->m_wStyleStandard) {
        // The text metrics can only be measured once the old cached font is gone, hence after
        // FreeGdiCache. The last visible row and column depend on the sizes and are marked to be
        // computed again.
        ComputeTextMetrics(m_dxWidth, m_dyHeight);
        m_nLastVisibleRow = m_nLastVisibleCol = kNotComputed;
    }
    Redraw(flags, FALSE);
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintUpdateBaseStyle(this, wStyleId, flags);
}

// The map knows which id stands for the standard style, so the change is passed on with that id.
// Without a map the answer is FALSE.
BOOL CGXGridCore::ChangeStandardStyle(const CGXStyle& style, int mode, UINT flags, int ctCmd)
{
    CGXStylesMap* map = GetParamStylesMap();
    return map != nullptr && ChangeBaseStyle(map->m_wStyleStandard, style, mode, flags, ctCmd);
}

BOOL CGXGridCore::ChangeRowHeaderStyle(const CGXStyle& style, int mode, UINT flags, int ctCmd)
{
    CGXStylesMap* map = GetParamStylesMap();
    return map != nullptr && ChangeBaseStyle(map->m_wStyleRowHeader, style, mode, flags, ctCmd);
}

BOOL CGXGridCore::ChangeColHeaderStyle(const CGXStyle& style, int mode, UINT flags, int ctCmd)
{
    CGXStylesMap* map = GetParamStylesMap();
    return map != nullptr && ChangeBaseStyle(map->m_wStyleColHeader, style, mode, flags, ctCmd);
}

// Gives the value a cell shows, including one inherited or made by the header numbering. The
// reference points into a scratch style shared with GetStoredCellValue, so the next call of either
// overwrites it: two values cannot be compared by holding both references.
const CString& CGXGridCore::GetCellValue(ROWCOL nRow, ROWCOL nCol)
{
    if (m_pStyleValue == nullptr)
        m_pStyleValue = AllocStyle();
    m_pStyleValue->Free();
    m_bValueOnly = TRUE;
    ComposeCellStyle(nRow, nCol, *m_pStyleValue, TRUE);
    m_bValueOnly = FALSE;
    return m_pStyleValue->GetValue();
}

// Unlike GetCellValue, this reads only the cell's own entry: a value from a row, column or header
// number is not seen. It uses the same scratch style, with the same short life of the reference.
const CString& CGXGridCore::GetStoredCellValue(ROWCOL nRow, ROWCOL nCol)
{
    if (m_pStyleValue == nullptr)
        m_pStyleValue = AllocStyle();
    m_pStyleValue->Free();
    QueryCellStyle(nRow, nCol, *m_pStyleValue, CGXStyle::mergeOverride,
                   m_nDefaultStoredValueMode);
    return m_pStyleValue->GetValue();
}

BOOL CGXGridCore::SetValueRange(const CGXRange& range, LPCTSTR pszValue, int mode, int nType,
                                UINT flags)
{
    // The text may be the answer of GetCellValue, held by the scratch style the value readers
    // reuse: it is copied into a style of its own before anything else runs.
    CGXStyle value;
    value.SetValue(pszValue);
    return SetStyleRange(range, &value, mode, nType, nullptr, flags, kGXCmdDo);
}

BOOL CGXGridCore::SetValueRowCol(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, UINT flags)
{
    return SetValueRange(CGXRange(nRow, nCol), pszValue, CGXStyle::mergeOverride, 0, flags);
}

// Lets the cell's control interpret the text. A caller that already has the composed style passes
// it to save composing it again; otherwise one is made here and freed after the call. With a
// passed style composed stays null, which FreeStyle accepts.
BOOL CGXGridCore::SetCellTextViaControl(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszText, UINT flags,
                                        const CGXStyle* pOldStyle)
{
    CGXStyle* composed = nullptr;
    if (pOldStyle == nullptr) {
        composed = AllocStyle();
        ComposeCellStyle(nRow, nCol, *composed, TRUE);
        pOldStyle = composed;
    }
    CGXControl* control = GetRegisteredControl(pOldStyle->GetControl());
    const BOOL result = control->SetControlText(nRow, nCol, pszText, flags, pOldStyle);
    FreeStyle(composed);
    return result;
}

// Finds the control for an id: first the one used last, then the map, then the factory. Id 0 and
// ids the factory does not know give the default control. Such a fallback is not remembered, so a
// control registered later under that id is found.
CGXControl* CGXGridCore::GetRegisteredControl(WORD nID)
{
    if (nID == 0)
        return m_pDefaultControl;
    if (nID == m_nLastControlId && m_pLastControl != nullptr)
        return m_pLastControl;
    CGXControl* control = nullptr;
    if (!m_mapControls.Lookup(nID, control)) {
        if (m_pAppData->m_pControlFactory != nullptr)
            control = m_pAppData->m_pControlFactory->CreateControl(nID, this);
        if (control == nullptr)
            return m_pDefaultControl;
        // Registering puts the new control in the map, so the factory is asked just once for each
        // id it can serve.
        RegisterControl(nID, control, FALSE, FALSE);
    }
    m_nLastControlId = nID;
    m_pLastControl = control;
    return control;
}

CGXControl* CGXGridCore::GetCellControl(ROWCOL nRow, ROWCOL nCol)
{
    return GetRegisteredControl(GetComposedStyle(nRow, nCol).GetControl());
}

// The grid takes the control over and deletes the one it replaces under the same id. Registering
// the same object again under its id deletes nothing. The first control registered becomes the
// default, even without bDefault.
void CGXGridCore::RegisterControl(WORD nID, CGXControl* pControl, BOOL bDefault, BOOL bAddName)
{
    CGXControl* old = nullptr;
    if (m_mapControls.Lookup(nID, old) && old != pControl) {
        // Each pointer to the old control has to be cleared or redirected before the delete, or
        // the shortcut in GetRegisteredControl could return a deleted object.
        if (old == m_pLastControl) {
            m_pLastControl = nullptr;
            m_nLastControlId = 0;
        }
        if (old == m_pCurrentCellControl)
            m_pCurrentCellControl = nullptr;
        // The replaced control may have been the default one: the new control takes its part
        // rather than leaving the default pointing at a deleted object.
        if (old == m_pDefaultControl)
            m_pDefaultControl = pControl;
        delete old;
    }
    m_mapControls.SetAt(nID, pControl);
    if (bAddName) {
        if (CGXStylesMap* map = GetParamStylesMap())
            map->AddControlName(nID);
    }
    if (bDefault || m_pDefaultControl == nullptr)
        m_pDefaultControl = pControl;
}

BOOL CGXGridCore::GetCellUpdateFlag(ROWCOL nRow, ROWCOL nCol)
{
    CGXData* data = GetParamData();
    if (data == nullptr)
        return FALSE;
    // A spanned block keeps its mark at its top-left cell.
    CGXRange span;
    if (GetCellSpanRange(nRow, nCol, span) != nullptr)
        return data->GetUpdateFlag(span.top, span.left);
    return data->GetUpdateFlag(nRow, nCol);
}

void CGXGridCore::SetCellUpdateFlag(ROWCOL nRow, ROWCOL nCol, BOOL bToggle)
{
    if (CGXData* data = GetParamData())
        data->SetUpdateFlag(nRow, nCol, bToggle);
}

// Tells the data object which cells changed, so that formulas depending on them can be
// recalculated. It stays silent during a range store, which reports its range once at the start.
void CGXGridCore::NotifyRangeChanged(const CGXRange& range)
{
    if (m_bInStore)
        return;
    if (CGXData* data = GetParamData())
        data->AddRecalcRange(range);
}

// Recalculates if asked, then redraws only the cells marked as updated and clears their marks.
// Returns FALSE if there is nothing to do or if a formula error came up; the error goes to
// pStrMessage, or to a message box when that is null.
BOOL CGXGridCore::RefreshUpdatedCells(BOOL bRecalc, CString* pStrMessage,
                                      BOOL bCreateHint)
{
    CGXData* data = GetParamData();
    if (data == nullptr || GetRowCount() == 0 || GetColCount() == 0)
        return FALSE;
    // The work style is emptied first, so that a value found in it below can only come from the
    // GetUpdateFlag call.
    data->m_styleWork.Free();
    data->GetUpdateFlag(1, 1);
    // Only a formula sheet leaves its work style without a value here.
    if (data->m_styleWork.GetIncludeValue())
        return FALSE;
    if (bRecalc) {
        ResetFormulaState();
        Recalc(FALSE);
    }

    // Only the marked cells are drawn; the GDI caches survive the pass.
    const BOOL oldMoving = m_bLockGDIObjects;
    m_bLockGDIObjects = TRUE;
    // Paints that are already pending are carried out before the partial mode is switched on, as
    // they would otherwise draw only the marked cells.
    if (m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr)
        m_pGridWnd->UpdateWindow();
    const BOOL oldPartial = m_bDrawUpdatedCellsOnly;
    m_bDrawUpdatedCellsOnly = TRUE;
    Redraw(kGXUpdateNow, FALSE);
    m_bLockGDIObjects = oldMoving;
    m_bDrawUpdatedCellsOnly = oldPartial;
    if (CGXAbstractGridUpdateHintImp* hints = HintSender(bCreateHint))
        hints->HintRefreshUpdatedCells(this, bRecalc);

    BOOL result = TRUE;
    CString error;
    if (bRecalc && GetFormulaErrorText(error)) {
        if (pStrMessage != nullptr)
            *pStrMessage = error;
        else
            AfxMessageBox(error.GetString());
        ResetFormulaState();
        result = FALSE;
    }

    // The partial pass recorded the cells it drew: their marks are done with.
    if (m_pParam != nullptr) {
        CGXRangeList& drawn = m_pParam->m_DelayedCellUpdates;
        for (POSITION pos = drawn.GetHeadPosition(); pos != nullptr;) {
            const CGXRange* range = drawn.GetNext(pos);
            for (ROWCOL row = range->top; row <= range->bottom; ++row) {
                for (ROWCOL col = range->left; col <= range->right; ++col)
                    SetCellUpdateFlag(row, col, FALSE);
            }
        }
        drawn.DeleteAll();
    }
    return result;
}

void CGXGridCore::Recalc(BOOL bForceRecalc)
{
    if (CGXData* data = GetParamData())
        data->Recalc(bForceRecalc);
}

void CGXGridCore::ResetFormulaState()
{
    if (CGXData* data = GetParamData())
        data->ClearLastMessage();
}

BOOL CGXGridCore::GetFormulaErrorText(CString& strError)
{
    CGXData* data = GetParamData();
    return data != nullptr && data->GetLastMessage(strError);
}

// Adds to a cell's size the room for its 3D frame, borders and grid lines. A plain 50 by 20 cell
// with both kinds of grid lines shown becomes 51 by 21, because it owns one line in each
// direction.
CSize CGXGridCore::AddBorders(CSize size, const CGXStyle& style)
{
    if (style.GetIncludeDraw3dFrame() && style.GetDraw3dFrame() != 0) {
        size.cx += 2;
        size.cy += 2;
    }
    const CGXProperties* properties = GetParamProperties();
    const BOOL vertLines = properties != nullptr && properties->GetDisplayVertLines();
    const BOOL horzLines = properties != nullptr && properties->GetDisplayHorzLines();
    // Grid-line position 0: a cell owns the lines at its left and top, else at its right and
    // bottom.
    const BOOL leftTop = m_pParam == nullptr || m_pParam->m_nGridLineStyle == 0;
    struct Side
    {
        int side;
        LONG SIZE::*extent;
        BOOL lines;
        BOOL owns;
    };
    // The member pointer says which extent a side adds to: left and right widen the cell, top and
    // bottom make it taller. Of each pair of opposite sides exactly one owns the grid line, so
    // neighbouring cells do not count it twice.
    const Side sides[] = {
        {CGXStyle::sideLeft, &CSize::cx, vertLines, leftTop},
        {CGXStyle::sideRight, &CSize::cx, vertLines, !leftTop},
        {CGXStyle::sideTop, &CSize::cy, horzLines, leftTop},
        {CGXStyle::sideBottom, &CSize::cy, horzLines, !leftTop},
    };
    for (const Side& s : sides) {
        const CGXPen pen = style.HasBorder(s.side) ? style.GetBorders(s.side) : CGXPen();
        // Deliberate: a null-style border still counts the grid line the side owns.
        if (style.HasBorder(s.side) && pen.GetStyle() != PS_NULL)
            size.*s.extent += std::max(1, pen.GetWidth());
        else if (s.lines && s.owns)
            size.*s.extent += 1;
    }
    return size;
}

// Deletes an undo array together with its entries, which the array itself does not own. Null
// entries and a null array are fine, and a data undo record after the last cell goes too, since
// each entry is deleted as a CObject.
void GXDeleteStyles(CObArray* styles)
{
    if (styles == nullptr)
        return;
    for (INT_PTR i = 0; i < styles->GetSize(); ++i)
        delete styles->GetAt(i);
    delete styles;
}
