/*
 * Runs a browser grid in a real popup window over records held in memory, so tests can drive it
 * with window messages. SetRecords and, if wanted, LoadInBlocks come before Initialize, which
 * creates the window and copies the first records into the grid's cell data. Later probes of rows
 * further down pull in more blocks until the source is used up. Writes are logged with their
 * changed fields, and stored values go into both the source records and the base class.
 */
#include "tests/support/GridTestBrowser.h"

#include "grid/engine/GXData.h"
#include "grid/engine/GXStyle.h"
#include "grid/features/GXBrowseParam.h"
#include "platform/ui/framework/DC.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/window/WinUserConstants.h"

#include <algorithm>

CGridTestBrowser::CGridTestBrowser() : CGXBrowserGrid(nullptr)
{
    m_pGridWnd = this;
}

CGridTestBrowser::~CGridTestBrowser()
{
    // Done here rather than left to the base destructor, while messages sent during destruction
    // can still reach this class's WindowProc.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

LRESULT CGridTestBrowser::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const UINT key = static_cast<UINT>(wParam);
    const UINT repeat = LOWORD(lParam);
    const UINT keyFlags = HIWORD(lParam);
    // The casts to short keep the sign: with the mouse captured, a point left of or above the
    // window is negative, and 0xFFFF must read as -1.
    const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    const UINT mouseFlags = static_cast<UINT>(wParam);
    BOOL handled = FALSE;
    // Creating the window already sends messages, which get default handling until the grid is set
    // up.
    if (IsInitialized()) {
        switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
            handled = ProcessKeyMessage(this, message, key, repeat, keyFlags);
            break;
        case WM_LBUTTONDOWN:
            if (::GetFocus() != m_hWnd && !::IsChild(m_hWnd, ::GetFocus()))
                SetFocus();
            handled = OnGridLButtonDown(mouseFlags, point);
            break;
        case WM_LBUTTONUP:
            handled = OnGridLButtonUp(mouseFlags, point);
            break;
        case WM_LBUTTONDBLCLK:
            handled = OnGridLButtonDblClk(mouseFlags, point);
            break;
        case WM_MOUSEMOVE:
            handled = OnGridMouseMove(mouseFlags, point);
            break;
        case WM_VSCROLL:
            handled = OnGridVScroll(LOWORD(wParam), HIWORD(wParam), nullptr);
            break;
        case WM_HSCROLL:
            handled = OnGridHScroll(LOWORD(wParam), HIWORD(wParam), nullptr);
            break;
        case WM_SIZE:
            // For WM_SIZE, wParam holds the kind of resize, so key carries that here and not a key
            // code.
            handled = OnGridSize(key, LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_CANCELMODE:
            OnGridCancelMode();
            break;
        case WM_SETFOCUS:
            // The default handling runs first and the case returns directly, so it is not run a
            // second time at the end.
            CWnd::WindowProc(message, wParam, lParam);
            OnGridSetFocus(nullptr);
            return 0;
        case WM_KILLFOCUS:
            OnGridKillFocus(nullptr);
            break;
        case WM_GETDLGCODE:
            return OnGridGetDlgCode(static_cast<UINT>(CWnd::WindowProc(message, wParam, lParam)));
        case WM_PAINT: {
            // Constructing the paint DC validates the update region; without it Windows would keep
            // sending WM_PAINT.
            CPaintDC dc(this);
            PrepareDC(&dc, nullptr);
            OnGridDraw(&dc);
            return 0;
        }
        default:
            break;
        }
    }
    return handled ? 0 : CWnd::WindowProc(message, wParam, lParam);
}

void CGridTestBrowser::SetRecords(std::vector<Record> records, ROWCOL nFields)
{
    m_records = std::move(records);
    m_nFields = nFields;
}

void CGridTestBrowser::LoadInBlocks(ROWCOL nBlock)
{
    m_nBlock = nBlock;
}

BOOL CGridTestBrowser::Initialize()
{
    if (GetSafeHwnd() == nullptr &&
        !CreateEx(0, nullptr, "browser", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr))
        return FALSE;
    OnGridInitialUpdate();
    CGXData* data = GetParamData();
    data->SetColCount(m_nFields);
    GetBrowseParam()->m_nFieldCount = m_nFields;
    GetBrowseParam()->ResetFieldBuffer(m_nFields);
    LoadUpTo(m_nBlock != 0 ? m_nBlock : static_cast<ROWCOL>(m_records.size()));
    return TRUE;
}

void CGridTestBrowser::LoadUpTo(ROWCOL nRecords)
{
    // The cap lets callers ask for whole blocks without knowing where the source ends.
    nRecords = std::min<ROWCOL>(nRecords, static_cast<ROWCOL>(m_records.size()));
    CGXData* data = GetParamData();
    for (ROWCOL r = m_nLoaded; r < nRecords; ++r) {
        for (ROWCOL f = 0; f < m_nFields && f < m_records[r].size(); ++f) {
            // Source records and fields count from 0, while row 0 and column 0 of the grid are
            // headers, hence the + 1 on both.
            CGXStyle style;
            style.SetValue(m_records[r][f].c_str());
            data->SetCellStyle(r + 1, f + 1, &style, CGXStyle::mergeOverride, 0);
        }
    }
    if (nRecords > m_nLoaded) {
        // Never lowers the count, as the grid may already have more rows than are loaded here.
        data->SetRowCount(std::max(data->GetRowCount(), nRecords));
        m_nLoaded = nRecords;
    }
    // The index of the last loaded record: 20 loaded gives 19, and none gives -1.
    GetBrowseParam()->m_nLastKnownRecord = static_cast<LONG>(m_nLoaded) - 1;
}

LONG CGridTestBrowser::GetRecordCount()
{
    // The count stays unknown while blocks remain, so the grid has to probe for the end instead of
    // reading it off.
    if (m_nBlock != 0 && m_nLoaded < m_records.size())
        return kUnknownCount;
    return CGXBrowserGrid::GetRecordCount();
}

void CGridTestBrowser::ProbeGridDimension(ROWCOL nRow, ROWCOL nCol)
{
    // This row value asks for all the remaining records, whatever the block size.
    if (nRow == static_cast<ROWCOL>(-2))
        LoadUpTo(static_cast<ROWCOL>(m_records.size()));
    else if (m_nBlock != 0 && nRow > m_nLoaded)
        LoadUpTo((nRow / m_nBlock + 1) * m_nBlock);
    CGXBrowserGrid::ProbeGridDimension(nRow, nCol);
}

BOOL CGridTestBrowser::WriteRecord(ROWCOL nRow, CString* pErrorText)
{
    // A set failure text refuses the write before anything is logged or passed to the base class.
    if (!m_failText.empty()) {
        if (pErrorText != nullptr)
            *pErrorText = m_failText.c_str();
        return FALSE;
    }
    Write write{nRow, {}};
    const CGXBrowseParam* param = GetBrowseParam();
    for (ROWCOL col = 1; col <= GetColCount(); ++col) {
        const short field = GetFieldIndex(col);
        // Columns without a field give a negative index and are left out of the log.
        if (field >= 0 && static_cast<size_t>(field) < param->m_fields.size() &&
            param->m_fields[static_cast<size_t>(field)].bModified)
            write.fields.emplace_back(col, param->m_fields[static_cast<size_t>(field)].sValue.GetString());
    }
    m_writes.push_back(write);
    return CGXBrowserGrid::WriteRecord(nRow, pErrorText);
}

void CGridTestBrowser::StoreFieldValue(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue)
{
    const LONG record = GetRecordIndex(nRow);
    const short field = GetFieldIndex(nCol);
    if (record >= 0 && field >= 0) {
        // Storing past the end, as for a new record, grows the source with blank records up to
        // that index.
        if (m_records.size() <= static_cast<size_t>(record))
            m_records.resize(static_cast<size_t>(record) + 1, Record(m_nFields));
        Record& target = m_records[static_cast<size_t>(record)];
        if (target.size() <= static_cast<size_t>(field))
            target.resize(static_cast<size_t>(field) + 1);
        target[static_cast<size_t>(field)] = pszValue != nullptr ? pszValue : "";
        // Marks the record as loaded, so LoadUpTo does not copy it into the grid again.
        m_nLoaded = std::max<ROWCOL>(m_nLoaded, static_cast<ROWCOL>(record) + 1);
    }
    CGXBrowserGrid::StoreFieldValue(nRow, nCol, pszValue);
}

std::string CGridTestBrowser::SourceText(ROWCOL nRow, ROWCOL nCol)
{
    const LONG record = GetRecordIndex(nRow);
    const short field = GetFieldIndex(nCol);
    // Positions outside the source read as empty text, as do fields missing from a short record,
    // so a test cannot tell them from a blank value.
    if (record < 0 || field < 0 || static_cast<size_t>(record) >= m_records.size())
        return {};
    const Record& r = m_records[static_cast<size_t>(record)];
    return static_cast<size_t>(field) < r.size() ? r[static_cast<size_t>(field)] : std::string();
}
