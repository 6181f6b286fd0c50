#include "grid/features/GXGridStyleDataExchangeImp.h"

#include "grid/engine/GXAppData.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXStyle.h"
#include "grid/engine/GXStylesMap.h"
#include "grid/features/GXCopyIntervals.h"
#include "grid/features/GXPooledStyle.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/ObArray.h"
#include "platform/ui/window/FrameworkIds.h"
#include "platform/ui/window/UiServices.h"

#include <memory>
#include <vector>

namespace {

// The library's texts: copying styles, a block too large, pasting, the paste's undo step.
constexpr UINT kCopyStylesStatusId = 20148;
constexpr UINT kTooLargeId = 20149;
constexpr UINT kPasteStatusId = 20152;
constexpr UINT kPasteTransactionId = 20154;

constexpr DWORD kNoNewRows = 0x0200;
constexpr DWORD kNoNewCols = 0x0400;
constexpr DWORD kOwnStylesWithDefaultType = 0x0800;

// A copy allocates one style per cell: beyond this many the copy is refused as too large.
constexpr ULONGLONG kMaxBlockCells = 0x3FFFFFFF;

// Without the application's style form a style writes and reads nothing, so a block would
// read back as other bytes: neither direction works then.
bool StyleFormInstalled()
{
    return GXGetAppData()->m_pStyleSerializeImp != nullptr;
}

// The pasted block's styles, owned by the paste alone; Cells() views them in row-major order.
struct CPastedBlock
{
    DWORD rows = 0;
    DWORD cols = 0;
    std::vector<std::unique_ptr<CGXStyle>> owned;
    CObArray cells;
};

// The block's array is written and read element by element in the archive's object form
// (the same bytes as the array's own Serialize) so that every style is archived against the
// grid's styles map, which names its base styles; the archive's document cannot carry the map
// here. A copy streams the elements: each cell's style is composed and written in its turn
// through one scratch style, which takes each element's index without being remembered, so
// no style outlives its cell and the archive keeps no map of ten thousand addresses.
void WriteArrayHeader(CArchive& ar, const CObArray& array, ULONGLONG count)
{
    ar.WriteClass(RUNTIME_CLASS(CObArray));
    ar.MapObject(&array);
    ar.WriteCount(static_cast<DWORD_PTR>(count));
}

void WriteCell(CArchive& ar, CGXStyle* style, const CGXStylesMap* pStylesMap)
{
    if (style == nullptr) {
        ar.WriteObject(nullptr);
        return;
    }
    ar.WriteClass(style->GetRuntimeClass());
    ar.MapNewObject();
    style->SerializeEx(ar, pStylesMap);
}

// Reads a block as a copy writes it. A block whose counts say more than the limit, whose array
// holds another number of elements than rows x columns, or whose elements are anything but new
// styles or NULL is not one of ours: false. Before, a short array made the store read past its
// end, and huge counts allocated without bound. Archive errors (bytes that end early, unknown
// classes) throw.
bool ReadBlock(CArchive& ar, const CGXStylesMap* pStylesMap, CPastedBlock& block)
{
    ar >> block.rows >> block.cols;
    if (block.rows == 0 || block.cols == 0 ||
        block.rows > CGXGridStyleDataExchangeImp::kMaxBlockSide ||
        block.cols > CGXGridStyleDataExchangeImp::kMaxBlockSide)
        return false;
    UINT schema = 0;
    DWORD tag = 0;
    if (ar.ReadClass(RUNTIME_CLASS(CObArray), &schema, &tag) == nullptr)
        return false;    // a null or an earlier object where the array belongs
    ar.MapObject(&block.cells);
    const DWORD_PTR count = ar.ReadCount();
    if (count != static_cast<DWORD_PTR>(block.rows) * block.cols)
        return false;
    block.cells.SetSize(static_cast<INT_PTR>(count));
    block.owned.reserve(count);
    for (DWORD_PTR i = 0; i < count; ++i) {
        // A back-reference would put one style into two cells, and free it twice.
        CRuntimeClass* styleClass = ar.ReadClass(RUNTIME_CLASS(CGXStyle), &schema, &tag);
        if (styleClass == nullptr) {
            if (tag != 0)
                return false;
            continue;
        }
        std::unique_ptr<CGXStyle> style(static_cast<CGXStyle*>(styleClass->CreateObject()));
        if (style == nullptr)
            return false;
        ar.MapObject(style.get());
        style->SerializeEx(ar, pStylesMap);
        block.cells[static_cast<INT_PTR>(i)] = style.get();
        block.owned.push_back(std::move(style));
    }
    return true;
}

void ReportInvalidBlock()
{
    AfxMessageBox(AFX_IDP_FAILED_INVALID_FORMAT, MB_ICONEXCLAMATION);
}

int Percent(ULONGLONG done, ULONGLONG total)
{
    return total == 0 ? 0 : static_cast<int>(done * 100 / total);
}

} // namespace

BOOL CGXGridStyleDataExchangeImp::CopyStylesToArchive(CGXGridCore* pGrid, CArchive& ar,
                                                      const CGXRangeList& selList,
                                                      BOOL bLoadBaseStyles)
{
    if (!StyleFormInstalled())
        return FALSE;
    const CGXCopyIntervals intervals = GXGetCopyIntervals(pGrid, selList);
    const ULONGLONG rows = intervals.RowCount();
    const ULONGLONG cols = intervals.ColCount();
    const ULONGLONG total = rows * cols;
    if (total == 0)
        return FALSE;    // nothing of the list lies inside the grid

    CString status;
    status.LoadString(kCopyStylesStatusId);    // absent in this program: an empty text
    CGXLongOperation theOp;
    theOp.SetStatusText(status, TRUE);
    if (total >= kMaxBlockCells || rows > kMaxBlockSide || cols > kMaxBlockSide) {
        AfxMessageBox(kTooLargeId);
        return FALSE;
    }

    BOOL canceled = FALSE;
    try {
        const CGXStylesMap* pStylesMap = pGrid->GetParamStylesMap();
        CGXPooledStyle scratch(pGrid);
        CGXStyle& style = *scratch;
        const CObArray array;    // the block's array, known to the archive by its address
        ar << static_cast<DWORD>(rows) << static_cast<DWORD>(cols);
        WriteArrayHeader(ar, array, total);
        ULONGLONG index = 0;
        for (const auto& [firstRow, lastRow] : intervals.rows) {
            for (ROWCOL row = firstRow; !canceled; ++row) {
                for (const auto& [firstCol, lastCol] : intervals.cols) {
                    for (ROWCOL col = firstCol; !canceled; ++col) {
                        style.Free();
                        const BOOL own =
                            pGrid->GetClipboardStyleRowCol(row, col, style, bLoadBaseStyles);
                        WriteCell(ar, own ? &style : nullptr, pStylesMap);
                        ++index;
                        if (CGXLongOperation::IsWaitTimeOver(&theOp)) {
                            CGXLongOperation::SetPercentDone(Percent(index, total));
                            theOp.DoMessages(canceled);
                        }
                        if (col == lastCol)
                            break;    // the last column number would wrap the counter
                    }
                }
                if (row == lastRow)
                    break;
            }
        }
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(kTooLargeId);
        canceled = TRUE;
    } catch (CException* e) {
        e->Delete();
        canceled = TRUE;
    }
    pGrid->m_nCopiedRows = static_cast<ROWCOL>(rows);
    pGrid->m_nCopiedCols = static_cast<ROWCOL>(cols);
    return !canceled;
}

BOOL CGXGridStyleDataExchangeImp::GetClipboardStyle(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                                    CGXStyle& style, BOOL bLoadBaseStyles)
{
    if (bLoadBaseStyles) {
        pGrid->ComposeCellStyle(nRow, nCol, style, TRUE);
        return TRUE;
    }
    const int type = (pGrid->m_nClipboardFlags & kOwnStylesWithDefaultType) != 0
                         ? pGrid->m_nDefaultStoredValueMode
                         : 0;
    return pGrid->QueryCellStyle(nRow, nCol, style, CGXStyle::mergeCopy, type);
}

BOOL CGXGridStyleDataExchangeImp::PasteStylesFromArchive(CGXGridCore* pGrid, CArchive& ar,
                                                         const CGXRange& range,
                                                         BOOL bNoSizeCheck)
{
    if (!StyleFormInstalled() || pGrid->GetParam() == nullptr)
        return FALSE;
    // The whole block is read and checked before the user is asked or anything changes.
    CPastedBlock block;
    bool valid = false;
    try {
        valid = ReadBlock(ar, pGrid->GetParamStylesMap(), block);
    } catch (CArchiveException* e) {
        e->Delete();
    }
    if (!valid) {
        ReportInvalidBlock();
        return FALSE;
    }

    // A block that would end past the last row or column number lies outside every grid.
    constexpr ROWCOL kLast = static_cast<ROWCOL>(-1);
    if (range.top > kLast - (block.rows - 1) || range.left > kLast - (block.cols - 1))
        return FALSE;
    CGXRange dest = range;
    dest.SetCellRange(range.top, range.left, range.top + block.rows - 1,
                      range.left + block.cols - 1);
    if (!bNoSizeCheck && (dest.bottom != range.bottom || dest.right != range.right) &&
        !pGrid->ConfirmPaste())
        return FALSE;

    CString transaction;
    transaction.LoadString(kPasteTransactionId);
    pGrid->BeginTrans(transaction);
    CGXLongOperation theOp;
    CString status;
    status.LoadString(kPasteStatusId);
    theOp.SetStatusText(status, TRUE);
    CGXLongOperation::SetRollbackAllowed(TRUE);
    pGrid->SaveCurrentCell(TRUE, kGXUpdateNow, TRUE);

    const DWORD flags = pGrid->m_nClipboardFlags;
    if (dest.bottom > pGrid->GetRowCount() &&
        ((flags & kNoNewRows) != 0 || !pGrid->SetRowCount(dest.bottom, kGXUpdateNow)))
        dest.bottom = pGrid->GetRowCount();
    const CObArray* cells = &block.cells;
    CObArray clipped;
    const ROWCOL colCount = pGrid->GetColCount();
    if (dest.right > colCount &&
        ((flags & kNoNewCols) != 0 || !pGrid->SetColCount(dest.right, kGXUpdateNow))) {
        // Each row keeps its first cells: the array is row-major, so dropping its tail would
        // shift the later rows.
        const DWORD kept = colCount >= dest.left ? colCount - dest.left + 1 : 0;
        for (DWORD r = 0; r < block.rows; ++r)
            for (DWORD c = 0; c < kept; ++c)
                clipped.Add(block.cells[static_cast<INT_PTR>(r) * block.cols + c]);
        cells = &clipped;
        dest.right = colCount;
    }

    BOOL canceled = TRUE;
    if (dest.top <= dest.bottom && dest.left <= dest.right &&
        dest.top <= pGrid->GetRowCount() && dest.left <= pGrid->GetColCount())
        canceled =
            !pGrid->SetStyleRange(dest, nullptr, CGXStyle::mergeCopy,
                                  pGrid->m_nDefaultStoredValueMode, cells, kGXUpdateNow, kGXCmdDo);
    if (CGXLongOperation::IsRollbackChosen())
        canceled = TRUE;
    if (canceled)
        pGrid->Rollback();
    else
        pGrid->CommitTrans();
    return !canceled;
}

void GXInstallStyleDataExchangeImp(CGXGridCore* pGrid)
{
    if (pGrid->m_pStyleDataExchangeImp == nullptr) {
        auto* imp = new CGXGridStyleDataExchangeImp;
        pGrid->m_pStyleDataExchangeImp = imp;
        pGrid->AddToDeleteList(imp);
    }
}
