#include "app/AppIniInfo.h"

#include "services/ApplicationServices.h"
#include "services/DebugTrace.h"
#include "services/Utilities.h"
#include "platform/core/FileException.h"
#include "platform/core/FileSystemCalls.h"
#include "platform/core/IntegerText.h"
#include "platform/core/ReplacingStdioFile.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/framework/SaveReport.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/Registry.h"
#include "resources/resource.h"


#include <cerrno>
#include <cstring>
#include <string_view>
#include <string>

#ifndef TORVELLAN_CABLE_VENDOR_ID
#error "TORVELLAN_CABLE_VENDOR_ID comes from the build (CMake cache)"
#endif

namespace {

constexpr int kDefaultVendorID = TORVELLAN_CABLE_VENDOR_ID;
constexpr int kDefaultProductID = 256;
constexpr int kDefaultConnType = 2;    // USB Communication Cable

CString UserFilePath()
{
    return AfxGetSettingsFolder() + "/" + CAppIniInfo::kFileName;
}

// The file's own text, then the system's reason as the framework words it: the text alone
// did not say whether the folder was read-only, the disk full or the file a folder.
void ShowFileMessage(UINT nID, const CString& path, CFileException& cause)
{
    CString format;
    format.LoadString(nID);
    CString text;
    text.Format(format, path.GetString());
    AfxMessageBox(WithSystemReason(text, cause), MB_OK | MB_ICONEXCLAMATION);
}

// As the C runtime's atoi reads, except that a value past the int range stops at its limit
// (atoi's result is undefined there).
int ReadNumber(const CString& text)
{
    return static_cast<int>(ReadLongText(text));
}

} // namespace

void CAppIniInfo::SetDefaults()
{
    m_nVendorID = kDefaultVendorID;
    m_nProductID = kDefaultProductID;
    m_nProductRevision = 0;
    m_nDefaultConnType = kDefaultConnType;
    m_strRateSchedulePath.Empty();
}

void CAppIniInfo::Read()
{
    SetDefaults();
    const CString paths[] = {GetApplicationServices()->GetProgramFolder() + "/" + kFileName,
                             UserFilePath()};
    m_strFilePath = paths[1];
    m_bUserCopyUnreadable = FALSE;
    for (const CString& path : paths) {
        // Read whole before a line counts: a read error part-way took the lines before it
        // and left the rest at their defaults, unsaid.
        std::string text;
        if (CFileException cause; !ReadFileContents(path.str(), text, &cause)) {
            if (cause.m_lOsError == ENOENT)
                continue;
            ShowFileMessage(IDS_INI_OPEN_ERROR, path, cause);
            m_bUserCopyUnreadable = path == paths[1];
            continue;
        }
        m_strFilePath = path;
        for (std::string_view rest = text; !rest.empty();) {
            const std::size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            ParseLine(FileTextDecode(reinterpret_cast<const BYTE*>(line.data()), line.size()));
        }
    }
}

int CAppIniInfo::ParseLine(CString strLine)
{
    if (!strLine.IsEmpty() && strLine[0] == '#')
        return 1;
    struct Key { const char* name; int* number; bool id16; };
    const Key keys[] = {
        {"DefaultConnType: ", &m_nDefaultConnType, false},
        {"VarnVID: ", &m_nVendorID, true},
        {"VarnTOU3GPID: ", &m_nProductID, true},
        {"ProductRevision: ", &m_nProductRevision, false},
        {"RateSchedulePathName: ", nullptr, false},
    };
    for (const Key& key : keys) {
        const int at = strLine.Find(key.name);
        if (at < 0)
            continue;
        const CString value = strLine.Mid(at + static_cast<int>(std::strlen(key.name)));
        if (key.number == nullptr) {
            m_strRateSchedulePath = value;
            return 1;
        }
        const int number = ReadNumber(value);
        // The USB ids are 16 bits on the wire. "VarnVID: 99999999999" read as 2147483647
        // would have a cable sought under a vendor id no cable has.
        if (key.id16 && (number < 0 || number > 0xFFFF)) {
            ODSLogString(CString(kFileName) + ": id out of 16-bit range, line ignored: " +
                         strLine);
            return 0;
        }
        *key.number = number;
        return 1;
    }
    return 0;
}

void CAppIniInfo::Write()
{
    // A copy that could not be read was told at the start; written now, it would lose the
    // values it holds.
    if (m_bUserCopyUnreadable)
        return;
    m_strFilePath = UserFilePath();
    // A folder that cannot be made shows as the open failure below.
    static_cast<void>(MakeFolders(AfxGetSettingsFolder().str()));
    CReplacingStdioFile file;
    CFileException openError;
    if (!file.Open(m_strFilePath, CFile::modeCreate | CFile::modeWrite | CFile::typeText,
                   &openError)) {
        ShowFileMessage(IDS_INI_OPEN_ERROR, m_strFilePath, openError);
        return;
    }
    CString lines[6];
    lines[0] = "# Torvellan Initialization Information -";
    lines[1].Format("DefaultConnType: %d", m_nDefaultConnType);
    lines[2].Format("VarnVID: %d", m_nVendorID);
    lines[3].Format("VarnTOU3GPID: %d", m_nProductID);
    lines[4].Format("ProductRevision: %d", m_nProductRevision);
    lines[5] = CString("RateSchedulePathName: ") + GetApplicationServices()->GetRateSchedulePath();
    // The file is replaced whole or not at all, so one failure is one message. Written in
    // place, a full disk would leave a cut file (the vendor id read back as the default) and
    // show the same message once for every line after it.
    try {
        for (const CString& line : lines)
            file.WriteString(line + "\n");
        file.Close();
    } catch (CUnconfirmedFileException* e) {
        // The file is in place; only the disk's confirmation is missing.
        AfxMessageBox(AfxUnconfirmedSaveText(*e), MB_OK | MB_ICONEXCLAMATION);
        e->Delete();
    } catch (CFileException* e) {
        file.Abort();
        ShowFileMessage(IDS_INI_WRITE_ERROR, m_strFilePath, *e);
        e->Delete();
    }
}
