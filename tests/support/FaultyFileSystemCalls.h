#pragma once

#include "platform/core/FileSystemCalls.h"

#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <vector>

enum class EFileCall
{
    MakeFolder,
    MakeTemp,
    SetMode,
    Open,
    Write,
    Sync,
    Close,
    Rename,
    Remove,
    Stat,
    SyncFolder,
    OpenToRead,    // a whole-file read's open
};

const char* FileCallName(EFileCall call);

// Stands in for the system's file calls while it lives: passes each call on to the system,
// records it, and makes the one a test chose fail with a chosen errno. Writes can be made to
// take only part of their buffer, as a nearly full disk or a signal may.
class CFaultyFileSystemCalls final : public IFileSystemCalls
{
public:
    CFaultyFileSystemCalls();
    ~CFaultyFileSystemCalls() override;
    CFaultyFileSystemCalls(const CFaultyFileSystemCalls&) = delete;
    CFaultyFileSystemCalls& operator=(const CFaultyFileSystemCalls&) = delete;

    // The call at `index` (0-based, counted over every call since the last Reset) fails.
    void FailCall(std::size_t index, int error);
    // The `nth` (0-based) call of `kind` since the last Reset fails.
    void FailNth(EFileCall kind, std::size_t nth, int error);
    // Every call of `kind` fails, as in a folder that refuses them all (read-only).
    void FailEvery(EFileCall kind, int error);
    // Each write takes at most `maxBytes` (0: all it is given).
    void LimitWrites(std::size_t maxBytes);
    // Only calls on files in `folder` (a path, or a descriptor opened there) are recorded and
    // can fail; others pass untouched. Empty: every call.
    void Watch(const std::string& folder);
    // The `nth` (0-based) read of a watched file since the last Reset fails. Reads are not
    // recorded among the calls: they are no step of a save.
    void FailRead(std::size_t nth, int error);
    // Forgets the calls and the faults; the watched folder stays.
    void Reset();

    std::vector<EFileCall> Calls() const;

    int MakeFolder(const char* path, mode_t mode) override;
    int MakeTemp(char* pattern) override;
    int SetMode(int fd, mode_t mode) override;
    int Open(const char* path, int flags, mode_t mode) override;
    ssize_t Write(int fd, const void* buffer, std::size_t count) override;
    int Sync(int fd) override;
    int Close(int fd) override;
    int Rename(const char* from, const char* to) override;
    int Remove(const char* path) override;
    ssize_t Read(int fd, void* buffer, std::size_t count) override;
    int OpenToRead(const char* path) override;
    int Status(const char* path, struct stat* status) override;
    int SyncFolder(const char* folder) override;

private:
    bool Watched(const char* path) const;
    // Records a watched call; TRUE when it is to fail (errno is then set).
    bool Fails(EFileCall kind);
    bool FailsOnPath(EFileCall kind, const char* path);
    bool FailsOnDescriptor(EFileCall kind, int fd);
    // Notes a descriptor just opened on `path`; -1 passes through.
    int Opened(const char* path, int fd);

    IFileSystemCalls* m_system;
    IFileSystemCalls* m_previous;
    mutable std::mutex m_lock;
    std::vector<EFileCall> m_calls;
    std::size_t m_failIndex = static_cast<std::size_t>(-1);
    EFileCall m_failKind = EFileCall::MakeFolder;
    std::size_t m_failNth = static_cast<std::size_t>(-1);
    bool m_failEvery = false;
    int m_error = 0;
    std::size_t m_maxWrite = 0;
    std::size_t m_failRead = static_cast<std::size_t>(-1);
    std::size_t m_reads = 0;
    int m_readError = 0;
    std::string m_watch;
    std::set<int> m_watchedFds;
};
