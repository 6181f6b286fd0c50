/*
 * Answers the Win32 folder query with the user's home or documents folder. SHGetFolderPath finds
 * the home path first, because the configured documents path may be written relative to it, and
 * puts the configured folder in its place only if that exists as a folder.
 */
#include "platform/win32/Shell.h"

#include "platform/core/FileSystemCalls.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Counts the terminating zero, so the longest path that fits has 259 characters.
constexpr std::size_t kMaxPath = 260;

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return {};
}

bool IsFolder(const std::string& path)
{
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" in the user's user-dirs.dirs: a quoted path, absolute or
// starting with $HOME. Empty when the file or the line is missing or malformed.
std::string XdgDocumentsFolder(const std::string& home)
{
    std::string config;
    if (const char* dir = std::getenv("XDG_CONFIG_HOME"); dir != nullptr && *dir == '/')
        config = dir;
    else
        config = home + "/.config";
    // Read whole: a read error part-way ended the file early, and an earlier line won.
    std::string text;
    if (!ReadFileContents(config + "/user-dirs.dirs", text))
        return {};
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    std::string found;
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t lineEnd = rest.find('\n');
        const std::string line(rest.substr(0, lineEnd));
        rest.remove_prefix(lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1);
        const std::size_t start = line.find_first_not_of(" \t");
        // The key includes the opening quote, so an unquoted value does not match and its line is
        // skipped.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        const std::size_t end = line.find('"', start + key.size());
        if (end == std::string::npos)
            continue;
        std::string value = line.substr(start + key.size(), end - start - key.size());
        // With the home "/home/u", "$HOME/Documents" loses its first 5 characters and becomes
        // "/home/u/Documents".
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        if (!value.empty() && value[0] == '/')
            found = value;    // the last line wins, as the desktop reads it
    }
    // Stops at one character, so that "/" itself survives.
    while (found.size() > 1 && found.back() == '/')
        found.pop_back();
    return found;
}

} // namespace

HRESULT SHGetFolderPath(HWND, int csidl, HANDLE, DWORD, LPSTR pszPath)
{
    if (pszPath == nullptr)
        return E_INVALIDARG;
    // Emptied before the checks below, so every later failure leaves an empty string in the
    // buffer.
    pszPath[0] = '\0';
    // The create flag is accepted but nothing is created: 0x8005 is treated as 0x0005.
    const int folder = csidl & ~CSIDL_FLAG_CREATE;
    if (folder != CSIDL_PERSONAL && folder != CSIDL_PROFILE)
        return E_INVALIDARG;
    std::string path = HomeFolder();
    if (path.empty())
        return E_FAIL;
    // Trimmed before the lookup, so that "$HOME/..." does not expand to a path with a double
    // slash.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (folder == CSIDL_PERSONAL) {
        if (const std::string documents = XdgDocumentsFolder(path); IsFolder(documents))
            path = documents;
    }
    if (path.size() >= kMaxPath)
        return E_FAIL;
    std::memcpy(pszPath, path.c_str(), path.size() + 1);
    return S_OK;
}
