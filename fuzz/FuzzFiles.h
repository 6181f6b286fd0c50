#pragma once

#include "platform/core/FileSystemCalls.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

// The system's file calls, but syncs (of files and folders) that return at once: targets whose reader writes a
// file for every input made the run wait on the disk, not on the reader. Installed on first
// use, for the whole run.
class CFuzzUnsyncedFileSystemCalls final : public IFileSystemCalls
{
public:
    explicit CFuzzUnsyncedFileSystemCalls(IFileSystemCalls& system) : m_system(system) {}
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
    int SyncFolder(const char*) override { return 0; }

private:
    IFileSystemCalls& m_system;
};

inline void FuzzInstallUnsyncedFileCalls()
{
    static CFuzzUnsyncedFileSystemCalls* calls = [] {
        auto* c = new CFuzzUnsyncedFileSystemCalls(FileSystemCalls());
        SetFileSystemCalls(c);
        return c;
    }();
    (void)calls;
}

inline void FuzzWriteFile(const std::string& path, const void* bytes, std::size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// The whole file, empty when it is missing.
inline std::string FuzzReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool FuzzFileExists(const std::string& path)
{
    return std::ifstream(path).good();
}
