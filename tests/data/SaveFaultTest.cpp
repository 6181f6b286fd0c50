// Every save that replaces a whole file, with a fault at each of its system calls in turn: the
// old file must stay byte for byte, no temporary may be left, and the failure must be told.

#include "services/ApplicationServices.h"
#include "data/CsvImportSink.h"
#include "data/DataErrorLog.h"
#include "data/LoggerData.h"
#include "data/RateSchedule.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/FileException.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/win32/PrivateProfile.h"
#include "platform/win32/Registry.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/SaveFaultMatrix.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A document big enough for the archive to write it in several pieces.
class CBigDocument : public CDocument
{
public:
    static std::string Content()
    {
        std::string bytes;
        for (int i = 0; i < 10000; ++i)
            bytes += static_cast<char>('a' + i % 26);
        return bytes;
    }
    void Serialize(CArchive& ar) override
    {
        const std::string bytes = Content();
        for (std::size_t at = 0; at < bytes.size(); at += 100)
            ar.Write(bytes.data() + at, 100);
    }
};

class CServices final : public IApplicationServices
{
public:
    CString GetProgramFolder() override { return CString(); }
    int GetConnType() override { return 1; }
    void SetConnType(int) override {}
    CString GetRateSchedulePath() override { return CString(); }
    void SetRateSchedulePath(const CString&) override {}
    int FindUSBDevices(int, const CString&, CString&, int* state, int, int, int, int) override
    {
        *state = 2;
        return 0;
    }
    int ProbeSerialLogger(const CString&) override { return 0; }
};

class CDocumentSave final : public CSave
{
public:
    CDocumentSave(const CTempDir& dir, CScriptedUiServices& ui) : m_dir(dir), m_ui(ui) {}
    const char* Name() const override { return "document"; }
    std::string Folder() const override { return m_dir.File("documents"); }
    std::string Target() const override { return m_dir.File("documents/year.log"); }
    std::optional<std::string> OldBytes() const override { return "previous contents"; }
    void Prepare() override
    {
        m_document = std::make_unique<CBigDocument>();
        m_document->m_bAutoDelete = FALSE;
        m_document->SetModifiedFlag(TRUE);
        m_shownBefore = m_ui.Shown().size();
    }
    bool Run() override { return m_document->OnSaveDocument(Target().c_str()); }
    void ExpectSaved() override
    {
        EXPECT_EQ(ReadWholeFile(Target()), CBigDocument::Content());
        EXPECT_FALSE(m_document->IsModified());
    }
    void ExpectFailureTold(EFileCall call, int error) override
    {
        // The framework's text for the cause; a folder that refuses the temporary is told as
        // such, the file itself may be writable.
        const std::string text = FileErrorText(call, error, Target());
        ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
        EXPECT_EQ(m_ui.Shown().back().text, text.c_str());
        EXPECT_TRUE(m_document->IsModified());
    }
    void ExpectUnconfirmedTold(int error) override
    {
        // The file is in place; the document stays modified all the same, to be saved again.
        ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
        EXPECT_EQ(m_ui.Shown().back().text, UnconfirmedText(error, Target()).c_str());
        EXPECT_TRUE(m_document->IsModified());
    }

private:
    const CTempDir& m_dir;
    CScriptedUiServices& m_ui;
    std::unique_ptr<CBigDocument> m_document;
    std::size_t m_shownBefore = 0;
};

// The settings store writes its file on every change; the first one also makes the folder.
class CSettingsSave final : public CSave
{
public:
    CSettingsSave(const CTempDir& dir, bool first) : m_dir(dir), m_first(first) {}
    const char* Name() const override { return m_first ? "settings, first" : "settings"; }
    std::string Folder() const override { return m_dir.File("settings"); }
    std::string Target() const override { return m_dir.File("settings/registry-user.ini"); }
    std::optional<std::string> OldBytes() const override
    {
        if (m_first)
            return std::nullopt;
        return "[Software\\Torvellan]\n\"Value\"=\"old\"\n";
    }
    bool Run() override
    {
        m_status = m_first ? CreateKey() : SetValue("new");
        return m_status == ERROR_SUCCESS;
    }
    void ExpectSaved() override
    {
        if (m_first)
            EXPECT_TRUE(KeyExists());
        else
            EXPECT_EQ(GetValue(), "new");
    }
    void ExpectFailureTold(EFileCall call, int) override
    {
        // The old file could not be read: the store refuses it, and its keys read as missing.
        if (call == EFileCall::OpenToRead) {
            EXPECT_EQ(m_status, ERROR_FILE_NOT_FOUND);
            return;
        }
        EXPECT_EQ(m_status, ERROR_CANTWRITE);
        // A failed sync of the folder comes after the rename: the file may hold either.
        if (call == EFileCall::SyncFolder)
            return;
        if (m_first)
            EXPECT_FALSE(KeyExists());
        else
            EXPECT_EQ(GetValue(), "old");
    }

private:
    static constexpr const char* kKey = "Software\\Torvellan";

    static LSTATUS CreateKey()
    {
        HKEY key = nullptr;
        const LSTATUS status = RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0,
                                              KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (status == ERROR_SUCCESS)
            RegCloseKey(key);
        return status;
    }
    static bool KeyExists()
    {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    static LSTATUS SetValue(const char* text)
    {
        HKEY key = nullptr;
        LSTATUS status = RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key);
        if (status != ERROR_SUCCESS)
            return status;
        status = RegSetValueEx(key, "Value", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                               static_cast<DWORD>(std::strlen(text) + 1));
        RegCloseKey(key);
        return status;
    }
    static std::string GetValue()
    {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return "";
        char text[64] = {};
        DWORD size = sizeof(text);
        DWORD type = 0;
        RegQueryValueEx(key, "Value", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        return text;
    }

    const CTempDir& m_dir;
    bool m_first;
    LSTATUS m_status = ERROR_SUCCESS;
};

class CRateScheduleSave final : public CSave
{
public:
    CRateScheduleSave(const CTempDir& dir, CScriptedUiServices& ui) : m_dir(dir), m_ui(ui) {}
    const char* Name() const override { return "rate schedule"; }
    std::string Folder() const override { return m_dir.File("schedules"); }
    std::string Target() const override { return m_dir.File("schedules/Summer.vrs"); }
    std::optional<std::string> OldBytes() const override { return "an older schedule"; }
    void Prepare() override
    {
        m_schedule = std::make_unique<CRateSchedule>();
        CMajorPeriod peak;
        peak.SetName("Peak");
        peak.AddMinorPeriod(CMinorPeriod());
        m_schedule->AddMajorPeriod(peak);
        m_schedule->SetPath(Target().c_str());
        m_shownBefore = m_ui.Shown().size();
    }
    bool Run() override
    {
        m_schedule->Save(2);
        return m_ui.Shown().size() == m_shownBefore;
    }
    void ExpectSaved() override
    {
        // A header, one major record and one minor record.
        const std::optional<std::string> bytes = ReadWholeFile(Target());
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(bytes->size(), 48u + 372u + 136u);
    }
    void ExpectFailureTold(EFileCall call, int error) override
    {
        ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
        EXPECT_EQ(m_ui.Shown().back().text,
                  ("Warning: could not create Rate Schedule disk file:\n    " + Target() +
                   ".\n\n" + FileErrorText(call, error, Target()))
                      .c_str());
        EXPECT_EQ(m_ui.Shown().back().nType & MB_ICONMASK, UINT{MB_ICONEXCLAMATION});
    }
    void ExpectUnconfirmedTold(int error) override
    {
        ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
        EXPECT_EQ(m_ui.Shown().back().text, UnconfirmedText(error, Target()).c_str());
    }

private:
    const CTempDir& m_dir;
    CScriptedUiServices& m_ui;
    std::unique_ptr<CRateSchedule> m_schedule;
    std::size_t m_shownBefore = 0;
};

// Opening a ".vrs" copies its schedule into the settings store: one write of the settings file
// for the whole copy, so a fault anywhere leaves the schedule stored before, told once.
class CRateScheduleCopy final : public CSave
{
public:
    CRateScheduleCopy(const CTempDir& dir, CScriptedUiServices& ui) : m_dir(dir), m_ui(ui) {}
    const char* Name() const override { return "rate schedule, settings copy"; }
    std::string Folder() const override { return m_dir.File("settings"); }
    std::string Target() const override { return m_dir.File("settings/registry-machine.ini"); }
    std::optional<std::string> OldBytes() const override
    {
        return "[Software\\VARN\\Torvellan\\RateSchedule\\MP0]\n\"Period Name\"=\"Old\"\n"
               "\"kWh Cost\"=hex:00,00,80,3e\n";
    }
    void Prepare() override
    {
        // Four major periods of three minor periods each, made by the schedule's own writer:
        // the layout is the storage tests' concern.
        CRateSchedule schedule;
        for (int i = 0; i < 4; ++i) {
            CMajorPeriod major;
            major.SetName(("P" + std::to_string(i)).c_str());
            major.SetColor(static_cast<COLORREF>(i));
            for (int j = 0; j < 3; ++j)
                major.AddMinorPeriod(CMinorPeriod());
            schedule.AddMajorPeriod(major);
        }
        std::filesystem::create_directories(m_dir.File("vrs"));
        WriteWholeFile(m_dir.File("vrs/four.vrs"), schedule.FileImage());
        CScriptedUiServices::CFileAnswer answer;
        answer.paths.push_back(m_dir.File("vrs/four.vrs").c_str());
        m_ui.AnswerFile(answer);
        m_shownBefore = m_ui.Shown().size();
    }
    bool Run() override
    {
        CRateSchedule read;
        return read.ReadFile() && m_ui.Shown().size() == m_shownBefore;
    }
    void ExpectSaved() override { EXPECT_EQ(Stored(), "P0 P1 P2 P3"); }
    void ExpectFailureTold(EFileCall call, int error) override
    {
        ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
        // The old file could not be read: the store refuses it (its handler names it with the
        // reason; none here), reads it as empty and does not write it.
        if (call == EFileCall::OpenToRead) {
            EXPECT_EQ(m_ui.Shown().back().text,
                      ("The rate schedule could not be stored in the settings. An unexpected "
                       "error occurred while accessing " +
                       Target() + ".\n\nThe analyses go on with the rate schedule stored before.")
                          .c_str());
            EXPECT_EQ(Stored(), "Default");
            return;
        }
        // A failed sync of the folder comes after the rename: the new schedule is stored, and
        // only the disk's confirmation is missing.
        if (call == EFileCall::SyncFolder) {
            EXPECT_EQ(m_ui.Shown().back().text,
                      ("The settings were written, but the disk did not confirm that it stored "
                       "them. " +
                       FileErrorText(call, error, Target()) +
                       "\n\nThey apply now and at the next start, unless the computer loses "
                       "power before the disk has stored them.")
                          .c_str());
            EXPECT_EQ(Stored(), "P0 P1 P2 P3");
            return;
        }
        EXPECT_EQ(m_ui.Shown().back().text,
                  ("The rate schedule could not be stored in the settings. " +
                   FileErrorText(call, error, Target()) +
                   "\n\nThe analyses go on with the rate schedule stored before.")
                      .c_str());
        EXPECT_EQ(Stored(), "Old");
    }

private:
    static std::string Stored()
    {
        CRateSchedule stored;
        stored.LoadFromRegistry();
        std::string names;
        for (int i = 0; i < stored.GetMajorPeriodCount(); ++i)
            names += (i > 0 ? " " : "") + stored.GetMajorPeriodAt(i)->GetName().str();
        return names;
    }

    const CTempDir& m_dir;
    CScriptedUiServices& m_ui;
    std::size_t m_shownBefore = 0;
};

// A private profile is rewritten whole on every change.
class CProfileSave final : public CSave
{
public:
    explicit CProfileSave(const CTempDir& dir) : m_dir(dir) {}
    const char* Name() const override { return "private profile"; }
    std::string Folder() const override { return m_dir.File("profiles"); }
    std::string Target() const override { return m_dir.File("profiles/graph.ini"); }
    std::optional<std::string> OldBytes() const override { return "[Axis]\r\nColor=1\r\n"; }
    void Prepare() override { SetLastError(0); }
    bool Run() override
    {
        return WritePrivateProfileString("Axis", "Color", "2", Target().c_str()) != FALSE;
    }
    void ExpectSaved() override { EXPECT_EQ(ReadWholeFile(Target()), "[Axis]\r\nColor=2\r\n"); }
    void ExpectFailureTold(EFileCall, int) override { EXPECT_NE(GetLastError(), 0u); }

private:
    const CTempDir& m_dir;
};

// The CSV import writes its ".log" only once every line was read, over any file of that name.
class CCsvImportSave final : public CSave, private ICsvImportSink
{
public:
    explicit CCsvImportSave(const CTempDir& dir) : m_dir(dir) {}
    const char* Name() const override { return "CSV import"; }
    std::string Folder() const override { return m_dir.File("imports"); }
    std::string Target() const override { return m_dir.File("imports/cooler.log"); }
    std::optional<std::string> OldBytes() const override { return "an earlier import"; }
    void Prepare() override { m_failures.clear(); }
    bool Run() override
    {
        CLoggerData data;
        m_imported = data.ImportCsv(TORVELLAN_EXAMPLE_CSV, Target().c_str(), *this) != FALSE;
        return m_imported && m_failures.empty();
    }
    void ExpectSaved() override
    {
        CFile file(Target().c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        CLoggerData data;
        data.Load(ar);
        EXPECT_GT(data.GetRecordCount(), 0);
        EXPECT_TRUE(m_failures.empty());
    }
    void ExpectFailureTold(EFileCall call, int error) override
    {
        // The system's reason, naming the file.
        EXPECT_EQ(m_failures, std::vector<std::string>{FileErrorText(call, error, Target())});
    }
    // The log is in place: the import holds, and the text says it was not confirmed.
    void ExpectUnconfirmedTold(int error) override
    {
        EXPECT_TRUE(m_imported) << "the import of a log in place counted as failed";
        EXPECT_EQ(m_failures, std::vector<std::string>{UnconfirmedText(error, Target())});
    }

private:
    void SetPercent(int) override {}
    BOOL IsCancelled() override { return FALSE; }
    void ReportFailure(const CString& text) override { m_failures.emplace_back(text.GetString()); }

    const CTempDir& m_dir;
    std::vector<std::string> m_failures;
    bool m_imported = false;
};

// The list of a data file's discontinuities, written whole when the walk over the records
// ends; appended to, it keeps the lines of the file it replaces.
class CErrorListSave final : public CSave
{
public:
    CErrorListSave(const CTempDir& dir, CScriptedUiServices& ui, bool appending)
        : m_dir(dir), m_ui(ui), m_appending(appending)
    {
    }
    const char* Name() const override
    {
        return m_appending ? "error list, appended" : "error list";
    }
    std::string Folder() const override { return m_dir.File("lists"); }
    std::string Target() const override { return m_dir.File("lists/faults - Errors.txt"); }
    std::optional<std::string> OldBytes() const override
    {
        if (!m_appending)
            return std::nullopt;
        return "Record 2: an earlier line\r\n";
    }
    void Prepare() override
    {
        std::filesystem::create_directories(Folder());    // the data file's folder
        m_shownBefore = m_ui.Shown().size();
    }
    bool Run() override
    {
        const CString dataPath(m_dir.File("lists/faults.log").c_str());
        CDataErrorLog log;
        m_closed = log.AppendLine(dataPath, 1, "Record 5: out of order") &&
                   log.AppendLine(dataPath, 2, "Record 9: out of order") && log.CloseLogFile();
        return m_closed && m_ui.Shown().size() == m_shownBefore;
    }
    void ExpectSaved() override
    {
        const std::string lines = "Record 5: out of order\r\nRecord 9: out of order\r\n";
        if (m_appending) {
            EXPECT_EQ(ReadWholeFile(Target()), *OldBytes() + lines);
            return;
        }
        const std::string header = "Torvellan Data Errors -\r\n\r\nData File: " +
                                   m_dir.File("lists/faults.log") +
                                   "\r\n\r\nThe following data discontinuities exist:\r\n\r\n";
        EXPECT_EQ(ReadWholeFile(Target()), header + lines);
    }
    void ExpectFailureTold(EFileCall call, int error) override
    {
        // Whether making the temporary (the opening of the list) or a later step failed, the
        // list could not be written; "is currently open" is kept for a list another program
        // holds.
        ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
        EXPECT_EQ(m_ui.Shown().back().text,
                  ("The list of data errors could not be written to " + Target() + ".\n\n" +
                   FileErrorText(call, error, Target()))
                      .c_str());
    }
    // The list is in place: kept, and told as not confirmed.
    void ExpectUnconfirmedTold(int error) override
    {
        EXPECT_TRUE(m_closed) << "a list in place counted as not written";
        ASSERT_EQ(m_ui.Shown().size(), m_shownBefore + 1);
        EXPECT_EQ(m_ui.Shown().back().text, UnconfirmedText(error, Target()).c_str());
    }

private:
    const CTempDir& m_dir;
    CScriptedUiServices& m_ui;
    bool m_appending;
    std::size_t m_shownBefore = 0;
    bool m_closed = false;
};

class SaveFaults : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TORVELLAN_CONFIG_DIR");
        m_previousConfig = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("TORVELLAN_CONFIG_DIR", m_dir.File("settings").c_str(), 1);
        m_app.SetRegistryKey("VARN");
        m_previousServices = SetApplicationServices(&m_services);
    }
    void TearDown() override
    {
        SetApplicationServices(m_previousServices);
        if (m_previousConfig.has_value())
            ::setenv("TORVELLAN_CONFIG_DIR", m_previousConfig->c_str(), 1);
        else
            ::unsetenv("TORVELLAN_CONFIG_DIR");
    }

    CTempDir m_dir;
    CWinApp m_app{"Torvellan"};
    CServices m_services;
    IApplicationServices* m_previousServices = nullptr;
    std::optional<std::string> m_previousConfig;
    CScriptedUiServices m_ui;
    CFaultyFileSystemCalls m_calls;
};

TEST_F(SaveFaults, EveryPointOfEverySaveLeavesTheOldFileWhole)
{
    CDocumentSave document(m_dir, m_ui);
    CSettingsSave settings(m_dir, false);
    CSettingsSave firstSettings(m_dir, true);
    CRateScheduleSave schedule(m_dir, m_ui);
    CRateScheduleCopy scheduleCopy(m_dir, m_ui);
    CProfileSave profile(m_dir);
    CCsvImportSave import(m_dir);
    CErrorListSave errorList(m_dir, m_ui, false);
    CErrorListSave appendedErrorList(m_dir, m_ui, true);
    CSave* const saves[] = {&document, &settings,   &firstSettings,    &schedule,
                            &scheduleCopy, &profile, &import, &errorList, &appendedErrorList};
    for (CSave* save : saves)
        ExpectEveryFaultLeavesTheOldFile(m_calls, *save);
}

// An appended list keeps the old list's lines: a disk that fails their read (a read is no
// point of the matrix) stops the list, told with the reason, and the old list stays whole.
TEST_F(SaveFaults, ErrorListWhoseOldLinesCannotBeReadIsToldAndKept)
{
    const std::string folder = m_dir.File("lists");
    const std::string list = folder + "/faults - Errors.txt";
    std::filesystem::create_directories(folder);
    WriteWholeFile(list, "Record 2: an earlier line\r\n");
    m_calls.Watch(folder);
    m_calls.Reset();
    m_calls.FailRead(0, EIO);
    CDataErrorLog log;
    EXPECT_FALSE(log.AppendLine((folder + "/faults.log").c_str(), 1, "Record 5: out of order"));
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, ("The list of data errors could not be written to " + list +
                                     ".\n\n" + FileErrorText(EIO, list))
                                        .c_str());
    EXPECT_EQ(ReadWholeFile(list), "Record 2: an earlier line\r\n");
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"faults - Errors.txt"});
}

} // namespace
