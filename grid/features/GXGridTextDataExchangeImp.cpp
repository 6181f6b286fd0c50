#include "grid/features/GXGridTextDataExchangeImp.h"

#include "grid/engine/GXControl.h"
#include "grid/engine/GXGridCore.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXLongOperation.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXCopyIntervals.h"
#include "grid/features/GXParamUpdateLock.h"
#include "grid/features/GXPooledStyle.h"
#include "platform/core/File.h"
#include "platform/core/TextCodec.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The library's texts: copying text, pasting, and the paste's undo step.
constexpr UINT kCopyTextStatusId = 20147;
constexpr UINT kPasteStatusId = 20152;
constexpr UINT kPasteTransactionId = 20154;

constexpr DWORD kNoNewRows = 0x0200;
constexpr DWORD kNoNewCols = 0x0400;
constexpr DWORD kEscapes = 0x1000;

// The copied text goes to the file in pieces of this size, so a large copy is not held twice.
constexpr std::size_t kWriteChunk = 64 * 1024;

// Locks the texts of nested long operations to the paste's own for the scope.
class CLockedLongOperationTexts
{
public:
    CLockedLongOperationTexts() { CGXLongOperation::SetLockedState(TRUE); }
    ~CLockedLongOperationTexts() { CGXLongOperation::SetLockedState(FALSE); }
    CLockedLongOperationTexts(const CLockedLongOperationTexts&) = delete;
    CLockedLongOperationTexts& operator=(const CLockedLongOperationTexts&) = delete;
};

int Percent(ULONGLONG done, ULONGLONG total)
{
    return total == 0 ? 0 : static_cast<int>(done * 100 / total);
}

// A cell's text in the layout: line ends and tabs would break the lines and cells apart, so
// they become escapes, or (without escapes) a line end becomes one blank. Bytes of a UTF-8
// sequence are never CR, LF or TAB, so the text can be walked byte by byte.
void AppendCellText(std::string& out, const CString& text, BOOL bEscapes)
{
    const char* p = text.GetString();
    const auto length = static_cast<std::size_t>(text.GetLength());
    for (std::size_t i = 0; i < length; ++i) {
        const char c = p[i];
        if (c == '\r') {
            if (bEscapes) {
                out += "\\r";
            } else {
                out += ' ';
                if (i + 1 < length && p[i + 1] == '\n')
                    ++i;
            }
        } else if (c == '\n') {
            out += bEscapes ? "\\n" : " ";
        } else if (c == '\t') {
            // Deliberate: a tab is escaped even without the escape flag, as the layout has it.
            out += "\\t";
        } else {
            out += c;
        }
    }
}

// The escapes "\r", "\n" and "\t" turned back into their characters; a backslash before
// anything else stays as it is.
CString Unescape(const char* begin, std::size_t length)
{
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        if (begin[i] == '\\' && i + 1 < length) {
            const char next = begin[i + 1];
            if (next == 'r' || next == 'n' || next == 't') {
                text += next == 'r' ? '\r' : next == 'n' ? '\n' : '\t';
                ++i;
                continue;
            }
        }
        text += begin[i];
    }
    return CString(text.c_str(), static_cast<int>(text.size()));
}

// The characters that end a pasted cell, each a whole UTF-8 sequence.
std::vector<std::string> SeparatorsOf(CGXGridCore* pGrid)
{
    const CString& given = pGrid->m_sPasteSeparators;
    std::vector<std::string> separators;
    if (given.IsEmpty()) {
        separators.emplace_back("\t");
        return separators;
    }
    const char* p = given.GetString();
    const auto length = static_cast<std::size_t>(given.GetLength());
    for (std::size_t pos = 0; pos < length;) {
        const std::size_t step = Utf8CharLength(p + pos, length - pos);
        separators.emplace_back(p + pos, step);
        pos += step;
    }
    return separators;
}

// The cells of a pasted text, one by one. A cell ends at a separator, at a line end (CR LF
// counts once), at a zero or at the end of the text; a line end followed by a zero or by the
// end ends the text, so a final line end adds no empty row. A cell never steps into the
// middle of a character: a separator matches whole characters only.
class CTextCells
{
public:
    enum class Ender { separator, lineEnd, end };
    struct Cell
    {
        std::size_t begin;
        std::size_t end;
        Ender ender;
    };

    CTextCells(const char* text, std::size_t size, std::vector<std::string> separators)
        : m_text(text), m_size(text != nullptr ? size : 0), m_separators(std::move(separators))
    {
    }

    bool Next(Cell& cell)
    {
        if (m_done || m_pos >= m_size)
            return false;
        const std::size_t begin = m_pos;
        while (m_pos < m_size) {
            const char c = m_text[m_pos];
            if (c == '\0') {
                cell = {begin, m_pos, Ender::end};
                m_done = true;
                return true;
            }
            if (c == '\r' || c == '\n') {
                cell = {begin, m_pos, Ender::lineEnd};
                m_pos += c == '\r' && m_pos + 1 < m_size && m_text[m_pos + 1] == '\n' ? 2 : 1;
                m_done = m_pos < m_size && m_text[m_pos] == '\0';
                return true;
            }
            const std::size_t step = Utf8CharLength(m_text + m_pos, m_size - m_pos);
            if (IsSeparator(step)) {
                cell = {begin, m_pos, Ender::separator};
                m_pos += step;
                return true;
            }
            m_pos += step;
        }
        cell = {begin, m_size, Ender::end};
        m_done = true;
        return true;
    }

    const char* Text() const { return m_text; }
    std::size_t Position() const { return m_pos; }
    std::size_t Size() const { return m_size; }

private:
    bool IsSeparator(std::size_t step) const
    {
        const std::string_view here(m_text + m_pos, step);
        return std::any_of(m_separators.begin(), m_separators.end(),
                           [&](const std::string& s) { return s == here; });
    }

    const char* m_text;
    std::size_t m_size;
    std::vector<std::string> m_separators;
    std::size_t m_pos = 0;
    bool m_done = false;
};

} // namespace

BOOL CGXGridTextDataExchangeImp::CopyRangesToText(CGXGridCore* pGrid, CFile& file,
                                                  const CGXRangeList& selList)
{
    const CGXCopyIntervals intervals = GXGetCopyIntervals(pGrid, selList);
    const ULONGLONG total = intervals.RowCount() * intervals.ColCount();
    const BOOL bEscapes = (pGrid->m_nClipboardFlags & kEscapes) != 0;
    const CString separator =
        pGrid->m_sCopySeparator.IsEmpty() ? CString("\t") : pGrid->m_sCopySeparator;

    CString status;
    status.LoadString(kCopyTextStatusId);    // absent in this program: an empty text
    CGXLongOperation theOp;
    theOp.SetStatusText(status, TRUE);

    std::string out;
    auto flush = [&] {
        if (!out.empty())
            file.Write(out.data(), static_cast<UINT>(out.size()));
        out.clear();
    };
    ROWCOL rowsWritten = 0;
    ROWCOL cellsInRow = 0;
    ULONGLONG done = 0;
    BOOL anyText = FALSE;
    BOOL canceled = FALSE;
    for (const auto& [firstRow, lastRow] : intervals.rows) {
        for (ROWCOL row = firstRow; !canceled; ++row) {
            if (rowsWritten > 0)
                out += "\r\n";
            ++rowsWritten;
            cellsInRow = 0;
            for (const auto& [firstCol, lastCol] : intervals.cols) {
                for (ROWCOL col = firstCol; !canceled; ++col) {
                    if (cellsInRow > 0)
                        out += separator.GetString();
                    ++cellsInRow;
                    CString text;
                    pGrid->GetCellCopyText(text, row, col);
                    anyText = anyText || !text.IsEmpty();
                    AppendCellText(out, text, bEscapes);
                    ++done;
                    if (out.size() >= kWriteChunk)
                        flush();
                    if (CGXLongOperation::IsWaitTimeOver(&theOp)) {
                        CGXLongOperation::SetPercentDone(Percent(done, total));
                        theOp.DoMessages(canceled);
                    }
                    if (col == lastCol)
                        break;    // the last column number would wrap the counter
                }
            }
            if (row == lastRow)
                break;
        }
        if (canceled)
            break;
    }
    if (!canceled && (rowsWritten > 1 || cellsInRow > 1))
        out += "\r\n";
    out += '\0';
    flush();
    pGrid->m_nCopiedRows = rowsWritten;
    pGrid->m_nCopiedCols = cellsInRow;
    return !canceled && anyText;
}

CString CGXGridTextDataExchangeImp::GetCellCopyText(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol)
{
    CGXPooledStyle style(pGrid);
    pGrid->ComposeCellStyle(nRow, nCol, *style, TRUE);
    CString text;
    if (CGXControl* control = pGrid->GetRegisteredControl((*style).GetControl()))
        control->GetControlText(text, nRow, nCol, nullptr, *style);
    else if ((*style).GetIncludeValue())
        text = (*style).GetValue();
    return text;
}

BOOL CGXGridTextDataExchangeImp::PasteTextRange(CGXGridCore* pGrid, LPCTSTR pszText,
                                                size_t size, const CGXRange& range)
{
    if (pGrid->GetParam() == nullptr)
        return FALSE;    // not initialised: no cells to paste into
    CGXLongOperation theOp;
    CGXLongOperation::SetRollbackAllowed(TRUE);
    CString status;
    status.LoadString(kPasteStatusId);
    theOp.SetStatusText(status, TRUE);
    CLockedLongOperationTexts lockedTexts;

    const DWORD flags = pGrid->m_nClipboardFlags;
    CTextCells cells(pszText, size, SeparatorsOf(pGrid));
    pGrid->SaveCurrentCell(TRUE, kGXUpdateNow, TRUE);
    CString transaction;
    transaction.LoadString(kPasteTransactionId);
    pGrid->BeginTrans(transaction);

    const ROWCOL oldRows = pGrid->GetRowCount();
    const ROWCOL oldCols = pGrid->GetColCount();
    ROWCOL row = range.top;
    ROWCOL col = range.left;
    ROWCOL lastRow = range.top;
    ROWCOL highestCol = range.left;
    BOOL canceled = FALSE;
    BOOL refused = FALSE;
    {
        CGXParamUpdateLock lock(pGrid->GetParam());
        CTextCells::Cell cell{};
        while (!canceled && cells.Next(cell)) {
            // An empty line at the end of the text (a lone zero) is no cell, as the measure
            // has it.
            if (cell.ender == CTextCells::Ender::end && cell.end == cell.begin &&
                col == range.left)
                break;
            if (row > pGrid->GetRowCount() &&
                ((flags & kNoNewRows) != 0 || !pGrid->SetRowCount(row, kGXUpdateNow)))
                break;
            if (col > pGrid->GetColCount() && (flags & kNoNewCols) == 0)
                pGrid->SetColCount(col, kGXUpdateNow);    // when it fails the cell is dropped below
            if (row <= pGrid->GetRowCount() && col <= pGrid->GetColCount()) {
                const char* begin = cells.Text() + cell.begin;
                const std::size_t length = cell.end - cell.begin;
                const CString text = (flags & kEscapes) != 0
                                         ? Unescape(begin, length)
                                         : CString(begin, static_cast<int>(length));
                CGXPooledStyle style(pGrid);
                pGrid->ComposeCellStyle(row, col, *style, TRUE);
                if (!pGrid->PasteTextToCell(row, col, text, 1, &*style)) {
                    refused = TRUE;
                    break;
                }
            }
            lastRow = row;
            highestCol = std::max(highestCol, col);
            if (cell.ender == CTextCells::Ender::separator) {
                ++col;
            } else if (cell.ender == CTextCells::Ender::lineEnd) {
                ++row;
                col = range.left;
            }
            if (CGXLongOperation::IsWaitTimeOver(&theOp)) {
                CGXLongOperation::SetPercentDone(Percent(cells.Position(), cells.Size()));
                theOp.DoMessages(canceled);
            }
        }
        if (canceled && CGXLongOperation::IsRollbackChosen())
            pGrid->Rollback();
        else
            pGrid->CommitTrans();
    }

    const ROWCOL rows = pGrid->GetRowCount();
    const ROWCOL cols = pGrid->GetColCount();
    lastRow = std::min(lastRow, rows);
    highestCol = std::min(highestCol, cols);
    if (range.top <= lastRow && range.left <= highestCol)
        pGrid->RedrawCellRange(range.top, range.left, lastRow, highestCol, 2, TRUE);
    // New rows and columns need their headers drawn too.
    if (rows > oldRows && range.left > 0)
        pGrid->RedrawCellRange(oldRows + 1, 0, rows, range.left - 1, 2, TRUE);
    if (cols > oldCols && range.top > 0)
        pGrid->RedrawCellRange(0, oldCols + 1, range.top - 1, cols, 2, TRUE);
    pGrid->RecalcScrollBars(TRUE, FALSE);
    pGrid->RefreshUpdatedCells(TRUE, nullptr, TRUE);
    // Only a cancel, or a cell that refused its text, fails the paste. A text without a cell,
    // or one below a grid that may not grow, stores nothing and still succeeded: answering
    // FALSE there told the caller the paste had failed.
    return !canceled && !refused;
}

BOOL CGXGridTextDataExchangeImp::PasteTextToCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                                 LPCTSTR pszText, UINT flags,
                                                 const CGXStyle* pOldStyle)
{
    return pGrid->SetCellTextViaControl(nRow, nCol, pszText, flags, pOldStyle);
}

BOOL CGXGridTextDataExchangeImp::CalcBufferDimension(CGXGridCore* pGrid, LPCTSTR pszText,
                                                     size_t size, ROWCOL& nRows, ROWCOL& nCols)
{
    CTextCells cells(pszText, size, SeparatorsOf(pGrid));
    nRows = 0;
    nCols = 1;
    ROWCOL cellsInLine = 0;
    CTextCells::Cell cell{};
    while (cells.Next(cell)) {
        switch (cell.ender) {
        case CTextCells::Ender::separator:
            ++cellsInLine;
            nCols = std::max(nCols, cellsInLine + 1);
            break;
        case CTextCells::Ender::lineEnd:
            nCols = std::max(nCols, cellsInLine + 1);
            ++nRows;
            cellsInLine = 0;
            break;
        case CTextCells::Ender::end:
            if (cell.end > cell.begin)
                ++cellsInLine;
            break;
        }
    }
    if (cellsInLine > 0)
        ++nRows;
    return TRUE;
}

void GXInstallTextDataExchangeImp(CGXGridCore* pGrid)
{
    if (pGrid->m_pTextDataExchangeImp == nullptr) {
        auto* imp = new CGXGridTextDataExchangeImp;
        pGrid->m_pTextDataExchangeImp = imp;
        pGrid->AddToDeleteList(imp);
    }
}
