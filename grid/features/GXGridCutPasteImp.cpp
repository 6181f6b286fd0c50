/*
 * Copies, cuts and pastes cells through the clipboard, or directly inside one grid without
 * converting them. Copy notes the source ranges in the parameter object and writes text, styles
 * and a small marker naming this grid. Cut either copies and clears in one transaction or, with
 * direct cutting on, only marks the cells so that the next paste moves them. Paste tries the
 * current cell's control first, then the direct way, then the clipboard data. The noted ranges and
 * the two cut flags are shared by these steps, so they have to be set and cleared together.
 */
#include "grid/features/GXGridCutPasteImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXRangeList.h"
#include "platform/core/Archive.h"
#include "platform/core/Endian.h"
#include "platform/core/Exception.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/Process.h"
#include "platform/core/SharedFile.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/UiServices.h"

namespace {

// The library's texts: out of memory, the cut's undo step, a paste into several ranges, the
// size question, copying and moving cells.
constexpr UINT kOutOfMemoryId = 20149;
constexpr UINT kCutTransactionId = 20150;
constexpr UINT kMultiplePasteId = 20153;
constexpr UINT kConfirmPasteId = 20175;
constexpr UINT kCopyCellsId = 20178;
constexpr UINT kMoveCellsId = 20179;

// Bits of the grid's m_nClipboardFlags. The first two let ranges start at row or column 0, the
// next two choose the formats written and read, and the last two adjust how styles are copied and
// pasted.
constexpr DWORD kRowsFromZero = 0x0001;
constexpr DWORD kColsFromZero = 0x0002;
constexpr DWORD kTextFormat = 0x0008;
constexpr DWORD kStylesFormat = 0x0010;
constexpr DWORD kComposedStyles = 0x0020;
constexpr DWORD kConfirmSize = 0x0100;

constexpr UINT kSharedFlags = GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT kGrowBy = 4096;

HWND Owner(CGXGridCore* pGrid)
{
    CWnd* wnd = pGrid->GridWnd();
    return wnd != nullptr ? wnd->GetSafeHwnd() : nullptr;
}

CString Text(UINT nID)
{
    CString text;
    text.LoadString(nID);    // absent in this program: an empty text
    return text;
}

// Set by a cut while the direct-move switch is on, until a paste moves the cells or a copy
// (or Escape, or new content on the clipboard) cancels the move.
int& CutPending(CGXGridParam* param)
{
    return param->m_anClipboardState[3];
}

// The cut's marking: the engine draws the clipboard ranges greyed while this and the pending
// move are both set. The grid window owns the clipboard from the cut's copy on, so it hears
// when the clipboard takes other content, and both end there.
int& CutMarked(CGXGridParam* param)
{
    return param->m_anClipboardState[1];
}

// Clears only the two flags. The clipboard ranges stay, because after a copy they are the source
// of the next direct paste.
void EndCut(CGXGridParam* param)
{
    CutPending(param) = FALSE;
    CutMarked(param) = FALSE;
}

// Whether the clipboard ranges may be pasted by copying or moving the cells themselves.
bool DirectPasteArmed(CGXGridParam* param)
{
    if (param->m_ClipboardRanges.IsEmpty())
        return false;
    const BOOL pending = CutPending(param) != 0;
    // Each switch serves one case: a pending cut needs m_bDirectCutPaste, and anything else needs
    // m_bDirectCopyPaste. With only the copy switch on, a pending cut is not armed.
    return (param->m_bDirectCutPaste && pending) || (param->m_bDirectCopyPaste && !pending);
}

// Whole rows, columns and the table become explicit cell blocks, from the first row and
// column after the headers (from 0 when the flags say so) to the last ones.
void Expand(CGXGridCore* pGrid, CGXRange& range)
{
    const DWORD flags = pGrid->m_nClipboardFlags;
    // With 2 header rows the first row is 3, unless the flag asks for 0.
    const ROWCOL firstRow = (flags & kRowsFromZero) != 0 ? 0 : pGrid->GetHeaderRows() + 1;
    const ROWCOL firstCol = (flags & kColsFromZero) != 0 ? 0 : pGrid->GetHeaderCols() + 1;
    range.ToCellRange(firstRow, firstCol, pGrid->GetRowCount(), pGrid->GetColCount());
}

void Expand(CGXGridCore* pGrid, CGXRangeList& list)
{
    // The entries are changed in place, so the list passed in afterwards holds plain cell blocks.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        Expand(pGrid, *list.GetNext(pos));
}

// Puts a block under a format without emptying the clipboard; the block is freed when it
// could not be set.
BOOL SetBlock(CGXGridCore* pGrid, UINT format, HGLOBAL block, BOOL bEmptyFirst)
{
    // Takes over the block in every case: a successful SetClipboardData hands it to the system,
    // and the failing paths free it. Callers must not touch it afterwards. The clipboard must be
    // closed on entry, as it is opened and closed here.
    if (block == nullptr)
        return FALSE;
    if (!OpenClipboard(Owner(pGrid))) {
        GlobalFree(block);
        return FALSE;
    }
    // Only the first format written may ask for this; a later one would wipe out the formats
    // before it.
    if (bEmptyFirst)
        EmptyClipboard();
    const BOOL set = SetClipboardData(format, block) != nullptr;
    if (!set)
        GlobalFree(block);
    CloseClipboard();
    return set;
}

// A clipboard block read through a shared file; the clipboard keeps the block on every path.
class CBorrowedBlockFile
{
public:
    explicit CBorrowedBlockFile(HGLOBAL block) : m_file(GMEM_MOVEABLE, kGrowBy)
    {
        // FALSE keeps the file from growing the block, which belongs to the clipboard.
        m_file.SetHandle(block, FALSE);
    }
    // Without Detach the file's own destructor would free a block that the clipboard still owns.
    ~CBorrowedBlockFile() { m_file.Detach(); }
    CBorrowedBlockFile(const CBorrowedBlockFile&) = delete;
    CBorrowedBlockFile& operator=(const CBorrowedBlockFile&) = delete;
    CSharedFile& File() { return m_file; }

private:
    CSharedFile m_file;
};

// Whether the marker on the open clipboard names this grid's parameter object.
BOOL IsOwnMarkerOnClipboard(CGXGridCore* pGrid, CGXGridParam* param)
{
    const UINT format = CGXGridCutPasteImp::GetDirectCopyFormat();
    // Opens and closes the clipboard itself, so Paste has to ask before it opens the clipboard for
    // the data.
    if (!IsClipboardFormatAvailable(format) || !OpenClipboard(Owner(pGrid)))
        return FALSE;
    BOOL own = FALSE;
    if (HANDLE block = GetClipboardData(format)) {
        if (const auto* bytes = static_cast<const BYTE*>(GlobalLock(block))) {
            own = CGXGridCutPasteImp::IsOwnMarker(bytes, GlobalSize(block), param->m_dwSerial);
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return own;
}

} // namespace

UINT CGXGridCutPasteImp::GetDirectCopyFormat()
{
    static UINT format = 0xFFFF;
    // 0xFFFF stands for not registered yet, so the name is registered on the first call only.
    if (format == 0xFFFF)
        format = RegisterClipboardFormat("GX_DIRECTCOPY");
    return format;
}

void CGXGridCutPasteImp::MakeMarker(DWORD dwSerial, BYTE (&bytes)[kMarkerSize])
{
    // The first four bytes hold the process id and the next four the grid's serial, low byte
    // first: serial 3 is stored as 03 00 00 00.
    WriteU32LE(bytes, GetCurrentProcessId());
    WriteU32LE(bytes + 4, dwSerial);
}

BOOL CGXGridCutPasteImp::IsOwnMarker(const BYTE* pBytes, SIZE_T size, DWORD dwSerial)
{
    // The size is tested before the bytes are read. The process id has to match too, so an equal
    // serial in another process is not taken for this grid.
    return pBytes != nullptr && size == kMarkerSize && ReadU32LE(pBytes) == GetCurrentProcessId() &&
           ReadU32LE(pBytes + 4) == dwSerial;
}

BOOL CGXGridCutPasteImp::CanCopy(CGXGridCore* pGrid)
{
    if (GetOpenClipboardWindow() != nullptr)
        return FALSE;
    CGXRangeList list;
    if (pGrid->CopySelectionRangeList(list, FALSE))
        return TRUE;
    CGXControl* control = pGrid->GetCurrentCellControl();
    return control != nullptr && control->IsInit();
}

// Empties the clipboard, then lets the current cell's control or the selected ranges fill it. The
// clipboard is closed again in between, because the writing steps open it themselves.
BOOL CGXGridCutPasteImp::Copy(CGXGridCore* pGrid)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || !OpenClipboard(Owner(pGrid)))
        return FALSE;
    const BOOL emptied = EmptyClipboard();
    CloseClipboard();
    // Another window may have opened the clipboard since it was closed; the writing steps would
    // then fail.
    if (!emptied || GetOpenClipboardWindow() != nullptr)
        return FALSE;

    CGXControl* control = pGrid->GetCurrentCellControl();
    const BOOL active = control != nullptr && control->IsActive();
    CGXRangeList& list = param->m_ClipboardRanges;
    // Fills the parameter object's own list, not a local one, because a later direct paste reads
    // its source from there.
    pGrid->CopySelectionRangeList(list, FALSE);
    BOOL result = FALSE;
    // An active control comes first even when cells are selected. If it copies nothing, the
    // selected ranges are used.
    if ((list.IsEmpty() || active) && control != nullptr && control->Copy()) {
        result = TRUE;
    } else if (!list.IsEmpty() || pGrid->CopySelectionRangeList(list, TRUE)) {
        CGXLongOperation theOp;
        Expand(pGrid, list);
        result = pGrid->CopyRange(list);
    }
    // A copy cancels a pending cut: its cells stop being marked.
    if (CutPending(param) != 0 || CutMarked(param) != 0) {
        EndCut(param);
        pGrid->Redraw(kGXUpdateNow, TRUE);
    }
    return result;
}

BOOL CGXGridCutPasteImp::CopyRange(CGXGridCore* pGrid, const CGXRangeList& selList)
{
    CGXLongOperation theOp;
    BOOL result = FALSE;
    const DWORD flags = pGrid->m_nClipboardFlags;
    if ((flags & kTextFormat) != 0)
        result = pGrid->CopyTextToClipboard(selList);
    // The styles call stands before || result, so it still runs when the text has already been
    // copied.
    if ((flags & kStylesFormat) != 0)
        result = pGrid->CopyStylesToClipboard(selList, (flags & kComposedStyles) != 0) || result;

    CGXGridParam* param = pGrid->GetParam();
    // The marker lets a later Paste see that the clipboard still holds this grid's copy. Failing
    // to write it does not change the result: Paste then finds no marker and reads the clipboard
    // data instead.
    if (param != nullptr && (param->m_bDirectCopyPaste || param->m_bDirectCutPaste)) {
        if (HGLOBAL block = GlobalAlloc(kSharedFlags, kMarkerSize)) {
            if (auto* bytes = static_cast<BYTE*>(GlobalLock(block))) {
                BYTE marker[kMarkerSize];
                MakeMarker(param->m_dwSerial, marker);
                for (UINT i = 0; i < kMarkerSize; ++i)
                    bytes[i] = marker[i];
                GlobalUnlock(block);
                SetBlock(pGrid, GetDirectCopyFormat(), block, FALSE);
            } else {
                GlobalFree(block);
            }
        }
    }
    return result;
}

BOOL CGXGridCutPasteImp::CopyTextToClipboard(CGXGridCore* pGrid, const CGXRangeList& selList)
{
    CSharedFile file(kSharedFlags, kGrowBy);
    // On failure the file still owns its memory and frees it; on success Detach passes the block
    // on to SetBlock.
    if (!pGrid->CopyTextToFile(file, selList))
        return FALSE;
    // Emptied here, so the text is always the first format written.
    return SetBlock(pGrid, CF_TEXT, file.Detach(), TRUE);
}

BOOL CGXGridCutPasteImp::CopyStylesToClipboard(CGXGridCore* pGrid, const CGXRangeList& selList,
                                               BOOL bLoadBaseStyles)
{
    const UINT format = GXGetAppData()->m_uiClipboardFormat;
    if (format == 0)
        return FALSE;
    CSharedFile file(kSharedFlags, kGrowBy);
    BOOL copied = FALSE;
    try {
        CArchive ar(&file, CArchive::store, kGrowBy);
        copied = pGrid->CopyStylesToFile(ar, selList, bLoadBaseStyles);
        // Closing writes out what the archive still buffers, so it has to happen before the block
        // is detached below.
        ar.Close();
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(kOutOfMemoryId);
        return FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    if (!copied)
        return FALSE;
    return SetBlock(pGrid, format, file.Detach(), FALSE);
}

BOOL CGXGridCutPasteImp::CanCut(CGXGridCore* pGrid)
{
    if (GetOpenClipboardWindow() != nullptr || pGrid->IsReadOnly())
        return FALSE;
    CGXRangeList list;
    if (pGrid->CopySelectionRangeList(list, FALSE))
        return TRUE;
    CGXControl* control = pGrid->GetCurrentCellControl();
    return control != nullptr && control->CanCut();
}

// Takes the first of three ways that applies: the current cell's control cuts its own content,
// direct cutting marks the cells for a later move, or the ranges are copied and cleared at once.
BOOL CGXGridCutPasteImp::Cut(CGXGridCore* pGrid)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr)
        return FALSE;
    // A clipboard that cannot be opened does not end the cut here; the copying steps below report
    // the failure.
    if (OpenClipboard(Owner(pGrid))) {
        EmptyClipboard();
        CloseClipboard();
    }

    CGXLongOperation theOp;
    CGXControl* control = pGrid->GetCurrentCellControl();
    const BOOL active = control != nullptr && control->IsActive();
    CGXRangeList& list = param->m_ClipboardRanges;
    pGrid->CopySelectionRangeList(list, FALSE);
    if ((list.IsEmpty() || active) && control != nullptr && control->Cut())
        return TRUE;

    if (param->m_bDirectCutPaste) {
        // The cells stay until the next paste moves them. A copy that failed (a busy
        // clipboard) leaves the clipboard ranges of an earlier copy, which must not move.
        if (!pGrid->Copy()) {
            param->m_ClipboardRanges.DeleteAll();
            return FALSE;
        }
        // Set after Copy, which ends any pending cut and would clear both flags again.
        CutPending(param) = TRUE;
        CutMarked(param) = TRUE;
        pGrid->Redraw(kGXUpdateNow, TRUE);
        return TRUE;
    }

    CGXLongOperation theCutOp;
    pGrid->CopySelectionRangeList(list, TRUE);
    Expand(pGrid, list);
    // The styles bit goes on as bStyleOrValue, so a set flag arrives as 0x0010 and has to be
    // tested for nonzero, not compared with TRUE.
    return pGrid->CutRange(list, pGrid->m_nClipboardFlags & kStylesFormat);
}

BOOL CGXGridCutPasteImp::CutRange(CGXGridCore* pGrid, const CGXRangeList& selList,
                                  BOOL bStyleOrValue)
{
    pGrid->BeginTrans(Text(kCutTransactionId));
    // Clearing runs only after a successful copy, so cells are not emptied when nothing reached
    // the clipboard.
    if (pGrid->CopyRange(selList) && pGrid->ClearRange(selList, bStyleOrValue)) {
        pGrid->CommitTrans();
        return TRUE;
    }
    pGrid->Rollback();
    return FALSE;
}

BOOL CGXGridCutPasteImp::CanPaste(CGXGridCore* pGrid)
{
    CGXGridParam* param = pGrid->GetParam();
    // A read-only grid refuses a paste only while m_bLockReadOnly is set.
    if (param == nullptr || (pGrid->IsReadOnly() && param->m_bLockReadOnly))
        return FALSE;
    // The clipboard is not looked at here; for a copy, Paste checks the marker later.
    if (DirectPasteArmed(param))
        return TRUE;
    CGXControl* control = pGrid->GetCurrentCellControl();
    if (control != nullptr && control->CanPaste())
        return TRUE;
    return pGrid->IsTextOnClipboard();
}

BOOL CGXGridCutPasteImp::CanPasteFormat(CGXGridCore*)
{
    const UINT styles = GXGetAppData()->m_uiClipboardFormat;
    return IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_OEMTEXT) ||
           (styles != 0 && IsClipboardFormatAvailable(styles));
}

BOOL CGXGridCutPasteImp::Paste(CGXGridCore* pGrid)
{
    if (!pGrid->CanPaste())
        return FALSE;
    CGXGridParam* param = pGrid->GetParam();
    CGXRangeList list;
    if (param == nullptr || !pGrid->CopySelectionRangeList(list, TRUE))
        return FALSE;
    CGXControl* control = pGrid->GetCurrentCellControl();
    // The control gets the first try; when it pastes nothing, the grid goes on with the selected
    // range.
    if (control != nullptr && control->CanPaste() && control->Paste())
        return TRUE;
    pGrid->TransferCurrentCell(TRUE);
    if (list.GetCount() > 1) {
        AfxMessageBox(kMultiplePasteId, MB_OK);
        return FALSE;
    }
    CGXRange target = *list.GetHead();
    Expand(pGrid, target);

    if (!param->m_ClipboardRanges.IsEmpty()) {
        // A pending cut moves its cells without asking for the marker. A copy must find its own
        // marker, since other content may have replaced it on the clipboard; without it the paste
        // falls through to the clipboard data.
        const BOOL pending = CutPending(param) != 0;
        if (param->m_bDirectCutPaste && pending)
            return pGrid->PasteCellsDirect(target);
        if (param->m_bDirectCopyPaste && !pending && IsOwnMarkerOnClipboard(pGrid, param))
            return pGrid->PasteCellsDirect(target);
    }
    if (!OpenClipboard(Owner(pGrid)))
        return FALSE;
    // PasteClipboardData reads from the open clipboard, so it has to be called between opening and
    // closing.
    const BOOL result = pGrid->PasteClipboardData(target);
    CloseClipboard();
    return result;
}

// Copies or moves each crossing of the source's row and column intervals, closing the gaps between
// them. Example: row intervals 2 to 3 and 6 to 6 pasted at row 10 land in rows 10 to 11 and row
// 12. Returns TRUE without doing anything when no direct paste is armed.
BOOL CGXGridCutPasteImp::PasteCellsDirect(CGXGridCore* pGrid, const CGXRange& range)
{
    CGXGridParam* param = pGrid->GetParam();
    if (param == nullptr || !DirectPasteArmed(param))
        return TRUE;
    const CGXRangeList& source = param->m_ClipboardRanges;
    CDWordArray firstRows;
    CDWordArray lastRows;
    CDWordArray firstCols;
    CDWordArray lastCols;
    source.GetRowIntervals(pGrid->GetRowCount(), firstRows, lastRows);
    source.GetColIntervals(pGrid->GetColCount(), firstCols, lastCols);

    const BOOL cut = CutPending(param) != 0;
    const BOOL multiple = source.GetCount() > 1;
    const BOOL oldLock = param->m_bLockUpdate;
    BOOL locked = FALSE;
    BOOL failed = FALSE;
    BOOL currentInDest = FALSE;
    ROWCOL curRow = 0;
    ROWCOL curCol = 0;
    // Read before cells move, to compare with the destination blocks below.
    const BOOL hasCurrent = pGrid->GetCurrentCell(curRow, curCol);
    {
        CGXLongOperation theOp;
        const CString text = Text(cut ? kMoveCellsId : kCopyCellsId);
        theOp.SetStatusText(text);
        if (multiple)
            pGrid->BeginTrans(text);
        // A move or several blocks are painted once at the end; a single copied block needs no
        // lock.
        if (cut || multiple) {
            param->m_bLockUpdate = TRUE;
            locked = TRUE;
        }
        try {
            ROWCOL rowOffset = 0;
            for (INT_PTR i = 0; i < firstRows.GetSize() && !failed; ++i) {
                const ROWCOL top = firstRows[i];
                const ROWCOL bottom = lastRows[i];
                ROWCOL colOffset = 0;
                for (INT_PTR j = 0; j < firstCols.GetSize() && !failed; ++j) {
                    const ROWCOL left = firstCols[j];
                    const ROWCOL right = lastCols[j];
                    CGXRange block(top, left, bottom, right);
                    const ROWCOL destRow = range.top + rowOffset;
                    const ROWCOL destCol = range.left + colOffset;
                    if (cut) {
                        CObject* undoInfo = nullptr;
                        failed = !pGrid->MoveCells(block, destRow, destCol, undoInfo, kGXUpdateNow);
                    } else {
                        failed = !pGrid->CopyCells(block, destRow, destCol, kGXUpdateNow);
                    }
                    // The >= tests come first, so the unsigned differences cannot wrap. For a
                    // two-row block placed at row 10, current row 11 gives 1 <= 1 and lies inside.
                    if (hasCurrent && curRow >= destRow && curRow - destRow <= bottom - top &&
                        curCol >= destCol && curCol - destCol <= right - left)
                        currentInDest = TRUE;
                    colOffset += right - left + 1;
                }
                rowOffset += bottom - top + 1;
            }
        } catch (CMemoryException* e) {
            // Exceptions end here as a failure, so the transaction and the update lock are still
            // settled below.
            e->Delete();
            AfxMessageBox(kOutOfMemoryId);
            failed = TRUE;
        } catch (CException* e) {
            e->Delete();
            failed = TRUE;
        }
        if (multiple) {
            if (failed)
                pGrid->Rollback();
            else
                pGrid->CommitTrans();
        }
    }
    // Runs after a failed move too, so one cut gets one attempt at pasting.
    if (cut) {
        // The moved cells cannot be moved again.
        EndCut(param);
        param->m_ClipboardRanges.DeleteAll();
    }
    if (locked) {
        // Goes back to the earlier value, not FALSE, so a lock set by the caller stays in force.
        // It has to precede the redraw.
        param->m_bLockUpdate = oldLock;
        pGrid->Recalc(FALSE);
        pGrid->Redraw(kGXUpdateNow, TRUE);
    }
    // The current cell's contents were replaced under it, so it is set again in the same place.
    if (currentInDest) {
        pGrid->DeferFloatCellsUpdate(CGXRange(curRow, curCol), static_cast<ROWCOL>(-1));
        pGrid->SetCurrentCell(curRow, curCol, kGXCCDefault);
    }
    return !failed;
}

// Expects an open clipboard and leaves closing it to the caller. Styles are preferred to text, and
// once a styles block is obtained its result is final: a failure there does not fall back to text.
BOOL CGXGridCutPasteImp::PasteClipboardData(CGXGridCore* pGrid, const CGXRange& range)
{
    const DWORD flags = pGrid->m_nClipboardFlags;
    CGXRange target = range;
    const ROWCOL firstRow = (flags & kRowsFromZero) != 0 ? 0 : pGrid->GetHeaderRows() + 1;
    const ROWCOL firstCol = (flags & kColsFromZero) != 0 ? 0 : pGrid->GetHeaderCols() + 1;
    // A target starting in the headers is moved to the first cell allowed: with no header rows,
    // row 0 becomes row 1.
    if (target.top < firstRow)
        target.top = firstRow;
    if (target.left < firstCol)
        target.left = firstCol;

    const UINT styles = GXGetAppData()->m_uiClipboardFormat;
    if ((flags & kStylesFormat) != 0 && styles != 0 && IsClipboardFormatAvailable(styles)) {
        if (HANDLE block = GetClipboardData(styles)) {
            // Declared outside the try block, so the archive is gone before the file lets go of
            // the block.
            CBorrowedBlockFile file(block);
            try {
                CArchive ar(&file.File(), CArchive::load, kGrowBy);
                const BOOL result =
                    pGrid->PasteStylesFromFile(ar, target, (flags & kConfirmSize) == 0);
                ar.Close();
                return result;
            } catch (CException* e) {
                e->Delete();
                return FALSE;
            }
        }
    }
    if ((flags & kTextFormat) != 0) {
        HANDLE block = GetClipboardData(CF_TEXT);
        if (block == nullptr)
            block = GetClipboardData(CF_OEMTEXT);
        if (block != nullptr) {
            const auto* text = static_cast<const char*>(GlobalLock(block));
            if (text == nullptr)
                return FALSE;
            // The size is that of the memory block, which can be larger than the text in it.
            const BOOL result = pGrid->PasteTextRange(text, GlobalSize(block), target);
            GlobalUnlock(block);
            return result;
        }
    }
    return FALSE;
}

BOOL CGXGridCutPasteImp::ConfirmPaste(CGXGridCore*)
{
    return AfxMessageBox(kConfirmPasteId, MB_OKCANCEL) == IDOK;
}

void GXInstallCutPasteImp(CGXGridCore* pGrid)
{
    // A repeated call leaves the installed object in place.
    if (pGrid->m_pCutPasteImp == nullptr) {
        auto* imp = new CGXGridCutPasteImp;
        pGrid->m_pCutPasteImp = imp;
        pGrid->AddToDeleteList(imp);
    }
}
