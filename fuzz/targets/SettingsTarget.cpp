#include "fuzz/FuzzTarget.h"

#include "platform/win32/Registry.h"

#include <deque>
#include <string>
#include <vector>

namespace {

// Every key path under the user root with its values (name, type, bytes), in the store's
// order, as one text; keys are walked without recursion, however deep the file nests them.
// Each key takes at least one byte of the file (a name and its separator), so a walk that
// visits more keys than `bytes` has come back to a key it saw.
std::string Tree(std::size_t bytes)
{
    std::string tree;
    std::deque<std::string> paths{""};
    static std::vector<BYTE> value(1 << 20);
    std::size_t visited = 0;
    while (!paths.empty()) {
        FUZZ_CHECK(++visited <= bytes + 1);
        const std::string path = paths.front();
        paths.pop_front();
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, path.empty() ? nullptr : path.c_str(), 0, KEY_READ,
                         &key) != ERROR_SUCCESS) {
            tree += "unopened [" + path + "]\n";
            continue;
        }
        tree += "[" + path + "]\n";
        char name[1024];
        for (DWORD i = 0;; ++i) {
            DWORD length = sizeof name;
            if (RegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            paths.push_back(path.empty() ? name : path + "\\" + name);
        }
        for (DWORD i = 0;; ++i) {
            DWORD length = sizeof name;
            DWORD type = 0;
            DWORD bytes = static_cast<DWORD>(value.size());
            if (RegEnumValue(key, i, name, &length, nullptr, &type, value.data(), &bytes) !=
                ERROR_SUCCESS)
                break;
            tree += std::string(name, length) + "=" + std::to_string(type) + ":" +
                    std::string(value.begin(), value.begin() + bytes) + "\n";
        }
        RegCloseKey(key);
    }
    return tree;
}

} // namespace

// A settings file as a hand edit may leave it: read, whatever it holds; the text the store
// writes for what it read reads back to the same keys and values. Both go through the store's
// file reader on bytes in memory: the file itself is never made.
TORVELLAN_FUZZ_TARGET(settings)
{
    FUZZ_CHECK(AfxReadSettingsText(HKEY_CURRENT_USER, reinterpret_cast<const char*>(data),
                                   size) == ERROR_SUCCESS);
    const std::string first = Tree(size);
    const std::string written = AfxGetSettingsText(HKEY_CURRENT_USER);
    FUZZ_CHECK(AfxReadSettingsText(HKEY_CURRENT_USER, written.data(), written.size()) ==
               ERROR_SUCCESS);
    FUZZ_CHECK(Tree(written.size()) == first);
    return 0;
}
