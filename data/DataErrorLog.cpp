#include "data/DataErrorLog.h"

#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/FileException.h"
#include "platform/core/StdioFile.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/Shell.h"
#include "resources/resource.h"

#include <sys/stat.h>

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

} // namespace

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
    const bool create = !Exists(listPath);
    CStdioFile file;
    const UINT flags = create ? CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive |
                                    CFile::typeText
                              : CFile::modeWrite | CFile::shareExclusive | CFile::typeText;
    if ((Probe() && !Probe()(listPath)) || !file.Open(listPath, flags)) {
        ShowInUse(listPath);
        return FALSE;
    }
    try {
        if (create) {
            CString text;
            text.LoadString(IDS_DATA_ERRORS_TITLE);
            file.WriteString(text + "\n\n");
            text.Format("Data File: %s", dataPath.GetString());
            file.WriteString(text + "\n\n");
            text.LoadString(IDS_DATA_DISCONTINUITIES_FOLLOW);
            file.WriteString(text + "\n\n");
        } else {
            file.SeekToEnd();
        }
        file.WriteString(line + "\n");
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        ShowInUse(listPath);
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
    const DWORD id = AfxShowTextViewer(listPath, 300, 200, 420, 420);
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
