#include "fuzz/FuzzTarget.h"

#include "platform/win32/Registry.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every key path under the user root with its values (name, type, bytes), in the store's
// order, as one text; keys are walked without recursion, however deep the file nests them.
// Each key takes at least one byte of the file (a name and its separator), so a walk that
// visits more keys than `bytes` has come back to a key it saw.
std::string Tree(std::size_t bytes)
{
    // Each key is opened below its parent's handle by its own name: opening every key by its
    // whole path from the root would make a deep file's walk take the square of its depth.
    struct CPending
    {
        std::string path;
        HKEY parent;
        std::string name;
    };
    std::string tree;
    std::deque<CPending> pending{{"", HKEY_CURRENT_USER, ""}};
    std::vector<HKEY> opened;
    static std::vector<BYTE> value(1 << 20);
    std::size_t visited = 0;
    while (!pending.empty()) {
        FUZZ_CHECK(++visited <= bytes + 1);
        const CPending next = std::move(pending.front());
        pending.pop_front();
        HKEY key = nullptr;
        if (RegOpenKeyEx(next.parent, next.name.empty() ? nullptr : next.name.c_str(), 0,
                         KEY_READ, &key) != ERROR_SUCCESS) {
            tree.append("unopened [").append(next.path).append("]\n");
            continue;
        }
        opened.push_back(key);
        tree.append("[").append(next.path).append("]\n");
        char name[1024];
        for (DWORD i = 0;; ++i) {
            DWORD length = sizeof name;
            if (RegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            pending.push_back({next.path.empty() ? name : next.path + "\\" + name, key, name});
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
    }
    for (const HKEY key : opened)
        RegCloseKey(key);
    return tree;
}

} // namespace

// A settings file as a hand edit may leave it: read, or refused whole when it holds a line
// the store cannot read or is past the store's limits (then nothing of it is kept); the text
// the store writes for what it read reads back to the same keys and values, and is never
// refused: the store reads exactly what it could write. Written back, a file
// grows only by escapes (a control byte in quotes takes four characters): a parent key the
// file implies costs it no section of its own. Both go through the store's file reader on
// bytes in memory: the file itself is never made. One batch, as a program reading many
// settings at once uses: the store then looks for its file on disk once.
TORVELLAN_FUZZ_TARGET(settings)
{
    CSettingsBatch batch;
    const LSTATUS read =
        AfxReadSettingsText(HKEY_CURRENT_USER, reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(read == ERROR_SUCCESS || read == ERROR_BADDB);
    const std::string first = Tree(size);
    FUZZ_CHECK(read == ERROR_SUCCESS || first == "[]\n");
    const std::string written = AfxGetSettingsText(HKEY_CURRENT_USER);
    FUZZ_CHECK(AfxReadSettingsText(HKEY_CURRENT_USER, written.data(), written.size()) ==
               ERROR_SUCCESS);
    FUZZ_CHECK(Tree(written.size()) == first);
    // Emptied for the next input: a run that ends holding more than it began with makes the
    // fuzzer run it again to look for leaks.
    FUZZ_CHECK(AfxReadSettingsText(HKEY_CURRENT_USER, nullptr, 0) == ERROR_SUCCESS);
    const std::string commentLine = AfxGetSettingsText(HKEY_CURRENT_USER);    // of no keys
    FUZZ_CHECK(written.size() <= 4 * size + commentLine.size());
    FUZZ_CHECK(batch.End() == ERROR_SUCCESS);
    return 0;
}
