/*
 * Builds the port list by walking a sysfs folder, sorting its entries into three kinds and
 * ordering each kind by number, with an optional simulated port appended last. The folder's name
 * is the shared state: a mutex guards it, and the walk works on a copy, so the lock is not held
 * while entries are read.
 */
#include "platform/win32/SerialPorts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>

namespace {

std::mutex g_portsMutex;
std::string g_root;

std::string SysfsRoot()
{
    std::lock_guard lock(g_portsMutex);
    return g_root.empty() ? std::string("/sys/class/tty") : g_root;
}

// The number after the prefix, or -1 when the rest is not all digits.
long long NumberAfter(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    const std::string digits = name.substr(prefix.size());
    // Nine digits at most keep std::stoll within range, so it cannot throw. ttySAC0 gives -1
    // because AC0 is not all digits.
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(),
                                           [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoll(digits);
}

// The legacy 8250 driver makes ttyS0..ttyS31 whether or not a UART answers; "type" 0 is none.
bool HasUart(const std::filesystem::path& entry)
{
    // A missing or unreadable type file fails the extraction and counts as no UART.
    std::ifstream in(entry / "type");
    int type = 0;
    return static_cast<bool>(in >> type) && type != 0;
}

bool IsCharacterDevice(const char* path)
{
    struct stat st{};
    return ::stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

} // namespace

std::vector<CString> AfxGetSerialPortPaths()
{
    const std::string root = SysfsRoot();
    const char* kinds[] = {"ttyS", "ttyUSB", "ttyACM"};
    std::vector<std::pair<long long, std::string>> found[3];
    std::error_code error;
    // With the error code passed, a folder that cannot be opened gives an empty walk instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        const std::string name = entry.path().filename().string();
        for (int k = 0; k < 3; ++k) {
            const long long number = NumberAfter(name, kinds[k]);
            if (number < 0 || (k == 0 && !HasUart(entry.path())))
                continue;
            found[k].emplace_back(number, name);
        }
    }
    std::vector<CString> paths;
    for (auto& kind : found) {
        // Pairs compare by number first, so ttyS2 comes before ttyS10, which plain text order
        // would reverse.
        std::sort(kind.begin(), kind.end());
        for (const auto& [number, name] : kind)
            paths.emplace_back(CString(("/dev/" + name).c_str()));
    }
    if (const char* simulated = std::getenv("TORVELLAN_SIMULATED_PORT");
        simulated != nullptr && IsCharacterDevice(simulated) &&
        std::find(paths.begin(), paths.end(), CString(simulated)) == paths.end())
        paths.emplace_back(simulated);
    return paths;
}

void AfxSetSerialSysfsRoot(const CString& root)
{
    std::lock_guard lock(g_portsMutex);
    g_root = root.GetString();
}
