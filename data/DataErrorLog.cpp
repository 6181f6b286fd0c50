#include "data/DataErrorLog.h"

#include "services/Utilities.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/FileException.h"
#include "platform/core/FileSystemCalls.h"
#include "platform/core/ReplacingStdioFile.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/framework/SaveReport.h"
#include "platform/ui/framework/Wnd.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/Shell.h"
#include "resources/resource.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace {

CDataErrorLog::OpenProbe& Probe()
{
    static CDataErrorLog::OpenProbe probe;
    return probe;
}

bool Exists(const CString& path)
{
    struct stat st{};
    return ::stat(path, &st) == 0;
}

void ShowInUse(const CString& listPath)
{
    CString text;
    text.Format(IDS_FILE_IS_OPEN, listPath.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// A list that cannot be written is not one another program holds: saying "is currently open"
// sent the user looking for a program when the folder was read-only or the disk full.
void ShowNotWritten(const CString& listPath, CException& cause)
{
    CString text;
    text.Format(IDS_DATA_ERRORS_NOT_WRITTEN, listPath.GetString());
    AfxMessageBox(WithSystemReason(text, cause), MB_OK | MB_ICONEXCLAMATION);
}

// The list's window, pixels: as wide and high at least (wider where its lines need it).
constexpr int kErrorListSize = 420;

// The list opens centred over the program's main window, wherever that is, and centred on the
// screen while no main window shows: a fixed place on the screen is away from a program that
// is elsewhere.
CPoint ErrorListPlace()
{
    CRect over(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    if (CWnd* main = AfxGetMainWnd();
        main != nullptr && main->IsWindowVisible() && !main->IsIconic())
        main->GetWindowRect(&over);
    const CPoint centre = over.CenterPoint();
    return CPoint(centre.x - kErrorListSize / 2, centre.y - kErrorListSize / 2);
}

} // namespace

CDataErrorLog::CDataErrorLog() = default;

CDataErrorLog::~CDataErrorLog() = default;

CDataErrorLog::OpenProbe CDataErrorLog::SetOpenProbe(OpenProbe probe)
{
    OpenProbe previous = Probe();
    Probe() = std::move(probe);
    return previous;
}

CString CDataErrorLog::GetLogFileName(const CString& dataPath)
{
    CString name = dataPath;
    name.Trim();
    if (name.IsEmpty())
        name = "Data";
    const int dot = name.ReverseFind('.');
    if (dot > name.ReverseFind('/'))
        name = name.Left(dot);
    return name + " - Errors.txt";
}

void CDataErrorLog::DeleteLogFile(const CString& dataPath)
{
    const CString listPath = GetLogFileName(dataPath);
    if (Exists(listPath))
        ::unlink(listPath);
}

BOOL CDataErrorLog::AppendLine(const CString& dataPath, int, const CString& line)
{
    const CString listPath = GetLogFileName(dataPath);
    if (m_list != nullptr && m_listPath != listPath)
        CloseLogFile();
    // Binary, with the line ends written here: an existing file's bytes are taken unchanged.
    auto text = [](CString part) {
        part.Replace("\n", "\r\n");
        return part;
    };
    if (m_list == nullptr) {
        const bool create = !Exists(listPath);
        auto file = std::make_unique<CReplacingStdioFile>();
        if (Probe() && !Probe()(listPath)) {
            ShowInUse(listPath);
            return FALSE;
        }
        CFileException error;
        if (!file->Open(listPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary,
                        &error)) {
            ShowNotWritten(listPath, error);
            return FALSE;
        }
        try {
            if (create) {
                CString part;
                part.LoadString(IDS_DATA_ERRORS_TITLE);
                file->WriteString(text(part + "\n\n"));
                part.Format("Data File: %s", dataPath.GetString());
                file->WriteString(text(part + "\n\n"));
                part.LoadString(IDS_DATA_DISCONTINUITIES_FOLLOW);
                file->WriteString(text(part + "\n\n"));
            } else {
                // The lines kept are read whole before any is written: a list that cannot be
                // read (a folder in its place, a read error) is told and left as it was.
                std::string bytes;
                if (CFileException cause; !ReadFileContents(listPath.str(), bytes, &cause))
                    AfxThrowFileException(cause.m_cause, cause.m_lOsError, listPath);
                file->Write(bytes.data(), static_cast<UINT>(bytes.size()));
            }
        } catch (CException* e) {
            ShowNotWritten(listPath, *e);
            e->Delete();
            return FALSE;
        }
        m_list = std::move(file);
        m_listPath = listPath;
    }
    try {
        m_list->WriteString(text(line + "\n"));
    } catch (CException* e) {
        ShowNotWritten(listPath, *e);
        e->Delete();
        m_list.reset();
        return FALSE;
    }
    return TRUE;
}

BOOL CDataErrorLog::CloseLogFile()
{
    if (m_list == nullptr)
        return TRUE;
    const std::unique_ptr<CReplacingStdioFile> list = std::move(m_list);
    // A list in place whose folder the disk did not confirm is told as written, and kept.
    try {
        list->Close();
    } catch (CUnconfirmedFileException* e) {
        AfxMessageBox(AfxUnconfirmedSaveText(*e), MB_OK | MB_ICONEXCLAMATION);
        e->Delete();
    } catch (CFileException* e) {
        ShowNotWritten(m_listPath, *e);
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CDataErrorLog::ShowLog(const CString& dataPath)
{
    CloseViewer();
    const CString listPath = GetLogFileName(dataPath);
    CFile probe;
    if (!Exists(listPath) || (Probe() && !Probe()(listPath)) ||
        !probe.Open(listPath, CFile::modeWrite | CFile::shareExclusive)) {
        ShowInUse(listPath);
        return;
    }
    probe.Close();
    const CPoint at = ErrorListPlace();
    const DWORD id = AfxShowTextViewer(listPath, at.x, at.y, kErrorListSize, kErrorListSize);
    if (id == 0) {
        AfxMessageBox(IDS_NO_VIEWER, MB_OK);
        return;
    }
    m_viewerRunning = TRUE;
    m_viewerId = id;
}

void CDataErrorLog::CloseViewer()
{
    if (m_viewerRunning && m_viewerId != 0)
        AfxCloseTextViewer(m_viewerId);
    m_viewerRunning = FALSE;
    m_viewerId = 0;
}
