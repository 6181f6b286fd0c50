#include "platform/ui/framework/WinMain.h"

#include "platform/core/FileException.h"
#include "platform/core/FileSystemCalls.h"
#include "platform/core/Process.h"
#include "platform/ui/framework/FrameWnd.h"
#include "platform/ui/framework/WinApp.h"
#include "tests/support/CasePrinter.h"
#include "tests/support/SaveFaultMatrix.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using case_print::PrintTo;

// What the entry handed over, seen from inside InitInstance, and how start-up ends.
class CEntryApp : public CWinApp
{
public:
    explicit CEntryApp(LPCSTR name) : CWinApp(name) {}

    BOOL InitInstance() override
    {
        for (INT_PTR i = 0; i < m_arguments.GetSize(); ++i)
            arguments.emplace_back(m_arguments[i].GetString());
        cmdLine = m_lpCmdLine != nullptr ? m_lpCmdLine : "(null)";
        commandLine = GetCommandLine();
        numeric = std::setlocale(LC_NUMERIC, nullptr);
        if (makeWindow) {
            frame = new CFrameWnd;
            frame->Create(nullptr, "Entry", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100));
            m_pMainWnd = frame;
            hwnd = frame->m_hWnd;
        }
        if (succeed)
            ::PostQuitMessage(3);
        return succeed;
    }
    int ExitInstance() override
    {
        exited = true;
        return succeed ? CWinApp::ExitInstance() : 7;
    }

    bool makeWindow = false;
    BOOL succeed = FALSE;
    CFrameWnd* frame = nullptr;
    HWND hwnd = nullptr;
    std::vector<std::string> arguments;
    std::string cmdLine, commandLine, numeric;
    bool exited = false;
};

struct EntryCase
{
    const char* name;
    bool makeWindow;
    BOOL succeed;
    int result;        // ExitInstance's 7 on failure; the loop's quit code 3 on success
    bool windowLeft;   // a failed start-up leaves no main window behind
};

const EntryCase kEntryCases[] = {
    {"FailsWithoutWindow", false, FALSE, 7, false},
    {"FailsAfterMakingWindow", true, FALSE, 7, false},
    {"RunsTheLoop", true, TRUE, 3, true},
};

class WinMainEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(WinMainEntry, HandsOverArgumentsAndEndsAsTheFrameworkDoes)
{
    const EntryCase& c = GetParam();
    AfxSetModuleFileName("/opt/torvellan/torvellan");
    CEntryApp app("Torvellan");
    app.makeWindow = c.makeWindow;
    app.succeed = c.succeed;
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");    // where it exists; "C" must come back

    char arg0[] = "./torvellan";
    char arg1[] = "/data/my file.log";
    char arg2[] = "AutoLaunch";
    char* argv[] = {arg0, arg1, arg2, nullptr};
    EXPECT_EQ(AfxWinMain(3, argv), c.result);

    EXPECT_TRUE(app.exited);
    EXPECT_EQ(app.arguments, (std::vector<std::string>{"/data/my file.log", "AutoLaunch"}));
    EXPECT_EQ(app.cmdLine, "/data/my file.log AutoLaunch");
    EXPECT_EQ(app.commandLine, "./torvellan /data/my file.log AutoLaunch");
    EXPECT_EQ(app.numeric, "C");
    EXPECT_STREQ(app.m_pszExeName, "torvellan");
    EXPECT_STREQ(app.m_pszAppName, "Torvellan");
    if (c.makeWindow) {
        EXPECT_EQ(::IsWindow(app.hwnd) != FALSE, c.windowLeft);
    }
    if (app.frame != nullptr && ::IsWindow(app.hwnd))
        app.frame->DestroyWindow();
    AfxSetModuleFileName(CString());
}

INSTANTIATE_TEST_SUITE_P(Ends, WinMainEntry, testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The executable's name is the file's, from the system rather than from argv[0], which a shell
// or a link may have named otherwise.
TEST(WinMainNames, ExecutableNameLosesFolderAndExtension)
{
    AfxSetModuleFileName("/usr/lib/torvellan/logger-view.bin");
    CEntryApp app("Torvellan");
    char arg0[] = "lv";
    char* argv[] = {arg0, nullptr};
    EXPECT_EQ(AfxWinMain(1, argv), 7);
    EXPECT_STREQ(app.m_pszExeName, "logger-view");
    EXPECT_STREQ(app.m_pszAppName, "Torvellan");
    EXPECT_EQ(app.cmdLine, "");
    EXPECT_TRUE(app.arguments.empty());
    AfxSetModuleFileName(CString());
}

TEST(WinMainNames, NoApplicationObjectFails)
{
    char arg0[] = "torvellan";
    char* argv[] = {arg0, nullptr};
    EXPECT_EQ(AfxWinMain(1, argv), -1);
}

// Saves a file larger than the process may write, at start-up; the exit code says how that
// went: 0 when the save failed with EFBIG, was told as too large, kept the old file and left no
// temporary.
class CSizeLimitedApp : public CWinApp
{
public:
    explicit CSizeLimitedApp(std::string folder)
        : CWinApp("Torvellan"), m_folder(std::move(folder))
    {
    }

    BOOL InitInstance() override
    {
        const std::string target = m_folder + "/settings.ini";
        CFileException error;
        const bool saved = ReplaceFileContents(target, std::string(10 * 1024, 'x'), &error);
        const int cause = errno;
        if (saved)
            m_result = 1;
        else if (cause != EFBIG || error.m_cause != CFileException::fileTooLarge)
            m_result = 2;
        else if (ReadWholeFile(target) != "old")
            m_result = 3;
        else if (FilesIn(m_folder) != std::vector<std::string>{"settings.ini"})
            m_result = 4;    // a temporary was left
        else
            m_result = 0;
        return FALSE;
    }
    int ExitInstance() override { return m_result; }

private:
    std::string m_folder;
    int m_result = -1;
};

// Under a file-size limit (ulimit -f) the signal the system sends for a write past it ended the
// program at start-up, its settings' temporary left behind, before anything could be told.
TEST(WinMainDeathTest, FileSizeLimitFailsTheWriteInsteadOfEndingTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CTempDir dir;
    WriteWholeFile(dir.File("settings.ini"), "old");
    const auto start = [&dir] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{8 * 1024, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CSizeLimitedApp app(dir.Path().string());
        char arg0[] = "torvellan";
        char* argv[] = {arg0, nullptr};
        std::_Exit(AfxWinMain(1, argv));
    };
    EXPECT_EXIT(start(), testing::ExitedWithCode(0), "");
}

} // namespace
