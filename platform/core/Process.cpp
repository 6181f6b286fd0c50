/*
 * Reports the process id, the executable's path and the command line, taking the last two from
 * /proc unless a caller has set them. One mutex guards the stored values. The path override is
 * consulted on each call, while the command line is read once and then kept until
 * AfxSetCommandLine replaces it.
 */
#include "platform/core/Process.h"

#include "platform/core/FileSystemCalls.h"
#include "platform/core/LastError.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex g_mutex;
std::string g_moduleOverride;
// A separate flag, because an empty command line is a valid recorded value.
bool g_commandLineSet = false;
std::string g_commandLine;

std::string Join(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0)
            line += ' ';
        if (argv[i] != nullptr)
            line += argv[i];
    }
    return line;
}

// The process's own arguments: zero-separated in /proc. A /proc that cannot be read gives
// no arguments, as a start without any: the program entry records them in any case.
std::string OwnCommandLine()
{
    std::string raw;
    if (!ReadFileContents("/proc/self/cmdline", raw))
        return {};
    // The final terminators go first, so that "prog\0-x\0" becomes "prog -x" without a blank at
    // the end.
    while (!raw.empty() && raw.back() == '\0')
        raw.pop_back();
    for (char& c : raw)
        if (c == '\0')
            c = ' ';
    return raw;
}

} // namespace

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    if (hModule != nullptr || lpFilename == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string path;
    {
        std::lock_guard lock(g_mutex);
        path = g_moduleOverride;
    }
    if (path.empty()) {
        char buffer[4096];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
        // readlink cuts a long path silently, so a completely filled buffer is treated as a
        // failure.
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) {
            SetLastError(n < 0 && errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
            return 0;
        }
        path.assign(buffer, static_cast<std::size_t>(n));
    }
    // Must come before the copy below, where nSize - 1 would wrap around for 0.
    if (nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The terminating zero needs room too: a 10-character path with nSize 10 is cut to 9
    // characters and returns 10.
    if (path.size() >= nSize) {
        std::memcpy(lpFilename, path.data(), nSize - 1);
        lpFilename[nSize - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

LPSTR GetCommandLine()
{
    std::lock_guard lock(g_mutex);
    if (!g_commandLineSet) {
        g_commandLine = OwnCommandLine();
        g_commandLineSet = true;
    }
    // The pointer leads into the shared string, so it holds only until the next AfxSetCommandLine.
    return g_commandLine.data();
}

void AfxSetCommandLine(int argc, const char* const* argv)
{
    std::lock_guard lock(g_mutex);
    g_commandLine = Join(argc, argv);
    g_commandLineSet = true;
}

void AfxSetModuleFileName(const CString& path)
{
    std::lock_guard lock(g_mutex);
    g_moduleOverride = path.GetString();
}
