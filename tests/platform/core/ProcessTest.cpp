/*
 * Checks what the process functions report: the executable's path, the process id and the command
 * line. The path and the command line come from process-wide state that the Afx setters change, so
 * a test sets what it needs before it reads. An empty module name makes GetModuleFileName give the
 * real path of the running program.
 */
#include "platform/core/Process.h"

#include "platform/core/LastError.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// The real path: absolute and the file this test runs from.
TEST(ModuleFileName, IsTheRunningExecutable)
{
    AfxSetModuleFileName(CString());
    char path[4096] = {};
    const DWORD n = GetModuleFileName(nullptr, path, sizeof path);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::string(path).size(), n);
    EXPECT_EQ(path[0], '/');
    EXPECT_EQ(::access(path, X_OK), 0);
    EXPECT_NE(std::string(path).find("platform_core_tests"), std::string::npos);
}

// Callers size their buffer at 260; a longer path is cut, never overrun.
TEST(ModuleFileName, CutsToTheBufferAndSaysSo)
{
    AfxSetModuleFileName("/opt/torvellan/torvellan");
    struct Case { const char* name; DWORD size; DWORD result; const char* text; DWORD error; };
    // The set path has 24 characters. Size 24 leaves room for 23 and the terminating zero, and a
    // cut result returns the size itself, so only the error code tells it from a full fit.
    const Case cases[] = {
        {"Fits", 64, 24, "/opt/torvellan/torvellan", ERROR_SUCCESS},
        {"ExactlyNoRoomForZero", 24, 24, "/opt/torvellan/torvella", ERROR_INSUFFICIENT_BUFFER},
        {"Short", 5, 5, "/opt", ERROR_INSUFFICIENT_BUFFER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[80];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(GetModuleFileName(nullptr, buffer, c.size), c.result);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(buffer[c.size], 'x');    // nothing past the given size
    }
    // Without this the made-up path would stay set for whatever runs later in the process.
    AfxSetModuleFileName(CString());
}

TEST(ModuleFileName, OtherModulesFail)
{
    char buffer[64];
    int other = 0;
    EXPECT_EQ(GetModuleFileName(reinterpret_cast<HMODULE>(&other), buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CurrentProcessId, IsTheSystemsNumberOfThisProcess)
{
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
    EXPECT_NE(GetCurrentProcessId(), 0u);
}

TEST(CommandLine, JoinsArgumentsWithSingleBlanksProgramFirst)
{
    const char* argv[] = {"/opt/torvellan/torvellan", "/home/u/My Data/a.log", "KELDRUN"};
    AfxSetCommandLine(3, argv);
    EXPECT_STREQ(GetCommandLine(), "/opt/torvellan/torvellan /home/u/My Data/a.log KELDRUN");
    // A second call replaces the earlier line instead of adding to it.
    const char* alone[] = {"torvellan"};
    AfxSetCommandLine(1, alone);
    EXPECT_STREQ(GetCommandLine(), "torvellan");
}

} // namespace
