/*
 * Sits between the program and the real file calls, so a test can record the steps of a save and
 * make a chosen one fail. Each call is first matched against the watched folder, by path or by
 * descriptor, then recorded and checked against the armed faults, and goes on to the system only
 * if it is not to fail. Reads skip the record and have their own counter and fault. One mutex
 * guards the shared state and is released before the system is called.
 */
#include "FaultyFileSystemCalls.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

const char* FileCallName(EFileCall call)
{
    switch (call) {
    case EFileCall::MakeFolder: return "MakeFolder";
    case EFileCall::MakeTemp: return "MakeTemp";
    case EFileCall::SetMode: return "SetMode";
    case EFileCall::Open: return "Open";
    case EFileCall::Write: return "Write";
    case EFileCall::Sync: return "Sync";
    case EFileCall::Close: return "Close";
    case EFileCall::Rename: return "Rename";
    case EFileCall::Remove: return "Remove";
    case EFileCall::Stat: return "Stat";
    case EFileCall::SyncFolder: return "SyncFolder";
    case EFileCall::OpenToRead: return "OpenToRead";
    }
    return "?";
}

// The current calls must be fetched before this object is installed, or m_system would point back
// here and each forwarded call would recurse. Members are initialised in declaration order, so
// m_system has to stay declared ahead of m_previous.
CFaultyFileSystemCalls::CFaultyFileSystemCalls()
    : m_system(&FileSystemCalls()), m_previous(SetFileSystemCalls(this))
{
}

CFaultyFileSystemCalls::~CFaultyFileSystemCalls()
{
    SetFileSystemCalls(m_previous);
}

void CFaultyFileSystemCalls::FailCall(std::size_t index, int error)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_failIndex = index;
    // FailCall, FailNth and FailEvery share this one error, so the last of them to be called
    // decides errno for whichever fault fires.
    m_error = error;
}

void CFaultyFileSystemCalls::FailNth(EFileCall kind, std::size_t nth, int error)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_failKind = kind;
    m_failNth = nth;
    // Switches off an earlier FailEvery, which would otherwise go on failing calls of this kind
    // whatever their number.
    m_failEvery = false;
    m_error = error;
}

void CFaultyFileSystemCalls::FailEvery(EFileCall kind, int error)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_failKind = kind;
    m_failEvery = true;
    m_error = error;
}

void CFaultyFileSystemCalls::FailRead(std::size_t nth, int error)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_failRead = nth;
    m_readError = error;
}

void CFaultyFileSystemCalls::LimitWrites(std::size_t maxBytes)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_maxWrite = maxBytes;
}

void CFaultyFileSystemCalls::Reset()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_calls.clear();
    // The largest size_t stands for "no fault", since no call count reaches it. m_failKind can
    // keep its value, because it selects nothing without a number or m_failEvery.
    m_failIndex = static_cast<std::size_t>(-1);
    m_failNth = static_cast<std::size_t>(-1);
    m_failEvery = false;
    m_error = 0;
    m_maxWrite = 0;
    m_failRead = static_cast<std::size_t>(-1);
    m_reads = 0;
    m_readError = 0;
}

std::vector<EFileCall> CFaultyFileSystemCalls::Calls() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_calls;
}

bool CFaultyFileSystemCalls::Fails(EFileCall kind)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Counted before this call is added, which makes both numbers 0-based. After Open, Write,
    // Write, the next Write has ofKind 2 and overall index 3, so FailNth(Write, 2, e) and
    // FailCall(3, e) both hit it.
    const std::size_t ofKind = static_cast<std::size_t>(std::count(m_calls.begin(), m_calls.end(), kind));
    const bool fails = m_calls.size() == m_failIndex ||
                       (kind == m_failKind && (m_failEvery || ofKind == m_failNth));
    m_calls.push_back(kind);
    if (fails)
        errno = m_error;
    return fails;
}

void CFaultyFileSystemCalls::Watch(const std::string& folder)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_watch = folder;
    // Watched expects the separator right after the stored text, so "/tmp/a/" is kept as "/tmp/a".
    // A plain "/" ends up empty and so watches everything.
    while (!m_watch.empty() && m_watch.back() == '/')
        m_watch.pop_back();
}

// Compares text only, without resolving links or relative paths: "/tmp/a" covers "/tmp/a" and
// "/tmp/a/f" but not "/tmp/ab". It takes no lock itself, so the caller must hold m_lock.
bool CFaultyFileSystemCalls::Watched(const char* path) const
{
    const std::string_view text(path);
    return m_watch.empty()
           || (text.substr(0, m_watch.size()) == m_watch
               && (text.size() == m_watch.size() || text[m_watch.size()] == '/'));
}

bool CFaultyFileSystemCalls::FailsOnPath(EFileCall kind, const char* path)
{
    bool watched = false;
    {
        // The inner scope frees the mutex before Fails takes it again; std::mutex is not
        // recursive.
        std::lock_guard<std::mutex> hold(m_lock);
        watched = Watched(path);
    }
    return watched && Fails(kind);
}

bool CFaultyFileSystemCalls::FailsOnDescriptor(EFileCall kind, int fd)
{
    bool watched = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        watched = m_watch.empty() || m_watchedFds.count(fd) != 0;
        // Forgotten even when the close is about to be failed, because Close releases the
        // descriptor either way and the system may reuse its number.
        if (kind == EFileCall::Close)
            m_watchedFds.erase(fd);
    }
    return watched && Fails(kind);
}

int CFaultyFileSystemCalls::Opened(const char* path, int fd)
{
    if (fd >= 0) {
        std::lock_guard<std::mutex> hold(m_lock);
        // A number the system hands out again may still be listed from a descriptor closed
        // behind the seam's back.
        if (!m_watch.empty() && Watched(path))
            m_watchedFds.insert(fd);
        else
            m_watchedFds.erase(fd);
    }
    return fd;
}

int CFaultyFileSystemCalls::MakeFolder(const char* path, mode_t mode)
{
    return FailsOnPath(EFileCall::MakeFolder, path) ? -1 : m_system->MakeFolder(path, mode);
}

int CFaultyFileSystemCalls::MakeTemp(char* pattern)
{
    return FailsOnPath(EFileCall::MakeTemp, pattern) ? -1 : Opened(pattern, m_system->MakeTemp(pattern));
}

int CFaultyFileSystemCalls::SetMode(int fd, mode_t mode)
{
    return FailsOnDescriptor(EFileCall::SetMode, fd) ? -1 : m_system->SetMode(fd, mode);
}

int CFaultyFileSystemCalls::Open(const char* path, int flags, mode_t mode)
{
    return FailsOnPath(EFileCall::Open, path) ? -1 : Opened(path, m_system->Open(path, flags, mode));
}

ssize_t CFaultyFileSystemCalls::Write(int fd, const void* buffer, std::size_t count)
{
    if (FailsOnDescriptor(EFileCall::Write, fd))
        return -1;
    std::size_t take = count;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // With a limit of 4, a 10-byte write reaches the system as 4 bytes, and the caller has to
        // send the rest itself.
        if (m_maxWrite != 0)
            take = std::min(take, m_maxWrite);
    }
    return m_system->Write(fd, buffer, take);
}

int CFaultyFileSystemCalls::Sync(int fd)
{
    return FailsOnDescriptor(EFileCall::Sync, fd) ? -1 : m_system->Sync(fd);
}

int CFaultyFileSystemCalls::Close(int fd)
{
    // A failing close still releases the descriptor, as the system's does.
    if (FailsOnDescriptor(EFileCall::Close, fd)) {
        // The real close may overwrite errno, so the injected value is kept and put back.
        const int error = errno;
        m_system->Close(fd);
        errno = error;
        return -1;
    }
    return m_system->Close(fd);
}

int CFaultyFileSystemCalls::Rename(const char* from, const char* to)
{
    // Judged by the target path alone; a move out of the watched folder is neither recorded nor
    // failed.
    return FailsOnPath(EFileCall::Rename, to) ? -1 : m_system->Rename(from, to);
}

int CFaultyFileSystemCalls::Remove(const char* path)
{
    return FailsOnPath(EFileCall::Remove, path) ? -1 : m_system->Remove(path);
}

ssize_t CFaultyFileSystemCalls::Read(int fd, void* buffer, std::size_t count)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_watch.empty() || m_watchedFds.count(fd) != 0) {
            // Passing reads count too, and the counter moves on after a failure, so the fault hits
            // one read only: FailRead(0, e) fails the first after a Reset.
            if (m_reads++ == m_failRead) {
                errno = m_readError;
                return -1;
            }
        }
    }
    return m_system->Read(fd, buffer, count);
}

int CFaultyFileSystemCalls::OpenToRead(const char* path)
{
    if (FailsOnPath(EFileCall::OpenToRead, path))
        return -1;
    return Opened(path, m_system->OpenToRead(path));
}

int CFaultyFileSystemCalls::Status(const char* path, struct stat* status)
{
    return FailsOnPath(EFileCall::Stat, path) ? -1 : m_system->Status(path, status);
}

int CFaultyFileSystemCalls::SyncFolder(const char* folder)
{
    return FailsOnPath(EFileCall::SyncFolder, folder) ? -1 : m_system->SyncFolder(folder);
}
