// CRateSchedule's storage: the registry copy and ".vrs" files.
#include "data/RateSchedule.h"

#include "services/ApplicationServices.h"
#include "services/RegistryHelper.h"
#include "services/ValuesPCSetup.h"
#include "services/Utilities.h"
#include "data/RatePeriodIds.h"
#include "platform/core/Clock.h"
#include "platform/core/Endian.h"
#include "platform/core/FileException.h"
#include "platform/core/FileSystemCalls.h"
#include "platform/core/TextCodec.h"
#include "platform/core/Time.h"
#include "platform/ui/framework/CommonDialogs.h"
#include "platform/ui/framework/SaveReport.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/ui/window/CommonDialogs.h"
#include "platform/ui/window/UiServices.h"
#include "resources/resource.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

std::int64_t g_lastFileDialogTime = 0;

std::int64_t RateScheduleClockSeconds()
{
    return static_cast<std::int64_t>(GetTickCount64() / 1000);
}

namespace {

constexpr const char* kSection = "RateSchedule";
constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kMajorRecordSize = 372;
constexpr std::size_t kMinorRecordSize = 136;
constexpr std::size_t kMinorValueSize = 36;
constexpr std::size_t kNameField = 256;
constexpr std::size_t kMaxNameBytes = kNameField - 1;
// Ids above this are renumbered so that the id counter cannot overflow.
constexpr std::int32_t kMaxFileId = 1000000;

RateScheduleCreateKeyFn g_createKey = nullptr;

LSTATUS CreateKey(HKEY parent, LPCSTR name, HKEY* key)
{
    // The platform's registry keeps no key class, so none is passed.
    const RateScheduleCreateKeyFn create = g_createKey != nullptr ? g_createKey : &RegCreateKeyEx;
    return create(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key,
                  nullptr);
}

void MinorToBytes(const CMinorPeriod& minor, BYTE* at)
{
    std::int32_t record[9];
    minor.ToRecord(record);
    for (int i = 0; i < 9; ++i)
        WriteI32LE(at + 4 * i, record[i]);
}

CMinorPeriod MinorFromBytes(const BYTE* at)
{
    std::int32_t record[9];
    for (int i = 0; i < 9; ++i)
        record[i] = ReadI32LE(at + 4 * i);
    CMinorPeriod minor;
    minor.FromRecord(record);
    return minor;
}

// The text after the last "/": the schedule is named after its file, extension included.
CString FileNameOf(const CString& path)
{
    const std::string& text = path.str();
    const std::size_t slash = text.rfind('/');
    return CString(slash == std::string::npos ? text : text.substr(slash + 1));
}

// The name as it fits the file's field: at most 255 bytes of its written form, whole
// characters only.
CString CutName(const CString& name)
{
    const std::vector<BYTE> bytes = FileTextEncode(name, kMaxNameBytes);
    return FileTextDecode(bytes.data(), bytes.size());
}

CString SectionKeyPath()
{
    CRegistryHelper helper;
    CString path;
    helper.GetSectionKeyPath(path, kSection);
    return path;
}

void SetApplicationRateSchedulePath(const CString& path)
{
    if (IApplicationServices* services = GetApplicationServices())
        services->SetRateSchedulePath(path);
}

// Subkeys "MP<n>" in the order of n, then the others in the store's order: the store, like the
// system, enumerates MP10 before MP2.
std::vector<CString> OrderedSubkeys(HKEY key)
{
    std::vector<std::pair<long long, CString>> numbered;
    std::vector<CString> others;
    for (DWORD index = 0;; ++index) {
        char name[257] = {};
        DWORD length = sizeof(name);
        if (RegEnumKeyEx(key, index, name, &length, nullptr, nullptr, nullptr, nullptr)
            != ERROR_SUCCESS)
            break;
        const std::size_t size = std::strlen(name);
        bool isNumbered = size > 2 && size <= 11 && (name[0] == 'M' || name[0] == 'm')
            && (name[1] == 'P' || name[1] == 'p');
        for (std::size_t i = 2; isNumbered && i < size; ++i)
            isNumbered = name[i] >= '0' && name[i] <= '9';
        if (isNumbered)
            numbered.emplace_back(std::stoll(name + 2), CString(name));
        else
            others.emplace_back(name);
    }
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CString> ordered;
    for (auto& entry : numbered)
        ordered.push_back(std::move(entry.second));
    for (auto& name : others)
        ordered.push_back(std::move(name));
    return ordered;
}

struct FileMajor
{
    std::int32_t id;
    CString name;
    COLORREF color;
    float cost;
    std::vector<CMinorPeriod> minors;
};

// Parses a whole ".vrs" image; FALSE, with nothing made, when a count or a name does not fit.
BOOL ParseFile(const std::vector<BYTE>& bytes, std::vector<FileMajor>& majors)
{
    if (bytes.size() < kHeaderSize)
        return FALSE;
    const std::int32_t majorCount = ReadI32LE(bytes.data() + 4);
    if (majorCount < 0 || majorCount > CRateSchedule::kMaxMajorPeriods)
        return FALSE;
    std::size_t at = kHeaderSize;
    std::int64_t periods = majorCount;
    // Each major record needs its 372 bytes, so a count the file cannot hold fails before any
    // reservation.
    if (static_cast<std::uint64_t>(majorCount) * kMajorRecordSize > bytes.size() - at)
        return FALSE;
    std::vector<FileMajor> parsed;
    parsed.reserve(static_cast<std::size_t>(majorCount));
    for (std::int32_t m = 0; m < majorCount; ++m) {
        if (bytes.size() - at < kMajorRecordSize)
            return FALSE;
        const BYTE* record = bytes.data() + at;
        const BYTE* name = record + 4;
        const void* zero = std::memchr(name, 0, kNameField);
        if (zero == nullptr)
            return FALSE;
        const std::int32_t minorCount = ReadI32LE(record + 268);
        at += kMajorRecordSize;
        periods += minorCount;
        if (minorCount < 0
            || static_cast<std::uint64_t>(minorCount) * kMinorRecordSize > bytes.size() - at
            || periods > CRateSchedule::kMaxPeriods)
            return FALSE;
        FileMajor major{ReadI32LE(record),
                        FileTextDecode(name, static_cast<std::size_t>(
                                                 static_cast<const BYTE*>(zero) - name)),
                        static_cast<COLORREF>(ReadI32LE(record + 260)), ReadFloatLE(record + 264),
                        {}};
        for (std::int32_t n = 0; n < minorCount; ++n) {
            major.minors.push_back(MinorFromBytes(bytes.data() + at));
            at += kMinorRecordSize;
        }
        parsed.push_back(std::move(major));
    }
    // Bytes past the last record the counts describe are damage: a gigabyte of zeros is no
    // valid empty schedule.
    if (at != bytes.size())
        return FALSE;
    majors = std::move(parsed);
    return TRUE;
}

enum class EScheduleRead { read, failed, damaged, tooMany };

// Reads a ".vrs" file as far as its own counts describe it and no further: the header, then
// each major record and the minor records its count announces. A count the file's size cannot
// hold stops the read before anything is allocated for it, and a byte after the last record is
// damage. Reading the whole file first took a gigabyte of memory for a gigabyte of zeros. More
// periods than the program shows stop the read as soon as the counts say so.
EScheduleRead ReadScheduleFile(const CString& path, std::vector<BYTE>& bytes)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"),
                                                               &std::fclose);
    struct stat status{};
    if (file == nullptr || ::fstat(::fileno(file.get()), &status) != 0)
        return EScheduleRead::failed;
    auto left = static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0));
    EScheduleRead result = EScheduleRead::read;
    // Appends the next `size` bytes; false, with the result set, when they are not there.
    const auto take = [&](std::uint64_t size) {
        if (size > left) {
            result = EScheduleRead::damaged;
            return false;
        }
        const std::size_t at = bytes.size();
        bytes.resize(at + static_cast<std::size_t>(size));
        if (std::fread(bytes.data() + at, 1, static_cast<std::size_t>(size), file.get()) !=
            size) {
            result = std::ferror(file.get()) != 0 ? EScheduleRead::failed : EScheduleRead::damaged;
            return false;
        }
        left -= size;
        return true;
    };
    if (!take(kHeaderSize))
        return result;
    const std::int32_t majorCount = ReadI32LE(bytes.data() + 4);
    if (majorCount < 0 || static_cast<std::uint64_t>(majorCount) * kMajorRecordSize > left)
        return EScheduleRead::damaged;
    if (majorCount > CRateSchedule::kMaxMajorPeriods)
        return EScheduleRead::tooMany;
    std::int64_t periods = majorCount;
    for (std::int32_t m = 0; m < majorCount; ++m) {
        if (!take(kMajorRecordSize))
            return result;
        const std::int32_t minorCount = ReadI32LE(bytes.data() + bytes.size() - kMajorRecordSize
                                                 + 268);
        const auto minorBytes = static_cast<std::uint64_t>(minorCount) * kMinorRecordSize;
        if (minorCount < 0 || minorBytes > left)
            return EScheduleRead::damaged;
        periods += minorCount;
        if (periods > CRateSchedule::kMaxPeriods)
            return EScheduleRead::tooMany;
        if (!take(minorBytes))
            return result;
    }
    if (std::fgetc(file.get()) != EOF)
        return EScheduleRead::damaged;
    return std::ferror(file.get()) != 0 ? EScheduleRead::failed : EScheduleRead::read;
}

void ShowFileMessage(UINT id, const CString& path)
{
    CString text;
    text.Format(id, path.GetString());
    AfxMessageBox(text, MB_OK);
}

// The file's text and the system's reason, as the other writers tell a failed save: the text
// alone did not say whether the file was read-only, the folder refused it or the disk was full.
void ShowNotWritten(const CString& path, CFileException& cause)
{
    CString text;
    text.Format(IDS_RS_FILE_CREATE_FAILED, path.GetString());
    AfxMessageBox(WithSystemReason(text, cause), MB_OK | MB_ICONEXCLAMATION);
}

void ShowNotStored()
{
    CString text;
    text.Format(IDS_RS_NOT_STORED, CRegistryHelper::LastWriteFailure().GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

RateScheduleCreateKeyFn SetRateScheduleCreateKey(RateScheduleCreateKeyFn fn)
{
    const RateScheduleCreateKeyFn previous = g_createKey;
    g_createKey = fn;
    return previous;
}

BOOL CRateSchedule::AskFileName(BOOL open, CString& path)
{
    CValuesPCSetup setup;
    setup.Load();
    CFileDialog dialog(open, "vrs", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Rate Schedule File (*.vrs)|*.vrs|All Files (*.*)|*.*||", nullptr);
    const CString folder = setup.GetDataDirectory();
    dialog.m_ofn.lpstrInitialDir = folder;
    // The dialog also comes from an analysis that needs a schedule; a bare "Open" would not
    // say what it asks for.
    CString title;
    if (title.LoadString(open ? IDS_RS_FILE_OPEN_TITLE : IDS_RS_FILE_SAVE_TITLE))
        dialog.m_ofn.lpstrTitle = title;
    const BOOL confirmed = dialog.DoModal() == IDOK;
    if (confirmed)
        path = dialog.GetPathName();
    g_lastFileDialogTime = RateScheduleClockSeconds();
    return confirmed;
}

BOOL CRateSchedule::LoadFromRegistry()
{
    RemoveAllMajorPeriods();
    CRegistryHelper helper;
    HKEY key = nullptr;
    BOOL legacy = FALSE;
    const BOOL opened = helper.OpenSectionKey(HKEY_LOCAL_MACHINE, kSection, &key, &legacy)
        == ERROR_SUCCESS;
    BOOL ok = opened;
    int id = ResetMajorPeriodIds();
    if (opened) {
        std::int32_t flag = 0;
        DWORD type = 0;
        DWORD size = sizeof(flag);
        if (RegQueryValueEx(key, "IsDefault", nullptr, &type, reinterpret_cast<BYTE*>(&flag),
                            &size)
                == ERROR_SUCCESS
            && size == sizeof(flag))
            m_isDefault = flag;
        for (const CString& name : OrderedSubkeys(key)) {
            HKEY subkey = nullptr;
            if (RegOpenKeyEx(key, name, 0, KEY_READ, &subkey) != ERROR_SUCCESS) {
                ok = FALSE;
                continue;
            }
            if (ok) {
                ok = ReadRegistryPeriods(subkey, id);
                id = SetNextMajorPeriodId(id);
            }
            RegCloseKey(subkey);
        }
        RegCloseKey(key);
        if (legacy)
            Save(0);
    }
    if (!ok || GetMajorPeriodCount() == 0)
        SetDefault();
    return TRUE;
}

BOOL CRateSchedule::ReadRegistryPeriods(HKEY subkey, int id)
{
    DWORD values = 0;
    if (RegQueryInfoKey(subkey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                        nullptr, nullptr, nullptr, nullptr)
            != ERROR_SUCCESS
        || values < 1)
        return FALSE;

    CMajorPeriod major(id);
    long long left = values;
    DWORD type = 0;
    DWORD size = 0;
    // The store keeps UTF-8, which can be longer than the written form the name must fit.
    if (RegQueryValueEx(subkey, "Period Name", nullptr, &type, nullptr, &size) == ERROR_SUCCESS
        && type == REG_SZ) {
        std::vector<BYTE> text(size + 1, 0);
        if (RegQueryValueEx(subkey, "Period Name", nullptr, &type, text.data(), &size)
            == ERROR_SUCCESS) {
            const CString name(reinterpret_cast<const char*>(text.data()));
            if (FileTextEncode(name).size() <= kMaxNameBytes) {
                major.SetName(name);
                --left;
            }
        }
    }
    std::int32_t color = 0;
    size = sizeof(color);
    if (RegQueryValueEx(subkey, "Color", nullptr, &type, reinterpret_cast<BYTE*>(&color), &size)
            == ERROR_SUCCESS
        && type == REG_BINARY && size == sizeof(color)) {
        major.SetColor(static_cast<COLORREF>(color));
        --left;
    }
    BYTE cost[4] = {};
    size = sizeof(cost);
    const BOOL result = RegQueryValueEx(subkey, "kWh Cost", nullptr, &type, cost, &size)
            == ERROR_SUCCESS
        && type == REG_BINARY && size == sizeof(cost);
    if (result) {
        major.SetKWhCost(ReadFloatLE(cost));
        --left;
    }

    // Missing names are skipped, so gaps of up to 20 in the numbering load.
    const long long tries = left + 20;
    for (long long n = 0; n < tries && left > 0; ++n) {
        CString name;
        name.Format("mp%lld", n);
        BYTE record[kMinorValueSize] = {};
        size = sizeof(record);
        if (RegQueryValueEx(subkey, name, nullptr, &type, record, &size) == ERROR_SUCCESS
            && type == REG_BINARY && size == kMinorValueSize) {
            major.AddMinorPeriod(MinorFromBytes(record));
            --left;
        }
    }
    AddMajorPeriod(major);
    return result;
}

void CRateSchedule::ClearRegistry()
{
    // One write of the settings file for all the deletions, not one for each.
    CSettingsBatch batch;
    HKEY key = nullptr;
    if (CreateKey(HKEY_LOCAL_MACHINE, SectionKeyPath(), &key) != ERROR_SUCCESS)
        return;
    DWORD count = 0;
    if (RegQueryInfoKey(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr)
        == ERROR_SUCCESS) {
        for (DWORD index = count; index-- > 0;) {
            char name[257] = {};
            DWORD length = sizeof(name);
            if (RegEnumKeyEx(key, index, name, &length, nullptr, nullptr, nullptr, nullptr)
                == ERROR_SUCCESS)
                RegDeleteKey(key, name);
        }
    }
    RegCloseKey(key);
    // A failed write is the caller's to tell: Save tells it once for the whole copy.
    static_cast<void>(batch.End());
}

void CRateSchedule::Save(int mode)
{
    for (auto& major : m_majorPeriods)
        major->SetName(CutName(major->GetName()));

    // The file name is asked before the copy starts, so that no change of the settings waits
    // behind the dialog.
    m_writeFile = FALSE;
    if (mode == 1) {
        CString path;
        if (AskFileName(FALSE, path)) {
            m_writeFile = TRUE;
            m_path = path;
            m_name = FileNameOf(path);
            SetApplicationRateSchedulePath(path);
        }
    } else if (mode >= 2) {
        m_writeFile = TRUE;
    }

    // The registry copy, its clearing included, is one write of the settings file however
    // many periods it has: each value rewrote and synchronised the whole file, and opening a
    // schedule of a thousand periods took half a minute.
    CSettingsBatch batch;
    ClearRegistry();
    HKEY key = nullptr;
    if (CreateKey(HKEY_LOCAL_MACHINE, SectionKeyPath(), &key) != ERROR_SUCCESS)
        key = nullptr;
    BOOL stored = key != nullptr;
    if (key != nullptr) {
        const std::int32_t flag = m_isDefault;
        stored = RegSetValueEx(key, "IsDefault", 0, REG_BINARY,
                               reinterpret_cast<const BYTE*>(&flag), sizeof(flag))
            == ERROR_SUCCESS;
    }

    // The file's bytes are gathered first and replace the old file whole: writing in place
    // lost the old schedule when a write failed half-way.
    m_fileBytes.clear();
    if (m_writeFile) {
        BYTE header[kHeaderSize] = {};
        WriteI32LE(header, 1);
        WriteI32LE(header + 4, GetMajorPeriodCount());
        m_fileBytes.append(reinterpret_cast<const char*>(header), sizeof(header));
    }

    for (int i = 0; i < GetMajorPeriodCount(); ++i)
        if (!WriteRegistryAndFile(key, i))
            stored = FALSE;
    if (key != nullptr)
        RegCloseKey(key);
    // A file whose folder alone could not be synchronised holds the new schedule: it is the
    // stored one, and the user hears that the disk did not confirm it.
    BOOL unconfirmed = FALSE;
    if (batch.End() != ERROR_SUCCESS) {
        unconfirmed = AfxSettingsWriteReachedTheFile();
        if (!unconfirmed)
            stored = FALSE;
    }

    if (m_writeFile) {
        // ReplaceFileContents in its two halves, to learn of a file in place whose folder the
        // disk did not confirm: that is told as written.
        CFileException error;
        bool written = false;
        std::string tempPath;
        const int fd = CreateTemporaryBeside(m_path.str(), tempPath, &error);
        if (fd < 0 ||
            !CommitTemporary(fd, tempPath, m_path.str(), m_fileBytes, &error, &written)) {
            if (written)
                AfxMessageBox(AfxUnconfirmedSaveText(error), MB_OK | MB_ICONEXCLAMATION);
            else
                ShowNotWritten(m_path, error);
        }
        m_fileBytes.clear();
        m_writeFile = FALSE;
    }
    // Told once for the whole copy, as the other settings are.
    m_stored = stored;
    if (!stored)
        ShowNotStored();
    else if (unconfirmed)
        CRegistryHelper::ReportNotSaved();
}

BOOL CRateSchedule::WriteRegistryAndFile(HKEY key, int index)
{
    const CMajorPeriod* major = GetMajorPeriodAt(index);
    if (major == nullptr)
        return FALSE;

    // The file always follows the schedule in memory, so a registry failure cannot leave its
    // counts and records out of step.
    if (m_writeFile) {
        BYTE record[kMajorRecordSize] = {};
        WriteI32LE(record, index);
        const std::vector<BYTE> name = FileTextEncode(major->GetName(), kMaxNameBytes);
        if (!name.empty())      // an empty name has no buffer to copy from
            std::memcpy(record + 4, name.data(), name.size());
        WriteI32LE(record + 260, static_cast<std::int32_t>(major->GetColor()));
        WriteFloatLE(record + 264, major->GetKWhCost());
        WriteI32LE(record + 268, major->GetMinorPeriodCount());
        m_fileBytes.append(reinterpret_cast<const char*>(record), sizeof(record));
        for (int j = 0; j < major->GetMinorPeriodCount(); ++j) {
            BYTE minor[kMinorRecordSize] = {};
            MinorToBytes(*major->GetMinorPeriodAt(j), minor);
            m_fileBytes.append(reinterpret_cast<const char*>(minor), sizeof(minor));
        }
    }

    HKEY subkey = nullptr;
    CString subkeyName;
    subkeyName.Format("%s%d", "MP", index);
    if (key == nullptr || CreateKey(key, subkeyName, &subkey) != ERROR_SUCCESS)
        return FALSE;
    const CString& name = major->GetName();
    LSTATUS status = RegSetValueEx(subkey, "Period Name", 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(name.GetString()),
                                   static_cast<DWORD>(name.GetLength() + 1));
    if (status == ERROR_SUCCESS) {
        const std::int32_t color = static_cast<std::int32_t>(major->GetColor());
        status = RegSetValueEx(subkey, "Color", 0, REG_BINARY,
                               reinterpret_cast<const BYTE*>(&color), sizeof(color));
    }
    if (status == ERROR_SUCCESS) {
        BYTE cost[4];
        WriteFloatLE(cost, major->GetKWhCost());
        status = RegSetValueEx(subkey, "kWh Cost", 0, REG_BINARY, cost, sizeof(cost));
    }
    for (int j = 0; status == ERROR_SUCCESS && j < major->GetMinorPeriodCount(); ++j) {
        BYTE record[kMinorValueSize];
        MinorToBytes(*major->GetMinorPeriodAt(j), record);
        CString valueName;
        valueName.Format("mp%d", j);
        status = RegSetValueEx(subkey, valueName, 0, REG_BINARY, record, sizeof(record));
    }
    RegCloseKey(subkey);
    return status == ERROR_SUCCESS;
}

BOOL CRateSchedule::ReadFile()
{
    RemoveAllMajorPeriods();
    CString path;
    if (!AskFileName(TRUE, path))
        return FALSE;
    struct stat status{};
    if (::stat(path, &status) != 0)
        return FALSE;
    std::vector<BYTE> bytes;
    const EScheduleRead read = ReadScheduleFile(path, bytes);
    if (read == EScheduleRead::failed) {
        ShowFileMessage(IDS_RS_FILE_OPEN_FAILED, path);
        return FALSE;
    }
    // Counts, names or a length that do not fit together: the file is damaged, which "could
    // not open" did not say.
    if (read == EScheduleRead::tooMany) {
        CString text;
        text.Format(IDS_RS_FILE_TOO_MANY_PERIODS, path.GetString(), kMaxMajorPeriods,
                    kMaxPeriods);
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    if (read == EScheduleRead::damaged || !ReadFileImage(bytes)) {
        ShowFileMessage(IDS_RS_FILE_DAMAGED, path);
        return FALSE;
    }
    m_path = path;
    m_name = FileNameOf(path);
    Save(0);
    // A schedule the store could not take is not current: the analyses would load the one
    // stored before while the program named this file.
    if (!m_stored)
        return FALSE;
    SetApplicationRateSchedulePath(path);
    return TRUE;
}

BOOL CRateSchedule::ReadFileImage(const std::vector<BYTE>& bytes)
{
    std::vector<FileMajor> majors;
    if (!ParseFile(bytes, majors))
        return FALSE;
    RemoveAllMajorPeriods();

    // Ids that are negative, too large or repeated take new ones above every other id read.
    std::set<std::int32_t> seen;
    std::vector<bool> renumber(majors.size(), false);
    std::int32_t largest = -1;
    for (std::size_t i = 0; i < majors.size(); ++i) {
        const std::int32_t id = majors[i].id;
        if (id < 0 || id > kMaxFileId || !seen.insert(id).second)
            renumber[i] = true;
        else
            largest = std::max(largest, id);
    }
    if (largest >= PeekNextMajorPeriodId())
        SetNextMajorPeriodId(largest - 1);      // leaves the counter at largest + 1
    for (std::size_t i = 0; i < majors.size(); ++i) {
        const FileMajor& read = majors[i];
        CMajorPeriod major(renumber[i] ? NextMajorPeriodId() : read.id);
        major.SetName(read.name);
        major.SetColor(read.color);
        major.SetKWhCost(read.cost);
        for (const CMinorPeriod& minor : read.minors)
            major.AddMinorPeriod(minor);
        AddMajorPeriod(major);
    }
    return TRUE;
}

std::string CRateSchedule::FileImage() const
{
    CRateSchedule copy(*this);
    copy.m_writeFile = TRUE;
    BYTE header[kHeaderSize] = {};
    WriteI32LE(header, 1);
    WriteI32LE(header + 4, copy.GetMajorPeriodCount());
    copy.m_fileBytes.assign(reinterpret_cast<const char*>(header), sizeof(header));
    // Without a key only the file's records are made.
    for (int i = 0; i < copy.GetMajorPeriodCount(); ++i)
        copy.WriteRegistryAndFile(nullptr, i);
    return copy.m_fileBytes;
}
