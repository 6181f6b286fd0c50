/*
 * Carries a change made in one grid view to the document's other views. Each sender fills a local
 * hint with an id, the grid's number and the details of the change, and Send broadcasts it; in
 * each receiving view OnGridUpdate checks that the hint is meant for its grid and turns the id
 * back into a grid call. Sender and switch case must agree on which field holds what, because the
 * fields are general-purpose. The broadcast has to finish before Send returns: the hint dies with
 * its sender, and the save request reads its answer out of it.
 */
#include "grid/features/GXGridUpdateHintImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXTabNameListener.h"
#include "grid/features/GXGridHint.h"
#include "platform/ui/framework/SplitterWnd.h"
#include "platform/ui/framework/View.h"

namespace {

// The id is the only thing that tells OnGridUpdate how to read the other hint fields, so the
// values must stay distinct. A new kind of change needs an id here, a sender that fills the fields
// and a case that reads the same ones; an id without a case falls into the default branch and does
// nothing.
enum HintId {
    kRedraw = 1,
    kRedrawCellRange = 2,
    kUpdateRowCount = 3,
    kUpdateColCount = 4,
    kUpdateRowHeights = 5,
    kUpdateColWidths = 6,
    kUpdateInsertCols = 7,
    kUpdateInsertRows = 8,
    kUpdateRemoveCols = 9,
    kUpdateRemoveRows = 10,
    kUpdateMoveCols = 11,
    kUpdateMoveRows = 12,
    kUpdateRangeChange = 13,
    kInvertSelection = 14,
    kUpdateFrozenRows = 15,
    kUpdateFrozenCols = 16,
    kRefreshRange = 17,
    kUpdateCoveredCells = 18,
    kUpdateZoom = 19,
    kStoreZoom = 20,
    kUpdateReadOnly = 21,
    kTabWndActivate = 22,
    kUpdateSelection = 23,
    kSaveCurrentCell = 24,
    kScrollRows = 25,
    kScrollCols = 26,
    kSetCurrentCell = 27,
    kUpdateFloatedCells = 28,
    kUpdateMergedCells = 29,
    kLockSelectionFrame = 30,
    kUpdateMoveDataRows = 31,
    kUpdateMoveDataCols = 32,
    kUpdateProperties = 33,
    kUpdateStylesMap = 34,
    kUpdateBaseStyle = 35,
    kRecalcAndRefresh = 36,
};

// The cast gives NULL both for a grid with no stored splitter and for a stored window of another
// class, so callers need only one test.
CSplitterWnd* SplitterOf(const CGXGridCore* pGrid)
{
    return dynamic_cast<CSplitterWnd*>(pGrid->m_pSplitterWnd);
}

// The grid's pane row and column in its stored splitter; FALSE when it has none.
BOOL PaneOf(const CGXGridCore* pGrid, CSplitterWnd*& splitter, int& row, int& col)
{
    // The splitter is written even when the answer is FALSE, while row and column are looked up
    // only if there is a splitter. Callers must therefore go by the return value, not by the
    // outputs.
    splitter = SplitterOf(pGrid);
    return splitter != nullptr && splitter->IsChildPane(pGrid->m_pGridWnd, &row, &col);
}

// A zoom follows only panes of the same stored splitter, unless the views share their zoom.
// Two views outside any stored splitter (both NULL) do not count as the same splitter.
BOOL FollowsZoom(const CGXGridCore* pGrid, const CGXGridHint& hint)
{
    const CGXGridParam* param = pGrid->GetParam();
    // The receiving grid's own parameter decides here, not the sender's, and a shared zoom skips
    // the splitter test altogether.
    if (param->m_wSharedZoom != 0)
        return TRUE;
    // Compares the stored pointer itself, the same member the zoom senders put into the hint, and
    // not the result of SplitterOf. Both sides must keep using that member for the comparison to
    // hold.
    return hint.m_pObject != nullptr && hint.m_pObject == pGrid->m_pSplitterWnd;
}

// Whether a scroll hint addresses this grid: it sits in a splitter split the hint's way, in a
// pane that exists, and is the pane the sender named.
BOOL IsAddressedPane(const CGXGridCore* pGrid, const CGXGridHint& hint, BOOL vertical)
{
    CSplitterWnd* splitter = nullptr;
    int row = 0;
    int col = 0;
    if (!PaneOf(pGrid, splitter, row, col))
        return FALSE;
    // A vertical scroll is shared by panes lying side by side, so it needs two columns; a
    // horizontal one is shared by panes above each other and needs two rows.
    if (vertical ? splitter->GetColumnCount() < 2 : splitter->GetRowCount() < 2)
        return FALSE;
    // The position is checked against the current counts before GetPane is asked for it.
    if (row >= splitter->GetRowCount() || col >= splitter->GetColumnCount())
        return FALSE;
    // The sender took its pointer from GetPane too, so equal pointers mean that this grid's window
    // sits in the pane the hint names.
    return hint.m_pObject != nullptr && splitter->GetPane(row, col) == hint.m_pObject;
}

} // namespace

// All senders broadcast through this one virtual method, so an override changes the route for all
// of them. The hint goes out by address: receivers share one object and can write an answer into
// it, as the save case does.
void CGXGridUpdateHintImp::Send(CGXGridCore* pGrid, CGXGridHint& hint)
{
    // The sending view is left out by the document, so a grid never replays its own change.
    pGrid->UpdateAllViews(dynamic_cast<CView*>(pGrid->m_pGridWnd), 0, &hint);
}

// Replays another view's change in this grid. Filters come first, then the switch unpacks the
// fields the matching sender filled; the FALSE that ends most of the calls stops the replay from
// being broadcast again.
void CGXGridUpdateHintImp::OnGridUpdate(CGXGridCore* pGrid, CObject* pHint)
{
    // An update may come with no hint or with some other hint object, and both are ignored. The
    // parameter test also covers the later uses of GetParam() in the zoom and sheet name cases,
    // which do not test it again.
    if (pGrid->GetParam() == nullptr || pHint == nullptr ||
        !pHint->IsKindOf(RUNTIME_CLASS(CGXGridHint)))
        return;
    // The static cast relies on the IsKindOf test just made. The reference is not const because
    // the save case writes its result back.
    auto& hint = *static_cast<CGXGridHint*>(pHint);
    // A grid number of -1 addresses every grid; any other number must match. A hint for grid 2 is
    // dropped by a view showing grid 1.
    if (hint.m_nGridId != -1 && hint.m_nGridId != pGrid->m_nGridId)
        return;

    // Meaningful only in the height, width and remove cases, where the pointer is an array of old
    // sizes. For other ids the same field holds a list, a position, a splitter or a pane, so this
    // variable must not be used there.
    auto* sizes = static_cast<int*>(hint.m_pObject);
    const UINT flags = hint.m_nFlags;
    switch (hint.m_id) {
    case kRedraw:
        pGrid->Redraw(flags, FALSE);
        break;
    case kRedrawCellRange:
        pGrid->RedrawCellRange(hint.m_nRow1, hint.m_nCol1, hint.m_nRow2, hint.m_nCol2, flags,
                               FALSE);
        break;
    case kUpdateRowCount:
        pGrid->UpdateRowCount(hint.m_nRow1, flags, FALSE);
        break;
    case kUpdateColCount:
        pGrid->UpdateColCount(hint.m_nCol1, flags, FALSE);
        break;
    case kUpdateRowHeights:
        pGrid->UpdateRowHeights(hint.m_nRow1, hint.m_nRow2, sizes, flags, FALSE);
        break;
    case kUpdateColWidths:
        pGrid->UpdateColWidths(hint.m_nCol1, hint.m_nCol2, sizes, flags, FALSE);
        break;
    // The second value is a count here, while the remove cases below pass a first and a last
    // index.
    case kUpdateInsertCols:
        pGrid->UpdateInsertCols(hint.m_nCol1, static_cast<ROWCOL>(hint.m_nValue2), flags, FALSE);
        break;
    case kUpdateInsertRows:
        pGrid->UpdateInsertRows(hint.m_nRow1, static_cast<ROWCOL>(hint.m_nValue2), flags, FALSE);
        break;
    case kUpdateRemoveCols:
        pGrid->UpdateRemoveCols(hint.m_nCol1, hint.m_nCol2, sizes, flags, FALSE);
        break;
    case kUpdateRemoveRows:
        pGrid->UpdateRemoveRows(hint.m_nRow1, hint.m_nRow2, sizes, flags, FALSE);
        break;
    case kUpdateMoveCols:
        pGrid->UpdateMoveCols(hint.m_nCol1, hint.m_nCol2, hint.m_nCol3, flags, FALSE);
        break;
    case kUpdateMoveRows:
        pGrid->UpdateMoveRows(hint.m_nRow1, hint.m_nRow2, hint.m_nRow3, flags, FALSE);
        break;
    // The pointer field carries the list position as an untyped pointer, and this is where it gets
    // its type back.
    case kUpdateRangeChange:
        pGrid->UpdateRangeChange(static_cast<POSITION>(hint.m_pObject), hint.m_nRow1,
                                 hint.m_nCol1, hint.m_nRow2, hint.m_nCol2, FALSE);
        break;
    case kInvertSelection:
        pGrid->InvertSelection(FALSE);
        break;
    case kUpdateFrozenRows:
        pGrid->UpdateFrozenRows(hint.m_nRow1, hint.m_nRow2, flags, FALSE);
        break;
    case kUpdateFrozenCols:
        pGrid->UpdateFrozenCols(hint.m_nCol1, hint.m_nCol2, flags, FALSE);
        break;
    case kRefreshRange:
        pGrid->RefreshRange(hint.m_range, hint.m_pStyle, hint.m_nMode, hint.m_nValue, flags,
                            FALSE);
        break;
    case kUpdateCoveredCells:
        pGrid->UpdateCoveredCells(hint.m_nRow1, hint.m_nCol1, hint.m_nRow2, hint.m_nCol2, flags,
                                  FALSE);
        break;
    // The value is the old zoom, whereas the store case below receives the zoom to be stored. Both
    // apply only if this view follows the sender's zoom.
    case kUpdateZoom:
        if (FollowsZoom(pGrid, hint))
            pGrid->UpdateZoom(hint.m_nValue, flags, FALSE);
        break;
    case kStoreZoom:
        if (FollowsZoom(pGrid, hint))
            pGrid->StoreZoom(hint.m_nValue, FALSE);
        break;
    case kUpdateReadOnly:
        pGrid->UpdateReadOnly(hint.m_nValue, FALSE);
        break;
    // The sheet name comes from this grid's own parameters, since the hint carries nothing but its
    // id and grid number. Without a listener there is no one to tell.
    case kTabWndActivate:
        if (CGXTabNameListener* names = GXGetAppData()->m_pTabNameListener)
            names->SetSheetName(pGrid->m_pGridWnd, pGrid->GetParam()->m_sSheetName, TRUE);
        break;
    case kUpdateSelection:
        if (hint.m_pObject != nullptr)
            pGrid->UpdateSelection(hint.m_nValue ? &hint.m_range : nullptr,
                                   *static_cast<const CGXRangeList*>(hint.m_pObject), FALSE);
        break;
    case kSaveCurrentCell: {
        // Every view stores its edit, even after one refused: none may keep a pending edit.
        const BOOL stored = pGrid->SaveCurrentCell(hint.m_nValue, flags, FALSE);
        hint.m_nValue2 = hint.m_nValue2 && stored;
        break;
    }
    // The hint reaches the other views as well, but only the grid in the named pane scrolls; the
    // rest drop it here.
    case kScrollRows:
        if (IsAddressedPane(pGrid, hint, TRUE))
            pGrid->SetTopRow(hint.m_nRow1, flags);
        break;
    case kScrollCols:
        if (IsAddressedPane(pGrid, hint, FALSE))
            pGrid->SetLeftCol(hint.m_nCol1, flags);
        break;
    case kSetCurrentCell:
        pGrid->SetCurrentCell(hint.m_nRow1, hint.m_nCol1, flags);
        break;
    case kUpdateFloatedCells:
        pGrid->UpdateFloatedCells(hint.m_nRow1, hint.m_nCol1, hint.m_nRow2, hint.m_nCol2, flags,
                                  FALSE);
        break;
    case kUpdateMergedCells:
        pGrid->UpdateMergedCells(hint.m_nRow1, hint.m_nCol1, hint.m_nRow2, hint.m_nCol2, flags,
                                 FALSE);
        break;
    // The flags field carries the lock state itself in this hint, not update flags.
    case kLockSelectionFrame:
        pGrid->LockSelectionFrame(static_cast<BOOL>(flags), FALSE);
        break;
    case kUpdateMoveDataRows:
        pGrid->UpdateMoveDataRows(hint.m_range, flags, FALSE);
        break;
    case kUpdateMoveDataCols:
        pGrid->UpdateMoveDataCols(hint.m_range, flags, FALSE);
        break;
    case kUpdateProperties:
        pGrid->UpdateProperties(flags, FALSE);
        break;
    case kUpdateStylesMap:
        pGrid->UpdateStylesMap(flags, FALSE);
        break;
    case kUpdateBaseStyle:
        pGrid->UpdateBaseStyle(static_cast<WORD>(hint.m_nValue2), flags, FALSE);
        break;
    case kRecalcAndRefresh:
        // The sender recalculated; this view only draws the cells it marked.
        pGrid->RefreshUpdatedCells(FALSE, nullptr, FALSE);
        break;
    default:
        break;
    }
}

// The grid number given to the hint's constructor is what OnGridUpdate filters on. All senders
// pass their own grid's number, so views of other grids leave the hint alone.
void CGXGridUpdateHintImp::HintRedraw(CGXGridCore* pGrid, UINT flags)
{
    CGXGridHint hint(kRedraw, pGrid->m_nGridId);
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

// The top left corner goes into the first row and column fields and the bottom right into the
// second. The covered, floated, merged and range change hints use the same layout.
void CGXGridUpdateHintImp::HintRedrawCellRange(CGXGridCore* pGrid, ROWCOL nTopRow,
                                               ROWCOL nLeftCol, ROWCOL nBottomRow,
                                               ROWCOL nRightCol, UINT flags)
{
    CGXGridHint hint(kRedrawCellRange, pGrid->m_nGridId);
    hint.m_nRow1 = nTopRow;
    hint.m_nCol1 = nLeftCol;
    hint.m_nRow2 = nBottomRow;
    hint.m_nCol2 = nRightCol;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

// The row field holds a count here, not a row: the number of rows before the change, which
// receivers hand to UpdateRowCount.
void CGXGridUpdateHintImp::HintUpdateRowCount(CGXGridCore* pGrid, ROWCOL nOldRows, UINT flags)
{
    CGXGridHint hint(kUpdateRowCount, pGrid->m_nGridId);
    hint.m_nRow1 = nOldRows;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintUpdateColCount(CGXGridCore* pGrid, ROWCOL nOldCols, UINT flags)
{
    CGXGridHint hint(kUpdateColCount, pGrid->m_nGridId);
    hint.m_nCol1 = nOldCols;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

// The array of old heights is not copied; the hint only points to it. It must stay valid until
// Send returns, and the same holds for the old widths and for both remove hints. The pointer is
// passed on as it is, NULL included.
void CGXGridUpdateHintImp::HintUpdateRowHeights(CGXGridCore* pGrid, ROWCOL nFromRow,
                                                ROWCOL nToRow, int* anOldHeights, UINT flags)
{
    CGXGridHint hint(kUpdateRowHeights, pGrid->m_nGridId);
    hint.m_nRow1 = nFromRow;
    hint.m_nRow2 = nToRow;
    hint.m_pObject = anOldHeights;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintUpdateColWidths(CGXGridCore* pGrid, ROWCOL nFromCol,
                                               ROWCOL nToCol, int* anOldWidths, UINT flags)
{
    CGXGridHint hint(kUpdateColWidths, pGrid->m_nGridId);
    hint.m_nCol1 = nFromCol;
    hint.m_nCol2 = nToCol;
    hint.m_pObject = anOldWidths;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

// Packs a position and a count, not a range: inserting 3 columns at column 5 sends 5 in the column
// field and 3 in the second value, which the receiver casts back to ROWCOL.
void CGXGridUpdateHintImp::HintUpdateInsertCols(CGXGridCore* pGrid, ROWCOL nCol, ROWCOL nCount,
                                                UINT flags)
{
    CGXGridHint hint(kUpdateInsertCols, pGrid->m_nGridId);
    hint.m_nCol1 = nCol;
    hint.m_nValue2 = static_cast<int>(nCount);
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintUpdateInsertRows(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCount,
                                                UINT flags)
{
    CGXGridHint hint(kUpdateInsertRows, pGrid->m_nGridId);
    hint.m_nRow1 = nRow;
    hint.m_nValue2 = static_cast<int>(nCount);
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintUpdateRemoveCols(CGXGridCore* pGrid, ROWCOL nFromCol,
                                                ROWCOL nToCol, int* anOldWidths, UINT flags)
{
    CGXGridHint hint(kUpdateRemoveCols, pGrid->m_nGridId);
    hint.m_nCol1 = nFromCol;
    hint.m_nCol2 = nToCol;
    hint.m_pObject = anOldWidths;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintUpdateRemoveRows(CGXGridCore* pGrid, ROWCOL nFromRow,
                                                ROWCOL nToRow, int* anOldHeights, UINT flags)
{
    CGXGridHint hint(kUpdateRemoveRows, pGrid->m_nGridId);
    hint.m_nRow1 = nFromRow;
    hint.m_nRow2 = nToRow;
    hint.m_pObject = anOldHeights;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

// The third column field is the destination; the first two give the block being moved. Moving
// columns 2 to 4 to column 8 sends 2, 4 and 8.
void CGXGridUpdateHintImp::HintUpdateMoveCols(CGXGridCore* pGrid, ROWCOL nFromCol,
                                              ROWCOL nToCol, ROWCOL nDestCol, UINT flags)
{
    CGXGridHint hint(kUpdateMoveCols, pGrid->m_nGridId);
    hint.m_nCol1 = nFromCol;
    hint.m_nCol2 = nToCol;
    hint.m_nCol3 = nDestCol;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintUpdateMoveRows(CGXGridCore* pGrid, ROWCOL nFromRow,
                                              ROWCOL nToRow, ROWCOL nDestRow, UINT flags)
{
    CGXGridHint hint(kUpdateMoveRows, pGrid->m_nGridId);
    hint.m_nRow1 = nFromRow;
    hint.m_nRow2 = nToRow;
    hint.m_nRow3 = nDestRow;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

// No flags travel with this hint. The position is an untyped pointer on this side and is cast to
// POSITION by the receiver.
void CGXGridUpdateHintImp::HintUpdateRangeChange(CGXGridCore* pGrid, void* pos, ROWCOL nTop,
                                                 ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight)
{
    CGXGridHint hint(kUpdateRangeChange, pGrid->m_nGridId);
    hint.m_pObject = pos;
    hint.m_nRow1 = nTop;
    hint.m_nCol1 = nLeft;
    hint.m_nRow2 = nBottom;
    hint.m_nCol2 = nRight;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintInvertSelection(CGXGridCore* pGrid)
{
    CGXGridHint hint(kInvertSelection, pGrid->m_nGridId);
    Send(pGrid, hint);
}

// The two row fields are two separate old counts, frozen rows first and header rows second, not
// the ends of a range.
void CGXGridUpdateHintImp::HintUpdateFrozenRows(CGXGridCore* pGrid, ROWCOL nOldFrozenRows,
                                                ROWCOL nOldHeaderRows, UINT flags)
{
    CGXGridHint hint(kUpdateFrozenRows, pGrid->m_nGridId);
    hint.m_nRow1 = nOldFrozenRows;
    hint.m_nRow2 = nOldHeaderRows;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintUpdateFrozenCols(CGXGridCore* pGrid, ROWCOL nOldFrozenCols,
                                                ROWCOL nOldHeaderCols, UINT flags)
{
    CGXGridHint hint(kUpdateFrozenCols, pGrid->m_nGridId);
    hint.m_nCol1 = nOldFrozenCols;
    hint.m_nCol2 = nOldHeaderCols;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

// The range is copied into the hint, but the style is passed as a pointer and has to outlive the
// broadcast. The type travels in the general value field.
void CGXGridUpdateHintImp::HintRefreshRange(CGXGridCore* pGrid, const CGXRange& range,
                                            const CGXStyle* pStyle, int mode, int nType,
                                            UINT flags)
{
    CGXGridHint hint(kRefreshRange, pGrid->m_nGridId);
    hint.m_range = range;
    hint.m_pStyle = pStyle;
    hint.m_nMode = mode;
    hint.m_nValue = nType;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintUpdateCoveredCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                                  ROWCOL nToRow, ROWCOL nToCol, UINT flags)
{
    CGXGridHint hint(kUpdateCoveredCells, pGrid->m_nGridId);
    hint.m_nRow1 = nRow;
    hint.m_nCol1 = nCol;
    hint.m_nRow2 = nToRow;
    hint.m_nCol2 = nToCol;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

// The splitter goes along so that FollowsZoom can limit the change to panes of the same splitter.
// A grid with none sends NULL, and then only views that share their zoom follow.
void CGXGridUpdateHintImp::HintUpdateZoom(CGXGridCore* pGrid, int nOldZoom, UINT flags)
{
    CGXGridHint hint(kUpdateZoom, pGrid->m_nGridId);
    hint.m_nValue = nOldZoom;
    hint.m_pObject = pGrid->m_pSplitterWnd;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

// Needs the splitter for the same reason as HintUpdateZoom, but sends the zoom to store instead of
// the old one.
void CGXGridUpdateHintImp::HintStoreZoom(CGXGridCore* pGrid, int nZoom)
{
    CGXGridHint hint(kStoreZoom, pGrid->m_nGridId);
    hint.m_nValue = nZoom;
    hint.m_pObject = pGrid->m_pSplitterWnd;
    Send(pGrid, hint);
}

// Sends the state from before the change, as the old count and old zoom hints do.
void CGXGridUpdateHintImp::HintUpdateReadOnly(CGXGridCore* pGrid, BOOL bOldReadOnly)
{
    CGXGridHint hint(kUpdateReadOnly, pGrid->m_nGridId);
    hint.m_nValue = bOldReadOnly;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintTabWndActivate(CGXGridCore* pGrid)
{
    CGXGridHint hint(kTabWndActivate, pGrid->m_nGridId);
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintUpdateSelection(CGXGridCore* pGrid, const CGXRange* pRange,
                                               const CGXRangeList& oldList)
{
    CGXGridHint hint(kUpdateSelection, pGrid->m_nGridId);
    // The value says whether a range came: a NULL range means the whole selection changed.
    if (pRange != nullptr) {
        hint.m_range = *pRange;
        hint.m_nValue = TRUE;
    }
    // The const is cast away only because the pointer field is untyped and not const; the receiver
    // casts the list back to const. The list is not copied, so it must live until Send returns.
    hint.m_pObject = const_cast<CGXRangeList*>(&oldList);
    Send(pGrid, hint);
}

// Asks the other views to store their pending edits and returns TRUE only if none refused. With
// answers TRUE, FALSE, TRUE the second value goes 1, 0, 0 and the result is FALSE. With no
// receiver the starting TRUE comes back. The sender's own edit is not part of the answer.
BOOL CGXGridUpdateHintImp::HintSaveCurrentCell(CGXGridCore* pGrid, BOOL bValidate, UINT flags)
{
    CGXGridHint hint(kSaveCurrentCell, pGrid->m_nGridId);
    hint.m_nValue = bValidate;
    hint.m_nValue2 = TRUE;    // each receiver ANDs its answer in
    hint.m_nFlags = flags;
    Send(pGrid, hint);
    return hint.m_nValue2;
}

// Makes the neighbouring pane follow a scroll. The position sent is the one the grid has at the
// moment of the call, so the grid must have scrolled already. Nothing is sent outside a splitter,
// for an unsplit direction or for a direction that is none of the four.
void CGXGridUpdateHintImp::HintScroll(CGXGridCore* pGrid, GXDirection direction)
{
    CSplitterWnd* splitter = nullptr;
    int row = 0;
    int col = 0;
    if (!PaneOf(pGrid, splitter, row, col))
        return;
    const BOOL vertical = direction == kGXUp || direction == kGXDown;
    const BOOL horizontal = direction == kGXLeft || direction == kGXRight;
    // Panes side by side share their rows, panes above each other their columns.
    if (vertical && splitter->GetColumnCount() > 1 && col <= 1) {
        CGXGridHint hint(kScrollRows, pGrid->m_nGridId);
        // 1 - col swaps columns 0 and 1 within the same row: a grid in pane (0, 1) names pane (0,
        // 0). Column 2 would give -1, which is why the condition above stops at 1.
        hint.m_pObject = splitter->GetPane(row, 1 - col);
        hint.m_nRow1 = pGrid->GetTopRow();
        hint.m_nFlags = kGXUpdateNow;
        Send(pGrid, hint);
    } else if (horizontal && splitter->GetRowCount() > 1 && row <= 1) {
        CGXGridHint hint(kScrollCols, pGrid->m_nGridId);
        // The same swap between rows 0 and 1, keeping the column: pane (1, 0) names pane (0, 0).
        hint.m_pObject = splitter->GetPane(1 - row, col);
        hint.m_nCol1 = pGrid->GetLeftCol();
        hint.m_nFlags = kGXUpdateNow;
        Send(pGrid, hint);
    }
}

void CGXGridUpdateHintImp::HintSetCurrentCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                              UINT flags)
{
    CGXGridHint hint(kSetCurrentCell, pGrid->m_nGridId);
    hint.m_nRow1 = nRow;
    hint.m_nCol1 = nCol;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintUpdateFloatedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                                  ROWCOL nToRow, ROWCOL nToCol, UINT flags)
{
    CGXGridHint hint(kUpdateFloatedCells, pGrid->m_nGridId);
    hint.m_nRow1 = nRow;
    hint.m_nCol1 = nCol;
    hint.m_nRow2 = nToRow;
    hint.m_nCol2 = nToCol;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintUpdateMergedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                                 ROWCOL nToRow, ROWCOL nToCol, UINT flags)
{
    CGXGridHint hint(kUpdateMergedCells, pGrid->m_nGridId);
    hint.m_nRow1 = nRow;
    hint.m_nCol1 = nCol;
    hint.m_nRow2 = nToRow;
    hint.m_nCol2 = nToCol;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

// The flags are the whole message: the receiver takes them as the BOOL that locks or unlocks the
// frame.
void CGXGridUpdateHintImp::HintLockSelectionFrame(CGXGridCore* pGrid, UINT flags)
{
    CGXGridHint hint(kLockSelectionFrame, pGrid->m_nGridId);
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintUpdateMoveDataRows(CGXGridCore* pGrid, const CGXRange& range,
                                                  UINT flags)
{
    CGXGridHint hint(kUpdateMoveDataRows, pGrid->m_nGridId);
    hint.m_range = range;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintUpdateMoveDataCols(CGXGridCore* pGrid, const CGXRange& range,
                                                  UINT flags)
{
    CGXGridHint hint(kUpdateMoveDataCols, pGrid->m_nGridId);
    hint.m_range = range;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintUpdateProperties(CGXGridCore* pGrid, UINT flags)
{
    CGXGridHint hint(kUpdateProperties, pGrid->m_nGridId);
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintUpdateStylesMap(CGXGridCore* pGrid, UINT flags)
{
    CGXGridHint hint(kUpdateStylesMap, pGrid->m_nGridId);
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

// The style id fits the int value field and is cast back to WORD by the receiver.
void CGXGridUpdateHintImp::HintUpdateBaseStyle(CGXGridCore* pGrid, WORD wStyleId, UINT flags)
{
    CGXGridHint hint(kUpdateBaseStyle, pGrid->m_nGridId);
    hint.m_nValue2 = wStyleId;
    hint.m_nFlags = flags;
    Send(pGrid, hint);
}

// Shares its id with HintRefreshUpdatedCells, so receivers run the same case for both: they draw
// the marked cells and do not recalculate.
void CGXGridUpdateHintImp::HintRecalcAndRefresh(CGXGridCore* pGrid, CObject* pObject)
{
    CGXGridHint hint(kRecalcAndRefresh, pGrid->m_nGridId);
    hint.m_pObject = pObject;
    Send(pGrid, hint);
}

void CGXGridUpdateHintImp::HintRefreshUpdatedCells(CGXGridCore* pGrid, BOOL bRecalc)
{
    CGXGridHint hint(kRecalcAndRefresh, pGrid->m_nGridId);
    hint.m_nValue = bRecalc;
    Send(pGrid, hint);
}

void GXInstallUpdateHintImp(CGXGridCore* pGrid)
{
    // A filled slot is left alone, so calling this again neither replaces the feature nor adds a
    // second object to the delete list.
    if (pGrid->m_pUpdateHintImp != nullptr)
        return;
    auto* imp = new CGXGridUpdateHintImp;
    pGrid->m_pUpdateHintImp = imp;
    // The slot only points to the object. The delete list owns it, so nothing else may delete it
    // through the slot.
    pGrid->AddToDeleteList(imp);
}
