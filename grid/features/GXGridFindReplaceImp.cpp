/*
 * Searches the cells of one column for a text and replaces it, one match at a time or down to the
 * last row. Dialog messages enter through OnFindReplace, which passes them to FindText,
 * ReplaceText or ReplaceAll; these store the search in the shared GX_FR_STATE and then walk the
 * rows. For each row the walk composes the style, records it in the state and asks the cell's
 * registered control. FindInCell and ReplaceInCell do the actual text work for a control. The
 * state has to be prepared, and m_nLastSearchRow set, before a walk begins.
 */
#include "grid/features/GXGridFindReplaceImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXFindText.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXPooledStyle.h"
#include "platform/ui/framework/FindReplaceDialog.h"

#include <algorithm>

namespace {

// Indices of texts 20155, 20156 and 20157 among the library's texts.
constexpr int kReplaceAllText = 19;
// The index runs in step with the text number: 20156 less 20136 is 20, and the same holds for its
// two neighbours. All three index m_strings directly, so they must follow any reordering of that
// table.
constexpr int kReplaceAllTransaction = 20;
constexpr int kSearchText = 21;

// Records a cell's composed style as the state's current cell style for one control call.
class CCurrentCellStyle
{
public:
    // Keeps only the address of the style, so the style must outlive this object. Both walks
    // therefore declare the pooled style first, which makes it the last to be destroyed.
    CCurrentCellStyle(GX_FR_STATE& find, const CGXStyle& style) : m_find(find)
    {
        m_find.pStyle = &style;
    }
    // Sets the pointer to null and does not restore an earlier one, so two of these must not be
    // nested on the same state.
    ~CCurrentCellStyle() { m_find.pStyle = nullptr; }
    CCurrentCellStyle(const CCurrentCellStyle&) = delete;
    CCurrentCellStyle& operator=(const CCurrentCellStyle&) = delete;

private:
    GX_FR_STATE& m_find;
};

// A cell's display text as its control shows it; empty when the control gives none.
CString DisplayText(CGXControl* pControl, const GX_FR_STATE& find, ROWCOL nRow, ROWCOL nCol)
{
    CString text;
    BOOL given = FALSE;
    // Inside a walk the style is composed already and is used again. The cell asked for must be
    // the one whose style was recorded, since nothing here compares them.
    if (find.pStyle != nullptr) {
        given = pControl->GetControlText(text, nRow, nCol, nullptr, *find.pStyle);
    } else {
        CGXGridCore* grid = pControl->Grid();
        CGXPooledStyle style(grid);
        grid->ComposeCellStyle(nRow, nCol, *style, TRUE);
        given = pControl->GetControlText(text, nRow, nCol, nullptr, *style);
    }
    // A control may have written something before it gave up, so the text is emptied to make a
    // refusal look like an empty cell.
    if (!given)
        text.Empty();
    return text;
}

// Progress of a walk down or up a column: every cell counts 100; the percentage is shown and
// messages are let through once the long operation's wait is over. TRUE when the user
// cancelled.
class CColumnProgress
{
public:
    // Reads the starting row from m_nLastSearchRow, so the caller has to set that before it
    // creates this object.
    CColumnProgress(CGXGridCore* pGrid, CGXLongOperation& op, BOOL bDown)
        : m_op(op)
    {
        const ROWCOL rows = pGrid->GetRowCount();
        const ROWCOL start = pGrid->m_nLastSearchRow;
        // With 100 rows and a start at row 40, a walk down has 60 rows ahead and a walk up counts
        // 40. The comparison keeps the subtraction from going below zero when the start lies past
        // the last row.
        m_rowsToSearch = bDown ? (rows > start ? rows - start : 0) : start;
    }
    BOOL Step()
    {
        m_counter += 100;
        // Until the wait is over no messages are handled either, so a short search costs little
        // and cannot be cancelled.
        if (!CGXLongOperation::IsWaitTimeOver(&m_op))
            return FALSE;
        // The added 1 prevents a division by zero and leaves room for the starting row. With 60
        // rows ahead, ReplaceAll visits 61 cells and ends at 6100 / 61 = 100 percent.
        CGXLongOperation::SetPercentDone(static_cast<int>(m_counter / (m_rowsToSearch + 1)));
        BOOL canceled = FALSE;
        static_cast<void>(m_op.DoMessages(canceled));
        return canceled;
    }

private:
    CGXLongOperation& m_op;
    unsigned long long m_counter = 0;
    unsigned long long m_rowsToSearch = 0;
};

} // namespace

void CGXGridFindReplaceImp::ShowFindReplaceDialog(CGXGridCore* pGrid, BOOL bFindOnly)
{
    const ROWCOL rows = pGrid->GetRowCount();
    const ROWCOL cols = pGrid->GetColCount();
    if (rows == 0 || cols == 0)
        return;
    CGXGridCore::FindReplaceState& shared = CGXGridCore::GetFindReplaceState();
    GX_FR_STATE& find = GXGetFindReplaceState();
    // From here on OnFindReplace sends the dialog's messages to this grid, even if another grid
    // opened the dialog.
    shared.pLastActivatedGrid = pGrid;
    m_pGrid = pGrid;

    // Searches start at the current cell, so one is needed. Without one the top left scrolled cell
    // is taken, held within the grid's row and column counts.
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (pGrid->GetCurrentCell(row, col)) {
        pGrid->MakeCellVisible(row, col);
    } else {
        row = std::min(pGrid->GetTopRow(), rows);
        col = std::min(pGrid->GetLeftCol(), cols);
        static_cast<void>(pGrid->SetCurrentCell(row, col));
    }

    CString proposed;
    // Asked again because the attempt to set a current cell may have failed. The cell's display
    // text is proposed first, and the last search text only when that is empty.
    if (pGrid->GetCurrentCell(row, col)) {
        CGXPooledStyle style(pGrid);
        pGrid->ComposeCellStyle(row, col, *style, TRUE);
        CGXControl* control = pGrid->GetRegisteredControl((*style).GetControl());
        if (control != nullptr && !control->GetControlText(proposed, row, col, nullptr, *style))
            proposed.Empty();
    }
    if (proposed.IsEmpty())
        proposed = find.strFind;

    if (shared.pDialog != nullptr) {
        // The same kind of dialog is only brought forward; a switch between find and replace needs
        // a new window.
        if (find.bFindOnly == bFindOnly) {
            shared.pDialog->SetActiveWindow();
            shared.pDialog->ShowWindow(SW_SHOW);
            return;
        }
        // The other kind: it goes (and deletes itself), the new one keeps its owner.
        CFindReplaceDialog* other = shared.pDialog;
        // Cleared before WM_CLOSE is sent, because SendMessage returns only after the close was
        // handled. The terminating branch of OnFindReplace then no longer recognises the dialog as
        // the shared one and leaves pDialogOwner alone, which Create needs below.
        shared.pDialog = nullptr;
        if (other->GetSafeHwnd() != nullptr)
            other->SendMessage(WM_CLOSE);
    } else {
        shared.pDialogOwner = pGrid->GridWnd();
    }

    DWORD flags = FR_HIDEWHOLEWORD;
    if (find.bNext)
        flags |= FR_DOWN;
    if (find.bCase)
        flags |= FR_MATCHCASE;
    auto* dialog = new CFindReplaceDialog;
    if (dialog->Create(bFindOnly, proposed, find.strReplace, flags, shared.pDialogOwner)) {
        shared.pDialog = dialog;
        find.bFindOnly = bFindOnly;
    } else {
        // Without a window the dialog never deletes itself.
        delete dialog;
        shared.pDialog = nullptr;
    }
}

void CGXGridFindReplaceImp::FindText(CGXGridCore* pGrid, LPCTSTR pszFind, BOOL bNext,
                                     BOOL bCase)
{
    if (pGrid->GetRowCount() == 0 || pGrid->GetColCount() == 0)
        return;
    GX_FR_STATE& find = GXGetFindReplaceState();
    find.strFind = pszFind != nullptr ? pszFind : "";
    find.bCase = bCase;
    find.bNext = bNext;
    // Has to follow the assignments above: the comparisons read strFindUpper, which is not set
    // here directly.
    find.PrepareSearchText();
    // The result can be dropped because a call with TRUE reports a missing text itself.
    static_cast<void>(pGrid->RepeatLastFind(TRUE));
}

BOOL CGXGridFindReplaceImp::FindInCell(CGXControl* pControl, GX_FR_STATE& find, ROWCOL nRow,
                                       ROWCOL nCol, BOOL bCurrentPos, BOOL bSetCell)
{
    CGXGridCore* grid = pControl->Grid();
    ROWCOL row = 0;
    ROWCOL col = 0;
    // Without bCurrentPos the current cell never matches. Otherwise a repeated search would stay
    // on the cell it found last.
    if (!bCurrentPos && grid->GetCurrentCell(row, col) && row == nRow && col == nCol)
        return FALSE;
    const CString text = DisplayText(pControl, find, nRow, nCol);
    int length = 0;
    if (GXFindTextIn(text, find.strFindUpper, find.bCase, 0, length) < 0)
        return FALSE;
    // With bSetCell FALSE the call is a mere test and leaves the current cell where it is.
    if (bSetCell) {
        static_cast<void>(grid->SetCurrentCell(nRow, nCol));
        grid->MakeCellVisible(nRow, nCol);
    }
    return TRUE;
}

// Starts at the row next to nRow and moves nRow along, so on TRUE it holds the row of the match.
// FALSE means no match or a cancel; m_bFindCanceled tells the two apart.
BOOL CGXGridFindReplaceImp::FindNextMatch(CGXGridCore* pGrid, ROWCOL& nRow, ROWCOL nCol,
                                          BOOL bSetCell)
{
    GX_FR_STATE& find = GXGetFindReplaceState();
    const BOOL down = find.bNext;
    nRow = down ? nRow + 1 : nRow - 1;
    CGXLongOperation op;
    op.SetStatusText(pGrid->m_pAppData->m_strings[kSearchText], FALSE);
    CColumnProgress progress(pGrid, op, down);
    pGrid->m_bFindCanceled = FALSE;
    // Going up from row 1 gives 0 and ends the search at once, so row 0 is never searched. The row
    // count is read on every round, so rows that appear during the walk are searched too.
    while (nRow != 0 && nRow <= pGrid->GetRowCount()) {
        if (progress.Step()) {
            pGrid->m_bFindCanceled = TRUE;
            return FALSE;
        }
        CGXPooledStyle style(pGrid);
        pGrid->ComposeCellStyle(nRow, nCol, *style, TRUE);
        // Composed styles include the standard style's empty value: only a text counts.
        if ((*style).GetIncludeValue() && !(*style).GetValue().IsEmpty()) {
            CGXControl* control = pGrid->GetRegisteredControl((*style).GetControl());
            CCurrentCellStyle current(find, *style);
            if (control != nullptr && control->FindText(find, nRow, nCol, FALSE, bSetCell))
                return TRUE;
        }
        nRow = down ? nRow + 1 : nRow - 1;
        pGrid->ProbeGridDimension(nRow + 1, 0);
    }
    return FALSE;
}

BOOL CGXGridFindReplaceImp::RepeatLastFind(CGXGridCore* pGrid, BOOL bSetCell)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!pGrid->GetCurrentCell(row, col))
        return FALSE;
    GX_FR_STATE& find = GXGetFindReplaceState();
    CGXLongOperation op;
    pGrid->m_nLastSearchRow = row;
    // An edited cell searches its own text from its selection on; any other declines.
    CGXControl* control = pGrid->GetCurrentCellControl();
    // For a control that relies on FindInCell the current cell is skipped here, and the walk below
    // goes on from the next row.
    BOOL found = control != nullptr && control->FindText(find, row, col, FALSE, bSetCell);
    if (!found)
        found = pGrid->FindNextMatch(row, col, bSetCell);
    // A call with bSetCell FALSE only asks whether there is a further match, so it stays silent.
    if (!found && bSetCell)
        pGrid->OnTextNotFound(find.strFind);
    return found;
}

void CGXGridFindReplaceImp::ReplaceText(CGXGridCore* pGrid, LPCTSTR pszFind, BOOL bNext,
                                        BOOL bCase, LPCTSTR pszReplace)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (pGrid->GetRowCount() == 0 || pGrid->GetColCount() == 0 ||
        !pGrid->GetCurrentCell(row, col))
        return;
    GX_FR_STATE& find = GXGetFindReplaceState();
    find.SetReplaceSearch(pszFind, pszReplace, bCase, bNext);
    CGXLongOperation op;
    pGrid->m_nLastSearchRow = row;

    BOOL found = FALSE;
    CGXControl* control = pGrid->GetCurrentCellControl();
    // Replaces only if the current cell itself holds a match; bCurrentPos is TRUE to allow that.
    // Otherwise the call just moves to the next match, which a further call can then replace.
    if (control != nullptr && control->FindText(find, row, col, TRUE, TRUE)) {
        control->ReplaceSel(find.strReplace);
        // The control may have moved on: look at the cell it is on now.
        if (control->FindText(find, row, col, TRUE, FALSE)) {
            found = control->FindText(find, row, col, TRUE, TRUE);
        } else {
            // A copy, because FindNextMatch changes the row it is given.
            ROWCOL next = row;
            found = pGrid->FindNextMatch(next, col, TRUE);
        }
    } else {
        ROWCOL next = row;
        found = pGrid->FindNextMatch(next, col, TRUE);
    }
    if (!found)
        pGrid->OnTextNotFound(find.strFind);
}

// Walks down from the current cell, that cell included, to the last row, whatever direction was
// used before. Rows above the start are left alone.
void CGXGridFindReplaceImp::ReplaceAll(CGXGridCore* pGrid, LPCTSTR pszFind, LPCTSTR pszReplace,
                                       BOOL bCase)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (pGrid->GetRowCount() == 0 || pGrid->GetColCount() == 0 ||
        !pGrid->GetCurrentCell(row, col))
        return;
    GX_FR_STATE& find = GXGetFindReplaceState();
    find.SetReplaceSearch(pszFind, pszReplace, bCase, TRUE);

    CGXLongOperation op;
    op.SetStatusText(pGrid->m_pAppData->m_strings[kReplaceAllText], FALSE);
    CGXLongOperation::SetRollbackAllowed(TRUE);
    // Copied once, because messages are let through during the walk and the shared state could
    // change. The start of the transaction and its end must follow the same value.
    const BOOL transaction = find.bTransaction;
    if (transaction)
        pGrid->BeginTrans(pGrid->m_pAppData->m_strings[kReplaceAllTransaction]);

    pGrid->m_nLastSearchRow = row;
    pGrid->m_bFindCanceled = FALSE;
    CColumnProgress progress(pGrid, op, TRUE);
    BOOL changed = FALSE;
    // Cells without a value are asked too: a control may show text it does not store.
    while (row != 0 && row <= pGrid->GetRowCount()) {
        if (progress.Step()) {
            pGrid->m_bFindCanceled = TRUE;
            break;
        }
        CGXPooledStyle style(pGrid);
        pGrid->ComposeCellStyle(row, col, *style, TRUE);
        CGXControl* control = pGrid->GetRegisteredControl((*style).GetControl());
        if (control != nullptr) {
            CCurrentCellStyle current(find, *style);
            if (control->ReplaceText(find, row, col))
                changed = TRUE;
        }
        ++row;
        pGrid->ProbeGridDimension(row + 1, 0);
    }
    CGXLongOperation::SetPercentDone(-1);

    // A cancel inside a transaction undoes everything only if the user chose the rollback. If not,
    // the last branch commits what was replaced so far, just as after a full walk.
    if (pGrid->m_bFindCanceled && transaction && CGXLongOperation::IsRollbackChosen()) {
        pGrid->Rollback();
    } else if (pGrid->m_bFindCanceled && !transaction) {
        // The command ends here; what was replaced stays replaced and is shown.
    } else {
        if (!changed)
            pGrid->OnTextNotFound(find.strFind);
        if (transaction)
            pGrid->CommitTrans();
    }
    // Done once after the whole walk and on each way out of it, so formulas and display also fit a
    // rollback or a partial run.
    pGrid->Recalc();
    pGrid->Redraw(kGXInvalidate, TRUE);
}

void CGXGridFindReplaceImp::OnFindReplace(CGXGridCore* pGrid, CFindReplaceDialog* pDialog)
{
    if (pDialog == nullptr)
        return;
    CGXGridCore::FindReplaceState& shared = CGXGridCore::GetFindReplaceState();
    CGXGridCore* findGrid = shared.pLastActivatedGrid;
    if (findGrid != nullptr && findGrid != pGrid) {
        // The dialog works on the grid activated last; the grid that opened it comes forward.
        if (m_pGrid != nullptr && m_pGrid->GridWnd() != nullptr &&
            m_pGrid->GridWnd()->GetSafeHwnd() != nullptr)
            m_pGrid->GridWnd()->SetActiveWindow();
        // The grid called here is the one activated last, so its own call passes this test and the
        // message is forwarded only once.
        findGrid->OnFindReplace(pDialog);
        return;
    }
    GX_FR_STATE& find = GXGetFindReplaceState();
    const CString findText = pDialog->GetFindString();
    if (pDialog->IsTerminating()) {
        // A dialog that was swapped for the other kind is no longer the shared one, and its end
        // must not clear the pointers of its successor.
        if (shared.pDialog == pDialog) {
            shared.pDialog = nullptr;
            shared.pDialogOwner = nullptr;
        }
    } else if (pDialog->FindNext()) {
        pGrid->FindText(findText, pDialog->SearchDown(), pDialog->MatchCase());
    } else if (pDialog->ReplaceCurrent()) {
        pGrid->ReplaceText(findText, pDialog->SearchDown(), pDialog->MatchCase(),
                           pDialog->GetReplaceString());
    } else if (pDialog->ReplaceAll()) {
        // Makes a replacement started from the dialog one transaction. Direct callers of
        // ReplaceAll get whatever the shared state holds.
        find.bTransaction = TRUE;
        pGrid->ReplaceAll(findText, pDialog->GetReplaceString(), pDialog->MatchCase());
    }
}

BOOL CGXGridFindReplaceImp::ReplaceInCell(CGXControl* pControl, GX_FR_STATE& find, ROWCOL nRow,
                                          ROWCOL nCol)
{
    // An empty search text would match without end at the same place.
    if (find.strFindUpper.IsEmpty())
        return FALSE;
    const CString text = DisplayText(pControl, find, nRow, nCol);
    CString result;
    BOOL replaced = FALSE;
    int pos = 0;
    int length = 0;
    // Replacing "bc" by "X" in "abcabc" finds 1, appends "a" and "X" and goes on at 3; then it
    // finds 4, appends "a" and "X" and stops at 6, giving "aXaX". The search stays in the old
    // text, so a replacement that contains the search text is not replaced again.
    for (int at = GXFindTextIn(text, find.strFindUpper, find.bCase, pos, length); at >= 0;
         at = GXFindTextIn(text, find.strFindUpper, find.bCase, pos, length)) {
        result.Append(text.GetString() + pos, at - pos);
        result += find.strReplace;
        pos = at + length;
        replaced = TRUE;
    }
    if (!replaced)
        return FALSE;
    result.Append(text.GetString() + pos, text.GetLength() - pos);
    // The return value tells whether the control took the new text, so a refused cell does not
    // count as changed in ReplaceAll. Outside a walk the style passed is null.
    return pControl->Grid()->SetCellTextViaControl(nRow, nCol, result, 2, find.pStyle);
}

// Does nothing on a grid that has the feature already, so it can be run repeatedly without a
// second object in the delete list.
void GXInstallFindReplaceImp(CGXGridCore* pGrid)
{
    if (pGrid->m_pFindReplaceImp == nullptr) {
        auto* imp = new CGXGridFindReplaceImp;
        pGrid->m_pFindReplaceImp = imp;
        pGrid->AddToDeleteList(imp);
    }
}
