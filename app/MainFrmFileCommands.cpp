// The main frame's file, import, export and rate-schedule commands, and its stand-ins for the
// document commands while no document is open.

#include "app/MainFrm.h"

#include "app/DataFilePaths.h"
#include "app/TorvellanApp.h"
#include "services/DebugTrace.h"
#include "services/UserMessages.h"
#include "services/Utilities.h"
#include "services/ValuesPCSetup.h"
#include "widgets/WindowUtilities.h"
#include "data/CsvImportSink.h"
#include "data/LoggerData.h"
#include "data/LoggerDataDoc.h"
#include "data/RateSchedule.h"
#include "frame/dialogs/DialogAggregationAskCreate.h"
#include "frame/ratedialogs/DialogRateSchedule.h"
#include "views/common/ViewSaveAs.h"
#include "views/table/TransitionDataCsv.h"
#include "platform/core/File.h"
#include "platform/core/FileException.h"
#include "platform/core/FileSystemCalls.h"
#include "platform/core/ReplacingStdioFile.h"
#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/framework/CommonDialogs.h"
#include "platform/ui/framework/DocTemplate.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/MDIChildWnd.h"
#include "platform/ui/framework/MultiDocTemplate.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Room for many chosen paths at once; a choice that does not fit is refused with a message.
constexpr DWORD kNameBuffer = 10240;

constexpr const char* kDataFilter = "Data File (*.log)|*.log|All Files (*.*)|*.*||";
constexpr const char* kExportFilter = "MS Excel CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||";
constexpr const char* kCsvFilter =
    "Comma Separated Values file (*.csv)|*.csv|All Files (*.*)|*.*||";
constexpr const char* kImportTargetFilter =
    "Data file (*.log)|*.log|Comma Separated Files (*.csv)|*.csv|All Files (*.*)|*.*||";
constexpr const char* kHelpFile = "Torvellan Help Topics.pdf";
constexpr const char* kLineBreak = "\r\n\n";

CString LoadText(UINT id)
{
    CString text;
    VERIFY(text.LoadString(id));
    return text;
}

CString FormatText(UINT id, const CString& value)
{
    CString text;
    text.Format(id, value.GetString());
    return text;
}

CMultiDocTemplate* DataTemplate()
{
    CTorvellanApp* app = TheApp();
    return app != nullptr ? app->GetDocTemplate() : nullptr;
}

// A document of this program holds the file: replacing it would pull it from under the user.
BOOL IsHeldByDocument(const CString& path)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return FALSE;
    POSITION templates = app->GetFirstDocTemplatePosition();
    while (templates != nullptr) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(templates);
        POSITION docs = docTemplate->GetFirstDocPosition();
        while (docs != nullptr) {
            if (docTemplate->GetNextDoc(docs)->GetPathName() == path)
                return TRUE;
        }
    }
    return FALSE;
}

// Shows a file dialog with the large name buffer, starting from fileName. IDOK, else IDCANCEL;
// a choice too large for the buffer says so first rather than end without a word.
INT_PTR ShowFileDialog(CFileDialog& dialog, std::vector<char>& names, const CString& fileName)
{
    names.assign(kNameBuffer, '\0');
    const auto length = std::min<std::size_t>(static_cast<std::size_t>(fileName.GetLength()),
                                              kNameBuffer - 1);
    std::memcpy(names.data(), fileName.GetString(), length);
    dialog.m_ofn.lpstrFile = names.data();
    dialog.m_ofn.nMaxFile = kNameBuffer;
    if (dialog.DoModal() == IDOK)
        return IDOK;
    if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
        AfxMessageBox(IDS_TOO_MANY_FILES, MB_OK | MB_ICONEXCLAMATION);
    return IDCANCEL;
}

// The sink of the import's worker: the percentage to the progress window, the cancel token
// the window's Cancel fires, and the failure text kept for the UI thread.
class CImportSink : public ICsvImportSink
{
public:
    explicit CImportSink(CsvImportRequest& request) : m_request(request) {}

    void SetPercent(int percent) override
    {
        if (m_request.hProgress != nullptr)
            ::PostMessage(m_request.hProgress, UM_PROGRESS_STEP, static_cast<WPARAM>(percent), 0);
    }
    BOOL IsCancelled() override
    {
        return m_request.pCancel != nullptr && m_request.pCancel->IsCancelled();
    }
    void ReportFailure(const CString& text) override { m_request.failure = text; }

private:
    CsvImportRequest& m_request;
};

// Writes one data file's transitions as CSV to target; FALSE, after saying so, when the
// file cannot be made or written. The target is replaced only by a whole export: written in
// place, a full disk would leave a cut file where the user's earlier export had been. A file
// in place whose folder the disk did not confirm is told so and counts as exported.
BOOL WriteExportFile(CLoggerDataDoc* doc, const CString& target)
{
    // The message says that the file could not be written and the system's reason, as the
    // tables' exports do: "Could not open file" was shown for a full disk too.
    CString told;
    CReplacingStdioFile file;
    CFileException openError;
    BOOL written = FALSE;
    if (!file.Open(target, CFile::modeCreate | CFile::modeWrite | CFile::typeText, &openError)) {
        told = ExportFailureText(openError);
    } else {
        try {
            written = ExportTransitionDataCSV(doc, 0, file, target, FALSE);
            if (written)
                file.Close();
            else
                file.Abort();
        } catch (CFileException* e) {
            told = ExportFailureText(*e);
            written = dynamic_cast<CUnconfirmedFileException*>(e) != nullptr;
            e->Delete();
            file.Abort();
        }
    }
    if (!written && told.IsEmpty())
        told = LoadText(IDS_EXPORT_WRITE_ERROR) + "\r\n" + target;
    if (!told.IsEmpty())
        AfxMessageBox(told, MB_OK | MB_ICONEXCLAMATION);
    return written;
}

// Whether the existing export file `target` may be written; if not, the user is told why. A
// read-only file, or one on a read-only file system, is refused as every writer refuses it
// (access denied, naming the file); any other file that will not open for writing is held by
// another program.
BOOL ExportTargetWritable(const CString& target)
{
    CFileException refusal;
    mode_t mode = 0;
    if (CheckReplaceable(target.GetString(), mode) != 0) {
        const int error = errno;
        refusal.SetCause(CFileException::ErrnoToException(error), error, target);
    } else {
        CFile probe;
        if (probe.Open(target, CFile::modeWrite | CFile::modeNoTruncate, &refusal))
            return TRUE;
        if (refusal.m_cause != CFileException::accessDenied) {
            AfxMessageBox(FormatText(IDS_EXPORT_FILE_IN_USE, target), MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    char text[1024] = "";
    refusal.GetErrorMessage(text, sizeof text);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

} // namespace

BOOL CMainFrame::OpenDataFiles(BOOL bSeveral)
{
    const CString folder = CValuesPCSetup().GetDataDirectory();
    const DWORD several = bSeveral ? OFN_ALLOWMULTISELECT : 0;
    CFileDialog dialog(TRUE, "*.log", nullptr, OFN_HIDEREADONLY | OFN_EXPLORER | several,
                       kDataFilter, this);
    dialog.m_ofn.lpstrInitialDir = folder;
    std::vector<char> names;
    if (ShowFileDialog(dialog, names, CString()) != IDOK)
        return FALSE;
    CWinApp* app = AfxGetApp();
    BOOL opened = FALSE;
    POSITION pos = dialog.GetStartPosition();
    while (pos != nullptr && app != nullptr) {
        if (app->OpenDocumentFile(dialog.GetNextPathName(pos)) != nullptr)
            opened = TRUE;
    }
    return opened;
}

void CMainFrame::AskOpenFileThenMessage(UINT message, WPARAM value)
{
    if (AfxMessageBox(IDS_ASK_OPEN_DATA_FILE, MB_YESNO | MB_ICONQUESTION) != IDYES ||
        !OpenDataFiles(FALSE))
        return;
    if (CMDIChildWnd* child = MDIGetActive())
        child->PostMessage(message, value, 0);
}

void CMainFrame::AskOpenFileThenCommand(UINT nCommandID)
{
    AskOpenFileThenMessage(WM_COMMAND, nCommandID);
}

void CMainFrame::OnFileOpen()
{
    OpenDataFiles(TRUE);
}

void CMainFrame::OnSelectAnalysis(UINT nID)
{
    if (nID < ID_ANALYSIS_SUMMARY || nID > ID_ANALYSIS_LAST)
        return;
    AskOpenFileThenMessage(UM_SELECT_ANALYSIS, nID);
}

void CMainFrame::OnSetConnectedLoad()
{
    AskOpenFileThenCommand(ID_SET_CONNECTED_LOAD);
}

void CMainFrame::OnEditFileDescription()
{
    AskOpenFileThenCommand(ID_EDIT_FILE_DESCRIPTION);
}

void CMainFrame::OnExtractByRecordNumber()
{
    AskOpenFileThenCommand(ID_EXTRACT_BY_RECORD_NUMBER);
}

void CMainFrame::OnExtractByDate()
{
    AskOpenFileThenCommand(ID_EXTRACT_BY_DATE);
}

void CMainFrame::OnSetKWhCost()
{
    AskOpenFileThenCommand(ID_SET_KWH_COST);
}

void CMainFrame::OnAddDataFiles()
{
    CDialogAggregationAskCreate ask(FALSE, this);
    if (ask.DoModal() == IDOK)
        PostMessage(WM_COMMAND, ID_CREATE_COMBINED_FILE, 0);
}

void CMainFrame::OnRemoveDataFiles()
{
    AfxMessageBox(IDS_NO_DATA_FILE_OPEN);
}

void CMainFrame::OnCreateCombinedFile()
{
    CMultiDocTemplate* docTemplate = DataTemplate();
    if (docTemplate == nullptr)
        return;
    // Listed by no template until it has a frame: a close of the program in the combine's
    // dialogs or its box would close and delete a listed document under the pointer here.
    auto created = std::make_unique<CLoggerDataDoc>();
    CLoggerDataDoc* doc = created.get();
    doc->SetCombined();
    doc->SetDescription(LoadText(IDS_COMBINED_DATA_FILE), -2);
    int count = 0;
    CString reportedName;
    if (!doc->CombineFiles(count, reportedName))
        return;
    if (count == 1) {
        AfxMessageBox(FormatText(IDS_COMBINED_SINGLE_FILE, reportedName));
        return;
    }
    if (count < 1)
        return;
    docTemplate->AddDocument(doc);
    // A frame that fails half-way must not delete the document the pointer here still owns.
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = docTemplate->CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = TRUE;
    if (frame == nullptr) {
        docTemplate->RemoveDocument(doc);
        return;
    }
    created.release();    // the frame's views own it now
    docTemplate->InitialUpdateFrame(frame, doc, TRUE);
}

void CMainFrame::OnCloseAll()
{
    while (CMDIChildWnd* child = MDIGetActive()) {
        const HWND hChild = child->m_hWnd;
        child->SendMessage(WM_CLOSE);
        // The user kept this one open: asking it again would never end.
        if (::IsWindow(hChild))
            break;
    }
}

void CMainFrame::OnExportDataFiles()
{
    // Listed by no template: a close of the program in the dialogs, boxes and the export's
    // pump would close and delete a listed document under the pointer here.
    const auto created = std::make_unique<CLoggerDataDoc>();
    CLoggerDataDoc* doc = created.get();

    const CString folder = CValuesPCSetup().GetDataDirectory();
    const CString title = LoadText(IDS_EXPORT_SELECT_FILES);
    CFileDialog dialog(TRUE, "*.log", nullptr,
                       OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER, kDataFilter, this);
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrInitialDir = folder;
    std::vector<char> names;
    if (ShowFileDialog(dialog, names, CString()) != IDOK)
        return;

    int count = 0;
    CString last;
    POSITION pos = dialog.GetStartPosition();
    while (pos != nullptr) {
        const CString path = dialog.GetNextPathName(pos);
        if (!doc->LoadFile(path)) {
            AfxMessageBox(LoadText(IDS_FILE_NOT_READ) + kLineBreak + path);
            continue;
        }
        if (doc->IsCombined()) {
            AfxMessageBox(LoadText(IDS_EXPORT_COMBINED) + kLineBreak + path);
            continue;
        }
        doc->ReportCutShort(path);
        CString target = PathWithoutExtension(path) + ".csv";
        if (FileExists(target) && !AskExportTarget(target))
            continue;
        if (WriteExportFile(doc, target)) {
            ++count;
            last = target;
        }
    }

    CString report;
    if (count == 0)
        report = LoadText(IDS_EXPORT_NONE);
    else if (count == 1)
        report = LoadText(IDS_EXPORT_ONE) + kLineBreak + last;
    else
        report.Format("%s %d\r\n\n%s\r\n\n%s", LoadText(IDS_EXPORT_COUNT).GetString(), count,
                      LoadText(IDS_EXPORT_MOST_RECENT).GetString(), last.GetString());
    ::MessageBox(m_hWnd, report, "Torvellan", MB_OK);
}

BOOL CMainFrame::AskExportTarget(CString& target)
{
    for (;;) {
        CFileDialog dialog(FALSE, "csv", nullptr,
                           OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER, kExportFilter,
                           this);
        std::vector<char> names;
        if (ShowFileDialog(dialog, names, target) != IDOK)
            return FALSE;
        const CString chosen = dialog.GetPathName();
        if (FileExists(chosen) && !ExportTargetWritable(chosen))
            continue;
        target = chosen;
        return TRUE;
    }
}

void CMainFrame::OnImportCSVFile()
{
    // Two imports would share the application's one target path.
    if (m_csvImport.IsRunning())
        return;
    const DWORD styles = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    std::vector<char> names;
    CFileDialog sourceDialog(TRUE, "csv", nullptr, styles, kCsvFilter, this);
    if (ShowFileDialog(sourceDialog, names, CString()) != IDOK)
        return;
    const CString source = sourceDialog.GetPathName();
    if (!HasFileExtension(source, "csv") &&
        AfxMessageBox(FormatText(IDS_IMPORT_NOT_CSV, source), MB_YESNO) != IDYES)
        return;

    const CString proposed = PathWithoutExtension(source) + ".log";
    CString target;
    for (;;) {
        // The target is a file to write: a save dialog ("Save As", its button Save), which
        // leaves the question about an existing file to the command.
        CFileDialog targetDialog(FALSE, "log", nullptr, styles, kImportTargetFilter, this);
        if (ShowFileDialog(targetDialog, names, proposed) != IDOK)
            return;
        target = targetDialog.GetPathName();
        if (!HasFileExtension(target, "log")) {
            if (AfxMessageBox(IDS_IMPORT_TARGET_NOT_LOG, MB_YESNO) == IDYES)
                continue;
            return;
        }
        if (FileExists(target)) {
            if (IsHeldByDocument(target)) {
                AfxMessageBox(FormatText(IDS_FILE_IS_OPEN, target));
                return;
            }
            // Deliberate: the old file stays until the import renames the new one over it,
            // so a failed import leaves it whole.
            if (::MessageBox(m_hWnd, FormatText(IDS_IMPORT_TARGET_EXISTS, target), "",
                             MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
                return;
        }
        break;
    }
    if (CTorvellanApp* app = TheApp())
        app->SetImportTargetPath(target);
    StartCSVImportThread(source, target);
}

void CMainFrame::OnUpdateImportCSVFile(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_csvImport.IsRunning());
}

void CMainFrame::StartCSVImportThread(const CString& source, const CString& target)
{
    DWORD error = 0;
    if (m_csvImport.Start(source, target, this, &CMainFrame::ConvertCSVThreadProc, error))
        return;
    CString text;
    text.Format(IDS_IMPORT_THREAD_FAILED, static_cast<unsigned>(error));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    ODSLogString(text);
}

UINT CMainFrame::ConvertCSVThreadProc(LPVOID pParam)
{
    auto* request = static_cast<CsvImportRequest*>(pParam);
    if (request == nullptr)
        return 0;
    // The frame waits for the end message: it is posted on every path from here on.
    BOOL imported = FALSE;
    if (!request->source.IsEmpty() && !request->target.IsEmpty()) {
        // Calls to the UI thread give up once the frame cancels, so closing never waits on
        // them.
        CCancelTokenScope scope(request->pCancel);
        AfxGetUiServices()->SetStatusText(LoadText(IDS_IMPORT_CONVERTING));
        CImportSink sink(*request);
        CLoggerData data;
        imported = data.ImportCsv(request->source, request->target, sink);
    }
    ::PostMessage(request->hNotifyWnd, UM_CSV_IMPORT_DONE, UM_CSV_IMPORT_DONE, imported ? 1 : 0);
    return imported ? 1 : 0;
}

LRESULT CMainFrame::OnCSVImportDone(WPARAM wParam, LPARAM lParam)
{
    if (wParam != UM_CSV_IMPORT_DONE)
        return 0;
    // lParam 0 ends a failed or cancelled import; a failure has a text to show. An import
    // whose log the disk did not confirm ends with 1 and that text: told, then opened.
    const BOOL running = m_csvImport.IsRunning();
    const CString failure = m_csvImport.Finish();
    // The conversion's status text gives way to the idle one.
    SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    if (lParam != 1) {
        if (running && !failure.IsEmpty()) {
            AfxMessageBox(failure, MB_OK | MB_ICONEXCLAMATION);
            AfxMessageBox(IDS_CSV_IMPORT_FAILED, MB_OK | MB_ICONEXCLAMATION);
        }
        return 0;
    }
    if (!failure.IsEmpty())
        AfxMessageBox(failure, MB_OK | MB_ICONEXCLAMATION);
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return 0;
    const CString target = app->GetImportTargetPath();
    if (app->OpenDocumentFile(target) == nullptr)
        AfxMessageBox(FormatText(IDS_IMPORT_OPEN_FAILED, target), MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

void CMainFrame::AnnounceRateSchedule(CRateSchedule* pSchedule)
{
    SendMessageToDescendants(UM_RATE_SCHEDULE_CHANGED, 0, reinterpret_cast<LPARAM>(pSchedule),
                             TRUE);
}

void CMainFrame::OnOpenRateSchedule()
{
    CRateSchedule schedule;
    if (!schedule.ReadFile())
        return;
    schedule.Save(0);
    CDialogRateSchedule editor(&schedule, this);
    if (editor.DoModal() == IDOK && editor.IsModified()) {
        schedule = editor.GetRateSchedule();
        schedule.Save(2);
    }
    AnnounceRateSchedule(&schedule);
}

void CMainFrame::OpenRateSchedule()
{
    CRateSchedule schedule;
    if (!schedule.ReadFile())
        return;
    schedule.Save(0);
    AnnounceRateSchedule(&schedule);
}

void CMainFrame::OnEditRateSchedule()
{
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return;
    const CString path = app->GetRateSchedulePath();
    if (path.IsEmpty()) {
        OnOpenRateSchedule();
        return;
    }
    CRateSchedule schedule;
    schedule.LoadFromRegistry();
    schedule.SetName(app->GetRateScheduleName());
    CDialogRateSchedule editor(&schedule, this);
    if (editor.DoModal() != IDOK || !editor.IsModified())
        return;
    schedule = editor.GetRateSchedule();
    schedule.SetPath(path);
    schedule.Save(2);
    AnnounceRateSchedule(&schedule);
}

void CMainFrame::OnCreateRateSchedule()
{
    CRateSchedule schedule;
    schedule.SetDefault();
    CDialogRateSchedule editor(&schedule, this);
    if (editor.DoModal() != IDOK)
        return;
    schedule = editor.GetRateSchedule();
    schedule.Save(1);
    AnnounceRateSchedule(&schedule);
}

void CMainFrame::OnSaveRateScheduleAs()
{
    CTorvellanApp* app = TheApp();
    if (app == nullptr)
        return;
    if (app->GetRateSchedulePath().IsEmpty() &&
        ::MessageBox(m_hWnd, LoadText(IDS_RS_NONE_OPEN), LoadText(IDS_RS_SAVE_AS_CAPTION),
                     MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    CRateSchedule schedule;
    schedule.LoadFromRegistry();
    schedule.Save(1);
    AnnounceRateSchedule(&schedule);
}

void CMainFrame::OnHelpTopics()
{
    ShowHelpTopics(kHelpFile);
}
