// Keyboard input: moving the current cell, editing keys, clipboard and undo shortcuts.

#include "grid/engine/GXGridCore.h"

#include "grid/engine/GXAbstractGridUserSelectRangeImp.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXKeyState.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXStyle.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>

namespace {

constexpr ROWCOL kAllCells = static_cast<ROWCOL>(-2);    // PreloadCells: every row (column)
// Has the same value as kAllCells but another role: MoveCurrentCell puts it in the hint row and
// column until stepBack records a real position there.
constexpr ROWCOL kMatchesNothing = static_cast<ROWCOL>(-2);

// Enter (and F2 without a control): store the edit, then move the way the grid is set up to.
void StoreAndMoveOn(CGXGridCore& grid)
{
    // A refused save ends here, so the cell with the unsaved entry stays the current one.
    if (!grid.SaveCurrentCell(TRUE, kGXInvalidate, TRUE))
        return;
    const CGXGridParam* param = grid.GetParam();
    // The parameter object keeps the direction as the number its archive holds; 0 stays put.
    const int direction = param != nullptr ? param->m_wEnterKeyAction : int{kGXRight};
    if (direction != 0)
        grid.MoveCurrentCellOrSelection(static_cast<GXDirection>(direction), 1);
}

} // namespace

// A key passes three stages: a mouse capture swallows it, then the current cell's control may take
// it, and what is left goes to the OnGrid handler for its message. TRUE means the key is used up,
// FALSE leaves it to the caller.
BOOL CGXGridCore::ProcessKeyMessage(CWnd* pWnd, UINT message, UINT nChar, UINT nRepCnt,
                                    UINT flags)
{
    CWnd* gridWnd = GridWnd();
    const HWND hGrid = gridWnd != nullptr ? gridWnd->GetSafeHwnd() : nullptr;
    // A mouse gesture owns the grid until it ends; Escape ends it.
    if (hGrid != nullptr && ::GetCapture() == hGrid) {
        if (nChar == VK_ESCAPE)
            gridWnd->SendMessage(WM_CANCELMODE);
        return TRUE;
    }

    ROWCOL row = 0;
    ROWCOL col = 0;
    // The control is asked only about keys that arrive at the grid window itself. Messages from
    // another window go straight to the grid handlers below.
    if (pWnd == gridWnd && GetCurrentCell(row, col)) {
        CGXControl* control = GetCellControl(row, col);
        if (control != nullptr) {
            if (!control->IsInit())
                control->Init(row, col);
            // The control comes before the grid's own shortcuts, so arrows, Delete or Enter reach
            // OnGridKeyDown only if the control declines them. After a key it takes, the cell is
            // scrolled into view and painted at once.
            if (control->KeyPressed(message, nChar, nRepCnt, flags)) {
                MakeCellVisible(row, col, kGXUpdateNow);
                if (hGrid != nullptr)
                    gridWnd->UpdateWindow();
                return TRUE;
            }
        }
    }

    switch (message) {
    case WM_KEYDOWN:
        return OnGridKeyDown(nChar, nRepCnt, flags);
    case WM_KEYUP:
        return OnGridKeyUp(nChar, nRepCnt, flags);
    case WM_CHAR: {
        CString sChar;
        // FALSE means an ordinary single character, which OnGridChar checks for shortcuts.
        // Otherwise m_bLeadByte and m_nLeadByte carry the state from one WM_CHAR to the next, and
        // the finished character goes to OnGridCharHook.
        if (!GetMultiByteChar(nChar, sChar, &m_bLeadByte, m_nLeadByte))
            return OnGridChar(nChar, nRepCnt, flags);
        // The first bytes of a character: nothing to hand on until its last one comes.
        if (sChar.IsEmpty())
            return TRUE;
        return OnGridCharHook(sChar, nRepCnt, flags);
    }
    case WM_DEADCHAR:
        return OnGridDeadChar(nChar, nRepCnt, flags);
    case WM_SYSKEYDOWN:
        return OnGridSysKeyDown(nChar, nRepCnt, flags);
    case WM_SYSKEYUP:
        return OnGridSysKeyUp(nChar, nRepCnt, flags);
    case WM_SYSCHAR:
        return OnGridSysChar(nChar, nRepCnt, flags);
    case WM_SYSDEADCHAR:
        return OnGridSysDeadChar(nChar, nRepCnt, flags);
    default:
        return FALSE;
    }
}

// Cases that return FALSE leave the key unused. Those that break share the ending, which moves if
// a direction was set, repaints, and returns TRUE even when the action was not possible. The
// repeat count applies to page and arrow keys only; Tab and Ctrl+Home move once per message.
BOOL CGXGridCore::OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT flags)
{
    const BOOL ctrl = KeyDown(VK_CONTROL);
    const BOOL shift = KeyDown(VK_SHIFT);
    const BOOL alt = KeyDown(VK_MENU);
    const UINT count = nRepCnt != 0 ? nRepCnt : 1;
    CGXGridParam* param = GetParam();
    ROWCOL row = 0;
    ROWCOL col = 0;
    const BOOL hasCurrent = GetCurrentCell(row, col);

    GXDirection move{};    // the direction of a page or arrow key; 0: none
    switch (nChar) {
    case VK_BACK:
        // Ctrl+Backspace redoes. Its partner Alt+Backspace comes as a system key and undoes in
        // OnGridSysKeyDown.
        if (!ctrl)
            return FALSE;
        Redo();
        break;
    case VK_TAB:
        // Deliberate: straight to MoveCurrentCell, so that Shift+Tab moves left even where
        // Shift would extend a selection.
        if (SaveCurrentCell(TRUE, kGXInvalidate, TRUE))
            MoveCurrentCell(shift ? kGXLeft : kGXRight, 1, TRUE);
        break;
    case VK_RETURN:
        if (alt || ctrl || shift)
            return FALSE;
        StoreAndMoveOn(*this);
        break;
    case VK_ESCAPE:
        // Cut cells marked grey stop being marked.
        if (param != nullptr && param->m_anClipboardState[3] != 0) {
            param->m_anClipboardState[3] = 0;
            Redraw();
        }
        if (CGXControl* control = hasCurrent ? GetCellControl(row, col) : nullptr) {
            if (control->OnCancelEditing()) {
                // Binding again drops the typed text.
                control->Init(row, col);
                control->Refresh();
                control->OnEndEditing();
            } else {
                control->Refresh();
            }
            MakeCellVisible(row, col, kGXUpdateNow);
            if (param == nullptr || !param->m_bSelectionFollowsCurrentCell)
                SelectRange(nullptr, 0, 0, 0, 0);
        }
        break;
    case VK_PRIOR:
        move = kGXPageUp;
        break;
    case VK_NEXT:
        move = kGXPageDown;
        break;
    case VK_HOME:
    case VK_END:
        if (!ctrl)
            return FALSE;
        MoveCurrentCellOrSelection(nChar == VK_HOME ? kGXFirstCell : kGXLastCell, 1);
        break;
    // With Ctrl an arrow becomes a jump to the edge, for which MoveCurrentCell ignores the repeat
    // count.
    case VK_LEFT:
        move = ctrl ? kGXFirstCol : kGXLeft;
        break;
    case VK_UP:
        move = ctrl ? kGXFirstRow : kGXUp;
        break;
    case VK_RIGHT:
        move = ctrl ? kGXLastCol : kGXRight;
        break;
    case VK_DOWN:
        move = ctrl ? kGXLastRow : kGXDown;
        break;
    case VK_INSERT:
        if (ctrl) {
            if (CanCopy())
                Copy();
        } else if (shift) {
            if (CanPaste())
                Paste();
        } else {
            return FALSE;
        }
        break;
    case VK_DELETE:
        if (shift) {
            if (CanCut())
                Cut();
        } else if (CGXControl* control = GetCurrentCellControl();
                   control != nullptr && !IsCurrentCellActive() && CanClear() &&
                   control->OnDeleteCell()) {
            ClearCells(ctrl);
        }
        break;
    case VK_F2: {
        CGXControl* control = GetCurrentCellControl();
        if (control == nullptr) {
            StoreAndMoveOn(*this);
        } else if (!control->IsActive()) {
            // The control is fetched again after the save, and checked for null again, so that the
            // code below does not rely on the pointer taken before it.
            SaveCurrentCell(FALSE, kGXUpdateNow, TRUE);
            control = GetCurrentCellControl();
            if (control != nullptr && !control->IsReadOnly() && control->OnStartEditing()) {
                control->SetActive(TRUE);
                control->Refresh();
            }
        } else {
            // The edit is stored; the cell stays current and editing.
            SaveCurrentCell(TRUE, kGXUpdateNow, TRUE);
        }
        break;
    }
    default:
        return FALSE;
    }

    if (move != 0) {
        // Reset before the move, so that the test afterwards sees only a warning raised by this
        // very move.
        m_bWarningShown = FALSE;
        const BOOL moved = MoveCurrentCellOrSelection(move, count);
        // A held key goes on moving through the autoscroll, unless a warning interrupted it.
        if (moved && !m_bWarningShown && m_bKeyAutoScroll && !m_bKeyAutoScrollRunning) {
            // Set before the autoscroll starts, so the repeated key-down messages of a held key do
            // not start it a second time. The key and its flags are kept beside it.
            m_bKeyAutoScrollRunning = TRUE;
            m_nKeyAutoScrollKey = nChar;
            m_nKeyAutoScrollFlags = flags;
            StartAutoScroll(FALSE, FALSE, FALSE);
        }
    }
    if (m_pGridWnd != nullptr && m_pGridWnd->GetSafeHwnd() != nullptr)
        m_pGridWnd->UpdateWindow();
    return TRUE;
}

BOOL CGXGridCore::OnGridKeyUp(UINT, UINT, UINT) { return FALSE; }

// Windows sends Ctrl plus a letter as that letter's place in the alphabet: C is 3, V is 22, Z is
// 26. The shortcuts return TRUE even if the action is not possible at the moment, so the character
// goes no further.
BOOL CGXGridCore::OnGridChar(UINT nChar, UINT, UINT)
{
    switch (nChar) {
    case 3:    // Ctrl+C
        if (CanCopy())
            Copy();
        return TRUE;
    case 22:    // Ctrl+V
        if (CanPaste())
            Paste();
        return TRUE;
    case 24:    // Ctrl+X
        if (CanCut())
            Cut();
        return TRUE;
    case 26:    // Ctrl+Z
        Undo();
        return TRUE;
    case 18:    // Ctrl+R
        Redo();
        return TRUE;
    case 9:
    case 13:
    case 127:
        // Tab, Enter and Ctrl+Backspace already acted as keys; their characters must not
        // reach a default handler that would beep or insert them.
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CGXGridCore::OnGridCharHook(const CString&, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::OnGridDeadChar(UINT, UINT, UINT) { return FALSE; }

BOOL CGXGridCore::OnGridSysKeyDown(UINT nChar, UINT, UINT)
{
    // Windows can send WM_SYSKEYDOWN without Alt, for instance when no window has the focus, so
    // the Alt key is tested as well.
    if (nChar != VK_BACK || !KeyDown(VK_MENU))
        return FALSE;
    Undo();
    return TRUE;
}

BOOL CGXGridCore::OnGridSysKeyUp(UINT, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::OnGridSysChar(UINT, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::OnGridSysDeadChar(UINT, UINT, UINT) { return FALSE; }

// An installed range selection object decides alone whether the key moves the cell or changes the
// selection. Without one this is a plain move, after which m_posSelecting is dropped whether or
// not the move succeeded.
BOOL CGXGridCore::MoveCurrentCellOrSelection(GXDirection direction, UINT nCell)
{
    if (m_pUserSelectRangeImp != nullptr)
        return m_pUserSelectRangeImp->MoveCurrentCellOrSelection(this, direction, nCell);
    const BOOL moved = MoveCurrentCell(direction, nCell, TRUE);
    m_posSelecting = nullptr;
    return moved;
}

// Works in three steps: note the start cell, let the direction choose a candidate that
// FindNextCell turns into a usable cell, then make that cell current. Returns TRUE when a usable
// cell was found, even if it is the start cell, unless SetCurrentCell refuses it.
BOOL CGXGridCore::MoveCurrentCell(GXDirection direction, UINT nCell, BOOL bFollowSelection)
{
    const ROWCOL count = nCell != 0 ? nCell : 1;
    // This flag, the hints and m_bKeepCurrentCellStyle are put back at the very end. A return
    // added in between would leave them set for later calls.
    m_bScrolling = TRUE;
    const BOOL oldKeepStyle = m_bKeepCurrentCellStyle;

    ROWCOL startRow = 0;
    ROWCOL startCol = 0;
    const BOOL hadCurrent = GetCurrentCell(startRow, startCol);
    if (!hadCurrent) {
        // Without a current cell the search begins at the position GetCurrentCell left, limited to
        // the last row and column.
        startRow = std::min(startRow, GetRowCount());
        startCol = std::min(startCol, GetColCount());
    }
    // An unmodified cell keeps its control and composed style through the move, so moving
    // does not compose the cell again.
    BOOL keepStyle = FALSE;
    CGXControl* startControl = hadCurrent ? GetCellControl(startRow, startCol) : nullptr;
    if (startControl != nullptr && !startControl->GetModify() && m_bUseCurrentCellStyle &&
        !m_bRefreshOnSetCurrentCell) {
        keepStyle = TRUE;
        m_bKeepCurrentCellStyle = TRUE;
        m_nHintRow = m_nHintCol = kMatchesNothing;
    }

    const ROWCOL frozenRows = GetFrozenRows();
    const ROWCOL frozenCols = GetFrozenCols();
    const ROWCOL headerRows = GetHeaderRows();
    const ROWCOL headerCols = GetHeaderCols();
    // Paging compares this index, not the row number, with the frozen count to tell whether the
    // start cell lies in the scrolled part.
    const ROWCOL startIndexRow = GetIndexFromRow(startRow);
    // A covered start cell is left past its last row (column) when moving down (right).
    ROWCOL extraRows = 0;
    ROWCOL extraCols = 0;
    CGXRange covered;
    if (GetCoveredRange(startRow, startCol, covered) != nullptr) {
        // With rows 3 to 5 covered and the start in row 3, extraRows is 2, so the first step down
        // tries 3 + 1 + 2 = 6.
        extraRows = covered.bottom > startRow ? covered.bottom - startRow : 0;
        extraCols = covered.right > startCol ? covered.right - startCol : 0;
    }
    const BOOL scrollFromTop = m_pParam == nullptr || m_pParam->m_bScrollLikeExcel;

    ROWCOL row = startRow;
    ROWCOL col = startCol;
    BOOL found = FALSE;
    ROWCOL scrollRows = 0;    // rows (columns) the frozen part must scroll back for the move
    ROWCOL scrollCols = 0;

    auto find = [&](GXDirection dir, ROWCOL fromRow, ROWCOL fromCol) {
        ROWCOL r = fromRow;
        ROWCOL c = fromCol;
        // Row and col change only on a hit. A move of five steps that runs out after three
        // therefore still ends on the third cell, with found left TRUE.
        if (!FindNextCell(dir, r, c))
            return FALSE;
        row = r;
        col = c;
        found = TRUE;
        return TRUE;
    };
    auto preload = [&](ROWCOL rows, ROWCOL cols) {
        CGXRange range(rows, cols);
        PreloadCells(range);
    };

    // Up and left: inside the scrolled part a step is one row; from the first scrolled row
    // shown the grid either scrolls (the parameter object's setting) or jumps into the frozen
    // rows; from the frozen rows the scrolled part scrolls back instead.
    auto stepBack = [&](bool vertical) {
        ROWCOL& pos = vertical ? row : col;
        const ROWCOL frozen = vertical ? frozenRows : frozenCols;
        const ROWCOL header = vertical ? headerRows : headerCols;
        const ROWCOL origin = vertical ? GetTopRow() : GetLeftCol();
        const ROWCOL start = vertical ? startRow : startCol;
        ROWCOL& scroll = vertical ? scrollRows : scrollCols;
        for (ROWCOL i = 0; i < count && pos > header; ++i) {
            ROWCOL next = pos;
            // Plain steps go through the first branch until the origin is reached. From then on,
            // with scrollFromTop set, each step counts one row to scroll and tries the row before.
            if (!scrollFromTop || (pos != origin && scroll == 0)) {
                if (pos > header + 1 && scroll == 0) {
                    next = pos - 1;
                    // Just past the frozen part the neighbour on screen is not pos - 1. If the top
                    // row is 10 and its index is 3, the step goes to the row at index 2.
                    if (frozen > header && pos == origin)
                        next = vertical ? GetRowFromIndex(GetIndexFromRow(pos) - 1)
                                        : GetColFromIndex(GetIndexFromCol(pos) - 1);
                } else {
                    // From the first row after the headers, next stays at pos when the start is
                    // frozen. With no headers, two frozen rows and the start in row 1, find hits
                    // row 1 again, the cell does not change, and a scroll of 1 is carried out at
                    // the end.
                    ++scroll;
                    if (start > frozen)
                        next = origin > scroll ? origin - scroll : 0;
                }
            } else {
                ++scroll;
                next = pos - 1;
            }
            // If no usable cell is left the loop stops, but the scroll counted so far is kept. A
            // next of 0 always ends here, as FindNextCell never accepts 0 when going back.
            if (!(vertical ? find(kGXUp, next, col) : find(kGXLeft, row, next)))
                break;
            if (pos > frozen && pos < origin)
                scroll += origin - pos;
            // The first hint is the cell reached, the second the first scrolled row or column
            // shown before the move.
            if (keepStyle) {
                (vertical ? m_nHintRow : m_nHintCol) = pos;
                (vertical ? m_nHintRow2 : m_nHintCol2) = origin;
            }
        }
    };
    auto stepForward = [&](bool vertical) {
        ROWCOL& pos = vertical ? row : col;
        const ROWCOL frozen = vertical ? frozenRows : frozenCols;
        const ROWCOL limit = vertical ? GetRowCount() : GetColCount();
        ROWCOL extra = vertical ? extraRows : extraCols;
        if (vertical)
            preload(limit, 0);
        else
            preload(0, limit);
        for (ROWCOL i = 0; i < count && pos < limit; ++i) {
            ROWCOL next = pos + 1 + extra;
            // The reverse of the index step in stepBack: leaving the last frozen row leads to the
            // row shown below it, not to the next row number.
            if (pos <= frozen)
                next = vertical ? GetRowFromIndex(next) : GetColFromIndex(next);
            // Only the start cell's covered range is stepped over.
            extra = 0;
            if (!(vertical ? find(kGXDown, next, col) : find(kGXRight, row, next)))
                break;
        }
    };
    auto firstRow = [&]() {
        preload(GetRowCount(), 0);
        // With one header row and 50 rows this gives 2. If there are only headers, the row count
        // keeps the result inside the grid.
        return std::min(headerRows + 1, GetRowCount());
    };
    auto firstCol = [&]() {
        preload(0, GetColCount());
        return std::min(headerCols + 1, GetColCount());
    };

    switch (direction) {
    case kGXUp:
        stepBack(true);
        break;
    case kGXLeft:
        stepBack(false);
        break;
    case kGXDown:
        stepForward(true);
        break;
    case kGXRight:
        stepForward(false);
        break;
    case kGXPageDown: {
        preload(GetRowCount(), 0);
        const ROWCOL top = GetTopRow();
        if (top >= GetRowCount())
            break;
        CRect rect;
        GetGridRect(&rect);
        // At least one row is paged, even when a single row is taller than the window.
        const ROWCOL last = std::max(CalcLastRowInRect(rect), top + 1);
        const ROWCOL page = last - top;
        ScrollForCurrentCell(kGXDown, page);
        // The cell keeps its distance from the top.
        ROWCOL candidate = startRow;
        // With top row 10 and last row 25 a page is 15, so row 12 goes to 27, or to the last row
        // if that comes first. A start in the frozen rows keeps its row.
        if (startIndexRow > frozenRows)
            candidate = std::min(startRow + page, GetRowCount());
        // When nothing usable lies at or below the candidate, the nearest usable row above it is
        // taken.
        if (!find(kGXDown, candidate, col))
            find(kGXUp, candidate, col);
        break;
    }
    case kGXPageUp: {
        const ROWCOL top = GetTopRow();
        // Nothing is left to page back, so the cell goes to the first usable row after the
        // headers.
        if (top <= frozenRows + 1) {
            find(kGXDown, firstRow(), col);
            break;
        }
        CRect rect;
        GetGridRect(&rect);
        const int room = rect.Height() - SumRowHeights(0, frozenRows);
        int height = GetRowHeight(top);
        ROWCOL page = 0;
        // Counts the rows above the top one that fit together with it. With rows 20 high, room for
        // 100 and top row 30, page ends at 4: rows 26 to 30 fill the room and the old top row
        // stays in view. The bound of 2 keeps the row measured at 1 or above.
        while (height < room && top - page >= 2) {
            ++page;
            height += GetRowHeight(top - page);
        }
        page = std::max<ROWCOL>(page, 1);
        ScrollForCurrentCell(kGXUp, page);
        ROWCOL candidate = startRow;
        // Taking the maximum before subtracting keeps the result at 1 or more. With a page of 4,
        // row 32 becomes 28, while row 3 becomes 5 - 4 = 1.
        if (startIndexRow > frozenRows)
            candidate = std::max(page + 1, startRow) - page;
        if (!find(kGXUp, candidate, col)) {
            preload(GetRowCount(), 0);
            find(kGXDown, candidate, col);
        }
        break;
    }
    case kGXFirstRow:
        find(kGXDown, firstRow(), col);
        break;
    case kGXLastRow:
        // The count is read after the preload, so the jump uses whatever row count loading leaves
        // behind.
        preload(kAllCells, 0);
        find(kGXUp, GetRowCount(), col);
        break;
    case kGXFirstCol:
        // The scroll comes before the search; from column 12 it goes back by 11.
        if (startCol > headerCols)
            ScrollForCurrentCell(kGXLeft, startCol - 1);
        find(kGXRight, row, firstCol());
        break;
    case kGXLastCol:
        preload(0, kAllCells);
        find(kGXLeft, row, GetColCount());
        break;
    case kGXFirstCell: {
        preload(GetRowCount(), GetColCount());
        const ROWCOL r = std::min(headerRows + 1, GetRowCount());
        const ROWCOL c = std::min(headerCols + 1, GetColCount());
        // Set in advance, so the second search has a valid row even if the first finds nothing.
        // The first search settles the row in column c, the second starts at c in that row and
        // stays there if the cell is usable.
        row = r;
        col = c;
        find(kGXDown, r, c);
        find(kGXRight, row, c);
        break;
    }
    case kGXLastCell: {
        preload(kAllCells, kAllCells);
        const ROWCOL r = GetRowCount();
        const ROWCOL c = GetColCount();
        row = r;
        col = c;
        find(kGXUp, r, c);
        find(kGXLeft, row, c);
        break;
    }
    default:
        break;
    }

    BOOL result = FALSE;
    if (found) {
        result = TRUE;
        // A changed row or column counts only when it lies past the headers, so a search that ends
        // in a header does not move the cell on that account.
        const BOOL differs =
            (row != startRow && row > headerRows) || (col != startCol && col > headerCols);
        if (differs || !hadCurrent) {
            // Normally the selection survives the move. When it follows the current cell the keep
            // flag is dropped, and SelectRange is called first if the new cell lies outside the
            // selected ranges.
            UINT flags = kGXCCDefault | kGXCCKeepSelection;
            if (bFollowSelection && m_pParam != nullptr &&
                m_pParam->m_bSelectionFollowsCurrentCell) {
                if (!m_pParam->m_SelRects.IsEmpty() &&
                    !FindCellInRangeList(row, col, m_pParam->m_SelRects))
                    SelectRange(nullptr, 0, 0, 0, 0);
                flags = kGXCCDefault;
            }
            // The answer replaces result, so a refused move returns FALSE and also skips the
            // scrolling below.
            result = SetCurrentCell(row, col, flags);
        }
        // A move into the frozen rows (columns) brings back what the scrolled part hid.
        if (result && scrollRows > 0 && IsFrozenRow(row))
            ScrollForCurrentCell(kGXUp, scrollRows);
        if (result && scrollCols > 0 && IsFrozenCol(col))
            ScrollForCurrentCell(kGXLeft, scrollCols);
    }

    m_bScrolling = FALSE;
    m_nHintRow = m_nHintCol = m_nHintRow2 = m_nHintCol2 = 0;
    m_bKeepCurrentCellStyle = oldKeepStyle;
    return result;
}

// Looks along one row or column for a cell that can become current, beginning with the given
// position itself, so callers pass the first candidate and not the cell they leave. The position
// is written back only on success.
BOOL CGXGridCore::FindNextCell(GXDirection direction, ROWCOL& nRow, ROWCOL& nCol)
{
    // The range test relies on the four single-step directions standing together in GXDirection.
    // Page and edge moves must be turned into one of them first.
    if (direction < kGXUp || direction > kGXRight)
        return FALSE;
    const bool vertical = direction == kGXUp || direction == kGXDown;
    const bool back = direction == kGXUp || direction == kGXLeft;
    const ROWCOL limit = vertical ? GetRowCount() : GetColCount();
    // Going back, the loop ends before 0, so pos is never counted down past it.
    for (ROWCOL pos = vertical ? nRow : nCol; back ? pos > 0 : pos <= limit;
         back ? --pos : ++pos) {
        const ROWCOL row = vertical ? pos : nRow;
        const ROWCOL col = vertical ? nCol : pos;
        // A height or width of zero means a hidden row or column, which is stepped over.
        if ((vertical ? GetRowHeight(pos) : GetColWidth(pos)) == 0)
            continue;
        // A covered range is entered at its first row (column) only, and answers with the
        // style of its top-left cell.
        CGXRange covered;
        const BOOL isCovered = GetCoveredRange(row, col, covered) != nullptr;
        // Going up from row 6 into covered rows 3 to 5 passes 5 and 4 and stops at 3. Only the
        // coordinate being searched is checked: moving right along row 4 enters the range at its
        // left column and still reports row 4.
        if (isCovered && (vertical ? covered.top : covered.left) != pos)
            continue;
        const CGXStyle& style = isCovered ? GetComposedStyle(covered.top, covered.left)
                                          : GetComposedStyle(row, col);
        // A style that does not set the enabled attribute counts as enabled; only an explicit
        // FALSE makes the cell unreachable.
        if (style.GetIncludeEnabled() && !style.GetEnabled())
            continue;
        (vertical ? nRow : nCol) = pos;
        return TRUE;
    }
    return FALSE;
}
