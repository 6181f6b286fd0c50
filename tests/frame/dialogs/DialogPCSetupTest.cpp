#include "frame/dialogs/DialogPCSetup.h"

#include "services/ValuesPCSetup.h"
#include "platform/ui/framework/WinApp.h"
#include "platform/win32/Registry.h"
#include "platform/win32/SerialPorts.h"
#include "resources/resource.h"
#include "tests/frame/DialogDriver.h"
#include "tests/frame/FrameServices.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/ScriptedUiServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using case_print::PrintTo;

class PCSetupDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        m_app.SetRegistryKey("VARN");
        // No serial port at all: the port box offers "COM1" alone.
        std::filesystem::create_directories(m_dir.Path() / "sys");
        AfxSetSerialSysfsRoot(m_dir.File("sys").c_str());
        std::filesystem::create_directories(m_dir.Path() / "Data");
        CValuesPCSetup values;
        values.m_strDataDirectory = Folder("Data");
        values.m_nReportID = 32790;
        values.m_nBucketSizeID = 2;
        values.m_nPeriodID = 0;
        values.m_nDaysID = 0;
        values.m_nZoomID = 0;
        values.m_nPort = 0;
        ASSERT_TRUE(values.Save());
    }
    void TearDown() override { AfxSetSerialSysfsRoot(CString()); }

    CString Folder(const char* name) { return CString(m_dir.File(name).c_str()); }
    // Runs the dialog with the step; the result of DoModal.
    INT_PTR Run(const std::function<void(HWND)>& step)
    {
        m_driver.On(IDD_PC_SETUP, step);
        CDialogPCSetup dlg;
        return dlg.DoModal();
    }
    static void Choose(HWND hDlg, UINT nID, const char* text)
    {
        const HWND box = ::GetDlgItem(hDlg, nID);
        const auto row = ::SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text));
        ASSERT_GE(row, 0) << text;
        ::SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    }
    static CString Selected(HWND hDlg, UINT nID)
    {
        const HWND box = ::GetDlgItem(hDlg, nID);
        const auto row = ::SendMessage(box, CB_GETCURSEL, 0, 0);
        if (row < 0)
            return CString();
        char text[128] = {};
        ::SendMessage(box, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
        return CString(text);
    }

    CTempDir m_dir;
    CScriptedUiServices m_ui;
    CDialogDriver m_driver;
    CFrameServices m_services;
    CWinApp m_app{"PCSetupTest"};
};

TEST_F(PCSetupDialog, OpensOnTheStoredValues)
{
    CValuesPCSetup values;
    values.m_nReportID = 32796;
    values.m_nBucketSizeID = 9;
    values.m_nPeriodID = 1;
    values.m_nDaysID = 2;
    values.m_nZoomID = 1;
    values.Save();
    m_services.connType = 1;
    Run([&](HWND hDlg) {
        EXPECT_EQ(CDialogDriver::Text(hDlg, IDC_PCS_DATA_FOLDER), Folder("Data"));
        EXPECT_EQ(Selected(hDlg, IDC_PCS_ANALYSIS), "Load Profile Graph");
        EXPECT_EQ(Selected(hDlg, IDC_PCS_BUCKET), "Twelve Hour Data");
        EXPECT_EQ(Selected(hDlg, IDC_PCS_LP_PERIOD), "Weekly");
        EXPECT_EQ(Selected(hDlg, IDC_PCS_LP_DAYS), "Weekends Only");
        EXPECT_EQ(Selected(hDlg, IDC_PCS_ZOOM), "Show a Month");
        EXPECT_EQ(Selected(hDlg, IDC_PCS_PORT), "COM1");
        EXPECT_EQ(::IsDlgButtonChecked(hDlg, IDC_PCS_USB_LOGGER), BST_UNCHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(hDlg, IDC_PCS_SERIAL_LOGGER), BST_CHECKED);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    EXPECT_TRUE(m_ui.Shown().empty());
}

// What the user does, and what Save Changes then stores. An unchanged dialog writes nothing
// and leaves the connection type alone. The actions get the test's folder.
using Act = std::function<void(HWND, const CString& root)>;
using Check = std::function<void(const CValuesPCSetup&, const CString& root)>;

struct ChangeCase
{
    const char* name;
    Act act;
    bool changed;
    Check check;
};

class PCSetupChanges : public PCSetupDialog, public testing::WithParamInterface<ChangeCase> {};

TEST_P(PCSetupChanges, SaveStoresOnlyAChange)
{
    const ChangeCase& c = GetParam();
    const CString root(m_dir.Path().c_str());
    EXPECT_EQ(Run([&](HWND hDlg) {
                  c.act(hDlg, root);
                  CDialogDriver::Click(hDlg, IDOK);
              }),
              IDOK);
    EXPECT_TRUE(m_ui.Shown().empty());
    const CValuesPCSetup stored;
    if (!c.changed) {
        EXPECT_EQ(m_services.connTypesSet, std::vector<int>{});
        EXPECT_EQ(stored.m_strDataDirectory, root + "/Data");
        return;
    }
    ASSERT_EQ(m_services.connTypesSet.size(), 1u);
    c.check(stored, root);
}

void ChooseRow(HWND hDlg, UINT nID, const char* text)
{
    const HWND box = ::GetDlgItem(hDlg, nID);
    const auto row = ::SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(text));
    ASSERT_GE(row, 0) << text;
    ::SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

// Chooses a row of a box.
Act Pick(UINT nID, const char* text)
{
    return [nID, text](HWND hDlg, const CString&) { ChooseRow(hDlg, nID, text); };
}

Check Stored(int CValuesPCSetup::*field, int value)
{
    return [field, value](const CValuesPCSetup& v, const CString&) {
        EXPECT_EQ(v.*field, value);
    };
}

// Types a folder of the test's, made first.
Act TypeFolder(std::string name)
{
    return [name](HWND hDlg, const CString& root) {
        std::string folder = name;
        while (!folder.empty() && folder.back() == '/')
            folder.pop_back();
        std::filesystem::create_directories(std::string(root.GetString()) + "/" + folder);
        ::SetDlgItemText(hDlg, IDC_PCS_DATA_FOLDER, root + "/" + name.c_str());
    };
}

Check StoredFolder(std::string name)
{
    return [name](const CValuesPCSetup& v, const CString& root) {
        EXPECT_EQ(v.m_strDataDirectory, root + "/" + name.c_str());
    };
}

const ChangeCase kChangeCases[] = {
    {"Nothing", [](HWND, const CString&) {}, false, nullptr},
    {"Analysis", Pick(IDC_PCS_ANALYSIS, "Time Series Graph"), true,
     Stored(&CValuesPCSetup::m_nReportID, 32795)},
    {"Bucket", Pick(IDC_PCS_BUCKET, "Hour Data"), true,
     Stored(&CValuesPCSetup::m_nBucketSizeID, 4)},
    {"Period", Pick(IDC_PCS_LP_PERIOD, "Weekly"), true, Stored(&CValuesPCSetup::m_nPeriodID, 1)},
    {"Days", Pick(IDC_PCS_LP_DAYS, "Weekdays Only"), true, Stored(&CValuesPCSetup::m_nDaysID, 1)},
    {"Zoom", Pick(IDC_PCS_ZOOM, "Show a Month"), true, Stored(&CValuesPCSetup::m_nZoomID, 1)},
    // The connection type is the application's: the dialog hands it over.
    {"SerialLogger",
     [](HWND h, const CString&) { CDialogDriver::Click(h, IDC_PCS_SERIAL_LOGGER); }, true,
     Stored(&CValuesPCSetup::m_nConnType, 1)},
    // Clicked as the keyboard's space bar does (BM_CLICK): two mouse clicks this close would
    // make a double click.
    {"RadioRoundTrip",
     [](HWND h, const CString&) {
         ::SendDlgItemMessage(h, IDC_PCS_SERIAL_LOGGER, BM_CLICK, 0, 0);
         ::SendDlgItemMessage(h, IDC_PCS_USB_LOGGER, BM_CLICK, 0, 0);
         EXPECT_EQ(::IsDlgButtonChecked(h, IDC_PCS_USB_LOGGER), BST_CHECKED);
         EXPECT_EQ(::IsDlgButtonChecked(h, IDC_PCS_SERIAL_LOGGER), BST_UNCHECKED);
     },
     false, nullptr},
    // Folder names differ by case here: another folder, so a change.
    {"FolderCase", TypeFolder("DATA"), true, StoredFolder("DATA")},
    // A trailing "/" is accepted, and stored as typed.
    {"FolderWithSlash", TypeFolder("Other/"), true, StoredFolder("Other/")},
    // The root's "/" is the whole name, not a trailing one.
    {"RootFolder", [](HWND h, const CString&) { ::SetDlgItemText(h, IDC_PCS_DATA_FOLDER, "/"); },
     true, [](const CValuesPCSetup& v, const CString&) { EXPECT_EQ(v.m_strDataDirectory, "/"); }},
};

INSTANTIATE_TEST_SUITE_P(Edits, PCSetupChanges, testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Ways the store cannot write its file, and the reason the box gives after the file's name.
struct FailedSaveCase
{
    const char* name;
    EFileCall call;         // fails with `error`; a Stat here: the file is made read-only
    int error;
    const char* told;       // %s: the settings file
};

const FailedSaveCase kFailedSaveCases[] = {
    {"DiskFull", EFileCall::Rename, ENOSPC, "Disk full while accessing %s."},
    {"ReadOnlyFile", EFileCall::Stat, EACCES, "Access to %s was denied."},
    {"FolderTakesNoFiles", EFileCall::MakeTemp, EACCES,
     "%s could not be saved: its folder cannot take new files."},
};

class PCSetupFailedSave : public PCSetupDialog,
                          public testing::WithParamInterface<FailedSaveCase>
{
};

// The store keeps its old file with every old value, the dialog ends as usual, and the user is
// told once which file could not be written and why (the settings folder alone was named).
TEST_P(PCSetupFailedSave, KeepsEveryOldValueAndTellsTheFileAndWhy)
{
    const FailedSaveCase& c = GetParam();
    const std::string file = std::string(AfxGetSettingsFolder().GetString()) + "/registry-user.ini";
    CFaultyFileSystemCalls faults;
    if (c.call == EFileCall::Stat)
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    else
        faults.FailNth(c.call, 0, c.error);
    EXPECT_EQ(Run([&](HWND hDlg) {
                  Choose(hDlg, IDC_PCS_ZOOM, "Show a Month");
                  Choose(hDlg, IDC_PCS_LP_DAYS, "Weekdays Only");
                  CDialogDriver::Click(hDlg, IDOK);
              }),
              IDOK);
    ::chmod(file.c_str(), 0644);
    CString reason;
    reason.Format(c.told, file.c_str());
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, "The settings could not be saved. " + reason +
                                        "\n\nThey apply until Torvellan ends; the next start "
                                        "uses the settings saved before.");
    EXPECT_EQ(m_ui.Shown()[0].nType & MB_ICONMASK, UINT{MB_ICONEXCLAMATION});
    EXPECT_EQ(m_services.connTypesSet.size(), 1u);
    const CValuesPCSetup stored;
    EXPECT_EQ(stored.m_nZoomID, 0);
    EXPECT_EQ(stored.m_nDaysID, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, PCSetupFailedSave, testing::ValuesIn(kFailedSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Fills the program's share of the settings file to within a few bytes of its end, with a
// binary value (three characters a byte) beside the dialog's own.
void FillTheProgramsShare(const std::string& file)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\VARN\\PCSetupTest\\Filler", 0, nullptr,
                             0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const BYTE one = 0;
    ASSERT_EQ(RegSetValueEx(key, "Filler", 0, REG_BINARY, &one, 1), ERROR_SUCCESS);
    // Every key of the file is the program's own: all but the comment line is its share.
    const std::size_t comment = 52;
    const std::size_t used = std::filesystem::file_size(file) - comment;
    const std::vector<BYTE> filler(1 + (kSettingsOwnBytes - 8 - used) / 3, 0xAB);
    ASSERT_EQ(RegSetValueEx(key, "Filler", 0, REG_BINARY, filler.data(),
                            static_cast<DWORD>(filler.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Saves the store fails in ways of its own: the file full to its share says so and what to do,
// and keeps the old values; a save whose file is in place but whose folder the disk did not
// confirm says the new values are in the file.
struct StoreSaveCase
{
    const char* name;
    std::function<void(const std::string& file, CFaultyFileSystemCalls& faults)> prepare;
    const char* told;    // %s: the settings file
    bool stored;         // the new values are in the file
};

const StoreSaveCase kStoreSaveCases[] = {
    {"ProgramsShareFull",
     [](const std::string& file, CFaultyFileSystemCalls&) { FillTheProgramsShare(file); },
     "The settings could not be saved. %s is full: a settings file may hold at most 16 MB, of "
     "which 6 MB are kept for Torvellan's own settings. Remove settings that are no longer "
     "needed from it, or move it away to start again with the default settings.\n\nThey apply "
     "until Torvellan ends; the next start uses the settings saved before.",
     false},
    {"FolderNotSynced",
     [](const std::string&, CFaultyFileSystemCalls& faults) {
         faults.FailNth(EFileCall::SyncFolder, 0, EIO);
     },
     "The settings were written, but the disk did not confirm that it stored them. A hardware "
     "I/O error was reported while accessing %s.\n\nThey apply now and at the next start, "
     "unless the computer loses power before the disk has stored them.",
     true},
};

void PrintTo(const StoreSaveCase& c, std::ostream* os) { *os << c.name; }

class PCSetupStoreSave : public PCSetupDialog, public testing::WithParamInterface<StoreSaveCase>
{
protected:
    // The settings folder serves every test of the program: the next finds room again.
    void TearDown() override
    {
        RegDeleteKey(HKEY_CURRENT_USER, "Software\\VARN\\PCSetupTest\\Filler");
        PCSetupDialog::TearDown();
    }
};

TEST_P(PCSetupStoreSave, TellsWhatTheFileHolds)
{
    const StoreSaveCase& c = GetParam();
    const std::string file = std::string(AfxGetSettingsFolder().GetString()) + "/registry-user.ini";
    const std::string longer = "Data folder with a name long enough to pass the share";
    std::filesystem::create_directories(m_dir.Path() / longer);
    CFaultyFileSystemCalls faults;
    c.prepare(file, faults);
    EXPECT_EQ(Run([&](HWND hDlg) {
                  ::SetDlgItemText(hDlg, IDC_PCS_DATA_FOLDER, Folder(longer.c_str()));
                  Choose(hDlg, IDC_PCS_ZOOM, "Show a Month");
                  CDialogDriver::Click(hDlg, IDOK);
              }),
              IDOK);
    CString told;
    told.Format(c.told, file.c_str());
    ASSERT_EQ(m_ui.Shown().size(), 1u);
    EXPECT_EQ(m_ui.Shown()[0].text, told);
    const CValuesPCSetup stored;
    EXPECT_EQ(stored.m_strDataDirectory, c.stored ? Folder(longer.c_str()) : Folder("Data"));
    EXPECT_EQ(stored.m_nZoomID != 0, c.stored);
}

INSTANTIATE_TEST_SUITE_P(Faults, PCSetupStoreSave, testing::ValuesIn(kStoreSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder that is not a directory keeps the dialog open after the message; nothing is saved.
TEST_F(PCSetupDialog, MissingOrFileFolderIsRefused)
{
    std::ofstream{m_dir.File("plain.txt")} << "x";
    for (const char* name : {"Missing", "plain.txt", "plain.txt/"}) {
        SCOPED_TRACE(name);
        const std::size_t before = m_ui.Shown().size();
        m_ui.Answer(IDOK);
        m_ui.Answer(IDYES);
        Run([&](HWND hDlg) {
            ::SetDlgItemText(hDlg, IDC_PCS_DATA_FOLDER, Folder(name));
            CDialogDriver::Click(hDlg, IDOK);
            EXPECT_TRUE(CDialogDriver::StillOpen(hDlg));
            CDialogDriver::Click(hDlg, IDCANCEL);
        });
        const auto shown = m_ui.Shown();
        ASSERT_EQ(shown.size(), before + 2);
        EXPECT_EQ(shown[before].text,
                  "The folder entered in \"Data Files Saved To\" does not exist.\nUse the "
                  "Browse button to select another folder.");
        EXPECT_EQ(shown[before].nType, static_cast<UINT>(MB_OK));
        EXPECT_EQ(shown[before + 1].text,
                  "Do you want to discard the changes you made to the PC Setup?");
        EXPECT_EQ(shown[before + 1].nType, static_cast<UINT>(MB_YESNO));
    }
    EXPECT_EQ(CValuesPCSetup().m_strDataDirectory, Folder("Data"));
    EXPECT_TRUE(m_services.connTypesSet.empty());
}

// Cancel asks only when something changed; No keeps the dialog.
TEST_F(PCSetupDialog, CancelAsksBeforeDiscardingAChange)
{
    EXPECT_EQ(Run([&](HWND hDlg) { CDialogDriver::Click(hDlg, IDCANCEL); }), IDCANCEL);
    EXPECT_TRUE(m_ui.Shown().empty());

    m_ui.Answer(IDNO);
    m_ui.Answer(IDYES);
    EXPECT_EQ(Run([&](HWND hDlg) {
                  Choose(hDlg, IDC_PCS_ZOOM, "Show a Month");
                  CDialogDriver::Click(hDlg, IDCANCEL);
                  EXPECT_TRUE(CDialogDriver::StillOpen(hDlg));
                  CDialogDriver::Click(hDlg, IDCANCEL);
              }),
              IDCANCEL);
    ASSERT_EQ(m_ui.Shown().size(), 2u);
    EXPECT_EQ(CValuesPCSetup().m_nZoomID, 0);
}

// Browse puts a chosen folder in the edit; a file is refused with its own box.
TEST_F(PCSetupDialog, BrowseTakesOnlyAFolder)
{
    std::ofstream{m_dir.File("plain.txt")} << "x";
    std::filesystem::create_directories(m_dir.Path() / "Chosen");
    m_ui.AnswerFolder(IDOK, Folder("plain.txt"));
    m_ui.AnswerFolder(IDOK, Folder("Chosen"));
    Run([&](HWND hDlg) {
        CDialogDriver::Click(hDlg, IDC_PCS_BROWSE);
        EXPECT_EQ(CDialogDriver::Text(hDlg, IDC_PCS_DATA_FOLDER), Folder("Data"));
        CDialogDriver::Click(hDlg, IDC_PCS_BROWSE);
        EXPECT_EQ(CDialogDriver::Text(hDlg, IDC_PCS_DATA_FOLDER), Folder("Chosen"));
        m_ui.Answer(IDYES);
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    const auto folders = m_ui.FolderDialogs();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].title, "Select the Data Folder");
    EXPECT_EQ(folders[0].initialFolder, Folder("Data"));
    const auto shown = m_ui.Shown();
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Invalid folder: " + Folder("plain.txt") + ".");
    EXPECT_EQ(shown[0].caption, "Torvellan Error");
    EXPECT_EQ(shown[0].nType, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
}

} // namespace
