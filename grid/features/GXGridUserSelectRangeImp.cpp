/*
 * Turns mouse presses, drags, releases and keyboard moves into changes of the range list in the
 * grid's param, and paints the difference. A press starts or continues one range, whose list
 * position, anchor and last cell sit in the grid core; moves and the release then work on that
 * same range. SelectRange repaints before it stores new bounds, while SetSelection changes the
 * list first and has UpdateSelection compare it with a copy of the old one. Selected cells are
 * shown by inversion, so a cell must be inverted once per change of state, which makes the order
 * of painting and storing matter.
 */
#include "grid/features/GXGridUserSelectRangeImp.h"

#include "grid/engine/GXAbstractGridUpdateHintImp.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXRangeList.h"
#include "grid/features/GXGridClientDC.h"
#include "grid/features/GXGridExcelLikeFrameImp.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

BOOL SingleRowListMode(const CGXGridParam& param)
{
    return param.TestCurrentCellSelectFlags(kGXListSingleRow);
}

// Single-row mode wins when the flags of both modes are set, so callers can treat the two answers
// as exclusive.
BOOL MultiRowListMode(const CGXGridParam& param)
{
    return !SingleRowListMode(param) && param.TestCurrentCellSelectFlags(kGXListMultiRow);
}

BOOL ListMode(const CGXGridParam& param)
{
    return param.TestCurrentCellSelectFlags(kGXListMode);
}

// Null when the caller wants no hint, when hints are off or when the slot is empty, so one pointer
// test at the call covers all three cases.
CGXAbstractGridUpdateHintImp* HintSender(CGXGridCore* pGrid, BOOL bCreateHint)
{
    return bCreateHint && pGrid->m_bHintsEnabled ? pGrid->m_pUpdateHintImp : nullptr;
}

CGXRange WholeRows(ROWCOL a, ROWCOL b)
{
    return CGXRange().SetWholeRows(a, b);
}

CGXRange WholeCols(ROWCOL a, ROWCOL b)
{
    return CGXRange().SetWholeCols(a, b);
}

// Clears the whole selection between the two hooks; FALSE when the first refused.
BOOL ClearSelection(CGXGridCore* pGrid, BOOL bDragging)
{
    if (!pGrid->CallSelectionHook(nullptr, bDragging, FALSE))
        return FALSE;
    // A null position means the whole list: SelectRange empties it and resets m_posSelecting, so a
    // new gesture range may only be started after this call.
    pGrid->SelectRange(nullptr, 0, 0, 0, 0);
    pGrid->RedrawSelectionChange(nullptr, bDragging, FALSE);
    return TRUE;
}

// Makes the gesture's range `range` between the two hooks; FALSE when there is no gesture
// range or the first hook refused.
BOOL ApplyToSelecting(CGXGridCore* pGrid, CGXRange range, BOOL bDragging, BOOL bKey)
{
    // The null test matters because SelectRange takes a null position as the order to clear the
    // whole selection.
    if (pGrid->m_posSelecting == nullptr || !pGrid->CallSelectionHook(&range, bDragging, bKey))
        return FALSE;
    pGrid->SelectRange(pGrid->m_posSelecting, range.top, range.left, range.bottom, range.right);
    pGrid->RedrawSelectionChange(&range, bDragging, bKey);
    return TRUE;
}

// Starts a new gesture range at the end of the list, anchored at (nRow, nCol).
void StartSelecting(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol)
{
    // The new range has no bounds yet; it gets them from a later SelectRange on m_posSelecting.
    // Ranges already in the list stay, which is how Ctrl builds a multiple selection.
    pGrid->m_posSelecting = pGrid->GetParam()->m_SelRects.AddTail(new CGXRange);
    pGrid->m_nSelAnchorRow = nRow;
    pGrid->m_nSelAnchorCol = nCol;
}

// The range from the anchor to (nRow, nCol) as the gesture's start makes it: the row in
// single-row list mode; whole columns from a column header; whole rows from a row header; a
// cell block from a cell, never reaching into the headers (the raised cell is written back).
CGXRange GestureRange(CGXGridCore* pGrid, ROWCOL& nRow, ROWCOL& nCol)
{
    const ROWCOL headerRows = pGrid->GetHeaderRows();
    const ROWCOL headerCols = pGrid->GetHeaderCols();
    const ROWCOL anchorRow = pGrid->m_nSelAnchorRow;
    const ROWCOL anchorCol = pGrid->m_nSelAnchorCol;
    if (SingleRowListMode(*pGrid->GetParam()))
        return WholeRows(nRow, nRow);
    // The anchor alone decides the form, so a drag begun in a column header stays a column
    // selection wherever the mouse goes. With no header columns beyond column 0, anchor (0, 3) and
    // the mouse at (7, 5) give whole columns 3 to 5.
    if (anchorRow <= headerRows)
        return WholeCols(anchorCol, std::max(nCol, headerCols + 1));
    // With headerRows 1, anchor (3, 3) and the mouse at (0, 5), nRow is raised to 2 and the block
    // spans rows 3 and 2, columns 3 to 5. SelectRange later puts the bounds in order.
    if (anchorCol > headerCols) {
        nRow = std::max(nRow, headerRows + 1);
        nCol = std::max(nCol, headerCols + 1);
        return CGXRange(anchorRow, anchorCol, nRow, nCol);
    }
    return WholeRows(anchorRow, std::max(nRow, headerRows + 1));
}

// The range the bounds of SelectRange describe: zero top and left mean whole columns, whole
// rows or the table.
CGXRange RangeFromBounds(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight)
{
    // Examples in the order top, left, bottom, right: (3, 0, 5, 0) is whole rows 3 to 5, (0, 2, 0,
    // 4) whole columns 2 to 4, and four zeros the table.
    if (nTop != 0 && nLeft != 0)
        return CGXRange(nTop, nLeft, nBottom, nRight);
    if (nTop != 0)
        return WholeRows(nTop, nBottom);
    if (nLeft != 0)
        return WholeCols(nLeft, nRight);
    CGXRange table;
    table.SetWholeTable();
    return table;
}

// Cuts `cut` (a cell range over the data) out of `listed` as up to four pieces: the rows above
// and below the intersection as wide as `listed`, the columns left and right of it as high as
// `listed`. A piece keeps the whole-rows (whole-columns) form when both ranges had it.
std::vector<CGXRange> CutPieces(const CGXRange& listed, const CGXRange& listedCells,
                                const CGXRange& cutOriginal, const CGXRange& cut)
{
    std::vector<CGXRange> pieces;
    const ROWCOL top = std::max(listedCells.top, cut.top);
    const ROWCOL bottom = std::min(listedCells.bottom, cut.bottom);
    const ROWCOL left = std::max(listedCells.left, cut.left);
    const ROWCOL right = std::min(listedCells.right, cut.right);
    // Without a common cell the result is empty, which would read as "nothing left";
    // StoreSelection therefore tests Intersects before it replaces a range by its pieces.
    if (top > bottom || left > right)
        return pieces;
    // Cutting row 5 out of whole rows 2 to 8 must leave whole rows, not cell blocks that end at
    // the present last column. Cutting a single cell out of them does turn the pieces into cell
    // blocks.
    const BOOL rowsStay = cutOriginal.IsRows() && (listed.IsRows() || listed.IsTable());
    const BOOL colsStay = cutOriginal.IsCols() && (listed.IsCols() || listed.IsTable());
    auto rows = [&](ROWCOL a, ROWCOL b) {
        return rowsStay ? WholeRows(a, b)
                        : CGXRange(a, listedCells.left, b, listedCells.right);
    };
    auto cols = [&](ROWCOL a, ROWCOL b) {
        return colsStay ? WholeCols(a, b)
                        : CGXRange(listedCells.top, a, listedCells.bottom, b);
    };
    // Cutting rows 4 to 5, columns 4 to 5 out of the block 2 to 8 by 2 to 8 gives rows 2 to 3 and
    // 6 to 8 at full width, then columns 2 to 3 and 6 to 8 at full height. The pieces overlap in
    // the corners, but none of them touches the cut.
    if (top > listedCells.top)
        pieces.push_back(rows(listedCells.top, top - 1));
    if (bottom < listedCells.bottom)
        pieces.push_back(rows(bottom + 1, listedCells.bottom));
    if (left > listedCells.left)
        pieces.push_back(cols(listedCells.left, left - 1));
    if (right < listedCells.right)
        pieces.push_back(cols(right + 1, listedCells.right));
    return pieces;
}

BOOL Intersects(const CGXRange& a, const CGXRange& b)
{
    // Bounds are inclusive: rows 1 to 3 and 3 to 5 meet in row 3, rows 1 to 3 and 4 to 6 do not.
    return std::max(a.top, b.top) <= std::min(a.bottom, b.bottom) &&
           std::max(a.left, b.left) <= std::min(a.right, b.right);
}

// One row (column) the grid shows and its pixel extent.
struct CShownLine
{
    ROWCOL n;
    int from;
    int to;
};

// The rows (bRows) or columns the grid rectangle shows: the headers and frozen ones, then
// from the top row (left column) on; lines of size 0 are left out.
std::vector<CShownLine> ShownLines(CGXGridCore* pGrid, BOOL bRows)
{
    CRect grid;
    pGrid->GetGridRect(&grid);
    const ROWCOL count = bRows ? pGrid->GetRowCount() : pGrid->GetColCount();
    const ROWCOL frozen = std::min(bRows ? pGrid->GetFrozenRows() : pGrid->GetFrozenCols(), count);
    // Starting no lower than frozen + 1 keeps a frozen line from being listed twice, which would
    // invert its cells twice and so undo the change.
    const ROWCOL first = std::max(bRows ? pGrid->GetTopRow() : pGrid->GetLeftCol(), frozen + 1);
    const int end = bRows ? grid.bottom : grid.right;
    std::vector<CShownLine> lines;
    int at = bRows ? grid.top : grid.left;
    // Answers whether the next line would still start inside the grid rectangle. With heights of
    // 20 and an extent from 0 to 50, the third line is kept with its full extent of 40 to 60, and
    // then the walk stops.
    auto add = [&](ROWCOL n) {
        const int size = bRows ? pGrid->GetRowHeight(n) : pGrid->GetColWidth(n);
        if (size > 0)
            lines.push_back({n, at, at + size});
        at += size;
        return at < end;
    };
    for (ROWCOL n = 0; n <= frozen; ++n)
        if (!add(n))
            return lines;
    // The test for 0 ends the loop should ++n wrap around, which n <= count alone would not
    // notice.
    for (ROWCOL n = first; n <= count && n != 0; ++n)
        if (!add(n))
            break;
    return lines;
}

// Inverts every shown cell for which `changed` answers true, through DrawInvertCell as the
// paint does, so the screen ends as a repaint would leave it.
template <class Changed>
void InvertShownCells(CGXGridCore* pGrid, CDC* pDC, Changed changed)
{
    // Both lists are built once per paint, and `changed` is then asked for each crossing of a
    // shown row and column, so the cost depends on the window and not on the size of the table.
    const std::vector<CShownLine> rows = ShownLines(pGrid, TRUE);
    const std::vector<CShownLine> cols = ShownLines(pGrid, FALSE);
    for (const CShownLine& row : rows)
        for (const CShownLine& col : cols)
            if (changed(row.n, col.n))
                pGrid->DrawInvertCell(pDC, row.n, col.n,
                                      CRect(col.from, row.from, col.to, row.to));
}

} // namespace

// Outside the list modes, Shift moves the current cell and stretches the gesture range from its
// anchor to it, while a plain move only forgets the gesture. In the list modes the selection is
// rebuilt as whole rows after the move. Returns whether the move took place; a refusing hook also
// gives FALSE.
BOOL CGXGridUserSelectRangeImp::MoveCurrentCellOrSelection(CGXGridCore* pGrid,
                                                           GXDirection direction,
                                                           UINT nCell)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return pGrid->MoveCurrentCell(direction, nCell, TRUE);
    const BOOL shiftHeld = KeyDown(VK_SHIFT);
    const BOOL single = SingleRowListMode(*param);
    const BOOL multi = MultiRowListMode(*param);
    // Single-row mode ignores Shift and multi-row mode accepts it regardless of the selection
    // flags; otherwise kGXSelectShiftKeys decides.
    const BOOL shift =
        shiftHeld && !single && (multi || param->TestSelectionFlags(kGXSelectShiftKeys));
    ROWCOL row = 0;
    ROWCOL col = 0;

    if (!single && !multi) {
        if (!shift || !pGrid->GetCurrentCell(row, col)) {
            const BOOL moved = pGrid->MoveCurrentCell(direction, nCell, TRUE);
            // Dropping the position leaves the list untouched, but makes the next Shift move start
            // a fresh range from the cell reached here.
            pGrid->m_posSelecting = nullptr;
            return moved;
        }
        // First Shift move of a series: the old selection goes and the current cell, read before
        // the move, becomes the anchor. Clearing has to come first, since it would delete a range
        // already started.
        if (pGrid->m_posSelecting == nullptr) {
            if (!pGrid->CanChangeSelection(row, col, MK_SHIFT, CPoint(0, 0)) ||
                !pGrid->CallSelectionHook(nullptr, TRUE, FALSE))
                return FALSE;
            pGrid->SelectRange(nullptr, 0, 0, 0, 0);
            StartSelecting(pGrid, row, col);
        }
        CGXRange* selecting = param->m_SelRects.GetAt(pGrid->m_posSelecting);
        if (!pGrid->CallSelectionHook(selecting, FALSE, TRUE))
            return FALSE;
        // The position is tested again after the move, because SelectRange with a null one would
        // clear everything instead of stretching the range.
        if (!pGrid->MoveCurrentCell(direction, nCell, FALSE) ||
            !pGrid->GetCurrentCell(row, col) || pGrid->m_posSelecting == nullptr)
            return FALSE;
        // The anchor stays put over the whole series: from (3, 2), two steps down give rows 3 to 4
        // and then 3 to 5 in column 2.
        const CGXRange range(pGrid->m_nSelAnchorRow, pGrid->m_nSelAnchorCol, row, col);
        pGrid->SelectRange(pGrid->m_posSelecting, range.top, range.left, range.bottom,
                           range.right);
        pGrid->RedrawSelectionChange(&range, FALSE, TRUE);
        return TRUE;
    }

    // List modes: the selection is whole rows that follow the current row.
    if (!pGrid->GetCurrentCell(row, col))
        return pGrid->MoveCurrentCell(direction, nCell, TRUE);
    const ROWCOL oldRow = row;
    const ROWCOL oldCol = col;
    const BOOL moved = pGrid->MoveCurrentCell(direction, nCell, !shift);
    pGrid->GetCurrentCell(row, col);
    // A plain move starts over each time; a Shift move does so only when no gesture range exists,
    // and then anchors at the row left behind.
    if (!shift || pGrid->m_posSelecting == nullptr) {
        pGrid->SelectRange(nullptr, 0, 0, 0, 0);
        StartSelecting(pGrid, oldRow, oldCol);
    }
    // From row 4 one step down selects row 5 alone, or rows 4 to 5 with Shift. The zero left and
    // right passed below mark the bounds as whole rows.
    const CGXRange range = WholeRows(shift ? pGrid->m_nSelAnchorRow : row, row);
    pGrid->SelectRange(pGrid->m_posSelecting, range.top, 0, range.bottom, 0);
    pGrid->RedrawSelectionChange(&range, FALSE, TRUE);
    // The range was started at the old row; moving the anchor to the new one lets a following
    // Shift move extend from the row now selected.
    if (!shift) {
        pGrid->m_nSelAnchorRow = row;
        pGrid->m_nSelAnchorCol = col;
    }
    return moved;
}

// Handles a press in three stages: the corner on its own, then clearing or keeping the old
// selection according to Ctrl and Shift, then starting or continuing the gesture range.
// m_bSelecting is set only in the last stage, so after an earlier return OnMouseMove and
// OnLButtonUp do not act on this press.
void CGXGridUserSelectRangeImp::OnLButtonDown(CGXGridCore* pGrid, CPoint point, UINT nFlags,
                                              int /*nHit*/, ROWCOL& nRow, ROWCOL& nCol)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return;
    CGXRangeList& list = param->m_SelRects;

    if (nRow == 0 && nCol == 0) {
        // The corner toggles the table's selection.
        if (!param->TestSelectionFlags(kGXSelectTable) ||
            !pGrid->CanChangeSelection(0, 0, nFlags, point))
            return;
        const BOOL tableSelected = list.ContainsCell(0, 0);
        if (!tableSelected && !ClearSelection(pGrid, TRUE))
            return;
        CGXRange table;
        table.SetWholeTable();
        pGrid->SetSelection(table, !tableSelected, TRUE);
        return;
    }

    const ROWCOL headerRows = pGrid->GetHeaderRows();
    const ROWCOL headerCols = pGrid->GetHeaderCols();
    // With several header rows or columns, a press where they cross, other than at (0, 0), matches
    // none of the three areas and starts no range.
    const BOOL colHeader = nRow <= headerRows && nCol > headerCols;
    const BOOL rowHeader = nCol <= headerCols && nRow > headerRows;
    const BOOL cell = nRow > headerRows && nCol > headerCols;
    const BOOL single = SingleRowListMode(*param);
    const BOOL multi = MultiRowListMode(*param);
    const BOOL listMode = single || multi;
    // Single-row mode ignores both keys, multi-row mode honours both, and otherwise each needs its
    // own selection flag.
    const BOOL ctrl = !single && (nFlags & MK_CONTROL) != 0 &&
                      (multi || param->TestSelectionFlags(kGXSelectMultiple));
    const BOOL shift = !single && (nFlags & MK_SHIFT) != 0 &&
                       (multi || param->TestSelectionFlags(kGXSelectShiftMouse));

    if (!param->TestSelectionFlags(kGXSelectAny) ||
        !pGrid->CanChangeSelection(nRow, nCol, nFlags, point))
        return;

    ROWCOL currentRow = 0;
    ROWCOL currentCol = 0;
    const BOOL hasCurrent = pGrid->GetCurrentCell(currentRow, currentCol);
    // Shift keeps the list because it continues its last range, and Ctrl keeps it because it adds
    // one. Only a plain press clears, and a refusal by the hook ends the press here.
    if (!shift) {
        if (!ctrl) {
            if (!ClearSelection(pGrid, TRUE))
                return;
        } else if (list.IsEmpty() && hasCurrent && !listMode &&
                   (currentRow != nRow || currentCol != nCol)) {
            // Ctrl-clicking keeps the cell the user was on.
            CGXRange current(currentRow, currentCol);
            if (pGrid->CallSelectionHook(&current, TRUE, FALSE)) {
                pGrid->SetSelection(current, TRUE, TRUE);
                pGrid->RedrawSelectionChange(&current, TRUE, FALSE);
            }
        }
    }

    // This comes after the clearing, so a plain press on an area whose ranges are not enabled
    // still removes the old selection.
    if (!(rowHeader && param->TestSelectionFlags(kGXSelectRows)) &&
        !(colHeader && param->TestSelectionFlags(kGXSelectCols)) &&
        !(cell && param->TestSelectionFlags(kGXSelectCells)))
        return;

    if (shift) {
        // Shift continues the last range from its anchor; with nothing selected, from the
        // current cell.
        if (list.IsEmpty()) {
            if (!hasCurrent)
                currentRow = currentCol = 1;
            StartSelecting(pGrid, currentRow, currentCol);
        } else {
            // The anchor is left as it was, so the range is stretched from where it began, not
            // from its last end.
            pGrid->m_posSelecting = list.GetTailPosition();
        }
        pGrid->m_bSelecting = TRUE;
        pGrid->m_nSelLastRow = nRow;
        pGrid->m_nSelLastCol = nCol;
        // GestureRange may raise its arguments; copies keep the caller's nRow and nCol as they
        // were pressed.
        ROWCOL row = nRow;
        ROWCOL col = nCol;
        ApplyToSelecting(pGrid, GestureRange(pGrid, row, col), TRUE, FALSE);
        return;
    }

    StartSelecting(pGrid, nRow, nCol);
    pGrid->m_bSelecting = TRUE;
    pGrid->m_nSelLastRow = nRow;
    pGrid->m_nSelLastCol = nCol;
    // A plain cell click selects nothing until the mouse moves.
    if (cell && !listMode)
        return;
    CGXRange first;
    // In multi-row mode a press on a cell passes just that cell; SelectRange drops the columns in
    // list mode, which makes it the whole row.
    if (single || rowHeader)
        first = WholeRows(nRow, nRow);
    else if (colHeader)
        first = WholeCols(nCol, nCol);
    else
        first = CGXRange(nRow, nCol);
    ApplyToSelecting(pGrid, first, TRUE, FALSE);
}

void CGXGridUserSelectRangeImp::OnMouseMove(CGXGridCore* pGrid, CPoint /*point*/,
                                            UINT /*nFlags*/, ROWCOL& nRow, ROWCOL& nCol)
{
    CGXGridParam* param = pGrid->GetParam();
    // Without a press that started a range there is nothing to stretch, so plain mouse movement
    // leaves the selection alone.
    if (param == nullptr || !pGrid->m_bSelecting || !param->TestSelectionFlags(kGXSelectAny))
        return;
    const CGXRange range = GestureRange(pGrid, nRow, nCol);
    ApplyToSelecting(pGrid, range, TRUE, FALSE);
    // Stored after GestureRange, so these hold the raised cell rather than a header the mouse may
    // be over. OnLButtonUp compares them with the anchor.
    pGrid->m_nSelLastRow = nRow;
    pGrid->m_nSelLastCol = nCol;
}

void CGXGridUserSelectRangeImp::OnLButtonUp(CGXGridCore* pGrid, CPoint /*point*/,
                                            UINT /*nFlags*/)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || !pGrid->m_bSelecting)
        return;
    const ROWCOL anchorRow = pGrid->m_nSelAnchorRow;
    const ROWCOL anchorCol = pGrid->m_nSelAnchorCol;
    if (anchorRow != 0 || anchorCol != 0) {
        // Only the last cell counts, not the path: dragging from (2, 2) to (4, 4) and back to (2,
        // 2) still ends as a click. Header anchors have a zero row or column and are left out, and
        // list modes keep the row they selected.
        const BOOL click = !ListMode(*param) && anchorRow != 0 && anchorCol != 0 &&
                           anchorRow == pGrid->m_nSelLastRow &&
                           anchorCol == pGrid->m_nSelLastCol;
        if (click && (pGrid->m_nTrackingFlags & 0x80)) {
            // A Ctrl click adds the clicked cell.
            ApplyToSelecting(pGrid, CGXRange(anchorRow, anchorCol), FALSE, FALSE);
        } else if (click) {
            // Removes the range the press had put in the list, unless the selection is to follow
            // the current cell.
            if (!param->m_bSelectionFollowsCurrentCell)
                pGrid->SelectRange(nullptr, 0, 0, 0, 0);
        } else if (pGrid->m_posSelecting != nullptr) {
            // The range already has its final bounds; this call only reports it once more with
            // bDragging FALSE, as the end of the drag.
            pGrid->RedrawSelectionChange(param->m_SelRects.GetAt(pGrid->m_posSelecting), FALSE,
                                         FALSE);
        }
    }
    pGrid->m_bSelecting = FALSE;
}

void CGXGridUserSelectRangeImp::SetSelection(CGXGridCore* pGrid, const CGXRange& range,
                                             BOOL bSelect, BOOL bUpdate)
{
    CGXRangeList before;
    // The copy must be taken before StoreSelection, since UpdateSelection finds the cells to
    // invert by comparing the old list with the new one.
    pGrid->CopySelectionRangeList(before, FALSE);
    pGrid->StoreSelection(range, bSelect);
    pGrid->RedrawSelectionChange(&range, FALSE, FALSE);
    // Without bUpdate the inversion, the gesture position and anchor, and the hint are all left
    // alone.
    if (bUpdate)
        pGrid->UpdateSelection(&range, before, TRUE);
}

BOOL CGXGridUserSelectRangeImp::StoreSelection(CGXGridCore* pGrid, const CGXRange& range,
                                               BOOL bSelect)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return FALSE;
    CGXRangeList& list = param->m_SelRects;
    if (bSelect) {
        list.AddTail(new CGXRange(range));
        return TRUE;
    }
    const ROWCOL rows = pGrid->GetRowCount();
    const ROWCOL cols = pGrid->GetColCount();
    CGXRange cut(range);
    // Both sides are brought to plain cell bounds from (1, 1) on, so that whole rows, whole
    // columns and the table can be intersected like blocks. CutPieces still gets the original
    // range to see its form.
    cut.ToCellRange(1, 1, rows, cols);
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        // GetNext moves pos on before the list changes, so deleting `at` is harmless to the walk
        // and the pieces inserted before it are not visited. The range is copied because its entry
        // is deleted below.
        const CGXRange listed = *list.GetNext(pos);
        if (!listed.IsValid())
            continue;
        CGXRange cells(listed);
        cells.ToCellRange(1, 1, rows, cols);
        if (!Intersects(cells, cut))
            continue;
        for (const CGXRange& piece : CutPieces(listed, cells, range, cut))
            list.InsertBefore(at, new CGXRange(piece));
        // The gesture must not keep the position of a deleted entry; UpdateSelection later points
        // it at the tail of what remains.
        if (at == pGrid->m_posSelecting)
            pGrid->m_posSelecting = nullptr;
        list.DeleteAt(at);
    }
    return TRUE;
}

void CGXGridUserSelectRangeImp::UpdateSelection(CGXGridCore* pGrid, const CGXRange* pRange,
                                                const CGXRangeList& oldList, BOOL bCreateHint)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return;
    CGXRangeList& list = param->m_SelRects;
    if (param->m_bLockUpdate) {
        // Nothing is drawn: the frame only remembers where it belongs.
        pGrid->m_bFrameShown = FALSE;
        if (!list.IsEmpty())
            pGrid->m_rgFrame =
                CGXGridExcelLikeFrameImp::FrameRangeOf(pGrid, *list.GetTail(), pGrid->m_nFrameKind);
    } else {
        GXWithGridClientDC(pGrid, [&](CDC* pDC) {
            const CGXRange none;
            pGrid->DrawSelectionFrame(pDC, TRUE, list.IsEmpty() ? &none : list.GetTail());
            // Only cells whose state differs between the lists are inverted. A cell that was
            // selected and still is, even through another range, keeps its look.
            InvertShownCells(pGrid, pDC, [&](ROWCOL row, ROWCOL col) {
                return oldList.ContainsCell(row, col) != list.ContainsCell(row, col);
            });
        });
    }
    if (list.IsEmpty()) {
        pGrid->m_posSelecting = nullptr;
    } else {
        pGrid->m_posSelecting = list.GetTailPosition();
        const CGXRange* last = list.GetTail();
        // The next Shift press continues the last range from its top left cell. For whole rows the
        // left bound is zero, so GestureRange sees an anchor in the row header and goes on
        // selecting rows.
        pGrid->m_nSelAnchorRow = pGrid->m_nSelLastRow = last->top;
        pGrid->m_nSelAnchorCol = pGrid->m_nSelLastCol = last->left;
    }
    if (CGXAbstractGridUpdateHintImp* hint = HintSender(pGrid, bCreateHint))
        hint->HintUpdateSelection(pGrid, pRange, oldList);
}

BOOL CGXGridUserSelectRangeImp::SelectRange(CGXGridCore* pGrid, POSITION pos, ROWCOL nTop,
                                            ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return FALSE;
    CGXRangeList& list = param->m_SelRects;
    if (pos == nullptr) {
        // The inversion reads the list to learn which cells to turn back, so it has to run before
        // DeleteAll.
        pGrid->InvertSelection(TRUE);
        list.DeleteAll();
        pGrid->m_posSelecting = nullptr;
        return TRUE;
    }
    // Zero columns make RangeFromBounds build whole rows: (3, 2, 5, 4) is stored as rows 3 to 5.
    if (ListMode(*param))
        nLeft = nRight = 0;
    // Pending paint first: the inversion below works on what the window shows.
    if (CWnd* wnd = pGrid->GridWnd(); wnd != nullptr && wnd->GetSafeHwnd() != nullptr)
        wnd->UpdateWindow();
    // A drag upwards from row 6 to row 2 arrives as 6 to 2 and is stored as 2 to 6; the anchor in
    // the grid core still knows where it began.
    if (nTop > nBottom)
        std::swap(nTop, nBottom);
    if (nLeft > nRight)
        std::swap(nLeft, nRight);
    // Must precede the assignment, as it takes the old bounds from the list entry itself.
    pGrid->UpdateRangeChange(pos, nTop, nLeft, nBottom, nRight, TRUE);
    *list.GetAt(pos) = RangeFromBounds(nTop, nLeft, nBottom, nRight);
    return TRUE;
}

void CGXGridUserSelectRangeImp::UpdateRangeChange(CGXGridCore* pGrid, POSITION pos,
                                                  ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom,
                                                  ROWCOL nRight, BOOL bCreateHint)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || pos == nullptr)
        return;
    const CGXRangeList& list = param->m_SelRects;
    if (!param->m_bLockUpdate) {
        const CGXRange before = *list.GetAt(pos);
        const CGXRange after = RangeFromBounds(nTop, nLeft, nBottom, nRight);
        GXWithGridClientDC(pGrid, [&](CDC* pDC) {
            pGrid->DrawSelectionFrame(pDC, TRUE, &after);
            // Stretching a block from rows 2 to 4 to rows 2 to 6 inverts only rows 5 and 6. Cells
            // that another listed range covers are skipped, since they stay selected either way.
            InvertShownCells(pGrid, pDC, [&](ROWCOL row, ROWCOL col) {
                return before.ContainsCell(row, col) != after.ContainsCell(row, col) &&
                       !list.ContainsCell(row, col, pos);
            });
        });
    }
    if (CGXAbstractGridUpdateHintImp* hint = HintSender(pGrid, bCreateHint))
        hint->HintUpdateRangeChange(pGrid, pos, nTop, nLeft, nBottom, nRight);
}

void CGXGridUserSelectRangeImp::InvertSelection(CGXGridCore* pGrid, BOOL bCreateHint)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return;
    const CGXRangeList& list = param->m_SelRects;
    if (!param->m_bLockUpdate && !list.IsEmpty()) {
        GXWithGridClientDC(pGrid, [&](CDC* pDC) {
            const CGXRange none;
            pGrid->DrawSelectionFrame(pDC, TRUE, &none);
            // Inverting the selected cells a second time gives them back their normal look; the
            // list itself is not changed here.
            InvertShownCells(pGrid, pDC,
                               [&](ROWCOL row, ROWCOL col) { return list.ContainsCell(row, col); });
        });
    }
    if (CGXAbstractGridUpdateHintImp* hint = HintSender(pGrid, bCreateHint))
        hint->HintInvertSelection(pGrid);
}

BOOL CGXGridUserSelectRangeImp::OnCellLClick(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                             UINT nFlags, CPoint /*point*/)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || !(nFlags & MK_CONTROL))
        return FALSE;
    const CGXRangeList& list = param->m_SelRects;
    const ROWCOL headerRows = pGrid->GetHeaderRows();
    const ROWCOL headerCols = pGrid->GetHeaderCols();
    // A Ctrl press has already listed a range of its own at m_posSelecting, so that one is left
    // out: only a header selected before the press counts.
    if (!list.ContainsCell(nRow, nCol, pGrid->m_posSelecting))
        return FALSE;
    // A Ctrl click on the header of a selected row or column takes that row or column out.
    if (nCol <= headerCols && nRow > headerRows) {
        pGrid->m_posSelecting = nullptr;
        // Cuts the row out of each listed range, including the one the press added, so that it
        // ends up unselected.
        pGrid->SetSelection(WholeRows(nRow, nRow), FALSE, TRUE);
        return TRUE;
    }
    if (nRow <= headerRows && nCol > headerCols) {
        pGrid->m_posSelecting = nullptr;
        pGrid->SetSelection(WholeCols(nCol, nCol), FALSE, TRUE);
        return TRUE;
    }
    return FALSE;
}

void GXInstallUserSelectRangeImp(CGXGridCore* pGrid)
{
    // A second call keeps the first object, so the slot never changes while the delete list owns
    // what it points to.
    if (pGrid->m_pUserSelectRangeImp != nullptr)
        return;
    auto* imp = new CGXGridUserSelectRangeImp;
    pGrid->m_pUserSelectRangeImp = imp;
    pGrid->AddToDeleteList(imp);
}
