/*
 * Moves the setup values between the object and the profile and resolves the saved port choice
 * into a port name. The application services must exist before an object is made, because the
 * constructor takes the program folder and the connection type from them. Load reads through
 * CRegistryHelper with its legacy fallback, while Save writes through the application object in
 * one batch. The default data folder depends on a replaceable probe, shared by the whole process
 * under a mutex.
 */
#include "services/ValuesPCSetup.h"

#include "services/ApplicationServices.h"
#include "services/EnumSerialPorts.h"
#include "services/RegistryHelper.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/win32/Registry.h"
#include "platform/win32/Shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

namespace {

constexpr const char* kSection = "Settings";

// A file made and removed again: the folder takes new files.
BOOL CanCreateFilesIn(const CString& folder)
{
    struct stat st{};
    if (::stat(folder, &st) != 0 || !S_ISDIR(st.st_mode))
        return FALSE;
    // mkstemp replaces the X characters in place with a name not yet in use, so no existing file
    // is touched and unlink then removes exactly the file made.
    std::string pattern = folder.str() + "/.torvellan-probe-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return FALSE;
    ::close(fd);
    ::unlink(pattern.c_str());
    return TRUE;
}

// Guards g_probe, which is read and replaced only while this is held.
std::mutex g_probeMutex;
CValuesPCSetup::DataFolderProbe g_probe;

BOOL Probe(const CString& folder)
{
    // The probe is copied under the lock and called outside it, so one that itself calls
    // SetDataFolderProbe does not deadlock.
    CValuesPCSetup::DataFolderProbe probe;
    {
        std::lock_guard lock(g_probeMutex);
        probe = g_probe;
    }
    return probe ? probe(folder) : CanCreateFilesIn(folder);
}

CString DocumentsDataDirectory()
{
    char documents[260] = {};
    if (SHGetFolderPath(nullptr, CSIDL_PERSONAL, nullptr, 0, documents) != S_OK)
        return CString();
    return CString(documents) + "/Torvellan";
}

} // namespace

CValuesPCSetup::CValuesPCSetup()
{
    IApplicationServices* app = GetApplicationServices();
    m_strDataDirectory = app->GetProgramFolder();
    Load();
    // The connection type is the application's and not among the values Load reads.
    m_nConnType = app->GetConnType();
}

CString CValuesPCSetup::DefaultDataDirectory()
{
    const CString programData = GetApplicationServices()->GetProgramFolder() + "/DATA";
    return Probe(programData) ? programData : DocumentsDataDirectory();
}

CValuesPCSetup::DataFolderProbe CValuesPCSetup::SetDataFolderProbe(DataFolderProbe probe)
{
    std::lock_guard lock(g_probeMutex);
    DataFolderProbe previous = std::move(g_probe);
    g_probe = std::move(probe);
    return previous;
}

void CValuesPCSetup::Load()
{
    CRegistryHelper registry;
    const CString fallback = DefaultDataDirectory();
    m_strDataDirectory = registry.GetProfileString(kSection, "Directory", fallback);
    // Only the documents default is created here; a different saved folder is left as it is. With
    // the error code passed in, a folder that cannot be made does not throw, and loading goes on.
    if (m_strDataDirectory == fallback && !fallback.IsEmpty() &&
        fallback != GetApplicationServices()->GetProgramFolder() + "/DATA") {
        // The documents folder's own subfolder is ours to make; the dialogs start there.
        std::error_code error;
        std::filesystem::create_directories(fallback.str(), error);
    }
    // Each member serves as its own default, so a missing entry keeps the value the object already
    // has.
    m_nReportID = registry.GetProfileInt(kSection, "ReportID", m_nReportID);
    m_nBucketSizeID = registry.GetProfileInt(kSection, "BucketSizeID", m_nBucketSizeID);
    m_nPeriodID = registry.GetProfileInt(kSection, "PeriodID", m_nPeriodID);
    m_nDaysID = registry.GetProfileInt(kSection, "DaysID", m_nDaysID);
    m_nZoomID = registry.GetProfileInt(kSection, "ZoomID", m_nZoomID);
    m_nPort = registry.GetProfileInt(kSection, "Port", m_nPort);
}

BOOL CValuesPCSetup::Save()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return FALSE;
    // One rewrite of the settings file for all the values: all are stored or none, so a
    // failure keeps every old value, as the message about it says.
    CSettingsBatch batch;
    BOOL saved = pApp->WriteProfileString(kSection, "Directory", m_strDataDirectory);
    // The write stands before "&& saved" so that it runs even after an earlier one failed.
    saved = pApp->WriteProfileInt(kSection, "ReportID", m_nReportID) && saved;
    saved = pApp->WriteProfileInt(kSection, "BucketSizeID", m_nBucketSizeID) && saved;
    saved = pApp->WriteProfileInt(kSection, "PeriodID", m_nPeriodID) && saved;
    saved = pApp->WriteProfileInt(kSection, "DaysID", m_nDaysID) && saved;
    saved = pApp->WriteProfileInt(kSection, "ZoomID", m_nZoomID) && saved;
    saved = pApp->WriteProfileInt(kSection, "Port", m_nPort) && saved;
    // End is called first for the same reason: the batch is ended whatever the single writes
    // returned.
    return batch.End() == ERROR_SUCCESS && saved;
}

int CValuesPCSetup::ResolvePortName(CString& strPortName, int* pLoggerState, int nOption)
{
    IApplicationServices* app = GetApplicationServices();
    // The second name is tried only when the first finds no device. A device found wins over a
    // saved serial port.
    for (const char* name : {"VTOUusb", "ezusb"}) {
        if (app->FindUSBDevices(0x101, name, strPortName, pLoggerState, nOption, 0, 0, 0) > 0) {
            app->SetConnType(2);
            return 1;
        }
    }
    if (m_nConnType == 2)
        return 0;

    // The system's list stands for the serial-communication map: the saved index names the
    // port, and a port that opens must have a logger that answers.
    CString list;
    int count = 0;
    EnumSerialPorts(list, count);
    if (count == 0) {
        strPortName = "COM1";
        return 0;
    }
    if (m_nPort >= 0 && m_nPort < count) {
        int position = 0;
        int start = 0;
        // With "/dev/ttyS0,/dev/ttyUSB0" and index 1, the comma at 10 moves start to 11; no comma
        // follows, so the rest is the name. The range check above ensures that each step finds a
        // comma.
        while (position < m_nPort) {
            start = list.Find(',', start) + 1;
            ++position;
        }
        const int end = list.Find(',', start);
        strPortName = end < 0 ? list.Mid(start) : list.Mid(start, end - start);
        // Only 0 ends the call here, leaving the connection type unchanged but strPortName already
        // set.
        if (app->ProbeSerialLogger(strPortName) == 0)
            return 0;
    }
    // An index past the end leaves the name as the caller had it.
    app->SetConnType(1);
    return 1;
}
