#include "fuzz/FuzzTarget.h"

#include "platform/core/FileSystemCalls.h"
#include "platform/win32/Registry.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The system's calls, but a sync that returns at once: every input saves the store, and a
// real sync made the target wait on the disk, not on the reader.
class CUnsyncedFileSystemCalls final : public IFileSystemCalls
{
public:
    explicit CUnsyncedFileSystemCalls(IFileSystemCalls& system) : m_system(system) {}
    int MakeFolder(const char* path, mode_t mode) override
    {
        return m_system.MakeFolder(path, mode);
    }
    int MakeTemp(char* pattern) override { return m_system.MakeTemp(pattern); }
    int SetMode(int fd, mode_t mode) override { return m_system.SetMode(fd, mode); }
    int Open(const char* path, int flags, mode_t mode) override
    {
        return m_system.Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* buffer, std::size_t count) override
    {
        return m_system.Write(fd, buffer, count);
    }
    int Sync(int) override { return 0; }
    int Close(int fd) override { return m_system.Close(fd); }
    int Rename(const char* from, const char* to) override { return m_system.Rename(from, to); }
    int Remove(const char* path) override { return m_system.Remove(path); }

private:
    IFileSystemCalls& m_system;
};

void InstallUnsyncedCalls()
{
    static CUnsyncedFileSystemCalls* calls = [] {
        auto* c = new CUnsyncedFileSystemCalls(FileSystemCalls());
        SetFileSystemCalls(c);
        return c;
    }();
    (void)calls;
}

std::string UserFile()
{
    return std::string(AfxGetSettingsFolder().GetString()) + "/registry-user.ini";
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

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

// A settings file as a hand edit may leave it: read, whatever it holds; the store writes what
// it read, and that file reads back to the same keys and values.
TORVELLAN_FUZZ_TARGET(settings)
{
    InstallUnsyncedCalls();
    const std::string file = UserFile();
    // The store rereads a file only when it changed; a missing file forgets the last one.
    std::remove(file.c_str());
    Tree(0);
    WriteFile(file, std::string(reinterpret_cast<const char*>(data), size));
    const std::string first = Tree(size);

    // A change and its undoing make the store write the file again.
    const BYTE probe = 1;
    FUZZ_CHECK(RegSetValueEx(HKEY_CURRENT_USER, "fuzz probe", 0, REG_BINARY, &probe, 1) ==
               ERROR_SUCCESS);
    FUZZ_CHECK(RegDeleteValue(HKEY_CURRENT_USER, "fuzz probe") == ERROR_SUCCESS);
    std::ifstream in(file, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(file.c_str());
    Tree(0);
    WriteFile(file, written);
    FUZZ_CHECK(Tree(written.size()) == first);
    std::remove(file.c_str());
    return 0;
}
