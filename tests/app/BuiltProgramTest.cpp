#include "app/TorvellanApp.h"

#include "platform/core/Process.h"
#include "platform/ui/framework/MultiDocTemplate.h"
#include "platform/ui/framework/Document.h"
#include "platform/ui/framework/MessageLoop.h"
#include "platform/win32/Registry.h"
#include "platform/win32/SingleInstance.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/CasePrinter.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using case_print::PrintTo;

const std::string kProgram = TORVELLAN_PROGRAM;
const std::string kCloseProbe = TORVELLAN_CLOSE_PROBE;
// Bounds only a failure reaches: a start of the program takes well under a second.
constexpr auto kBound = std::chrono::seconds(60);

const char* const kIniAtExit = "# Torvellan Initialization Information -\r\n"
                               "DefaultConnType: 2\r\n"
                               "VarnVID: 65535\r\n"
                               "VarnTOU3GPID: 256\r\n"
                               "ProductRevision: 0\r\n"
                               "RateSchedulePathName: \r\n";

// Starts the program in the working folder `cwd` (this process's when empty).
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& cwd = std::string())
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    pid_t pid = -1;
    if ((cwd.empty() || ::posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str()) == 0) &&
        ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The child's exit code once it ended, while this process keeps dispatching its own messages
// (a first instance must take what the child sends); nullopt at the bound, the child killed.
std::optional<int> WaitWhilePumping(pid_t pid)
{
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        AfxPumpPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return std::nullopt;
}

std::vector<std::string> FilesUnder(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        files.push_back(entry.path().string() + " " +
                        std::to_string(entry.is_regular_file() ? entry.file_size() : 0));
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<BYTE> StoredPosition()
{
    HKEY key = nullptr;
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\VARN\\Torvellan\\Settings", 0, KEY_READ,
                       &key) != ERROR_SUCCESS)
        return {};
    std::vector<BYTE> bytes(64);
    DWORD size = static_cast<DWORD>(bytes.size());
    const LSTATUS status = ::RegQueryValueEx(key, "Position", nullptr, nullptr, bytes.data(),
                                             &size);
    ::RegCloseKey(key);
    bytes.resize(status == ERROR_SUCCESS ? size : 0);
    return bytes;
}

// The first instance in this process notes each message a later one handed over and holds it
// until Pass, so that what the later one wrote is seen apart from what the first then does.
class CFirstInstanceApp : public CTestTorvellanApp
{
public:
    void OnInstanceMessage(const CInstanceMessage& message) override
    {
        received.push_back(message);
    }
    void Pass()
    {
        for (const CInstanceMessage& message : received)
            CTestTorvellanApp::OnInstanceMessage(message);
        AfxPumpPendingMessages();
    }
    std::vector<CInstanceMessage> received;
};

// "@" in an argument, a text or a path stands for the test's temporary folder.
struct SecondCase
{
    const char* name;
    std::vector<std::string> arguments;
    const char* cwd;                      // the later start's working folder
    const char* dataFile;                 // made before the start; nullptr for none
    WPARAM wParam;
    const char* text;                     // the file name the first instance receives
    std::vector<std::string> searches;    // what the first's frame looked for
    std::vector<std::string> boxes;       // what the first then told
    const char* opened;                   // the document the first then has open, or nullptr
};

const SecondCase kSecondCases[] = {
    {"AutoLaunch", {"AutoLaunch"}, "@", nullptr, 1, "",
     {"VTOUusb 257 0 1 1 0", "ezusb 257 0 1 1 0"}, {}, nullptr},
    {"MissingFile", {"/nowhere/a.log"}, "@", nullptr, 0, "/nowhere/a.log", {},
     {"/nowhere/a.log was not found."}, nullptr},
    // A name relative to the later start's folder, which is not the first's.
    {"RelativeFile", {"a.log"}, "@/data", "@/data/a.log", 0, "@/data/a.log", {}, {},
     "@/data/a.log"},
    {"AutoLaunchAndFile", {"AutoLaunch", "@/data/a.log"}, "@", "@/data/a.log", 1,
     "@/data/a.log", {"VTOUusb 257 0 1 1 0", "ezusb 257 0 1 1 0"}, {}, "@/data/a.log"},
};

class BuiltProgramSecondStart : public testing::TestWithParam<SecondCase> {};

// The built program started while a first instance runs in this process: it hands over the
// message, with a file it was given as an absolute path, and ends at once, with no window and
// no file written. The first opens that file as File > Open does, boxes included.
TEST_P(BuiltProgramSecondStart, HandsOverAndEndsWithoutWritingAFile)
{
    const SecondCase& c = GetParam();
    CAppFolders folders;
    std::string root = folders.File("");
    if (!root.empty() && root.back() == '/')
        root.pop_back();
    const auto inTemp = [&root](const std::string& text) {
        std::string out = text;
        for (std::size_t at = out.find('@'); at != std::string::npos;
             at = out.find('@', at + root.size()))
            out.replace(at, 1, root);
        return out;
    };
    std::filesystem::create_directories(inTemp("@/data"));
    if (c.dataFile != nullptr)
        WriteDataFileWithoutRecords(inTemp(c.dataFile));
    CRecordingUsbManager usb;
    CScriptedUiServices ui;
    CFirstInstanceApp first;
    const char* argv[] = {"torvellan"};
    AfxSetCommandLine(1, argv);
    first.SetProgramArguments(1, argv);
    ASSERT_TRUE(first.InitInstance());
    AfxPumpPendingMessages();
    usb.searches.clear();

    const std::string copy = folders.File("second/torvellan");
    std::filesystem::create_directories(folders.File("second"));
    std::filesystem::copy_file(kProgram, copy);
    const std::vector<std::string> before = FilesUnder(folders.File(""));
    std::vector<std::string> arguments{copy};
    for (const std::string& argument : c.arguments)
        arguments.push_back(inTemp(argument));
    const pid_t pid = Spawn(arguments, inTemp(c.cwd));
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitWhilePumping(pid), 0);
    for (int round = 0; round < 100 && first.received.empty(); ++round)
        AfxPumpPendingMessages();
    EXPECT_EQ(FilesUnder(folders.File("")), before);
    first.Pass();

    ASSERT_EQ(first.received.size(), 1u);
    EXPECT_EQ(first.received[0].message, 0x8022u);
    EXPECT_EQ(first.received[0].wParam, c.wParam);
    EXPECT_EQ(first.received[0].lParam, 0);
    EXPECT_EQ(std::string(first.received[0].text.GetString()), inTemp(c.text));
    EXPECT_EQ(usb.searches, c.searches);
    std::vector<std::string> boxes;
    for (const CString& text : ui.ShownTexts())
        boxes.push_back(text.GetString());
    std::vector<std::string> expectedBoxes;
    for (const std::string& box : c.boxes)
        expectedBoxes.push_back(inTemp(box));
    EXPECT_EQ(boxes, expectedBoxes);
    std::vector<std::string> opened;
    if (CDocTemplate* docTemplate = first.GetDocTemplate()) {
        POSITION pos = docTemplate->GetFirstDocPosition();
        while (pos != nullptr)
            opened.push_back(docTemplate->GetNextDoc(pos)->GetPathName().GetString());
    }
    EXPECT_EQ(opened, c.opened != nullptr ? std::vector<std::string>{inTemp(c.opened)}
                                          : std::vector<std::string>{});

    ASSERT_TRUE(CloseMainWindow(first));
    first.ExitInstance();
    EXPECT_EQ(ReadFileBytes(folders.Settings() + "/TorvellanAppInfo.ini"), kIniAtExit);
}

INSTANTIATE_TEST_SUITE_P(Starts, BuiltProgramSecondStart, testing::ValuesIn(kSecondCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The built program in a program folder of its own, closed by the probe through the instance
// channel (held until the main window exists): exit 0, the user's installation settings and a
// 44-byte placement left behind.
TEST(BuiltProgram, ClosedByTheProbeExitsCleanly)
{
    CAppFolders folders;
    const std::string program = folders.Program() + "/torvellan";
    std::filesystem::copy_file(kProgram, program);
    const pid_t pid = Spawn({program});
    ASSERT_GT(pid, 0);

    // The probe waits for the program's instance socket; it never claims the name itself.
    const std::string socket = CSingleInstance::SocketPath(
        "CSVARN_TORVELLAN_EVENT_319454F1").GetString();
    const auto end = std::chrono::steady_clock::now() + kBound;
    int probe = -1;
    while (probe != 0 && std::chrono::steady_clock::now() < end) {
        if (std::filesystem::exists(socket)) {
            const pid_t probePid = Spawn({kCloseProbe});
            ASSERT_GT(probePid, 0);
            probe = WaitWhilePumping(probePid).value_or(-1);
        }
        if (probe != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(probe, 0);
    EXPECT_EQ(WaitWhilePumping(pid), 0);
    EXPECT_EQ(ReadFileBytes(folders.Settings() + "/TorvellanAppInfo.ini"), kIniAtExit);
    EXPECT_EQ(StoredPosition().size(), 44u);
    EXPECT_FALSE(std::filesystem::exists(folders.Program() + "/TorvellanAppInfo.ini"));
}

} // namespace
