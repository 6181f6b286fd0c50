#include "views/table/ViewTransitionData.h"

#include "views/table/TransitionDataCsv.h"
#include "services/UserMessages.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/RecordTime.h"
#include "data/StatusCode.h"
#include "data/TimestampTOU.h"
#include "data/TimestampTOUArray.h"
#include "grid/controls/GXMaskControl.h"
#include "grid/engine/GXGridParam.h"
#include "grid/engine/GXRange.h"
#include "grid/engine/GXRangeList.h"
#include "grid/engine/GXStyle.h"
#include "resources/resource.h"

#include "platform/ui/framework/GuardedPtr.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/UiServices.h"
#include "platform/ui/window/WinPaint.h"
#include "platform/ui/window/WinUser.h"

#include <algorithm>
#include <string>
#include <unordered_set>

IMPLEMENT_DYNCREATE(CViewTransitionData, CViewGrid)

BEGIN_MESSAGE_MAP(CViewTransitionData, CViewGrid)
    ON_MESSAGE(UM_PARAMETERS_CHANGED, OnParametersChanged)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {

// Per record column: the header text, the mask (any character, so it only limits the
// length; the document checks the contents) and the alignment.
struct CColumnLayout
{
    UINT headerId;
    const char* mask;
    WORD maxLength;
    DWORD alignment;
};
constexpr CColumnLayout kColumns[3] = {
    {IDS_TBL_DATE, "&&&&&&&&&&", 10, DT_CENTER},
    {IDS_TBL_TIME, "&&&&&&&&&&&&", 12, DT_RIGHT},
    {IDS_TBL_TRANSITION, "&&&&&&&&&&", 10, DT_CENTER},
};

} // namespace

CViewTransitionData::CViewTransitionData()
{
    m_bCanExportCSV = TRUE;
    m_nViewNameId = IDS_ANALYSIS_TRANSITIONS;
}

CViewTransitionData::~CViewTransitionData() = default;

BOOL CViewTransitionData::PreTranslateMessage(MSG* pMsg)
{
    // Deliberate: the grid view's own pre-translation (tips, the current cell's control) is
    // not used here. Delete reaches the table even over an open cell editor; the question
    // guards the typing.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE && !m_bDeleteBlocked) {
        DeleteSelectedRows();
        return TRUE;
    }
    return FALSE;
}

void CViewTransitionData::OnInitialUpdate()
{
    CWaitCursor wait;
    CViewGrid::OnInitialUpdate();
    // Too few records hold no discontinuity to list: the table opens as the Summary does,
    // without a word, so a file opened from the command line is answered as from the menu.
    if (CLoggerDataDoc* doc = GetDocument()) {
        const CLoggerData* data = doc->GetLoggerData(m_nMemberIndex);
        CStatusCode status;
        int index = 0;
        if (data != nullptr)
            data->ValidateRecords(status, index);
        if (!status.IsCode(CStatusCode::kInconsistentData) &&
            !status.IsCode(CStatusCode::kTooFewRecords))
            doc->CheckDataErrors(m_nMemberIndex, CString());
    }
    GetParam()->EnableUndo(FALSE);
    SetColCount(3);
    GetParam()->EnableUndo(TRUE);
    CompleteInitialUpdate();
}

void CViewTransitionData::OnUpdate(CView* pSender, LPARAM, CObject*)
{
    ForgetShownTexts();
    if (!m_bInitialised || pSender == this)
        return;
    if (!m_bInOwnEdit)
        ForgetUndoAndRedo();
    Invalidate(TRUE);
}

void CViewTransitionData::ResizeColumnsToFit()
{
    // A full fit measures every cell: a year of records (65,535) kept the table from showing
    // for about a third of a second. A cell's width depends only on its text's shape when the
    // digits are drawn alike, so one cell per shape finds the same widths.
    std::vector<CGXRange> samples;
    if (!DigitsDrawAlike() || !CollectWidthSamples(samples)) {
        CViewGrid::ResizeColumnsToFit();
        return;
    }
    for (const CGXRange& cell : samples)
        ResizeColWidthsToFit(cell, TRUE, kGXResizeNoShrink);
}

BOOL CViewTransitionData::DigitsDrawAlike()
{
    if (GetSafeHwnd() == nullptr)
        return FALSE;
    CClientDC dc(this);
    PrepareDC(&dc);
    CFont* oldFont = LoadFont(&dc, *GetStandardStyle());
    const int zero = dc.GetTextExtent("0").cx;
    BOOL alike = TRUE;
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (dc.GetTextExtent(CString(digit)).cx != zero)
            alike = FALSE;
    }
    if (oldFont != nullptr)
        dc.SelectObject(oldFont);
    return alike;
}

BOOL CViewTransitionData::CollectWidthSamples(std::vector<CGXRange>& samples)
{
    CLoggerDataDoc* doc = GetDocument();
    const CLoggerData* data =
        doc != nullptr ? doc->GetLoggerData(doc->ResolveIndex(m_nMemberIndex)) : nullptr;
    if (data == nullptr)
        return FALSE;
    const CTimestampTOUArray& records = data->GetRecords();
    for (ROWCOL col = 1; col <= 3; ++col)
        samples.emplace_back(0, col);
    // The shape of a text: its digits as '0'.
    auto shapeOf = [](CString text) {
        for (int i = 0; i < text.GetLength(); ++i) {
            if (text[i] >= '0' && text[i] <= '9')
                text.SetAt(i, '0');
        }
        return std::string(text.GetString());
    };
    // A date's text follows from its day, a time's from its hour and how many digits its
    // minutes and seconds take; each is formatted once, and kept when its shape is new.
    std::unordered_set<LONGLONG> days;
    std::unordered_set<int> times;
    std::unordered_set<int> states;
    std::unordered_set<std::string> dateShapes;
    std::unordered_set<std::string> timeShapes;
    CTransitionCellFormatter formatter;
    const int count = records.GetCount();
    for (int i = 0; i < count; ++i) {
        const CTimestampTOU& record = records.GetAt(i);
        const auto row = static_cast<ROWCOL>(i + 1);
        LONGLONG t = record.GetTime().GetTime();
        if (t < kMinRecordTime)
            t = kMinRecordTime;    // shown at the origin
        CString text;
        if (t > kMaxRecordTime) {
            // Shown as no valid time: measured as it is.
            samples.emplace_back(row, 1);
            samples.emplace_back(row, 2);
        } else {
            const LONGLONG local = t - kFixedZoneOffsetSeconds;
            const LONGLONG seconds = (local % 86400 + 86400) % 86400;
            if (days.insert((local - seconds) / 86400).second) {
                text = formatter.Text(record, 1);
                if (dateShapes.insert(shapeOf(text)).second)
                    samples.emplace_back(row, 1);
            }
            const int minute = static_cast<int>(seconds % 3600 / 60);
            const int second = static_cast<int>(seconds % 60);
            const int timeKey = static_cast<int>(seconds / 3600) * 4 + (minute >= 10 ? 2 : 0) +
                                (second >= 10 ? 1 : 0);
            if (times.insert(timeKey).second) {
                text = formatter.Text(record, 2);
                if (timeShapes.insert(shapeOf(text)).second)
                    samples.emplace_back(row, 2);
            }
        }
        if (states.insert(record.IsValid() ? record.GetState() : -1).second)
            samples.emplace_back(row, 3);
    }
    return TRUE;
}

BOOL CViewTransitionData::WriteCSV(CStdioFile& file, const CString& path)
{
    return ExportTransitionDataCSV(GetDocument(), m_nMemberIndex, file, path, TRUE);
}

void CViewTransitionData::SetModifiedFlag(BOOL)
{
    // The document keeps its own modified state: an edit reaches it as an edited record.
    ROWCOL row = 0;
    ROWCOL col = 0;
    GetCurrentCell(row, col);
}

BOOL CViewTransitionData::QueryCellStyle(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mode,
                                         int nType)
{
    const BOOL stored = CViewGrid::QueryCellStyle(nRow, nCol, style, mode, nType);
    if (nType <= kGXStoreRowColStyle || nCol < 1 || nCol > 3 || nRow > GetRowCount())
        return stored;
    const CColumnLayout& column = kColumns[nCol - 1];
    if (nRow == 0) {
        CString header;
        header.LoadString(column.headerId);
        style.SetValue(header);
        return TRUE;
    }
    CLoggerDataDoc* doc = GetDocument();
    CTimestampTOU record;
    if (doc == nullptr || !doc->GetRecord(static_cast<int>(nRow) - 1, record, m_nMemberIndex))
        return stored;
    style.SetValue(ShownText(nRow, nCol, record));
    style.SetControl(kGXControlMaskEdit)
        .SetReadOnly(FALSE)
        .SetUserAttribute(CGXMaskControl::kPromptAttribute, " ")
        .SetUserAttribute(CGXMaskControl::kMaskAttribute, column.mask)
        .SetMaxLength(column.maxLength)
        .SetHorizontalAlignment(column.alignment);
    // A filled cell answers TRUE although the grid stores nothing: its undo copy is taken
    // through here, and Undo puts the old text back through StoreCellStyle.
    return TRUE;
}

BOOL CViewTransitionData::StoreCellStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle,
                                         int mode, int nType)
{
    if (mode == CGXStyle::mergeDelete || nType == kGXStoreRowColStyle)
        return FALSE;
    if (nRow < 1 || nCol < 1 || nCol > 3 || nRow > GetRowCount())
        return CViewGrid::StoreCellStyle(nRow, nCol, pStyle, mode, nType);
    CLoggerDataDoc* doc = GetDocument();
    if (doc == nullptr)
        return FALSE;
    CString texts[3];
    for (ROWCOL col = 1; col <= 3; ++col)
        texts[col - 1] = GetCellValue(nRow, col);    // copied: the grid's text is a scratch
    if (pStyle != nullptr && pStyle->GetIncludeValue())
        texts[nCol - 1] = pStyle->GetValue();
    m_bInOwnEdit = TRUE;
    const BOOL replaced = doc->EditRecord(static_cast<int>(nRow) - 1, texts[0], texts[1],
                                          texts[2], m_nMemberIndex);
    m_bInOwnEdit = FALSE;
    if (replaced)
        doc->ScanRemainingDataErrors(m_nMemberIndex);
    else
        m_bEditRefused = TRUE;
    m_bDeleteBlocked = FALSE;
    // Deliberate: TRUE even when refused; the cell is read from the document again when it
    // is next drawn, so it shows the record as it is.
    return TRUE;
}

ROWCOL CViewTransitionData::GetRowCount()
{
    CLoggerDataDoc* doc = GetDocument();
    return doc != nullptr ? static_cast<ROWCOL>(doc->GetRecordCount(m_nMemberIndex)) : 0;
}

BOOL CViewTransitionData::SetStyleRange(const CGXRange& range, const CGXStyle* pStyle,
                                        int mode, int nType, const CObArray* pCellsArray,
                                        UINT flags, int ctCmd)
{
    m_bEditRefused = FALSE;
    const BOOL result =
        CViewGrid::SetStyleRange(range, pStyle, mode, nType, pCellsArray, flags, ctCmd);
    m_bEditRefused = FALSE;
    return result;
}

void CViewTransitionData::AddCommand(CObject* pCmd, int ctCmd)
{
    // A refused edit changed nothing: an entry for it would undo to the record as it is and
    // redo the text the document refused. Dropped here, the redo list stays as it was too.
    if (m_bEditRefused) {
        m_bEditRefused = FALSE;
        delete pCmd;
        return;
    }
    CViewGrid::AddCommand(pCmd, ctCmd);
}

BOOL CViewTransitionData::CanClear()
{
    return FALSE;
}

BOOL CViewTransitionData::ClearRange(const CGXRangeList&, BOOL)
{
    // Refused: the grid's clearing (Delete after a column header click, Cut) would store an
    // empty text in every cell, and the document would refuse each one with a box of its own.
    return FALSE;
}

void CViewTransitionData::GetCellCopyText(CString& strText, ROWCOL nRow, ROWCOL nCol)
{
    CViewGrid::GetCellCopyText(strText, nRow, nCol);
    if (nRow >= 1 && nCol >= 1 && nCol <= 3)
        strText.TrimRight(' ');
}

void CViewTransitionData::DeleteSelectedRows()
{
    CLoggerDataDoc* doc = GetDocument();
    CGXGridParam* param = GetParam();
    if (doc == nullptr || param == nullptr || param->m_SelRects.IsEmpty())
        return;
    const CGXRange& range = *param->m_SelRects.GetHead();
    const ROWCOL count = GetRowCount();
    const ROWCOL first = range.top;
    const ROWCOL last = std::min(range.bottom, count);
    // The last record is never deleted. A range of every record (row headers 1 to n, or whole
    // columns or the table, whose rows read 0) must not pass the one-row check and empty the
    // data set.
    if (count <= 1 || (first <= 1 && last >= count) || first == 0 || last < first) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    CString question;
    if (first == last)
        question.Format("Delete Transition Data record %u?", first);
    else
        question.Format("Delete Transition Data records %u through %u?", first, last);
    // The question's loop may run a close or an analysis switch that ends this view (its
    // release waits for this filter to return) and the document: both are read again after it.
    const CGuardedPtr<CView> self(this);
    CWnd* main = AfxGetMainWnd();
    if (::MessageBox(main != nullptr ? main->GetSafeHwnd() : nullptr, question,
                     "Delete Transition Data", MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    if (self.Get() == nullptr || (doc = GetDocument()) == nullptr ||
        (param = GetParam()) == nullptr)
        return;

    const BOOL oldLock = param->m_bLockUpdate;
    param->m_bLockUpdate = TRUE;
    if (RemoveRows(first, last, kGXInvalidate | kGXUpdateNow)) {
        // The member shown loses the records, not member 0 whatever is shown.
        doc->DeleteRecords(static_cast<int>(first), static_cast<int>(last - first + 1),
                           m_nMemberIndex);
        // The warning's box and the other views' updates are loops too.
        WarnOfDataErrors();
        if (self.Get() == nullptr || (doc = GetDocument()) == nullptr)
            return;
        doc->CDocument::SetModifiedFlag(FALSE);
        // The document tells no view of a deletion: the other windows on it would go on
        // showing (and their tables undoing onto) records that are gone.
        doc->UpdateAllViews(this, HINT_DATA_EXTRACTED);
    } else {
        AfxMessageBox("Transition Data RemoveRows() failed");
    }
    if (self.Get() == nullptr)
        return;
    SetValueRange(CGXRange(0, 0), " ");
    param->m_bLockUpdate = oldLock;
    // The document keeps no deleted records, and later row numbers now name other records.
    ForgetUndoAndRedo();
    Redraw();
}

void CViewTransitionData::WarnOfDataErrors()
{
    CLoggerDataDoc* doc = GetDocument();
    const int member = doc->ResolveIndex(m_nMemberIndex);
    const CLoggerData* data = doc->GetLoggerData(member);
    if (data == nullptr)
        return;
    CString path;
    const int errors = doc->WriteDataErrorLog(*data, path);
    if (errors <= 0)
        return;
    CString name;
    doc->GetMemberFileName(name, member);
    // The list is offered only when it was written (its failure has been told); Yes would
    // answer that the list "is currently open". The count is still told.
    const BOOL offer = doc->IsDataErrorLogWritten();
    CString question;
    if (offer)
        question.LoadString(IDS_VIEW_ERRORS_QUESTION);
    CString text;
    text.Format("File: %s\n\nWarning: %d error(s) were encountered in this file.%s",
                name.GetString(), errors, question.GetString());
    CString caption;
    caption.LoadString(IDS_DATA_ERRORS_CAPTION);
    CWnd* main = AfxGetMainWnd();
    const UINT type = offer ? MB_YESNO | MB_ICONQUESTION : MB_OK | MB_ICONEXCLAMATION;
    const CGuardedPtr<CView> self(this);
    const int answer =
        ::MessageBox(main != nullptr ? main->GetSafeHwnd() : nullptr, text, caption, type);
    if (offer && answer == IDYES && self.Get() != nullptr && (doc = GetDocument()) != nullptr)
        doc->ShowDataErrorLog(path);
}

const CString& CViewTransitionData::ShownText(ROWCOL nRow, ROWCOL nCol,
                                             const CTimestampTOU& record)
{
    if (m_shown.empty())
        m_shown.resize(kShownSlots);
    CShownRecord& slot = m_shown[nRow % kShownSlots];
    const bool same = slot.filled && slot.record.IsValid() == record.IsValid() &&
                      slot.record.GetState() == record.GetState() &&
                      slot.record.GetTime() == record.GetTime();
    if (!same) {
        slot.filled = true;
        slot.record = record;
        m_formatter.Texts(record, slot.texts[0], slot.texts[1], slot.texts[2]);
    }
    return slot.texts[nCol - 1];
}

void CViewTransitionData::ForgetShownTexts()
{
    m_shown.clear();
    m_formatter.ForgetKeptDay();
}

void CViewTransitionData::ForgetUndoAndRedo()
{
    if (CGXGridParam* param = GetParam()) {
        param->EmptyUndoList();
        param->EmptyRedoList();
    }
}

LRESULT CViewTransitionData::OnParametersChanged(WPARAM wParam, LPARAM)
{
    const auto* parameters = reinterpret_cast<const CParametersForView*>(wParam);
    int member = -2;
    if (parameters->m_fileSelection.GetSingleSelection(member) && member != m_nMemberIndex) {
        m_nMemberIndex = member;
        ForgetShownTexts();
        // Undo entries name rows of the member shown before.
        ForgetUndoAndRedo();
        Invalidate(TRUE);
    }
    m_parameters = *parameters;
    return 0;
}

void CViewTransitionData::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (CGXGridParam* param = GetParam(); param != nullptr && !param->m_SelRects.IsEmpty()) {
        const CGXRange& range = *param->m_SelRects.GetHead();
        m_bDeleteBlocked = range.top == 0 && range.bottom == 0;
    }
    CViewGrid::OnLButtonUp(nFlags, point);
}
