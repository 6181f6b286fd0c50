#include "app/MainFrm.h"

#include "app/DataFilePaths.h"
#include "data/DataDocumentDialogs.h"
#include "data/LoggerDataDoc.h"
#include "data/RateSchedule.h"
#include "frame/ChildFrame.h"
#include "frame/DialogBarRateSchedule.h"
#include "frame/dialogs/DialogPCSetup.h"
#include "platform/core/Clock.h"
#include "platform/core/FileException.h"
#include "platform/core/FileSystemCalls.h"
#include "platform/core/Process.h"
#include "platform/ui/framework/CmdUI.h"
#include "platform/ui/framework/ComboBox.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/ui/window/CommonDialogs.h"
#include "platform/ui/window/Menu.h"
#include "platform/ui/window/ModalLoop.h"
#include "platform/ui/window/UiServices.h"
#include "platform/win32/Shell.h"
#include "platform/win32/SingleInstance.h"
#include "resources/resource.h"
#include "services/ApplicationServices.h"
#include "services/UserMessages.h"
#include "services/ValuesPCSetup.h"
#include "tests/app/AppTestSupport.h"
#include "tests/frame/DataDocs.h"
#include "tests/frame/DialogDriver.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/FaultyFileSystemCalls.h"
#include "tests/support/SaveFaultMatrix.h"
#include "tests/views/table/A123Fixture.h"
#include "widgets/SplashWnd.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using case_print::PrintTo;

// Path pieces: the dot of an extension is the file name's, never a folder's.
TEST(DataFilePaths, ExtensionBelongsToTheFileName)
{
    struct Row
    {
        const char* path;
        const char* without;
        BOOL isCsv;
    };
    const Row rows[] = {
        {"/d/data.csv", "/d/data", TRUE},
        {"/d/DATA.CSV", "/d/DATA", TRUE},
        {"/d/my.dir/readings", "/d/my.dir/readings", FALSE},
        {"/d/my.dir/readings.Csv", "/d/my.dir/readings", TRUE},
        {"/d/data.csv.txt", "/d/data.csv", FALSE},
        {"/d/.csv", "/d/", TRUE},
        {"/d/data.", "/d/data", FALSE},
        {"data.csv", "data", TRUE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(PathWithoutExtension(row.path), row.without);
        EXPECT_EQ(HasFileExtension(row.path, "csv"), row.isCsv);
    }
}

// The transition table's CSV of three records of 13 May 2015, serial "A123", as the data
// tests read it back.
std::string ExampleCsv()
{
    return "Serial Number: A123,,,\r\n"
           "Description: Pump,,,\r\n"
           "Connected Load: 2.50 kW,,,\r\n"
           "Energy Cost: $0.12 per kWh,,,\r\n"
           "Logger Reset: 05/13/15 10:20:30,,,\r\n"
           "Total Time Since Reset: 2.74 hrs,,,\r\n"
           "On-Time Since Reset: 4.10 hrs,,,\r\n"
           "\r\n\r\n\r\n"
           "5/13/2015,10:20:30 AM,Was OFF,0\r\n"
           "5/13/2015,11:00:00 AM,Turned ON,1\r\n"
           "5/13/2015,1:05:00 PM,Turned OFF,0\r\n";
}

// Holds the worker's open of one file until the test lets go or the worker's cancel token
// fires, so that a test acts while an import is surely running. Notes when that file closes.
class CHeldOpen final : public IFileSystemCalls
{
public:
    explicit CHeldOpen(std::string path)
        : m_path(std::move(path)), m_next(&FileSystemCalls()),
          m_previous(SetFileSystemCalls(this))
    {
    }
    ~CHeldOpen() override
    {
        Release();
        SetFileSystemCalls(m_previous);
    }
    void Release()
    {
        GetClock()->Signal([this] { m_released = true; });
    }
    void WaitUntilHeld()
    {
        GetClock()->Wait([this] { return m_holding.load(); }, INFINITE);
    }
    bool Closed() const { return m_closed; }

    int Open(const char* path, int flags, mode_t mode) override
    {
        if (m_path != path)
            return m_next->Open(path, flags, mode);
        GetClock()->Signal([this] { m_holding = true; });
        const CCancelToken* token = GetThreadCancelToken();
        GetClock()->Wait(
            [this, token] { return m_released || (token != nullptr && token->IsCancelled()); },
            INFINITE);
        const int fd = m_next->Open(path, flags, mode);
        m_fd = fd;
        return fd;
    }
    int Close(int fd) override
    {
        const int result = m_next->Close(fd);
        if (fd >= 0 && fd == m_fd)
            m_closed = true;
        return result;
    }
    int MakeFolder(const char* path, mode_t mode) override
    {
        return m_next->MakeFolder(path, mode);
    }
    int MakeTemp(char* pattern) override { return m_next->MakeTemp(pattern); }
    int SetMode(int fd, mode_t mode) override { return m_next->SetMode(fd, mode); }
    ssize_t Write(int fd, const void* buffer, std::size_t count) override
    {
        return m_next->Write(fd, buffer, count);
    }
    int Sync(int fd) override { return m_next->Sync(fd); }
    int Rename(const char* from, const char* to) override { return m_next->Rename(from, to); }
    int Remove(const char* path) override { return m_next->Remove(path); }

private:
    std::string m_path;
    IFileSystemCalls* m_next;        // the calls in use before, the system's by default
    IFileSystemCalls* m_previous;    // what goes back at the end
    bool m_released = false;             // under the clock's wait lock
    std::atomic<bool> m_holding{false};
    std::atomic<int> m_fd{-1};
    std::atomic<bool> m_closed{false};
};

using Answer = CScriptedUiServices::CFileAnswer;

// The application started without a file, its main frame, scripted boxes and dialogs. Boxes
// and file dialogs of the start-up itself are left out of what the tests look at.
class FileCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::string program = m_folders.Program() + "/torvellan";
        const char* argv[] = {program.c_str()};
        AfxSetCommandLine(1, argv);
        m_app.SetProgramArguments(1, argv);
        ASSERT_TRUE(m_app.InitInstance());
        AfxPumpPendingMessages();
        m_frame = CMainFrame::GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        // The start-up splash closes on the first press anywhere in the program and takes it;
        // its three seconds pass before a user reaches a dialog, but not in a test.
        if (CSplashWnd* splash = CSplashWnd::GetSplashWnd())
            splash->HideSplashScreen();
        m_boxesBefore = m_ui.Shown().size();
        m_dialogsBefore = m_ui.FileDialogs().size();
    }
    void TearDown() override
    {
        if (m_app.m_pMainWnd != nullptr) {
            EXPECT_TRUE(CloseMainWindow(m_app));
        }
        m_app.ExitInstance();
    }

    void Command(UINT nID)
    {
        m_frame->SendMessage(WM_COMMAND, nID);
        AfxPumpPendingMessages();
    }
    std::string Path(const std::string& name) const { return m_folders.File(name); }
    // Replaces "@" by the test's folder.
    std::string At(std::string text) const
    {
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@'))
            text.replace(at, 1, m_folders.File(""));
        return text;
    }
    void AnswerFile(int result, std::vector<std::string> paths = {})
    {
        Answer answer;
        answer.nResult = result;
        for (const std::string& p : paths)
            answer.paths.emplace_back(At(p).c_str());
        m_ui.AnswerFile(answer);
    }
    std::vector<CScriptedUiServices::CShownBox> Boxes() const
    {
        const auto all = m_ui.Shown();
        return {all.begin() + static_cast<std::ptrdiff_t>(m_boxesBefore), all.end()};
    }
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : Boxes())
            texts.emplace_back(box.text.GetString());
        return texts;
    }
    std::vector<CScriptedUiServices::CShownFileDialog> FileDialogs() const
    {
        const auto all = m_ui.FileDialogs();
        return {all.begin() + static_cast<std::ptrdiff_t>(m_dialogsBefore), all.end()};
    }
    void WriteSingle(const std::string& name, const char* serial)
    {
        auto doc = SingleDoc(name.c_str(), MakeData(serial, Minutes(4), 2.5f));
        ASSERT_TRUE(doc->SaveToFile(Path(name).c_str()));
    }
    void WriteCombined(const std::string& name)
    {
        auto doc = CombinedDoc({{"a.log", MakeData("A1", Minutes(4), 2.5f)},
                                {"b.log", MakeData("B2", Minutes(6), 1.0f)}});
        ASSERT_TRUE(doc->SaveToFile(Path(name).c_str()));
    }
    void WriteText(const std::string& name, const std::string& text)
    {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
    std::vector<std::string> FolderFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folders.File("")))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Dispatches until the running import has reported its end.
    void WaitForImport()
    {
        for (int round = 0; round < 100000 && m_frame->IsCSVImportRunning(); ++round)
            AfxPumpMessage();
        AfxPumpPendingMessages();
        ASSERT_FALSE(m_frame->IsCSVImportRunning());
    }
    BOOL ImportEnabled()
    {
        CTestCmdUI state;
        state.m_nID = ID_IMPORT_CSV_FILE;
        state.DoUpdate(m_frame, TRUE);
        return state.m_bEnabled;
    }

    CAppFolders m_folders;
    CRecordingUsbManager m_usb;
    CScriptedUiServices m_ui;
    CTestTorvellanApp m_app;
    CMainFrame* m_frame = nullptr;
    std::size_t m_boxesBefore = 0;
    std::size_t m_dialogsBefore = 0;
};

// ---- Opening, the no-document stand-ins, Close All, Help Topics ----

TEST_F(FileCommands, OpenShowsTheDataDialogAndOpensEveryChoice)
{
    WriteSingle("a.log", "A1");
    WriteSingle("b.log", "B2");
    AnswerFile(IDOK, {"@a.log", "@b.log"});
    Command(ID_FILE_OPEN);

    const auto dialogs = FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    const auto& dialog = dialogs[0];
    EXPECT_TRUE(dialog.bOpenFileDialog);
    EXPECT_EQ(dialog.defExt, "*.log");
    EXPECT_EQ(dialog.initialDir, CValuesPCSetup().GetDataDirectory());
    EXPECT_EQ(dialog.flags, DWORD{OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ALLOWMULTISELECT});
    EXPECT_EQ(dialog.nMaxFile, 10240u);
    ASSERT_EQ(dialog.filters.size(), 2u);
    EXPECT_EQ(dialog.filters[0].name, "Data File (*.log)");
    EXPECT_EQ(dialog.filters[1].patterns, "*.*");
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 2);
    EXPECT_TRUE(Boxes().empty());
}

// A choice too large for the 10,240-byte name buffer says so instead of doing nothing.
TEST_F(FileCommands, ChoiceTooLargeForTheBufferSaysSo)
{
    for (const UINT command : {UINT{ID_FILE_OPEN}, UINT{ID_EXPORT_DATA_FILES},
                               UINT{ID_IMPORT_CSV_FILE}}) {
        SCOPED_TRACE(command);
        const std::size_t before = m_ui.Shown().size();
        AnswerFile(IDOK, {"@" + std::string(10300, 'x') + ".log"});
        Command(command);
        const auto shown = m_ui.Shown();
        ASSERT_EQ(shown.size(), before + 1);
        EXPECT_EQ(shown.back().text,
                  "Too many files were chosen at once. Choose fewer files and try again.");
        EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
        EXPECT_FALSE(m_frame->IsCSVImportRunning());
    }
}

constexpr const char* kAskOpen =
    "Analysis requires a data file, and there is no data file open.\nYou can read a new data "
    "file from the logger or you can\nopen an existing data file (stored on disk).\n\nWould "
    "you like to open an existing data file?";

// Without a document, the analyses and the document commands offer to open a file; No, or a
// cancelled dialog, ends there.
TEST_F(FileCommands, NoDocumentCommandsAskToOpenAFileFirst)
{
    const UINT commands[] = {ID_ANALYSIS_SUMMARY, ID_ANALYSIS_RS_GRAPH, ID_ANALYSIS_LAST,
                             ID_SET_CONNECTED_LOAD, ID_EDIT_FILE_DESCRIPTION,
                             ID_EXTRACT_BY_RECORD_NUMBER, ID_EXTRACT_BY_DATE, ID_SET_KWH_COST};
    for (const UINT command : commands) {
        for (const int answer : {IDNO, IDYES}) {
            SCOPED_TRACE(std::to_string(command) + (answer == IDYES ? " Yes" : " No"));
            const std::size_t boxes = m_ui.Shown().size();
            const std::size_t dialogs = m_ui.FileDialogs().size();
            m_ui.Answer(answer);
            Command(command);    // a Yes meets a cancelled file dialog
            const auto shown = m_ui.Shown();
            ASSERT_EQ(shown.size(), boxes + 1);
            EXPECT_EQ(shown.back().text, kAskOpen);
            EXPECT_EQ(shown.back().nType, UINT{MB_YESNO | MB_ICONQUESTION});
            const auto shownDialogs = m_ui.FileDialogs();
            ASSERT_EQ(shownDialogs.size(), dialogs + (answer == IDYES ? 1 : 0));
            if (answer == IDYES) {
                EXPECT_EQ(shownDialogs.back().flags & OFN_ALLOWMULTISELECT, 0u);
            }
            EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
        }
    }
}

TEST_F(FileCommands, AnalysisWithoutDocumentOpensTheFileThenShowsTheAnalysis)
{
    {
        // Data the load profile table can use: it stays shown.
        const std::vector<BYTE> bytes = A123LogBytes();
        std::ofstream out(Path("a.log"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    m_ui.Answer(IDYES);
    AnswerFile(IDOK, {"@a.log"});
    Command(ID_ANALYSIS_LP_DATA);
    AfxPumpPendingMessages();
    auto* child = dynamic_cast<CChildFrame*>(m_frame->MDIGetActive());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetCurrentAnalysis(), ID_ANALYSIS_LP_DATA);
}

TEST_F(FileCommands, RemoveDataFilesWithoutDocumentSaysNoneIsOpen)
{
    Command(ID_REMOVE_DATA_FILES);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"There is no data file open."});
}

// Add Data File(s) without a document offers a new combined file; OK starts it with the
// combine's file choice.
TEST_F(FileCommands, AddDataFilesWithoutDocumentOffersACombinedFile)
{
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        CDialogDriver driver;
        int asked = 0;
        driver.On(IDD_AGGREGATION_ASK_CREATE, [&](HWND hDlg) {
            ++asked;
            CDialogDriver::Click(hDlg, static_cast<UINT>(button));
        });
        const std::size_t dialogs = m_ui.FileDialogs().size();
        Command(ID_ADD_DATA_FILES);
        AfxPumpPendingMessages();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(m_ui.FileDialogs().size(), dialogs + (button == IDOK ? 1 : 0));
        EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
    }
}

// A new combined file of one file is refused with its name; of two it gets its own window.
TEST_F(FileCommands, CombinedFileNeedsTwoFiles)
{
    WriteSingle("a.log", "A1");
    WriteSingle("b.log", "B2");
    struct Row
    {
        std::vector<std::string> chosen;
        std::vector<std::string> boxes;
        int documents;
    };
    const Row rows[] = {
        {{"@a.log"},
         {At("The combined data file contains only a single file (a.log).\r\nThe combine "
             "operation is being cancelled.")},
         0},
        {{"@a.log", "@b.log"}, {}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chosen.size());
        CDialogDriver driver;
        // Two files: the common range is shown and accepted.
        driver.On(IDD_AGGREGATION_RANGE,
                  [](HWND hDlg) { CDialogDriver::Click(hDlg, IDOK); });
        const std::size_t boxes = m_ui.Shown().size();
        AnswerFile(IDOK, row.chosen);
        Command(ID_CREATE_COMBINED_FILE);
        std::vector<std::string> shown;
        const auto all = m_ui.Shown();
        for (std::size_t i = boxes; i < all.size(); ++i)
            shown.emplace_back(all[i].text.GetString());
        EXPECT_EQ(shown, row.boxes);
        EXPECT_EQ(m_app.GetOpenDocumentCount(), row.documents);
    }
    m_ui.Answer(IDNO);    // the new combined file is closed unsaved
}

// The combine and the export work on a document of their own across file dialogs and boxes; a
// close of the program waiting in the first dialog must leave that document to the command.
TEST_F(FileCommands, CloseWaitingInTheDialogLeavesTheCommandsDocumentAlone)
{
    WriteSingle("a.log", "A1");
    struct Row
    {
        UINT command;
        const char* lastBox;
    };
    const Row rows[] = {
        {ID_CREATE_COMBINED_FILE,
         "The combined data file contains only a single file (a.log).\r\nThe combine "
         "operation is being cancelled."},
        {ID_EXPORT_DATA_FILES, "Exported one data file\r\n\n@a.csv"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        if (m_app.m_pMainWnd == nullptr) {
            ASSERT_TRUE(m_app.InitInstance());
            AfxPumpPendingMessages();
            m_frame = CMainFrame::GetMainFrame();
            ASSERT_NE(m_frame, nullptr);
        }
        m_ui.RunNestedLoop(true);
        AnswerFile(IDOK, {"@a.log"});
        m_frame->PostMessage(WM_CLOSE);
        const std::size_t boxes = m_ui.Shown().size();
        m_frame->SendMessage(WM_COMMAND, row.command);
        m_ui.RunNestedLoop(false);
        AfxPumpPendingMessages();

        EXPECT_EQ(m_app.m_pMainWnd, nullptr);
        const auto all = m_ui.Shown();
        ASSERT_GT(all.size(), boxes);
        EXPECT_EQ(std::string(all.back().text.GetString()), At(row.lastBox));
    }
}

// Close All asks each frame once: it must not ask a frame the user kept open again for ever.
TEST_F(FileCommands, CloseAllStopsAtAFrameTheUserKeeps)
{
    WriteSingle("a.log", "A1");
    WriteSingle("b.log", "B2");
    AnswerFile(IDOK, {"@a.log", "@b.log"});
    Command(ID_FILE_OPEN);
    ASSERT_EQ(m_app.GetOpenDocumentCount(), 2);
    m_frame->MDIGetActive()->GetActiveDocument()->SetModifiedFlag(TRUE);

    m_ui.Answer(IDCANCEL);    // keep it open
    m_ui.Answer(IDNO);        // a second question would close it unsaved
    Command(ID_CLOSE_ALL);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 2);
}

// Answers the changed-data question from a queue (an empty one: Cancel) and counts it.
class CChangedDataAnswers final : public IDataDocumentDialogs
{
public:
    CChangedDataAnswers() : m_previous(SetDataDocumentDialogs(this)) {}
    ~CChangedDataAnswers() override { SetDataDocumentDialogs(m_previous); }
    CChangedDataAnswers(const CChangedDataAnswers&) = delete;
    CChangedDataAnswers& operator=(const CChangedDataAnswers&) = delete;
    int AskSaveChangedData(const CString&, BOOL& saveAs) override
    {
        ++asked;
        if (during)
            std::exchange(during, nullptr)();
        saveAs = FALSE;
        if (answers.empty())
            return IDCANCEL;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<int> answers;
    int asked = 0;
    std::function<void()> during;    // runs once, while the next question is up

private:
    IDataDocumentDialogs* m_previous;
};

// Exit with edited records: the changed-data question is asked once; Cancel keeps the
// program, its frame and the document; No then lets it end.
TEST_F(FileCommands, ExitWithEditedRecordsAsksOnceAndCancelKeepsTheProgram)
{
    WriteSingle("a.log", "A1");
    AnswerFile(IDOK, {"@a.log"});
    Command(ID_FILE_OPEN);
    ASSERT_EQ(m_app.GetOpenDocumentCount(), 1);
    CMDIChildWnd* child = m_frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    auto* doc = dynamic_cast<CLoggerDataDoc*>(child->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    doc->SetDataEdited();

    CChangedDataAnswers dialogs;
    m_frame->SendMessage(WM_CLOSE);
    AfxPumpPendingMessages();
    EXPECT_EQ(dialogs.asked, 1);
    ASSERT_EQ(m_app.m_pMainWnd, m_frame);
    EXPECT_EQ(m_frame->MDIGetActive(), child);
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 1);
    EXPECT_NE(doc->GetFirstViewPosition(), nullptr);

    dialogs.answers.push_back(IDOK);    // No: closes unsaved
    EXPECT_TRUE(CloseMainWindow(m_app));
    EXPECT_EQ(dialogs.asked, 2);
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
}

TEST_F(FileCommands, CloseAllClosesEveryFrame)
{
    WriteSingle("a.log", "A1");
    WriteSingle("b.log", "B2");
    AnswerFile(IDOK, {"@a.log", "@b.log"});
    Command(ID_FILE_OPEN);
    Command(ID_CLOSE_ALL);
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
    EXPECT_EQ(m_frame->MDIGetActive(), nullptr);
}

TEST_F(FileCommands, HelpTopicsAsksTheShellForTheFileBesideTheProgram)
{
    std::vector<std::string> opened;
    AfxSetShellOpener([&](const CString& target, BOOL) {
        opened.emplace_back(target.GetString());
        return TRUE;
    });
    const std::string help = m_folders.Program() + "/Torvellan Help Topics.pdf";
    std::ofstream(help) << "%PDF-1.4\n";
    Command(ID_HELP_TOPICS);
    AfxSetShellOpener(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{help});
    EXPECT_TRUE(Boxes().empty());
}

// The program as built: its folder holds the help file the build wrote (tools/help-pdf), and
// Help Topics hands the shell exactly that file.
class BuiltHelpTopics : public FileCommands
{
protected:
    void SetUp() override
    {
        AfxSetModuleFileName(TORVELLAN_PROGRAM);
        FileCommands::SetUp();
    }
};

TEST_F(BuiltHelpTopics, OpensTheHelpFileBuiltBesideTheProgram)
{
    const std::filesystem::path help =
        std::filesystem::path(TORVELLAN_PROGRAM).parent_path() / "Torvellan Help Topics.pdf";
    std::vector<std::string> opened;
    AfxSetShellOpener([&](const CString& target, BOOL) {
        opened.emplace_back(target.GetString());
        return TRUE;
    });
    Command(ID_HELP_TOPICS);
    AfxSetShellOpener(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{help.string()});
    EXPECT_TRUE(Boxes().empty());
    std::ifstream file(help, std::ios::binary);
    char magic[5] = {};
    file.read(magic, sizeof magic);
    EXPECT_EQ(std::string(magic, sizeof magic), "%PDF-") << help;
}

// ---- Export ----

enum class Kind { single, cutShort, combined, garbage };

struct ExportCase
{
    const char* name;
    std::vector<std::pair<const char*, Kind>> files;    // chosen in this order
    std::vector<const char*> existingCsv;               // made before the command
    std::vector<std::pair<int, const char*>> saveAs;    // answers to the Save As dialogs
    EFileCall failCall;                                 // the failNth call of this kind
    int failNth;                                        // fails (-1 none)
    std::vector<const char*> boxes;                     // "@" is the test's folder
    std::vector<const char*> written;                   // CSV files the export wrote
};

const ExportCase kExportCases[] = {
    {"CombinedOnly", {{"c.log", Kind::combined}}, {}, {}, EFileCall::Open, -1,
     {"The selected file contains combined data and cannot be exported.\r\n\n@c.log",
      "No data was exported"},
     {}},
    // Two of the four records arrive: the user is told, and only those two are exported.
    {"CutShort", {{"a.log", Kind::cutShort}}, {}, {}, EFileCall::Open, -1,
     {"@a.log holds 2 of the 4 records its header announces; the rest of the file is missing.",
      "Exported one data file\r\n\n@a.csv"},
     {"a.csv"}},
    {"Unreadable", {{"x.log", Kind::garbage}}, {}, {}, EFileCall::Open, -1,
     {"The following file could not be read: \r\n\n@x.log", "No data was exported"}, {}},
    {"One", {{"a.log", Kind::single}}, {}, {}, EFileCall::Open, -1,
     {"Exported one data file\r\n\n@a.csv"}, {"a.csv"}},
    {"Two", {{"a.log", Kind::single}, {"b.log", Kind::single}}, {}, {}, EFileCall::Open, -1,
     {"Number of data files exported:  2\r\n\nMost recent export file:\r\n\n@b.csv"},
     {"a.csv", "b.csv"}},
    // The second's CSV exists and its Save As is cancelled: the first alone is reported.
    {"SecondSaveAsCancelled", {{"a.log", Kind::single}, {"b.log", Kind::single}}, {"b.csv"},
     {{IDCANCEL, nullptr}}, EFileCall::Open, -1, {"Exported one data file\r\n\n@a.csv"},
     {"a.csv"}},
    {"OtherNameChosen", {{"a.log", Kind::single}}, {"a.csv"}, {{IDOK, "@other.csv"}},
     EFileCall::Open, -1, {"Exported one data file\r\n\n@other.csv"}, {"other.csv"}},
    // Opens: 0 loads a.log, 1 tries the chosen a.csv for writing; in use, it is asked again.
    {"ChosenFileInUse", {{"a.log", Kind::single}}, {"a.csv"},
     {{IDOK, "@a.csv"}, {IDCANCEL, nullptr}}, EFileCall::Open, 1,
     {"The following export file is currently in use. Cannot create the export file.\n\n@a.csv",
      "No data was exported"},
     {}},
    // The temporary for a.csv cannot be made (EBUSY): the file could not be written, and why.
    {"TargetCannotBeCreated", {{"a.log", Kind::single}}, {}, {}, EFileCall::MakeTemp, 0,
     {"Error writing to export file\r\nA sharing violation occurred while accessing @a.csv.",
      "No data was exported"},
     {}},
    // The temporary for a.csv cannot be made; b.csv's can. The failed one is not counted, nor
    // named as the most recent.
    {"FirstTargetCannotBeCreated", {{"a.log", Kind::single}, {"b.log", Kind::single}}, {}, {},
     EFileCall::MakeTemp, 0,
     {"Error writing to export file\r\nA sharing violation occurred while accessing @a.csv.",
      "Exported one data file\r\n\n@b.csv"},
     {"b.csv"}},
};

class Export : public FileCommands, public testing::WithParamInterface<ExportCase> {};

TEST_P(Export, ReportsWhatWasWritten)
{
    const ExportCase& c = GetParam();
    std::vector<std::string> chosen;
    for (const auto& [file, kind] : c.files) {
        if (kind == Kind::single) {
            WriteSingle(file, "A1");
        } else if (kind == Kind::cutShort) {
            WriteSingle(file, "A1");    // header and extension 192 bytes, 6 bytes a record
            std::filesystem::resize_file(Path(file), 192 + 2 * 6 + 3);
        } else if (kind == Kind::combined) {
            WriteCombined(file);
        } else {
            WriteText(file, "not a data file");
        }
        chosen.push_back(std::string("@") + file);
    }
    for (const char* csv : c.existingCsv)
        WriteText(csv, "kept");
    AnswerFile(IDOK, chosen);
    for (const auto& [result, path] : c.saveAs)
        AnswerFile(result, path != nullptr ? std::vector<std::string>{path}
                                           : std::vector<std::string>{});
    CFaultyFileSystemCalls faults;
    faults.Watch(m_folders.File(""));
    if (c.failNth >= 0)
        faults.FailNth(c.failCall, static_cast<std::size_t>(c.failNth), EBUSY);

    Command(ID_EXPORT_DATA_FILES);

    std::vector<std::string> expected;
    for (const char* box : c.boxes)
        expected.push_back(At(box));
    EXPECT_EQ(BoxTexts(), expected);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().caption, "Torvellan");
    EXPECT_EQ(Boxes().back().nType, UINT{MB_OK});

    const auto dialogs = FileDialogs();
    ASSERT_EQ(dialogs.size(), 1 + c.saveAs.size());
    EXPECT_EQ(dialogs[0].title, "Select File(s) for Data Export");
    EXPECT_EQ(dialogs[0].defExt, "*.log");
    EXPECT_EQ(dialogs[0].flags, DWORD{OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER});
    EXPECT_EQ(dialogs[0].nMaxFile, 10240u);
    for (std::size_t i = 1; i < dialogs.size(); ++i) {
        EXPECT_FALSE(dialogs[i].bOpenFileDialog);
        EXPECT_EQ(dialogs[i].fileName, CString(Path(c.existingCsv[0]).c_str()));
        EXPECT_EQ(dialogs[i].defExt, "csv");
        EXPECT_EQ(dialogs[i].flags, DWORD{OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER});
        ASSERT_EQ(dialogs[i].filters.size(), 2u);
        EXPECT_EQ(dialogs[i].filters[0].name, "MS Excel CSV Files (*.csv)");
    }
    for (const char* csv : c.written) {
        SCOPED_TRACE(csv);
        const auto bytes = ReadFileBytes(Path(csv));
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(bytes->rfind("Serial Number: A1", 0), 0u);
    }
    for (const char* csv : c.existingCsv) {
        bool written = false;
        for (const char* w : c.written)
            written = written || std::string(w) == csv;
        if (!written) {
            EXPECT_EQ(ReadFileBytes(Path(csv)), std::optional<std::string>("kept")) << csv;
        }
    }
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Export, testing::ValuesIn(kExportCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An existing export file the user chose that may not be written: the user is told why and
// asked for another name (cancelled here). A read-only file, or one on a read-only file system,
// is told as access denied; "in use" is kept for a file another program holds.
struct ExportRefusalCase
{
    const char* name;
    int openError;       // of the check's open of the target; 0: the file is made read-only
    const char* told;    // "@" is the test's folder
};

const ExportRefusalCase kExportRefusalCases[] = {
    {"ReadOnlyFile", 0, "Access to @a.csv was denied."},
    {"NotTheOwnersToWrite", EACCES, "Access to @a.csv was denied."},
    {"ReadOnlyFileSystem", EROFS, "Access to @a.csv was denied."},
    {"HeldByAnotherProgram", ETXTBSY,
     "The following export file is currently in use. Cannot create the export file.\n\n@a.csv"},
    {"Busy", EBUSY,
     "The following export file is currently in use. Cannot create the export file.\n\n@a.csv"},
};

class ExportRefusal : public FileCommands, public testing::WithParamInterface<ExportRefusalCase>
{
};

TEST_P(ExportRefusal, TellsWhyAndAsksAgain)
{
    const ExportRefusalCase& c = GetParam();
    WriteSingle("a.log", "A1");
    WriteText("a.csv", "kept");
    if (c.openError == 0) {
        ASSERT_EQ(::chmod(Path("a.csv").c_str(), 0444), 0);
    }
    AnswerFile(IDOK, {"@a.log"});
    AnswerFile(IDOK, {"@a.csv"});
    CFaultyFileSystemCalls faults;
    faults.Watch(Path("a.csv"));
    if (c.openError != 0)
        faults.FailNth(EFileCall::Open, 0, c.openError);

    Command(ID_EXPORT_DATA_FILES);

    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{At(c.told), "No data was exported"}));
    EXPECT_EQ(FileDialogs().size(), 3u) << "not asked for another name";
    EXPECT_EQ(ReadFileBytes(Path("a.csv")), std::optional<std::string>("kept"));
    ::chmod(Path("a.csv").c_str(), 0644);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportRefusal, testing::ValuesIn(kExportRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The fixture's helpers, for the save below.
class ExportFaults : public FileCommands
{
public:
    using FileCommands::AnswerFile;
    using FileCommands::At;
    using FileCommands::BoxTexts;
    using FileCommands::Command;
    using FileCommands::Path;
};

// The export of a.log, where the user chose exports/a.csv over an earlier export there.
class CExportSave final : public CSave
{
public:
    CExportSave(ExportFaults& test, const CFaultyFileSystemCalls& calls)
        : m_test(test), m_calls(calls)
    {
    }
    const char* Name() const override { return "CSV export"; }
    std::string Folder() const override { return m_test.Path("exports"); }
    std::string Target() const override { return m_test.Path("exports/a.csv"); }
    std::optional<std::string> OldBytes() const override { return "an earlier export\r\n"; }
    // Before the temporary, the file is looked at and opened and closed again to see that it
    // may be written; that close failing loses nothing.
    bool GoesOnAfter(const std::vector<EFileCall>& points, std::size_t point) const override
    {
        const auto temp = std::find(points.begin(), points.end(), EFileCall::MakeTemp);
        const bool check = static_cast<std::ptrdiff_t>(point) < temp - points.begin();
        return CSave::GoesOnAfter(points, point) || (check && points[point] == EFileCall::Close);
    }
    void Prepare() override
    {
        m_boxesBefore = m_test.BoxTexts().size();
        m_test.AnswerFile(IDOK, {"@a.log"});
        m_test.AnswerFile(IDOK, {"@exports/a.csv"});
    }
    bool Run() override
    {
        m_test.Command(ID_EXPORT_DATA_FILES);
        const std::vector<std::string> boxes = Boxes();
        return boxes.size() == 1 &&
               boxes[0] == m_test.At("Exported one data file\r\n\n@exports/a.csv");
    }
    void ExpectSaved() override
    {
        const std::optional<std::string> bytes = ReadWholeFile(Target());
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(bytes->rfind("Serial Number: A1", 0), 0u);
    }
    void ExpectFailureTold(EFileCall call, int error) override
    {
        // The first look at the target and its one open are the check that it may be written;
        // a refusal there is told and asks for another name, which is then cancelled: access
        // denied for a read-only file or file system, "in use" for any other refusal of the
        // open. Every later step writes the file, and its failure says so with the system's
        // reason (a full disk is not "Could not open file").
        const std::vector<EFileCall> made = m_calls.Calls();
        const bool check =
            std::find(made.begin(), made.end(), EFileCall::MakeTemp) == made.end() &&
            std::count(made.begin(), made.end(), EFileCall::Stat) == 1;
        std::string told;
        if (check && (call == EFileCall::Stat ||
                      CFileException::ErrnoToException(error) == CFileException::accessDenied))
            told = FileErrorText(error, Target());
        else if (check)
            told = m_test.At("The following export file is currently in use. Cannot create the "
                             "export file.\n\n@exports/a.csv");
        else
            told = "Error writing to export file\r\n" + FileErrorText(call, error, Target());
        EXPECT_EQ(Boxes(), (std::vector<std::string>{told, "No data was exported"}));
    }
    // The new file is in place: told as written, not confirmed, and counted as exported.
    void ExpectUnconfirmedTold(int error) override
    {
        EXPECT_EQ(Boxes(),
                  (std::vector<std::string>{UnconfirmedText(error, Target()),
                                            m_test.At("Exported one data file\r\n\n@exports/a.csv")}));
    }

private:
    std::vector<std::string> Boxes() const
    {
        const std::vector<std::string> all = m_test.BoxTexts();
        return {all.begin() + static_cast<std::ptrdiff_t>(m_boxesBefore), all.end()};
    }

    ExportFaults& m_test;
    const CFaultyFileSystemCalls& m_calls;
    std::size_t m_boxesBefore = 0;
};

// Written in place, a full disk left a cut file where the user's earlier export had been.
TEST_F(ExportFaults, EveryFaultLeavesTheOldFileAndTellsIt)
{
    WriteSingle("a.log", "A1");
    WriteText("a.csv", "the export beside the data file");
    CFaultyFileSystemCalls calls;
    CExportSave save(*this, calls);
    ExpectEveryFaultLeavesTheOldFile(calls, save);
}

// ---- A close waiting for a confirmed export ----

// A close of the program (the close probe's, a later start's) waiting when an export the user
// confirmed starts to pump: the export writes its whole file, then the program closes. The
// scripted file dialog runs no loop, so the close waits in the queue for the export's first
// pump, as one the Save As dialog held and posted as it ended does. Taken as a Cancel there,
// it ended the program with no file and no word.
struct CloseInExportCase
{
    const char* name;
    int analysis;    // the table saved as ".csv"; 0: File > Export Data Files
};

void PrintTo(const CloseInExportCase& c, std::ostream* os)
{
    *os << c.name;
}

const CloseInExportCase kCloseInExportCases[] = {
    {"TransitionTable", ID_ANALYSIS_TRANSITIONS},
    {"TimeSeriesTable", ID_ANALYSIS_TS_DATA},
    {"LoadProfileTable", ID_ANALYSIS_LP_DATA},
    {"ExportCommand", 0},
};

class CloseInExport : public FileCommands, public testing::WithParamInterface<CloseInExportCase>
{
protected:
    // Runs the export, a table's to `csv` in the test's folder, and returns the file written
    // (the command writes a.csv beside a.log).
    std::string Export(const std::string& csv)
    {
        if (GetParam().analysis == 0) {
            std::filesystem::remove(Path("a.csv"));
            AnswerFile(IDOK, {"@a.log"});
            m_frame->SendMessage(WM_COMMAND, ID_EXPORT_DATA_FILES);
            return Path("a.csv");
        }
        AnswerFile(IDOK, {"@" + csv});
        m_frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
        return Path(csv);
    }
};

TEST_P(CloseInExport, WritesTheFileThenCloses)
{
    const CloseInExportCase& c = GetParam();
    {
        const std::vector<BYTE> bytes = A123LogBytes();
        std::ofstream out(Path("a.log"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    if (c.analysis != 0) {
        AnswerFile(IDOK, {"@a.log"});
        Command(ID_FILE_OPEN);
        Command(static_cast<UINT>(c.analysis));
        auto* child = dynamic_cast<CChildFrame*>(m_frame->MDIGetActive());
        ASSERT_NE(child, nullptr);
        ASSERT_EQ(child->GetCurrentAnalysis(), c.analysis);
    }
    // The same export without a close: what the file holds and what the user is told.
    const std::size_t before = BoxTexts().size();
    const std::string plain = Export("plain.csv");
    AfxPumpPendingMessages();
    const std::optional<std::string> expected = ReadFileBytes(plain);
    ASSERT_TRUE(expected.has_value());
    ASSERT_EQ(expected->rfind("Serial Number: A123", 0), 0u);
    std::vector<std::string> expectedTold = BoxTexts();
    expectedTold.erase(expectedTold.begin(),
                       expectedTold.begin() + static_cast<std::ptrdiff_t>(before));
    for (std::string& text : expectedTold) {
        if (const std::size_t at = text.find("plain.csv"); at != std::string::npos)
            text.replace(at, 9, "closing.csv");
    }
    const std::size_t plainEnd = BoxTexts().size();
    const HWND main = m_frame->GetSafeHwnd();

    CInstanceMessage close;
    close.message = WM_CLOSE;
    m_app.OnInstanceMessage(close);
    const std::string closing = Export("closing.csv");

    EXPECT_TRUE(::IsWindow(main)) << "closed under the export";
    EXPECT_EQ(ReadFileBytes(closing), expected);
    EXPECT_TRUE(DispatchUntilQuit());
    EXPECT_FALSE(::IsWindow(main));
    // Told as the export without a close was, and nothing more.
    const std::vector<std::string> all = BoxTexts();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(plainEnd),
                                       all.end()),
              expectedTold);
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseInExport, testing::ValuesIn(kCloseInExportCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Import: the file choices ----

constexpr const char* kNotALog = "The file specified is not a data (.log) file.\n\nContinue?";

struct ChoiceCase
{
    const char* name;
    const char* source;                   // answered to the source dialog
    std::vector<int> boxAnswers;          // to the questions, in order
    std::vector<const char*> targets;     // answered to the target dialogs (then Cancel)
    std::vector<const char*> boxes;       // the questions shown
    std::size_t targetDialogs;
    const char* proposed;                 // the target dialogs' file name
};

#define NOT_CSV(path) "The file specified\n\n    " path "\n\nis not a .csv file.\n\nContinue?"

const ChoiceCase kChoiceCases[] = {
    {"CsvSource", "@data.csv", {}, {}, {}, 1, "@data.log"},
    {"UpperCaseCsv", "@DATA.CSV", {}, {}, {}, 1, "@DATA.log"},
    {"TxtSourceYes", "@data.txt", {IDYES}, {}, {NOT_CSV("@data.txt")}, 1, "@data.log"},
    {"TxtSourceNo", "@data.txt", {IDNO}, {}, {NOT_CSV("@data.txt")}, 0, ""},
    {"DottedFolder", "@my.dir/readings.dat", {IDYES}, {}, {NOT_CSV("@my.dir/readings.dat")}, 1,
     "@my.dir/readings.log"},
    // The target is chosen as a CSV: Yes asks for the target again, No ends.
    {"CsvTargetYes", "@data.csv", {IDYES}, {"@data.csv"}, {kNotALog}, 2, "@data.log"},
    {"CsvTargetNo", "@data.csv", {IDNO}, {"@data.csv"}, {kNotALog}, 1, "@data.log"},
    // An upper-case extension is a data file's too.
    {"UpperCaseLogTarget", "@data.csv", {}, {"@NEW.LOG"}, {}, 1, "@data.log"},
};

#undef NOT_CSV

class ImportChoice : public FileCommands, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(ImportChoice, AsksForSourceAndTarget)
{
    const ChoiceCase& c = GetParam();
    std::filesystem::create_directories(Path("my.dir"));
    WriteText("data.csv", ExampleCsv());
    AnswerFile(IDOK, {c.source});
    for (const char* target : c.targets)
        AnswerFile(IDOK, {target});
    for (const int answer : c.boxAnswers)
        m_ui.Answer(answer);
    Command(ID_IMPORT_CSV_FILE);

    std::vector<std::string> expected;
    for (const char* box : c.boxes)
        expected.push_back(At(box));
    EXPECT_EQ(BoxTexts(), expected);
    for (const auto& box : Boxes())
        EXPECT_EQ(box.nType, UINT{MB_YESNO});

    const auto dialogs = FileDialogs();
    ASSERT_EQ(dialogs.size(), 1 + c.targetDialogs);
    EXPECT_EQ(dialogs[0].defExt, "csv");
    EXPECT_EQ(dialogs[0].flags, DWORD{OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER});
    ASSERT_EQ(dialogs[0].filters.size(), 2u);
    EXPECT_EQ(dialogs[0].filters[0].name, "Comma Separated Values file (*.csv)");
    // The target's dialog is a save dialog: it once was an "Open" one, with an Open button.
    for (std::size_t i = 1; i < dialogs.size(); ++i) {
        EXPECT_FALSE(dialogs[i].bOpenFileDialog);
        EXPECT_EQ(dialogs[i].fileName, CString(At(c.proposed).c_str()));
        EXPECT_EQ(dialogs[i].defExt, "log");
        EXPECT_EQ(dialogs[i].flags, DWORD{OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER});
        ASSERT_EQ(dialogs[i].filters.size(), 3u);
        EXPECT_EQ(dialogs[i].filters[1].name, "Comma Separated Files (*.csv)");
    }
    // Only an accepted ".log" target starts the import.
    WaitForImport();
    const bool started = std::string(c.name) == "UpperCaseLogTarget";
    EXPECT_EQ(m_app.GetOpenDocumentCount(), started ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportChoice, testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A target a document of this program holds is refused before anything is asked.
TEST_F(FileCommands, ImportRefusesATargetThatIsOpen)
{
    WriteSingle("a.log", "A1");
    WriteText("a.csv", ExampleCsv());
    AnswerFile(IDOK, {"@a.log"});
    Command(ID_FILE_OPEN);
    ASSERT_EQ(m_app.GetOpenDocumentCount(), 1);
    const auto before = ReadFileBytes(Path("a.log"));

    AnswerFile(IDOK, {"@a.csv"});
    AnswerFile(IDOK, {"@a.log"});
    Command(ID_IMPORT_CSV_FILE);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{At(
                              "@a.log is currently open.\nFile must be closed before the "
                              "operation can be completed.")});
    EXPECT_FALSE(m_frame->IsCSVImportRunning());
    EXPECT_EQ(ReadFileBytes(Path("a.log")), before);
}

// ---- Import: the worker ----

TEST_F(FileCommands, ImportedFileOpensAsADocument)
{
    WriteText("pump.csv", ExampleCsv());
    CHeldOpen held(Path("pump.csv"));
    AnswerFile(IDOK, {"@pump.csv"});
    AnswerFile(IDOK, {"@pump.log"});
    Command(ID_IMPORT_CSV_FILE);
    ASSERT_TRUE(m_frame->IsCSVImportRunning());
    held.WaitUntilHeld();

    // One import at a time: the item is grayed and the command asks nothing.
    EXPECT_FALSE(ImportEnabled());
    const HWND progress = ::FindWindow(nullptr, "Import CSV File");
    EXPECT_NE(progress, nullptr);
    const std::size_t dialogs = FileDialogs().size();
    Command(ID_IMPORT_CSV_FILE);
    EXPECT_EQ(FileDialogs().size(), dialogs);

    held.Release();
    WaitForImport();
    EXPECT_TRUE(ImportEnabled());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(::IsWindow(progress));
    const auto status = m_ui.StatusTexts();
    EXPECT_NE(std::find(status.begin(), status.end(), CString("Converting CSV file to DAT file")),
              status.end());
    ASSERT_EQ(m_app.GetOpenDocumentCount(), 1);
    auto* child = m_frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetActiveDocument()->GetPathName(), CString(Path("pump.log").c_str()));
    EXPECT_EQ(m_app.GetImportTargetPath(), CString(Path("pump.log").c_str()));
}

TEST_F(FileCommands, CancelledImportShowsNothingOpensNothingLeavesNoFile)
{
    WriteText("pump.csv", ExampleCsv());
    CHeldOpen held(Path("pump.csv"));
    AnswerFile(IDOK, {"@pump.csv"});
    AnswerFile(IDOK, {"@pump.log"});
    Command(ID_IMPORT_CSV_FILE);
    held.WaitUntilHeld();

    const HWND progress = ::FindWindow(nullptr, "Import CSV File");
    ASSERT_NE(progress, nullptr);
    CDialogDriver::Click(progress, IDCANCEL);    // frees the held open too
    WaitForImport();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"pump.csv"});
}

// Replace keeps the old target until the import is whole: a failed import must not lose it.
TEST_F(FileCommands, FailedReplaceShowsTheReasonThenFailureAndKeepsTheTarget)
{
    WriteText("bad.csv", "5/13/2015,10:20:30 AM,Was OFF,0\r\n");    // no header at all
    WriteText("bad.log", "the old data file");
    AnswerFile(IDOK, {"@bad.csv"});
    AnswerFile(IDOK, {"@bad.log"});
    m_ui.Answer(IDYES);
    Command(ID_IMPORT_CSV_FILE);
    WaitForImport();

    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text,
              CString(At("The import target file\n\n@bad.log\n\nalready exists. Replace the "
                         "existing file?").c_str()));
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[0].nType, UINT{MB_YESNOCANCEL | MB_ICONQUESTION});
    CString missing;
    missing.Format(IDS_CSV_HEADER_MISSING, Path("bad.csv").c_str());
    EXPECT_EQ(boxes[1].text, missing);
    EXPECT_EQ(boxes[2].text, "Error importing CSV file.");
    EXPECT_EQ(ReadFileBytes(Path("bad.log")), std::optional<std::string>("the old data file"));
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"bad.csv", "bad.log"}));
    EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
}

TEST_F(FileCommands, ReplaceAnsweredOtherwiseStartsNothing)
{
    for (const int answer : {IDNO, IDCANCEL}) {
        SCOPED_TRACE(answer);
        WriteText("a.csv", ExampleCsv());
        WriteText("a.log", "old");
        AnswerFile(IDOK, {"@a.csv"});
        AnswerFile(IDOK, {"@a.log"});
        m_ui.Answer(answer);
        Command(ID_IMPORT_CSV_FILE);
        EXPECT_FALSE(m_frame->IsCSVImportRunning());
        EXPECT_EQ(ReadFileBytes(Path("a.log")), std::optional<std::string>("old"));
    }
}

// Closing the frame stops the worker: it must not run on against a window that is gone.
TEST_F(FileCommands, ClosingDuringAnImportWaitsForTheWorker)
{
    WriteText("pump.csv", ExampleCsv());
    CHeldOpen held(Path("pump.csv"));
    AnswerFile(IDOK, {"@pump.csv"});
    AnswerFile(IDOK, {"@pump.log"});
    Command(ID_IMPORT_CSV_FILE);
    held.WaitUntilHeld();

    EXPECT_TRUE(CloseMainWindow(m_app));
    EXPECT_TRUE(held.Closed());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"pump.csv"});
}

// ---- Rate schedules ----

// Two major periods, Peak and Offpeak, with no minor periods: enough for a periods box.
void WriteTwoPeriodSchedule(const std::string& path)
{
    CRateSchedule schedule;
    schedule.SetName("Summer");
    CMajorPeriod peak;
    peak.SetName("Peak");
    peak.SetColor(RGB(255, 0, 0));
    CMajorPeriod offpeak;
    offpeak.SetName("Offpeak");
    offpeak.SetColor(RGB(0, 0, 255));
    schedule.AddMajorPeriod(peak);
    schedule.AddMajorPeriod(offpeak);
    // Made by the schedule's own writer: the ".vrs" layout is the storage tests' concern.
    std::ofstream(path, std::ios::binary) << schedule.FileImage();
}

std::vector<CString> ComboItems(CWnd* bar, UINT nID)
{
    std::vector<CString> items;
    auto* combo = static_cast<CComboBox*>(bar->GetDlgItem(nID));
    for (int i = 0; combo != nullptr && i < combo->GetCount(); ++i) {
        CString text;
        combo->GetLBText(i, text);
        items.push_back(text);
    }
    return items;
}

TEST_F(FileCommands, OpenRateScheduleShowsTheEditorThenTheBarsReload)
{
    WriteDataFileWithoutRecords(Path("a.log"));
    AnswerFile(IDOK, {"@a.log"});
    Command(ID_FILE_OPEN);
    auto* child = dynamic_cast<CChildFrame*>(m_frame->MDIGetActive());
    ASSERT_NE(child, nullptr);
    child->SwitchAnalysis(ID_ANALYSIS_RS_SUMMARY, FALSE);
    AfxPumpPendingMessages();
    CWnd* bar = child->FindDialogBar(IDW_BAR_RATE_SCHEDULE);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(ComboItems(bar, IDC_BAR_RS_PERIODS),
              (std::vector<CString>{"All Rate Schedule Periods", "Default"}));

    WriteTwoPeriodSchedule(Path("summer.vrs"));
    AnswerFile(IDOK, {"@summer.vrs"});
    CDialogDriver driver;
    CString title;
    driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        char caption[256] = "";
        ::GetWindowText(hDlg, caption, sizeof caption);
        title = caption;
        CDialogDriver::Click(hDlg, IDCANCEL);
    });
    Command(ID_OPEN_RATE_SCHEDULE);
    EXPECT_EQ(title, "Rate Schedule: summer.vrs");
    EXPECT_EQ(m_app.GetRateSchedulePath(), CString(Path("summer.vrs").c_str()));
    EXPECT_EQ(ComboItems(bar, IDC_BAR_RS_PERIODS),
              (std::vector<CString>{"All Rate Schedule Periods", "Peak", "Offpeak"}));
}

// What the rate-schedule table reaches through the application's services: the schedule's
// name, and Open Rate Schedule without the editor.
TEST_F(FileCommands, ServicesOpenARateScheduleForTheTables)
{
    IApplicationServices* services = GetApplicationServices();
    ASSERT_EQ(services, static_cast<IApplicationServices*>(&m_app));
    EXPECT_EQ(services->GetRateScheduleName(), "None");
    WriteTwoPeriodSchedule(Path("summer.vrs"));
    AnswerFile(IDOK, {"@summer.vrs"});
    CDialogDriver driver;    // an editor here would fail the test: Open is the file alone
    services->OpenRateSchedule();
    AfxPumpPendingMessages();
    EXPECT_EQ(m_app.GetRateSchedulePath(), CString(Path("summer.vrs").c_str()));
    EXPECT_EQ(services->GetRateScheduleName(), "summer");
}

TEST_F(FileCommands, EditRateScheduleWithoutAFileRunsOpen)
{
    CDialogDriver driver;    // an editor here would fail the test: the file is not chosen
    Command(ID_EDIT_RATE_SCHEDULE_FILE);
    const auto dialogs = FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].bOpenFileDialog);
    EXPECT_EQ(dialogs[0].defExt, "vrs");
}

// Edit shows the current schedule under its file's name; OK without a change saves and
// announces nothing.
TEST_F(FileCommands, EditRateScheduleUnchangedSavesNothing)
{
    WriteTwoPeriodSchedule(Path("summer.vrs"));
    m_app.SetRateSchedulePath(Path("summer.vrs").c_str());
    const auto before = ReadFileBytes(Path("summer.vrs"));
    CDialogDriver driver;
    CString title;
    driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        char caption[256] = "";
        ::GetWindowText(hDlg, caption, sizeof caption);
        title = caption;
        CDialogDriver::Click(hDlg, IDOK);
    });
    Command(ID_EDIT_RATE_SCHEDULE_FILE);
    EXPECT_EQ(title, "Rate Schedule: summer");
    EXPECT_TRUE(FileDialogs().empty());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(ReadFileBytes(Path("summer.vrs")), before);
}

// Create starts from the default schedule and, on OK, asks where to save it.
TEST_F(FileCommands, CreateRateScheduleShowsTheDefaultThenSavesWhereChosen)
{
    CDialogDriver driver;
    int shown = 0;
    driver.On(IDD_RS_EDITOR, [&](HWND hDlg) {
        ++shown;
        CDialogDriver::Click(hDlg, IDOK);
    });
    AnswerFile(IDOK, {"@new.vrs"});
    Command(ID_CREATE_RATE_SCHEDULE);
    EXPECT_EQ(shown, 1);
    const auto dialogs = FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0].bOpenFileDialog);
    EXPECT_TRUE(Exists("new.vrs"));
    EXPECT_EQ(m_app.GetRateSchedulePath(), CString(Path("new.vrs").c_str()));
}

TEST_F(FileCommands, SaveRateScheduleAsWithoutAFileAsksFirst)
{
    for (const int answer : {IDNO, IDCANCEL, IDYES}) {
        SCOPED_TRACE(answer);
        const std::size_t boxes = m_ui.Shown().size();
        const std::size_t dialogs = m_ui.FileDialogs().size();
        m_ui.Answer(answer);
        Command(ID_SAVE_RATE_SCHEDULE_AS);    // a Yes meets a cancelled Save As
        const auto shown = m_ui.Shown();
        ASSERT_EQ(shown.size(), boxes + 1);
        EXPECT_EQ(shown.back().text,
                  "No Rate Schedule file is currently open.\n\nOpen a Rate Schedule file now?");
        EXPECT_EQ(shown.back().caption, "Save Rate Schedule File As");
        EXPECT_EQ(shown.back().nType, UINT{MB_YESNOCANCEL | MB_ICONQUESTION});
        EXPECT_EQ(m_ui.FileDialogs().size(), dialogs + (answer == IDYES ? 1 : 0));
    }
}

// A dialog, box or context menu over the main window, shown as the program shows it; the
// framework's own dialog runs its DoModal loop.
struct OwnedDialog
{
    const char* name;
    void (*show)(CMainFrame* frame);
};

void PrintTo(const OwnedDialog& dialog, std::ostream* os)
{
    *os << dialog.name;
}

const OwnedDialog kOwnedDialogs[] = {
    {"Open",
     [](CMainFrame* frame) {
         char file[260] = "";
         OPENFILENAME ofn{};
         ofn.hwndOwner = frame->GetSafeHwnd();
         ofn.lpstrFile = file;
         ofn.nMaxFile = sizeof file;
         EXPECT_EQ(AfxShowQtFileDialog(ofn, TRUE), IDCANCEL);
     }},
    {"Colour",
     [](CMainFrame* frame) {
         COLORREF custom[16] = {};
         CHOOSECOLOR cc{};
         cc.hwndOwner = frame->GetSafeHwnd();
         cc.lpCustColors = custom;
         EXPECT_EQ(AfxShowQtColorDialog(cc), IDCANCEL);
     }},
    {"Box",
     [](CMainFrame* frame) {
         // The Qt box, whatever the test installed.
         IUiServices* installed = AfxSetUiServices(nullptr);
         IUiServices* qt = AfxGetUiServices();
         AfxSetUiServices(installed);
         EXPECT_EQ(qt->MessageBox(frame->GetSafeHwnd(), "Text", "Caption", MB_OKCANCEL),
                   IDCANCEL);
     }},
    {"PCSetup",
     [](CMainFrame* frame) {
         CDialogPCSetup dialog(frame);
         EXPECT_EQ(dialog.DoModal(), IDCANCEL);
     }},
    {"ContextMenu",
     [](CMainFrame* frame) {
         const HMENU menu = ::CreatePopupMenu();
         ::AppendMenu(menu, MF_STRING, ID_FILE_OPEN, "Open");
         EXPECT_EQ(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0,
                                    frame->GetSafeHwnd(), nullptr),
                   FALSE);
         ::DestroyMenu(menu);
     }},
};

// Ends the dialog, box or menu that is up over the main window as Cancel.
void EndWhatIsUp(HWND main)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    else if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    else if (const HWND active = ::GetActiveWindow(); active != nullptr && active != main)
        ::PostMessage(active, WM_COMMAND, IDCANCEL, 0);
}

// Only a failure gets here: a dialog the test's own steps left up is closed after five
// seconds, so the test fails rather than hangs.
void CloseADialogLeftUp(QTimer& rescue)
{
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, []() {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    rescue.start(5000);
}

class CloseDuringDialog : public FileCommands, public testing::WithParamInterface<OwnedDialog>
{
};

// A close request from a later start (the close probe) that comes while a dialog or box is up
// closes nothing under it, as the desktop's close does nothing then: the main window stays
// until the dialog has ended, then closes as usual, with its questions. Closed under a Qt
// dialog, it freed the dialog twice.
TEST_P(CloseDuringDialog, WaitsUntilTheDialogEndsThenClosesWithItsQuestions)
{
    WriteSingle("a.log", "A1");
    AnswerFile(IDOK, {"@a.log"});
    Command(ID_FILE_OPEN);
    ASSERT_EQ(m_app.GetOpenDocumentCount(), 1);
    m_frame->MDIGetActive()->GetActiveDocument()->SetModifiedFlag(TRUE);
    m_ui.Answer(IDNO);    // the question at the close: not saved
    const HWND main = m_frame->GetSafeHwnd();

    bool up = false;
    bool stayed = false;
    // Both timers end with the test: a dialog that never came up leaves neither to fire later.
    QTimer request;
    request.setSingleShot(true);
    QObject::connect(&request, &QTimer::timeout, [&]() {
        up = AfxModalLoopDepth() > 0;
        CInstanceMessage close;
        close.message = WM_CLOSE;
        m_app.OnInstanceMessage(close);
        AfxPumpPendingMessages();
        stayed = ::IsWindow(main) != FALSE;
        EndWhatIsUp(main);
    });
    request.start(0);
    QTimer rescue;
    CloseADialogLeftUp(rescue);

    GetParam().show(m_frame);
    EXPECT_TRUE(up);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(BoxTexts().empty()) << "asked while the dialog was up";

    // The held close comes back now, once, and ends the program.
    EXPECT_TRUE(DispatchUntilQuit());
    EXPECT_FALSE(::IsWindow(main));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Save changes to a.log?"});
}

INSTANTIATE_TEST_SUITE_P(Dialogs, CloseDuringDialog, testing::ValuesIn(kOwnedDialogs),
                         [](const testing::TestParamInfo<OwnedDialog>& info) {
                             return std::string(info.param.name);
                         });

class SecondStartDuringDialog : public FileCommands,
                                public testing::WithParamInterface<OwnedDialog>
{
};

// A file a later start names while a dialog, box or menu is up opens once the last has ended,
// as File > Open would open it, which cannot be chosen under any of them. A Qt dialog or box
// and a menu leave the frame enabled, and the file opened under them at once.
TEST_P(SecondStartDuringDialog, FileOpensOnceTheDialogHasEnded)
{
    WriteSingle("a.log", "A1");
    const HWND main = m_frame->GetSafeHwnd();
    bool up = false;
    int openedUnder = -1;
    // Both timers end with the test: a dialog that never came up leaves neither to fire later.
    QTimer request;
    request.setSingleShot(true);
    QObject::connect(&request, &QTimer::timeout, [&]() {
        up = AfxModalLoopDepth() > 0;
        CInstanceMessage start;
        start.message = UM_SECOND_INSTANCE;
        start.text = Path("a.log").c_str();
        m_app.OnInstanceMessage(start);
        AfxPumpPendingMessages();
        openedUnder = m_app.GetOpenDocumentCount();
        EndWhatIsUp(main);
    });
    request.start(0);
    QTimer rescue;
    CloseADialogLeftUp(rescue);

    GetParam().show(m_frame);
    EXPECT_TRUE(up);
    EXPECT_EQ(openedUnder, 0) << "opened under the dialog";
    AfxPumpPendingMessages();
    ASSERT_EQ(m_app.GetOpenDocumentCount(), 1);
    ASSERT_NE(m_frame->MDIGetActive(), nullptr);
    EXPECT_EQ(m_frame->MDIGetActive()->GetActiveDocument()->GetPathName(), Path("a.log").c_str());
    EXPECT_TRUE(BoxTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SecondStartDuringDialog, testing::ValuesIn(kOwnedDialogs),
                         [](const testing::TestParamInfo<OwnedDialog>& info) {
                             return std::string(info.param.name);
                         });

// A question the close asks, and what the user answers to it while a second close arrives.
struct CloseQuestion
{
    const char* name;
    bool editedRecords;    // the changed-data question, else the box "Save changes to ...?"
    int failWrites;        // 1: the first write (the window's placement) fails; 2: every write
    int answer;            // to the question
    bool stays;
    std::vector<std::string> boxes;    // "@": a box that holds these words
    std::size_t closeAt;               // the box the second close comes under
};

void PrintTo(const CloseQuestion& c, std::ostream* os)
{
    *os << c.name;
}

constexpr const char* kNotKept = "@The settings could not be saved.";

const CloseQuestion kCloseQuestions[] = {
    {"SaveChangesCancelled", false, 0, IDCANCEL, true, {"Save changes to a.log?"}, 0},
    {"SaveChangesNo", false, 0, IDNO, false, {"Save changes to a.log?"}, 0},
    {"ChangedDataCancelled", true, 0, IDCANCEL, true, {}, 0},
    {"ChangedDataNo", true, 0, IDOK, false, {}, 0},
    // The window's placement cannot be kept: its box comes before the question.
    {"PlacementNotSaved", false, 1, IDCANCEL, true, {kNotKept, "Save changes to a.log?"}, 0},
    // Yes, and the save fails too: its box follows the question.
    {"SaveFailed", false, 2, IDYES, true, {kNotKept, "Save changes to a.log?", "@a.log"}, 2},
};

class CloseDuringItsQuestion : public FileCommands,
                               public testing::WithParamInterface<CloseQuestion>
{
};

// A second close that comes while the close asks its question (the desktop's close clicked
// again, a close request of a later start) is the same close: one question, and the answer
// stands. Held until the question's box ended, it asked again after a Cancel.
TEST_P(CloseDuringItsQuestion, AsksOnce)
{
    const CloseQuestion& c = GetParam();
    WriteSingle("a.log", "A1");
    AnswerFile(IDOK, {"@a.log"});
    Command(ID_FILE_OPEN);
    ASSERT_EQ(m_app.GetOpenDocumentCount(), 1);
    auto* doc = dynamic_cast<CLoggerDataDoc*>(m_frame->MDIGetActive()->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    const HWND main = m_frame->GetSafeHwnd();
    // What a question's own loop does with a close that arrives under it.
    const auto closeAgain = [main]() {
        const CModalLoopScope loop;
        ::SendMessage(main, WM_CLOSE, 0, 0);
    };
    CChangedDataAnswers dialogs;
    std::size_t seen = 0;    // boxes shown; the witness outlives the branch that sets it
    if (c.editedRecords) {
        doc->SetDataEdited();
        dialogs.answers.push_back(c.answer);
        dialogs.during = closeAgain;
    } else {
        doc->SetModifiedFlag(TRUE);
        if (c.failWrites > 0)
            m_ui.Answer(IDOK);    // the placement's box
        m_ui.Answer(c.answer);
        m_ui.SetWitness([&](const CScriptedUiServices::CShownBox&) {
            if (seen++ == c.closeAt)
                closeAgain();
        });
    }
    std::optional<CFaultyFileSystemCalls> faults;
    if (c.failWrites > 0) {
        faults.emplace();
        faults->Watch(m_folders.File(""));
        if (c.failWrites == 1)
            faults->FailNth(EFileCall::MakeTemp, 0, EIO);
        else
            faults->FailEvery(EFileCall::MakeTemp, EIO);
    }

    m_frame->SendMessage(WM_CLOSE);
    bool quit = false;
    for (int round = 0; round < 100 && !quit; ++round) {
        MSG msg;
        while (!quit && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            quit = msg.message == WM_QUIT;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        AfxPumpPendingMessages();
    }
    m_ui.SetWitness(nullptr);
    EXPECT_EQ(::IsWindow(main) != FALSE, c.stays);
    EXPECT_EQ(quit, !c.stays);
    EXPECT_EQ(dialogs.asked, c.editedRecords ? 1 : 0);
    const std::vector<std::string> texts = BoxTexts();
    ASSERT_EQ(texts.size(), c.boxes.size()) << ::testing::PrintToString(texts);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (c.boxes[i][0] == '@')    // a box that holds these words
            EXPECT_NE(texts[i].find(c.boxes[i].substr(1)), std::string::npos) << texts[i];
        else
            EXPECT_EQ(texts[i], c.boxes[i]);
    }
    if (c.stays) {    // closed here, with no question that could fail
        dialogs.answers.push_back(IDOK);
        doc->SetModifiedFlag(FALSE);
        EXPECT_TRUE(CloseMainWindow(m_app));
    }
}

INSTANTIATE_TEST_SUITE_P(Questions, CloseDuringItsQuestion, testing::ValuesIn(kCloseQuestions),
                         [](const testing::TestParamInfo<CloseQuestion>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
